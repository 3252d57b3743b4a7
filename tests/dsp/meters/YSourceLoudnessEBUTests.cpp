/*
 * Tests the EBU loudness meter in its momentary, short-term and integrated modes, and the loudness
 * range meter, against the EBU Tech 3341 and 3342 cases. It also covers settings, silence and
 * channel weights, and, when libebur128 is built in, agreement with that library. The Loudness
 * fixture puts one source per mode and a range source into a single YMeters, so one signal can be
 * read by all four. Signals are sine programmes given to Programme as level and seconds segments;
 * a stereo sine at L dB reads L LUFS, as case 1 shows.
 */
#include "dsp/meters/YSourceLoudnessEBU.h"
#include "streams/xml/YXMLStoreContext.h"
#include "tests/dsp/meters/MeterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#if YK_HAVE_EBUR128
#include <ebur128.h>
#endif

using namespace MeterTest;

namespace
{
// The three modes side by side over the same signal, in 512-frame blocks.
struct Loudness
{
    // Creates three sources with modes 0, 1 and 2. The tests index them with the YLoudnessMode
    // constants, and the Settings test maps "shortterm" to 1 and "Integrated" to 2. Channel count
    // and rate are set only after all four sources are added, followed by Reserve and Reset.
    explicit Loudness(int channels, double rate = Rate)
    {
        for (int mode = 0; mode < 3; ++mode)
        {
            auto* source = new YMeters::YSourceLoudnessEBU;
            source->SetMode(mode);
            Sources[mode] = source;
            Meters.AddSource(source, "LU");
        }
        Range = new YMeters::YSourceLoudnessRangeEBU;
        Meters.AddSource(Range, "LU-R");
        Meters.SetChannelCount(channels, rate);
        Meters.Reserve(512);
        Meters.Reset();
    }

    // Each source gets the whole signal in its own pass, the three mode sources first and the
    // range source last.
    void Feed(const std::vector<const std::vector<float>*>& channels)
    {
        for (auto* source : Sources)
            MeterTest::Feed(*source, channels);
        MeterTest::Feed(*Range, channels);
    }

    // The loudness in LUFS (the shown position stops at -36 LU).
    double Lufs(int mode) const { return Sources[mode]->GetLoudnessLUFS(); }
    // GetValue is on the LU scale relative to -23 LUFS, so subtracting 23 gives LUFS. The shown
    // scale's bottom of -36 LU is therefore -59 LUFS.
    double ShownLufs(int mode) const { return Sources[mode]->ToLU(Sources[mode]->GetValue()) - 23; }

    YMeters Meters;
    YMeters::YSourceLoudnessEBU* Sources[3] = {};
    YMeters::YSourceLoudnessRangeEBU* Range = nullptr;
};
}

TEST(YSourceLoudnessEBU, Tech3341StereoCases)
{
    // EBU Tech 3341 cases 1 to 5: 1 kHz sine, the same in both channels.
    const struct
    {
        std::vector<Segment> segments;
        double integrated;
        double momentaryAndShortTerm; // at the end, for the constant cases
    } cases[] = {
        {{{-23, 20}}, -23, -23},
        {{{-33, 20}}, -33, -33},
        {{{-36, 10}, {-23, 60}, {-36, 10}}, -23, -36},
        {{{-72, 10}, {-36, 10}, {-23, 60}, {-36, 10}, {-72, 10}}, -23, -72},
        {{{-26, 20}, {-20, 20.1}, {-26, 20}}, -23, -26},
    };
    int number = 1;
    for (const auto& c : cases)
    {
        // Each case builds a fresh fixture, so no reading carries over between cases.
        const std::vector<float> signal = Programme(c.segments);
        Loudness meter(2);
        meter.Feed({&signal, &signal});
        // Integrated ignores the quieter lead-in and tail of cases 3 and 4, which fall below the
        // gates, and reads -23.
        EXPECT_NEAR(meter.Lufs(YLoudnessModeIntegrated), c.integrated, 0.1) << "case " << number;
        EXPECT_NEAR(meter.Lufs(YLoudnessModeMomentary), c.momentaryAndShortTerm, 0.1) << "case " << number;
        EXPECT_NEAR(meter.Lufs(YLoudnessModeShortTerm), c.momentaryAndShortTerm, 0.1) << "case " << number;
        EXPECT_NEAR(meter.ShownLufs(YLoudnessModeIntegrated), c.integrated, 0.1) << "case " << number;
        // The shown momentary reading cannot go under -59 LUFS, so case 4's final -72 is expected
        // as -59.
        EXPECT_NEAR(meter.ShownLufs(YLoudnessModeMomentary), std::max(c.momentaryAndShortTerm, -59.0), 0.1);
        ++number;
    }
}

