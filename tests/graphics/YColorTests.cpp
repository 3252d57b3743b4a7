/*
 * Checks YColor's conversions to and from text, a 32-bit integer and an 8-bit HSV circle, and its
 * contrast and brightness helpers. Most tests run tables of input and expected colour through one
 * conversion and stream the input on a mismatch.
 */
#include <gtest/gtest.h>

#include "graphics/colors/YColor.h"

namespace
{

// One FromText input and the colour it must produce.
struct TextCase
{
    const char* text;
    YColor color;
};

TEST(YColorTest, ToTextWritesEightUpperCaseDigitsInByteOrder)
{
    EXPECT_EQ(YColor(0, 0, 0, 0).ToText(), YString("00000000"));
    // Channels appear as R, G, B, A, two upper-case digits each.
    EXPECT_EQ(YColor(255, 128, 0, 255).ToText(), YString("FF8000FF"));
    EXPECT_EQ(YColor(1, 0xAB, 0x0C, 0x7F).ToText(), YString("01AB0C7F"));
}

TEST(YColorTest, FromTextReadsByLengthOfTheWholeText)
{
    // The text's length decides what is read: only the 8-character cases can set alpha below 255,
    // and unreadable 8-character text yields alpha 0.
    const TextCase cases[] = {
        {"FF8000", YColor(255, 128, 0, 255)},   {"FF800080", YColor(255, 128, 0, 128)},
        {"ff8000", YColor(255, 128, 0, 255)},   {"ff800080", YColor(255, 128, 0, 128)},
        {"#FF8000", YColor(0, 0, 0, 255)}, // stops at the number sign, length 7
        {"FFF", YColor(0, 15, 255, 255)},       {"", YColor(0, 0, 0, 255)},
        {"xyzxyzxy", YColor(0, 0, 0, 0)},       // no digits, length 8
        {"00FF00zz", YColor(0, 0, 0xFF, 0x00)}, // digits 00FF00 read, length 8
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(YColor::FromText(YString(c.text)), c.color) << c.text;
}

TEST(YColorTest, TextFormRoundTrips)
{
    const YColor colors[] = {YColor(0, 0, 0, 0), YColor(255, 255, 255, 255), YColor(18, 52, 86, 120)};
    // Each colour's text, read back, must give all four channels again.
    for (const YColor& c : colors)
        EXPECT_EQ(YColor::FromText(c.ToText()), c);
}

TEST(YColorTest, IntegerFormIsLittleEndian)
{
    EXPECT_EQ(YColor::FromUInt32(0xFFFFFFFF), YColor(255, 255, 255, 255));
    // Red is the lowest byte, so the top byte 0xF0 is alpha 240.
    EXPECT_EQ(YColor::FromUInt32(0xF0000000), YColor(0, 0, 0, 240));
    EXPECT_EQ(YColor(1, 2, 3, 4).ToUInt32(), 0x04030201u);
}

struct HsvCase
{
    YColor rgb;
    uint8_t h, s, v;
};

TEST(YColorTest, GetHSVPlacesPrimariesOnA256StepCircle)
{
    // Hue runs 0 … 255 round the circle: green at 85 and blue at 170 are thirds of it. For (200,
    // 100, 50), v = 200, s = 150 × 255 / 200 = 191, and the hue sits a third of the way into the
    // first sector, 14.
    const HsvCase cases[] = {
        {YColor(255, 0, 0), 0, 255, 255},    {YColor(0, 255, 0), 85, 255, 255},    {YColor(0, 0, 255), 170, 255, 255},
        {YColor(255, 255, 0), 42, 255, 255}, {YColor(255, 0, 255), 214, 255, 255}, {YColor(0, 255, 255), 127, 255, 255},
        {YColor(128, 128, 128), 0, 0, 128},  {YColor(0, 0, 0), 0, 0, 0},           {YColor(200, 100, 50), 14, 191, 200},
    };
    for (const HsvCase& c : cases)
    {
        // Starting at 1 shows that GetHSV writes every output, zeros included.
        uint8_t h = 1, s = 1, v = 1;
        c.rgb.GetHSV(h, s, v);
        EXPECT_EQ(h, c.h) << c.rgb.ToText();
        EXPECT_EQ(s, c.s) << c.rgb.ToText();
        EXPECT_EQ(v, c.v) << c.rgb.ToText();
    }
}

TEST(YColorTest, SetHSVCutsTheCircleIntoSixSectorsAndKeepsAlpha)
{
    // Sector edges round: hue 85 gives red 1, and hue 255 wraps back past red with blue 5; with
    // saturation 0 the hue 123 is ignored and all channels equal v.
    const HsvCase cases[] = {
        {YColor(255, 0, 0, 33), 0, 255, 255},   {YColor(1, 255, 0, 33), 85, 255, 255},
        {YColor(0, 3, 255, 33), 170, 255, 255}, {YColor(255, 0, 5, 33), 255, 255, 255},
        {YColor(77, 77, 77, 33), 123, 0, 77},   {YColor(200, 99, 50, 33), 14, 191, 200},
    };
    for (const HsvCase& c : cases)
    {
        // Every channel but alpha starts at 9, so each must be overwritten while alpha 33
        // survives.
        YColor color(9, 9, 9, 33);
        color.SetHSV(c.h, c.s, c.v);
        EXPECT_EQ(color, c.rgb) << int(c.h) << " " << int(c.s) << " " << int(c.v);
    }
}

TEST(YColorTest, MakeContrastingBrightensDarkAndBlackensBrightColours)
{
    // Dark colours are scaled so their largest channel becomes 255, keeping ratios (50 becomes
    // 127); a colour whose largest channel is 128 counts as bright and turns black.
    const std::pair<YColor, YColor> cases[] = {
        {YColor(0, 0, 0, 10), YColor(255, 255, 255, 10)},
        {YColor(100, 50, 0, 10), YColor(255, 127, 0, 10)},
        {YColor(128, 20, 20, 10), YColor(0, 0, 0, 10)},
    };
    for (const auto& [in, out] : cases)
    {
        YColor c = in;
        c.MakeContrasting();
        EXPECT_EQ(c, out) << in.ToText();
    }
}

TEST(YColorTest, InvertBrightnessMirrorsTheValue)
{
    // Value v becomes 255 - v with channels scaled alike: 200 → 55 and 100 → 27.
    const std::pair<YColor, YColor> cases[] = {
        {YColor(255, 255, 255, 7), YColor(0, 0, 0, 7)},
        {YColor(0, 0, 0, 7), YColor(255, 255, 255, 7)},
        {YColor(200, 100, 0, 7), YColor(55, 27, 0, 7)},
    };
    for (const auto& [in, out] : cases)
    {
        YColor c = in;
        c.InvertBrightness();
        EXPECT_EQ(c, out) << in.ToText();
    }
}

} // namespace
