/*
 * Implements the graph editor control. Zoomers along the bottom and right set the visible view on
 * each axis, and conversion helpers map that view linearly onto the graph area in pixels. Each
 * paint draws axis lines, labels and grid (recording grid positions for snapping), optional
 * diagonals, the listed graphs in two passes, then the crosshair, info box and selection. Input
 * goes first to the Alt drag and zoom gestures, then to the enabled, visible graphs in list order,
 * then to wheel and arrow-key zooming. The graph list is read and changed under the control's tree
 * lock, and zoomer changes are routed to OnViewChanged.
 */
#include "gui/graphs/YGraphEditor.h"

#include "foundation/text/YUnitTexts.h"
#include "foundation/threads/YLockGuard.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "graphics/fonts/YFont.h"
#include "gui/controls/YDocumentation.h"
#include "gui/controls/YEditGesture.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindows.h"
#include "gui/graphs/YAxisRenderer.h"
#include "gui/layouts/YLayoutCorner.h"
#include "gui/standard/YScrollBar.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Colour with its alpha scaled by a factor of 256.
YColor GraphEditorAlpha(YColor color, int factor)
{
    // The factor is in 256ths, applied to alpha plus one, so factor 256 leaves alpha unchanged.
    // For example, alpha 255 with factor 150 gives 256*150/256 = 150, while alpha 0 gives 150/256
    // = 0.
    color.A = uint8_t((color.A + 1) * factor / 256);
    return color;
}

// Text flags of the labels: single line, vertically centred, aligned by the low bits.
constexpr uint8_t GraphLabelFlags = 16 | 8;
} // namespace

// These wrappers adapt the shared unit formatting functions to the formatter signature, which also
// receives the editor.
YString YGraphEditor::FormatPercentsLabel(YGraphEditor&, double value)
{
    return FormatPercents(value);
}

YString YGraphEditor::FormatLogFrequencyLabel(YGraphEditor&, double value)
{
    return FormatFrequencyFromLog10(value);
}

YString YGraphEditor::FormatMillisecondsLabel(YGraphEditor&, double value)
{
    return FormatMilliseconds(value);
}

YString YGraphEditor::DefaultReadoutFormatter(YGraphEditor& editor, const double* point)
{
    // The readout shows the X value on the first line and the Y value on the second, each through
    // that axis's formatter.
    YString text = editor.XFormatter(editor, point[0]);
    text.AppendNewLine();
    text += editor.YFormatter(editor, point[1]);
    return text;
}

YGraphEditor::YGraphEditor(YControl* parent, const YString& name)
    : YControlWithForwardGenerateDocCallback<YControl>(parent, name), Invalidator(this)
{
    SetControlType(static_cast<int>(YControlType::Control));
    ActualiseStyleMetrics();
    auto* corner = new YLayoutCorner(this);
    ZoomerX = MakeZoomer("ZoomerX", 1);
    // The X zoomer writes straight into XView. The Y view has no output binding and is derived in
    // OnViewChanged instead, because the Y zoomer counts from the top.
    ZoomerX->SetOutputs(&XView.Start, &XView.End);
    // The corner layout places the X zoomer along the bottom edge and the Y zoomer along the right
    // edge.
    corner->SetTarget(ZoomerX, "bottom", nullptr);
    ZoomerY = MakeZoomer("ZoomerY", 2);
    corner->SetTarget(ZoomerY, "right", nullptr);
}

YZoomer* YGraphEditor::MakeZoomer(const YString& name, int orientation)
{
    auto* zoomer = new YZoomer(this, name, orientation, 1 | 2 | 4, 0, 1, 1e-8);
    // Every zoomer change re-derives the views and graph transforms through OnViewChanged.
    zoomer->OnChange.AddHandler(this, &YGraphEditor::OnViewChanged);
    return zoomer;
}

YGraphEditor::~YGraphEditor()
{
    YEditGesture::End(this);
    // Any running gesture ends first. The listed graphs are not deleted: their owner and painter
    // pointers are only cleared, so a graph destroyed later finds no owner in Unregister and
    // returns at once.
    RemoveAllGraphs(false);
}

void YGraphEditor::OnOwnMouse(const YWindowMessage& message, bool done)
{
    YEditGesture::FollowButtons(this, message, done);
}

void YGraphEditor::OnHidden()
{
    YEditGesture::End(this);
    YControl::OnHidden();
}

void YGraphEditor::AddGraph(YGraph* graph, bool takeRange)
{
    // A null graph is ignored.
    if (!graph)
        return;
    {
        YTreeLockGuard hold(this, true);
        Graphs.push_back(graph);
        graph->Owner = this;
        // The range is taken only from the first graph added, and only when asked. Later graphs
        // leave XRange and YRange as they are.
        if (takeRange && Graphs.size() == 1)
            graph->GetRange(XRange.Minimum, XRange.Maximum, YRange.Minimum, YRange.Maximum);
        // An overlay painter is created only under software drawing, when the graph wants one and
        // has none yet. It covers OverlayRect, and ComputeRects keeps it there afterwards.
        if (YWindows::GPUMode == 0 && graph->GetFlag(YGraph::WantsOverlay) && !graph->OverlayPainter)
        {
            graph->OverlayPainter = new YGraph::YOverlayPainter(this, graph);
            graph->OverlayPainter->SetPosition(OverlayRect.GetTopLeft());
            graph->OverlayPainter->SetSizeField(OverlayRect.GetSize());
        }
        // The transform is computed at once, so the graph can paint before the next layout.
        graph->UpdateTransform(*this);
    }
    // Invalidation comes after the lock scope closes.
    Invalidate();
}

void YGraphEditor::RemoveAllGraphs(bool deletePainters)
{
    {
        // Each graph is detached while still listed and owned, then loses its owner. Its painter
        // pointer is always cleared, but the painter is deleted only when deletePainters is set.
        YTreeLockGuard hold(this, true);
        for (YGraph* graph : Graphs)
        {
            graph->Detach(*this);
            graph->Owner = nullptr;
            if (deletePainters)
                delete graph->OverlayPainter;
            graph->OverlayPainter = nullptr;
        }
        Graphs.clear();
    }
    Invalidate();
}

