// YDrawerToYBitmap: the software back end of YDrawer. Every primitive ends in a YBitmap that the
// user supplies and does not give away: the drawer picks the kernel instance of the call's colour
// operation and hands it the bitmap. The clip rectangle and the pens of line sequences live in
// the bitmap; the drawer keeps only the bitmap pointer and the count of LineTo calls. Every
// primitive catches its exceptions and then draws nothing; operations outside 1 to 16 draw
// nothing. Main thread only.
#pragma once

#include <cstdint>

#include "graphics/drawing/YDrawer.h"

class YDrawerToYBitmap : public YDrawer
{
public:
    YDrawerToYBitmap() = default;
    explicit YDrawerToYBitmap(YBitmap* bitmap) : Bitmap(bitmap) {}
    ~YDrawerToYBitmap() override = default;

    // The bitmap drawn into; not owned, null until set.
    void SetBitmap(YBitmap* bitmap) { Bitmap = bitmap; }
    YBitmap* GetBitmap() const { return Bitmap; }

    int GetWidth() override;
    int GetHeight() override;
    // The bitmap's clip rectangle.
    YRectT<int> GetClipRectangle() override;
    // Limited to the bitmap; an inverted result is an empty clip.
    void SetClipRectangle(const YRectT<int>& rect) override;

    void PatBlt(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op) override;
    // Copy copies the source pixels unchanged and ignores the alpha.
    void BitBlt(YRectT<int> dest, const YBitmap* bitmap, YPoint source, uint8_t alpha, YColorOp op) override;
    void AlphaMask(YRectT<int> dest, const YAlphaMask* mask, YPoint source, const YColor& color, YColorOp op) override;
    void StretchBlt(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op) override;
    void StretchBltH(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op) override;
    void StretchBltV(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op) override;

    // The pen's colour and operation count; its width is not used.
    void LineTo(const YPoint& point, const YPen& pen) override;
    void Line(const YPoint& from, const YPoint& to, const YPen& pen) override;
    void LineToF(const YPointF& point, const YPen& pen) override;
    void LineF(const YPointF& from, const YPointF& to, const YPen& pen) override;
    void EndLineTo() override;

    void Rectangle(YRectT<int> rect, const YColor& color, YColorOp op) override;
    void FillRectangle(YRectT<int> rect, const YColor& color, YColorOp op) override;
    void FillRectangleGradient(YRectT<int> rect, const YColor& from, const YColor& to, int orientation,
                               YColorOp op) override;
    void RoundRectangle(YRectT<int> rect, int radius, const YColor& color, YColorOp op) override;
    void FillRoundRectangle(YRectT<int> rect, int radius, const YColor& color, YColorOp op) override;
    void Circle(YPoint centre, int radius, const YColor& color, YColorOp op) override;
    void FillCircle(YPoint centre, int radius, const YColor& color, YColorOp op) override;
    void FillTriangle(YPoint a, YPoint b, YPoint c, const YColor& color, YColorOp op) override;
    void PolyLine(const YPointArray& points, const YPen& pen, const YPoint& offset) override;
    void PolyLineF(const YPointFArray& points, const YPen& pen, const YPoint& offset) override;
    void FillPolygon(const YPointArray& points, const YColor& color, YColorOp op, const YPoint& offset) override;
    void FillPolygon(const YPointFArray& points, const YColor& color, YColorOp op, const YPoint& offset) override;
    // Drawn as PolyLineF.
    void PaintHorizontalPolyLine(const YPointFArray& points, const YPen& pen, const YPoint& offset) override;
    void PaintHorizontalGraph(const YPointFArray& points, int baseline, const YColor& color, YColorOp op,
                              const YPoint& offset) override;
    void PaintHorizontalIntervalGraph(const YPointFArray& upper, const YPointFArray& lower, const YColor& color,
                                      YColorOp op, const YPoint& offset) override;
    // All four bytes of the colour, inside the clip rectangle only.
    void SetPixel(const YPoint& point, const YColor& color) override;

    // The gradient behind FillRectangleGradient: one line per column (orientation 1) or row, its
    // colour interpolated over the unclipped rectangle and drawn with FillRectangle.
    void FillGradientLines(YRectT<int> rect, YColor from, YColor to, int orientation, YColorOp op);

    // LineTo and LineToF calls since the last EndLineTo.
    int32_t GetLinePointCount() const { return LinePointCount; }

protected:
    // Lays the text out with YTextLineIterator and paints each glyph's mask through the glyph
    // kernel of the operation.
    void DrawAlignedText(const YFont* font, YRectT<int> box, const YString& text, uint8_t flags, const YColor& color,
                         YColorOp op) override;

private:
    YBitmap* Bitmap = nullptr;
    int32_t LinePointCount = 0;
};
