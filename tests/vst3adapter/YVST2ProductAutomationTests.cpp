// The product behind the VST 2.4 adapter, with the test's thread as the main thread and an audio
// thread of its own: host automation of every parameter between blocks, host MIDI and blocks
// through processReplacing neither allocate nor wait on a lock on the audio thread, and what the
// host set reaches the effect. With the test's thread as the host's main thread and another as
// the library's message thread, what the plug-in reports there reaches the host on its own thread,
// and what the plug-in changes by itself (a switch MIDI flips, a multiparameter that follows it)
// reaches the host with the value it holds then.
#include "editor/YPluginEditor.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "gui/controls/YWindows.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"
#include "foundation/threads/YMainLoop.h"
#include "foundation/threads/YMainThread.h"
#include "foundation/threads/YSpinLock.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst2/sdk/YVST2Effect.h"
#include "hosts/vst2/sdk/YVST2Events.h"
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YHostThread.h"
#include "tests/support/YRunUntil.h"
#include "tests/vst3adapter/YVST3AdapterTestFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using namespace vst2;

constexpr int Frames = 512;

// Every call-back the host hears while it records them, with its thread and, for a value, the
// value the plug-in holds when the host hears it (recording allocates).
struct HostCall
{
    Int32 Opcode;
    Int32 Index;
    float Value;
    std::thread::id Thread;
    float Held = 0.0f;
};
std::atomic<bool> RecordingHostCalls{false};
std::mutex HostCallsLock;
std::vector<HostCall> HostCalls;

std::vector<HostCall> TakeHostCalls()
{
    std::lock_guard<std::mutex> hold(HostCallsLock);
    return std::exchange(HostCalls, {});
}

IntPtr HostCallback(Effect* effect, Int32 opcode, Int32 index, IntPtr, void*, float option)
{
    if (RecordingHostCalls.load())
    {
        const float held = opcode == kHostAutomate ? effect->GetParameter(effect, index) : 0.0f;
        std::lock_guard<std::mutex> hold(HostCallsLock);
        HostCalls.push_back({opcode, index, option, std::this_thread::get_id(), held});
    }
    return opcode == kHostVersion ? 2400 : 0;
}

// Work of the library's message thread: a thread of its own is the main thread for it, and the
// test's thread is again afterwards.
void OnMessageThread(const std::function<void()>& work)
{
    std::thread message(
        [&]
        {
            YMainLoop::Pump(0);
            work();
        });
    message.join();
    YMainLoop::Pump(0);
}

// Runs the work on a thread of the host's that stands for the library's main thread while the
// work runs (the library's editor work runs on the main thread), and the calling thread after.
void RunAsMainThread(YHostThread& thread, const std::string& what, const std::function<void()>& work)
{
    thread.Call(what,
                [&]
                {
                    YMainLoop::Pump(0);
                    work();
                });
    YMainLoop::Pump(0);
}

