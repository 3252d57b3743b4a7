// The block entry: dry pass-through while busy, repair of the host's channel arrays, input
// guards, replacing and accumulating calls, bypass and its cross-fade, the limiter, and an audio
// path that neither allocates nor waits on a lock while it runs steadily.
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YRunUntil.h"
#include "YTestAudioPlugin.h"
#include "YTestAudioHost.h"

#include "foundation/events/YGlobalSynchronizer.h"
#include "plugin/base/YOutputLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int Frames = 512;

// Expects every output sample of bus 0 to equal expected(channel, absolute sample).
template <class F>
void ExpectOutputs(YTestAudioHost& host, int channels, long blockStart, F expected, double tolerance = 1e-6)
{
    // ASSERT_NEAR returns from this helper at the first mismatch, so a bad block reports one
    // sample while the calling test goes on.
    for (int c = 0; c < channels; ++c)
        for (int j = 0; j < host.Frames; ++j)
            ASSERT_NEAR(host.Output(c)[size_t(j)], expected(c, blockStart + j), tolerance)
                << "channel " << c << " sample " << blockStart + j;
}

// Gives the expected output of a plug-in with the given latency for the ramp input. It returns
// zeros for the first latency samples and then the shifted ramp, so with latency 64, sample 64
// carries TestRamp(channel, 0).
float DelayedRamp(int channel, long sample, int latency)
{
    return sample < latency ? 0.0f : TestRamp(channel, sample - latency);
}

// ---- Busy: dry pass-through ----

TEST(YAudioPluginBlockEntry, BlockWhileSetUpLockIsHeldReturnsTheInputDelayedByTheLatency)
{
    YTestAudioPlugin::Layout layout;
    layout.Latency = 64;
    YTestAudioPlugin effect(layout);
    effect.Gains[0] = effect.Gains[1] = 0.5f;
    YTestAudioHost host(1, 2, Frames);
    // Three processed blocks at gain 0.5 come first, so the dry blocks below follow processed
    // output whose delay is already filled.
    for (int block = 0; block < 3; ++block)
    {
        const long start = host.Position;
        host.FillInputs(TestRamp);
        host.Run(effect);
        ExpectOutputs(host, 2, start, [](int c, long n) { return 0.5f * DelayedRamp(c, n, 64); });
    }
    {
        // Holding the set-up guard for this scope makes each Run find the plug-in busy. The dry
        // output keeps the 64-sample delay but carries no gain.
        YGuardHolder<YAudioPlugin::SetupGuard> busy(effect);
        for (int block = 0; block < 2; ++block)
        {
            const long start = host.Position;
            host.FillInputs(TestRamp);
            host.Run(effect);
            // The dry signal continues seamlessly from the processed one.
            ExpectOutputs(host, 2, start, [](int c, long n) { return DelayedRamp(c, n, 64); });
        }
    }
    host.FillInputs(TestRamp);
    const long start = host.Position;
    host.Run(effect);
    // In the block after the guard is released, only samples from 64 on are compared and the first
    // latency's worth is left unchecked.
    for (int j = 64; j < Frames; ++j)
        EXPECT_NEAR(host.Output(0)[size_t(j)], 0.5f * DelayedRamp(0, start + j, 64), 1e-6);
}

TEST(YAudioPluginBlockEntry, BusyWithoutLatencyReturnsTheInputUnchanged)
{
    YTestAudioPlugin effect;
    effect.Gains[0] = effect.Gains[1] = 0.25f;
    YTestAudioHost host(1, 2, Frames);
    YGuardHolder<YAudioPlugin::SetupGuard> busy(effect);
    host.FillInputs(TestSine);
    host.Run(effect);
    // Tolerance 0: without latency the dry path copies the input exactly, and the 0.25 gains are
    // not applied.
    ExpectOutputs(host, 2, 0, TestSine, 0.0);
}

