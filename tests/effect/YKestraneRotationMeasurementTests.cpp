// Measures the rotation of the rotors through the effect over the product's own data file: a
// steady tone through one rotor comes out frequency modulated (doppler shift of the moving mouth)
// and amplitude modulated at the rotor's rate, with a deviation near tip speed / speed of sound.
#include "tests/effect/YKestraneEffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace
{
using namespace YKestraneEffectTest;

constexpr double SampleRate = 48000;
constexpr double SpeedOfSound = 343;

// One point per period of the tone: where the period is centred, the instantaneous frequency
// and the RMS level over the period.
struct Track
{
    std::vector<double> Times, Frequencies, Levels;
};

// Upward zero crossings, placed between samples by linear interpolation, from the given sample on.
Track TrackTone(const std::vector<float>& signal, int start)
{
    std::vector<double> crossings;
    for (size_t i = size_t(start) + 1; i < signal.size(); ++i)
        if (signal[i - 1] < 0 && signal[i] >= 0)
            crossings.push_back(double(i - 1) + signal[i - 1] / (signal[i - 1] - signal[i]));
    Track track;
    for (size_t c = 1; c < crossings.size(); ++c)
    {
        double power = 0;
        const size_t from = size_t(crossings[c - 1]), to = size_t(crossings[c]);
        for (size_t i = from; i < to; ++i)
            power += double(signal[i]) * signal[i];
        track.Times.push_back((crossings[c - 1] + crossings[c]) / 2 / SampleRate);
        track.Frequencies.push_back(SampleRate / (crossings[c] - crossings[c - 1]));
        track.Levels.push_back(std::sqrt(power / double(to - from)));
    }
    return track;
}

double Mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return sum / double(values.size());
}

// The dominant period of a track, in seconds, from the autocorrelation of the mean-removed track
// (points are one period of the tone apart): the first local maximum that reaches 80 % of the
// highest one past the first negative lag.
double ModulationPeriod(const std::vector<double>& values, double spacing)
{
    const double mean = Mean(values);
    const size_t n = values.size();
    const size_t maxLag = n / 2;
    std::vector<double> r(maxLag + 1);
    for (size_t lag = 0; lag <= maxLag; ++lag)
    {
        double sum = 0;
        for (size_t i = 0; i + lag < n; ++i)
            sum += (values[i] - mean) * (values[i + lag] - mean);
        r[lag] = sum / double(n - lag);
    }
    size_t first = 1;
    while (first < maxLag && r[first] >= 0)
        ++first;
    double highest = 0;
    for (size_t lag = first; lag < maxLag; ++lag)
        highest = std::max(highest, r[lag]);
    for (size_t lag = first + 1; lag < maxLag; ++lag)
        if (r[lag] >= 0.8 * highest && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
        {
            // Parabolic refinement of the peak.
            const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            const double denominator = a - 2 * b + c;
            const double shift = denominator != 0 ? 0.5 * (a - c) / denominator : 0;
            return (double(lag) + shift) * spacing;
        }
    return 0;
}

// Amplitude of the component of the track at the given rate, over whole periods of it.
double ComponentAmplitude(const Track& track, const std::vector<double>& values, double rate)
{
    const double mean = Mean(values);
    const double periods = std::floor((track.Times.back() - track.Times.front()) * rate);
    std::complex<double> sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const double t = track.Times[i] - track.Times.front();
        if (t * rate >= periods)
            break;
        sum += (values[i] - mean) * std::polar(1.0, -2 * std::numbers::pi * rate * t);
        ++count;
    }
    return 2 * std::abs(sum) / double(count);
}

struct RotorCase
{
    const char* Name;
    bool Horn; // the horn alone; otherwise the bass rotor alone
    bool Fast;
    double Tone;    // Hz
    double Seconds; // rendered
    double Radius;  // m, of the first model's rotor
    // The lowest deviation accepted, as a share of the tip speed's: the microphone's geometry and
    // the cabinet's reflections change it, the more so at the bass rotor's long wavelengths.
    double Lowest;
};

