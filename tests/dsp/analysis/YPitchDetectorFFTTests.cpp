// The FFT pitch detector on pure tones, on a sawtooth made by sox and on a vowel sung by
// espeak-ng, with its hold, smoothing, threshold and range settings.
#include "dsp/analysis/YPitchDetectorFFT.h"
#include "dsp/files/YAudioFileLoader.h"
#include "tests/dsp/AudioFileTestSupport.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
using AudioFileTest::RunTool;
using AudioFileTest::TempFolder;
using AudioFileTest::ToYString;

constexpr double Rate = 44100;

// Samples start at phase zero; at 44100 Hz a 440 Hz tone repeats every 100.2 samples.
std::vector<float> Tone(double frequency, int n, double amplitude = 0.5, double rate = Rate)
{
    std::vector<float> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = float(amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate));
    return values;
}

// Feeds the first frame, then one hop per call, and records the pitch after every frame.
std::vector<double> PitchPerFrame(YPitchDetectorFFT& detector, const std::vector<float>& signal)
{
    std::vector<double> pitches;
    // The first call must deliver a whole frame of n samples and each later call one hop. A signal
    // of 4096 x 12 values therefore yields 1 + (49152 - 4096) / 2048 = 23 readings.
    const int n = detector.FrameSize, hop = detector.GetHop();
    // A trailing remainder shorter than the next piece is never fed.
    for (size_t done = 0; done + size_t(done == 0 ? n : hop) <= signal.size();)
    {
        const int now = done == 0 ? n : hop;
        detector.Process(signal.data() + done, now);
        done += size_t(now);
        // Index k holds the reading after frame k + 1.
        pitches.push_back(detector.Pitch);
    }
    return pitches;
}

bool HaveTool(const char* name)
{
    // RunTool's result decides whether the tool-based tests run or skip.
    return RunTool(std::string("command -v ") + name + " >/dev/null");
}

std::vector<float> LoadMono(const std::string& path, double& rate)
{
    YAudioBuffer buffer;
    // Only channel 0 is kept, and the file's own rate is passed back so the detector can be set to
    // it.
    YAudioFileLoader::LoadFile(buffer, ToYString(path));
    rate = buffer.GetSampleRate();
    const float* left = buffer.GetChannel(0);
    return std::vector<float>(left, left + buffer.GetLength());
}

// An independent estimate: the lag of the largest normalised autocorrelation of the frame
// between 60 and 400 Hz, refined by a parabola; 0 when the frame is not clearly periodic.
double ReferencePitch(const float* x, int n, double rate)
{
    // Lags from rate / 400 to rate / 60 cover 60 to 400 Hz, which at 44100 Hz is lags 110 to 735.
    // The vector extends to hi + 1 for the parabola.
    const int lo = int(rate / 400), hi = int(rate / 60);
    std::vector<double> r(size_t(hi + 2), 0.0);
    double best = 0;
    int lag = 0;
    // One extra lag at each end gives a peak at lo or hi both neighbours; only lags inside the
    // range compete for best.
    for (int l = lo - 1; l <= hi + 1; ++l)
    {
        double xy = 0, xx = 0, yy = 0;
        for (int i = 0; i + l < n; ++i)
        {
            xy += double(x[i]) * x[i + l];
            xx += double(x[i]) * x[i];
            yy += double(x[i + l]) * x[i + l];
        }
        // Dividing by both segments' energies keeps r within -1 to 1, and a silent segment gives
        // 0.
        r[size_t(l)] = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
        if (l >= lo && l <= hi && r[size_t(l)] > best)
        {
            best = r[size_t(l)];
            lag = l;
        }
    }
    // A peak below 0.6 counts as not periodic, and the vowel test skips such frames.
    if (best < 0.6)
        return 0;
    const double a = r[size_t(lag - 1)], b = r[size_t(lag)], c = r[size_t(lag + 1)];
    // This is the vertex of the parabola through three values. For a = 0.8, b = 1, c = 0.9 the
    // shift is 0.5 x -0.1 / -0.3 = 0.167 of a sample past lag.
    const double shift = 0.5 * (a - c) / (a - 2 * b + c);
    return rate / (lag + shift);
}

