// The plug-in core with its modulators: sub-blocks while a modulator runs, a modulator moving an
// effect parameter block by block, the modulators in the state, and the audio thread's rules
// (no allocation, no waiting for the modulators' lock) with the modulators' host parameters
// automated.
#include "tests/core/YCoreTestSupport.h"
#include "tests/modulation/YLinkLockProbe.h"
#include "tests/support/YLockHolder.h"
#include "tests/support/YAllocationCounter.h"

#include "modulation/arp/YArp.h"
#include "modulation/lfo/YModulatorSet.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "streams/memory/YMemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <cmath>

namespace
{
// Sets modulator m on the named parameter over its whole range, at a rate in Hz.
void Modulate(YAudioEffectPluginToAudioPluginAdapter& plugin, int m, const char* target, double hertz)
{
    YLFO& lfo = (*plugin.GetModulators())[m];
    lfo[0].SetParameter(FindParameter(plugin, target), plugin);
    lfo[0].ParameterEnabled = true;
    YStoreValue(lfo[0].Value.AsFloat.Value, 0.0);
    YStoreValue(lfo[0].MaxValue.AsFloat.Value, 1.0);
    YStoreValue(lfo.Frequency.AsFloat.Value, hertz);
    YStoreValue(lfo.Enabled.AsSwitch.Value, true);
    lfo.EnabledApplied = true;
}

struct Buffers
{
    explicit Buffers(int frames) : In(size_t(frames) * 2), Out(size_t(frames) * 2), Silence(size_t(frames))
    {
        for (int i = 0; i < frames; ++i)
        {
            In[size_t(i)] = float(0.5 * std::sin(2 * M_PI * 220 * i / 48000.0));
            In[size_t(frames + i)] = float(0.5 * std::sin(2 * M_PI * 330 * i / 48000.0));
        }
        inputs[0] = In.data();
        inputs[1] = In.data() + frames;
        inputs[8] = inputs[9] = Silence.data();
        outputs[0] = Out.data();
        outputs[1] = Out.data() + frames;
    }
    std::vector<float> In, Out, Silence;
    float* inputs[YAudioPlugin::MaxSlots] = {};
    float* outputs[YAudioPlugin::MaxSlots] = {};
};

TEST(YPluginModulators, TheProductHasTwoModulatorsThatStartOff)
{
    auto plugin = MakeProductPlugin(48000, 512);
    ASSERT_NE(plugin, nullptr);
    YModulatorSet* set = plugin->GetModulators();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FALSE((*set)[i].Enabled.AsSwitch.Value);
        EXPECT_EQ((*set)[i].Owner, plugin.get());
        EXPECT_DOUBLE_EQ((*set)[i].SampleRate, 48000);
    }
    EXPECT_GE(FindParameter(*plugin, "Width"), 0);
    EXPECT_GE(plugin->FindParameterIndexByExactID("LFO 2 - Automated value"), 0);
}

TEST(YPluginModulators, AModulatorOnWidthMovesItEverySubBlock)
{
    auto plugin = MakeProductPlugin(48000, 512);
    ASSERT_NE(plugin, nullptr);
    const int width = FindParameter(*plugin, "Width");
    Modulate(*plugin, 0, "Width", 2.0);
    Buffers buffers(512);
    double low = 1, high = 0;
    for (int block = 0; block < 94; ++block) // about one second
    {
        plugin->ProcessAudio(buffers.inputs, buffers.outputs, 512, 1);
        const double v = plugin->GetParameter(width);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_LT(low, 0.1);
    EXPECT_GT(high, 0.9);
    // The modulator advanced by 48128 / 48000 cycles at 2 Hz in steps of the sub-block.
    EXPECT_NEAR((*plugin->GetModulators())[0].Phase, 94 * 512 * 2.0 / 48000.0, 1e-9);

    // Switched off through its host parameter, the target gets its value back.
    plugin->SetParameter(plugin->FindParameterIndexByExactID("LFO 1 - Enabled"), false, 0.0);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(width), 0.5);
}

TEST(YPluginModulators, SubBlocksFollowMaxLFOBlockSizeWhileAModulatorRuns)
{
    auto plugin = MakeRecorderPlugin(48000, 4096);
    ASSERT_NE(plugin, nullptr);
    Buffers buffers(4096);
    YRecordingEffect::Last->Blocks.clear();
    plugin->ProcessAudio(buffers.inputs, buffers.outputs, 4096, 1);
    EXPECT_EQ(YRecordingEffect::Last->Blocks, std::vector<int>{4096});
    YStoreValue((*plugin->GetModulators())[1].Enabled.AsSwitch.Value, true);
    YRecordingEffect::Last->Blocks.clear();
    plugin->ProcessAudio(buffers.inputs, buffers.outputs, 4096, 1);
    EXPECT_EQ(YRecordingEffect::Last->Blocks, std::vector<int>(128, 32));
    // The switch for all modulators stops them.
    plugin->GetModulators()->Enabled = false;
    YRecordingEffect::Last->Blocks.clear();
    plugin->ProcessAudio(buffers.inputs, buffers.outputs, 4096, 1);
    EXPECT_EQ(YRecordingEffect::Last->Blocks, std::vector<int>{4096});
}

