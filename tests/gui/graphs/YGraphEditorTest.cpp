/*
 * These tests check YGraphEditor and the graphs it hosts: graph colour, ownership when either side
 * is destroyed first, overlay painters under software drawing, axis labels and grid lines,
 * snapping, paint order, zooming by point, wheel and selection, input routing, state storage and
 * the axis renderers. YTestGraph counts what reaches it: paints, transform updates, messages, and
 * the element it is loaded from. YEditorWindow puts one editor in an offscreen window and turns
 * fractions of the graph area into window points. GridLines picks the one-pixel lines out of a
 * YRecordingDrawer's fills, and the grid counts are made from that.
 */
#include "../meters/YMeterTestSupport.h"

#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/graphs/YAxisRenderer.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/graphs/YGraphText.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/standard/YScrollBar.h"
#include "streams/xml/YXmlItem.h"

#include <cmath>

namespace
{
// A graph that records what reaches it.
class YTestGraph : public YGraph
{
public:
    // When a paint log is given, each Paint appends this graph, so one log shows the order in
    // which the editor paints several graphs.
    explicit YTestGraph(std::vector<YTestGraph*>* paints = nullptr) : PaintLog(paints) {}

    void Paint(YGraphEditor&, YDrawer&) override
    {
        if (PaintLog)
            PaintLog->push_back(this);
        Paints++;
    }
    // The returned Handle decides routing. With 0 the editor offers the message to the next graph,
    // and with nonzero the graph takes it and the editor does nothing more with it.
    int OnMessage(YGraphEditor&, YWindowMessage& message) override
    {
        Messages.push_back(message.type);
        return Handle;
    }
    void UpdateTransform(YGraphEditor&) override { Transforms++; }
    // StoreState writes the paint count and reports success, and LoadState keeps the element's
    // name, so a test can see which element each graph was given.
    bool StoreState(YXmlItem& element) override
    {
        element.SetAttributeInt("painted", Paints);
        return true;
    }
    void LoadState(YXmlItem& element) override { Loaded = element.GetName(); }

    std::vector<YTestGraph*>* PaintLog;
    int Paints = 0;
    int Transforms = 0;
    int Handle = 0;
    std::vector<int> Messages;
    YString Loaded;
};

// A shown window whose client layout holds one graph editor of the given graph-area width.
struct YEditorWindow : YGraphEditorTestWindow
{
    explicit YEditorWindow(YWindowSystemOffscreen* system, int areaWidth = 301, int areaHeight = 201)
        : YGraphEditorTestWindow(system, areaWidth, areaHeight)
    {
    }
    // A graph-area point in window coordinates.
    YSize At(double fx, double fy) const
    {
        // y counts up from the bottom of the area, so fy = 0 is the bottom edge. With a 301-pixel
        // area (x1..x1+300), fx = 0.5 gives x1 + 150 plus the editor's window offset.
        const YRect area = Editor->GetGraphArea();
        const YRect rect = Editor->GetRectInWindow();
        return {rect.x1 + area.x1 + int(std::lround(fx * (area.x2 - area.x1))),
                rect.y1 + area.y2 - int(std::lround(fy * (area.y2 - area.y1)))};
    }
};

// The one-pixel lines across the whole graph area (vertical ones for columns), left edge excluded.
std::vector<YRecordingDrawer::Fill> GridLines(const YRecordingDrawer& drawer, const YRect& area, bool columns)
{
    // Columns are zero-width fills running the area's full height, with the left edge excluded.
    // Rows are zero-height fills across the full width, with the bottom edge excluded.
    std::vector<YRecordingDrawer::Fill> lines;
    for (const auto& fill : drawer.Fills)
    {
        const YRect& r = fill.Rect;
        if (columns && r.x1 == r.x2 && r.x1 > area.x1 && r.y1 == area.y1 && r.y2 == area.y2)
            lines.push_back(fill);
        if (!columns && r.y1 == r.y2 && r.y1 < area.y2 && r.x1 == area.x1 && r.x2 == area.x2)
            lines.push_back(fill);
    }
    return lines;
}
} // namespace

