// Channel modes and the difference output: what the effect sees and what comes out in each of
// the twelve modes, with and without latency; the mode names stored with the state.
#include "YTestAudioPlugin.h"
#include "YTestAudioHost.h"

#include "foundation/core/YException.h"
#include "plugin/base/YChannelModes.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Each test runs three blocks of 300 frames, so a latency of 16 zeroes only the first 16 samples
// of the first block, and the later blocks check that the delay carries over block edges.
constexpr int Frames = 300;
// The two gains differ, so a mode that swapped the effect's channels, or gave a channel the wrong
// gain, would fail.
constexpr float G0 = 0.5f, G1 = 0.25f; // the effect's gains of its first and second channel

// One expected output pair, left and right, for a single sample.
struct Stereo
{
    float Left, Right;
};

using Expected = std::function<Stereo(float l, float r)>;

// Runs several blocks of two distinct signals through the mode and compares both outputs with
// the expected function of the (latency-delayed) inputs.
void CheckMode(int mode, int latency, const Expected& expected)
{
    YTestAudioPlugin effect;
    effect.Gains[0] = G0;
    effect.Gains[1] = G1;
    // Configure takes the latency first and the channel mode second.
    effect.Configure(latency, mode);
    YTestAudioHost host(1, 2, Frames);
    // Gives what output sample n should be made from: the host's input at n - latency, or 0 before
    // the delay has filled. For example, with latency 16, output sample 20 of channel 0 is built
    // from TestRamp(0, 4).
    auto input = [&](int channel, long n)
    { return n < latency ? 0.0f : (channel == 0 ? TestRamp(0, n - latency) : TestSine(1, n - latency)); };
    for (int block = 0; block < 3; ++block)
    {
        // Position is read before Run, so start + j is the absolute sample of output j in this
        // block.
        const long start = host.Position;
        // The host always feeds undelayed signals: a ramp on the left and a sine on the right.
        // Because the two differ, any mixing of left and right shows in the outputs.
        host.FillInputs([](int channel, long n) { return channel == 0 ? TestRamp(0, n) : TestSine(1, n); });
        host.Run(effect);
        for (int j = 0; j < Frames; ++j)
        {
            // The expected value is built from the delayed inputs, so any channel a mode passes
            // through unprocessed must be delayed by the same latency.
            const Stereo want = expected(input(0, start + j), input(1, start + j));
            ASSERT_NEAR(host.Output(0)[size_t(j)], want.Left, 1e-6)
                << "mode " << mode << " latency " << latency << " sample " << start + j;
            ASSERT_NEAR(host.Output(1)[size_t(j)], want.Right, 1e-6)
                << "mode " << mode << " latency " << latency << " sample " << start + j;
        }
    }
}

// Mid + Side gives back l and Mid - Side gives back r. For example, l = 1 and r = 0.5 give mid
// 0.75 and side 0.25, which rebuild 1 and 0.5.
float Mid(float l, float r)
{
    return (l + r) * 0.5f;
}
float Side(float l, float r)
{
    return (l - r) * 0.5f;
}

// Modes 0 to 10 are checked here, each at latency 0 and 16; mode 11, surround, is tested on its
// own below.
TEST(YChannelModes, EveryStereoModeGivesItsOutputs)
{
    const struct
    {
        int mode;
        Expected expected;
    } cases[] = {
        {0,
         [](float l, float r) {
             return Stereo{G0 * l, G1 * r};
         }},
        {1,
         [](float l, float r) {
             // Mode 1 processes only the left channel; the right comes out unchanged apart from
             // the delay.
             return Stereo{G0 * l, r};
         }},
        {2,
         [](float l, float r) {
             // Mode 2 sends the right channel through the effect's first channel, so it gets G0,
             // not G1.
             return Stereo{l, G0 * r};
         }},
        {3,
         [](float l, float r) {
             // Mode 3 processes only the mid signal, with G0, and adds the untouched side back.
             // Mode 3 has a single effect channel (see GetInfo(3) below), so G1 is never used.
             return Stereo{G0 * Mid(l, r) + Side(l, r), G0 * Mid(l, r) - Side(l, r)};
         }},
        {4,
         [](float l, float r) {
             return Stereo{Mid(l, r) + G0 * Side(l, r), Mid(l, r) - G0 * Side(l, r)};
         }},
        {5,
         [](float l, float r) {
             // Mode 5 processes mid on the first effect channel and side on the second, then
             // rebuilds left and right from them.
             return Stereo{G0 * Mid(l, r) + G1 * Side(l, r), G0 * Mid(l, r) - G1 * Side(l, r)};
         }},
        {6,
         [](float l, float r) {
             // Mode 6 negates the processed right channel.
             return Stereo{G0 * l, -G1 * r};
         }},
        {7,
         [](float l, float) {
             return Stereo{G0 * l, 0.0f};
         }},
        {8,
         [](float, float r) {
             // Mode 8 outputs zero on the left and the processed right channel, with the first
             // channel's gain.
             return Stereo{0.0f, G0 * r};
         }},
        {9,
         [](float l, float r) {
             return Stereo{G0 * Mid(l, r), G0 * Mid(l, r)};
         }},
        {10,
         [](float l, float r) {
             // Mode 10 processes side only; the right output is its negation and mid is dropped.
             return Stereo{G0 * Side(l, r), -G0 * Side(l, r)};
         }},
    };
    for (int latency : {0, 16})
        for (const auto& c : cases)
            CheckMode(c.mode, latency, c.expected);
}

