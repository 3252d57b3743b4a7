/*
 * Checks the data path and the painting of the time graphs. YArrayGraph turns a ring buffer into
 * oldest-first values, one per column of the editor's graph area, and paints them through a
 * YRecordingDrawer, so tests read back exact points, pens, areas and dots. Further tests cover
 * YTimeGraph state storage, copying a source's history into a graph added to a YMeterSetControls,
 * and the meter axes' labels, direction and non-overlap. Graph tests share a 101 x 51 graph area,
 * so a value of 0.5 lands exactly halfway between y1 and y2.
 */
#include "YMeterTestSupport.h"

#include "dsp/meters/YSourcePeaks.h"
#include "dsp/meters/YSourceTransforms.h"
#include "dsp/meters/YSourceWaveform.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/controls/YRenderer.h"
#include "gui/graphs/YStaticAxis.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/meters/YMeterAxes.h"
#include "gui/meters/YMeterSetControls.h"
#include "gui/meters/YTimeGraph.h"
#include "streams/xml/YXmlItem.h"

namespace
{
// A graph editor in a shown window, its graph area 101 x 51 pixels.
struct YTimeGraphWindow : YGraphEditorTestWindow
{
    explicit YTimeGraphWindow(YWindowSystemOffscreen* system) : YGraphEditorTestWindow(system, 101, 51) {}
};

// An array graph over its own ring.
struct YRingGraph
{
    // Ring feeds history slot 0; UpperRing, a copy of the same values, feeds slot 1 only for
    // interval graphs.
    YArray<float> Ring, UpperRing;
    // Start indexes the oldest value in Ring; LinearizeHistory reads from there and wraps around.
    int Start = 0, UpperStart = 0;
    YArrayGraph Graph;

    YRingGraph(std::initializer_list<float> values, bool interval = false)
    {
        for (float v : values)
        {
            Ring.Append(v);
            UpperRing.Append(v);
        }
        Graph.SetHistorySource(0, &Ring, &Start);
        Graph.Interval = interval;
        if (interval)
            Graph.SetHistorySource(1, &UpperRing, &UpperStart);
        // LinearizeHistory has to run again after Ring or Start changes, as the tests do, before
        // GetValues or Paint can see the change.
        Graph.LinearizeHistory();
    }
};
} // namespace

TEST_F(YGuiTest, ArrayGraphShowsItsRingOldestFirstOneValuePerColumn)
{
    YTimeGraphWindow window(System);
    YRingGraph ring({0.1f, 0.2f, 0.3f, 0.4f});
    // Start 2 makes 0.3 the oldest value, giving 0.3, 0.4, 0.1, 0.2.
    ring.Start = 2;
    ring.Graph.LinearizeHistory();
    EXPECT_EQ(ring.Graph.GetValues().GetCount(), 4);
    EXPECT_FLOAT_EQ(ring.Graph.GetValues()[0], 0.3f);
    EXPECT_FLOAT_EQ(ring.Graph.GetValues()[3], 0.2f);

    // An empty ring gives one value 0: one column on the bottom row.
    YRingGraph empty({});
    ASSERT_EQ(empty.Graph.GetValues().GetCount(), 1);
    YRecordingDrawer drawer;
    empty.Graph.Paint(*window.Editor, drawer);
    const YRect area = window.Editor->GetGraphArea();
    ASSERT_EQ(drawer.PolyLines.size(), 1u);
    ASSERT_EQ(drawer.PolyLines[0].Points.GetCount(), 1);
    // The single value 0 sits at the left edge x1 and on the bottom row y2.
    EXPECT_EQ(drawer.PolyLines[0].Points[0].x, area.x1);
    EXPECT_EQ(drawer.PolyLines[0].Points[0].y, area.y2);
}

