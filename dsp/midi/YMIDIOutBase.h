// The MIDI output side of a processor: notes are built into raw messages and handed to
// SendMIDIEvent, which the plug-in object routes to its host adapter.
#pragma once

#include <array>
#include <cstdint>

using YMIDIMessage = std::array<uint8_t, 4>;

class YMIDIOutBase
{
public:
    virtual ~YMIDIOutBase() = default;

    // Sends a note-on or note-off of velocity 0-1 on channel 0-15.
    virtual void SendNote(int32_t sampleOffset, int channel, int key, bool on, double velocity);
    // Sends one raw message; does nothing here.
    virtual void SendMIDIEvent(int32_t sampleOffset, const YMIDIMessage& message);
};
