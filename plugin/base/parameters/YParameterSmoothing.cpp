/*
 * Ramps continuous host parameters across an audio block so that they do not jump. SetRecord
 * builds three parallel arrays: the records, their host indexes, and a moving list of the same
 * length. Prepare reads each adapter's current value as the target and, when some value moved,
 * starts per-sample steps. Advance pushes the moving values on as the block is cut into pieces,
 * and Finish lands them on their targets. Each pass gets its adapters through Find, which calls
 * the adapter callback only when the adapter index differs from the previous record's.
 */
#include "plugin/base/parameters/YParameterSmoothing.h"

#include <algorithm>
#include <cmath>
#include <utility>

YParameterSmoothing::YParameterSmoothing(std::function<Parameters*(int)> adapter) : Adapter(std::move(adapter)) {}

void YParameterSmoothing::Clear()
{
    IndexCount = 0;
    Records.Clear(true);
    Smoothed.Clear(true);
    Moving.Clear(true);
    MovingCount = 0;
}

void YParameterSmoothing::Reset(int count)
{
    Clear();
    // A negative count leaves no valid host index, so every later SetRecord is ignored.
    IndexCount = std::max(count, 0);
}

void YParameterSmoothing::SetRecord(int index, int adapterIndex, int sub, bool continuous, double value)
{
    if (!continuous || index < 0 || index >= IndexCount)
        return;
    Record record;
    record.AdapterIndex = adapterIndex;
    record.SubIndex = sub;
    record.Continuous = true;
    record.From = value;
    Records.Append(record);
    Smoothed.Append(index);
    // Appending to Moving here keeps it as long as Smoothed, so Prepare can fill it by position
    // without growing it.
    Moving.Append(0);
}

YParameterSmoothing::Parameters* YParameterSmoothing::Find(int listIndex, Record*& record, Lookup& last)
{
    const int index = Smoothed[listIndex];
    if (index < 0 || index >= IndexCount)
        return nullptr;
    record = &Records[listIndex];
    // Consecutive records with the same adapter index reuse the cached pointer, so the callback
    // runs once for each such run.
    if (record->AdapterIndex != last.AdapterIndex)
    {
        last.AdapterIndex = record->AdapterIndex;
        last.Adapter = Adapter(record->AdapterIndex);
    }
    return last.Adapter;
}

bool YParameterSmoothing::Prepare(int frames, bool fresh)
{
    const int count = Smoothed.GetCount();
    Record* record = nullptr;
    Lookup last;
    MovingCount = 0;
    // After a set-up only the current values are taken, so no ramp starts from stale ones.
    if (fresh)
    {
        for (int i = 0; i < count; ++i)
            if (Parameters* adapter = Find(i, record, last))
                record->From = adapter->GetParameter(record->SubIndex);
        return false;
    }
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        Parameters* adapter = Find(i, record, last);
        if (!adapter)
            continue;
        record->Target = adapter->GetParameter(record->SubIndex);
        record->Step = record->Target - record->From;
        // A change of 1e-5 or less counts as none: that record gets no ramp in this block.
        record->Active = std::fabs(record->Step) > 1e-5;
        any = any || record->Active;
    }
    if (!any || frames < 2)
        return false;
    for (int i = 0; i < count; ++i)
    {
        Parameters* adapter = Find(i, record, last);
        if (!adapter)
            continue;
        if (!record->Active)
        {
            record->From = record->Target;
            continue;
        }
        Moving[MovingCount++] = i;
        // Step turns from the whole change into a per-sample one. From 0.2 to Target 0.6 over 100
        // frames gives 0.004, so Advance(32) moves Current by 0.128.
        record->Step /= frames;
        record->Current = record->From;
        adapter->SetParameterInterpolating(record->SubIndex, true);
        adapter->SetParameter(record->SubIndex, true, record->Current);
    }
    return true;
}

void YParameterSmoothing::Advance(int frames)
{
    // Only the records that move in this block.
    Record* record = nullptr;
    Lookup last;
    for (int m = 0; m < MovingCount; ++m)
    {
        Parameters* adapter = Find(Moving[m], record, last);
        if (!adapter || !record->Active)
            continue;
        record->Current += record->Step * frames;
        adapter->SetParameter(record->SubIndex, true, record->Current);
    }
}

void YParameterSmoothing::Finish()
{
    Record* record = nullptr;
    Lookup last;
    for (int i = 0; i < Smoothed.GetCount(); ++i)
    {
        Parameters* adapter = Find(i, record, last);
        if (!adapter)
            continue;
        record->From = record->Target;
        if (!record->Active)
            continue;
        adapter->SetParameterInterpolating(record->SubIndex, false);
        // Writing Target itself rather than Current leaves no residue from summing the steps.
        adapter->SetParameter(record->SubIndex, true, record->Target);
    }
}
