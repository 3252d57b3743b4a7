// The VST 3 adapter in-process, over the plug-in tests' small effect (a "Level" gain parameter,
// MIDI in and out): what a host's calls do to the plug-in, and what the plug-in's call-backs
// make the host see.
#include "hosts/vst3/YAudioPluginVST3Adapter.h"

#include "foundation/threads/YSpinLock.h"
#include "hosts/common/YPluginFactory.h"
#include "hosts/vst3/host/YVST3ComponentHandler.h"
#include "hosts/vst3/host/YVST3RunLoop.h"
#include "hosts/vst3/sdk/YVST3EventList.h"
#include "hosts/vst3/sdk/YVST3HostApplication.h"
#include "hosts/vst3/sdk/YVST3MemoryStream.h"
#include "hosts/vst3/sdk/YVST3ParameterChangeList.h"
#include "hosts/vst3/sdk/YVST3Speakers.h"
#include "hosts/vst3/sdk/YVST3String.h"
#include "tests/vst3adapter/YVST3AdapterTestFactory.h"
#include "tests/support/YLockHolder.h"
#include "tests/support/YVST3StereoBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace vst3;
using Call = YVST3ComponentHandler::CallKind;

constexpr int Frames = 256;

// One adapter as a host holds it, with a handler and the buffers and lists of one block.
class VST3Adapter : public ::testing::Test
{
protected:
    void SetUp() override { Create(YTestAudioPlugin::Layout()); }
    void TearDown() override { Destroy(); }

    void Create(const YTestAudioPlugin::Layout& layout)
    {
        YVST3AdapterTestFactory::NextLayout = layout;
        FUnknown* instance = YCreateVST3Instance(nullptr);
        ASSERT_NE(instance, nullptr);
        Adapter = static_cast<YAudioPluginVST3Adapter*>(static_cast<IAudioProcessor*>(instance));
        Plugin = static_cast<YTestAudioPlugin*>(&Adapter->GetPlugin());
        ASSERT_EQ(Adapter->initialize(static_cast<IHostApplication*>(Application)), kResultOk);
        Adapter->setComponentHandler(Handler);
        ProcessSetup setup{kRealtime, kSample32, Frames, 44100.0};
        ASSERT_EQ(Adapter->setupProcessing(setup), kResultOk);
        ASSERT_EQ(Adapter->setActive(1), kResultOk);
    }

    void Destroy()
    {
        if (Adapter == nullptr)
            return;
        Adapter->setActive(0);
        Adapter->terminate();
        static_cast<IAudioProcessor*>(Adapter)->release();
        Adapter = nullptr;
    }

    // One block of a constant input of 1.0 on both channels; answers the left output.
    std::vector<float> Process(int frames = Frames, bool withOutputEvents = true)
    {
        std::vector<float> left(static_cast<size_t>(frames), 1.0f), right = left;
        std::vector<float> outLeft(static_cast<size_t>(frames)), outRight = outLeft;
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), outRight.data()};
        YVST3StereoBlock block(in, out, frames);
        ProcessData& data = block.Data;
        data.inputParameterChanges = Changes;
        data.inputEvents = Events;
        data.outputEvents = withOutputEvents ? OutEvents : nullptr;
        data.processContext = Context;
        OutputChanges->Clear();
        data.outputParameterChanges = OutputChanges;
        EXPECT_EQ(static_cast<IAudioProcessor*>(Adapter)->process(data), kResultOk);
        Changes->Clear();
        Events->Clear();
        SilenceFlags = block.Outputs.silenceFlags;
        return outLeft;
    }

    // A call without samples that only hands over the queued parameter changes.
    void Flush()
    {
        ProcessData data{};
        data.symbolicSampleSize = kSample32;
        data.inputParameterChanges = Changes;
        EXPECT_EQ(static_cast<IAudioProcessor*>(Adapter)->process(data), kResultOk);
        Changes->Clear();
    }

    void AddPoint(ParamID id, int32 offset, ParamValue value)
    {
        int32 index = 0;
        IParamValueQueue* queue = Changes->addParameterData(id, index);
        ASSERT_NE(queue, nullptr);
        ASSERT_EQ(queue->addPoint(offset, value, index), kResultOk);
    }

    void AddNote(bool on, int32 offset, int16 channel, int16 pitch, float velocity)
    {
        Event event{};
        event.sampleOffset = offset;
        event.type = on ? Event::kNoteOnEvent : Event::kNoteOffEvent;
        if (on)
            event.noteOn = {channel, pitch, 0.0f, velocity, 0, -1};
        else
            event.noteOff = {channel, pitch, velocity, -1, 0.0f};
        ASSERT_EQ(Events->addEvent(event), kResultOk);
    }

    // The points of the last block's output changes, as (id, value); every point at the last frame.
    std::vector<std::pair<ParamID, ParamValue>> Reported()
    {
        std::vector<std::pair<ParamID, ParamValue>> points;
        for (int32 i = 0; i < OutputChanges->getParameterCount(); ++i)
        {
            IParamValueQueue* queue = OutputChanges->getParameterData(i);
            for (int32 p = 0; queue != nullptr && p < queue->getPointCount(); ++p)
            {
                int32 offset = -1;
                ParamValue value = -1.0;
                EXPECT_EQ(queue->getPoint(p, offset, value), kResultOk);
                EXPECT_EQ(offset, Frames - 1);
                points.emplace_back(queue->getParameterId(), value);
            }
        }
        return points;
    }

    // The plug-in anew with spare parameters 1 … count.
    void CreateWithSpares(int count)
    {
        Destroy();
        YTestAudioPlugin::Layout layout;
        layout.SpareParameters = count;
        Create(layout);
        ASSERT_NE(Plugin->Spares, nullptr);
        ASSERT_EQ(Plugin->GetParameterCount(), count + 1);
    }

    YAudioPluginVST3Adapter* Adapter = nullptr;
    YTestAudioPlugin* Plugin = nullptr;
    uint64 SilenceFlags = 0;           // of the output bus in the last block
    ProcessContext* Context = nullptr; // handed with each block when set
    YVST3HostApplication* Application = new YVST3HostApplication("Test Host");
    YVST3ComponentHandler* Handler = new YVST3ComponentHandler();
    YVST3ParameterChangeList* Changes = new YVST3ParameterChangeList(16, 16);
    YVST3ParameterChangeList* OutputChanges = new YVST3ParameterChangeList(16, 16);
    YVST3EventList* Events = new YVST3EventList(64);
    YVST3EventList* OutEvents = new YVST3EventList(4096);

