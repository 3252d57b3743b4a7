// The report link from an effect to the plug-in core's meters: the core installs a report in the
// effect's information block and the effect calls it from its processing (audio thread). A gain
// report takes per-channel gain-reduction signals, a level-detector report single values; each
// kind answers its own two operations and ignores the others. Owned by the information block.
#pragma once

#include "foundation/core/YObject.h"

class YPluginReport : public YObject
{
public:
    // Gain report: one channel's signal, or the first count channels.
    virtual void ReportChannel(int /*channel*/, const float* /*samples*/, int /*frames*/) {}
    virtual void ReportChannels(float* const* /*channels*/, int /*frames*/, int /*count*/) {}
    // Level-detector report: a block of values, in its two forms.
    virtual void ReportValues(int /*kind*/, const float* /*values*/, int /*count*/) {}
    virtual void ReportValueBlock(const float* /*values*/, int /*count*/, int /*kind*/) {}
};
