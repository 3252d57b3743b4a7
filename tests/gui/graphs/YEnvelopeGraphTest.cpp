/*
 * Drives an envelope graph through synthetic window messages inside an offscreen graph editor,
 * then checks the envelope's points, flags and smoothing sizes, the graph's edit mode, what it
 * paints and the editor's status text. YEnvelopeWindow builds the envelope from the given points
 * and attaches it to the graph. It counts the graph's OnChange notifications and adds the graph to
 * the editor. At turns envelope coordinates into window pixels, and Message hands one message
 * straight to Graph.OnMessage and returns its result. The tests use 1 as handled and 0 as ignored.
 */
#include "../meters/YMeterTestSupport.h"

#include "gui/graphs/YEnvelopeGraph.h"
#include "gui/graphs/YGraphEditor.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <cmath>

namespace
{
// A graph editor window showing one envelope graph over an envelope of the given points.
struct YEnvelopeWindow : YGraphEditorTestWindow
{
    // The constructor arguments are x from 0 to 1 and y from 0 to 1, so envelope coordinates equal
    // the fractions that the status texts show as percentages.
    YEnvelope Envelope{0, 1, 0, 1};
    YEnvelopeGraph Graph;
    // Incremented by Listener on every OnChange of the graph; tests only check that it grew.
    int Changes = 0;

    struct Counter : YEventTarget
    {
        // Points at the owning window's Changes; the constructor sets it before the handler is
        // registered.
        int* Count;
        void OnChange(YOnNotifyParams*) { ++*Count; }
    } Listener;

    YEnvelopeWindow(YWindowSystemOffscreen* system, std::initializer_list<YEnvelopePoint> points)
        : YGraphEditorTestWindow(system, 401, 201)
    {
        // Points are appended first and validated once, before the graph sees the envelope.
        for (const YEnvelopePoint& point : points)
            Envelope.AppendPoint(point);
        Envelope.Validate();
        Graph.SetEnvelope(&Envelope, false);
        Listener.Count = &Changes;
        Graph.OnChange.AddHandler(&Listener, &Counter::OnChange);
        // The graph goes into the editor before the view refresh, so its pixel mapping is known by
        // the time At is called.
        Editor->AddGraph(&Graph, true);
        Editor->OnViewChanged();
    }
    // Derived members are destroyed before the base's editor, so the graph is taken out of the
    // editor while it still exists.
    ~YEnvelopeWindow() { Editor->RemoveAllGraphs(false); }

    // Window coordinates of an envelope position.
    YSize At(double x, double y) const
    {
        // Offsets the graph's pixel position by the editor's rectangle in the window; lround picks
        // the nearest whole pixel, so positions in tests are only exact to about one pixel.
        const YRect rect = Editor->GetRectInWindow();
        return {rect.x1 + int(std::lround(Graph.XToPixel(x))), rect.y1 + int(std::lround(Graph.YToPixel(y)))};
    }
    // Fills only the fields the graph reads in these tests; modifiers carry both button and key
    // state, such as YModLeftButton | YModShift.
    int Message(int type, const YSize& at, uint8_t modifiers = 0, int key = 0, int wheel = 0)
    {
        YWindowMessage message;
        message.type = type;
        message.x = at.x;
        message.y = at.y;
        message.modifiers = modifiers;
        message.key = key;
        message.wheel = wheel;
        return Graph.OnMessage(*Editor, message);
    }
};
} // namespace

TEST_F(YGuiTest, EnvelopeDoubleClickInsertsOrRemovesAPoint)
{
    YEnvelopeWindow window(System, {YEnvelopePoint(0, 0), YEnvelopePoint(1, 1)});
    // On empty space: a new point there, held for dragging.
    EXPECT_EQ(window.Message(YMsgLeftDoubleClick, window.At(0.5, 0.2)), 1);
    // The new point sorts between x 0 and x 1, so it lands at index 1.
    ASSERT_EQ(window.Envelope.GetCount(), 3);
    EXPECT_NEAR(window.Envelope[1].x, 0.5, 0.01);
    EXPECT_NEAR(window.Envelope[1].y, 0.2, 0.01);
    // The inserted point stays held, so the mouse move below drags it without any separate button
    // press.
    EXPECT_EQ(window.Graph.GetEditedPoint(), 1);
    window.Message(YMsgMouseMove, window.At(0.6, 0.3), YModLeftButton);
    EXPECT_NEAR(window.Envelope[1].x, 0.6, 0.01);
    window.Message(YMsgLeftUp, window.At(0.6, 0.3));
    // On the point: removed.
    EXPECT_EQ(window.Message(YMsgLeftDoubleClick, window.At(window.Envelope[1].x, window.Envelope[1].y)), 1);
    EXPECT_EQ(window.Envelope.GetCount(), 2);
    // Both the insertion and the removal go through OnChange.
    EXPECT_GT(window.Changes, 0);

    // One point left and MinPoints 1: a double click beside it inserts instead of removing.
    YEnvelopeWindow single(System, {YEnvelopePoint(0.5, 0.5)});
    // With one point and a minimum of one, a double click on it cannot remove it, so it inserts a
    // second point instead.
    single.Graph.MinPoints = 1;
    single.Message(YMsgLeftDoubleClick, single.At(0.5, 0.5));
    EXPECT_EQ(single.Envelope.GetCount(), 2);
}

