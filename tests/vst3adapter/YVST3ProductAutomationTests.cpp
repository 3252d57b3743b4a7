// The product behind the VST 3 adapter, with the test's thread as the main thread and an audio
// thread of its own: host automation of every parameter at offsets inside the blocks neither
// allocates nor waits on a lock on the audio thread (also with the editor open), what the host set
// reaches the effect, and a switch the effect flips from MIDI reaches the host as an output change
// of its block.
#include "editor/YPluginEditor.h"
#include "editor/parameters/YPluginParameters.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "gui/controls/YWindows.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"
#include "foundation/threads/YSpinLock.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "hosts/vst3/host/YVST3ComponentHandler.h"
#include "hosts/common/YPluginFactory.h"
#include "hosts/vst3/sdk/YVST3HostApplication.h"
#include "hosts/vst3/sdk/YVST3MemoryStream.h"
#include "hosts/vst3/sdk/YVST3ParameterChangeList.h"
#include "foundation/threads/YMainLoop.h"
#include "modulation/lfo/YModulatorSet.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YLockHolder.h"
#include "tests/support/YRunUntil.h"
#include "tests/support/YVST3StereoBlock.h"
#include "tests/vst3adapter/YVST3AdapterTestFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using namespace vst3;

constexpr int Frames = 256;

// What the audio thread did that it must not: allocations, waits on a lock, failed blocks.
struct YAutomationCounts
{
    long Allocations = 0, Waits = 0, Failures = 0;
};

using YVST3AdapterTestFactory::UseProductDataFolders;

class VST3ProductAutomation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProductDataFolders();
        YVST3AdapterTestFactory::NextIsProduct = true;
        FUnknown* instance = YCreateVST3Instance(nullptr);
        ASSERT_NE(instance, nullptr);
        Adapter = static_cast<YAudioPluginVST3Adapter*>(static_cast<IAudioProcessor*>(instance));
        Core = dynamic_cast<YQuorvaneAudioEffectPlugin*>(&Adapter->GetPlugin());
        ASSERT_NE(Core, nullptr);
        Effect = dynamic_cast<YKestraneAudioEffectPlugin*>(Core->GetEffect());
        ASSERT_NE(Effect, nullptr);
        ASSERT_GE(Effect->GetModelCount(), 2);
        ASSERT_EQ(Adapter->initialize(static_cast<IHostApplication*>(Application)), kResultOk);
        ProcessSetup setup{kRealtime, kSample32, Frames, 44100.0};
        ASSERT_EQ(Adapter->setupProcessing(setup), kResultOk);
        ASSERT_EQ(Adapter->setActive(1), kResultOk);
        for (int32 i = 0; i < Adapter->getParameterCount(); ++i)
        {
            ParameterInfo info{};
            ASSERT_EQ(Adapter->getParameterInfo(i, info), kResultOk);
            Ids.push_back(info.id);
        }
        Changes = new YVST3ParameterChangeList(static_cast<int>(Ids.size()), 4);
        OutputChanges = new YVST3ParameterChangeList(static_cast<int>(Ids.size()), 4);
        for (auto* channel : {&InLeft, &InRight, &OutLeft, &OutRight})
            channel->assign(Frames, 0.0f);
    }

    void TearDown() override
    {
        if (Adapter != nullptr)
        {
            Adapter->setActive(0);
            Adapter->terminate();
            static_cast<IAudioProcessor*>(Adapter)->release();
        }
        if (Changes != nullptr)
            Changes->release();
        if (OutputChanges != nullptr)
            OutputChanges->release();
        static_cast<IHostApplication*>(Application)->release();
    }

    // One block of a tone through process with the changes listed for it.
    void Process(long block)
    {
        for (int j = 0; j < Frames; ++j)
        {
            const double t = double(block * Frames + j) / 44100.0;
            InLeft[size_t(j)] = float(0.4 * std::sin(2 * M_PI * 440 * t));
            InRight[size_t(j)] = float(0.4 * std::sin(2 * M_PI * 660 * t));
        }
        float* in[2] = {InLeft.data(), InRight.data()};
        float* out[2] = {OutLeft.data(), OutRight.data()};
        YVST3StereoBlock stereo(in, out, Frames);
        ProcessData& data = stereo.Data;
        data.inputParameterChanges = Changes;
        OutputChanges->Clear();
        data.outputParameterChanges = OutputChanges;
        ProcessResult = static_cast<IAudioProcessor*>(Adapter)->process(data);
    }

    // Every point of the last block's output changes: parameter and value.
    std::vector<std::pair<ParamID, ParamValue>> ReportedPoints() const
    {
        std::vector<std::pair<ParamID, ParamValue>> points;
        for (int32 i = 0; i < OutputChanges->getParameterCount(); ++i)
        {
            IParamValueQueue* queue = OutputChanges->getParameterData(i);
            int32 offset = 0;
            ParamValue value = 0.0;
            for (int32 p = 0; queue != nullptr && p < queue->getPointCount(); ++p)
                if (queue->getPoint(p, offset, value) == kResultOk)
                    points.emplace_back(queue->getParameterId(), value);
        }
        return points;
    }

    void AddPoint(ParamID id, int32 offset, ParamValue value)
    {
        int32 index = 0;
        if (IParamValueQueue* queue = Changes->addParameterData(id, index))
            queue->addPoint(offset, value, index);
    }

    // The host index of a parameter by its short title; -1 when there is none.
    int FindParameter(const char* shortName)
    {
        for (int i = 0; i < Core->GetParameterCount(); ++i)
            if (Core->GetParameterShortName(i) == YString(shortName))
                return i;
        return -1;
    }

    YAutomationCounts AutomateEveryParameter(long warmUp, long blocks, const std::function<void()>& mainThreadPass);

    // The normalised value of a list parameter's entry.
    double ListValue(int index, int count) { return count > 1 ? double(index) / (count - 1) : 0.0; }

    YAudioPluginVST3Adapter* Adapter = nullptr;
    YQuorvaneAudioEffectPlugin* Core = nullptr;
    YKestraneAudioEffectPlugin* Effect = nullptr;
    YVST3HostApplication* Application = new YVST3HostApplication("Test Host");
    YVST3ParameterChangeList* Changes = nullptr;
    YVST3ParameterChangeList* OutputChanges = nullptr; // of the last block
    std::vector<ParamID> Ids;
    std::vector<float> InLeft, InRight, OutLeft, OutRight;
    tresult ProcessResult = kResultOk;
    // The GUI object while a test opens the editor.
    std::unique_ptr<YWindows> Windows;
};