void YGraphEditor::OnViewChanged(YOnNotifyParams*)
{
    YTreeLockGuard hold(this, true);
    if (ZoomerY)
    {
        // The Y zoomer's position counts downward from the top while YView counts upward, so the
        // view is mirrored. For example, position 0.2 with page 0.5 gives a view of 0.3 .. 0.8.
        YView.Start = 1 - ZoomerY->GetPosition() - ZoomerY->GetPageSize();
        YView.End = 1 - ZoomerY->GetPosition();
    }
    // After the views change, the layout is actualised and each graph recomputes its cached
    // transform before the repaint.
    Actualise();
    for (YGraph* graph : Graphs)
        graph->UpdateTransform(*this);
    Invalidate();
}

double YGraphEditor::ViewToPixelX(double vx) const
{
    const double span = XView.End - XView.Start;
    // This maps linearly onto the area's width, and a zero-width view maps everything to x1. For
    // example, with the area at 10 .. 110 and a view of 0 .. 1, vx 0.25 gives 35.
    return GraphArea.x1 + (GraphArea.x2 - GraphArea.x1) * (span != 0 ? (vx - XView.Start) / span : 0);
}

double YGraphEditor::ViewToPixelY(double vy) const
{
    const double span = YView.End - YView.Start;
    // Y grows upward, so the view start sits at the bottom edge y2. For example, with the area at
    // 5 .. 105 and a view of 0 .. 1, vy 0.25 gives 80.
    return GraphArea.y2 - (GraphArea.y2 - GraphArea.y1) * (span != 0 ? (vy - YView.Start) / span : 0);
}

double YGraphEditor::PixelToViewX(double px) const
{
    const int width = GraphArea.x2 - GraphArea.x1;
    // This is the inverse of ViewToPixelX, and a zero-width area returns the view start.
    return XView.Start + (XView.End - XView.Start) * (width != 0 ? (px - GraphArea.x1) / width : 0);
}

double YGraphEditor::PixelToViewY(double py) const
{
    const int height = GraphArea.y2 - GraphArea.y1;
    // This is the inverse of ViewToPixelY, measured up from the bottom edge, and a zero-height
    // area returns the view start.
    return YView.Start + (YView.End - YView.Start) * (height != 0 ? (GraphArea.y2 - py) / height : 0);
}

void YGraphEditor::ZoomInAt(const YSize& point)
{
    // Only axes whose zoom flag is set are zoomed around the point. Y is passed mirrored to match
    // the zoomer's top-down position. OnViewChanged runs even when neither axis zoomed.
    if (GetGraphFlag(FlagXZoom) && ZoomerX)
        ZoomerX->ZoomInAt(false, PixelToViewX(point.x));
    if (GetGraphFlag(FlagYZoom) && ZoomerY)
        ZoomerY->ZoomInAt(false, 1 - PixelToViewY(point.y));
    OnViewChanged();
}

void YGraphEditor::ZoomOutAt(const YSize& point)
{
    if (GetGraphFlag(FlagXZoom) && ZoomerX)
        ZoomerX->ZoomOutAt(false, PixelToViewX(point.x));
    if (GetGraphFlag(FlagYZoom) && ZoomerY)
        ZoomerY->ZoomOutAt(false, 1 - PixelToViewY(point.y));
    OnViewChanged();
}

// Returns the grid position nearest the value, from the lines the last paint recorded. An empty
// grid, as after the evenly spaced fallback grids, returns the value unchanged.
double YGraphEditor::Snap(std::vector<double>& grid, bool& sorted, double value)
{
    if (grid.empty())
        return value;
    // On the first snap after a paint, 0 and 1 are added and the list is sorted once. Paint resets
    // the sorted flag.
    if (!sorted)
    {
        grid.push_back(0);
        grid.push_back(1);
        std::sort(grid.begin(), grid.end());
        sorted = true;
    }
    // Values beyond either end snap to that end. An exact tie goes to the upper line. For example,
    // in {0, 0.25, 0.5, 1}, 0.3 gives 0.25 and 0.4 gives 0.5.
    const auto upper = std::lower_bound(grid.begin(), grid.end(), value);
    if (upper == grid.end())
        return grid.back();
    if (upper == grid.begin())
        return *upper;
    const double low = *(upper - 1), high = *upper;
    return value - low < high - value ? low : high;
}

double YGraphEditor::SnapX(double value)
{
    return Snap(GridX, GridXSorted, value);
}

double YGraphEditor::SnapY(double value)
{
    return Snap(GridY, GridYSorted, value);
}

void YGraphEditor::SetStatusText(const YString& text, const YColor& color)
{
    StatusText = text;
    StatusColor = color;
    // INT32_MAX marks the text as following the mouse until SetStatusPosition gives a fixed point.
    // Paint clears the text before the graphs paint, so a graph must set it again during every
    // paint for it to stay.
    StatusPosition = {INT32_MAX, INT32_MAX};
}

void YGraphEditor::SetStatusPosition(int x, int y)
{
    StatusPosition = {x, y};
}

void YGraphEditor::GetMargins(int& left, int& top, int& right, int& bottom)
{
    YTreeLockGuard hold(this, false);
    YStyle* style = GetStyle();
    // With labels, a side margin is the style-scaled 36 plus 5 pixels. Sides without labels keep 5
    // pixels, and the top always does.
    const int labels = style->ScaleY(36) + 5;
    left = GetGraphFlag(FlagYLabels) ? labels : 5;
    top = 5;
    right = GetGraphFlag(FlagRightLabels) ? labels : 5;
    bottom = GetGraphFlag(FlagXLabels) ? style->ScaleX(12) + 5 : 5;
}

