/*
 * Tests three meter sources and the decibel transforms wrapped around them. Each test builds a
 * YMeters and registers a source with AddTo or AddSource. It then sets the channel count and rate,
 * resets, and feeds whole signals through the MeterTest helpers before reading the value, maximum
 * or formatted text. Settings tests call StoreSettings in both directions through a
 * YXMLStoreContext, whose flag chooses storing (true) or loading (false). Expected numbers come
 * from simple closed forms: a sine's RMS-to-peak ratio, simple stereo pairs, and window lengths of
 * seconds times 48000.
 */
#include "dsp/meters/YSourceCrest.h"
#include "dsp/meters/YSourceStereo.h"
#include "dsp/meters/YSourceTransforms.h"
#include "streams/xml/YXMLStoreContext.h"
#include "tests/dsp/meters/MeterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace MeterTest;

namespace
{
// Creates a source of type S and registers it under "Test". It then sets the channel count at rate
// and resets the meters before handing back the pointer for feeding and reading.
template <class S>
S* AddTo(YMeters& meters, int channels, double rate = Rate)
{
    auto* source = new S;
    meters.AddSource(source, "Test");
    meters.SetChannelCount(channels, rate);
    meters.Reset();
    return source;
}

// Loads: the context flag false makes StoreSettings read from element into source.
void Load(YMeters::YSource& source, YXmlItem& element)
{
    YXMLStoreContext context{false, &element};
    source.StoreSettings(context);
}

// The same call with the flag true writes the source's settings into element.
void Store(YMeters::YSource& source, YXmlItem& element)
{
    YXMLStoreContext context{true, &element};
    source.StoreSettings(context);
}
}

// Each case runs a fresh stereo crest meter on one signal and checks the RMS-to-peak ratio and its
// dB text. A sine gives sqrt(0.5), shown as -3.01 dB.
TEST(YSourceCrest, CrestFactorsOfSineSquareAndSilence)
{
    std::vector<float> square(48000);
    // Flips sign every 24 samples, so every sample sits at plus or minus 1 and RMS equals peak,
    // giving a ratio of 1 and "0.00".
    for (size_t n = 0; n < square.size(); ++n)
        square[n] = (n / 24) % 2 ? -1.0f : 1.0f;
    const std::vector<float> sine = Programme({{0, 1}});
    const std::vector<float> silence = Constant(48000, 0.0f);
    const struct
    {
        const std::vector<float>* signal;
        double ratio;
        const char* text;
    } cases[] = {{&sine, std::sqrt(0.5), "-3.01"}, {&square, 1.0, "0.00"}, {&silence, 1.0, "0.00"}};
    for (const auto& c : cases)
    {
        YMeters meters;
        auto* crest = AddTo<YMeters::YSourceTransformLog2<YMeters::YSourceCrest>>(meters, 2);
        // The crest meter starts without pre-filtering, so the ratio is taken on the raw signal.
        ASSERT_FALSE(crest->GetPrefiltering());
        Feed(*crest, {c.signal, c.signal});
        EXPECT_NEAR(crest->GetValue(), c.ratio, 2e-3) << c.text;
        EXPECT_EQ(crest->FormatValue(crest->GetValue()), c.text);
    }
}

// 0.25 is -12.04 dB. The log2 readings here and in the ExcessOver1 test fit 1 + dB / 40, so 1 -
// 12.04 / 40 = 0.699.
TEST(YSourceCrest, TwelveDecibelsSitAtSevenTenths)
{
    YMeters::YSourceTransformLog2<YMeters::YSourceCrest> crest;
    EXPECT_NEAR(crest.ToMeterScale(0.25), 0.699, 1e-3);
}

TEST(YSourceCrest, SettingsWithDefaultsAndLimits)
{
    YMeters::YSourceCrest crest;
    YXmlItem element("Source");
    // Constructed without pre-filtering: that is stored.
    Store(crest, element);
    // Loading an empty element below turns pre-filtering on, so the constructed "off" is stored as
    // "0", while RMSLength at its default is omitted.
    ASSERT_NE(element.FindAttribute("Prefiltering"), nullptr);
    EXPECT_EQ(element.FindAttribute("Prefiltering")->Value, "0");
    EXPECT_EQ(element.FindAttribute("RMSLength"), nullptr);

    // Missing attributes reset both settings to their defaults, and storing them again writes
    // neither attribute.
    YXmlItem empty("Source");
    Load(crest, empty);
    EXPECT_TRUE(crest.GetPrefiltering());
    EXPECT_DOUBLE_EQ(crest.GetRMSLength(), 0.1);
    Store(crest, empty);
    EXPECT_EQ(empty.FindAttribute("Prefiltering"), nullptr);
    EXPECT_EQ(empty.FindAttribute("RMSLength"), nullptr);

    // A loaded length is limited to the menu's range, so the windows stay small; NaN is ignored.
    const struct
    {
        const char* text;
        double seconds;
        int window;
    } cases[] = {{"0.3", 0.3, 14400}, {"nan", 0.1, 4800}, {"-2", 0.001, 48}, {"1e12", 1, 48000}, {"0", 0.001, 48}};
    for (const auto& c : cases)
    {
        YXmlItem loaded("Source");
        loaded.SetAttribute("RMSLength", c.text);
        Load(crest, loaded);
        EXPECT_DOUBLE_EQ(crest.GetRMSLength(), c.seconds) << c.text;
        // The window is read after Init at 48000, which turns the loaded seconds into samples.
        crest.Init(2, 48000);
        EXPECT_EQ(crest.GetWindowLength(0), c.window) << c.text;
    }
    YXmlItem stored("Source");
    crest.SetRMSLength(0.3);
    Store(crest, stored);
    // Compared with a tolerance because the length passes through text.
    EXPECT_NEAR(stored.FindAttribute("RMSLength")->Value.ToDouble(), 0.3, 1e-12);
}