// Automates every parameter twice per block on an audio thread of its own while the main thread
// runs its passes; answers what the audio thread did that it must not.
YAutomationCounts VST3ProductAutomation::AutomateEveryParameter(long warmUp, long blocks,
                                                                const std::function<void()>& mainThreadPass)
{
    const double values[] = {0.0, 1.0, 0.37, 0.81, 0.5, 0.12};
    std::atomic<bool> finished{false};
    YAutomationCounts counts;
    // The meters measure as a headless reader asks, their time graphs included.
    Core->AddMeterReader();
    for (auto role : {YPluginMeters::InputWaveform, YPluginMeters::OutputWaveform, YPluginMeters::InputPeak,
                      YPluginMeters::OutputPeak, YPluginMeters::StereoWidth})
        Core->GetMeters().GetSource(role)->SetHistoryLength(400);
    std::thread audio(
        [&]
        {
            for (long block = 0; block < warmUp + blocks; ++block)
            {
                Changes->Clear();
                // Every parameter moves twice in the block, at offsets that differ per parameter.
                for (size_t k = 0; k < Ids.size(); ++k)
                {
                    const int32 first = int32((k * 7 + size_t(block) * 13) % (Frames / 2));
                    AddPoint(Ids[k], first, values[(k + size_t(block)) % 6]);
                    AddPoint(Ids[k], first + Frames / 2 - 1, values[(k + size_t(block) + 1) % 6]);
                }
                if (block < warmUp)
                {
                    Process(block);
                    continue;
                }
                const int64_t locksBefore = YSpinLock::GetWaitingLockCount();
                {
                    YAllocationCounter counter;
                    Process(block);
                    counts.Allocations += counter.GetCount();
                }
                counts.Waits += YSpinLock::GetWaitingLockCount() - locksBefore;
                counts.Failures += ProcessResult == kResultOk ? 0 : 1;
            }
            finished = true;
        });
    // The main thread meanwhile runs what the automation asked of it (updates, reloads).
    while (!finished.load())
        mainThreadPass();
    audio.join();
    Core->RemoveMeterReader();
    return counts;
}

