// The smoothing of continuous host parameters across a block: the list of the host indexes that
// are smoothed, with one record each. Owned by the plug-in; built under its three locks when
// the adapters are numbered, run on the audio thread under its processing locks.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/events/YEventTarget.h"
#include "plugin/base/YAudioPluginAutomation.h"

#include <cstdint>
#include <functional>

class YParameterSmoothing
{
public:
    using Parameters = YAudioPluginAutomation<YEventTarget>;

    // The smoothing state of one continuous host parameter.
    struct Record
    {
        int32_t AdapterIndex = -1; // position in the plug-in's adapter list
        int32_t SubIndex = 0;      // sub-parameter within the adapter
        double From = 0.0;         // value at the start of the smoothing
        double Target = 0.0;
        double Current = 0.0;
        double Step = 0.0; // per sample
        bool Continuous = false;
        bool Active = false; // moves in this block
    };

    // adapter(i) answers the adapter at position i of the plug-in's list, or null.
    explicit YParameterSmoothing(std::function<Parameters*(int)> adapter);

    // ---- Building (under the plug-in's three locks) ----

    // No records.
    void Clear();
    // Host indexes below count, none smoothed.
    void Reset(int count);
    // The host index: sub-parameter sub of the adapter at adapterIndex, smoothed from value when
    // continuous (only then does it take a record); an index outside the count is left out.
    void SetRecord(int index, int adapterIndex, int sub, bool continuous, double value);

    // ---- The block (audio thread, under the processing locks) ----

    // Takes the targets and starts the ramps across frames; after a set-up (fresh) only the current
    // values are taken. True when some parameter moves in this block.
    bool Prepare(int frames, bool fresh);
    // Moves the moving parameters on by frames.
    void Advance(int frames);
    // Sets the moving parameters to their targets and ends their smoothing.
    void Finish();

private:
    // The last adapter a pass looked up: the entries of one adapter follow each other.
    struct Lookup
    {
        int32_t AdapterIndex = -1;
        Parameters* Adapter = nullptr;
    };
    // The adapter of an entry of the smoothed list and its record; null when not valid.
    Parameters* Find(int listIndex, Record*& record, Lookup& last);

    std::function<Parameters*(int)> Adapter;
    int32_t IndexCount = 0;
    YArray<Record> Records;   // one per entry of Smoothed
    YArray<int32_t> Smoothed; // host indexes of the continuous parameters
    // The entries of Smoothed that move in this block, the first MovingCount of them; as long as
    // Smoothed, so the block never grows it.
    YArray<int32_t> Moving;
    int32_t MovingCount = 0;
};
