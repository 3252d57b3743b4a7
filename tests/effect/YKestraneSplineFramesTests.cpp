// Spline frames: the prefiltered frames that linear interpolation ("Quality" Normal) plays of
// the horns' sets. They pass through the responses at the frames, render alike in the
// frame-group rotor and the direct state, and leave no images of the frame rate above the tone
// where plain linear interpolation between frames whose arrivals lie a fraction of a sample apart
// does: on a synthetic horn and on the product's horns through the whole effect.
#include "dsp/kernels/YFFT.h"
#include "effect/rotor/YKestraneFrameGroupRotor.h"
#include "effect/rotor/YKestraneRotorState.h"
#include "tests/effect/YKestraneEffectTestSupport.h"
#include "tests/effect/YRotorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
using namespace YKestraneEffectTest;

// A horn as the product's data shapes it: a band-limited pulse (a Blackman-windowed sinc over
// +-26 taps) whose arrival swings 20 samples around a turn, moving up to 0.71 samples from frame
// to frame, and a weaker, fixed reflection.
YKestraneIRSet SplineTestMovingArrivalSet(int frames)
{
    return BuildSet(frames, 256, 48000, 1.0f, 0.0f,
                    [frames](int f, int m)
                    {
                        const double arrival = 60 + 20 * std::cos(2 * std::numbers::pi * f / frames);
                        auto pulse = [](double x)
                        {
                            if (std::fabs(x) >= 26)
                                return 0.0;
                            const double sinc =
                                x == 0 ? 1.0 : std::sin(0.9 * std::numbers::pi * x) / (std::numbers::pi * x);
                            return sinc * (0.42 + 0.5 * std::cos(std::numbers::pi * x / 26) +
                                           0.08 * std::cos(2 * std::numbers::pi * x / 26));
                        };
                        return float(pulse(m - arrival) + 0.1 * pulse(m - 150));
                    });
}

// The power above 6 kHz against the whole power of the last 2^15 samples (Blackman-Harris
// window), in dB.
double SplineTestPowerAbove6kHz(const std::vector<float>& signal, double rate)
{
    constexpr int Order = 15;
    constexpr int Size = 1 << Order;
    EXPECT_GE(signal.size(), size_t(Size));
    std::vector<float> windowed(Size), spectrum(Size);
    const size_t start = signal.size() - Size;
    for (int i = 0; i < Size; ++i)
    {
        const double x = 2 * std::numbers::pi * i / Size;
        const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        windowed[size_t(i)] = float(w * signal[start + size_t(i)]);
    }
    YRealFFT<float> fft(Order);
    fft.Forward(windowed.data(), spectrum.data());
    double high = 0, all = 0;
    for (int k = 1; k < Size / 2; ++k)
    {
        const double power = double(spectrum[size_t(2 * k)]) * spectrum[size_t(2 * k)] +
                             double(spectrum[size_t(2 * k + 1)]) * spectrum[size_t(2 * k + 1)];
        all += power;
        if (k * rate / Size >= 6000)
            high += power;
    }
    return 10 * std::log10(high / all + 1e-30);
}

std::vector<float> SplineTestTone(int count, double frequency, double rate)
{
    std::vector<float> signal(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        signal[size_t(i)] = float(0.25 * std::sin(2 * std::numbers::pi * frequency * i / rate));
    return signal;
}

// A 1 kHz tone through the set at turns per second in blocks of 512.
std::vector<float> SplineTestRotorOutput(const YKestraneIRSet& set, int mode, double turns)
{
    YKestraneFrameGroupRotor rotor;
    rotor.Prepare(set.Taps, set.FrameCount);
    rotor.Speed = turns / set.SampleRate;
    const std::vector<float> input = SplineTestTone(40000, 1000, set.SampleRate);
    std::vector<float> output(input.size());
    for (size_t done = 0; done < input.size(); done += 512)
        rotor.Process(set, {mode, 1.0}, input.data() + done, output.data() + done,
                      int(std::min<size_t>(512, input.size() - done)));
    return output;
}

// The power above 6 kHz of a 1 kHz tone through the set at 6 turns per second.
double SplineTestRotorImages(const YKestraneIRSet& set, int mode, double turns = 6.0)
{
    return SplineTestPowerAbove6kHz(SplineTestRotorOutput(set, mode, turns), set.SampleRate);
}
}

