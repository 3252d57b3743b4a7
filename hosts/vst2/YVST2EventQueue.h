// A queue of VST 2.4 MIDI event records between threads: any thread appends records, one thread
// (the audio thread) takes them in the order appended. The room is fixed when the queue is made,
// so neither side allocates or waits on a lock; a record that finds the queue full is dropped
// and counted.
#pragma once

#include "hosts/vst2/sdk/YVST2Events.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class YVST2EventQueue
{
public:
    // Records a queue holds at most; a power of two.
    static constexpr int Capacity = 1024;

    YVST2EventQueue();
    YVST2EventQueue(const YVST2EventQueue&) = delete;
    YVST2EventQueue& operator=(const YVST2EventQueue&) = delete;

    // Appends a copy of the record; false (and the record dropped and counted) when the queue is
    // full. Any thread, never blocks.
    bool Append(const vst2::MidiEvent& event);
    // Takes the oldest record into event; false when the queue is empty. One taking thread.
    bool Take(vst2::MidiEvent& event);
    // Takes up to room of the oldest records into events, in order; the count taken. One taking
    // thread.
    int Take(vst2::MidiEvent* events, int room);
    bool IsEmpty() const;

    // Records dropped so far because the queue was full; any thread.
    int64_t GetDroppedCount() const { return Dropped.load(std::memory_order_relaxed); }

    // A record of a MIDI message at a frame offset, as the effect sends it to a host.
    static vst2::MidiEvent MakeMidiEvent(int deltaFrames, const unsigned char message[4]);

private:
    // A slot's sequence tells who may use it: equal to a position, it is free for the appender
    // of that position; one past it, it holds that position's record for the taker.
    struct Slot
    {
        std::atomic<size_t> Sequence{0};
        vst2::MidiEvent Event{};
    };

    std::unique_ptr<Slot[]> Slots;
    alignas(64) std::atomic<size_t> AppendPosition{0};
    alignas(64) std::atomic<size_t> TakePosition{0};
    std::atomic<int64_t> Dropped{0};
};