TEST(YAudioPluginBlockEntry, BusyPluginWithoutInputsIsSilent)
{
    YTestAudioPlugin::Layout layout;
    layout.InputBuses = 0;
    YTestAudioPlugin synth(layout);
    YTestAudioHost host(1, 2, Frames);
    // The outputs start at 7, so the test can see that the busy path writes silence instead of
    // leaving the host's buffer as it was.
    host.ClearOutputs(7.0f);
    YGuardHolder<YAudioPlugin::SetupGuard> busy(synth);
    host.Run(synth);
    ExpectOutputs(
        host, 2, 0, [](int, long) { return 0.0f; }, 0.0);
}

// ---- An exchange of prepared settings: waited for, unless it turned into a set-up ----

TEST(YAudioPluginBlockEntry, BlockThatMeetsAnExchangeWaitsForItAndIsProcessed)
{
    YTestAudioPlugin effect;
    effect.Gains[0] = effect.Gains[1] = 0.5f;
    YTestAudioHost host(1, 2, Frames);
    host.FillInputs(TestRamp);
    // A first processed block sets the dry count that is compared after the exchange.
    host.Run(effect);
    const int64_t dry = effect.GetDryBlockCount();
    const long start = host.Position;
    std::future<void> audio;
    {
        YAudioPlugin::Exchange exchange(effect);
        host.FillInputs(TestRamp);
        // The block runs on its own thread because it waits for the exchange, which ends when this
        // scope closes. Run on this thread, it would never return.
        audio = std::async(std::launch::async, [&] { host.Run(effect); });
        // Polling until the plug-in reports a waiting block keeps the timeout check below from
        // passing merely because the thread has not started yet.
        YRunUntil([&] { return effect.GetExchangeWaitCount() != 0; }, [] { std::this_thread::yield(); },
                  "the block waits for the exchange");
        // The block cannot end while the exchange holds the locks.
        EXPECT_EQ(audio.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    }
    // Leaving the scope released the exchange. get() then waits for the block, which was processed
    // at gain 0.5 and not passed dry.
    audio.get();
    ExpectOutputs(host, 2, start, [](int c, long n) { return 0.5f * TestRamp(c, n); });
    EXPECT_EQ(effect.GetDryBlockCount(), dry);
    EXPECT_EQ(effect.GetExchangeWaitCount(), 1);
}

TEST(YAudioPluginBlockEntry, ExchangeThatTurnedIntoASetUpLeavesBlocksDry)
{
    YTestAudioPlugin effect;
    effect.Gains[0] = effect.Gains[1] = 0.5f;
    YTestAudioHost host(1, 2, Frames);
    YAudioPlugin::Exchange exchange(effect);
    // AsSetUp turns the held exchange into a set-up, so the block below passes dry without
    // waiting.
    exchange.AsSetUp();
    host.FillInputs(TestRamp);
    // get() waits here while exchange stays alive until the test ends. It returns only because a
    // set-up does not make the block wait.
    std::async(std::launch::async, [&] { host.Run(effect); }).get();
    ExpectOutputs(host, 2, 0, TestRamp, 0.0);
    EXPECT_EQ(effect.GetDryBlockCount(), 1);
    EXPECT_EQ(effect.GetExchangeWaitCount(), 0);
}

TEST(YAudioPluginBlockEntry, BlockDoesNotWaitForASetUpThatAnExchangeWaitsFor)
{
    YTestAudioPlugin effect;
    YTestAudioHost host(1, 2, Frames);
    // A unique_ptr lets the set-up guard be released partway through the test, before the other
    // thread is joined.
    auto busy = std::make_unique<YGuardHolder<YAudioPlugin::SetupGuard>>(effect);
    std::atomic<bool> exchanged{false};
    std::thread other(
        [&]
        {
            // Constructing the exchange waits while the set-up guard is held, so exchanged stays
            // false until busy.reset().
            YAudioPlugin::Exchange exchange(effect);
            exchanged = true;
        });
    host.FillInputs(TestSine);
    // This block meets an exchange that waits on the set-up. It must end at once as a dry block
    // instead of queueing behind the exchange.
    host.Run(effect);
    ExpectOutputs(host, 2, 0, TestSine, 0.0);
    EXPECT_EQ(effect.GetDryBlockCount(), 1);
    EXPECT_FALSE(exchanged.load());
    busy.reset();
    other.join();
    EXPECT_TRUE(exchanged.load());
    // With the set-up and the exchange over, blocks are processed again.
    host.Run(effect);
    EXPECT_EQ(effect.GetDryBlockCount(), 1);
}

TEST(YAudioPluginBlockEntry, FailingBlockPassesThroughDry)
{
    YTestAudioPlugin effect;
    effect.Gains[0] = effect.Gains[1] = 0.5f;
    // A failing block gives exactly the input, without the 0.5 gain.
    effect.FailProcessing = true;
    YTestAudioHost host(1, 2, Frames);
    host.FillInputs(TestRamp);
    host.Run(effect);
    ExpectOutputs(host, 2, 0, TestRamp, 0.0);
}

TEST(YAudioPluginBlockEntry, NullFirstOutputSkipsTheBlock)
{
    YTestAudioPlugin effect;
    YTestAudioHost host(1, 2, Frames);
    host.ClearOutputs(3.0f);
    float* outputs[YAudioPlugin::MaxSlots] = {};
    outputs[1] = host.Output(1).data();
    // ProcessAudio is called directly with a null first output. BlockCount staying 0 and the
    // second output keeping its 3.0 show that nothing ran and nothing was written.
    effect.ProcessAudio(host.Inputs(), outputs, Frames, 1);
    EXPECT_EQ(effect.BlockCount, 0);
    EXPECT_EQ(host.Output(1)[0], 3.0f);
}

// ---- Repair and guards ----

TEST(YAudioPluginBlockEntry, GarbageInputChannelIsSilenced)
{
    const struct
    {
        float first;
        bool processed;
    } cases[] = {{200000.0f, false}, {-200000.0f, false}, {NAN, false}, {99999.0f, true}};
    for (const auto& c : cases)
    {
        YTestAudioPlugin effect;
        YTestAudioHost host(1, 2, 64);
        host.FillInputs([](int, long) { return 0.25f; });
        host.Input(0)[0] = c.first;
        host.Run(effect);
        if (c.processed)
        {
            EXPECT_EQ(host.Output(0)[0], c.first);
            EXPECT_NEAR(host.Output(0)[1], 0.25f, 1e-7);
        }
        else
            for (float sample : host.Output(0))
                EXPECT_NEAR(sample, 0.0f, 1e-12);
        EXPECT_NEAR(host.Output(1)[5], 0.25f, 1e-7); // the other channel is untouched
    }
}

TEST(YAudioPluginBlockEntry, NonFiniteSamplesAfterTheFirstBecomeZeroProcessedOrBusy)
{
    for (bool busy : {false, true})
    {
        SCOPED_TRACE(busy ? "busy" : "processed");
        YTestAudioPlugin effect;
        effect.Gains[0] = effect.Gains[1] = 0.5f;
        YTestAudioHost host(1, 2, 64);
        host.FillInputs([](int, long) { return 0.25f; });
        // The bad values sit after the first sample, where the channel-wide check of the test
        // above does not apply. Each is replaced by zero on its own, and its neighbours keep 0.25
        // times the gain.
        host.Input(0)[10] = NAN;
        host.Input(0)[20] = INFINITY;
        host.Input(1)[63] = -INFINITY;
        std::unique_ptr<YGuardHolder<YAudioPlugin::SetupGuard>> holder;
        if (busy)
            holder = std::make_unique<YGuardHolder<YAudioPlugin::SetupGuard>>(effect);
        host.Run(effect);
        // Busy blocks pass dry, so the expected gain there is 1.
        const float gain = busy ? 1.0f : 0.5f;
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < 64; ++j)
            {
                const bool replaced = (c == 0 && (j == 10 || j == 20)) || (c == 1 && j == 63);
                EXPECT_NEAR(host.Output(c)[size_t(j)], replaced ? 0.0f : 0.25f * gain, 1e-7) << c << " " << j;
            }
    }
}

