// Automatic output gain: the running gain, the one-shot measurement (live and offline) with its
// cancellation, and the CPU benchmark with its figures and failures.
#include "YTestAudioPlugin.h"
#include "YTestAudioHost.h"

#include "plugin/base/YAudioPluginProgress.h"
#include "tests/support/YRunUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>

namespace
{
// A progress window stand-in that records the calls and cancels at a chosen step.
class TestProgress : public YAudioPluginProgress
{
public:
    // The default of -1 leaves cancelling off as long as positions are not negative.
    explicit TestProgress(int cancelAt = -1) : CancelAt(cancelAt) {}
    void Begin(const YString& text, double range) override
    {
        Text = text;
        Range = range;
    }
    void SetProgress(double position) override
    {
        Position = position;
        // Cancelling works by throwing from SetProgress. int() truncates the position, so 3.7
        // counts as step 3.
        if (int(position) == CancelAt)
            throw YException(YString("Processing has been cancelled."));
    }
    void End() override { Ends++; }

    int CancelAt;
    YString Text;
    double Range = 0.0, Position = 0.0;
    int Ends = 0;
};

// Runs host blocks on another thread while it lives.
class AudioThread
{
public:
    // Host, Stop and Blocks are declared before Thread, so they already exist when the thread
    // starts running.
    explicit AudioThread(YAudioPlugin& plugin)
        : Host(1, 2, 256), Thread(
                               [this, &plugin]
                               {
                                   while (!Stop)
                                   {
                                       Host.FillInputs(TestSine);
                                       Host.Run(plugin);
                                       Blocks++;
                                   }
                               })
    {
    }
    // Stopping and joining here means the thread is finished before the plug-in goes, provided
    // this object is destroyed first.
    ~AudioThread()
    {
        Stop = true;
        Thread.join();
    }

