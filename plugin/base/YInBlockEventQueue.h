// The queue of MIDI events and parameter changes that a host placed inside a block, kept with
// their frame offsets until the block road applies them at those offsets. Its storage is fixed at
// construction, so queuing never allocates on the audio thread. Owned by the plug-in; used on
// the audio thread only.
#pragma once

#include "dsp/midi/YMIDIOutBase.h"

#include <cstdint>
#include <memory>

struct YInBlockEvent
{
    static constexpr uint8_t ParameterChange = 0;
    static constexpr uint8_t MIDIEvent = 1;

    uint8_t Kind = ParameterChange;
    int32_t Offset = 0; // frames from the start of the current block
    union
    {
        uint8_t MIDI[4];         // MIDIEvent: status, data 1, data 2, fourth byte
        uint32_t ParameterIndex; // ParameterChange: the host parameter index
    };
    double Value = 0.0; // ParameterChange: the normalised value
    // ParameterChange: how many states the plug-in had loaded when the host gave the value; one
    // loaded since replaces it.
    uint32_t StateLoads = 0;

    YInBlockEvent() : ParameterIndex(0) {}
    static YInBlockEvent MakeMIDI(int32_t offset, const YMIDIMessage& message);
    static YInBlockEvent MakeParameter(int32_t offset, uint32_t index, double value);
};

class YInBlockEventQueue
{
public:
    static constexpr int Capacity = 1024;

    YInBlockEventQueue();

    int GetCount() const { return Count; }
    bool IsEmpty() const { return Count == 0; }
    bool IsFull() const { return Count >= Capacity; }
    const YInBlockEvent& operator[](int index) const { return Records[index]; }

    // Appends a record; the caller empties a full queue first (a full queue refuses: false).
    bool Append(const YInBlockEvent& record);
    // Stable sort by offset: records of equal offset keep their order.
    void SortByOffset();
    // Removes the count oldest records.
    void RemoveFront(int count);
    // Removes the oldest parameter change of a host index; false when there is none.
    bool RemoveParameter(uint32_t index);
    // Removes the parameter changes given before the plug-in's load count reached loads.
    void RemoveParametersBefore(uint32_t loads);
    // Subtracts frames from every record's offset.
    void ShiftOffsets(int frames);
    // Multiplies or divides every offset by a rate factor (host frames to processing frames and
    // back).
    void ScaleOffsets(int factor);
    void UnscaleOffsets(int factor);
    void Clear() { Count = 0; }

private:
    // Returns the storage; the records are trivially destructible.
    struct StorageRelease
    {
        void operator()(YInBlockEvent* records) const;
    };

    // Room for Capacity records, of which only the first Count are made (by Append), so the pages
    // of a queue take memory only as far as blocks fill it.
    std::unique_ptr<YInBlockEvent[], StorageRelease> Records;
    int Count = 0;
};
