// A bounded queue of MIDI events at frame offsets between two threads: one side appends, the other
// takes over all of them at once. Its room is reserved up front, so neither side allocates; an
// event that finds the queue full is dropped.
#pragma once

#include "dsp/midi/YMIDIOutBase.h"
#include "foundation/threads/YLock.h"

#include <array>
#include <cstdint>

class YHostMIDIQueue
{
public:
    static constexpr int Capacity = 1024;

    struct Event
    {
        int32_t Offset = 0;
        YMIDIMessage Message{};
    };
    using Events = std::array<Event, Capacity>;

    // False when the queue was full and the event was dropped; any thread.
    bool Append(int32_t offset, const YMIDIMessage& message);
    // Copies every queued event into taken in the order appended, empties the queue and answers
    // the count; any thread.
    int TakeAll(Events& taken);
    int GetCount();

private:
    YLock Lock;
    Events Queued; // guarded by Lock
    int Count = 0; // guarded by Lock
};
