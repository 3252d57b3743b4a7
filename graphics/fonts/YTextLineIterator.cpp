/*
 * Lays plain text out in a box line by line. Start measures every line once with MeasureLine, or
 * with MeasureSingleLine in single-line mode, to get the line count, total height and widest line,
 * and places the block vertically. NextLine then measures each line again as it becomes current
 * and sets its pen position and justification spacing. The measures report through shared fields
 * (Consumed, GlyphCount, LineWidth, SpaceCount and the end flags). Callers reset those fields
 * first, because MeasureLine only sets the end flags to true and counts SpaceCount on from its
 * current value.
 */
#include "graphics/fonts/YTextLineIterator.h"

#include <algorithm>

#include "graphics/fonts/YFont.h"

namespace
{

int32_t Extent(int32_t first, int32_t last)
{
    return static_cast<int32_t>(static_cast<int64_t>(last) + 1 - first);
}

} // namespace

void YTextLineIterator::TakeFontMetrics()
{
    // Any measure that reads a character copies LineHeight into MeasuredLineHeight, so it stays 0
    // only when no character was read.
    LineHeight = Cursor->Font->GetLineHeight() + Cursor->Font->VerticalSpace;
    MeasuredLineHeight = LineHeight;
    LineAscent = Cursor->Font->GetAscent();
}

void YTextLineIterator::MeasureLine(int32_t start)
{
    const YString& text = Cursor->Text;
    const int32_t length = text.GetLength();
    MeasuredLineHeight = 0;
    int32_t width = 0;
    // The last break opportunity: characters up to and including it, and the width before it.
    int32_t breakCount = 0;
    int32_t breakWidth = 0;
    bool breakAtBlank = false;
    int32_t position = start;
    for (;;)
    {
        // When start is already at the end, Consumed is 0, which Start and NextLine take as no
        // line left.
        if (position >= length)
        {
            EndOfText = true;
            EndsWithLineFeed = true;
            Consumed = GlyphCount = position - start;
            LineWidth = width;
            break;
        }
        const uint32_t c = YFont::CharacterAt(text, position);
        TakeFontMetrics();
        // Every code up to 32 is a break opportunity; breakCount counts the characters up to and
        // including it.
        if (c <= 32)
        {
            breakCount = position - start + 1;
            breakWidth = width;
            breakAtBlank = c == 32 || c == 9;
            // A line feed ends the line: it is consumed but not counted as a glyph, and it takes
            // no width.
            if (c == 10)
            {
                EndsWithLineFeed = true;
                Consumed = position - start + 1;
                GlyphCount = position - start;
                LineWidth = width;
                break;
            }
            // Other control codes take no room and are skipped, but they stay break points.
            if (!breakAtBlank)
            {
                ++position;
                continue;
            }
            ++SpaceCount;
        }
        const int32_t advance = Cursor->Font->GetGlyph(c)->AdvanceX;
        // With advances of 10 and BoxWidth 45, "ab cd" overflows at d (40 + 10 > 45). It wraps
        // after the blank: Consumed 3, GlyphCount 2, LineWidth 20, and SpaceCount falls back to 0.
        // The next line starts at "cd".
        if (static_cast<int64_t>(width) + advance > BoxWidth)
        {
            if (breakCount > 0)
            {
                // The line wraps at its last blank, which is not drawn.
                Consumed = breakCount;
                GlyphCount = breakCount - 1;
                if (breakAtBlank)
                    --SpaceCount;
                LineWidth = breakWidth;
            }
            else
            {
                // With no break point, the line is cut before the character that does not fit.
                Consumed = GlyphCount = position - start;
                LineWidth = width;
            }
            break;
        }
        width += advance;
        ++position;
    }
    // A line that read no character takes LineHeight - 1 as its ascent, from whatever LineHeight
    // the last read left.
    if (MeasuredLineHeight == 0)
        LineAscent = LineHeight - 1;
}

void YTextLineIterator::MeasureSingleLine()
{
    const YString& text = Cursor->Text;
    const int32_t length = text.GetLength();
    MeasuredLineHeight = 0;
    int32_t width = 0;
    int32_t position = 0;
    // Stops at the first line feed. Codes below 32 other than tab are skipped without width, and
    // blanks and tabs are counted as spaces and measured.
    for (; position < length; ++position)
    {
        const uint32_t c = YFont::CharacterAt(text, position);
        TakeFontMetrics();
        if (c == 10)
            break;
        if (c < 32 && c != 9)
            continue;
        if (c == 32 || c == 9)
            ++SpaceCount;
        width += Cursor->Font->GetGlyph(c)->AdvanceX;
    }
    GlyphCount = position;
    // When the whole text was read, a final code from 1 to 32 is not drawn: "ab " gives 2 glyphs,
    // while LineWidth still includes the blank's advance.
    if (position == length && length > 0)
    {
        const uint32_t last = YFont::CharacterAt(text, length - 1);
        if (last >= 1 && last <= 32)
            --GlyphCount;
    }
    Consumed = GlyphCount;
    LineWidth = width;
    EndOfText = true;
    EndsWithLineFeed = true;
    if (MeasuredLineHeight == 0)
        LineAscent = LineHeight - 1;
}

