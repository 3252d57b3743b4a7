/*
 * Tests the plug-in wrapper around an audio effect: the channel names and parameter order it takes
 * from the product effect, how host values in 0..1 map onto the effect's definitions, its refusal
 * of effects that fail to connect or declare bad types, block splitting, MIDI decoding, the speed
 * switch, preset triggers, reports and gain correction. Most tests use either the real product
 * effect or a recording effect, whose latest instance is reached through YRecordingEffect::Last
 * and whose behaviour is chosen through Options. In these tests, preset steps and host
 * notifications wait for OnTimer rather than happening during rendering.
 */
#include "tests/core/YCoreTestSupport.h"
#include "tests/support/YAllocationCounter.h"

#include "effect/YKestraneAudioEffectPlugin.h"
#include "plugin/base/YAudioPluginAdapter.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A recording effect at 44100 Hz with a maximum block of 4096 frames; the options choose the
// faults and the limits the tests below exercise.
std::unique_ptr<YQuorvaneAudioEffectPlugin> MakeRecordingPlugin(const YRecordingEffect::Options& options = {})
{
    return MakeRecorderPlugin(44100, 4096, options);
}

// A fundamental plus a tenth-amplitude partial at 3.1 times its frequency; the phase shifts only
// the fundamental.
std::vector<float> Tone(int frames, double frequency, double phase)
{
    std::vector<float> signal(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        signal[size_t(i)] = float(0.5 * std::sin(2 * M_PI * frequency * i / 44100.0 + phase) +
                                  0.1 * std::sin(2 * M_PI * 3.1 * frequency * i / 44100.0));
    return signal;
}
}

TEST(YQuorvaneAudioEffectPlugin, InitialisesBusesNamesAndOrderFromTheProductEffect)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->HasEffect());

    const char* inputs[] = {"In L", "In R", "Sidechain L", "Sidechain R"};
    ASSERT_EQ(plugin->GetInputChannelNames().GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(plugin->GetInputChannelNames()[i], YString(inputs[i]));
    ASSERT_EQ(plugin->GetOutputChannelNames().GetCount(), 2);
    EXPECT_EQ(plugin->GetOutputChannelNames()[0], YString("Out L"));
    EXPECT_EQ(plugin->GetOutputChannelNames()[1], YString("Out R"));
    EXPECT_EQ(plugin->GetMinimumOrderKey(), 711);
    EXPECT_EQ(plugin->GetMainInputChannels(), 2);
    EXPECT_EQ(plugin->GetInputBusCount(), 2);

    // The effect's automatable definitions come first, in their order (every order number of the
    // effect is below 711), then the two modulators' 140 parameters each, then the two preset
    // triggers.
    YAudioEffectPlugin& effect = *plugin->GetEffect();
    // Rebuilds the host order the wrapper should produce: only exposed definitions, with a group
    // kept only when AsGroup.Enable is set.
    std::vector<YString> expected;
    for (int i = 0; i < effect.GetParameterCount(); ++i)
    {
        const YPluginParameter& d = effect.GetParameters()[i];
        ASSERT_LT(d.OrderKey, 711);
        if (!(d.Flags & YPluginParameter::FlagExposed))
            continue;
        if (d.Type == YPluginParameter::TypeGroup && d.AsGroup.Enable == nullptr)
            continue;
        expected.push_back(d.Name);
    }
    // The modulators' parameters follow the effect's, then the multiparameters' and the
    // controllers'; the two preset triggers come after them, and only the multiparameters' speeds
    // (order 80501) come later still.
    const int effectCount = int(expected.size());
    // Two modulators of 140 parameters each.
    constexpr int ModulatorParameters = 280;
    ASSERT_GT(plugin->GetParameterCount(), effectCount + ModulatorParameters + 2);
    for (int i = 0; i < effectCount; ++i)
        EXPECT_EQ(plugin->GetParameterName(i), expected[size_t(i)]) << i;
    // These are checked by identifier rather than by name; the modulators' identifiers carry their
    // "LFO n - " prefix.
    EXPECT_EQ(plugin->GetParameterID(effectCount), YString("LFO 1 - Enabled"));
    EXPECT_EQ(plugin->GetParameterID(effectCount + 140), YString("LFO 2 - Enabled"));
    EXPECT_EQ(plugin->GetParameterID(effectCount + ModulatorParameters), YString("MultiParameter 1"));
    const int speeds = YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount;
    // The speeds fill the last MultiParameterCount slots and the two triggers sit just before
    // them, so triggers is the index of "previous".
    const int triggers = plugin->GetParameterCount() - speeds - 2;
    EXPECT_EQ(plugin->GetParameterName(triggers), YString("Preset trigger - previous"));
    EXPECT_EQ(plugin->GetParameterName(triggers + 1), YString("Preset trigger - next"));
    for (int i = triggers + 2; i < plugin->GetParameterCount(); ++i)
        EXPECT_EQ(plugin->GetParameterName(i), YString("Speed")) << i;

    EXPECT_GE(FindParameter(*plugin, "Slow/fast switch"), 0);
    EXPECT_EQ(plugin->DefaultSettings.GetName(), YString("DefSettings"));
    EXPECT_EQ(plugin->DefaultSettings.GetAttributeWithDefault("ColorScheme", ""), YString("3"));
    EXPECT_EQ(plugin->DefaultSettings.GetAttributeWithDefault("SetDefaultColors", ""), YString("1"));
}

