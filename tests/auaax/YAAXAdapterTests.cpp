// The AAX adapter driven by the test host over the plug-in tests' small effect: the description,
// parameters with the Master Bypass, the state chunk, touches and the echo of the effect's own
// reports, transport and MIDI through the processing procedure.
#include "hosts/aax/YAAXEffectDescription.h"
#include "hosts/common/YPluginFactory.h"
#include "plugin/base/YAudioPlugin.h"
#include "tests/auaax/YAAXTestHost.h"
#include "tests/auaax/YFormatTestFactory.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class AAXAdapter : public ::testing::Test
{
protected:
    // Sets the layout the factory gives the next plug-in it creates, opens the host with it, then
    // puts the default layout back so later creations in the same process start from the default
    // again.
    void Open(YTestAudioPlugin::Layout layout = {}, double rate = 44100, int inputs = 2, int outputs = 2)
    {
        YFormatTestFactory::NextLayout = layout;
        ASSERT_TRUE(Host.Open(rate, inputs, outputs));
        YFormatTestFactory::NextLayout = {};
    }
    // The adapter's plug-in comes from the test factory, so this downcast reaches the test
    // effect's own fields and counters (Level, NotesHeld and the like).
    YTestAudioPlugin& Plugin() { return static_cast<YTestAudioPlugin&>(Host.Effect().GetPlugin()); }

    // The host's destructor closes the GUI and then the instance, so no test needs a teardown of
    // its own.
    YAAXTestHost Host;
};

TEST(AAXDescription, ThreeComponentsWithStemsIdsAndFields)
{
    struct Case
    {
        bool SideChain;
        int InputBuses;
    };
    // The first case has one input bus and no side chain; the second has a second input bus, which
    // is the side chain and should add field 1 to each component.
    for (const Case c : {Case{false, 1}, Case{true, 2}})
    {
        SCOPED_TRACE(c.InputBuses);
        YFormatTestFactory::NextLayout = {2, c.InputBuses, 1};
        // Taking the count before describing and comparing it after shows that any plug-in made to
        // read the description is gone again afterwards.
        const int live = YPluginInstanceCount.load();
        YAAXCollection collection;
        ASSERT_EQ(YAAXEffectDescription::GetEffectDescriptions(&collection), aax::kSuccess);
        YFormatTestFactory::NextLayout = {};
        EXPECT_EQ(YPluginInstanceCount.load(), live);
        EXPECT_EQ(collection.GetManufacturerName(), "Quorvane");
        EXPECT_EQ(collection.GetPackageNames(), std::vector<std::string>{"YKestrane"});
        EXPECT_EQ(collection.GetPackageVersion(), 0x80A00u);
        ASSERT_EQ(collection.GetEffects().size(), 1u);
        EXPECT_EQ(collection.GetEffects()[0].first, "YKestrane");
        const YAAXEffectDescriptor& effect = *collection.GetEffects()[0].second;
        EXPECT_EQ(effect.GetNames(), (std::vector<std::string>{"YKestrane AAX (UI)", "YKestrane (UI)", "YKestrane"}));
        EXPECT_EQ(effect.GetCategories(), std::vector<uint32_t>{0x20});
        // The effect-parameters procedure is the adapter's Create, which is also the test host's
        // default create procedure.
        EXPECT_EQ(effect.GetProc(aax::kProc_EffectParameters), &YAudioPluginAAXAdapter::Create);
        ASSERT_EQ(effect.GetComponents().size(), 3u);
        // Row i holds the input and output stems of component i: mono to mono, mono to stereo,
        // stereo to stereo.
        const aax::StemFormat stems[3][2] = {{aax::kStem_Mono, aax::kStem_Mono},
                                             {aax::kStem_Mono, aax::kStem_Stereo},
                                             {aax::kStem_Stereo, aax::kStem_Stereo}};
        for (int i = 0; i < 3; ++i)
        {
            const YAAXComponentDescriptor& component = *effect.GetComponents()[size_t(i)];
            const YAAXPropertyMap& map = *component.GetProperties();
            // The properties must appear in exactly this order, not merely be present.
            const std::vector<aax::Property> order = {
                aax::kProperty_ManufacturerID,      aax::kProperty_ProductID,        aax::kProperty_CanBypass,
                aax::kProperty_InputStemFormat,     aax::kProperty_OutputStemFormat, aax::kProperty_PlugInID_Native,
                aax::kProperty_PlugInID_AudioSuite, aax::kProperty_UsesClientGUI};
            ASSERT_EQ(map.GetProperties().size(), order.size());
            for (size_t p = 0; p < order.size(); ++p)
                EXPECT_EQ(map.GetProperties()[p].first, order[p]);
            int64_t value = 0;
            map.GetProperty(aax::kProperty_PlugInID_Native, value);
            // The native and AudioSuite IDs are the four-character bases plus the component index,
            // so component 2 expects each base plus 2; the manufacturer ID is the native base with
            // no offset.
            EXPECT_EQ(value, int64_t(aax::MakeID('Q', 'v', 'r', 'n')) + i);
            map.GetProperty(aax::kProperty_PlugInID_AudioSuite, value);
            EXPECT_EQ(value, int64_t(aax::MakeID('Q', 'v', 'r', 'a')) + i);
            map.GetProperty(aax::kProperty_InputStemFormat, value);
            EXPECT_EQ(value, int64_t(stems[i][0]));
            map.GetProperty(aax::kProperty_OutputStemFormat, value);
            EXPECT_EQ(value, int64_t(stems[i][1]));
            map.GetProperty(aax::kProperty_ManufacturerID, value);
            EXPECT_EQ(value, int64_t(aax::MakeID('Q', 'v', 'r', 'n')));
            // Field 1 is expected only when the layout has the second input bus; fields 7, 5 and 6
            // are expected on every component.
            EXPECT_EQ(component.HasField(1), c.SideChain);
            EXPECT_TRUE(component.HasField(7));
            EXPECT_TRUE(component.HasField(5)); // the small effect takes and sends MIDI
            EXPECT_TRUE(component.HasField(6));
            EXPECT_EQ(component.GetProcessProc(), &YAudioPluginAAXAdapter::YAAXProcessCallback);
        }
    }
    // Nine channels have no stem format, and a null collection is answered with kErr_NullObject.
    EXPECT_EQ(aax::StemFormatOfChannels(9), aax::kStem_None);
    EXPECT_EQ(YAAXEffectDescription::GetEffectDescriptions(nullptr), aax::kErr_NullObject);
}

