/*
 * Lays out a paragraph in two passes over its positions, read through the run cursor. Start
 * measures every line (NextLine, or MeasureSingleLine for single-line paragraphs) to get the line
 * count, total height and widest line, and then places the block vertically. NextItem then makes
 * each line current again through PrepareLine, which computes the alignment offset or the
 * justification spacing, and hands out the line's drawn positions one at a time. Measuring reads
 * past a line's end, so both passes seek the cursor by absolute position, and AtEnd must be asked
 * before each read to step across run boundaries.
 */
#include "graphics/stml/YSTMLLineIterator.h"

#include <algorithm>

#include "graphics/drawing/YDrawer.h"
#include "graphics/fonts/YFont.h"
#include "graphics/stml/YSTMLParagraph.h"

namespace
{

constexpr int32_t Unbounded = INT32_MAX;

int32_t LineHeightOf(const YFont* font)
{
    return font != nullptr ? font->GetLineHeight() + font->VerticalSpace : 0;
}

int32_t AscentOf(const YFont* font)
{
    return font != nullptr ? font->GetAscent() : 0;
}

int32_t AdvanceOf(const YFont* font, uint32_t code)
{
    return font != nullptr ? font->GetGlyph(code)->AdvanceX : 0;
}

// The line grows to hold characters of the font.
void TakeFont(YSTMLLineIterator::Line& line, const YFont* font)
{
    line.Height = std::max(line.Height, LineHeightOf(font));
    line.TextHeight = std::max(line.TextHeight, LineHeightOf(font));
    line.Ascent = std::max(line.Ascent, AscentOf(font));
}

bool IsBlank(uint32_t code)
{
    return code == ' ' || code == '\t';
}

} // namespace

// Cursor

YSTMLRunCursor::YSTMLRunCursor(YSTMLContext& context, const YSTMLParagraph& paragraph)
    : Context(context), Paragraph(paragraph)
{
    if (Paragraph.GetRunCount() > 0)
        SelectRun();
    else
        Position = Unbounded;
}

const YSTMLRun& YSTMLRunCursor::GetRun() const
{
    return Paragraph.GetRun(RunIndex);
}

void YSTMLRunCursor::SelectRun()
{
    const YSTMLRun& run = GetRun();
    if (run.Object == nullptr)
    {
        YDrawer& drawer = *Context.Drawer;
        // A run colour or font of -1 falls back to the context's. The alpha is scaled by the run's
        // opacity in 1/256 steps, so alpha 255 at opacity 128 becomes 128.
        Color = run.Color == -1 ? Context.Color : drawer.GetStdColor(static_cast<YStdColor>(run.Color));
        Color.A = static_cast<uint8_t>(((Color.A + 1) * run.Opacity) >> 8);
        Font = drawer.GetStdFont(static_cast<YStdFont>(run.Font == -1 ? Context.Font : run.Font));
    }
    Inverted = run.Inverted;
}

bool YSTMLRunCursor::AtEnd()
{
    if (Position == Unbounded)
        return true;
    if (Position < GetRun().Text.GetLength())
        return false;
    // Empty runs are skipped, and the next run with text becomes current at its position 0.
    // NextChar never crosses runs itself: at a run's end it returns 0 without moving.
    for (int index = RunIndex + 1; index < Paragraph.GetRunCount(); index++)
    {
        if (Paragraph.GetRun(index).Text.IsEmpty())
            continue;
        RunIndex = index;
        Position = 0;
        SelectRun();
        return false;
    }
    Position = Unbounded;
    return true;
}

YSTMLObject* YSTMLRunCursor::GetObject() const
{
    if (Position == Unbounded || Position >= GetRun().Text.GetLength())
        return nullptr;
    return GetRun().Object.get();
}

uint32_t YSTMLRunCursor::NextChar()
{
    const YString& text = GetRun().Text;
    if (Position == Unbounded || Position >= text.GetLength())
        return 0;
    return YFont::CharacterAt(text, Position++);
}

void YSTMLRunCursor::Seek(int32_t position)
{
    for (int index = 0; index < Paragraph.GetRunCount(); index++)
    {
        const int32_t length = Paragraph.GetRun(index).Text.GetLength();
        // A position equal to a run's length stays at that run's end. Example: with runs of 3 and
        // 4 characters, Seek(3) gives run 0 at 3 and Seek(5) gives run 1 at 2. A position past the
        // text gives the end state.
        if (length >= position)
        {
            RunIndex = index;
            Position = position;
            SelectRun();
            return;
        }
        position -= length;
    }
    Position = Unbounded;
}

