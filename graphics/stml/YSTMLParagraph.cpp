/*
 * Measures and paints a paragraph by feeding its runs through YSTMLLineIterator. Each operation
 * builds a run cursor over the paragraph, starts the iterator in a box of the relevant size, and
 * then reads the totals or walks the items. Heights fall back to the first run's line height when
 * the layout yields none. Painting takes each item's colour and inverted flag from the cursor as
 * the iterator advances.
 */
#include "graphics/stml/YSTMLParagraph.h"

#include <algorithm>

#include "graphics/drawing/YDrawer.h"
#include "graphics/fonts/YFont.h"
#include "graphics/stml/YSTMLLineIterator.h"

namespace
{

// The layout box of the measuring operations: from (0, 0), unbounded below.
constexpr int32_t UnboundedBottom = 0x7FFFFFFE;
// Single-line measuring uses this for both the right and the bottom edge of the box.
constexpr int32_t UnboundedSide = 0x7FFFFFFD;

int32_t LineHeightOf(YDrawer& drawer, int32_t font)
{
    const YFont* face = drawer.GetStdFont(static_cast<YStdFont>(font));
    // A font that is not found counts as zero height.
    return face != nullptr ? face->GetLineHeight() + face->VerticalSpace : 0;
}

} // namespace

// The object is cloned so the copy holds one of its own; Clone returns a YSTMLItem, hence the
// cast.
YSTMLRun::YSTMLRun(const YSTMLRun& other)
    : Object(other.Object != nullptr ? static_cast<YSTMLObject*>(other.Object->Clone()) : nullptr), Text(other.Text),
      Font(other.Font), Color(other.Color), Opacity(other.Opacity), Inverted(other.Inverted)
{
}

YSTMLParagraph::YSTMLParagraph(const YSTMLParagraph& other) : YSTMLItem(other), Flags(other.Flags)
{
    Runs.reserve(other.Runs.size());
    // Each run goes through YSTMLRun's copy constructor, so every inline object is cloned.
    for (const std::unique_ptr<YSTMLRun>& run : other.Runs)
        Runs.push_back(std::make_unique<YSTMLRun>(*run));
}

YSTMLRun& YSTMLParagraph::AddRun()
{
    Runs.push_back(std::make_unique<YSTMLRun>());
    // Runs live on the heap, so the returned reference stays valid when later runs make the vector
    // grow.
    return *Runs.back();
}

int32_t YSTMLParagraph::GetFirstRunHeight(YSTMLContext& context) const
{
    return Runs.empty() ? 0 : LineHeightOf(*context.Drawer, Runs.front()->Font);
}

int32_t YSTMLParagraph::Arrange(YSTMLContext& context, int32_t width, int32_t height)
{
    YSTMLRunCursor cursor(context, *this);
    YSTMLLineIterator lines;
    // The box is width by height from (0, 0), computed in 64 bits and clamped so extreme sizes
    // cannot wrap.
    lines.Start(YRectT<int>(0, 0, YSTMLClamp(int64_t(width) - 1), YSTMLClamp(int64_t(height) - 1)), cursor, Flags);
    // An empty paragraph is one line high.
    LaidOutHeight = lines.GetTotalHeight() != 0 ? lines.GetTotalHeight() : GetFirstRunHeight(context);
    return LaidOutHeight;
}

int32_t YSTMLParagraph::GetHeightForWidth(YSTMLContext& context, int32_t width, int32_t& usedWidth)
{
    YSTMLRunCursor cursor(context, *this);
    YSTMLLineIterator lines;
    // Unbounded below, so every line is counted, and the widest line is the width the text really
    // needs.
    lines.Start(YRectT<int>(0, 0, YSTMLClamp(int64_t(width) - 1), UnboundedBottom), cursor, Flags);
    usedWidth = lines.GetWidestLine();
    return lines.GetTotalHeight() != 0 ? lines.GetTotalHeight() : GetFirstRunHeight(context);
}

int32_t YSTMLParagraph::GetMinimalWidth(YSTMLContext& context)
{
    YSTMLRunCursor cursor(context, *this);
    if ((Flags & SingleLine) == 0)
        return YSTMLLineIterator::GetLongestWordWidth(cursor);
    YSTMLLineIterator lines;
    lines.Start(YRectT<int>(0, 0, UnboundedSide, UnboundedSide), cursor, Flags);
    return lines.GetWidestLine();
}

int32_t YSTMLParagraph::GetMinimalHeight(YSTMLContext& context)
{
    int32_t height = 0;
    for (const std::unique_ptr<YSTMLRun>& run : Runs)
        height = std::max(height, LineHeightOf(*context.Drawer, run->Font));
    return height != 0 ? height : GetFirstRunHeight(context);
}

void YSTMLParagraph::Paint(YSTMLContext& context, const YRectT<int>& rect, bool inverted)
{
    YDrawer& drawer = *context.Drawer;
    YSTMLRunCursor cursor(context, *this);
    YSTMLLineIterator lines;
    lines.Start(rect, cursor, Flags);
    YColor highlight = drawer.GetStdColor(YStdColor::Text);
    if (inverted)
        highlight = YColor(255 - highlight.R, 255 - highlight.G, 255 - highlight.B, highlight.A);
    const bool content = PaintBackground(context, rect, inverted, 0, 255);

    YSTMLLineItem item;
    while (lines.NextItem(item))
    {
        // Colour and inverted flag are read from the cursor after each NextItem call.
        YColor color = cursor.GetColor();
        // Inverted runs: a text-coloured cell behind every character, the glyph contrasting.
        if (cursor.IsInverted())
        {
            drawer.FillRectangle(item.Cell, highlight, YColorOp::Alphablend);
            // The glyph takes the contrasting colour when exactly one of two things holds: the run
            // is inverted, or PaintBackground returned true.
            if (!content)
                color.MakeContrasting();
        }
        else if (content)
        {
            color.MakeContrasting();
        }
        if (item.IsObject)
        {
            // Inline objects get the PaintBackground result as their inverted flag.
            item.Object->Paint(context, item.Cell, content);
        }
        else if (item.Mask != nullptr)
        {
            // The glyph mask is painted at its own size from the item's glyph position, with the
            // edges computed in 64 bits.
            const YRectT<int> dest(item.GlyphX, item.GlyphY,
                                   YSTMLClamp(int64_t(item.GlyphX) + item.Mask->GetWidth() - 1),
                                   YSTMLClamp(int64_t(item.GlyphY) + item.Mask->GetHeight() - 1));
            drawer.AlphaMask(dest, item.Mask, YPoint(0, 0), color, YColorOp::Alphablend);
        }
    }
}
