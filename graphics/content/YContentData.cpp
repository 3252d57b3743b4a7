/*
 * Holds, measures and paints what a control shows: a text, a picture, an STML document, a custom
 * painter or a paint call-back, with the bits of Kind saying which are set. Measuring and painting
 * check the parts in one order: custom first, then document, then text with an optional picture
 * beside, above or below it. GetFrame resolves the font and borders from the drawer on each call,
 * and GetParts gathers the picture and the text. The sizes add the borders on both sides and are
 * clamped with YSTMLClamp. Paint places the measured size by the alignment, clips to the passed
 * rectangle and draws inside the borders.
 */
#include "graphics/content/YContentData.h"

#include <algorithm>

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/content/YContent.h"
#include "graphics/content/YContentPainter.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "graphics/fonts/YFont.h"
#include "graphics/stml/YSTML.h"
#include "graphics/stml/YSTMLSize.h"
#include "streams/xml/YXmlItem.h"

namespace
{

// The bottom of the unbounded layout rectangle (its right edge is LargestCoordinate).
constexpr int32_t UnboundedBottom = 2147483646;

// These are the alignment bits read by AlignBox. A set left or top bit wins over its right or
// bottom partner. When neither bit of an axis is set, that axis is centred.
enum : int32_t
{
    AlignLeft = 1,
    AlignRight = 2,
    AlignTop = 4,
    AlignBottom = 8,
};

// One layout of the text in a box from (0, 0) of the width; its total height and widest line.
YTextLineIterator Layout(YStringCursor& cursor, int32_t right, int32_t bottom, uint8_t flags)
{
    // The rectangle's right and bottom are the last usable coordinates, so callers pass a width w
    // as w - 1.
    YTextLineIterator iterator;
    iterator.Start(YRectT<int>(0, 0, right, bottom), cursor, flags);
    return iterator;
}

// One axis of AlignBox: first and last pixel placed for the extent.
void AlignAxis(bool first, bool last, int32_t& low, int32_t& high, int32_t extent)
{
    // A left or top alignment leaves both edges unchanged, so the box keeps the whole span. For
    // example, with low 0, high 99 and extent 30, the last branch gives low 70. The centring
    // branch gives low 0 + (100 - 30) / 2 = 35 and high 64.
    if (first)
        return;
    if (last)
    {
        low = high + 1 - extent;
        return;
    }
    low = low + (high - low + 1 - extent) / 2;
    high = low + extent - 1;
}

} // namespace

YRectT<int> YContentData::AlignBox(YAlignment alignment, YRectT<int> rect, YVector2DT<int> size)
{
    const int32_t bits = static_cast<int32_t>(alignment);
    AlignAxis((bits & AlignLeft) != 0, (bits & AlignRight) != 0, rect.x1, rect.x2, size.x);
    AlignAxis((bits & AlignTop) != 0, (bits & AlignBottom) != 0, rect.y1, rect.y2, size.y);
    return rect;
}

int32_t YContentData::GetTextHeightForWidth(YStringCursor& cursor, int32_t width, int32_t* widthUsed, uint8_t flags)
{
    // The bottom is unbounded, so the whole text is laid out and its full height is counted at
    // this width.
    const YTextLineIterator layout = Layout(cursor, width - 1, UnboundedBottom, flags);
    if (widthUsed != nullptr)
        *widthUsed = layout.GetWidestLine();
    return layout.GetTotalHeight();
}

int32_t YContentData::GetTextWidthForHeight(YStringCursor& cursor, int32_t height, uint8_t flags)
{
    constexpr int32_t largest = YTextLineIterator::LargestCoordinate;
    // A single-line text does not wrap, so one layout on an unbounded box gives its width,
    // whatever the height.
    if ((flags & YTextSingleLine) != 0)
        return Layout(cursor, largest, largest, 0).GetWidestLine();

    // Between the widest word and the natural width; a probe that fits lowers the upper bound
    // to the width it actually used.
    int32_t low = YTextLineIterator::GetLongestWordWidth(cursor);
    int32_t high = Layout(cursor, largest, UnboundedBottom, 0).GetWidestLine();
    // The loop stops once the bounds differ by less than 2. For example, with low 40, high 100 and
    // height 30, the probe at middle 70 lays out to column 69. If that fits, high becomes its
    // widest line (66, say); otherwise low becomes 70. The probes pass flags 0.
    while (high - low >= 2)
    {
        const int32_t middle = (low + high) / 2;
        const YTextLineIterator probe = Layout(cursor, middle - 1, UnboundedBottom, 0);
        if (probe.GetTotalHeight() <= height)
            high = probe.GetWidestLine();
        else
            low = middle;
    }
    return high;
}

