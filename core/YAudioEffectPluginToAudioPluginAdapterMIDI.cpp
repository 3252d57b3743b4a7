// MIDI input of the plug-in core: the decoded events reach the effect's MIDI processor (a child
// of the core's processor) and the preset switch controller.
#include "core/YAudioEffectPluginToAudioPluginAdapter.h"

#include "foundation/core/YException.h"

namespace
{
// Virtual controller numbers beyond the 128 MIDI controllers.
constexpr int AftertouchController = 128;
constexpr int PitchBendController = 129;
constexpr int VelocityController = 130;       // every note-on and note-off
constexpr int NoteOnVelocityController = 131; // note-ons only

void ReportOther(const char* name)
{
    ReportSystemException(MakeSystemExceptionText(name));
}
}

// Each handler passes the zero-based channel on as one-based (channel + 1), because the preset
// switch treats channel 0 as "any channel". A YException is swallowed silently; any other
// exception is reported by name. True is returned even when a step threw.
bool YAudioEffectPluginToAudioPluginAdapter::ProcessMIDIController(int32_t sampleOffset, int channel, int controller,
                                                                   double position, double value)
{
    try
    {
        YAudioPlugin::ProcessMIDIController(sampleOffset, channel, controller, position, value);
        ApplyControllerAssignments(channel + 1, controller, value);
        ApplyPresetSwitch(channel + 1, controller, value);
        RecordMIDIActivity(false, channel + 1, controller);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportOther("YAudioEffectPluginToAudioPluginAdapter::ProcessMIDIController");
    }
    return true;
}

void YAudioEffectPluginToAudioPluginAdapter::ProcessAftertouch(YMIDINoteEvent* event)
{
    try
    {
        YAudioPlugin::ProcessAftertouch(event);
        // Aftertouch goes through the same assignment and switch paths as an ordinary controller,
        // under the virtual number 128.
        ApplyControllerAssignments(event->Channel + 1, AftertouchController, event->Value);
        ApplyPresetSwitch(event->Channel + 1, AftertouchController, event->Value);
        RecordMIDIActivity(false, event->Channel + 1, AftertouchController);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportOther("YAudioEffectPluginToAudioPluginAdapter::ProcessAftertouch");
    }
}

void YAudioEffectPluginToAudioPluginAdapter::ProcessPitchBend(int32_t sampleOffset, int channel, double position,
                                                              double value)
{
    try
    {
        YAudioPlugin::ProcessPitchBend(sampleOffset, channel, position, value);
        // Bend values from -1 to 1 are moved to the 0 to 1 controller range: -1 gives 0, 0 gives
        // 0.5 and 1 gives 1.
        ApplyControllerAssignments(channel + 1, PitchBendController, (value + 1.0) / 2.0);
        ApplyPresetSwitch(channel + 1, PitchBendController, (value + 1.0) / 2.0);
        // Key-tracking note controllers compute their value with PitchBend, so after a bend their
        // targets are recomputed for the last tracked key.
        ReapplyKeyTracking(channel + 1);
        RecordMIDIActivity(false, channel + 1, PitchBendController);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportOther("YAudioEffectPluginToAudioPluginAdapter::ProcessPitchBend");
    }
}

void YAudioEffectPluginToAudioPluginAdapter::ProcessNote(YMIDINoteEvent* event)
{
    try
    {
        YAudioPlugin::ProcessNote(event);
        ApplyNoteAssignments(event);
        // A note on the switch controller's velocity number steps to the next preset.
        const bool on = event->Kind == YMIDINoteEvent::NoteOn;
        const int channel = event->Channel + 1;
        // With the velocity number 130 the switch also fires on note-offs, so pressing and
        // releasing one key steps two presets. Number 131 steps once per key.
        if (PresetTriggerAvailable && PresetSwitchEnabled &&
            (PresetSwitchChannel == 0 || PresetSwitchChannel == channel) &&
            (PresetSwitchController == VelocityController ||
             (PresetSwitchController == NoteOnVelocityController && on)))
            PostPresetChange(+1);
        // Each note is recorded twice: once as the note-on velocity controller and once as a note
        // with its key.
        RecordMIDIActivity(false, channel, NoteOnVelocityController);
        RecordMIDIActivity(true, channel, event->Key);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportOther("YAudioEffectPluginToAudioPluginAdapter::ProcessNote");
    }
}

// Swept down past 1/3 the controller selects the previous preset, up past 2/3 the next, once per
// crossing.
void YAudioEffectPluginToAudioPluginAdapter::ApplyPresetSwitch(int channel, int controller, double value)
{
    if (!PresetTriggerAvailable || !PresetSwitchEnabled)
        return;
    if (PresetSwitchChannel != 0 && PresetSwitchChannel != channel)
        return;
    if (PresetSwitchController != controller)
        return;
    // The thresholds give hysteresis. From 0.5 a move to 0.2 posts -1, a later 0.25 posts nothing,
    // and 0.7 posts +1. A further 0.8 posts nothing, because the previous value is already at or
    // above 2/3.
    const double previous = PresetSwitchLastValue;
    if (previous >= 1.0 / 3.0 && value < 1.0 / 3.0)
        PostPresetChange(-1);
    else if (previous < 2.0 / 3.0 && value >= 2.0 / 3.0)
        PostPresetChange(+1);
    // The value is kept even when nothing was posted, so the next crossing is measured from the
    // latest position.
    PresetSwitchLastValue = value;
}

// Records into a ring with one writer and one reader. An entry is dropped when nobody listens or
// when the ring is full, so MIDI processing never waits.
void YAudioEffectPluginToAudioPluginAdapter::RecordMIDIActivity(bool note, int channel, int number)
{
    if (MIDIActivityListeners.load(std::memory_order_relaxed) <= 0)
        return;
    const uint32_t written = MIDIActivityWritten.load(std::memory_order_relaxed);
    // The difference of the unsigned counters gives the number of unread entries, even after
    // either counter wraps.
    if (written - MIDIActivityRead.load(std::memory_order_acquire) >= MIDIActivityCapacity)
        return;
    // The slot is filled before the release store below, so a reader that sees the new count also
    // sees the entry.
    MIDIActivityRing[written % MIDIActivityCapacity] = {note, int8_t(channel), int16_t(number)};
    MIDIActivityWritten.store(written + 1, std::memory_order_release);
}

void YAudioEffectPluginToAudioPluginAdapter::DeliverMIDIActivity()
{
    uint32_t read = MIDIActivityRead.load(std::memory_order_relaxed);
    // This acquire load pairs with the release store in RecordMIDIActivity.
    while (read != MIDIActivityWritten.load(std::memory_order_acquire))
    {
        const MIDIActivity activity = MIDIActivityRing[read % MIDIActivityCapacity];
        // The read index moves on before the listeners run, which frees the slot for the writer
        // during the callbacks.
        MIDIActivityRead.store(++read, std::memory_order_release);
        MIDIActivityParams params;
        params.Channel = activity.Channel;
        params.Number = activity.Number;
        (activity.Note ? OnNoteReceived : OnControllerReceived).Execute(params);
    }
}
