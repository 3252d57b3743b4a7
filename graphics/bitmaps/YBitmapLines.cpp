// The pixel routines of the waveform picture: anti-aliased lines that replace pixels, and runs
// that multiply pixels by a colour.
#include <algorithm>
#include <cstdlib>

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/kernels/YLineKernels.h"

namespace
{

// (L x 255 + 255) >> 8: the alpha of a fully covered pixel.
uint8_t FullAlpha(uint32_t lineAlpha)
{
    // Equals DrawLineAA's coverage formula at coverage 255, because (L + 1) x 255 = L x 255 + 255.
    // L = 255 gives 65280 >> 8 = 255, and L = 0 gives 0.
    return static_cast<uint8_t>((lineAlpha * 255 + 255) >> 8);
}

// d x (255 - a) + ((d + 1) x c >> 8) x a, shifted by 8.
uint8_t Modulate(uint32_t d, uint32_t c, uint32_t a)
{
    // The (d + 1) x c >> 8 term lets white keep a pixel: d = 200 with c = 255 gives 200. With c =
    // 128 and a = 255 the result is (100 x 255) >> 8 = 99.
    return static_cast<uint8_t>((d * (255 - a) + (((d + 1) * c) >> 8) * a) >> 8);
}

// A pixel multiplied by a colour (weighted by its alpha), with the alpha of a fully covered pixel
// of the line.
class Modulation
{
public:
    // The colour's alpha keeps its ends as a weight: 255 gives 255 and 0 gives 0, so a transparent
    // colour leaves RGB as it was, give or take rounding.
    Modulation(YColor color, uint8_t lineAlpha)
        : Color(color), Weight((color.A * 255u + 255u) >> 8), Alpha(FullAlpha(lineAlpha))
    {
    }
    void operator()(YColor& d) const
    {
        // The pixel's own alpha is replaced, not blended.
        d = YColor(Modulate(d.R, Color.R, Weight), Modulate(d.G, Color.G, Weight), Modulate(d.B, Color.B, Weight),
                   Alpha);
    }

private:
    YColor Color;
    uint32_t Weight;
    uint8_t Alpha;
};

} // namespace

void YBitmap::DrawLineAA(YVector2DT<int> from, YVector2DT<int> to, YColor color, uint8_t lineAlpha)
{
    if (IsEmpty() || !ClipLine(Clip, from, to))
        return;
    // Needed before GetRow, which works on 32-bit pixels only.
    ConvertToDirectColor();
    Modified = true;
    const uint32_t l = lineAlpha;
    const auto put = [&](int x, int y, uint32_t coverage)
    {
        // Checked per pixel because the side pixel of a step can lie one row or column outside
        // Clip while the walk pixel is inside.
        if (x >= Clip.x1 && x <= Clip.x2 && y >= Clip.y1 && y <= Clip.y2)
            GetRow(y)[x] = YColor(color.R, color.G, color.B, static_cast<uint8_t>(((l + 1) * coverage) >> 8));
    };
    int x = from.x, y = from.y;
    const int dx = std::abs(to.x - x), dy = std::abs(to.y - y);
    const int sx = (to.x > x) - (to.x < x), sy = (to.y > y) - (to.y < y);
    if (dx > dy)
    {
        // x-major: the walk pixel and the one above or below share each step.
        const int stepY = sy != 0 ? sy : 1;
        int e = -dx;
        while (x != to.x)
        {
            // Between steps e stays in [-2 dx, 0), so q lies in -128..127 and a step never paints
            // two full pixels. With dx = 4 and dy = 1 the walk writes 255; then 191 plus 64 below;
            // then the next row with 127 plus 128 above; then 191 plus 64 above.
            const int q = ((e + dx) * 256) / (2 * dx);
            const int w = std::abs(q);
            if (255 - w > 0)
                put(x, y, 255 - w);
            if (w > 0)
                put(x, q >= 0 ? y + stepY : y - stepY, w);
            e += 2 * dy;
            if (e >= 0)
            {
                e -= 2 * dx;
                y += stepY;
            }
            x += sx;
        }
    }
    else
    {
        const int stepX = sx != 0 ? sx : 1;
        int e = -dy;
        while (y != to.y)
        {
            const int q = ((e + dy) * 256) / (2 * dy);
            const int w = std::abs(q);
            if (255 - w > 0)
                put(x, y, 255 - w);
            if (w > 0)
                put(q >= 0 ? x + stepX : x - stepX, y, w);
            e += 2 * dx;
            if (e >= 0)
            {
                e -= 2 * dy;
                x += stepX;
            }
            y += sy;
        }
    }
    // The loop stops on reaching to, so the end point is written here at full coverage.
    if (x >= Clip.x1 && x <= Clip.x2 && y >= Clip.y1 && y <= Clip.y2)
        GetRow(y)[x] = YColor(color.R, color.G, color.B, FullAlpha(l));
}

void YBitmap::DrawLineTo(YVector2DT<int> point, YColor color, uint8_t lineAlpha)
{
    // Repeating the same point draws nothing, so its full-alpha end pixel is not written again.
    if (point == Pen)
        return;
    DrawLineAA(Pen, point, color, lineAlpha);
    Pen = point;
}

void YBitmap::ModulateVerticalLine(int x, int y0, int y1, YColor color, uint8_t lineAlpha)
{
    if (x < Clip.x1 || x > Clip.x2)
        return;
    // The ends may come in either order and are clamped to Clip. y0 = 10, y1 = 2 with Clip.y1 = 5
    // gives rows 5..10.
    const int first = std::max(std::min(y0, y1), Clip.y1);
    const int last = std::min(std::max(y0, y1), Clip.y2);
    if (first > last)
        return;
    // Conversion and Modified happen only when at least one pixel lies inside Clip.
    ConvertToDirectColor();
    Modified = true;
    const Modulation modulate(color, lineAlpha);
    for (int y = first; y <= last; ++y)
        modulate(GetRow(y)[x]);
}

void YBitmap::ModulateHorizontalLine(int y, int x0, int x1, YColor color, uint8_t lineAlpha)
{
    if (y < Clip.y1 || y > Clip.y2)
        return;
    const int first = std::max(std::min(x0, x1), Clip.x1);
    const int last = std::min(std::max(x0, x1), Clip.x2);
    if (first > last)
        return;
    ConvertToDirectColor();
    Modified = true;
    const Modulation modulate(color, lineAlpha);
    YColor* row = GetRow(y);
    for (int x = first; x <= last; ++x)
        modulate(row[x]);
}
