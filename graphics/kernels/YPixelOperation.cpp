#include "graphics/kernels/YPixelOperation.h"

#include "graphics/bitmaps/YBitmap.h"

#include <cstring>

bool PrepareKernelTarget(YBitmap& target)
{
    if (target.IsEmpty())
        return false;
    target.ConvertToDirectColor();
    target.SetModified(true);
    return true;
}

const YBitmap& KernelSource(const YBitmap& source, YBitmap& scratch)
{
    if (!source.IsPaletteMode())
        return source;
    scratch.Assign(source);
    scratch.ConvertToDirectColor();
    return scratch;
}

YKernelTarget::YKernelTarget(YBitmap& bitmap)
    : Pixels(bitmap.GetPixels()), Width(bitmap.GetWidth()), Clip(bitmap.GetClip())
{
}

namespace
{

// Four pixels as bytes, as 16-bit lanes, and as one 64-bit lane each (R | G << 16 | B << 32 | A << 48).
typedef uint8_t YPixelBytes __attribute__((vector_size(16)));
typedef uint16_t YPixelWords __attribute__((vector_size(32)));
typedef uint64_t YPixelQuads __attribute__((vector_size(32)));

// Four pixels at a time in 16-bit lanes with Mix's arithmetic: each colour lane weighs the
// target by 255 - a and the source by a (the pixel's effective alpha); the alpha lane keeps the
// target's byte (weights 256 and 0). No sum exceeds 65280. Inlined into each instruction set's
// instance below.
__attribute__((always_inline)) inline void BlendRowLanes(YColor* d, const YColor* s, int count, uint32_t g)
{
    const YPixelWords colours = {0xFFFF, 0xFFFF, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0,
                                 0xFFFF, 0xFFFF, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0};
    const YPixelWords keepAlpha = {0, 0, 0, 256, 0, 0, 0, 256, 0, 0, 0, 256, 0, 0, 0, 256};
    const uint16_t weight = static_cast<uint16_t>(g);
    // A source that overlaps the row is read pixel by pixel, as each write may feed a later read.
    const bool apart = s + count <= d || d + count <= s;
    int i = 0;
    for (; apart && i + 4 <= count; i += 4)
    {
        YPixelBytes target, source;
        std::memcpy(&target, d + i, sizeof target);
        std::memcpy(&source, s + i, sizeof source);
        const YPixelWords t = __builtin_convertvector(target, YPixelWords);
        const YPixelWords u = __builtin_convertvector(source, YPixelWords);
        // Each pixel's alpha in its four lanes, then its effective alpha.
        YPixelQuads alpha = (YPixelQuads)u >> 48;
        alpha |= alpha << 16;
        alpha |= alpha << 32;
        const YPixelWords a = (((YPixelWords)alpha + 1) * weight) >> 8;
        const YPixelWords w = a & colours;
        const YPixelWords keep = ((a ^ 255) & colours) | keepAlpha;
        const YPixelBytes mixed = __builtin_convertvector((t * keep + u * w) >> 8, YPixelBytes);
        std::memcpy(static_cast<void*>(d + i), &mixed, sizeof mixed);
    }
    for (; i < count; ++i)
    {
        const uint32_t a = EffectiveAlpha(s[i].A, g);
        d[i].R = YPixelDetail::Mix(d[i].R, s[i].R, a);
        d[i].G = YPixelDetail::Mix(d[i].G, s[i].G, a);
        d[i].B = YPixelDetail::Mix(d[i].B, s[i].B, a);
    }
}

void BlendRowBase(YColor* d, const YColor* s, int count, uint32_t g)
{
    BlendRowLanes(d, s, count, g);
}

// Sixteen lanes in one register.
__attribute__((target("avx2"))) void BlendRowAVX2(YColor* d, const YColor* s, int count, uint32_t g)
{
    BlendRowLanes(d, s, count, g);
}

using YBlendRowFunction = void (*)(YColor*, const YColor*, int, uint32_t);

// The instance for this processor.
YBlendRowFunction ChooseBlendRow()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? &BlendRowAVX2 : &BlendRowBase;
}

} // namespace

void YPixelDetail::AlphablendRow(YColor* d, const YColor* s, int count, uint32_t g)
{
    static const YBlendRowFunction chosen = ChooseBlendRow();
    chosen(d, s, count, g);
}
