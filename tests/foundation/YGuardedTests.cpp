#include "foundation/core/YGuarded.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <stdexcept>

namespace
{

TEST(YGuarded, FailuresGiveTheFallback)
{
    EXPECT_EQ(YGuarded("YTest::Value", -1, [] { return 7; }), 7);
    EXPECT_EQ(YGuarded("YTest::Own", -1, []() -> int { throw YException("Ignored."); }), -1);
    EXPECT_EQ(YGuarded("YTest::Foreign", -1, []() -> int { throw std::runtime_error("boom"); }), -1);
}

// A thread blocked inside a guarded call, told apart from one that went on after it.
struct CancelledCall
{
    int Started[2] = {-1, -1}; // the thread writes a byte when it is inside the call
    int Never[2] = {-1, -1};   // nothing is ever written: the thread waits here
    bool Unwound = false;      // a local of the guarded call was destroyed
    bool ReturnedFromGuard = false;
};

void* CallAndBlock(void* argument)
{
    auto& call = *static_cast<CancelledCall*>(argument);
    YGuarded("YTest::Blocked", 0,
             [&call]
             {
                 struct Local
                 {
                     bool& Flag;
                     ~Local() { Flag = true; }
                 } local{call.Unwound};
                 const char byte = 1;
                 [[maybe_unused]] const ssize_t written = write(call.Started[1], &byte, 1);
                 char ignored;
                 // read is a cancellation point: the cancellation unwinds from here.
                 [[maybe_unused]] const ssize_t got = read(call.Never[0], &ignored, 1);
                 return 0;
             });
    call.ReturnedFromGuard = true;
    return nullptr;
}

TEST(YGuarded, ThreadCancellationUnwindsThroughTheGuard)
{
    CancelledCall call;
    ASSERT_EQ(pipe(call.Started), 0);
    ASSERT_EQ(pipe(call.Never), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, nullptr, &CallAndBlock, &call), 0);
    char byte = 0;
    ASSERT_EQ(read(call.Started[0], &byte, 1), 1);
    ASSERT_EQ(pthread_cancel(thread), 0);
    void* result = nullptr;
    ASSERT_EQ(pthread_join(thread, &result), 0);
    EXPECT_EQ(result, PTHREAD_CANCELED);
    EXPECT_TRUE(call.Unwound);
    EXPECT_FALSE(call.ReturnedFromGuard);
    for (int fd : {call.Started[0], call.Started[1], call.Never[0], call.Never[1]})
        close(fd);
}

} // namespace