public:
    ~VST3Adapter() override
    {
        for (FUnknown* object : std::initializer_list<FUnknown*>{
                 static_cast<IHostApplication*>(Application), static_cast<IComponentHandler*>(Handler),
                 static_cast<IParameterChanges*>(Changes), static_cast<IParameterChanges*>(OutputChanges),
                 static_cast<IEventList*>(Events), static_cast<IEventList*>(OutEvents)})
            object->release();
    }
};

TEST_F(VST3Adapter, InitialisationRegistersWithThePlugin)
{
    EXPECT_EQ(Plugin->GetHostName().ToStdString(), "Test Host");
    EXPECT_EQ(Plugin->GetHostFormat().ToStdString(), "VST3");
    EXPECT_EQ(Plugin->GetHostAdapter(), static_cast<YAudioPluginAdapter*>(Adapter));

    BusInfo info{};
    ASSERT_EQ(Adapter->getBusCount(kAudio, kInput), 1);
    ASSERT_EQ(Adapter->getBusInfo(kAudio, kInput, 0, info), kResultOk);
    EXPECT_EQ(YVST3String::FromString128(info.name).ToStdString(), "Stereo In");
    EXPECT_EQ(info.channelCount, 2);
    ASSERT_EQ(Adapter->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
    EXPECT_EQ(YVST3String::FromString128(info.name).ToStdString(), "Stereo Out");
    ASSERT_EQ(Adapter->getBusInfo(kEvent, kInput, 0, info), kResultOk);
    EXPECT_EQ(YVST3String::FromString128(info.name).ToStdString(), "Midi In");
    EXPECT_EQ(info.channelCount, 16);
    ASSERT_EQ(Adapter->getBusInfo(kEvent, kOutput, 0, info), kResultOk);
    EXPECT_EQ(YVST3String::FromString128(info.name).ToStdString(), "Midi Out");

    ParameterInfo parameter{};
    ASSERT_EQ(Adapter->getParameterInfo(0, parameter), kResultOk);
    EXPECT_EQ(parameter.id, 0u);
    EXPECT_EQ(YVST3String::FromString128(parameter.title).ToStdString(), "Level");
    EXPECT_EQ(Adapter->getParameterCount(), 1 + 1 + 130);
}

TEST_F(VST3Adapter, BusLayoutsFollowThePluginsBuses)
{
    const struct
    {
        int InputBuses, OutputBuses;
        std::vector<std::string> Inputs, Outputs;
        std::vector<uint32> InputFlags;
    } layouts[] = {
        {2, 1, {"Stereo In", "Sidechain"}, {"Stereo Out"}, {BusInfo::kDefaultActive, 0}},
        {0, 3, {}, {"Stereo Out 1", "Stereo Out 2", "Stereo Out 3"}, {}},
        {3, 1, {}, {"Stereo Out"}, {}},
    };
    for (const auto& layout : layouts)
    {
        Destroy();
        YTestAudioPlugin::Layout plugin;
        plugin.InputBuses = layout.InputBuses;
        plugin.OutputBuses = layout.OutputBuses;
        Create(plugin);
        ASSERT_EQ(Adapter->getBusCount(kAudio, kInput), static_cast<int32>(layout.Inputs.size()));
        ASSERT_EQ(Adapter->getBusCount(kAudio, kOutput), static_cast<int32>(layout.Outputs.size()));
        for (size_t i = 0; i < layout.Inputs.size(); ++i)
        {
            BusInfo info{};
            ASSERT_EQ(Adapter->getBusInfo(kAudio, kInput, static_cast<int32>(i), info), kResultOk);
            EXPECT_EQ(YVST3String::FromString128(info.name).ToStdString(), layout.Inputs[i]);
            EXPECT_EQ(info.flags, layout.InputFlags[i]);
        }
        for (size_t i = 0; i < layout.Outputs.size(); ++i)
        {
            BusInfo info{};
            ASSERT_EQ(Adapter->getBusInfo(kAudio, kOutput, static_cast<int32>(i), info), kResultOk);
            EXPECT_EQ(YVST3String::FromString128(info.name).ToStdString(), layout.Outputs[i]);
        }
    }
}

TEST_F(VST3Adapter, ArrangementChangesApplyEachSideOrAreRefused)
{
    const struct
    {
        SpeakerArrangement In, Out;
        tresult Result;
        int InChannels, OutChannels;
    } steps[] = {
        {SpeakerArr::kMono, SpeakerArr::kMono, kResultOk, 1, 1},
        {SpeakerArr::kStereo, SpeakerArr::kMono, kResultOk, 2, 1},   // the input side alone
        {SpeakerArr::kStereo, SpeakerArr::kStereo, kResultOk, 2, 2}, // the output side alone
        {SpeakerArr::kStereo, SpeakerArr::kStereo, kResultOk, 2, 2}, // no change
        {SpeakerArr::k80Music, SpeakerArr::k80Music, kResultFalse, 2, 2},
        {SpeakerArr::kMono, SpeakerArr::k51, kResultFalse, 1, 2},
    };
    for (const auto& step : steps)
    {
        SpeakerArrangement in = step.In, out = step.Out;
        EXPECT_EQ(Adapter->setBusArrangements(&in, 1, &out, 1), step.Result);
        SpeakerArrangement arrangement = 0;
        ASSERT_EQ(Adapter->getBusArrangement(kInput, 0, arrangement), kResultOk);
        EXPECT_EQ(GetChannelCount(arrangement), step.InChannels);
        ASSERT_EQ(Adapter->getBusArrangement(kOutput, 0, arrangement), kResultOk);
        EXPECT_EQ(GetChannelCount(arrangement), step.OutChannels);
        if (step.Result == kResultOk)
        {
            EXPECT_EQ(Plugin->GetHostInputChannels(), step.InChannels);
            EXPECT_EQ(Plugin->GetHostOutputChannels(), step.OutChannels);
        }
    }
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(Adapter->getBusArrangement(kOutput, 1, arrangement), kResultFalse);
    EXPECT_EQ(Adapter->setBusArrangements(nullptr, 1, nullptr, 0), kInvalidArgument);
}

TEST_F(VST3Adapter, EveryPointOfAQueueAppliesAtItsOffset)
{
    AddPoint(0, 10, 0.2);
    AddPoint(0, 200, 0.8);
    const std::vector<float> out = Process();
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[9], 1.0f);
    EXPECT_FLOAT_EQ(out[10], 0.2f);
    EXPECT_FLOAT_EQ(out[199], 0.2f);
    EXPECT_FLOAT_EQ(out[200], 0.8f);
    EXPECT_FLOAT_EQ(out[255], 0.8f);
    EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(0), 0.8);

    // A block without samples hands its changes over (a host's flush).
    AddPoint(0, 100, 0.1);
    ProcessData empty{};
    empty.inputParameterChanges = Changes;
    EXPECT_EQ(Adapter->process(empty), kResultOk);
    Changes->Clear();
    EXPECT_DOUBLE_EQ(Plugin->GetParameter(0), 0.1);
    EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(0), 0.1);
}