TEST(YSourceLoudnessEBU, Tech3341FiveChannelCase)
{
    // Case 6: L, R at -28 dBFS, C at -24, Ls, Rs at -30; integrated -23.0.
    const std::vector<float> front = Programme({{-28, 20}});
    const std::vector<float> centre = Programme({{-24, 20}});
    const std::vector<float> surround = Programme({{-30, 20}});
    // With Ls and Rs weighted 1.41, as checked in the unweighted-constants test, the five channels
    // sum to -23 LUFS.
    Loudness meter(5);
    meter.Feed({&front, &front, &centre, &surround, &surround});
    EXPECT_NEAR(meter.Lufs(YLoudnessModeIntegrated), -23, 0.1);
    EXPECT_NEAR(meter.Lufs(YLoudnessModeMomentary), -23, 0.1);
}

// Each case is a stereo sine programme whose loudness range is the spread between its loud and
// quiet parts; for example, -20 then -30 gives 10 LU.
TEST(YSourceLoudnessRangeEBU, Tech3342Cases)
{
    const struct
    {
        std::vector<Segment> segments;
        double range;
    } cases[] = {
        {{{-20, 20}, {-30, 20}}, 10},
        {{{-20, 20}, {-15, 20}}, 5},
        {{{-40, 20}, {-20, 20}}, 20},
        {{{-50, 20}, {-35, 20}, {-20, 20}, {-35, 20}, {-50, 20}}, 15},
    };
    int number = 1;
    for (const auto& c : cases)
    {
        const std::vector<float> signal = Programme(c.segments);
        Loudness meter(2);
        // Only the range source is fed here; the three mode sources stay unfed.
        MeterTest::Feed(*meter.Range, {&signal, &signal});
        EXPECT_NEAR(meter.Range->GetRangeLU(), c.range, 0.1) << "case " << number;
        // GetMaximum carries the range in LU, the same number as GetRangeLU.
        EXPECT_NEAR(meter.Range->GetMaximum(), c.range, 0.1) << "case " << number;
        // The interval's ends are the percentile loudnesses on the -36 .. +18 LU scale.
        const double low = meter.Range->ToLU(meter.Range->GetValue());
        const double high = meter.Range->ToLU(meter.Range->GetHold());
        EXPECT_NEAR(high - low, c.range, 0.1) << "case " << number;
        // The maximum is formatted as the range with one decimal.
        EXPECT_EQ(meter.Range->FormatValue(meter.Range->GetMaximum()),
                  YString::FromDouble(meter.Range->GetMaximum(), 1));
        ++number;
    }
}

// A steady -23 programme has zero spread, and a zero range formats as "silence".
TEST(YSourceLoudnessRangeEBU, ConstantSignalHasNoRange)
{
    const std::vector<float> signal = Programme({{-23, 10}});
    Loudness meter(2);
    MeterTest::Feed(*meter.Range, {&signal, &signal});
    EXPECT_NEAR(meter.Range->GetRangeLU(), 0, 1e-9);
    EXPECT_EQ(meter.Range->FormatValue(meter.Range->GetMaximum()), "silence");
    // Without input the analysis is fed zeros: nothing passes the gates.
    Loudness silent(2);
    // Four seconds at 48 kHz of null input; the range is compared exactly to 0, not within a
    // tolerance.
    silent.Range->Process(nullptr, 48000 * 4, 2);
    EXPECT_EQ(silent.Range->GetRangeLU(), 0);
}