int32_t YContentData::GetTextMinimalWidth(YStringCursor& cursor, uint8_t flags)
{
    constexpr int32_t largest = YTextLineIterator::LargestCoordinate;
    if ((flags & YTextSingleLine) != 0)
        return Layout(cursor, largest, largest, flags & 0xFF).GetWidestLine();
    // A wrapping text can break between words, so its narrowest layout is as wide as its longest
    // word.
    return YTextLineIterator::GetLongestWordWidth(cursor);
}

// The record

struct YContentData::Frame
{
    // Font comes from the drawer and may be null. The borders come from the record when their Kind
    // bits are set, otherwise from the style metrics.
    YFont* Font = nullptr;
    int32_t BorderX = 0;
    int32_t BorderY = 0;
};

namespace
{

// The layout box of the minimal height: unbounded both ways.
constexpr int32_t UnboundedSide = 0x7FFFFFFD;

// (alpha + 1) * opacity >> 8 scales without a division. 255 and 255 stay 255, 255 and 128 give
// 128, and any opacity of 0 gives 0.
uint8_t ScaleAlpha(uint8_t alpha, uint8_t opacity)
{
    return static_cast<uint8_t>(((alpha + 1) * opacity) >> 8);
}

bool IsBeside(int32_t placement)
{
    return placement == YContentData::PlaceRight || placement == YContentData::PlaceLeft;
}

// GetSize uses this height for a text part whose text is empty, so that an empty text still takes
// one line.
int32_t LineHeightOf(const YFont& font)
{
    return font.GetLineHeight() + font.VerticalSpace;
}

} // namespace

YContentData::YContentData()
{
    Clear();
}

YContentData::YContentData(const YContentData& other)
    : Kind(other.Kind), Text(other.Text), TextFlags(other.TextFlags), Alpha(other.Alpha), ColorIndex(other.ColorIndex),
      Color(other.Color), TextCallback(other.TextCallback), Font(other.Font), PictureFitFlags(other.PictureFitFlags),
      PictureAlpha(other.PictureAlpha), PictureColorIndex(other.PictureColorIndex), PictureKind(other.PictureKind),
      Picture(other.Picture), PictureIndex(other.PictureIndex), PictureSource(other.PictureSource),
      PicturePlacement(other.PicturePlacement), MinimalPictureTextSpace(other.MinimalPictureTextSpace),
      PaintCallback(other.PaintCallback), Painter(other.Painter), BorderX(other.BorderX), BorderY(other.BorderY),
      Alignment(other.Alignment), OwnedPicture(other.OwnedPicture)
{
    // ReleasePainter deletes an owned painter. Sharing the pointer would let both records delete
    // it, so each copy gets its own clone. The document is copied deeply for the same reason.
    if ((Kind & KindOwnsPainter) != 0 && other.Painter != nullptr)
        Painter = other.Painter->Clone();
    if (other.Document != nullptr)
        Document = std::make_unique<YSTML>(*other.Document);
}

YContentData::~YContentData()
{
    ReleasePainter();
}

void YContentData::ReleasePainter()
{
    // A painter that is not owned is only forgotten, never deleted. The pointer is set to null in
    // both cases.
    if ((Kind & KindOwnsPainter) != 0)
        delete Painter;
    Painter = nullptr;
}

