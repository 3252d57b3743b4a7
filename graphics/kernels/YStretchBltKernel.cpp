#include "graphics/kernels/YStretchBltKernel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graphics/bitmaps/YBitmap.h"

namespace {

// Truncation toward zero that stays inside the int range.
int TruncToInt(float value)
{
    if (!(value == value))
        return 0;
    const float limit = 2147483520.0f;
    return static_cast<int>(std::trunc(std::clamp(value, -limit, limit)));
}

} // namespace

void StretchBltKernelCopy(YBitmap& target, const YVector2DT<int>& topLeft, const YVector2DT<int>& bottomRight,
                          const YBitmap& source, const YColor* color, float sourceLeft, float sourceTop,
                          float sourceRight, float sourceBottom)
{
    int x0 = topLeft.x, y0 = topLeft.y, x1 = bottomRight.x, y1 = bottomRight.y;
    float sl = sourceLeft, st = sourceTop, sr = sourceRight, sb = sourceBottom;
    if (x1 < x0 || y1 < y0 || sl > sr || st > sb || target.IsPaletteMode() || source.IsEmpty())
        return;
    const YRectT<int>& clip = target.GetClip();

    // Steps from the unclipped rectangles.
    const float stepX = x1 == x0 ? 0.0f : (sr - sl) / float(x1 - x0);
    const float stepY = y1 == y0 ? 0.0f : (sb - st) / float(y1 - y0);
    const float invX = stepX == 0.0f ? 0.0f : 1.0f / stepX;
    const float invY = stepY == 0.0f ? 0.0f : 1.0f / stepY;

    // Left and top clip.
    if (x0 < clip.x1) {
        sl += float(clip.x1 - x0) * stepX;
        x0 = clip.x1;
    }
    if (y0 < clip.y1) {
        st += float(clip.y1 - y0) * stepY;
        y0 = clip.y1;
    }
    // A source start left of or above the source moves the destination start.
    if (sl < 0) {
        x0 -= TruncToInt(sl * invX);
        sl = 0;
    }
    if (st < 0) {
        y0 -= TruncToInt(st * invY);
        st = 0;
    }
    // Right and bottom clip.
    if (x1 > clip.x2) {
        sr -= float(x1 - clip.x2) * stepX;
        x1 = clip.x2;
    }
    if (y1 > clip.y2) {
        sb -= float(y1 - clip.y2) * stepY;
        y1 = clip.y2;
    }
    // Stop where the source ends.
    if (sr >= float(source.GetWidth()))
        x1 = TruncToInt(invX * (float(source.GetWidth() - 1) - sl)) + x0;
    if (sb >= float(source.GetHeight()))
        y1 = TruncToInt(invY * (float(source.GetHeight() - 1) - st)) + y0;
    // Never write outside the clip, whatever the rounding above did.
    x0 = std::max(x0, clip.x1);
    y0 = std::max(y0, clip.y1);
    x1 = std::min(x1, clip.x2);
    y1 = std::min(y1, clip.y2);
    if (x1 < x0 || y1 < y0)
        return;

    const int g = color->A;
    for (int y = y0; y <= y1; ++y) {
        const float sy = float(y - y0) * stepY + st;
        YColor* row = target.GetRow(y);
        for (int x = x0; x <= x1; ++x) {
            const float sx = float(x - x0) * stepX + sl;
            YColor sample;
            source.GetPixelBilinear(sample, sx, sy);
            sample.A = static_cast<uint8_t>(((sample.A + 1) * g) >> 8);
            row[x] = sample;
        }
    }
}