// Blocks of lengths that do and do not divide into steps of four: a non-finite sample at any place
// after the first is found; the largest finite numbers are kept.
TEST(YAudioPluginBlockEntry, NonFiniteSamplesAreFoundAtEveryPlace)
{
    const float bad[] = {NAN, INFINITY, -INFINITY};
    for (int frames : {2, 5, 7, 64})
    {
        YTestAudioPlugin effect;
        YTestAudioHost host(1, 2, frames);
        // Places start at 1 to stay clear of the first-sample check. The same effect and host run
        // one block for each place and value.
        for (int place = 1; place < frames; ++place)
            for (float value : bad)
            {
                host.FillInputs([](int, long) { return 0.25f; });
                host.Input(0)[size_t(place)] = value;
                // Channel 1 holds the largest finite float at the same place, and it must come out
                // exactly, so only non-finite values are replaced.
                host.Input(1)[size_t(place)] = place % 2 ? FLT_MAX : -FLT_MAX;
                host.Run(effect);
                for (int j = 0; j < frames; ++j)
                    ASSERT_NEAR(host.Output(0)[size_t(j)], j == place ? 0.0f : 0.25f, 1e-7)
                        << frames << " frames, place " << place << ", " << value << ", sample " << j;
                ASSERT_EQ(host.Output(1)[size_t(place)], place % 2 ? FLT_MAX : -FLT_MAX) << frames << " " << place;
            }
    }
}

