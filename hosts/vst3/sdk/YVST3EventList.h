// A host's event list for one block (IEventList): a fixed number of 48-byte events reserved at
// construction, filled in order and emptied between blocks. A full list refuses further events,
// so it never allocates on the audio thread. The list owns its records, not what they point to.
// The records are not cleared: only those added are read, and a list that carries no events
// never touches their pages.
#pragma once

#include "hosts/vst3/sdk/YVST3Events.h"
#include "hosts/vst3/sdk/YVST3Object.h"

#include <memory>

class YVST3EventList : public YVST3Object<vst3::IEventList>
{
public:
    explicit YVST3EventList(int capacity);

    void Clear() { Count = 0; }

    vst3::int32 getEventCount() override { return Count; }
    // kInvalidArgument for an index outside the events.
    vst3::tresult getEvent(vst3::int32 index, vst3::Event& event) override;
    // kOutOfMemory when the list is full.
    vst3::tresult addEvent(vst3::Event& event) override;

    int GetCapacity() const { return Capacity; }

private:
    int Capacity;
    std::unique_ptr<vst3::Event[]> Events;
    vst3::int32 Count = 0;
};
