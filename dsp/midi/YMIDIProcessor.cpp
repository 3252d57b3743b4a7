/*
 * Decodes raw channel messages into typed calls on the base processor, each with the transport
 * position of its sample offset. Notes and aftertouch become YMIDINoteEvent values on the stack,
 * and controllers, program changes and pitch bend go to their operations. ProcessMIDIEvent wraps
 * the decoding so that a thrown exception counts as not delivered.
 */
#include "dsp/midi/YMIDIProcessor.h"

#include "dsp/midi/YMIDIGuard.h"

namespace
{
constexpr int ControllerSustain = 64;

// Velocity and pressure bytes: 1 gives 0 and 127 gives 126/127.
double VelocityValue(int v)
{
    // Example: 64 gives 63/127 ≈ 0.496; 0 stays 0.
    return v > 0 ? (v - 1) / 127.0 : 0.0;
}
}

YMIDIProcessor::YMIDIProcessor()
{
    Name = "MIDIprocessor";
}

bool YMIDIProcessor::ProcessMIDIEvent(int32_t sampleOffset, const uint8_t* message)
{
    if (message == nullptr)
        return false;
    bool delivered = false;
    // delivered stays false when the decoding throws.
    RunMIDIGuarded("YMIDIProcessor::ProcessMIDIEvent", [&] { delivered = DecodeMIDIEvent(sampleOffset, message); });
    return delivered;
}

bool YMIDIProcessor::DecodeMIDIEvent(int32_t sampleOffset, const uint8_t* message)
{
    // Data bytes carry seven bits; a set top bit in a data byte is ignored.
    const uint8_t status = message[0];
    const int channel = status & 0x0F;
    const int data1 = message[1] & 0x7F;
    const int data2 = message[2] & 0x7F;
    const double position = PositionAt(sampleOffset);

    switch (status & 0xF0)
    {
        case 0x80:
        case 0x90:
        {
            // A note-on with velocity 0 is a note-off.
            const uint8_t kind =
                (status & 0xF0) == 0x90 && data2 != 0 ? YMIDINoteEvent::NoteOn : YMIDINoteEvent::NoteOff;
            YMIDINoteEvent event{sampleOffset, position, int8_t(channel), int8_t(data1), kind, VelocityValue(data2)};
            ProcessNotePerform(&event, true);
            return true;
        }
        case 0xA0:
        {
            YMIDINoteEvent event{
                sampleOffset,        position, int8_t(channel), int8_t(data1), YMIDINoteEvent::Aftertouch,
                VelocityValue(data2)};
            ProcessAftertouch(&event);
            return true;
        }
        case 0xB0:
            // The sustain pedal becomes 0 or 1 at the 64 threshold and always reports delivered;
            // other controllers pass 0 .. 1 and report whether a child or a standard controller
            // took them.
            if (data1 == ControllerSustain)
            {
                ProcessMIDIController(sampleOffset, channel, data1, position, data2 >= 64 ? 1.0 : 0.0);
                return true;
            }
            return ProcessMIDIController(sampleOffset, channel, data1, position, data2 / 127.0);
        // Program changes are passed on but reported as not delivered.
        case 0xC0: ProcessProgramChange(sampleOffset, channel, data1, position); return false;
        case 0xD0:
        {
            // Channel pressure has no key, so Key is -1 and the pressure is the first data byte.
            YMIDINoteEvent event{sampleOffset,        position, int8_t(channel), -1, YMIDINoteEvent::Aftertouch,
                                 VelocityValue(data1)};
            ProcessAftertouch(&event);
            return true;
        }
        case 0xE0:
        {
            // 14 bits mapped onto -1 to 1; the centre 8192 lands just above 0.
            const int bend = data1 + 128 * data2;
            // Example: 0 gives -1, 16383 gives 1, and 8192 gives about 0.000061.
            ProcessPitchBend(sampleOffset, channel, position, bend / 8191.5 - 1.0);
            return true;
        }
        default: return false;
    }
}
