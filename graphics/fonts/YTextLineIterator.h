// YTextLineIterator: the line layout of plain text in a box, in one font. It breaks the text
// into lines (at blanks, at line feeds, or not at all in single-line mode), measures them,
// places the block vertically and each line horizontally, and hands the lines out one by one
// with the pen position and the justification spacing. Drawers and text kernels draw through
// it; content records measure with it. One iterator and its cursor serve one call.
//
// Drawing protocol: Start; then while CurrentLine < LineCount: while HasCharacters, take
// NextCharacter; codes below 32 other than tab take no room; else draw the glyph with its left
// bearing at X and the line's top at Y + LineAscent - font ascent, advance X by the glyph's
// advance plus ExtraPerCharacter and, for a code of 32 or below, by TakeJustificationShare;
// when the line has nothing left, stop if IsBelowBox, else NextLine and CurrentLine + 1.
#pragma once

#include <cstdint>

#include "foundation/containers/YRectT.h"
#include "foundation/text/YString.h"

class YFont;

// Text layout flags of the iterator and of the drawers' text output.
enum YTextFlags : uint8_t
{
    YTextCenter = 0x01,     // each line centred
    YTextRight = 0x02,      // each line aligned right
    YTextJustify = 0x03,    // both bits: lines that do not end a paragraph fill the width
    YTextBottom = 0x04,     // the block aligned to the box's bottom
    YTextVCenter = 0x08,    // the block centred vertically (before YTextBottom)
    YTextSingleLine = 0x10, // no wrapping: the text up to its first line feed
};

// What the iterator reads: the text, the font that measures it and the read position. Holds a
// reference to the text for its lifetime.
struct YStringCursor
{
    YStringCursor(const YString& text, const YFont* font) : Text(text), Font(font) {}

    bool IsAtEnd() const { return Position >= Text.GetLength(); }

    YString Text;
    const YFont* Font;
    int32_t Position = 0;
};

class YTextLineIterator
{
public:
    // The largest coordinate of an unbounded layout box (2^31 - 3).
    static constexpr int32_t LargestCoordinate = 2147483645;

    // Lays the whole text out once (line count, total height, widest line), places the block
    // vertically and makes the first line current.
    void Start(const YRectT<int>& box, YStringCursor& cursor, uint8_t flags);
    // Makes the next line current and puts the cursor at its first character; nothing happens
    // when no character is left.
    void NextLine();
    // The widest run of characters above 32; leaves the cursor at the end of the text.
    static int32_t GetLongestWordWidth(YStringCursor& cursor);

    // Drawing helpers of the protocol above.

    // True while the current line has characters left to take.
    bool HasCharacters() const { return !Cursor->IsAtEnd() && GlyphCount > 0; }
    // The next character of the current line (a code unit, or a byte of an 8-bit text).
    uint32_t NextCharacter();
    // The next share of the justification width for a blank: remainder / spaces left.
    int32_t TakeJustificationShare();
    // True when the line after the current one would start below the box.
    bool IsBelowBox() const { return Box.y2 < NextLineTop; }

    int32_t GetLineCount() const { return LineCount; }
    int32_t GetTotalHeight() const { return TotalHeight; }
    int32_t GetWidestLine() const { return WidestLine; }

    // The layout record; the caller advances X, Y, GlyphCount, SpaceCount, the justification
    // remainder and CurrentLine while drawing.
    int32_t X = 0;
    int32_t Y = 0;
    int32_t LineAscent = -1;
    int32_t LineWidth = 0;
    int32_t LineHeight = 0;
    int32_t MeasuredLineHeight = 0;
    int32_t GlyphCount = 0;
    int32_t Consumed = 0;
    bool EndsWithLineFeed = false;
    bool EndOfText = false;
    YStringCursor* Cursor = nullptr;
    int32_t SpaceCount = 0;
    int32_t JustificationRemainder = 0;
    int32_t ExtraPerCharacter = 0;
    YRectT<int> Box;
    int32_t NextLineTop = 0;
    int32_t BoxWidth = 0;
    int32_t BoxHeight = 0;
    int32_t NextLineStart = 0;
    int32_t TotalHeight = 0;
    int32_t WidestLine = 0;
    int32_t LineCount = 0;
    int32_t CurrentLine = 0;
    uint8_t Flags = 0;

private:
    // Measures one line from the position with the box width as the limit.
    void MeasureLine(int32_t start);
    // Measures the single line of single-line mode.
    void MeasureSingleLine();
    // Line height and ascent of the font, taken when a character is read.
    void TakeFontMetrics();
};
