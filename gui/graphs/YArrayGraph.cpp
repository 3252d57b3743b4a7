/*
 * Turns history rings into arrays in display order and paints them with one pixel column per
 * value. Values and UpperValues change only in LinearizeHistory, so it runs before Paint whenever
 * new data should appear. Paint calls PrepareMapping itself, after which RowOf maps a value to a
 * row. Paint builds float points for the visible columns and then draws, in this order, the fill,
 * the line or lines and the dots. The fill runs down to the zero row, or between the two curves
 * for an interval.
 */
#include "gui/graphs/YArrayGraph.h"

#include "graphics/drawing/YDrawerClipScope.h"
#include "gui/graphs/YGraphEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
// The ring from its start on, then its beginning; one 0 for an empty ring.
void LinearizeRing(const YArray<float>* ring, const int* start, YArray<float>& values)
{
    // A null ring is treated like an empty one.
    const int n = ring ? ring->GetCount() : 0;
    if (n == 0)
    {
        values.SetCount(1);
        values[0] = 0;
        return;
    }
    // A null start begins at 0 and an out-of-range start is clamped. A ring of 10, 20, 30 with
    // start 1 yields 20, 30, 10.
    const int s = start ? std::clamp(*start, 0, n - 1) : 0;
    values.SetCount(n);
    for (int i = 0; i < n; ++i)
        values[i] = (*ring)[(s + i) % n];
}

int ArrayGraphRowHalfUp(double row)
{
    return int(std::floor(row + 0.5));
}
} // namespace

void YArrayGraph::SetHistorySource(int which, const YArray<float>* ring, const int* start)
{
    // Only index 0 (the main ring) and index 1 (the upper ring) are accepted; other indices are
    // ignored.
    if (which < 0 || which > 1)
        return;
    Rings[which] = ring;
    Starts[which] = start;
}

void YArrayGraph::LinearizeHistory()
{
    LinearizeRing(Rings[0], Starts[0], Values);
    // The upper ring is read only for an interval graph.
    if (Interval)
        LinearizeRing(Rings[1], Starts[1], UpperValues);
}

void YArrayGraph::PrepareMapping(YGraphEditor& editor)
{
    const YRect& area = editor.GetGraphArea();
    const double xSpan = XRange[1] - XRange[0], ySpan = YRange[1] - YRange[0];
    // XStart and YStart are the lower ends of the visible ranges in value units. View fractions
    // 0.25 .. 0.75 over an XRange of 0 .. 100 give an XStart of 25 and a visible width of 50.
    XStart = editor.XView.Start * xSpan + XRange[0];
    const double xVisible = editor.XView.End * xSpan + XRange[0] - XStart;
    // Pixels per value unit. A visible range of zero gives a scale of 0, which places every point
    // at the left or bottom edge.
    XScale = xVisible != 0 ? (area.x2 - area.x1) / xVisible : 0;
    YStart = editor.YView.Start * ySpan + YRange[0];
    const double yVisible = editor.YView.End * ySpan + YRange[0] - YStart;
    // y1 - y2 is negative, so larger values map to higher, smaller-numbered rows.
    YScale = yVisible != 0 ? (area.y1 - area.y2) / yVisible : 0;
    Bottom = area.y2;
    Left = area.x1;
}

