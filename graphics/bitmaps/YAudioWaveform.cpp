#include "graphics/bitmaps/YAudioWaveform.h"

#include <algorithm>
#include <cmath>

#include "dsp/buffers/YAudioBuffer.h"
#include "foundation/core/YException.h"
#include "graphics/bitmaps/YBitmap.h"

namespace
{

constexpr uint8_t LineAlpha = 240;

double Transform(YWaveformTransform transform, double x)
{
    switch (transform)
    {
        case YWaveformTransform::Linear: return x;
        case YWaveformTransform::Magnitude: return std::fabs(x);
        case YWaveformTransform::Square: return x * x;
        case YWaveformTransform::Decibel80:
            return std::fabs(x) < 0.0001 ? 0.0 : 20.0 * std::log10(std::fabs(x)) * 0.0125 + 1.0;
        case YWaveformTransform::Decibel120:
            return std::fabs(x) < 0.000001 ? 0.0 : 20.0 * std::log10(std::fabs(x)) / 120.0 + 1.0;
    }
    return x;
}

// The value axis: high at coordinate 0, low at `extent` (one past the far edge).
class YValueAxis
{
public:
    YValueAxis(double low, double high, int extent, YWaveformTransform transform)
        : Low(low), High(high), Extent(extent), Function(transform)
    {
    }

    // trunc((high - t) x extent / (high - low)) of the transformed value; a value far off the
    // picture is held a long way outside it, and one that is no number lands on the low end.
    int Coordinate(double x) const
    {
        const double v = std::trunc((High - Transform(Function, x)) * Extent / (High - Low));
        if (std::isnan(v))
            return Extent;
        return static_cast<int>(std::clamp(v, -double(Far), double(Extent) + Far));
    }

private:
    static constexpr int Far = 1 << 24;
    double Low;
    double High;
    int Extent;
    YWaveformTransform Function;
};

// Lines through the points of the samples (fewer intervals than pixels).
void DrawSampleLines(YBitmap& bitmap, const float* samples, int n, bool vertical, int s, int e, const YValueAxis& axis,
                     YColor color)
{
    if (n == 0)
    {
        // One sample: a line across the whole sample axis at its level.
        const int v = axis.Coordinate(samples[0]);
        if (vertical)
            bitmap.DrawLineAA({v, 0}, {v, s}, color, LineAlpha);
        else
            bitmap.DrawLineAA({0, v}, {s, v}, color, LineAlpha);
        return;
    }
    bitmap.Pen = vertical ? YVector2DT<int>(e / 2, s - 1) : YVector2DT<int>(0, e / 2);
    const double step = double(s) / n;
    for (int i = 0; i <= n; ++i)
    {
        const int v = axis.Coordinate(samples[i]);
        if (vertical)
            bitmap.DrawLineTo({v, static_cast<int>((n - i) * step)}, color, LineAlpha);
        else
            bitmap.DrawLineTo({static_cast<int>(i * step), v}, color, LineAlpha);
    }
}

// One run per pixel step from the smallest to the largest sample of the step (many samples).
void DrawSampleRuns(YBitmap& bitmap, const float* samples, int64_t count, bool vertical, int s, int e,
                    const YValueAxis& axis, YWaveformTransform transform, YColor color)
{
    float previousLow = 0, previousHigh = 0;
    for (int i = 0; i < s; ++i)
    {
        const int64_t begin = i * count / s;
        const int64_t end = (i + 1) * count / s;
        float low = 0, high = 0;
        if (end > begin)
        {
            const auto [mn, mx] = std::minmax_element(samples + begin, samples + end);
            low = std::max(*mn, -1.0f);
            high = std::min(*mx, 1.0f);
        }
        // Each run reaches at least to the run before, so the picture has no gaps.
        low = std::min(low, previousHigh);
        high = std::max(high, previousLow);
        previousLow = low;
        previousHigh = high;
        int a, b;
        if (transform != YWaveformTransform::Linear && low < 0 && high > 0)
        {
            // A magnitude shows one bar from the baseline.
            a = axis.Coordinate(std::max(-low, high));
            b = e - 1;
        }
        else
        {
            a = axis.Coordinate(high);
            b = axis.Coordinate(low);
        }
        if (vertical)
            bitmap.ModulateHorizontalLine(s - 1 - i, a, b, color, LineAlpha);
        else
            bitmap.ModulateVerticalLine(i, a, b, color, LineAlpha);
    }
}

} // namespace

void PaintAudioWaveform(const YAudioBuffer& audio, YBitmap& bitmap, bool vertical, int32_t first, int32_t last,
                        const YColor* oddChannelColor, float low, float high, const YColor* evenChannelColor,
                        YWaveformTransform transform)
{
    if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0)
        YThrowTranslated("Bitmap is not initialized.");
    const int length = audio.GetLength();
    if (length < 1)
        return;
    // Without a value range (or with an unknown transform) there is no axis to draw on.
    if (!(low != high) || !std::isfinite(low) || !std::isfinite(high) ||
        static_cast<uint32_t>(transform) > static_cast<uint32_t>(YWaveformTransform::Decibel120))
        return;
    bitmap.ConvertToDirectColor();

    const int s = vertical ? bitmap.GetHeight() : bitmap.GetWidth();
    const int e = vertical ? bitmap.GetWidth() : bitmap.GetHeight();
    const YValueAxis axis(low, high, e, transform);
    first = std::max(first, 0);
    last = std::min(last, length - 1);
    const int n = last - first;
    const int channels = audio.GetChannelCount();
    if (n >= 0)
    {
        const YColor black = YColor::FromUInt32(0xF0000000);
        for (int k = 0; k < channels; ++k)
        {
            const float* samples = audio.GetChannel(k);
            if (samples == nullptr)
                continue;
            const YColor* chosen = k % 2 != 0 ? oddChannelColor : evenChannelColor;
            const YColor color = channels == 1 || chosen == nullptr ? black : *chosen;
            if (n < s)
                DrawSampleLines(bitmap, samples + first, n, vertical, s, e, axis, color);
            else
                DrawSampleRuns(bitmap, samples + first, int64_t(n) + 1, vertical, s, e, axis, transform, color);
        }
    }
    bitmap.Blur(0.2f);
}
