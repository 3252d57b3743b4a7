/*
 * Pixels are held either as direct colours or, in palette mode, as 256 palette colours and one
 * index byte per pixel; PaletteMode tells which buffers are live, and GetPixel reads both forms.
 * CopyRectangle and SetRectangle convert to direct colour before writing and then set Modified,
 * while Fill in palette mode fills the palette instead. Free, reached by each reallocation, drops
 * the buffers and the texture and empties the size. ClipRectangle and ClipBlit trim rectangles to
 * the clip before any row is touched, and return true when nothing is left.
 */
#include "graphics/bitmaps/YBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"
#include "graphics/bitmaps/YAlphaMask.h"

namespace
{

size_t PixelCount(int width, int height)
{
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

} // namespace

YBitmap::YBitmap() = default;

YBitmap::YBitmap(const YVector2DT<int>& size)
{
    SetSize(size);
}

YBitmap::YBitmap(const YBitmap& other) : YBaseBitmap()
{
    Assign(other);
}

YBitmap& YBitmap::operator=(const YBitmap& other)
{
    if (this != &other)
    {
        Free();
        Assign(other);
    }
    return *this;
}

YBitmap::~YBitmap()
{
    Free();
}

void YBitmap::Free()
{
    DeleteTexture();
    Pixels.reset();
    Palette.reset();
    Indices.reset();
    PaletteMode = false;
    SetDimensions(0, 0);
}

void YBitmap::SetSize(const YVector2DT<int>& size)
{
    // The same size in direct mode keeps the old pixels and texture; the contents are not reset to
    // 0xFF.
    if (size.x == Width && size.y == Height && !PaletteMode)
        return;
    Free();
    if (size.x <= 0 || size.y <= 0)
        return;
    const size_t count = PixelCount(size.x, size.y);
    Pixels.reset(new YColor[count]);
    // Every byte of the new pixels is set to 0xFF.
    std::memset(static_cast<void*>(Pixels.get()), 0xFF, count * sizeof(YColor));
    SetDimensions(size.x, size.y);
}

void YBitmap::SetSizePalette(const YVector2DT<int>& size, const YColor* palette)
{
    // The same size in palette mode returns at once and ignores the new palette.
    if (PaletteMode && size.x == Width && size.y == Height)
        return;
    Free();
    if (size.x <= 0 || size.y <= 0)
        return;
    Palette.reset(new YColor[256]);
    // palette must point at 256 colours; the new indices are left uninitialised.
    std::copy(palette, palette + 256, Palette.get());
    Indices.reset(new uint8_t[PixelCount(size.x, size.y)]);
    PaletteMode = true;
    SetDimensions(size.x, size.y);
}

void YBitmap::Assign(const YBitmap& source)
{
    // The texture is not copied: Free drops this bitmap's own texture, and only the pixel data
    // comes across.
    Free();
    if (source.IsEmpty())
        return;
    const size_t count = PixelCount(source.Width, source.Height);
    if (source.PaletteMode)
    {
        Palette.reset(new YColor[256]);
        std::copy(source.Palette.get(), source.Palette.get() + 256, Palette.get());
        Indices.reset(new uint8_t[count]);
        std::copy(source.Indices.get(), source.Indices.get() + count, Indices.get());
    }
    else
    {
        Pixels.reset(new YColor[count]);
        std::copy(source.Pixels.get(), source.Pixels.get() + count, Pixels.get());
    }
    PaletteMode = source.PaletteMode;
    SetDimensions(source.Width, source.Height);
}

void YBitmap::TakeOver(YBitmap& other)
{
    if (this == &other)
        return;
    Free();
    Pixels = std::move(other.Pixels);
    Palette = std::move(other.Palette);
    Indices = std::move(other.Indices);
    Texture = std::move(other.Texture);
    PaletteMode = other.PaletteMode;
    SetDimensions(other.Width, other.Height);
    // other keeps nothing afterwards; its buffers and texture were moved, and Free empties its
    // size.
    other.Free();
}

void YBitmap::Fill(YColor color)
{
    if (PaletteMode)
        std::fill(Palette.get(), Palette.get() + 256, color);
    else if (Pixels)
        std::fill(Pixels.get(), Pixels.get() + PixelCount(Width, Height), color);
    Modified = true;
}

void YBitmap::ConvertToDirectColor()
{
    if (!PaletteMode)
        return;
    const size_t count = PixelCount(Width, Height);
    std::unique_ptr<YColor[]> pixels(new YColor[count]);
    for (size_t i = 0; i < count; ++i)
        pixels[i] = Palette[Indices[i]];
    // The colours are unchanged, so Modified is not set.
    Pixels = std::move(pixels);
    Palette.reset();
    Indices.reset();
    PaletteMode = false;
}

YColor YBitmap::GetPixel(int x, int y) const
{
    // Precondition: 0 <= x < Width and 0 <= y < Height; this is not checked.
    const size_t index = static_cast<size_t>(y) * Width + x;
    return PaletteMode ? Palette[Indices[index]] : Pixels[index];
}

void YBitmap::GetAlphaMask(YAlphaMask& mask) const
{
    mask.SetSize(GetSize());
    uint8_t* coverage = mask.GetData();
    // An empty image gives the mask null data, and nothing is copied.
    if (!coverage)
        return;
    const size_t count = PixelCount(Width, Height);
    if (PaletteMode)
    {
        for (size_t i = 0; i < count; ++i)
            coverage[i] = Palette[Indices[i]].A;
    }
    else
    {
        for (size_t i = 0; i < count; ++i)
            coverage[i] = Pixels[i].A;
    }
}

bool YBitmap::ClipRectangle(YRectT<int>& rect) const
{
    rect.x1 = std::max(rect.x1, Clip.x1);
    rect.y1 = std::max(rect.y1, Clip.y1);
    rect.x2 = std::min(rect.x2, Clip.x2);
    rect.y2 = std::min(rect.y2, Clip.y2);
    // True means nothing is left to draw. For example (-5, 2, 10, 3) with the clip (0, 0, 7, 7)
    // becomes (0, 2, 7, 3) and returns false.
    return rect.x2 < rect.x1 || rect.y2 < rect.y1;
}

bool YBitmap::ClipBlit(YRectT<int>& destination, const YBaseBitmap& source, YVector2DT<int>& sourcePoint) const
{
    YRectT<int>& d = destination;
    // Example: destination (-3, -2, 20, 20), source point (0, 0), clip (0, 0, 9, 9) and a 5 x 5
    // source. This gives x1 = 0 with source x 3, and y1 = 0 with source y 2. The right edge
    // becomes 1 and the bottom edge 2, so rows 0..2, columns 0..1 take source rows 2..4, columns
    // 3..4.
    if (d.x1 > d.x2 || d.y1 > d.y2)
        return true;
    // Move the top-left corner into the clip rectangle, and the source point with it.
    if (Clip.x1 > d.x1)
    {
        sourcePoint.x += Clip.x1 - d.x1;
        d.x1 = Clip.x1;
    }
    if (Clip.y1 > d.y1)
    {
        sourcePoint.y += Clip.y1 - d.y1;
        d.y1 = Clip.y1;
    }
    // A source point left of or above the source moves the destination instead.
    if (sourcePoint.x < 0)
    {
        d.x1 -= sourcePoint.x;
        sourcePoint.x = 0;
    }
    if (sourcePoint.y < 0)
    {
        d.y1 -= sourcePoint.y;
        sourcePoint.y = 0;
    }
    d.x2 = std::min(d.x2, Clip.x2);
    d.y2 = std::min(d.y2, Clip.y2);
    // Stop at the source's right and bottom edges.
    if (int64_t(d.x2) - d.x1 + sourcePoint.x >= source.GetWidth())
        d.x2 = d.x1 - 1 - sourcePoint.x + source.GetWidth();
    if (int64_t(d.y2) - d.y1 + sourcePoint.y >= source.GetHeight())
        d.y2 = d.y1 - 1 - sourcePoint.y + source.GetHeight();
    return d.x2 < d.x1 || d.y2 < d.y1;
}

void YBitmap::CopyRectangle(YRectT<int> destination, const YBitmap& source, YVector2DT<int> sourcePoint)
{
    if (source.IsEmpty() || ClipBlit(destination, source, sourcePoint))
        return;
    ConvertToDirectColor();
    const int columns = destination.x2 - destination.x1 + 1;
    for (int y = destination.y1; y <= destination.y2; ++y)
    {
        YColor* target = GetRow(y) + destination.x1;
        const int sy = sourcePoint.y + (y - destination.y1);
        // Palette sources are read pixel by pixel; direct sources copy whole row spans.
        if (source.PaletteMode)
        {
            for (int i = 0; i < columns; ++i)
                target[i] = source.GetPixel(sourcePoint.x + i, sy);
        }
        else
        {
            const YColor* from = source.GetRow(sy) + sourcePoint.x;
            std::copy(from, from + columns, target);
        }
    }
    Modified = true;
}

void YBitmap::SetRectangle(YRectT<int> rect, YColor color)
{
    if (ClipRectangle(rect))
        return;
    ConvertToDirectColor();
    for (int y = rect.y1; y <= rect.y2; ++y)
    {
        YColor* row = GetRow(y);
        // x2 is inclusive, hence the + 1.
        std::fill(row + rect.x1, row + rect.x2 + 1, color);
    }
    Modified = true;
}

int YBitmap::GetBilinearIndex(float position, int size)
{
    // Returns the left pixel of the pair to blend, kept within 0..size - 2 (0 when size is 1). For
    // example, with size 10, 3.7 gives 3, 9.5 gives 8, and -2 or NaN gives 0 through the negated
    // comparison.
    const float truncated = std::trunc(position);
    if (!(truncated >= 0))
        return 0;
    if (truncated >= float(size - 1))
        return size > 1 ? size - 2 : 0;
    return static_cast<int>(truncated);
}

int YBitmap::GetBilinearWeight(float distance)
{
    // The distance is clamped to 0..1 and scaled to 0..255; 0.5 gives 127.
    const float f = distance > 0.0f ? (distance < 1.0f ? distance : 1.0f) : 0.0f;
    return static_cast<uint8_t>(static_cast<int>(f * 255));
}

void YBitmap::GetPixelBilinear(YColor& color, float x, float y) const
{
    if (IsEmpty())
    {
        color = YColor(0, 0, 0, 0);
        return;
    }
    const int ix = GetBilinearIndex(x, Width);
    const int iy = GetBilinearIndex(y, Height);
    // Outside the image the weights stay at the nearest edge.
    const int wx = GetBilinearWeight(x - float(ix));
    const int wy = GetBilinearWeight(y - float(iy));
    // With one column or one row there is no neighbour, and p00 stands in for it.
    const bool wide = Width >= 2;
    const bool tall = Height >= 2;

    const YColor p00 = GetPixel(ix, iy);
    const YColor p10 = wide ? GetPixel(ix + 1, iy) : p00;
    const YColor p01 = tall ? GetPixel(ix, iy + 1) : p00;
    const YColor p11 = tall ? (wide ? GetPixel(ix + 1, iy + 1) : p01) : p00;
    const auto blend = BlendBilinear;
    const auto channel = [&](uint8_t YColor::*c)
    {
        const int top = wide ? blend(p00.*c, p10.*c, wx) : p00.*c;
        int bottom = p00.*c;
        if (tall)
            bottom = wide ? blend(p01.*c, p11.*c, wx) : p01.*c;
        // The row blends are mixed top to bottom by the vertical weight.
        return static_cast<uint8_t>(blend(top, bottom, wy));
    };
    color = YColor(channel(&YColor::R), channel(&YColor::G), channel(&YColor::B), channel(&YColor::A));
}

void YBitmap::CheckPictureSize(int width, int height)
{
    // The product is taken in 64 bits, so two large sides cannot wrap to a small pixel count.
    if (width > MaxPictureSide || height > MaxPictureSide || int64_t(width) * int64_t(height) > MaxPicturePixels)
    {
        throw YException("",
                         (YStringFormatter("The picture of {0} x {1} pixels is too large to load.")
                          << static_cast<long long>(width) << static_cast<long long>(height))
                             .GetResult(),
                         0);
    }
}
