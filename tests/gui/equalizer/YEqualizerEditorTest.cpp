/*
 * Tests the equalizer editor: its response curve against scipy, then dragging, double-clicks, the
 * wheel, width handles and right-clicks in the band graph. It also covers stored view state,
 * auto-listen, the band settings window, clipboard copy and paste, the editor seam and
 * documentation output. YEqTestWindow supplies the equalizer, its editor, Message for injecting
 * input, and AtBand and AtValue, which map a band or a (log10 hertz, dB) pair to window
 * coordinates. It also collects change reports in Observer. The scipy comparison writes a Python
 * script into the test folder, runs it and parses its printout, and the test is skipped when scipy
 * cannot be imported.
 */
#include "YEqualizerEditorTestSupport.h"

#include "gui/equalizer/YEqBandSettingsWindow.h"
#include "gui/controls/YDocumentation.h"
#include "foundation/text/YUnitTexts.h"
#include "gui/equalizer/YEqShapeGraph.h"
#include "presets/YClipboardStore.h"
#include "streams/xml/YXmlItem.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using namespace YAudioFilters;
using EqBand = YEqualizerBase::BandPoint;

namespace
{
// The response of a design in dB at the frequencies, by scipy's sosfreqz over its sections.
std::vector<double> ScipyResponse(const YEqualizerBase::Coefficients& set, double rate,
                                  const std::vector<double>& hertz, const std::string& folder)
{
    const std::string script = folder + "/response.py";
    std::ofstream out(script);
    out << "import numpy as np\nfrom scipy.signal import sosfreqz\nsos = np.array([";
    // Each section is one sos row, b0 b1 b2 a0 a1 a2 with a0 equal to 1. The stored NegA1 and
    // NegA2 hold negated feedback terms, so they are negated back here.
    auto section = [&out](const Filter<double>& s)
    { out << "[" << s.B0 << "," << s.B1 << "," << s.B2 << ",1," << -s.NegA1 << "," << -s.NegA2 << "],"; };
    // Precision 17 lets every double round-trip exactly. It is set before the sections are
    // written, so it also covers the frequencies and the rate.
    out.precision(17);
    for (int i = 0; i < set.BandCount; ++i)
        section(set.Bands[i]);
    out << "])\nf = np.array([";
    for (double f : hertz)
        out << f << ",";
    // worN given as an array with fs makes sosfreqz evaluate at exactly these hertz. The output is
    // 20·log10|h|, one dB value per frequency, separated by spaces.
    out << "])\nw, h = sosfreqz(sos, worN=f, fs=" << rate << ")\n"
        << "print(' '.join('%.9f' % v for v in 20 * np.log10(np.abs(h))))\n";
    out.close();
    // stderr is merged into the output. A Python error then yields text that stops the number
    // parsing, so the caller's size check fails instead of comparing stray values.
    FILE* pipe = ::popen(("/usr/bin/python3 '" + script + "' 2>&1").c_str(), "r");
    std::string text;
    char chunk[4096];
    size_t got;
    // If popen failed the pipe is null, nothing is read and the result is empty.
    while (pipe && (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        text.append(chunk, got);
    if (pipe)
        ::pclose(pipe);
    std::istringstream values(text);
    std::vector<double> result;
    double v;
    while (values >> v)
        result.push_back(v);
    return result;
}

bool ScipyAvailable()
{
    // std::system returns 0 only when python3 ran and the import of scipy.signal succeeded.
    return std::system("/usr/bin/python3 -c 'import scipy.signal' >/dev/null 2>&1") == 0;
}
} // namespace

// ---- Response curve ----

TEST_F(YGuiTest, EqResponseOfOnePeakBandMatchesScipy)
{
    if (!ScipyAvailable())
        GTEST_SKIP() << "python3-scipy is not installed";
    YEqTestWindow window(System, 600, 300);
    window.DisableAll();
    // All bands are disabled except one, so the design should hold a single section.
    window.SetBand(2, YEqMakeBand(Peak, 1000, 6));
    YEqualizerBase::Coefficients set;
    window.Equalizer->GetDesignedCoefficients(set);
    ASSERT_EQ(set.BandCount, 1);
    const std::vector<double> hertz{50, 300, 900, 1000, 1100, 4000, 15000};
    const std::vector<double> expected = ScipyResponse(set, 48000, hertz, Folder.string());
    ASSERT_EQ(expected.size(), hertz.size());
    for (size_t i = 0; i < hertz.size(); ++i)
        EXPECT_NEAR(YEqShapeGraph::ResponseAt(set, 48000, std::log10(hertz[i])), expected[i], 1e-6) << hertz[i];
    // log10 of 1000 Hz is 3, the peak's centre, where the gain is +6 dB.
    EXPECT_NEAR(YEqShapeGraph::ResponseAt(set, 48000, 3), 6, 0.01);
}

TEST_F(YGuiTest, EqResponseCurveIsClampedFlatOrPeaked)
{
    struct Case
    {
        const char* Name;
        std::vector<EqBand> Bands;
        double AtOneKilohertz; // dB the drawn curve shows at 1 kHz
    };
    // Two +24 dB peaks at the same frequency add up to about +48 dB, yet the drawn curve is
    // expected at 24; the -24 dB pair likewise stops at -24.
    const std::vector<Case> cases = {
        {"no band", {}, 0},
        {"one +6 dB peak", {YEqMakeBand(Peak, 1000, 6)}, 6},
        {"two +24 dB peaks", {YEqMakeBand(Peak, 1000, 24), YEqMakeBand(Peak, 1000, 24)}, 24},
        {"two -24 dB peaks", {YEqMakeBand(Peak, 1000, -24), YEqMakeBand(Peak, 1000, -24)}, -24},
    };
    for (const Case& c : cases)
    {
        YEqTestWindow window(System, 600, 300);
        window.DisableAll();
        for (size_t i = 0; i < c.Bands.size(); ++i)
            window.SetBand(int(i), c.Bands[i]);
        YEqShapeGraph& graph = window.Editor->GetResponseGraph();
        graph.TakeSnapshot();
        const YRect area = window.Editor->GetGraphArea();
        graph.ComputeCurve(*window.Editor, area.x1, area.x2);
        // There is one point per pixel column, both ends included, so x1..x2 gives x2 - x1 + 1
        // points.
        ASSERT_EQ(graph.GetPoints().GetCount(), area.x2 - area.x1 + 1) << c.Name;
        // AtValue gives window coordinates, so the editor's origin is subtracted. The point index
        // then counts from area.x1.
        const int column = window.AtValue(3, 0).x - window.Editor->GetRectInWindow().x1;
        const double row = graph.GetPoints()[column - area.x1].y;
        const double expectedRow = window.AtValue(3, c.AtOneKilohertz).y - window.Editor->GetRectInWindow().y1;
        // The drawn row must lie within 0.6 pixels of where the expected dB value maps.
        EXPECT_NEAR(row, expectedRow, 0.6) << c.Name;
        for (int i = 0; i < graph.GetPoints().GetCount(); ++i)
        {
            const double y = graph.GetPoints()[i].y;
            ASSERT_TRUE(std::isfinite(y)) << c.Name;
            // Every point must be finite and lie within half a pixel of the graph area, whatever
            // the bands add up to.
            ASSERT_GE(y, area.y1 - 0.5) << c.Name;
            ASSERT_LE(y, area.y2 + 0.5) << c.Name;
        }
    }
}

TEST_F(YGuiTest, EqResponseIsFlatBeforeTheEqualizerKnowsItsRate)
{
    // Sections of a design but no rate yet: the curve is the 0 dB line, not a curve of NaNs.
    YEqualizerBase::Coefficients set;
    set.BandCount = 1;
    set.Bands[0].Set(Peak, 6, 1000, 48000, 0.7);
    // A rate of 0 must give exactly 0 dB at any x, even with a section present.
    for (double x : {1.5, 3.0, 4.2})
        EXPECT_EQ(YEqShapeGraph::ResponseAt(set, 0, x), 0) << x;
}

// ---- Band graph ----

TEST_F(YGuiTest, EqBandDragFollowsTheMouseAndIsClampedBeforeItIsReported)
{
    YEqTestWindow window(System, 600, 300);
    int changed = 0;
    double changedGain = 0;
    // The listener reads the gain from the editor at the moment of the event, so the checks below
    // show the editor already held the clamped value when it reported.
    struct Listener : YEventTarget
    {
        int* Count;
        double* Gain;
        YEqualizerEditor* Editor;
        void OnChanged(YOnEqBandParams* params)
        {
            ++*Count;
            *Gain = Editor->GetBand(params->Band).Y;
        }
    } listener;
    listener.Count = &changed;
    listener.Gain = &changedGain;
    listener.Editor = window.Editor;
    window.Editor->BandChanged.AddHandler(&listener, &Listener::OnChanged);

    const YSize start = window.AtBand(1);
    // Message returns 1 when the editor handled the input; the press on band 1 starts dragging it.
    ASSERT_EQ(window.Message(YMsgLeftDown, start, YModLeftButton), 1);
    EXPECT_EQ(window.Editor->GetBandGraph().GetDraggedPoint(), 1);
    const YSize to = window.AtValue(3.0, 12);
    EXPECT_EQ(window.Message(YMsgMouseMove, to, YModLeftButton), 1);
    EXPECT_NEAR(window.Equalizer->GetBand(1).X, 3.0, 0.01);
    EXPECT_NEAR(window.Equalizer->GetBand(1).Y, 12, 0.2);

    // Far above the graph: the equalizer holds +24 dB, and that is what every listener hears.
    window.Observer.Reports.clear();
    const YRect rect = window.Editor->GetRectInWindow();
    // 400 pixels above the editor's top is far past +24 dB.
    window.Message(YMsgMouseMove, {to.x, rect.y1 - 400}, YModLeftButton);
    EXPECT_EQ(window.Equalizer->GetBand(1).Y, 24);
    EXPECT_EQ(window.Editor->GetBand(1).Y, 24);
    EXPECT_EQ(changedGain, 24);
    // The clamped move sends exactly one report, for band 1, covering parameters 1 to 2, with the
    // held band already at 24.
    ASSERT_EQ(window.Observer.Reports.size(), 1u);
    EXPECT_EQ(window.Observer.Reports[0].Band, 1);
    EXPECT_EQ(window.Observer.Reports[0].First, 1);
    EXPECT_EQ(window.Observer.Reports[0].Last, 2);
    EXPECT_EQ(window.Observer.Reports[0].Held.Y, 24);

    // Shift keeps the frequency, Alt the gain.
    const double x = window.Equalizer->GetBand(1).X;
    // With Shift the frequency stays put while the gain follows the mouse to 0 dB.
    window.Message(YMsgMouseMove, window.AtValue(2.0, 0), YModLeftButton | YModShift);
    EXPECT_EQ(window.Equalizer->GetBand(1).X, x);
    EXPECT_NEAR(window.Equalizer->GetBand(1).Y, 0, 0.2);
    // With Option the gain stays at 0 although the mouse points at +6 dB, while the frequency
    // moves to 2.0.
    window.Message(YMsgMouseMove, window.AtValue(2.0, 6), YModLeftButton | YModOption);
    EXPECT_NEAR(window.Equalizer->GetBand(1).X, 2.0, 0.01);
    EXPECT_NEAR(window.Equalizer->GetBand(1).Y, 0, 0.2);

    EXPECT_EQ(window.Message(YMsgLeftUp, window.AtValue(2.0, 6)), 1);
    EXPECT_EQ(window.Editor->GetBandGraph().GetDraggedPoint(), -1);
    EXPECT_GT(changed, 0);
}

TEST_F(YGuiTest, EqBandIsTheListenedBandWhileItIsHeld)
{
    YEqTestWindow window(System, 600, 300);
    window.DisableAll();
    window.SetBand(0, YEqMakeBand(Peak, 100, 6));
    window.SetBand(3, YEqMakeBand(LowPass, 5000, 0));
    // With auto-listen on, holding band 3 leaves only that band in the design; the release brings
    // back both enabled bands.
    window.Equalizer->AutoListenEnabled = true;
    YEqualizerBase::Coefficients set;
    window.Message(YMsgLeftDown, window.AtBand(3), YModLeftButton);
    window.Equalizer->GetDesignedCoefficients(set);
    EXPECT_EQ(set.BandCount, 1); // the low-pass alone
    EXPECT_EQ(set.Bands[0].Type, LowPass);
    window.Message(YMsgLeftUp, window.AtBand(3));
    window.Equalizer->GetDesignedCoefficients(set);
    EXPECT_EQ(set.BandCount, 2);
}

TEST_F(YGuiTest, EqDoubleClickSwitchesABandOrBringsTheNearestDisabledOne)
{
    YEqTestWindow window(System, 600, 300);
    window.SetBand(0, YEqMakeBand(LowShelf, 50, 0));
    // On a point: switched off, and on again.
    const YSize point = window.AtBand(0);
    EXPECT_EQ(window.Message(YMsgLeftDoubleClick, point), 1);
    EXPECT_FALSE(window.Equalizer->GetBand(0).Enabled);
    EXPECT_EQ(window.Message(YMsgLeftDoubleClick, point), 1);
    EXPECT_TRUE(window.Equalizer->GetBand(0).Enabled);

    // On empty space with bands 2 and 5 off: the nearer one comes, enabled, reset, and is dragged.
    for (int band : {2, 5})
    {
        // Band 2 sits at 200 Hz and band 5 at 8000 Hz. The click at 6000 Hz is at log 3.78, nearer
        // band 5 (3.90) than band 2 (2.30).
        EqBand b = YEqMakeBand(HighPass, band == 2 ? 200 : 8000, 0);
        b.Enabled = false;
        b.Order = 4;
        window.SetBand(band, b);
    }
    const YSize empty = window.AtValue(std::log10(6000), -12);
    EXPECT_EQ(window.Message(YMsgLeftDoubleClick, empty), 1);
    // The brought band is enabled and reset to a Peak of order 0, placed at the click. It is
    // already being dragged, so the next move carries on with it.
    const EqBand brought = window.Equalizer->GetBand(5);
    EXPECT_TRUE(brought.Enabled);
    EXPECT_EQ(brought.type, Peak);
    EXPECT_EQ(brought.Order, 0);
    EXPECT_NEAR(brought.X, std::log10(6000), 0.01);
    EXPECT_NEAR(brought.Y, -12, 0.2);
    EXPECT_FALSE(window.Equalizer->GetBand(2).Enabled);
    EXPECT_EQ(window.Editor->GetBandGraph().GetDraggedPoint(), 5);
    window.Message(YMsgMouseMove, window.AtValue(std::log10(7000), -6), YModLeftButton);
    EXPECT_NEAR(window.Equalizer->GetBand(5).Y, -6, 0.2);
    window.Message(YMsgLeftUp, window.AtValue(std::log10(7000), -6));

    // Every band on and nothing hit: not handled.
    for (int band = 1; band < YEqualizerBase::BandCount; ++band)
        window.SetBand(band, YEqMakeBand(Peak, 100.0 * (band + 1), 0));
    EXPECT_EQ(window.Message(YMsgLeftDoubleClick, window.AtValue(std::log10(40), 20)), 0);
}

TEST_F(YGuiTest, EqWheelOverABandChangesItsWidth)
{
    struct Case
    {
        int Delta;
        uint8_t Modifiers;
        double Step;
    };
    // The expected steps show the plain wheel moving Q by 0.025 per 120 units and Command by
    // 0.0005. A 40-unit delta still counts as one step: +40 gives 0.025 and -40 with Command gives
    // -0.0005. -240 gives two steps, -0.05.
    for (const Case& c : {Case{120, 0, 0.025}, Case{40, 0, 0.025}, Case{360, YModCommand, 0.0015}, Case{-240, 0, -0.05},
                          Case{-40, YModCommand, -0.0005}})
    {
        YEqTestWindow window(System, 600, 300);
        EqBand band = YEqMakeBand(Peak, 1000, 0);
        band.q = 0.5;
        window.SetBand(1, band);
        EXPECT_EQ(window.Message(YMsgWheel, window.AtBand(1), c.Modifiers, c.Delta), 1);
        EXPECT_NEAR(window.Equalizer->GetBand(1).q, 0.5 + c.Step, 1e-12) << c.Delta;
        ASSERT_FALSE(window.Observer.Reports.empty());
        EXPECT_EQ(window.Observer.Reports.back().First, 3); // Q
    }
    // A one-pole band has no width: the wheel is not taken by the band graph.
    YEqTestWindow window(System, 600, 300);
    // A HighPass6 band has no width, so the wheel leaves q unchanged.
    window.SetBand(1, YEqMakeBand(HighPass6, 1000, 0));
    const double q = window.Equalizer->GetBand(1).q;
    window.Message(YMsgWheel, window.AtBand(1), 0, 120);
    EXPECT_EQ(window.Equalizer->GetBand(1).q, q);
}

TEST_F(YGuiTest, EqWidthHandleWidensTheBandAndRightReleaseResetsIt)
{
    YEqTestWindow window(System, 600, 300);
    window.DisableAll();
    EqBand band = YEqMakeBand(Peak, 1000, 0);
    band.q = 0.5;
    window.SetBand(1, band);
    const YSize p = window.AtBand(1);
    // The width handle lies HandleDistance pixels to the right of the band's point.
    const int d = window.Editor->GetBandGraph().HandleDistance(1);
    const YSize handle{p.x + d, p.y};
    ASSERT_EQ(window.Message(YMsgLeftDown, handle, YModLeftButton), 1);
    EXPECT_EQ(window.Editor->GetBandGraph().GetDraggedHandle(), 1);
    window.Message(YMsgMouseMove, {handle.x + 10, handle.y}, YModLeftButton);
    // Dragging the handle 10 pixels further out raises q from 0.5 to 0.55.
    EXPECT_NEAR(window.Equalizer->GetBand(1).q, 0.55, 1e-12); // away from the point: wider
    window.Message(YMsgLeftUp, {handle.x + 10, handle.y});

    // Right press and release on the handle: Q back to 0.7071, no window.
    ASSERT_EQ(window.Message(YMsgRightDown, handle), 1);
    EXPECT_EQ(window.Message(YMsgRightUp, handle), 1);
    // Queued events run here, so a settings window, had the right-click opened one, would exist
    // before the check.
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_NEAR(window.Equalizer->GetBand(1).GetQ(), 0.7071, 0.0001);
    EXPECT_EQ(window.Editor->GetBandSettings(), nullptr);

    // A one-pole band shows no handle and none can be grabbed.
    window.SetBand(1, YEqMakeBand(HighPass6, 1000, 0));
    // HitHandle takes editor-relative coordinates, so the editor's offset in the window is
    // subtracted; -1 means no handle was hit.
    EXPECT_EQ(window.Editor->GetBandGraph().HitHandle(
                  *window.Editor,
                  {handle.x - window.Editor->GetRectInWindow().x1, handle.y - window.Editor->GetRectInWindow().y1},
                  false),
              -1);
}

TEST_F(YGuiTest, EqRightClickOpensOneBandSettingsWindow)
{
    YEqTestWindow window(System, 600, 300);
    // Pressed on band 3, released over band 4: nothing.
    ASSERT_EQ(window.Message(YMsgRightDown, window.AtBand(3)), 1);
    window.Message(YMsgRightUp, window.AtBand(4));
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(window.Editor->GetBandSettings(), nullptr);

    // The click on band 5 leaves a single settings window, showing band 5 rather than band 2.
    for (int band : {2, 5})
    {
        window.Message(YMsgRightDown, window.AtBand(band));
        window.Message(YMsgRightUp, window.AtBand(band));
        YEventProcessor::GetGlobal().ProcessEvents();
        ASSERT_NE(window.Editor->GetBandSettings(), nullptr);
        EXPECT_EQ(window.Editor->GetBandSettings()->GetBand(), band);
    }
    // Closing it and clicking the same band again opens a new one.
    window.Editor->GetBandSettings()->Close();
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(window.Editor->GetBandSettings(), nullptr);
    window.Message(YMsgRightDown, window.AtBand(5));
    window.Message(YMsgRightUp, window.AtBand(5));
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_NE(window.Editor->GetBandSettings(), nullptr);
}

TEST_F(YGuiTest, EqStoredViewStateAlwaysLeavesSixBands)
{
    struct Case
    {
        int Points;
    };
    // Seven points: only the first six bands are read. Three points: bands 0 to 2 change and band
    // 5 keeps its old frequency. Zero points: nothing changes. Storing always writes six points.
    for (const Case& c : {Case{7}, Case{3}, Case{0}})
    {
        YEqTestWindow window(System, 600, 300);
        const EqBand untouched = window.Equalizer->GetBand(5);
        YXmlItem element("graph0");
        for (int i = 0; i < c.Points; ++i)
        {
            YXmlItem* point = element.AddSubItem("point");
            // The points' X values are 2.0, 2.1, 2.2 and so on, each written with 6 digits.
            point->SetAttribute("X", YString::FromDouble(2 + 0.1 * i, 6));
            point->SetAttribute("Y", "3");
        }
        window.Editor->GetBandGraph().LoadState(element);
        for (int i = 0; i < std::min(c.Points, 6); ++i)
            EXPECT_NEAR(window.Equalizer->GetBand(i).X, 2 + 0.1 * i, 1e-9) << c.Points;
        if (c.Points < 6)
        {
            EXPECT_EQ(window.Equalizer->GetBand(5).X, untouched.X) << c.Points;
        }
        // The design still reads six bands: all of them.
        window.Equalizer->UpdateCoefficients();
        YXmlItem stored("graph0");
        window.Editor->GetBandGraph().StoreState(stored);
        EXPECT_EQ(stored.GetSubItemCount(), 6) << c.Points;
    }
}

// ---- Auto-listen graph ----

TEST_F(YGuiTest, EqAutoListenPlaysOneBandPassThatFollowsTheMouse)
{
    YEqTestWindow window(System, 600, 300);
    window.DisableAll();
    window.SetBand(0, YEqMakeBand(Peak, 100, 6));
    window.SetBand(3, YEqMakeBand(LowPass, 5000, 0));
    YEqAutoListenGraph& listen = window.Editor->GetListenGraph();
    const YRect rect = window.Editor->GetRectInWindow();
    const YRect area = window.Editor->GetGraphArea();
    const YSize empty = window.AtValue(std::log10(2000), 12);
    YEqualizerBase::Coefficients set;

    // With auto-listen off a plain press on empty space is not taken; Shift listens.
    window.Equalizer->AutoListenEnabled = false;
    EXPECT_EQ(window.Message(YMsgLeftDown, empty, YModLeftButton), 0);
    EXPECT_FALSE(listen.IsListening());
    window.Message(YMsgLeftUp, empty);
    ASSERT_EQ(window.Message(YMsgLeftDown, empty, YModLeftButton | YModShift), 1);
    EXPECT_TRUE(listen.IsListening());
    // The listened frequency must match the clicked 2000 Hz within 1%.
    EXPECT_NEAR(listen.GetFrequency(), 2000, 2000 * 0.01);
    window.Equalizer->GetDesignedCoefficients(set);
    ASSERT_EQ(set.BandCount, 1);
    EXPECT_EQ(set.Bands[0].Type, BandPass);
    EXPECT_NEAR(set.Bands[0].Frequency, listen.GetFrequency(), 1e-9);
    // The response curve shows the band-pass alone: 0 dB at its frequency, far below elsewhere.
    EXPECT_NEAR(YEqShapeGraph::ResponseAt(set, 48000, std::log10(listen.GetFrequency())), 0, 0.01);
    EXPECT_LT(YEqShapeGraph::ResponseAt(set, 48000, std::log10(100)), -20);
    // The readout names the frequency and the note.
    System->Pump();
    // The pump lets the status text update; it must contain the note name for the listened
    // frequency.
    EXPECT_NE(window.Editor->GetStatusText().Find(FormatNoteFromFrequency(listen.GetFrequency())), -1);

    // Past the graph's edges: 20 kHz and 20 Hz across, Q 0.05 above and Q 20 below.
    struct Case
    {
        YSize At;
        double Hertz, Q;
    };
    // Far right and above the graph gives 20 kHz with Q 0.05; far left and below gives 20 Hz with
    // Q 20.
    for (const Case& c : {Case{{rect.x1 + area.x2 + 300, rect.y1 + area.y1 - 100}, 20000, 0.05},
                          Case{{rect.x1 + area.x1 - 300, rect.y1 + area.y2 + 100}, 20, 20}})
    {
        EXPECT_EQ(window.Message(YMsgMouseMove, c.At, YModLeftButton), 1);
        window.Equalizer->GetDesignedCoefficients(set);
        ASSERT_EQ(set.BandCount, 1);
        EXPECT_NEAR(listen.GetFrequency(), c.Hertz, c.Hertz * 1e-9);
        EXPECT_NEAR(set.Bands[0].Q, c.Q, 1e-9);
    }

    // The release brings the whole equalizer back at once.
    EXPECT_EQ(window.Message(YMsgLeftUp, empty), 1);
    EXPECT_FALSE(listen.IsListening());
    window.Equalizer->GetDesignedCoefficients(set);
    EXPECT_EQ(set.BandCount, 2);

    // With auto-listen on a plain press listens, but a press on a band stays the band graph's.
    window.Equalizer->AutoListenEnabled = true;
    EXPECT_EQ(window.Message(YMsgLeftDown, empty, YModLeftButton), 1);
    EXPECT_TRUE(listen.IsListening());
    window.Message(YMsgLeftUp, empty);
    // Even with auto-listen on, a press on a band's point goes to the band graph and drags it.
    window.Message(YMsgLeftDown, window.AtBand(0), YModLeftButton);
    EXPECT_FALSE(listen.IsListening());
    EXPECT_EQ(window.Editor->GetBandGraph().GetDraggedPoint(), 0);
    window.Message(YMsgLeftUp, window.AtBand(0));
}

// ---- Band settings window ----

TEST_F(YGuiTest, EqOrderNamesFollowTheSlopeOfTheBandType)
{
    struct Case
    {
        int Type;
        const char* First;
        const char* Last;
        bool OrderEnabled, GainEnabled, QEnabled;
    };
    // Ten order names are checked at indices 0 and 9. Each case also gives which of order, gain
    // and Q the type enables: the low-pass uses order and Q, HighPass6 order alone, Peak gain and
    // Q, and the band-pass Q alone.
    for (const Case& c : {Case{LowPass, "12 dB/oct", "120 dB/oct", true, false, true},
                          Case{HighPass6, "6 dB/oct", "60 dB/oct", true, false, false},
                          Case{Peak, "12 dB/oct", "120 dB/oct", false, true, true},
                          Case{BandPass, "12 dB/oct", "120 dB/oct", false, false, true}})
    {
        YEqTestWindow window(System, 600, 300);
        window.SetBand(2, YEqMakeBand(c.Type, 1000, 0));
        window.Editor->OpenBandSettings(2);
        YEqBandSettingsWindow* settings = window.Editor->GetBandSettings();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->GetOrderNames()[0], YString(c.First)) << c.Type;
        EXPECT_EQ(settings->GetOrderNames()[9], YString(c.Last)) << c.Type;
        EXPECT_EQ(settings->GetOrderControl()->IsEnabled(), c.OrderEnabled) << c.Type;
        EXPECT_EQ(settings->GetGainControl()->IsEnabled(), c.GainEnabled) << c.Type;
        EXPECT_EQ(settings->GetQControl()->IsEnabled(), c.QEnabled) << c.Type;
    }
}

TEST_F(YGuiTest, EqTypeButtonChangesTheBandAndReportsItsType)
{
    YEqTestWindow window(System, 600, 300);
    window.Editor->OpenBandSettings(1);
    YEqBandSettingsWindow* settings = window.Editor->GetBandSettings();
    ASSERT_NE(settings, nullptr);
    window.Observer.Reports.clear();
    YOnClickParams click;
    // The click is raised through ClickEvent with the sender set, not through mouse input.
    click.sender = settings->GetTypeButton(Notch);
    settings->GetTypeButton(Notch)->ClickEvent.Execute(click);
    EXPECT_EQ(window.Equalizer->GetBand(1).type, Notch);
    ASSERT_EQ(window.Observer.Reports.size(), 1u);
    // Changing the type sends one report covering parameter 4 alone, and a Notch turns the gain
    // control off.
    EXPECT_EQ(window.Observer.Reports[0].First, 4);
    EXPECT_EQ(window.Observer.Reports[0].Last, 4);
    EXPECT_FALSE(settings->GetGainControl()->IsEnabled());
}

TEST_F(YGuiTest, EqBandCopiesAndPastesThroughTheEqBandFormat)
{
    YEqTestWindow window(System, 600, 300);
    EqBand source = YEqMakeBand(HighShelf, 3000, -7.5);
    source.q = 0.25;
    source.HarmonicsDepth = 0.5;
    source.Harmonics[3] = false;
    window.SetBand(1, source);
    window.Editor->OpenBandSettings(1);
    // Copy puts the band on the clipboard store under the "EqBand" format; the bytes contain that
    // format name.
    window.Editor->GetBandSettings()->Copy();
    std::string bytes;
    ASSERT_TRUE(YClipboardStore::Get().GetData("EqBand", bytes));
    EXPECT_NE(bytes.find("EqBand"), std::string::npos);

    window.Editor->OpenBandSettings(4);
    window.Observer.Reports.clear();
    window.Editor->GetBandSettings()->Paste();
    const EqBand pasted = window.Equalizer->GetBand(4);
    EXPECT_EQ(pasted.type, HighShelf);
    EXPECT_NEAR(pasted.X, source.X, 1e-9);
    EXPECT_NEAR(pasted.Y, -7.5, 1e-9);
    // q goes through the Q text, so it only matches within 1e-6.
    EXPECT_NEAR(pasted.q, 0.25, 1e-6); // stored as the Q text
    EXPECT_NEAR(pasted.HarmonicsDepth, 0.5, 1e-9);
    EXPECT_FALSE(pasted.Harmonics[3]);
    ASSERT_EQ(window.Observer.Reports.size(), 1u);
    // The paste sends a single report covering parameters 0 to 6.
    EXPECT_EQ(window.Observer.Reports[0].First, 0);
    EXPECT_EQ(window.Observer.Reports[0].Last, 6);

    // Only text on the clipboard: the paste throws before the band is touched.
    YClipboardStore::SetClipboardText("not a band");
    const EqBand before = window.Equalizer->GetBand(4);
    EXPECT_THROW(window.Editor->GetBandSettings()->Paste(), YException);
    EXPECT_EQ(window.Equalizer->GetBand(4).X, before.X);
    EXPECT_EQ(window.Equalizer->GetBand(4).type, before.type);
}

// ---- Seam ----

TEST_F(YGuiTest, EqEditorComesThroughTheEqualizersSeamAndOutlivesItsEqualizer)
{
    // With the seam cleared, CreateEditor returns null. RegisterSeam then makes it build an editor
    // named EqEditor, which the equalizer keeps.
    YEqualizerProcessor::SetEditorSeam(nullptr);
    YWindow window(nullptr, "seam", "Seam");
    window.SetFlag(YFlagAutoSaveState, false);
    auto equalizer = std::make_unique<YEqualizerProcessor>();
    EXPECT_EQ(equalizer->CreateEditor(&window), nullptr); // headless: no editor layer

    YEqualizerEditor::RegisterSeam();
    YControl* editor = equalizer->CreateEditor(&window);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetName(), YString("EqEditor"));
    EXPECT_EQ(equalizer->GetEditor(), editor);
    static_cast<YEqualizerEditor*>(editor)->OpenBandSettings(0);