TEST_F(VST3Adapter, PointsOfBusyBlocksApplyAtTheNextProcessedBlock)
{
    // While another thread holds a processing lock (a set-up, or a change under ProcessingLock)
    // the blocks pass dry, not waited for, and their points are kept: the last one of each block,
    // in block order.
    const YLockHolder::Take holds[] = {[this](const std::function<void()>& held)
                                       {
                                           YAudioPlugin::SetupGuard setup(*Plugin);
                                           held();
                                       },
                                       [this](const std::function<void()>& held)
                                       {
                                           YAudioPlugin::ProcessingGuard processing(*Plugin);
                                           held();
                                       }};
    for (const YLockHolder::Take& hold : holds)
    {
        AddPoint(0, 0, 1.0);
        Process();
        YLockHolder holder(hold);
        AddPoint(0, 0, 0.3);
        EXPECT_FLOAT_EQ(Process()[0], 1.0f); // dry
        AddPoint(0, 100, 0.6);
        EXPECT_FLOAT_EQ(Process()[200], 1.0f);
        holder.Release();
        const std::vector<float> out = Process();
        EXPECT_FLOAT_EQ(out[0], 0.6f);
        EXPECT_FLOAT_EQ(out[255], 0.6f);
        EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(0), 0.6);
    }
}

TEST_F(VST3Adapter, BypassPointsSwitchAtHalf)
{
    const struct
    {
        double Value;
        bool Bypassed;
        const char* Text;
    } cases[] = {{0.7, true, "On"}, {0.5, false, "Off"}, {1.0, true, "On"}, {0.0, false, "Off"}};
    for (const auto& step : cases)
    {
        AddPoint(32767, 0, step.Value);
        Process();
        EXPECT_EQ(Plugin->IsBypassed(), step.Bypassed) << step.Value;
        EXPECT_EQ(Adapter->getParamNormalized(32767), step.Bypassed ? 1.0 : 0.0);
        String128 text{};
        ASSERT_EQ(Adapter->getParamStringByValue(32767, step.Value, text), kResultOk);
        EXPECT_EQ(YVST3String::FromString128(text).ToStdString(), step.Text);
    }
}

TEST_F(VST3Adapter, NoteEventsReachThePluginAsMIDI)
{
    AddNote(true, 0, 0, 60, 1.0f);
    AddNote(true, 10, 1, 64, 0.5f);
    AddNote(true, 20, 1, 64, 0.0f); // a note on without velocity ends the note
    Process();
    ASSERT_EQ(Plugin->NoteChanges, 3);
    EXPECT_EQ(Plugin->NoteKeys[0], 60);
    EXPECT_EQ(Plugin->NoteKeys[1], 64);
    EXPECT_EQ(Plugin->NotesHeld, 1);
    AddNote(false, 5, 0, 60, 0.0f);
    Process();
    EXPECT_EQ(Plugin->NotesHeld, 0);
}

TEST_F(VST3Adapter, EditsOfThePlugInAreClosedGesturesOnTheEditingThread)
{
    Adapter->SendAutomation(0, 0.3);
    Adapter->SendAutomation(0, 0.4);
    Adapter->SendAutomation(5, 0.4); // no such parameter
    auto calls = Handler->TakeCalls();
    ASSERT_EQ(calls.size(), 6u);
    const Call gesture[] = {Call::BeginEdit, Call::PerformEdit, Call::EndEdit};
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].Kind, gesture[i % 3]) << i;
        EXPECT_EQ(calls[i].Id, 0u);
        EXPECT_EQ(calls[i].Thread, std::this_thread::get_id());
    }
    EXPECT_DOUBLE_EQ(calls[1].Value, 0.3);
    EXPECT_DOUBLE_EQ(calls[4].Value, 0.4);
    // Blocks close nothing and report nothing the host was told.
    Plugin->SetParameter(0, false, 0.4);
    Process();
    EXPECT_TRUE(Handler->TakeCalls().empty());
    EXPECT_EQ(OutputChanges->getParameterCount(), 0);

    // All values at once: the host reads them again.
    Adapter->SendAllAutomation();
    calls = Handler->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Kind, Call::RestartComponent);
    EXPECT_EQ(calls[0].Flags, kParamValuesChanged);
}