class KestraneRotationMeasurement : public testing::TestWithParam<RotorCase>
{
protected:
    void SetUp() override
    {
#ifdef YK_KESTRANE_DATA_FILE
        Path.SetUTF8(YK_KESTRANE_DATA_FILE);
#else
        GTEST_SKIP() << "The data file generator (tools/kestranedata) is not part of this build.";
#endif
    }

    YString Path;
};

TEST_P(KestraneRotationMeasurement, ModulatesAtTheRotorRate)
{
    const RotorCase& test = GetParam();
    Effect effect(Path);
    effect.GetParameters()[Effect::Model].AsEnum.Value = 0;
    // Balance at one end silences the other rotor.
    effect.GetParameters()[Effect::Balance].AsFloat.Value = test.Horn ? 1 : -1;
    // The rotors start at the selected speed when processing is set up.
    effect.GetParameters()[Effect::Fast].AsSwitch.Value = test.Fast;
    StartProcessing(effect, 1, SampleRate);
    ASSERT_EQ(effect.GetLoadedModel(), 0);

    const auto& p = effect.GetParameters();
    const double hornRate =
        std::exp2(test.Fast ? p[Effect::RateFast].AsFloat.Value : p[Effect::RateSlow].AsFloat.Value);
    const double bassRatio =
        std::exp2(test.Fast ? p[Effect::RateFastBass].AsFloat.Value : p[Effect::RateSlowBass].AsFloat.Value);
    const double rate = test.Horn ? hornRate : hornRate * bassRatio;

    const int length = int(test.Seconds * SampleRate);
    std::vector<float> tone(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        tone[size_t(i)] = float(0.3 * std::sin(2 * std::numbers::pi * test.Tone * i / SampleRate));
    std::vector<std::vector<float>> channels = {tone};
    Render(effect, channels, 512);

    // Past the responses' build-up.
    const Track track = TrackTone(channels[0], int(0.1 * SampleRate));
    ASSERT_GT(track.Times.size(), size_t(100));
    EXPECT_NEAR(Mean(track.Frequencies), test.Tone, test.Tone * 0.01);

    const double spacing = 1 / test.Tone;
    const double frequencyPeriod = ModulationPeriod(track.Frequencies, spacing);
    ASSERT_GT(frequencyPeriod, 0);
    EXPECT_NEAR(1 / frequencyPeriod, rate, rate * 0.1);

    const double tipSpeed = 2 * std::numbers::pi * test.Radius * rate;
    const double expected = tipSpeed / SpeedOfSound * test.Tone;
    const double deviation = ComponentAmplitude(track, track.Frequencies, rate);
    EXPECT_GT(deviation, test.Lowest * expected) << "expected about " << expected << " Hz";
    EXPECT_LT(deviation, 2.5 * expected) << "expected about " << expected << " Hz";

    const double levelPeriod = ModulationPeriod(track.Levels, spacing);
    ASSERT_GT(levelPeriod, 0);
    EXPECT_NEAR(1 / levelPeriod, rate, rate * 0.1);
    const double depth = ComponentAmplitude(track, track.Levels, rate) / Mean(track.Levels);
    EXPECT_GT(depth, 0.05);
}

// The first model: horn radius 0.15 m, bass rotor 0.20 m.
INSTANTIATE_TEST_SUITE_P(Rotors, KestraneRotationMeasurement,
                         testing::Values(RotorCase{"HornFast", true, true, 1000, 1.6, 0.15, 0.4},
                                         RotorCase{"BassFast", false, true, 200, 1.6, 0.20, 0.25},
                                         RotorCase{"HornSlow", true, false, 1000, 6, 0.15, 0.4}),
                         [](const testing::TestParamInfo<RotorCase>& info) { return std::string(info.param.Name); });
}