    // The equalizer goes first: the editor is detached and its window closed.
    equalizer.reset();
    EXPECT_EQ(static_cast<YEqualizerEditor*>(editor)->GetEqualizer(), nullptr);
    EXPECT_EQ(static_cast<YEqualizerEditor*>(editor)->GetBandSettings(), nullptr);
    // The seam is cleared again so later tests start without it.
    YEqualizerProcessor::SetEditorSeam(nullptr);
}

TEST_F(YGuiTest, EqDocumentationWritesTheFirstBandsSettingsWindowAndClosesIt)
{
    YEqTestWindow window(System, 600, 300);
    // The window count taken here must be the same after generating the documentation.
    const size_t windows = Windows->GetWindowList().size();
    const std::string images = (Folder / "images").string();
    std::filesystem::create_directories(images);
    YDocumentationContext context(images.c_str());
    YOnGenerateDocParams params;
    params.sender = window.Editor;
    params.context = &context;
    // Generating the documentation writes a page holding texts from the band settings window. The
    // window does not stay open afterwards.
    window.Editor->OnGenerateDoc.Execute(params);
    const std::string page = context.Page.ToStdString();
    EXPECT_NE(page.find("contains settings for the particular band"), std::string::npos) << page;
    EXPECT_NE(page.find("defines band central frequency"), std::string::npos);
    // The window was built for the moment: nothing stays open or owned.
    EXPECT_EQ(Windows->GetWindowList().size(), windows);
    EXPECT_EQ(window.Editor->GetBandSettings(), nullptr);
    EXPECT_TRUE(window.Window.GetOwnedWindows().empty());
}
