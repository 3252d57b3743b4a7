// Helpers of the kernel tests: a pixel operation that records every paint with its position
// and coverage (optionally forwarding to a real operation), and a loop over the sixteen
// drawing operations as compile-time values.
#pragma once

#include <cstdint>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/kernels/YPixelOperation.h"

// Position -> the coverages of every paint there, in paint order.
using PaintLog = std::map<std::pair<int, int>, std::vector<int>>;

// Records each painted pixel, then applies Inner (when not void) to it.
template <class Inner = void>
class RecordingOperation
{
public:
    static constexpr bool UsesWeight = true;

    RecordingOperation(const YKernelTarget& target, PaintLog& log, const YColor& color = YColor())
        : Target(target), Log(log), Color(color)
    {
    }

    void Paint(YColor& pixel, uint32_t coverage) const
    {
        Record(pixel, coverage);
        if constexpr (!std::is_void_v<Inner>)
            Inner(Color).Paint(pixel, coverage);
    }
    void PaintFull(YColor& pixel) const
    {
        Record(pixel, 255);
        if constexpr (!std::is_void_v<Inner>)
            Inner(Color).PaintFull(pixel);
    }
    void PaintSpan(YColor* pixels, int count) const
    {
        for (int i = 0; i < count; ++i)
            PaintFull(pixels[i]);
    }

private:
    void Record(const YColor& pixel, uint32_t coverage) const
    {
        const ptrdiff_t index = &pixel - Target.Pixels;
        Log[{int(index % Target.Width), int(index / Target.Width)}].push_back(int(coverage));
    }

    const YKernelTarget& Target;
    PaintLog& Log;
    YColor Color;
};

// Number of paints in the log.
inline size_t PaintCount(const PaintLog& log)
{
    size_t n = 0;
    for (const auto& entry : log)
        n += entry.second.size();
    return n;
}

// True when every pixel of the log was painted once.
inline bool EachPaintedOnce(const PaintLog& log)
{
    for (const auto& entry : log)
        if (entry.second.size() != 1)
            return false;
    return true;
}

// Calls f.template operator()<Op>() for the sixteen drawing operations in order.
template <class F, size_t... I>
void ForEveryColorOp(F&& f, std::index_sequence<I...>)
{
    (f.template operator()<static_cast<YColorOp>(I + 1)>(), ...);
}

template <class F>
void ForEveryColorOp(F&& f)
{
    ForEveryColorOp(f, std::make_index_sequence<16>());
}

// A bitmap filled with one colour.
inline YBitmap FilledBitmap(int width, int height, YColor color)
{
    YBitmap b(YVector2DT<int>(width, height));
    b.Fill(color);
    return b;
}

// The pixels as bytes R, G, B, A row by row, for comparing whole bitmaps.
inline std::vector<uint8_t> BitmapBytes(const YBitmap& bitmap)
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x)
        {
            const YColor c = bitmap.GetPixel(x, y);
            bytes.insert(bytes.end(), {c.R, c.G, c.B, c.A});
        }
    return bytes;
}