TEST_F(VST3ProductAutomation, AutomatingEveryParameterNeitherAllocatesNorWaitsOnTheAudioThread)
{
    constexpr long warmUp = 4, blocks = 120;
    const YAutomationCounts counts = AutomateEveryParameter(warmUp, blocks, [] { YMainLoop::Pump(2); });
    EXPECT_NEAR(Core->GetMeters().GetSource(YPluginMeters::InputPeak)->GetMaximum(), 0.4, 1e-3);
    EXPECT_GT(Core->GetMeters().GetSource(YPluginMeters::OutputPeak)->GetMaximum(), 0.0);
    EXPECT_EQ(counts.Allocations, 0);
    EXPECT_EQ(counts.Waits, 0);
    EXPECT_EQ(counts.Failures, 0);

    // What the last block set reaches the effect once the main thread has run.
    const int model = Effect->GetModelCount() - 1;
    const int modelId = FindParameter("Model");
    const int eqId = FindParameter("EqEnabled");
    ASSERT_GE(modelId, 0);
    ASSERT_GE(eqId, 0);
    Changes->Clear();
    // The automation may have left the plug-in bypassed (its bypass parameter moved with the
    // others); the effect has to run to take the update.
    Core->SetBypass(false);
    AddPoint(ParamID(modelId), 17, ListValue(model, Effect->GetModelCount()));
    AddPoint(ParamID(eqId), 30, 1.0);
    long block = warmUp + blocks;
    Process(block++);
    Changes->Clear();
    // Each step runs the main loop once and one block, until both arrived.
    YRunUntil([&] { return Effect->GetLoadedModel() == model && Effect->IsEqualizerActive(); },
              [&]
              {
                  YMainLoop::Pump(5);
                  Process(block++);
              },
              "model " + std::to_string(model) + " loads and the equalizer is on");
    for (float sample : OutLeft)
        EXPECT_TRUE(std::isfinite(sample));
}

TEST_F(VST3ProductAutomation, AutomatingEveryParameterWithTheEditorOpenNeitherAllocatesNorWaits)
{
    // The product's editor open over the offscreen window system, its controls following the
    // automation and its meters moving on the main thread.
    YWindowSystemOffscreen* system = nullptr;
    {
        auto owned = std::make_unique<YWindowSystemOffscreen>();
        system = owned.get();
        Windows = std::make_unique<YWindows>(std::move(owned));
    }
    YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
    YPluginEditor::Install();
    ASSERT_TRUE(Core->OpenEditor(nullptr));
    auto& editor = *static_cast<YPluginEditor*>(Core->GetEditor());
    system->Pump();
    int refreshed = 0;
    const YAutomationCounts counts = AutomateEveryParameter(4, 120,
                                                            [&]
                                                            {
                                                                YMainLoop::Pump(2);
                                                                refreshed += editor.GetParameters()->Refresh();
                                                                system->Pump();
                                                            });
    EXPECT_EQ(counts.Allocations, 0);
    EXPECT_EQ(counts.Waits, 0);
    EXPECT_EQ(counts.Failures, 0);
    EXPECT_GT(refreshed, 0);
    Core->CloseEditor();
    Core->DestroyEditor();
    YAudioPlugin::SetEditorMaker(nullptr);
    YAudioPlugin::SetWindowSystemStarter(nullptr);
    Windows.reset();
}

// Every call of the host's handler came on the host's UI thread, and every gesture carries a
// value: a performEdit only inside its parameter's gesture, a gesture never empty.
void ExpectCallsOfTheHostsThread(const std::vector<YVST3ComponentHandler::Call>& calls, std::thread::id host,
                                 const std::string& where)
{
    using Kind = YVST3ComponentHandler::CallKind;
    std::vector<std::pair<ParamID, int>> open; // parameter, values so far
    for (const auto& call : calls)
    {
        EXPECT_EQ(call.Thread, host) << where << ": a handler call off the host's UI thread";
        const auto found = std::find_if(open.begin(), open.end(), [&](const auto& o) { return o.first == call.Id; });
        switch (call.Kind)
        {
            case Kind::BeginEdit:
                EXPECT_EQ(found, open.end()) << where << ": parameter " << call.Id << " begun twice";
                open.emplace_back(call.Id, 0);
                break;
            case Kind::PerformEdit:
                if (found == open.end())
                    ADD_FAILURE() << where << ": a value of parameter " << call.Id << " outside a gesture";
                else
                    ++found->second;
                break;
            case Kind::EndEdit:
                if (found == open.end())
                {
                    ADD_FAILURE() << where << ": parameter " << call.Id << " ended without a begin";
                    break;
                }
                EXPECT_GT(found->second, 0) << where << ": a gesture of parameter " << call.Id << " without a value";
                open.erase(found);
                break;
            case Kind::RestartComponent: break;
        }
    }
    EXPECT_TRUE(open.empty()) << where << ": a gesture left open";
}

// The plug-in's timer tick on the library's message thread, which is not the host's (the editor
// closed, or open on a host that lends no run loop): a thread of its own is the main thread for
// the tick, and the test's thread is again afterwards.
void TickOnMessageThread(YAudioPlugin& plugin)
{
    std::thread message(
        [&]
        {
            YMainLoop::Pump(0);
            plugin.OnTimer();
        });
    message.join();
    YMainLoop::Pump(0);
}