TEST_F(YGuiTest, ArrayGraphClipsItsValuesAndShowsTheOldestPartOfALongHistory)
{
    YTimeGraphWindow window(System);
    const YRect area = window.Editor->GetGraphArea();
    std::initializer_list<float> values = {-1.0f, 2.0f, 0.5f};
    YRingGraph ring(values);
    // 200 more values make 203, more than the 101 columns; the oldest 101 are drawn, one per
    // column, up to x2.
    for (int i = 0; i < 200; ++i)
        ring.Ring.Append(0.25f);
    ring.Graph.LinearizeHistory();
    YRecordingDrawer drawer;
    ring.Graph.Paint(*window.Editor, drawer);
    ASSERT_EQ(drawer.PolyLines.size(), 1u);
    const YPointFArray& points = drawer.PolyLines[0].Points;
    ASSERT_EQ(points.GetCount(), area.GetWidth());
    EXPECT_EQ(points[0].y, area.y2); // below 0: the bottom edge
    EXPECT_EQ(points[1].y, area.y1); // above 1: the top edge
    EXPECT_EQ(points[2].y, (area.y1 + area.y2) / 2.0);
    EXPECT_EQ(points[points.GetCount() - 1].x, area.x2);
}

TEST_F(YGuiTest, ArrayGraphStyleChoosesLineAreaAndDots)
{
    YTimeGraphWindow window(System);
    struct Case
    {
        uint16_t Style;
        int Width;     // 0: no line
        int AreaAlpha; // 0: no area
        int DotRadius; // 0: no dots
    };
    const Case cases[] = {{0, 0, 0, 0},    {4, 3, 0, 0},  {3, 1, 0, 0},  {2, 2, 0, 0},   {18, 2, 100, 0},
                          {33, 1, 255, 0}, {9, 1, 32, 0}, {64, 0, 0, 2}, {256, 0, 0, 6}, {17, 1, 100, 0}};
    for (const Case& c : cases)
    {
        // Three values with the first at zero, so a dotted style gives exactly two dots.
        YRingGraph ring({0.0f, 0.5f, 0.5f});
        ring.Graph.Style = c.Style;
        ring.Graph.OwnColor = YColor(10, 20, 30, 255);
        YRecordingDrawer drawer;
        ring.Graph.Paint(*window.Editor, drawer);
        EXPECT_EQ(drawer.PolyLines.empty() ? 0 : drawer.PolyLines[0].Pen.Width, c.Width) << c.Style;
        // ((255 + 1) * alpha) >> 8 equals alpha for 0 to 255, e.g. 100 gives 25600 >> 8 = 100, so
        // the area's alpha must match the table.
        EXPECT_EQ(drawer.Areas.empty() ? 0 : ((255 + 1) * c.AreaAlpha) >> 8,
                  drawer.Areas.empty() ? 0 : int(drawer.Areas[0].Color.A))
            << c.Style;
        EXPECT_EQ(drawer.Areas.empty(), c.AreaAlpha == 0) << c.Style;
        // Dots at the columns off the zero level only.
        EXPECT_EQ(drawer.Circles.size(), c.DotRadius ? 2u : 0u) << c.Style;
        if (c.DotRadius)
        {
            EXPECT_EQ(drawer.Circles[0].Radius, c.DotRadius);
        }
    }
}

TEST_F(YGuiTest, IntervalGraphWithEqualHistoriesIsABandTwoPixelsHigh)
{
    YTimeGraphWindow window(System);
    YRingGraph ring({0.5f, 0.5f, 0.5f}, true);
    // With a line style set, the upper and lower edges are each stroked around the one band,
    // giving two polylines.
    ring.Graph.Style = YArrayGraph::Line1 | YArrayGraph::AreaOpaque;
    YRecordingDrawer drawer;
    ring.Graph.Paint(*window.Editor, drawer);
    ASSERT_EQ(drawer.Bands.size(), 1u);
    // Equal upper and lower values still give a band two pixels high, with the lower edge below
    // the upper.
    EXPECT_EQ(drawer.Bands[0].Lower[0].y - drawer.Bands[0].Upper[0].y, 2.0);
    EXPECT_EQ(drawer.PolyLines.size(), 2u);
}

