// YColor: the four-byte colour value of every pixel, pen and stored colour (bytes R, G, B, A),
// with its text form, integer HSV conversion and contrast helpers. YColorOp names how a drawing
// primitive combines its pixels with the surface.
#pragma once

#include <cstdint>

#include "foundation/text/YString.h"

// The colour operations of the drawing primitives; the value is the position in the name table.
enum class YColorOp : int32_t
{
    None = 0,
    Alphablend,
    Modulate,
    Copy,
    Overlay,
    Color,
    Invert,
    Add,
    Subtract,
    Lighten,
    Darken,
    Difference,
    IncContrast,
    DecContrast,
    LightenByContrast,
    DarkenByContrast,
    AddAndOverflow,
};

struct YColor
{
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    uint8_t A = 0;

    constexpr YColor() = default;
    constexpr YColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) : R(r), G(g), B(b), A(a) {}

    // The colour as one little-endian integer: R | G << 8 | B << 16 | A << 24.
    static constexpr YColor FromUInt32(uint32_t value)
    {
        return YColor(static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                      static_cast<uint8_t>(value >> 24));
    }
    constexpr uint32_t ToUInt32() const
    {
        return uint32_t(R) | uint32_t(G) << 8 | uint32_t(B) << 16 | uint32_t(A) << 24;
    }

    // Eight upper-case hexadecimal digits, two per byte in the order R, G, B, A.
    YString ToText() const;
    // Eight characters read as RRGGBBAA, any other length as RRGGBB with opaque alpha.
    static YColor FromText(const YString& text);

    // Hue (red 0, green 85, blue 170), saturation and value of R, G, B; alpha is ignored.
    void GetHSV(uint8_t& hue, uint8_t& saturation, uint8_t& value) const;
    // Sets R, G, B from hue, saturation and value; alpha is kept.
    void SetHSV(uint8_t hue, uint8_t saturation, uint8_t value);

    // A dark colour becomes its brightest shade, a bright one black; alpha is kept.
    void MakeContrasting();
    // Same hue and saturation with the value mirrored (255 - value); alpha is kept.
    void InvertBrightness();

    friend constexpr bool operator==(const YColor&, const YColor&) = default;
};

static_assert(sizeof(YColor) == 4, "A colour is four bytes R, G, B, A.");