// Line iterator

void YSTMLLineIterator::NextLine(int32_t maximalWidth)
{
    YSTMLRunCursor& cursor = *Cursor;
    Line line;
    // An exhausted cursor yields a line of zero characters, and that line ends Start's measuring
    // loop.
    if (cursor.AtEnd())
    {
        line.HardBreak = line.EndOfText = true;
        Current = line;
        return;
    }
    int64_t width = 0;
    int32_t count = 0;
    int32_t breakAt = 0;
    bool hasCharacter = false;
    // The line as it stood at the last break character.
    Line atBreak;
    for (;;)
    {
        if (YSTMLObject* object = cursor.GetObject())
        {
            // Objects are no break points; one that does not fit goes to the next line.
            const YVector2DT<int> size = object->GetNaturalSize(cursor.GetContext());
            if (width + size.x > maximalWidth)
                break;
            line.Height = std::max(line.Height, size.y);
            width += size.x;
            cursor.NextChar();
        }
        else
        {
            const uint32_t code = cursor.NextChar();
            const YFont* font = cursor.GetFont();
            TakeFont(line, font);
            hasCharacter = true;
            bool measured = true;
            if (code <= 32)
            {
                // The snapshot is taken before this character's advance and before it counts as a
                // blank. A line that ends here therefore excludes the break character's width,
                // while breakAt counts that character as taken.
                atBreak = line;
                atBreak.Width = static_cast<int32_t>(width);
                breakAt = count + 1;
                if (code == '\n')
                {
                    // The line feed is left out of count but included in breakAt, so the rewind
                    // below makes it the line's last position, which is not drawn.
                    line.HardBreak = true;
                    break;
                }
                // Control characters other than line feed, space and tab are break points that
                // take no width.
                measured = IsBlank(code);
                if (measured)
                    line.Blanks++;
            }
            if (measured)
            {
                const int32_t advance = AdvanceOf(font, code);
                // A character that overflows ends the line without being counted; the cursor has
                // read it, but every caller seeks by absolute position before the next line.
                if (width + advance > maximalWidth)
                    break;
                width += advance;
            }
        }
        count++;
        if (cursor.AtEnd())
        {
            line.HardBreak = line.EndOfText = true;
            break;
        }
    }

    // At the end of the text the whole rest is kept, even after break points; otherwise a line
    // with no break point is cut between characters. When the first position is an object or a
    // non-blank character wider than the line, Characters is 0 and Start stops measuring there.
    if (!line.EndOfText && breakAt > 0)
    {
        // The line ends at its last break character, which is not drawn; an ending blank is
        // never widened.
        const bool hardBreak = line.HardBreak;
        line = atBreak;
        line.HardBreak = hardBreak;
        line.Characters = breakAt;
        line.Output = breakAt - 1;
    }
    else
    {
        line.Characters = line.Output = count;
        line.Width = static_cast<int32_t>(std::min<int64_t>(width, Unbounded));
    }
    if (!hasCharacter)
        line.Ascent = line.Height - 1;
    Current = line;
}

void YSTMLLineIterator::MeasureSingleLine()
{
    YSTMLRunCursor& cursor = *Cursor;
    Line line;
    int64_t width = 0;
    int32_t count = 0;
    bool hasCharacter = false;
    bool endsInBlank = false;
    for (;;)
    {
        if (cursor.AtEnd())
        {
            line.HardBreak = line.EndOfText = true;
            line.Characters = count;
            // A blank or control character at the end is not drawn; its advance stays.
            line.Output = endsInBlank ? count - 1 : count;
            break;
        }
        if (YSTMLObject* object = cursor.GetObject())
        {
            const YVector2DT<int> size = object->GetNaturalSize(cursor.GetContext());
            width += size.x;
            line.Height = std::max(line.Height, size.y);
            cursor.NextChar();
            endsInBlank = false;
            count++;
            continue;
        }
        const uint32_t code = cursor.NextChar();
        const YFont* font = cursor.GetFont();
        TakeFont(line, font);
        hasCharacter = true;
        // Unlike in NextLine, the line feed is not counted here. A single-line paragraph is
        // measured only up to its first line feed.
        if (code == '\n')
        {
            line.HardBreak = true;
            line.Characters = line.Output = count;
            break;
        }
        if (IsBlank(code))
            line.Blanks++;
        // Space and tab are measured, other control characters are not; every code up to 32 marks
        // the line as ending in a blank until a later position follows.
        if (code >= 32 || code == '\t')
            width += AdvanceOf(font, code);
        endsInBlank = code <= 32;
        count++;
    }
    line.Width = static_cast<int32_t>(std::min<int64_t>(width, Unbounded));
    if (!hasCharacter)
        line.Ascent = line.Height - 1;
    Current = line;
}

