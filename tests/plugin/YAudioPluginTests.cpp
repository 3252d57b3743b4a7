// The plug-in base object: defaults, host format, channel layout calls, factory presets, posted
// program changes and panics, and the host parameter interface over automation adapters.
#include "YTestAudioPlugin.h"

#include "foundation/events/YEventProcessor.h"
#include "plugin/base/YAudioPluginAdapter.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// Runs the events posted to the global event processor, standing in for a tick of the main thread.
void PumpMainThread()
{
    YEventProcessor::GetGlobal().ProcessEvents();
}

// A plain YAudioPlugin starts with no buses, factor 1, unlimited sub-blocks, 256-frame
// interpolation blocks, 44.1 kHz, an unknown tail (-1) and no latency.
TEST(YAudioPlugin, FreshObjectDefaults)
{
    YAudioPlugin plugin;
    EXPECT_EQ(plugin.GetChannelsPerBus(), 2);
    EXPECT_EQ(plugin.GetInputBusCount(), 0);
    EXPECT_EQ(plugin.GetOutputBusCount(), 0);
    EXPECT_FALSE(plugin.IsBypassed());
    EXPECT_TRUE(plugin.HasSampleAccurateEvents());
    EXPECT_EQ(plugin.GetOversamplingFactor(), 1);
    EXPECT_EQ(plugin.GetMaxSubBlockLength(), INT32_MAX);
    EXPECT_EQ(plugin.GetInterpolationBlockLength(), 256);
    EXPECT_DOUBLE_EQ(plugin.GetHostSampleRate(), 44100.0);
    EXPECT_TRUE(plugin.GetVendorName() == "Quorvane");
    EXPECT_EQ(plugin.GetHostInputChannels(), -1);
    EXPECT_EQ(plugin.GetProcessingTail(), -1);
    EXPECT_EQ(plugin.GetTailLength(), -1);
    EXPECT_EQ(plugin.GetLatency(), 0);
    EXPECT_EQ(plugin.GetFactoryPresetCount(), 0);
}

TEST(YAudioPlugin, HostFormatIndex)
{
    const struct
    {
        const char* format;
        int index;
    } cases[] = {{"VST", 0}, {"vst3", 1}, {"AU", 2}, {"AAX", -1}, {"", -1}, {"VST2", -1}};
    YAudioPlugin plugin;
    for (const auto& c : cases)
    {
        plugin.SetHostFormat(c.format);
        EXPECT_EQ(plugin.GetHostFormatIndex(), c.index) << c.format;
    }
}

// A set-up runs only when the larger of the input and output counts changes. Calling 2, 2 twice
// runs it once. Calling 1, 2 keeps the larger count at 2, so no set-up runs, yet the input count
// still updates.
TEST(YAudioPlugin, SameChannelCountsRunTheSetUpOnce)
{
    YTestAudioPlugin effect;
    const int before = effect.InitProcessingCount;
    effect.SetChannelCounts(2, 2);
    effect.SetChannelCounts(2, 2);
    EXPECT_EQ(effect.InitProcessingCount, before + 1);
    EXPECT_EQ(effect.GetHostMaxChannels(), 2);
    effect.SetChannelCounts(1, 2); // the larger count is still 2
    EXPECT_EQ(effect.InitProcessingCount, before + 1);
    EXPECT_EQ(effect.GetHostInputChannels(), 1);
}

TEST(YAudioPlugin, ChannelCountsFollowModeAndHost)
{
    YTestAudioPlugin effect;
    EXPECT_EQ(effect.GetProcessingChannels().InputChannels, 2);
    EXPECT_EQ(effect.GetProcessingChannels().OutputChannels, 2);
    EXPECT_EQ(effect.GetProcessingChannels().EffectInputChannels, 2);
    effect.Configure(0, 3); // mid: one effect channel, two buffer channels
    EXPECT_EQ(effect.GetProcessingChannels().EffectInputChannels, 1);
    EXPECT_EQ(effect.GetProcessingChannels().EffectOutputChannels, 1);
    EXPECT_EQ(effect.GetProcessingChannels().InputChannels, 2);
    // A mono host narrows the buffer channels to one as well.
    effect.SetChannelCounts(1, 1); // a mono host
    EXPECT_EQ(effect.GetProcessingChannels().InputChannels, 1);
    EXPECT_EQ(effect.GetProcessingChannels().EffectOutputChannels, 1);

    // With zero input buses the plug-in has no input channels at all and two output channels.
    YTestAudioPlugin::Layout instrument;
    instrument.InputBuses = 0;
    YTestAudioPlugin synth(instrument);
    EXPECT_EQ(synth.GetProcessingChannels().InputChannels, 0);
    EXPECT_EQ(synth.GetProcessingChannels().EffectInputChannels, 0);
    EXPECT_EQ(synth.GetProcessingChannels().OutputChannels, 2);
}

