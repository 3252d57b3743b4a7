/*
 * Builds a modulator's parameter definitions and resets its state, and handles the work around its
 * evaluation. That work covers making editors through a registered seam, allocating what a mode
 * needs, driving the envelope from MIDI notes, and backing up and restoring target values when the
 * modulator is switched on or off or its targets are redrawn. Changes to the link list and writes
 * to targets happen under the shared LFOLock. ApplyEnabledChange and Randomize take the owner's
 * processing guard before LFOLock, which is the order the header requires.
 */
#include "modulation/lfo/YLFO.h"

#include "foundation/threads/YLockGuard.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"

#include <cmath>

// A function-local static, so every modulator shares one lock, and it is built on first use
// whatever the order of static initialisation.
YLock& LFOLock()
{
    static YLock lock;
    return lock;
}

namespace
{
// One seam for all modulators; while it is null, CreateEditor answers null and DestroyEditor
// deletes nothing.
YLFO::LFOEditorSeam* RegisteredLFOEditorSeam = nullptr;

// For definitions on a 0..1 range whose name and short name are the same text.
void InitUnit(YPluginParameter& definition, const char* name, double defaultValue, YValueTextFunction text)
{
    definition.InitFloat(name, name, YString(), YString(), text, 0.0, 1.0, defaultValue);
}
}

YLFO::YLFO()
{
    LinkLock = &LFOLock();
    Enabled.InitSwitch("Enabled", "Enabled", YString(), false);
    Sync.InitParameters(&SyncEnabled, &SyncLength, &SyncType, &SyncPhase, YString());
    AutomatedValue.InitFloat("Automated value", "Automated value", YString(), YString(), ValueTextPercent, 0.0, 1.0,
                             0.5);
    Frequency.InitFloat("Frequency", "Frequency", YString(), YString(), ValueTextFrequency, 0.001, 100.0, 0.1);
    Frequency.Curve = YPluginParameter::CurveFourthPower;
    SideChain.InitSwitch("Side-chain", "Side-chain", YString(), false);
    InitUnit(RandomLFOAmount, "Randomizer - LFO modulation", 0.0, ValueTextPercent);
    // The speed is used as a base-2 exponent of the random clock, so -10..10 scales it from 2^-10
    // to 2^10.
    RandomSpeed.InitFloat("Randomizer - Speed", "Randomizer - Speed", YString(), YString(), ValueTextPercent, -10.0,
                          10.0, 0.0);
    InitUnit(RandomSmoothness, "Randomizer - Smoothness", 1.0, ValueTextPercent);
    InitUnit(RandomPhaseShift, "Randomizer - Phase", 0.75, ValueTextDegrees);
    RandomIntervalSize.InitFloat("Randomizer - Interval size", "Randomizer - Interval size", YString(), YString(),
                                 ValueTextDegrees, 0.0, 2.0, 0.5);
    Presets.Identifier = "YModulator";
    // Runs after every definition is initialised, because it resets their values and leaves
    // exactly one inactive link.
    InitSettings();
    Sync.ComputeLength();
}

YLFO::~YLFO()
{
    DestroyEditor();
    RemoveAllHandlers();
}

void YLFO::SetLFOEditorSeam(LFOEditorSeam* seam)
{
    RegisteredLFOEditorSeam = seam;
}

YLFO::LFOEditorSeam* YLFO::GetLFOEditorSeam()
{
    return RegisteredLFOEditorSeam;
}

YControl* YLFO::CreateEditor()
{
    // Made once; later calls answer the kept window.
    if (EditorWindow == nullptr && RegisteredLFOEditorSeam != nullptr)
        EditorWindow = RegisteredLFOEditorSeam->CreateEditor(*this);
    return EditorWindow;
}

void YLFO::DestroyEditor()
{
    YControl* window = EditorWindow;
    // Cleared before the seam deletes the window, and the detach also drops Editor, SignalEditor
    // and ADSREditor, so no field of the modulator refers to the window while it is destroyed.
    EditorWindow = nullptr;
    DetachEditor();
    if (window != nullptr && RegisteredLFOEditorSeam != nullptr)
        RegisteredLFOEditorSeam->DestroyEditor(window);
}

