// Whole-image operations of YBitmap: colour adjustments, blur, flips, rotations, rescaling.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/kernels/YStretchBltKernel.h"

namespace
{

// Calls f on every colour that the image shows: the 256 palette entries of a palette image,
// else every pixel.
template <class F>
void ForEachColor(YBitmap& bitmap, F f)
{
    // A palette image changes its 256 entries while its indices stay as they are. A null pointer,
    // which the header gives for an empty image, ends the call with nothing done.
    YColor* colors = bitmap.IsPaletteMode() ? bitmap.GetPalette() : bitmap.GetPixels();
    if (!colors)
        return;
    const size_t count = bitmap.IsPaletteMode() ? 256 : static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight();
    for (size_t i = 0; i < count; ++i)
        f(colors[i]);
}

// The low byte of a value truncated toward zero; 0 for a value outside the int64 range.
uint8_t LowByteOfTrunc(float value)
{
    // 9e18 lies below the int64 limit of about 9.22e18. NaN fails the comparison too, so the cast
    // below always has a value it can hold.
    if (!(std::fabs(value) < 9.0e18f))
        return 0;
    // Only the low 8 bits survive: 127.5 gives 127, and 300.7 gives 300 and then 44.
    return static_cast<uint8_t>(static_cast<int64_t>(value));
}

} // namespace

void YBitmap::SetAlpha(uint8_t alpha)
{
    ForEachColor(*this, [alpha](YColor& c) { c.A = alpha; });
    Modified = true;
}

void YBitmap::InvertRGB()
{
    ForEachColor(*this,
                 [](YColor& c)
                 {
                     c.R = 255 - c.R;
                     c.G = 255 - c.G;
                     c.B = 255 - c.B;
                 });
    Modified = true;
}

void YBitmap::InvertBrightness()
{
    ForEachColor(*this, [](YColor& c) { c.InvertBrightness(); });
    Modified = true;
}

void YBitmap::AdjustSaturation(int32_t add, float multiply)
{
    ForEachColor(*this,
                 [add, multiply](YColor& c)
                 {
                     uint8_t h, s, v;
                     c.GetHSV(h, s, v);
                     // The product in single precision, truncated toward zero (NaN counts as 0).
                     const float product = static_cast<float>(s) * multiply;
                     // Clamping to ±1e9 keeps the cast defined for any product. s = 100, multiply
                     // = 1.5 and add = -20 give 150 - 20 = 130, and any result is then held to
                     // 0..255.
                     const int64_t scaled =
                         product == product ? static_cast<int64_t>(std::clamp(product, -1.0e9f, 1.0e9f)) : 0;
                     const int64_t saturation = std::clamp<int64_t>(int64_t(add) + scaled, 0, 255);
                     c.SetHSV(h, static_cast<uint8_t>(saturation), v);
                 });
    Modified = true;
}

void YBitmap::Colorize(YColor color, bool replaceSaturation, bool mixValue)
{
    uint8_t hc, sc, vc;
    color.GetHSV(hc, sc, vc);
    const int ac = color.A;
    ForEachColor(*this,
                 [&](YColor& p)
                 {
                     uint8_t hp, sp, vp;
                     p.GetHSV(hp, sp, vp);
                     int s, v;
                     if (mixValue)
                     {
                         s = replaceSaturation ? sc : ((sp + 1) * sc) >> 8;
                         // Below 128 the target value scales vp by (2 vc + 1) / 256, and above it
                         // pulls vp toward 255. vc = 64 and vp = 200 give (201 x 129) >> 8 = 101,
                         // while vc = 255 gives 255 for any vp above 0.
                         v = vc < 128 ? ((vp + 1) * (2 * vc + 1)) >> 8 : 255 - (((511 - 2 * vc) * (256 - vp)) >> 8);
                     }
                     else if (replaceSaturation)
                     {
                         s = sc;
                         v = vp;
                     }
                     else
                     {
                         s = ((sc + 1) * sp) >> 8;
                         v = vp;
                     }
                     // Only R, G and B of t are used below; hue comes from the colour and
                     // saturation and value from the mode.
                     YColor t = color;
                     t.SetHSV(hc, static_cast<uint8_t>(s), static_cast<uint8_t>(v));
                     // The colour's alpha weights the blend between the pixel and its coloured
                     // version.
                     p.R = static_cast<uint8_t>((p.R * (255 - ac) + t.R * ac) >> 8);
                     p.G = static_cast<uint8_t>((p.G * (255 - ac) + t.G * ac) >> 8);
                     p.B = static_cast<uint8_t>((p.B * (255 - ac) + t.B * ac) >> 8);
                 });
    Modified = true;
}