TEST(YPitchDetectorFFT, ConstructionDefaults)
{
    YPitchDetectorFFT detector;
    EXPECT_EQ(detector.FrameSize, 4096);
    EXPECT_DOUBLE_EQ(detector.GetActualOverlap(), 0.5);
    // Before SetSampleRate a detector assumes 30000 Hz.
    EXPECT_DOUBLE_EQ(detector.SampleRate, 30000);
    EXPECT_DOUBLE_EQ(detector.Threshold, -1);
    EXPECT_DOUBLE_EQ(detector.MinimumFrequency, 50);
    EXPECT_DOUBLE_EQ(detector.MaximumFrequency, 2000);
    EXPECT_DOUBLE_EQ(detector.HopRatio, 2);
    EXPECT_FALSE(detector.SmoothingOn);
}

TEST(YPitchDetectorFFT, ReadsA440HzToneFromTheSecondFrame)
{
    YPitchDetectorFFT detector;
    detector.SetSampleRate(Rate);
    const std::vector<double> pitches = PitchPerFrame(detector, Tone(440, 4096 * 12));
    ASSERT_GE(pitches.size(), 10u);
    // The check starts at the second frame; messages number frames from 1.
    for (size_t k = 1; k < pitches.size(); ++k)
        EXPECT_NEAR(pitches[k], 440, 0.5) << "frame " << k + 1;
}

// A detector that has analysed nothing leaves its analysis arrays as the storage held them, also
// through a change of rate (their pages take memory only once it runs); its first spectrum zeros
// them, and it then reads a tone as a fresh detector does.
TEST(YPitchDetectorFFT, AnalysisArraysStayUnwrittenUntilTheFirstSpectrum)
{
    constexpr unsigned char Pattern = 0x5A;
    // The extra alignof bytes leave room for std::align to move the start to a suitable address.
    auto storage = std::make_unique<unsigned char[]>(sizeof(YPitchDetectorFFT) + alignof(YPitchDetectorFFT));
    void* place = storage.get();
    std::size_t room = sizeof(YPitchDetectorFFT) + alignof(YPitchDetectorFFT);
    place = std::align(alignof(YPitchDetectorFFT), sizeof(YPitchDetectorFFT), place, room);
    ASSERT_NE(place, nullptr);
    // Filling with a known byte makes any write to the arrays by the constructor or SetSampleRate
    // visible.
    std::memset(place, Pattern, sizeof(YPitchDetectorFFT));
    YPitchDetectorFFT* detector = new (place) YPitchDetectorFFT;
    // Three rate changes, including a return to the first rate, must all leave the arrays
    // unwritten.
    detector->SetSampleRate(Rate);
    detector->SetSampleRate(2 * Rate);
    detector->SetSampleRate(Rate);
    const auto untouched = [](const void* values, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(values);
        return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == Pattern; });
    };
    EXPECT_TRUE(untouched(detector->Magnitudes, sizeof(detector->Magnitudes)));
    EXPECT_TRUE(untouched(detector->Phases, sizeof(detector->Phases)));
    EXPECT_TRUE(untouched(detector->BinFrequency, sizeof(detector->BinFrequency)));
    EXPECT_TRUE(untouched(detector->PreviousPhase, sizeof(detector->PreviousPhase)));

    const std::vector<double> pitches = PitchPerFrame(*detector, Tone(440, 4096 * 6));
    ASSERT_GE(pitches.size(), 4u);
    for (size_t k = 1; k < pitches.size(); ++k)
        EXPECT_NEAR(pitches[k], 440, 0.5) << "frame " << k + 1;
    // Placement new needs an explicit destructor call; the unique_ptr frees only the bytes.
    detector->~YPitchDetectorFFT();
}

TEST(YPitchDetectorFFT, HoldTimeAcceptsASteadyToneOnItsThirdFrame)
{
    YPitchDetectorFFT detector;
    detector.SetSampleRate(Rate);
    detector.HoldTime = 0.1;
    // HoldTime is set directly, so UpdateHoldFrames is called to turn it into whole frames.
    detector.UpdateHoldFrames();
    EXPECT_EQ(detector.HoldFrames, 2); // 44100 / 2048 x 0.1 = 2.15
    const std::vector<double> pitches = PitchPerFrame(detector, Tone(440, 4096 * 4));
    ASSERT_GE(pitches.size(), 4u);
    // With two hold frames the first two readings stay 0; the third, after 4096 + 2 x 2048
    // samples, reports the tone.
    EXPECT_EQ(pitches[0], 0);
    EXPECT_EQ(pitches[1], 0);
    EXPECT_NEAR(pitches[2], 440, 0.5);
}

