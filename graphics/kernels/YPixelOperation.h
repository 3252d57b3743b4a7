// YPixelOperation: the sixteen colour operations as one policy per YColorOp, applied by every
// renderer kernel to one pixel at a time. A colour's alpha A and a weight w (coverage, mask
// byte or global alpha) enter as the effective alpha ((A + 1) * w) >> 8; blends scale by >> 8.
// Kernels are templates over the policy, so each instance's loops carry no switch.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstddef>
#include <utility>

#include "foundation/containers/YRectT.h"
#include "graphics/colors/YColor.h"

class YBitmap;

// ((alpha + 1) * weight) >> 8: the weight 255 keeps the alpha, alpha 255 keeps the weight.
inline uint32_t EffectiveAlpha(uint32_t alpha, uint32_t weight)
{
    return ((alpha + 1) * weight) >> 8;
}

// Makes a bitmap ready for a pixel-writing call: a palette image becomes a 32-bit image and the
// modified flag is set. False when the bitmap has no pixels to write.
bool PrepareKernelTarget(YBitmap& target);

// The same bitmap when it holds 32-bit pixels, else the scratch bitmap made a 32-bit copy of it.
const YBitmap& KernelSource(const YBitmap& source, YBitmap& scratch);

namespace YPixelDetail
{

// (d * (255 - a) + t * a) >> 8.
inline uint8_t Mix(uint32_t d, uint32_t t, uint32_t a)
{
    return static_cast<uint8_t>((d * (a ^ 255) + t * a) >> 8);
}

inline uint32_t Max3(uint32_t a, uint32_t b, uint32_t c)
{
    return std::max(a, std::max(b, c));
}

// The hue of the source, its saturation scaled by the pixel's, the pixel's value.
inline void ColorBlend(YColor& d, const YColor& s, uint8_t sourceHue, uint8_t sourceSaturation, uint32_t a)
{
    uint8_t hue, saturation, value;
    d.GetHSV(hue, saturation, value);
    YColor t = s;
    t.SetHSV(sourceHue, static_cast<uint8_t>(((sourceSaturation + 1) * saturation) >> 8), value);
    d.R = Mix(d.R, t.R, a);
    d.G = Mix(d.G, t.G, a);
    d.B = Mix(d.B, t.B, a);
}

// Lighten and Darken: the brightest channel moves to n, the others keep their proportion.
inline void ScaleToValue(YColor& d, uint32_t largest, uint32_t n)
{
    if (largest > 0)
    {
        d.R = static_cast<uint8_t>(d.R * n / largest);
        d.G = static_cast<uint8_t>(d.G * n / largest);
        d.B = static_cast<uint8_t>(d.B * n / largest);
    }
    else
    {
        d.R = d.G = d.B = static_cast<uint8_t>(n);
    }
}

inline uint8_t IncContrast(int d, int s)
{
    return static_cast<uint8_t>(std::clamp(127 + ((d - 127) * (4335 - 16 * s)) / 255, 0, 255));
}

inline uint8_t DecContrast(int d, int s)
{
    return static_cast<uint8_t>(std::clamp(127 + ((d - 127) * s) / 255, 0, 255));
}

inline uint8_t LightenByContrast(uint32_t d, uint32_t k)
{
    return k == 255 ? 255 : static_cast<uint8_t>(std::min<uint32_t>(255, d * 255 / (255 - k)));
}

inline uint8_t DarkenByContrast(int d, int k)
{
    return k == 255 ? 0 : static_cast<uint8_t>(std::clamp(((d - k) * 255) / (255 - k), 0, 255));
}

// Per-byte constants of a span: the four values R, G, B, A laid out four times, one for each
// byte of a block of sixteen.
using YLanes = std::array<uint16_t, 16>;

inline YLanes Lanes(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    const uint16_t v[4] = {uint16_t(r), uint16_t(g), uint16_t(b), uint16_t(a)};
    YLanes lanes;
    for (int j = 0; j < 16; ++j)
        lanes[j] = v[j & 3];
    return lanes;
}

// Every byte of the span becomes f(byte, index), the index choosing the byte's entries in YLanes
// (index mod 4: 0 R, 1 G, 2 B, 3 A). Sixteen bytes at a time, so that the compiler turns each
// block into vector arithmetic.
template <class F>
inline void LaneSpan(YColor* pixels, int count, F f)
{
    uint8_t* b = reinterpret_cast<uint8_t*>(pixels);
    const int n = count * 4;
    int i = 0;
    for (; i + 16 <= n; i += 16)
        for (int j = 0; j < 16; ++j)
            b[i + j] = f(b[i + j], j);
    for (; i < n; ++i)
        b[i] = f(b[i], i & 3);
}

// Alphablend of a row of source pixels, each weighted by the global alpha g: the same bytes as
// Mix with EffectiveAlpha(s[i].A, g) on every colour byte; the target's alpha bytes stay.
void AlphablendRow(YColor* d, const YColor* s, int count, uint32_t g);

} // namespace YPixelDetail