TEST_F(YGuiTest, TimeGraphStoresVisibilityOpacityAndColour)
{
    YTimeGraph graph("Output");
    YXmlItem element("TOutput");
    // Storing a fresh graph (second argument true) writes only the Color attribute.
    graph.StoreState(element, true);
    EXPECT_EQ(element.GetAttributeCount(), 1);
    EXPECT_EQ(element.GetAttributeWithDefault("Color", ""), YString("FFFFFF00"));

    graph.SetActive(false);
    graph.Opacity = 0.5f;
    graph.Color = YColor(1, 2, 3, 4);
    // Storing again into the same element adds Visible as 0 and Alpha with six decimals.
    graph.StoreState(element, true);
    EXPECT_EQ(element.GetAttributeWithDefault("Visible", ""), YString("0"));
    EXPECT_EQ(element.GetAttributeWithDefault("Alpha", ""), YString("0.500000"));

    // Loading an element without the keys: shown, opacity 0.8, colour kept.
    YXmlItem empty("TOutput");
    graph.StoreState(empty, false);
    EXPECT_TRUE(graph.IsActive());
    EXPECT_FLOAT_EQ(graph.Opacity, 0.8f);
    EXPECT_EQ(graph.Color, YColor(1, 2, 3, 4));
    // Loading the stored element brings back the hidden state and an opacity of 0.5.
    graph.StoreState(element, false);
    EXPECT_FALSE(graph.IsActive());
    EXPECT_FLOAT_EQ(graph.Opacity, 0.5f);
}

// The graph copies its source's history, sized to the editor's width, and shows it in time order.
TEST_F(YGuiTest, TimeGraphCopiesItsSourcesHistory)
{
    YTimeGraphWindow window(System);
    YMeters model;
    auto* source = new YMeters::YSourceWaveform;
    model.AddSource(source, "wave");
    // A waveform source in non-static mode, one channel at 1000 Hz.
    model.SetTimeGraphStatic(false);
    model.SetChannelCount(1, 1000);
    YMeterSetControls set(model);
    auto* graph = new YTimeGraphInterval("Wave");
    graph->SetSource(source);
    // The graph joins the set and is attached to the editor before its history is read.
    set.AddTimeGraph(graph);
    graph->AttachToEditor(*window.Editor);
    // UpdateHistory(4) sets the source's history length to 4 before any audio has arrived.
    graph->UpdateHistory(4);
    EXPECT_EQ(source->GetHistoryLength(), 4);
    // Five chunks of 5 samples (1000 Hz x 0.005 s): the last four stay, the newest at the end.
    std::vector<float> samples(25);
    for (int i = 0; i < 25; ++i)
        samples[size_t(i)] = float(i / 5) * 0.1f;
    const float* channels[] = {samples.data()};
    source->Process(channels, 25, 1);
    graph->UpdateHistory(4);
    const YArray<float>& values = graph->GetArrayGraph().GetValues();
    ASSERT_EQ(values.GetCount(), 4);
    // A value v shows as (v + 1) / 2: the oldest chunk kept, 0.1, gives 0.55 and the newest, 0.4,
    // gives 0.7; the upper history matches because each chunk is constant.
    EXPECT_NEAR(values[0], (0.1 + 1) / 2, 1e-6);
    EXPECT_NEAR(values[3], (0.4 + 1) / 2, 1e-6);
    EXPECT_NEAR(graph->GetArrayGraph().GetUpperValues()[3], (0.4 + 1) / 2, 1e-6);
}

TEST_F(YGuiTest, MeterAxesLabelDecibelsAndStereoWidth)
{
    YMeters model;
    YMeterSetControls set(model);
    YWindow window(nullptr, "window", "Window");
    window.SetFlag(YFlagAutoSaveState, false);
    // A dB axis from -80 to 0 in steps of 10 has nine labels, the last at position 1.0.
    auto* decibels = new YMeterAxisdBLog(set, &window, false, false, 10, -80, 0, YString());
    EXPECT_EQ(decibels->GetRenderer().GetCount(), 9);
    EXPECT_EQ(decibels->GetRenderer().GetPosition(8), 1.0);
    EXPECT_EQ(decibels->GetScale()->GetName(), YString("dB"));
    EXPECT_NE(decibels->FindChild("NameSpace"), nullptr);
    EXPECT_NE(decibels->FindChild("ContentSpace"), nullptr);
    auto* stereo = new YMeterAxisStereo(set, &window, false, false);
    EXPECT_EQ(stereo->GetScale()->GetName(), YString("WAxis"));
    // Label 3 of the stereo axis reads 100% and sits at three quarters of the scale.
    EXPECT_EQ(stereo->GetRenderer().GetText(3), YString("100%"));
    EXPECT_EQ(stereo->GetRenderer().GetPosition(3), 0.75);
}

