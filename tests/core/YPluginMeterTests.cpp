#include "tests/core/YCoreTestSupport.h"

#include "dsp/meters/YSourceStereo.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double Rate = 48000.0;
constexpr int Block = 512;

double Decibels(double value)
{
    return 20.0 * std::log10(value);
}

// One second of a 1 kHz sine at the given level in dBFS.
std::vector<float> Sine(double decibels, double seconds = 1.0)
{
    const double amplitude = std::pow(10.0, decibels / 20.0);
    std::vector<float> signal(size_t(seconds * Rate));
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = float(amplitude * std::sin(2 * M_PI * 1000.0 * double(i) / Rate));
    return signal;
}

// The plug-in with the recording effect (its output is its input) and a crest meter, whose
// ratio gives the RMS level.
std::unique_ptr<YQuorvaneAudioEffectPlugin> MakePassThroughPlugin()
{
    return MakeRecorderPlugin(Rate, 4096, {},
                              [](YQuorvaneAudioEffectPlugin& plugin) { plugin.MeterOptions.Crest = true; });
}

double Maximum(const YPluginMeters& meters, YPluginMeters::Role role)
{
    const YMeters::YSource* source = meters.GetSource(role);
    return source ? source->GetMaximum() : -1.0;
}

std::unique_ptr<YXmlItem> Stored(YAudioPlugin& plugin)
{
    auto settings = std::make_unique<YXmlItem>();
    settings->SetName("settings");
    YXMLStoreContext context{true, settings.get()};
    plugin.Store(context);
    return settings;
}
}

TEST(YPluginCoreMeters, TheCoreBuildsTheProductSetWithItsSideChain)
{
    auto plugin = MakeProductPlugin(Rate);
    ASSERT_NE(plugin, nullptr);
    YPluginMeters& meters = plugin->GetMeters();
    for (auto role : {YPluginMeters::InputPeak, YPluginMeters::SideChainPeak, YPluginMeters::OutputPeak,
                      YPluginMeters::InputWaveform, YPluginMeters::OutputWaveform, YPluginMeters::StereoWidth})
        EXPECT_NE(meters.GetSource(role), nullptr) << YPluginMeters::GetRoleName(role);
    for (auto role :
         {YPluginMeters::Loudness, YPluginMeters::Crest, YPluginMeters::TruePeak, YPluginMeters::GainReduction})
        EXPECT_EQ(meters.GetSource(role), nullptr) << YPluginMeters::GetRoleName(role);
    EXPECT_EQ(meters.GetOptions().ChannelLimit, 8);
    EXPECT_TRUE(meters.GetOptions().MetersOnOutput);
    EXPECT_EQ(meters.GetMeterChannels(), 2);
    EXPECT_EQ(meters.GetMeters().GetSampleRate(), Rate);
}

// Initialize builds the sources; only the processing set-up sizes them, for its channels, rate and
// longest block.
TEST(YPluginCoreMeters, TheProcessingSetUpSizesTheSources)
{
    UseProductDataFolders();
    auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
    ASSERT_TRUE(plugin->Initialize("YKestrane", "YKestrane", "YKestrane", "Quorvane",
                                   &YKestraneAudioEffectPluginInterface, YVector2DT<int>(100, 100)));
    YPluginMeters& meters = plugin->GetMeters();
    const auto* width = meters.GetSourceAs<YMeters::YSourceSingleValue>(YPluginMeters::StereoWidth);
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(meters.GetMeterChannels(), 0);
    EXPECT_EQ(width->GetChannelCount(), 0);
    EXPECT_EQ(width->GetReservedFrames(), 0);

    plugin->SetMaxBlockLength(Block);
    plugin->SetSampleRate(Rate);
    plugin->InitProcessing();
    EXPECT_EQ(meters.GetMeterChannels(), 2);
    EXPECT_EQ(meters.GetMeters().GetSampleRate(), Rate);
    EXPECT_EQ(width->GetChannelCount(), 2);
    EXPECT_EQ(width->GetSampleRate(), Rate);
    EXPECT_GE(width->GetReservedFrames(), Block);
}