void YTextLineIterator::Start(const YRectT<int>& box, YStringCursor& cursor, uint8_t flags)
{
    // The box and the counters.
    Cursor = &cursor;
    Box = box;
    Flags = flags;
    BoxWidth = Extent(box.x1, box.x2);
    BoxHeight = Extent(box.y1, box.y2);
    SpaceCount = 0;
    JustificationRemainder = 0;
    ExtraPerCharacter = 0;
    LineHeight = 0;
    MeasuredLineHeight = 0;
    LineAscent = -1;
    EndOfText = false;
    EndsWithLineFeed = false;
    LineCount = 0;
    TotalHeight = 0;
    WidestLine = 0;

    // Every line measured once.
    if ((flags & YTextSingleLine) != 0)
    {
        // Counts one line even for an empty text.
        MeasureSingleLine();
        LineCount = 1;
        TotalHeight = LineHeight;
        WidestLine = LineWidth;
    }
    else
    {
        int32_t start = 0;
        for (;;)
        {
            // Reset before each measure, since MeasureLine never clears these.
            SpaceCount = 0;
            EndOfText = false;
            EndsWithLineFeed = false;
            MeasureLine(start);
            // Consumed is 0 only when start has reached the end of the text.
            if (Consumed == 0)
                break;
            ++LineCount;
            TotalHeight += LineHeight;
            WidestLine = std::max(WidestLine, LineWidth);
            start += Consumed;
            if (EndOfText)
                break;
        }
    }

    // The block placed vertically; a block taller than the box starts at its top.
    int32_t offset = 0;
    // VCenter is checked before Bottom. For BoxHeight 100 and TotalHeight 40, the offset is 30
    // when centred and 60 at the bottom.
    if ((flags & YTextVCenter) != 0)
        offset = (BoxHeight - TotalHeight) / 2;
    else if ((flags & YTextBottom) != 0)
        offset = BoxHeight - TotalHeight;
    NextLineTop = box.y1 + std::max(offset, 0);

    // The first line made current.
    NextLineStart = 0;
    CurrentLine = 0;
    NextLine();
}

void YTextLineIterator::NextLine()
{
    Cursor->Position = NextLineStart;
    if ((Flags & YTextSingleLine) == 0)
    {
        SpaceCount = 0;
        ExtraPerCharacter = 0;
        JustificationRemainder = 0;
        EndsWithLineFeed = false;
        EndOfText = false;
        MeasureLine(NextLineStart);
    }
    // With no line left, X, Y and NextLineTop keep their earlier values.
    if (Consumed == 0)
        return;
    const int32_t lineStart = NextLineStart;
    NextLineStart += Consumed;

    // Horizontal placement and justification.
    const int32_t free = BoxWidth - LineWidth;
    switch (Flags & YTextJustify)
    {
        case YTextCenter: X = Box.x1 + ((free + 1) >> 1); break;
        case YTextRight: X = Box.x1 + free; break;
        case YTextJustify:
            X = Box.x1;
            // Only wrapped lines are stretched. With free 7 and Consumed 4, each character gets 2
            // extra and the remainder is 1, handed out through TakeJustificationShare.
            if (!EndOfText && !EndsWithLineFeed)
            {
                ExtraPerCharacter = Consumed < 2 ? 0 : free / (Consumed - 1);
                JustificationRemainder = free - (Consumed - 1) * ExtraPerCharacter;
            }
            break;
        default: X = Box.x1; break;
    }
    Y = NextLineTop;
    NextLineTop += LineHeight;
    // The cursor goes back to the line's first character for NextCharacter.
    Cursor->Position = lineStart;
}

uint32_t YTextLineIterator::NextCharacter()
{
    const uint32_t c = YFont::CharacterAt(Cursor->Text, Cursor->Position);
    ++Cursor->Position;
    // HasCharacters stops at GlyphCount 0, so a line's wrapping blank or line feed is never handed
    // out.
    --GlyphCount;
    return c;
}

int32_t YTextLineIterator::TakeJustificationShare()
{
    if (SpaceCount <= 0)
        return 0;
    // The remainder is spread evenly over the spaces left: 5 over 3 spaces gives 1, then 2, then
    // 2.
    const int32_t share = JustificationRemainder / SpaceCount;
    JustificationRemainder -= share;
    --SpaceCount;
    return share;
}

int32_t YTextLineIterator::GetLongestWordWidth(YStringCursor& cursor)
{
    int32_t longest = 0;
    int32_t word = 0;
    const int32_t length = cursor.Text.GetLength();
    // Starts from 0 whatever the cursor's position was; an empty text gives 0.
    for (cursor.Position = 0; cursor.Position < length; ++cursor.Position)
    {
        const uint32_t c = YFont::CharacterAt(cursor.Text, cursor.Position);
        // Any code up to 32 ends a word and takes no width.
        if (c <= 32)
        {
            word = 0;
            continue;
        }
        word += cursor.Font->GetGlyph(c)->AdvanceX;
        longest = std::max(longest, word);
    }
    return longest;
}