TEST(SplineFrames, PassThroughTheResponsesAtTheFrames)
{
    // Frames that share nothing: the spline still passes through every one of them.
    std::vector<float> values(16 * 300);
    unsigned state = 7;
    for (float& v : values)
    {
        state = state * 1664525u + 1013904223u;
        v = float(int(state >> 9) % 2001 - 1000) / 1000.0f;
    }
    YKestraneIRSet set =
        BuildSet(16, 300, 48000, 1.0f, 0.0f, [&](int f, int m) { return values[size_t(f * 300 + m)]; });
    set.PrepareSplineFrames();
    ASSERT_TRUE(set.SplineFrames && set.SplineFrames->HasSpectra());
    EXPECT_EQ(set.SplineFrames->FrameCount, 16);
    AtEveryLevel(
        [&]
        {
            for (int f : {0, 5, 15})
            {
                // An impulse at the frame's angle, the rotor standing: linear interpolation plays
                // the spline frames, nearest the frame itself.
                std::vector<float> impulse(300, 0.0f), played(300), frame(300), reference(300);
                impulse[0] = 1.0f;
                YKestraneFrameGroupRotor rotor, nearest;
                YKestraneRotorState direct;
                rotor.Prepare(300, 16);
                nearest.Prepare(300, 16);
                direct.Prepare(300);
                rotor.Angle = nearest.Angle = direct.Angle = f / 16.0;
                rotor.Process(set, {YKestraneIRSet::Linear, 1.0}, impulse.data(), played.data(), 300);
                nearest.Process(set, {YKestraneIRSet::Nearest, 1.0}, impulse.data(), frame.data(), 300);
                direct.Process(set, {YKestraneIRSet::Linear, 1.0}, impulse.data(), reference.data(), 300);
                for (int m = 0; m < 300; ++m)
                {
                    ASSERT_NEAR(played[size_t(m)], frame[size_t(m)], 2e-5) << "frame " << f << ", tap " << m;
                    ASSERT_NEAR(reference[size_t(m)], frame[size_t(m)], 2e-5) << "frame " << f << ", tap " << m;
                }
            }
        });
}

TEST(SplineFrames, SetsWithoutResponsesOrWithTooFewFramesHaveNone)
{
    YKestraneIRSet two = BuildSet(2, 300, 48000, 1.0f, 0.0f, [](int f, int m) { return float(f + m); });
    two.PrepareSplineFrames();
    EXPECT_FALSE(two.SplineFrames);
    YKestraneIRSet released = SplineTestMovingArrivalSet(32);
    released.ReleaseResponses();
    released.PrepareSplineFrames();
    EXPECT_FALSE(released.SplineFrames);
    // Laid out anew, a set drops the spline frames of its old responses; released, it keeps them.
    YKestraneIRSet set = SplineTestMovingArrivalSet(32);
    set.PrepareSplineFrames();
    ASSERT_TRUE(set.SplineFrames);
    set.ReleaseResponses();
    EXPECT_TRUE(set.SplineFrames);
    YKestraneIRSet again = SplineTestMovingArrivalSet(32);
    again.PrepareSplineFrames();
    again.PrepareSpectra();
    EXPECT_FALSE(again.SplineFrames);
    again.Release();
    EXPECT_FALSE(again.SplineFrames);
}

TEST(SplineFrames, LeaveNoImagesOfTheFrameRate)
{
    // 176 frames a turn at 6 turns per second: frames pass at 1056 Hz. Between frames whose
    // arrivals lie up to 0.71 samples apart, linear interpolation leaves images of that rate
    // above 6 kHz (about 62 dB below the tone); the spline frames leave them below 95 dB, and no
    // louder than cubic interpolation does.
    YKestraneIRSet set = SplineTestMovingArrivalSet(176);
    const double linear = SplineTestRotorImages(set, YKestraneIRSet::Linear);
    const double cubic = SplineTestRotorImages(set, YKestraneIRSet::Cubic);
    set.PrepareSplineFrames();
    const double spline = SplineTestRotorImages(set, YKestraneIRSet::Linear);
    SCOPED_TRACE(testing::Message() << "linear " << linear << " dB, cubic " << cubic << " dB, spline " << spline
                                    << " dB");
    EXPECT_GT(linear, -80.0);
    EXPECT_LT(spline, -95.0);
    EXPECT_LT(spline, linear - 30.0);
    EXPECT_LT(spline, cubic + 3.0);
    // Cubic interpolation plays the frames themselves, as before.
    EXPECT_EQ(SplineTestRotorImages(set, YKestraneIRSet::Cubic), cubic);
}

