/*
 * Tests for YEvent and YEventProcessor. An event binds handlers, each a target object with a
 * member function. Execute calls them at once, in binding order, on the caller's own record. Post
 * queues a record in a processor, and ProcessEvents delivers it there in posting order across all
 * events. Recorder and Actor are the targets: they log what reaches them or run a test-chosen
 * action inside a handler. Other checks cover target, event and processor lifetimes, handlers that
 * bind, post, destroy or throw during a delivery, and posting or binding from other threads.
 */
#include "YTestActor.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEvent.h"
#include "foundation/events/YEventProcessor.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Record carried by every event here; the processor member it inherits from YEventParams is read
// by the handlers.
struct ValueParams : YEventParams
{
    int value = 0;
};

ValueParams Value(int value)
{
    ValueParams params;
    params.value = value;
    return params;
}

// Records every value it receives, tagged with its own name.
class Recorder : public YEventTarget
{
public:
    // With a null log, only the recorder's own vectors fill. The tag is added to each logged value
    // so that entries from two recorders sharing one log can be told apart: tag 200 with value 3
    // logs 203.
    explicit Recorder(std::vector<int>* log = nullptr, int tag = 0) : log(log), tag(tag) {}

    void OnValue(ValueParams* params)
    {
        values.push_back(params->value);
        // Holds the processor that delivered a posted record; the Execute test expects null here.
        processors.push_back(params->processor);
        if (log)
            log->push_back(tag + params->value);
    }
    // Virtual so that a binding made through &Recorder::OnVirtual reaches DerivedRecorder's
    // override.
    virtual void OnVirtual(ValueParams*) { ++baseCalls; }

    std::vector<int> values;
    std::vector<YEventProcessor*> processors;
    int baseCalls = 0;

private:
    std::vector<int>* log;
    int tag;
};

class DerivedRecorder : public Recorder
{
public:
    void OnVirtual(ValueParams*) override { ++derivedCalls; }
    int derivedCalls = 0;
};

// Runs an action when called, then records.
class Actor : public YEventTarget
{
public:
    explicit Actor(std::function<void(ValueParams*)> action) : action(std::move(action)) {}
    void OnValue(ValueParams* params)
    {
        // Counted before the action runs, so a call whose action throws or destroys things still
        // counts.
        ++calls;
        action(params);
    }
    int calls = 0;

private:
    std::function<void(ValueParams*)> action;
};

using ValueEvent = YEvent<ValueParams>;
}

TEST(YEventTests, PostWithoutHandlersQueuesNothing)
{
    YEventProcessor processor;
    ValueEvent event;
    // With no handler bound, Post refuses and queues nothing, even for a null processor.
    EXPECT_FALSE(event.Post(&processor, Value(1)));
    EXPECT_EQ(processor.GetQueueLength(), 0);
    EXPECT_EQ(event.GetPostedCount(), 0);
    EXPECT_FALSE(event.Post(nullptr, Value(1)));
}

TEST(YEventTests, PostedRecordIsDeliveredOnceAtTheNextDrain)
{
    YEventProcessor processor;
    Recorder recorder;
    ValueEvent event;
    event.AddHandler(&recorder, &Recorder::OnValue);
    EXPECT_TRUE(event.Post(&processor, Value(5)));
    EXPECT_TRUE(recorder.values.empty());
    EXPECT_EQ(processor.GetQueueLength(), 1);
    // Delivery happens only in the drain. The second drain finds an empty queue, so the value is
    // not delivered again.
    processor.ProcessEvents();
    EXPECT_EQ(recorder.values, std::vector<int>{5});
    EXPECT_EQ(recorder.processors, std::vector<YEventProcessor*>{&processor});
    processor.ProcessEvents();
    EXPECT_EQ(recorder.values.size(), 1u);
}

TEST(YEventTests, PostsOfSeveralEventsArriveInPostingOrder)
{
    YEventProcessor processor;
    std::vector<int> log;
    Recorder first(&log, 100), second(&log, 200);
    ValueEvent a, b;
    a.AddHandler(&first, &Recorder::OnValue);
    b.AddHandler(&second, &Recorder::OnValue);
    a.Post(&processor, Value(1));
    a.Post(&processor, Value(2));
    b.Post(&processor, Value(3));
    a.Post(&processor, Value(4));
    processor.ProcessEvents();
    // One queue serves both events in posting order, so b's 203 lands between a's 102 and 104.
    EXPECT_EQ(log, (std::vector<int>{101, 102, 203, 104}));
}