// SetSampleRate stores the host rate as given and sets the processing rate to host rate × factor.
TEST(YAudioPlugin, SampleRateSetsTheProcessingRate)
{
    YTestAudioPlugin effect;
    effect.ChangeSettings([&] { effect.SetOversamplingFactor(2); });
    effect.SetSampleRate(44100.0);
    EXPECT_DOUBLE_EQ(effect.GetHostSampleRate(), 44100.0);
    EXPECT_DOUBLE_EQ(effect.SampleRate, 88200.0);
}

// ---- Factory presets ----

void LoadFromText(YAudioPlugin& plugin, const char* text)
{
    YMemoryStream stream;
    stream.Write(text, int(std::strlen(text)));
    // Rewinds the stream so the loader reads what was just written.
    stream.Seek(0, YSeekStart);
    plugin.LoadFactoryPresetsFromStream(stream);
}

// Elements named preset, in either case, become presets in document order; the other element is
// skipped.
TEST(YAudioPlugin, FactoryPresetsAreThePresetElements)
{
    YAudioPlugin plugin;
    LoadFromText(plugin, "<?xml version=\"1.0\"?><presets><preset name=\"Slow\"/><other/>"
                         "<PRESET name=\"Fast\"/></presets>");
    ASSERT_EQ(plugin.GetFactoryPresetCount(), 2);
    EXPECT_TRUE(plugin.GetFactoryPreset(0)->GetAttributeWithDefault("name", "") == "Slow");
    EXPECT_TRUE(plugin.GetFactoryPreset(1)->GetAttributeWithDefault("name", "") == "Fast");
}

// A document that fails to parse throws YException. The presets from the earlier load stay usable
// and are still children of the document in use.
TEST(YAudioPlugin, FailedPresetParseKeepsThePresetsInUse)
{
    YAudioPlugin plugin;
    LoadFromText(plugin, "<presets><preset name=\"Slow\"/><preset name=\"Fast\"/></presets>");
    ASSERT_EQ(plugin.GetFactoryPresetCount(), 2);
    EXPECT_THROW(LoadFromText(plugin, "<presets><preset name=\"Broken\"></other></presets>"), YException);
    // The list still refers to live elements of the document in use.
    ASSERT_EQ(plugin.GetFactoryPresetCount(), 2);
    EXPECT_TRUE(plugin.GetFactoryPreset(1)->GetAttributeWithDefault("name", "") == "Fast");
    EXPECT_EQ(plugin.GetFactoryPreset(0)->GetParent(), &plugin.GetFactoryPresetsDocument());
}

TEST(YAudioPlugin, MissingPresetFileChangesNothing)
{
    YAudioPlugin plugin;
    // A path that cannot be opened throws nothing and leaves the list empty.
    plugin.LoadFactoryPresets("/nonexistent/folder/ypresets.xml");
    EXPECT_EQ(plugin.GetFactoryPresetCount(), 0);
}

// ---- Posted requests ----

TEST(YAudioPlugin, ProgramChangeReachesChangeAHPresetOnTheMainThread)
{
    // A program change (0xC0, program 5) arriving on the audio path is only posted. The preset
    // change happens once the main thread's events are processed.
    YTestAudioPlugin effect;
    const uint8_t programChange[4] = {0xC0, 5, 0, 0};
    effect.ProcessMIDIEvent(0, programChange);
    EXPECT_TRUE(effect.Presets.empty());
    PumpMainThread();
    ASSERT_EQ(effect.Presets.size(), 1u);
    EXPECT_EQ(effect.Presets[0], 5);
}