void YGraphEditor::GetContentSize(int& w, int& h)
{
    int left, top, right, bottom;
    GetMargins(left, top, right, bottom);
    // The minimum width is one label spacing plus the side margins. The height is the margins plus
    // 30 pixels of plot.
    w = XLabelSpacing + left + right;
    h = top + bottom + 30;
}

void YGraphEditor::ComputeRects()
{
    YTreeLockGuard hold(this, true);
    // Zoomer visibility follows the zoom flags before the base layout runs.
    if (ZoomerX)
        ZoomerX->SetVisible(GetGraphFlag(FlagXZoom));
    if (ZoomerY)
        ZoomerY->SetVisible(GetGraphFlag(FlagYZoom));
    YControl::ComputeRects();
    int left, top, right, bottom;
    GetMargins(left, top, right, bottom);
    // The graph area is the client rectangle inset by the margins. The frame lies 2 pixels outside
    // it.
    GraphArea = {ClientRect.x1 + left, ClientRect.y1 + top, ClientRect.x2 - right, ClientRect.y2 - bottom};
    FrameRect = {GraphArea.x1 - 2, GraphArea.y1 - 2, GraphArea.x2 + 2, GraphArea.y2 + 2};
    // The overlay spans from the frame's left edge to the client's right edge and from the
    // client's top edge to the frame's bottom edge. It therefore covers the plot, the top margin
    // and the right label strip, but not the left or bottom labels.
    OverlayRect = {FrameRect.x1, ClientRect.y1, ClientRect.x2, FrameRect.y2};
    for (YGraph* graph : Graphs)
    {
        // Every graph recomputes its transform for the new area, and any overlay painter is moved
        // and resized to the new overlay rectangle.
        graph->UpdateTransform(*this);
        if (YGraph::YOverlayPainter* painter = graph->OverlayPainter)
        {
            painter->SetPosition(OverlayRect.GetTopLeft());
            painter->SetSizeField(OverlayRect.GetSize());
        }
    }
}

void YGraphEditor::PaintLabel(YDrawer& drawer, const YContent& content, const YRect& box, const YRect& bounds,
                              const YColor& color, int alignment)
{
    YContent label = content;
    YContentData& data = label.Edit();
    data.ColorIndex = -1;
    data.Color = color;
    data.Font = static_cast<int32_t>(YStdFont::Small);
    data.TextFlags = uint8_t(GraphLabelFlags | alignment);
    const YVector2DT<int> size = label.GetSize(drawer);
    // Centred on the box's middle along its longer side, aligned across it.
    YRect place = box;
    // Alignment 1 centres horizontally in the box for the X axis. Otherwise the label is centred
    // vertically and either right-aligned (2) or left-aligned (any other value).
    if (alignment == 1)
    {
        const int middle = (box.x1 + box.x2) / 2;
        place.x1 = middle - size.x / 2;
        place.x2 = place.x1 + size.x - 1;
    }
    else
    {
        const int middle = (box.y1 + box.y2) / 2;
        place.y1 = middle - size.y / 2;
        place.y2 = place.y1 + size.y - 1;
        if (alignment == 2)
            place.x1 = place.x2 - size.x + 1;
        else
            place.x2 = place.x1 + size.x - 1;
    }
    // A label at an end of the axis moves inward rather than losing the half beyond the end.
    const auto inside = [](int& from, int& to, int first, int last)
    {
        // A label starting before first moves forward to start at first. A label ending past last
        // moves back to end at last, but never so far that it starts before first. For example,
        // with bounds 0 .. 100, a label at 95 .. 115 moves by -15 to 80 .. 100.
        const int shift = from < first ? first - from : to > last ? std::max(last - to, first - from) : 0;
        from += shift;
        to += shift;
    };
    if (alignment == 1)
        inside(place.x1, place.x2, bounds.x1, bounds.x2);
    else
        inside(place.y1, place.y2, bounds.y1, bounds.y2);
    label.Paint(drawer, place);
}

