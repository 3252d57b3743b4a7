// The allocation counter itself: it sees operator new and the framework's arrays on its own
// thread and nothing of other threads.
#include "tests/support/YAllocationCounter.h"

#include "foundation/containers/YArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
TEST(YAllocationCounter, CountsNewAndFrameworkArraysOfItsThread)
{
    YAllocationCounter counter;
    auto value = std::make_unique<int>(4);
    EXPECT_EQ(counter.GetCount(), 1);
    YArray<float> samples;
    samples.SetCount(100);
    EXPECT_GE(counter.GetCount(), 2); // a reallocation from nothing also passes the allocation
    const long counted = counter.GetCount();
    std::thread other(
        []
        {
            auto elsewhere = std::make_unique<double>(1.0);
            YArray<int> numbers;
            numbers.SetCount(1000);
        });
    const long withThread = counter.GetCount(); // the thread's own start-up record counts here
    other.join();
    EXPECT_EQ(counter.GetCount(), withThread);
    EXPECT_LE(withThread - counted, 1);
}
}