    YTestAudioHost Host;
    std::atomic<bool> Stop{false};
    std::atomic<int> Blocks{0};
    std::thread Thread;
};

TEST(YAudioPluginGain, RunningGainMakesTheOutputAsLoudAsTheInput)
{
    YTestAudioPlugin effect;
    // A gain of 0.25 makes the output a quarter as loud, so the automatic gain should settle near
    // 1 / 0.25 = 4.
    effect.Gains[0] = effect.Gains[1] = 0.25f;
    effect.ChangeSettings([&] { effect.SetAutomaticGainEnabled(true); });
    effect.InitProcessing();
    YTestAudioHost host(1, 2, 1024);
    for (int block = 0; block < 200; ++block) // past the two seconds of held gain
    {
        host.FillInputs(TestSine);
        host.Run(effect);
    }
    EXPECT_NEAR(effect.GetOutputStage().GetAutomaticGain(), 4.0, 0.05);
    // Position has already moved past the last block, so sample 500 of that block lies at Position
    // - 1024 + 500.
    EXPECT_NEAR(host.Output(0)[500], TestSine(0, host.Position - 1024 + 500), 0.02);
}

TEST(YAudioPluginGain, EnabledAutomaticGainIsAppliedAtOnce)
{
    YTestAudioPlugin effect;
    effect.Gains[0] = effect.Gains[1] = 0.5f;
    effect.ChangeSettings([&] { effect.SetAutomaticGainEnabled(true); });
    effect.InitProcessing();
    YTestAudioHost host(1, 2, 1024);
    for (int block = 0; block < 10; ++block)
    {
        host.FillInputs(TestSine);
        host.Run(effect);
    }
    TestProgress progress;
    // With automatic gain already on, the current automatic gain is applied as one correction, and
    // no progress is begun.
    effect.ComputeOptimalOutputGain(&progress);
    EXPECT_EQ(effect.GainCorrections, 1);
    EXPECT_EQ(effect.LastGainFactor, effect.GetOutputStage().GetAutomaticGain());
    EXPECT_TRUE(progress.Text.IsEmpty()); // no progress shown
    EXPECT_TRUE(effect.IsAutomaticGainEnabled());
}

TEST(YAudioPluginGain, LiveMeasurementCorrectsTheGainAndSwitchesAutomaticGainBackOff)
{
    YTestAudioPlugin effect;
    effect.Gains[0] = effect.Gains[1] = 0.5f;
    TestProgress progress;
    {
        AudioThread audio(effect);
        // Waiting for three blocks makes sure the measurement has live audio to measure.
        YRunUntil([&] { return audio.Blocks >= 3; }, [] { std::this_thread::yield(); },
                  "the audio thread plays 3 blocks");
        effect.ComputeOptimalOutputGain(&progress);
    }
    EXPECT_TRUE(progress.Text == "Computing optimal output gain using AGC");
    EXPECT_EQ(progress.Range, 40.0);
    // The progress runs all 40 steps to the end, and End is called once.
    EXPECT_EQ(progress.Position, 40.0);
    EXPECT_EQ(progress.Ends, 1);
    EXPECT_EQ(effect.GainCorrections, 1);
    EXPECT_GT(effect.LastGainFactor, 0.0);
    // After the measurement, automatic gain is switched off again and the plug-in is
    // reinitialised.
    EXPECT_FALSE(effect.IsAutomaticGainEnabled());
    EXPECT_FALSE(effect.GetOutputStage().IsAutomaticGainActive());
    EXPECT_TRUE(effect.IsReinitialized());
}

TEST(YAudioPluginGain, LiveMeasurementWithoutBlocksChangesNothing)
{
    YTestAudioPlugin effect;
    // With no blocks played and no progress object, no correction is made.
    effect.ComputeOptimalOutputGain();
    EXPECT_EQ(effect.GainCorrections, 0);
    EXPECT_FALSE(effect.IsAutomaticGainEnabled());
}

TEST(YAudioPluginGain, CancelledMeasurementRestoresAutomaticGain)
{
    YTestAudioPlugin effect;
    TestProgress progress(3);
    try
    {
        // TestProgress(3) throws when the progress reaches step 3.
        effect.ComputeOptimalOutputGain(&progress);
        FAIL() << "the cancellation must reach the caller";
    }
    catch (const YException& exception)
    {
        EXPECT_TRUE(exception.GetMessage() == "Processing has been cancelled.");
    }
    // End is still called after the cancellation, no correction is made, and automatic gain is
    // left off.
    EXPECT_EQ(progress.Ends, 1);
    EXPECT_EQ(effect.GainCorrections, 0);
    EXPECT_FALSE(effect.IsAutomaticGainEnabled());
    EXPECT_FALSE(effect.GetOutputStage().IsAutomaticGainActive());
}

TEST(YAudioPluginGain, OfflineMeasurementOfAnInstrument)
{
    YTestAudioPlugin::Layout layout;
    // With no input buses the plug-in is an instrument, and the measurement renders its output
    // offline.
    layout.InputBuses = 0;
    YTestAudioPlugin synth(layout);
    synth.SetSampleRate(48000.0);
    synth.InitProcessing();
    // Counting starts after InitProcessing, so only the measurement's own two reinitialisations
    // are compared.
    const int reinitialized = synth.ReinitializeCount;
    synth.ComputeOptimalOutputGain();
    // 15 s at 48 kHz: 2812 blocks of 256, notes 40, 59 and 78 switched every 468 blocks.
    EXPECT_EQ(synth.SubBlockCalls, 2812);
    ASSERT_EQ(synth.NoteChanges, 6);
    const int keys[6] = {40, 40, 59, 59, 78, 78};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(synth.NoteKeys[i], keys[i]);
        EXPECT_EQ(synth.NoteBlocks[i], 468 * i);
    }
    EXPECT_EQ(synth.ReinitializeCount, reinitialized + 2);
    // A 440 Hz sine of amplitude 0.5 has a K-weighted level near its RMS of 0.354.
    ASSERT_EQ(synth.GainCorrections, 1);
    // 0.2 / 0.3536 is about 0.566.
    EXPECT_NEAR(synth.LastGainFactor, 0.2 / 0.3536, 0.05);
}

