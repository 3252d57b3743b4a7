/*
 * These tests check the kinds of graph a YGraphEditor hosts: the audio image graph following the X
 * view, the signal-generator viewer's drawing and phase editing, DrawDisc stamping into an alpha
 * mask, the octave bar graph's painting and mouse editing, the areas graph's placement, row
 * maximising and XML settings, and a vertical log-frequency line. YKindsWindow gives an editor
 * whose graph area has a chosen size. Its At measures y from the top of the area, and Message
 * hands one message straight to the editor's OnMessage.
 */
#include "../meters/YMeterTestSupport.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/generators/YSignalGenerator.h"
#include "graphics/bitmaps/YAlphaMask.h"
#include "gui/graphs/YAreasGraph.h"
#include "gui/graphs/YAudioImageGraph.h"
#include "gui/graphs/YBarGraph.h"
#include "gui/graphs/YDiscStamp.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/graphs/YLineGraph.h"
#include "gui/graphs/YSignalGeneratorViewer.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/standard/YScrollBar.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <cmath>

namespace
{
// A shown window with one graph editor whose graph area has the given size.
struct YKindsWindow : YGraphEditorTestWindow
{
    YKindsWindow(YWindowSystemOffscreen* system, int width, int height) : YGraphEditorTestWindow(system, width, height)
    {
    }
    // A point of the graph area in window coordinates: fractions of its width from the left and of
    // its height from the top.
    YSize At(double fx, double fy) const
    {
        const YRect area = Editor->GetGraphArea();
        const YRect rect = Editor->GetRectInWindow();
        return {rect.x1 + area.x1 + int(std::lround(fx * (area.x2 - area.x1))),
                rect.y1 + area.y1 + int(std::lround(fy * (area.y2 - area.y1)))};
    }
    int Message(int type, const YSize& at, uint8_t held)
    {
        // The message bypasses the window system, so the held-button flags are set by hand from
        // held before it is sent. The result is 1 if the editor took the message.
        Editor->SetFlag(YFlagLeftHeld, (held & YModLeftButton) != 0);
        Editor->SetFlag(YFlagRightHeld, (held & YModRightButton) != 0);
        YWindowMessage message;
        message.type = type;
        message.x = at.x;
        message.y = at.y;
        message.modifiers = held;
        return Editor->OnMessage(message) ? 1 : 0;
    }
};
} // namespace

// ---- Audio image graph ----

TEST_F(YGuiTest, AudioImageGraphRendersTheVisibleFramesAndValues)
{
    YKindsWindow window(System, 201, 101);
    YAudioBuffer buffer;
    // Two channels of 1000 frames each carry the same sine.
    buffer.SetFormat(2, 1000, true, 48000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1000; ++i)
            buffer.GetChannel(c)[i] = float(std::sin(i * 0.05));
    YAudioImageGraph graph;
    graph.SetBuffer(&buffer);
    window.Editor->AddGraph(&graph, false);
    // The picture gets the graph area's size, 201 by 101 here.
    EXPECT_EQ(graph.GetImage()->GetWidth(), 201);
    EXPECT_EQ(graph.GetImage()->GetHeight(), 101);
    EXPECT_EQ(graph.GetFirstFrame(), 0);
    EXPECT_EQ(graph.GetLastFrame(), 999); // the view's end clamped to the last frame
    EXPECT_EQ(graph.GetLowValue(), -1.0f);
    EXPECT_EQ(graph.GetHighValue(), 1.0f);

    // A view of 0.25..0.5 of 1000 frames shows frames 250 to 500.
    window.Editor->GetZoomerX()->SetRange(false, 0, 1, 0.25, 0.25);
    window.Editor->OnViewChanged();
    EXPECT_EQ(graph.GetFirstFrame(), 250);
    EXPECT_EQ(graph.GetLastFrame(), 500);
    // The Decibel80 scale changes the value range from -1..1 to 0..1.
    graph.ValueScale = YWaveformTransform::Decibel80;
    window.Editor->OnViewChanged();
    EXPECT_EQ(graph.GetLowValue(), 0.0f);
    EXPECT_EQ(graph.GetHighValue(), 1.0f);

    // A resized editor gets a new picture at the next paint; the picture is stretched over the area.
    const YSize size = window.Window.GetSize();
    // The window grows by 40 pixels. The old picture stays until Paint, which rebuilds it at the
    // new area width.
    window.Window.SetSize({size.x + 40, size.y});
    YRecordingDrawer drawer;
    graph.Paint(*window.Editor, drawer);
    EXPECT_EQ(graph.GetImage()->GetWidth(), window.Editor->GetGraphArea().GetWidth());
    window.Editor->RemoveAllGraphs(false);
}

