// Echo suppression of the values a plug-in reports to its host: raised around every call into the
// host that may call back, and around bulk changes. Only the raising thread is affected: values of
// the host arriving on another thread (the audio thread) meanwhile still count, and only this
// thread's echoes are dropped. Owned by the plug-in; any thread.
#pragma once

#include <atomic>
#include <cstdint>

class YAutomationEcho
{
public:
    // At most this many plug-ins suppress automation on one thread at a time.
    static constexpr int MaxPerThread = 16;

    // One more raise on the calling thread; throws when MaxPerThread others already raise there.
    void Begin();
    // One raise less on the calling thread; nothing without a raise.
    void End();
    // Whether the calling thread raises at the moment.
    bool IsSuppressed() const;
    // Raises in effect on all threads.
    int32_t GetRaiseCount() const { return Raises.load(); }

private:
    std::atomic<int32_t> Raises{0}; // atomic: raised and lowered on any thread
};
