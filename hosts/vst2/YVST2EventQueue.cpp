/*
 * A bounded queue of MIDI events with a sequence number per slot: threads Append by claiming
 * positions with a compare-exchange, and Take advances its position with a plain store, so takes
 * come from one thread at a time. A slot whose sequence equals the position is free for it,
 * position + 1 marks it filled, and a take sets position + Capacity to free it for the next lap.
 * When the queue is full the event is dropped and counted.
 */
#include "hosts/vst2/YVST2EventQueue.h"

namespace
{
// position & Mask wraps the ever-growing positions, which needs a power-of-two Capacity.
constexpr size_t Mask = YVST2EventQueue::Capacity - 1;
static_assert((YVST2EventQueue::Capacity & Mask) == 0, "The capacity is a power of two.");
} // namespace

YVST2EventQueue::YVST2EventQueue() : Slots(std::make_unique<Slot[]>(Capacity))
{
    // Slot i starts free for position i.
    for (size_t i = 0; i < size_t(Capacity); ++i)
        Slots[i].Sequence.store(i, std::memory_order_relaxed);
}

bool YVST2EventQueue::Append(const vst2::MidiEvent& event)
{
    size_t position = AppendPosition.load(std::memory_order_relaxed);
    for (;;)
    {
        Slot& slot = Slots[position & Mask];
        const size_t sequence = slot.Sequence.load(std::memory_order_acquire);
        // The unsigned difference read as signed stays right when the counters wrap.
        const auto difference = static_cast<std::ptrdiff_t>(sequence - position);
        if (difference == 0)
        {
            // The slot is free for this position: claim the position, or learn the newer one.
            if (AppendPosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                slot.Event = event;
                // The release store publishes the event before a taker can see position + 1.
                slot.Sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (difference < 0)
        {
            // The slot still holds the record of one lap before: full.
            Dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        else
            position = AppendPosition.load(std::memory_order_relaxed);
    }
}

bool YVST2EventQueue::Take(vst2::MidiEvent& event)
{
    const size_t position = TakePosition.load(std::memory_order_relaxed);
    Slot& slot = Slots[position & Mask];
    // Filled for this position only when its sequence is position + 1.
    if (slot.Sequence.load(std::memory_order_acquire) != position + 1)
        return false;
    event = slot.Event;
    // Free for the appender one lap on.
    slot.Sequence.store(position + Capacity, std::memory_order_release);
    TakePosition.store(position + 1, std::memory_order_relaxed);
    return true;
}

int YVST2EventQueue::Take(vst2::MidiEvent* events, int room)
{
    int taken = 0;
    // Stops at room or at the first slot not yet filled.
    while (taken < room && Take(events[taken]))
        ++taken;
    return taken;
}

bool YVST2EventQueue::IsEmpty() const
{
    const size_t position = TakePosition.load(std::memory_order_relaxed);
    return Slots[position & Mask].Sequence.load(std::memory_order_acquire) != position + 1;
}

vst2::MidiEvent YVST2EventQueue::MakeMidiEvent(int deltaFrames, const unsigned char message[4])
{
    // Zeroed first, so every field not set below is 0.
    vst2::MidiEvent event{};
    event.Type = vst2::kEventMidi;
    event.ByteSize = sizeof(vst2::MidiEvent);
    event.DeltaFrames = deltaFrames;
    for (int i = 0; i < 4; ++i)
        event.MidiData[i] = static_cast<char>(message[i]);
    return event;
}
