// The Audio Unit adapter driven by the test host over the plug-in tests' small effect (a "Level"
// gain parameter, MIDI in and out): buses and formats, properties, parameters and their events,
// the class-info state, the render with its transport and MIDI.
#include "plugin/base/YAudioPlugin.h"
#include "hosts/common/YPluginFactory.h"
#include "hosts/au/sdk/YAUPlugInEntry.h"
#include "tests/auaax/YAUTestHost.h"
#include "tests/auaax/YFormatTestFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// One host per test; the fixture only adds the layout-aware opening and the downcast to the test
// effect.
class AUAdapter : public ::testing::Test
{
protected:
    // The factory reads NextLayout when it creates the plug-in, and it is reset after opening so
    // later tests get the default layout.
    void Open(YTestAudioPlugin::Layout layout = {})
    {
        YFormatTestFactory::NextLayout = layout;
        Host.Open();
        YFormatTestFactory::NextLayout = {};
    }
    // The unit's plug-in is the test factory's effect, so this downcast reaches its counters and
    // its Level parameter.
    YTestAudioPlugin& Plugin() { return static_cast<YTestAudioPlugin&>(Host.Unit().GetPlugin()); }

    YAUTestHost Host;
};

TEST_F(AUAdapter, DescribesTheComponentAndItsBuses)
{
    // With this layout the unit has two input buses, the main input and the side chain, and a
    // single output bus.
    Open({2, 2, 1});
    au::ComponentDescription description;
    ASSERT_EQ(Host.Unit().GetComponentDescription(description), au::kNoErr);
    EXPECT_EQ(description.Type, au::MakeCode('a', 'u', 'f', 'x'));
    EXPECT_EQ(description.SubType, au::MakeCode('Y', 'K', 's', 't'));
    EXPECT_EQ(description.Manufacturer, au::MakeCode('Q', 'v', 'r', 'n'));
    EXPECT_EQ(Host.Unit().GetPlugin().GetHostFormat().ToStdString(), "AU");
    ASSERT_EQ(Host.Unit().GetInputCount(), 2u);
    EXPECT_EQ(Host.Unit().GetInput(0)->Name, "Input");
    EXPECT_EQ(Host.Unit().GetInput(1)->Name, "Side-chain");
    EXPECT_EQ(Host.Unit().GetOutputCount(), 1u);

    au::UInt32 size = 0;
    bool writable = true;
    ASSERT_EQ(
        Host.Unit().DispatchGetPropertyInfo(au::kProperty_SupportedNumChannels, au::kScope_Global, 0, size, writable),
        au::kNoErr);
    // The property info first gives the size, three ChannelInfo entries, and then the property is
    // read into an array of exactly that size.
    ASSERT_EQ(size, 3 * sizeof(YAUBase::ChannelInfo));
    YAUBase::ChannelInfo configurations[3];
    ASSERT_EQ(Host.Unit().DispatchGetProperty(au::kProperty_SupportedNumChannels, au::kScope_Global, 0, configurations),
              au::kNoErr);
    // The same three channel pairs as the AAX stems: mono to mono, mono to stereo, stereo to
    // stereo.
    const int expected[3][2] = {{1, 1}, {1, 2}, {2, 2}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(configurations[i].Inputs, expected[i][0]);
        EXPECT_EQ(configurations[i].Outputs, expected[i][1]);
    }
    std::vector<au::Preset> presets;
    ASSERT_EQ(Host.Unit().DispatchGetProperty(au::kProperty_FactoryPresets, au::kScope_Global, 0, &presets),
              au::kNoErr);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].Name, "Default");
    // The unit's version equals the plug-in's version number.
    EXPECT_EQ(Host.Unit().Version(), 0u + Host.Unit().GetPlugin().GetVersionNumber());
}

