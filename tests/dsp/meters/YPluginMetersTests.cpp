/*
 * Tests YPluginMeters, which builds a meter set with one source per role chosen by its options and
 * is fed at several points of a host block. RunBlock passes one block through every feeding point
 * in the order a plugin would, and RunAll sends a -12 dBFS 1 kHz sine with a constant gain of 0.5
 * through it in 512-sample blocks. The tests check each role's reading, that feeding allocates
 * nothing after set-up and loading, the input meters' latency delay, gating by display, enable,
 * freeze and role, the state round trip and MeasuresAsBefore, and the time-graph resolution set
 * from a detected pitch.
 */
#include "dsp/meters/YPluginMeters.h"
#include "dsp/meters/YSourceCrest.h"
#include "dsp/meters/YSourceLoudnessEBU.h"
#include "dsp/meters/YSourceStereo.h"
#include "streams/xml/YXMLStoreContext.h"
#include "tests/dsp/meters/MeterTestSupport.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace MeterTest;

namespace
{
// The tests pass this length as the block size to SetupProcessing and feed whole blocks of it.
constexpr int Block = 512;

// Every history as long as a wide time graph, so the chunked path runs too.
void ShowGraphs(YPluginMeters& meters, int width)
{
    // Roles left out of the build have no source and are skipped.
    for (int r = 0; r < YPluginMeters::RoleCount; ++r)
        if (auto* source = meters.GetSource(YPluginMeters::Role(r)))
            source->SetHistoryLength(width);
}

// One host block through the three feeding points, with a gain and a level report in between.
void RunBlock(YPluginMeters& meters, const float* const* in, const float* const* side, const float* const* out,
              const float* const* gains, int frames)
{
    // Input and side chain come first, then the gains, the per-channel level reports for two
    // channels, the output and the end of the block.
    meters.FeedInput(in, side, frames);
    meters.ReportGainChannels(gains, frames, 2);
    meters.ReportLevel(0, gains[0], frames);
    meters.ReportLevel(1, gains[1], frames);
    meters.FeedOutput(out, frames);
    meters.FeedEndOfBlock(out, frames, 2);
}

struct Signals
{
    // The default 2 s gives 96000 samples; Gain has the same length and holds 0.5 throughout.
    explicit Signals(double seconds = 2) : Sine(Programme({{-12, seconds}})), Gain(Sine.size(), 0.5f) {}
    std::vector<float> Sine;
    std::vector<float> Gain;
};

void RunAll(YPluginMeters& meters, const Signals& s)
{
    // Only whole blocks are fed: 96000 / 512 = 187.5, so 187 blocks run and the last 256 samples
    // are left out.
    for (size_t start = 0; start + Block <= s.Sine.size(); start += Block)
    {
        // The same sine is used for both channels and as input, side chain and output.
        const float* io[2] = {s.Sine.data() + start, s.Sine.data() + start};
        const float* gains[2] = {s.Gain.data() + start, s.Gain.data() + start};
        RunBlock(meters, io, io, io, gains, Block);
    }
}
}

TEST(YPluginMeters, ProductSetHasInputOutputAndWidth)
{
    YPluginMeters meters;
    // Default options build exactly the five listed sources and no side-chain or loudness meter.
    meters.Build(YPluginMeters::Options());
    const YPluginMeters::Role present[] = {YPluginMeters::InputPeak, YPluginMeters::OutputPeak,
                                           YPluginMeters::InputWaveform, YPluginMeters::OutputWaveform,
                                           YPluginMeters::StereoWidth};
    for (auto role : present)
        EXPECT_NE(meters.GetSource(role), nullptr) << YPluginMeters::GetRoleName(role);
    EXPECT_EQ(meters.GetSource(YPluginMeters::SideChainPeak), nullptr);
    EXPECT_EQ(meters.GetSource(YPluginMeters::Loudness), nullptr);
    EXPECT_EQ(meters.GetMeters().GetSourceCount(), 5);
}

