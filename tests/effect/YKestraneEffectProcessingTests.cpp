// The effect's audio path: signal through unit-impulse rotors, balance, width and widening,
// mono and surround channel counts, the in-place host buffers, tempo-synchronised speeds,
// acceleration of horn and bass rotor, absorption lengths, economy mode, effects without data and
// input that is not finite.
#include "tests/effect/YKestraneEffectTestSupport.h"
#include "plugin/base/road/YAudioBlockView.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace
{
using namespace YKestraneEffectTest;

// Builds a sine of amplitude 0.5 at the given frequency and sample rate, with an optional start
// phase in radians.
std::vector<float> Tone(int count, double frequency, double rate, double phase = 0)
{
    std::vector<float> signal(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        signal[size_t(i)] = float(0.5 * std::sin(2 * std::numbers::pi * frequency * i / rate + phase));
    return signal;
}

// The tolerance is absolute. The first failing sample stops the comparison and reports its index.
void ExpectScaled(const std::vector<float>& output, const std::vector<float>& input, double factor,
                  double tolerance = 1e-5)
{
    ASSERT_EQ(output.size(), input.size());
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR(output[i], factor * input[i], tolerance) << "sample " << i;
}

TEST(KestraneProcessing, UnitImpulseRotorsPassTheSignal)
{
    // Every frame a unit impulse: each rotor passes its input whatever its angle; the output is
    // the sum of both rotors times the gain stage's 0.7 (at 44100 Hz exactly the input's level).
    for (double rate : {44100.0, 48000.0})
        for (int quality : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, quality " << quality);
            YKestraneTestData data;
            auto effect = MakeImpulseEffect(data);
            StartProcessing(*effect, 2, rate);
            SetEnum(*effect, Effect::Quality, quality);
            const std::vector<float> left = Tone(4800, 440, rate), right = Tone(4800, 660, rate);
            std::vector<std::vector<float>> channels = {left, right};
            Render(*effect, channels, 512);
            // ImpulseLevel(rate) is the expected scale of the input for unit-impulse responses at
            // that rate.
            ExpectScaled(channels[0], left, ImpulseLevel(rate));
            ExpectScaled(channels[1], right, ImpulseLevel(rate));
        }
}

TEST(KestraneProcessing, WithoutDataTheSignalPassesThrough)
{
    YKestraneTestData data;
    // One file of 3000 bytes of junk and one empty file. Both give an effect with no usable data.
    const YString paths[] = {data.WriteRaw("corrupt.dat", std::string(3000, 'x')), data.WriteRaw("empty.dat", "")};
    for (const YString& path : paths)
    {
        Effect effect(path);
        StartProcessing(effect, 2, 44100);
        const std::vector<float> left = Tone(3000, 200, 44100), right = Tone(3000, 300, 44100);
        std::vector<std::vector<float>> channels = {left, right};
        Render(effect, channels, 256);
        // Without data the signal passes, scaled by exactly 1.4.
        ExpectScaled(channels[0], left, 1.4);
        ExpectScaled(channels[1], right, 1.4);

        // Equalizer, amplifier, separation and economy mode on: no crash, a finite signal.
        *effect.GetParameters()[Effect::EqGroup].AsGroup.Enable = true;
        SetFloat(effect, Effect::EqBass, 6);
        *effect.GetParameters()[Effect::AmpGroup].AsGroup.Enable = true;
        SetSwitch(effect, Effect::IncreaseSeparation, true);
        // A second set-up at 96000 Hz brings in the economy resampler on top of the stages
        // switched on above.
        StartProcessing(effect, 2, 96000);
        std::vector<std::vector<float>> more = {Tone(9600, 200, 96000), Tone(9600, 300, 96000)};
        Render(effect, more, 333);
        for (const std::vector<float>& channel : more)
            for (float v : channel)
                ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(KestraneProcessing, BalanceMovesBetweenBassRotorAndHorn)
{
    struct Case
    {
        double Balance;
        double Factor; // of the input: 0.7 x (bass (1 - b) 0.5 + horn (1 + b) 0.25)
    };
    // Traced for balance 0.5: bass 0.5 × 0.5 = 0.25 and horn 1.5 × 0.25 = 0.375, so 0.7 × 0.625 =
    // 0.4375. At balance -1 only the bass counts: 2 × 0.5 = 1, giving 0.7.
    const Case cases[] = {{-1, 0.7 * 1.0}, {0, 0.7 * 0.75}, {1, 0.7 * 0.5}, {0.5, 0.7 * (0.25 + 0.375)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Balance);
        YKestraneTestData data;
        // The two extra arguments supply the 0.5 and 0.25 that appear in the Case formula.
        auto effect = MakeImpulseEffect(data, 0.5f, 0.25f);
        StartProcessing(*effect, 2, 44100);
        SetFloat(*effect, Effect::Balance, c.Balance);
        const std::vector<float> left = Tone(2000, 300, 44100);
        std::vector<std::vector<float>> channels = {left, left};
        Render(*effect, channels, 300);
        ExpectScaled(channels[0], left, c.Factor);
        ExpectScaled(channels[1], left, c.Factor);
    }
}

TEST(KestraneProcessing, WidthAboveOneWidensTheStereoImage)
{
    struct Case
    {
        double Width;
        double C1, C2;
    };
    // Up to a width of 1 the channels stay apart (C1 = 1, C2 = 0). Above 1 the table follows C1 =
    // (1 + w) / 2 and C2 = (1 - w) / 2, for example 1.25 and -0.25 at w = 1.5.
    const Case cases[] = {{1.0, 1, 0}, {0.5, 1, 0}, {1.5, 1.25, -0.25}, {2.0, 1.5, -0.5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Width);
        YKestraneTestData data;
        auto effect = MakeImpulseEffect(data);
        StartProcessing(*effect, 2, 48000);
        SetFloat(*effect, Effect::Width, c.Width);
        // Different frequencies and a phase offset make left and right differ, so any mixing
        // between them shows.
        const std::vector<float> left = Tone(2400, 440, 48000), right = Tone(2400, 550, 48000, 1);
        std::vector<std::vector<float>> channels = {left, right};
        Render(*effect, channels, 480);
        for (size_t i = 0; i < left.size(); ++i)
        {
            const double level = ImpulseLevel(48000);
            // Each output channel is the rotor level times C1 of its own input plus C2 of the
            // other channel's input.
            ASSERT_NEAR(channels[0][i], level * (c.C1 * left[i] + c.C2 * right[i]), 1e-5) << i;
            ASSERT_NEAR(channels[1][i], level * (c.C1 * right[i] + c.C2 * left[i]), 1e-5) << i;
        }
    }
}

// A model whose frames differ, so that the rotor angle matters.
std::unique_ptr<Effect> MakeNoiseEffect(YKestraneTestData& data)
{
    data.SetAttribute("ModelCount", "1");
    // set[1], the second letter, offsets the sine's phase, so L and R sets differ. HL and LL, like
    // HR and LR, get identical values. Dividing by 1 + m makes the values shrink along m.
    for (const char* set : {"HL", "HR", "LL", "LR"})
        data.AddResource(std::string("1") + set + "44100",
                         YKestraneTestData::IRResource(
                             44100, 64, 24,
                             [set](int f, int m) { return float(std::sin(0.37 * f + 0.11 * m + set[1])) / (1 + m); }));
    return std::make_unique<Effect>(data.Write());
}

TEST(KestraneProcessing, WidthSetsTheAngleBetweenTheMicrophones)
{
    YKestraneTestData data;
    auto effect = MakeNoiseEffect(data);
    StartProcessing(*effect, 2, 44100);
    SetSwitch(*effect, Effect::SingleChannelBass, true);
    SetSwitch(*effect, Effect::SingleChannelHorn, true);
    SetFloat(*effect, Effect::Width, 0);
    const std::vector<float> tone = Tone(5000, 500, 44100);
    std::vector<std::vector<float>> same = {tone, tone};
    // With single-channel bass and horn and width 0, both microphones read the same sets at the
    // same angle.
    Render(*effect, same, 256);
    // Both microphones at the same angle of the same sets: identical channels.
    EXPECT_EQ(same[0], same[1]);

    // The effect keeps its state from the render above and continues at width 1.
    SetFloat(*effect, Effect::Width, 1);
    std::vector<std::vector<float>> opposite = {tone, tone};
    Render(*effect, opposite, 256);
    EXPECT_NE(opposite[0], opposite[1]);
    // Adding 2 before fmod keeps the difference of the two angles positive. At width 1 it is 0.5,
    // half a turn apart.
    const double difference = std::fmod(effect->GetHornState(1).Angle - effect->GetHornState(0).Angle + 2, 1.0);
    EXPECT_NEAR(difference, 0.5, 1e-3);
}

// Width, balance and gain moving inside blocks (a modulator's sub-blocks) render in one pass as
// they do segment by segment: widths below and above 1 (the microphones' offset and the
// widening), balances on both sides, gains that ramp; segments of 32 frames and of odd lengths,
// and of 32 frames in economy mode (the rotors at half the rate).
TEST(KestraneProcessing, SegmentsRenderAsTheirSubBlocks)
{
    struct Case
    {
        const char* Name;
        double Rate;
        std::vector<int32_t> Starts;
    };
    std::vector<int32_t> subBlocks;
    // Segments start every 32 frames, giving 16 segments per 512-frame block.
    for (int32_t start = 0; start < 512; start += 32)
        subBlocks.push_back(start);
    const Case cases[] = {
        {"sub-blocks of 32", 44100, subBlocks},
        {"odd segments", 44100, {0, 5, 37, 100, 101, 300, 511}},
        {"economy mode", 96000, subBlocks},
    };
    for (const Case& c : cases)
    {
        YKestraneTestData data;
        data.SetAttribute("ModelCount", "1");
        // Responses exist at 44100 and 48000 Hz, so the economy case, processing at 96000 / 2 =
        // 48000 Hz, has a matching set.
        for (const char* set : {"HL", "HR", "LL", "LR"})
            for (int rate : {44100, 48000})
                data.AddResource(std::string("1") + set + std::to_string(rate),
                                 YKestraneTestData::IRResource(
                                     rate, 400, 24,
                                     [set](int f, int m)
                                     { return float(std::sin(0.37 * f + 0.11 * m + set[1])) / (1 + 0.05f * m); }));
        const YString path = data.Write();
        // Both effects read the same file. segmented renders through Effect's own ProcessSegments;
        // stepped calls the YAudioEffectPlugin base version, which serves as the
        // segment-by-segment reference.
        Effect segmented(path), stepped(path);
        const int32_t parameters[3] = {Effect::Width, Effect::Balance, Effect::Gain};
        for (Effect* effect : {&segmented, &stepped})
        {
            StartProcessing(*effect, 2, c.Rate);
            SetFloat(*effect, Effect::RateSlow, 2.5); // turns enough per block for the angle to matter
        }
        ASSERT_EQ(segmented.GetResampler().GetFactor(), c.Rate > 90000 ? 2 : 1) << c.Name;
        const int count = int(c.Starts.size());
        std::vector<double> values(size_t(3 * count));
        std::vector<float> left = Tone(512 * 6, 300, c.Rate), right = Tone(512 * 6, 710, c.Rate, 0.4);
        std::vector<float> expectedLeft = left, expectedRight = right;
        // The counter spans both renderings, so neither way of handling segments may allocate.
        YAllocationCounter counting;
        for (int block = 0; block < 6; ++block)
        {
            for (int s = 0; s < count; ++s)
            {
                // x keeps advancing across blocks, so every segment of every block gets new
                // values. The gain moves between -11 and -1 dB.
                const double x = 0.37 * (block * count + s);
                values[size_t(3 * s)] = 0.7 + 0.6 * std::sin(x);     // width 0.1 .. 1.3
                values[size_t(3 * s + 1)] = 0.6 * std::sin(1.7 * x); // balance
                values[size_t(3 * s + 2)] = -6 + 5 * std::cos(x);    // gain in decibels
            }
            // The values are laid out per segment and then per parameter, so parameter p of
            // segment s sits at 3 * s + p.
            const YParameterSegments segments{count, c.Starts.data(), 3, parameters, values.data()};
            // On the call the parameters hold the last segment's values.
            for (Effect* effect : {&segmented, &stepped})
                for (int p = 0; p < 3; ++p)
                    effect->GetParameters()[parameters[p]].AsFloat.Value = segments.GetValue(count - 1, p);
            float* channels[2] = {left.data() + 512 * block, right.data() + 512 * block};
            float* expected[2] = {expectedLeft.data() + 512 * block, expectedRight.data() + 512 * block};
            segmented.ProcessSegments(nullptr, YAudioBlockView::OfChannels(channels, channels, 2, 512), segments);
            stepped.YAudioEffectPlugin::ProcessSegments(
                nullptr, YAudioBlockView::OfChannels(expected, expected, 2, 512), segments);
        }
        EXPECT_EQ(counting.GetCount(), 0) << c.Name;
        double signal = 0, error = 0;
        for (size_t i = 0; i < left.size(); ++i)
            for (auto [a, b] : {std::pair{left[i], expectedLeft[i]}, std::pair{right[i], expectedRight[i]}})
            {
                signal += double(b) * b;
                error += (double(a) - b) * (double(a) - b);
            }
        // The error must be more than 110 dB below the signal. Adding 1e-300 keeps log10 finite
        // when the two renderings match exactly.
        EXPECT_LT(10 * std::log10((error + 1e-300) / signal), -110.0) << c.Name;
    }
}

TEST(KestraneProcessing, MonoRendersOnlyTheLeftMicrophones)
{
    YKestraneTestData data;
    auto effect = MakeImpulseEffect(data);
    StartProcessing(*effect, 1, 48000);
    SetFloat(*effect, Effect::Width, 2); // no widening with one channel
    const std::vector<float> tone = Tone(3000, 440, 48000);
    std::vector<std::vector<float>> channels = {tone};
    Render(*effect, channels, 400);
    ExpectScaled(channels[0], tone, ImpulseLevel(48000));
    // With one channel only the left microphones run: state 0 is written, while horn and bass
    // state 1 keep write position 0.
    EXPECT_GT(effect->GetHornState(0).WritePosition, 0);
    EXPECT_EQ(effect->GetHornState(1).WritePosition, 0);
    EXPECT_EQ(effect->GetBassState(1).WritePosition, 0);
}

TEST(KestraneProcessing, ThreeOrMoreChannelsPassUnchanged)
{
    YKestraneTestData data;
    auto effect = MakeImpulseEffect(data);
    StartProcessing(*effect, 3, 48000);
    SetFloat(*effect, Effect::Gain, 6);
    std::vector<std::vector<float>> inputs = {Tone(500, 100, 48000), Tone(500, 200, 48000), Tone(500, 300, 48000)};
    // The outputs are prefilled with 9, so passing unchanged means the inputs really are copied
    // across, with the 6 dB gain not applied.
    std::vector<std::vector<float>> outputs(3, std::vector<float>(500, 9.0f));
    float* in[3] = {inputs[0].data(), inputs[1].data(), inputs[2].data()};
    float* out[3] = {outputs[0].data(), outputs[1].data(), outputs[2].data()};
    effect->Process(nullptr, in, out, 500);
    EXPECT_EQ(outputs, inputs);
}

TEST(KestraneProcessing, InPlaceBuffersGiveTheSameOutputAsSeparateOnes)
{
    YKestraneTestData data1, data2;
    // Both effects are built from identical data and settings, so any difference can only come
    // from the buffer layout.
    auto inPlace = MakeNoiseEffect(data1);
    auto separate = MakeNoiseEffect(data2);
    for (Effect* effect : {inPlace.get(), separate.get()})
    {
        StartProcessing(*effect, 2, 44100);
        SetFloat(*effect, Effect::Balance, 0.3);
    }
    const std::vector<float> left = Tone(4096, 300, 44100), right = Tone(4096, 350, 44100);
    std::vector<std::vector<float>> channels = {left, right};
    Render(*inPlace, channels, 512);
    std::vector<float> outL(4096), outR(4096);
    for (int done = 0; done < 4096; done += 512)
    {
        // Process takes non-const pointers, so the const input vectors are cast for the
        // separate-buffer run.
        float* in[2] = {const_cast<float*>(left.data()) + done, const_cast<float*>(right.data()) + done};
        float* out[2] = {outL.data() + done, outR.data() + done};
        separate->Process(nullptr, in, out, 512);
    }
    // In-place and separate buffers must give bit-identical output for every 512-frame block.
    EXPECT_EQ(channels[0], outL);
    EXPECT_EQ(channels[1], outR);
}

TEST(KestraneProcessing, SyncedSlowSpeedFollowsTheTempo)
{
    struct Case
    {
        int Sync;
        double TurnsPerSecond;
    };
    // At 120 BPM, sync values 15, 16 and 11 give the horn 2, 3 and 0.5 turns per second.
    const Case cases[] = {{15, 2.0}, {16, 3.0}, {11, 0.5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Sync);
        YKestraneTestData data;
        auto effect = MakeImpulseEffect(data);
        StartProcessing(*effect, 2, 48000);
        SetEnum(*effect, Effect::SyncSlow, c.Sync);
        YHostTimeInfo time;
        time.Tempo = 120;
        std::vector<std::vector<float>> channels = {Tone(256, 100, 48000), Tone(256, 100, 48000)};
        Render(*effect, channels, 256, &time);
        // Speed is in turns per sample, so multiplying by 48000 gives turns per second. The bass
        // turns at the horn's speed times 2^-0.269.
        EXPECT_NEAR(effect->GetHornState(0).Speed * 48000, c.TurnsPerSecond, 1e-9);
        EXPECT_NEAR(effect->GetBassState(0).Speed * 48000, c.TurnsPerSecond * std::exp2(-0.269), 1e-9);
    }
    // Without sync: the slow rates themselves; reversed bass turns backwards.
    YKestraneTestData data;
    auto effect = MakeImpulseEffect(data);
    StartProcessing(*effect, 2, 48000);
    SetSwitch(*effect, Effect::ReverseBass, true);
    std::vector<std::vector<float>> channels = {Tone(256, 100, 48000), Tone(256, 100, 48000)};
    Render(*effect, channels, 256);
    // Without sync the slow speed is 0.7 turns per second. Reverse makes the bass speed negative.
    EXPECT_NEAR(effect->GetHornState(0).Speed * 48000, 0.7, 1e-9);
    EXPECT_NEAR(effect->GetBassState(0).Speed * 48000, -0.7 * std::exp2(-0.269), 1e-9);
}

TEST(KestraneProcessing, HornAndBassRotorAccelerateInTheirTimes)
{
    YKestraneTestData data;
    // The horn ramp starts at 0, the slow speed, after a set-up in slow mode.
    auto effect = MakeImpulseEffect(data, 1, 1, 16, 16);
    StartProcessing(*effect, 2, 48000);
    EXPECT_EQ(effect->GetSpeedControl().HornRamp, 0.0);
    SetSwitch(*effect, Effect::Fast, true);
    // Blocks of 10 ms; the times at which each ramp reaches the fast speed.
    double hornAt = -1, bassAt = -1;
    // Each block of 480 frames at 48000 Hz is 10 ms. The loop stops once the bass arrives or after
    // 700 blocks (7 s); a ramp that never arrives leaves its time at -1 and fails.
    for (int block = 1; block <= 700 && bassAt < 0; ++block)
    {
        std::vector<std::vector<float>> channels = {std::vector<float>(480, 0.1f), std::vector<float>(480, 0.1f)};
        Render(*effect, channels, 480);
        if (hornAt < 0 && effect->GetSpeedControl().HornRamp >= 1)
            hornAt = block * 0.01;
        if (bassAt < 0 && effect->GetSpeedControl().BassRamp >= 1)
            bassAt = block * 0.01;
        if (block == 300)
        {
            // At 3 s the bass ramp stands halfway, which fits a ramp reaching 1 at 6 s. The horn
            // reaches full speed at 3 s, and the tolerance allows one block plus rounding.
            EXPECT_NEAR(effect->GetSpeedControl().BassRamp, 0.5, 0.01);
        }
    }
    EXPECT_NEAR(hornAt, 3.0, 0.011);
    EXPECT_NEAR(bassAt, 6.0, 0.011);
    // At full speed: 6 turns per second for the horn.
    std::vector<std::vector<float>> channels = {std::vector<float>(480), std::vector<float>(480)};
    Render(*effect, channels, 480);
    EXPECT_NEAR(effect->GetHornState(0).Speed * 48000, 6, 1e-9);
    // A set-up starts the rotors at the speed of the current mode.
    StartProcessing(*effect, 2, 48000);
    EXPECT_EQ(effect->GetSpeedControl().BassRamp, 1.0);
}

TEST(KestraneProcessing, FullAbsorptionShortensTheResponses)
{
    YKestraneTestData data;
    auto effect = MakeImpulseEffect(data, 1, 1, 1024, 1115);
    StartProcessing(*effect, 2, 44100);
    SetFloat(*effect, Effect::Absorption, 1);
    std::vector<std::vector<float>> channels = {Tone(256, 100, 44100), Tone(256, 100, 44100)};
    Render(*effect, channels, 256);
    // At full absorption, bass state 0 is limited to 200 frames and horn state 1 to 300. At
    // absorption 0 both states measured are back at 1024.
    EXPECT_EQ(effect->GetBassState(0).LengthLimit, 200);
    EXPECT_EQ(effect->GetHornState(1).LengthLimit, 300);
    SetFloat(*effect, Effect::Absorption, 0);
    Render(*effect, channels, 256);
    EXPECT_EQ(effect->GetBassState(1).LengthLimit, 1024);
    EXPECT_EQ(effect->GetHornState(0).LengthLimit, 1024);
}

TEST(KestraneProcessing, EconomyModeRunsTheRotorsAtAFractionOfTheRate)
{
    YKestraneTestData data;
    auto effect = MakeImpulseEffect(data);
    StartProcessing(*effect, 2, 96000);
    ASSERT_EQ(effect->GetResampler().GetFactor(), 2);
    const std::vector<float> tone = Tone(9600, 1000, 96000);
    std::vector<std::vector<float>> channels = {tone, tone};
    Render(*effect, channels, 500);
    // Speed is per sample at the reduced 48000 Hz rate, so 0.7 turns per second means the rotors
    // run at half the 96000 Hz rate.
    EXPECT_NEAR(effect->GetHornState(0).Speed * 48000, 0.7, 1e-9);
    // Unit impulses at the reduced rate: the tone comes back at the level of 48000 Hz responses,
    // through the resampler's low-passes.
    double in = 0, out = 0;
    // The first 4800 frames (50 ms) are skipped so the resampler's filters have settled before the
    // RMS comparison.
    for (size_t i = 4800; i < tone.size(); ++i)
    {
        in += double(tone[i]) * tone[i];
        out += double(channels[0][i]) * channels[0][i];
    }
    EXPECT_NEAR(std::sqrt(out / in), ImpulseLevel(48000), 0.02);
}

TEST(KestraneProcessing, QualityChoosesTheInterpolation)
{
    YKestraneTestData data;
    auto effect = MakeImpulseEffect(data);
    StartProcessing(*effect, 2, 48000);
    std::vector<std::vector<float>> channels = {Tone(256, 100, 48000), Tone(256, 100, 48000)};
    Render(*effect, channels, 256);
    // Quality 0 plays with linear interpolation and quality 1 with cubic. The Dynamics value
    // reaches the playing set unchanged.
    EXPECT_EQ(effect->GetPlaying().Mode, YKestraneIRSet::Linear);
    SetEnum(*effect, Effect::Quality, 1);
    SetFloat(*effect, Effect::Dynamics, 0.25);
    Render(*effect, channels, 256);
    EXPECT_EQ(effect->GetPlaying().Mode, YKestraneIRSet::Cubic);
    EXPECT_EQ(effect->GetPlaying().Dynamics, 0.25);
}

TEST(KestraneProcessing, EqualizerAndAmplifierShapeTheInput)
{
    YKestraneTestData data;
    auto effect = MakeImpulseEffect(data);
    StartProcessing(*effect, 2, 48000);
    *effect->GetParameters()[Effect::EqGroup].AsGroup.Enable = true;
    effect->GetParameters()[Effect::EqBass].AsFloat.Value = 12;
    // The parameter is written directly here, so Changed is called to make the effect take the new
    // bass gain.
    Changed(*effect, Effect::EqBass);
    const std::vector<float> low = Tone(48000, 60, 48000);
    std::vector<std::vector<float>> channels = {low, low};
    Render(*effect, channels, 1024);
    double out = 0;
    // Only the second half of the one-second 60 Hz tone is measured, after the shelf has settled.
    for (size_t i = 24000; i < low.size(); ++i)
        out += double(channels[0][i]) * channels[0][i];
    // The low shelf at 215 Hz (colour 0.5) designed on its own gives the same level.
    YAudioFilters::Filter<double> shelf;
    shelf.Set(YAudioFilters::LowShelf, 12, 215, 48000, 0.55);
    YAudioFilters::IIRState state;
    std::vector<float> expected = low;
    YAudioFilters::FilterBlock(shelf, state, expected.data(), expected.data(), int(expected.size()));
    double shelved = 0;
    for (size_t i = 24000; i < low.size(); ++i)
        shelved += double(expected[i]) * expected[i];
    // The effect's level over the separately shelved reference must equal the rotors' level, so
    // the equalizer is the only other change to the signal.
    EXPECT_NEAR(std::sqrt(out / shelved), ImpulseLevel(48000), 1e-3);

    *effect->GetParameters()[Effect::AmpGroup].AsGroup.Enable = true;
    SetFloat(*effect, Effect::AmpDrive, 1);
    SetSwitch(*effect, Effect::Oversampling, true);
    std::vector<std::vector<float>> loud = {Tone(4800, 440, 48000), Tone(4800, 440, 48000)};
    Render(*effect, loud, 4800); // longer than the effect's runs of frames
    for (float v : loud[0])
    {
        ASSERT_TRUE(std::isfinite(v));
        // With full drive and oversampling, every sample must stay finite and below 20 in
        // magnitude.
        ASSERT_LT(std::fabs(v), 20.0f);
    }
}

TEST(KestraneProcessing, OutputGainMovesToItsValue)
{
    YKestraneTestData data;
    auto effect = MakeImpulseEffect(data);
    StartProcessing(*effect, 2, 48000);
    SetFloat(*effect, Effect::Gain, 6);
    const std::vector<float> tone = Tone(1024, 440, 48000);
    std::vector<std::vector<float>> first = {tone, tone};
    Render(*effect, first, 1024); // the ramp
    std::vector<std::vector<float>> second = {tone, tone};
    Render(*effect, second, 1024);
    // After the first render has finished the ramp, 6 dB scales the output by 10^(6/20), about
    // 1.995, on top of the rotor level.
    ExpectScaled(second[0], tone, ImpulseLevel(48000) * std::pow(10.0, 6 / 20.0), 1e-4);
}

struct NonFiniteCase
{
    const char* Name;
    bool Equalizer, Amplifier, Separation;
    double Rate; // 96000 runs the economy resampler
};

class KestraneNonFiniteInput : public testing::TestWithParam<NonFiniteCase>
{
};

TEST_P(KestraneNonFiniteInput, LeavesFiniteOutputFromTheNextBlockOn)
{
    // A burst of NaN and infinite samples must not stay in any filter state or accumulator: the
    // block after it is finite, and the signal comes back.
    const NonFiniteCase& c = GetParam();
    YKestraneTestData data;
    auto effect = MakeImpulseEffect(data);
    StartProcessing(*effect, 2, c.Rate);
    *effect->GetParameters()[Effect::EqGroup].AsGroup.Enable = c.Equalizer;
    SetFloat(*effect, Effect::EqBass, 6);
    *effect->GetParameters()[Effect::AmpGroup].AsGroup.Enable = c.Amplifier;
    SetSwitch(*effect, Effect::Oversampling, c.Amplifier);
    SetSwitch(*effect, Effect::IncreaseSeparation, c.Separation);
    SetEnum(*effect, Effect::Quality, 1);
    // The fast speed and cubic quality are on so the rotor ramps and interpolation also see the
    // bad samples.
    SetSwitch(*effect, Effect::Fast, true);

    const int block = 512;
    std::vector<std::vector<float>> channels = {Tone(8 * block, 440, c.Rate), Tone(8 * block, 440, c.Rate, 1)};
    for (std::vector<float>& channel : channels)
    {
        // Block 2 gets 40 NaN samples (frames 1124 to 1163), then +inf and -inf at frames 1224 and
        // 1225.
        for (int i = 2 * block + 100; i < 2 * block + 140; ++i)
            channel[size_t(i)] = std::numeric_limits<float>::quiet_NaN();
        channel[2 * block + 200] = std::numeric_limits<float>::infinity();
        channel[2 * block + 201] = -std::numeric_limits<float>::infinity();
    }
    Render(*effect, channels, block);
    for (size_t channel = 0; channel < 2; ++channel)
    {
        double power = 0;
        // From block 3 on, every sample must be finite. Over those 5 × 512 frames the mean power
        // must exceed 0.01, where the clean tone of amplitude 0.5 has 0.125 before any scaling.
        for (size_t i = 3 * block; i < channels[channel].size(); ++i)
        {
            ASSERT_TRUE(std::isfinite(channels[channel][i])) << "channel " << channel << ", sample " << i;
            power += double(channels[channel][i]) * channels[channel][i];
        }
        EXPECT_GT(power / double(5 * block), 0.01) << "channel " << channel;
    }
}

// Each case is named by its Name field. Four cases differ from the rotors alone in exactly one
// setting (economy at 96000 Hz in the economy case), and one combines them all.
INSTANTIATE_TEST_SUITE_P(Options, KestraneNonFiniteInput,
                         testing::Values(NonFiniteCase{"EveryOption", true, true, true, 96000},
                                         NonFiniteCase{"Equalizer", true, false, false, 48000},
                                         NonFiniteCase{"Amplifier", false, true, false, 48000},
                                         NonFiniteCase{"Separation", false, false, true, 48000},
                                         NonFiniteCase{"Economy", false, false, false, 96000},
                                         NonFiniteCase{"RotorsAlone", false, false, false, 48000}),
                         [](const testing::TestParamInfo<NonFiniteCase>& info)
                         { return std::string(info.param.Name); });
}