// A controller that moves a switch (the modulation wheel on "Slow/fast switch") reaches the host as
// an output change of its block; the handler hears nothing of it but values on its UI thread, with
// the editor closed (the timer on the message thread) and open (the timer on the host's thread).
TEST_F(VST3ProductAutomation, ASwitchTheEffectFlipsFromMIDIIsAnOutputChangeOfItsBlock)
{
    auto* handler = new YVST3ComponentHandler();
    ASSERT_EQ(Adapter->setComponentHandler(handler), kResultOk);
    handler->release();
    const std::thread::id host = std::this_thread::get_id();
    const int fast = FindParameter("Fast");
    ASSERT_GE(fast, 0);
    ASSERT_EQ(Core->GetParameter(fast), 0.0);
    ParamID wheel = 0;
    ASSERT_EQ(Adapter->getMidiControllerAssignment(0, 0, 1, wheel), kResultOk);

    YWindowSystemOffscreen* system = nullptr;
    long block = 0;
    for (const bool editorOpen : {false, true})
    {
        const std::string where = editorOpen ? "editor open" : "editor closed";
        if (editorOpen)
        {
            auto owned = std::make_unique<YWindowSystemOffscreen>();
            system = owned.get();
            Windows = std::make_unique<YWindows>(std::move(owned));
            YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
            YPluginEditor::Install();
            ASSERT_TRUE(Core->OpenEditor(nullptr));
            system->Pump();
        }
        const double wanted = Core->GetParameter(fast) < 0.5 ? 1.0 : 0.0;
        // The modulation wheel moves inside a block of the audio thread.
        std::thread::id audioThread;
        std::vector<std::pair<ParamID, ParamValue>> reported;
        std::thread audio(
            [&]
            {
                audioThread = std::this_thread::get_id();
                Process(block++);
                AddPoint(wheel, 10, wanted);
                Process(block++);
                reported = ReportedPoints();
                Changes->Clear();
                Process(block++);
                EXPECT_EQ(OutputChanges->getParameterCount(), 0) << where << ": a change was reported twice";
            });
        audio.join();
        EXPECT_EQ(Core->GetParameter(fast), wanted) << where;
        EXPECT_NE(std::find(reported.begin(), reported.end(), std::pair<ParamID, ParamValue>(ParamID(fast), wanted)),
                  reported.end())
            << where;

        // The plug-in's timer then passes the switch on.
        if (editorOpen)
        {
            Core->OnTimer();
            YMainLoop::Pump(0);
            system->Pump();
        }
        else
        {
            TickOnMessageThread(*Core);
        }
        // The host reads a value on its thread.
        Adapter->getParamNormalized(ParamID(fast));
        const auto calls = handler->TakeCalls();
        ExpectCallsOfTheHostsThread(calls, host, where);
        for (const auto& call : calls)
        {
            EXPECT_NE(call.Thread, audioThread) << where << ": the handler was called from the audio thread";
            EXPECT_NE(call.Kind, YVST3ComponentHandler::CallKind::PerformEdit)
                << where << ": a change of processing became an edit";
        }
    }
    Core->CloseEditor();
    Core->DestroyEditor();
    YAudioPlugin::SetEditorMaker(nullptr);
    YAudioPlugin::SetWindowSystemStarter(nullptr);
    Windows.reset();
}

// The preset triggers' next preset as a host sees it: every continuous parameter moved but one,
// which keeps its value.
class VST3ProductPresetSteps : public VST3ProductAutomation
{
protected:
    void SetUp() override
    {
        VST3ProductAutomation::SetUp();
        if (HasFatalFailure())
            return;
        Handler = new YVST3ComponentHandler();
        ASSERT_EQ(Adapter->setComponentHandler(Handler), kResultOk);
        for (int i = 0; i < Core->GetParameterCount() && Next < 0; ++i)
            if (Core->GetParameterName(i) == YString("Preset trigger - next"))
                Next = i;
        ASSERT_GE(Next, 0);
        const int count = Core->GetParameterCount();
        for (int i = 0; i < count && Kept < 0; ++i)
            if (Core->GetParameterStepCount(i) == 0 && i != Next && i != Moved)
                (Moved < 0 ? Moved : Kept) = i;
        ASSERT_GE(Kept, 0);
        std::vector<double> made(size_t(count), 0.0);
        for (int i = 0; i < count; ++i)
            made[size_t(i)] = Core->GetParameter(i);
        for (int i = 0; i < count; ++i)
            if (Core->GetParameterStepCount(i) == 0 && i != Next && i != Kept)
                Core->SetParameter(i, false, made[size_t(i)] < 0.5 ? 0.75 : 0.25);
        YXMLStoreContext store{true, &Preset};
        ASSERT_TRUE(Core->StoreSettings(store));
        for (int i = 0; i < count; ++i)
            Core->SetParameter(i, false, made[size_t(i)]);
        auto* product = dynamic_cast<YVST3TestProduct*>(Core);
        ASSERT_NE(product, nullptr);
        product->PresetStep = [this](int) { Core->LoadPreset(Preset, nullptr); };
    }