// ---- Signal-generator viewer ----

TEST_F(YGuiTest, SignalGeneratorViewerDrawsOnePeriodInsideItsBorders)
{
    YSignalGenerator generator;
    struct Case
    {
        int Width, Height;
        bool Curve;
    };
    // Each case gives a width, a height and whether a curve is expected. The curve runs from x = 5
    // to width - 1 - 5, so 11 wide is a single column while 10 wide leaves nothing to draw. 11
    // pixels of height draw no curve, but 12 do. The single line is drawn in every case.
    for (const Case& c : {Case{101, 60, true}, Case{10, 60, false}, Case{101, 11, false}, Case{11, 12, true}})
    {
        YSizedControl<YSignalGeneratorViewer> viewer(c.Width, c.Height, &generator);
        YRecordingDrawer drawer;
        viewer.Control->Paint(drawer);
        EXPECT_EQ(drawer.Lines.size(), 1u) << c.Width << "x" << c.Height;
        EXPECT_EQ(!drawer.PolyLines.empty(), c.Curve) << c.Width << "x" << c.Height;
        if (c.Curve)
        {
            const YPointFArray& points = viewer.Control->GetPoints();
            EXPECT_EQ(points[0].x, 5);
            EXPECT_EQ(points[points.GetCount() - 1].x, c.Width - 1 - 5);
        }
    }
}

TEST_F(YGuiTest, SignalGeneratorViewerEditsItsPhase)
{
    YSignalGenerator generator;
    YSizedControl<YSignalGeneratorViewer> viewer(101, 60, &generator);
    YSignalGeneratorViewer& control = *viewer.Control;
    double phase = 0.3;
    int changes = 0;
    struct Counter : YEventTarget
    {
        int* Changes;
        void OnChange(YOnNotifyParams*) { ++*Changes; }
    } counter;
    counter.Changes = &changes;
    control.ChangeEvent.AddHandler(&counter, &Counter::OnChange);
    // Messages go straight to the control at a fixed y of 30, and send returns whether the control
    // took them.
    const auto send = [&](int type, int x, int wheel = 0)
    {
        YWindowMessage message;
        message.type = type;
        message.x = x;
        message.y = 30;
        message.wheel = wheel;
        return control.OnMessage(message);
    };
    // Without a phase every message goes to the base control.
    EXPECT_FALSE(send(YMsgLeftDown, 10));
    control.Phase = &phase;
    // A double click sets the phase to 0 and fires ChangeEvent once.
    EXPECT_TRUE(send(YMsgLeftDoubleClick, 10));
    EXPECT_EQ(phase, 0.0);
    EXPECT_EQ(changes, 1);

    struct WheelCase
    {
        int Delta;
        double Change;
    };
    // Each notch adds 0.01, so 240 gives 0.02. A quarter notch still moves one whole step in its
    // direction, and a delta of 0 moves nothing but is still taken.
    for (const WheelCase& c : {WheelCase{240, 0.02}, WheelCase{30, 0.01}, WheelCase{-30, -0.01}, WheelCase{0, 0}})
    {
        const double before = phase;
        EXPECT_TRUE(send(YMsgWheel, 10, c.Delta));
        EXPECT_NEAR(phase - before, c.Change, 1e-12) << c.Delta;
    }
    phase = 0;
    // Pressing starts a drag and shows the hollow cursor.
    EXPECT_TRUE(send(YMsgLeftDown, 20));
    EXPECT_TRUE(control.IsDragging());
    EXPECT_EQ(control.GetCursor({20, 30}), YStdCursor::Hollow);
    // Moving 50 pixels on a 101-pixel control adds 50 / 101 to the phase.
    EXPECT_TRUE(send(YMsgMouseMove, 70));
    EXPECT_NEAR(phase, 50.0 / 101, 1e-12);
    // Repeated moves far to the right stop the phase at 1.
    for (int i = 0; i < 10; ++i)
        send(YMsgMouseMove, 170);
    EXPECT_EQ(phase, 1.0);
    // Releasing ends the drag, and the cursor is back to the left-right arrow.
    EXPECT_TRUE(send(YMsgLeftUp, 70));
    EXPECT_EQ(control.GetCursor({20, 30}), YStdCursor::ArrowLR);
}