// Panics posted before the next tick collapse into one request, so three panics give a single
// Reinitialize.
TEST(YAudioPlugin, PanicsBeforeTheNextTickReinitializeOnce)
{
    YTestAudioPlugin effect;
    effect.ProcessPanic();
    effect.ProcessPanic();
    effect.ProcessPanic();
    EXPECT_EQ(effect.ReinitializeCount, 0);
    PumpMainThread();
    EXPECT_EQ(effect.ReinitializeCount, 1);
    EXPECT_TRUE(effect.IsReinitialized());
}

// Pending events from earlier tests are run first. The plug-in is then destroyed with a panic
// still posted, and that request must never run afterwards.
TEST(YAudioPlugin, DestroyedPluginLeavesNoPostedRequest)
{
    PumpMainThread();
    const int before = YTestAudioPlugin::ReinitializedAnyPlugin;
    {
        YTestAudioPlugin effect;
        effect.ProcessPanic();
    }
    PumpMainThread();
    EXPECT_EQ(YTestAudioPlugin::ReinitializedAnyPlugin, before);
}

// ---- Host adapter ----

class RecordingAdapter : public YAudioPluginAdapter
{
public:
    void SendAutomation(int, double) override {}
    void SendAllAutomation() override {}
    void SendBypassAutomation() override {}
    void GenerateMIDIEvent(int32_t offset, const YMIDIMessage& message) override
    {
        // Keeps only the latest MIDI message and its offset.
        LastOffset = offset;
        LastMessage = message;
    }
    // Counts each latency report the plug-in makes to the host.
    void ReportLatency() override { LatencyReports++; }
    bool ChangeEditorSize(int, int) override { return false; }

    int LatencyReports = 0;
    int32_t LastOffset = -1;
    YMIDIMessage LastMessage{};
};

// A latency change to 64 is reported once. Setting the same value again reports nothing, and a
// change to 10 reports again.
TEST(YAudioPlugin, LatencyChangesAreReportedOnce)
{
    YTestAudioPlugin effect;
    RecordingAdapter adapter;
    effect.SetHostAdapter(&adapter);
    effect.Configure(64, 0);
    EXPECT_EQ(adapter.LatencyReports, 1);
    EXPECT_EQ(effect.GetReportedLatency(), 64);
    effect.Configure(64, 0);
    EXPECT_EQ(adapter.LatencyReports, 1);
    effect.Configure(10, 0);
    EXPECT_EQ(adapter.LatencyReports, 2);
}

TEST(YAudioPlugin, MIDIOutputGoesToTheHostAdapter)
{
    YTestAudioPlugin effect;
    RecordingAdapter adapter;
    effect.SetHostAdapter(&adapter);
    // Note 60 on channel 1 at offset 12 goes to the adapter as a note-on with status 0x90 + 1 =
    // 0x91.
    effect.SendNote(12, 1, 60, true, 1.0);
    EXPECT_EQ(adapter.LastOffset, 12);
    EXPECT_EQ(adapter.LastMessage[0], 0x91);
    EXPECT_EQ(adapter.LastMessage[1], 60);
}

// ---- Host parameters over automation adapters ----

class TableAdapter : public YAudioPlugin::AutomationAdapter
{
public:
    // Sets the inherited count, order key and temporary flag that the parameter table numbers by.
    TableAdapter(int count, int key, bool temporary, const char* name)
    {
        Count = count;
        OrderKey = key;
        Temporary = temporary;
        Name = name;
    }
    // Values holds eight entries, so sub must stay below 8.
    void SetParameter(int sub, bool, double value) override { Values[sub] = value; }
    double GetParameter(int sub) override { return Values[sub]; }
    // Names each sub-parameter as the adapter name followed by its index, e.g. "B2".
    YString GetParameterName(int sub) override { return YString(Name) + YString(std::to_string(sub).c_str()); }
    // Returning 3, unlike the neutral 1, shows that a type query reached an adapter.
    int GetParameterType(int) override { return 3; }

