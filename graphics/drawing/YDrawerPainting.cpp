// The painting operations of YDrawer that compose pictures, gradients and style rectangles from
// the drawer's primitives.
#include <algorithm>
#include <cstdint>

#include "foundation/core/YException.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "graphics/drawing/YStyleRectangle.h"

// Missing or empty bitmaps and every mode with the Disabled bit return before the switch, so only
// a value without that bit and outside the four layouts reaches the throw.
void YDrawer::PaintBitmapFill(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, YBitmapFill fill,
                              uint8_t alpha, YColorOp op)
{
    const int mode = static_cast<int>(fill);
    if (bitmap == nullptr || bitmap->IsEmpty() || (mode & static_cast<int>(YBitmapFill::Disabled)) != 0)
        return;
    switch (fill)
    {
        case YBitmapFill::Stretch: StretchBlt(dest, bitmap, source, alpha, op); break;
        // HPattern takes StretchBltV's layout (repeated across, scaled down), and VPattern below
        // takes StretchBltH's (scaled across, repeated down).
        case YBitmapFill::HPattern: StretchBltV(dest, bitmap, source, alpha, op); break;
        case YBitmapFill::VPattern: StretchBltH(dest, bitmap, source, alpha, op); break;
        case YBitmapFill::Pattern: PatBlt(dest, bitmap, source, alpha, op); break;
        default: YThrowTranslated("Invalid bitmap layout flags specified for processing.");
    }
}

// Paints the top and bottom edges, then the corners, then the left and right edges, then the
// middle. With dest {0,0,99,29}, source {0,0,19,19} and borders (4,4), the top edge fills
// {4,0,95,3} from {4,0,15,3}, the bottom-right corner copies {96,26,99,29} from (16,16), and the
// middle fills {4,4,95,25} from {4,4,15,15}. A border of 0 skips its edges and the corners, so
// borders (0,0) leave only the middle: the whole picture in the centre mode.
void YDrawer::PaintBitmapBorders(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, YPoint borders,
                                 YBitmapFill centre, YBitmapFill across, YBitmapFill down, uint8_t alpha, YColorOp op)
{
    if (bitmap == nullptr || bitmap->IsEmpty())
        return;
    const auto [x1, y1, x2, y2] = dest;
    const auto [sx1, sy1, sx2, sy2] = source;
    const int bw = borders.x, bh = borders.y;
    // A picture of the destination's size is one blit.
    if (x2 - x1 == sx2 - sx1 && y2 - y1 == sy2 - sy1)
    {
        // Equal extents on both axes need no pieces, so the whole source is copied once, whatever
        // the fill modes.
        BitBlt(dest, bitmap, YPoint(sx1, sy1), alpha, op);
        return;
    }
    // Top and bottom edges.
    if (bh >= 1)
    {
        PaintBitmapFill({x1 + bw, y1, x2 - bw, y1 + bh - 1}, bitmap, {sx1 + bw, sy1, sx2 - bw, sy1 + bh - 1}, across,
                        alpha, op);
        PaintBitmapFill({x1 + bw, y2 - bh + 1, x2 - bw, y2}, bitmap, {sx1 + bw, sy2 - bh + 1, sx2 - bw, sy2}, across,
                        alpha, op);
    }
    // The corners, unscaled.
    if (bw >= 1 && bh >= 1)
    {
        BitBlt({x1, y1, x1 + bw - 1, y1 + bh - 1}, bitmap, YPoint(sx1, sy1), alpha, op);
        BitBlt({x1, y2 - bh + 1, x1 + bw - 1, y2}, bitmap, YPoint(sx1, sy2 - bh + 1), alpha, op);
        BitBlt({x2 - bw + 1, y1, x2, y1 + bh - 1}, bitmap, YPoint(sx2 - bw + 1, sy1), alpha, op);
        BitBlt({x2 - bw + 1, y2 - bh + 1, x2, y2}, bitmap, YPoint(sx2 - bw + 1, sy2 - bh + 1), alpha, op);
    }
    // Left and right edges.
    if (bw >= 1)
    {
        PaintBitmapFill({x1, y1 + bh, x1 + bw - 1, y2 - bh}, bitmap, {sx1, sy1 + bh, sx1 + bw - 1, sy2 - bh}, down,
                        alpha, op);
        PaintBitmapFill({x2 - bw + 1, y1 + bh, x2, y2 - bh}, bitmap, {sx2 - bw + 1, sy1 + bh, sx2, sy2 - bh}, down,
                        alpha, op);
    }
    // The middle.
    PaintBitmapFill({x1 + bw, y1 + bh, x2 - bw, y2 - bh}, bitmap, {sx1 + bw, sy1 + bh, sx2 - bw, sy2 - bh}, centre,
                    alpha, op);
}

