// The product behind the Audio Unit and AAX test hosts, over the build's data file: description,
// blocks at three sample rates with parameter changes and MIDI inside them, the state moved to a
// second instance with identical output, many instances made and destroyed, and one state
// document saved by the VST 3 adapter loading through both formats into the same settings.
#include "hosts/aax/YAAXEffectDescription.h"
#include "hosts/common/YPluginFactory.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "hosts/vst3/sdk/YVST3HostApplication.h"
#include "hosts/vst3/sdk/YVST3MemoryStream.h"
#include "plugin/base/YAudioPlugin.h"
#include "tests/auaax/YAAXTestHost.h"
#include "tests/auaax/YAUTestHost.h"
#include "tests/auaax/YFormatTestFactory.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Block length used by every test, e.g. block 3 covers samples 1536 to 2047.
constexpr int Frames = 512;

// A test signal: a chord of sines, the same for every run.
std::vector<float> Signal(int frames, int start, double frequency)
{
    // Phases are computed at a fixed 44100 regardless of the rate under test, and start makes
    // consecutive blocks continue one wave, e.g. block 1 of a 440 tone begins at sample 512.
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = float(0.3 * std::sin(2 * M_PI * frequency * (start + i) / 44100.0));
    return samples;
}

// Settings apart from the defaults: every third parameter moved.
// Moves every third parameter but the modulators' (a modulator keeps its settings in the state only
// while it has a target, and some of its parameters are its output or mirror its links) and the
// preset triggers' (a move loads another preset on the message thread, at a time of its own).
void MoveSettings(YAudioPlugin& plugin)
{
    // Indices 0, 3, 6 and so on are considered.
    for (int i = 0; i < plugin.GetParameterCount(); i += 3)
    {
        const YString id = plugin.GetParameterID(i);
        // An id for which Find reports position 0 is skipped.
        if (id.Find("LFO ") != 0 && id.Find("Preset trigger") != 0)
            plugin.SetParameter(i, false, plugin.GetParameter(i) < 0.5 ? 0.8 : 0.2);
    }
}

// Returns false at the first NaN or infinity, with audible holding only what was seen before it;
// empty channels give true with audible false.
bool AllFinite(const std::vector<std::vector<float>>& channels, bool& audible)
{
    audible = false;
    for (const auto& channel : channels)
        for (float sample : channel)
        {
            if (!std::isfinite(sample))
                return false;
            // Anything above 1e-4 in magnitude counts, including the -7 that YAUTestHost::Render
            // writes into frames the unit leaves alone.
            audible = audible || std::fabs(sample) > 1e-4f;
        }
    return true;
}

class FormatProduct : public ::testing::Test
{
protected:
    void SetUp() override { YFormatTestFactory::UseProductDataFolders(); }
    // Resetting the flag stops it carrying into the next test, whatever this one did.
    void TearDown() override { YFormatTestFactory::NextIsProduct = false; }

    static void OpenAU(YAUTestHost& host)
    {
        YFormatTestFactory::NextIsProduct = true;
        host.Open();
    }
    static void OpenAAX(YAAXTestHost& host, double rate = 44100)
    {
        YFormatTestFactory::NextIsProduct = true;
        // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // after a failed open.
        ASSERT_TRUE(host.Open(rate));
    }
};