// Each case feeds a stereo pair to a fresh width meter. Identical channels read 0 ("mono"), one
// silent channel reads 0.75 ("100.0%"), and opposite polarity reads 1 ("out").
TEST(YSourceStereo, WidthOfTypicalPairs)
{
    const std::vector<float> sine = Programme({{-6, 1}});
    std::vector<float> inverted(sine.size());
    for (size_t i = 0; i < sine.size(); ++i)
        inverted[i] = -sine[i];
    const std::vector<float> silent = Constant(sine.size(), 0.0f);
    // A lone channel at 0.00004 still reads mono rather than full width, so levels this small
    // count as silence.
    const std::vector<float> tiny = Constant(sine.size(), 0.00004f);
    const struct
    {
        const std::vector<float>* left;
        const std::vector<float>* right;
        double width;
        const char* text;
    } cases[] = {
        {&sine, &sine, 0, "mono"},
        {&sine, &silent, 0.75, "100.0%"},
        {&sine, &inverted, 1.0, "out"},
        {&tiny, &silent, 0, "mono"},
    };
    for (const auto& c : cases)
    {
        YMeters meters;
        auto* stereo = AddTo<YMeters::YSourceStereo>(meters, 2);
        Feed(*stereo, {c.left, c.right});
        EXPECT_NEAR(stereo->GetValue(), c.width, 1e-4) << c.text;
        EXPECT_EQ(stereo->FormatValue(stereo->GetValue()), c.text);
    }
    // Width is also callable directly on two numbers; for 0.5 and 1.0 it gives 0.875.
    EXPECT_NEAR(YMeters::YSourceStereo::Width(0.5, 1.0), 0.875, 1e-12);
}

// With one channel there is no pair to compare, and the value stays at 0.
TEST(YSourceStereo, OneChannelKeepsTheValue)
{
    YMeters meters;
    auto* stereo = AddTo<YMeters::YSourceStereo>(meters, 1);
    const std::vector<float> sine = Programme({{-6, 0.1}});
    Feed(*stereo, {&sine});
    EXPECT_EQ(stereo->GetValue(), 0);
}

// Loading "0" turns pre-filtering off; an element without the attribute turns it back on instead
// of keeping the loaded off.
TEST(YSourceStereo, PrefilteringSetting)
{
    YMeters::YSourceStereo stereo;
    YXmlItem element("Source");
    element.SetAttribute("Prefiltering", "0");
    Load(stereo, element);
    EXPECT_FALSE(stereo.GetPrefiltering());
    YXmlItem empty("Source");
    Load(stereo, empty);
    EXPECT_TRUE(stereo.GetPrefiltering());
}

// Checks fixed points of the two log transforms and of a settable range. Value 1 maps to 1 on both
// log scales, 0 maps to the floors -4 and -9, and 0.1 (-20 dB) maps to the graph's middle.
TEST(YSourceTransforms, DecibelScales)
{
    YMeters meters;
    auto* log1 = new YMeters::YSourceTransformLog1<YMeters::YSourceSingleValueMaximize>;
    auto* log2 = new YMeters::YSourceTransformLog2<YMeters::YSourceSingleValueMaximize>;
    auto* range = new YMeters::YSourceTransformLogSpecifiedRange<YMeters::YSourceSingleValueMultiChannelMaximize>;
    meters.AddSource(log1, "A");
    meters.AddSource(log2, "B");
    meters.AddSource(range, "C");
    EXPECT_NEAR(log1->ToMeterScale(0), -4.0, 1e-12);
    EXPECT_NEAR(log2->ToMeterScale(0), -9.0, 1e-12);
    EXPECT_NEAR(log1->ToMeterScale(1), 1.0, 1e-12);
    EXPECT_NEAR(log2->ToMeterScale(1), 1.0, 1e-12);
    // 2 is +6.02 dB, which lands 0.0753 above the top of the log1 scale.
    EXPECT_NEAR(log1->ToMeterScale(2), 1.0753, 1e-4);
    EXPECT_NEAR(log1->ToGraphScale(0.1), 0.5, 1e-12);
    EXPECT_NEAR(log2->ToGraphScale(0.1), 0.5, 1e-12);
    // With a -48 .. 48 dB range, value 1 (0 dB) sits at the middle of both the meter and the graph
    // scale.
    range->SetRange(-48, 48);
    EXPECT_NEAR(range->ToMeterScale(1), 0.5, 1e-12);
    EXPECT_NEAR(range->ToGraphScale(1), 0.5, 1e-12);

    // History values are written through the graph scale.
    meters.SetChannelCount(1, Rate);
    // A moving time graph and a one-entry history make a single chunk of GetSamplesPerPixel
    // samples produce exactly one history point.
    meters.SetTimeGraphStatic(false);
    log1->SetHistoryLength(1);
    const std::vector<float> chunk = Constant(size_t(meters.GetSamplesPerPixel()), 0.1f);
    const float* channels[1] = {chunk.data()};
    log1->Process(channels, int(chunk.size()), 1);
    YArray<float> history;
    int start = 0;
    log1->GetHistory(history, start);
    // The stored point is ToGraphScale(0.1) = 0.5, not the raw 0.1.
    EXPECT_NEAR(history[0], 0.5f, 1e-6);
}
