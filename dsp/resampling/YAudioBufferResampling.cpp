// Sample-rate conversion of whole YAudioBuffer contents: the 37-tap kernel method and cubic
// (Catmull-Rom) interpolation. Runs offline, on the thread that loads data.
#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/resampling/YSincInterpolator.h"

#include "foundation/core/YException.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace
{
constexpr int History = YSincInterpolator::HalfTaps;
constexpr int BlockLength = 1024;
constexpr int WindowInput = BlockLength + History + 1;
constexpr int CubicRun = 256;

// Rounds halves up, as the rates are compared.
double RoundedRate(double rate)
{
    return std::floor(rate + 0.5);
}

// The number of frames of the resampled buffer: the old length scaled by the rate ratio,
// truncated, where a product that lands on an integer up to rounding error counts as that
// integer (48000 frames at 48000 Hz become exactly 44100 at 44100 Hz).
double ResampledLength(int length, double oldRate, double newRate)
{
    const double exact = double(length) * newRate / oldRate;
    const double nearest = std::round(exact);
    if (std::fabs(exact - nearest) <= 1e-9 * std::max(1.0, nearest))
        return nearest;
    return std::floor(exact);
}

// A channel's sample, 0 outside the channel.
float SampleAt(const float* x, int length, long long index)
{
    return index >= 0 && index < length ? x[index] : 0.0f;
}
}

void YAudioBuffer::Resample(bool kernelMethod, bool keepGain, double newSampleRate)
{
    if (!(newSampleRate > 0.0 && SampleRate > 0.0) || !std::isfinite(newSampleRate) || !std::isfinite(SampleRate))
        YThrowTranslated("The sample rates of a resampling must be positive.");
    if (RoundedRate(SampleRate) == RoundedRate(newSampleRate))
        return;

    const double step = SampleRate / newSampleRate;
    const double newLength = ResampledLength(Length, SampleRate, newSampleRate);
    if (!(newLength <= INT_MAX - 2))
        YThrowTranslated("The resampled audio is too long for an audio buffer.");
    const double gain = keepGain ? step : 1.0;

    YAudioBuffer result;
    result.SetFormat(ChannelCount, int(newLength), true, newSampleRate);
    if (kernelMethod)
    {
        for (int c = 0; c < ChannelCount; ++c)
            if (Channels[c] != nullptr)
                ResampleWithKernel(Channels[c], result.Channels[c], result.Length, step);
    }
    else
        result.RenderResampled(0, result.Length, *this, 0.0, step, gain);

    Adopt(result, result.Length);
}

// Streams one channel through a window of 18 samples of history and a block of up to 1043
// input samples; every output whose position (output index times step, free of accumulated
// rounding) lies in the block's first 1024 samples is read from the window with the kernel.
// Outputs past the input stay as they are (zero).
void YAudioBuffer::ResampleWithKernel(const float* input, float* output, int outputLength, double step) const
{
    std::array<float, History + WindowInput> window{};
    int out = 0;
    for (int offset = 0; offset < Length && out < outputLength; offset += BlockLength)
    {
        // Fill the window after the history; the input beyond its end reads as zero.
        const int copied = std::min(WindowInput, Length - offset);
        std::copy_n(input + offset, copied, window.begin() + History);
        std::fill(window.begin() + History + copied, window.end(), 0.0f);

        const int end = offset + std::min(BlockLength, Length - offset);
        for (double position = out * step; position < end && out < outputLength; position = ++out * step)
        {
            const int frame = int(std::floor(position));
            // The 37 samples around the frame start 18 before it: window index frame - offset.
            output[out] = YSincInterpolator::SincInterpolate(window.data() + (frame - offset), position - frame);
        }

        // The last 18 samples of the block's first 1024 become the next history.
        std::copy_n(window.begin() + BlockLength, History, window.begin());
    }
}

double YAudioBuffer::InterpolateCubic(int channel, float* output, int count, double start, double step) const
{
    const float* x = GetChannel(channel);
    for (int i = 0; i < count; ++i)
    {
        const double position = start + i * step;
        if (x == nullptr || !std::isfinite(position))
        {
            output[i] = 0.0f;
            continue;
        }
        // Positions far outside the channel read only zeros; the clamp keeps j an integer.
        const long long j = (long long)std::clamp(std::floor(position), -3.0, double(Length) - 2.0);
        const double t = position - double(j);
        const double xm = SampleAt(x, Length, j - 1);
        const double x0 = SampleAt(x, Length, j);
        const double x1 = SampleAt(x, Length, j + 1);
        const double x2 = SampleAt(x, Length, j + 2);
        const double a = 1.5 * (x0 - x1) + 0.5 * (x2 - xm);
        const double b = 2.0 * x1 + xm - 2.5 * x0 - 0.5 * x2;
        const double c = 0.5 * (x1 - xm);
        output[i] = float(((a * t + b) * t + c) * t + x0);
    }
    return start + count * step;
}

void YAudioBuffer::RenderResampled(int firstFrame, int count, const YAudioBuffer& source, double start, double step,
                                   double gain)
{
    firstFrame = std::clamp(firstFrame, 0, Length);
    count = std::clamp(count, 0, Length - firstFrame);

    // Outputs from (source length - 1) / step on lie past the source's last sample.
    const double inside = step > 0.0 ? (source.Length - 1 - start) / step : 0.0;
    const int produced = int(std::clamp(std::trunc(inside), 0.0, double(count)));

    const int channels = std::min(ChannelCount, source.ChannelCount);
    for (int c = 0; c < channels; ++c)
    {
        if (Channels[c] == nullptr)
            continue;
        float* out = Channels[c] + firstFrame;
        for (int done = 0; done < produced; done += CubicRun)
        {
            const int run = std::min(CubicRun, produced - done);
            source.InterpolateCubic(c, out + done, run, start + done * step, step);
            for (int i = 0; i < run; ++i)
                out[done + i] = float(out[done + i] * gain);
        }
        std::fill(out + produced, out + count, 0.0f);
    }
}