    const char* Name;
    double Values[8] = {};
};

// With no adapter, reads give neutral values (0.0, default 0.5, type 1, empty name), setting does
// nothing and asking for an adapter throws.
TEST(YAudioPlugin, NoAdapterGivesNeutralAnswers)
{
    YAudioPlugin plugin;
    EXPECT_EQ(plugin.GetParameter(0), 0.0);
    EXPECT_EQ(plugin.GetParameterDefaultValue(3), 0.5);
    EXPECT_EQ(plugin.GetParameterType(0), 1);
    EXPECT_TRUE(plugin.GetParameterName(0).IsEmpty());
    EXPECT_NO_THROW(plugin.SetParameter(0, false, 0.3));
    EXPECT_THROW(plugin.GetAutomationAdapter(0), YException);
}

// Keys below 711 are raised to it, so B (5) and C (78) tie at 711 and keep registration order,
// followed by A (80501), with the temporary T last. Numbering gives B 0–2, C 3, A 4–5 and T 6. The
// parameter count stops before T (6), while the sub-parameter count covers all 7.
TEST(YAudioPlugin, AdaptersAreNumberedByKeyWithTemporaryOnesLast)
{
    YAudioPlugin plugin;
    plugin.SetMinimumOrderKey(711);
    auto* a = new TableAdapter(2, 80501, false, "A");
    auto* t = new TableAdapter(1, 1, true, "T");
    auto* b = new TableAdapter(3, 5, false, "B");
    auto* c = new TableAdapter(1, 78, false, "C");
    for (TableAdapter* adapter : {a, t, b, c})
        plugin.AddAutomationAdapter(adapter);
    plugin.BuildParameterTable();
    EXPECT_EQ(b->FirstIndex, 0);
    EXPECT_EQ(c->FirstIndex, 3);
    EXPECT_EQ(a->FirstIndex, 4);
    EXPECT_EQ(t->FirstIndex, 6);
    EXPECT_EQ(plugin.GetParameterCount(), 6);
    EXPECT_EQ(plugin.GetSubParameterCount(), 7);

    // Index 5 is A's second sub-parameter: 4 + 1.
    plugin.SetParameter(5, false, 0.25);
    EXPECT_EQ(a->Values[1], 0.25);
    // Index 2 is B's third sub-parameter, named "B2".
    EXPECT_TRUE(plugin.GetParameterName(2) == "B2");
    EXPECT_EQ(plugin.GetParameterType(6), 3);
    EXPECT_EQ(plugin.GetAutomationAdapter(6), t);
    EXPECT_EQ(plugin.GetAutomationAdapter(3), c);
}

// A move of 1e-8 is ignored and one of 2e-7 is applied, so the threshold lies between them.
TEST(YAudioPlugin, SetParameterIfChangedIgnoresTinyMoves)
{
    YAudioPlugin plugin;
    auto* adapter = new TableAdapter(1, 0, false, "A");
    plugin.AddAutomationAdapter(adapter);
    plugin.BuildParameterTable();
    adapter->Values[0] = 0.5;
    plugin.SetParameterIfChanged(0, false, 0.5 + 1e-8);
    EXPECT_EQ(adapter->Values[0], 0.5);
    plugin.SetParameterIfChanged(0, false, 0.5 + 2e-7);
    EXPECT_EQ(adapter->Values[0], 0.5 + 2e-7);
}

// With no starter installed, InitializeYWindows returns false. A starter returning true makes it
// succeed, and a starter that throws YException yields false rather than letting the exception
// escape.
TEST(YAudioPlugin, WindowSystemStartsThroughTheInstalledStarter)
{
    YAudioPlugin plugin;
    EXPECT_FALSE(plugin.InitializeYWindows());
    YAudioPlugin::SetWindowSystemStarter([] { return true; });
    EXPECT_TRUE(plugin.InitializeYWindows());
    YAudioPlugin::SetWindowSystemStarter([]() -> bool { throw YException(YString("No display.")); });
    EXPECT_FALSE(plugin.InitializeYWindows());
    // Clears the starter so later tests begin without one.
    YAudioPlugin::SetWindowSystemStarter(nullptr);
}
}