void YContentData::Clear()
{
    // ReleasePainter must run before Kind is zeroed, because it reads KindOwnsPainter. Borders,
    // Alignment and Color keep their values. With Kind cleared, however, GetFrame no longer uses
    // the stored borders.
    ReleasePainter();
    Document.reset();
    OwnedPicture.reset();
    Kind = 0;
    Text = YString();
    TextCallback = nullptr;
    TextFlags = YTextVCenter;
    Alpha = 255;
    ColorIndex = static_cast<int32_t>(YStdColor::Text);
    Font = -1;
    PictureFitFlags = 0;
    PictureAlpha = 255;
    PictureKind = PictureBitmap;
    Picture = nullptr;
    PictureIndex = 0;
    PictureSource = nullptr;
    PicturePlacement = PlaceLeft;
    MinimalPictureTextSpace = 0;
    PictureColorIndex = static_cast<int32_t>(YStdColor::Shape);
    PaintCallback = nullptr;
}

void YContentData::SetText(const YString& text)
{
    Kind |= KindText;
    Text = text;
    // Dropping the call-back makes GetTextOf return this text. A picture that is already set
    // stays.
    TextCallback = nullptr;
}

void YContentData::SetBitmap(YBitmap* bitmap)
{
    PictureKind = PictureBitmap;
    // Picture is only pointed to; Clear sets it to null without deleting it. The caller keeps the
    // bitmap alive.
    Picture = bitmap;
    Kind |= KindPicture;
}

void YContentData::SetAlphaMask(YAlphaMask* mask)
{
    PictureKind = PictureAlphaMask;
    Picture = mask;
    Kind |= KindPicture;
}

void YContentData::SetStdIcon(YStdIcon icon)
{
    PictureKind = PictureStdIcon;
    PictureIndex = static_cast<int32_t>(icon);
    Kind |= KindPicture;
}

void YContentData::SetStdBitmap(YStdBitmap bitmap)
{
    PictureKind = PictureStdBitmap;
    PictureIndex = static_cast<int32_t>(bitmap);
    Kind |= KindPicture;
}

void YContentData::SetPictureCallback(YContentPictureCallback callback)
{
    PictureKind = PictureCallback;
    PictureSource = callback;
    Kind |= KindPicture;
}

void YContentData::SetOwnedBitmap(std::unique_ptr<YBitmap> bitmap)
{
    // OwnedPicture holds the bitmap and Picture points into it, so the bitmap lives as long as
    // this record or until Clear.
    OwnedPicture = std::move(bitmap);
    SetBitmap(OwnedPicture.get());
}

void YContentData::SetSTMLText(const YString& markup)
{
    // The single-line flag is read before Clear resets TextFlags, so the new document keeps the
    // setting. Clear also drops any text, picture and painter, so the document replaces them.
    const bool singleLine = (TextFlags & YTextSingleLine) != 0;
    Clear();
    Kind |= KindDocument;
    Document = std::make_unique<YSTML>();
    Document->SetSingleLine(singleLine);
    Document->SetText(markup);
}

void YContentData::SetSTML(YSTML* document)
{
    // The record takes ownership of the passed document before Clear drops the earlier parts.
    std::unique_ptr<YSTML> owned(document);
    Clear();
    Kind |= KindDocument;
    Document = std::move(owned);
}

void YContentData::SetPainter(YContentPainter* painter, bool owned)
{
    // The previous painter is released under its own ownership bit. The bit is then set or cleared
    // to match the new painter, so the destructor deletes only an owned one. A paint call-back
    // that is already set still takes precedence in Paint.
    ReleasePainter();
    Painter = painter;
    Kind |= KindCustom;
    if (owned)
        Kind |= KindOwnsPainter;
    else
        Kind &= static_cast<uint16_t>(~KindOwnsPainter);
}

void YContentData::SetPaintCallback(YContentPaintCallback callback)
{
    // While a paint call-back is set, every sizing query returns 0 (GetSize returns only the
    // border height), and Paint calls the call-back instead of the painter.
    PaintCallback = callback;
    Kind |= KindCustom;
}