TEST(YEventTests, ExecuteCallsHandlersAtOnceInBindingOrder)
{
    std::vector<int> log;
    Recorder first(&log, 100), second(&log, 200);
    ValueEvent event;
    // Execute reports false when no handler is bound.
    EXPECT_FALSE(event.Execute(Value(1)));
    event.AddHandler(&first, &Recorder::OnValue);
    event.AddHandler(&second, &Recorder::OnValue);
    EXPECT_TRUE(event.Execute(Value(7)));
    EXPECT_EQ(log, (std::vector<int>{107, 207}));
    EXPECT_EQ(first.processors, std::vector<YEventProcessor*>{nullptr});
}

TEST(YEventTests, ExecuteHandsTheCallersRecordToTheHandlers)
{
    Actor doubler([](ValueParams* params) { params->value *= 2; });
    ValueEvent event;
    event.AddHandler(&doubler, &Actor::OnValue);
    ValueParams params = Value(21);
    // Execute hands over the caller's record itself, so the handler's edit is visible afterwards:
    // 21 becomes 42.
    event.Execute(params);
    EXPECT_EQ(params.value, 42);
}

TEST(YEventTests, SameTargetBoundTwiceRunsTwiceAndIsRemovedTogether)
{
    Recorder recorder;
    ValueEvent event;
    event.AddHandler(&recorder, &Recorder::OnValue);
    event.AddHandler(&recorder, &Recorder::OnValue);
    // The target counts events, not bindings: two bindings to one event count as one.
    EXPECT_EQ(recorder.GetRegisteredEventCount(), 1);
    event.Execute(Value(1));
    EXPECT_EQ(recorder.values.size(), 2u);
    // RemoveHandlersOf drops both bindings at once and also clears the target's registration.
    event.RemoveHandlersOf(&recorder);
    EXPECT_EQ(event.GetHandlerCount(), 0);
    EXPECT_EQ(recorder.GetRegisteredEventCount(), 0);
    EXPECT_FALSE(event.Execute(Value(2)));
}

TEST(YEventTests, DestroyedTargetIsUnhookedFromEveryEvent)
{
    YEventProcessor processor;
    ValueEvent a, b, c;
    Recorder survivor;
    {
        Recorder doomed;
        for (ValueEvent* event : {&a, &b, &c})
        {
            event->AddHandler(&doomed, &Recorder::OnValue);
            event->AddHandler(&survivor, &Recorder::OnValue);
        }
        EXPECT_EQ(doomed.GetRegisteredEventCount(), 3);
        // Leaves a queued record for doomed and survivor that outlives doomed.
        a.Post(&processor, Value(1));
    }
    for (ValueEvent* event : {&a, &b, &c})
    {
        EXPECT_EQ(event->GetHandlerCount(), 1);
        EXPECT_TRUE(event->Execute(Value(2)));
    }
    processor.ProcessEvents();
    // The three Executes run before the drain, so survivor sees 2, 2, 2 and then the queued 1. The
    // destroyed doomed is no longer called.
    EXPECT_EQ(survivor.values, (std::vector<int>{2, 2, 2, 1}));
}

TEST(YEventTests, DestroyedEventLeavesTheQueue)
{
    YEventProcessor processor;
    Recorder recorder;
    ValueEvent kept;
    kept.AddHandler(&recorder, &Recorder::OnValue);
    {
        ValueEvent doomed;
        doomed.AddHandler(&recorder, &Recorder::OnValue);
        doomed.Post(&processor, Value(1));
        kept.Post(&processor, Value(2));
        // The two entries of doomed surround kept's entry. Only kept's entry must survive the
        // destruction.
        doomed.Post(&processor, Value(3));
        EXPECT_EQ(recorder.GetRegisteredEventCount(), 2);
    }
    EXPECT_EQ(processor.GetQueueLength(), 1);
    EXPECT_EQ(recorder.GetRegisteredEventCount(), 1);
    processor.ProcessEvents();
    EXPECT_EQ(recorder.values, std::vector<int>{2});
}

TEST(YEventTests, CancelPostedRemovesEveryEntryOfTheEvent)
{
    YEventProcessor processor;
    Recorder recorder;
    ValueEvent cancelled, other;
    cancelled.AddHandler(&recorder, &Recorder::OnValue);
    other.AddHandler(&recorder, &Recorder::OnValue);
    cancelled.Post(&processor, Value(1));
    other.Post(&processor, Value(2));
    cancelled.Post(&processor, Value(3));
    // Only this event's entries go; other's entry in the same queue stays.
    cancelled.CancelPosted();
    EXPECT_EQ(cancelled.GetPostedCount(), 0);
    EXPECT_EQ(processor.GetQueueLength(), 1);
    processor.ProcessEvents();
    EXPECT_EQ(recorder.values, std::vector<int>{2});
}

