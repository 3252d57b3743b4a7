#include "dsp/midi/YMIDIResetProcessor.h"

namespace
{
constexpr double Tolerance = 1e-20;
}

YMIDIResetProcessor::YMIDIResetProcessor()
{
    Name = "MIDI reset - (Re)Trigger";
}

void YMIDIResetProcessor::ProcessNote(YMIDINoteEvent* event)
{
    if (Accepts(*event))
        Trigger(event);
}

bool YMIDIResetProcessor::Accepts(const YMIDINoteEvent& event) const
{
    if (!Enabled)
        return false;
    if (event.Kind != YMIDINoteEvent::NoteOff)
    {
        if (!NoteOn || (NoteOnOnlyFirst && event.ChannelHeldCount > 1))
            return false;
    }
    else if (!NoteOff || (NoteOffOnlyLast && event.ChannelHeldCount != 0))
        return false;
    if (event.Key < MinNote || event.Key > MaxNote)
        return false;
    if (Channel != 0 && Channel != event.Channel + 1)
        return false;
    return event.Value >= MinVelocity - Tolerance && event.Value - Tolerance <= MaxVelocity;
}