TEST(YAudioPluginBlockEntry, HostChangesWhileBusyApplyAtTheNextProcessedBlock)
{
    YTestAudioPlugin effect;
    YTestAudioHost host(1, 2, 64);
    host.FillInputs([](int, long) { return 1.0f; });
    {
        // More changes than the queue holds: later values of an index supersede the earlier ones.
        YGuardHolder<YAudioPlugin::SetupGuard> busy(effect);
        // All changes target parameter 0 at offsets 0 to 31, more of them than YInBlockEventQueue
        // holds. The last one, 0.25 at offset 63 of the 64-frame block, must win.
        for (int i = 0; i <= 3 * YInBlockEventQueue::Capacity; ++i)
            effect.ScheduleHostParameterChange(i % 32, 0, 0.001 * (i % 500));
        effect.ScheduleHostParameterChange(63, 0, 0.25);
        host.Run(effect);
        EXPECT_NEAR(host.Output(0)[63], 1.0f, 1e-6); // dry
    }
    host.Run(effect);
    // The kept value applies from the start of the next processed block: sample 0 already shows
    // the 0.25 gain on the input of 1.
    EXPECT_DOUBLE_EQ(effect.Level->GetParameter(0), 0.25);
    EXPECT_NEAR(host.Output(0)[0], 0.25f, 1e-6);
}