// ---- Disc stamp ----

TEST_F(YGuiTest, DiscStampAddsAnAntiAliasedDisc)
{
    YAlphaMask mask;
    mask.SetSize({11, 11});
    mask.Fill(0);
    // The disc has radius 2 around (5, 5). Pixels up to 2 away along the axes are full. (4, 3) is
    // √5 ≈ 2.24 away and partly covered, while (2, 5), 3 away, and (8, 8) stay empty.
    DrawDisc(mask, 5, 5, 2, 255);
    const auto at = [&](int x, int y) { return int(mask.GetRow(y)[x]); };
    for (int d = -2; d <= 2; ++d)
    {
        EXPECT_EQ(at(5 + d, 5), 255) << d;
        EXPECT_EQ(at(5, 5 + d), 255) << d;
    }
    EXPECT_GT(at(4, 3), 0);
    EXPECT_LT(at(4, 3), 255);
    EXPECT_EQ(at(2, 5), 0);
    EXPECT_EQ(at(8, 8), 0);
    // Stamped again it saturates.
    DrawDisc(mask, 5, 5, 2, 255);
    EXPECT_EQ(at(5, 5), 255);
    EXPECT_EQ(at(4, 3), 255);

    // Outside the clip nothing changes; clipped by the left edge the disc runs up to it.
    YAlphaMask clipped;
    clipped.SetSize({11, 11});
    clipped.Fill(0);
    // The clip starts at x = 4. A disc at x = 1 with radius 2 reaches only x = 3, so nothing is
    // drawn. A disc at x = 4 leaves column 3 empty and starts at the clip edge.
    clipped.SetClip({4, 0, 10, 10});
    DrawDisc(clipped, 1, 5, 2, 200);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
            EXPECT_EQ(int(clipped.GetRow(y)[x]), 0) << x << "," << y;
    DrawDisc(clipped, 4, 5, 2, 255);
    EXPECT_EQ(int(clipped.GetRow(5)[3]), 0);
    EXPECT_GT(int(clipped.GetRow(5)[4]), 0);
    EXPECT_EQ(int(clipped.GetRow(5)[6]), 255);
}

// ---- Bar graph ----

TEST_F(YGuiTest, BarGraphPaintsBarsFromTheDefaultValue)
{
    YKindsWindow window(System, 200, 101);
    float values[256] = {};
    int32_t count = 0;
    YBarGraph<YOctaveBarGraphBase> graph;
    graph.Values = values;
    graph.Count = &count;
    window.Editor->AddGraph(&graph, false);
    YRecordingDrawer none;
    // With a count of 0 nothing is painted and a press is not taken.
    graph.Paint(*window.Editor, none);
    EXPECT_TRUE(none.Fills.empty());
    EXPECT_EQ(window.Message(YMsgLeftDown, window.At(0.5, 0.5), YModLeftButton), 0);

    // 256 bars in 200 pixels are narrower than a pixel: nothing painted, no input taken.
    count = 256;
    YRecordingDrawer narrow;
    graph.Paint(*window.Editor, narrow);
    EXPECT_TRUE(narrow.Fills.empty());
    EXPECT_EQ(window.Message(YMsgLeftDown, window.At(0.5, 0.5), YModLeftButton), 0);

    // 100 bars of 2 pixels: filled with the full colour, no outline.
    count = 100;
    values[0] = 1;
    YRecordingDrawer thin;
    graph.Paint(*window.Editor, thin);
    EXPECT_TRUE(thin.Outlines.empty());
    EXPECT_EQ(thin.Fills[0].Color.A, 255);
    // 20 bars of 10 pixels: shaded fills and outlines; octave bars 1, 2, 4, 8, 16 highlighted.
    count = 20;
    YRecordingDrawer wide;
    graph.Paint(*window.Editor, wide);
    EXPECT_EQ(wide.Outlines.size(), 20u);
    const YRect area = window.Editor->GetGraphArea();
    std::vector<int> highlighted;
    for (const auto& fill : wide.Fills)
        if (fill.Rect.y1 == area.y1 && fill.Rect.y2 == area.y2 && fill.Color.B == 255 && fill.Color.R == 0)
            highlighted.push_back((fill.Rect.x1 - area.x1) / 10);
    EXPECT_EQ(highlighted, (std::vector<int>{0, 1, 3, 7, 15}));
    // Bar 0 at the maximum spans the whole height from the default value 0.
    EXPECT_EQ(wide.Outlines[0].Rect, YRect(area.x1, area.y1, area.x1 + 9, area.y2));
}