class VST2ProductAutomation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        YVST3AdapterTestFactory::UseProductDataFolders();
        YVST3AdapterTestFactory::NextIsProduct = true;
        // The test's thread is the library's main thread and the host's.
        YMainLoop::Pump(0);
        Adapter = new YAudioPluginVSTAdapter(HostCallback);
        Record = Adapter->getAeffect();
        Core = dynamic_cast<YQuorvaneAudioEffectPlugin*>(Adapter->GetPlugin());
        ASSERT_NE(Core, nullptr);
        Effect = dynamic_cast<YKestraneAudioEffectPlugin*>(Core->GetEffect());
        ASSERT_NE(Effect, nullptr);
        ASSERT_GE(Effect->GetModelCount(), 2);
        Record->Dispatcher(Record, kEffectSetSampleRate, 0, 0, nullptr, 44100.0f);
        Record->Dispatcher(Record, kEffectSetBlockSize, 0, Frames, nullptr, 0.0f);
        Record->Dispatcher(Record, kEffectMainsChanged, 0, 1, nullptr, 0.0f);
        // Every channel the product declares: the stereo pair, then silent ones.
        Inputs.assign(size_t(std::max(2, int(Record->InputCount))), std::vector<float>(Frames, 0.0f));
        Outputs.assign(size_t(std::max(2, int(Record->OutputCount))), std::vector<float>(Frames, 0.0f));
        for (auto& channel : Inputs)
            InPointers.push_back(channel.data());
        for (auto& channel : Outputs)
            OutPointers.push_back(channel.data());
    }

    void TearDown() override
    {
        RecordingHostCalls = false;
        if (Record != nullptr)
            Record->Dispatcher(Record, kEffectClose, 0, 0, nullptr, 0.0f);
    }

    // One block of a tone.
    void Process(long block)
    {
        for (int j = 0; j < Frames; ++j)
        {
            const double t = double(block * Frames + j) / 44100.0;
            Inputs[0][size_t(j)] = float(0.4 * std::sin(2 * M_PI * 440 * t));
            Inputs[1][size_t(j)] = float(0.4 * std::sin(2 * M_PI * 660 * t));
        }
        Record->ProcessReplacing(Record, InPointers.data(), OutPointers.data(), Frames);
    }

    // The host index of a parameter by its short title; -1 when there is none.
    int FindParameter(const char* shortName)
    {
        for (int i = 0; i < Core->GetParameterCount(); ++i)
            if (Core->GetParameterShortName(i) == YString(shortName))
                return i;
        return -1;
    }

    YAudioPluginVSTAdapter* Adapter = nullptr;
    vst2::Effect* Record = nullptr;
    YQuorvaneAudioEffectPlugin* Core = nullptr;
    YKestraneAudioEffectPlugin* Effect = nullptr;
    std::vector<std::vector<float>> Inputs, Outputs;
    std::vector<float*> InPointers, OutPointers;
};

// The host's last value wins over one it set earlier that waited while the plug-in was busy: in
// the adapter's slot (set between blocks) or in the plug-in's queue (a block passed dry), whether
// the last one comes on the main thread, on the audio thread between blocks or as a waiting value
// itself.
TEST_F(VST2ProductAutomation, TheHostsLastValueWinsOverOneThatWaitedWhileThePluginWasBusy)
{
    const int width = FindParameter("Width");
    ASSERT_GE(width, 0);
    // The pumping thread is the main thread.
    YMainLoop::Pump(0);
    ASSERT_TRUE(YMainThread::IsCurrent());
    constexpr float Earlier = 0.2f, Last = 0.8f;
    enum Step
    {
        SetOnAudio,   // setParameter on the audio thread
        BlockOnAudio, // processReplacing on the audio thread
        SetOnMain,    // setParameter on the main thread
        Release,      // the plug-in is no longer busy
    };
    struct Case
    {
        const char* Name;
        std::vector<Step> Steps; // the first set is the earlier value, every later one the last
    };
    const Case cases[] = {
        {"waiting in the slot, last on the main thread", {SetOnAudio, Release, SetOnMain, BlockOnAudio}},
        {"waiting in the queue, last on the main thread", {SetOnAudio, BlockOnAudio, Release, SetOnMain, BlockOnAudio}},
        {"waiting in the queue, last on the audio thread",
         {SetOnAudio, BlockOnAudio, Release, SetOnAudio, BlockOnAudio}},
        {"waiting in the queue, last from the slot", {SetOnAudio, BlockOnAudio, SetOnAudio, Release, BlockOnAudio}},
    };
    long block = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Record->SetParameter(Record, width, 0.5f);
        Process(block++);
        ASSERT_NEAR(Core->GetParameter(width), 0.5, 1e-6);
        auto busy = std::make_unique<YAudioPlugin::ProcessingGuard>(*Core);
        float value = Earlier;
        bool lastSet = false;
        for (Step step : c.Steps)
        {
            switch (step)
            {
                case SetOnAudio:
                    std::thread([&] { Record->SetParameter(Record, width, value); }).join();
                    lastSet = value == Last;
                    value = Last;
                    break;
                case BlockOnAudio: std::thread([&] { Process(block++); }).join(); break;
                case SetOnMain:
                    Record->SetParameter(Record, width, value);
                    lastSet = value == Last;
                    break;
                case Release: busy.reset(); break;
            }
        }
        ASSERT_TRUE(lastSet);
        EXPECT_NEAR(Record->GetParameter(Record, width), Last, 1e-6);
        EXPECT_NEAR(Core->GetParameter(width), Last, 1e-6);
        // Nothing older comes back later.
        Process(block++);
        EXPECT_NEAR(Core->GetParameter(width), Last, 1e-6);
    }
}