    void TearDown() override
    {
        if (Adapter != nullptr)
            Adapter->setComponentHandler(nullptr);
        if (Handler != nullptr)
            Handler->release();
        VST3ProductAutomation::TearDown();
    }

    // The trigger rises in a block; its preset step waits for the plug-in's timer.
    void RaiseTrigger(long block)
    {
        Changes->Clear();
        AddPoint(ParamID(Next), 0, Core->GetParameter(Next) < 0.5 ? 1.0 : 0.0);
        Process(block);
        Changes->Clear();
        if (Core->GetParameter(Next) >= 0.5)
            return;
        AddPoint(ParamID(Next), 0, 1.0);
        Process(block + 1);
        Changes->Clear();
    }

    std::vector<double> Values() const
    {
        std::vector<double> values(size_t(Core->GetParameterCount()), 0.0);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = Core->GetParameter(int(i));
        return values;
    }

    // The performEdit calls, by parameter: the last value of each.
    static std::vector<std::pair<ParamID, ParamValue>> Edits(const std::vector<YVST3ComponentHandler::Call>& calls)
    {
        std::vector<std::pair<ParamID, ParamValue>> edits;
        for (const auto& call : calls)
            if (call.Kind == YVST3ComponentHandler::CallKind::PerformEdit)
                edits.emplace_back(call.Id, call.Value);
        std::sort(edits.begin(), edits.end());
        return edits;
    }

    static bool EndsWithValuesChanged(const std::vector<YVST3ComponentHandler::Call>& calls)
    {
        return !calls.empty() && calls.back().Kind == YVST3ComponentHandler::CallKind::RestartComponent &&
               (calls.back().Flags & kParamValuesChanged) != 0;
    }

    YVST3ComponentHandler* Handler = nullptr;
    YXmlItem Preset{"settings"};
    int Next = -1, Moved = -1, Kept = -1;
};

// The minimal sequence of a strict validator: the trigger rises in a block, the host sets values
// (one to where the preset puts it), and the plug-in's timer loads the preset with no block
// running. The host hears every value that differs from what it knows at once, on its UI thread,
// each as an edit of its own, and reads the preset's values back; the next block reports nothing.
TEST_F(VST3ProductPresetSteps, APresetTheTimerLoadsReachesTheHostAtOnceOnItsThread)
{
    const std::thread::id host = std::this_thread::get_id();
    RaiseTrigger(0);
    const double keptValue = Core->GetParameter(Kept);
    ASSERT_EQ(Adapter->setParamNormalized(ParamID(Moved), 0.231925), kResultOk);
    ASSERT_EQ(Adapter->setParamNormalized(ParamID(Kept), keptValue < 0.5 ? 0.9 : 0.1), kResultOk);
    const std::vector<double> before = Values();
    Handler->TakeCalls();

    // The timer on the host's thread (the editor open on the host's run loop).
    Core->OnTimer();
    const std::vector<double> after = Values();
    const auto calls = Handler->TakeCalls();
    ExpectCallsOfTheHostsThread(calls, host, "timer on the host's thread");
    EXPECT_TRUE(EndsWithValuesChanged(calls));
    std::vector<std::pair<ParamID, ParamValue>> expected;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i] || int(i) == Moved || int(i) == Kept)
            expected.emplace_back(ParamID(i), after[i]);
    ASSERT_GT(expected.size(), 8u) << "the preset differs too little to tell";
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Edits(calls), expected);
    EXPECT_EQ(after[size_t(Kept)], keptValue) << "the preset keeps this value";
    EXPECT_EQ(Adapter->getParamNormalized(ParamID(Moved)), after[size_t(Moved)]);
    EXPECT_EQ(Adapter->getParamNormalized(ParamID(Kept)), keptValue);

    // The host knows every value: blocks report none of them again.
    Process(10);
    EXPECT_EQ(OutputChanges->getParameterCount(), 0) << "a change was reported twice";
    EXPECT_TRUE(Edits(Handler->TakeCalls()).empty());
}

