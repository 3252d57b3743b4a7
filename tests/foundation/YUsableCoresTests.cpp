// The processors a process may use follow its affinity mask, not the machine's count.
#include "foundation/native/YUsableCores.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <thread>

TEST(UsableCores, TheAffinityMaskCounts)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(YGetUsableCoreCount(), CPU_COUNT(&all));
    // A thread of its own narrows its mask to one processor, leaving the test's thread as it was.
    int narrowed = 0;
    std::thread(
        [&]
        {
            cpu_set_t one;
            CPU_ZERO(&one);
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET(cpu, &all))
                {
                    CPU_SET(cpu, &one);
                    break;
                }
            if (sched_setaffinity(0, sizeof one, &one) == 0)
                narrowed = YGetUsableCoreCount();
        })
        .join();
    EXPECT_EQ(narrowed, 1);
}
