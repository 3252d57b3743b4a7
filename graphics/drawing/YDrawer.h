// YDrawer: the one drawing interface. Painting code draws only through it. The class itself is
// a forwarding drawer: it hands every operation to a target drawer, shifted by an origin and
// optionally reporting a size of its own, so that a control paints in its own coordinates. The
// bitmap and OpenGL back ends derive from it and override the primitives; the style-aware
// adapters answer the style questions. A drawer does not own its target; it lives for one
// painting pass on the main thread.
//
// Coordinates are pixels, y downwards; integer rectangles are inclusive (empty when x2 < x1 or
// y2 < y1). Every back-end primitive catches its exceptions itself and then draws nothing.
#pragma once

#include <cstdint>

#include "foundation/containers/YArray.h"
#include "foundation/containers/YRectT.h"
#include "foundation/containers/YVector2DT.h"
#include "foundation/core/YObject.h"
#include "graphics/colors/YColor.h"
#include "graphics/drawing/YPen.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"

class YAlphaMask;
class YBitmap;
class YFont;
class YString;
struct YStyleRectangle;

using YPoint = YVector2DT<int>;
using YPointF = YVector2DT<double>;
using YPointArray = YArray<YVector2DT<int>>;
using YPointFArray = YArray<YVector2DT<double>>;

// Placement flags of AlphaMaskFitted and BitBltFitted; an axis without a flag is centred.
enum YFittedFlags : uint8_t
{
    YFitLeft = 0x01,
    YFitRight = 0x02,
    YFitStretchWidth = 0x04,
    YFitTop = 0x08,
    YFitBottom = 0x10,
    YFitStretchHeight = 0x20,
};

// Visual-state flags of the painted control.
enum YVisualState : uint8_t
{
    YVisualEnabled = 0x01,
    YVisualFocused = 0x02,
    YVisualMouseOver = 0x04,
    YVisualPressed = 0x08,
};

class YDrawer : public YObject
{
public:
    YDrawer() = default;
    ~YDrawer() override = default;
    YDrawer(const YDrawer&) = delete;
    YDrawer& operator=(const YDrawer&) = delete;

    // Forwarding set-up.
    void SetTarget(YDrawer* target) { Target = target; }
    YDrawer* GetTarget() const { return Target; }
    void SetOrigin(const YPoint& origin) { Origin = origin; }
    const YPoint& GetOrigin() const { return Origin; }
    // A non-zero component replaces the reported width (height).
    void SetSizeOverride(const YPoint& size) { SizeOverride = size; }
    const YPoint& GetSizeOverride() const { return SizeOverride; }
    // Opacity of the shadow that AlignedTextOut draws under text; 0 = none.
    void SetTextShadowAlpha(uint8_t alpha) { TextShadowAlpha = alpha; }
    uint8_t GetTextShadowAlpha() const { return TextShadowAlpha; }

    // Surface and style.
    virtual int GetWidth();
    virtual int GetHeight();
    // The style's resources, owned by the style; null (or 0) without a style behind the drawer.
    virtual YAlphaMask* GetStdIcon(YStdIcon icon);
    virtual YBitmap* GetStdBitmap(YStdBitmap bitmap);
    // -1 asks for the font chosen for the control being painted.
    virtual YFont* GetStdFont(YStdFont font);
    virtual YColor GetStdColor(YStdColor color);
    virtual YColor AdaptColorToStyle(YColor color);
    virtual int GetStdMetric(YStdMetric metric);
    virtual int ScaleX(int size);
    virtual int ScaleY(int size);
    virtual uint8_t GetVisualState();
    virtual void SetVisualState(uint8_t state);
    virtual YRectT<int> GetClipRectangle();
    virtual void SetClipRectangle(const YRectT<int>& rect);

    // Pictures.
    // Copies of the source rectangle laid edge to edge from dest's top-left corner.
    virtual void PatBlt(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op);
    // The pixels from the source point on, one to one; dest is shortened where the bitmap ends.
    virtual void BitBlt(YRectT<int> dest, const YBitmap* bitmap, YPoint source, uint8_t alpha, YColorOp op);
    // The coverage from the source point on, painted in the colour (coverage x colour alpha).
    virtual void AlphaMask(YRectT<int> dest, const YAlphaMask* mask, YPoint source, const YColor& color, YColorOp op);
    virtual void StretchBlt(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op);
    // Scaled to dest's width and repeated down its height.
    virtual void StretchBltH(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op);
    // Repeated across dest's width and scaled to its height.
    virtual void StretchBltV(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op);
    // Second entries of BitBlt and AlphaMask (the colour by value).
    void BitBltAt(YRectT<int> dest, const YBitmap* bitmap, YPoint source, uint8_t alpha, YColorOp op)
    {
        BitBlt(dest, bitmap, source, alpha, op);
    }
    void AlphaMaskColor(YRectT<int> dest, const YAlphaMask* mask, YPoint source, YColor color, YColorOp op)
    {
        AlphaMask(dest, mask, source, color, op);
    }

    // Text: the box is laid out with YTextLineIterator (flags YTextFlags). Adds the origin,
    // draws the shadow when one is due (a line height of 11 pixels or more), then the text.
    void AlignedTextOut(const YFont* font, YRectT<int> box, const YString& text, uint8_t flags, const YColor& color,
                        YColorOp op);

