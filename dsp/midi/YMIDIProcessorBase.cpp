/*
 * Counts held notes per channel and key, and note-offs deferred by the sustain pedal, and passes
 * every event down a tree of child processors before handling it itself. Table rows are cleared
 * lazily when first used and marked in the RowsInUse bit mask, so clearing all counts only drops
 * the mask. A note goes from ProcessNotePerform to the listening children, then through
 * ProcessNotePerformCore, which updates the counts and calls ProcessNote. Note-offs the processor
 * makes itself (pedal release, all notes off) go through SendNoteOff to ProcessNoteDirect instead.
 * Controllers reach the children first, then the standard controller switch, which forwards the
 * typed operation to the children again.
 */
#include "dsp/midi/YMIDIProcessorBase.h"

#include "dsp/midi/YMIDIGuard.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
constexpr int ControllerVolume = 7;
constexpr int ControllerPan = 10;
constexpr int ControllerSustain = 64;
constexpr int ControllerAllNotesOff = 123;
constexpr int ControllerMonoMode = 126;
// Sustain counts as down for any value above this, so every positive pedal value presses it.
constexpr double PedalThreshold = 1e-10;
}

YMIDIProcessorBase::YMIDIProcessorBase()
{
    // Every row starts unused, so its first note clears it.
    ClearCounts();
}

YMIDIProcessorBase::~YMIDIProcessorBase() = default;

// The list is walked by index and its count read again after every call, so a child may be
// added or removed by a call without the walk reading past the end.
template <typename Visit>
void YMIDIProcessorBase::ForEachChild(Visit visit)
{
    for (int i = 0; i < Children.GetCount(); ++i)
    {
        YMIDIProcessorBase* child = Children[i];
        // Disabled children are skipped; ForEachChildListeningTo gets the same through ListensTo.
        if (child->IsEnabled())
            visit(*child);
    }
}

template <typename Visit>
void YMIDIProcessorBase::ForEachChildListeningTo(int channel, Visit visit)
{
    for (int i = 0; i < Children.GetCount(); ++i)
    {
        YMIDIProcessorBase* child = Children[i];
        if (child->ListensTo(channel))
            visit(*child);
    }
}

void YMIDIProcessorBase::Reset()
{
    // Children are reset before this processor's own counts.
    ForEachChild([](YMIDIProcessorBase& child) { child.Reset(); });
    ClearCounts();
}

void YMIDIProcessorBase::ClearCounts()
{
    SustainDown = false;
    // Dropping the mask is enough: UseRow zeroes a row again before it is next used.
    RowsInUse = 0;
}

void YMIDIProcessorBase::UseRow(int channel)
{
    // A row already in use keeps its counts across events.
    if (IsRowInUse(channel))
        return;
    std::memset(DeferredNoteOffs[channel], 0, sizeof(DeferredNoteOffs[channel]));
    std::memset(HeldNotes[channel], 0, sizeof(HeldNotes[channel]));
    HeldPerChannel[channel] = 0;
    // The caller has already checked the channel against the table rows; each row has one bit in
    // the mask.
    RowsInUse |= 1u << unsigned(channel);
}

// Does nothing here; the counts have already been updated when it is called.
void YMIDIProcessorBase::ProcessNote(YMIDINoteEvent*) {}

void YMIDIProcessorBase::ProcessNoteDirect(YMIDINoteEvent* event)
{
    // Skips the counting, which SendNoteOff has already done for the note-offs it makes.
    ProcessNote(event);
}

void YMIDIProcessorBase::ProcessNotePerform(YMIDINoteEvent* event, bool callNote)
{
    // Children see the note before this processor counts it.
    ProcessChildrenNotePerform(event);
    ProcessNotePerformCore(event, callNote);
}

