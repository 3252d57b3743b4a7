// The VST 2.4 adapter's edit reports: every value is inside a gesture of the host (the one the
// editor opened, or one of its own); what the library's main thread reports waits for the host's
// thread (the editor's while it shows, else the host's main thread), which delivers it in order
// with the host's echo dropped, and a gesture still open when the editor closes or the instance
// goes is ended there. A value the plug-in changes by itself (in a block, or passed on by its
// timer) goes out with the next delivery as the parameter holds it then, unless the host knows it.
#include "foundation/threads/YMainLoop.h"
#include "foundation/threads/YMainThread.h"
#include "hosts/vst2/YVST2EditReports.h"
#include "hosts/vst2/sdk/YVST2AudioEffect.h"
#include "hosts/vst2/sdk/YVST2Effect.h"
#include "tests/plugin/YTestAudioPlugin.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

struct EditReportHostCall
{
    vst2::Int32 Opcode;
    vst2::Int32 Index;
    float Value;
    std::thread::id Thread;
    bool EchoDropped; // the plug-in suppressed automation on the calling thread
};

std::mutex EditReportCallsLock;
std::vector<EditReportHostCall> EditReportCalls;
YAudioPlugin* EditReportPlugin = nullptr;

vst2::IntPtr EditReportHost(vst2::Effect*, vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr, void*, float value)
{
    if (opcode != vst2::kHostBeginEdit && opcode != vst2::kHostAutomate && opcode != vst2::kHostEndEdit &&
        opcode != vst2::kHostSizeWindow && opcode != vst2::kHostIOChanged)
        return 0;
    std::lock_guard<std::mutex> hold(EditReportCallsLock);
    EditReportCalls.push_back(
        {opcode, index, value, std::this_thread::get_id(), EditReportPlugin->IsAutomationSuppressed()});
    return 1;
}

std::vector<EditReportHostCall> TakeEditReportCalls()
{
    std::lock_guard<std::mutex> hold(EditReportCallsLock);
    return std::exchange(EditReportCalls, {});
}

// The host's thread that calls the editor: runs each job given to it, one at a time,
// and answers its id.
class EditorHostThread
{
public:
    EditorHostThread()
        : Worker(
              [this]
              {
                  std::unique_lock<std::mutex> hold(Lock);
                  for (;;)
                  {
                      Changed.wait(hold, [this] { return Stop || Work != nullptr; });
                      if (Work == nullptr)
                          return;
                      (*Work)();
                      Work = nullptr;
                      Changed.notify_all();
                  }
              })
    {
    }
    ~EditorHostThread()
    {
        {
            std::lock_guard<std::mutex> hold(Lock);
            Stop = true;
        }
        Changed.notify_all();
        Worker.join();
    }
    std::thread::id Run(const std::function<void()>& work)
    {
        std::unique_lock<std::mutex> hold(Lock);
        Work = &work;
        Changed.notify_all();
        Changed.wait(hold, [this] { return Work == nullptr; });
        return Worker.get_id();
    }

private:
    std::mutex Lock;
    std::condition_variable Changed;
    const std::function<void()>* Work = nullptr;
    bool Stop = false;
    std::thread Worker;
};

// An effect whose parameters hold what the test gives them.
class ValuedEffect : public YVST2AudioEffect
{
public:
    ValuedEffect() : YVST2AudioEffect(&EditReportHost, 0, 0) {}
    float getParameter(vst2::Int32 index) override { return index >= 0 && index < 4 ? Values[index].load() : 0.0f; }
    std::atomic<float> Values[4] = {};
};

class VST2EditReports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's thread is the library's main thread, where the editor's input runs.
        YMainLoop::Pump(0);
        ASSERT_TRUE(YMainThread::IsCurrent());
        EditReportPlugin = &Plugin;
        TakeEditReportCalls();
    }
    void TearDown() override { EditReportPlugin = nullptr; }

    // The opcodes and indexes of the calls, checking that every one ran on the thread given and
    // with the host's echo dropped.
    static std::vector<std::pair<vst2::Int32, vst2::Int32>> Listed(const std::vector<EditReportHostCall>& calls,
                                                                   std::thread::id thread)
    {
        std::vector<std::pair<vst2::Int32, vst2::Int32>> kinds;
        for (const EditReportHostCall& call : calls)
        {
            EXPECT_EQ(call.Thread, thread);
            EXPECT_TRUE(call.EchoDropped);
            kinds.emplace_back(call.Opcode, call.Index);
        }
        return kinds;
    }

    ValuedEffect Effect;
    YTestAudioPlugin Plugin;
    YVST2EditReports Reports{Effect, Plugin};
    EditorHostThread HostThread;
};