// Values the plug-in replaces off the host's UI thread (its timer on the library's message thread)
// wait for that thread: its next call, or the timer the adapter keeps on a run loop the host
// context offers. Nothing reaches the handler from the other thread.
TEST_F(VST3Adapter, ValuesReplacedOffTheHostsThreadReachItOnTheContextsRunLoop)
{
    Destroy();
    auto* loop = new YVST3RunLoop();
    loop->UseManualClock();
    YVST3AdapterTestFactory::NextLayout = YTestAudioPlugin::Layout();
    FUnknown* instance = YCreateVST3Instance(nullptr);
    ASSERT_NE(instance, nullptr);
    Adapter = static_cast<YAudioPluginVST3Adapter*>(static_cast<IAudioProcessor*>(instance));
    Plugin = static_cast<YTestAudioPlugin*>(&Adapter->GetPlugin());
    ASSERT_EQ(Adapter->initialize(static_cast<IRunLoop*>(loop)), kResultOk);
    ASSERT_EQ(Adapter->setComponentHandler(Handler), kResultOk);
    Handler->TakeCalls();

    std::thread message(
        [&]
        {
            Plugin->SetParameter(0, false, 0.7);
            Adapter->SendAllAutomation();
        });
    message.join();
    EXPECT_TRUE(Handler->TakeCalls().empty());
    EXPECT_EQ(loop->RunOnce(0), 0) << "the timer ran before its time";
    loop->AdvanceClock(1000);
    EXPECT_EQ(loop->RunOnce(0), 1);
    auto calls = Handler->TakeCalls();
    ASSERT_EQ(calls.size(), 4u);
    const Call order[] = {Call::BeginEdit, Call::PerformEdit, Call::EndEdit, Call::RestartComponent};
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].Kind, order[i]) << i;
        EXPECT_EQ(calls[i].Thread, std::this_thread::get_id()) << i;
    }
    EXPECT_EQ(calls[1].Id, 0u);
    EXPECT_DOUBLE_EQ(calls[1].Value, 0.7);
    EXPECT_EQ(calls[3].Flags, kParamValuesChanged);
    // Once; the timer then finds nothing to tell.
    loop->AdvanceClock(1000);
    loop->RunOnce(0);
    EXPECT_TRUE(Handler->TakeCalls().empty());

    // Before the timer runs, the host's next call on its thread hears them.
    std::thread again(
        [&]
        {
            Plugin->SetParameter(0, false, 0.2);
            Adapter->SendAllAutomation();
        });
    again.join();
    EXPECT_TRUE(Handler->TakeCalls().empty());
    EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(0), 0.2);
    calls = Handler->TakeCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_DOUBLE_EQ(calls[1].Value, 0.2);

    // Terminated, the adapter leaves nothing registered.
    Destroy();
    loop->AdvanceClock(1000);
    EXPECT_EQ(loop->RunOnce(0), 0);
    loop->release();
}

TEST_F(VST3Adapter, AnEditGestureIsOneBeginEveryValueAndOneEnd)
{
    CreateWithSpares(1);
    Adapter->BeginAutomationGesture(0);
    Adapter->BeginAutomationGesture(0); // open already
    Adapter->BeginAutomationGesture(7); // no such parameter
    for (double value : {0.1, 0.2, 0.3})
        Adapter->SendAutomation(0, value);
    // Another parameter's report meanwhile is a gesture of its own.
    Adapter->SendAutomation(1, 0.6);
    Adapter->EndAutomationGesture(0);
    Adapter->EndAutomationGesture(0); // ended already
    Adapter->EndAutomationGesture(1); // never begun
    const auto calls = Handler->TakeCalls();
    const std::vector<std::pair<Call, ParamID>> expected = {
        {Call::BeginEdit, 0}, {Call::PerformEdit, 0}, {Call::PerformEdit, 0}, {Call::PerformEdit, 0},
        {Call::BeginEdit, 1}, {Call::PerformEdit, 1}, {Call::EndEdit, 1},     {Call::EndEdit, 0}};
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].Kind, expected[i].first) << i;
        EXPECT_EQ(calls[i].Id, expected[i].second) << i;
        EXPECT_EQ(calls[i].Thread, std::this_thread::get_id()) << i;
    }
    EXPECT_DOUBLE_EQ(calls[3].Value, 0.3);
    // After the end a report is a closed gesture again.
    Adapter->SendAutomation(0, 0.5);
    EXPECT_EQ(Handler->TakeCalls().size(), 3u);
}

TEST_F(VST3Adapter, ChangesMadeInProcessingAreOutputChangesOfTheirBlock)
{
    // A value the plug-in changed itself, as the effect flips a switch from MIDI.
    Plugin->SetParameter(0, false, 0.25);
    Process();
    ASSERT_EQ(OutputChanges->getParameterCount(), 1);
    IParamValueQueue* queue = OutputChanges->getParameterData(0);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->getParameterId(), 0u);
    ASSERT_EQ(queue->getPointCount(), 1);
    int32 offset = -1;
    ParamValue value = -1.0;
    ASSERT_EQ(queue->getPoint(0, offset, value), kResultOk);
    EXPECT_EQ(offset, Frames - 1);
    EXPECT_DOUBLE_EQ(value, 0.25);
    EXPECT_TRUE(Handler->TakeCalls().empty());
    // Told once: the next block reports nothing, nor does the timer's report of it afterwards
    // (the host hears at most that the values changed).
    Process();
    EXPECT_EQ(OutputChanges->getParameterCount(), 0);
    {
        YAudioPlugin::ProcessingReports reports(*Plugin);
        Plugin->SendAutomation(0, 0.25);
        Plugin->SendAllAutomation();
    }
    for (const auto& call : Handler->TakeCalls())
        EXPECT_EQ(call.Kind, Call::RestartComponent);

    // What the host sets in a block is no change to report, whatever the plug-in makes of it.
    AddPoint(0, 10, 0.7);
    Process();
    EXPECT_EQ(OutputChanges->getParameterCount(), 0);
    EXPECT_TRUE(Handler->TakeCalls().empty());
}