// While the modulators move only parameters the effect takes in segments, a block's sub-blocks
// reach the effect in one call with each sub-block's values; anything else that moves parameters
// inside the block sends the sub-blocks one by one.
TEST(YPluginModulators, BlocksWhoseModulatorsMoveSegmentParametersReachTheEffectInOneCall)
{
    struct Case
    {
        const char* Name;
        std::function<void(YQuorvaneAudioEffectPlugin&)> Setup;
        bool InOneCall;
    };
    const Case cases[] = {
        {"a modulator without targets", [](YQuorvaneAudioEffectPlugin&) {}, true},
        {"a modulator on a segment parameter",
         [](YQuorvaneAudioEffectPlugin& plugin) { Modulate(plugin, 1, "Level", 40.0); }, true},
        {"a modulator on another parameter",
         [](YQuorvaneAudioEffectPlugin& plugin) { Modulate(plugin, 1, "Mode", 40.0); }, false},
        {"segments switched off",
         [](YQuorvaneAudioEffectPlugin& plugin)
         {
             Modulate(plugin, 1, "Level", 40.0);
             plugin.EffectInSegments = false;
         },
         false},
        {"an event inside the block",
         [](YQuorvaneAudioEffectPlugin& plugin)
         {
             Modulate(plugin, 1, "Level", 40.0);
             plugin.ScheduleParameterChange(100, uint32_t(FindParameter(plugin, "Extra")), 0.5);
         },
         false},
        {"a multiparameter gliding",
         [](YQuorvaneAudioEffectPlugin& plugin)
         {
             Modulate(plugin, 1, "Level", 40.0);
             YMultiParameter& multi = plugin.GetMultiParameter(0);
             YStoreValue(multi.Speed.AsFloat.Value, 1.0);
             YStoreValue(multi.Value.AsFloat.Value, 0.9);
         },
         false},
        {"the arpeggiator on",
         [](YQuorvaneAudioEffectPlugin& plugin)
         {
             Modulate(plugin, 1, "Level", 40.0);
             plugin.SetArp(std::make_unique<YArp>());
             YStoreValue(plugin.GetArp()->Enabled.AsSwitch.Value, true);
         },
         false},
    };
    for (const Case& c : cases)
    {
        auto plugin = MakeRecorderPlugin(48000, 4096);
        ASSERT_NE(plugin, nullptr);
        YStoreValue((*plugin->GetModulators())[1].Enabled.AsSwitch.Value, true);
        c.Setup(*plugin);
        Buffers buffers(4096);
        YRecordingEffect& effect = *YRecordingEffect::Last;
        effect.Blocks.clear();
        plugin->ProcessAudio(buffers.inputs, buffers.outputs, 4096, 1);
        // The sub-blocks stay those of the modulators (and the event) either way; the link lock
        // the sub-blocks kept is given back with the block.
        EXPECT_GE(effect.Blocks.size(), 128u) << c.Name;
        EXPECT_TRUE(LinksFreeForAnotherThread()) << c.Name;
        if (!c.InOneCall)
        {
            EXPECT_TRUE(effect.SegmentCounts.empty()) << c.Name;
            continue;
        }
        ASSERT_EQ(effect.SegmentCounts, std::vector<int>{128}) << c.Name;
        // Each segment holds its own sub-block's value; the last one stays in the parameter.
        const auto [low, high] = std::minmax_element(effect.SegmentLevels.begin(), effect.SegmentLevels.end());
        if (std::string(c.Name) == "a modulator on a segment parameter")
        {
            EXPECT_GT(*high - *low, 5.0) << c.Name;
        }
        EXPECT_DOUBLE_EQ(effect.SegmentLevels.back(), effect.Parameters[YRecordingEffect::Level].AsFloat.Value);
    }
}

