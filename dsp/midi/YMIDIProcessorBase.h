// A MIDI processor: counts held notes per channel and key, defers note-offs while the sustain
// pedal is down, turns the standard controllers into typed operations and hands every event to
// its child processors first. The owner fills the child list at set-up and keeps the children
// alive; the processor never owns them. All operations run on the audio thread under the
// owner's processing lock (set-up resets may run elsewhere under the same lock).
#pragma once

#include "dsp/midi/YMIDINoteEvent.h"
#include "foundation/containers/YArray.h"
#include "foundation/text/YString.h"

#include <atomic>
#include <cstdint>

class YMIDIProcessorBase
{
public:
    static constexpr int ChannelRows = 17; // MIDI input uses rows 0-15
    static constexpr int Keys = 128;

    YMIDIProcessorBase();
    virtual ~YMIDIProcessorBase();
    YMIDIProcessorBase(const YMIDIProcessorBase&) = delete;
    YMIDIProcessorBase& operator=(const YMIDIProcessorBase&) = delete;

    // Children reset first, then the pedal is released and every count cleared.
    virtual void Reset();
    // The per-note hook of subclasses; does nothing here.
    virtual void ProcessNote(YMIDINoteEvent* event);
    // ProcessNote without counting.
    virtual void ProcessNoteDirect(YMIDINoteEvent* event);
    // Children first, then this processor's counting.
    virtual void ProcessNotePerform(YMIDINoteEvent* event, bool callNote);
    // Releases every held note of every channel, then resets.
    virtual void ProcessAllNotesOff(int32_t sampleOffset, double position);
    // Children first, then this processor's pedal.
    virtual void ProcessSustainPerform(int32_t sampleOffset, int channel, bool down, double position);
    // Children's panic, then Reset.
    virtual void ProcessPanic();
    virtual void ProcessMonoMode(int32_t sampleOffset, int channel, double position);
    virtual void ProcessAftertouch(YMIDINoteEvent* event);
    virtual void ProcessProgramChange(int32_t sampleOffset, int channel, int program, double position);
    virtual void ProcessVolume(int32_t sampleOffset, int channel, double position, double value);
    virtual void ProcessPan(int32_t sampleOffset, int channel, double position, double value);
    virtual void ProcessPitchBend(int32_t sampleOffset, int channel, double position, double value);
    // Controller value 0-1; answers whether the controller was handled here or by a child.
    virtual bool ProcessMIDIController(int32_t sampleOffset, int channel, int controller, double position,
                                       double value);

    // This processor's own note counting; calls ProcessNote (or ProcessPanic when the counts
    // disagree).
    void ProcessNotePerformCore(YMIDINoteEvent* event, bool callNote);
    // This processor's own pedal: releasing it sends the channel's deferred note-offs.
    void ProcessSustain(int32_t sampleOffset, int channel, bool down, double position);
    void ProcessChildrenNotePerform(YMIDINoteEvent* event);
    void ProcessChildrenSustain(int32_t sampleOffset, int channel, bool down, double position);

    // Set-up of the child list (not on the audio thread).
    void AddChild(YMIDIProcessorBase* child);
    void RemoveChild(YMIDIProcessorBase* child); // its first entry
    int GetChildCount() const;
    YMIDIProcessorBase* GetChild(int index) const;

    // Whether this processor, as a child, takes events of the channel: its enable flag is
    // absent or set and its mask holds the channel (modulo 32).
    bool ListensTo(int channel) const;
    bool IsEnabled() const;

    int32_t GetHeldCount(int channel, int key) const;
    int32_t GetChannelHeldCount(int channel) const;
    int32_t GetDeferredNoteOffs(int channel, int key) const;
    bool IsSustainDown() const;

    YString Name;
    double Volume = 0.5;                // last controller 7, 0-1
    double Pan = 0.0;                   // last controller 10, -1 to 1
    double PitchBend = 0.0;             // last pitch bend, -1 to 1
    uint32_t ChannelMask = 0xFFFFFFFFu; // bit n: takes channel n when a child
    // Optional switch of this processor as a child; null means always enabled. Atomic: the
    // owner may switch it from the main thread while blocks run.
    const std::atomic<bool>* EnableFlag = nullptr;

private:
    template <typename Visit>
    void ForEachChild(Visit visit);
    template <typename Visit>
    void ForEachChildListeningTo(int channel, Visit visit);
    void ClearCounts();
    bool ProcessStandardController(int32_t sampleOffset, int channel, int controller, double position, double value);
    void SendNoteOff(int32_t sampleOffset, double position, int channel, int key);
    static bool IsCountedNote(const YMIDINoteEvent& event);
    static bool IsChannelRow(int channel);

    // A channel's row of counts: in use once a note of the channel was counted, zeroed then.
    bool IsRowInUse(int channel) const { return (RowsInUse & (1u << unsigned(channel))) != 0; }
    void UseRow(int channel);

    YPointerList<YMIDIProcessorBase> Children;
    bool SustainDown = false;
    // Bit n: row n of the counts holds counts; the other rows read as zeros and are not written,
    // so that a processor that never counts a note takes no memory for them.
    uint32_t RowsInUse = 0;
    static_assert(ChannelRows <= 32);
    int32_t DeferredNoteOffs[ChannelRows][Keys];
    int32_t HeldNotes[ChannelRows][Keys];
    int32_t HeldPerChannel[ChannelRows];
};
