/*
 * Maps a source rectangle onto a destination rectangle with bilinear sampling, each axis either
 * stretched linearly or repeating source rows or columns. Each entry point rejects reversed or NaN
 * ranges and turns each axis into a clipped destination range plus a rule for the source position
 * of every destination pixel: YStretchAxis for a linear map, YRepeatAxis for a wrapped index. The
 * target is prepared only when both axes leave pixels, and then Resample gets both rules. Resample
 * works out column positions a block at a time and reuses them on every row, while
 * YBilinearSampler holds the two source rows and the vertical weight for each row.
 */
#include "graphics/kernels/YStretchBltKernel.h"

#include <algorithm>
#include <cmath>

#include "graphics/bitmaps/YBitmap.h"

namespace
{

// Truncation toward zero that stays inside the int range.
int TruncToInt(float value)
{
    // NaN compares unequal to itself, so it maps to 0 instead of reaching the float-to-int cast.
    if (!(value == value))
        return 0;
    // The largest float below 2^31; clamping to it and to its negative keeps the truncated value
    // inside the int range before the cast.
    const float limit = 2147483520.0f;
    return static_cast<int>(std::trunc(std::clamp(value, -limit, limit)));
}

// A stretched axis after clipping: destination D0 to D1 samples Start + (d - D0) * Step.
struct YStretchAxis
{
    // First and last destination position, inclusive and inside the clip once set up.
    int D0;
    int D1;
    // Source position of D0 after clipping, and the source distance per destination pixel; a
    // one-pixel range has step 0.
    float Start;
    float Step;

    // The source position of target position d.
    float At(int d) const { return float(d - D0) * Step + Start; }
};

// Steps from the unclipped ranges, then the clip, a source start before the source, the clip's
// far side and the source's far edge; false when nothing remains.
bool SetUpStretchAxis(int d0, int d1, float s0, float s1, int low, int high, int size, YStretchAxis& axis)
{
    // The step maps the unclipped ends onto each other: d0 to d1 = 0 to 9 with s0 to s1 = 0 to 20
    // gives 20 / 9, about 2.22 source pixels per destination pixel, and inverse about 0.45.
    const float step = d1 == d0 ? 0.0f : (s1 - s0) / float(d1 - d0);
    const float inverse = step == 0.0f ? 0.0f : 1.0f / step;
    if (d0 < low)
    {
        // Each destination pixel cut off by the near clip moves the source start on by one step.
        s0 += float(low - d0) * step;
        d0 = low;
    }
    if (s0 < 0)
    {
        // For a negative source start, s0 * inverse is minus the number of destination pixels that
        // sample before the source, so d0 moves right by that many (truncated) and the source
        // start becomes 0.
        d0 -= TruncToInt(s0 * inverse);
        s0 = 0;
    }
    if (d1 > high)
    {
        // The far clip pulls the source end back the same way; the step itself is unchanged.
        s1 -= float(d1 - high) * step;
        d1 = high;
    }
    // When the far end samples at or past the source size, d1 becomes the last pixel whose sample
    // stays at or below size - 1. With the numbers above and a source 10 wide: trunc(0.45 * 9) + 0
    // = 4, sampling 4 * 2.22 = 8.9.
    if (s1 >= float(size))
        d1 = TruncToInt(inverse * (float(size - 1) - s0)) + d0;
    // d0 is at least low here; the far end may come back beyond the clip through rounding.
    axis = {d0, std::min(d1, high), s0, step};
    // False when the clip or the source limits leave no pixel; the callers then draw nothing.
    return axis.D0 <= axis.D1;
}

// A repeated axis after clipping: destination D0 to D1, source index First + ((d - Anchor) mod Count).
struct YRepeatAxis
{
    // D0 and D1 are the clipped range; Anchor is the unclipped start, so clipping never shifts the
    // pattern. As D0 is at least Anchor, d - Anchor is never negative and the remainder in At
    // stays in 0 to Count - 1.
    int D0;
    int D1;
    int Anchor;
    int First;
    int Count;

    // The source row or column of target position d.
    float At(int d) const { return float(First + (d - Anchor) % Count); }
};

// Clamps the source index range to 0 to size - 1 and the destination range to the clip. Rows -2 to
// 3 of a source 10 high give First 0 and Count 4; rows 12 to 15 give Count -2 and false.
bool SetUpRepeatAxis(int d0, int d1, int first, int last, int low, int high, int size, YRepeatAxis& axis)
{
    first = std::max(first, 0);
    last = std::min(last, size - 1);
    axis = {std::max(d0, low), std::min(d1, high), d0, first, last - first + 1};
    return axis.Count > 0 && axis.D0 <= axis.D1;
}

// YBitmap::GetPixelBilinear on 32-bit pixels, with the row's part worked out once per row.
class YBilinearSampler
{
public:
    // Only the source's pixel pointer and size are kept, so the source must outlive the sampler.
    explicit YBilinearSampler(const YBitmap& source)
        : Pixels(source.GetPixels()), Width(source.GetWidth()), Height(source.GetHeight())
    {
    }