TEST(SplineFrames, PlayOnlyWhileTheFramesPassFastEnoughForTheirImagesToReachHighFrequencies)
{
    // Below SplineFrameRate frames a second linear interpolation plays the frames themselves (as
    // cheaply as before), from it on the spline frames, forwards and backwards.
    YKestraneIRSet set = SplineTestMovingArrivalSet(176);
    YKestraneIRSet plain = SplineTestMovingArrivalSet(176);
    set.PrepareSplineFrames();
    ASSERT_TRUE(set.SplineFrames);
    const double threshold = YKestraneIRSet::SplineFrameRate / set.FrameCount;
    for (double turns : {0.70, -0.70, 0.98 * threshold, -0.98 * threshold})
    {
        SCOPED_TRACE(testing::Message() << turns << " turns a second");
        EXPECT_TRUE(SplineTestRotorOutput(set, YKestraneIRSet::Linear, turns) ==
                    SplineTestRotorOutput(plain, YKestraneIRSet::Linear, turns));
    }
    for (double turns : {1.02 * threshold, -1.02 * threshold})
    {
        SCOPED_TRACE(testing::Message() << turns << " turns a second");
        const double linear = SplineTestRotorImages(plain, YKestraneIRSet::Linear, turns);
        const double spline = SplineTestRotorImages(set, YKestraneIRSet::Linear, turns);
        SCOPED_TRACE(testing::Message() << "linear " << linear << " dB, spline " << spline << " dB");
        EXPECT_LT(spline, -95.0);
        EXPECT_LT(spline, linear - 10.0);
    }

    // Once on, the spline frames stay down to SplineFrameRateOff, so that a speed about the
    // threshold does not switch to and fro.
    struct Case
    {
        double FrameRate;
        bool Did, Plays;
    };
    const Case cases[] = {
        {0, false, false},   {0, true, false},  {299, false, false}, {299, true, true},   {300, false, true},
        {-300, false, true}, {271, true, true}, {269, true, false},  {269, false, false}, {2000, false, true},
    };
    static_assert(YKestraneIRSet::SplineFrameRate == 300 && YKestraneIRSet::SplineFrameRateOff == 270);
    for (const Case& c : cases)
        EXPECT_EQ(set.PlaysSpline(c.FrameRate / (set.FrameCount * set.SampleRate), c.Did), c.Plays)
            << c.FrameRate << " frames a second, " << c.Did;
}

// Each model's horn at its fast rate through the effect, "Quality" Normal and High: the tone's
// images above 6 kHz stay 95 dB below it.
TEST(SplineFrames, TheProductsHornsLeaveNoImagesOfTheFrameRate)
{
#ifndef YK_KESTRANE_DATA_FILE
    GTEST_SKIP() << "The data file generator (tools/kestranedata) is not part of this build.";
#else
    YString path;
    path.SetUTF8(YK_KESTRANE_DATA_FILE);
    for (int model = 0; model < 3; ++model)
        for (int quality : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << "model " << model << ", quality " << quality);
            auto effect = std::make_unique<Effect>(path);
            StartProcessing(*effect, 2, 48000);
            SetEnum(*effect, Effect::Model, model);
            SetEnum(*effect, Effect::Quality, quality);
            SetFloat(*effect, Effect::Balance, 1.0);
            // The default fast rates as the slow ones: the rotors turn at them from the start.
            SetFloat(*effect, Effect::RateSlow, 2.584962500721156);
            SetFloat(*effect, Effect::RateSlowBass, -0.2);
            ASSERT_EQ(effect->GetLoadedModel(), model);
            EXPECT_TRUE(effect->GetSet(Effect::HornLeft).SplineFrames);
            EXPECT_TRUE(effect->GetSet(Effect::HornRight).SplineFrames);
            EXPECT_FALSE(effect->GetSet(Effect::BassLeft).SplineFrames);
            EXPECT_FALSE(effect->GetSet(Effect::BassRight).SplineFrames);
            std::vector<std::vector<float>> channels = {SplineTestTone(48000, 1000, 48000),
                                                        SplineTestTone(48000, 1000, 48000)};
            Render(*effect, channels, 512);
            for (int c = 0; c < 2; ++c)
                EXPECT_LT(SplineTestPowerAbove6kHz(channels[size_t(c)], 48000), -95.0) << "channel " << c;
        }
#endif
}