void YSTMLLineIterator::Start(const YRectT<int>& box, YSTMLRunCursor& cursor, uint8_t flags)
{
    Cursor = &cursor;
    Box = box;
    // Sizes are computed in 64 bits and clamped to 0..INT32_MAX, so a box with x2 below x1 has
    // width 0.
    BoxWidth = static_cast<int32_t>(std::clamp<int64_t>(int64_t(box.x2) - box.x1 + 1, 0, Unbounded));
    BoxHeight = static_cast<int32_t>(std::clamp<int64_t>(int64_t(box.y2) - box.y1 + 1, 0, Unbounded));
    Flags = flags;
    LineCount = TotalHeight = WidestLine = 0;
    CurrentLine = 0;
    OutputLeft = 0;

    // Step 1: every line measured once.
    if ((Flags & YSTMLParagraph::SingleLine) != 0)
    {
        // The measurement is kept in Single and marked as ending the text; PrepareLine hands it
        // out for the first line only.
        cursor.Seek(0);
        MeasureSingleLine();
        Single = Current;
        Single.EndOfText = Single.HardBreak = true;
        LineCount = 1;
        TotalHeight = Single.Height;
        WidestLine = Single.Width;
    }
    else
    {
        int64_t consumed = 0;
        int64_t total = 0;
        for (;;)
        {
            cursor.Seek(static_cast<int32_t>(consumed));
            NextLine(BoxWidth);
            if (Current.Characters == 0)
                break;
            LineCount++;
            total += Current.Height;
            WidestLine = std::max(WidestLine, Current.Width);
            consumed += Current.Characters;
            if (Current.EndOfText)
                break;
        }
        TotalHeight = static_cast<int32_t>(std::min<int64_t>(total, Unbounded));
    }

    // Step 2: the block placed vertically.
    int32_t top = 0;
    // A negative top, from a block higher than the box, is raised to 0, so an overflowing block
    // starts at the top. Example: in a box 100 high, a block of 40 gets top 30 when centred and 60
    // when bottom-aligned.
    if ((Flags & YSTMLParagraph::AlignVCenter) != 0)
        top = (BoxHeight - TotalHeight) / 2;
    else if ((Flags & YSTMLParagraph::AlignBottom) != 0)
        top = BoxHeight - TotalHeight;
    NextLineY = static_cast<int32_t>(std::min<int64_t>(int64_t(box.y1) + std::max(top, 0), Unbounded));

    // Step 3: the first line.
    Consumed = 0;
    PrepareLine();
}

void YSTMLLineIterator::PrepareLine()
{
    YSTMLRunCursor& cursor = *Cursor;
    cursor.Seek(Consumed);
    // In a single-line paragraph every line after the first is an empty end-of-text line, so only
    // the measured line is drawn.
    if ((Flags & YSTMLParagraph::SingleLine) != 0 && Consumed == 0)
        Current = Single;
    else if ((Flags & YSTMLParagraph::SingleLine) != 0)
        Current = Line{0, 0, 0, 0, 0, 0, 0, true, true};
    else
        NextLine(BoxWidth);
    OutputLeft = 0;
    BlanksLeft = 0;
    Gap = 0;
    Remainder = 0;
    if (Current.Characters == 0)
        return;

    const int32_t start = Consumed;
    Consumed += Current.Characters;
    // missing is negative when the line is wider than the box, and then centred and right-aligned
    // lines start left of x1. Centring rounds the offset up, so missing 5 gives 3.
    const int32_t missing = BoxWidth - Current.Width;
    int64_t offset = 0;
    switch (Flags & YSTMLParagraph::AlignmentMask)
    {
        case YSTMLParagraph::AlignCenter: offset = (int64_t(missing) + 1) >> 1; break;
        case YSTMLParagraph::AlignRight: offset = missing; break;
        case YSTMLParagraph::AlignJustify:
            // Lines that end the text or a passage keep their natural spacing.
            if (!Current.HardBreak)
            {
                const int32_t characters = Current.Characters;
                // Gap is added after every drawn item, and Remainder is later shared among the
                // blanks. Example: missing 10 over 5 positions gives Gap 10 / 4 = 2 and Remainder
                // 10 - 4 * 2 = 2.
                Gap = characters >= 2 ? missing / (characters - 1) : 0;
                Remainder = missing - (characters - 1) * Gap;
            }
            break;
        default: break;
    }
    X = YSTMLClamp(Box.x1 + offset);
    Y = NextLineY;
    NextLineY = static_cast<int32_t>(std::min<int64_t>(int64_t(NextLineY) + Current.Height, Unbounded));
    OutputLeft = Current.Output;
    BlanksLeft = Current.Blanks;
    // Measuring moved the cursor past the line, so it goes back to the line's first position for
    // NextItem.
    cursor.Seek(start);
}