TEST_F(YGuiTest, BarGraphIsDrawnWithTheMouse)
{
    YKindsWindow window(System, 200, 101);
    float values[256] = {};
    int32_t count = 10;
    YBarGraph<YOctaveBarGraphBase> graph;
    graph.Values = values;
    graph.Count = &count;
    // A default value of 0.25 is what a right click restores below.
    graph.DefaultValue = 0.25;
    window.Editor->AddGraph(&graph, false);
    std::vector<int> changed;
    struct Log : YEventTarget
    {
        std::vector<int>* Items;
        void OnBar(YOnBarChangedParams* params) { Items->push_back(params->item); }
    } log;
    log.Items = &changed;
    graph.BarChanged.AddHandler(&log, &Log::OnBar);

    // Above the area the maximum, below it the minimum.
    EXPECT_EQ(window.Message(YMsgLeftDown, window.At(0.05, -0.5), YModLeftButton), 1);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(window.Message(YMsgMouseMove, window.At(0.15, 1.5), YModLeftButton), 1);
    EXPECT_EQ(values[1], 0.0f);
    // A move without a held button is not the graph's.
    EXPECT_EQ(window.Message(YMsgMouseMove, window.At(0.25, 0.5), 0), 0);

    // Five steps: 0.6 becomes 0.5, 0.65 becomes 0.75.
    graph.StepCount = 5;
    // Five steps allow the values 0, 0.25, 0.5, 0.75 and 1, and each value goes to the nearest:
    // 0.6 to 0.5, 0.65 to 0.75. RowOf gives the editor row for a value, and the editor's window
    // offset is added to it.
    for (const auto& [value, expected] : {std::pair{0.6, 0.5f}, std::pair{0.65, 0.75f}})
    {
        YSize at = window.At(0.35, 0);
        at.y = window.Editor->GetRectInWindow().y1 + graph.RowOf(*window.Editor, value);
        window.Message(YMsgLeftDown, at, YModLeftButton);
        EXPECT_EQ(values[3], expected) << value;
    }
    // A right click resets the bar to the default value; beside the last bar it changes nothing.
    changed.clear();
    // A right click on bar 3 restores 0.25 and reports only item 3 through BarChanged.
    EXPECT_EQ(window.Message(YMsgRightDown, window.At(0.35, 0.5), YModRightButton), 1);
    EXPECT_EQ(values[3], 0.25f);
    EXPECT_EQ(changed, std::vector<int>{3});
    const YRect rect = window.Editor->GetRectInWindow();
    // A right click 30 pixels past the area is still taken, but no bar changes and nothing more is
    // reported.
    EXPECT_EQ(window.Message(YMsgRightDown, {rect.x1 + window.Editor->GetGraphArea().x2 + 30, window.At(0, 0.5).y},
                             YModRightButton),
              1);
    EXPECT_EQ(changed.size(), 1u);
}

// ---- Areas graph ----