void YGraphEditor::PaintXAxis(YDrawer& drawer, const Colors& colors)
{
    const YRect& area = GraphArea;
    YAxisRenderer* renderer = XOverrideRenderer ? XOverrideRenderer : XRenderer;
    YFont* font = drawer.GetStdFont(YStdFont::Small);
    // The renderer is used only when the view spans more than 0.1. Otherwise evenly spaced labels
    // and lines are drawn from the label spacing.
    if (renderer && XView.End - XView.Start > 0.1)
    {
        YDrawerClipScope clip(drawer);
        clip.Set({area.x1, area.y1, area.x2, ClientRect.y2}, true);
        if (clip.IsEmpty())
            return;
        const YRect strip{area.x1, area.y2 + 1, area.x2, ClientRect.y2};
        std::vector<YAxisLabel> labels;
        std::vector<YAxisTick> ticks;
        renderer->Render(drawer, strip, 1, labels, &ticks, XView.Start, XView.End);
        for (size_t i = 0; i < labels.size(); ++i)
        {
            const YAxisLabel& label = labels[i];
            if (GetGraphFlag(FlagXLabels))
            {
                // Each label gets a box two spacings wide centred on its pixel.
                const int half = XLabelSpacing;
                PaintLabel(drawer, label.Content, {label.Pixel - half, strip.y1, label.Pixel + half, strip.y2}, strip,
                           colors.Label, 1);
            }
            // Only labels between the first and the last draw a major line and are recorded for
            // snapping.
            if (i > 0 && i + 1 < labels.size())
            {
                drawer.FillRectangle({label.Pixel, area.y1, label.Pixel, area.y2}, colors.Major, YColorOp::Alphablend);
                GridX.push_back(label.Position);
            }
        }
        // When the renderer supplies ticks, they become the minor lines and the subdivisions are
        // skipped.
        if (!ticks.empty())
        {
            for (const YAxisTick& tick : ticks)
            {
                drawer.FillRectangle({tick.Pixel, area.y1, tick.Pixel, area.y2}, colors.Minor, YColorOp::Alphablend);
                GridX.push_back(tick.Position);
            }
            return;
        }
        // Without ticks, each gap between neighbouring labels is split into XSubdivisions parts,
        // and the inner points become minor lines and snap positions.
        for (size_t i = 0; i + 1 < labels.size(); ++i)
            for (int k = 1; k < XSubdivisions; ++k)
            {
                const double position =
                    labels[i].Position + (labels[i + 1].Position - labels[i].Position) * k / XSubdivisions;
                const int pixel = int(std::lround(ViewToPixelX(position)));
                drawer.FillRectangle({pixel, area.y1, pixel, area.y2}, colors.Minor, YColorOp::Alphablend);
                GridX.push_back(position);
            }
        return;
    }

    // The fallback records no snap positions, so SnapX returns values unchanged after it.
    const int width = area.x2 + 1 - area.x1;
    const int spacing = std::max(XLabelSpacing, 1);
    if (GetGraphFlag(FlagXLabels))
    {
        const YRect strip{area.x1, area.y2 + 1, area.x2, ClientRect.y2};
        const auto text = [&](double view) { return XFormatter(*this, ViewToValueX(view)); };
        drawer.AlignedTextOut(font, strip, text(XView.Start), GraphLabelFlags, colors.Label, YColorOp::Alphablend);
        drawer.AlignedTextOut(font, strip, text(XView.End), GraphLabelFlags | 2, colors.Label, YColorOp::Alphablend);
        // For example, a width of 400 with spacing 100 gives n = 4 and inner labels at 100, 200
        // and 300 pixels from x1, showing a quarter, a half and three quarters of the view span.
        const int n = width / spacing;
        if (n >= 2)
            for (int i = 1; i < n; ++i)
            {
                const int middle = area.x1 + i * width / n;
                drawer.AlignedTextOut(font, {middle - spacing, strip.y1, middle + spacing, strip.y2},
                                      text(XView.Start + i * (XView.End - XView.Start) / n), GraphLabelFlags | 1,
                                      colors.Label, YColorOp::Alphablend);
            }
    }
    // The line count scales with the ratio of the X spacing to the Y spacing. For example, width
    // 400, spacing 100, 5 subdivisions and Y spacing 50 give 4*5*2 = 40 lines, 10 pixels apart.
    // Every fifth line is major. Zero subdivisions draws no lines.
    const int n = (width / spacing) * XSubdivisions * std::max(1, XLabelSpacing / std::max(YLabelSpacing, 1));
    for (int j = 1; j < n; ++j)
    {
        const int x = area.x1 + j * width / n;
        const YColor& color = XSubdivisions > 0 && j % XSubdivisions == 0 ? colors.Major : colors.Minor;
        drawer.FillRectangle({x, area.y1, x, area.y2}, color, YColorOp::Alphablend);
    }
}

void YGraphEditor::PaintYAxis(YDrawer& drawer, const Colors& colors)
{
    const YRect& area = GraphArea;
    YAxisRenderer* renderer = YOverrideRenderer ? YOverrideRenderer : YRenderer;
    YFont* font = drawer.GetStdFont(YStdFont::Small);
    if (renderer && YView.End - YView.Start > 0.1)
    {
        YDrawerClipScope clip(drawer);
        clip.Set({ClientRect.x1, area.y1, area.x2, area.y2}, true);
        if (clip.IsEmpty())
            return;
        // The label strip runs from the client's left edge to 4 pixels short of the plot.
        const YRect strip{ClientRect.x1, area.y1, area.x1 - 4, area.y2};
        std::vector<YAxisLabel> labels;
        std::vector<YAxisTick> ticks;
        renderer->Render(drawer, strip, 2, labels, &ticks, YView.Start, YView.End);
        for (size_t i = 0; i < labels.size(); ++i)
        {
            const YAxisLabel& label = labels[i];
            // Each label gets a box 20 pixels tall centred on its pixel, right-aligned against the
            // plot.
            PaintLabel(drawer, label.Content, {strip.x1, label.Pixel - 10, strip.x2, label.Pixel + 10}, strip,
                       colors.Label, 2);
            if (i > 0 && i + 1 < labels.size())
            {
                drawer.FillRectangle({area.x1, label.Pixel, area.x2, label.Pixel}, colors.Major, YColorOp::Alphablend);
                GridY.push_back(label.Position);
            }
        }
        if (!ticks.empty())
        {
            for (const YAxisTick& tick : ticks)
            {
                drawer.FillRectangle({area.x1, tick.Pixel, area.x2, tick.Pixel}, colors.Minor, YColorOp::Alphablend);
                GridY.push_back(tick.Position);
            }
            return;
        }
        // As on the X axis, label gaps are subdivided only when the renderer returned no ticks.
        for (size_t i = 0; i + 1 < labels.size(); ++i)
            for (int k = 1; k < YSubdivisions; ++k)
            {
                const double position =
                    labels[i].Position + (labels[i + 1].Position - labels[i].Position) * k / YSubdivisions;
                const int pixel = int(std::lround(ViewToPixelY(position)));
                drawer.FillRectangle({area.x1, pixel, area.x2, pixel}, colors.Minor, YColorOp::Alphablend);
                GridY.push_back(position);
            }
        return;
    }

    const int height = area.y2 + 1 - area.y1;
    const int spacing = std::max(YLabelSpacing, 1);
    if (GetGraphFlag(FlagYLabels))
    {
        const YRect strip{ClientRect.x1, area.y1, area.x1 - 4, area.y2};
        const auto text = [&](double view) { return YFormatter(*this, ViewToValueY(view)); };
        drawer.AlignedTextOut(font, strip, text(YView.Start), uint8_t(16 | 2 | 4), colors.Label, YColorOp::Alphablend);
        drawer.AlignedTextOut(font, strip, text(YView.End), uint8_t(16 | 2), colors.Label, YColorOp::Alphablend);
        const int n = height / spacing;
        if (n >= 2)
            for (int i = 1; i < n; ++i)
            {
                // Labels are counted upward from the bottom edge, matching the mirrored Y mapping.
                const int middle = area.y2 - i * height / n;
                drawer.AlignedTextOut(font, {strip.x1, middle - 10, strip.x2, middle + 10},
                                      text(YView.Start + i * (YView.End - YView.Start) / n), GraphLabelFlags | 2,
                                      colors.Label, YColorOp::Alphablend);
            }
    }
    // The line count uses the Y spacing relative to the X spacing, mirroring the X axis.
    const int n = (height / spacing) * YSubdivisions * std::max(1, YLabelSpacing / std::max(XLabelSpacing, 1));
    for (int j = 1; j < n; ++j)
    {
        const int y = area.y2 - j * height / n;
        const YColor& color = YSubdivisions > 0 && j % YSubdivisions == 0 ? colors.Major : colors.Minor;
        drawer.FillRectangle({area.x1, y, area.x2, y}, color, YColorOp::Alphablend);
    }
}