// However the plug-in changes a value, inside a block or between blocks as its timer reports
// what blocks changed, the host hears of it as an output change of the block, once. The spare
// parameter is one that the report's look at a few parameters in turn reaches only much later.
TEST_F(VST3Adapter, EveryWayAPlugInChangesAValueIsAnOutputChangeOfTheBlock)
{
    CreateWithSpares(255);
    const int index = 200;
    double& stored = Plugin->Spares->Values[size_t(index - Plugin->Spares->FirstIndex)];
    YTestAudioPlugin& plugin = *Plugin;
    const struct
    {
        const char* Name;
        bool InBlock; // else on this thread before the block
        std::function<void(double)> Change;
    } cases[] = {
        {"set through the plug-in, as modulation sets its targets", true,
         [&](double v) { plugin.SetParameter(index, false, v); }},
        {"set when it differs, as a controller's link does", true,
         [&](double v) { plugin.SetParameterIfChanged(index, false, v); }},
        {"stored and reported", true,
         [&](double v)
         {
             stored = v;
             plugin.SendAutomation(index, v);
         }},
        {"stored and every value reported", true,
         [&](double v)
         {
             stored = v;
             plugin.SendAllAutomation();
         }},
        {"stored and noted", true,
         [&](double v)
         {
             stored = v;
             plugin.NoteParameterChange(index);
         }},
        {"stored and every value noted, as the effect's own changes are", true,
         [&](double v)
         {
             stored = v;
             plugin.NoteParameterChange(YAudioPluginAdapter::AllParameters);
         }},
        {"set on another thread while the block runs", true,
         [&](double v) { std::thread([&] { plugin.SetParameter(index, false, v); }).join(); }},
        {"stored and reported by the timer", false,
         [&](double v)
         {
             stored = v;
             YAudioPlugin::ProcessingReports reports(plugin);
             plugin.SendAutomation(index, v);
         }},
    };
    double value = 0.05;
    for (const auto& c : cases)
    {
        value += 0.1;
        if (c.InBlock)
            Plugin->InBlock = [&] { c.Change(value); };
        else
            c.Change(value);
        Process();
        Plugin->InBlock = nullptr;
        EXPECT_EQ(Reported(), (std::vector<std::pair<ParamID, ParamValue>>{{ParamID(index), value}})) << c.Name;
        EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(ParamID(index)), value) << c.Name;
        // Told once.
        Process();
        EXPECT_TRUE(Reported().empty()) << c.Name;
    }
    EXPECT_TRUE(Handler->TakeCalls().empty()) << "a change of processing became an edit";

    // Every value replaced by the timer (a preset trigger's load) is no change of a block: the
    // host hears it at once on its thread, and no block reports it again.
    value += 0.1;
    stored = value;
    {
        YAudioPlugin::ProcessingReports reports(plugin);
        plugin.SendAllAutomation();
    }
    const auto calls = Handler->TakeCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].Kind, Call::PerformEdit);
    EXPECT_EQ(calls[1].Id, ParamID(index));
    EXPECT_DOUBLE_EQ(calls[1].Value, value);
    EXPECT_EQ(calls[3].Kind, Call::RestartComponent);
    Process();
    EXPECT_TRUE(Reported().empty());
}

TEST_F(VST3Adapter, BlocksWithoutChangesOfThePlugInReportNone)
{
    CreateWithSpares(100);
    // Rounds of blocks, alone and with values the host sets.
    for (int block = 0; block < 300; ++block)
    {
        if (block >= 150)
            AddPoint(ParamID(1 + block % 100), block % Frames, 0.5);
        Process();
        ASSERT_TRUE(Reported().empty()) << block;
    }
    // A block where the host sets one value and the plug-in changes another reports only the latter.
    AddPoint(10, 0, 0.25);
    Plugin->InBlock = [&] { Plugin->SetParameter(90, false, 0.75); };
    Process();
    Plugin->InBlock = nullptr;
    EXPECT_EQ(Reported(), (std::vector<std::pair<ParamID, ParamValue>>{{90, 0.75}}));
    EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(10), 0.25);
}

TEST_F(VST3Adapter, AChangeThatNothingAnnouncedReachesTheHostWithinARound)
{
    CreateWithSpares(100);
    Plugin->Spares->Values[size_t(80 - Plugin->Spares->FirstIndex)] = 0.4;
    int reports = 0;
    for (int block = 0; block < 2 * Plugin->GetParameterCount(); ++block)
    {
        Process();
        for (const auto& point : Reported())
        {
            EXPECT_EQ(point, (std::pair<ParamID, ParamValue>(80, 0.4)));
            ++reports;
        }
    }
    EXPECT_EQ(reports, 1);
}

TEST_F(VST3Adapter, ChangesAFullListLeftOutAreReportedWithTheNextBlock)
{
    CreateWithSpares(255);
    auto* narrow = new YVST3ParameterChangeList(1, 1);
    std::swap(OutputChanges, narrow);
    Plugin->InBlock = [&]
    {
        Plugin->SetParameter(150, false, 0.3);
        Plugin->SetParameter(250, false, 0.6);
    };
    Process();
    Plugin->InBlock = nullptr;
    const auto first = Reported();
    Process();
    const auto second = Reported();
    Process();
    const auto third = Reported();
    std::swap(OutputChanges, narrow);
    narrow->release();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(first[0].first, second[0].first);
    for (const auto& point : {first[0], second[0]})
        EXPECT_DOUBLE_EQ(point.second, point.first == 150 ? 0.3 : 0.6) << point.first;
    EXPECT_TRUE(third.empty());
}

TEST_F(VST3Adapter, BypassAndLatencyReports)
{
    Plugin->SetBypass(true);
    Adapter->SendBypassAutomation();
    Adapter->ReportLatency();
    const auto calls = Handler->TakeCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].Kind, Call::BeginEdit);
    EXPECT_EQ(calls[1].Kind, Call::PerformEdit);
    EXPECT_EQ(calls[1].Id, 32767u);
    EXPECT_EQ(calls[1].Value, 1.0);
    EXPECT_EQ(calls[2].Kind, Call::EndEdit);
    EXPECT_EQ(calls[3].Kind, Call::RestartComponent);
    EXPECT_EQ(calls[3].Flags, kLatencyChanged);

    Adapter->setComponentHandler(nullptr);
    Adapter->SendAutomation(0, 0.2);
    Adapter->ReportLatency();
    EXPECT_TRUE(Handler->TakeCalls().empty());
}