TEST(YEventTests, HandlerPostingDuringTheDrainIsDeliveredInTheSameDrain)
{
    YEventProcessor processor;
    Recorder recorder;
    ValueEvent follow;
    follow.AddHandler(&recorder, &Recorder::OnValue);
    // Posts to the processor named in the record, which is the one draining now. The queue must be
    // empty after a single drain.
    Actor poster([&](ValueParams* params) { follow.Post(params->processor, Value(params->value + 1)); });
    ValueEvent start;
    start.AddHandler(&poster, &Actor::OnValue);
    start.Post(&processor, Value(10));
    processor.ProcessEvents();
    EXPECT_EQ(recorder.values, std::vector<int>{11});
    EXPECT_EQ(processor.GetQueueLength(), 0);
}

TEST(YEventTests, HandlerBoundDuringExecuteRunsInTheSameCall)
{
    Recorder late;
    ValueEvent event;
    Actor binder(
        [&](ValueParams*)
        {
            // Binds only on the first call, so later runs do not bind late again.
            if (event.GetHandlerCount() == 1)
                event.AddHandler(&late, &Recorder::OnValue);
        });
    event.AddHandler(&binder, &Actor::OnValue);
    // A handler added during Execute is still reached in that call, so late sees 4.
    event.Execute(Value(4));
    EXPECT_EQ(late.values, std::vector<int>{4});
}

TEST(YEventTests, PostedDeliveryReachesOnlyTheHandlersBoundAtItsStart)
{
    YEventProcessor processor;
    Recorder late;
    ValueEvent event;
    Actor binder(
        [&](ValueParams*)
        {
            if (event.GetHandlerCount() == 1)
                event.AddHandler(&late, &Recorder::OnValue);
        });
    event.AddHandler(&binder, &Actor::OnValue);
    event.Post(&processor, Value(4));
    // A posted delivery keeps the handler list from its start. Late therefore misses 4, but the
    // later Execute reaches it with 5.
    processor.ProcessEvents();
    EXPECT_TRUE(late.values.empty());
    event.Execute(Value(5));
    EXPECT_EQ(late.values, std::vector<int>{5});
}

TEST(YEventTests, TargetDestroyedByAnEarlierHandlerIsNotCalled)
{
    // Runs the same scenario once through Execute and once through Post.
    for (bool posted : {false, true})
    {
        SCOPED_TRACE(posted);
        YEventProcessor processor;
        ValueEvent event;
        auto victim = std::make_unique<Recorder>();
        Recorder after;
        // Destroys the victim before its turn. Its destructor unhooks it, so the delivery skips it
        // and still reaches after.
        Actor killer([&](ValueParams*) { victim.reset(); });
        event.AddHandler(&killer, &Actor::OnValue);
        event.AddHandler(victim.get(), &Recorder::OnValue);
        event.AddHandler(&after, &Recorder::OnValue);
        if (posted)
        {
            event.Post(&processor, Value(1));
            processor.ProcessEvents();
        }
        else
            event.Execute(Value(1));
        EXPECT_EQ(victim, nullptr);
        EXPECT_EQ(after.values, std::vector<int>{1});
    }
}

TEST(YEventTests, HandlerMayDestroyTheEventItRunsFor)
{
    YEventProcessor processor;
    auto event = std::make_unique<ValueEvent>();
    Recorder after;
    // Destroying the event mid-delivery skips its remaining handler and removes its second queued
    // post. It also unregisters after.
    Actor killer([&](ValueParams*) { event.reset(); });
    event->AddHandler(&killer, &Actor::OnValue);
    event->AddHandler(&after, &Recorder::OnValue);
    event->Post(&processor, Value(1));
    event->Post(&processor, Value(2));
    processor.ProcessEvents();
    EXPECT_EQ(killer.calls, 1);
    EXPECT_TRUE(after.values.empty());
    EXPECT_EQ(processor.GetQueueLength(), 0);
    EXPECT_EQ(after.GetRegisteredEventCount(), 0);
}