TEST_F(AAXAdapter, ParametersAndMasterBypass)
{
    Open();
    EXPECT_EQ(Host.Effect().GetPlugin().GetHostFormat().ToStdString(), "AAX");
    EXPECT_EQ(Host.Effect().GetPlugin().GetHostName().ToStdString(), "ProTools");
    // The host sees one more parameter than the plug-in has: the Master Bypass at index 0, then
    // the plug-in's own, whose IDs are their plug-in indices as text ("0" for the first).
    ASSERT_EQ(Host.Effect().GetNumberOfParameters(), 1 + Plugin().GetParameterCount());
    EXPECT_EQ(Host.Effect().GetParameterAt(0)->ID, "MasterBypassID");
    EXPECT_EQ(Host.Effect().GetParameterAt(1)->ID, "0");
    const struct
    {
        int Length;
        const char* Name;
    } names[] = {{13, "Master Bypass"}, {8, "Mast Byp"}, {6, "MstByp"}, {4, "MByp"}};
    // Each length gets the longest name that fits it: 13 gives "Master Bypass", 8 "Mast Byp", 6
    // "MstByp", 4 "MByp".
    for (const auto& n : names)
    {
        std::string name;
        ASSERT_EQ(Host.Effect().GetParameterNameOfLength("MasterBypassID", name, n.Length), aax::kSuccess);
        EXPECT_EQ(name, n.Name);
    }
    std::string text;
    // Value texts also fit the length: 0 reads "Off", and 1 reads "Byp" with room for 7 characters
    // but "Bypassed" with room for 8.
    Host.Effect().GetParameterStringFromValue("MasterBypassID", 0, text, 7);
    EXPECT_EQ(text, "Off");
    Host.Effect().GetParameterStringFromValue("MasterBypassID", 1, text, 7);
    EXPECT_EQ(text, "Byp");
    Host.Effect().GetParameterStringFromValue("MasterBypassID", 1, text, 8);
    EXPECT_EQ(text, "Bypassed");
    // A plug-in parameter takes its value text from the plug-in itself.
    Host.Effect().GetParameterStringFromValue("0", 0.5, text, 32);
    EXPECT_EQ(text, Plugin().GetParameterValueNameFrom01(0, 0.5).ToStdString());
    std::string name;
    // An ID past the plug-in's parameters ("7") and one that is not a number ("x") both find no
    // parameter.
    EXPECT_EQ(Host.Effect().GetParameterName("7", name), aax::kErr_NullObject);
    EXPECT_EQ(Host.Effect().GetParameterName("x", name), aax::kErr_NullObject);

    ASSERT_EQ(Host.Effect().SetParameterNormalizedValue("0", 0.4), aax::kSuccess);
    EXPECT_DOUBLE_EQ(Plugin().Level->Value, 0.4);
    // A relative change adds to the current value: 0.4 + 0.9 is 1.3, and the expected 1.0 shows
    // the sum is held at the top of the normalized range.
    ASSERT_EQ(Host.Effect().SetParameterNormalizedRelative("0", 0.9), aax::kSuccess);
    EXPECT_DOUBLE_EQ(Plugin().Level->Value, 1.0);
    double value = 0;
    Host.Effect().GetParameterNormalizedValue("0", &value);
    EXPECT_DOUBLE_EQ(value, 1.0);
    // The Master Bypass drives the plug-in's bypass: a set of 1.0 turns it on, and a host update
    // of 0.0 turns it off again.
    ASSERT_EQ(Host.Effect().SetParameterNormalizedValue("MasterBypassID", 1.0), aax::kSuccess);
    EXPECT_TRUE(Plugin().IsBypassed());
    Host.Effect().GetParameterNormalizedValue("MasterBypassID", &value);
    EXPECT_EQ(value, 1.0);
    Host.Effect().UpdateParameterNormalizedValue("MasterBypassID", 0.0, 0);
    EXPECT_FALSE(Plugin().IsBypassed());
    // The host starts with a latency of -1, so 0 shows the instance reported its latency while
    // opening.
    EXPECT_EQ(Host.Latency, 0);
}

