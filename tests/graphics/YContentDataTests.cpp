#include <gtest/gtest.h>

#include <string>

#include "graphics/content/YContentData.h"
#include "tests/graphics/FontTestTools.h"

namespace
{

struct AlignCase
{
    int Alignment;
    YRectT<int> Rect;
    YVector2DT<int> Size;
    YRectT<int> Box;
};

TEST(YContentDataTest, AlignBoxPlacesTheBoxByTheAlignmentBits)
{
    const AlignCase cases[] = {
        {5, {0, 0, 14, 9}, {10, 4}, {0, 0, 14, 9}}, // left, top: the rectangle unchanged
        {5, {3, 4, 5, 6}, {100, 100}, {3, 4, 5, 6}},      {1, {0, 0, 14, 9}, {10, 4}, {0, 3, 14, 6}}, // left, centre
        {0, {0, 0, 14, 9}, {10, 4}, {2, 3, 11, 6}},                                                   // centred
        {2, {0, 0, 14, 9}, {10, 4}, {5, 3, 14, 6}},                                                   // right
        {0, {0, 0, 9, 9}, {13, 13}, {-1, -1, 11, 11}}, // larger than the rectangle
        {3, {0, 0, 14, 9}, {10, 4}, {0, 3, 14, 6}},    // left wins over right
        {8, {0, 0, 14, 9}, {10, 4}, {2, 6, 11, 9}},    // bottom
        {12, {0, 0, 14, 9}, {10, 4}, {2, 0, 11, 9}},   // top wins over bottom
        {10, {20, 30, 40, 50}, {5, 5}, {36, 46, 40, 50}},
    };
    for (const AlignCase& c : cases)
        EXPECT_EQ(YContentData::AlignBox(static_cast<YAlignment>(c.Alignment), c.Rect, c.Size), c.Box)
            << "alignment " << c.Alignment;
}

struct MeasureCase
{
    const char* Text;
    uint8_t Flags;
    int32_t Width;       // for the height at a width
    int32_t Height;      // expected height at that width
    int32_t WidthUsed;   // expected widest line at that width
    int32_t HeightLimit; // for the width at a height
    int32_t WidthForHeight;
    int32_t MinimalWidth;
};

// Every character 10 pixels wide, lines 12 pixels high.
TEST(YContentDataTest, TextMeasuresFollowTheLineLayout)
{
    const YFixedAdvanceFont font;
    const MeasureCase cases[] = {
        {"aaa bbb ccc", 0, 70, 24, 70, 24, 70, 30},
        {"aaa bbb ccc", 0, 1000, 12, 110, 12, 110, 30},
        // Lower than one line: the natural width.
        {"aaa bbb ccc", 0, 30, 36, 30, 5, 110, 30},
        {"abcdef", 0, 30, 24, 30, 12, 60, 60},
        // Single line: one line's height at any width; the widest line; the first line.
        {"aaa bbb ccc", YTextSingleLine, 5, 12, 110, 12, 110, 110},
        {"ab\nabcd", YTextSingleLine, 5, 12, 20, 100, 40, 20},
        {"ab\nabcd", 0, 100, 24, 40, 100, 40, 40},
        {"", 0, 100, 0, 0, 100, 0, 0},
        {"", YTextSingleLine, 100, 0, 0, 100, 0, 0},
    };
    for (const MeasureCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.Text) + " flags " + std::to_string(c.Flags));
        YStringCursor cursor(c.Text, &font);
        int32_t used = -1;
        EXPECT_EQ(YContentData::GetTextHeightForWidth(cursor, c.Width, &used, c.Flags), c.Height);
        EXPECT_EQ(used, c.WidthUsed);
        EXPECT_EQ(YContentData::GetTextHeightForWidth(cursor, c.Width, nullptr, c.Flags), c.Height);
        EXPECT_EQ(YContentData::GetTextWidthForHeight(cursor, c.HeightLimit, c.Flags), c.WidthForHeight);
        EXPECT_EQ(YContentData::GetTextMinimalWidth(cursor, c.Flags), c.MinimalWidth);
    }
}

TEST(YContentDataTest, WidthForHeightFindsTheNarrowestFittingWidth)
{
    const YFixedAdvanceFont font;
    YStringCursor cursor("one two three four five six", &font);
    for (int32_t lines = 1; lines <= 6; ++lines)
    {
        const int32_t width = YContentData::GetTextWidthForHeight(cursor, lines * 12, 0);
        int32_t used = 0;
        EXPECT_LE(YContentData::GetTextHeightForWidth(cursor, width, &used, 0), lines * 12) << lines;
        EXPECT_EQ(used, width);
        if (width > 50)
        {
            EXPECT_GT(YContentData::GetTextHeightForWidth(cursor, width - 1, nullptr, 0), lines * 12) << lines;
        }
    }
}

} // namespace
