/*
 * Keeps the queue of posted events and the global processor, made on first use. Events add and
 * remove their entries; ProcessEvents pops one entry at a time and lets its event deliver its
 * oldest record.
 */
#include "foundation/events/YEventProcessor.h"

#include "foundation/events/YEvent.h"
#include "foundation/events/YGlobalSynchronizer.h"
#include "foundation/threads/YMainThread.h"

#include <atomic>
#include <mutex>

YEventProcessor::~YEventProcessor()
{
    YGlobalLockGuard hold;
    for (YEventBase* event : queue)
        event->DropPosted();
    queue.Clear(true);
}

namespace
{
// The global processor; made on first use, written under globalMutex, read by any thread.
constinit std::mutex globalMutex;
constinit std::atomic<YEventProcessor*> globalProcessor{nullptr};
}

YEventProcessor& YEventProcessor::GetGlobal()
{
    if (YEventProcessor* global = globalProcessor.load(std::memory_order_acquire))
        return *global;
    std::lock_guard<std::mutex> hold(globalMutex);
    // Checked again under the mutex, so racing first callers make only one processor.
    if (globalProcessor.load() == nullptr)
        globalProcessor.store(new YEventProcessor, std::memory_order_release);
    return *globalProcessor.load();
}

void YEventProcessor::ReleaseGlobal()
{
    std::lock_guard<std::mutex> hold(globalMutex);
    delete globalProcessor.exchange(nullptr);
}

void YEventProcessor::AddEvent(YEventBase* event)
{
    YGlobalLockGuard hold;
    queue.Append(event);
    if (this == globalProcessor.load(std::memory_order_acquire))
        YMainThread::Wake();
}

void YEventProcessor::RemoveEvent(YEventBase* event)
{
    YGlobalLockGuard hold;
    // Backwards, so a removal does not shift entries not yet visited.
    for (int i = queue.GetCount() - 1; i >= 0; --i)
        if (queue[i] == event)
            queue.RemoveAt(i);
    queue.Fit();
}

void YEventProcessor::ProcessEvents()
{
    for (;;)
    {
        // Taken anew per entry: DeliverOldest releases it before handlers run, and records they
        // post are reached in a later turn.
        YGlobalLockGuard hold;
        if (queue.IsEmpty())
            return;
        YEventBase* event = queue[0];
        queue.RemoveAt(0, true);
        event->DeliverOldest(hold);
    }
}

int YEventProcessor::GetQueueLength() const
{
    YGlobalLockGuard hold;
    return queue.GetCount();
}
