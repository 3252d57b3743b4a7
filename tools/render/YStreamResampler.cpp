#include "tools/render/YStreamResampler.h"

#include "dsp/resampling/YSincInterpolator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

static_assert(YSincInterpolator::HalfTaps == 18, "the window holds the kernel's history");

YStreamResampler::YStreamResampler(int channelCount, double fromRate, double toRate, Source source)
    : ChannelCount(std::max(1, channelCount)), FromRate(fromRate), ToRate(toRate), Step(fromRate / toRate),
      Input(std::move(source)), Windows(std::size_t(ChannelCount), std::vector<float>(WindowLength, 0.0f)),
      Targets(std::size_t(ChannelCount)), Outputs(std::size_t(ChannelCount))
{
}

YStreamResampler::~YStreamResampler() = default;

// The old length scaled by the rate ratio, truncated, where a product that lands on an integer up
// to rounding error counts as that integer.
std::int64_t YStreamResampler::GetResampledLength(std::int64_t length, double fromRate, double toRate)
{
    const double exact = double(length) * toRate / fromRate;
    const double nearest = std::round(exact);
    if (std::fabs(exact - nearest) <= 1e-9 * std::max(1.0, nearest))
        return std::int64_t(nearest);
    return std::int64_t(std::floor(exact));
}

// The window holds the block's 1024 frames, the 18 before and the 19 after them (zero past the
// end of the source); every output whose position (output index times the step) lies inside the
// block is read from it with the kernel. The last 18 frames of the block, and what follows, move
// to the front for the next block.
void YStreamResampler::ResampleBlock()
{
    while (!SourceEnded && Held < WindowInput)
    {
        for (int c = 0; c < ChannelCount; ++c)
            Targets[std::size_t(c)] = Windows[std::size_t(c)].data() + History + Held;
        const int wanted = WindowInput - Held;
        const int n = std::clamp(Input(Targets.data(), wanted), 0, wanted);
        Held += n;
        SourceRead += n;
        SourceEnded = n < wanted;
    }
    if (Held == 0)
        return;
    for (std::vector<float>& window : Windows)
        std::fill(window.begin() + History + Held, window.end(), 0.0f);

    const std::int64_t end = Offset + std::min(BlockLength, Held);
    std::int64_t last = Produced;
    while (double(last) * Step < double(end))
        ++last;
    const int count = int(last - Produced);
    for (int c = 0; c < ChannelCount; ++c)
    {
        std::vector<float>& outputs = Outputs[std::size_t(c)];
        // The outputs not yet read go to the front.
        if (First > 0)
            std::memmove(outputs.data(), outputs.data() + First, sizeof(float) * std::size_t(Ready));
        if (outputs.size() < std::size_t(Ready + count))
            outputs.resize(std::size_t(Ready + count));
        const float* window = Windows[std::size_t(c)].data();
        for (int i = 0; i < count; ++i)
        {
            const double position = double(Produced + i) * Step;
            const std::int64_t frame = std::int64_t(std::floor(position));
            outputs[std::size_t(Ready + i)] =
                YSincInterpolator::SincInterpolate(window + (frame - Offset), position - double(frame));
        }
    }
    First = 0;
    Ready += count;
    Produced = last;

    if (Held > BlockLength)
    {
        for (std::vector<float>& window : Windows)
            std::memmove(window.data(), window.data() + BlockLength,
                         sizeof(float) * std::size_t(History + Held - BlockLength));
        Held -= BlockLength;
    }
    else
        Held = 0;
    Offset += BlockLength;
}

int YStreamResampler::Read(float* const* channels, int count)
{
    int done = 0;
    while (done < count)
    {
        // The source's length so far bounds the outputs; once it ended, it decides them.
        const std::int64_t limit = GetResampledLength(SourceRead, FromRate, ToRate);
        const int n = int(std::min<std::int64_t>({std::int64_t(count - done), Ready, limit - Delivered}));
        if (n > 0)
        {
            for (int c = 0; c < ChannelCount; ++c)
                std::memcpy(channels[c] + done, Outputs[std::size_t(c)].data() + First, sizeof(float) * std::size_t(n));
            First += n;
            Ready -= n;
            Delivered += n;
            done += n;
            continue;
        }
        if (!SourceEnded || Held > 0)
        {
            ResampleBlock();
            continue;
        }
        // Outputs past the source's last frame are silent.
        const int silent = int(std::min<std::int64_t>(count - done, limit - Delivered));
        if (silent <= 0)
            break;
        for (int c = 0; c < ChannelCount; ++c)
            std::fill_n(channels[c] + done, silent, 0.0f);
        Delivered += silent;
        done += silent;
    }
    return done;
}
