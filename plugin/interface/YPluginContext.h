// The plug-in's environment as the effect sees it: the set-up lock that the effect takes around
// its own model loading, the modulators' phase-sync groups, the version number of the stored
// state, the mid/side and editor flags, the MIDI output and the automatic-gain request. Owned by
// the plug-in core, which points the effect's information block at it; an effect without a core
// uses the information block's own record.
#pragma once

#include "foundation/events/YEvent.h"

#include <atomic>
#include <cstdint>

class YMIDIOutBase;
class YSynchronizer;

struct YPluginContext
{
    // The phase synchronisation of the modulators of one group (audio thread).
    struct PhaseSyncGroup
    {
        bool Active = false;
        int32_t Calls = 0;
        int32_t Snapshot = 0;
        double PhaseAtStart = 0.0;
        double NextPhase = 0.0;
        double Rate = 0.0;
    };
    static constexpr int PhaseSyncGroupCount = 4;
    static constexpr const char* LoudnessModeNames[3] = {"Momentary", "ShortTerm", "Integrated"};

    YSynchronizer* SetupLock = nullptr; // null: the effect runs without a set-up lock
    PhaseSyncGroup PhaseSyncGroups[PhaseSyncGroupCount];
    // Advances of the groups that can still change them: two after the last join of a member
    // (the groups' records stay as they are from the second advance without a join on).
    int32_t PhaseSyncAdvances = 0;
    int32_t VersionNumber = 0x80A00;      // of the state being loaded (main thread)
    std::atomic<bool> MidSideMode{false}; // set by the core's set-up, read by the effect
    std::atomic<bool> EditorVisible{true};
    // Set by the core while the host renders offline: the effect does at once the main-thread work
    // (reloads) that its Update asks for, so that no block depends on the main thread's timing.
    std::atomic<bool> Offline{false};
    // Set by the core while a host adapter sets up at a rate of its own before the host gives one:
    // the effect may defer rate-dependent reading until the next set-up or a tail query.
    std::atomic<bool> ProvisionalSetup{false};
    YMIDIOutBase* MIDIOutput = nullptr; // not owned
    // Posted by the effect when it wants the automatic output gain computed (main thread).
    YEvent<YOnNotifyParams, YHandlerNoAdditionals> AGCRequest;
};
