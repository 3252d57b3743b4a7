// The shared random generator drawn from several threads at once: every draw takes one step of
// the one sequence, so together the threads see exactly the values a single thread would.
#include "foundation/core/YRandomState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_map>
#include <vector>

TEST(YRandomStateThreads, ConcurrentDrawsShareOneSequenceWithoutLosingSteps)
{
    constexpr int Threads = 4;
    constexpr int Draws = 20000;
    YRandomState::Seed(12345);
    std::atomic<int> ready{0};
    std::vector<std::vector<std::uint32_t>> seen(Threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
    {
        workers.emplace_back(
            [&, t]
            {
                seen[t].reserve(Draws);
                ready.fetch_add(1);
                while (ready.load() < Threads)
                    std::this_thread::yield();
                for (int i = 0; i < Draws; ++i)
                    seen[t].push_back(YRandomState::Next());
            });
    }
    for (std::thread& worker : workers)
        worker.join();

    // The single-thread sequence, and where each value stands in it.
    std::vector<std::uint32_t> sequence;
    std::unordered_map<std::uint32_t, int> position;
    std::uint32_t x = 12345;
    for (int i = 0; i < Threads * Draws; ++i)
    {
        sequence.push_back(x = x * 214013u + 2531011u);
        position[x] = i;
    }
    EXPECT_EQ(YRandomState::GetState(), x);

    std::vector<std::uint32_t> all;
    for (const auto& values : seen)
    {
        // Each thread sees its values in the order of the sequence.
        int last = -1;
        for (std::uint32_t value : values)
        {
            const auto found = position.find(value);
            ASSERT_NE(found, position.end());
            EXPECT_GT(found->second, last);
            last = found->second;
        }
        all.insert(all.end(), values.begin(), values.end());
    }
    // Together they saw every value of the sequence once.
    std::sort(all.begin(), all.end());
    std::sort(sequence.begin(), sequence.end());
    EXPECT_TRUE(all == sequence);
}