TEST_F(YGuiTest, GraphColourIsItsOwnOrTheStylesScaledByItsOpacity)
{
    YEditorWindow window(System);
    YTestGraph graph;
    YRecordingDrawer drawer;
    struct Case
    {
        YColor Own;
        int Index;
        float Opacity;
        YColor Expected;
    };
    // With an own alpha of 0 the style colour at the index is used: blue at index 4. Opacity
    // scales the alpha: 255 × 0.5 gives 127 and 128 × 0.5 gives 64. Opacity 0 still leaves an
    // alpha of 1, and 200 × 2 is capped at 255.
    const YColor blue = YRecordingDrawer::Standard(YStdColor::Blue);
    for (const Case& c :
         {Case{YColor(10, 20, 30, 0), 4, 1.0f, blue}, Case{YColor(10, 20, 30, 0), 4, 0.5f, YColor(0, 0, 255, 127)},
          Case{YColor(10, 20, 30, 128), 4, 0.5f, YColor(10, 20, 30, 64)},
          Case{YColor(10, 20, 30, 128), 1, 0.0f, YColor(10, 20, 30, 1)},
          Case{YColor(10, 20, 30, 200), 1, 2.0f, YColor(10, 20, 30, 255)}})
    {
        graph.OwnColor = c.Own;
        graph.ColorIndex = c.Index;
        graph.Opacity = c.Opacity;
        EXPECT_EQ(graph.GetColor(*window.Editor, drawer), c.Expected) << int(c.Own.A) << " " << c.Opacity;
    }
}

TEST_F(YGuiTest, GraphAndEditorMayGoInEitherOrder)
{
    YEditorWindow window(System);
    auto graph = std::make_unique<YTestGraph>();
    YTestGraph kept;
    window.Editor->AddGraph(graph.get(), true);
    window.Editor->AddGraph(&kept, false);
    // Adding a graph makes the editor its owner and updates its transform at least once.
    EXPECT_EQ(graph->GetOwner(), window.Editor);
    EXPECT_GE(graph->Transforms, 1);
    System->Pump();
    const int paints = System->GetPaintCount(&window.Window);
    // Destroying a graph removes it from the editor, leaving only kept, and causes exactly one
    // more repaint.
    graph.reset();
    ASSERT_EQ(window.Editor->GetGraphCount(), 1);
    EXPECT_EQ(window.Editor->GetGraph(0), &kept);
    System->Pump();
    EXPECT_EQ(System->GetPaintCount(&window.Window), paints + 1);

    // The editor goes first: the graph forgets it.
    auto other = std::make_unique<YEditorWindow>(System);
    YTestGraph orphan;
    other->Editor->AddGraph(&orphan, false);
    // With the editor destroyed first, the graph's owner becomes null, so the graph's own
    // destruction afterwards has no editor left to reach.
    other.reset();
    EXPECT_EQ(orphan.GetOwner(), nullptr);
}

TEST_F(YGuiTest, OverlayPaintersExistOnlyUnderSoftwareDrawing)
{
    // GPUMode is global, so it is saved and restored around the loop. In mode 0 the graph that
    // wants an overlay gets a painter, and in mode 1 it gets none.
    const int saved = YWindows::GPUMode;
    for (int mode : {0, 1})
    {
        YWindows::GPUMode = mode;
        YEditorWindow window(System);
        YTestGraph graph;
        graph.SetFlag(YGraph::WantsOverlay);
        window.Editor->AddGraph(&graph, false);
        EXPECT_EQ(graph.GetOverlayPainter() != nullptr, mode == 0) << mode;
        if (mode == 0)
        {
            window.Window.Relayout();
            System->Pump();
            // The painter covers the overlay rectangle and paints the graph; the editor skips it.
            EXPECT_EQ(graph.GetOverlayPainter()->GetSize(), window.Editor->GetOverlayRect().GetSize());
            const int before = graph.Paints;
            graph.GetOverlayPainter()->Invalidate();
            System->Pump();
            EXPECT_EQ(graph.Paints, before + 1);
        }
    }
    YWindows::GPUMode = saved;
}