TEST(YQuorvaneAudioEffectPlugin, AutomationFollowsGroupsOrderAndTypes)
{
    auto plugin = MakeRecordingPlugin();
    ASSERT_NE(plugin, nullptr);
    // Level has order 800: behind everything raised to 711, the modulators', multiparameters' and
    // controllers' parameters and the preset triggers included; only the multiparameters' speeds
    // (80501) come later.
    const char* names[] = {"Mode", "Enabled", "Outer", "Inner", "Nested", "Extra"};
    // Only six effect parameters come before the modulators, because Level, the seventh, is
    // ordered behind them.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(plugin->GetParameterName(i), YString(names[i])) << i;
    EXPECT_EQ(plugin->GetParameterID(6), YString("LFO 1 - Enabled"));
    const int count = plugin->GetParameterCount();
    // The test expects exactly two speed entries at the end, after the two triggers and Level.
    const char* last[] = {"Preset trigger - previous", "Preset trigger - next", "Level", "Speed", "Speed"};
    ASSERT_GT(count, 11 + 280);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(plugin->GetParameterName(count - 5 + i), YString(last[i])) << i;
    // count − 5 + 2: Level sits between the triggers and the speeds.
    const int level = count - 3;
    // The nested group's prefix joins the outer one; parameters after a group carry its prefix.
    EXPECT_EQ(plugin->GetParameterID(3), YString("Outer - Inner"));
    EXPECT_EQ(plugin->GetParameterID(4), YString("Outer - Nested - Nested"));
    EXPECT_EQ(plugin->GetParameterID(5), YString("Outer - Nested - Extra"));

    // Values: the list of four, the integer range, the switch and the group switch.
    const int mode = 0, inner = 3, outer = 2;
    // The four-entry list takes value × 3 rounded to the nearest position: 0.3 → 0.9 → 1, 0.5 →
    // 1.5 → 2, 1.0 → 3.
    struct Case
    {
        double Set;
        int Position;
    } cases[] = {{0.0, 0}, {0.3, 1}, {0.5, 2}, {1.0, 3}};
    for (const Case& c : cases)
    {
        plugin->SetParameter(mode, false, c.Set);
        EXPECT_EQ(YRecordingEffect::Last->Parameters[YRecordingEffect::Mode].AsEnum.Value, c.Position) << c.Set;
    }
    // The last case left Mode at position 3, which reads back as 1.0; "c" parses to position 2 of
    // 3 steps, which is 2/3.
    EXPECT_NEAR(plugin->GetParameter(mode), 1.0, 1e-12);
    EXPECT_NEAR(plugin->ParseParameterValueName(mode, "c"), 2.0 / 3.0, 1e-12);
    EXPECT_EQ(plugin->GetParameterValueNameFrom01(mode, 0.0), YString("A"));
    // With 24 steps, 0.53 × 24 = 12.72 rounds to step 13 and 0.52 × 24 = 12.48 to step 12. Reading
    // these as 1 and 0 puts value 0 at the middle step, which matches the 0.5 default checked in
    // the next test.
    plugin->SetParameter(inner, false, 0.53);
    EXPECT_EQ(YRecordingEffect::Last->Parameters[YRecordingEffect::Inner].AsInt.Value, 1);
    plugin->SetParameter(inner, false, 0.52);
    EXPECT_EQ(YRecordingEffect::Last->Parameters[YRecordingEffect::Inner].AsInt.Value, 0);
    // 0.2 on the group switch reads as off and is named "Off".
    plugin->SetParameter(outer, false, 0.2);
    EXPECT_FALSE(YRecordingEffect::Last->OuterSwitch);
    EXPECT_EQ(plugin->GetParameterValueName(outer), YString("Off"));
    EXPECT_NEAR(plugin->GetParameterDefaultValue(level), 0.5, 1e-12);
}

