/*
 * Draws the combined magnitude response of the equalizer's current design as a curve, with an
 * optional fill toward the 0 dB row. Paint clips to the graph area and calls TakeSnapshot, which
 * copies the designed coefficients and the sample rate into Snapshot. ComputeCurve then evaluates
 * ResponseAt once per visible pixel column into Points, which both the fill and the line read.
 * ResponseAt is static, so it works on any coefficient set, and it multiplies the magnitudes of
 * every active section.
 */
#include "gui/equalizer/YEqShapeGraph.h"

#include "foundation/core/YException.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "gui/equalizer/YEqualizerEditor.h"
#include "gui/graphs/YGraphEditor.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace
{
// |B(z)| / |A(z)| of one section at z^-1 = e^-jw.
double EqSectionMagnitude(const YAudioFilters::Filter<double>& s, const std::complex<double>& z1,
                          const std::complex<double>& z2)
{
    // The denominator is 1 - NegA1·z^-1 - NegA2·z^-2, so the stored feedback terms are subtracted,
    // and a zero denominator yields infinity instead of a division.
    const double numerator = std::abs(s.B0 + s.B1 * z1 + s.B2 * z2);
    const double denominator = std::abs(1.0 - s.NegA1 * z1 - s.NegA2 * z2);
    return denominator != 0 ? numerator / denominator : std::numeric_limits<double>::infinity();
}
} // namespace

YEqShapeGraph::YEqShapeGraph(YEqualizerEditor& owner)
    : Owner(owner), Snapshot(std::make_unique<YEqualizerBase::Coefficients>())
{
}

YEqShapeGraph::~YEqShapeGraph() = default;

void YEqShapeGraph::GetRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum)
{
    xMinimum = YEqualizerBase::MinimumX;
    xMaximum = YEqualizerBase::MaximumX;
    yMinimum = -Range;
    yMaximum = Range;
}

double YEqShapeGraph::ResponseAt(const YEqualizerBase::Coefficients& set, double sampleRate, double x)
{
    const bool any = set.BandCount > 0 || set.HighPassActive || set.LowPassActive;
    // With no active section, or with a rate that is not positive, the curve is flat at 0 dB;
    // writing the test as !(sampleRate > 0) also catches NaN.
    if (!any || !(sampleRate > 0))
        return 0;
    // x is log10 of the frequency: x = 3 at a 48000 Hz rate gives 1000 Hz and w = 2π·1000/48000 ≈
    // 0.131 rad per sample.
    const double w = 2 * 3.141592653589793 * std::pow(10.0, x) / sampleRate;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    double m = 1;
    for (int i = 0; i < set.BandCount; ++i)
        m *= EqSectionMagnitude(set.Bands[i], z1, z2);
    if (set.HighPassActive)
        for (int i = 0; i < set.HighPass.Count; ++i)
            m *= EqSectionMagnitude(set.HighPass.Sections[i], z1, z2);
    if (set.LowPassActive)
        for (int i = 0; i < set.LowPass.Count; ++i)
            m *= EqSectionMagnitude(set.LowPass.Sections[i], z1, z2);
    // Magnitudes multiply, so their dB values add; m = 0 gives -infinity, which ComputeCurve
    // clamps to -Range.
    return 20 * std::log10(m);
}

void YEqShapeGraph::TakeSnapshot()
{
    YEqualizerProcessor* equalizer = Owner.GetEqualizer();
    if (equalizer == nullptr)
    {
        // Without an equalizer the snapshot is emptied, so ResponseAt returns 0 and a flat line is
        // drawn; SampleRate keeps its last value.
        Snapshot->BandCount = 0;
        Snapshot->HighPassActive = Snapshot->LowPassActive = false;
        return;
    }
    equalizer->GetDesignedCoefficients(*Snapshot);
    SampleRate = equalizer->GetSampleRate();
}

void YEqShapeGraph::ComputeCurve(YGraphEditor& editor, int x1, int x2)
{
    Points.Clear(false);
    if (x2 < x1)
        return;
    const double xSpan = editor.XRange.Maximum - editor.XRange.Minimum;
    const double ySpan = editor.YRange.Maximum - editor.YRange.Minimum;
    Points.SetCount(x2 - x1 + 1);
    for (int column = x1; column <= x2; ++column)
    {
        // PixelToViewX is taken as a fraction of the x range and mapped back to log frequency.
        const double x = editor.XRange.Minimum + xSpan * editor.PixelToViewX(column);
        // The clamp keeps infinite or very large responses on the plot.
        const double h = std::clamp(ResponseAt(*Snapshot, SampleRate, x), -Range, Range);
        const double row = editor.ViewToPixelY(ySpan != 0 ? (h - editor.YRange.Minimum) / ySpan : 0);
        Points[column - x1] = YVector2DT<double>(column, row);
    }
}

void YEqShapeGraph::Paint(YGraphEditor& editor, YDrawer& drawer)
{
    YDrawerClipScope clip(drawer);
    clip.Set(editor.GetGraphArea(), true);
    if (clip.IsEmpty())
        return;
    TakeSnapshot();
    const YRectT<int> area = drawer.GetClipRectangle();
    // Only the columns inside both the clip rectangle and the graph area are computed.
    ComputeCurve(editor, std::max(area.x1, editor.GetGraphArea().x1), std::min(area.x2, editor.GetGraphArea().x2));
    if (Points.GetCount() == 0)
        return;
    const double ySpan = editor.YRange.Maximum - editor.YRange.Minimum;
    // base is the pixel row of 0 dB, which is where the fill ends.
    const int base = int(std::lround(editor.ViewToPixelY(ySpan != 0 ? (0 - editor.YRange.Minimum) / ySpan : 0)));
    const YColor color = GetColor(editor, drawer);

    // The fill between the curve and 0 dB.
    const int fill = Style >> 3 & 7;
    if (fill != 0)
    {
        // With the default Style 0x12 the fill field is 2, so FillAlpha applies, and the line
        // field is also 2, which gives a 2-pixel line.
        const int alpha = (fill & 1) ? 32 : (fill & 2) ? FillAlpha : 255;
        YColor fillColor = color;
        // Scales the curve colour's alpha: A = 255 with alpha 100 gives 256·100/256 = 100.
        fillColor.A = uint8_t((color.A + 1) * alpha / 256);
        drawer.PaintHorizontalGraph(Points, base, fillColor, YColorOp::Alphablend, YPoint(0, 0));
    }
    // The line.
    const int line = Style & 7;
    if (line != 0)
    {
        const int thickness = line == 1 ? 1 : line == 2 ? 2 : 3;
        drawer.PaintHorizontalPolyLine(Points, YPen{color, YColorOp::Alphablend, thickness}, YPoint(0, 0));
    }
}
