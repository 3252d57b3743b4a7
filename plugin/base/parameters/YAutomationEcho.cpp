/*
 * Each thread keeps a small table of the echo objects it has raised, with a depth per object so
 * that Begin and End can nest. The shared atomic Raises only lets IsSuppressed skip the table scan
 * when no thread raises at all.
 */
#include "plugin/base/parameters/YAutomationEcho.h"

#include "foundation/core/YException.h"

#include <algorithm>
#include <iterator>

namespace
{
// The echo suppressions that the current thread raises, with their nesting depth.
struct ThreadEntry
{
    const YAutomationEcho* Owner = nullptr;
    int32_t Depth = 0;
};
// Thread_local, so each thread has its own sixteen entries; an entry with Depth 0 is free.
thread_local ThreadEntry ThreadEntries[YAutomationEcho::MaxPerThread];

ThreadEntry* FindEntry(const YAutomationEcho* owner)
{
    for (ThreadEntry& entry : ThreadEntries)
        if (entry.Depth > 0 && entry.Owner == owner)
            return &entry;
    return nullptr;
}
}

void YAutomationEcho::Begin()
{
    ThreadEntry* entry = FindEntry(this);
    if (!entry)
    {
        auto free = std::find_if(std::begin(ThreadEntries), std::end(ThreadEntries),
                                 [](const ThreadEntry& e) { return e.Depth == 0; });
        if (free == std::end(ThreadEntries))
            throw YException("Too many plug-ins suppress automation on one thread.");
        entry = &*free;
        entry->Owner = this;
    }
    ++entry->Depth;
    ++Raises;
}

void YAutomationEcho::End()
{
    ThreadEntry* entry = FindEntry(this);
    // An End without a matching raise on this thread leaves both the table and Raises untouched.
    if (!entry)
        return;
    // The slot is freed for another object once the nesting fully unwinds, for example after two
    // Begins and two Ends.
    if (--entry->Depth == 0)
        entry->Owner = nullptr;
    --Raises;
}

bool YAutomationEcho::IsSuppressed() const
{
    return Raises.load() > 0 && FindEntry(this) != nullptr;
}