// A 301-pixel area without an X renderer: the end labels, 4 between them (301 / 60 = 5 parts),
// and 39 grid lines (5 x 4 x 60 / 30 = 40 parts), every fourth in the major colour.
TEST_F(YGuiTest, GraphEditorDefaultAxisShowsLabelsAndGridByItsSpacing)
{
    YEditorWindow window(System);
    const YRect area = window.Editor->GetGraphArea();
    ASSERT_EQ(area.GetWidth(), 301);
    YRecordingDrawer drawer;
    drawer.TextFont = window.Editor->GetStyle()->GetFont(window.Editor, YStdFont::Small);
    ASSERT_NE(drawer.TextFont, nullptr);
    window.Editor->Paint(drawer);

    // Only the centred labels just under the area (Flags & 3 equal to 1) are counted. The end
    // labels are not counted here.
    int centred = 0;
    for (const auto& text : drawer.Texts)
        if (text.Box.y1 == area.y2 + 1 && (text.Flags & 3) == 1)
            ++centred;
    EXPECT_EQ(centred, 4);
    const auto columns = GridLines(drawer, area, true);
    ASSERT_EQ(columns.size(), 39u);
    for (size_t j = 0; j < columns.size(); ++j)
    {
        // Column j lies at x1 + (j + 1) × 301 / 40 in integer arithmetic: j = 0 gives 7 and j = 3
        // gives 1204 / 40 = 30. Columns 3, 7, 11 and so on share the major colour.
        EXPECT_EQ(columns[j].Rect.x1, area.x1 + int(j + 1) * 301 / 40);
        EXPECT_EQ(columns[j].Color == columns[3].Color, (j + 1) % 4 == 0) << j;
    }
    EXPECT_NE(columns[0].Color, columns[3].Color);
    // Without a renderer no grid position is recorded, so snapping changes nothing.
    EXPECT_TRUE(window.Editor->GetGridX().empty());
    // Without an X renderer no grid positions are kept, so SnapX returns its input unchanged.
    EXPECT_EQ(window.Editor->SnapX(0.26), 0.26);
}

// The labels at the ends of both axes stay whole: moved inward, not cut at the graph's edges.
TEST_F(YGuiTest, GraphEditorKeepsTheLabelsAtTheAxisEndsWhole)
{
    YEditorWindow window(System);
    YAxisRendererList across, up;
    // Labels run every 20 percent: 0..100 across and -100..100 up.
    across.AddPercentItems(0, 100, 20);
    up.AddPercentItems(-100, 100, 20);
    window.Editor->XRenderer = &across;
    window.Editor->YRenderer = &up;
    const YRect area = window.Editor->GetGraphArea();
    YRecordingDrawer drawer;
    drawer.TextFont = window.Editor->GetStyle()->GetFont(window.Editor, YStdFont::Small);
    ASSERT_NE(drawer.TextFont, nullptr);
    window.Editor->Paint(drawer);

    // Texts below the area must stay within its width, and texts left of it within its height. At
    // least two of each are needed, so both ends are checked.
    int below = 0, beside = 0;
    for (const auto& text : drawer.Texts)
        if (text.Box.y1 > area.y2)
        {
            ++below;
            EXPECT_GE(text.Box.x1, area.x1) << text.Value.ToStdString();
            EXPECT_LE(text.Box.x2, area.x2) << text.Value.ToStdString();
        }
        else if (text.Box.x2 < area.x1)
        {
            ++beside;
            EXPECT_GE(text.Box.y1, area.y1) << text.Value.ToStdString();
            EXPECT_LE(text.Box.y2, area.y2) << text.Value.ToStdString();
        }
    EXPECT_GE(below, 2);
    EXPECT_GE(beside, 2);
    // The window is destroyed after these local renderers, so the editor's pointers to them are
    // cleared first.
    window.Editor->XRenderer = nullptr;
    window.Editor->YRenderer = nullptr;
}

// Labels at quarters and no subdivisions: the grid is 0, 0.25, 0.5, 0.75, 1.
TEST_F(YGuiTest, GraphEditorSnapsToTheGridOfItsLastPaint)
{
    YEditorWindow window(System);
    YAxisRendererList quarters;
    // There are five labels at 0, 0.25, … 1, and subdivision 1 adds no minor lines. That leaves
    // three inner columns, at 0.25, 0.5 and 0.75.
    for (int i = 0; i <= 4; ++i)
        quarters.AddItem(YGraphTextContent(YString::FromInteger(i), 24), i * 0.25);
    window.Editor->XRenderer = &quarters;
    window.Editor->XSubdivisions = 1;
    YRecordingDrawer drawer;
    window.Editor->Paint(drawer);
    EXPECT_EQ(GridLines(drawer, window.Editor->GetGraphArea(), true).size(), 3u);
    struct Case
    {
        double Value, Snapped;
    };
    // Values snap to the nearest grid position: 0.26 goes to 0.25, and 0.375, exactly between 0.25
    // and 0.5, goes up to 0.5. Values outside the range go to 0 or 1.
    for (const Case& c : {Case{0.26, 0.25}, Case{0.375, 0.5}, Case{0.1, 0}, Case{0.9, 1}, Case{-3, 0}, Case{7, 1}})
        EXPECT_EQ(window.Editor->SnapX(c.Value), c.Snapped) << c.Value;

    // With four subdivisions the minor lines join the grid.
    window.Editor->XSubdivisions = 4;
    YRecordingDrawer again;
    window.Editor->Paint(again);
    // Four subdivisions add three minor lines in each of the four quarters, 12 more, and make the
    // grid step 1/16, so 0.3 snaps to 5/16 = 0.3125. Snapping uses the grid of the latest Paint.
    EXPECT_EQ(GridLines(again, window.Editor->GetGraphArea(), true).size(), 3u + 12u);
    EXPECT_EQ(window.Editor->SnapX(0.3), 0.3125);
}