// With the timer on the library's message thread (no editor on the host's run loop), nothing
// reaches the handler from there: the host hears the values with its next call on its UI thread.
TEST_F(VST3ProductPresetSteps, APresetLoadedOnTheMessageThreadReachesTheHostOnItsThread)
{
    const std::thread::id host = std::this_thread::get_id();
    RaiseTrigger(0);
    ASSERT_EQ(Adapter->setParamNormalized(ParamID(Moved), 0.231925), kResultOk);
    const std::vector<double> before = Values();
    Handler->TakeCalls();
    TickOnMessageThread(*Core);
    const std::vector<double> after = Values();
    EXPECT_TRUE(Handler->TakeCalls().empty()) << "the handler was called off the host's UI thread";

    EXPECT_EQ(Adapter->getParamNormalized(ParamID(Moved)), after[size_t(Moved)]);
    const auto calls = Handler->TakeCalls();
    ExpectCallsOfTheHostsThread(calls, host, "timer on the message thread");
    EXPECT_TRUE(EndsWithValuesChanged(calls));
    std::vector<std::pair<ParamID, ParamValue>> expected;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i] || int(i) == Moved)
            expected.emplace_back(ParamID(i), after[i]);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Edits(calls), expected);
    // Once.
    Adapter->getParamNormalized(ParamID(Moved));
    EXPECT_TRUE(Handler->TakeCalls().empty());
}