// What the host gives at once after the plug-in was busy lands on top of what it gave while busy:
// a newer value wins over a kept one, a note-off ends the note kept before it, and a host value set
// directly waits behind the kept records.
TEST(YAudioPluginBlockEntry, ChangesMadeAtOnceFollowTheChangesKeptWhileBusy)
{
    YTestAudioPlugin effect;
    YTestAudioHost host(1, 2, 64);
    host.FillInputs([](int, long) { return 1.0f; });
    {
        YGuardHolder<YAudioPlugin::SetupGuard> busy(effect);
        // While busy, a change of parameter 0 to 0.3 at offset 10 and a note-on at offset 20 are
        // kept.
        effect.ScheduleHostParameterChange(10, 0, 0.3);
        effect.ScheduleHostMIDIEvent(20, YMIDIMessage{0x90, 60, 100, 0});
        host.Run(effect); // dry
        EXPECT_TRUE(effect.HasWaitingHostEvents());
    }
    // A direct set now would be overwritten by the kept value: the caller keeps it.
    EXPECT_FALSE(effect.TrySetHostParameter(0, 0.9));
    // Scheduling outside a block applies the kept records first and then this one. So 0.6 is newer
    // than the kept 0.3, the note-off follows the note-on, and the checks below read the result
    // before any Run.
    effect.ScheduleHostParameterChange(0, 0, 0.6);
    effect.ScheduleHostMIDIEvent(0, YMIDIMessage{0x80, 60, 0, 0});
    EXPECT_FALSE(effect.HasWaitingHostEvents());
    EXPECT_DOUBLE_EQ(effect.Level->GetParameter(0), 0.6);
    EXPECT_EQ(effect.NoteChanges, 2);
    EXPECT_EQ(effect.NotesHeld, 0);
    host.Run(effect);
    EXPECT_DOUBLE_EQ(effect.Level->GetParameter(0), 0.6);
    EXPECT_NEAR(host.Output(0)[0], 0.6f, 1e-6);
    // After a processed block the kept records are gone, so a direct set succeeds and takes effect
    // at once.
    EXPECT_TRUE(effect.TrySetHostParameter(0, 0.9));
    EXPECT_DOUBLE_EQ(effect.Level->GetParameter(0), 0.9);
}

TEST(YAudioPluginBlockEntry, MonoHostInputFeedsBothChannels)
{
    YTestAudioPlugin effect;
    effect.Gains[1] = 0.5f;
    // With one input channel and two outputs, channel 1 must get channel 0's input at gain 0.5.
    effect.SetChannelCounts(1, 2);
    YTestAudioHost host(1, 2, Frames);
    host.FillInputs(TestRamp);
    // Only the first input pointer is given, and the rest of the array is null.
    float* inputs[YAudioPlugin::MaxSlots] = {host.Input(0).data()};
    effect.ProcessAudio(inputs, host.Outputs(), Frames, 1);
    for (int j = 0; j < Frames; ++j)
    {
        EXPECT_NEAR(host.Output(0)[size_t(j)], TestRamp(0, j), 1e-6);
        EXPECT_NEAR(host.Output(1)[size_t(j)], 0.5f * TestRamp(0, j), 1e-6);
    }
}

TEST(YAudioPluginBlockEntry, MissingOutputChannelIsDiscardedNotWrittenOverItsNeighbour)
{
    const int given[] = {2, 1}; // a null second entry, and a host that gives one output only
    for (int outputs : given)
    {
        YTestAudioPlugin effect;
        effect.Gains[1] = 0.5f;
        effect.SetChannelCounts(2, outputs);
        effect.Configure(0, 0);
        YTestAudioHost host(1, 2, Frames);
        host.FillInputs(TestRamp);
        float* outputArray[YAudioPlugin::MaxSlots] = {host.Output(0).data()};
        // With output 1 null or missing, channel 1's result at gain 0.5 has to be dropped, and
        // output 0 still equals the input at gain 1.
        effect.ProcessAudio(host.Inputs(), outputArray, Frames, 1);
        for (int j = 0; j < Frames; ++j)
            ASSERT_NEAR(host.Output(0)[size_t(j)], TestRamp(0, j), 1e-6) << outputs;
    }
}