TEST_F(YGuiTest, GraphEditorPaintsItsGraphsLastFirstWithOnTopGraphsAbove)
{
    YEditorWindow window(System);
    std::vector<YTestGraph*> order;
    YTestGraph a(&order), b(&order), c(&order), hidden(&order);
    b.SetFlag(YGraph::OnTop);
    hidden.SetFlag(YGraph::Visible, false);
    for (YTestGraph* graph : {&a, &b, &c, &hidden})
        window.Editor->AddGraph(graph, false);
    YRecordingDrawer drawer;
    window.Editor->Paint(drawer);
    // Graphs are painted in the reverse of the order they were added, c before a. The OnTop graph
    // b comes last even though it was added second, and the hidden graph is not painted.
    EXPECT_EQ(order, (std::vector<YTestGraph*>{&c, &a, &b}));
}

TEST_F(YGuiTest, GraphEditorZoomsAroundAPointAndKeepsTheValueUnderIt)
{
    YEditorWindow window(System);
    YGraphEditor& editor = *window.Editor;
    const YRect area = editor.GetGraphArea();
    const YSize point{area.x1 + 90, area.y1 + 50};
    const double vx = editor.PixelToViewX(point.x), vy = editor.PixelToViewY(point.y);
    // One zoom in narrows both views to 0.8 of their span while the values under the point stay
    // the same.
    editor.ZoomInAt(point);
    EXPECT_NEAR(editor.XView.End - editor.XView.Start, 0.8, 1e-9);
    EXPECT_NEAR(editor.YView.End - editor.YView.Start, 0.8, 1e-9);
    EXPECT_NEAR(editor.PixelToViewX(point.x), vx, 1e-9);
    EXPECT_NEAR(editor.PixelToViewY(point.y), vy, 1e-9);
    // Two zooms out after one zoom in end exactly at the full range 0..1, so the view stops there.
    editor.ZoomOutAt(point);
    editor.ZoomOutAt(point);
    EXPECT_NEAR(editor.XView.Start, 0, 1e-12);
    EXPECT_NEAR(editor.XView.End, 1, 1e-12);
    EXPECT_NEAR(editor.YView.End, 1, 1e-12);
}

TEST_F(YGuiTest, GraphEditorWheelZoomsAtTheMouseEvenWithDeltaZero)
{
    struct Case
    {
        double Notches;
        double Span;
    };
    // Notches are sent as multiples of 120. One notch in gives a span of 0.8, and a delta of 0
    // also zooms in. Going out from the full view by one notch or a quarter notch (-30) leaves the
    // span at 1. The editor takes the message in every case.
    for (const Case& c : {Case{1, 0.8}, Case{0, 0.8}, Case{-1, 1}, Case{-0.25, 1}})
    {
        YEditorWindow window(System);
        const YSize at = window.At(0.5, 0.5);
        YWindowMessage wheel;
        wheel.type = YMsgWheel;
        wheel.x = at.x;
        wheel.y = at.y;
        wheel.wheel = int(c.Notches * 120);
        EXPECT_TRUE(window.Editor->OnMessage(wheel));
        EXPECT_NEAR(window.Editor->XView.End - window.Editor->XView.Start, c.Span, 1e-9) << c.Notches;
    }
    // Through the window system, one notch.
    YEditorWindow window(System);
    const YSize at = window.At(0.5, 0.5);
    System->InjectWheel(&window.Window, at.x, at.y, 1);
    EXPECT_NEAR(window.Editor->XView.End - window.Editor->XView.Start, 0.8, 1e-9);
}