void YGraphEditor::PaintRightAxis(YDrawer& drawer, const Colors& colors)
{
    const YRect& area = GraphArea;
    // The right strip starts 4 pixels past the plot and ends at the client's right edge. It shows
    // the Y view through the right-axis conversion and draws no grid lines.
    const YRect strip{area.x2 + 4, area.y1, ClientRect.x2, area.y2};
    YAxisRenderer* renderer = RightOverrideRenderer ? RightOverrideRenderer : RightRenderer;
    if (renderer)
    {
        YDrawerClipScope clip(drawer);
        clip.Set({area.x2, area.y1, ClientRect.x2, area.y2}, true);
        if (clip.IsEmpty())
            return;
        std::vector<YAxisLabel> labels;
        // No tick list is requested, and labels are left-aligned toward the plot.
        renderer->Render(drawer, strip, 2, labels, nullptr, YView.Start, YView.End);
        for (const YAxisLabel& label : labels)
            PaintLabel(drawer, label.Content, {strip.x1, label.Pixel - 10, strip.x2, label.Pixel + 10}, strip,
                       colors.Label, 0);
        return;
    }
    // The formatted fallback needs the right-labels flag, whereas the renderer path above does not
    // check it.
    if (!GetGraphFlag(FlagRightLabels))
        return;
    YFont* font = drawer.GetStdFont(YStdFont::Small);
    const int height = area.y2 + 1 - area.y1;
    const auto text = [&](double view) { return RightFormatter(*this, ViewToValueRight(view)); };
    drawer.AlignedTextOut(font, strip, text(YView.Start), uint8_t(16 | 4), colors.Label, YColorOp::Alphablend);
    drawer.AlignedTextOut(font, strip, text(YView.End), 16, colors.Label, YColorOp::Alphablend);
    const int n = height / std::max(YLabelSpacing, 1);
    if (n >= 2)
        for (int i = 1; i < n; ++i)
        {
            const int middle = area.y2 - i * height / n;
            drawer.AlignedTextOut(font, {strip.x1, middle - 10, strip.x2, middle + 10},
                                  text(YView.Start + i * (YView.End - YView.Start) / n), GraphLabelFlags, colors.Label,
                                  YColorOp::Alphablend);
        }
}

void YGraphEditor::Paint(YDrawer& drawer)
{
    // An empty area paints nothing and does not fire BeforePaint.
    if (GraphArea.IsEmpty())
        return;
    YOnNotifyParams before;
    before.sender = this;
    BeforePaint.Execute(before);

    // Colours from the control's standard colour 1.
    const YColor shape = GetColor(YStdColor::Shape);
    Colors colors;
    // Labels use the shape colour at 150/256 alpha. The grid uses its contrasting colour at
    // 120/256 for major lines and 50/256 for minor lines.
    colors.Label = GraphEditorAlpha(shape, 150);
    YColor contrasting = shape;
    contrasting.MakeContrasting();
    colors.Major = GraphEditorAlpha(contrasting, 120);
    colors.Minor = GraphEditorAlpha(contrasting, 50);
    const YRect& area = GraphArea;

    if (GetGraphFlag(FlagAxisLines))
    {
        drawer.FillRectangle({area.x1, area.y2, area.x2, area.y2}, colors.Label, YColorOp::Alphablend);
        drawer.FillRectangle({area.x1, area.y1, area.x1, area.y2}, colors.Label, YColorOp::Alphablend);
    }

    // The snap grids are rebuilt on every paint, so snapping always uses the lines painted last.
    GridX.clear();
    GridY.clear();
    GridXSorted = GridYSorted = false;
    {
        // The axes are painted under DataLock, which covers the renderers and formatters they
        // call.
        YLockGuard data(DataLock);
        PaintXAxis(drawer, colors);
        PaintYAxis(drawer, colors);
        PaintRightAxis(drawer, colors);
    }

    if (GetGraphFlag(FlagAscendingDiagonal) || GetGraphFlag(FlagDescendingDiagonal))
    {
        YDrawerClipScope clip(drawer);
        clip.Set(area, true);
        if (!clip.IsEmpty())
        {
            const YPen pen{colors.Major, YColorOp::Alphablend, 1};
            const auto at = [this](double x, double y) { return YPointF(ViewToPixelX(x), ViewToPixelY(y)); };
            // The diagonals join the corners of XRange and YRange, clipped to the graph area.
            if (GetGraphFlag(FlagAscendingDiagonal))
                drawer.LineF(at(XRange.Minimum, YRange.Minimum), at(XRange.Maximum, YRange.Maximum), pen);
            if (GetGraphFlag(FlagDescendingDiagonal))
                drawer.LineF(at(XRange.Minimum, YRange.Maximum), at(XRange.Maximum, YRange.Minimum), pen);
        }
    }

    // The graphs from the last to the first; on-top graphs in a second pass.
    StatusText = YString();
    // Graphs are painted from the last listed to the first, so earlier graphs end up above later
    // ones. A second pass runs only when the first pass skipped at least one visible, non-overlay
    // OnTop graph. Graphs with their own overlay painter are never painted here.
    bool onTop = false;
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 1 && !onTop)
            break;
        for (auto graph = Graphs.rbegin(); graph != Graphs.rend(); ++graph)
        {
            YGraph* g = *graph;
            if (!g->GetFlag(YGraph::Visible) || g->OverlayPainter)
                continue;
            if (g->GetFlag(YGraph::OnTop) != (pass == 1))
            {
                onTop = onTop || g->GetFlag(YGraph::OnTop);
                continue;
            }
            g->Paint(*this, drawer);
        }
    }

    if (GetGraphFlag(FlagCrosshair) && IsMouseInGraphArea())
    {
        const YColor color = GraphEditorAlpha(drawer.GetStdColor(YStdColor::Shape), 80);
        drawer.FillRectangle({area.x1, Mouse.y, area.x2, Mouse.y}, color, YColorOp::Alphablend);
        drawer.FillRectangle({Mouse.x, area.y1, Mouse.x, area.y2}, color, YColorOp::Alphablend);
    }

    if (!StatusText.IsEmpty())
    {
        // An x of INT32_MAX means the status was not given a fixed position, so the box follows
        // the mouse.
        const bool atMouse = StatusPosition.x == INT32_MAX;
        PaintInfoBox(drawer, StatusText, StatusColor, atMouse, atMouse ? Mouse : StatusPosition);
    }
    else if (GetGraphFlag(FlagReadout) && IsMouseInGraphArea())
    {
        const double point[2] = {ViewToValueX(PixelToViewX(Mouse.x)), ViewToValueY(PixelToViewY(Mouse.y))};
        // A zero-alpha colour makes PaintInfoBox choose the contrasting shape colour.
        PaintInfoBox(drawer, Readout(*this, point), YColor(255, 255, 255, 0), true, Mouse);
    }

    if (GetGraphFlag(FlagSelecting))
        PaintSelection(drawer);
}

