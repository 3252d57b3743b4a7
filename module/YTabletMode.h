// The tablet-mode flag: one switch for the whole process, for pens and touch screens, which have
// no pointer resting over a control. While it is on the controls never move the pointer
// themselves and show no highlight under it. The plug-in's configuration reads and writes it;
// the controls read it. Any thread.
#pragma once

#include <atomic>

namespace YTabletMode
{
inline std::atomic<bool> Enabled{false};

inline bool IsEnabled()
{
    return Enabled.load(std::memory_order_relaxed);
}
inline void SetEnabled(bool enabled)
{
    Enabled.store(enabled, std::memory_order_relaxed);
}
} // namespace YTabletMode