void YLFO::InitSettings()
{
    YLockGuard guard(LFOLock());
    // An empty list gets one link and a longer one is cut to one, so index 0 always exists for the
    // next line.
    if (GetCount() == 0)
        AddParameter();
    Truncate(1);
    (*this)[0].ParameterEnabled = false;

    // The definitions stay as the constructor made them: the host's threads read their texts
    // and ranges at any time.
    Enabled.ResetValue();
    Frequency.ResetValue();
    SideChain.ResetValue();
    YStoreValue(EnabledApplied, false);
    EnabledLastBlock = RestoreWhenDisabled = Learning = false;
    AutomationR = AutomationW = false;
    YStoreValue(Mode, int32_t(LFOModeNormal));
    PhaseSyncGroup = 0;
    Phase = FollowerLevel = EnvelopeLevel = 0;
    GroupOwnRate = -1;

    Follower.InitSettings();
    Follower.ResetAdvanced();
    Envelope.InitSettings();
    Pitch.InitSettings();

    for (YPluginParameter* definition :
         {&RandomLFOAmount, &RandomSpeed, &RandomSmoothness, &RandomPhaseShift, &RandomIntervalSize})
        definition->ResetValue();
    RandomMode = 0;
    SyncToLFO = RandomProject = false;
    Presets.Current = YCurrentPreset();
    TargetPresets.Current = YCurrentPreset();
}

void YLFO::InitProcessing(double sampleRate, int maxFrames)
{
    // A non-positive rate falls back to 48000, because the evaluation divides the frequency by
    // SampleRate.
    SampleRate = sampleRate > 0 ? sampleRate : 48000.0;
    EnabledLastBlock = false;
    Follower.Prepare(SampleRate, maxFrames);
    Envelope.ADSR.SetRate(SampleRate);
    Envelope.ResetNote();
    Envelope.Power = 0;
    Envelope.Gate = false;
    Envelope.HeldNotes = 0;
    Envelope.ADSR.Compute();
    RandomClock = 0;
    Pitch.Prepare(SampleRate);
    PitchOutput = 0;
    // The mode's parts are made here so that the audio thread never allocates them.
    MakeModeParts();
    // What an editor left pending is taken over here, off the audio thread.
    Signal.ApplyPendingChanges();
}

void YLFO::UpdateFollower()
{
    Follower.Prepare(SampleRate, 0);
}

void YLFO::SetMode(int32_t mode)
{
    YStoreValue(Mode, mode);
    MakeModeParts();
}

void YLFO::MakeModeParts()
{
    if (Mode == LFOModePitch)
        Pitch.MakeDetector();
    else if (Mode == LFOModeEnvelope)
        Follower.MakeChannelStates();
}

void YLFO::DetachEditor()
{
    SignalEditor = nullptr;
    Envelope.ADSREditor = nullptr;
    Editor = nullptr;
}

void YLFO::Trigger(YMIDINoteEvent*)
{
    // Takes the reset processor's shared phase only while the switch is on.
    if (YLoadValue(Enabled.AsSwitch.Value))
        Phase = YMIDIResetProcessor::Phase.load();
}

void YLFO::ProcessNote(YMIDINoteEvent* event)
{
    if (!YLoadValue(Enabled.AsSwitch.Value))
        return;
    YMIDIResetProcessor::ProcessNote(event);
    if (YLoadValue(Mode) != LFOModeMIDIEnvelope || Envelope.Source != EnvelopeSourceMIDI)
        return;
    // For the single actions, a note-on acts only as the first held note, and a note-off only when
    // no notes remain. Example: a first note-on (held 1, HeldNotes 0→1) starts; a second note-on
    // (held 2) returns; its note-off (held 1) returns; the last note-off (held 0, HeldNotes 1→0)
    // stops. The other actions zero HeldNotes and always act.
    const bool on = event->Kind == YMIDINoteEvent::NoteOn;
    if (event->Kind == YMIDINoteEvent::Aftertouch)
        return;
    const int held = event->ChannelHeldCount;
    int action;
    if (on)
    {
        action = Envelope.ActionOn;
        if (action == EnvelopeStartSingle || action == EnvelopeStopSingle)
        {
            if (held > 1)
                return;
            if (Envelope.HeldNotes++ != 0)
                return;
        }
        else
            Envelope.HeldNotes = 0;
    }
    else
    {
        action = Envelope.ActionOff;
        if (action == EnvelopeStartSingle || action == EnvelopeStopSingle)
        {
            if (held > 0)
                return;
            Envelope.HeldNotes = Envelope.HeldNotes > 1 ? Envelope.HeldNotes - 1 : 0;
            if (Envelope.HeldNotes > 0)
                return;
        }
        else
            Envelope.HeldNotes = 0;
    }
    Envelope.Act(action, event->SampleOffset);
}

