// The effect's description as the plug-in core reads it (message 2 answers its address): flags,
// parameter definitions, sub-objects, bus count, report objects and the processing values.
// Embedded in the effect; the parameter and sub-object arrays belong to the effect subclass.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YObject.h"
#include "plugin/interface/YPluginContext.h"
#include "plugin/interface/YPluginParameter.h"
#include "plugin/interface/YPluginReport.h"
#include "plugin/interface/YPluginSubObject.h"
#include "plugin/sync/YProcessingValues.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

class YMIDIProcessorBase;

struct YPluginInformation
{
    enum Flag : uint32_t
    {
        FlagClearedByEffect = 0x0004,
        FlagUsesHostTime = 0x0040,      // the effect reads tempo and song position
        FlagDynamicParameters = 0x0080, // the effect changes its parameter list at run time
        FlagDynamicAfterFixed = 0x0100, // dynamic parameters are numbered after the fixed ones
        FlagLevelDetector = 0x0400,     // the effect offers a level detector
        FlagGainReport = 0x0800,        // the effect reports gain reduction
        FlagUpdatePending = 0x1000,     // YPlugin::UpdateIfPending calls YPlugin::Update
    };
    static constexpr uint32_t InitialFlags = 0x0122;

    // Set on the main thread, tested and cleared on the audio thread: atomic.
    std::atomic<uint32_t> Flags{InitialFlags};
    // The records' values are written on the main thread under the plug-in lock (loading,
    // randomising) and read by the audio thread while it holds the same lock.
    YPluginParameter* Parameters = nullptr;
    int32_t ParameterCount = 0;
    // Definitions the effect adds and removes at run time (FlagDynamicParameters); not owned.
    YPointerList<YPluginParameter> DynamicParameters;
    YPluginSubObjectEntry* SubObjects = nullptr;
    int32_t SubObjectCount = 0;
    // Another order of the same definitions and entries, used by one set-up mode of the core.
    YPointerList<YPluginParameter> OrderedParameters;
    YPointerList<YPluginSubObjectEntry> OrderedSubObjects;
    // Main input buses; the core adds a side-chain bus.
    int32_t InputBusCount = 1;
    // The effect's MIDI processor, which the core makes a child of its own; null: none. Not owned.
    YMIDIProcessorBase* MIDIProcessor = nullptr;
    // The plug-in environment: the effect's own record until the core points it at its own.
    YPluginContext OwnContext;
    YPluginContext* Context = &OwnContext;
    // An object of the effect that the core adds to its reports, not owned.
    YObject* ReportSource = nullptr;
    YProcessingValues ProcessingValues;
    YProcessingValues* ProcessingValuesPointer = &ProcessingValues;
    int64_t Limit = std::numeric_limits<int64_t>::max();
    // Created by the core for FlagLevelDetector and FlagGainReport; owned, the gain report is
    // deleted first.
    std::unique_ptr<YPluginReport> LevelDetectorReport;
    std::unique_ptr<YPluginReport> GainReport;

    bool HasFlag(uint32_t flag) const { return (Flags.load() & flag) != 0; }
    void SetFlag(uint32_t flag) { Flags.fetch_or(flag); }
    void ClearFlag(uint32_t flag) { Flags.fetch_and(~flag); }
};
