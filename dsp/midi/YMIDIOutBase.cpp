/*
 * Builds note-on and note-off messages from channel, key and a 0-1 velocity and passes them to
 * SendMIDIEvent, which discards them here.
 */
#include "dsp/midi/YMIDIOutBase.h"

#include <algorithm>

void YMIDIOutBase::SendNote(int32_t sampleOffset, int channel, int key, bool on, double velocity)
{
    const uint8_t status = uint8_t((on ? 0x90 : 0x80) | (channel & 0x0F));
    // Negative and NaN velocities give 0; the byte truncates, so 1 gives 127 and 0.5 gives 63.
    const double clamped = velocity > 0.0 ? std::min(velocity, 1.0) : 0.0;
    const uint8_t velocityByte = uint8_t(clamped * 127.0);
    SendMIDIEvent(sampleOffset, YMIDIMessage{status, uint8_t(key & 0x7F), velocityByte, 1});
}

void YMIDIOutBase::SendMIDIEvent(int32_t, const YMIDIMessage&) {}
