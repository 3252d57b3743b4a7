// YEqShapeGraph: the magnitude response of an equalizer's newest design (band sections and the
// active edge cascades) over 20 Hz .. 20 kHz and -24 .. +24 dB, drawn as a line with a
// translucent fill down to 0 dB. Each paint copies the design under the equalizer's lock and
// evaluates it once per pixel column. The equalizer is its editor's (YEqualizerEditor).
#pragma once

#include "dsp/equalizer/YEqualizerBase.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/graphs/YGraph.h"

#include <cstdint>
#include <memory>

class YEqualizerEditor;

class YEqShapeGraph : public YGraph
{
public:
    static constexpr double Range = 24; // dB each side of 0

    explicit YEqShapeGraph(YEqualizerEditor& owner);
    ~YEqShapeGraph() override;

    // log10 20 .. log10 20000 and -24 .. +24 dB.
    void GetRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum) override;
    void Paint(YGraphEditor& editor, YDrawer& drawer) override;

    // The response in dB of a design at x = log10 of the frequency in Hz; 0 dB without a rate
    // (nothing is designed before the equalizer is prepared). A pole on the unit circle gives
    // +infinity.
    static double ResponseAt(const YEqualizerBase::Coefficients& set, double sampleRate, double x);
    // Copies the equalizer's newest design (what Paint does first).
    void TakeSnapshot();
    // The curve's pixel points of the columns x1 .. x2 (control coordinates) from the snapshot,
    // each clamped to +-Range.
    void ComputeCurve(YGraphEditor& editor, int x1, int x2);
    const YPointFArray& GetPoints() const { return Points; }

    // Bits 0 .. 2 the line (1: 1 pixel, 2: 2 pixels, else 3), bits 3 .. 5 the fill (bit 3 alpha 32,
    // bit 4 FillAlpha, else opaque).
    uint8_t Style = 0x12;
    int FillAlpha = 100;

private:
    YEqualizerEditor& Owner;
    std::unique_ptr<YEqualizerBase::Coefficients> Snapshot;
    double SampleRate = 0;
    YPointFArray Points; // reused between paints
};
