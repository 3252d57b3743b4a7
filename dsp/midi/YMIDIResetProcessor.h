// A MIDI processor that filters notes by kind, velocity, key range and channel and calls Trigger
// for each note that passes; modulators embed one to restart on notes. Its settings are stored
// as XML attributes; they are written on the main thread while the processing lock is held.
#pragma once

#include "dsp/midi/YMIDIProcessorBase.h"

class YMIDIResetProcessor : public YMIDIProcessorBase
{
public:
    YMIDIResetProcessor();

    // The note filter; passes matching notes to Trigger.
    void ProcessNote(YMIDINoteEvent* event) override;
    // Whether a note passes the filter.
    bool Accepts(const YMIDINoteEvent& event) const;
    // Called for every note that passes the filter.
    virtual void Trigger(YMIDINoteEvent* event) = 0;

    bool Enabled = false;
    bool NoteOn = true;
    bool NoteOnOnlyFirst = false; // only when no other note of the channel is held
    bool NoteOff = false;
    bool NoteOffOnlyLast = false; // only when the channel's last held note is released
    double MinVelocity = 0.0;
    double MaxVelocity = 1.0;
    int32_t MinNote = 0;
    int32_t MaxNote = 127;
    int32_t Channel = 0; // 0 any, 1-16 one channel
    double Phase = 0.0;  // 0-1: where the owner restarts when triggered; not used here
};
