// YContentData: the data behind a YContent, what a control shows: a text, a picture, a text
// with a picture beside, above or below it, a rich-text document or a custom painter, with the
// font, colour, opacity, alignment and inner borders it is painted with. The record sizes and
// paints itself; the owning handle is passed to the call-backs. It owns its document, an owned
// painter, and its share of an owned picture; bitmaps shown through SetBitmap stay the caller's.
//
// It also holds the content's text-box fitting: placing a box of known size inside a rectangle
// by the content's alignment, and measuring a text in its font by laying it out with
// YTextLineIterator. These keep no state; each layout starts at the beginning of the cursor's
// text and moves its read position, so one cursor serves one measurement at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/containers/YRectT.h"
#include "graphics/colors/YColor.h"
#include "graphics/fonts/YTextLineIterator.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"

class YAlphaMask;
class YBaseBitmap;
class YBitmap;
class YContent;
class YContentPainter;
class YDrawer;
class YSTML;
class YXmlItem;

// Call-backs of a content; each receives the owning handle.
using YContentTextCallback = void (*)(YString& text, const YContent& owner);
using YContentPictureCallback = YBaseBitmap* (*)(const YContent& owner, YDrawer& drawer);
using YContentPaintCallback = void (*)(const YContent& owner, YDrawer& drawer, const YRectT<int>& rect);

class YContentData
{
public:
    // Kind flags.
    enum : uint16_t
    {
        KindText = 0x01,
        KindPicture = 0x02,
        KindCustom = 0x04,
        KindDocument = 0x08,
        KindOwnsPainter = 0x10,
        KindBorderX = 0x20,
        KindBorderY = 0x40,
    };
    // Picture kinds.
    enum : int32_t
    {
        PictureBitmap = 0,
        PictureAlphaMask = 1,
        PictureStdIcon = 2,
        PictureStdBitmap = 3,
        PictureCallback = 4,
    };
    // Where the picture stands beside the text.
    enum : int32_t
    {
        PlaceRight = 0,
        PlaceLeft = 1,
        PlaceBelow = 2,
        PlaceAbove = 3,
    };

    YContentData();
    // Copies every field: the text and an owned picture are shared, an owned painter is
    // cloned, the document is deep-copied.
    YContentData(const YContentData& other);
    YContentData& operator=(const YContentData&) = delete;
    virtual ~YContentData();

    // Back to the defaults, releasing the document, an owned painter and the owned picture.
    // The explicit colour, the borders and the alignment stay.
    void Clear();
    // Adds the text (the text call-back goes).
    void SetText(const YString& text);
    // Adds a picture; the bitmap or mask stays the caller's and must outlive the record.
    void SetBitmap(YBitmap* bitmap);
    void SetAlphaMask(YAlphaMask* mask);
    void SetStdIcon(YStdIcon icon);
    void SetStdBitmap(YStdBitmap bitmap);
    void SetPictureCallback(YContentPictureCallback callback);
    // Takes the bitmap over and shows it; copies of the record share it, and the last one
    // deletes it.
    void SetOwnedBitmap(std::unique_ptr<YBitmap> bitmap);
    // Replaces everything by the document parsed from the markup, single-line when the text
    // flags say so. A markup error throws, leaving the partly filled document.
    void SetSTMLText(const YString& markup);
    // Replaces everything by the document, which the record takes over.
    void SetSTML(YSTML* document);
    // A custom painter; owned: deleted with the record and cloned with it.
    void SetPainter(YContentPainter* painter, bool owned);
    void SetPaintCallback(YContentPaintCallback callback);
    // Explicit inner borders (x left and right, y top and bottom).
    void SetBorder(YVector2DT<int> border);
    // The attributes "stml", "text", "icon", "bitmap", "font", "alignment", "borderx",
    // "bordery" and "spacebetweentextandbitmap" of the element.
    void LoadXML(const YXmlItem& item);

    // The gap between picture and text: the style's metric, at least the minimal space.
    int32_t GetImageTextSpace(YDrawer& drawer) const;
    // The picture shown, or null when the record has none or its source gives none (then the
    // record paints and measures as one without a picture).
    YBaseBitmap* GetPicture(const YContent& owner, YDrawer& drawer) const;

