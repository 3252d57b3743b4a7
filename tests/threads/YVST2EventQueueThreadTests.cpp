// The VST 2.4 adapter's MIDI event queue between threads: appenders on several threads and one
// taker, as host threads and the audio thread use it.
#include "hosts/vst2/YVST2EventQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

// Several appending threads and one taker: every record arrives once, each thread's in its order.
TEST(YVST2EventQueue, AppendersOnSeveralThreadsLoseNothing)
{
    constexpr int threads = 3, perThread = 20000;
    YVST2EventQueue queue;
    std::vector<std::thread> appenders;
    for (int t = 0; t < threads; ++t)
        appenders.emplace_back(
            [&queue, t]
            {
                for (int i = 0; i < perThread;)
                {
                    const unsigned char message[4] = {0x90, static_cast<unsigned char>(t), 0, 0};
                    if (queue.Append(YVST2EventQueue::MakeMidiEvent(i, message)))
                        ++i;
                    else
                        std::this_thread::yield();
                }
            });
    std::vector<int> next(threads, 0);
    int received = 0;
    vst2::MidiEvent event{};
    while (received < threads * perThread)
    {
        if (!queue.Take(event))
        {
            std::this_thread::yield();
            continue;
        }
        const int t = event.MidiData[1];
        ASSERT_GE(t, 0);
        ASSERT_LT(t, threads);
        ASSERT_EQ(event.DeltaFrames, next[size_t(t)]);
        ++next[size_t(t)];
        ++received;
    }
    for (std::thread& appender : appenders)
        appender.join();
    EXPECT_TRUE(queue.IsEmpty());
}

} // namespace