TEST_F(FormatProduct, AudioUnitDescription)
{
    YAUTestHost host;
    OpenAU(host);
    YAudioPluginAUAdapter& unit = host.Unit();
    au::ComponentDescription description;
    unit.GetComponentDescription(description);
    EXPECT_EQ(description.SubType, au::MakeCode('Y', 'K', 's', 't'));
    au::UInt32 count = 0;
    // A null list asks only for the count; the second call fills the ids.
    unit.GetParameterList(au::kScope_Global, nullptr, count);
    ASSERT_GT(count, 10u);
    std::vector<au::UInt32> ids(count);
    unit.GetParameterList(au::kScope_Global, ids.data(), count);
    int withUnits = 0;
    for (au::UInt32 id : ids)
    {
        au::ParameterInfo info;
        ASSERT_EQ(unit.GetParameterInfo(au::kScope_Global, id, info), au::kNoErr);
        EXPECT_FALSE(info.CFName.empty()) << id;
        EXPECT_TRUE(info.Unit == au::kUnit_CustomUnit || info.Unit == au::kUnit_Boolean);
        withUnits += info.UnitName.empty() ? 0 : 1;
        au::ParameterStringFromValue text{id, nullptr, {}};
        ASSERT_EQ(unit.DispatchGetProperty(au::kProperty_ParameterStringFromValue, au::kScope_Global, 0, &text),
                  au::kNoErr);
        EXPECT_FALSE(text.String.empty()) << info.CFName;
    }
    // The count of parameters reporting a unit name must match the count the plug-in itself gives
    // a non-empty units name.
    EXPECT_EQ(withUnits,
              [&]
              {
                  int expected = 0;
                  for (au::UInt32 id : ids)
                      expected += unit.GetPlugin().GetParameterUnitsName(int(id)).IsEmpty() ? 0 : 1;
                  return expected;
              }());
    std::vector<au::Preset> presets;
    ASSERT_EQ(unit.DispatchGetProperty(au::kProperty_FactoryPresets, au::kScope_Global, 0, &presets), au::kNoErr);
    EXPECT_FALSE(presets.empty());
    au::Dictionary state;
    ASSERT_EQ(unit.DispatchGetProperty(au::kProperty_ClassInfo, au::kScope_Global, 0, &state), au::kNoErr);
    EXPECT_EQ(std::get<int32_t>(state.at("version")), 0x80A00);
    // The saved state must carry more than 16 bytes of plug-in data.
    EXPECT_GT(std::get<au::Data>(state.at("data")).size(), 16u);
}

TEST_F(FormatProduct, AAXDescription)
{
    YFormatTestFactory::NextIsProduct = true;
    YAAXCollection collection;
    ASSERT_EQ(YAAXEffectDescription::GetEffectDescriptions(&collection), aax::kSuccess);
    // Exactly one effect with three components is expected; the third component's output stem
    // format is read and compared below.
    ASSERT_EQ(collection.GetEffects().size(), 1u);
    const YAAXEffectDescriptor& effect = *collection.GetEffects()[0].second;
    ASSERT_EQ(effect.GetComponents().size(), 3u);
    int64_t stem = 0;
    effect.GetComponents()[2]->GetProperties()->GetProperty(aax::kProperty_OutputStemFormat, stem);
    EXPECT_EQ(stem, int64_t(aax::kStem_Stereo));

    YAAXTestHost host;
    OpenAAX(host);
    const int parameters = host.Effect().GetPlugin().GetParameterCount();
    // The adapter adds one parameter ahead of the plug-in's, so plug-in parameter i sits at i + 1
    // with the decimal id of i.
    ASSERT_EQ(host.Effect().GetNumberOfParameters(), parameters + 1);
    for (int i = 0; i < parameters; ++i)
        EXPECT_EQ(host.Effect().GetParameterAt(i + 1)->ID, std::to_string(i));
    // The page table holds every parameter id once, the Master Bypass first.
    std::vector<std::string> paged;
    for (const auto& page : effect.GetPageTable())
    {
        // Pages hold at most eight ids each; concatenated they must give Master Bypass first and
        // the last plug-in parameter last.
        EXPECT_LE(page.size(), 8u);
        paged.insert(paged.end(), page.begin(), page.end());
    }
    ASSERT_EQ(int(paged.size()), parameters + 1);
    EXPECT_EQ(paged[0], "MasterBypassID");
    EXPECT_EQ(paged.back(), std::to_string(parameters - 1));
}