void YContentData::SetBorder(YVector2DT<int> border)
{
    // The borders are narrowed to 16 bits. Both Kind bits are set, so GetFrame uses these values
    // instead of the style metrics.
    BorderX = static_cast<int16_t>(border.x);
    BorderY = static_cast<int16_t>(border.y);
    Kind |= KindBorderX | KindBorderY;
}

void YContentData::LoadXML(const YXmlItem& item)
{
    auto attribute = [&item](const char* name) { return item.FindAttribute(YString(name)); };
    // stml wins over text, icon and bitmap, and icon wins over bitmap. SetSTMLText clears the
    // record, so the font, alignment, border and space attributes are read after it and apply in
    // either case.
    if (const YAttribute* stml = attribute("stml"))
    {
        SetSTMLText(stml->Value);
    }
    else
    {
        if (const YAttribute* text = attribute("text"))
            SetText(text->Value);
        if (const YAttribute* icon = attribute("icon"))
            SetStdIcon(ParseStdIcon(icon->Value));
        else if (const YAttribute* bitmap = attribute("bitmap"))
            SetStdBitmap(ParseStdBitmap(bitmap->Value));
    }
    if (const YAttribute* font = attribute("font"))
        Font = static_cast<int32_t>(ParseStdFont(font->Value));
    if (const YAttribute* alignment = attribute("alignment"))
        Alignment = ParseAlignment(alignment->Value);
    if (const YAttribute* border = attribute("borderx"))
    {
        // Each border is parsed as decimal, and its Kind bit marks it as overriding the style
        // metric.
        BorderX = static_cast<int16_t>(border->Value.ToInteger(10));
        Kind |= KindBorderX;
    }
    if (const YAttribute* border = attribute("bordery"))
    {
        BorderY = static_cast<int16_t>(border->Value.ToInteger(10));
        Kind |= KindBorderY;
    }
    if (const YAttribute* space = attribute("spacebetweentextandbitmap"))
        MinimalPictureTextSpace = static_cast<int32_t>(space->Value.ToInteger(10));
}

// Queries

YContentData::Frame YContentData::GetFrame(YDrawer& drawer) const
{
    Frame frame;
    frame.Font = drawer.GetStdFont(static_cast<YStdFont>(Font));
    // The font and borders are resolved from the drawer on every call, so a change of style shows
    // at the next measurement.
    frame.BorderX = (Kind & KindBorderX) != 0 ? BorderX : drawer.GetStdMetric(YStdMetric::XBorderInYContent);
    frame.BorderY = (Kind & KindBorderY) != 0 ? BorderY : drawer.GetStdMetric(YStdMetric::YBorderInYContent);
    return frame;
}

bool YContentData::HasPaintCallback() const
{
    return (Kind & KindCustom) != 0 && PaintCallback != nullptr;
}

YString YContentData::GetTextOf(const YContent& owner) const
{
    if (TextCallback == nullptr)
        return Text;
    YString text;
    TextCallback(text, owner);
    return text;
}

int32_t YContentData::GetImageTextSpace(YDrawer& drawer) const
{
    // The gap is the record's minimum or the style's spacing, whichever is larger. The horizontal
    // spacing applies beside the text, the vertical one above or below it.
    const YStdMetric metric = IsBeside(PicturePlacement) ? YStdMetric::XSpaceInYContent : YStdMetric::YSpaceInYContent;
    return std::max(MinimalPictureTextSpace, drawer.GetStdMetric(metric));
}

YBaseBitmap* YContentData::GetPicture(const YContent& owner, YDrawer& drawer) const
{
    switch (PictureKind)
    {
        case PictureBitmap:
        case PictureAlphaMask: return Picture;
        case PictureStdIcon: return drawer.GetStdIcon(static_cast<YStdIcon>(PictureIndex));
        case PictureStdBitmap: return drawer.GetStdBitmap(static_cast<YStdBitmap>(PictureIndex));
        // A picture call-back that is not set yields no picture rather than a call.
        case PictureCallback: return PictureSource != nullptr ? PictureSource(owner, drawer) : nullptr;
        default: return nullptr;
    }
}