TEST_F(VST2ProductAutomation, AutomatingEveryParameterNeitherAllocatesNorWaitsOnTheAudioThread)
{
    constexpr long warmUp = 4, blocks = 120;
    const float values[] = {0.0f, 1.0f, 0.37f, 0.81f, 0.5f, 0.12f};
    const int count = Record->ParameterCount;
    ASSERT_GT(count, 0);
    // A note-on and note-off from the host in every block.
    MidiEvent notes[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        notes[i].Type = kEventMidi;
        notes[i].ByteSize = sizeof(MidiEvent);
        notes[i].DeltaFrames = 20 + i * 100;
        notes[i].MidiData[0] = char(i == 0 ? 0x90 : 0x80);
        notes[i].MidiData[1] = 60;
        notes[i].MidiData[2] = 90;
    }
    struct
    {
        Int32 EventCount;
        IntPtr Reserved;
        Event* List[2];
    } list = {2, 0, {reinterpret_cast<Event*>(&notes[0]), reinterpret_cast<Event*>(&notes[1])}};

    std::atomic<bool> finished{false};
    long allocations = 0, waits = 0;
    std::thread audio(
        [&]
        {
            for (long block = 0; block < warmUp + blocks; ++block)
            {
                const int64_t locksBefore = YSpinLock::GetWaitingLockCount();
                long counted = 0;
                {
                    YAllocationCounter counter;
                    // Every parameter moves before the block, as hosts play automation on the audio
                    // thread.
                    for (int k = 0; k < count; ++k)
                        Record->SetParameter(Record, k, values[size_t(k + block) % 6]);
                    Record->Dispatcher(Record, kEffectProcessEvents, 0, 0, &list, 0.0f);
                    Process(block);
                    counted = counter.GetCount();
                }
                if (block < warmUp)
                    continue;
                allocations += counted;
                waits += YSpinLock::GetWaitingLockCount() - locksBefore;
            }
            finished = true;
        });
    // The main thread meanwhile runs what the automation asked of it (updates, reloads).
    while (!finished.load())
        YMainLoop::Pump(2);
    audio.join();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(Adapter->GetDroppedIncomingEvents(), 0);

    // What the host set last reaches the effect once the main thread has run.
    const int model = Effect->GetModelCount() - 1;
    const int modelId = FindParameter("Model");
    const int eqId = FindParameter("EqEnabled");
    ASSERT_GE(modelId, 0);
    ASSERT_GE(eqId, 0);
    Record->SetParameter(Record, modelId, 1.0f);
    Record->SetParameter(Record, eqId, 1.0f);
    long block = warmUp + blocks;
    // Each step runs the main loop once and one block, until both arrived.
    YRunUntil([&] { return Effect->GetLoadedModel() == model && Effect->IsEqualizerActive(); },
              [&]
              {
                  YMainLoop::Pump(5);
                  Process(block++);
              },
              "model " + std::to_string(model) + " loads and the equalizer is on");
    for (float sample : Outputs[0])
        EXPECT_TRUE(std::isfinite(sample));
}