// A block that runs before the host's thread calls reports the values as its output changes.
TEST_F(VST3ProductPresetSteps, APresetLoadedOnTheMessageThreadIsAnOutputChangeOfTheNextBlock)
{
    RaiseTrigger(0);
    const std::vector<double> before = Values();
    TickOnMessageThread(*Core);
    const std::vector<double> after = Values();
    Process(10);
    std::vector<std::pair<ParamID, ParamValue>> reported = ReportedPoints();
    std::vector<std::pair<ParamID, ParamValue>> expected;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            expected.emplace_back(ParamID(i), after[i]);
    std::sort(reported.begin(), reported.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(reported, expected);
    // The host's thread then has nothing more to hear but the restart.
    Adapter->getParamNormalized(0);
    EXPECT_TRUE(Edits(Handler->TakeCalls()).empty());
}

// A state the host takes holds the preset steps processing queued before it, and the host heard
// their values first; a state it sets is never replaced by steps queued before it.
TEST_F(VST3ProductPresetSteps, TheHostsStateComesAfterTheQueuedPresetSteps)
{
    const std::thread::id host = std::this_thread::get_id();
    RaiseTrigger(0);
    ASSERT_EQ(Adapter->setParamNormalized(ParamID(Moved), 0.231925), kResultOk);
    Handler->TakeCalls();
    auto* saved = new YVST3MemoryStream();
    ASSERT_EQ(Adapter->getState(saved), kResultOk);
    const std::vector<double> preset = Values();
    const auto calls = Handler->TakeCalls();
    ExpectCallsOfTheHostsThread(calls, host, "getState");
    EXPECT_FALSE(Edits(calls).empty()) << "the host did not hear the steps' values";
    EXPECT_EQ(Adapter->getParamNormalized(ParamID(Moved)), preset[size_t(Moved)]);

    // The host moves a value, sets the state back; a step queued before it finds nothing to do after.
    Adapter->setParamNormalized(ParamID(Moved), 0.5);
    RaiseTrigger(20);
    dynamic_cast<YVST3TestProduct&>(*Core).PresetStep = [this](int) { Core->SetParameter(Moved, false, 0.0); };
    saved->seek(0, kIBSeekSet, nullptr);
    ASSERT_EQ(Adapter->setState(saved), kResultOk);
    saved->release();
    Core->OnTimer();
    EXPECT_EQ(Values(), preset);
    EXPECT_EQ(Adapter->getParamNormalized(ParamID(Moved)), preset[size_t(Moved)]);
}

// An active preset chosen in the preset selector page's list, with the editor on the host's run
// loop, is a preset load for the host: on its UI thread each value that changed is an edit of its
// own, then one restart; the next block reports nothing again.
TEST_F(VST3ProductPresetSteps, AnActivePresetChosenOnTheSelectorReachesTheHostAsAPresetLoad)
{
    const std::thread::id host = std::this_thread::get_id();
    const std::vector<YString> names{"Walnut Tower fast", "Oak Console slow"};
    const std::vector<int> presets = YVST3AdapterTestFactory::UseShippedActivePresets(*Core, names);
    const int fast = FindParameter("Fast");
    ASSERT_GE(fast, 0);
    long block = 0;
    for (size_t p = 0; p < names.size(); ++p)
    {
        const std::string where = names[p].ToStdString();
        ASSERT_GE(presets[p], 0) << where;
        const std::vector<double> before = Values();
        Handler->TakeCalls();
        // The page's list: the plug-in loads the preset at the selected index.
        Core->CurrentActivePresetIndex = presets[p];
        Core->LoadActivePreset();
        const std::vector<double> after = Values();
        EXPECT_EQ(after[size_t(fast)], p == 0 ? 1.0 : 0.0) << where;
        const auto calls = Handler->TakeCalls();
        ExpectCallsOfTheHostsThread(calls, host, where);
        EXPECT_TRUE(EndsWithValuesChanged(calls)) << where;
        std::vector<std::pair<ParamID, ParamValue>> expected;
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                expected.emplace_back(ParamID(i), after[i]);
        ASSERT_FALSE(expected.empty()) << where;
        EXPECT_EQ(Edits(calls), expected) << where;
        Process(block++);
        EXPECT_EQ(OutputChanges->getParameterCount(), 0) << where << ": a change was reported twice";
    }
}

TEST_F(VST3ProductAutomation, AModulatorsMovesAreOutputChangesOfEveryBlock)
{
    const auto named = [&](const char* name)
    {
        for (int i = 0; i < Core->GetParameterCount(); ++i)
            if (Core->GetParameterName(i) == YString(name))
                return i;
        return -1;
    };
    const int width = named("Width");
    const int automated = Core->FindParameterIndexByExactID("LFO 1 - Automated value");
    ASSERT_GE(width, 0);
    ASSERT_GE(automated, 0);
    // The first modulator sweeps the width and writes its output to its automated value.
    YLFO& lfo = (*Core->GetModulators())[0];
    lfo[0].SetParameter(width, *Core);
    lfo[0].ParameterEnabled = true;
    YStoreValue(lfo[0].Value.AsFloat.Value, 0.0);
    YStoreValue(lfo[0].MaxValue.AsFloat.Value, 1.0);
    YStoreValue(lfo.Frequency.AsFloat.Value, 3.0);
    lfo.AutomationW = true;
    YStoreValue(lfo.Enabled.AsSwitch.Value, true);
    lfo.EnabledApplied = true;

    int moves = 0;
    for (long block = 0; block < 24; ++block)
    {
        const double before[] = {Core->GetParameter(width), Core->GetParameter(automated)};
        Process(block);
        const int indexes[] = {width, automated};
        for (int k = 0; k < 2; ++k)
        {
            const double now = Core->GetParameter(indexes[k]);
            int points = 0;
            for (int32 i = 0; i < OutputChanges->getParameterCount(); ++i)
            {
                IParamValueQueue* queue = OutputChanges->getParameterData(i);
                int32 offset = 0;
                ParamValue value = 0.0;
                if (queue == nullptr || queue->getParameterId() != ParamID(indexes[k]))
                    continue;
                ASSERT_EQ(queue->getPointCount(), 1);
                ASSERT_EQ(queue->getPoint(0, offset, value), kResultOk);
                EXPECT_EQ(value, now);
                ++points;
            }
            EXPECT_EQ(points, now != before[k] ? 1 : 0) << "block " << block << ", parameter " << indexes[k];
            moves += now != before[k] ? 1 : 0;
        }
    }
    EXPECT_GT(moves, 24);
}

// The switch the effect flips is reported with its block also when the report's look at a few
// parameters in turn stands far from it.
TEST_F(VST3ProductAutomation, ASwitchTheEffectFlipsIsAnOutputChangeOfItsBlockAfterManyBlocks)
{
    const int fast = FindParameter("Fast");
    ASSERT_GE(fast, 0);
    ParamID wheel = 0;
    ASSERT_EQ(Adapter->getMidiControllerAssignment(0, 0, 1, wheel), kResultOk);
    for (const long blocks : {50L, 97L})
    {
        for (long block = 0; block < blocks; ++block)
            Process(block);
        AddPoint(wheel, 10, Core->GetParameter(fast) < 0.5 ? 1.0 : 0.0);
        Process(blocks);
        Changes->Clear();
        int points = 0;
        for (int32 i = 0; i < OutputChanges->getParameterCount(); ++i)
        {
            IParamValueQueue* queue = OutputChanges->getParameterData(i);
            int32 offset = 0;
            ParamValue value = 0.0;
            if (queue != nullptr && queue->getParameterId() == ParamID(fast) && queue->getPointCount() == 1 &&
                queue->getPoint(0, offset, value) == kResultOk && value == Core->GetParameter(fast))
                ++points;
        }
        EXPECT_EQ(points, 1) << "after " << blocks << " blocks";
    }
}

} // namespace

