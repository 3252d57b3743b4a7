// The modulators of a plug-in: the two YLFO objects, the switch for all of them ("Enabled" of
// "LFOs"), and what the plug-in core does with them as a whole: processing set-up, the once-per-
// block restore check, the per-sub-block evaluation with the phase-sync groups, the "LFOs" element
// of the state, the host parameters, randomisation, target validation and learning. The plug-in
// core owns the set and calls it from its hooks; the set reaches the plug-in only through
// YAudioPlugin.
#pragma once

#include "foundation/events/YEventTarget.h"
#include "modulation/lfo/YLFO.h"

#include <atomic>
#include <memory>

class YXmlItem;

class YModulatorSet : public YEventTarget
{
public:
    static constexpr int MaxModulators = 2;
    // The follower's settings whose change re-prepares every modulator.
    static constexpr int FollowerSettingCount = 13;
    // Host parameters each modulator registers.
    static constexpr int AdaptersPerModulator = 62;

    explicit YModulatorSet(int count = MaxModulators);
    ~YModulatorSet() override;

    // Owner and index of every modulator; the MIDI re-trigger parts become children of midi.
    void Attach(YAudioPlugin& plugin);
    int GetCount() const { return Count; }
    YLFO& operator[](int i) { return *Modulators[i]; }

    // ---- Processing ----

    // Processing set-up (main thread, processing lock held).
    void InitProcessing(double sampleRate, int maxFrames);
    // Whether any modulator runs in this block (audio thread).
    bool IsActive() const;
    // Whether a modulator that runs reads the input ("Envelope", "MIDI Envelope", "Pitch").
    bool ListensToInput() const;
    // Once per block before the sub-blocks: targets of modulators switched off without their
    // adapter come back when they ask for it.
    void PrepareOnce();
    // One sub-block: the groups advance, then every enabled modulator that is not learning. With
    // keepLinks a link lock it took stays held for the next sub-blocks until ReleaseLinks (the
    // sub-blocks of one block that run back to back, the effect after them).
    void Evaluate(const YLFO::Block& block, bool keepLinks = false);
    // Gives back the link lock Evaluate kept (audio thread, the thread that evaluated).
    void ReleaseLinks();
    // Whether every target of the modulators that run is one of the host indices (audio thread);
    // false while the link lock is busy.
    bool TargetsWithin(const int32_t* indices, int count);
    // Main thread, from the plug-in timer: the waves' pending recomputation and a follower whose
    // detector settings moved, under the processing lock (they allocate, so never on the audio
    // thread).
    void ApplyPendingChanges();

    // ---- Host parameters ----

    // Registers the 62 adapters of every modulator (group "LFO 1", "LFO 2"), 140 host parameters
    // each, and binds the handlers.
    void RegisterLFOAutomation(YAudioPlugin& plugin);

    // ---- State ----

    // The "LFOs" child of the settings element: "LFO0", "LFO1" and "Enabled".
    void StoreLFO(YXmlItem& settings, bool storing);
    void StoreLFOList(YXmlItem& element, bool storing, const char* prefix, int first);

    // ---- Randomisation ----

    void GenerateRandomLFOSettings();
    void RandomizeLFOs();
    void DisableAllLFOs();
    void RestoreEnabledLFOTargets();

    // ---- Targets and editors ----

    void ValidateTargets();
    void DetachEditors();
    // The text of modulator i's button in the plug-in editor: "Mod " and i + 1, or "REC" while it
    // learns its targets.
    YString GetCaption(int i) const;
    // A parameter moved while a modulator learns: it becomes a target with the range of its
    // movement (main thread).
    void CaptureLearnedParameter(int index, double value);

    bool Enabled = true; // "Enabled" of "LFOs"

private:
    void OnEnabledChanged(YOnNotifyParams*);

    YAudioPlugin* Plugin = nullptr;
    int Count = 0;
    // Whether Evaluate kept the link lock (audio thread).
    bool LinksKept = false;
    std::unique_ptr<YLFO> Modulators[MaxModulators];
    // The follower settings the detectors were last prepared with; nothing to rebuild before the
    // first processing set-up (Prepared). Atomic: the set-up writes them on a host's thread while
    // the plug-in timer compares them.
    std::atomic<double> PreparedFollower[MaxModulators][FollowerSettingCount] = {};
    std::atomic<bool> Prepared{false};
    double PreparedRate = 48000;
    int PreparedFrames = 4096;
};