TEST(YChannelModes, MonoBlockAndSharedInputsAreNotRearranged)
{
    // Mono host: one channel, processed as it is.
    YTestAudioPlugin mono;
    mono.Gains[0] = G0;
    // Setting the channel counts to one input and one output happens before Configure. Mid/side
    // mode 3 then has only one channel to work on, so the channel is simply scaled by G0.
    mono.SetChannelCounts(1, 1);
    mono.Configure(0, 3);
    YTestAudioHost host(1, 2, Frames);
    host.FillInputs(TestRamp);
    host.Run(mono);
    for (int j = 0; j < Frames; ++j)
        ASSERT_NEAR(host.Output(0)[size_t(j)], G0 * TestRamp(0, j), 1e-6);

    // Both inputs in one buffer: no mid/side, the first channel processed as it is.
    YTestAudioPlugin shared;
    shared.Gains[0] = G0;
    shared.Configure(0, 3);
    // Both input pointers alias one buffer, which still holds the ramp filled above. ProcessAudio
    // is called directly rather than through host.Run, so the expected values start at sample 0.
    float* inputs[YAudioPlugin::MaxSlots] = {host.Input(0).data(), host.Input(0).data()};
    shared.ProcessAudio(inputs, host.Outputs(), Frames, 1);
    for (int j = 0; j < Frames; ++j)
        ASSERT_NEAR(host.Output(0)[size_t(j)], G0 * TestRamp(0, j), 1e-6);
}

TEST(YChannelModes, SurroundProcessesTheSelectedChannels)
{
    YTestAudioPlugin::Layout layout;
    layout.Channels = 8;
    // The layout's latency and the latency given to Configure are both 16.
    layout.Latency = 16;
    YTestAudioPlugin effect(layout);
    effect.Gains[0] = G0;
    effect.Gains[1] = G1;
    // The channel requests are changed inside ChangeSettings, and only channels 1 and 3 stay
    // selected.
    effect.ChangeSettings(
        [&]
        {
            for (int c = 0; c < 8; ++c)
                effect.SetSurroundChannelRequested(c, c == 1 || c == 3);
        });
    effect.Configure(16, YChannelModes::Surround);
    // With two channels selected, the effect runs with two channels, and the selected surround
    // channels map onto them in order.
    EXPECT_EQ(effect.GetProcessingChannels().SurroundChannelCount, 2);
    EXPECT_EQ(effect.GetProcessingChannels().EffectOutputChannels, 2);
    YTestAudioHost host(1, 8, Frames);
    for (int block = 0; block < 3; ++block)
    {
        const long start = host.Position;
        host.FillInputs(TestRamp);
        host.Run(effect);
        for (int c = 0; c < 8; ++c)
        {
            // Channel 1 reaches effect channel 0 (gain G0) and channel 3 reaches effect channel 1
            // (gain G1). The other six pass through at gain 1, still delayed by 16: for example,
            // channel 5 at sample 20 expects TestRamp(5, 4).
            const float gain = c == 1 ? G0 : (c == 3 ? G1 : 1.0f);
            for (int j = 0; j < Frames; ++j)
            {
                const long n = start + j;
                const float delayed = n < 16 ? 0.0f : TestRamp(c, n - 16);
                ASSERT_NEAR(host.Output(c)[size_t(j)], gain * delayed, 1e-6) << "channel " << c << " sample " << n;
            }
        }
    }
}

TEST(YChannelModes, ASurroundChannelOutsideTheEightIsRefused)
{
    YTestAudioPlugin effect;
    YAudioPlugin::SetupGuard setup(effect);
    // Both the setter and the query must throw for indexes below 0 and from 8 upward.
    for (int channel : {-1, 8, 1000})
    {
        EXPECT_THROW(effect.SetSurroundChannelRequested(channel, false), YException) << channel;
        EXPECT_THROW(effect.IsSurroundChannelRequested(channel), YException) << channel;
    }
    // Every one of the eight channels starts out requested, and the refused calls above changed
    // none of them.
    for (int channel = 0; channel < 8; ++channel)
        EXPECT_TRUE(effect.IsSurroundChannelRequested(channel)) << channel;
}