TEST_F(YGuiTest, AreasGraphPlacesItsAreasByFrequencyAndRow)
{
    YKindsWindow window(System, 301, 101);
    YAreasGraph graph;
    window.Editor->AddGraph(&graph, false);
    auto area = std::make_unique<YAreasGraph::Area>();
    area->MinimumFrequency = 2;
    area->MaximumFrequency = 3;
    area->Name = "Mid";
    graph.AddArea(std::move(area));
    graph.MaximizeRows = false;
    YRecordingDrawer drawer;
    graph.Paint(*window.Editor, drawer);
    const YRect a = window.Editor->GetGraphArea();
    ASSERT_FALSE(drawer.Fills.empty());
    // Frequencies 2 to 3 span x1 + 69 to x1 + 169, so one frequency unit is 100 pixels here.
    // Without maximised rows the one area sits in the bottom row, 20 pixels high.
    EXPECT_EQ(drawer.Fills[0].Rect.x1, a.x1 + 69);
    EXPECT_EQ(drawer.Fills[0].Rect.x2, a.x1 + 169);
    EXPECT_EQ(drawer.Fills[0].Rect.y2, a.y2);
    EXPECT_EQ(drawer.Fills[0].Rect.y1, a.y2 - 20);
}

TEST_F(YGuiTest, AreasGraphMaximizesAndInvertsItsRows)
{
    YKindsWindow window(System, 301, 101);
    YAreasGraph graph;
    window.Editor->AddGraph(&graph, false);
    // The areas take rows 2 (height 1), 4 (height 2) and 9 (height 1).
    for (auto [row, height] : {std::pair{2, 1}, std::pair{4, 2}, std::pair{9, 1}})
    {
        auto area = std::make_unique<YAreasGraph::Area>();
        area->Row = row;
        area->Height = height;
        area->MaximumFrequency = 4;
        if (row == 9)
            area->Switches = 0x24; // not enabled: neither drawn nor counted
        graph.AddArea(std::move(area));
    }
    YRecordingDrawer drawer;
    graph.Paint(*window.Editor, drawer);
    // Maximised, the rows start from the lowest used row: row 2 is shown at 0 and row 4 at 2. The
    // span of four rows fills the whole height.
    EXPECT_EQ(graph.GetArea(0)->DisplayRow, 0);
    EXPECT_EQ(graph.GetArea(1)->DisplayRow, 2);
    ASSERT_EQ(drawer.Fills.size(), 2u);
    const YRect a = window.Editor->GetGraphArea();
    // Four rows fill the area's height.
    EXPECT_EQ(drawer.Fills[1].Rect.y1, a.y1);
    EXPECT_EQ(drawer.Fills[0].Rect.y2, a.y2);

    graph.InvertRows = true;
    YRecordingDrawer inverted;
    graph.Paint(*window.Editor, inverted);
    // Inverted, area 1 (display rows 0..1 before) moves to row 0, and area 0 moves to row 3.
    EXPECT_EQ(graph.GetArea(1)->DisplayRow, 0); // the highest area is drawn lowest
    EXPECT_EQ(graph.GetArea(0)->DisplayRow, 3);
}

// Rows and heights read from settings are held to their range: a height of 0 or a negative row
// cannot make the rows' span empty.
TEST_F(YGuiTest, AreasGraphSettingsRoundTripAndHoldRowsToTheirRange)
{
    YKindsWindow window(System, 301, 101);
    YAreasGraph graph;
    window.Editor->AddGraph(&graph, false);
    YXmlItem stored("Areas");
    // A context made with true stores, and one made with false loads.
    YXMLStoreContext store{true, &stored};
    graph.StoreLoadXML(store);
    // By default only MaximizeRows = "1" is written, as the single attribute.
    EXPECT_EQ(stored.GetAttributeWithDefault("MaximizeRows", ""), YString("1"));
    EXPECT_EQ(stored.GetAttributeCount(), 1);

    YXmlItem settings("Areas");
    settings.SetAttribute("MaximizeRows", "1");
    settings.SetAttribute("Alpha", "0.25");
    // Both items have row -5, with heights 0 and -3. The row becomes 0 and each height 1. 00FF00
    // gives opaque green, and the third item is loaded disabled.
    for (const char* height : {"0", "-3"})
    {
        YXmlItem* item = settings.AddSubItem("Item");
        item->SetAttribute("Row", "-5");
        item->SetAttribute("Height", height);
        item->SetAttribute("Name", "Bass");
        item->SetAttribute("Color", "00FF00");
    }
    YXmlItem* off = settings.AddSubItem("Item");
    off->SetAttribute("Enabled", "0");
    YXMLStoreContext load{false, &settings};
    graph.StoreLoadXML(load);
    ASSERT_EQ(graph.GetAreaCount(), 3);
    EXPECT_EQ(graph.GetArea(0)->Row, 0);
    EXPECT_EQ(graph.GetArea(0)->Height, 1);
    EXPECT_EQ(graph.GetArea(1)->Height, 1);
    EXPECT_EQ(graph.GetArea(0)->Color, YColor(0, 255, 0, 255));
    EXPECT_FALSE(graph.GetArea(2)->IsEnabled());
    EXPECT_EQ(graph.Alpha, 0.25);
    YRecordingDrawer drawer;
    graph.Paint(*window.Editor, drawer);
    // The disabled area is not painted, leaving two fills. The first reaches the top of the area.
    ASSERT_EQ(drawer.Fills.size(), 2u);
    EXPECT_EQ(drawer.Fills[0].Rect.y1, window.Editor->GetGraphArea().y1);

    // Stored and loaded again, the areas come back as they were.
    YXmlItem again("Areas");
    YXMLStoreContext storeAgain{true, &again};
    graph.StoreLoadXML(storeAgain);
    YAreasGraph other;
    YXMLStoreContext loadAgain{false, &again};
    other.StoreLoadXML(loadAgain);
    ASSERT_EQ(other.GetAreaCount(), 3);
    EXPECT_EQ(other.GetArea(0)->Name, YString("Bass"));
    EXPECT_FALSE(other.GetArea(2)->IsEnabled());
    EXPECT_TRUE(other.MaximizeRows);
}