TEST_F(AAXAdapter, StateChunk)
{
    Open();
    int32_t count = 0;
    Host.Effect().GetNumberOfChunks(&count);
    EXPECT_EQ(count, 1);
    aax::CTypeID id = 0;
    ASSERT_EQ(Host.Effect().GetChunkIDFromIndex(0, &id), aax::kSuccess);
    // The one chunk uses the same four-character ID as the manufacturer and native base.
    EXPECT_EQ(id, aax::MakeID('Q', 'v', 'r', 'n'));
    const std::vector<char> saved = Host.SaveChunk();
    ASSERT_FALSE(saved.empty());
    // A copy without a size query builds the state again.
    std::vector<char> memory(sizeof(aax::PlugInChunkHeader) + saved.size() + 1);
    auto* chunk = reinterpret_cast<aax::PlugInChunk*>(memory.data());
    ASSERT_EQ(Host.Effect().GetChunk(YAudioPluginAAXAdapter::ChunkID, chunk), aax::kSuccess);
    EXPECT_EQ(std::vector<char>(chunk->Data, chunk->Data + chunk->Size), saved);

    // The saved state and plain settings XML both load; bytes holding no settings and a null chunk
    // are refused with kErr_ChunkNotLoadable.
    EXPECT_EQ(Host.LoadChunk(saved), aax::kSuccess);
    const std::string plain = "<settings/>";
    EXPECT_EQ(Host.LoadChunk(std::vector<char>(plain.begin(), plain.end())), aax::kSuccess);
    EXPECT_EQ(Host.LoadChunk({3, 1, 4, 1, 5, 9, 2, 6}), aax::kErr_ChunkNotLoadable);
    EXPECT_EQ(Host.Effect().SetChunk(YAudioPluginAAXAdapter::ChunkID, nullptr), aax::kErr_ChunkNotLoadable);
}

TEST_F(AAXAdapter, TouchesAndTheEchoOfOwnReports)
{
    // At a rate of 1000 each 500-frame block lasts half a second, which sets the timing of the
    // release below.
    Open({}, 1000);
    Plugin().Level->Value = 0.7;
    // Two reports give one touch and two values; for each value the host writes back 0.0 (it flips
    // 0.7), so the expected 0.7 shows those write-backs were not taken.
    Host.Effect().SendAutomation(0, 0.7);
    Host.Effect().SendAutomation(0, 0.7);
    EXPECT_EQ(Host.AutomationCalls, (std::vector<std::string>{"touch 0", "value 0", "value 0"}));
    EXPECT_DOUBLE_EQ(Plugin().Level->Value, 0.7); // the host's write-back was the echo
    // Half a second without a new report still holds the touch; after a full second the release
    // follows.
    Host.Process(500);
    EXPECT_EQ(Host.AutomationCalls.size(), 3u);
    Host.Process(500);
    ASSERT_EQ(Host.AutomationCalls.size(), 4u);
    EXPECT_EQ(Host.AutomationCalls[3], "release 0");
    // Index 5 lies beyond the plug-in's parameters, so nothing reaches the host.
    Host.Effect().SendAutomation(5, 0.1);
    EXPECT_EQ(Host.AutomationCalls.size(), 4u);

    // Host automation from another thread while the effect reports reaches the plug-in.
    Host.EchoValues = false;
    // With echoes off, the only write is the host's own from another thread, and it must land
    // while the touch is still open.
    std::thread automation([&] { Host.Effect().UpdateParameterNormalizedValue("0", 0.2, 0); });
    automation.join();
    EXPECT_DOUBLE_EQ(Plugin().Level->Value, 0.2);
}

