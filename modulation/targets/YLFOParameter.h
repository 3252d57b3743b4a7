// The target link of a modulator: which host parameter it moves (bound by the parameter's
// identifier, the index is only the current position), the part of the normalised range the
// movement covers (Value, MaxValue, Range and the range mode), inversion and an optional transfer
// curve. A plain record owned by its edit container; whoever creates one sets ValueBackup to -1.
#pragma once

#include "dsp/envelopes/YEnvelope.h"
#include "dsp/envelopes/YEnvelopeComputer.h"
#include "foundation/text/YString.h"
#include "modulation/targets/YModulationNames.h"
#include "plugin/interface/YPluginParameter.h"

#include <cstdint>

class YAudioPlugin;

class YLFOParameter
{
public:
    YLFOParameter();
    YLFOParameter(const YLFOParameter&) = delete;
    YLFOParameter& operator=(const YLFOParameter&) = delete;

    // Binds the link to a host index: its identifier, and the target's current value as backup.
    void SetParameter(int index, YAudioPlugin& plugin);
    // Binds the link to a random parameter that is none of the modulation's own; the link is
    // active afterwards even when no parameter qualifies.
    void SetRandomParameter(YAudioPlugin& plugin);
    // Finds ParameterName again after the parameter list changed. False (index 0 and the
    // identifier of parameter 0) when the target is gone.
    bool Validate(YAudioPlugin& plugin);
    // The index of a stored target identifier, or -1 when the plug-in has no such parameter. An
    // identifier written in an older form is accepted and rewritten to the current one; the same
    // look-up serves loading and validation, so what loads also stays valid. An identifier longer
    // than MaximumTargetNameLength names no parameter: it is emptied before any comparison.
    static int FindTarget(YAudioPlugin& plugin, YString& identifier);
    // Longer than any identifier of a host parameter, in any of its forms.
    static constexpr int MaximumTargetNameLength = 256;

    // Everything of another link: target, values, mode, flags, curve and backup.
    void CopyFrom(const YLFOParameter& other);
    // Rebuilds the curve's evaluator after Shape changed.
    void UpdateShape();
    // x through the transfer curve when it is on: 2 Shape((x + 1) / 2) - 1.
    double ApplyShape(double x) { return ShapeEnabled ? ApplyCurve(x) : x; }
    // x mapped onto the target by this link's own range settings.
    double Map(double x) const;
    // x through the transfer curve.
    double ApplyCurve(double x);

    int32_t index = 0; // -1: no parameter found
    YString ParameterName;
    YPluginParameter Value;
    YPluginParameter MaxValue;
    YPluginParameter Range;
    int32_t FullRange = RangeInterval; // YRangeMode
    bool Invert = false;
    bool UseFirstRange = false;
    bool ParameterEnabled = true;
    bool ShapeEnabled = false;
    YEnvelope Shape;
    YEnvelopeComputer ShapeComputer;
    double ValueBackup = -1.0;
    // Learning: the bounds of the movement seen so far (-1: none yet).
    bool Learned = false;
    double LearnedMin = -1.0, LearnedMax = -1.0;
    // The first link that "Clear & Learn" kept: it stays only when its target moved over a range.
    bool Placeholder = false;
    // Moves the learned bounds by a new value of the target: Value, MaxValue and Range follow them
    // and the range mode becomes "Interval".
    void Learn(double value);
};