void YArrayGraph::Paint(YGraphEditor& editor, YDrawer& drawer)
{
    const YRect& area = editor.GetGraphArea();
    YDrawerClipScope clip(drawer);
    clip.Set(area, true);
    if (clip.IsEmpty() || area.IsEmpty())
        return;
    PrepareMapping(editor);

    // One value per column from the left edge; only the columns in the clip (and one beside it
    // each way, for the curve's slope) are drawn.
    const int count = std::min(area.x2 - area.x1 + 1, Values.GetCount());
    const YRect visible = drawer.GetClipRectangle().Intersect(area);
    // With clip columns 40 .. 60 and Left 10, first is 29 and last is 51, with last also capped at
    // count - 1.
    const int first = std::max(0, visible.x1 - Left - 1);
    const int last = std::min(count - 1, visible.x2 - Left + 1);
    const int n = std::max(0, last - first + 1);
    const bool dots = (Style & (Dots2 | Dots4 | Dots6)) != 0;
    // The row of the zero level; dots are placed only for values whose row differs from it.
    const int zero = ArrayGraphRowHalfUp(RowOf(ZeroLevel));
    Points.SetCount(n);
    Dots.SetCount(0);
    for (int i = 0; i < n; ++i)
    {
        const double y = RowOf(std::clamp(double(Values[first + i]), YRange[0], YRange[1]));
        Points[i] = YPointF(Left + first + i, y);
        if (dots && std::fabs(y - zero) >= 1e-20)
            Dots.Append(YPoint(Left + first + i, ArrayGraphRowHalfUp(y)));
    }
    if (Interval)
    {
        // The upper curve stops where UpperValues runs out, and it is drawn 2 pixels above its
        // values.
        const int m = std::max(0, std::min(last, UpperValues.GetCount() - 1) - first + 1);
        UpperPoints.SetCount(m);
        for (int i = 0; i < m; ++i)
            UpperPoints[i] =
                YPointF(Left + first + i, RowOf(std::clamp(double(UpperValues[first + i]), YRange[0], YRange[1])) - 2);
    }
    // n is zero when the clip lies outside the columns that have values.
    if (n == 0)
        return;

    const YColor color = GetColor(editor, drawer);
    // AreaOpaque overrides AreaOwn, which overrides Area32.
    const int areaAlpha = (Style & AreaOpaque) ? 255 : (Style & AreaOwn) ? AreaAlpha : (Style & Area32) ? 32 : 0;
    if (areaAlpha > 0)
    {
        YColor fill = color;
        fill.A = uint8_t(((color.A + 1) * areaAlpha) >> 8);
        // For an interval, the band is filled only when both curves have the same number of
        // points; otherwise there is no fill.
        if (Interval && UpperPoints.GetCount() == n)
            drawer.PaintHorizontalIntervalGraph(UpperPoints, Points, fill, YColorOp::Alphablend, YPoint());
        else if (!Interval)
            drawer.PaintHorizontalGraph(Points, zero, fill, YColorOp::Alphablend, YPoint());
    }
    // Line1 overrides Line2, which overrides Line3.
    const int width = (Style & Line1) ? 1 : (Style & Line2) ? 2 : (Style & Line3) ? 3 : 0;
    if (width > 0)
    {
        const YPen pen{color, YColorOp::Alphablend, width};
        drawer.PaintHorizontalPolyLine(Points, pen, YPoint());
        if (Interval)
            drawer.PaintHorizontalPolyLine(UpperPoints, pen, YPoint());
    }
    const int radius = (Style & Dots2) ? 2 : (Style & Dots4) ? 4 : (Style & Dots6) ? 6 : 0;
    if (radius > 0)
        for (const YPoint& dot : Dots)
            drawer.FillCircle(dot, radius, color, YColorOp::Alphablend);
}

void YTimeGraphPositionMarker::Paint(YGraphEditor& editor, YDrawer& drawer)
{
    const YRect& area = editor.GetGraphArea();
    YColor color = GetColor(editor, drawer);
    // Scales the colour's alpha to about 47 percent: an A of 255 gives (255 * 120 + 120) >> 8 =
    // 120.
    color.A = uint8_t((color.A * 120 + 120) >> 8);
    const int x = area.x1 + Position;
    const int w = drawer.ScaleX(5);
    YColor transparent = color;
    transparent.A = 0;
    // A band ScaleX(5) pixels wide that ends at the position and fades from transparent on its
    // left to the colour.
    drawer.FillRectangleGradient({x - w, area.y1, x, area.y2}, transparent, color, 1, YColorOp::Alphablend);
}