TEST(YAudioPluginBlockEntry, HostInputBuffersAreNeverWritten)
{
    struct Case
    {
        int factor;
        uint8_t replacing;
        int mode;
    } cases[] = {{1, 1, 0}, {1, 0, 0}, {2, 1, 0}, {1, 1, 3}, {1, 0, 5}};
    for (const Case& c : cases)
    {
        YTestAudioPlugin effect;
        // Setting changes go through ChangeSettings. The cases cover oversampling 2, accumulating
        // calls, and modes 3 and 5.
        effect.ChangeSettings([&] { effect.SetOversamplingFactor(c.factor); });
        effect.Configure(0, c.mode);
        YTestAudioHost host(1, 2, Frames);
        host.FillInputs([](int channel, long sample) { return channel == 0 ? 0.0f : TestRamp(channel, sample); });
        // The garbage sample makes the plug-in silence channel 1, which it must do on its own
        // copy.
        host.Input(1)[0] = 300000.0f; // garbage
        const std::vector<float> left = host.Input(0), right = host.Input(1);
        host.Run(effect, c.replacing);
        EXPECT_EQ(host.Input(0), left) << c.factor << " " << int(c.replacing) << " " << c.mode;
        EXPECT_EQ(host.Input(1), right) << c.factor << " " << int(c.replacing) << " " << c.mode;
    }
}

TEST(YAudioPluginBlockEntry, InPlaceBuffersAreProcessedFromACopy)
{
    YTestAudioPlugin::Layout layout;
    layout.Latency = 16;
    YTestAudioPlugin effect(layout);
    YTestAudioHost host(1, 2, Frames);
    for (int block = 0; block < 3; ++block)
    {
        const long start = host.Position;
        host.FillInputs(TestRamp);
        // The host's input arrays also serve as outputs. With latency 16 the output is the delayed
        // input, so the block must not read input it has already overwritten.
        effect.ProcessAudio(host.Inputs(), host.Inputs(), Frames, 1);
        // Run advances host.Position. Calling ProcessAudio directly, the test advances it itself
        // to keep start in step with the ramp.
        host.Position += Frames;
        for (int j = 0; j < Frames; ++j)
            ASSERT_NEAR(host.Input(1)[size_t(j)], DelayedRamp(1, start + j, 16), 1e-6);
    }
}

// ---- Call modes ----

TEST(YAudioPluginBlockEntry, AccumulatingCallAddsAndReplacingCallReplaces)
{
    for (uint8_t replacing : {uint8_t(0), uint8_t(1)})
    {
        YTestAudioPlugin effect;
        effect.Gains[0] = effect.Gains[1] = 0.5f;
        YTestAudioHost host(1, 2, Frames);
        host.FillInputs(TestSine);
        // The outputs start at 1, so an accumulating call (replacing 0) can be seen to add onto
        // them and a replacing call to overwrite them.
        host.ClearOutputs(1.0f);
        host.Run(effect, replacing);
        ExpectOutputs(host, 2, 0, [&](int c, long n) { return (replacing ? 0.0f : 1.0f) + 0.5f * TestSine(c, n); });
    }
}

// ---- Bypass ----

TEST(YAudioPluginBlockEntry, BypassSkipsProcessingAndTheOutputStage)
{
    YTestAudioPlugin effect;
    effect.ChangeSettings(
        [&]
        {
            effect.SetLimiterEnabled(true);
            effect.SetAutomaticGainEnabled(true);
        });
    effect.Gains[0] = effect.Gains[1] = 0.5f;
    // Bypass is set before InitProcessing. PieceCount 0 and the unchanged tenfold sine show that
    // neither the effect nor the limiter and automatic gain touched the block.
    effect.SetBypass(true);
    effect.InitProcessing();
    YTestAudioHost host(1, 2, Frames);
    host.FillInputs([](int, long n) { return float(10.0 * std::sin(0.05 * double(n))); });
    host.Run(effect);
    EXPECT_EQ(effect.PieceCount, 0);
    ExpectOutputs(
        host, 2, 0, [](int, long n) { return float(10.0 * std::sin(0.05 * double(n))); }, 0.0);
}

