// The in-repository hosts' run loop: registrations and the references it holds, descriptors that
// become readable, timers on the manual clock, and handlers that unregister themselves or others
// in the middle of a pass.
#include "hosts/vst3/host/YVST3RunLoop.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>

namespace
{

// The optional Action runs inside the timer callback, which lets a test unregister timers while
// the loop is in the middle of a pass.
class RunLoopTimer : public YVST3Object<vst3::ITimerHandler>
{
public:
    void onTimer() override
    {
        ++Ticks;
        if (Action)
            Action();
    }
    int Ticks = 0;
    std::function<void()> Action;
};

class RunLoopReader : public YVST3Object<vst3::IEventHandler>
{
public:
    // Each call reads one byte, so a single written byte is consumed and the descriptor does not
    // stay readable on the next pass.
    void onFDIsSet(vst3::FileDescriptor descriptor) override
    {
        char byte = 0;
        if (read(descriptor, &byte, 1) == 1)
            Read += byte;
        Seen = descriptor;
    }
    std::string Read;
    vst3::FileDescriptor Seen = -1;
};

// A loop, handlers and a pipe, released in order.
class YVST3RunLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pipe supplies a descriptor the test can make readable on demand. The manual clock
        // makes timers advance only through AdvanceClock.
        ASSERT_EQ(pipe(Ends), 0);
        Loop->UseManualClock();
    }
    void TearDown() override
    {
        // The loop is released first. After that, each handler's release must return 0, which
        // proves the loop holds no reference to any of them once every test's handlers have been
        // unregistered.
        Loop->release();
        EXPECT_EQ(First->release(), 0u);
        EXPECT_EQ(Second->release(), 0u);
        EXPECT_EQ(Reader->release(), 0u);
        close(Ends[0]);
        close(Ends[1]);
    }

    // Each object starts at a count of 1, owned by the fixture until TearDown.
    YVST3RunLoop* Loop = new YVST3RunLoop;
    RunLoopTimer* First = new RunLoopTimer;
    RunLoopTimer* Second = new RunLoopTimer;
    RunLoopReader* Reader = new RunLoopReader;
    int Ends[2] = {-1, -1};
};

} // namespace

TEST_F(YVST3RunLoopTest, RegistrationsAreCheckedAndHoldAReferenceUntilUnregistered)
{
    // A null handler, a descriptor of -1, a null timer and a period of 0 are refused.
    // Unregistering something never registered returns kResultFalse.
    EXPECT_EQ(Loop->registerEventHandler(nullptr, Ends[0]), vst3::kInvalidArgument);
    EXPECT_EQ(Loop->registerEventHandler(Reader, -1), vst3::kInvalidArgument);
    EXPECT_EQ(Loop->registerTimer(nullptr, 10), vst3::kInvalidArgument);
    EXPECT_EQ(Loop->registerTimer(First, 0), vst3::kInvalidArgument);
    EXPECT_EQ(Loop->unregisterTimer(First), vst3::kResultFalse);
    EXPECT_EQ(Loop->unregisterEventHandler(Reader), vst3::kResultFalse);

    ASSERT_EQ(Loop->registerEventHandler(Reader, Ends[0]), vst3::kResultOk);
    // A second registration of the same handler returns kResultFalse and takes no extra reference,
    // so both counts are 2, not 3.
    EXPECT_EQ(Loop->registerEventHandler(Reader, Ends[0]), vst3::kResultFalse);
    ASSERT_EQ(Loop->registerTimer(First, 10), vst3::kResultOk);
    EXPECT_EQ(Loop->registerTimer(First, 20), vst3::kResultFalse);
    EXPECT_EQ(Reader->GetReferenceCount(), 2u);
    EXPECT_EQ(First->GetReferenceCount(), 2u);
    EXPECT_EQ(Loop->GetEventHandlerCount(), 1);
    EXPECT_EQ(Loop->GetTimerCount(), 1);

    // Unregistering drops the loop's reference, bringing each handler back to the fixture's single
    // one.
    EXPECT_EQ(Loop->unregisterEventHandler(Reader), vst3::kResultOk);
    EXPECT_EQ(Loop->unregisterTimer(First), vst3::kResultOk);
    EXPECT_EQ(Reader->GetReferenceCount(), 1u);
    EXPECT_EQ(First->GetReferenceCount(), 1u);
    EXPECT_EQ(Loop->GetEventHandlerCount() + Loop->GetTimerCount(), 0);
}