TEST_F(YGuiTest, EnvelopeShiftDragMovesOnePercentPerHundredPixels)
{
    YEnvelopeWindow window(System, {YEnvelopePoint(0, 0), YEnvelopePoint(0.5, 0.5), YEnvelopePoint(1, 1)});
    const YSize start = window.At(0.5, 0.5);
    ASSERT_EQ(window.Message(YMsgLeftDown, start, YModLeftButton), 1);
    EXPECT_EQ(window.Graph.GetEditMode(), YEnvelopeGraph::MovePoint);
    // Shift turns a 100 pixel move into a 0.01 step: x goes from 0.5 to 0.51, and y stays at 0.5.
    window.Message(YMsgMouseMove, {start.x + 100, start.y}, YModLeftButton | YModShift);
    EXPECT_NEAR(window.Envelope[1].x, 0.51, 1e-12);
    EXPECT_NEAR(window.Envelope[1].y, 0.5, 1e-12);
    // Without Shift the point follows the pointer.
    window.Message(YMsgMouseMove, window.At(0.25, 0.75), YModLeftButton);
    // The tolerances cover the pixel rounding in At.
    EXPECT_NEAR(window.Envelope[1].x, 0.25, 0.005);
    EXPECT_NEAR(window.Envelope[1].y, 0.75, 0.01);
    window.Message(YMsgLeftUp, window.At(0.25, 0.75));
}

TEST_F(YGuiTest, EnvelopeSelectAllAndDeleteKeepsFixedPoints)
{
    // Only the first and last points carry FixedX; the free point at 0.3 and the Locked point at
    // 0.6 are both removed by the delete.
    YEnvelopeWindow window(System, {YEnvelopePoint(0, 0, YEnvelopePoint::FixedX | YEnvelopePoint::FixedY),
                                    YEnvelopePoint(0.3, 0.6), YEnvelopePoint(0.6, 0.2, YEnvelopePoint::Locked),
                                    YEnvelopePoint(1, 1, YEnvelopePoint::FixedX)});
    EXPECT_EQ(window.Message(YMsgKeyUp, window.At(0.5, 0.5), 0, YKeyDelete), 0); // nothing selected
    EXPECT_EQ(window.Message(YMsgKeyUp, window.At(0.5, 0.5), 0, 'A'), 0);        // A without Ctrl
    // Command plus A selects every point; the delete that follows then has something to act on.
    EXPECT_EQ(window.Message(YMsgKeyUp, window.At(0.5, 0.5), YModCommand, 'A'), 1);
    EXPECT_EQ(window.Message(YMsgKeyUp, window.At(0.5, 0.5), 0, YKeyDelete), 1);
    ASSERT_EQ(window.Envelope.GetCount(), 2);
    EXPECT_EQ(window.Envelope[0].x, 0);
    EXPECT_EQ(window.Envelope[1].x, 1);
}

TEST_F(YGuiTest, EnvelopeRubberBandSelectsThePointsInside)
{
    YEnvelopeWindow window(System, {YEnvelopePoint(0, 0), YEnvelopePoint(0.3, 0.9), YEnvelopePoint(0.4, 0.8),
                                    YEnvelopePoint(0.8, 0.1), YEnvelopePoint(1, 1)});
    // The press lies away from every point and segment, so it starts a rubber band instead of a
    // point drag.
    ASSERT_EQ(window.Message(YMsgLeftDown, window.At(0.2, 0.98), YModLeftButton), 1);
    EXPECT_EQ(window.Graph.GetEditMode(), YEnvelopeGraph::BandSelect);
    // The band spans x 0.2 to 0.5 and y 0.6 to 0.98; only the points at (0.3, 0.9) and (0.4, 0.8)
    // fall inside.
    window.Message(YMsgMouseMove, window.At(0.5, 0.6), YModLeftButton);
    window.Message(YMsgLeftUp, window.At(0.5, 0.6));
    for (int i = 0; i < window.Envelope.GetCount(); ++i)
        EXPECT_EQ((window.Envelope[i].Flags & YEnvelopePoint::Selected) != 0, i == 1 || i == 2) << i;
}