TEST(YAudioPluginGain, SilentInstrumentKeepsItsGain)
{
    YTestAudioPlugin::Layout layout;
    layout.InputBuses = 0;
    YTestAudioPlugin synth(layout);
    // Zero gains make the instrument silent, and no correction is made.
    synth.Gains[0] = synth.Gains[1] = 0.0f;
    synth.ComputeOptimalOutputGain();
    EXPECT_EQ(synth.GainCorrections, 0);
}

// ---- Benchmark ----

TEST(YAudioPluginBenchmark, RendersThirtySecondsInBlocksOf256)
{
    YTestAudioPlugin effect;
    const YAudioPlugin::BenchmarkResult result = effect.RunBenchmark();
    // 1,323,000 / 256 = 5167.97, so the count comes to 5167.
    EXPECT_EQ(effect.BlockCount, 5167); // 1,323,000 samples at 44100 Hz
    EXPECT_EQ(effect.GetBenchmarkProgress(), 1.0);
    EXPECT_EQ(result.StreamSeconds, 30.0);
    EXPECT_GE(result.ProcessingSeconds, 0.0);
    EXPECT_EQ(result.ProcessingSeconds, effect.GetBenchmarkTime());
    // The CPU figure is the processing time as a share of the 30-second stream.
    EXPECT_NEAR(result.CPUPercent, 100.0 * result.ProcessingSeconds / 30.0, 1e-9);
    EXPECT_GT(result.Instances, 0.0);
}

TEST(YAudioPluginBenchmark, InstrumentPlaysANote)
{
    YTestAudioPlugin::Layout layout;
    layout.InputBuses = 0;
    YTestAudioPlugin synth(layout);
    synth.RunBenchmark();
    EXPECT_EQ(synth.NoteKeys[0], 40);
    EXPECT_EQ(synth.BlockCount, 5167);
}

TEST(YAudioPluginBenchmark, FailedRunIsReportedAsAFailure)
{
    YTestAudioPlugin effect;
    effect.FailProcessing = true;
    try
    {
        effect.RunBenchmark();
        FAIL() << "a failed benchmark must not give figures";
    }
    catch (const YException& exception)
    {
        // The failure message includes the effect's own message, and afterwards the benchmark time
        // reads -1.
        EXPECT_TRUE(exception.GetMessage() == "The benchmark could not be completed. The test effect failed.");
    }
    EXPECT_EQ(effect.GetBenchmarkTime(), -1.0);
}

TEST(YAudioPluginBenchmark, ResultText)
{
    YAudioPlugin::BenchmarkResult result;
    result.StreamSeconds = 30.0;
    result.ProcessingSeconds = 3.0;
    result.CPUPercent = 10.0;
    result.Instances = 10.0;
    const YString text = YAudioPlugin::FormatBenchmarkResults(result);
    // Seconds and percent are shown with two decimals and instances with one, each wrapped in l1
    // tags.
    for (const char* part : {"Audio stream length: <l1>30.00 seconds</l1>", "Processing time: <l1>3.00 seconds</l1>",
                             "Single core CPU usage: <l1>10.00%</l1>", "Single core can run: <l1>10.0 instances</l1>",
                             "controlled solely by the host."})
        EXPECT_GE(text.Find(YString(part)), 0) << part;
}

TEST(YAudioPluginBenchmark, HostBlocksPassThroughDryWhileItRuns)
{
    YTestAudioPlugin effect;
    effect.Gains[0] = effect.Gains[1] = 0.5f;
    YTestAudioHost host(1, 2, 256);
    std::atomic<bool> done{false};
    std::thread benchmark(
        [&]
        {
            effect.RunBenchmark();
            done = true;
        });
    // Every host block is either processed or, while the benchmark holds the locks, dry.
    while (!done)
    {
        // Run moves Position forward, so sample 10 is compared with the sine at the block's
        // starting position plus 10.
        const long start = host.Position;
        host.FillInputs(TestSine);
        host.Run(effect);
        const float input = TestSine(0, start + 10), output = host.Output(0)[10];
        // A block that passes through dry equals the input. A processed block is half the input,
        // because of the 0.5 gains.
        ASSERT_TRUE(output == input || std::fabs(output - 0.5f * input) < 1e-6f) << output << " " << input;
    }
    benchmark.join();
}
}
