/*
 * Keeps the records in raw storage allocated once for Capacity entries, constructing each record
 * only when it is appended and then moving records as bytes. Each removal compacts toward the
 * front, so the live records always fill indices 0 to Count - 1 in queue order. The offset helpers
 * rewrite every live record in place.
 */
#include "plugin/base/YInBlockEventQueue.h"

#include "foundation/containers/YArraySort.h"

#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

YInBlockEvent YInBlockEvent::MakeMIDI(int32_t offset, const YMIDIMessage& message)
{
    YInBlockEvent record;
    record.Kind = MIDIEvent;
    record.Offset = offset;
    // Copies exactly four bytes from the message into the four-byte MIDI member.
    std::memcpy(record.MIDI, message.data(), 4);
    return record;
}

YInBlockEvent YInBlockEvent::MakeParameter(int32_t offset, uint32_t index, double value)
{
    YInBlockEvent record;
    record.Kind = ParameterChange;
    record.Offset = offset;
    record.ParameterIndex = index;
    record.Value = value;
    return record;
}

// The memmove calls in the removals, and a deleter that frees storage without calling destructors,
// both depend on this.
static_assert(std::is_trivially_copyable_v<YInBlockEvent> && std::is_trivially_destructible_v<YInBlockEvent>,
              "The queue moves records as bytes and never destroys them.");

void YInBlockEventQueue::StorageRelease::operator()(YInBlockEvent* records) const
{
    // The count given here must equal the one passed to allocate in the constructor.
    std::allocator<YInBlockEvent>().deallocate(records, Capacity);
}

YInBlockEventQueue::YInBlockEventQueue() : Records(std::allocator<YInBlockEvent>().allocate(Capacity)) {}

bool YInBlockEventQueue::Append(const YInBlockEvent& record)
{
    if (IsFull())
        return false;
    // Placement new, because slot Count is uninitialised storage until now.
    new (Records.get() + Count) YInBlockEvent(record);
    ++Count;
    return true;
}

void YInBlockEventQueue::SortByOffset()
{
    YArraySort::ShakerSort(Records.get(), Count,
                           [](const YInBlockEvent& a, const YInBlockEvent& b)
                           { return a.Offset < b.Offset ? -1 : (a.Offset > b.Offset ? 1 : 0); });
}

void YInBlockEventQueue::RemoveFront(int count)
{
    if (count <= 0)
        return;
    // For example, with five records, removing two moves records 2 to 4 down to slots 0 to 2 and
    // leaves Count at 3. Removing five or more just resets Count.
    if (count >= Count)
    {
        Count = 0;
        return;
    }
    std::memmove(static_cast<void*>(Records.get()), Records.get() + count,
                 sizeof(YInBlockEvent) * size_t(Count - count));
    Count -= count;
}

bool YInBlockEventQueue::RemoveParameter(uint32_t index)
{
    // Scans from the front, so when one index has two changes only the earlier one goes; the
    // records after it slide down one slot.
    for (int i = 0; i < Count; ++i)
        if (Records[i].Kind == YInBlockEvent::ParameterChange && Records[i].ParameterIndex == index)
        {
            std::memmove(static_cast<void*>(Records.get() + i), Records.get() + i + 1,
                         sizeof(YInBlockEvent) * size_t(Count - i - 1));
            --Count;
            return true;
        }
    return false;
}

void YInBlockEventQueue::RemoveParametersBefore(uint32_t loads)
{
    int kept = 0;
    for (int i = 0; i < Count; ++i)
        if (Records[i].Kind != YInBlockEvent::ParameterChange || Records[i].StateLoads == loads)
            Records[kept++] = Records[i];
    Count = kept;
}

void YInBlockEventQueue::ShiftOffsets(int frames)
{
    // Offsets are not clamped, so an offset of 100 shifted by 256 becomes -156.
    for (int i = 0; i < Count; ++i)
        Records[i].Offset -= frames;
}

void YInBlockEventQueue::ScaleOffsets(int factor)
{
    for (int i = 0; i < Count; ++i)
        Records[i].Offset *= factor;
}

void YInBlockEventQueue::UnscaleOffsets(int factor)
{
    // Integer division truncates. Scaling 7 by 2 and then unscaling gives 7 again, but unscaling 7
    // by 2 gives 3, and scaling that back gives 6.
    if (factor <= 1)
        return;
    for (int i = 0; i < Count; ++i)
        Records[i].Offset /= factor;
}