bool YContentData::IsEmpty(const YContent& owner) const
{
    // Any picture, custom or document bit counts as content, even when the picture source gives
    // none. A text counts only when it, or its call-back's result, is not empty.
    if ((Kind & (KindPicture | KindCustom | KindDocument)) != 0)
        return false;
    if ((Kind & KindText) == 0)
        return true;
    return GetTextOf(owner).IsEmpty();
}

bool YContentData::IsPlainText(const YContent& owner) const
{
    // Kind must equal KindText exactly, so any other bit makes this false, including the border
    // bits set by SetBorder or LoadXML.
    return Kind == KindText && !GetTextOf(owner).IsEmpty();
}

bool YContentData::IsMultiLine(const YContent&) const
{
    // Custom content is checked first. A paint call-back reports a single line even when a painter
    // is also set.
    if ((Kind & KindCustom) != 0)
        return PaintCallback == nullptr && Painter != nullptr && Painter->IsMultiLine();
    if ((Kind & KindDocument) != 0)
        return Document != nullptr && Document->IsMultiLine();
    if ((Kind & KindText) != 0)
        return (TextFlags & YTextSingleLine) == 0;
    return false;
}

// Sizes. A picture that its source does not give counts as none.

struct YContentData::Parts
{
    const YBaseBitmap* Picture = nullptr;
    int32_t PictureWidth = 0;
    int32_t PictureHeight = 0;
    // Set when there is a text to lay out (a font to lay it out in included).
    bool HasText = false;
    YString Text;
    // The gap between picture and text, with a picture.
    int32_t Space = 0;
};

YContentData::Parts YContentData::GetParts(const YContent& owner, YDrawer& drawer, const Frame& frame) const
{
    Parts parts;
    if ((Kind & KindPicture) != 0)
        parts.Picture = GetPicture(owner, drawer);
    if (parts.Picture != nullptr)
    {
        parts.PictureWidth = parts.Picture->GetWidth();
        parts.PictureHeight = parts.Picture->GetHeight();
        parts.Space = GetImageTextSpace(drawer);
    }
    if ((Kind & KindText) != 0 && frame.Font != nullptr)
    {
        parts.Text = GetTextOf(owner);
        parts.HasText = !parts.Text.IsEmpty();
    }
    return parts;
}

int32_t YContentData::GetHeightForWidth(const YContent& owner, YDrawer& drawer, int32_t width, int32_t* usedWidth) const
{
    if (HasPaintCallback())
        return 0;
    const Frame frame = GetFrame(drawer);
    const int32_t available = YSTMLClamp(int64_t(width) - 2 * frame.BorderX);
    // usedWidth is read as well as written. Its incoming value passes to the painter or document,
    // which may update it.
    int32_t used = usedWidth != nullptr ? *usedWidth : 0;
    int32_t height = 0;
    if ((Kind & KindCustom) != 0)
    {
        if (Painter != nullptr)
            height = Painter->GetHeightForWidth(owner, drawer, available, &used);
    }
    else if ((Kind & KindDocument) != 0)
    {
        if (Document != nullptr)
            height = Document->GetHeightForWidth(drawer, available, &used, Font);
    }
    else
    {
        const Parts parts = GetParts(owner, drawer, frame);
        if (parts.Picture != nullptr)
        {
            // Without text, the picture's own size is the result.
            height = parts.PictureHeight;
            used = parts.PictureWidth;
        }
        if (parts.HasText)
        {
            YStringCursor cursor(parts.Text, frame.Font);
            int32_t textWidth = 0;
            if (parts.Picture == nullptr)
            {
                height = GetTextHeightForWidth(cursor, available, &textWidth, TextFlags);
                used = textWidth;
            }
            else if (IsBeside(PicturePlacement))
            {
                // Beside the picture, the text wraps in what remains. For example, with available
                // 192, picture 32 and space 4, the text gets 156. A text 100 wide and 40 high then
                // gives height max(32, 40) = 40 and used 136.
                const int32_t textHeight =
                    GetTextHeightForWidth(cursor, available - parts.Space - parts.PictureWidth, &textWidth, TextFlags);
                height = std::max(parts.PictureHeight, textHeight);
                used = parts.PictureWidth + parts.Space + textWidth;
            }
            else
            {
                const int32_t textHeight = GetTextHeightForWidth(cursor, available, &textWidth, TextFlags);
                height = parts.PictureHeight + parts.Space + textHeight;
                used = std::max(parts.PictureWidth, textWidth);
            }
        }
    }
    // The width used and the height each get the borders of both sides, clamped by YSTMLClamp.
    if (usedWidth != nullptr)
        *usedWidth = YSTMLClamp(int64_t(used) + 2 * frame.BorderX);
    return YSTMLClamp(int64_t(height) + 2 * frame.BorderY);
}