// Blocks at three rates with a parameter change and MIDI inside each block.
TEST_F(FormatProduct, AudioUnitBlocksAtThreeRates)
{
    // A fresh host per rate so each rate starts from an unused instance.
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        YAUTestHost host;
        OpenAU(host);
        // Default two channels with the side chain connected; only bus 0 is filled below, so other
        // buses read as silence.
        ASSERT_EQ(host.Initialize(rate), au::kNoErr);
        EXPECT_EQ(host.Unit().GetPlugin().GetHostSampleRate(), rate);
        bool audible = false;
        for (int block = 0; block < 8; ++block)
        {
            host.Input[0][0] = Signal(Frames, block * Frames, 440);
            host.Input[0][1] = Signal(Frames, block * Frames, 660);
            // Parameter ids cycle 0 to 4 with values 0.1 times the block, e.g. block 7 sets
            // parameter 2 to 0.7, at frame 100.
            host.Unit().SetParameter(au::UInt32(block % 5), au::kScope_Global, 0, 0.1f * float(block), 100);
            // These calls go straight to the adapter rather than through the host's selector
            // lookup, at frames 200 and 300 of the block.
            host.Unit().MIDIEvent(0xB0, 1, au::UInt32(block * 16), 200);
            host.Unit().StartNote(0, 0, nullptr, 300, 60, 100);
            ASSERT_EQ(host.Render(Frames), au::kNoErr);
            bool blockAudible = false;
            ASSERT_TRUE(AllFinite(host.Output, blockAudible));
            audible = audible || blockAudible;
        }
        // Sound is required in at least one of the eight blocks, not in each.
        EXPECT_TRUE(audible);
    }
}

TEST_F(FormatProduct, AAXBlocksAtThreeRates)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        YAAXTestHost host;
        OpenAAX(host, rate);
        EXPECT_EQ(host.Effect().GetPlugin().GetHostSampleRate(), rate);
        bool audible = false;
        for (int block = 0; block < 8; ++block)
        {
            host.Input = {Signal(Frames, block * Frames, 440), Signal(Frames, block * Frames, 660)};
            // The AAX side addresses parameters by their decimal string id, matching the ids
            // checked in AAXDescription.
            host.Effect().UpdateParameterNormalizedValue(std::to_string(block % 5).c_str(), 0.1 * block, 0);
            // A control change at frame 100 and a note on at frame 300, as in the Audio Unit test.
            host.MIDIIn.Packets.push_back({100, 3, {0xB0, 1, uint8_t(block * 16), 0}, false});
            host.MIDIIn.Packets.push_back({300, 3, {0x90, 60, 100, 0}, false});
            host.Ticks += 960000;
            host.Process(Frames);
            bool blockAudible = false;
            ASSERT_TRUE(AllFinite(host.Output, blockAudible));
            audible = audible || blockAudible;
        }
        EXPECT_TRUE(audible);
    }
}

TEST_F(FormatProduct, AudioUnitStateMovesWithIdenticalOutput)
{
    YAUTestHost first, second;
    OpenAU(first);
    MoveSettings(first.Unit().GetPlugin());
    au::Dictionary state;
    // The state is saved before either unit is initialized, so it moves settings only.
    ASSERT_EQ(first.Unit().SaveState(state), au::kNoErr);
    OpenAU(second);
    ASSERT_EQ(second.Unit().RestoreState(state), au::kNoErr);
    ASSERT_EQ(first.Initialize(48000), au::kNoErr);
    ASSERT_EQ(second.Initialize(48000), au::kNoErr);
    for (int i = 0; i < first.Unit().GetPlugin().GetParameterCount(); ++i)
        EXPECT_NEAR(second.Unit().GetPlugin().GetParameter(i), first.Unit().GetPlugin().GetParameter(i), 1e-9) << i;
    for (int block = 0; block < 6; ++block)
    {
        for (YAUTestHost* host : {&first, &second})
        {
            host->Input[0][0] = Signal(Frames, block * Frames, 330);
            host->Input[0][1] = Signal(Frames, block * Frames, 550);
            // The same automation and MIDI go to both units each block, so differing output can
            // only come from differing state.
            host->Unit().SetParameter(2, au::kScope_Global, 0, 0.3f, 64);
            host->Unit().MIDIEvent(0xB0, 1, 127, 32);
            ASSERT_EQ(host->Render(Frames), au::kNoErr);
        }
        // Whole-vector equality: every sample of every channel must match exactly.
        ASSERT_EQ(first.Output, second.Output) << block;
    }
}

