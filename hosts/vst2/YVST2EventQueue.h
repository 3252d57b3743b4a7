// A queue of VST 2.4 MIDI event records between two threads: one side appends records, the audio
// thread takes over all of them at once. Room for a usual block's events is reserved up front,
// so neither side allocates unless a block carries more events than that.
#pragma once

#include "foundation/threads/YLock.h"
#include "hosts/vst2/sdk/YVST2Events.h"

#include <vector>

class YVST2EventQueue
{
public:
    static constexpr int ReservedEvents = 1024;

    YVST2EventQueue();

    // Appends a copy of the record; any thread.
    void Append(const vst2::MidiEvent& event);
    // Moves every queued record into taken (emptied first), in the order appended; any thread.
    void TakeAll(std::vector<vst2::MidiEvent>& taken);
    bool IsEmpty();

    // A record of a MIDI message at a frame offset, as the effect sends it to a host.
    static vst2::MidiEvent MakeMidiEvent(int deltaFrames, const unsigned char message[4]);

private:
    YLock Lock;
    std::vector<vst2::MidiEvent> Events; // guarded by Lock
};