using ReportList = std::vector<std::pair<vst2::Int32, vst2::Int32>>;
constexpr vst2::Int32 BeginOp = vst2::kHostBeginEdit, AutomateOp = vst2::kHostAutomate, EndOp = vst2::kHostEndEdit;

} // namespace

TEST_F(VST2EditReports, WithoutAnEditorEveryValueGoesOutAtOnceInsideAGesture)
{
    Reports.Automate(3, 0.5f);
    Reports.Begin(4);
    Reports.Begin(4); // open already
    Reports.Automate(4, 0.1f);
    Reports.Automate(4, 0.2f);
    Reports.End(4);
    Reports.End(4); // ended already
    Reports.Automate(5, 0.7f, true);
    const auto calls = TakeEditReportCalls();
    EXPECT_EQ(Listed(calls, std::this_thread::get_id()), (ReportList{{BeginOp, 3},
                                                                     {AutomateOp, 3},
                                                                     {EndOp, 3},
                                                                     {BeginOp, 4},
                                                                     {AutomateOp, 4},
                                                                     {AutomateOp, 4},
                                                                     {EndOp, 4},
                                                                     {AutomateOp, 5}}));
    EXPECT_FLOAT_EQ(calls[5].Value, 0.2f);
    EXPECT_EQ(Reports.GetWaitingCount(), 0);
}

TEST_F(VST2EditReports, WhileTheEditorShowsTheHostsEditorThreadDeliversTheMainThreadsReports)
{
    HostThread.Run([&] { Reports.SetEditorOpen(true); });
    // A drag: the main thread reports, the host hears nothing yet.
    Reports.Begin(2);
    for (int step = 1; step <= 20; ++step)
        Reports.Automate(2, float(step) / 40.0f);
    Reports.End(2);
    // A typed value.
    Reports.Automate(6, 0.25f);
    EXPECT_TRUE(TakeEditReportCalls().empty());
    EXPECT_EQ(Reports.GetWaitingCount(), 25);

    // The host's idle call delivers all in order on its thread.
    const std::thread::id host = HostThread.Run([&] { Reports.Deliver(); });
    const auto calls = TakeEditReportCalls();
    ReportList expected{{BeginOp, 2}};
    for (int step = 1; step <= 20; ++step)
        expected.emplace_back(AutomateOp, 2);
    expected.insert(expected.end(), {{EndOp, 2}, {BeginOp, 6}, {AutomateOp, 6}, {EndOp, 6}});
    EXPECT_EQ(Listed(calls, host), expected);
    EXPECT_FLOAT_EQ(calls[20].Value, 0.5f);

    // The editor closes mid-drag: the close delivers what waits, the gesture's end among it.
    Reports.Begin(2);
    Reports.Automate(2, 0.9f);
    EXPECT_TRUE(TakeEditReportCalls().empty());
    const std::thread::id closing = HostThread.Run(
        [&]
        {
            Reports.End(2); // as the hidden control ends its gesture during the close
            Reports.SetEditorOpen(false);
        });
    EXPECT_EQ(Listed(TakeEditReportCalls(), closing), (ReportList{{BeginOp, 2}, {AutomateOp, 2}, {EndOp, 2}}));
    // Closed: the main thread's reports go out at once again.
    Reports.Automate(2, 0.1f);
    EXPECT_EQ(TakeEditReportCalls().size(), 3u);
}

TEST_F(VST2EditReports, TheInstanceGoingEndsTheGesturesTheHostHeardBegin)
{
    HostThread.Run([&] { Reports.SetEditorOpen(true); });
    Reports.Begin(1);
    Reports.Automate(1, 0.3f);
    const std::thread::id host = HostThread.Run([&] { Reports.Finish(); });
    EXPECT_EQ(Listed(TakeEditReportCalls(), host), (ReportList{{BeginOp, 1}, {AutomateOp, 1}, {EndOp, 1}}));
    Reports.End(1); // the plug-in's own end comes late: nothing more
    HostThread.Run([&] { Reports.Deliver(); });
    EXPECT_TRUE(TakeEditReportCalls().empty());
}

TEST_F(VST2EditReports, AHostThatNeverCallsIdleLeavesABoundedQueueWithTheLatestValues)
{
    HostThread.Run([&] { Reports.SetEditorOpen(true); });
    Reports.Begin(0);
    const int steps = int(YVST2EditReports::Capacity) * 3;
    for (int step = 0; step < steps; ++step)
        Reports.Automate(0, float(step) / float(steps));
    Reports.End(0);
    EXPECT_LE(Reports.GetWaitingCount(), int(YVST2EditReports::Capacity) + 1);
    HostThread.Run([&] { Reports.Deliver(); });
    const auto calls = TakeEditReportCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().Opcode, BeginOp);
    EXPECT_EQ(calls.back().Opcode, EndOp);
    EXPECT_FLOAT_EQ(calls[calls.size() - 2].Value, float(steps - 1) / float(steps));
    HostThread.Run([&] { Reports.SetEditorOpen(false); });
}

