#include "tools/kestranedata/YCabinetPicture.h"

#include "graphics/bitmaps/YBitmap.h"

#include <algorithm>
#include <cmath>

namespace
{

// Straight (not premultiplied) colour with components 0..1.
struct Paint
{
    double R = 0.0;
    double G = 0.0;
    double B = 0.0;
    double A = 0.0;
};

struct Box
{
    double Left;
    double Top;
    double Right;
    double Bottom;
};

// The look of one cabinet; boxes are in pixels of the 80 x 120 picture. A box with no width is
// left out.
struct Style
{
    Box Body;
    double Corner;
    Paint BodyPaint;
    double Grain;
    Box Lid;
    Paint LidPaint;
    Box Grilles[2];
    double SlatPitch;
    Paint GapPaint;
    Paint SlatPaint;
    Box Plinth;
    Paint PlinthPaint;
    // A round bass port in place of the lower grille, and metal corners.
    double PortX;
    double PortY;
    double PortRadius;
    Paint MetalPaint;
};

constexpr Paint Opaque(int r, int g, int b)
{
    return {r / 255.0, g / 255.0, b / 255.0, 1.0};
}

constexpr Box NoBox{0.0, 0.0, 0.0, 0.0};

const Style Styles[3] = {
    // Walnut Tower: tall, grained walnut, two louvre grilles, dark plinth.
    {{12, 8, 68, 110},
     2.5,
     Opaque(122, 74, 42),
     0.10,
     {9, 4, 71, 10},
     Opaque(98, 58, 32),
     {{18, 16, 62, 46}, {18, 58, 62, 98}},
     4.0,
     Opaque(34, 22, 16),
     Opaque(146, 96, 58),
     {14, 110, 66, 117},
     Opaque(66, 40, 24),
     0,
     0,
     0,
     Paint{}},
    // Oak Console: wide and low, light oak, wide grilles.
    {{4, 30, 76, 110},
     2.0,
     Opaque(186, 138, 82),
     0.08,
     {2, 25, 78, 31},
     Opaque(160, 114, 64),
     {{10, 38, 70, 62}, {10, 72, 70, 102}},
     5.0,
     Opaque(52, 36, 22),
     Opaque(206, 160, 104),
     {6, 110, 74, 117},
     Opaque(120, 84, 46),
     0,
     0,
     0,
     Paint{}},
    // Black Compact: small covered box, one grille, round bass port, metal corners.
    {{14, 36, 66, 114},
     4.0,
     Opaque(40, 40, 44),
     0.0,
     NoBox,
     Paint{},
     {{20, 44, 60, 64}, NoBox},
     3.0,
     Opaque(18, 18, 20),
     Opaque(92, 92, 98),
     NoBox,
     Paint{},
     40,
     89,
     14,
     Opaque(184, 184, 192)},
};

bool Inside(const Box& box, double x, double y)
{
    return x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom;
}

bool InsideRounded(const Box& box, double corner, double x, double y)
{
    if (!Inside(box, x, y))
        return false;
    const double dx = std::max({box.Left + corner - x, 0.0, x - (box.Right - corner)});
    const double dy = std::max({box.Top + corner - y, 0.0, y - (box.Bottom - corner)});
    return dx * dx + dy * dy <= corner * corner;
}

Paint Scaled(Paint paint, double factor)
{
    paint.R = std::clamp(paint.R * factor, 0.0, 1.0);
    paint.G = std::clamp(paint.G * factor, 0.0, 1.0);
    paint.B = std::clamp(paint.B * factor, 0.0, 1.0);
    return paint;
}

// The colour of the picture at one point: the layers from the back to the front.
Paint Shade(const Style& style, double x, double y)
{
    Paint paint;
    const Box& body = style.Body;
    if (InsideRounded(body, style.Corner, x, y))
    {
        // Light from above; wood grain as wavy vertical lines.
        const double light = 1.08 - 0.22 * (y - body.Top) / (body.Bottom - body.Top);
        const double grain = 1.0 + style.Grain * std::sin(1.3 * x + 2.0 * std::sin(0.07 * y + 0.05 * x));
        paint = Scaled(style.BodyPaint, light * grain);
        const double corner = 5.0;
        if (style.MetalPaint.A > 0.0 && (x < body.Left + corner || x >= body.Right - corner) &&
            (y < body.Top + corner || y >= body.Bottom - corner))
            paint = Scaled(style.MetalPaint, 1.1 - 0.2 * std::abs(std::sin(0.6 * (x + y))));
    }
    if (Inside(style.Lid, x, y))
        paint = Scaled(style.LidPaint, 1.05 - 0.1 * (y - style.Lid.Top) / (style.Lid.Bottom - style.Lid.Top));
    for (const Box& grille : style.Grilles)
    {
        if (!Inside(grille, x, y))
            continue;
        // Slats: a lit upper edge, a darker lower part, and the gap behind them.
        const double phase = std::fmod(y - grille.Top, style.SlatPitch) / style.SlatPitch;
        if (phase < 0.55)
            paint = Scaled(style.SlatPaint, phase < 0.15 ? 1.2 : 0.95);
        else
            paint = style.GapPaint;
    }
    if (style.PortRadius > 0.0)
    {
        const double distance = std::hypot(x - style.PortX, y - style.PortY);
        if (distance <= style.PortRadius)
            paint = distance > style.PortRadius - 2.0 ? Scaled(style.MetalPaint, 0.8)
                                                      : Scaled(style.SlatPaint, 0.7 + 0.15 * std::cos(2.2 * (x - y)));
    }
    if (Inside(style.Plinth, x, y))
        paint = style.PlinthPaint;
    return paint;
}

} // namespace

void YCabinetPicture::Draw(int model, YBitmap& picture)
{
    const Style& style = Styles[model];
    picture.SetSize({Width, Height});
    // Four by four samples per pixel, averaged with their alpha.
    constexpr int Samples = 4;
    for (int y = 0; y < Height; y++)
    {
        YColor* row = picture.GetRow(y);
        for (int x = 0; x < Width; x++)
        {
            double r = 0.0;
            double g = 0.0;
            double b = 0.0;
            double a = 0.0;
            for (int sy = 0; sy < Samples; sy++)
            {
                for (int sx = 0; sx < Samples; sx++)
                {
                    const Paint paint = Shade(style, x + (sx + 0.5) / Samples, y + (sy + 0.5) / Samples);
                    r += paint.R * paint.A;
                    g += paint.G * paint.A;
                    b += paint.B * paint.A;
                    a += paint.A;
                }
            }
            const auto channel = [a](double premultiplied)
            { return static_cast<uint8_t>(a > 0.0 ? std::lround(255.0 * premultiplied / a) : 0); };
            row[x] = YColor(channel(r), channel(g), channel(b),
                            static_cast<uint8_t>(std::lround(255.0 * a / (Samples * Samples))));
        }
    }
}