bool YSTMLLineIterator::NextItem(YSTMLLineItem& item)
{
    YSTMLRunCursor& cursor = *Cursor;
    while (CurrentLine < LineCount)
    {
        if (OutputLeft > 0 && !cursor.AtEnd())
        {
            OutputLeft--;
            item = YSTMLLineItem();
            int64_t advance = 0;
            int64_t down = 0;
            if (YSTMLObject* object = cursor.GetObject())
            {
                item.IsObject = true;
                item.Object = object;
                advance = object->GetNaturalSize(cursor.GetContext()).x;
                cursor.NextChar();
            }
            else
            {
                const uint32_t code = cursor.NextChar();
                // Control characters other than tab use up an output position but produce no item
                // and add neither advance nor Gap.
                if (code < 32 && code != '\t')
                    continue;
                const YFont* font = cursor.GetFont();
                if (font != nullptr)
                {
                    const YGlyph* glyph = font->GetGlyph(code);
                    if (glyph->Mask != nullptr)
                    {
                        item.Mask = glyph->Mask.get();
                        item.GlyphX = YSTMLClamp(int64_t(X) + glyph->LeftBearing);
                        // Shifting by the line's ascent minus the font's ascent puts glyphs of
                        // smaller fonts on the line's common baseline.
                        item.GlyphY = YSTMLClamp(int64_t(Y) + Current.Ascent + glyph->TopOffset - font->GetAscent());
                    }
                    advance = glyph->AdvanceX;
                    down = glyph->AdvanceY;
                }
                if (IsBlank(code) && BlanksLeft > 0)
                {
                    // Each blank takes an equal share of what is left, so later blanks get the
                    // rounding: a Remainder of 2 over 3 blanks gives 0, 1, 1.
                    const int32_t share = Remainder / BlanksLeft;
                    advance += share;
                    Remainder -= share;
                    BlanksLeft--;
                }
            }
            // The cell spans the line's full height. X then moves by the advance plus Gap, and Y
            // by the glyph's vertical advance.
            item.Cell = YRectT<int>(X, Y, YSTMLClamp(X + advance - 1), YSTMLClamp(int64_t(Y) + Current.Height - 1));
            X = YSTMLClamp(X + advance + Gap);
            Y = YSTMLClamp(Y + down);
            return true;
        }
        // The line is used up: the next one, unless it starts below the box.
        if (NextLineY > Box.y2)
        {
            CurrentLine = LineCount;
            return false;
        }
        PrepareLine();
        CurrentLine++;
    }
    return false;
}

int32_t YSTMLLineIterator::GetLongestWordWidth(YSTMLRunCursor& cursor)
{
    cursor.Seek(0);
    int64_t longest = 0;
    int64_t word = 0;
    while (!cursor.AtEnd())
    {
        if (YSTMLObject* object = cursor.GetObject())
        {
            word += object->GetNaturalSize(cursor.GetContext()).x;
            cursor.NextChar();
            continue;
        }
        const uint32_t code = cursor.NextChar();
        // Each code up to 32 ends a word, while objects join the word around them. Example: "ab
        // cde" with advances of 5 each gives 15.
        if (code <= 32)
        {
            longest = std::max(longest, word);
            word = 0;
        }
        else
        {
            word += AdvanceOf(cursor.GetFont(), code);
        }
    }
    // The last word counts even without a blank after it, and the result saturates at INT32_MAX.
    return static_cast<int32_t>(std::min<int64_t>(std::max(longest, word), Unbounded));
}