TEST_F(VST3Adapter, LatencyChangedDuringActivationRestartsNothing)
{
    Handler->TakeCalls();
    Plugin->Latency = 32;
    ASSERT_EQ(Adapter->setActive(1), kResultOk);
    EXPECT_TRUE(Handler->TakeCalls().empty());
    EXPECT_EQ(Adapter->getLatencySamples(), 32u);

    Plugin->Configure(48, 0);
    const auto calls = Handler->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Kind, Call::RestartComponent);
    EXPECT_EQ(calls[0].Flags, kLatencyChanged);
}

TEST_F(VST3Adapter, TransportFillsTheTimeInformation)
{
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid |
                    ProcessContext::kTimeSigValid | ProcessContext::kBarPositionValid | ProcessContext::kCycleActive;
    context.projectTimeSamples = 88200;
    context.projectTimeMusic = 8.5;
    context.barPositionMusic = 5.9;
    context.tempo = 90.0;
    context.timeSigNumerator = 6;
    context.timeSigDenominator = 8;
    context.cycleStartMusic = 4.0;
    context.cycleEndMusic = 12.0;
    Context = &context;
    Process();
    const YHostTimeInfo& time = Plugin->TimeInfo;
    EXPECT_EQ(time.Tempo, 90.0);
    EXPECT_EQ(time.PositionPPQ, 8.5);
    EXPECT_EQ(time.SamplePosition, 88200.0);
    EXPECT_EQ(time.Numerator, 6);
    EXPECT_EQ(time.Denominator, 8);
    EXPECT_EQ(time.BarStartPPQ, 6.0); // to the nearest half quarter note
    EXPECT_EQ(time.LoopStart, 4.0);
    EXPECT_EQ(time.LoopEnd, 12.0);
    EXPECT_TRUE(time.Playing);
    EXPECT_TRUE(time.PositionJumped);
    EXPECT_TRUE(time.TransportChanged);
    EXPECT_TRUE(time.PositionValid);
    EXPECT_TRUE(time.TempoValid);
    EXPECT_EQ(Plugin->PiecePositions[Plugin->PieceCount - 1], 8.5);

    // Without a musical position the adapter runs its own; a cleared cycle flag means no loop.
    context.state = ProcessContext::kTempoValid;
    context.tempo = 120.0;
    Process(Frames);
    EXPECT_EQ(time.PositionPPQ, 0.0);
    EXPECT_FALSE(time.Playing);
    EXPECT_TRUE(time.TransportChanged);
    EXPECT_FALSE(time.PositionJumped);
    EXPECT_EQ(time.Numerator, 4);
    EXPECT_EQ(time.BarStartPPQ, 0.0);
    EXPECT_EQ(time.LoopStart, -1.0);
    EXPECT_EQ(time.LoopEnd, -1.0);
    Process(Frames);
    EXPECT_DOUBLE_EQ(time.PositionPPQ, Frames * 120.0 / (44100.0 * 60.0));
    EXPECT_FALSE(time.TransportChanged);
    Context = nullptr;
}

TEST_F(VST3Adapter, BarStartWithoutTheHostsBarPositionFollowsTheMeter)
{
    const struct
    {
        double Position;
        int32 Numerator, Denominator;
        double BarStart;
    } cases[] = {{7.0, 6, 8, 6.0}, {4.5, 6, 8, 3.0}, {13.0, 5, 4, 10.0}, {2.9, 3, 8, 1.5},
                 {5.5, 4, 4, 4.0}, {9.0, 2, 2, 8.0}, {7.25, 7, 8, 7.0},  {6.9, 7, 8, 3.5}};
    for (const auto& c : cases)
    {
        ProcessContext context{};
        context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid |
                        ProcessContext::kProjectTimeMusicValid | ProcessContext::kTimeSigValid;
        context.projectTimeMusic = c.Position;
        context.tempo = 120.0;
        context.timeSigNumerator = c.Numerator;
        context.timeSigDenominator = c.Denominator;
        Context = &context;
        Process();
        EXPECT_DOUBLE_EQ(Plugin->TimeInfo.BarStartPPQ, c.BarStart)
            << c.Position << " in " << c.Numerator << "/" << c.Denominator;
    }
    Context = nullptr;
}

TEST_F(VST3Adapter, HostValuesOnAnotherThreadCountWhileThisThreadSuppresses)
{
    Plugin->BeginSuppressAutomation();
    std::thread audio(
        [&]
        {
            AddPoint(0, 0, 0.25);
            Process();
        });
    audio.join();
    EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(0), 0.25);
    // The same thread's echo is dropped.
    AddPoint(0, 0, 0.75);
    Process();
    Plugin->EndSuppressAutomation();
    EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(0), 0.25);
}

TEST_F(VST3Adapter, OutgoingMIDIBecomesHostEvents)
{
    const struct
    {
        YMIDIMessage Message;
        uint16 Type;
    } cases[] = {
        {{0x91, 60, 127, 0}, Event::kNoteOnEvent},        {{0x91, 60, 0, 0}, Event::kNoteOffEvent},
        {{0x82, 61, 64, 0}, Event::kNoteOffEvent},        {{0xB3, 7, 100, 0}, Event::kLegacyMIDICCOutEvent},
        {{0xE0, 0, 64, 0}, Event::kLegacyMIDICCOutEvent}, {{0xA0, 60, 10, 0}, Event::kPolyPressureEvent},
    };
    const int64_t waits = YSpinLock::GetWaitingLockCount();
    for (const auto& step : cases)
        Plugin->GenerateMIDIEvent(7, step.Message);
    Plugin->GenerateMIDIEvent(7, {0x40, 0, 0, 0}); // no status byte
    Plugin->GenerateMIDIEvent(7, {0xF8, 0, 0, 0}); // system messages have no event form
    EXPECT_EQ(YSpinLock::GetWaitingLockCount(), waits) << "the audio thread only tries the list's lock";
    Process();
    ASSERT_EQ(OutEvents->getEventCount(), 6);
    for (int i = 0; i < 6; ++i)
    {
        Event event{};
        ASSERT_EQ(OutEvents->getEvent(i, event), kResultOk);
        EXPECT_EQ(event.type, cases[i].Type) << i;
        EXPECT_EQ(event.sampleOffset, 7);
    }
    Event first{};
    OutEvents->getEvent(0, first);
    EXPECT_EQ(first.noteOn.channel, 1);
    EXPECT_EQ(first.noteOn.pitch, 60);
    EXPECT_FLOAT_EQ(first.noteOn.velocity, 1.0f);
    EXPECT_EQ(first.noteOn.noteId, -1);
    OutEvents->Clear();
}

