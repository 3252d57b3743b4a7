// A MIDI processor that filters notes by kind, velocity, key range and channel and calls Trigger
// for each note that passes; modulators embed one to restart on notes. Its settings are stored
// as XML attributes.
#pragma once

#include "dsp/midi/YMIDIProcessorBase.h"

#include <atomic>

struct YXMLStoreContext;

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

    // Stores the settings into the context's element as attributes (only those that differ
    // from their defaults), or loads them from it (missing ones take their defaults).
    void Store(const YXMLStoreContext& context);

    // The settings: edited on the main thread while the audio thread filters, so each one is
    // atomic on its own.
    std::atomic<bool> Enabled{false};
    std::atomic<bool> NoteOn{true};
    std::atomic<bool> NoteOnOnlyFirst{false}; // only when no other note of the channel is held
    std::atomic<bool> NoteOff{false};
    std::atomic<bool> NoteOffOnlyLast{false}; // only when the channel's last note is released
    std::atomic<double> MinVelocity{0.0};
    std::atomic<double> MaxVelocity{1.0};
    std::atomic<int32_t> MinNote{0};
    std::atomic<int32_t> MaxNote{127};
    std::atomic<int32_t> Channel{0}; // 0 any, 1-16 one channel
    std::atomic<double> Phase{0.0};  // 0-1: where the owner restarts when triggered
};