// Hosts announce each parameter's steps and default from these answers: they follow the kind
// and the default of each definition, and a fresh plug-in holds every default.
TEST(YQuorvaneAudioEffectPlugin, StepsAndDefaultsFollowTheDefinitions)
{
    auto plugin = MakeRecordingPlugin();
    ASSERT_NE(plugin, nullptr);
    const struct
    {
        const char* Name;
        int Steps;
        double Default;
    } cases[] = {{"Mode", 3, 1.0 / 3.0}, {"Enabled", 1, 1.0}, {"Outer", 1, 1.0}, {"Inner", 24, 0.5},
                 {"Nested", 1, 1.0},     {"Extra", 0, 0.0},   {"Level", 0, 0.5}, {"Preset trigger - next", 0, 0.0}};
    for (const auto& c : cases)
    {
        const int index = FindParameter(*plugin, c.Name);
        ASSERT_GE(index, 0) << c.Name;
        EXPECT_EQ(plugin->GetParameterStepCount(index), c.Steps) << c.Name;
        EXPECT_NEAR(plugin->GetParameterDefaultValue(index), c.Default, 1e-12) << c.Name;
        // Matching the reported default after construction shows that a fresh plug-in already
        // holds it.
        EXPECT_NEAR(plugin->GetParameter(index), c.Default, 1e-12) << c.Name;
    }
}

TEST(YQuorvaneAudioEffectPlugin, RefusesAnEffectThatCannotBeCreatedOrDeclaresAnInvalidType)
{
    {
        YQuorvaneAudioEffectPlugin plugin;
        // A null effect interface makes Initialize fail and leaves the plug-in without an effect.
        EXPECT_FALSE(plugin.Initialize("X", "X", "X", "Q", nullptr, YVector2DT<int>(100, 100)));
        EXPECT_FALSE(plugin.HasEffect());
        // Blocks still pass through unharmed.
        plugin.SetSampleRate(44100);
        plugin.InitProcessing();
        std::vector<float> left(64, 0.25f), right(64, -0.25f);
        const std::vector<float> out = RenderStereo(plugin, left, right, 64);
        EXPECT_FLOAT_EQ(out[10], 0.25f);
        EXPECT_FLOAT_EQ(out[11], -0.25f);
    }
    {
        YRecordingEffect::Options options;
        // When connecting fails, creation returns null; the test itself deletes the instance left
        // in Last.
        options.FailConnect = true;
        EXPECT_EQ(MakeRecordingPlugin(options), nullptr);
        delete YRecordingEffect::Last;
    }
    // Parameter types 5 and 9 are rejected, and creation returns null for each.
    for (int type : {5, 9})
    {
        YRecordingEffect::Options options;
        options.InvalidParameterType = type;
        EXPECT_EQ(MakeRecordingPlugin(options), nullptr) << type;
    }
}

