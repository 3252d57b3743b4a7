/*
 * Adds an anti-aliased filled disc to an 8-bit alpha mask, one row at a time inside the mask's
 * clip box. Each row's half-width comes from the circle equation. Inner pixels get full coverage,
 * and edge pixels get coverage from their distance to the rim. Both are scaled by the intensity
 * and added with saturation at 255.
 */
#include "gui/graphs/YDiscStamp.h"

#include "graphics/bitmaps/YAlphaMask.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void DrawDisc(YAlphaMask& mask, int x, int y, int radius, uint8_t intensity)
{
    const YRectT<int> clip = mask.GetClip();
    uint8_t* data = mask.GetData();
    const int stride = mask.GetWidth();
    const int r = radius;
    if (!data || x + r < clip.x1 || x - r > clip.x2 || y + r < clip.y1 || y - r > clip.y2)
        return;
    const int firstRow = std::max(clip.y1 - y, -r), lastRow = std::min(clip.y2 - y, r);
    for (int dy = firstRow; dy <= lastRow; ++dy)
    {
        const float edge = float(std::abs(dy)) - 0.5f;
        // The half-width is measured at the row's edge nearer the centre. For r = 3, dy = 0 gives
        // trunc(2.96 + 0.5) = 3 and dy = 3 gives trunc(1.66 + 0.5) = 2.
        const int w = int(std::trunc(std::sqrt(float(r * r) - edge * edge) + 0.5f));
        const int firstColumn = std::max(clip.x1 - x, -w), lastColumn = std::min(clip.x2 - x, w);
        // Whole rows at the disc's top and bottom, only the row's ends elsewhere, take the
        // coverage at the pixel; the rest is covered fully.
        const bool wholeRow = (dy == firstRow && dy < 0) || dy == lastRow;
        uint8_t* row = data + size_t(y + dy) * size_t(stride);
        for (int dx = firstColumn; dx <= lastColumn; ++dx)
        {
            int alpha = 255;
            if (wholeRow || dx == firstColumn || dx == lastColumn)
            {
                const float d = float(r) - std::sqrt(float(dx * dx + dy * dy)) + 1.0f;
                alpha = d < 0 ? 0 : d > 1 ? 255 : int(std::trunc(d * 255.0f));
            }
            uint8_t& pixel = row[x + dx];
            // Scaling by intensity + 1 lets 255 keep alpha whole (255 × 256 >> 8 = 255) and lets 0
            // add nothing.
            pixel = uint8_t(std::min(255, pixel + ((alpha * (intensity + 1)) >> 8)));
        }
    }
}