void YGraphEditor::PaintInfoBox(YDrawer& drawer, const YString& text, const YColor& color, bool atMouse,
                                const YSize& point)
{
    YFont* font = drawer.GetStdFont(YStdFont(-1));
    if (!font)
        return;
    YVector2DT<int> size = font->GetTextSize(text);
    // The text size is padded by 8 pixels, leaving a 2-pixel border plus a 2-pixel text inset on
    // each side.
    size = {size.x + 8, size.y + 8};
    int x = point.x, y = point.y;
    // At the mouse, the box sits 20 pixels to the right, vertically centred. If it would cross the
    // right edge it flips to 20 pixels left of the point. For example, with point x 300, width 100
    // and right edge 380, x becomes 180.
    if (atMouse)
    {
        y -= size.y / 2;
        x += 20;
        if (x + size.x - 1 > GraphArea.x2)
            x = point.x - 20 - size.x;
    }
    else if (x + size.x - 1 > GraphArea.x2)
        x = point.x - size.x;
    // The box is kept above the bottom edge and then below the top edge. The top limit is applied
    // last, so it wins when the box is taller than the area.
    if (y + size.y - 1 > GraphArea.y2 - 1)
        y = GraphArea.y2 - 1 - size.y + 1;
    y = std::max(y, GraphArea.y1 + 1);
    YColor textColor = color;
    if (textColor.A == 0)
    {
        textColor = drawer.GetStdColor(YStdColor::Shape);
        textColor.MakeContrasting();
    }
    // These are the Rec. 601 luma weights in 16.16 fixed point, giving a grey matching the text
    // colour's brightness.
    const uint8_t grey = uint8_t((19595 * textColor.R + 38469 * textColor.G + 7471 * textColor.B) / 65536);
    const YRect box{x, y, x + size.x - 1, y + size.y - 1};
    drawer.FillRectangle(box, GraphEditorAlpha(YColor(grey, grey, grey, textColor.A), 100), YColorOp::Alphablend);
    drawer.Rectangle(box, YColor(grey, grey, grey, textColor.A), YColorOp::Alphablend);
    drawer.AlignedTextOut(font, {box.x1 + 2, box.y1 + 2, box.x2 - 2, box.y2 - 2}, text, 0, textColor,
                          YColorOp::Alphablend);
}

void YGraphEditor::PaintSelection(YDrawer& drawer)
{
    // The selection is stored in view coordinates, so it stays on the same data while the view
    // zooms or pans.
    const int x1 = int(std::lround(ViewToPixelX(Selection[0])));
    const int y1 = int(std::lround(ViewToPixelY(Selection[1])));
    const int x2 = int(std::lround(ViewToPixelX(Selection[2])));
    const int y2 = int(std::lround(ViewToPixelY(Selection[3])));
    DrawSelection(drawer, {x1, y1, x2, y2}, drawer.GetStdColor(YStdColor::Blue));
}

void YGraphEditor::DrawSelection(YDrawer& drawer, const YRect& corners, const YColor& color)
{
    // The corners are normalised, so a drag toward the upper left draws the same rectangle.
    const YRect rect{std::min(corners.x1, corners.x2), std::min(corners.y1, corners.y2),
                     std::max(corners.x1, corners.x2), std::max(corners.y1, corners.y2)};
    drawer.FillRectangle(rect, GraphEditorAlpha(color, 50), YColorOp::Alphablend);
    drawer.Rectangle(rect, color, YColorOp::Alphablend);
}

YSize YGraphEditor::ToControl(const YWindowMessage& message) const
{
    return {message.x - WindowOffset.x, message.y - WindowOffset.y};
}

