// A MIDI processor that filters notes by kind, velocity, key range and channel and calls Trigger
// for each note that passes; modulators embed one to restart on notes. Its settings are stored
// as XML attributes.
#pragma once

#include "dsp/midi/YMIDIProcessorBase.h"

#include <atomic>

class YControl;
struct YXMLStoreContext;

class YMIDIResetProcessor : public YMIDIProcessorBase
{
public:
    // What the editor layer registers at start-up: makes the editor panel of a processor (under a
    // parent, or as a window of its own without one) in a value-control kind.
    class EditorSeam
    {
    public:
        virtual YControl* CreateEditor(YMIDIResetProcessor& processor, YControl* parent, int kind) = 0;

    protected:
        ~EditorSeam() = default;
    };
    // An editor of the processor, told when the processor goes away first.
    class EditorLink
    {
    public:
        virtual void ProcessorGone() = 0;

    protected:
        ~EditorLink() = default;
    };

    YMIDIResetProcessor();
    // An editor that still edits this processor is told first.
    ~YMIDIResetProcessor() override;

    // Main thread. The seam in use (null: none); the caller keeps it alive while registered.
    static void SetEditorSeam(EditorSeam* seam);
    // The editor panel, or null without a seam (a host without editor).
    YControl* CreateEditor(YControl* parent, int kind);
    // An editor registers itself while it edits this processor (null: none). Main thread.
    void SetEditorLink(EditorLink* link) { Link = link; }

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

private:
    EditorLink* Link = nullptr; // main thread
};