void YBitmap::FlipVertical()
{
    if (!IsEmpty())
    {
        // An odd height leaves its middle row in place. Palette images swap index rows, because
        // GetRow is only for 32-bit pixels.
        for (int y = 0; y < Height / 2; ++y)
        {
            const int other = Height - 1 - y;
            if (PaletteMode)
            {
                uint8_t* a = Indices.get() + static_cast<size_t>(y) * Width;
                uint8_t* b = Indices.get() + static_cast<size_t>(other) * Width;
                std::swap_ranges(a, a + Width, b);
            }
            else
            {
                std::swap_ranges(GetRow(y), GetRow(y) + Width, GetRow(other));
            }
        }
    }
    Modified = true;
}

void YBitmap::Blur(float strength)
{
    // Strength 0..1 becomes a blend weight 0..255, for example 0.5 gives 127.
    const int e = LowByteOfTrunc(strength * 255.0f);
    // Palette images and images narrower or lower than 3 pixels are left unchanged, yet still
    // marked Modified.
    if (!PaletteMode && Width >= 3 && Height >= 3)
    {
        // In place: left and upper neighbours are already blurred, right and lower ones not yet.
        const auto blur = [e](uint8_t& c, int l, int r, int u, int d)
        {
            // Each channel blends toward the average of its four neighbours by e / 256. The border
            // rows and columns are never written.
            const int average = (l + r + u + d) >> 2;
            c = static_cast<uint8_t>((c * (255 - e) + average * e) >> 8);
        };
        for (int y = 1; y <= Height - 2; ++y)
        {
            YColor* row = GetRow(y);
            const YColor* above = GetRow(y - 1);
            const YColor* below = GetRow(y + 1);
            for (int x = 1; x <= Width - 2; ++x)
            {
                YColor& c = row[x];
                blur(c.R, row[x - 1].R, row[x + 1].R, above[x].R, below[x].R);
                blur(c.G, row[x - 1].G, row[x + 1].G, above[x].G, below[x].G);
                blur(c.B, row[x - 1].B, row[x + 1].B, above[x].B, below[x].B);
                blur(c.A, row[x - 1].A, row[x + 1].A, above[x].A, below[x].A);
            }
        }
    }
    Modified = true;
}

void YBitmap::RotateClockwise(YBitmap& destination) const
{
    // Rotating into itself would overwrite pixels before reading them, so the result is built in a
    // separate bitmap and taken over.
    if (&destination == this)
    {
        YBitmap rotated;
        RotateClockwise(rotated);
        destination.TakeOver(rotated);
        return;
    }
    // Width and height swap. GetPixel reads either mode, so a palette source yields a 32-bit
    // result. Every pixel of the destination is written below, whatever SetSize leaves in it.
    destination.SetSize(YVector2DT<int>(Height, Width));
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            destination.GetRow(x)[Height - 1 - y] = GetPixel(x, y);
}

void YBitmap::RotateCounterClockwise(YBitmap& destination) const
{
    if (&destination == this)
    {
        YBitmap rotated;
        RotateCounterClockwise(rotated);
        destination.TakeOver(rotated);
        return;
    }
    destination.SetSize(YVector2DT<int>(Height, Width));
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            destination.GetRow(Width - 1 - x)[y] = GetPixel(x, y);
}

void YBitmap::StretchFrom(const YBitmap& source, const YVector2DT<int>& size)
{
    if (&source == this)
    {
        // A copy is made because the source would be resized under its own reader.
        const YBitmap copy(source);
        StretchFrom(copy, size);
        return;
    }
    if (source.Width == size.x && source.Height == size.y)
    {
        // Assign needs an empty image, so Free comes first. An equal size keeps a palette image as
        // a palette image.
        Free();
        Assign(source);
    }
    else
    {
        SetSize(size);
        const YColor opaque = YColor::FromUInt32(0xFFFFFFFF);
        // The whole destination, given by inclusive corners, is filled from the whole source
        // range, also given by inclusive corners.
        StretchBltKernel<YColorOp::Copy>(*this, YVector2DT<int>(0, 0), YVector2DT<int>(Width - 1, Height - 1), source,
                                         opaque, 0.0f, 0.0f, float(source.Width - 1), float(source.Height - 1));
    }
    Modified = true;
}

void YBitmap::Resize(const YVector2DT<int>& size)
{
    // An unchanged size returns without marking the bitmap Modified.
    if (size.x == Width && size.y == Height)
        return;
    YBitmap resized;
    resized.StretchFrom(*this, size);
    // TakeOver leaves the temporary empty, so its destruction frees nothing that the bitmap now
    // uses.
    TakeOver(resized);
    Modified = true;
}