// Handles the Alt drag and double-click gestures. It returns true with passOn false when the
// message is consumed. OnMessage calls it only when both zoom flags are set.
bool YGraphEditor::HandleGesture(YWindowMessage& message, const YSize& point, bool& passOn)
{
    passOn = true;
    const bool alt = (message.modifiers & YModOption) != 0;
    const bool inside = GraphArea.Contains(point);
    switch (message.type)
    {
        case YMsgLeftDown:
            if (!alt || !inside)
                return false;
            // Both corners start at the pressed point. Holding Command as well selects panning
            // instead of rectangle selection.
            Selection[0] = Selection[2] = PixelToViewX(point.x);
            Selection[1] = Selection[3] = PixelToViewY(point.y);
            SetGraphFlag((message.modifiers & YModCommand) != 0 ? FlagPanning : FlagSelecting);
            Invalidate();
            passOn = false;
            return true;
        case YMsgLeftUp:
        {
            if (!GetGraphFlag(FlagSelecting) && !GetGraphFlag(FlagPanning))
                return false;
            Invalidate();
            SetGraphFlag(FlagPanning, false);
            if (GetGraphFlag(FlagSelecting))
            {
                SetGraphFlag(FlagSelecting, false);
                const double x1 = std::min(Selection[0], Selection[2]), x2 = std::max(Selection[0], Selection[2]);
                const double y1 = std::min(Selection[1], Selection[3]), y2 = std::max(Selection[1], Selection[3]);
                // A rectangle narrower than 1e-20 on either axis zooms nothing. Otherwise both
                // zoomers take its size and position, with Y mirrored through 1 - y2.
                if (x2 - x1 >= 1e-20 && y2 - y1 >= 1e-20)
                {
                    ZoomerX->SetPageSize(false, x2 - x1);
                    ZoomerX->SetPosition(false, x1);
                    ZoomerY->SetPageSize(false, y2 - y1);
                    ZoomerY->SetPosition(false, 1 - y2);
                    ZoomerX->Update(false);
                    ZoomerY->Update(false);
                    OnViewChanged();
                }
            }
            passOn = false;
            return true;
        }
        case YMsgLeftDoubleClick:
            // Double clicks zoom but still return false, so graphs and the base control see them
            // too.
            if (alt && inside)
                ZoomOutAt(point);
            return false;
        case YMsgRightDoubleClick:
            if (alt && inside)
                ZoomInAt(point);
            return false;
        case YMsgMouseMove:
            if (GetGraphFlag(FlagReadout) || GetGraphFlag(FlagCrosshair))
                Invalidate();
            if (GetGraphFlag(FlagPanning))
            {
                const double vx = PixelToViewX(point.x), vy = PixelToViewY(point.y);
                // The zoomers move by the view distance between the anchor and the cursor, with
                // opposite signs because Y is mirrored. For example, an anchor at 0.5 and the
                // cursor at 0.4 advance the X position by 0.1, keeping the grabbed data under the
                // cursor.
                ZoomerX->SetPosition(false, ZoomerX->GetPosition() + Selection[0] - vx);
                ZoomerY->SetPosition(false, vy + ZoomerY->GetPosition() - Selection[1]);
                OnViewChanged();
                // The anchor is recomputed after OnViewChanged, in the new view, so the next move
                // only adds the further distance.
                Selection[0] = PixelToViewX(point.x);
                Selection[1] = PixelToViewY(point.y);
                passOn = false;
                return true;
            }
            if (GetGraphFlag(FlagSelecting))
            {
                Selection[2] = PixelToViewX(point.x);
                Selection[3] = PixelToViewY(point.y);
                Invalidate();
                passOn = false;
                return true;
            }
            return false;
        default: return false;
    }
}

bool YGraphEditor::OnMessage(YWindowMessage& message)
{
    const YSize point = ToControl(message);
    // Message types up to YMsgWheel update the mouse position used by the crosshair, readout and
    // info box.
    if (message.type <= YMsgWheel)
    {
        Mouse = point;
        MouseInside = true;
    }
    if (GetGraphFlag(FlagXZoom) && GetGraphFlag(FlagYZoom))
    {
        bool passOn = true;
        const bool taken = HandleGesture(message, point, passOn);
        if (taken && !passOn)
            return true;
    }
    else if (message.type == YMsgMouseMove && (GetGraphFlag(FlagReadout) || GetGraphFlag(FlagCrosshair)))
        Invalidate();

    if (!GraphArea.IsEmpty())
    {
        std::vector<YGraph*> graphs;
        {
            YTreeLockGuard hold(this, false);
            // A copy of the list is taken under the lock, so a graph's handler can add or remove
            // graphs without disturbing the loop.
            graphs = Graphs;
        }
        for (YGraph* graph : graphs)
        {
            if (!graph->GetFlag(YGraph::Enabled) || !graph->GetFlag(YGraph::Visible))
                continue;
            // The first listed graph that handles a message stops the loop. Non-keyboard messages
            // still reach the base control before returning true.
            if (const int result = graph->OnMessage(*this, message))
            {
                if (message.type != YMsgKeyDown && message.type != YMsgKeyUp && message.type != YMsgCharacter)
                    YControl::OnMessage(message);
                return result != 0;
            }
        }
    }

    switch (message.type)
    {
        case YMsgWheel:
            // A wheel value of zero counts as zooming in. ZoomInAt and ZoomOutAt apply only to
            // axes whose zoom flag is set.
            if (message.wheel >= 0)
                ZoomInAt(point);
            else
                ZoomOutAt(point);
            return true;
        case YMsgKeyUp:
            // Arrow key releases are consumed to match the presses handled below.
            if (message.key >= YKeyLeft && message.key <= YKeyDown)
                return true;
            break;
        case YMsgKeyDown:
        {
            // Left and Right scroll the X zoomer's scroll bar and Up and Down the Y zoomer's, by
            // one line each. Left and Up move back.
            YZoomer* zoomer = message.key == YKeyLeft || message.key == YKeyRight ? ZoomerX
                              : message.key == YKeyUp || message.key == YKeyDown  ? ZoomerY
                                                                                  : nullptr;
            if (zoomer && zoomer->GetScrollBar())
            {
                const bool back = message.key == YKeyLeft || message.key == YKeyUp;
                if (back)
                    zoomer->GetScrollBar()->LineUp(true);
                else
                    zoomer->GetScrollBar()->LineDown(true);
                return true;
            }
            break;
        }
        default: break;
    }
    return YControl::OnMessage(message);
}