TEST(YPitchDetectorFFT, SmoothingLimitsTheStepPerFrame)
{
    YPitchDetectorFFT detector;
    detector.SetSampleRate(Rate);
    detector.Speed = 0.5;
    detector.UpdateSmoothing();
    ASSERT_TRUE(detector.SmoothingOn);
    // Speed 0.5 limits each step of log10 pitch to hop / rate x 1.26 = 0.0585. The rise from 220
    // Hz to above 400 Hz, log10 of 1.82 = 0.26, thus needs at least five of the eight frames that
    // end after the switch.
    const double step = 2048 / Rate * 1.26;
    EXPECT_NEAR(detector.MaximumStep, step, 1e-12);
    std::vector<float> signal = Tone(220, 4096 * 6);
    const std::vector<float> high = Tone(880, 4096 * 4);
    signal.insert(signal.end(), high.begin(), high.end());
    const std::vector<double> pitches = PitchPerFrame(detector, signal);
    // Pairs start at indices 1 and 2, leaving out the first reading.
    for (size_t k = 2; k < pitches.size(); ++k)
        EXPECT_LE(std::fabs(std::log10(pitches[k]) - std::log10(pitches[k - 1])), step + 1e-9);
    EXPECT_GT(pitches.back(), 400);
}

TEST(YPitchDetectorFFT, ThresholdRequiresAStrongEnoughPeak)
{
    for (const auto& [amplitude, found] : {std::pair{0.001, false}, std::pair{0.01, true}})
    {
        YPitchDetectorFFT detector;
        detector.SetSampleRate(Rate);
        detector.Threshold = 0.001; // a peak of at least 2048 x 0.001
        const std::vector<double> pitches = PitchPerFrame(detector, Tone(440, 4096 * 4, amplitude));
        EXPECT_EQ(pitches.back() > 0, found) << amplitude;
    }
}

TEST(YPitchDetectorFFT, AutocorrelationFindsAWeakFundamentalTheStrongestBinMisses)
{
    // The second harmonic is the strongest partial.
    std::vector<float> signal = Tone(200, 4096 * 6, 0.3);
    const std::vector<float> second = Tone(400, 4096 * 6, 1.0);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] += second[i];
    // The reported pitch depends on MaximumFrequency: at 2000 Hz the detector gives the 200 Hz
    // fundamental, and at 2200 Hz the stronger 400 Hz partial.
    for (const auto& [maximum, expected] : {std::pair{2000.0, 200.0}, std::pair{2200.0, 400.0}})
    {
        YPitchDetectorFFT detector;
        detector.SetSampleRate(Rate);
        detector.MaximumFrequency = maximum;
        const std::vector<double> pitches = PitchPerFrame(detector, signal);
        EXPECT_NEAR(pitches.back(), expected, 1) << maximum;
    }
}

TEST(YPitchDetectorFFT, SilenceHoldsThePitch)
{
    YPitchDetectorFFT detector;
    detector.SetSampleRate(Rate);
    std::vector<float> signal = Tone(330, 4096 * 4);
    // The 16384-sample tone is followed by as many zeros.
    signal.resize(signal.size() + 4096 * 4, 0.0f);
    const std::vector<double> pitches = PitchPerFrame(detector, signal);
    // Frames from the ninth on hold nothing but silence.
    ASSERT_GE(pitches.size(), 12u);
    // Index 6 ends at sample 16384, the tone's last, so its frame holds only tone.
    EXPECT_NEAR(pitches[6], 330, 0.5);
    // Index 7 straddles the end of the tone; every later reading must equal it.
    for (size_t k = 8; k < pitches.size(); ++k)
        EXPECT_EQ(pitches[k], pitches[7]);
}

