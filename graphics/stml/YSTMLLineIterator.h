// The line layout of a rich-text paragraph: YSTMLRunCursor reads the paragraph's runs as one
// sequence of positions (an inline object is one position), YSTMLLineIterator breaks them into
// lines inside a box, aligns and justifies the lines and hands out one YSTMLLineItem per drawn
// character or object. Cursor and iterator live on the stack for one operation; the paragraph
// must outlive them.
#pragma once

#include <cstdint>

#include "foundation/containers/YRectT.h"
#include "graphics/colors/YColor.h"
#include "graphics/stml/YSTMLItem.h"

class YAlphaMask;
class YFont;
class YSTMLObject;
class YSTMLParagraph;
struct YSTMLRun;

class YSTMLRunCursor
{
public:
    // Starts at the first run (selected).
    YSTMLRunCursor(YSTMLContext& context, const YSTMLParagraph& paragraph);

    // Takes the current run's font and colour (an object run keeps those before it).
    void SelectRun();
    // False while the position is inside the current run; else moves on to the next run with
    // text, or answers true at the end of the paragraph.
    bool AtEnd();
    // The inline object at the position, or null.
    YSTMLObject* GetObject() const;
    // The character at the position; the position moves on.
    uint32_t NextChar();
    // Moves to the absolute position (the run that ends exactly there is chosen).
    void Seek(int32_t position);

    const YSTMLRun& GetRun() const;
    const YFont* GetFont() const { return Font; }
    const YColor& GetColor() const { return Color; }
    bool IsInverted() const { return Inverted; }
    YSTMLContext& GetContext() const { return Context; }

private:
    YSTMLContext& Context;
    const YSTMLParagraph& Paragraph;
    int32_t Position = 0;
    int32_t RunIndex = 0;
    const YFont* Font = nullptr;
    YColor Color;
    bool Inverted = false;
};

// One drawn character or object of a line.
struct YSTMLLineItem
{
    bool IsObject = false;
    // The object of an object item.
    YSTMLObject* Object = nullptr;
    // Where the glyph's mask goes.
    int32_t GlyphX = 0;
    int32_t GlyphY = 0;
    // The glyph's coverage (the font's), or null.
    const YAlphaMask* Mask = nullptr;
    // The character's or object's cell in the line.
    YRectT<int> Cell;
};

class YSTMLLineIterator
{
public:
    // Measures every line, places the block vertically and prepares the first line. flags are
    // the paragraph's.
    void Start(const YRectT<int>& box, YSTMLRunCursor& cursor, uint8_t flags);
    // The next item; false when the lines are used up or the next line starts below the box.
    bool NextItem(YSTMLLineItem& item);
    // The widest word (objects belong to words).
    static int32_t GetLongestWordWidth(YSTMLRunCursor& cursor);

    int32_t GetLineCount() const { return LineCount; }
    int32_t GetTotalHeight() const { return TotalHeight; }
    int32_t GetWidestLine() const { return WidestLine; }

    // One measured line.
    struct Line
    {
        int32_t Width = 0;
        int32_t Height = 0;
        // The tallest font in the line.
        int32_t TextHeight = 0;
        int32_t Ascent = 0;
        // Positions the line takes, and of these the ones drawn.
        int32_t Characters = 0;
        int32_t Output = 0;
        int32_t Blanks = 0;
        bool HardBreak = false;
        bool EndOfText = false;
    };

    // Measures the line from the cursor's position, no wider than the width.
    void NextLine(int32_t maximalWidth);
    // Measures the line from the cursor's position up to a line feed, without a limit.
    void MeasureSingleLine();
    const Line& GetLine() const { return Current; }

private:
    // Makes the next line current and puts the cursor at its first position.
    void PrepareLine();

    YSTMLRunCursor* Cursor = nullptr;
    YRectT<int> Box;
    int32_t BoxWidth = 0;
    int32_t BoxHeight = 0;
    uint8_t Flags = 0;
    Line Current;
    // The measurement of a single-line paragraph, kept from the start.
    Line Single;
    int32_t Gap = 0;
    int32_t Remainder = 0;
    int32_t OutputLeft = 0;
    int32_t BlanksLeft = 0;
    int32_t LineCount = 0;
    int32_t TotalHeight = 0;
    int32_t WidestLine = 0;
    int32_t Consumed = 0;
    int32_t CurrentLine = 0;
    int32_t NextLineY = 0;
    int32_t X = 0;
    int32_t Y = 0;
};