namespace
{
// The power above 6 kHz against the whole power in windows of 1024 samples (a Kaiser window
// whose leakage stays 130 dB down beyond 450 Hz), hop 256, the window's centre from first to
// last: the loudest window in dB, and its centre.
std::pair<double, int> SplineTestLoudestWindowAbove6kHz(const std::vector<float>& signal, double rate, int first,
                                                        int last)
{
    constexpr int Order = 10;
    constexpr int Size = 1 << Order;
    auto bessel = [](double x)
    {
        double sum = 1, term = 1;
        for (int k = 1; k < 60; ++k)
        {
            term *= (x / (2 * k)) * (x / (2 * k));
            sum += term;
        }
        return sum;
    };
    std::vector<double> window(Size), windowed(Size), spectrum(Size);
    for (int i = 0; i < Size; ++i)
    {
        const double x = 2.0 * i / (Size - 1) - 1;
        window[size_t(i)] = bessel(14 * std::sqrt(1 - x * x)) / bessel(14);
    }
    YRealFFT<double> fft(Order);
    std::pair<double, int> loudest{-400, 0};
    for (int centre = first; centre <= last; centre += 256)
    {
        const int start = centre - Size / 2;
        EXPECT_TRUE(start >= 0 && start + Size <= int(signal.size()));
        for (int i = 0; i < Size; ++i)
            windowed[size_t(i)] = window[size_t(i)] * signal[size_t(start + i)];
        fft.Forward(windowed.data(), spectrum.data());
        double high = 0, all = 0;
        for (int k = 1; k < Size / 2; ++k)
        {
            const double power = spectrum[size_t(2 * k)] * spectrum[size_t(2 * k)] +
                                 spectrum[size_t(2 * k + 1)] * spectrum[size_t(2 * k + 1)];
            all += power;
            if (k * rate / Size >= 6000)
                high += power;
        }
        const double level = 10 * std::log10(high / all + 1e-40);
        if (level > loudest.first)
            loudest = {level, centre};
    }
    return loudest;
}

// Renders samples from .. from + count of the channels in place, in blocks.
void SplineTestRenderPart(Effect& effect, std::vector<std::vector<float>>& channels, int block, int from, int count)
{
    for (int done = from; done < from + count; done += block)
    {
        const int n = std::min(block, from + count - done);
        float* pointers[2] = {channels[0].data() + done, channels[1].data() + done};
        YPluginMessage message;
        message.SetPointer(0, nullptr);
        message.SetPointer(1, pointers);
        message.SetPointer(2, pointers);
        message.SetPlain(3, n);
        effect.Dispatch(YPluginCode::Process, &message);
    }
}
}

// Each model's horn switched from slow to fast and back at "Quality" Normal, the switch landing
// at different angles of the horn: while the speed changes and linear interpolation hands over
// to the spline frames and back, the tone's images above 6 kHz stay below 90 dB under it in every
// window, or no louder than at the steady speeds before and after (the slow horns' linear
// interpolation reaches 88.7 dB under it in these windows).
TEST(SplineFrames, TheProductsHornsChangeSpeedWithoutImagesOfTheFrameRate)
{
#ifndef YK_KESTRANE_DATA_FILE
    GTEST_SKIP() << "The data file generator (tools/kestranedata) is not part of this build.";
#else
    YString path;
    path.SetUTF8(YK_KESTRANE_DATA_FILE);
    constexpr int Rate = 48000;
    constexpr int Block = 256;
    for (int model = 0; model < 3; ++model)
        for (bool up : {true, false})
            for (int phase = 0; phase < 3; ++phase)
            {
                // The horn turns 0.7 (slow) or 6 times (fast) a second: each third of a second
                // more before the switch moves the hand-over by a quarter or two turns.
                const int switchAt = (Rate / 4 + phase * Rate / 3) / Block * Block;
                SCOPED_TRACE(testing::Message() << "model " << model << (up ? ", up" : ", down") << ", switch at "
                                                << switchAt << " samples");
                auto effect = std::make_unique<Effect>(path);
                SetSwitch(*effect, Effect::Fast, !up);
                StartProcessing(*effect, 2, Rate);
                SetEnum(*effect, Effect::Model, model);
                SetEnum(*effect, Effect::Quality, 0);
                SetFloat(*effect, Effect::Balance, 1.0);
                // The shortest acceleration: the speed changes fastest.
                SetFloat(*effect, Effect::Acceleration, 1.0);
                ASSERT_EQ(effect->GetLoadedModel(), model);
                // The speed changes for a second; the hand-over back to linear interpolation ends
                // SteadySamples and FadeSamples after it, its last window half a window later.
                const int settled = switchAt + Rate + YKestraneIRSet::SplineChoice::SteadySamples +
                                    YKestraneIRSet::FadeSamples + 512 + 2 * Block;
                const int length = settled + Rate / 4;
                std::vector<std::vector<float>> channels = {SplineTestTone(length, 1000, Rate),
                                                            SplineTestTone(length, 1000, Rate)};
                SplineTestRenderPart(*effect, channels, Block, 0, switchAt);
                SetSwitch(*effect, Effect::Fast, up);
                SplineTestRenderPart(*effect, channels, Block, switchAt, length - switchAt);
                for (int c = 0; c < 2; ++c)
                {
                    const std::vector<float>& x = channels[size_t(c)];
                    const double before = SplineTestLoudestWindowAbove6kHz(x, Rate, Rate / 8, switchAt).first;
                    const auto change = SplineTestLoudestWindowAbove6kHz(x, Rate, switchAt, settled);
                    const double after = SplineTestLoudestWindowAbove6kHz(x, Rate, settled, length - 512).first;
                    EXPECT_LT(change.first, std::max(-90.0, std::max(before, after) + 0.5))
                        << "channel " << c << ": " << change.first << " dB " << change.second - switchAt
                        << " samples after the switch, steady " << before << " dB before, " << after << " dB after";
                }
            }
#endif
}