// An active preset chosen in the preset selector page's list while the editor's input runs on the
// library's message thread: nothing reaches the host there; its next call on its main thread has it
// read every value as it is now.
TEST_F(VST2ProductAutomation, AnActivePresetChosenOnTheSelectorHasTheHostReadEveryValueOnItsThread)
{
    const std::thread::id host = std::this_thread::get_id();
    const std::vector<YString> names{"Walnut Tower fast", "Oak Console slow"};
    const std::vector<int> presets = YVST3AdapterTestFactory::UseShippedActivePresets(*Core, names);
    const int fast = FindParameter("Fast");
    ASSERT_GE(fast, 0);
    RecordingHostCalls = true;
    for (size_t p = 0; p < names.size(); ++p)
    {
        const std::string where = names[p].ToStdString();
        ASSERT_GE(presets[p], 0) << where;
        TakeHostCalls();
        OnMessageThread(
            [&]
            {
                Core->CurrentActivePresetIndex = presets[p];
                Core->LoadActivePreset();
            });
        EXPECT_TRUE(TakeHostCalls().empty()) << where << ": the host was called from the message thread";
        EXPECT_EQ(Record->GetParameter(Record, fast), p == 0 ? 1.0f : 0.0f) << where;

        // The host idles on its main thread.
        Record->Dispatcher(Record, kEffectIdle, 0, 0, nullptr, 0.0f);
        std::vector<int> automated(size_t(Record->ParameterCount), 0);
        std::vector<float> last(size_t(Record->ParameterCount), -1.0f);
        for (const HostCall& call : TakeHostCalls())
        {
            EXPECT_EQ(call.Thread, host) << where << ": call-back " << call.Opcode << " off the host's thread";
            if (call.Opcode != kHostAutomate)
                continue;
            ASSERT_GE(call.Index, 0);
            ASSERT_LT(call.Index, Record->ParameterCount);
            ++automated[size_t(call.Index)];
            last[size_t(call.Index)] = call.Value;
        }
        // The host ends with every value as it is now.
        for (int i = 0; i < Record->ParameterCount; ++i)
        {
            EXPECT_GE(automated[size_t(i)], 1) << where << ": parameter " << i;
            EXPECT_EQ(last[size_t(i)], Record->GetParameter(Record, i)) << where << ": parameter " << i;
        }
    }
}

// The modulation wheel flips "Slow/fast switch" in a block while the editor is closed; the
// plug-in's timer then reports it on the library's message thread. The host hears it as one
// gesture on its main thread with its next call, never from the message thread.
TEST_F(VST2ProductAutomation, ASwitchTheEffectFlipsFromMIDIReachesTheHostOnItsThread)
{
    const std::thread::id host = std::this_thread::get_id();
    const int fast = FindParameter("Fast");
    ASSERT_GE(fast, 0);
    ASSERT_EQ(Core->GetParameter(fast), 0.0);
    MidiEvent wheel = {};
    wheel.Type = kEventMidi;
    wheel.ByteSize = sizeof(MidiEvent);
    wheel.DeltaFrames = 10;
    wheel.MidiData[0] = char(0xB0);
    wheel.MidiData[1] = 1;
    wheel.MidiData[2] = 127;
    struct
    {
        Int32 EventCount;
        IntPtr Reserved;
        Event* List[1];
    } list = {1, 0, {reinterpret_cast<Event*>(&wheel)}};
    RecordingHostCalls = true;
    TakeHostCalls();
    std::thread::id audioThread;
    std::thread audio(
        [&]
        {
            audioThread = std::this_thread::get_id();
            Record->Dispatcher(Record, kEffectProcessEvents, 0, 0, &list, 0.0f);
            Process(0);
            Process(1);
        });
    audio.join();
    ASSERT_EQ(Core->GetParameter(fast), 1.0);
    OnMessageThread([&] { Core->OnTimer(); });
    for (const HostCall& call : TakeHostCalls())
    {
        // The block may tell the value from the audio thread, as a value only.
        EXPECT_EQ(call.Thread, audioThread) << "call-back " << call.Opcode << " from the message thread";
        if (call.Thread == audioThread && call.Opcode != kHostGetTime)
            EXPECT_EQ(call.Opcode, kHostAutomate);
    }

    Record->Dispatcher(Record, kEffectIdle, 0, 0, nullptr, 0.0f);
    std::vector<std::pair<Int32, Int32>> heard;
    for (const HostCall& call : TakeHostCalls())
    {
        EXPECT_EQ(call.Thread, host) << "call-back " << call.Opcode << " off the host's thread";
        if (call.Index == fast)
            heard.emplace_back(call.Opcode, call.Index);
    }
    EXPECT_EQ(heard, (std::vector<std::pair<Int32, Int32>>{
                         {kHostBeginEdit, fast}, {kHostAutomate, fast}, {kHostEndEdit, fast}}));
}