TEST_F(FormatProduct, AAXStateMovesWithIdenticalOutput)
{
    YAAXTestHost first, second;
    OpenAAX(first, 48000);
    // Settings as a restored session brings them (a load ends with a new processing set-up).
    MoveSettings(first.Effect().GetPlugin());
    // The first instance loads its own chunk so both instances have gone through a load before
    // comparing.
    ASSERT_EQ(first.LoadChunk(first.SaveChunk()), aax::kSuccess);
    // The chunk handed to the second instance is saved after that load.
    const std::vector<char> chunk = first.SaveChunk();
    ASSERT_FALSE(chunk.empty());
    OpenAAX(second, 48000);
    ASSERT_EQ(second.LoadChunk(chunk), aax::kSuccess);
    for (int i = 0; i < first.Effect().GetPlugin().GetParameterCount(); ++i)
        EXPECT_DOUBLE_EQ(second.Effect().GetPlugin().GetParameter(i), first.Effect().GetPlugin().GetParameter(i)) << i;
    for (int block = 0; block < 6; ++block)
    {
        for (YAAXTestHost* host : {&first, &second})
        {
            host->Input = {Signal(Frames, block * Frames, 330), Signal(Frames, block * Frames, 550)};
            // Only MIDI is fed here; no automation, unlike the Audio Unit test.
            host->MIDIIn.Packets.push_back({32, 3, {0xB0, 1, 127, 0}, false});
            host->Process(Frames);
        }
        ASSERT_EQ(first.Output, second.Output) << block;
    }
}

TEST_F(FormatProduct, FiftyInstancesOfEachFormatComeAndGo)
{
    // The count is read before any instance exists, so instances made by other tests do not affect
    // the check.
    const int live = YPluginInstanceCount.load();
    for (int i = 0; i < 50; ++i)
    {
        YAUTestHost au;
        OpenAU(au);
        ASSERT_EQ(au.Initialize(44100), au::kNoErr);
        ASSERT_EQ(au.Render(64), au::kNoErr);
        YAAXTestHost aax;
        OpenAAX(aax);
        aax.Process(64);
        // One Audio Unit and one AAX instance are alive at this point; both are destroyed at the
        // end of each iteration.
        EXPECT_EQ(YPluginInstanceCount.load(), live + 2);
    }
    EXPECT_EQ(YPluginInstanceCount.load(), live);
}

// The audio thread's work allocates nothing: blocks with host automation and MIDI inside them.
TEST_F(FormatProduct, BlocksAllocateNothing)
{
    YAUTestHost au;
    OpenAU(au);
    ASSERT_EQ(au.Initialize(44100), au::kNoErr);
    YAAXTestHost aax;
    OpenAAX(aax);
    // Reserved here so the push_back calls below never grow the packet vector.
    aax.MIDIIn.Packets.reserve(8);
    auto feed = [&](int block)
    {
        au.Input[0][0] = Signal(Frames, block * Frames, 440);
        au.Input[0][1] = Signal(Frames, block * Frames, 660);
        aax.Input = {au.Input[0][0], au.Input[0][1]};
    };
    // Four warm-up blocks run outside the counter, so first-use work is not counted.
    for (int block = 0; block < 4; ++block)
    {
        feed(block);
        ASSERT_EQ(au.Render(Frames), au::kNoErr);
        aax.Process(Frames);
    }
    for (int block = 4; block < 8; ++block)
    {
        feed(block);
        // The packet and the AAX parameter change are queued before the counter exists, so only
        // the processing itself is measured.
        aax.MIDIIn.Packets.push_back({40, 3, {0xB0, 1, 90, 0}, false});
        aax.Effect().UpdateParameterNormalizedValue("1", 0.25 * (block % 4), 0);
        long allocations = 0;
        {
            // Only allocations while counter is alive are counted: the Audio Unit automation,
            // MIDI, render, and the AAX process.
            YAllocationCounter counter;
            au.Unit().SetParameter(1, au::kScope_Global, 0, 0.25f * float(block % 4), 77);
            au.Unit().MIDIEvent(0xB0, 1, 90, 40);
            ASSERT_EQ(au.Render(Frames), au::kNoErr);
            aax.Process(Frames);
            allocations = counter.GetCount();
        }
        EXPECT_EQ(allocations, 0) << block;
    }
}

