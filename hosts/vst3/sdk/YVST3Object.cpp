/*
 * Counts references atomically; release uses acquire-release ordering so the thread dropping the
 * last reference sees every earlier write before deleting.
 */
#include "hosts/vst3/sdk/YVST3Object.h"

vst3::uint32 YVST3RefCounted::AddReference()
{
    return ReferenceCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

vst3::uint32 YVST3RefCounted::ReleaseReference()
{
    const vst3::uint32 remaining = ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0)
        delete this;
    return remaining;
}

vst3::uint32 YVST3RefCounted::GetReferenceCount() const
{
    return ReferenceCount.load(std::memory_order_acquire);
}