TEST(YQuorvaneAudioEffectPlugin, BlocksReachTheEffectWholeOrCutAtItsLimit)
{
    struct Case
    {
        int64_t Limit;
        std::vector<int> Pieces;
    } cases[] = {{INT64_MAX, {4096}}, {1000, {1000, 1000, 1000, 1000, 96}}, {0, std::vector<int>(4096, 1)}};
    for (const Case& c : cases)
    {
        YRecordingEffect::Options options;
        options.Limit = c.Limit;
        auto plugin = MakeRecordingPlugin(options);
        ASSERT_NE(plugin, nullptr);
        // Drops any blocks recorded during construction so that only this render counts.
        YRecordingEffect::Last->Blocks.clear();
        std::vector<float> left(4096, 0.1f), right(4096, 0.2f);
        RenderStereo(*plugin, left, right, 4096);
        EXPECT_EQ(YRecordingEffect::Last->Blocks, c.Pieces) << c.Limit;
    }
}

TEST(YQuorvaneAudioEffectPlugin, MIDIReachesTheEffectsProcessorDecoded)
{
    auto plugin = MakeRecordingPlugin();
    ASSERT_NE(plugin, nullptr);
    std::vector<float> left(256, 0.0f), right(256, 0.0f);
    RenderStereo(*plugin, left, right, 256,
                 {{0, {0x90, 60, 127}}, {10, {0xE0, 0x00, 0x40}}, {20, {0xB0, 64, 63}}, {30, {0xB0, 64, 64}}});
    const std::vector<double>& values = YRecordingEffect::Last->MIDI.Values;
    ASSERT_EQ(values.size(), 4u);
    // The expected values are the processor's decodings: velocity 127 reads as 126/127, and the
    // pitch bend as 1/16383.
    EXPECT_DOUBLE_EQ(values[0], 126.0 / 127.0);
    EXPECT_NEAR(values[1], 1.0 / 16383.0, 1e-15);
    // The sustain pedal is pressed from 64 on.
    EXPECT_EQ(values[2], 0.0);
    EXPECT_EQ(values[3], 1.0);
    // Only the two control-change messages record a controller number, both 64.
    EXPECT_EQ(YRecordingEffect::Last->MIDI.Controllers, (std::vector<int>{64, 64}));
}

TEST(YQuorvaneAudioEffectPlugin, ModulationWheelAndSustainPedalSwitchTheRotorSpeed)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    const int fast = FindParameter(*plugin, "Slow/fast switch");
    ASSERT_GE(fast, 0);
    std::vector<float> left(512, 0.0f), right(512, 0.0f);
    struct Step
    {
        uint8_t Controller;
        uint8_t Value;
        double Fast;
    } steps[] = {{1, 127, 1.0}, {1, 0, 0.0}, {64, 127, 1.0}, {64, 0, 0.0}};
    for (const Step& step : steps)
    {
        RenderStereo(*plugin, left, right, 512, {{100, {0xB0, step.Controller, step.Value}}});
        EXPECT_EQ(plugin->GetParameter(fast), step.Fast) << int(step.Controller) << " " << int(step.Value);
    }
}