// A host that records what it hears while the modulation wheel (controller 1) flips the rotors
// again and again, with the shipped active presets, whose first multiparameter ("Fast") is a
// switch with the rotors' "Slow/fast switch" as its first target: the wheel flips the switch and,
// through its assignment, the multiparameter, which moves its target back for the rest of the
// block until its own motion brings it where the wheel put it. The plug-in's timer passes the
// switch on right then, between the two blocks. Every value the host hears is the one the
// parameter holds at that moment, and after each step the host knows the plug-in's values; the
// multiparameter that follows the rotors (switched by the host, the wheel or the sustain pedal,
// controller 64) reaches the host too. With the editor closed, open and idled on the host's main
// thread, and open on a second thread of the host's; no call-back comes from the library's
// message thread.
TEST_F(VST2ProductAutomation, TheHostHearsTheSwitchAndTheMultiParameterFollowingItAsThePluginHoldsThem)
{
    const std::thread::id main = std::this_thread::get_id();
    const std::vector<int> presets = YVST3AdapterTestFactory::UseShippedActivePresets(*Core, {"Walnut Tower slow"});
    ASSERT_GE(presets[0], 0);
    OnMessageThread(
        [&]
        {
            Core->CurrentActivePresetIndex = presets[0];
            Core->LoadActivePreset();
        });
    const int fast = FindParameter("Fast");
    ASSERT_GE(fast, 0);
    YMultiParameter& multi = Core->GetMultiParameter(0);
    ASSERT_NE(multi.ValueAdapter, nullptr);
    const int follower = multi.ValueAdapter->FirstIndex;
    ASSERT_EQ(multi.Mode, MultiParameterSwitch);
    ASSERT_EQ(multi[0].index, fast);
    ASSERT_EQ(Core->GetParameter(fast), 0.0);

    // The editor over the offscreen window system.
    auto system = std::make_unique<YWindowSystemOffscreen>();
    YWindowSystemOffscreen* offscreen = system.get();
    auto windows = std::make_unique<YWindows>(std::move(system));
    YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
    YPluginEditor::Install();

    YHostThread audio, editor;
    // What the host knows of each parameter: what it heard last, or set itself.
    std::map<Int32, float> known;
    RecordingHostCalls = true;
    const auto listen = [&](const std::string& where)
    {
        for (const HostCall& call : TakeHostCalls())
        {
            EXPECT_TRUE(call.Thread == main || call.Thread == audio.GetId() || call.Thread == editor.GetId())
                << where << ": call-back " << call.Opcode << " off the host's threads";
            if (call.Opcode != kHostAutomate)
                continue;
            EXPECT_EQ(call.Value, call.Held) << where << ": parameter " << call.Index << " heard with " << call.Value
                                             << " while the plug-in held " << call.Held;
            known[call.Index] = call.Value;
        }
    };
    // The host's idle call: on its main thread, or where it calls the open editor.
    enum class Editor
    {
        Closed,
        OnMain,
        OnSecondThread,
    };
    Editor shown = Editor::Closed;
    const auto idle = [&]
    {
        switch (shown)
        {
            case Editor::Closed: Record->Dispatcher(Record, kEffectIdle, 0, 0, nullptr, 0.0f); break;
            case Editor::OnMain:
                Record->Dispatcher(Record, kEffectEditIdle, 0, 0, nullptr, 0.0f);
                offscreen->Pump();
                break;
            case Editor::OnSecondThread:
                RunAsMainThread(editor, "effEditIdle",
                                [&] { Record->Dispatcher(Record, kEffectEditIdle, 0, 0, nullptr, 0.0f); });
                offscreen->Pump();
                break;
        }
    };
    // The host reads every value to begin with.
    idle();
    listen("the preset");
    for (int i = 0; i < Record->ParameterCount; ++i)
        known[i] = Record->GetParameter(Record, i);

    long block = 0;
    const auto process = [&](int controller, int value)
    {
        audio.Call("the block",
                   [&]
                   {
                       if (controller >= 0)
                       {
                           MidiEvent event = {};
                           event.Type = kEventMidi;
                           event.ByteSize = sizeof(MidiEvent);
                           event.DeltaFrames = 100;
                           event.MidiData[0] = char(0xB0);
                           event.MidiData[1] = char(controller);
                           event.MidiData[2] = char(value);
                           struct
                           {
                               Int32 EventCount;
                               IntPtr Reserved;
                               Event* List[1];
                           } list = {1, 0, {reinterpret_cast<Event*>(&event)}};
                           Record->Dispatcher(Record, kEffectProcessEvents, 0, 0, &list, 0.0f);
                       }
                       Process(block++);
                   });
    };
    // After a step the host knows the switch and the multiparameter as the plug-in holds them.
    const auto expectKnown = [&](const std::string& where, float wanted)
    {
        EXPECT_EQ(Record->GetParameter(Record, fast), wanted) << where;
        EXPECT_EQ(Record->GetParameter(Record, follower), wanted) << where;
        EXPECT_EQ(known[fast], wanted) << where << ": the host's \"Slow/fast switch\"";
        EXPECT_EQ(known[follower], wanted) << where << ": the host's \"MultiParameter 1\"";
    };

    const std::pair<Editor, const char*> modes[] = {
        {Editor::Closed, "editor closed"},
        {Editor::OnMain, "editor open on the host's main thread"},
        {Editor::OnSecondThread, "editor open on a second host thread"},
    };
    for (const auto& [mode, name] : modes)
    {
        const std::string label = name;
        if (mode == Editor::OnMain)
        {
            ASSERT_EQ(Record->Dispatcher(Record, kEffectEditOpen, 0, 0, reinterpret_cast<void*>(0x400001), 0.0f), 1);
            offscreen->Pump();
        }
        if (mode == Editor::OnSecondThread)
        {
            IntPtr opened = 0;
            RunAsMainThread(editor, "effEditOpen",
                            [&] {
                                opened = Record->Dispatcher(Record, kEffectEditOpen, 0, 0,
                                                            reinterpret_cast<void*>(0x400001), 0.0f);
                            });
            ASSERT_EQ(opened, 1);
            offscreen->Pump();
        }
        shown = mode;
        idle();
        listen(label);

        // The modulation wheel, one step at a time.
        for (int step = 0; step < 20; ++step)
        {
            const std::string where = label + ", wheel step " + std::to_string(step);
            const float wanted = Record->GetParameter(Record, fast) < 0.5f ? 1.0f : 0.0f;
            process(1, wanted > 0.5f ? 127 : 0);
            // The timer right after the wheel's block, before the next one.
            OnMessageThread([&] { Core->OnTimer(); });
            process(-1, 0);
            idle();
            listen(where);
            expectKnown(where, wanted);
        }
        // The host's own switch, then the sustain pedal, each way.
        for (int step = 0; step < 4; ++step)
        {
            const bool pedal = step >= 2;
            const std::string where = label + (pedal ? ", pedal step " : ", host switch step ") + std::to_string(step);
            const float wanted = Record->GetParameter(Record, fast) < 0.5f ? 1.0f : 0.0f;
            if (pedal)
                process(64, wanted > 0.5f ? 127 : 0);
            else
            {
                Record->SetParameter(Record, fast, wanted);
                known[fast] = wanted;
                process(-1, 0);
            }
            OnMessageThread([&] { Core->OnTimer(); });
            process(-1, 0);
            idle();
            listen(where);
            expectKnown(where, wanted);
        }

        if (mode == Editor::OnMain)
            Record->Dispatcher(Record, kEffectEditClose, 0, 0, nullptr, 0.0f);
        if (mode == Editor::OnSecondThread)
            RunAsMainThread(editor, "effEditClose",
                            [&] { Record->Dispatcher(Record, kEffectEditClose, 0, 0, nullptr, 0.0f); });
        shown = Editor::Closed;
        idle();
        listen(label + ", closing");
        // The next host opens an editor of its own.
        Core->DestroyEditor();
    }
    RecordingHostCalls = false;
    YAudioPlugin::SetEditorMaker(nullptr);
    YAudioPlugin::SetWindowSystemStarter(nullptr);
    windows.reset();
}

} // namespace