TEST(YSourceLoudnessEBU, UnweightedConstantsAndChannelWeights)
{
    // Without pre-filtering a constant 0.1 reads 10 log10(0.01) + 22.309 = 2.309 LU per channel.
    const std::vector<float> level = Constant(48000, 0.1f), silent = Constant(48000, 0.0f);
    const struct
    {
        std::vector<const std::vector<float>*> channels;
        double lu;
    } cases[] = {
        {{&level}, 2.309},
        {{&level, &level}, 2.309 + 10 * std::log10(2.0)},
        {{&silent, &silent, &silent, &level}, 2.309 + 10 * std::log10(1.41)},
    };
    // Two equal channels add their powers for +3.01 LU. A level only in the fourth of four
    // channels gets the weight 1.41, which is +1.49 LU.
    for (const auto& c : cases)
    {
        YMeters meters;
        auto* source = new YMeters::YSourceLoudnessEBU;
        source->SetPrefiltering(false);
        meters.AddSource(source, "LU");
        meters.SetChannelCount(int(c.channels.size()), Rate);
        meters.Reset();
        Feed(*source, c.channels);
        // ToLU turns the stored value back into LU; the text is that LU rounded to one decimal.
        EXPECT_NEAR(source->ToLU(source->GetValue()), c.lu, 1e-3);
        EXPECT_EQ(source->FormatValue(source->GetValue()), YString::FromDouble(c.lu, 1));
    }
    YMeters::YSourceLoudnessEBU source;
    // The position scale runs from -36 to +18 LU, 54 LU wide, so 2.309 LU sits at (2.309 + 36) /
    // 54.
    EXPECT_NEAR(source.ToPosition(2.309), 38.309 / 54, 1e-9);
}

// One second of null input leaves the value at 0, which formats as "silence".
TEST(YSourceLoudnessEBU, SilenceAndMaximum)
{
    YMeters meters;
    auto* source = new YMeters::YSourceLoudnessEBU;
    meters.AddSource(source, "LU");
    meters.SetChannelCount(2, Rate);
    meters.Reset();
    source->Process(nullptr, 48000, 2);
    EXPECT_EQ(source->GetValue(), 0);
    EXPECT_EQ(source->FormatValue(source->GetValue()), "silence");

    // Detect maximum off: the maximum is the current value; on: the largest since the reset.
    const std::vector<float> loud = Programme({{-10, 1}}), quiet = Programme({{-30, 1}});
    Feed(*source, {&loud, &loud});
    Feed(*source, {&quiet, &quiet});
    EXPECT_DOUBLE_EQ(source->GetMaximum(), source->GetValue());
    source->SetDetectMaximum(true);
    meters.Reset();
    Feed(*source, {&loud, &loud});
    Feed(*source, {&quiet, &quiet});
    // -10 LUFS is +13 LU and -30 LUFS is -7 LU on the scale relative to -23.
    EXPECT_NEAR(source->ToLU(source->GetMaximum()), 13, 0.1);
    EXPECT_NEAR(source->ToLU(source->GetValue()), -7, 0.1);
}