TEST_F(YGuiTest, EnvelopeCurvatureDragOfAFlatSegmentKeepsItsValue)
{
    // A "Free 1" segment with both ends at the same height: its curvature handle cannot be placed
    // by height, so the curvature stays (it used to become NaN).
    YEnvelopePoint a(0, 0.5, YEnvelopePoint::LockSides | YEnvelopePoint::Proportional, YPointFree1, 0.25);
    YEnvelopeWindow window(System, {a, YEnvelopePoint(1, 0.5)});
    double hx = 0, hy = 0;
    // Fills hx and hy with the curvature handle of segment 0, so the press lands exactly on it.
    window.Graph.GetCurvatureHandle(0, hx, hy);
    ASSERT_EQ(window.Message(YMsgLeftDown, window.At(hx, hy), YModLeftButton), 1);
    ASSERT_EQ(window.Graph.GetEditMode(), YEnvelopeGraph::CurvatureDrag);
    // Dragging to height 0.9 cannot set a curvature on a flat segment, so c keeps its 0.25 and
    // only cx is checked.
    window.Message(YMsgMouseMove, window.At(0.75, 0.9), YModLeftButton);
    EXPECT_TRUE(std::isfinite(window.Envelope[0].c));
    EXPECT_EQ(window.Envelope[0].c, 0.25);
    EXPECT_NEAR(window.Envelope[0].cx, 0.5, 0.01); // the width still places cx
    window.Message(YMsgLeftUp, window.At(0.75, 0.9));
}

TEST_F(YGuiTest, EnvelopeSmoothingDragOfASideWithoutRoomKeepsItsSize)
{
    // Two fixed points one above the other: the lower one's right side has no room, so a drag
    // of its smoothing handle keeps the size (it used to divide by that zero width).
    YEnvelopePoint fixed(0.5, 0.2, YEnvelopePoint::FixedX | YEnvelopePoint::FixedY);
    // Both sides start at 0.3, so any rescaling of a side would show as a different value.
    fixed.SmoothX1 = fixed.SmoothX2 = 0.3;
    YEnvelopeWindow window(
        System, {YEnvelopePoint(0, 0), fixed, YEnvelopePoint(0.5, 0.8, YEnvelopePoint::FixedX), YEnvelopePoint(1, 1)});
    ASSERT_EQ(window.Envelope[1].y, 0.2);
    const YSize at = window.At(0.5, 0.2);
    // Two pixels right of the lower fixed point picks its right smoothing handle.
    ASSERT_EQ(window.Message(YMsgLeftDown, {at.x + 2, at.y}, YModLeftButton), 1);
    ASSERT_EQ(window.Graph.GetEditMode(), YEnvelopeGraph::SmoothRightDrag);
    // Both a move straight down and one 30 pixels to the right must leave both sides at 0.3.
    for (int dx : {0, 30})
    {
        window.Message(YMsgMouseMove, {at.x + dx, at.y + 10}, YModLeftButton);
        EXPECT_EQ(window.Envelope[1].SmoothX2, 0.3) << dx;
        EXPECT_EQ(window.Envelope[1].SmoothX1, 0.3) << dx;
    }
    window.Message(YMsgLeftUp, {at.x, at.y});
}

TEST_F(YGuiTest, EnvelopeWheelSizesTheSmoothingOfAPoint)
{
    struct Case
    {
        int Delta;
        double Size;
    };
    // Both sides start at 0.2. A delta of 240 grows them to 0.3 and 60 to 0.25. Even -1 shrinks
    // them to 0.15, and -2400 stops at 0 instead of going negative.
    for (const Case& c : {Case{240, 0.3}, Case{60, 0.25}, Case{-1, 0.15}, Case{-2400, 0}})
    {
        YEnvelopePoint middle(0.5, 0.5);
        middle.SmoothX1 = middle.SmoothX2 = 0.2;
        YEnvelopeWindow window(System, {YEnvelopePoint(0, 0), middle, YEnvelopePoint(1, 1)});
        // The wheel needs no selection; it acts on the point under the pointer.
        EXPECT_EQ(window.Message(YMsgWheel, window.At(0.5, 0.5), 0, 0, c.Delta), 1);
        EXPECT_NEAR(window.Envelope[1].SmoothX1, c.Size, 1e-12) << c.Delta;
        EXPECT_NEAR(window.Envelope[1].SmoothX2, c.Size, 1e-12) << c.Delta;
    }
}