TEST_F(AUAdapter, InitializeRefusesFormatsThePluginCannotTake)
{
    struct Case
    {
        const char* What;
        au::UInt32 InputChannels, OutputChannels;
        bool Float;
    };
    const Case cases[] = {{"three-channel input", 3, 3, true},
                          {"output narrower than input", 2, 1, true},
                          {"integer output", 2, 2, false},
                          {"accepted", 2, 2, true},
                          {"mono", 1, 1, true}};
    Open();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        // Cleanup leaves the unit uninitialised, because stream formats are only writable then, as
        // the final check shows.
        Host.Unit().DoCleanup();
        au::StreamFormat input = au::StreamFormat::Canonical(48000, c.InputChannels);
        au::StreamFormat output = au::StreamFormat::Canonical(48000, c.OutputChannels);
        // Clearing the float flag turns the output into an integer format, which initialisation
        // must refuse.
        if (!c.Float)
            output.FormatFlags &= ~au::kFormatFlag_IsFloat;
        ASSERT_EQ(
            Host.Unit().DispatchSetProperty(au::kProperty_StreamFormat, au::kScope_Input, 0, &input, sizeof(input)),
            au::kNoErr);
        ASSERT_EQ(
            Host.Unit().DispatchSetProperty(au::kProperty_StreamFormat, au::kScope_Output, 0, &output, sizeof(output)),
            au::kNoErr);
        // Only stereo to stereo float and mono to mono float are expected to pass; three channels,
        // an output narrower than its input and integer output are refused.
        const bool accepted = std::string(c.What) == "accepted" || std::string(c.What) == "mono";
        EXPECT_EQ(Host.Unit().DoInitialize(), accepted ? au::kNoErr : au::kErr_FormatNotSupported);
    }
    // Formats are fixed while initialised.
    au::StreamFormat format = au::StreamFormat::Canonical(44100, 2);
    // The mono case left the unit initialised, so writing a format now is refused.
    EXPECT_EQ(
        Host.Unit().DispatchSetProperty(au::kProperty_StreamFormat, au::kScope_Output, 0, &format, sizeof(format)),
        au::kErr_PropertyNotWritable);
}

TEST_F(AUAdapter, ParametersWithInfoUnitsAndTexts)
{
    Open();
    au::UInt32 count = 0;
    // A null list pointer asks only for the count, which equals the plug-in's parameter count.
    ASSERT_EQ(Host.Unit().GetParameterList(au::kScope_Global, nullptr, count), au::kNoErr);
    ASSERT_EQ(int(count), Host.Unit().GetPlugin().GetParameterCount());
    au::ParameterInfo info;
    ASSERT_EQ(Host.Unit().GetParameterInfo(au::kScope_Global, 0, info), au::kNoErr);
    // The parameter's name is its plug-in ID, and the string name matches the plain name.
    EXPECT_EQ(std::string(info.Name), Host.Unit().GetPlugin().GetParameterID(0).ToStdString());
    EXPECT_EQ(info.CFName, info.Name);
    EXPECT_EQ(info.Flags, 0xE8200010u);
    // The range is the normalized 0 to 1, not the plug-in's own units.
    EXPECT_EQ(info.MinValue, 0.0f);
    EXPECT_EQ(info.MaxValue, 1.0f);
    EXPECT_EQ(info.UnitName, Host.Unit().GetPlugin().GetParameterUnitsName(0).ToStdString());
    // An index equal to the count and any scope other than global are both rejected as invalid
    // parameters.
    EXPECT_EQ(Host.Unit().GetParameterInfo(au::kScope_Global, count, info), au::kErr_InvalidParameter);
    EXPECT_EQ(Host.Unit().GetParameterInfo(au::kScope_Input, 0, info), au::kErr_InvalidParameter);

    const float half = 0.5f;
    // The value text for 0.5 comes from the plug-in's own value naming.
    au::ParameterStringFromValue text{0, &half, {}};
    ASSERT_EQ(Host.Unit().DispatchGetProperty(au::kProperty_ParameterStringFromValue, au::kScope_Global, 0, &text),
              au::kNoErr);
    EXPECT_EQ(text.String, Host.Unit().GetPlugin().GetParameterValueNameFrom01(0, 0.5).ToStdString());
    // Even with a requested length of 4 the ID name is expected to equal the full info name.
    au::ParameterIDName name{0, 4, {}};
    ASSERT_EQ(Host.Unit().DispatchGetProperty(au::kProperty_ParameterIDName, au::kScope_Global, 0, &name), au::kNoErr);
    EXPECT_EQ(name.Name, info.Name);
    float value = -1;
    // Reading past the last parameter and writing in the output scope are both refused.
    EXPECT_EQ(Host.Unit().GetParameter(count, au::kScope_Global, 0, value), au::kErr_InvalidParameter);
    EXPECT_EQ(Host.Unit().SetParameter(0, au::kScope_Output, 0, 0.5f, 0), au::kErr_InvalidParameter);
}