    // Lines. The first LineTo of a sequence only sets the pen position.
    virtual void LineTo(const YPoint& point, const YPen& pen);
    virtual void Line(const YPoint& from, const YPoint& to, const YPen& pen);
    virtual void LineToF(const YPointF& point, const YPen& pen);
    virtual void LineF(const YPointF& from, const YPointF& to, const YPen& pen);
    // Ends the LineTo/LineToF sequence.
    virtual void EndLineTo();

    // Shapes.
    virtual void Rectangle(YRectT<int> rect, const YColor& color, YColorOp op);
    virtual void FillRectangle(YRectT<int> rect, const YColor& color, YColorOp op);
    // Orientation 1 runs from the left edge (from) to the right edge (to), any other value from
    // the top to the bottom.
    virtual void FillRectangleGradient(YRectT<int> rect, const YColor& from, const YColor& to, int orientation,
                                       YColorOp op);
    virtual void RoundRectangle(YRectT<int> rect, int radius, const YColor& color, YColorOp op);
    virtual void FillRoundRectangle(YRectT<int> rect, int radius, const YColor& color, YColorOp op);
    virtual void Circle(YPoint centre, int radius, const YColor& color, YColorOp op);
    virtual void FillCircle(YPoint centre, int radius, const YColor& color, YColorOp op);
    virtual void FillTriangle(YPoint a, YPoint b, YPoint c, const YColor& color, YColorOp op);
    // Point arrays are never shifted: the shift travels in the offset.
    virtual void PolyLine(const YPointArray& points, const YPen& pen, const YPoint& offset);
    virtual void PolyLineF(const YPointFArray& points, const YPen& pen, const YPoint& offset);
    virtual void FillPolygon(const YPointArray& points, const YColor& color, YColorOp op, const YPoint& offset);
    virtual void FillPolygon(const YPointFArray& points, const YColor& color, YColorOp op, const YPoint& offset);
    // A graph line whose points run from left to right.
    virtual void PaintHorizontalPolyLine(const YPointFArray& points, const YPen& pen, const YPoint& offset);
    // The area between the graph line and the horizontal line y = baseline (+ offset y).
    virtual void PaintHorizontalGraph(const YPointFArray& points, int baseline, const YColor& color, YColorOp op,
                                      const YPoint& offset);
    // The band between two graph lines sampled at the same positions.
    virtual void PaintHorizontalIntervalGraph(const YPointFArray& upper, const YPointFArray& lower, const YColor& color,
                                              YColorOp op, const YPoint& offset);
    virtual void SetPixel(const YPoint& point, const YColor& color);

    // Fitted pictures: the source rectangle shrunk (never enlarged) to fit dest with its
    // proportions kept, placed by YFittedFlags. Unscaled pictures go through BitBltAt and
    // AlphaMaskColor, scaled ones through StretchBlt (a mask as its coloured bitmap).
    void AlphaMaskFitted(YRectT<int> dest, const YAlphaMask* mask, YRectT<int> source, uint8_t flags,
                         const YColor& color, YColorOp op);
    void BitBltFitted(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t flags, uint8_t alpha,
                      YColorOp op);

    // Painting operations composed of the primitives above, for every kind of drawer.

    // The source rectangle stretched (Stretch), repeated across and stretched down (HPattern),
    // stretched across and repeated down (VPattern) or tiled (Pattern) into dest. Disabled and
    // the other values with its bit draw nothing; any other value throws YException.
    void PaintBitmapFill(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, YBitmapFill fill, uint8_t alpha,
                         YColorOp op);
    // A picture with fixed borders (borders.x left and right, borders.y top and bottom, the same
    // in source and dest) drawn into dest: unscaled corners, the top and bottom edges by the
    // across mode, the left and right edges by the down mode, the middle by the centre mode.
    void PaintBitmapBorders(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, YPoint borders,
                            YBitmapFill centre, YBitmapFill across, YBitmapFill down, uint8_t alpha, YColorOp op);
    // A gradient of the type; the inverted types swap the colours. Unknown types draw nothing.
    void FillGradient(YRectT<int> rect, const YColor& first, const YColor& second, YGradientType type, YColorOp op);
    // From the first colour to the second and back, cut at the middle row (direction 2) or column.
    void FillGradientDouble(YRectT<int> rect, const YColor& first, const YColor& second, int direction, YColorOp op);
    // The straight parts of a thick outline: the left and right strips (rows inset from the
    // ends), the top and bottom strips (columns inset from the sides).
    void FillFrameSides(const YStyleRectangle& box, int inset);
    void FillFrameEnds(const YStyleRectangle& box, int inset);
    // The style rectangle: its fill first, then its outline.
    void PaintStyleRectangle(const YStyleRectangle& box);

protected:
    // The text primitive behind AlignedTextOut; the box already carries this drawer's origin.
    // Back ends draw here; the forwarding drawer passes it on unchanged.
    virtual void DrawAlignedText(const YFont* font, YRectT<int> box, const YString& text, uint8_t flags,
                                 const YColor& color, YColorOp op);

    YRectT<int> Shift(YRectT<int> rect) const { return rect.Offset(Origin); }
    YPoint Shift(const YPoint& point) const { return point + Origin; }
    YPointF Shift(const YPointF& point) const { return YPointF(point.x + Origin.x, point.y + Origin.y); }

    YDrawer* Target = nullptr;
    YPoint Origin;
    YPoint SizeOverride;
    uint8_t TextShadowAlpha = 0;
};