void YMIDIProcessorBase::ProcessAllNotesOff(int32_t sampleOffset, double position)
{
    RunMIDIGuarded("YMIDIProcessorBase::ProcessAllNotesOff",
                   [&]
                   {
                       // Children release their own notes first.
                       ForEachChild([&](YMIDIProcessorBase& child)
                                    { child.ProcessAllNotesOff(sampleOffset, position); });

                       for (int channel = 0; channel < ChannelRows; ++channel)
                       {
                           if (!IsRowInUse(channel))
                               continue;
                           for (int key = 0; key < Keys; ++key)
                           {
                               // The key's deferred note-offs are dropped, since its held notes
                               // are released directly below.
                               DeferredNoteOffs[channel][key] = 0;
                               // Each SendNoteOff lowers the key's count by one, so the loop sends
                               // one note-off per held note. The row is checked again because a
                               // called operation may reset the counts.
                               while (IsRowInUse(channel) && HeldNotes[channel][key] > 0)
                               {
                                   // A held key with no notes counted for its channel means the
                                   // tables disagree; a panic resets everything and ends the walk.
                                   if (HeldPerChannel[channel] <= 0)
                                   {
                                       ProcessPanic();
                                       return;
                                   }
                                   SendNoteOff(sampleOffset, position, channel, key);
                               }
                           }
                           // The channel's total is zeroed once all its keys are released.
                           HeldPerChannel[channel] = 0;
                       }
                       // Reset also releases the pedal, drops every row and resets the children
                       // once more.
                       Reset();
                   });
}

void YMIDIProcessorBase::ProcessSustainPerform(int32_t sampleOffset, int channel, bool down, double position)
{
    // The children see the pedal before this processor does.
    ProcessChildrenSustain(sampleOffset, channel, down, position);
    ProcessSustain(sampleOffset, channel, down, position);
}

void YMIDIProcessorBase::ProcessPanic()
{
    ForEachChild([](YMIDIProcessorBase& child) { child.ProcessPanic(); });
    // A panic resets without sending note-offs, children first.
    Reset();
}

void YMIDIProcessorBase::ProcessMonoMode(int32_t sampleOffset, int channel, double position)
{
    ForEachChildListeningTo(channel,
                            [&](YMIDIProcessorBase& child) { child.ProcessMonoMode(sampleOffset, channel, position); });
    // ProcessAllNotesOff reaches every enabled child, not only those listening to this channel.
    ProcessAllNotesOff(sampleOffset, position);
}

void YMIDIProcessorBase::ProcessAftertouch(YMIDINoteEvent* event)
{
    // Aftertouch is only passed on; it changes no counts.
    ForEachChildListeningTo(event->Channel, [&](YMIDIProcessorBase& child) { child.ProcessAftertouch(event); });
}

void YMIDIProcessorBase::ProcessProgramChange(int32_t sampleOffset, int channel, int program, double position)
{
    ForEachChildListeningTo(channel, [&](YMIDIProcessorBase& child)
                            { child.ProcessProgramChange(sampleOffset, channel, program, position); });
}

void YMIDIProcessorBase::ProcessVolume(int32_t sampleOffset, int channel, double position, double value)
{
    // One value for all channels: the last volume of any channel is kept.
    Volume = value;
    ForEachChildListeningTo(channel, [&](YMIDIProcessorBase& child)
                            { child.ProcessVolume(sampleOffset, channel, position, value); });
}

void YMIDIProcessorBase::ProcessPan(int32_t sampleOffset, int channel, double position, double value)
{
    Pan = value;
    ForEachChildListeningTo(channel, [&](YMIDIProcessorBase& child)
                            { child.ProcessPan(sampleOffset, channel, position, value); });
}

void YMIDIProcessorBase::ProcessPitchBend(int32_t sampleOffset, int channel, double position, double value)
{
    PitchBend = value;
    ForEachChildListeningTo(channel, [&](YMIDIProcessorBase& child)
                            { child.ProcessPitchBend(sampleOffset, channel, position, value); });
}

bool YMIDIProcessorBase::ProcessMIDIController(int32_t sampleOffset, int channel, int controller, double position,
                                               double value)
{
    // handled becomes true when any child or the standard switch takes the controller, and stays
    // false when the calls throw.
    bool handled = false;
    RunMIDIGuarded("YMIDIProcessorBase::ProcessMIDIController",
                   [&]
                   {
                       ForEachChildListeningTo(
                           channel,
                           [&](YMIDIProcessorBase& child)
                           {
                               if (child.ProcessMIDIController(sampleOffset, channel, controller, position, value))
                                   handled = true;
                           });
                       // The standard operations run after the children have seen the raw
                       // controller.
                       if (ProcessStandardController(sampleOffset, channel, controller, position, value))
                           handled = true;
                   });
    return handled;
}