// Alt and a left drag zoom into the rectangle, whichever way it was dragged.
TEST_F(YGuiTest, GraphEditorZoomSelectionDoesNotDependOnTheDragDirection)
{
    // Each direction's X and Y views are kept, so the two drags can be compared exactly
    // afterwards.
    YGraphEditor::ViewWindow views[2][2];
    for (int direction = 0; direction < 2; ++direction)
    {
        YEditorWindow window(System);
        const YSize a = window.At(0.2, 0.3), b = window.At(0.6, 0.7);
        const YSize from = direction == 0 ? a : b, to = direction == 0 ? b : a;
        // Left down with YModOption starts a selection. The move with the left button held sizes
        // it, and the release ends it and zooms to the rectangle. At measures y from the bottom,
        // so 0.3..0.7 become the Y view.
        System->InjectMouse(&window.Window, YMsgLeftDown, from.x, from.y, YModOption);
        EXPECT_TRUE(window.Editor->GetGraphFlag(YGraphEditor::FlagSelecting));
        System->InjectMouse(&window.Window, YMsgMouseMove, to.x, to.y, YModOption | YModLeftButton);
        System->InjectMouse(&window.Window, YMsgLeftUp, to.x, to.y, YModOption);
        EXPECT_FALSE(window.Editor->GetGraphFlag(YGraphEditor::FlagSelecting));
        views[direction][0] = window.Editor->XView;
        views[direction][1] = window.Editor->YView;
        EXPECT_NEAR(window.Editor->XView.Start, 0.2, 0.01);
        EXPECT_NEAR(window.Editor->XView.End, 0.6, 0.01);
        EXPECT_NEAR(window.Editor->YView.Start, 0.3, 0.01);
        EXPECT_NEAR(window.Editor->YView.End, 0.7, 0.01);
    }
    EXPECT_DOUBLE_EQ(views[0][0].Start, views[1][0].Start);
    EXPECT_DOUBLE_EQ(views[0][0].End, views[1][0].End);
    EXPECT_DOUBLE_EQ(views[0][1].Start, views[1][1].Start);
    EXPECT_DOUBLE_EQ(views[0][1].End, views[1][1].End);
}

TEST_F(YGuiTest, GraphEditorWithOnlyXZoomTakesNoGesturesButTheWheel)
{
    YEditorWindow window(System);
    // With Y zoom off, the Alt drag changes neither view, but the wheel still zooms X alone.
    window.Editor->SetGraphFlag(YGraphEditor::FlagYZoom, false);
    const YSize a = window.At(0.2, 0.3), b = window.At(0.6, 0.7);
    System->InjectMouse(&window.Window, YMsgLeftDown, a.x, a.y, YModOption);
    System->InjectMouse(&window.Window, YMsgMouseMove, b.x, b.y, YModOption | YModLeftButton);
    System->InjectMouse(&window.Window, YMsgLeftUp, b.x, b.y, YModOption);
    EXPECT_EQ(window.Editor->XView.End - window.Editor->XView.Start, 1.0);
    System->InjectWheel(&window.Window, a.x, a.y, 1);
    EXPECT_NEAR(window.Editor->XView.End - window.Editor->XView.Start, 0.8, 1e-9);
    EXPECT_EQ(window.Editor->YView.End - window.Editor->YView.Start, 1.0);
}

TEST_F(YGuiTest, GraphEditorRoutesInputToTheFirstGraphThatTakesIt)
{
    YEditorWindow window(System);
    YTestGraph first, second, disabled;
    // The disabled graph is offered nothing. first returns 0 and second then sees the same wheel,
    // so input goes through the graphs in the order they were added, the opposite of painting.
    // Because second takes it, the editor does not zoom.
    disabled.SetFlag(YGraph::Enabled, false);
    second.Handle = 1;
    for (YTestGraph* graph : {&disabled, &first, &second})
        window.Editor->AddGraph(graph, false);
    const YSize at = window.At(0.5, 0.5);
    System->InjectWheel(&window.Window, at.x, at.y, 1);
    EXPECT_TRUE(disabled.Messages.empty());
    ASSERT_FALSE(first.Messages.empty());
    EXPECT_EQ(first.Messages.back(), YMsgWheel);
    EXPECT_EQ(second.Messages, first.Messages);
    // The graph took the wheel: no zoom.
    EXPECT_EQ(window.Editor->XView.End - window.Editor->XView.Start, 1.0);
}