// A -12 dBFS sine through the block entry: peak -12 dBFS in and out, RMS 3 dB lower; nothing is
// measured while neither an editor nor a reader looks.
TEST(YPluginCoreMeters, RenderedSineShowsItsPeakAndRMS)
{
    auto plugin = MakePassThroughPlugin();
    ASSERT_NE(plugin, nullptr);
    const YPluginMeters& meters = plugin->GetMeters();
    const std::vector<float> sine = Sine(-12.0);

    RenderStereo(*plugin, sine, sine, Block);
    EXPECT_EQ(Maximum(meters, YPluginMeters::InputPeak), 0.0);
    EXPECT_EQ(Maximum(meters, YPluginMeters::OutputPeak), 0.0);

    plugin->AddMeterReader();
    const std::vector<float> out = RenderStereo(*plugin, sine, sine, Block);
    plugin->RemoveMeterReader();
    float outputPeak = 0;
    for (float sample : out)
        outputPeak = std::max(outputPeak, std::fabs(sample));
    EXPECT_NEAR(Decibels(outputPeak), -12.0, 0.01); // the effect passes the sine through

    EXPECT_NEAR(Decibels(Maximum(meters, YPluginMeters::InputPeak)), -12.0, 0.01);
    EXPECT_NEAR(Decibels(Maximum(meters, YPluginMeters::OutputPeak)), -12.0, 0.01);
    EXPECT_NEAR(Decibels(meters.GetSource(YPluginMeters::OutputPeak)->GetValue()), -12.0, 0.05);
    EXPECT_NEAR(Decibels(meters.GetSource(YPluginMeters::InputPeak)->GetChannelValue(1)), -12.0, 0.05);
    // RMS = peak x crest ratio.
    const double crest = meters.GetSource(YPluginMeters::Crest)->GetValue();
    EXPECT_NEAR(Decibels(crest), -3.01, 0.03);
    EXPECT_NEAR(Decibels(Maximum(meters, YPluginMeters::OutputPeak) * crest), -15.05, 0.05);
    // Equal channels have no width; the silent side-chain reads nothing.
    EXPECT_NEAR(meters.GetSource(YPluginMeters::StereoWidth)->GetValue(), 0.0, 1e-6);
    EXPECT_LT(Maximum(meters, YPluginMeters::SideChainPeak), 1e-6);

    // With the reader gone the readings stay where they were.
    const double before = Maximum(meters, YPluginMeters::OutputPeak);
    RenderStereo(*plugin, Sine(-3.0, 0.1), Sine(-3.0, 0.1), Block);
    EXPECT_EQ(Maximum(meters, YPluginMeters::OutputPeak), before);
}

TEST(YPluginCoreMeters, ProductOutputPeakIsThatOfTheRenderedOutput)
{
    auto plugin = MakeProductPlugin(Rate);
    ASSERT_NE(plugin, nullptr);
    const std::vector<float> sine = Sine(-12.0);
    plugin->AddMeterReader();
    const std::vector<float> out = RenderStereo(*plugin, sine, sine, Block);
    plugin->RemoveMeterReader();
    float outputPeak = 0;
    for (float sample : out)
        outputPeak = std::max(outputPeak, std::fabs(sample));
    ASSERT_GT(outputPeak, 0.0f);
    const YPluginMeters& meters = plugin->GetMeters();
    EXPECT_NEAR(Decibels(Maximum(meters, YPluginMeters::InputPeak)), -12.0, 0.01);
    EXPECT_NEAR(Decibels(Maximum(meters, YPluginMeters::OutputPeak)), Decibels(outputPeak), 0.01);

    // The history is read under the processing lock; a meter the set lacks has none.
    plugin->GetMeters().GetSource(YPluginMeters::OutputWaveform)->SetHistoryLength(64);
    YArray<float> history;
    int start = -1;
    EXPECT_TRUE(plugin->GetMeterHistory(YPluginMeters::OutputWaveform, history, start));
    EXPECT_FALSE(plugin->GetMeterHistory(YPluginMeters::Loudness, history, start));
}

// The "Meters" element carries the meter set's settings; another instance loads them and stores
// the same document.
TEST(YPluginCoreMeters, MetersStateRoundTrips)
{
    auto first = MakeProductPlugin(Rate);
    auto second = MakeProductPlugin(Rate);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // A new instance keeps the defaults out of the document.
    const auto fresh = Stored(*first);
    const YXmlItem* meters = fresh->FindSubItem("Meters");
    ASSERT_NE(meters, nullptr);
    EXPECT_EQ(meters->GetAttributeCount(), 0);

    first->GetMeters().GetMeters().SetSecondsPerPixel(0.02);
    first->GetMeters().GetMeters().SetEnabled(false);
    first->GetMeters().GetSourceAs<YMeters::YSourceStereo>(YPluginMeters::StereoWidth)->SetPrefiltering(true);
    const std::string text = StateText(*first);
    const auto document = Stored(*first);
    meters = document->FindSubItem("Meters");
    ASSERT_NE(meters, nullptr);
    EXPECT_EQ(meters->GetAttributeWithDefault("Enabled", "(none)"), YString("0"));
    EXPECT_NE(meters->FindAttribute("SecondsPerPixel"), nullptr);

    YXMLStoreContext load{false, document.get()};
    second->Store(load);
    EXPECT_EQ(StateText(*second), text);
    EXPECT_FALSE(second->GetMeters().GetMeters().IsEnabled());
    EXPECT_TRUE(second->GetMeters().GetSourceAs<YMeters::YSourceStereo>(YPluginMeters::StereoWidth)->GetPrefiltering());
    EXPECT_EQ(second->GetMeters().GetMeters().GetSamplesPerPixel(), 960);

    // A state without the element loads the meter set's defaults.
    YXmlItem empty;
    empty.SetName("settings");
    YXMLStoreContext reset{false, &empty};
    second->Store(reset);
    EXPECT_TRUE(second->GetMeters().GetMeters().IsEnabled());
    EXPECT_EQ(second->GetMeters().GetMeters().GetSamplesPerPixel(), int(YMeters::DefaultSecondsPerPixel * Rate));
}
