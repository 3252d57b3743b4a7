/*
 * Passes each MIDI controller to the owning effect's speed switch when the effect is set, then to
 * the base processor, and returns the base's answer.
 */
#include "effect/midi/YKestraneMIDIProcessor.h"

#include "effect/YKestraneAudioEffectPlugin.h"

YKestraneMIDIProcessor::YKestraneMIDIProcessor()
{
    Name = "YKestrane";
}

bool YKestraneMIDIProcessor::ProcessMIDIController(int32_t sampleOffset, int channel, int controller, double position,
                                                   double value)
{
    if (Effect)
        Effect->ApplyMIDISpeedSwitch(controller, value);
    return YMIDIProcessorBase::ProcessMIDIController(sampleOffset, channel, controller, position, value);
}