void YGraphEditor::OnMouseLeave()
{
    MouseInside = false;
    // The repaint removes the crosshair or readout that followed the mouse.
    if (GetGraphFlag(FlagReadout) || GetGraphFlag(FlagCrosshair))
        Invalidate();
    YControl::OnMouseLeave();
}

YStdCursor YGraphEditor::GetCursor(const YSize& point)
{
    // A running gesture decides the cursor before any graph is asked.
    if (GetGraphFlag(FlagPanning))
        return YStdCursor::Move;
    if (GetGraphFlag(FlagSelecting))
        return YStdCursor::Cross;
    {
        YTreeLockGuard hold(this, false);
        // Graphs are asked in list order, and the first one that does not answer -1 chooses the
        // cursor.
        for (YGraph* graph : Graphs)
            if (graph->GetFlag(YGraph::Enabled) && graph->GetFlag(YGraph::Visible))
            {
                const int cursor = graph->GetCursor(*this, point, nullptr);
                if (cursor != -1)
                    return static_cast<YStdCursor>(cursor);
            }
    }
    const uint8_t modifiers = GetKeyboardModifiers();
    // Alt previews the gesture: the move cursor when Command is held as well, otherwise the cross.
    if ((modifiers & YModOption) && (GetGraphFlag(FlagXZoom) || GetGraphFlag(FlagYZoom)))
        return (modifiers & YModCommand) ? YStdCursor::Move : YStdCursor::Cross;
    return YControl::GetCursor(point);
}

void YGraphEditor::GenerateHelp(YXmlItem& item)
{
    YTreeLockGuard hold(this, false);
    YControl::GenerateHelp(item);
    item.SetAttribute("controlname", YTranslateMessage("Graph editor"));
    item.SetAttribute("control", YTranslateMessage("Graph editor will show and edit one or more graphs."));
    for (const char* text :
         {"<control>Zoomers</control> below and on the right control zoom and position of the view.",
          "<control>Mouse wheel</control> zooms in or out. <control>Alt</control> with a double click of the right "
          "button zooms in, with a double click of the left button zooms out.",
          "<control>Drag a rectangle using the left mouse button while holding Alt</control> zooms into the "
          "selected rectangle if possible.",
          "<control>Drag using the left mouse button while holding Alt and Ctrl</control> to scroll the view. This "
          "is not possible when zoomed all the way out."})
        item.AddSubItem("controlitem")->SetValue(YTranslateMessage(text));
    YString graphsHelp;
    // Every visible graph fills a scratch element. Only those that give a control name are added,
    // as a heading followed by their description and each controlitem child, matched without
    // regard to case, as a list item.
    for (YGraph* graph : Graphs)
    {
        if (!graph->GetFlag(YGraph::Visible))
            continue;
        YXmlItem scratch("help");
        graph->GenerateHelp(scratch);
        const YString name = scratch.GetAttributeWithDefault("controlname", YString());
        if (name.IsEmpty())
            continue;
        graphsHelp += "<header1>";
        graphsHelp += name;
        graphsHelp += "</header1>";
        graphsHelp += scratch.GetAttributeWithDefault("control", YString());
        for (int i = 0; i < scratch.GetSubItemCount(); ++i)
        {
            const YXmlItem* child = scratch.GetSubItemAt(i);
            if (!child->GetName().EqualsNoCase("controlitem"))
                continue;
            graphsHelp += "<li>";
            graphsHelp += child->GetValue();
            graphsHelp += "</li>";
        }
    }
    if (!graphsHelp.IsEmpty())
    {
        // The graphs' help is appended to any info text the base help already set.
        YString info = item.GetAttributeWithDefault("info", YString());
        info += graphsHelp;
        item.SetAttribute("info", info);
    }
}

void YGraphEditor::PrepareForDocumentation()
{
    YControlWithForwardGenerateDocCallback<YControl>::PrepareForDocumentation();
    for (YGraph* graph : Graphs)
        graph->PrepareForDocumentation(*this);
}

void YGraphEditor::GenerateDoc(YDocumentationContext& context)
{
    // The graphs document themselves one heading level deeper, before the base control's
    // documentation.
    context.HeadingDepth++;
    for (YGraph* graph : Graphs)
        graph->GenerateDoc(*this, context);
    context.HeadingDepth--;
    YControlWithForwardGenerateDocCallback<YControl>::GenerateDoc(context);
}

bool YGraphEditor::StoreState(YXmlItem& element)
{
    YTreeLockGuard hold(this, true);
    bool stored = YControl::StoreState(element);
    for (size_t i = 0; i < Graphs.size(); ++i)
    {
        // Each graph gets a child named by its index, created even when the graph writes nothing.
        YXmlItem* child = element.GetOrAddSubItem(YString("graph") + YString::FromInteger(int64_t(i)));
        // The graph's StoreState call comes first, so every graph is asked even after an earlier
        // one has stored something.
        stored = Graphs[i]->StoreState(*child) || stored;
    }
    return stored;
}

void YGraphEditor::LoadState(YXmlItem& element)
{
    {
        YTreeLockGuard hold(this, true);
        YControl::LoadState(element);
        // States are matched by index, so they only reach the right graphs when the list order
        // matches the stored one. Indices without a stored child are skipped.
        for (size_t i = 0; i < Graphs.size(); ++i)
            if (YXmlItem* child = element.FindSubItem(YString("graph") + YString::FromInteger(int64_t(i))))
                Graphs[i]->LoadState(*child);
    }
    // The view and transforms are refreshed after the lock scope, since loading may have moved the
    // zoomers.
    OnViewChanged();
}