TEST(YChannelModes, SurroundWithEveryChannelSelectedProcessesAllInPlace)
{
    YTestAudioPlugin::Layout layout;
    layout.Channels = 8;
    YTestAudioPlugin effect(layout);
    // Gains run from 0.1 to 0.8, so a channel mapped to the wrong effect channel would show. Since
    // all channels are requested by default, no ChangeSettings call is needed.
    for (int c = 0; c < 8; ++c)
        effect.Gains[c] = 0.1f * float(c + 1);
    effect.Configure(0, YChannelModes::Surround);
    YTestAudioHost host(1, 8, Frames);
    host.FillInputs(TestSine);
    host.Run(effect);
    for (int c = 0; c < 8; ++c)
        for (int j = 0; j < Frames; ++j)
            ASSERT_NEAR(host.Output(c)[size_t(j)], 0.1f * float(c + 1) * TestSine(c, j), 1e-6);
}

TEST(YChannelModes, DifferenceOutputLeavesWhatTheProcessingChanged)
{
    const struct
    {
        int mode;
        float gain;
        int latency;
    } cases[] = {{0, 1.0f, 32}, {0, 0.5f, 32}, {0, 0.5f, 0}, {3, 0.5f, 8}};
    for (const auto& c : cases)
    {
        YTestAudioPlugin effect;
        effect.Gains[0] = effect.Gains[1] = c.gain;
        effect.ChangeSettings([&] { effect.SetDifferenceOutputEnabled(true); });
        effect.Configure(c.latency, c.mode);
        YTestAudioHost host(1, 2, Frames);
        for (int block = 0; block < 3; ++block)
        {
            const long start = host.Position;
            host.FillInputs([](int channel, long n) { return channel == 0 ? TestRamp(0, n) : TestSine(1, n); });
            host.Run(effect);
            for (int j = 0; j < Frames; ++j)
            {
                // n is the input position that reaches this output once the latency delay is
                // applied.
                const long n = start + j - c.latency;
                const float l = n < 0 ? 0.0f : TestRamp(0, n), r = n < 0 ? 0.0f : TestSine(1, n);
                // The difference output is the processed signal minus the delayed dry signal. For
                // example, gain 0.5 and l = 0.4 give 0.2 - 0.4 = -0.2.
                float left = c.gain * l - l, right = c.gain * r - r;
                if (c.mode == 3)
                {
                    // In mode 3, the dry left and right are subtracted from the rebuilt mid/side
                    // outputs.
                    left = c.gain * Mid(l, r) + Side(l, r) - l;
                    right = c.gain * Mid(l, r) - Side(l, r) - r;
                }
                ASSERT_NEAR(host.Output(0)[size_t(j)], left, 1e-6) << c.mode << " " << c.gain << " " << c.latency;
                ASSERT_NEAR(host.Output(1)[size_t(j)], right, 1e-6) << c.mode << " " << c.gain << " " << c.latency;
            }
        }
    }
}

TEST(YChannelModes, NamesAndChannelCounts)
{
    // Names written in different cases, such as "mono + stereo" and "SURROUND", resolve to their
    // modes.
    EXPECT_EQ(YChannelModes::FromName(YString("mono + stereo")), 5);
    EXPECT_EQ(YChannelModes::FromName(YString("SURROUND")), 11);
    EXPECT_EQ(YChannelModes::FromName(YString("Left & zero Right")), 7);
    // An empty name falls back to mode 0.
    EXPECT_EQ(YChannelModes::FromName(YString("")), 0);
    EXPECT_EQ(YChannelModes::FromName(YString("Mid")), 0); // only the first name column is stored
    // Every mode's own name must map back to that same mode.
    for (int mode = 0; mode < YChannelModes::Count; ++mode)
        EXPECT_EQ(YChannelModes::FromName(YChannelModes::GetName(mode)), mode);
    EXPECT_STREQ(YChannelModes::GetInfo(4).MidSideName, "Side");
    EXPECT_STREQ(YChannelModes::GetInfo(10).ShortName, "S (M0)");
    // Surround gives the effect all eight channels; mid-only mode 3 gives it just one.
    EXPECT_EQ(YChannelModes::GetInfo(11).EffectChannels, 8);
    EXPECT_EQ(YChannelModes::GetInfo(3).EffectChannels, 1);
    EXPECT_EQ(YChannelModes::GetInfo(12).EffectChannels, 2); // out of range reads as mode 0
}
}