template <YColorOp Op>
class YPixelOperation
{
    static_assert(Op >= YColorOp::Alphablend && Op <= YColorOp::AddAndOverflow, "Operations 1 to 16 draw.");

public:
    static constexpr YColorOp Operation = Op;
    // AddAndOverflow ignores alpha and weight; kernels skip working the weight out for it.
    static constexpr bool UsesWeight = Op != YColorOp::AddAndOverflow;

    explicit YPixelOperation(const YColor& color) : Color(color)
    {
        if constexpr (Op == YColorOp::Color)
        {
            uint8_t value;
            color.GetHSV(SourceHue, SourceSaturation, value);
        }
    }

    const YColor& GetColor() const { return Color; }

    // Applies the operation with the colour to one pixel of the given coverage.
    void Paint(YColor& pixel, uint32_t coverage) const
    {
        if constexpr (Op == YColorOp::Color)
            YPixelDetail::ColorBlend(pixel, Color, SourceHue, SourceSaturation, EffectiveAlpha(Color.A, coverage));
        else
            Apply(pixel, Color, EffectiveAlpha(Color.A, coverage));
    }

    // One fully covered pixel: the effective alpha is the colour's alpha.
    void PaintFull(YColor& pixel) const
    {
        if constexpr (Op == YColorOp::Color)
            YPixelDetail::ColorBlend(pixel, Color, SourceHue, SourceSaturation, Color.A);
        else
            Apply(pixel, Color, Color.A);
    }

    // A run of fully covered pixels, left to right; the same bytes as PaintFull on each.
    void PaintSpan(YColor* pixels, int count) const;

    // The operation with a per-pixel source (bitmap blits) and its effective alpha a.
    static void Apply(YColor& d, const YColor& s, uint32_t a);
    // Apply along a row of sources, each weighted by the global alpha g; the same bytes as Apply
    // with EffectiveAlpha(s[i].A, g) on each pixel.
    static void ApplyRow(YColor* d, const YColor* s, int count, uint32_t g);

private:
    YColor Color;
    uint8_t SourceHue = 0;
    uint8_t SourceSaturation = 0;
};