TEST(YQuorvaneAudioEffectPlugin, OutputDoesNotDependOnTheBlockSize)
{
    const int frames = 12000;
    const std::vector<float> left = Tone(frames, 220.0, 0.0), right = Tone(frames, 330.0, 1.0);
    const std::vector<YTestMIDIEvent> events = {{3000, {0xB0, 1, 127}}, {7777, {0xB0, 1, 0}}, {9001, {0xB0, 64, 127}}};
    std::vector<float> reference;
    // The first render, at 4096, becomes the reference; 12000 frames leave a partial last block at
    // that size (12000 = 2 × 4096 + 3808).
    for (int block : {4096, 512, 64, 1})
    {
        auto plugin = MakeProductPlugin();
        ASSERT_NE(plugin, nullptr);
        const std::vector<float> out = RenderStereo(*plugin, left, right, block, events);
        // The reference must not be silent (energy above 1), or the comparison would prove
        // nothing.
        if (reference.empty())
        {
            reference = out;
            double energy = 0;
            for (float v : out)
                energy += double(v) * v;
            EXPECT_GT(energy, 1.0);
            continue;
        }
        double worst = 0;
        for (size_t i = 0; i < out.size(); ++i)
            worst = std::max(worst, double(std::fabs(out[i] - reference[i])));
        // A tolerance of 1e-5 rather than exact equality between block sizes.
        EXPECT_LT(worst, 1e-5) << "block " << block;
    }
}

TEST(YQuorvaneAudioEffectPlugin, PresetTriggersFireOncePerRisingCrossing)
{
    // Records each step passed to ChangePresetByStep instead of changing presets.
    struct Counter : YQuorvaneAudioEffectPlugin
    {
        void ChangePresetByStep(int step) override { Steps.push_back(step); }
        std::vector<int> Steps;
    };
    UseProductDataFolders();
    // Clears the options so none left by an earlier test apply to this effect.
    YRecordingEffect::NextOptions = {};
    Counter plugin;
    ASSERT_TRUE(plugin.Initialize("R", "R", "R", "Q", &YRecordingEffect::Interface, YVector2DT<int>(100, 100)));
    plugin.SetSampleRate(44100);
    plugin.InitProcessing();
    const int next = FindParameter(plugin, "Preset trigger - next");
    const int previous = FindParameter(plugin, "Preset trigger - previous");
    std::vector<float> left(32, 0.0f), right(32, 0.0f);
    // Each value is set and then one block rendered. The expected two next steps fit a threshold
    // above 0.5 and at most 2/3: 0.5 → 0.7 fires, repeating 0.7 or going to 0.66 does not, 0.0
    // falls back below, and 2/3 fires again. Previous at 1.0 adds −1.
    for (double value : {0.5, 0.7, 0.7, 0.66, 0.0, 2.0 / 3.0})
    {
        plugin.SetParameter(next, false, value);
        RenderStereo(plugin, left, right, 32);
    }
    plugin.SetParameter(previous, false, 1.0);
    RenderStereo(plugin, left, right, 32);
    // The steps wait for the plug-in's timer on the main thread.
    EXPECT_TRUE(plugin.Steps.empty());
    // OnTimer hands over the queued steps in the order they were triggered.
    plugin.OnTimer();
    EXPECT_EQ(plugin.Steps, (std::vector<int>{1, 1, -1}));
}

TEST(YQuorvaneAudioEffectPlugin, HostHearsOfSwitchChangesTheEffectMadeFromMIDI)
{
    YRecordingHostAdapter host;
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    plugin->SetHostAdapter(&host);
    const int fast = FindParameter(*plugin, "Slow/fast switch");
    std::vector<float> left(256, 0.0f), right(256, 0.0f);
    RenderStereo(*plugin, left, right, 256, {{5, {0xB0, 1, 127}}});
    EXPECT_TRUE(host.Sent.empty()); // nothing from the audio thread
    plugin->OnTimer();
    ASSERT_EQ(host.Sent.size(), 1u);
    // The pair is the host index of the switch and its new value.
    EXPECT_EQ(host.Sent[0], std::make_pair(fast, 1.0));
}