int32_t YContentData::GetWidthForHeight(const YContent& owner, YDrawer& drawer, int32_t height) const
{
    if (HasPaintCallback())
        return 0;
    const Frame frame = GetFrame(drawer);
    const int32_t available = YSTMLClamp(int64_t(height) - 2 * frame.BorderY);
    int32_t width = 0;
    if ((Kind & KindCustom) != 0)
    {
        if (Painter != nullptr)
            width = Painter->GetWidthForHeight(owner, drawer, available);
    }
    else if ((Kind & KindDocument) != 0)
    {
        if (Document != nullptr)
            width = Document->GetWidthForHeight(drawer, available, Font);
    }
    else
    {
        const Parts parts = GetParts(owner, drawer, frame);
        // Without text, the picture's width is the answer, or 0 when there is no picture.
        width = parts.PictureWidth;
        if (parts.HasText)
        {
            YStringCursor cursor(parts.Text, frame.Font);
            if (parts.Picture == nullptr)
                width = GetTextWidthForHeight(cursor, available, TextFlags);
            else if (IsBeside(PicturePlacement))
                width = parts.PictureWidth + parts.Space + GetTextWidthForHeight(cursor, available, TextFlags);
            else
                width =
                    std::max(parts.PictureWidth,
                             GetTextWidthForHeight(cursor, available - parts.Space - parts.PictureHeight, TextFlags));
        }
    }
    return YSTMLClamp(int64_t(width) + 2 * frame.BorderX);
}

void YContentData::GetSize(const YContent& owner, YDrawer& drawer, int32_t& width, int32_t& height) const
{
    const Frame frame = GetFrame(drawer);
    width = 0;
    height = 0;
    if (HasPaintCallback())
    {
        // With a paint call-back the content has no measurable size, so only the vertical borders
        // remain.
        height = 2 * frame.BorderY;
        return;
    }
    if ((Kind & KindCustom) != 0)
    {
        if (Painter != nullptr)
            Painter->GetSize(owner, drawer, width, height);
    }
    else if ((Kind & KindDocument) != 0)
    {
        if (Document != nullptr)
        {
            // A document reports its natural height, then the width it needs at that height.
            height = Document->GetNaturalHeight(drawer, Font);
            width = Document->GetWidthForHeight(drawer, height, Font);
        }
    }
    else
    {
        const Parts parts = GetParts(owner, drawer, frame);
        if ((Kind & KindText) != 0 && frame.Font != nullptr)
        {
            const YVector2DT<int> text =
                parts.HasText ? frame.Font->GetTextSize(parts.Text) : YVector2DT<int>(0, LineHeightOf(*frame.Font));
            if (parts.Picture == nullptr)
            {
                width = text.x;
                height = text.y;
            }
            else if (IsBeside(PicturePlacement))
            {
                width = parts.PictureWidth + text.x + parts.Space;
                height = std::max(text.y, parts.PictureHeight);
            }
            else
            {
                width = std::max(text.x, parts.PictureWidth);
                height = parts.PictureHeight + text.y + parts.Space;
            }
        }
        else if (parts.Picture != nullptr)
        {
            width = parts.PictureWidth;
            height = parts.PictureHeight;
        }
    }
    // A zero width stays zero instead of growing by the borders, while the height always gets
    // them.
    if (width > 0)
        width = YSTMLClamp(int64_t(width) + 2 * frame.BorderX);
    height = YSTMLClamp(int64_t(height) + 2 * frame.BorderY);
}