    // Paints into the rectangle, clipped to it.
    void Paint(const YContent& owner, YDrawer& drawer, YRectT<int> rect) const;
    // The height at the width; usedWidth (may be null) receives the width then occupied.
    int32_t GetHeightForWidth(const YContent& owner, YDrawer& drawer, int32_t width, int32_t* usedWidth) const;
    int32_t GetWidthForHeight(const YContent& owner, YDrawer& drawer, int32_t height) const;
    // The natural size, without a wrapping limit.
    void GetSize(const YContent& owner, YDrawer& drawer, int32_t& width, int32_t& height) const;
    // The narrowest width the content can be laid out in.
    int32_t GetWidth(const YContent& owner, YDrawer& drawer) const;
    // The height with unlimited width.
    int32_t GetHeight(const YContent& owner, YDrawer& drawer) const;
    bool IsEmpty(const YContent& owner) const;
    // Only a non-empty text, no borders.
    bool IsPlainText(const YContent& owner) const;
    bool IsMultiLine(const YContent& owner) const;

    // Text-box fitting.

    // The box of the size placed in the rectangle: left (top) keeps the rectangle's whole
    // width (height), right (bottom) ends at its right (bottom) edge, centred puts the odd pixel
    // right (below). Left wins over right and top over bottom.
    static YRectT<int> AlignBox(YAlignment alignment, YRectT<int> rect, YVector2DT<int> size);
    // The height of the text laid out at the width; widthUsed (may be null) receives the widest
    // line. With YTextSingleLine one line's height whatever the width.
    static int32_t GetTextHeightForWidth(YStringCursor& cursor, int32_t width, int32_t* widthUsed, uint8_t flags);
    // The narrowest wrapping width at which the text is no higher than the height (bisection
    // between the widest word and the natural width); the natural width when no width fits.
    // With YTextSingleLine the widest of the text's lines.
    static int32_t GetTextWidthForHeight(YStringCursor& cursor, int32_t height, uint8_t flags);
    // The widest word; with YTextSingleLine the width of the text up to its first line feed.
    static int32_t GetTextMinimalWidth(YStringCursor& cursor, uint8_t flags);

    // The record. Kind flags (KindText ...).
    uint16_t Kind = 0;
    // The text, unless a text call-back gives it.
    YString Text;
    // YTextFlags of the text.
    uint8_t TextFlags = YTextVCenter;
    // Opacity applied to the text colour.
    uint8_t Alpha = 255;
    // YStdColor of the text; -1 = the explicit colour.
    int32_t ColorIndex = 0;
    YColor Color{255, 255, 255, 255};
    YContentTextCallback TextCallback = nullptr;
    // YStdFont; -1 = the font of the control being painted.
    int32_t Font = -1;
    // YFittedFlags of the picture; 0 = centred, shrunk to fit.
    uint8_t PictureFitFlags = 0;
    uint8_t PictureAlpha = 255;
    // YStdColor in which alpha-mask pictures are painted.
    int32_t PictureColorIndex = 1;
    int32_t PictureKind = PictureBitmap;
    // The bitmap or mask (kinds 0 and 1), the YStdIcon or YStdBitmap (kinds 2 and 3), the
    // call-back (kind 4).
    YBaseBitmap* Picture = nullptr;
    int32_t PictureIndex = 0;
    YContentPictureCallback PictureSource = nullptr;
    int32_t PicturePlacement = PlaceLeft;
    // Lower bound of the gap between picture and text.
    int32_t MinimalPictureTextSpace = 0;
    // Custom painting; takes precedence over the painter.
    YContentPaintCallback PaintCallback = nullptr;
    YContentPainter* Painter = nullptr;
    std::unique_ptr<YSTML> Document;
    int16_t BorderX = 0;
    int16_t BorderY = 0;
    YAlignment Alignment = YAlignment::LeftTop;
    // The record's share of a picture made for it.
    std::shared_ptr<YBitmap> OwnedPicture;

private:
    struct Frame;
    struct Parts;
    // Font and borders of the size and paint operations.
    Frame GetFrame(YDrawer& drawer) const;
    // The picture shown and its size, and the text when there is one to lay out.
    Parts GetParts(const YContent& owner, YDrawer& drawer, const Frame& frame) const;
    // True for a painter with a paint call-back: every size is 0.
    bool HasPaintCallback() const;
    void ReleasePainter();
    YString GetTextOf(const YContent& owner) const;
    void PaintPicture(YDrawer& drawer, const YRectT<int>& box, const YBaseBitmap& picture) const;
};