    // Run once per destination row: the upper source row, the lower one (the same row for a
    // one-row source), and the vertical weight Wy from the fraction of y.
    void SetRow(float y)
    {
        const int iy = FirstIndex(y, Height);
        Wy = Weight(y - float(iy));
        Row0 = Pixels + static_cast<ptrdiff_t>(iy) * Width;
        Row1 = Height >= 2 ? Row0 + Width : Row0;
    }

    // The left column of the 2 x 2 block and the weight of the right one, for a position.
    struct Column
    {
        int Index;
        int Weight;
    };
    // Worked out once per column and block by Resample: the left source column and the horizontal
    // weight from the fraction of x.
    Column ColumnAt(float x) const
    {
        const int ix = FirstIndex(x, Width);
        return {ix, Weight(x - float(ix))};
    }

    YColor Sample(const Column& column) const
    {
        // Pixels are read as bytes, four per pixel, so top[c + 4] is channel c of the right
        // neighbour.
        const uint8_t* top = reinterpret_cast<const uint8_t*>(Row0 + column.Index);
        const uint8_t* bottom = reinterpret_cast<const uint8_t*>(Row1 + column.Index);
        const int wx = column.Weight;
        // A one-column or one-row source has no neighbour on that side, so that blend is skipped.
        const bool wide = Width >= 2;
        const bool tall = Height >= 2;
        uint8_t out[4];
        for (int c = 0; c < 4; ++c)
        {
            const int upper = wide ? Blend(top[c], top[c + 4], wx) : top[c];
            int lower = top[c];
            if (tall)
                lower = wide ? Blend(bottom[c], bottom[c + 4], wx) : bottom[c];
            // The two horizontal blends are blended vertically with Wy, channel by channel.
            out[c] = static_cast<uint8_t>(Blend(upper, lower, Wy));
        }
        return YColor(out[0], out[1], out[2], out[3]);
    }

private:
    static int FirstIndex(float position, int size) { return YBitmap::GetBilinearIndex(position, size); }
    static int Weight(float d) { return YBitmap::GetBilinearWeight(d); }
    static int Blend(int a, int b, int w) { return YBitmap::BlendBilinear(a, b, w); }

    const YColor* Pixels;
    int Width;
    int Height;
    // Set by SetRow; Sample must not run before the first SetRow.
    const YColor* Row0 = nullptr;
    const YColor* Row1 = nullptr;
    int Wy = 0;
};

// Destination columns whose sample positions are worked out together, on the stack.
constexpr int ColumnBlock = 256;

// The sample's own alpha is merged with the global alpha g by EffectiveAlpha, and the operation
// applies the sample with that alpha.
template <YColorOp Op>
void Combine(YColor& d, const YColor& sample, uint32_t g)
{
    YPixelOperation<Op>::Apply(d, sample, EffectiveAlpha(sample.A, g));
}

// The source sampled onto the target positions of both axes. The columns' sample positions are
// the same on every row: worked out once per block.
template <YColorOp Op, class Horizontal, class Vertical>
void Resample(YBitmap& target, const YBitmap& source, const YColor& globalAlpha, const Horizontal& h, const Vertical& v)
{
    // scratch is passed to KernelSource and stays in scope for the whole loop, as the sampler
    // keeps pointers into the bitmap KernelSource returns.
    YBitmap scratch;
    YBilinearSampler sampler(KernelSource(source, scratch));
    const uint32_t g = globalAlpha.A;
    YBilinearSampler::Column columns[ColumnBlock];
    // Blocks of up to 256 columns, each running over every row: a 600-wide range gives blocks of
    // 256, 256 and 88, so SetRow runs once per row in each block.
    for (int x0 = h.D0; x0 <= h.D1; x0 += ColumnBlock)
    {
        const int n = std::min(ColumnBlock, h.D1 - x0 + 1);
        for (int i = 0; i < n; ++i)
            columns[i] = sampler.ColumnAt(h.At(x0 + i));
        for (int y = v.D0; y <= v.D1; ++y)
        {
            sampler.SetRow(v.At(y));
            // x0 + i and y lie in the clipped ranges of h and v, so each write stays inside the
            // clip.
            YColor* row = target.GetRow(y) + x0;
            for (int i = 0; i < n; ++i)
                Combine<Op>(row[i], sampler.Sample(columns[i]), g);
        }
    }
}

} // namespace

template <YColorOp Op>
void StretchBltKernel(YBitmap& target, const YVector2DT<int>& topLeft, const YVector2DT<int>& bottomRight,
                      const YBitmap& source, const YColor& globalAlpha, float sourceLeft, float sourceTop,
                      float sourceRight, float sourceBottom)
{
    // The !(a <= b) tests also reject NaN source coordinates; reversed destinations draw nothing.
    if (bottomRight.x < topLeft.x || bottomRight.y < topLeft.y || !(sourceLeft <= sourceRight) ||
        !(sourceTop <= sourceBottom) || source.IsEmpty() || target.IsEmpty())
        return;
    const YRectT<int>& clip = target.GetClip();
    YStretchAxis h, v;
    // PrepareKernelTarget runs last, so a target is made ready only when both axes leave pixels to
    // draw.
    if (!SetUpStretchAxis(topLeft.x, bottomRight.x, sourceLeft, sourceRight, clip.x1, clip.x2, source.GetWidth(), h) ||
        !SetUpStretchAxis(topLeft.y, bottomRight.y, sourceTop, sourceBottom, clip.y1, clip.y2, source.GetHeight(), v) ||
        !PrepareKernelTarget(target))
        return;
    Resample<Op>(target, source, globalAlpha, h, v);
}

