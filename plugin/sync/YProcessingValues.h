// The block of processing values that the plug-in core and the effect each keep: the four phase
// groups through which modulators share one rate and phase, an owned object of the core and
// the tick event. Touched by the audio thread only, inside the plug-in's processing lock.
#pragma once

#include "foundation/core/YObject.h"
#include "foundation/events/YEvent.h"

#include <memory>

// One phase group: the first modulator of a block that brings a new rate sets it, the others
// adopt its rate and phase.
struct YPhaseGroup
{
    bool Held = false;
    int32_t Calls = 0;
    int32_t HeldCalls = 0;
    double BasePhase = 0;
    double NextPhase = 0;
    double Rate = 0;
};

class YProcessingValues
{
public:
    static constexpr int PhaseGroupCount = 4;

    // Ends with AdvancePhaseGroups.
    YProcessingValues();
    ~YProcessingValues();
    YProcessingValues(const YProcessingValues&) = delete;
    YProcessingValues& operator=(const YProcessingValues&) = delete;

    // A modulator of group g with its phase and rate for a block of frames: it either sets the
    // group's rate and phase or adopts them.
    void SyncPhaseGroup(int g, double& phase, double& rate, int frames);
    // Moves every group on to the next block.
    void AdvancePhaseGroups();

    YPhaseGroup PhaseGroups[PhaseGroupCount];
    // An object the block owns (the core's), deleted with the block.
    std::unique_ptr<YObject> OwnedObject;
    YEvent<YOnNotifyParams, YHandlerNoAdditionals> TickEvent;
};