// Values the timer reports outside any gesture while the host's main thread never calls (the
// editor closed, a controller moving a switch again and again) leave a bounded queue too.
TEST_F(VST2EditReports, AHostThatNeverCallsLeavesABoundedQueueOfValuesOutsideGestures)
{
    std::unique_ptr<YVST2EditReports> hosted;
    const std::thread::id host = HostThread.Run([&] { hosted = std::make_unique<YVST2EditReports>(Effect, Plugin); });
    const int steps = int(YVST2EditReports::Capacity) * 3;
    for (int step = 0; step < steps; ++step)
        hosted->Automate(step % 2, float(step) / float(steps));
    // Past the room, at most one more value per parameter after its last gesture.
    EXPECT_LE(hosted->GetWaitingCount(), int(YVST2EditReports::Capacity) + 4);
    HostThread.Run([&] { hosted->Deliver(); });
    const auto calls = TakeEditReportCalls();
    ASSERT_GE(calls.size(), 2u);
    Listed(calls, host);
    // The host ends with each parameter's latest value.
    float last[2] = {-1.0f, -1.0f};
    for (const EditReportHostCall& call : calls)
        if (call.Opcode == AutomateOp)
            last[call.Index] = call.Value;
    EXPECT_FLOAT_EQ(last[0], float(steps - 2) / float(steps));
    EXPECT_FLOAT_EQ(last[1], float(steps - 1) / float(steps));
    HostThread.Run([&] { hosted.reset(); });
}