// The typed operations forward to the children again, so a child sees both the controller and
// the operation made from it.
bool YMIDIProcessorBase::ProcessStandardController(int32_t sampleOffset, int channel, int controller, double position,
                                                   double value)
{
    switch (controller)
    {
        case ControllerVolume: ProcessVolume(sampleOffset, channel, position, value); return true;
        // Pan 0 .. 1 becomes -1 .. 1, so the centre 0.5 gives 0.
        case ControllerPan: ProcessPan(sampleOffset, channel, position, value * 2.0 - 1.0); return true;
        case ControllerSustain:
            ProcessSustainPerform(sampleOffset, channel, value > PedalThreshold, position);
            return true;
        case ControllerAllNotesOff: ProcessAllNotesOff(sampleOffset, position); return true;
        case ControllerMonoMode: ProcessMonoMode(sampleOffset, channel, position); return true;
        default: return false;
    }
}

void YMIDIProcessorBase::ProcessNotePerformCore(YMIDINoteEvent* event, bool callNote)
{
    // Notes outside the tables are dropped without reaching ProcessNote.
    if (!IsCountedNote(*event))
        return;
    RunMIDIGuarded("YMIDIProcessorBase::ProcessNotePerformCore",
                   [&]
                   {
                       UseRow(event->Channel);
                       int32_t& held = HeldNotes[event->Channel][event->Key];
                       int32_t& channelHeld = HeldPerChannel[event->Channel];
                       // A note-on raises both counts. With the pedal down a note-off leaves the
                       // note held and is deferred until ProcessSustain releases it. Without the
                       // pedal it lowers the counts only when the key is held, so a stray note-off
                       // changes nothing.
                       if (event->Kind != YMIDINoteEvent::NoteOff)
                       {
                           ++held;
                           ++channelHeld;
                       }
                       else if (SustainDown)
                           ++DeferredNoteOffs[event->Channel][event->Key];
                       else if (held > 0)
                       {
                           --held;
                           --channelHeld;
                       }
                       // The counts never go below zero.
                       held = std::max(held, 0);
                       channelHeld = std::max(channelHeld, 0);

                       // The event carries the counts after this event: a first note-on of a key
                       // reads 1, its note-off 0.
                       event->KeyHeldCount = held;
                       event->ChannelHeldCount = channelHeld;
                       event->SustainDown = SustainDown;
                       // A channel total below a key's count means the tables disagree, and a
                       // panic runs instead of ProcessNote; with callNote false the note is
                       // counted but not played.
                       if (channelHeld < held)
                           ProcessPanic();
                       else if (callNote)
                           ProcessNote(event);
                   });
}

void YMIDIProcessorBase::ProcessSustain(int32_t sampleOffset, int channel, bool down, double position)
{
    RunMIDIGuarded("YMIDIProcessorBase::ProcessSustain",
                   [&]
                   {
                       // One pedal flag for all channels, set by whichever channel sent the pedal
                       // last.
                       SustainDown = down;
                       // Pressing only records the state; a release on a channel outside the
                       // tables or on an unused row has nothing to send.
                       if (down || !IsChannelRow(channel) || !IsRowInUse(channel))
                           return;
                       // Only the released channel's deferred note-offs go out; other channels keep theirs
                       // until a release arrives on them.
                       for (int key = 0; key < Keys; ++key)
                       {
                           while (IsRowInUse(channel) && DeferredNoteOffs[channel][key] > 0)
                           {
                               // The count is taken and zeroed before sending, and the while loop
                               // picks up any note-offs deferred again during the sends. Example:
                               // a key struck twice under the pedal and released twice holds 2 and
                               // defers 2, and the release sends two note-offs that bring it to 0.
                               const int32_t count = DeferredNoteOffs[channel][key];
                               DeferredNoteOffs[channel][key] = 0;
                               for (int32_t i = 0; i < count; ++i)
                                   SendNoteOff(sampleOffset, position, channel, key);
                           }
                       }
                   });
}

