// The tests' own waits: one whose condition never comes fails within its bound with its line and
// ends, so the program goes on; a blocking call that never returns ends the program with its line.
#include "tests/support/YRunUntil.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{

// The waits' clock for a scope: a time of its own that the test moves on.
class YDrivenWaitClock
{
public:
    YDrivenWaitClock() : Saved(YWaitBound::Now)
    {
        YWaitBound::Now = [this] { return Time; };
    }
    ~YDrivenWaitClock() { YWaitBound::Now = Saved; }
    YDrivenWaitClock(const YDrivenWaitClock&) = delete;
    YDrivenWaitClock& operator=(const YDrivenWaitClock&) = delete;

    YWaitBound::Clock::time_point Time{};

private:
    std::function<YWaitBound::Clock::time_point()> Saved;
};

} // namespace

TEST(YTestWaits, AWaitFailsWithItsLineOnlyOnceItsBoundHasPassed)
{
    const int bound = int(std::chrono::duration_cast<std::chrono::seconds>(YWaitBound::Limit).count());
    ASSERT_GE(bound, 30);
    struct Case
    {
        const char* What;
        int HoldsAfter; // seconds of the waits' clock; -1: never
        bool Fails;
    };
    const Case cases[] = {
        {"a change that never comes", -1, true},
        {"a change that comes just in time", bound, false},
        {"a change that comes at once", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        YDrivenWaitClock clock;
        int steps = 0;
        std::string thrown;
        ::testing::TestPartResultArray failures;
        const int line = __LINE__;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            try
            {
                // Each step takes a second of the waits' clock.
                YRunUntil([&] { return c.HoldsAfter >= 0 && steps >= c.HoldsAfter; },
                          [&]
                          {
                              ++steps;
                              clock.Time += std::chrono::seconds(1);
                          },
                          c.What, __FILE__, line);
            }
            catch (const YWaitExpired& expired)
            {
                thrown = expired.what();
            }
        }
        if (!c.Fails)
        {
            EXPECT_EQ(failures.size(), 0);
            EXPECT_EQ(thrown, "");
            EXPECT_EQ(steps, c.HoldsAfter);
            continue;
        }
        // The wait ran until its bound, not a step longer, and failed once at its own line.
        EXPECT_EQ(steps, bound);
        const std::string text = "[waits] YTestWaitsTests.cpp:" + std::to_string(line) + ": " + c.What +
                                 " (not within " + std::to_string(bound) + " s)";
        EXPECT_EQ(thrown, text);
        ASSERT_EQ(failures.size(), 1);
        const ::testing::TestPartResult& failure = failures.GetTestPartResult(0);
        EXPECT_TRUE(failure.nonfatally_failed());
        EXPECT_THAT(failure.message(), ::testing::HasSubstr(text));
        EXPECT_THAT(failure.file_name(), ::testing::EndsWith("YTestWaitsTests.cpp"));
        EXPECT_EQ(failure.line_number(), line);
    }
}

TEST(YTestWaits, ABlockingCallThatNeverReturnsEndsTheProgramWithItsLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int line = __LINE__;
    EXPECT_EXIT(
        {
            YWaitBound::Limit = std::chrono::milliseconds(100);
            // A call that never returns.
            {
                const YBlockingWait wait("a call that never returns", __FILE__, line);
                for (;;)
                    std::this_thread::sleep_for(std::chrono::seconds(1));
            }
        },
        ::testing::ExitedWithCode(1),
        "\\[waits\\] YTestWaitsTests.cpp:" + std::to_string(line) +
            ": a call that never returns \\(not within 0.1 s\\): the program ends");
}