TEST_F(VST3Adapter, OutgoingMIDIIsCappedAndDroppedWithoutAnOutputList)
{
    for (int i = 0; i < 3 * YAudioPluginVST3Adapter::MaxOutgoingEvents; ++i)
        Plugin->GenerateMIDIEvent(i % Frames, {0x90, 60, 100, 0});
    Process();
    EXPECT_EQ(OutEvents->getEventCount(), YAudioPluginVST3Adapter::MaxOutgoingEvents);
    OutEvents->Clear();

    Plugin->GenerateMIDIEvent(0, {0x90, 60, 100, 0});
    Process(Frames, false);
    Process();
    EXPECT_EQ(OutEvents->getEventCount(), 0);
}

TEST_F(VST3Adapter, TailAndLatency)
{
    Plugin->Tail = -1;
    EXPECT_EQ(Adapter->getTailSamples(), 0xFFFFFFFFu);
    Plugin->Tail = 512;
    EXPECT_EQ(Adapter->getTailSamples(), 512u);
    Plugin->Configure(64, 0);
    EXPECT_EQ(Adapter->getLatencySamples(), 64u);
}

TEST_F(VST3Adapter, ProcessingSetUpRoundsTheRate)
{
    ProcessSetup setup{kOffline, kSample32, 512, 48000.6};
    ASSERT_EQ(Adapter->setupProcessing(setup), kResultOk);
    EXPECT_EQ(Plugin->GetHostSampleRate(), 48001.0);
    EXPECT_EQ(Plugin->GetMaxBlockLength(), 512);
    ProcessSetup doubles{kRealtime, kSample64, 512, 44100.0};
    EXPECT_EQ(Adapter->setupProcessing(doubles), kResultFalse);
    EXPECT_EQ(Plugin->GetHostSampleRate(), 48001.0);
}

// A host stream that never ends.
class EndlessStream : public YVST3Object<IBStream>
{
public:
    tresult read(void* buffer, int32 byteCount, int32* bytesRead) override
    {
        std::memset(buffer, 'x', static_cast<size_t>(byteCount));
        *bytesRead = byteCount;
        return kResultOk;
    }
    tresult write(void*, int32, int32*) override { return kResultFalse; }
    tresult seek(int64, int32, int64*) override { return kResultFalse; }
    tresult tell(int64*) override { return kResultFalse; }
};

TEST_F(VST3Adapter, EndlessStateStreamIsRefused)
{
    auto* stream = new EndlessStream();
    EXPECT_EQ(Adapter->setState(stream), kResultFalse);
    stream->release();
    EXPECT_EQ(Adapter->getState(nullptr), kInvalidArgument);
}

TEST_F(VST3Adapter, OnlyLiveInstancesAreCounted)
{
    const int32_t live = YPluginInstanceCount.load();
    YVST3AdapterTestFactory::FailNextCreation = true;
    EXPECT_EQ(YCreateVST3Instance(nullptr), nullptr);
    EXPECT_EQ(YPluginInstanceCount.load(), live);
    FUnknown* another = YCreateVST3Instance(nullptr);
    ASSERT_NE(another, nullptr);
    EXPECT_EQ(YPluginInstanceCount.load(), live + 1);
    another->release();
    EXPECT_EQ(YPluginInstanceCount.load(), live);
}

// A value the host sets is the plug-in's at once, without a block; while the plug-in is busy it
// reads back and the next block (or the state) takes it; a loaded state replaces it.
TEST_F(VST3Adapter, AHostValueIsThePlugInsAtOnceOrWhenBusyWithTheNextBlock)
{
    ASSERT_EQ(Adapter->setParamNormalized(0, 0.3), kResultOk);
    EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(0), 0.3);
    EXPECT_DOUBLE_EQ(Plugin->GetParameter(0), 0.3);
    ASSERT_EQ(Adapter->setParamNormalized(YAudioPluginVST3Adapter::BypassParameterID, 1.0), kResultOk);
    EXPECT_TRUE(Plugin->IsBypassed());
    ASSERT_EQ(Adapter->setParamNormalized(YAudioPluginVST3Adapter::BypassParameterID, 0.0), kResultOk);
    EXPECT_FALSE(Plugin->IsBypassed());

    // Busy (a set-up on another thread): the value reads back, and the next block or the state
    // takes it; the host does not hear its own value back.
    for (const char* taker : {"block", "state"})
    {
        SCOPED_TRACE(taker);
        const double value = taker[0] == 'b' ? 0.6 : 0.25;
        {
            YGuardHolder<YAudioPlugin::SetupGuard> busy(*Plugin);
            ASSERT_EQ(Adapter->setParamNormalized(0, value), kResultOk);
            EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(0), value);
        }
        EXPECT_NE(Plugin->GetParameter(0), value);
        if (taker[0] == 'b')
        {
            Process();
        }
        else
        {
            auto* saved = new YVST3MemoryStream();
            ASSERT_EQ(Adapter->getState(saved), kResultOk);
            saved->release();
        }
        EXPECT_DOUBLE_EQ(Plugin->GetParameter(0), value);
        EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(0), value);
    }
    EXPECT_TRUE(Handler->TakeCalls().empty()) << "the host's own values went back to it";

    // Values outside 0..1 are held to it; controller ids keep the base's values.
    ASSERT_EQ(Adapter->setParamNormalized(0, 7.0), kResultOk);
    EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(0), 1.0);
    ASSERT_EQ(Adapter->setParamNormalized(0, std::nan("")), kResultOk);
    EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(0), 0.0);
    EXPECT_EQ(Adapter->setParamNormalized(10007, 0.5), kResultOk);
    EXPECT_EQ(Adapter->setParamNormalized(9000, 0.5), kResultFalse);

    // A loaded state (through either state call) replaces a value that waits.
    const std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?><settings/>";
    for (bool component : {false, true})
    {
        {
            YGuardHolder<YAudioPlugin::SetupGuard> busy(*Plugin);
            ASSERT_EQ(Adapter->setParamNormalized(0, 0.9), kResultOk);
        }
        auto* stream = new YVST3MemoryStream(document.data(), static_cast<int>(document.size()));
        EXPECT_EQ(component ? Adapter->setComponentState(stream) : Adapter->setState(stream), kResultOk);
        stream->release();
        EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(0), Plugin->GetParameter(0)) << component;
        Process();
        EXPECT_NE(Plugin->GetParameter(0), 0.9) << component;
    }
}