TEST_F(YVST3RunLoopTest, AReadableDescriptorCallsItsHandlerOnTheDrivingThread)
{
    ASSERT_EQ(Loop->registerEventHandler(Reader, Ends[0]), vst3::kResultOk);
    // RunOnce returns the number of handler calls. With a timeout of 0 and an empty pipe it
    // returns at once with 0, while -1 waits until the byte arrives.
    EXPECT_EQ(Loop->RunOnce(0), 0);
    ASSERT_EQ(write(Ends[1], "x", 1), 1);
    EXPECT_EQ(Loop->RunOnce(-1), 1);
    EXPECT_EQ(Reader->Read, "x");
    EXPECT_EQ(Reader->Seen, Ends[0]);
    // The loop records the thread of each handler call, and the one call was made on the test's
    // own thread.
    ASSERT_EQ(Loop->GetCallThreads().size(), 1u);
    EXPECT_EQ(Loop->GetCallThreads()[0], std::this_thread::get_id());
    ASSERT_EQ(Loop->unregisterEventHandler(Reader), vst3::kResultOk);
    ASSERT_EQ(write(Ends[1], "y", 1), 1);
    // After unregistering, the "y" byte stays in the pipe and no handler reads it.
    EXPECT_EQ(Loop->RunOnce(0), 0);
    EXPECT_EQ(Reader->Read, "x");
}

TEST_F(YVST3RunLoopTest, TimersTickWhenTheClockReachesThemAndNotAfterTheyAreUnregistered)
{
    ASSERT_EQ(Loop->registerTimer(First, 10), vst3::kResultOk);
    // With a 10 ms period, 9 ms is not yet due and the tenth millisecond makes it due.
    Loop->AdvanceClock(9);
    EXPECT_EQ(Loop->RunOnce(0), 0);
    Loop->AdvanceClock(1);
    EXPECT_EQ(Loop->RunOnce(0), 1);
    EXPECT_EQ(First->Ticks, 1);
    // A stall of several periods ticks once.
    Loop->AdvanceClock(35);
    EXPECT_EQ(Loop->RunOnce(0), 1);
    EXPECT_EQ(First->Ticks, 2);
    ASSERT_EQ(Loop->unregisterTimer(First), vst3::kResultOk);
    Loop->AdvanceClock(100);
    EXPECT_EQ(Loop->RunOnce(0), 0);
    EXPECT_EQ(First->Ticks, 2);
}

// Both timers fall due in the same pass. After First's Action, RunOnce reports one call, and
// First's count of 1 shows the loop dropped its reference even though the unregistration happened
// inside that timer's own call.
TEST_F(YVST3RunLoopTest, AHandlerThatUnregistersInItsCallStopsTheOthersAndItself)
{
    ASSERT_EQ(Loop->registerTimer(First, 10), vst3::kResultOk);
    ASSERT_EQ(Loop->registerTimer(Second, 10), vst3::kResultOk);
    // The first, due first, takes both out of the loop: the second is not called.
    First->Action = [&]
    {
        Loop->unregisterTimer(Second);
        Loop->unregisterTimer(First);
    };
    Loop->AdvanceClock(10);
    EXPECT_EQ(Loop->RunOnce(0), 1);
    EXPECT_EQ(First->Ticks, 1);
    EXPECT_EQ(Second->Ticks, 0);
    EXPECT_EQ(Loop->GetTimerCount(), 0);
    EXPECT_EQ(First->GetReferenceCount(), 1u);
}