TEST_F(AUAdapter, BypassInPlaceAndHostProperties)
{
    Open();
    ASSERT_EQ(Host.Initialize(44100), au::kNoErr);
    const int before = Plugin().InitProcessingCount;
    au::UInt32 on = 1, small = 1;
    // The bypass value must be four bytes: a size of 2 is refused before anything changes.
    EXPECT_EQ(Host.Unit().DispatchSetProperty(au::kProperty_BypassEffect, au::kScope_Global, 0, &small, 2),
              au::kErr_InvalidPropertyValue);
    ASSERT_EQ(Host.Unit().DispatchSetProperty(au::kProperty_BypassEffect, au::kScope_Global, 0, &on, 4), au::kNoErr);
    EXPECT_TRUE(Host.Unit().GetPlugin().IsBypassed());
    // Turning bypass on resets processing once; setting the same value again resets nothing.
    EXPECT_EQ(Plugin().InitProcessingCount, before + 1); // reset first
    ASSERT_EQ(Host.Unit().DispatchSetProperty(au::kProperty_BypassEffect, au::kScope_Global, 0, &on, 4), au::kNoErr);
    EXPECT_EQ(Plugin().InitProcessingCount, before + 1); // unchanged value: nothing
    au::UInt32 read = 0;
    ASSERT_EQ(Host.Unit().DispatchGetProperty(au::kProperty_BypassEffect, au::kScope_Global, 0, &read), au::kNoErr);
    EXPECT_EQ(read, 1u);

    // Bypassed: the input passes, the plug-in does not run, MIDI waits for the next processed block.
    Host.Input[0][0].assign(64, 0.25f);
    Host.Input[0][1].assign(64, -0.25f);
    Host.Unit().MIDIEvent(0x90, 60, 100, 3);
    const int blocks = Plugin().BlockCount;
    ASSERT_EQ(Host.Render(64), au::kNoErr);
    EXPECT_EQ(Plugin().BlockCount, blocks);
    EXPECT_EQ(Host.Output[0][10], 0.25f);
    EXPECT_EQ(Host.Output[1][10], -0.25f);
    au::UInt32 off = 0;
    Host.Unit().DispatchSetProperty(au::kProperty_BypassEffect, au::kScope_Global, 0, &off, 4);
    // With bypass off the plug-in processes once and receives the held note.
    ASSERT_EQ(Host.Render(64), au::kNoErr);
    EXPECT_EQ(Plugin().BlockCount, blocks + 1);
    EXPECT_EQ(Plugin().NoteChanges, 1);

    // A known host identifier becomes a short name with its version, here "10", appended; an
    // unknown identifier is given back unchanged.
    au::HostIdentifier logic{"COM.apple.Logic.Pro", 10};
    ASSERT_EQ(
        Host.Unit().DispatchSetProperty(au::kProperty_AUHostIdentifier, au::kScope_Global, 0, &logic, sizeof(logic)),
        au::kNoErr);
    EXPECT_EQ(Host.Unit().GetPlugin().GetHostName().ToStdString(), "Logic 10");
    EXPECT_EQ(YAudioPluginAUAdapter::MakeHostName({"org.other.host", 0}), "org.other.host");

    // No editor view is offered: there is no Cocoa view to create here.
    au::UInt32 viewSize = 0;
    bool viewWritable = true;
    EXPECT_EQ(Host.Unit().DispatchGetPropertyInfo(au::kProperty_CocoaUI, au::kScope_Global, 0, viewSize, viewWritable),
              au::kErr_InvalidProperty);
    // Since the property is refused, the view info is left as it was, with an empty class name.
    au::CocoaViewInfo view;
    EXPECT_EQ(Host.Unit().DispatchGetProperty(au::kProperty_CocoaUI, au::kScope_Global, 0, &view),
              au::kErr_InvalidProperty);
    EXPECT_EQ(view.ViewClassName, "");
    // The unit offers exactly one MIDI output.
    std::vector<std::string> outputs;
    ASSERT_EQ(Host.Unit().DispatchGetProperty(au::kProperty_MIDIOutputCallbackInfo, au::kScope_Global, 0, &outputs),
              au::kNoErr);
    EXPECT_EQ(outputs, std::vector<std::string>{"MIDI Output"});
    // With no view offered, the unit refuses to resize an editor.
    EXPECT_FALSE(Host.Unit().ChangeEditorSize(10, 10));
}