TEST(YQuorvaneAudioEffectPlugin, ReportsAreInstalledOnlyWhenTheEffectAsks)
{
    // Without the report flags, the effect gets no report objects and the wrapper does not claim
    // output-gain reporting.
    auto plain = MakeRecordingPlugin();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(YRecordingEffect::Last->GetInformation().GainReport, nullptr);
    EXPECT_EQ(YRecordingEffect::Last->GetInformation().LevelDetectorReport, nullptr);
    EXPECT_FALSE(plain->EffectReportsOutputGain);

    YRecordingEffect::Options options;
    options.ExtraFlags = YPluginInformation::FlagGainReport | YPluginInformation::FlagLevelDetector;
    auto reporting = MakeRecordingPlugin(options);
    ASSERT_NE(reporting, nullptr);
    YPluginInformation& information = YRecordingEffect::Last->GetInformation();
    ASSERT_NE(information.GainReport, nullptr);
    ASSERT_NE(information.LevelDetectorReport, nullptr);
    EXPECT_TRUE(reporting->EffectReportsOutputGain);
    // Without meters the report buffers are not wired: reports from the audio thread land nowhere,
    // whatever channel they name, and allocate nothing.
    const float samples[4] = {1, 2, 3, 4};
    // Only the first channel pointer is set; the other seven are null.
    float* const channels[8] = {const_cast<float*>(samples)};
    YAllocationCounter allocations;
    // Channels 0, 99 and −1, a channel count of 99 and null channel pointers are all covered.
    information.GainReport->ReportChannel(0, samples, 4);
    information.GainReport->ReportChannel(99, samples, 4);
    information.GainReport->ReportChannel(-1, samples, 4);
    information.GainReport->ReportChannels(channels, 4, 99);
    information.GainReport->ReportChannels(nullptr, 4, 2);
    EXPECT_EQ(allocations.GetCount(), 0);
    // The reports leave the reported samples unchanged.
    EXPECT_EQ(samples[3], 4);
}

TEST(YQuorvaneAudioEffectPlugin, OutputGainCorrectionMovesTheGainParameter)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    const int gain = FindParameter(*plugin, "Gain");
    ASSERT_GE(gain, 0);
    const double before = plugin->GetParameter(gain);
    double factor = 2.0;
    // A factor of 2 is +6.02 dB; the call returns 1 and moves the gain parameter by that amount.
    EXPECT_EQ(plugin->CorrectOutputGain(&factor), 1);
    // The range is -24 .. 24 dB: +6.02 dB is 6.02 / 48 of it.
    EXPECT_NEAR(plugin->GetParameter(gain) - before, 20 * std::log10(2.0) / 48.0, 1e-9);
    // A factor of 1e9 is 180 dB, far past the +24 dB top, so the gain is held at 1.0 rather than
    // going beyond it.
    factor = 1e9;
    plugin->CorrectOutputGain(&factor);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(gain), 1.0);
}

TEST(YQuorvaneAudioEffectPlugin, HeadingGroupsEndTheGroupPrefixBeforeThem)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    // The speed settings follow the amplifier's group in the list but do not belong to it.
    struct Case
    {
        const char* Name;
        const char* Id;
    } cases[] = {{"Quality", "Quality"}, {"Drive", "Amp - Drive"}};
    for (const Case& c : cases)
        EXPECT_EQ(plugin->GetParameterID(FindParameter(*plugin, c.Name)), YString(c.Id)) << c.Name;
    for (int i = 0; i < plugin->GetParameterCount(); ++i)
    {
        const YString id = plugin->GetParameterID(i);
        // No identifier that names a rate, an acceleration or a sync may carry the amplifier's
        // prefix.
        if (id.Find("rate") >= 0 || id.Find("Acceleration") >= 0 || id.Find("Sync") >= 0)
        {
            EXPECT_LT(id.Find("Amp"), 0) << i;
        }
    }
}
