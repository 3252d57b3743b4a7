#include "hosts/vst2/YVST2EventQueue.h"

#include "foundation/threads/YLockGuard.h"

#include <utility>

YVST2EventQueue::YVST2EventQueue()
{
    Events.reserve(ReservedEvents);
}

void YVST2EventQueue::Append(const vst2::MidiEvent& event)
{
    YLockGuard guard(Lock);
    Events.push_back(event);
}

void YVST2EventQueue::TakeAll(std::vector<vst2::MidiEvent>& taken)
{
    taken.clear();
    if (taken.capacity() < ReservedEvents)
        taken.reserve(ReservedEvents);
    YLockGuard guard(Lock);
    // The queue keeps the emptied array of the caller, so its reserved room goes round.
    std::swap(Events, taken);
}

bool YVST2EventQueue::IsEmpty()
{
    YLockGuard guard(Lock);
    return Events.empty();
}

vst2::MidiEvent YVST2EventQueue::MakeMidiEvent(int deltaFrames, const unsigned char message[4])
{
    vst2::MidiEvent event{};
    event.Type = vst2::kEventMidi;
    event.ByteSize = sizeof(vst2::MidiEvent);
    event.DeltaFrames = deltaFrames;
    for (int i = 0; i < 4; ++i)
        event.MidiData[i] = static_cast<char>(message[i]);
    return event;
}
