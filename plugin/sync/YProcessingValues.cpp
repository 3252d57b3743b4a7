#include "plugin/sync/YProcessingValues.h"

#include <cmath>

YProcessingValues::YProcessingValues()
{
    AdvancePhaseGroups();
}

YProcessingValues::~YProcessingValues() = default;

namespace
{

// The phase a block of frames later, less its integer part when above 1.
double PhaseAfter(double phase, int frames, double rate)
{
    double next = phase + frames * rate;
    if (next > 1)
        next -= std::floor(next);
    return next;
}

} // namespace

void YProcessingValues::SyncPhaseGroup(int g, double& phase, double& rate, int frames)
{
    if (g < 0 || g >= PhaseGroupCount)
        return;
    YPhaseGroup& group = PhaseGroups[g];
    if (group.Calls == group.HeldCalls)
    {
        group.HeldCalls = 0;
        group.Held = false;
    }
    const bool changed = !(std::fabs(group.Rate - rate) < 1e-20);
    if (!changed || group.Held)
    {
        // The caller adopts the group's rate, and its phase once the group has one for the block.
        rate = group.Rate;
        if (group.Calls != 0)
        {
            phase = group.BasePhase;
        }
        else
        {
            group.BasePhase = phase;
            group.NextPhase = PhaseAfter(phase, frames, rate);
        }
    }
    else
    {
        // A new rate while no other modulator holds the group: this one sets it.
        group.Held = true;
        group.HeldCalls = group.Calls;
        group.Rate = rate;
        group.BasePhase = phase;
        group.NextPhase = PhaseAfter(phase, frames, rate);
    }
    group.Calls++;
}

void YProcessingValues::AdvancePhaseGroups()
{
    for (YPhaseGroup& group : PhaseGroups)
    {
        if (group.Calls < group.HeldCalls)
            group.Held = false;
        group.BasePhase = group.NextPhase;
        group.Calls = 0;
    }
}