// The plug-in's own edit replaces a host's value that waits; the echo of a report (the host
// hands the value back inside its performEdit, or later) changes nothing.
TEST_F(VST3Adapter, PlugInEditReplacesTheHostsValueAndItsEchoChangesNothing)
{
    {
        YGuardHolder<YAudioPlugin::SetupGuard> busy(*Plugin);
        ASSERT_EQ(Adapter->setParamNormalized(0, 0.3), kResultOk);
    }
    Plugin->SetParameter(0, false, 0.45);
    Adapter->SendAutomation(0, 0.45);
    EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(0), 0.45);
    Process();
    EXPECT_DOUBLE_EQ(Plugin->GetParameter(0), 0.45);
    ASSERT_EQ(Adapter->setParamNormalized(YAudioPluginVST3Adapter::BypassParameterID, 1.0), kResultOk);
    Plugin->SetBypass(false);
    Adapter->SendBypassAutomation();
    EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(YAudioPluginVST3Adapter::BypassParameterID), 0.0);

    // A host that answers each edit with the value (inside performEdit), and one that hands
    // the value it was told back later, while the plug-in has gone on.
    Handler->OnPerformEdit = [&](vst3::ParamID id, double value) { Adapter->setParamNormalized(id, value); };
    Plugin->SetParameter(0, false, 0.7);
    Adapter->SendAutomation(0, 0.7);
    Handler->OnPerformEdit = nullptr;
    EXPECT_DOUBLE_EQ(Plugin->GetParameter(0), 0.7);
    Plugin->SetParameter(0, false, 0.8);
    ASSERT_EQ(Adapter->setParamNormalized(0, static_cast<float>(0.7)), kResultOk);
    EXPECT_DOUBLE_EQ(Plugin->GetParameter(0), 0.8);
}

// A host that sets a parameter through its blocks and then, through the controller alone, a value
// one of those blocks carried before (pluginval draws the same random values in its automation and
// its parameter fuzzing): the value is the host's newest, and the plug-in and its next block take it.
// A late copy of the value the last block carried is not.
TEST_F(VST3Adapter, AControllerValueOlderBlocksCarriedIsTakenALateCopyOfTheLastIsNot)
{
    AddPoint(0, 0, 0.93);
    Process();
    AddPoint(0, 0, 0.5);
    Process();
    ASSERT_EQ(Adapter->setParamNormalized(0, 0.93), kResultOk);
    AddPoint(YAudioPluginVST3Adapter::BypassParameterID, 0, 1.0);
    Process();
    AddPoint(YAudioPluginVST3Adapter::BypassParameterID, 0, 0.0);
    Process();
    ASSERT_EQ(Adapter->setParamNormalized(YAudioPluginVST3Adapter::BypassParameterID, 1.0), kResultOk);
    EXPECT_DOUBLE_EQ(Plugin->GetParameter(0), 0.93);
    EXPECT_TRUE(Plugin->IsBypassed());
    auto* saved = new YVST3MemoryStream();
    ASSERT_EQ(Adapter->getState(saved), kResultOk);
    saved->release();
    Process();
    EXPECT_DOUBLE_EQ(Plugin->GetParameter(0), 0.93);
    EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(0), 0.93);
    EXPECT_TRUE(Plugin->IsBypassed());
    EXPECT_TRUE(Handler->TakeCalls().empty()) << "the host's own values went back to it";

    // A copy of the value the last block carried, handed over after the plug-in changed the value
    // itself and the host carried that back as an echo, is old.
    AddPoint(0, 0, 0.61);
    Process();
    Plugin->SetParameter(0, false, 0.375);
    Adapter->SendAutomation(0, 0.375);
    AddPoint(0, 0, 0.375);
    Process();
    ASSERT_EQ(Adapter->setParamNormalized(0, 0.61), kResultOk);
    EXPECT_DOUBLE_EQ(Plugin->GetParameter(0), 0.375);
    EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(0), 0.375);
}

TEST_F(VST3Adapter, FlushAppliesBypassAndParameters)
{
    AddPoint(YAudioPluginVST3Adapter::BypassParameterID, 0, 1.0);
    AddPoint(0, 0, 0.5);
    Flush();
    EXPECT_TRUE(Plugin->IsBypassed());
    EXPECT_DOUBLE_EQ(Adapter->getParamNormalized(YAudioPluginVST3Adapter::BypassParameterID), 1.0);
    EXPECT_DOUBLE_EQ(Plugin->GetParameter(0), 0.5);
    AddPoint(YAudioPluginVST3Adapter::BypassParameterID, 0, 0.0);
    Flush();
    EXPECT_FALSE(Plugin->IsBypassed());
}

TEST_F(VST3Adapter, SilentOutputIsFlagged)
{
    Process();
    EXPECT_EQ(SilenceFlags, 0u);
    AddPoint(0, 0, 0.0);
    Process();
    EXPECT_EQ(SilenceFlags, 0b11u);
    AddPoint(0, 100, 1.0);
    Process();
    EXPECT_EQ(SilenceFlags, 0u);
}

TEST_F(VST3Adapter, TailOfThePlugInIsReported)
{
    Plugin->Tail = 4410;
    EXPECT_EQ(static_cast<IAudioProcessor*>(Adapter)->getTailSamples(), 4410u);
    Plugin->Tail = -1;
    EXPECT_EQ(static_cast<IAudioProcessor*>(Adapter)->getTailSamples(), kInfiniteTail);
}

} // namespace