// A host's state is final over every value the host gave before it: a value that waited while
// the plug-in was busy (given through the controller, or as a block's point that the plug-in kept)
// applies neither with the next block nor with the next save once the state loaded.
TEST_F(VST3ProductAutomation, AStateIsFinalOverHostValuesThatWaitedWhileThePlugInWasBusy)
{
    const int gain = FindParameter("Gain");
    ASSERT_GE(gain, 0);
    const auto id = ParamID(gain);
    Changes->Clear();
    AddPoint(id, 0, 0.2);
    Process(0);
    const double stored = Core->GetParameter(gain);
    ASSERT_NEAR(stored, 0.2, 1e-6);
    auto* saved = new YVST3MemoryStream();
    ASSERT_EQ(Adapter->getState(saved), kResultOk);

    struct Case
    {
        const char* Name;
        bool Controller; // else a block's point
        bool BlockWhileBusy;
    };
    long block = 1;
    for (const Case& c : {Case{"controller", true, false}, Case{"controller, then a busy block", true, true},
                          Case{"a busy block's point", false, true}})
    {
        SCOPED_TRACE(c.Name);
        Changes->Clear();
        {
            YGuardHolder<YAudioPlugin::SetupGuard> busy(*Core);
            if (c.Controller)
                ASSERT_EQ(Adapter->setParamNormalized(id, 0.9), kResultOk);
            else
                AddPoint(id, 10, 0.9);
            if (c.BlockWhileBusy)
                Process(block++);
            Changes->Clear();
        }
        ASSERT_NE(Core->GetParameter(gain), 0.9) << "taken before the state";
        saved->seek(0, kIBSeekSet, nullptr);
        ASSERT_EQ(Adapter->setState(saved), kResultOk);
        EXPECT_NEAR(Adapter->getParamNormalized(id), stored, 1e-9);
        Process(block++);
        EXPECT_NEAR(Core->GetParameter(gain), stored, 1e-9);
        EXPECT_NEAR(Adapter->getParamNormalized(id), stored, 1e-9);
        auto* again = new YVST3MemoryStream();
        ASSERT_EQ(Adapter->getState(again), kResultOk);
        again->release();
        EXPECT_NEAR(Core->GetParameter(gain), stored, 1e-9);
    }
    saved->release();
}

// pluginval's sequences before its state test, which saves the state, sets a random value through
// the controller and loads the state: Gain must be back at the value the host knew when it saved.
// Its parameter fuzzing may set, through the controller alone, a value its automation's blocks
// carried before another: that is the host's newest value. Its JUCE host may hand the controller
// a late copy of the value its last block carried, after the plug-in changed Gain itself (a preset
// it loaded) and the host heard that and carried it back as an echo: that copy is old.
TEST_F(VST3ProductAutomation, TheStateHoldsTheValueTheHostKnows)
{
    const int gain = FindParameter("Gain");
    ASSERT_GE(gain, 0);
    const auto id = ParamID(gain);
    struct Case
    {
        const char* Name;
        std::vector<double> Blocks; // the host's own values, one block each
        double PlugIn;              // a value the plug-in sets itself afterwards (else negative)
        double Controller;          // then through the controller
        double Known;               // what the host knows when it saves
    };
    long block = 0;
    for (const Case& c : {Case{"fuzzed after automation", {0.396274, 0.618595}, -1.0, 0.396274, 0.396274},
                          Case{"a late copy of the last block's value", {0.929808}, 0.375, 0.929808, 0.375}})
    {
        SCOPED_TRACE(c.Name);
        for (const double value : c.Blocks)
        {
            Changes->Clear();
            AddPoint(id, 0, value);
            Process(block++);
        }
        Changes->Clear();
        if (c.PlugIn >= 0.0)
        {
            Core->SetParameter(gain, false, c.PlugIn);
            Adapter->SendAutomation(gain, c.PlugIn);
            AddPoint(id, 0, c.PlugIn);
            Process(block++);
            Changes->Clear();
        }
        ASSERT_EQ(Adapter->setParamNormalized(id, c.Controller), kResultOk);
        EXPECT_NEAR(Adapter->getParamNormalized(id), c.Known, 1e-6);
        auto* saved = new YVST3MemoryStream();
        ASSERT_EQ(Adapter->getState(saved), kResultOk);
        ASSERT_EQ(Adapter->setParamNormalized(id, 0.0025), kResultOk);
        saved->seek(0, kIBSeekSet, nullptr);
        ASSERT_EQ(Adapter->setState(saved), kResultOk);
        saved->release();
        EXPECT_NEAR(Adapter->getParamNormalized(id), c.Known, 1e-6);
        Process(block++);
        EXPECT_NEAR(Core->GetParameter(gain), c.Known, 1e-6);
    }
}