// The product's effect renders the sub-blocks of a block in one pass as it renders them one by
// one: modulators on "Width" (over its whole range, widening too), "Balance" and "Gain" (an
// envelope follower), without allocating.
TEST(YPluginModulators, TheProductRendersModulatedSubBlocksInOnePassAsOneByOne)
{
    std::vector<float> rendered[2];
    for (int pass = 0; pass < 2; ++pass)
    {
        auto plugin = MakeProductPlugin(48000, 512);
        ASSERT_NE(plugin, nullptr);
        plugin->EffectInSegments = pass == 0;
        Modulate(*plugin, 0, "Width", 3.0);
        Modulate(*plugin, 1, "Gain", 1.0);
        YLFO& follower = (*plugin->GetModulators())[1];
        follower.Mode = LFOModeEnvelope;
        follower.AddParameter().SetParameter(FindParameter(*plugin, "Balance"), *plugin);
        Buffers buffers(512);
        for (int block = 0; block < 4; ++block) // the arrays settle
            plugin->ProcessAudio(buffers.inputs, buffers.outputs, 512, 1);
        rendered[pass].reserve(40 * buffers.Out.size());
        YAllocationCounter allocations;
        for (int block = 0; block < 40; ++block)
        {
            plugin->ProcessAudio(buffers.inputs, buffers.outputs, 512, 1);
            rendered[pass].insert(rendered[pass].end(), buffers.Out.begin(), buffers.Out.end());
        }
        EXPECT_EQ(allocations.GetCount(), 0) << "pass " << pass;
    }
    ASSERT_EQ(rendered[0].size(), rendered[1].size());
    double signal = 0, error = 0, change = 0;
    for (size_t i = 0; i < rendered[0].size(); ++i)
    {
        signal += double(rendered[1][i]) * rendered[1][i];
        error += (double(rendered[0][i]) - rendered[1][i]) * (double(rendered[0][i]) - rendered[1][i]);
    }
    for (size_t i = 1024; i < rendered[0].size(); ++i)
        change += std::fabs(double(rendered[1][i]) - rendered[1][i % 1024]);
    EXPECT_GT(change, 1.0); // the modulation moves the output
    EXPECT_LT(10 * std::log10((error + 1e-300) / signal), -100.0);
}

TEST(YPluginModulators, TheStateWithModulatorsMovesBetweenInstancesUnchanged)
{
    auto source = MakeProductPlugin(48000, 512);
    ASSERT_NE(source, nullptr);
    Modulate(*source, 0, "Width", 0.5);
    YLFO& second = (*source->GetModulators())[1];
    Modulate(*source, 1, "Gain", 3.0);
    second.Mode = LFOModeEnvelope;
    second.AddParameter().SetParameter(FindParameter(*source, "Balance"), *source);
    second[1].FullRange = RangeUpOnly;
    const std::string text = StateText(*source);
    EXPECT_NE(text.find("LFO0"), std::string::npos);
    EXPECT_NE(text.find("LFO1"), std::string::npos);

    auto target = MakeProductPlugin(48000, 512);
    ASSERT_NE(target, nullptr);
    YMemoryStream stream;
    source->SaveState(stream);
    ASSERT_TRUE(target->LoadState(stream.GetBuffer().GetData(), stream.GetSize()));
    EXPECT_EQ(StateText(*target), text);
    YLFO& loaded = (*target->GetModulators())[1];
    EXPECT_EQ(loaded.Mode, LFOModeEnvelope);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded[1].index, FindParameter(*target, "Balance"));
    EXPECT_TRUE(loaded.Enabled.AsSwitch.Value);
}

TEST(YPluginModulators, BlocksWithModulatorsAndTheirAutomationAllocateNothingAndNeverWait)
{
    auto plugin = MakeProductPlugin(48000, 512);
    ASSERT_NE(plugin, nullptr);
    Modulate(*plugin, 0, "Width", 1.0);
    Modulate(*plugin, 1, "Gain", 1.0);
    (*plugin->GetModulators())[1].Mode = LFOModeEnvelope;
    const int frequency = plugin->FindParameterIndexByExactID("LFO 1 - Frequency");
    const int attack = plugin->FindParameterIndexByExactID("LFO 2 - Follower - Attack");
    const int shape = plugin->FindParameterIndexByExactID("LFO 1 - Shape - Shape");
    const int written = plugin->FindParameterIndexByExactID("LFO 1 - Automated value");
    ASSERT_GE(frequency, 0);
    ASSERT_GE(attack, 0);
    ASSERT_GE(shape, 0);
    (*plugin->GetModulators())[0].AutomationW = true;
    Buffers buffers(512);
    for (int block = 0; block < 4; ++block) // the arrays settle
        plugin->ProcessAudio(buffers.inputs, buffers.outputs, 512, 1);
    {
        YAllocationCounter allocations;
        for (int block = 0; block < 16; ++block)
        {
            plugin->ScheduleHostParameterChange(block * 7, uint32_t(frequency), 0.2 + 0.01 * block);
            plugin->ScheduleHostParameterChange(block * 11, uint32_t(attack), 0.3);
            plugin->ScheduleHostParameterChange(block * 13, uint32_t(shape), 0.4);
            plugin->ProcessAudio(buffers.inputs, buffers.outputs, 512, 1);
        }
        EXPECT_EQ(allocations.GetCount(), 0);
    }
    EXPECT_GT(plugin->GetParameter(written), 0.0);

    // Another thread holds the modulators' lock: the blocks still run, the targets wait.
    YLockHolder holder(LFOLock());
    const int width = FindParameter(*plugin, "Width");
    const double before = plugin->GetParameter(width);
    for (int block = 0; block < 8; ++block)
        plugin->ProcessAudio(buffers.inputs, buffers.outputs, 512, 1);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(width), before);
    holder.Release();
    plugin->ProcessAudio(buffers.inputs, buffers.outputs, 512, 1);
    EXPECT_NE(plugin->GetParameter(width), before);
}