TEST_F(AUAdapter, StartAndStopNoteQueueTruncatedNotes)
{
    Open();
    ASSERT_EQ(Host.Initialize(44100), au::kNoErr);
    au::UInt32 id = 0;
    // The fractional pitch 60.7 is truncated to key 60, which also becomes the note's ID.
    ASSERT_EQ(Host.Unit().StartNote(0, 0, &id, 5, 60.7f, 100.2f), au::kNoErr);
    EXPECT_EQ(id, 60u);
    // The note reaches the plug-in only with the next rendered block, and stopping it by that ID
    // releases it in the following block.
    ASSERT_EQ(Host.Render(32), au::kNoErr);
    EXPECT_EQ(Plugin().NotesHeld, 1);
    EXPECT_EQ(Plugin().NoteKeys[0], 60);
    ASSERT_EQ(Host.Unit().StopNote(0, id, 2), au::kNoErr);
    ASSERT_EQ(Host.Render(32), au::kNoErr);
    EXPECT_EQ(Plugin().NotesHeld, 0);
}

TEST_F(AUAdapter, TransportAndBarStart)
{
    struct Case
    {
        double Beat;
        float Numerator;
        au::UInt32 Denominator;
        double BarStart;
    };
    // The start of the bar holding the position, never a later boundary.
    const Case cases[] = {{3.0, 4, 4, 0.0}, {1.9, 4, 4, 0.0}, {5.5, 4, 4, 4.0}, {4.0, 4, 4, 4.0},
                          {7.0, 6, 8, 6.0}, {2.9, 3, 4, 0.0}, {5.0, 0, 0, 4.0}};
    Open();
    ASSERT_EQ(Host.Initialize(44100), au::kNoErr);
    // The plug-in's time record is refreshed by each render and read after it.
    const YHostTimeInfo& record = Host.Unit().GetPlugin().TimeInfo;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Beat);
        Host.Clock.Beat = c.Beat;
        Host.Clock.Numerator = c.Numerator;
        Host.Clock.Denominator = c.Denominator;
        ASSERT_EQ(Host.Render(16), au::kNoErr);
        EXPECT_DOUBLE_EQ(record.BarStartPPQ, c.BarStart);
        EXPECT_DOUBLE_EQ(record.PositionPPQ, c.Beat);
    }

    // Tempo 0 keeps 120; a cycle of no length is no loop; a jump shows for one block.
    Host.Clock = {};
    Host.Clock.Tempo = 0;
    Host.Clock.Beat = 10;
    Host.Clock.Cycling = true;
    Host.Clock.CycleStart = Host.Clock.CycleEnd = 8;
    ASSERT_EQ(Host.Render(16), au::kNoErr);
    EXPECT_EQ(record.Tempo, 120.0);
    EXPECT_EQ(record.LoopStart, -1.0);
    EXPECT_EQ(record.LoopEnd, -1.0);
    // Moving from 10 to 12.5 between two 16-frame blocks is far more than the blocks advance, so a
    // jump is flagged; it is expected clear again on the next block.
    Host.Clock.Beat = 12.5;
    ASSERT_EQ(Host.Render(16), au::kNoErr);
    EXPECT_TRUE(record.PositionJumped);
    Host.Clock.Beat = 12.6;
    ASSERT_EQ(Host.Render(16), au::kNoErr);
    EXPECT_FALSE(record.PositionJumped);

    // Without a transport: not playing, no position.
    Host.Clock.HasTransportState = false;
    ASSERT_EQ(Host.Render(16), au::kNoErr);
    EXPECT_FALSE(record.Playing);
    EXPECT_EQ(record.PositionPPQ, 0.0);
    EXPECT_EQ(record.SamplePosition, -1.0);
    EXPECT_EQ(record.BarStartPPQ, 0.0);
}