int32_t YContentData::GetWidth(const YContent& owner, YDrawer& drawer) const
{
    if (HasPaintCallback())
        return 0;
    const Frame frame = GetFrame(drawer);
    int32_t width = 0;
    if ((Kind & KindCustom) != 0)
    {
        if (Painter != nullptr)
            width = Painter->GetWidth(owner, drawer);
    }
    else if ((Kind & KindDocument) != 0)
    {
        if (Document != nullptr)
            width = Document->GetMinimalWidth(drawer, Font == -1 ? 0 : Font);
    }
    else
    {
        const Parts parts = GetParts(owner, drawer, frame);
        width = parts.PictureWidth;
        if (parts.HasText)
        {
            YStringCursor cursor(parts.Text, frame.Font);
            const int32_t minimal = GetTextMinimalWidth(cursor, TextFlags);
            // Above or below, the wider of text and picture counts. Otherwise the widths add.
            // Without a picture, PictureWidth and Space are 0, so the else branch gives the text's
            // width alone.
            if (parts.Picture != nullptr && !IsBeside(PicturePlacement))
                width = std::max(minimal, parts.PictureWidth);
            else
                width = minimal + parts.PictureWidth + parts.Space;
        }
    }
    return YSTMLClamp(int64_t(width) + 2 * frame.BorderX);
}

int32_t YContentData::GetHeight(const YContent& owner, YDrawer& drawer) const
{
    if (HasPaintCallback())
        return 0;
    const Frame frame = GetFrame(drawer);
    int32_t height = 0;
    if ((Kind & KindCustom) != 0)
    {
        if (Painter != nullptr)
            height = Painter->GetHeight(owner, drawer);
    }
    else if ((Kind & KindDocument) != 0)
    {
        if (Document != nullptr)
            height = Document->GetNaturalHeight(drawer, Font);
    }
    else
    {
        const Parts parts = GetParts(owner, drawer, frame);
        height = parts.PictureHeight;
        if (parts.HasText)
        {
            YStringCursor cursor(parts.Text, frame.Font);
            YTextLineIterator layout;
            // The layout box is unbounded both ways with flags 0, so the text breaks only at its
            // own line breaks.
            layout.Start(YRectT<int>(0, 0, UnboundedSide, UnboundedSide), cursor, 0);
            const int32_t text = layout.GetTotalHeight();
            if (parts.Picture == nullptr)
                height = text;
            else if (IsBeside(PicturePlacement))
                height = std::max(text, parts.PictureHeight);
            else
                height = text + parts.PictureHeight + parts.Space;
        }
    }
    return YSTMLClamp(int64_t(height) + 2 * frame.BorderY);
}

// Painting

void YContentData::PaintPicture(YDrawer& drawer, const YRectT<int>& box, const YBaseBitmap& picture) const
{
    // The whole picture is the source, given by its last column and row.
    const YRectT<int> whole(0, 0, picture.GetWidth() - 1, picture.GetHeight() - 1);
    // A mask is drawn in the picture colour, with that colour's alpha scaled by PictureAlpha. A
    // bitmap is faded instead. Any other picture type draws nothing.
    if (const YAlphaMask* mask = dynamic_cast<const YAlphaMask*>(&picture))
    {
        YColor color = drawer.GetStdColor(static_cast<YStdColor>(PictureColorIndex));
        color.A = ScaleAlpha(color.A, PictureAlpha);
        drawer.AlphaMaskFitted(box, mask, whole, PictureFitFlags, color, YColorOp::Alphablend);
        return;
    }
    if (const YBitmap* bitmap = dynamic_cast<const YBitmap*>(&picture))
    {
        // A picture fades with the style's shape colour (in a disabled control, for instance).
        const uint8_t alpha = ScaleAlpha(drawer.GetStdColor(YStdColor::Shape).A, PictureAlpha);
        drawer.BitBltFitted(box, bitmap, whole, PictureFitFlags, alpha, YColorOp::Alphablend);
    }
}