TEST_F(AAXAdapter, TransportBarStart)
{
    struct Case
    {
        int64_t Ticks;
        int32_t Numerator, Denominator;
        double Position, BarStart;
    };
    // Ticks per quarter are 960000 (2880000 gives 3.0). The expected bar start is the last bar
    // boundary at or before the position, with numerator × 4 / denominator quarters to a bar: 5.5
    // in 4/4 gives 4.0, 7.0 in 6/8 (3 quarters) gives 6.0, 5.0 in 7/8 (3.5 quarters) gives 3.5,
    // and a numerator of 0 gives 0.0.
    const Case cases[] = {{2880000, 4, 4, 3.0, 0.0}, {5280000, 4, 4, 5.5, 4.0}, {6720000, 6, 8, 7.0, 6.0},
                          {5280000, 3, 4, 5.5, 3.0}, {2880000, 0, 4, 3.0, 0.0}, {4800000, 7, 8, 5.0, 3.5}};
    Open();
    // The plug-in's time record is refreshed by each processed block and read after it.
    const YHostTimeInfo& record = Host.Effect().GetPlugin().TimeInfo;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Ticks);
        Host.Ticks = c.Ticks;
        Host.Numerator = c.Numerator;
        Host.Denominator = c.Denominator;
        Host.Process(16);
        EXPECT_DOUBLE_EQ(record.PositionPPQ, c.Position);
        EXPECT_DOUBLE_EQ(record.BarStartPPQ, c.BarStart);
    }
    // Thirty quarters is far past where a 16-frame block after 5.0 could reach, so the position
    // counts as jumped.
    Host.Ticks = 30 * 960000;
    Host.Process(16);
    EXPECT_TRUE(record.PositionJumped);
    // A second block at the same tick position is no jump; the loop bounds are converted like the
    // position, 960000 ticks per quarter.
    Host.Looping = true;
    Host.LoopStart = 960000;
    Host.LoopEnd = 4 * 960000;
    Host.Process(16);
    EXPECT_FALSE(record.PositionJumped);
    EXPECT_EQ(record.LoopStart, 1.0);
    EXPECT_EQ(record.LoopEnd, 4.0);
}

TEST_F(AAXAdapter, MIDIThroughTheNodesIsBounded)
{
    Open();
    // A note-on from the host's input node reaches the plug-in in the next block, and the
    // controller the effect generated at offset 3 leaves once with timestamp 3.
    Host.MIDIIn.Packets.push_back({4, 3, {0x90, 64, 90, 0}, false});
    Host.Effect().GenerateMIDIEvent(3, {0xB0, 7, 100, 0});
    Host.Process(64);
    EXPECT_EQ(Plugin().NotesHeld, 1);
    ASSERT_EQ(Host.MIDIOut.Packets.size(), 1u);
    EXPECT_EQ(Host.MIDIOut.Packets[0].Timestamp, 3u);
    EXPECT_EQ(Host.MIDIOut.Packets[0].Data[0], 0xB0);

    // A flood between blocks keeps the queue's room: the rest is dropped.
    for (int i = 0; i < 3 * YHostMIDIQueue::Capacity; ++i)
        Host.Effect().GenerateMIDIEvent(0, {0xF8, 0, 0, 0});
    // Of 3 × Capacity generated events only Capacity leave, on top of the one packet already sent.
    Host.Process(64);
    EXPECT_EQ(Host.MIDIOut.Packets.size(), 1u + YHostMIDIQueue::Capacity);

    // Without a MIDI output nothing is queued.
    Plugin().SetGeneratesMIDIOutput(false);
    Host.Effect().GenerateMIDIEvent(0, {0x90, 1, 1, 0});
    Plugin().SetGeneratesMIDIOutput(true);
    Host.Process(64);
    // The count is unchanged although MIDI output is on again by processing time, so the event
    // made while it was off was never queued.
    EXPECT_EQ(Host.MIDIOut.Packets.size(), 1u + YHostMIDIQueue::Capacity);
}

TEST_F(AAXAdapter, SideChainIsOneChannel)
{
    // This layout has a side-chain bus; Input holds a third channel, so the host passes channel 2
    // as the side-chain index.
    Open({2, 2, 1});
    Host.Input = {std::vector<float>(32, 0.5f), std::vector<float>(32, 0.5f), std::vector<float>(32, 0.25f)};
    Host.Process(32);
    // The outputs start at -7 and carry the main inputs' 0.5 rather than the side chain's 0.25.
    EXPECT_FLOAT_EQ(Host.Output[0][3], 0.5f);
    EXPECT_FLOAT_EQ(Host.Output[1][3], 0.5f);
}

TEST(AAXCreation, FailedCreationGivesNoInstance)
{
    // A failed creation gives no instance, and the live count stays as it was.
    const int live = YPluginInstanceCount.load();
    YFormatTestFactory::FailNextCreation = true;
    EXPECT_EQ(YAudioPluginAAXAdapter::Create(), nullptr);
    EXPECT_EQ(YPluginInstanceCount.load(), live);
}
} // namespace