// Each kind of report the library's main thread makes while the editor is closed: the host hears
// nothing there, nor on another thread's idle call; its main thread's next call delivers it.
TEST_F(VST2EditReports, EveryReportOfTheMainThreadReachesTheHostOnItsMainThread)
{
    Effect.setNumParams(3);
    std::unique_ptr<YVST2EditReports> hosted;
    const std::thread::id host = HostThread.Run([&] { hosted = std::make_unique<YVST2EditReports>(Effect, Plugin); });
    struct Case
    {
        const char* Name;
        std::function<void(YVST2EditReports&)> Report;
        ReportList Heard;
    };
    const vst2::Int32 SizeOp = vst2::kHostSizeWindow, IOOp = vst2::kHostIOChanged;
    const Case cases[] = {
        {"a value", [](YVST2EditReports& r) { r.Automate(1, 0.5f); }, {{BeginOp, 1}, {AutomateOp, 1}, {EndOp, 1}}},
        {"a gesture",
         [](YVST2EditReports& r)
         {
             r.Begin(2);
             r.Automate(2, 0.25f);
             r.End(2);
         },
         {{BeginOp, 2}, {AutomateOp, 2}, {EndOp, 2}}},
        {"every value after a preset load",
         [](YVST2EditReports& r) { r.AutomateAll(); },
         {{AutomateOp, 0}, {AutomateOp, 1}, {AutomateOp, 2}}},
        {"the editor's size", [](YVST2EditReports& r) { EXPECT_TRUE(r.Size(640, 480)); }, {{SizeOp, 640}}},
        {"a latency change", [](YVST2EditReports& r) { r.IOChanged(); }, {{IOOp, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        c.Report(*hosted);
        EXPECT_TRUE(TakeEditReportCalls().empty());
        // A call on a thread that is not the host's main thread delivers nothing.
        hosted->Deliver();
        std::thread([&] { hosted->Deliver(); }).join();
        EXPECT_TRUE(TakeEditReportCalls().empty());
        EXPECT_GT(hosted->GetWaitingCount(), 0);
        HostThread.Run([&] { hosted->Deliver(); });
        EXPECT_EQ(Listed(TakeEditReportCalls(), host), c.Heard);
        EXPECT_EQ(hosted->GetWaitingCount(), 0);
    }
    // On the host's main thread itself a report goes out at once, after what waits.
    hosted->Automate(0, 0.1f, true);
    HostThread.Run([&] { hosted->Automate(1, 0.2f, true); });
    EXPECT_EQ(Listed(TakeEditReportCalls(), host), (ReportList{{AutomateOp, 0}, {AutomateOp, 1}}));
    HostThread.Run([&] { hosted.reset(); });
}

// A value the plug-in changes inside a block is only noted there, without a lock or an
// allocation: the host's next delivery tells the value the parameter holds then, after every value
// asked for there.
TEST_F(VST2EditReports, AValueChangedInABlockGoesOutWithTheNextDeliveryAsItIsThen)
{
    Effect.setNumParams(2);
    std::unique_ptr<YVST2EditReports> hosted;
    const std::thread::id host = HostThread.Run(
        [&]
        {
            hosted = std::make_unique<YVST2EditReports>(Effect, Plugin);
            hosted->TrackParameters(2);
        });
    long allocations = -1;
    std::thread(
        [&]
        {
            hosted->SetInBlock(true);
            {
                YAllocationCounter counter;
                Effect.Values[1] = 0.3f;
                hosted->Begin(1);
                hosted->Automate(1, 0.3f);
                hosted->End(1);
                hosted->AutomateAll();
                allocations = counter.GetCount();
            }
            hosted->SetInBlock(false);
        })
        .join();
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(TakeEditReportCalls().empty());
    Effect.Values[1] = 0.4f;
    HostThread.Run([&] { hosted->Deliver(); });
    const auto calls = TakeEditReportCalls();
    EXPECT_EQ(Listed(calls, host), (ReportList{{AutomateOp, 0}, {AutomateOp, 1}}));
    EXPECT_FLOAT_EQ(calls.back().Value, 0.4f);
    HostThread.Run([&] { hosted.reset(); });
}

// What the plug-in changes by itself and notes (in a block on any thread, or a report of its
// timer) reaches the host with the delivering thread's next call: after what waits, once per
// parameter however often it changed, with the value it holds then, as a gesture of its own or
// inside the one the host heard begin; nothing when the host knows the value already (it heard it
// or set it itself).
TEST_F(VST2EditReports, ANotedChangeGoesOutOnceWithTheValueOfTheDeliveryUnlessTheHostKnowsIt)
{
    Effect.setNumParams(4);
    std::unique_ptr<YVST2EditReports> hosted;
    const std::thread::id host = HostThread.Run(
        [&]
        {
            hosted = std::make_unique<YVST2EditReports>(Effect, Plugin);
            hosted->TrackParameters(4);
        });
    const auto noteElsewhere = [&](int index, float value)
    {
        std::thread(
            [&]
            {
                Effect.Values[index] = value;
                hosted->Note(index);
            })
            .join();
    };
    struct Case
    {
        const char* Name;
        std::function<void()> Change;
        ReportList Heard;
        float Last; // the last value heard
    };
    const Case cases[] = {
        {"after a waiting report, twice in a row",
         [&]
         {
             Effect.Values[0] = 0.5f;
             hosted->Automate(0, 0.5f);
             noteElsewhere(2, 0.25f);
             noteElsewhere(2, 0.75f);
         },
         {{BeginOp, 0}, {AutomateOp, 0}, {EndOp, 0}, {BeginOp, 2}, {AutomateOp, 2}, {EndOp, 2}},
         0.75f},
        {"changed and changed back", [&] { noteElsewhere(1, 0.0f); }, {}, 0.0f},
        {"inside the gesture the host heard begin",
         [&]
         {
             hosted->Begin(3);
             HostThread.Run([&] { hosted->Deliver(); });
             noteElsewhere(3, 0.6f);
         },
         {{BeginOp, 3}, {AutomateOp, 3}},
         0.6f},
        {"set by the host",
         [&]
         {
             hosted->HeardFromHost(1, 0.9f);
             noteElsewhere(1, 0.9f);
         },
         {},
         0.0f},
        {"any parameter",
         [&]
         {
             Effect.Values[0] = 0.125f;
             std::thread([&] { hosted->Note(-1); }).join();
         },
         {{BeginOp, 0}, {AutomateOp, 0}, {EndOp, 0}},
         0.125f},
        {"a stale report of the timer",
         [&]
         {
             const YAudioPlugin::ProcessingReports reports(Plugin);
             hosted->Automate(2, 0.75f);
             Effect.Values[2] = 0.0f;
         },
         {{BeginOp, 2}, {AutomateOp, 2}, {EndOp, 2}},
         0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TakeEditReportCalls();
        c.Change();
        // Nothing off the host's main thread.
        hosted->Deliver();
        std::vector<EditReportHostCall> calls = TakeEditReportCalls();
        HostThread.Run([&] { hosted->Deliver(); });
        for (const EditReportHostCall& call : TakeEditReportCalls())
            calls.push_back(call);
        EXPECT_EQ(Listed(calls, host), c.Heard);
        for (auto call = calls.rbegin(); call != calls.rend(); ++call)
            if (call->Opcode == AutomateOp)
            {
                EXPECT_FLOAT_EQ(call->Value, c.Last);
                break;
            }
        // Told once.
        HostThread.Run([&] { hosted->Deliver(); });
        EXPECT_TRUE(TakeEditReportCalls().empty());
    }
    hosted->End(3);
    HostThread.Run([&] { hosted.reset(); });
}