TEST_F(YGuiTest, GraphEditorStoresEachGraphsStateInItsOwnElement)
{
    YEditorWindow window(System);
    YTestGraph graphs[3];
    for (YTestGraph& graph : graphs)
        window.Editor->AddGraph(&graph, false);
    YXmlItem state("state");
    EXPECT_TRUE(window.Editor->StoreState(state));
    // Each graph's state goes into its own sub-element named by its index. On loading, each graph
    // gets its own element back, so graphs[2] sees "graph2".
    for (const char* name : {"graph0", "graph1", "graph2"})
        EXPECT_NE(state.FindSubItem(name), nullptr) << name;
    window.Editor->LoadState(state);
    EXPECT_EQ(graphs[2].Loaded, YString("graph2"));
}

TEST_F(YGuiTest, AxisRenderersLabelTheirValuesAtTheirPositions)
{
    struct Case
    {
        int Step;
        double Minimum, Maximum;
        std::vector<const char*> Texts;
    };
    // Labels fall on the multiples of the step inside the range: -45..0 with step 10 starts at
    // -40. Each position is (value - min) / (max - min), for example (-40 + 45) / 45 ≈ 0.111 for
    // -40, and the last label sits exactly at 1.
    for (const Case& c : {Case{10, -80, 0, {"-80", "-70", "-60", "-50", "-40", "-30", "-20", "-10", "0"}},
                          Case{6, -36, 18, {"-36", "-30", "-24", "-18", "-12", "-6", "0", "6", "12", "18"}},
                          Case{10, -45, 0, {"-40", "-30", "-20", "-10", "0"}},
                          Case{12, -48, 48, {"-48", "-36", "-24", "-12", "0", "12", "24", "36", "48"}}})
    {
        YAxisRendererVolumedBValues renderer(c.Step, YString(), c.Minimum, c.Maximum);
        ASSERT_EQ(renderer.GetCount(), int(c.Texts.size())) << c.Minimum;
        for (int i = 0; i < renderer.GetCount(); ++i)
        {
            EXPECT_EQ(renderer.GetText(i), YString(c.Texts[size_t(i)]));
            const double value = renderer.GetText(i).ToDouble();
            const double expected = i + 1 == renderer.GetCount() ? 1 : (value - c.Minimum) / (c.Maximum - c.Minimum);
            EXPECT_NEAR(renderer.GetPosition(i), expected, 1e-12);
        }
    }
    // A unit is appended to each label after a space.
    YAxisRendererVolumedBValues withUnit(10, "dB", -20, 0);
    EXPECT_EQ(withUnit.GetText(0), YString("-20 dB"));

    // Names of the level scales, without regard to case; unknown or empty names give None.
    EXPECT_EQ(ParseAxisRendererLevelGeneralizedType("ebu +18"), YAxisRendererLevelGeneralizedType::EBU18);
    EXPECT_EQ(ParseAxisRendererLevelGeneralizedType("-40DB"), YAxisRendererLevelGeneralizedType::Minus40dB);
    EXPECT_EQ(ParseAxisRendererLevelGeneralizedType("loud"), YAxisRendererLevelGeneralizedType::None);
    EXPECT_EQ(ParseAxisRendererLevelGeneralizedType(""), YAxisRendererLevelGeneralizedType::None);
}

// Labels that would overlap the one before are left out.
TEST_F(YGuiTest, AxisRendererDropsOverlappingLabels)
{
    YEditorWindow window(System);
    YAxisRendererList dense;
    // 101 labels are spread over 300 pixels, far too many to fit side by side.
    for (int i = 0; i <= 100; ++i)
        dense.AddItem(YGraphTextContent(YString::FromInteger(i * 10), 24), i / 100.0);
    std::vector<YAxisLabel> labels;
    // Measured with the window's drawer, whose font gives the labels their widths.
    YRenderer::Measure(window.Editor,
                       [&](YDrawer& measuring) {
                           dense.Render(measuring, {0, 0, 299, 10}, 1, labels, nullptr, 0, 1);
                       });
    // Some labels are dropped, and the ones kept are more than 8 pixels apart.
    ASSERT_GE(labels.size(), 2u);
    EXPECT_LT(labels.size(), 101u);
    for (size_t i = 1; i < labels.size(); ++i)
        EXPECT_GT(labels[i].Pixel, labels[i - 1].Pixel + 8);
}