TEST(YPluginMeters, SineShowsItsPeakEverywhere)
{
    YPluginMeters meters;
    meters.Build(YPluginMeters::Options::All());
    meters.SetupProcessing(2, Rate, Block, 0);
    ShowGraphs(meters, 300);
    const Signals s;
    RunAll(meters, s);
    // -12 dBFS is a linear peak of about 0.251.
    const double peak = std::pow(10.0, -12.0 / 20);
    for (auto role :
         {YPluginMeters::InputPeak, YPluginMeters::SideChainPeak, YPluginMeters::OutputPeak, YPluginMeters::MidPeak})
    {
        EXPECT_NEAR(meters.GetSource(role)->GetMaximum(), peak, 1e-3) << YPluginMeters::GetRoleName(role);
        EXPECT_EQ(meters.GetSource(role)->FormatValue(meters.GetSource(role)->GetMaximum()), "-12.0");
    }
    EXPECT_NEAR(meters.GetSource(YPluginMeters::TruePeak)->GetMaximum(), peak, 0.01);
    // Both channels are equal, so the side signal is zero and the width reads 0.
    EXPECT_LT(meters.GetSource(YPluginMeters::SidePeak)->GetMaximum(), 1e-6);
    EXPECT_EQ(meters.GetSource(YPluginMeters::StereoWidth)->GetValue(), 0);
    // A 1 kHz sine at -12 dBFS in both channels reads -12 LUFS.
    auto* loudness = meters.GetSourceAs<YMeters::YSourceLoudnessEBU>(YPluginMeters::Loudness);
    ASSERT_NE(loudness, nullptr);
    EXPECT_NEAR(loudness->GetLoudnessLUFS(), -12.0, 0.1);
    // A sine's RMS is its peak divided by the square root of 2, so the crest source reads about
    // 0.707 here.
    EXPECT_NEAR(meters.GetSource(YPluginMeters::Crest)->GetValue(), std::sqrt(0.5), 2e-3);
    // Gain reduction, gain and level detector all read the constant 0.5 from the gains fed.
    EXPECT_NEAR(meters.GetSource(YPluginMeters::GainReduction)->GetValue(), 0.5, 1e-6);
    EXPECT_NEAR(meters.GetSource(YPluginMeters::Gain)->GetMaximum(), 0.5, 1e-6);
    EXPECT_NEAR(meters.GetSource(YPluginMeters::LevelDetector)->GetMaximum(), 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(meters.GetSource(YPluginMeters::Saturation)->GetValue(), 1.0);

    // The waveform history holds the sine's envelope.
    YArray<float> low, high;
    int start = 0;
    auto* waveform = meters.GetSource(YPluginMeters::OutputWaveform);
    waveform->GetHistoryOf(0, low, start);
    waveform->GetHistoryOf(1, high, start);
    // The waveform history maps -1 to 1 onto 0 to 1: the low edge reads (1 - 0.251) / 2, about
    // 0.374, and the high edge about 0.626.
    EXPECT_NEAR(low[10], (1 - peak) / 2, 1e-3);
    EXPECT_NEAR(high[10], (1 + peak) / 2, 1e-3);
}

TEST(YPluginMeters, FeedingAllocatesNothing)
{
    YPluginMeters meters;
    meters.Build(YPluginMeters::Options::All());
    // A latency of 300 and histories of 500 make the delay and chunk paths run during the count.
    meters.SetupProcessing(2, Rate, Block, 300);
    ShowGraphs(meters, 500);
    const Signals s(1);
    long allocations = 0;
    {
        YAllocationCounter counting;
        RunAll(meters, s);
        // Shorter blocks too, cut across chunks.
        for (int frames : {1, 37, 256, 511})
        {
            const float* io[2] = {s.Sine.data(), s.Sine.data()};
            const float* gains[2] = {s.Gain.data(), s.Gain.data()};
            RunBlock(meters, io, io, io, gains, frames);
        }
        allocations = counting.GetCount();
    }
    EXPECT_EQ(allocations, 0);
}

TEST(YPluginMeters, LongestLoadedChunksAllocateNothingWhileFeeding)
{
    YPluginMeters meters;
    meters.Build(YPluginMeters::Options::All());
    YXmlItem state("Meters");
    // 1e300 is limited to 1 s, which is 48000 samples per chunk at 48000 Hz.
    state.SetAttribute("SecondsPerPixel", "1e300");
    // The crest source also gets an RMS length that is not a number.
    state.GetOrAddSubItem("MCrest")->GetOrAddSubItem("Source")->SetAttribute("RMSLength", "-nan");
    YXMLStoreContext load{false, &state};
    meters.StoreSettings(load);
    meters.SetupProcessing(2, Rate, Block, 0);
    EXPECT_EQ(meters.GetMeters().GetSamplesPerPixel(), 48000);
    ShowGraphs(meters, 100);
    const Signals s(1);
    // Zero allocations here mean the set reserved room for the longest allowed chunks before
    // feeding.
    YAllocationCounter counting;
    RunAll(meters, s);
    EXPECT_EQ(counting.GetCount(), 0);
}

TEST(YPluginMeters, InputMetersFollowTheLatency)
{
    YPluginMeters meters;
    meters.Build(YPluginMeters::Options());
    // A latency of 600 samples delays what the input meters see.
    meters.SetupProcessing(2, Rate, Block, 600);
    std::vector<float> click(Block, 0.0f), silent(Block, 0.0f);
    click[0] = 1;
    const float* in[2] = {click.data(), click.data()};
    const float* out[2] = {silent.data(), silent.data()};
    // A null side chain is accepted.
    meters.FeedInput(in, nullptr, Block);
    // The click at sample 0 is delayed to sample 600, past the first 512 samples, so nothing is
    // read yet.
    EXPECT_EQ(meters.GetSource(YPluginMeters::InputPeak)->GetMaximum(), 0);
    const float* quiet[2] = {silent.data(), silent.data()};
    meters.FeedInput(quiet, nullptr, Block);
    // After 1024 samples the delayed click at 600 has been measured.
    EXPECT_EQ(meters.GetSource(YPluginMeters::InputPeak)->GetMaximum(), 1);
    meters.FeedOutput(out, Block);
    // The output meters are not delayed, and the silent output reads 0.
    EXPECT_EQ(meters.GetSource(YPluginMeters::OutputPeak)->GetMaximum(), 0);
}

TEST(YPluginMeters, NothingIsMeasuredWhileHiddenDisabledOrFrozen)
{
    YPluginMeters meters;
    meters.Build(YPluginMeters::Options::All());
    meters.SetupProcessing(2, Rate, Block, 0);
    const Signals s(0.1);
    // Step 0 hides the meters, step 1 disables the set and step 2 freezes it, each alone, and none
    // of them lets the output or level-detector meters measure.
    for (int step = 0; step < 3; ++step)
    {
        meters.SetDisplayed(step != 0);
        meters.GetMeters().SetEnabled(step != 1);
        meters.GetMeters().SetFrozen(step == 2);
        RunAll(meters, s);
        EXPECT_EQ(meters.GetSource(YPluginMeters::OutputPeak)->GetMaximum(), 0) << step;
        EXPECT_EQ(meters.GetSource(YPluginMeters::LevelDetector)->GetMaximum(), 0) << step;
    }
    // A role whose meter is not needed keeps its last state.
    meters.GetMeters().SetFrozen(false);
    // OutputPeak stays at 0 while the active input meter measures the same signal.
    meters.SetRoleActive(YPluginMeters::OutputPeak, false);
    RunAll(meters, s);
    EXPECT_EQ(meters.GetSource(YPluginMeters::OutputPeak)->GetMaximum(), 0);
    EXPECT_GT(meters.GetSource(YPluginMeters::InputPeak)->GetMaximum(), 0);
}

TEST(YPluginMeters, NoGainReportReadsNoReduction)
{
    YPluginMeters meters;
    meters.Build(YPluginMeters::Options::All());
    meters.SetupProcessing(2, Rate, Block, 0);
    const Signals s(0.1);
    const float* io[2] = {s.Sine.data(), s.Sine.data()};
    // Output fed with no gain report: gain reduction reads 1, no reduction.
    meters.FeedOutput(io, Block);
    EXPECT_DOUBLE_EQ(meters.GetSource(YPluginMeters::GainReduction)->GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(meters.GetSource(YPluginMeters::GainReduction)->GetMaximum(), 1.0);
}

// Gain reports of channels beyond the metered ones are dropped without allocating; the metered
// channel's still reads.
TEST(YPluginMeters, GainReportsBeyondTheMeteredChannelsAreDropped)
{
    YPluginMeters meters;
    meters.Build(YPluginMeters::Options::All());
    // One metered channel, so the gains of channel 1 and channel 7 below must be dropped.
    meters.SetupProcessing(1, Rate, Block, 0);
    ASSERT_EQ(meters.GetMeterChannels(), 1);
    const Signals s(0.5);
    std::vector<float> louder(s.Gain.size(), 0.25f);
    YAllocationCounter counting;
    for (size_t start = 0; start + Block <= s.Sine.size(); start += Block)
    {
        const float* io[2] = {s.Sine.data() + start, s.Sine.data() + start};
        const float* gains[2] = {s.Gain.data() + start, louder.data() + start};
        meters.ReportGainChannels(gains, Block, 2);
        meters.ReportGainChannel(7, gains[1], Block);
        meters.FeedOutput(io, Block);
    }
    EXPECT_EQ(counting.GetCount(), 0);
    // A reading of 0.5, not 0.25, shows that the second channel's gains were ignored.
    EXPECT_NEAR(meters.GetSource(YPluginMeters::GainReduction)->GetValue(), 0.5, 1e-6);
    EXPECT_NEAR(meters.GetSource(YPluginMeters::Gain)->GetMaximum(), 0.5, 1e-6);
}

TEST(YPluginMeters, MetersStateRoundTrips)
{
    YXmlItem state("Meters");
    {
        YPluginMeters meters;
        meters.Build(YPluginMeters::Options::All());
        meters.SetupProcessing(2, Rate, Block, 0);
        meters.GetSourceAs<YMeters::YSourceCrest>(YPluginMeters::Crest)->SetRMSLength(0.01);
        meters.GetSourceAs<YMeters::YSourceCrest>(YPluginMeters::Crest)->SetPrefiltering(true);
        meters.GetSourceAs<YMeters::YSourceLoudnessEBU>(YPluginMeters::Loudness)->SetMode(YLoudnessModeIntegrated);
        meters.GetSourceAs<YMeters::YSourceLoudnessEBU>(YPluginMeters::Loudness)->SetDetectMaximum(true);
        meters.GetSourceAs<YMeters::YSourceStereo>(YPluginMeters::StereoWidth)->SetPrefiltering(false);
        meters.GetMeters().SetSecondsPerPixel(0.02);
        YXMLStoreContext store{true, &state};
        meters.StoreSettings(store);
    }
    ASSERT_NE(state.FindSubItem("MCrest"), nullptr);
    ASSERT_NE(state.FindSubItem("MLU"), nullptr);
    ASSERT_NE(state.FindSubItem("MWidth"), nullptr);
    EXPECT_EQ(state.FindSubItem("MLU")->FindSubItem("Source")->FindAttribute("Mode")->Value, "Integrated");

    YPluginMeters loaded;
    loaded.Build(YPluginMeters::Options::All());
    loaded.SetupProcessing(2, Rate, Block, 0);
    YXMLStoreContext load{false, &state};
    loaded.StoreSettings(load);
    auto* crest = loaded.GetSourceAs<YMeters::YSourceCrest>(YPluginMeters::Crest);
    EXPECT_DOUBLE_EQ(crest->GetRMSLength(), 0.01);
    EXPECT_TRUE(crest->GetPrefiltering());
    // 0.01 s at 48000 Hz gives a window of 480 samples, set again when the settings load.
    EXPECT_EQ(crest->GetWindowLength(0), 480); // re-initialised by the load
    auto* loudness = loaded.GetSourceAs<YMeters::YSourceLoudnessEBU>(YPluginMeters::Loudness);
    EXPECT_EQ(loudness->GetMode(), YLoudnessModeIntegrated);
    EXPECT_TRUE(loudness->GetDetectMaximum());
    EXPECT_FALSE(loaded.GetSourceAs<YMeters::YSourceStereo>(YPluginMeters::StereoWidth)->GetPrefiltering());
    // The loaded 0.02 s gives 960 samples per pixel.
    EXPECT_EQ(loaded.GetMeters().GetSamplesPerPixel(), 960);

    // Settings survive a rebuild with other options, and come back with the meter.
    loaded.Build(YPluginMeters::Options());
    loaded.Build(YPluginMeters::Options::All());
    EXPECT_DOUBLE_EQ(loaded.GetSourceAs<YMeters::YSourceCrest>(YPluginMeters::Crest)->GetRMSLength(), 0.01);
}

// Stored settings measure as before unless the set's own settings or a source's differ; the
// views' part (axes, a meter's view state) and a source left out do not count, and loading the
// views' part alone keeps it for the next store.
TEST(YPluginMeters, SettingsMeasureAsBeforeUnlessTheSetsOrASourcesDiffer)
{
    struct Case
    {
        const char* name;
        void (*change)(YXmlItem& state);
        bool same;
    };
    // Each case changes a copy of the stored state; same tells whether MeasuresAsBefore should
    // still hold.
    const Case cases[] = {
        {"as stored", [](YXmlItem&) {}, true},
        {"the views' part",
         [](YXmlItem& state)
         {
             state.SetAttribute("Axis1", "-80dB");
             state.GetOrAddSubItem("MCrest")->SetAttribute("Peak", "1");
             state.AddSubItem("TInput")->SetAttribute("Zoom", "2");
         },
         true},
        {"a source left out", [](YXmlItem& state) { state.RemoveSubItems("MLU"); }, true},
        {"the time-graph resolution", [](YXmlItem& state) { state.SetAttribute("SecondsPerPixel", "0.04"); }, false},
        {"the resolution left out", [](YXmlItem& state) { state.RemoveAttribute("SecondsPerPixel"); }, false},
        {"a switch of the set", [](YXmlItem& state) { state.SetAttributeInt("Enabled", 0); }, false},
        {"a source's setting",
         [](YXmlItem& state) { state.FindSubItem("MLU")->FindSubItem("Source")->SetAttribute("Mode", "Momentary"); },
         false},
    };
    YPluginMeters meters;
    meters.Build(YPluginMeters::Options::All());
    meters.SetupProcessing(2, Rate, Block, 0);
    meters.GetSourceAs<YMeters::YSourceLoudnessEBU>(YPluginMeters::Loudness)->SetMode(YLoudnessModeIntegrated);
    meters.GetMeters().SetSecondsPerPixel(0.02);
    YXmlItem stored("Meters");
    YXMLStoreContext store{true, &stored};
    meters.StoreSettings(store);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        YXmlItem state;
        state.Assign(stored);
        c.change(state);
        EXPECT_EQ(meters.GetMeters().MeasuresAsBefore(state), c.same);
    }

    // A resolution whose stored text reads back rounded still measures as before.
    meters.GetMeters().SetSecondsPerPixel(0.02 / 3);
    YXmlItem rounded("Meters");
    YXMLStoreContext storeRounded{true, &rounded};
    meters.StoreSettings(storeRounded);
    ASSERT_NE(rounded.FindAttribute("SecondsPerPixel")->Value.ToDouble(), meters.GetMeters().GetSecondsPerPixel());
    rounded.SetAttribute("Axis1", "-90dB");
    EXPECT_TRUE(meters.GetMeters().MeasuresAsBefore(rounded));
    meters.GetMeters().SetSecondsPerPixel(0.02);

    YXmlItem views;
    views.Assign(stored);
    views.SetAttribute("Axis1", "-80dB");
    // Loading only the views' part changes Axis1 for the next store while seconds per pixel stays
    // at 0.02.
    meters.GetMeters().LoadViewSettings(views);
    YXmlItem again("Meters");
    YXMLStoreContext storeAgain{true, &again};
    meters.StoreSettings(storeAgain);
    ASSERT_NE(again.FindAttribute("Axis1"), nullptr);
    EXPECT_EQ(again.FindAttribute("Axis1")->Value, "-80dB");
    EXPECT_DOUBLE_EQ(meters.GetMeters().GetSecondsPerPixel(), 0.02);
}

TEST(YPluginMeters, SlowerTimeGraphsAllocateNothingWhileFeeding)
{
    YPluginMeters meters;
    meters.Build(YPluginMeters::Options::All());
    meters.SetupProcessing(2, Rate, Block, 0);
    ShowGraphs(meters, 200);
    const Signals s(0.2);
    RunAll(meters, s);
    // 0.5 s at 48000 Hz gives 24000 samples per chunk, reached here without allocating.
    meters.GetMeters().SetSecondsPerPixel(0.5);
    EXPECT_EQ(meters.GetMeters().GetSamplesPerPixel(), 24000);
    YAllocationCounter counting;
    RunAll(meters, s);
    EXPECT_EQ(counting.GetCount(), 0);
}

namespace
{
// Seconds of a sine at a frequency and amplitude.
std::vector<float> Tone(double hertz, double seconds, double amplitude = 0.5)
{
    // The length truncates seconds times rate; the sine starts at phase 0 each time.
    std::vector<float> tone(size_t(seconds * Rate));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(amplitude * std::sin(2 * M_PI * hertz * double(i) / Rate));
    return tone;
}

void FeedOutputOnly(YPluginMeters& meters, const std::vector<float>& signal)
{
    // Only whole blocks are fed, and the output alone, with the same signal in both channels.
    for (size_t start = 0; start + Block <= signal.size(); start += Block)
    {
        const float* out[2] = {signal.data() + start, signal.data() + start};
        meters.FeedOutput(out, Block);
    }
}
} // namespace

// A 100 Hz tone at 48 kHz over a 500-pixel graph: one period would need 0.96 samples a column, so
// two periods of 1.92 samples show, one sample a column, 960 history values of 40 us each.
TEST(YPluginMeters, DetectedPitchSetsTheTimeGraphResolution)
{
    YPluginMeters meters;
    meters.Build(YPluginMeters::Options());
    meters.SetupProcessing(2, Rate, Block, 0);
    YMeters& set = meters.GetMeters();
    ASSERT_TRUE(set.IsDetectionAvailable());
    // Detection needs both the switch and a graph width above zero.
    set.SetDetectSecondsPerPixel(true);
    set.SetGraphWidth(500);
    FeedOutputOnly(meters, Tone(100, 3));
    EXPECT_NEAR(set.GetDetectedFrequency(), 100, 0.5);
    EXPECT_NEAR(set.GetDetectedLength(), 960, 5);
    EXPECT_EQ(set.GetSamplesPerPixel(), 1);
    EXPECT_NEAR(set.GetSecondsPerPixel(), 0.00004, 1e-6);

    // Without graphs on screen, or with detection off, nothing is detected.
    set.SetGraphWidth(0);
    FeedOutputOnly(meters, Tone(100, 0.1));
    EXPECT_EQ(set.GetDetectedLength(), 0);
    set.SetGraphWidth(500);
    set.SetDetectSecondsPerPixel(false);
    FeedOutputOnly(meters, Tone(100, 0.1));
    EXPECT_EQ(set.GetDetectedLength(), 0);
}

// The pitch detector is made only once detection is switched on, by the switch or by loaded
// settings, and then follows the rate of every later set-up.
TEST(YPluginMeters, DetectorIsMadeWhenDetectionIsSwitchedOn)
{
    YPluginMeters meters;
    meters.Build(YPluginMeters::Options());
    meters.SetupProcessing(2, Rate, Block, 0);
    YMeters& set = meters.GetMeters();
    ASSERT_TRUE(set.IsDetectionAvailable());
    EXPECT_FALSE(set.HasDetector());
    set.SetGraphWidth(500);
    FeedOutputOnly(meters, Tone(100, 0.5));
    EXPECT_EQ(set.GetDetectedFrequency(), 0);
    EXPECT_EQ(set.GetDetectedLength(), 0);
    // Setting up again at another rate still makes no detector while detection is off.
    meters.SetupProcessing(2, 2 * Rate, Block, 0);
    EXPECT_FALSE(set.HasDetector());

    // Switching detection on makes the detector at once.
    set.SetDetectSecondsPerPixel(true);
    EXPECT_TRUE(set.HasDetector());
    meters.SetupProcessing(2, Rate, Block, 0);
    set.SetDetectSecondsPerPixel(false);
    // Switching off and on again after a new set-up leaves a detector that still finds 100 Hz.
    set.SetDetectSecondsPerPixel(true);
    FeedOutputOnly(meters, Tone(100, 3));
    EXPECT_NEAR(set.GetDetectedFrequency(), 100, 0.5);

    YXmlItem state("Meters");
    YXMLStoreContext store{true, &state};
    meters.StoreSettings(store);
    YPluginMeters loaded;
    loaded.Build(YPluginMeters::Options());
    loaded.SetupProcessing(2, Rate, Block, 0);
    EXPECT_FALSE(loaded.GetMeters().HasDetector());
    YXMLStoreContext load{false, &state};
    // Loading a state with detection on makes the detector without the switch being used.
    loaded.StoreSettings(load);
    EXPECT_TRUE(loaded.GetMeters().GetDetectSecondsPerPixel());
    EXPECT_TRUE(loaded.GetMeters().HasDetector());
    loaded.GetMeters().SetGraphWidth(500);
    FeedOutputOnly(loaded, Tone(100, 3));
    EXPECT_NEAR(loaded.GetMeters().GetDetectedFrequency(), 100, 0.5);
}

// A low tone over a narrow graph asks for long columns; they stay within what the set reserved.
TEST(YPluginMeters, DetectionAllocatesNothingWhileFeeding)
{
    YPluginMeters meters;
    meters.Build(YPluginMeters::Options());
    meters.SetupProcessing(2, Rate, Block, 0);
    YMeters& set = meters.GetMeters();
    set.SetDetectSecondsPerPixel(true);
    // A 40 Hz period is 1200 samples; over a 10-pixel graph that asks for long columns.
    set.SetGraphWidth(10);
    ShowGraphs(meters, 10);
    const std::vector<float> tone = Tone(40, 2);
    long allocations = 0;
    {
        YAllocationCounter counting;
        FeedOutputOnly(meters, tone);
        allocations = counting.GetCount();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GE(set.GetSamplesPerPixel(), 1);
    // The columns stay between 1 sample and the 512-sample block reserved at set-up.
    EXPECT_LE(set.GetSamplesPerPixel(), Block);
    EXPECT_GT(set.GetDetectedLength(), 0);
}
