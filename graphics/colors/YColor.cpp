/*
 * Converts colours to and from hexadecimal text, converts between RGB and an integer HSV form
 * where hue, saturation and value each span 0 to 255, and rescales channels for contrast. The HSV
 * pair use truncating integer maths, so a round trip may not give back the exact input.
 */
#include "graphics/colors/YColor.h"

#include <algorithm>

#include "foundation/text/YStringFormatter.h"

YString YColor::ToText() const
{
    YStringFormatter formatter("{0x;02}{1x;02}{2x;02}{3x;02}");
    // Each channel is widened to unsigned long long before it is streamed into the four two-digit
    // hexadecimal fields.
    formatter << static_cast<unsigned long long>(R) << static_cast<unsigned long long>(G)
              << static_cast<unsigned long long>(B) << static_cast<unsigned long long>(A);
    return formatter.GetResult();
}

YColor YColor::FromText(const YString& text)
{
    const uint64_t n = static_cast<uint64_t>(text.ToInteger(16));
    // Only an eight-character text carries alpha. For example, "FF8000" gives n = 0xFF8000, which
    // is R 255, G 128, B 0 with alpha 255. A shorter text fills from the low bytes, so "80" gives
    // blue 0x80 only.
    if (text.GetLength() == 8)
    {
        return YColor(static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                      static_cast<uint8_t>(n));
    }
    return YColor(static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n), 255);
}

void YColor::GetHSV(uint8_t& hue, uint8_t& saturation, uint8_t& value) const
{
    const int r = R, g = G, b = B;
    const int maximum = std::max({r, g, b});
    const int minimum = std::min({r, g, b});
    value = static_cast<uint8_t>(maximum);
    if (maximum == minimum)
    {
        hue = 0;
        saturation = 0;
        return;
    }
    // The hue scale puts a full circle at 256 steps, so each sixth is about 42.5 steps. A negative
    // h (red is largest and blue exceeds green) wraps when cast to uint8_t. For example, (255, 0,
    // 128) gives -32640 / 1530 = -21, which is stored as 235.
    const int d = maximum - minimum;
    saturation = static_cast<uint8_t>((d * 255) / maximum);
    int h;
    if (r == maximum)
        h = ((g - b) * 255) / (6 * d);
    else if (g == maximum)
        h = ((b - r) * 255) / (6 * d) + 85;
    else
        h = ((r - g) * 255) / (6 * d) + 170;
    hue = static_cast<uint8_t>(h);
}

void YColor::SetHSV(uint8_t hue, uint8_t saturation, uint8_t value)
{
    if (saturation == 0)
    {
        R = G = B = value;
        return;
    }
    const int s = saturation, v = value;
    // k splits the hue into a sector (k >> 8, from 0 to 5, since 6 * 255 = 1530) and a fraction f
    // from 0 to 255 within it. For example, hue 85 gives k 510, sector 1, f 254.
    const int k = 6 * hue;
    const int sector = k >> 8;
    const int f = k & 255;
    // The ((x) * (v + 1)) >> 8 pattern approximates x * v / 255 without a division. p is the
    // lowest channel.
    const uint8_t p = static_cast<uint8_t>(((255 - s) * (v + 1)) >> 8);
    // q falls within an odd sector, t rises within an even one.
    const uint8_t q = static_cast<uint8_t>(((255 - ((f * (s + 1)) >> 8)) * (v + 1)) >> 8);
    const uint8_t t = static_cast<uint8_t>(((255 - (((255 - f) * (s + 1)) >> 8)) * (v + 1)) >> 8);
    switch (sector)
    {
        case 0:
            R = value;
            G = t;
            B = p;
            break;
        case 1:
            R = q;
            G = value;
            B = p;
            break;
        case 2:
            R = p;
            G = value;
            B = t;
            break;
        case 3:
            R = p;
            G = q;
            B = value;
            break;
        case 4:
            R = t;
            G = p;
            B = value;
            break;
        // Sector 5 (magenta back towards red) takes the default branch.
        default:
            R = value;
            G = p;
            B = q;
            break;
    }
}

void YColor::MakeContrasting()
{
    // The channels are scaled so that the largest one reaches the target and the ratios between
    // them stay. For example, (64, 32, 0) has maximum 64 < 128, so it becomes (255, 127, 0). Black
    // would divide by zero, so it becomes white directly.
    const unsigned maximum = std::max({R, G, B});
    if (maximum == 0)
    {
        R = G = B = 255;
        return;
    }
    const unsigned target = maximum < 128 ? 255 : 0;
    R = static_cast<uint8_t>(R * target / maximum);
    G = static_cast<uint8_t>(G * target / maximum);
    B = static_cast<uint8_t>(B * target / maximum);
}

void YColor::InvertBrightness()
{
    const unsigned maximum = std::max({R, G, B});
    if (maximum == 0)
    {
        R = G = B = 255;
        return;
    }
    // The largest channel becomes 255 - maximum and the others keep their ratio to it. For
    // example, (200, 100, 0) becomes (55, 27, 0).
    const unsigned inverted = 255 - maximum;
    R = static_cast<uint8_t>(R * inverted / maximum);
    G = static_cast<uint8_t>(G * inverted / maximum);
    B = static_cast<uint8_t>(B * inverted / maximum);
}