TEST(YAudioPluginBlockEntry, BypassSwitchesWithoutAClick)
{
    YTestAudioPlugin effect;
    effect.Gains[0] = effect.Gains[1] = 0.25f;
    YTestAudioHost host(1, 2, 256);
    float previous = 0.0f;
    double largestStep = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        if (block == 10)
            effect.SetBypass(true);
        if (block == 25)
            effect.SetBypass(false);
        host.FillInputs(TestSine);
        host.Run(effect);
        for (float sample : host.Output(0))
        {
            // Steps are measured across block borders through previous. Block 0 is skipped because
            // it has no earlier sample.
            if (block > 0)
                largestStep = std::max(largestStep, double(std::fabs(sample - previous)));
            previous = sample;
        }
    }
    // The sine moves at most 0.0155 per sample; a hard switch would jump by up to 0.375.
    EXPECT_LT(largestStep, 0.0175);
    // After the fade back the processed signal is heard alone.
    EXPECT_NEAR(host.Output(0)[100], 0.25f * TestSine(0, host.Position - 256 + 100), 1e-6);
}

TEST(YAudioPluginBlockEntry, BypassKeepsTheLatencyAlignment)
{
    YTestAudioPlugin::Layout layout;
    layout.Latency = 64;
    YTestAudioPlugin effect(layout);
    YTestAudioHost host(1, 2, 200);
    for (int block = 0; block < 12; ++block)
    {
        // Bypass covers blocks 3 to 7. At gain 1 the processed and dry paths both give the ramp
        // delayed by 64, so any misalignment shows.
        effect.SetBypass(block >= 3 && block < 8);
        const long start = host.Position;
        host.FillInputs(TestRamp);
        host.Run(effect);
        // Leaving bypass, the effect's own delay restarts from what it held before; the fade keeps
        // that small.
        const double tolerance = block == 8 ? 0.1 : 1e-6;
        ExpectOutputs(
            host, 2, start, [](int c, long n) { return DelayedRamp(c, n, 64); }, tolerance);
    }
}

// ---- Limiter ----

TEST(YAudioPluginBlockEntry, LimiterKeepsALoudSineBelowTheCeiling)
{
    YTestAudioPlugin effect;
    effect.ChangeSettings([&] { effect.SetLimiterEnabled(true); });
    effect.InitProcessing();
    YTestAudioHost host(1, 2, Frames);
    float loudest = 0.0f;
    for (int block = 0; block < 20; ++block)
    {
        host.FillInputs([](int c, long n) { return float(10.0 * std::sin(0.021 * double(n) + c)); }); // +20 dBFS
        host.Run(effect);
        for (int c = 0; c < 2; ++c)
            for (float sample : host.Output(c))
                loudest = std::max(loudest, std::fabs(sample));
    }
    // Every sample of all 20 blocks counts, the first included, so the ceiling must hold from the
    // start. The lower bound shows the signal is not cut far below it.
    EXPECT_LE(loudest, 0.994260074f);
    EXPECT_GT(loudest, 0.99f);
}

TEST(YAudioPluginBlockEntry, LimiterLeavesQuietSignalsAlone)
{
    YTestAudioPlugin effect;
    effect.ChangeSettings([&] { effect.SetLimiterEnabled(true); });
    effect.InitProcessing();
    YTestAudioHost host(1, 2, Frames);
    host.FillInputs(TestSine);
    host.Run(effect);
    ExpectOutputs(host, 2, 0, TestSine);
}

// ---- Steady processing: no allocation, no waiting ----

struct SteadyCase
{
    const char* name;
    int factor;
    int mode;
    int latency;
    // With replacing 0 the host call adds onto its outputs.
    uint8_t replacing;
    bool extras;         // limiter, automatic gain, difference output, continuous level
    double window = 0.4; // the automatic gain's, seconds
};

void ConfigureSteady(YTestAudioPlugin& effect, const SteadyCase& c)
{
    effect.ChangeSettings(
        [&]
        {
            effect.SetOversamplingFactor(c.factor);
            effect.SetLimiterEnabled(c.extras);
            effect.SetAutomaticGainEnabled(c.extras);
            effect.SetAutomaticGainWindow(c.window);
            effect.SetDifferenceOutputEnabled(c.extras);
        });
    effect.InterpolationLimit = 64;
    effect.Configure(c.latency, c.mode);
}