TEST(YPitchDetectorFFT, SetSampleRateRestoresTheDefaultRangeUntilUpdateBinRange)
{
    YPitchDetectorFFT detector;
    detector.SetSampleRate(Rate);
    detector.MinimumFrequency = 100;
    detector.MaximumFrequency = 1000;
    detector.UpdateBinRange();
    // Bins are 44100 / 4096 = 10.77 Hz wide and the bounds truncate. 100 Hz is bin 9.29, giving 9,
    // and 1000 Hz is 92.9, giving 92. The defaults of 50 Hz and 2000 Hz give 4 and 185.
    EXPECT_EQ(detector.FirstBin, 9);
    EXPECT_EQ(detector.LastBin, 92);
    // SetSampleRate restores the default bins even though the frequencies still read 100 Hz and
    // 1000 Hz.
    detector.SetSampleRate(Rate);
    EXPECT_EQ(detector.FirstBin, 4);
    EXPECT_EQ(detector.LastBin, 185);
    detector.UpdateBinRange();
    EXPECT_EQ(detector.FirstBin, 9);
}

TEST(YPitchDetectorFFT, ReadsASawtoothMadeBySox)
{
    if (!HaveTool("sox"))
        GTEST_SKIP() << "sox is not installed";
    TempFolder folder;
    const std::string path = folder.File("saw.wav");
    // 1.5 s of a 220 Hz sawtooth, 16-bit mono at 44100 Hz; the tolerance of 2.2 Hz is 1 %.
    ASSERT_TRUE(RunTool("sox -n -r 44100 -b 16 -c 1 '" + path + "' synth 1.5 sawtooth 220 vol 0.5"));
    double rate = 0;
    const std::vector<float> signal = LoadMono(path, rate);
    YPitchDetectorFFT detector;
    detector.SetSampleRate(rate);
    const std::vector<double> pitches = PitchPerFrame(detector, signal);
    ASSERT_GE(pitches.size(), 10u);
    for (size_t k = 1; k < pitches.size(); ++k)
        EXPECT_NEAR(pitches[k], 220, 2.2) << "frame " << k + 1;
}

TEST(YPitchDetectorFFT, ReadsAVowelSungByEspeak)
{
    if (!HaveTool("espeak-ng"))
        GTEST_SKIP() << "espeak-ng is not installed";
    TempFolder folder;
    const std::string text = folder.File("vowel.xml");
    const std::string path = folder.File("vowel.wav");
    std::ofstream(text) << "<speak><prosody pitch=\"low\" range=\"x-low\" rate=\"x-slow\">aaaaaaah</prosody></speak>";
    // -m makes espeak-ng read the markup that asks for a low, narrow, slow and long vowel.
    ASSERT_TRUE(RunTool("espeak-ng -m -f '" + text + "' -w '" + path + "'"));
    double rate = 0;
    const std::vector<float> signal = LoadMono(path, rate);
    YPitchDetectorFFT detector;
    detector.SetSampleRate(rate);
    const int n = detector.FrameSize, hop = detector.GetHop();
    const std::vector<double> pitches = PitchPerFrame(detector, signal);
    int compared = 0;
    for (size_t k = 2; k < pitches.size(); ++k)
    {
        // Frame k ends at n + hop x k, so the reference sees the same n samples the detector
        // analysed.
        const size_t end = size_t(n) + size_t(hop) * k;
        const double reference = ReferencePitch(signal.data() + end - size_t(n), n, rate);
        // Only periodic frames whose predecessor was voiced too: the detector needs one frame
        // of phase history.
        const double before = ReferencePitch(signal.data() + end - size_t(n + hop), n, rate);
        if (reference <= 0 || before <= 0)
            continue;
        ++compared;
        EXPECT_NEAR(pitches[k], reference, 0.01 * reference) << "frame " << k + 1;
    }
    // At least four frames must pass both checks, so a file with no voiced frames cannot pass.
    EXPECT_GE(compared, 4);
}

TEST(YPitchDetectorFFT, BlocksAllocateNothing)
{
    YPitchDetectorFFT detector;
    detector.SetSampleRate(Rate);
    const std::vector<float> signal = Tone(440, 512 * 64);
    // 64 blocks of 512 samples, shorter than a hop, cover 32768 samples. That is 15 frames, so
    // spectra are computed while allocations are counted.
    YAllocationCounter counting;
    for (int b = 0; b < 64; ++b)
        detector.Process(signal.data() + b * 512, 512);
    EXPECT_EQ(counting.GetCount(), 0);
    EXPECT_GT(detector.Pitch, 0);
}
}
