// YArrayGraph: a graph of float values, one per pixel column from the graph area's left edge,
// read from a history ring (and, for a band, a second one) that its owner keeps: drawn as a line,
// an area down to a zero level and dots, in the style's bits. The rings stay the owner's; the
// graph keeps their values in display order.
#pragma once

#include "foundation/containers/YArray.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/graphs/YGraph.h"

#include <cstdint>

class YArrayGraph : public YGraph
{
public:
    // Style bits: line 1, 2 or 3 pixels (bits 0-2, the lowest wins); area alpha 32, the graph's
    // area alpha or 255 (bits 3-5, the highest wins); dots of radius 2, 4 or 6 (bits 6-8).
    enum StyleBit : uint16_t
    {
        Line1 = 1,
        Line2 = 2,
        Line3 = 4,
        Area32 = 8,
        AreaOwn = 16,
        AreaOpaque = 32,
        Dots2 = 64,
        Dots4 = 128,
        Dots6 = 256,
    };

    // The ring and its start (the oldest entry); the second ring for a band.
    void SetHistorySource(int which, const YArray<float>* ring, const int* start);
    // The rings in display order (oldest first); an empty ring gives one value 0.
    void LinearizeHistory();
    // The pixel mapping from the editor's graph area and view and the graph's ranges.
    void PrepareMapping(YGraphEditor& editor);
    void Paint(YGraphEditor& editor, YDrawer& drawer) override;

    // The row of a value after PrepareMapping.
    double RowOf(double value) const { return (value - YStart) * YScale + Bottom; }
    const YArray<float>& GetValues() const { return Values; }
    const YArray<float>& GetUpperValues() const { return UpperValues; }

    double XRange[2] = {0, 1};
    double YRange[2] = {0, 1};
    double ZeroLevel = 0;
    bool Interval = false;
    int32_t AreaAlpha = 100;
    uint16_t Style = Line2 | AreaOwn;

private:
    YArray<float> Values, UpperValues;
    const YArray<float>* Rings[2] = {nullptr, nullptr};
    const int* Starts[2] = {nullptr, nullptr};
    double XStart = 0, XScale = 1, YStart = 0, YScale = -1, Bottom = 0;
    int Left = 0;
    YPointFArray Points, UpperPoints;
    YArray<YPoint> Dots;
};

// The marker of the static time-graph mode: a band fading in towards the write position.
class YTimeGraphPositionMarker : public YGraph
{
public:
    YTimeGraphPositionMarker() { Opacity = 1.0f; }

    void Paint(YGraphEditor& editor, YDrawer& drawer) override;

    // Pixels from the graph area's left edge.
    int32_t Position = 0;
};
