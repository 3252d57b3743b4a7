// A modulator: one control value per sub-block from a drawn wave (or an envelope follower, an
// envelope, a random source or a pitch follower mixed with it), written into its target links.
// The plug-in core owns two, evaluates them on the audio thread under its processing lock and
// writes their targets under LFOLock; the main thread changes the settings through their
// definitions (plain values the audio thread reads as they are) and the link list under LFOLock.
// Everything the evaluation needs is allocated by the constructor or by InitProcessing, except
// what only one mode needs (the pitch detector, the follower's channel filter states): that is made
// when the modulator enters the mode, off the audio thread (a load, the editor, the processing
// set-up).
#pragma once

#include "dsp/generators/YPresetBinding.h"
#include "dsp/generators/YSignalGenerator.h"
#include "dsp/midi/YMIDIResetProcessor.h"
#include "foundation/threads/YLock.h"
#include "modulation/lfo/YLFOEnvelope.h"
#include "modulation/lfo/YLFOFollower.h"
#include "modulation/lfo/YLFOPitch.h"
#include "modulation/targets/YParameterToEditContainer.h"
#include "plugin/base/YAudioPlugin.h"
#include "plugin/interface/YPluginContext.h"
#include "plugin/interface/YPluginParameter.h"
#include "plugin/sync/YAudioPluginHostSync.h"

#include <atomic>

class YControl;
struct YHostTimeInfo;
struct YXMLStoreContext;

// The lock of every modulator's link list, taken after the plug-in's processing lock.
YLock& LFOLock();

class YLFO : public YParameterToEditContainer<YLFOParameter>, public YMIDIResetProcessor
{
public:
    // What one evaluation reads besides the modulator: the sub-block and the plug-in around it.
    struct Block
    {
        const YHostTimeInfo* Time = nullptr;  // null: no host position
        const float* const* Inputs = nullptr; // channel pointers, eight per bus; may be null
        int Frames = 0;
        int MainChannels = 2;              // channels of the main input used
        bool HasSideChain = false;         // the plug-in has side-chain inputs (pointers 8 onward)
        YPluginContext* Context = nullptr; // the phase-sync groups; null: groups off
    };

    // What the editor layer registers at start-up: makes a modulator's editor window (a top-level
    // control that the modulator keeps) and deletes it again. The modulator itself stays headless:
    // without a registered seam it has no editor and everything else works the same.
    class LFOEditorSeam
    {
    public:
        virtual YControl* CreateEditor(YLFO& lfo) = 0;
        virtual void DestroyEditor(YControl* window) = 0;

    protected:
        ~LFOEditorSeam() = default;
    };

    YLFO();
    // The editor window goes first.
    ~YLFO() override;

    // Main thread. The seam in use (null: none); the caller keeps it alive while registered.
    static void SetLFOEditorSeam(LFOEditorSeam* seam);
    static LFOEditorSeam* GetLFOEditorSeam();
    // The modulator's editor window, made through the seam on the first call and kept in
    // EditorWindow; null without a seam.
    YControl* CreateEditor();
    using YMIDIResetProcessor::CreateEditor;
    // Deletes the kept editor window through the seam and forgets every editor reference.
    void DestroyEditor();

    // The reset of the modulator's own settings (wave, ADSR, synchronisation and re-trigger stay):
    // one inactive link, the definitions' default values (their texts and ranges stay).
    void InitSettings();
    // Processing set-up for a rate, under the processing lock: detector, envelope, random clock and
    // pitch follower start again.
    void InitProcessing(double sampleRate, int maxFrames = 4096);
    // The follower's detector settings taken over again.
    void UpdateFollower();
    // Not on the audio thread: a new mode, with what it needs made (MakeModeParts).
    void SetMode(int32_t mode);
    // Not on the audio thread: makes what the current mode needs and the modulator does not have
    // yet (the pitch detector in "Pitch" mode, the follower's channel filter states in "Envelope"
    // mode); it stays until the modulator goes. Until then the evaluation keeps the mode's
    // previous output.
    void MakeModeParts();

    // Forgets the shown editor and the displays inside it (the kept window stays).
    void DetachEditor() override;
    void Trigger(YMIDINoteEvent* event) override;
    void ProcessNote(YMIDINoteEvent* event) override;

    // Targets back to their backups (active links with a backup of 0 or more).
    void RestoreTargets();
    // Under LFOLock: targets restored when on, then off without announcing it.
    void Disable();
    // The Enabled switch as the host or the editor changed it: back up the targets when it came
    // on, restore them when it went off. On the audio thread (processing lock already held) the
    // link lock is only tried; when it is busy the change waits for the next block's check. The
    // host hears of the new state from the plug-in timer.
    void ApplyEnabledChange();
    // Under LFOLock: drops vanished targets (see YParameterToEditContainer::ValidateTargets).
    void ValidateTargets();