// One state document, four formats: what the VST 3 adapter saves loads through the Audio Unit
// and AAX adapters into the same settings.
TEST_F(FormatProduct, VST3StateLoadsThroughAudioUnitAndAAX)
{
    YFormatTestFactory::NextIsProduct = true;
    vst3::FUnknown* instance = YCreateVST3Instance(nullptr);
    ASSERT_NE(instance, nullptr);
    // The instance is cast through IAudioProcessor before down-casting to the adapter.
    auto* vst3Adapter = static_cast<YAudioPluginVST3Adapter*>(static_cast<vst3::IAudioProcessor*>(instance));
    auto* application = new YVST3HostApplication(YString("Test Host"));
    ASSERT_EQ(vst3Adapter->initialize(static_cast<vst3::IHostApplication*>(application)), vst3::kResultOk);
    YAudioPlugin& source = vst3Adapter->GetPlugin();
    MoveSettings(source);
    auto* stream = new YVST3MemoryStream();
    ASSERT_EQ(vst3Adapter->getState(stream), vst3::kResultOk);
    // The bytes are copied out before the stream is released.
    const std::vector<unsigned char> bytes = stream->GetBytes();
    stream->release();
    ASSERT_FALSE(bytes.empty());

    YAUTestHost au;
    OpenAU(au);
    au::Dictionary state;
    ASSERT_EQ(au.Unit().SaveState(state), au::kNoErr);
    // Only the data entry is replaced, so the other entries stay as this Audio Unit saved them.
    state["data"] = au::Data(bytes.begin(), bytes.end());
    ASSERT_EQ(au.Unit().RestoreState(state), au::kNoErr);
    YAAXTestHost aax;
    OpenAAX(aax);
    // The same bytes serve unchanged as the AAX chunk.
    ASSERT_EQ(aax.LoadChunk(std::vector<char>(bytes.begin(), bytes.end())), aax::kSuccess);

    int moved = 0;
    for (int i = 0; i < source.GetParameterCount(); ++i)
    {
        // The document keeps twelve decimals.
        EXPECT_NEAR(au.Unit().GetPlugin().GetParameter(i), source.GetParameter(i), 1e-9) << i;
        // AAX and Audio Unit must agree exactly, while each is allowed 1e-9 from the VST 3 source.
        EXPECT_DOUBLE_EQ(aax.Effect().GetPlugin().GetParameter(i), au.Unit().GetPlugin().GetParameter(i)) << i;
        // Parameters more than 1e-6 from their default count as moved; at least one must, or the
        // comparison would prove nothing.
        moved += std::fabs(source.GetParameter(i) - source.GetParameterDefaultValue(i)) > 1e-6 ? 1 : 0;
    }
    EXPECT_GT(moved, 0);
    // The adapter is terminated and released before the host application it was initialized with.
    vst3Adapter->terminate();
    static_cast<vst3::IAudioProcessor*>(vst3Adapter)->release();
    static_cast<vst3::IHostApplication*>(application)->release();
}
} // namespace