TEST_F(YGuiTest, EnvelopeEditorViewStateLeavesTheModelsEnvelopeAlone)
{
    YEnvelopeWindow window(System, {YEnvelopePoint(0, 0), YEnvelopePoint(0.5, 0.7), YEnvelopePoint(1, 1)});
    // A stored view state from elsewhere (another preset, an older session) carries an envelope.
    YXmlItem state("editor");
    YXmlItem* graph = state.AddSubItem("graph0");
    YEnvelope other(0, 1, 0, 1);
    // This envelope's points differ from the window's, so any load into the model would change its
    // count or its middle height.
    other.AddPoints(1, 0);
    YXMLStoreContext storing{true, graph};
    other.Store(storing);
    // Loading the editor state must leave the model's three points and the 0.7 middle height as
    // they were.
    window.Editor->LoadState(state);
    ASSERT_EQ(window.Envelope.GetCount(), 3);
    EXPECT_EQ(window.Envelope[1].y, 0.7);
    YXmlItem written("graph0");
    // The graph writes nothing into a view state, so a saved state carries no envelope either.
    EXPECT_FALSE(window.Graph.StoreState(written));
}

TEST_F(YGuiTest, EnvelopeGraphPaintsCurvePointsAndHandles)
{
    YEnvelopeWindow window(System, {YEnvelopePoint(0, 0), YEnvelopePoint(0.5, 0.7), YEnvelopePoint(1, 1)});
    YRecordingDrawer drawer;
    window.Graph.Paint(*window.Editor, drawer);
    // One filled area under the curve, and at least three circles for the points and curvature
    // handles.
    EXPECT_EQ(drawer.Areas.size(), 1u);   // the fill
    EXPECT_GE(drawer.Circles.size(), 3u); // points and curvature handles
    EXPECT_FALSE(drawer.LinesF.empty());
    // A display-only graph draws the line alone.
    window.Graph.SetFlag(YGraph::Enabled, false);
    YRecordingDrawer plain;
    window.Graph.Paint(*window.Editor, plain);
    EXPECT_TRUE(plain.Circles.empty());
    ASSERT_FALSE(plain.LinesF.empty());
    EXPECT_EQ(plain.LinesF[0].Pen.Width, 3);
}

TEST_F(YGuiTest, EnvelopeDragsTellWhatTheyHoldInTheStatusText)
{
    YEnvelopeWindow window(System, {YEnvelopePoint(0, 0), YEnvelopePoint(0.5, 0.5), YEnvelopePoint(1, 1)});
    // A band: both corners by the editor's label texts, and a green selection rectangle.
    window.Message(YMsgLeftDown, window.At(0.2, 0.9));
    window.Message(YMsgMouseMove, window.At(0.6, 0.7), YModLeftButton);
    {
        YRecordingDrawer drawer;
        // The status text is checked after a paint; the test reads it only once Paint has run.
        window.Graph.Paint(*window.Editor, drawer);
        EXPECT_EQ(window.Editor->GetStatusText(), YString("20.0%, 90.0%\n60.0%, 70.0%"));
        ASSERT_FALSE(drawer.Outlines.empty());
        EXPECT_EQ(drawer.Outlines.back().Color, drawer.GetStdColor(YStdColor::Green));
    }
    window.Message(YMsgLeftUp, window.At(0.6, 0.7));

    // A segment: both of its points, through the graph's point text when it has one.
    window.Graph.PointText = [](YEnvelopeGraph&, const YEnvelopePoint& point, int index)
    { return YString::FromInteger(index) + ":" + YString::FromInteger(int(std::lround(point.y * 100))); };
    // (0.1, 0.1) lies on the segment from (0, 0) to (0.5, 0.5), so the press grabs the segment.
    window.Message(YMsgLeftDown, window.At(0.1, 0.1));
    ASSERT_EQ(window.Graph.GetEditMode(), YEnvelopeGraph::SegmentDrag);
    // Moving up by 0.1 lifts both ends: point 0 goes from 0 to 0.1 (0:10) and point 1 from 0.5 to
    // 0.6 (1:60).
    window.Message(YMsgMouseMove, window.At(0.1, 0.2), YModLeftButton);
    {
        YRecordingDrawer drawer;
        window.Graph.Paint(*window.Editor, drawer);
        EXPECT_EQ(window.Editor->GetStatusText(), YString("A = 0:10\nB = 1:60"));
    }
    window.Message(YMsgLeftUp, window.At(0.1, 0.2));

    // A point: the point text of the edited point.
    window.Message(YMsgLeftDown, window.At(1, 1));
    window.Message(YMsgMouseMove, window.At(1, 0.8), YModLeftButton);
    {
        YRecordingDrawer drawer;
        window.Graph.Paint(*window.Editor, drawer);
        EXPECT_EQ(window.Editor->GetStatusText(), YString("2:80"));
    }
    window.Message(YMsgLeftUp, window.At(1, 0.8));
}