TEST(YEventTests, HandlerExceptionEndsTheDrainAndKeepsTheRest)
{
    YEventProcessor processor;
    Recorder recorder;
    Actor thrower(
        [](ValueParams* params)
        {
            // Only the first record throws; the second is harmless.
            if (params->value == 1)
                throw YException(YString("Handler failed."));
        });
    ValueEvent failing, fine;
    failing.AddHandler(&thrower, &Actor::OnValue);
    fine.AddHandler(&recorder, &Recorder::OnValue);
    failing.Post(&processor, Value(1));
    fine.Post(&processor, Value(2));
    // The exception leaves ProcessEvents with fine's entry still queued, and the next drain
    // delivers it.
    EXPECT_THROW(processor.ProcessEvents(), YException);
    EXPECT_EQ(processor.GetQueueLength(), 1);
    processor.ProcessEvents();
    EXPECT_EQ(recorder.values, std::vector<int>{2});
}

TEST(YEventTests, VirtualHandlerDispatchesToTheOverride)
{
    DerivedRecorder derived;
    ValueEvent event;
    // The explicit Recorder argument matches the member pointer's class, while the call still goes
    // through the virtual override.
    event.AddHandler<Recorder>(&derived, &Recorder::OnVirtual);
    event.Execute(Value(1));
    EXPECT_EQ(derived.derivedCalls, 1);
    EXPECT_EQ(derived.baseCalls, 0);
}

TEST(YEventTests, PostIfIdleQueuesOnlyWhileNothingWaits)
{
    YEventProcessor processor;
    Recorder recorder;
    ValueEvent event;
    event.AddHandler(&recorder, &Recorder::OnValue);
    // PostIfIdle queues only when none of this event's entries waits. So 2 is refused and never
    // delivered, while 3 is accepted after the drain.
    EXPECT_TRUE(event.PostIfIdle(&processor, Value(1)));
    EXPECT_FALSE(event.PostIfIdle(&processor, Value(2)));
    processor.ProcessEvents();
    EXPECT_TRUE(event.PostIfIdle(&processor, Value(3)));
    processor.ProcessEvents();
    EXPECT_EQ(recorder.values, (std::vector<int>{1, 3}));
}

TEST(YEventTests, DestroyedProcessorReleasesItsEvents)
{
    Recorder recorder;
    ValueEvent event;
    event.AddHandler(&recorder, &Recorder::OnValue);
    {
        YEventProcessor processor;
        // Destroying the processor drops the event's posted entries. The event then works with
        // another processor.
        event.Post(&processor, Value(1));
    }
    EXPECT_EQ(event.GetPostedCount(), 0);
    YEventProcessor next;
    event.Post(&next, Value(2));
    next.ProcessEvents();
    EXPECT_EQ(recorder.values, std::vector<int>{2});
}

TEST(YEventTests, HandlerWithoutTargetIsRefused)
{
    ValueEvent event;
    // A default-made Handler has no target, and binding it throws.
    EXPECT_THROW(event.AddHandler(ValueEvent::Handler()), YException);
}

TEST(YEventThreadTests, PostsFromManyThreadsKeepEachThreadsOrder)
{
    YEventProcessor processor;
    constexpr int threads = 4;
    constexpr int posts = 300;
    Recorder recorder;
    ValueEvent event;
    event.AddHandler(&recorder, &Recorder::OnValue);
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t)
        posters.emplace_back(
            [&, t]
            {
                for (int i = 0; i < posts; ++i)
                    event.Post(&processor, Value(t * 1000 + i));
            });
    // Drain while the posts arrive.
    while (recorder.values.size() < threads * posts)
        processor.ProcessEvents();
    for (auto& poster : posters)
        poster.join();
    std::vector<int> next(threads, 0);
    for (int value : recorder.values)
    {
        const int t = value / 1000;
        // Each thread's values must come in increasing index order. next[t] holds the index
        // expected from thread t.
        EXPECT_EQ(value % 1000, next[t]++);
    }
}

TEST(YEventThreadTests, HandlersMayBeBoundWhileAnotherThreadExecutes)
{
    ValueEvent event;
    std::atomic<int> calls{0};
    Actor counter([&](ValueParams*) { ++calls; });
    // Bound before the executor starts, so it alone guarantees at least one call per Execute.
    event.AddHandler(&counter, &Actor::OnValue);
    std::vector<std::unique_ptr<Actor>> late;
    for (int i = 0; i < 50; ++i)
        late.push_back(std::make_unique<Actor>([&](ValueParams*) { ++calls; }));
    std::thread executor(
        [&]
        {
            for (int i = 0; i < 500; ++i)
                event.Execute(Value(i));
        });
    // The 50 bindings race with the executor's 500 calls, so the calls they receive vary between
    // runs.
    for (auto& actor : late)
        event.AddHandler(actor.get(), &Actor::OnValue);
    executor.join();
    EXPECT_GE(calls.load(), 500);
    EXPECT_EQ(event.GetHandlerCount(), 51);
}