// The scales stand upright beside upright bars also where the layout leaves them wider than tall,
// and never paint one label over another: a short scale leaves labels out.
TEST_F(YGuiTest, MeterScalesStayUprightAndTheirLabelsNeverOverlap)
{
    YMeters model;
    YMeterSetControls set(model);
    YWindow window(nullptr, "window", "Window");
    window.SetFlag(YFlagAutoSaveState, false);
    // A created window lets the scales be measured with real text.
    window.CreateWindow(nullptr, "Window", 1, {0, 0}, {300, 300}, false);
    auto* stereo = new YMeterAxisStereo(set, &window, false, false);
    auto* decibels = new YMeterAxisdBLog(set, &window, false, false, 10, -80, 0, YString());
    struct Case
    {
        YSize size;
        bool all; // every label fits
    };
    for (YStaticAxis* scale : {stereo->GetScale(), decibels->GetScale()})
        for (const Case& c : {Case{{40, 400}, true}, Case{{40, 60}, false}, Case{{40, 30}, false}})
        {
            SCOPED_TRACE(testing::Message() << scale->GetName().ToStdString() << " " << c.size.y);
            EXPECT_EQ(scale->GetDirection(), YStaticAxis::Direction::Upright);
            scale->SetRect({0, 0, c.size.x - 1, c.size.y - 1});
            scale->ComputeRects();
            ASSERT_EQ(scale->GetClientRect().GetHeight(), c.size.y);
            EXPECT_FALSE(scale->IsLying());
            std::vector<YStaticAxis::PlacedLabel> labels;
            // PlaceLabels needs a drawer to measure text; YRenderer::Measure supplies one, and the
            // labels are copied out of the callback.
            YRenderer::Measure(scale, [&](YDrawer& drawer) { labels = scale->PlaceLabels(drawer); });
            ASSERT_FALSE(labels.empty());
            // All labels means 5 on the stereo scale and 9 on the dB scale; the count must agree
            // with c.all both ways.
            EXPECT_EQ(labels.size() == (scale == stereo->GetScale() ? 5u : 9u), c.all);
            // The first label (the bottom of the range) always shows, at the bottom.
            EXPECT_GE(labels.front().Box.y2, c.size.y / 2);
            // Every pair of label boxes must be separated vertically.
            for (size_t i = 0; i < labels.size(); ++i)
                for (size_t j = i + 1; j < labels.size(); ++j)
                {
                    const YRect& a = labels[i].Box;
                    const YRect& b = labels[j].Box;
                    EXPECT_TRUE(a.y2 < b.y1 || b.y2 < a.y1) << labels[i].Content.GetText().ToStdString() << " over "
                                                            << labels[j].Content.GetText().ToStdString();
                }
        }
    // Lying bars have lying scales.
    YMeterLayoutOptions options = set.GetLayoutOptions();
    // Only a scale created after HorizontalBars is set is checked for the lying direction.
    options.HorizontalBars = true;
    set.SetLayoutOptions(options);
    auto* lying = new YMeterAxisStereo(set, &window, false, false);
    EXPECT_EQ(lying->GetScale()->GetDirection(), YStaticAxis::Direction::Lying);
}

// A repaint of a few columns draws only those columns and one beside them each way.
TEST_F(YGuiTest, ArrayGraphDrawsOnlyTheColumnsInTheClip)
{
    YTimeGraphWindow window(System);
    const YRect area = window.Editor->GetGraphArea();
    YRingGraph ring({});
    for (int i = 0; i < 101; ++i)
        ring.Ring.Append(float(i) / 100);
    ring.Graph.LinearizeHistory();
    YRecordingDrawer drawer;
    // The clip covers columns 40 to 49 of the area, ten columns in all.
    drawer.Clip = {area.x1 + 40, area.y1, area.x1 + 49, area.y2};
    ring.Graph.Paint(*window.Editor, drawer);
    ASSERT_EQ(drawer.PolyLines.size(), 1u);
    const YPointFArray& points = drawer.PolyLines[0].Points;
    // Ten clipped columns plus one on each side give 12 points, from x1 + 39 to x1 + 50; the area
    // uses the same points.
    ASSERT_EQ(points.GetCount(), 12);
    EXPECT_EQ(points[0].x, area.x1 + 39);
    EXPECT_EQ(points[11].x, area.x1 + 50);
    EXPECT_EQ(drawer.Areas[0].Points.GetCount(), 12);
}
