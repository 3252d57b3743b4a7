// Speed of the software renderer's main kernels on a 1024 x 768 bitmap: rectangle and disc
// fills, polygon scan conversion, bitmap and mask blits, stretched blits and lines.
#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/kernels/YBlitKernels.h"
#include "graphics/kernels/YLineKernels.h"
#include "graphics/kernels/YPolygonKernels.h"
#include "graphics/kernels/YShapeKernels.h"
#include "graphics/kernels/YStretchBltKernel.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

// Each benchmark gets its own opaque 1024 x 768 target, so drawing from one run never shows up in
// another.
YBitmap Target()
{
    YBitmap target(YVector2DT<int>(1024, 768));
    target.Fill(YColor(40, 60, 90, 255));
    return target;
}

YBitmap Picture(int size)
{
    YBitmap picture(YVector2DT<int>(size, size));
    // The values wrap at uint8_t, so the picture repeats in stripes. For example x = 40 gives red
    // 280, stored as 24. Alpha stays between 128 and 255, so blending operations always have
    // partial coverage to work on.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture.GetRow(y)[x] = YColor(uint8_t(x * 7), uint8_t(y * 5), uint8_t(x ^ y), uint8_t(128 + (x + y) % 128));
    return picture;
}

// Operation 1 Alphablend, 3 Copy, 7 Add, 5 Color as the benchmark's argument.
YColorOp Operation(const benchmark::State& state)
{
    return static_cast<YColorOp>(state.range(0));
}

void FillRoundRectangle(benchmark::State& state)
{
    YBitmap target = Target();
    // The kernel is chosen once, outside the timed loop, so only the drawing itself is measured.
    const auto kernel = GetFillRoundRectangleKernel(Operation(state));
    for (auto _ : state)
    {
        // The corners (100,100) and (899,699) are inclusive, giving the 800 x 600 box counted
        // below; the corner radius is 24 and the colour alpha is 180.
        kernel(target, {100, 100}, {899, 699}, 24, YColor(200, 180, 20, 180));
        // This keeps the writes into target from being dropped as unused.
        benchmark::ClobberMemory();
    }
    // The item count is the full box, so the 24-pixel rounded corners, about (4 - pi) * 576 = 495
    // pixels, are counted as drawn.
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(FillRoundRectangle)->Arg(1)->Arg(3)->Arg(7)->Arg(5);

void FillCircle(benchmark::State& state)
{
    YBitmap target = Target();
    const auto kernel = GetFillCircleKernel(Operation(state));
    for (auto _ : state)
    {
        kernel(target, {512, 384}, 300, YColor(200, 180, 20, 180));
        benchmark::ClobberMemory();
    }
    // The disc of radius 300 covers pi * 90000, about 282743 pixels.
    state.SetItemsProcessed(state.iterations() * int64_t(M_PI * 300 * 300));
}
BENCHMARK(FillCircle)->Arg(1)->Arg(3);

void FillPolygon(benchmark::State& state)
{
    YBitmap target = Target();
    YArray<YVector2DT<double>> star;
    for (int i = 0; i < 5; ++i)
    {
        // A step of 4 * pi / 5 visits every second corner of a pentagon, so the five points form a
        // self-crossing pentagram. The first point is (0, -350), and the points are placed
        // relative to the offset {512, 384}.
        const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
        star.Append(YVector2DT<double>(350 * std::cos(angle), 350 * std::sin(angle)));
    }
    const auto kernel = GetFillPolygonFKernel(Operation(state));
    for (auto _ : state)
    {
        kernel(target, star, {512, 384}, YColor(200, 180, 20, 180));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FillPolygon)->Arg(1);

void BitBlt(benchmark::State& state)
{
    YBitmap target = Target();
    const YBitmap source = Picture(512);
    const auto kernel = GetBitBltKernel(Operation(state));
    for (auto _ : state)
    {
        // The inclusive rectangle (100,100)-(611,611) is 512 x 512, the same as the source and the
        // item count.
        kernel(target, YRectT<int>(100, 100, 611, 611), source, YVector2DT<int>(0, 0), YColor(255, 255, 255, 200));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(BitBlt)->Arg(1);

void AlphaMaskGlyphs(benchmark::State& state)
{
    YBitmap target = Target();
    YAlphaMask glyph;
    glyph.SetSize(YVector2DT<int>(10, 14));
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 10; ++x)
            glyph.GetRow(y)[x] = (x + y) % 3 == 0 ? 0 : uint8_t(40 * x);
    // The run list is built after all pixels are written, so it describes the finished glyph.
    glyph.BuildRunList();
    const auto kernel = GetAlphaMaskKernel(Operation(state));
    for (auto _ : state)
    {
        // The 1000 glyphs sit in a 100 x 10 grid on 10 x 16 cells. For i = 257, column 57 and row
        // 2 give the rectangle (570,32)-(579,45), which is 10 x 14 like the glyph.
        for (int i = 0; i < 1000; ++i)
            kernel(target, YRectT<int>(i % 100 * 10, i / 100 * 16, i % 100 * 10 + 9, i / 100 * 16 + 13), glyph,
                   YVector2DT<int>(0, 0), YColor(255, 255, 255, 255), false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(AlphaMaskGlyphs)->Arg(1);

void StretchBlt(benchmark::State& state)
{
    YBitmap target = Target();
    const YBitmap source = Picture(200);
    const auto kernel = GetStretchBltKernel(Operation(state));
    for (auto _ : state)
    {
        // The whole 200 x 200 source, coordinates 0 to 199, is stretched onto the inclusive 600 x
        // 500 area (50,50)-(649,549).
        kernel(target, {50, 50}, {649, 549}, source, YColor(255, 255, 255, 255), 0.0f, 0.0f, 199.0f, 199.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 600 * 500);
}
BENCHMARK(StretchBlt)->Arg(1)->Arg(3);

void Lines(benchmark::State& state)
{
    YBitmap target = Target();
    const auto kernel = GetLineKernel(Operation(state));
    for (auto _ : state)
    {
        for (int i = 0; i < 200; ++i)
            kernel(target, {i * 5, 0}, {1023 - i * 3, 767}, YColor(255, 255, 255, 200));
        benchmark::ClobberMemory();
    }
    // Items here are lines, not pixels.
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(Lines)->Arg(1);

} // namespace