TEST(YPluginModulators, AWaveChangedByItsParameterIsRebuiltOffTheAudioThread)
{
    auto plugin = MakeProductPlugin(48000, 512);
    ASSERT_NE(plugin, nullptr);
    YLFO& lfo = (*plugin->GetModulators())[0];
    const int shape = plugin->FindParameterIndexByExactID("LFO 1 - Shape - Shape");
    ASSERT_GE(shape, 0);
    const float before = lfo.Signal.GetTable()[1000];
    plugin->SetParameter(shape, false, 0.9);
    EXPECT_EQ(lfo.Signal.RecomputePending, 1);
    Buffers buffers(512);
    plugin->ProcessAudio(buffers.inputs, buffers.outputs, 512, 1);
    EXPECT_EQ(lfo.Signal.RecomputePending, 1); // a real-time block leaves it to the timer
    plugin->OnTimer();
    EXPECT_EQ(lfo.Signal.RecomputePending, 0);
    EXPECT_NE(lfo.Signal.GetTable()[1000], before);
    // Offline, every block first runs the main thread's work: once the host's change has been
    // smoothed in, the wave is that of the new shape without a timer.
    plugin->SetParameter(shape, false, 0.2);
    plugin->SetOfflineRendering(true);
    for (int block = 0; block < 40; ++block)
        plugin->ProcessAudio(buffers.inputs, buffers.outputs, 512, 1);
    plugin->SetOfflineRendering(false);
    YSignalGenerator expected;
    expected.ShapePosition = 15 * 0.2;
    expected.Compute();
    EXPECT_NEAR(lfo.Signal.GetTable()[1000], expected.GetTable()[1000], 1e-6);
}

TEST(YPluginModulators, ValuesReportedToTheHostAreLearnedByALearningModulator)
{
    auto plugin = MakeProductPlugin(48000, 512);
    ASSERT_NE(plugin, nullptr);
    const int width = FindParameter(*plugin, "Width");
    YLFO& lfo = (*plugin->GetModulators())[0];
    lfo.Learning = true;
    YAudioPlugin& base = *plugin;
    for (double v : {0.3, 0.8, 0.5})
        base.SendAutomation(width, v);
    ASSERT_EQ(lfo.GetCount(), 1);
    EXPECT_EQ(lfo[0].index, width);
    EXPECT_TRUE(lfo[0].ParameterEnabled);
    EXPECT_DOUBLE_EQ(lfo[0].Value.AsFloat.Value, 0.3);
    EXPECT_DOUBLE_EQ(lfo[0].MaxValue.AsFloat.Value, 0.8);
    EXPECT_DOUBLE_EQ(lfo[0].Range.AsFloat.Value, 0.5);
    EXPECT_EQ((*plugin->GetModulators())[1].GetCount(), 1);
    EXPECT_FALSE((*plugin->GetModulators())[1][0].ParameterEnabled);

    // A value reported from a block (the processing lock held) is not learned.
    const int gain = FindParameter(*plugin, "Gain");
    ASSERT_GE(gain, 0);
    {
        YAudioPlugin::ProcessingGuard processing(*plugin);
        base.SendAutomation(gain, 0.9);
    }
    EXPECT_EQ(lfo.GetCount(), 1);
    base.SendAutomation(gain, 0.9);
    EXPECT_EQ(lfo.GetCount(), 2);
    lfo.Learning = false;
    base.SendAutomation(width, 0.1);
    EXPECT_DOUBLE_EQ(lfo[0].Value.AsFloat.Value, 0.3);
}
}