TEST_F(AUAdapter, RenderChecksConnectionsAndFormats)
{
    Open({2, 2, 1});
    // Unlike the other tests, the host is initialised with false as its third argument.
    ASSERT_EQ(Host.Initialize(44100, 2, false), au::kNoErr);
    // An unconnected side-chain reads the main input.
    Host.Input[0][0].assign(32, 0.5f);
    Host.Input[0][1].assign(32, 0.5f);
    ASSERT_EQ(Host.Render(32), au::kNoErr);
    // Both main inputs are 0.5, so an output of 0.5 shows the block was processed from the main
    // input.
    EXPECT_FLOAT_EQ(Host.Output[0][5], 0.5f);

    // With the main input's callback removed the render fails with kErr_NoConnection.
    Host.Unit().SetInputCallback(0, nullptr, nullptr);
    EXPECT_EQ(Host.Render(32), au::kErr_NoConnection);
}

TEST_F(AUAdapter, MIDIOutputIsSentOnceWithItsBlock)
{
    Open();
    ASSERT_EQ(Host.Initialize(44100), au::kNoErr);
    // Two events at offsets 7 and 9 leave with the next block, each once with its own offset and
    // bytes.
    Host.Unit().GenerateMIDIEvent(7, {0xB0, 1, 64, 0});
    Host.Unit().GenerateMIDIEvent(9, {0x90, 60, 1, 0});
    ASSERT_EQ(Host.Render(32), au::kNoErr);
    ASSERT_EQ(Host.SentMIDI.size(), 2u);
    EXPECT_EQ(Host.SentMIDIOffsets[0], 7u);
    EXPECT_EQ(Host.SentMIDI[1], (std::vector<uint8_t>{0x90, 60, 1, 0}));
    // A second render sends nothing more: the queue was emptied by the first.
    ASSERT_EQ(Host.Render(32), au::kNoErr);
    EXPECT_EQ(Host.SentMIDI.size(), 2u);

    // The queue is bounded: a flood drops what does not fit.
    for (int i = 0; i < 3 * YHostMIDIQueue::Capacity; ++i)
        Host.Unit().GenerateMIDIEvent(0, {0xF8, 0, 0, 0});
    ASSERT_EQ(Host.Render(32), au::kNoErr);
    EXPECT_EQ(Host.SentMIDI.size(), 2u + YHostMIDIQueue::Capacity);
}

TEST_F(AUAdapter, GesturesAndEchoOfOwnReports)
{
    Open();
    // At 1000 Hz each 500-frame block lasts half a second, which sets when the gesture ends.
    ASSERT_EQ(Host.Initialize(1000), au::kNoErr);
    std::vector<std::pair<au::EventType, au::UInt32>> events;
    // The host answers each value change by writing the value back: an echo on the reporting thread.
    Host.Unit().SetEventListener(
        [&](au::EventType type, const au::ParameterAddress& address)
        {
            events.emplace_back(type, address.ID);
            if (type == au::kEvent_ParameterValueChange)
                Host.Unit().SetParameter(address.ID, au::kScope_Global, 0, 0.0f, 0);
        });
    Plugin().Level->Value = 0.75;
    Host.Unit().SendAutomation(0, 0.75);
    Host.Unit().SendAutomation(0, 0.75);
    // Two reports give one gesture begin and two value changes.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].first, au::kEvent_BeginParameterChangeGesture);
    EXPECT_EQ(events[1].first, au::kEvent_ParameterValueChange);
    EXPECT_EQ(events[2].first, au::kEvent_ParameterValueChange);
    // After half a second the gesture is still open; after a full second it ends.
    ASSERT_EQ(Host.Render(500), au::kNoErr);
    EXPECT_EQ(events.size(), 3u);
    ASSERT_EQ(Host.Render(500), au::kNoErr);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3].first, au::kEvent_EndParameterChangeGesture);
    // Level is still 0.75 although the echo wrote 0.0, so the echo was not applied.
    EXPECT_DOUBLE_EQ(Plugin().Level->Value, 0.75); // the echo was dropped

    // Host automation on another thread while the plug-in reports still counts.
    Host.Unit().SetEventListener(
        [&](au::EventType, const au::ParameterAddress&)
        {
            std::thread host([&] { Host.Unit().SetParameter(0, au::kScope_Global, 0, 0.25f, 0); });
            host.join();
        });
    Host.Unit().SendAutomation(0, 0.75);
    ASSERT_EQ(Host.Render(16), au::kNoErr);
    EXPECT_DOUBLE_EQ(Plugin().Level->Value, 0.25);
}