    // Stores or loads the modulator; full adds "Enabled" and the targets.
    void Store(YXMLStoreContext& context, bool full);
    void StoreTargets(YXMLStoreContext& context);
    void StoreTarget(YLFOParameter& link, YXMLStoreContext& context);

    // Random targets: one to three distinct random links.
    void RandomizeTargets();
    // Restores, draws new targets, validates them and backs up their values.
    void Randomize();

    // One sub-block: the output in -1..1, written to the targets (audio thread, processing lock
    // held). Answers the output.
    double Evaluate(const Block& block) { return Run(block, true, false); }
    // The same for the modulator set, which holds LFOLock when linksHeld: the wave and the
    // sources' projections are read only where a target or the automation takes the output; the
    // states advance as in Evaluate.
    void Advance(const Block& block, bool linksHeld) { Run(block, false, linksHeld); }
    // The wave at a phase in cycles (the fraction is used).
    double ReadWave(double phase) const;
    // A source value in 0..1 read through the wave section, or mapped onto -1..1.
    double Project(double u, bool project, double phaseShift, double intervalSize) const;
    // The random source at the current clock (0..1).
    double RandomValue(double position) const;
    // Advances the phase-sync group records for the next sub-block (audio thread).
    static void AdvancePhaseSyncGroups(YPluginContext& context);
    // Joins a phase-sync group for a sub-block of frames (audio thread). The first member of a
    // pass keeps its phase, the later ones take it. Members take the group's rate, except that a
    // member whose own rate changed while no change is under way hands it to the group; members
    // before the changer adopt it at the next pass. True when the member took the group's rate.
    bool JoinPhaseSyncGroup(YPluginContext::PhaseSyncGroup& group, double& phase, double& rate, int frames);

    YPluginParameter Enabled;
    bool EnabledApplied = false; // read and written whole (YLoadValue, YStoreValue): any thread may look

    bool EnabledLastBlock = false;
    YSignalGenerator Signal;
    YControl* SignalEditor = nullptr; // not owned
    YPluginParameter Frequency;
    YPluginParameter SideChain;
    // YLFOMode; set off the audio thread, through SetMode or followed by MakeModeParts, and read
    // whole (YLoadValue) by the audio thread.
    int32_t Mode = 0;
    YLFOFollower Follower;
    YLFOEnvelope Envelope;
    YPluginParameter RandomLFOAmount, RandomSpeed, RandomSmoothness;
    int32_t RandomMode = 0; // YLFORandomMode
    bool SyncToLFO = false;
    bool RandomProject = false;
    YPluginParameter RandomPhaseShift, RandomIntervalSize;
    double RandomClock = 0;
    YLFOPitch Pitch;
    double PitchOutput = 0;
    bool RestoreWhenDisabled = false;
    double Phase = 0;
    // The own rate the modulator last brought to its phase-sync group (-1: none yet).
    double GroupOwnRate = -1;
    double FollowerLevel = 0;
    double EnvelopeLevel = 0;
    double SampleRate = 48000;
    // The rate of the last evaluation and what it was divided from: a division waits long, and
    // the frequency rarely moves between sub-blocks.
    double RateFrequency = -1, RateSampleRate = 0, Rate = 0;
    int32_t PhaseSyncGroup = 0;
    YAudioPluginHostSync Sync;
    YPluginParameter SyncEnabled, SyncLength, SyncType, SyncPhase;
    YControl* EditorWindow = nullptr;  // made and deleted through the editor seam
    YControl* Editor = nullptr;        // the shown editor window, not owned
    YControl* CaptionButton = nullptr; // the modulator's button in the plug-in editor, not owned
    YPluginParameter AutomatedValue;
    YAudioPlugin::AutomationAdapter* AutomatedValueAdapter = nullptr;
    YAudioPlugin::AutomationAdapter* EnabledAdapter = nullptr;
    bool AutomationR = false;
    bool AutomationW = false;
    // Values for the host that the audio thread leaves to the plug-in timer: the written output
    // ("Automated value") and the Enabled switch.
    std::atomic<bool> AutomatedValuePending{false}, EnabledEchoPending{false};
    int32_t Index = 0;
    // The current presets of the modulator ("YModulator") and of its target list, kept with the
    // settings; the preset managers of the preset layer bind to them.
    YPresetBinding Presets, TargetPresets;
    // Loads a random preset of the modulator's own library (installed by the preset layer's
    // managers of the modulator); Randomize calls it after drawing the targets. Null: none.
    void (*RandomPresetLoader)(void* data) = nullptr;
    void* RandomPresetLoaderData = nullptr;

private:
    // The listened channels of the sub-block, or null when there are none.
    const float* const* ListenedChannels(const Block& block, int& count) const;
    void WriteTargets(double output);
    // Whether an active link takes the output (the link lock held).
    bool HasActiveTarget();
    // Evaluate and Advance: answer makes the output wanted; linksHeld says the caller holds LFOLock.
    double Run(const Block& block, bool answer, bool linksHeld);
};