template <YColorOp Op>
inline void YPixelOperation<Op>::Apply(YColor& d, const YColor& s, uint32_t a)
{
    using namespace YPixelDetail;
    if constexpr (Op == YColorOp::Alphablend)
    {
        d.R = Mix(d.R, s.R, a);
        d.G = Mix(d.G, s.G, a);
        d.B = Mix(d.B, s.B, a);
    }
    else if constexpr (Op == YColorOp::Modulate)
    {
        d.R = Mix(d.R, ((d.R + 1u) * s.R) >> 8, a);
        d.G = Mix(d.G, ((d.G + 1u) * s.G) >> 8, a);
        d.B = Mix(d.B, ((d.B + 1u) * s.B) >> 8, a);
    }
    else if constexpr (Op == YColorOp::Copy)
    {
        d = YColor(s.R, s.G, s.B, static_cast<uint8_t>(a));
    }
    else if constexpr (Op == YColorOp::Overlay)
    {
        if (d.A == 0)
        {
            d = YColor(s.R, s.G, s.B, static_cast<uint8_t>(a));
        }
        else
        {
            d.R = Mix(d.R, s.R, a);
            d.G = Mix(d.G, s.G, a);
            d.B = Mix(d.B, s.B, a);
            d.A = static_cast<uint8_t>(std::min<uint32_t>(255, d.A + a));
        }
    }
    else if constexpr (Op == YColorOp::Color)
    {
        uint8_t hue, saturation, value;
        s.GetHSV(hue, saturation, value);
        ColorBlend(d, s, hue, saturation, a);
    }
    else if constexpr (Op == YColorOp::Invert)
    {
        d.R = Mix(d.R, 255u - d.R, a);
        d.G = Mix(d.G, 255u - d.G, a);
        d.B = Mix(d.B, 255u - d.B, a);
    }
    else if constexpr (Op == YColorOp::Add)
    {
        d.R = static_cast<uint8_t>(std::min<uint32_t>(255, d.R + (((s.R + 1u) * a) >> 8)));
        d.G = static_cast<uint8_t>(std::min<uint32_t>(255, d.G + (((s.G + 1u) * a) >> 8)));
        d.B = static_cast<uint8_t>(std::min<uint32_t>(255, d.B + (((s.B + 1u) * a) >> 8)));
    }
    else if constexpr (Op == YColorOp::Subtract)
    {
        const uint32_t kR = ((s.R + 1u) * a) >> 8, kG = ((s.G + 1u) * a) >> 8, kB = ((s.B + 1u) * a) >> 8;
        d.R = static_cast<uint8_t>(d.R > kR ? d.R - kR : 0);
        d.G = static_cast<uint8_t>(d.G > kG ? d.G - kG : 0);
        d.B = static_cast<uint8_t>(d.B > kB ? d.B - kB : 0);
    }
    else if constexpr (Op == YColorOp::Lighten)
    {
        const uint32_t k = ((Max3(s.R, s.G, s.B) + 1) * a) >> 8;
        const uint32_t largest = Max3(d.R, d.G, d.B);
        ScaleToValue(d, largest, std::min<uint32_t>(255, largest + k));
    }
    else if constexpr (Op == YColorOp::Darken)
    {
        const uint32_t k = ((256 - Max3(s.R, s.G, s.B)) * a) >> 8;
        const uint32_t largest = Max3(d.R, d.G, d.B);
        ScaleToValue(d, largest, largest > k ? largest - k : 0);
    }
    else if constexpr (Op == YColorOp::Difference)
    {
        d.R = Mix(d.R, s.R > d.R ? s.R - d.R : 0u, a);
        d.G = Mix(d.G, s.G > d.G ? s.G - d.G : 0u, a);
        d.B = Mix(d.B, s.B > d.B ? s.B - d.B : 0u, a);
    }
    else if constexpr (Op == YColorOp::IncContrast)
    {
        d.R = Mix(d.R, IncContrast(d.R, s.R), a);
        d.G = Mix(d.G, IncContrast(d.G, s.G), a);
        d.B = Mix(d.B, IncContrast(d.B, s.B), a);
    }
    else if constexpr (Op == YColorOp::DecContrast)
    {
        d.R = Mix(d.R, DecContrast(d.R, s.R), a);
        d.G = Mix(d.G, DecContrast(d.G, s.G), a);
        d.B = Mix(d.B, DecContrast(d.B, s.B), a);
    }
    else if constexpr (Op == YColorOp::LightenByContrast)
    {
        d.R = LightenByContrast(d.R, ((s.R + 1u) * a) >> 8);
        d.G = LightenByContrast(d.G, ((s.G + 1u) * a) >> 8);
        d.B = LightenByContrast(d.B, ((s.B + 1u) * a) >> 8);
    }
    else if constexpr (Op == YColorOp::DarkenByContrast)
    {
        d.R = DarkenByContrast(d.R, static_cast<int>(((256u - s.R) * a) >> 8));
        d.G = DarkenByContrast(d.G, static_cast<int>(((256u - s.G) * a) >> 8));
        d.B = DarkenByContrast(d.B, static_cast<int>(((256u - s.B) * a) >> 8));
    }
    else
    {
        d.R = static_cast<uint8_t>(d.R + s.R);
        d.G = static_cast<uint8_t>(d.G + s.G);
        d.B = static_cast<uint8_t>(d.B + s.B);
    }
}

template <YColorOp Op>
inline void YPixelOperation<Op>::ApplyRow(YColor* d, const YColor* s, int count, uint32_t g)
{
    if constexpr (Op == YColorOp::Alphablend)
        YPixelDetail::AlphablendRow(d, s, count, g);
    else
        for (int i = 0; i < count; ++i)
            Apply(d[i], s[i], EffectiveAlpha(s[i].A, g));
}