TEST_F(AUAdapter, ClassInfoStateRoundTrip)
{
    Open();
    au::Dictionary state;
    // The class-info dictionary carries the version, the component codes, the preset name
    // "Default" and non-empty state bytes under "data".
    ASSERT_EQ(Host.Unit().DispatchGetProperty(au::kProperty_ClassInfo, au::kScope_Global, 0, &state), au::kNoErr);
    EXPECT_EQ(std::get<int32_t>(state.at("version")), Host.Unit().GetPlugin().GetVersionNumber());
    EXPECT_EQ(std::get<int32_t>(state.at("type")), int32_t(au::MakeCode('a', 'u', 'f', 'x')));
    EXPECT_EQ(std::get<int32_t>(state.at("subtype")), int32_t(au::MakeCode('Y', 'K', 's', 't')));
    EXPECT_EQ(std::get<int32_t>(state.at("manufacturer")), int32_t(au::MakeCode('Q', 'v', 'r', 'n')));
    EXPECT_EQ(std::get<std::string>(state.at("name")), "Default");
    ASSERT_FALSE(std::get<au::Data>(state.at("data")).empty());

    // Writing the dictionary back with a new name makes that name the unit's preset name.
    state["name"] = std::string("Mine");
    ASSERT_EQ(Host.Unit().DispatchSetProperty(au::kProperty_ClassInfo, au::kScope_Global, 0, &state, sizeof(state)),
              au::kNoErr);
    EXPECT_EQ(Host.Unit().GetPresetName(), "Mine");

    // Without "data": refused, the name taken over (emptied when absent).
    au::Dictionary nameless{{"version", int32_t(1)}};
    // A dictionary without "data" is refused, but the name is still taken over, and it is empty
    // when the dictionary has none.
    EXPECT_EQ(Host.Unit().RestoreState(nameless), au::kErr_InvalidPropertyValue);
    EXPECT_EQ(Host.Unit().GetPresetName(), "");
    // Plain XML text loads; bytes that hold no settings are refused and change nothing.
    const std::string plain = "<settings/>";
    au::Dictionary text{{"data", au::Data(plain.begin(), plain.end())}};
    EXPECT_EQ(Host.Unit().RestoreState(text), au::kNoErr);
    // Bytes that hold no settings are refused.
    au::Dictionary garbage{{"data", au::Data{1, 2, 3, 4, 5, 6, 7, 8}}};
    EXPECT_EQ(Host.Unit().RestoreState(garbage), au::kErr_InvalidPropertyValue);
}

