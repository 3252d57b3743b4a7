// One note or aftertouch event as it passes through the MIDI processors. Events live on the
// caller's stack and are handed on by pointer; the note counting fills the last three fields.
#pragma once

#include <cstdint>

struct YMIDINoteEvent
{
    static constexpr uint8_t NoteOff = 0;
    static constexpr uint8_t NoteOn = 1;
    static constexpr uint8_t Aftertouch = 2;

    int32_t SampleOffset = 0;     // frame inside the current block
    double Position = 0.0;        // quarter notes
    int8_t Channel = 0;           // 0-15 from MIDI input
    int8_t Key = 0;               // 0-127; -1 for channel aftertouch
    uint8_t Kind = NoteOff;       // NoteOff, NoteOn or Aftertouch
    double Value = 0.0;           // velocity or pressure, 0-1
    int32_t KeyHeldCount = 0;     // notes of this channel and key now held
    int32_t ChannelHeldCount = 0; // notes of this channel now held
    bool SustainDown = false;     // the sustain pedal at this event
};