template <YColorOp Op>
inline void YPixelOperation<Op>::PaintSpan(YColor* pixels, int count) const
{
    using YPixelDetail::Lanes;
    using YPixelDetail::LaneSpan;
    using YPixelDetail::YLanes;
    // Per lane: the weight of the pixel (256 keeps the alpha byte) and the weight of the colour.
    const uint32_t a = Color.A, r = Color.R, g = Color.G, b = Color.B;
    const uint32_t na = a ^ 255;
    const YLanes keep = Lanes(na, na, na, 256), weight = Lanes(a, a, a, 0), source = Lanes(r, g, b, 0);
    if constexpr (Op == YColorOp::Alphablend)
    {
        const YLanes add = Lanes(r * a, g * a, b * a, 0);
        LaneSpan(pixels, count, [&](uint16_t d, int l) { return uint8_t(uint16_t(d * keep[l] + add[l]) >> 8); });
    }
    else if constexpr (Op == YColorOp::Modulate)
    {
        const YLanes factor = Lanes(r, g, b, 255);
        LaneSpan(pixels, count,
                 [&](uint16_t d, int l)
                 {
                     const uint16_t t = uint16_t((d + 1) * factor[l]) >> 8;
                     return uint8_t(uint16_t(d * keep[l] + t * weight[l]) >> 8);
                 });
    }
    else if constexpr (Op == YColorOp::Copy)
    {
        std::fill(pixels, pixels + count, YColor(Color.R, Color.G, Color.B, Color.A));
    }
    else if constexpr (Op == YColorOp::Invert)
    {
        LaneSpan(pixels, count,
                 [&](uint16_t d, int l) { return uint8_t(uint16_t(d * keep[l] + (255 - d) * weight[l]) >> 8); });
    }
    else if constexpr (Op == YColorOp::Difference)
    {
        LaneSpan(pixels, count,
                 [&](uint16_t d, int l)
                 {
                     const uint16_t t = source[l] > d ? source[l] - d : 0;
                     return uint8_t(uint16_t(d * keep[l] + t * weight[l]) >> 8);
                 });
    }
    else if constexpr (Op == YColorOp::Add || Op == YColorOp::Subtract)
    {
        // The amount per channel is fixed for the run; the alpha lane gets 0.
        const YLanes k = Lanes(((r + 1) * a) >> 8, ((g + 1) * a) >> 8, ((b + 1) * a) >> 8, 0);
        if constexpr (Op == YColorOp::Add)
            LaneSpan(pixels, count, [&](uint16_t d, int l) { return uint8_t(std::min<uint16_t>(255, d + k[l])); });
        else
            LaneSpan(pixels, count, [&](uint16_t d, int l) { return uint8_t(d > k[l] ? d - k[l] : 0); });
    }
    else if constexpr (Op == YColorOp::AddAndOverflow)
    {
        LaneSpan(pixels, count, [&](uint16_t d, int l) { return uint8_t(d + source[l]); });
    }
    else
    {
        for (int i = 0; i < count; ++i)
            PaintFull(pixels[i]);
    }
}

// The instances of a kernel family by colour operation: entry N is the instance of YColorOp N,
// entry 0 (None) is null. Maker is a lambda template returning the instance for its operation.
template <class Function, class Maker, size_t... I>
constexpr std::array<Function, 17> YMakeKernelTable(Maker maker, std::index_sequence<I...>)
{
    return {Function(nullptr), maker.template operator()<static_cast<YColorOp>(I + 1)>()...};
}

template <class Function, class Maker>
constexpr std::array<Function, 17> YMakeKernelTable(Maker maker)
{
    return YMakeKernelTable<Function>(maker, std::make_index_sequence<16>());
}

// The instance for an operation from a table, null for None and anything above 16.
template <class Function>
Function YSelectKernel(const std::array<Function, 17>& table, YColorOp op)
{
    const int index = static_cast<int>(op);
    return index >= 1 && index <= 16 ? table[index] : nullptr;
}

// The pixels a kernel call writes: the target's pixel rows and its clip rectangle.
class YKernelTarget
{
public:
    explicit YKernelTarget(YBitmap& bitmap);

    bool Contains(int x, int y) const { return x >= Clip.x1 && x <= Clip.x2 && y >= Clip.y1 && y <= Clip.y2; }
    YColor* Row(int y) const { return Pixels + static_cast<ptrdiff_t>(y) * Width; }
    YColor& At(int x, int y) const { return Row(y)[x]; }

    // Paints (x, y) with the coverage when it lies in the clip rectangle.
    template <class Operation>
    void Plot(const Operation& op, int x, int y, uint32_t coverage) const
    {
        if (Contains(x, y))
            op.Paint(At(x, y), coverage);
    }
    // Paints the fully covered pixels x1 to x2 of row y, cut to the clip rectangle.
    template <class Operation>
    void Span(const Operation& op, int y, int x1, int x2) const
    {
        if (y < Clip.y1 || y > Clip.y2)
            return;
        x1 = std::max(x1, Clip.x1);
        x2 = std::min(x2, Clip.x2);
        if (x1 <= x2)
            op.PaintSpan(Row(y) + x1, x2 - x1 + 1);
    }

    YColor* Pixels;
    int Width;
    YRectT<int> Clip;
};

// Calls the macro with the name of every drawing colour operation, Alphablend to AddAndOverflow;
// the kernel sources use it for the explicit instantiations of their YColorOp instances.
#define Y_FOR_EVERY_DRAWING_COLOR_OP(MACRO)                                                                            \
    MACRO(Alphablend)                                                                                                  \
    MACRO(Modulate)                                                                                                    \
    MACRO(Copy)                                                                                                        \
    MACRO(Overlay)                                                                                                     \
    MACRO(Color)                                                                                                       \
    MACRO(Invert)                                                                                                      \
    MACRO(Add)                                                                                                         \
    MACRO(Subtract)                                                                                                    \
    MACRO(Lighten)                                                                                                     \
    MACRO(Darken)                                                                                                      \
    MACRO(Difference)                                                                                                  \
    MACRO(IncContrast)                                                                                                 \
    MACRO(DecContrast)                                                                                                 \
    MACRO(LightenByContrast)                                                                                           \
    MACRO(DarkenByContrast)                                                                                            \
    MACRO(AddAndOverflow)