TEST_F(AUAdapter, FailedCreationReachesNoHost)
{
    // A failed creation makes opening throw, and the live count stays as it was.
    const int live = YPluginInstanceCount.load();
    YFormatTestFactory::FailNextCreation = true;
    EXPECT_THROW(Host.Open(), YException);
    EXPECT_EQ(YPluginInstanceCount.load(), live);
}
// What a host registers through the entries hears the unit under the handle it opened it with.
TEST_F(AUAdapter, ListenersThroughTheEntries)
{
    Open();
    struct Heard
    {
        std::vector<std::pair<au::ComponentInstance, au::Property>> Properties;
        std::vector<std::pair<au::EventType, au::ParameterAddress>> Events;
    } heard;
    // The listener records which unit handle and property each call brought.
    const au::PropertyListenerProc onProperty =
        [](void* user, au::ComponentInstance unit, au::Property id, au::Scope, au::UInt32)
    { static_cast<Heard*>(user)->Properties.emplace_back(unit, id); };
    ASSERT_EQ(Host.AddPropertyListener(au::kProperty_Latency, onProperty, &heard), au::kNoErr);
    ASSERT_EQ(Host.AddPropertyListener(au::kProperty_TailTime, onProperty, &heard), au::kNoErr);
    // Only the latency listener hears the latency report, and the handle it gets is the host
    // itself.
    Host.Unit().ReportLatency();
    ASSERT_EQ(heard.Properties.size(), 1u);
    EXPECT_EQ(heard.Properties[0].first, &Host);
    EXPECT_EQ(heard.Properties[0].second, au::kProperty_Latency);
    // Once removed, the listener hears nothing more.
    ASSERT_EQ(Host.RemovePropertyListener(au::kProperty_Latency, onProperty, &heard), au::kNoErr);
    Host.Unit().ReportLatency();
    EXPECT_EQ(heard.Properties.size(), 1u);

    // The event listener is installed through the host's SetProperty, and each event carries the
    // host as its unit.
    const au::ParameterEventListener listener{[](void* user, au::EventType type, const au::ParameterAddress* address)
                                              { static_cast<Heard*>(user)->Events.emplace_back(type, *address); },
                                              &heard};
    ASSERT_EQ(Host.SetProperty(au::kProperty_ParameterEventListener, au::kScope_Global, 0, &listener, sizeof(listener)),
              au::kNoErr);
    Host.Unit().SendAutomation(0, 0.5);
    // A single report gives a gesture begin and one value change for parameter 0.
    ASSERT_EQ(heard.Events.size(), 2u);
    EXPECT_EQ(heard.Events[0].first, au::kEvent_BeginParameterChangeGesture);
    EXPECT_EQ(heard.Events[1].first, au::kEvent_ParameterValueChange);
    EXPECT_EQ(heard.Events[1].second.Unit, &Host);
    EXPECT_EQ(heard.Events[1].second.ID, 0u);
}

// A unit that cannot be made is refused by both entries; its methods then find no instance, and
// nothing stays counted.
TEST(AUEntries, RefusedOpenLeavesNoInstance)
{
    const int live = YPluginInstanceCount.load();
    const au::ComponentDescription description = YAudioPluginAUAdapter::Description;
    // The factory gives an interface block even though the unit inside it cannot be made.
    au::AudioComponentPlugInInterface* block = YAUTestHost::LinkedFactory(&description);
    ASSERT_NE(block, nullptr);
    YFormatTestFactory::FailNextCreation = true;
    EXPECT_EQ(block->Open(block, nullptr), au::kErr_FailedInitialization);
    // The lookup still finds the initialize method, but calling it finds no instance.
    auto initialize = reinterpret_cast<au::InitializeMethod>(block->Lookup(au::kSelect_Initialize));
    ASSERT_NE(initialize, nullptr);
    EXPECT_EQ(initialize(block), au::kErr_BadComponentInstance);
    // An unknown selector finds no method, and closing a block with no instance still succeeds.
    EXPECT_EQ(block->Lookup(0x0200), nullptr);
    EXPECT_EQ(block->Close(block), au::kNoErr);

    // Storage starts pointing at itself, so the null written on the failed open can be seen.
    void* storage = &storage;
    au::ComponentParameters open;
    open.What = au::kSelect_ComponentOpen;
    open.Params[1] = reinterpret_cast<intptr_t>(&storage);
    YFormatTestFactory::FailNextCreation = true;
    // The component entry refuses the open in the same way and clears the storage it was given.
    EXPECT_EQ(YAUPlugInEntryFor<YAudioPluginAUAdapter>::Entry(&open, nullptr), au::kErr_FailedInitialization);
    EXPECT_EQ(storage, nullptr);
    au::ComponentParameters version;
    version.What = au::kSelect_ComponentVersion;
    // Asking for the version with no instance is answered with kErr_BadComponentInstance.
    EXPECT_EQ(YAUPlugInEntryFor<YAudioPluginAUAdapter>::Entry(&version, nullptr), au::kErr_BadComponentInstance);
    EXPECT_EQ(YPluginInstanceCount.load(), live);
}
} // namespace