void YContentData::Paint(const YContent& owner, YDrawer& drawer, YRectT<int> rect) const
{
    const Frame frame = GetFrame(drawer);
    // A ColorIndex of -1 selects the stored Color instead of a style colour. The content's Alpha
    // then scales the colour's alpha.
    YColor color = ColorIndex != -1 ? drawer.GetStdColor(static_cast<YStdColor>(ColorIndex)) : Color;
    color.A = ScaleAlpha(color.A, Alpha);

    // Step 4: the content's own size placed by the alignment.
    const YRectT<int> passed = rect;
    // LeftTop skips the measuring. Otherwise the height is measured for the rectangle's width,
    // then the width for that height. Both are capped to the rectangle, so the aligned box never
    // exceeds it.
    if (Alignment != YAlignment::LeftTop)
    {
        const int32_t height = GetHeightForWidth(owner, drawer, rect.GetWidth(), nullptr);
        const int32_t width = GetWidthForHeight(owner, drawer, height);
        rect = AlignBox(Alignment, rect,
                        YVector2DT<int>(std::min(width, rect.GetWidth()), std::min(height, rect.GetHeight())));
    }
    // The parts are drawn inside the aligned box less the borders on each side.
    const YRectT<int> inner(rect.x1 + frame.BorderX, rect.y1 + frame.BorderY, rect.x2 - frame.BorderX,
                            rect.y2 - frame.BorderY);
    YDrawerClipScope clip(drawer);
    // The clip is the passed rectangle, not the aligned one. When it leaves nothing visible,
    // nothing is drawn.
    clip.Set(passed, true);
    if (clip.IsEmpty())
        return;

    if ((Kind & KindCustom) != 0)
    {
        // The call-back wins over the painter when both are set.
        if (PaintCallback != nullptr)
            PaintCallback(owner, drawer, inner);
        else if (Painter != nullptr)
            Painter->Paint(owner, drawer, inner);
        return;
    }
    if ((Kind & KindDocument) != 0)
    {
        if (Document != nullptr)
        {
            // A transparent colour lets the document use the style's text colour.
            const YColor documentColor = ColorIndex == -1 ? color : YColor(0, 0, 0, 0);
            Document->Paint(drawer, inner, false, Font, documentColor);
        }
        return;
    }
    const Parts parts = GetParts(owner, drawer, frame);
    // The picture takes its own size along one edge of the inner box, and the text keeps the rest
    // less the gap. For example, with PlaceLeft, inner x1 10, w 32 and s 4, the picture spans 10
    // to 41 and the text starts at 46.
    if (parts.HasText && parts.Picture != nullptr)
    {
        const int32_t w = parts.PictureWidth;
        const int32_t h = parts.PictureHeight;
        const int32_t s = parts.Space;
        YRectT<int> textBox = inner;
        YRectT<int> pictureBox = inner;
        switch (PicturePlacement)
        {
            case PlaceRight:
                textBox.x2 = inner.x2 - w - s;
                pictureBox.x1 = inner.x2 + 1 - w;
                break;
            case PlaceLeft:
                textBox.x1 = inner.x1 + w + s;
                pictureBox.x2 = inner.x1 + w - 1;
                break;
            case PlaceBelow:
                textBox.y2 = inner.y2 - h - s;
                pictureBox.y1 = inner.y2 + 1 - h;
                break;
            case PlaceAbove:
                textBox.y1 = inner.y1 + h + s;
                pictureBox.y2 = inner.y1 + h - 1;
                break;
            // An unknown placement draws neither the text nor the picture.
            default: return;
        }
        // The text is drawn first and the picture after it.
        drawer.AlignedTextOut(frame.Font, textBox, parts.Text, TextFlags, color, YColorOp::Alphablend);
        PaintPicture(drawer, pictureBox, *parts.Picture);
    }
    else if (parts.HasText)
    {
        drawer.AlignedTextOut(frame.Font, inner, parts.Text, TextFlags, color, YColorOp::Alphablend);
    }
    else if (parts.Picture != nullptr)
    {
        PaintPicture(drawer, inner, *parts.Picture);
    }
}