TEST(YAudioPluginBlockEntry, SteadyProcessingAllocatesNothing)
{
    const SteadyCase cases[] = {
        {"plain", 1, 0, 0, 1, false},          {"oversampled", 2, 0, 0, 1, false},
        {"oversampled x4", 4, 0, 32, 1, true}, {"mid", 1, 3, 48, 1, false},
        {"mid+side", 1, 5, 0, 0, true},        {"accumulating", 1, 0, 16, 0, false},
        {"all extras", 1, 4, 100, 1, true},    {"long gain window", 1, 0, 0, 1, true, 3.0},
    };
    for (const SteadyCase& c : cases)
    {
        YTestAudioPlugin::Layout layout;
        layout.ContinuousLevel = true;
        YTestAudioPlugin effect(layout);
        ConfigureSteady(effect, c);
        YTestAudioHost host(1, 2, Frames);
        const YMIDIMessage noteOn{0x90, 60, 100, 0}, noteOff{0x80, 60, 0, 0};
        // Each block fills the input and schedules a parameter change at offset 100, a note-on at
        // 10 and a note-off at 300, so every block carries events. Every seventh block, starting
        // at index 3, also toggles bypass and with it the cross-fade.
        auto block = [&](int index)
        {
            host.FillInputs(TestSine);
            effect.ScheduleParameterChange(100, 0, 0.5 + 0.25 * (index % 2));
            effect.ScheduleMIDIEvent(10, noteOn);
            effect.ScheduleMIDIEvent(300, noteOff);
            if (index % 7 == 3)
                effect.SetBypass(!effect.IsBypassed());
            host.Run(effect, c.replacing);
        };
        // Four warm-up blocks run outside the counter, one of them toggling bypass, so allocations
        // made on first use are not counted.
        for (int i = 0; i < 4; ++i)
            block(i);
        long allocations = 0;
        {
            YAllocationCounter counter;
            // The 56 counted blocks toggle bypass at indices 10, 17, 24, 31, 38, 45, 52 and 59,
            // crossing both fades repeatedly.
            for (int i = 4; i < 60; ++i)
                block(i);
            allocations = counter.GetCount();
        }
        EXPECT_EQ(allocations, 0) << c.name;
        // More than 60 pieces over 60 blocks show that the effect did process, so the zero count
        // does not come from blocks passed through.
        EXPECT_GT(effect.PieceCount, 60) << c.name;
    }
}

TEST(YAudioPluginBlockEntry, SteadyProcessingWaitsForNoOtherLock)
{
    YTestAudioPlugin::Layout layout;
    layout.Latency = 32;
    YTestAudioPlugin effect(layout);
    effect.ChangeSettings([&] { effect.SetOversamplingFactor(2); });
    effect.InitProcessing();
    YTestAudioHost host(1, 2, Frames);
    host.FillInputs(TestSine);
    host.Run(effect); // the first block after set-up
    // The editor lock and the global synchroniser of the events are held elsewhere.
    YGuardHolder<YAudioPlugin::EditorGuard> editor(effect);
    YLockHolder events(*YGetGlobalSynchronizer());
    // The 20 blocks run on another thread, so this one keeps the editor guard and the events'
    // synchroniser held meanwhile.
    auto audio = std::async(std::launch::async,
                            [&]
                            {
                                for (int i = 0; i < 20; ++i)
                                {
                                    host.FillInputs(TestSine);
                                    host.Run(effect);
                                }
                                return effect.BlockCount;
                            });
    // The blocks end while both stay held: a block that waited for either would never end.
    const YBlockingWait wait("the blocks end while the editor lock and the events' synchroniser are held");
    // 21 counts the block run before the locks were taken plus the 20 run while they were held.
    EXPECT_EQ(audio.get(), 21);
}
}