void YLFO::RestoreTargets()
{
    // Only active links with a target are written, and only when their backup is 0 or more.
    if (!Owner)
        return;
    for (YLFOParameter* link : Parameters)
        if (link->ParameterEnabled && link->ValueBackup >= 0 && link->index >= 0)
            Owner->SetParameter(link->index, false, link->ValueBackup);
}

void YLFO::Disable()
{
    YLockGuard guard(LFOLock());
    // Restores only while the switch is on; the switch then goes off without the link-by-link
    // restore that ApplyEnabledChange would do.
    if (YLoadValue(Enabled.AsSwitch.Value))
        RestoreTargets();
    YStoreValue(Enabled.AsSwitch.Value, false);
    YStoreValue(EnabledApplied, false);
}

void YLFO::ApplyEnabledChange()
{
    const bool on = YLoadValue(Enabled.AsSwitch.Value);
    // Compared with the last applied state, so a repeated call with no change of the switch does
    // nothing.
    if (on == YLoadValue(EnabledApplied))
        return;
    // Set before the lock attempt, so the echo is flagged even if the apply below has to wait.
    EnabledEchoPending.store(true);
    if (Owner)
    {
        const bool audioThread = Owner->HoldsProcessingLock();
        YAudioPlugin::ProcessingGuard processing(*Owner);
        YLock& lock = LFOLock();
        // The audio thread already holds the processing lock and only tries LFOLock with no wait.
        // On failure EnabledApplied stays unchanged, so the next block's call tries again.
        if (lock.Lock(audioThread ? 0 : YWaitForever) != 0)
            return;
        // Unlocks on every exit from this scope, including the early continue paths of the loop.
        struct Release
        {
            YLock& Lock;
            ~Release() { Lock.Unlock(); }
        } release{lock};
        YStoreValue(EnabledApplied, on);
        for (YLFOParameter* link : Parameters)
        {
            // An inactive link has no target yet.
            if (!link->ParameterEnabled || link->index < 0)
                continue;
            // Switching on takes each active link's current value as its backup; switching off
            // writes that backup back.
            if (on)
                link->ValueBackup = Owner->GetParameter(link->index);
            else if (link->ValueBackup >= 0)
                Owner->SetParameter(link->index, false, link->ValueBackup);
        }
    }
    else
        YStoreValue(EnabledApplied, on);
}

void YLFO::ValidateTargets()
{
    if (!Owner)
        return;
    YLockGuard guard(LFOLock());
    YParameterToEditContainer<YLFOParameter>::ValidateTargets(*Owner);
}

void YLFO::RandomizeTargets()
{
    if (!Owner)
        return;
    YLockGuard guard(LFOLock());
    Truncate(1);
    (*this)[0].SetRandomParameter(*Owner);
    // c = floor(v^0.25) for v in 0..255. v 0..15 gives 0 or 1, 16..80 gives 2 and 81..255 gives 3,
    // so one to three links are drawn. The 1e-9 keeps an exact fourth power such as 16 from
    // landing just under 2.
    const uint32_t v = (YAudioPlugin::NextRandomState() >> 16) & 0xFF;
    const int c = int(std::floor(std::pow(double(v), 0.25) + 1e-9));
    for (int k = 1; k < c; ++k)
    {
        YLFOParameter& link = AddParameter();
        link.SetRandomParameter(*Owner);
        // A new link whose index matches any earlier link is deleted, so the list can end with
        // fewer than c links.
        for (int j = 0; j + 1 < GetCount(); ++j)
            if ((*this)[j].index == link.index)
            {
                DeleteParameter(GetCount() - 1);
                break;
            }
    }
}

void YLFO::Randomize()
{
    if (!Owner)
        return;
    // The guard spans the restore, the redraw and the backups, so the evaluation, which runs under
    // the processing lock, sees none of the steps in between.
    YAudioPlugin::ProcessingGuard processing(*Owner);
    if (YLoadValue(Enabled.AsSwitch.Value))
        RestoreTargets();
    RandomizeTargets();
    if (RandomPresetLoader != nullptr)
        RandomPresetLoader(RandomPresetLoaderData);
    // Links whose targets vanished are dropped before backups are taken.
    ValidateTargets();
    YLockGuard guard(LFOLock());
    // Backs up every link that has a target, whether or not it is active.
    for (YLFOParameter* link : Parameters)
        if (link->index >= 0)
            link->ValueBackup = Owner->GetParameter(link->index);
}