// One note-off made by this processor (pedal release, all notes off): the key's count drops by
// one when the key is held, and the event goes to ProcessNoteDirect.
void YMIDIProcessorBase::SendNoteOff(int32_t sampleOffset, double position, int channel, int key)
{
    int32_t& held = HeldNotes[channel][key];
    int32_t& channelHeld = HeldPerChannel[channel];
    // A key that is not held still gets its note-off, with the counts left at 0.
    if (held > 0)
    {
        --held;
        channelHeld = std::max(channelHeld - 1, 0);
    }
    // A made note-off has velocity 0 and never reports the pedal down.
    YMIDINoteEvent event{sampleOffset, position, int8_t(channel), int8_t(key), YMIDINoteEvent::NoteOff,
                         0.0,          held,     channelHeld,     false};
    ProcessNoteDirect(&event);
}

void YMIDIProcessorBase::ProcessChildrenNotePerform(YMIDINoteEvent* event)
{
    // Children always count and play the note, whatever callNote this processor was given.
    ForEachChildListeningTo(event->Channel, [&](YMIDIProcessorBase& child) { child.ProcessNotePerform(event, true); });
}

void YMIDIProcessorBase::ProcessChildrenSustain(int32_t sampleOffset, int channel, bool down, double position)
{
    ForEachChildListeningTo(channel, [&](YMIDIProcessorBase& child)
                            { child.ProcessSustainPerform(sampleOffset, channel, down, position); });
}

void YMIDIProcessorBase::AddChild(YMIDIProcessorBase* child)
{
    Children.Append(child);
}

void YMIDIProcessorBase::RemoveChild(YMIDIProcessorBase* child)
{
    Children.Remove(child);
}

int YMIDIProcessorBase::GetChildCount() const
{
    return Children.GetCount();
}

YMIDIProcessorBase* YMIDIProcessorBase::GetChild(int index) const
{
    // The index is not checked; it must lie in 0 .. GetChildCount() - 1.
    return Children[index];
}

bool YMIDIProcessorBase::IsEnabled() const
{
    // A processor without a flag is always enabled.
    return EnableFlag == nullptr || EnableFlag->load(std::memory_order_relaxed);
}

bool YMIDIProcessorBase::ListensTo(int channel) const
{
    // The channel is masked to 0 .. 31 so the shift stays in range; each channel listens through
    // its bit in ChannelMask.
    return IsEnabled() && (ChannelMask & (1u << (unsigned(channel) & 31u))) != 0;
}

int32_t YMIDIProcessorBase::GetHeldCount(int channel, int key) const
{
    // Out-of-range queries and unused rows read 0, since an unused row may still hold old counts.
    if (!IsChannelRow(channel) || key < 0 || key >= Keys || !IsRowInUse(channel))
        return 0;
    return HeldNotes[channel][key];
}

int32_t YMIDIProcessorBase::GetChannelHeldCount(int channel) const
{
    return IsChannelRow(channel) && IsRowInUse(channel) ? HeldPerChannel[channel] : 0;
}

int32_t YMIDIProcessorBase::GetDeferredNoteOffs(int channel, int key) const
{
    if (!IsChannelRow(channel) || key < 0 || key >= Keys || !IsRowInUse(channel))
        return 0;
    return DeferredNoteOffs[channel][key];
}

bool YMIDIProcessorBase::IsSustainDown() const
{
    return SustainDown;
}

bool YMIDIProcessorBase::IsChannelRow(int channel)
{
    return channel >= 0 && channel < ChannelRows;
}

// Notes whose channel or key lies outside the counter tables are not counted (and dropped).
bool YMIDIProcessorBase::IsCountedNote(const YMIDINoteEvent& event)
{
    // A key is a signed byte: one that is not negative lies in the tables.
    static_assert(std::numeric_limits<decltype(event.Key)>::max() < Keys);
    return IsChannelRow(event.Channel) && event.Key >= 0;
}