// A fresh source stores its mode by name and leaves out Prefiltering and DetectMaximum at their
// defaults.
TEST(YSourceLoudnessEBU, Settings)
{
    YMeters::YSourceLoudnessEBU source;
    YXmlItem element("Source");
    YXMLStoreContext store{true, &element};
    source.StoreSettings(store);
    EXPECT_EQ(element.FindAttribute("Mode")->Value, "Momentary");
    EXPECT_EQ(element.FindAttribute("Prefiltering"), nullptr);
    EXPECT_EQ(element.FindAttribute("DetectMaximum"), nullptr);

    // Lower-case "shortterm" loads as 1. An empty or unknown name gives Momentary (0) rather than
    // keeping the 2 set before each load.
    const struct
    {
        const char* mode;
        int expected;
    } modes[] = {{"shortterm", 1}, {"Integrated", 2}, {"", 0}, {"Unknown", 0}};
    for (const auto& m : modes)
    {
        YXmlItem loaded("Source");
        loaded.SetAttribute("Mode", m.mode);
        loaded.SetAttribute("Prefiltering", "0");
        loaded.SetAttribute("DetectMaximum", "1");
        YXMLStoreContext load{false, &loaded};
        // Setting 2 before each load shows that the result comes from loading, not from the
        // previous state.
        source.SetMode(2);
        source.StoreSettings(load);
        EXPECT_EQ(source.GetMode(), m.expected) << m.mode;
        EXPECT_FALSE(source.GetPrefiltering());
        EXPECT_TRUE(source.GetDetectMaximum());
    }

    // Without the mode menu "Mode" is neither stored nor loaded.
    source.SetModeMenu(false);
    source.SetMode(1);
    YXmlItem withoutMenu("Source");
    withoutMenu.SetAttribute("Mode", "Integrated");
    YXMLStoreContext load{false, &withoutMenu};
    source.StoreSettings(load);
    // The mode stays at 1 although the element names Integrated.
    EXPECT_EQ(source.GetMode(), 1);
    YXmlItem stored("Source");
    YXMLStoreContext storeAgain{true, &stored};
    source.StoreSettings(storeAgain);
    EXPECT_EQ(stored.FindAttribute("Mode"), nullptr);
}

#if YK_HAVE_EBUR128
// Compares every mode and the range with libebur128 on three programmes, fed to the library as
// interleaved float frames.
TEST(YSourceLoudnessEBU, AgreesWithLibebur128)
{
    // The integrated loudness gates relatively at -8 LU, libebur128 at -10 LU: the programmes here
    // have no blocks between the two gates, so both must agree.
    const struct
    {
        std::vector<Segment> segments;
    } cases[] = {
        {{{-23, 20}}},
        {{{-26, 20}, {-20, 20.1}, {-26, 20}}},
        {{{-50, 20}, {-35, 20}, {-20, 20}, {-35, 20}, {-50, 20}}},
    };
    for (const auto& c : cases)
    {
        const std::vector<float> signal = Programme(c.segments);
        Loudness meter(2);
        meter.Feed({&signal, &signal});

        // Requests momentary, short-term, integrated and range measurements for two channels at
        // 48000 Hz.
        ebur128_state* state =
            ebur128_init(2, 48000, EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_LRA);
        ASSERT_NE(state, nullptr);
        std::vector<float> frames(signal.size() * 2);
        for (size_t i = 0; i < signal.size(); ++i)
            frames[2 * i] = frames[2 * i + 1] = signal[i];
        ASSERT_EQ(ebur128_add_frames_float(state, frames.data(), signal.size()), EBUR128_SUCCESS);
        double momentary = 0, shortTerm = 0, integrated = 0, range = 0;
        ebur128_loudness_momentary(state, &momentary);
        ebur128_loudness_shortterm(state, &shortTerm);
        ebur128_loudness_global(state, &integrated);
        ebur128_loudness_range(state, &range);
        ebur128_destroy(&state);

        const size_t n = c.segments.size();
        // Momentary and short-term are compared only when libebur128 reports above -70 LUFS at the
        // end.
        if (momentary > -70)
        {
            EXPECT_NEAR(meter.Lufs(YLoudnessModeMomentary), momentary, 0.1) << n;
            EXPECT_NEAR(meter.Lufs(YLoudnessModeShortTerm), shortTerm, 0.1) << n;
        }
        // Integrated is compared for the one- and three-segment programmes only.
        if (n < 5)
        {
            EXPECT_NEAR(meter.Lufs(YLoudnessModeIntegrated), integrated, 0.1) << n;
        }
        EXPECT_NEAR(meter.Range->GetRangeLU(), range, 0.1) << n;
        // For the steady -23 programme, the library itself must read -23, which anchors the
        // reference.
        if (n == 1)
        {
            EXPECT_NEAR(momentary, -23, 0.1);
            EXPECT_NEAR(shortTerm, -23, 0.1);
            EXPECT_NEAR(integrated, -23, 0.1);
        }
    }
}
#endif