template <YColorOp Op>
void StretchBltHKernel(YBitmap& target, const YVector2DT<int>& topLeft, const YVector2DT<int>& bottomRight,
                       const YBitmap& source, int sourceTopRow, int sourceBottomRow, float sourceLeft,
                       float sourceRight, const YColor& globalAlpha)
{
    if (bottomRight.x < topLeft.x || bottomRight.y < topLeft.y || !(sourceLeft <= sourceRight) ||
        sourceTopRow > sourceBottomRow || source.IsEmpty() || target.IsEmpty())
        return;
    const YRectT<int>& clip = target.GetClip();
    YStretchAxis h;
    YRepeatAxis v;
    // Columns follow the stretch; rows repeat the source rows from the unclipped topLeft.y.
    if (!SetUpStretchAxis(topLeft.x, bottomRight.x, sourceLeft, sourceRight, clip.x1, clip.x2, source.GetWidth(), h) ||
        !SetUpRepeatAxis(topLeft.y, bottomRight.y, sourceTopRow, sourceBottomRow, clip.y1, clip.y2, source.GetHeight(),
                         v) ||
        !PrepareKernelTarget(target))
        return;
    Resample<Op>(target, source, globalAlpha, h, v);
}

template <YColorOp Op>
void StretchBltVKernel(YBitmap& target, const YVector2DT<int>& topLeft, const YVector2DT<int>& bottomRight,
                       const YBitmap& source, int sourceLeftColumn, int sourceRightColumn, float sourceTop,
                       float sourceBottom, const YColor& globalAlpha)
{
    if (bottomRight.x < topLeft.x || bottomRight.y < topLeft.y || sourceLeftColumn > sourceRightColumn ||
        !(sourceTop <= sourceBottom) || source.IsEmpty() || target.IsEmpty())
        return;
    const YRectT<int>& clip = target.GetClip();
    YRepeatAxis h;
    YStretchAxis v;
    // Columns repeat the source columns from the unclipped topLeft.x; rows follow the stretch.
    if (!SetUpRepeatAxis(topLeft.x, bottomRight.x, sourceLeftColumn, sourceRightColumn, clip.x1, clip.x2,
                         source.GetWidth(), h) ||
        !SetUpStretchAxis(topLeft.y, bottomRight.y, sourceTop, sourceBottom, clip.y1, clip.y2, source.GetHeight(), v) ||
        !PrepareKernelTarget(target))
        return;
    Resample<Op>(target, source, globalAlpha, h, v);
}

// Explicit instances of the three kernels for every drawing colour operation, whose addresses the
// tables below take.
#define Y_INSTANTIATE(Op)                                                                                              \
    template void StretchBltKernel<YColorOp::Op>(YBitmap&, const YVector2DT<int>&, const YVector2DT<int>&,             \
                                                 const YBitmap&, const YColor&, float, float, float, float);           \
    template void StretchBltHKernel<YColorOp::Op>(YBitmap&, const YVector2DT<int>&, const YVector2DT<int>&,            \
                                                  const YBitmap&, int, int, float, float, const YColor&);              \
    template void StretchBltVKernel<YColorOp::Op>(YBitmap&, const YVector2DT<int>&, const YVector2DT<int>&,            \
                                                  const YBitmap&, int, int, float, float, const YColor&);
Y_FOR_EVERY_DRAWING_COLOR_OP(Y_INSTANTIATE)
#undef Y_INSTANTIATE

namespace
{

// Instance tables indexed by colour operation; YSelectKernel picks an operation's entry.
constexpr auto StretchBltKernels =
    YMakeKernelTable<YStretchBltKernelFunction>([]<YColorOp Op>() { return &StretchBltKernel<Op>; });
constexpr auto StretchBltHKernels =
    YMakeKernelTable<YStretchBltRepeatKernelFunction>([]<YColorOp Op>() { return &StretchBltHKernel<Op>; });
constexpr auto StretchBltVKernels =
    YMakeKernelTable<YStretchBltRepeatKernelFunction>([]<YColorOp Op>() { return &StretchBltVKernel<Op>; });

} // namespace

YStretchBltKernelFunction GetStretchBltKernel(YColorOp op)
{
    return YSelectKernel(StretchBltKernels, op);
}

YStretchBltRepeatKernelFunction GetStretchBltHKernel(YColorOp op)
{
    return YSelectKernel(StretchBltHKernels, op);
}

YStretchBltRepeatKernelFunction GetStretchBltVKernel(YColorOp op)
{
    return YSelectKernel(StretchBltVKernels, op);
}
