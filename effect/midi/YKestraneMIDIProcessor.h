// The rotary effect's MIDI processor: hands controller 1 (modulation wheel) and controller 64
// (sustain pedal) to the effect's slow/fast switch before the standard controller handling. The
// plug-in core feeds it on the audio thread under the effect's lock; the effect owns it.
#pragma once

#include "dsp/midi/YMIDIProcessorBase.h"

class YKestraneAudioEffectPlugin;

class YKestraneMIDIProcessor : public YMIDIProcessorBase
{
public:
    YKestraneMIDIProcessor();

    // The effect's speed switch first, then the base's handling (its answer is returned).
    bool ProcessMIDIController(int32_t sampleOffset, int channel, int controller, double position,
                               double value) override;

    // Set by the effect's constructor; null until then (controllers then reach the base only).
    YKestraneAudioEffectPlugin* Effect = nullptr;
};
