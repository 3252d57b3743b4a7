// The analysis of a loaded sample: its pitch period, averaged over several periods and
// resampled onto one table, becomes the harmonics that the harmonics generator mixes in.
#include "dsp/generators/YSignalGenerator.h"

#include "dsp/delay/YDelay.h"
#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YUnitTexts.h"
#include "foundation/threads/YLockGuard.h"

#include <algorithm>
#include <cmath>
#include <vector>

YSignalGenerator::PitchDetectorFunction YSignalGenerator::PitchDetector = nullptr;

namespace
{
constexpr int N = YSignalGenerator::TableSize;

// Four-point Catmull-Rom interpolation in a circular table of h samples.
float CatmullRom(const float* period, int h, double position)
{
    const double whole = std::floor(position);
    const double f = position - whole;
    const int i = int(std::fmod(whole, double(h)) + h) % h;
    const double p0 = period[(i + h - 1) % h], p1 = period[i], p2 = period[(i + 1) % h], p3 = period[(i + 2) % h];
    return float(p1 + 0.5 * f * (p2 - p0 + f * (2 * p0 - 5 * p1 + 4 * p2 - p3 + f * (3 * (p1 - p2) + p3 - p0))));
}

// The first k from on with samples[k - 1] < level <= samples[k]; -1 when there is none.
int UpwardCrossing(const float* samples, int count, int from, float level)
{
    for (int k = std::max(from, 1); k < count; k++)
        if (samples[k - 1] < level && level <= samples[k])
            return k;
    return -1;
}
} // namespace

void YSignalGenerator::AnalyseSample()
{
    YLockGuard guard(Lock);
    const int frames = Sample.GetLength();
    const double rate = Sample.GetSampleRate();
    const float* samples = Sample.GetChannel(0);
    const auto fail = [this](const char* message)
    {
        Status = YTranslateMessage(message);
        SampleAvailable = 0;
    };
    // 1. At least one table of samples.
    if (frames < N || samples == nullptr || !(rate > 0))
        return fail("Sample not loaded or too short.");
    // 2. The pitch of about one second from the analysis position.
    const int start =
        std::max(0, std::min(int(frames * std::clamp(Generator.SamplePosition, 0.0, 1.0)), frames - 16384));
    const int length = std::max(N, std::min(frames - start, int(std::lround(rate))));
    const double pitch = PitchDetector != nullptr ? PitchDetector(samples + start, length, rate, 20) : 0;
    if (!(pitch > 10))
        return fail("Unable to detect sample pitch.");
    // 3. The first period starts at the first upward zero crossing; its level is the reference.
    int i = UpwardCrossing(samples, frames, start + 1, 0.0f);
    if (i < 0)
        return fail("Unable to detect sample pitch.");
    const float reference = samples[i];
    const double period = rate / pitch;
    const int expected = std::min(int(period), N);
    // 4. Periods resampled onto one table and averaged, the last weighted by what remains.
    std::vector<float> sum(N, 0.0f), resampled(N);
    int count = 0, last = 0;
    for (double w = Generator.SampleAveraging; w > 0.1; w -= 1)
    {
        if (i + expected - 1 >= frames)
            break;
        const int k = UpwardCrossing(samples, frames, i + expected - 2, reference);
        if (k < 0)
            break;
        const int h = k - i;
        if (h < 2)
            break;
        const float* cycle = samples + i;
        switch (Generator.DetectionMode)
        {
            case DetectionQuick:
                std::copy(cycle, cycle + std::min(h, N), resampled.begin());
                YAudioFilters::Delay<float>::StretchSamples(resampled.data(), std::min(h, N), N);
                break;
            case DetectionAccurateByDetection:
                for (int j = 0; j < N; j++)
                    resampled[size_t(j)] = CatmullRom(cycle, h, j * (h + reference - 1) / double(N - 1));
                break;
            default:
                for (int j = 0; j < N; j++)
                    resampled[size_t(j)] = CatmullRom(cycle, h, j * period / (N - 1));
                break;
        }
        const float weight = float(std::min(w, 1.0));
        for (int j = 0; j < N; j++)
            sum[size_t(j)] += weight * resampled[size_t(j)];
        count++;
        last = h;
        i = k;
    }
    if (count == 0)
        return fail("Unable to detect sample pitch.");
    // 5. Peak 1, kept as the analysed period and turned into harmonics.
    float largest = 0;
    for (float v : sum)
        largest = std::max(largest, std::fabs(v));
    if (largest > 1e-4f)
        for (float& v : sum)
            v /= largest;
    AnalysedPeriod.SetFormat(1, N, false, rate);
    std::copy(sum.begin(), sum.end(), AnalysedPeriod.GetChannel(0));
    AnalyseWave(sum.data(), SampleMagnitudes, SamplePhases);
    // 6. The report.
    Status = YStringFormatter(YTranslateMessage("Sample analyzed successfully.\nDetected pitch {0} Hz ({4}), length of "
                                                "a period {1} samples ({2}), analyzed {3}"))
             << pitch << last << FormatMilliseconds(last / rate) << FormatMilliseconds(double(last) * count / rate)
             << FormatNoteFromFrequency(pitch);
    SampleAvailable = 1;
}
