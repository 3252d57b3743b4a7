/*
 * Sets up the envelope's definitions, resets its settings and note state, and maps each action
 * onto an ADSR start or release. It also runs the audio trigger: a one-pole smoothed power
 * compared against an on and an off threshold with hysteresis. Act is reached both from the MIDI
 * path of the modulator and from the audio trigger here, and Advance reads the ADSR clamped to
 * 0..1.
 */
#include "modulation/lfo/YLFOEnvelope.h"

#include "modulation/targets/YModulationNames.h"

#include <algorithm>
#include <cmath>

YLFOEnvelope::YLFOEnvelope()
{
    LFOAmount.InitFloat("Envelope - LFO modulation", "Envelope - LFO modulation", YString(), YString(),
                        ValueTextPercent, 0, 1, 0);
    PhaseShift.InitFloat("Envelope - Phase", "Envelope - Phase", YString(), YString(), ValueTextDegrees, 0, 1, 0.75);
    IntervalSize.InitFloat("Envelope - Interval size", "Envelope - Interval size", YString(), YString(),
                           ValueTextDegrees, 0, 2, 0.5);
    ThresholdOn.InitFloat("Envelope - Threshold on", "Envelope - Threshold on", YString(), YString(), ValueTextDecibels,
                          0, 1, 0.1778279410038923);
    ThresholdOn.Curve = YPluginParameter::CurveSquared;
    ThresholdOff.InitFloat("Envelope - Threshold off", "Envelope - Threshold off", YString(), YString(),
                           ValueTextDecibels, 0, 1, 0.05623413251903491);
    ThresholdOff.Curve = YPluginParameter::CurveSquared;
    RMSLength.InitFloat("Envelope - RMS length", "Envelope - RMS length", YString(), YString(), ValueTextMilliseconds,
                        0, 0.1, 0.01);
    RMSLength.Curve = YPluginParameter::CurveSquared;

    InitSettings();
    ResetNote();
}

void YLFOEnvelope::InitSettings()
{
    for (YPluginParameter* definition :
         {&LFOAmount, &PhaseShift, &IntervalSize, &ThresholdOn, &ThresholdOff, &RMSLength})
        definition->ResetValue();
    Project = false;
    Source = EnvelopeSourceAudio;
    ActionOn = EnvelopeStartSingle;
    ActionOff = EnvelopeStopSingle;
    // Starts as the pair for a 256-frame smoothing, 1 - k and k with k = exp(-1/256);
    // RunAudioTrigger overwrites both on each block.
    SmoothingCoefficients[0] = 1 - std::exp(-1.0 / 256);
    SmoothingCoefficients[1] = std::exp(-1.0 / 256);
}

void YLFOEnvelope::ResetNote()
{
    NoteState.Released = 0;
    NoteState.ReleaseRequested = 0;
    NoteState.Finished = 0;
    NoteState.Position = -1e50;
    NoteState.ReleaseCountdown = 1e50;
    NoteState.ReleaseScale = 1;
    NoteState.TremoloPhase = 0;
    NoteState.TremoloFade = 0;
}

void YLFOEnvelope::Act(int action, int offset)
{
    switch (action)
    {
        case EnvelopeStartSingle:
        case EnvelopeStart: ADSR.StartNote(NoteState, offset); break;
        case EnvelopeStartForced:
            // Clears the note state first, so the start does not continue from the current note
            // the way the plain start does.
            ResetNote();
            ADSR.StartNote(NoteState, offset);
            break;
        case EnvelopeStopSingle:
        case EnvelopeStop: ADSR.Release(NoteState, true, offset); break;
        default: break;
    }
}

void YLFOEnvelope::RunAudioTrigger(const float* const* channels, int channelCount, int frames, double sampleRate)
{
    const double product = YLoadValue(RMSLength.AsFloat.Value) * sampleRate;
    // k = exp(-1 / (length × rate)); for example 0.01 × 48000 = 480 gives k ≈ 0.9979. A zero
    // product gives k = 0 without dividing, so the power follows each frame's sum.
    const double k = std::fabs(product) < 1e-20 ? 0.0 : std::exp(-1.0 / product);
    SmoothingCoefficients[0] = 1 - k;
    SmoothingCoefficients[1] = k;
    const double on = YLoadValue(ThresholdOn.AsFloat.Value);
    const double off = YLoadValue(ThresholdOff.AsFloat.Value);
    const bool before = Gate;
    for (int i = 0; i < frames; ++i)
    {
        double sum = 0;
        for (int c = 0; c < channelCount; ++c)
            sum += double(channels[c][i]) * channels[c][i];
        // The small constant added on every frame keeps Power from reaching exact zero on silence.
        Power = Power * k + sum * (1 - k) + 1e-15;
        // Opens above the on threshold and closes only below the off threshold; between the two
        // the gate keeps its state.
        if (!Gate && Power > on)
            Gate = true;
        else if (Gate && Power < off)
            Gate = false;
    }
    // Only the gate at the end of the block is compared with its start, so a gate that opens and
    // closes within one block causes no action, and the action runs at offset 0.
    if (Gate != before)
        Act(Gate ? ActionOn : ActionOff, 0);
}

double YLFOEnvelope::Advance(int frames)
{
    return std::clamp(ADSR.Advance(NoteState, frames), 0.0, 1.0);
}
