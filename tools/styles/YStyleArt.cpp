/*
 * Rasterises a Shape into an alpha mask the size of the whole target, then composites a colour, a
 * texture or a vertical gradient through that coverage with the Overlay operation. FillGradient
 * draws its gradient into a transparent layer of the target's size and hands it to FillTexture,
 * which scales the layer's alpha by the coverage before blitting it. The textures come from a
 * seeded integer hash and the smooth value noise built on it: Wood bends sine rings with noise,
 * and BrushedMetal mixes per-row lines, horizontal streaks and per-pixel grain around a
 * brightness.
 */
#include "YStyleArt.h"

#include <algorithm>
#include <cmath>

namespace YStyleArt
{

YBitmap Empty(int w, int h)
{
    // Every pixel starts as transparent black, so only what is filled later shows.
    YBitmap bitmap({w, h});
    bitmap.Fill(YColor(0, 0, 0, 0));
    return bitmap;
}

void Fill(YBitmap& target, const Shape& shape, YColor color)
{
    YAlphaMask mask;
    Mask(mask, target.GetWidth(), target.GetHeight(), shape);
    YDrawerToYBitmap drawer(&target);
    // The mask spans the full target and is drawn at the origin, so shape coordinates are target
    // pixel coordinates.
    drawer.AlphaMask({0, 0, target.GetWidth() - 1, target.GetHeight() - 1}, &mask, {0, 0}, color, YColorOp::Overlay);
}

void FillTexture(YBitmap& target, const Shape& shape, const YBitmap& texture)
{
    YAlphaMask mask;
    Mask(mask, target.GetWidth(), target.GetHeight(), shape);
    // The texture is copied and read over its own size against mask rows of the target's size, so
    // it has to match the target's size.
    YBitmap layer = texture;
    for (int y = 0; y < layer.GetHeight(); y++)
    {
        YColor* row = layer.GetRow(y);
        const uint8_t* coverage = mask.GetRow(y);
        for (int x = 0; x < layer.GetWidth(); x++)
            row[x].A = static_cast<uint8_t>(row[x].A * coverage[x] / 255);
    }
    YDrawerToYBitmap drawer(&target);
    drawer.BitBlt({0, 0, target.GetWidth() - 1, target.GetHeight() - 1}, &layer, {0, 0}, 255, YColorOp::Overlay);
}

void FillGradient(YBitmap& target, const Shape& shape, YColor top, YColor bottom)
{
    // The gradient spans the whole target height, not the shape's bounds, so one shape placed low
    // takes only the lower colours.
    YBitmap layer = Empty(target.GetWidth(), target.GetHeight());
    YDrawerToYBitmap drawer(&layer);
    drawer.FillRectangleGradient({0, 0, layer.GetWidth() - 1, layer.GetHeight() - 1}, top, bottom, 2, YColorOp::Copy);
    FillTexture(target, shape, layer);
}

namespace
{

double Hash(int x, int y, unsigned seed)
{
    // Unsigned multiplication wraps, so any x, y and seed, negative ones included, give a defined
    // value; the low 16 bits of the mixed word scale to a value from 0 to 1.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double Noise(double x, double y, unsigned seed)
{
    // floor keeps the lattice cell correct for negative coordinates, where truncation would pick
    // the wrong corner.
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    double fx = x - ix, fy = y - iy;
    // Smoothstep weights 3t² − 2t³ flatten the blend at cell edges; t = 0.5 stays 0.5, t = 0.25
    // becomes 0.15625.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed),
           d = Hash(ix + 1, iy + 1, seed);
    // Bilinear blend of the four corner hashes, so the result stays within 0 to 1.
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

uint8_t Channel(double v)
{
    // Clamps to 0..255, then truncates: 254.9 becomes 254.
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

} // namespace

YBitmap Wood(int w, int h, unsigned seed)
{
    YBitmap bitmap({w, h});
    for (int y = 0; y < h; y++)
    {
        YColor* row = bitmap.GetRow(y);
        for (int x = 0; x < w; x++)
        {
            // Long grain along x: rings bent by slow noise, fine fibres on top.
            double warp = Noise(x * 0.012, y * 0.05, seed) * 6.0 + Noise(x * 0.04, y * 0.2, seed + 7) * 1.2;
            // Rings run from 0 to 1, so shade ranges from about 0.55 to 0.97 and red stays below
            // 92 without ever reaching the clamp.
            double rings = 0.5 + 0.5 * std::sin((y * 0.33 + warp) * 1.7);
            double fibre = Noise(x * 0.6, y * 2.3, seed + 3);
            double shade = 0.62 + 0.28 * rings + 0.14 * (fibre - 0.5);
            row[x] = YColor(Channel(92 * shade), Channel(56 * shade), Channel(34 * shade), 255);
        }
    }
    return bitmap;
}

YBitmap BrushedMetal(int w, int h, unsigned seed, int brightness)
{
    YBitmap bitmap({w, h});
    for (int y = 0; y < h; y++)
    {
        YColor* row = bitmap.GetRow(y);
        // One hash per row, the same for every x, gives each row its own constant offset, which
        // reads as the horizontal lines of brushing.
        double line = Hash(0, y, seed) - 0.5;
        for (int x = 0; x < w; x++)
        {
            double streak = Noise(x * 0.03, y * 1.0, seed) - 0.5;
            double grain = Hash(x, y, seed + 11) - 0.5;
            double v = brightness + 22 * streak + 10 * line + 6 * grain;
            // Blue is lifted slightly for a cool tint: at v = 150 the pixel is (150, 150, 158).
            row[x] = YColor(Channel(v), Channel(v * 1.0), Channel(v * 1.04 + 2), 255);
        }
    }
    return bitmap;
}

} // namespace YStyleArt