// ---- Line graphs ----

TEST_F(YGuiTest, LogFrequencyLineSitsAtItsFrequencyAndIsDraggedWithinTheRange)
{
    YKindsWindow window(System, 301, 101);
    double value = 3; // 1 kHz
    YLineGraphVerticalLogFrequency line;
    line.Value = &value;
    line.Name = "Cut";
    window.Editor->AddGraph(&line, false);
    const YRect a = window.Editor->GetGraphArea();
    // At value 3 the line sits 170 pixels into the area, in the column the paint uses as well.
    EXPECT_EQ(line.LineColumn(), a.x1 + 170);
    YRecordingDrawer drawer;
    line.Paint(*window.Editor, drawer);
    ASSERT_EQ(drawer.LinesF.size(), 1u);
    EXPECT_EQ(drawer.LinesF[0].From.x, a.x1 + 170);

    // A press 3 pixels from the line takes it, 4 pixels misses.
    const YRect rect = window.Editor->GetRectInWindow();
    // Presses are made 30 pixels below the middle of the area and sent straight to the line graph.
    const int y = rect.y1 + (a.y1 + a.y2) / 2 + 30;
    const auto send = [&](int type, int x)
    {
        YWindowMessage message;
        message.type = type;
        message.x = rect.x1 + x;
        message.y = y;
        return line.OnMessage(*window.Editor, message);
    };
    EXPECT_EQ(send(YMsgLeftDown, a.x1 + 170 + 4), 0);
    EXPECT_EQ(send(YMsgLeftDown, a.x1 + 170 - 3), 1);
    // Dragging past either side of the area holds the value at LogMaximum or LogMinimum.
    EXPECT_EQ(send(YMsgMouseMove, a.x2 + 50), 1);
    EXPECT_EQ(value, YLineGraphVerticalLogFrequency::LogMaximum);
    EXPECT_EQ(send(YMsgMouseMove, a.x1 - 50), 1);
    EXPECT_EQ(value, YLineGraphVerticalLogFrequency::LogMinimum);
    EXPECT_EQ(send(YMsgLeftUp, a.x1), 1);
    // After the release a move is no longer taken.
    EXPECT_EQ(send(YMsgMouseMove, a.x1 + 100), 0);

    // Without a name only the line can be grabbed; without a value nothing is drawn or taken.
    line.Name = YString();
    YRecordingDrawer unnamed;
    line.Paint(*window.Editor, unnamed);
    // Without a name there is no label rectangle, so only the line itself can be grabbed.
    EXPECT_TRUE(line.GetLabelRect().IsEmpty());
    // Without a value nothing is drawn and a press is not taken.
    line.Value = nullptr;
    YRecordingDrawer nothing;
    line.Paint(*window.Editor, nothing);
    EXPECT_TRUE(nothing.LinesF.empty());
    EXPECT_EQ(send(YMsgLeftDown, a.x1), 0);
}