void YDrawer::FillGradient(YRectT<int> rect, const YColor& first, const YColor& second, YGradientType type, YColorOp op)
{
    // Vertical types pass orientation 2 and horizontal ones 1; the inverted ones only swap the
    // colour arguments. A type outside these eight falls through and paints nothing.
    switch (type)
    {
        case YGradientType::Vertical: FillRectangleGradient(rect, first, second, 2, op); break;
        case YGradientType::VerticalInverted: FillRectangleGradient(rect, second, first, 2, op); break;
        case YGradientType::VerticalDouble: FillGradientDouble(rect, first, second, 2, op); break;
        case YGradientType::VerticalDoubleInverted: FillGradientDouble(rect, second, first, 2, op); break;
        case YGradientType::Horizontal: FillRectangleGradient(rect, first, second, 1, op); break;
        case YGradientType::HorizontalInverted: FillRectangleGradient(rect, second, first, 1, op); break;
        case YGradientType::HorizontalDouble: FillGradientDouble(rect, first, second, 1, op); break;
        case YGradientType::HorizontalDoubleInverted: FillGradientDouble(rect, second, first, 1, op); break;
    }
}

// Splits at the middle row (direction 2) or column (any other value): first to second in the near
// half, second to first in the far half. With y 0..9 the middle is 4, giving rows 0..4 and 5..9; a
// single row makes the middle equal to y2, so the second half is skipped.
void YDrawer::FillGradientDouble(YRectT<int> rect, const YColor& first, const YColor& second, int direction,
                                 YColorOp op)
{
    const YColor a = first;
    const YColor b = second;
    // The middle in 64 bits: rectangles may reach the ends of the coordinate range.
    if (direction == 2)
    {
        const int m = static_cast<int>((static_cast<int64_t>(rect.y1) + rect.y2) / 2);
        FillRectangleGradient({rect.x1, rect.y1, rect.x2, m}, a, b, 2, op);
        if (m < rect.y2)
            FillRectangleGradient({rect.x1, m + 1, rect.x2, rect.y2}, b, a, 2, op);
    }
    else
    {
        const int m = static_cast<int>((static_cast<int64_t>(rect.x1) + rect.x2) / 2);
        FillRectangleGradient({rect.x1, rect.y1, m, rect.y2}, a, b, direction, op);
        if (m < rect.x2)
            FillRectangleGradient({m + 1, rect.y1, rect.x2, rect.y2}, b, a, direction, op);
    }
}

// Strips LineWidth pixels wide against the left and right edges, from row y1 + inset to y2 -
// inset: Rect {0,0,19,9} with width 3 and inset 3 gives {0,3,2,6} and {17,3,19,6}.
void YDrawer::FillFrameSides(const YStyleRectangle& box, int inset)
{
    const auto [x1, y1, x2, y2] = box.Rect;
    const int w = box.LineWidth;
    FillRectangle({x1, y1 + inset, x1 + w - 1, y2 - inset}, box.OutlineColor, box.OutlineOperation);
    FillRectangle({x2 - w + 1, y1 + inset, x2, y2 - inset}, box.OutlineColor, box.OutlineOperation);
}

// Strips LineWidth pixels tall against the top and bottom edges, from column x1 + inset to x2 -
// inset. Called with inset w after FillFrameSides with inset 0, the two meet without overlap, so
// no outline pixel is painted twice.
void YDrawer::FillFrameEnds(const YStyleRectangle& box, int inset)
{
    const auto [x1, y1, x2, y2] = box.Rect;
    const int w = box.LineWidth;
    FillRectangle({x1 + inset, y1, x2 - inset, y1 + w - 1}, box.OutlineColor, box.OutlineOperation);
    FillRectangle({x1 + inset, y2 - w + 1, x2 - inset, y2}, box.OutlineColor, box.OutlineOperation);
}

// A zero alpha turns off the outline or the fill, and with both off nothing is drawn. The exterior
// types use LineWidth - 1 as their corner size, the others CornerSize; a size of 0 or less draws a
// plain rectangle, as TriangleExterior does with a line width of 1.
void YDrawer::PaintStyleRectangle(const YStyleRectangle& box)
{
    const bool outline = box.OutlineColor.A != 0;
    const bool fill = box.FillColor.A != 0;
    if (!outline && !fill)
        return;
    // Plain variables, not a structured binding: the lambdas below capture them, which clang
    // before 16 refuses for bindings.
    const int x1 = box.Rect.x1, y1 = box.Rect.y1, x2 = box.Rect.x2, y2 = box.Rect.y2;
    const int w = box.LineWidth;
    const int r = box.CornerSize;
    const YCornerType type = box.CornerType;

    // The rectangular fill, inside the outline when there is one.
    const auto fillRectangle = [&]
    {
        if (!fill)
            return;
        // With an outline the fill is inset by the line width on every side: Rect {0,0,19,9} with
        // width 2 fills {2,2,17,7}.
        const YRectT<int> inner = outline ? YRectT<int>(x1 + w, y1 + w, x2 - w, y2 - w) : box.Rect;
        // Equal colours need no gradient; different ones go through FillGradient with the box's
        // gradient type.
        if (box.FillColor == box.SecondFillColor)
            FillRectangle(inner, box.FillColor, box.FillOperation);
        else
            FillGradient(inner, box.FillColor, box.SecondFillColor, box.GradientType, box.FillOperation);
    };
    // The outline's corner rows of the exterior triangle: each row one pixel longer at both ends.
    const auto triangleExterior = [&]
    {
        fillRectangle();
        if (!outline)
            return;
        // Row i from the top and from the bottom spans x1 + (w - 1 - i) to x2 - (w - 1 - i): with
        // x1 0, x2 19 and w 3, rows 0, 1 and 2 span 2..17, 1..18 and 0..19. min and max keep each
        // row ordered when the rectangle is narrower than that slope.
        for (int i = 0; i < w; ++i)
        {
            const int a = x1 + (w - 1 - i), b = x2 - (w - 1 - i);
            FillRectangle({std::min(a, b), y1 + i, std::max(a, b), y1 + i}, box.OutlineColor, box.OutlineOperation);
            FillRectangle({std::min(a, b), y2 - i, std::max(a, b), y2 - i}, box.OutlineColor, box.OutlineOperation);
        }
        FillFrameSides(box, w);
    };

    const bool exterior = type == YCornerType::RoundExterior || type == YCornerType::TriangleExterior;
    const int corner = exterior ? w - 1 : r;
    if (corner <= 0)
    {
        // A plain rectangle.
        fillRectangle();
        if (!outline)
            return;
        // A thicker outline is built from full-height sides and ends inset by w, so each corner
        // pixel is painted once; a one-pixel outline is a single Rectangle call.
        if (w > 1)
        {
            FillFrameSides(box, 0);
            FillFrameEnds(box, w);
        }
        else
        {
            Rectangle(box.Rect, box.OutlineColor, box.OutlineOperation);
        }
        return;
    }

    switch (type)
    {
        case YCornerType::Round:
            // The rounded fill covers the whole rectangle under the outline, not an inset one.
            if (fill)
                FillRoundRectangle(box.Rect, r, box.FillColor, box.FillOperation);
            if (outline)
                RoundRectangle(box.Rect, r, box.OutlineColor, box.OutlineOperation);
            break;
        case YCornerType::Triangle:
        {
            // A line at least as wide as the corner gives the exterior triangle shape instead of
            // cut corners.
            if (w >= r)
            {
                triangleExterior();
                break;
            }
            YPointArray points;
            if (w > 1)
            {
                if (fill)
                {
                    // The fill is an octagon inset by w whose cuts start r from each edge: Rect
                    // {0,0,19,9} with w 2 and r 4 begins with (2,4), (2,5), (4,7).
                    for (const YPoint& p : {YPoint(x1 + w, y1 + r), YPoint(x1 + w, y2 - r), YPoint(x1 + r, y2 - w),
                                            YPoint(x2 - r, y2 - w), YPoint(x2 - w, y2 - r), YPoint(x2 - w, y1 + r),
                                            YPoint(x2 - r, y1 + w), YPoint(x1 + r, y1 + w)})
                        points.Append(p);
                    FillPolygon(points, box.FillColor, box.FillOperation, YPoint(0, 0));
                }
                if (outline)
                {
                    // The four cut corners as bands, then the straight parts between them.
                    const YPoint bands[4][4] = {
                        {{x1, y1 + r}, {x1 + w, y1 + r}, {x1 + r, y1 + w}, {x1 + r, y1}},
                        {{x1, y2 - r}, {x1 + w, y2 - r}, {x1 + r, y2 - w}, {x1 + r, y2}},
                        {{x2, y2 - r}, {x2 - w, y2 - r}, {x2 - r, y2 - w}, {x2 - r, y2}},
                        {{x2, y1 + r}, {x2 - w, y1 + r}, {x2 - r, y1 + w}, {x2 - r, y1}},
                    };
                    // Each band is a quadrilateral from the outer cut to the inner one; the list
                    // is emptied first so the fill octagon's points are not carried into it.
                    for (const auto& band : bands)
                    {
                        points.SetCount(0);
                        for (const YPoint& p : band)
                            points.Append(p);
                        FillPolygon(points, box.OutlineColor, box.OutlineOperation, YPoint(0, 0));
                    }
                    // With inset r + 1 the straight strips begin just past row and column r, which
                    // the bands reach.
                    FillFrameSides(box, r + 1);
                    FillFrameEnds(box, r + 1);
                }
            }
            else
            {
                // A line width of 1 or less: one octagon on the rectangle's own edge is the fill
                // polygon and, closed by repeating its first point, the outline drawn with a
                // one-pixel pen.
                for (const YPoint& p : {YPoint(x1, y1 + r), YPoint(x1, y2 - r), YPoint(x1 + r, y2), YPoint(x2 - r, y2),
                                        YPoint(x2, y2 - r), YPoint(x2, y1 + r), YPoint(x2 - r, y1), YPoint(x1 + r, y1)})
                    points.Append(p);
                if (fill)
                    FillPolygon(points, box.FillColor, box.FillOperation, YPoint(0, 0));
                if (outline)
                {
                    points.Append(points[0]);
                    YPen pen;
                    pen.Color = box.OutlineColor;
                    pen.Operation = box.OutlineOperation;
                    pen.Width = 1;
                    PolyLine(points, pen, YPoint(0, 0));
                }
            }
            break;
        }
        case YCornerType::RoundExterior:
        {
            fillRectangle();
            if (!outline)
                break;
            {
                // Each corner square shows the quarter of a disc around the point w pixels inside.
                YDrawerClipScope scope(*this);
                // Each Set intersects with the clip saved when the scope began, not with the
                // previous corner square; an empty intersection skips that corner.
                const YRectT<int> squares[4] = {{x1, y1, x1 + w - 1, y1 + w - 1},
                                                {x1, y2 - w + 1, x1 + w - 1, y2},
                                                {x2 - w + 1, y2 - w + 1, x2, y2},
                                                {x2 - w + 1, y1, x2, y1 + w - 1}};
                // With x1 and y1 at 0 and w 3, the top-left square is {0,0,2,2} and the disc of
                // radius 3 is centred at (3,3), so only its quarter shows.
                const YPoint centres[4] = {{x1 + w, y1 + w}, {x1 + w, y2 - w}, {x2 - w, y2 - w}, {x2 - w, y1 + w}};
                for (int i = 0; i < 4; ++i)
                {
                    scope.Set(squares[i], true);
                    if (!scope.IsEmpty())
                        FillCircle(centres[i], w, box.OutlineColor, box.OutlineOperation);
                }
            }
            // The inner block has ended, so the saved clip is back before the straight parts,
            // which start w pixels in, just past the corner squares.
            FillFrameSides(box, w);
            FillFrameEnds(box, w);
            break;
        }
        case YCornerType::TriangleExterior: triangleExterior(); break;
    }
}
