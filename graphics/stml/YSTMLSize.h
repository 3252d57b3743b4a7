// YSTMLSize: a width or height written in rich-text markup: pixels (scaled by the drawer), a
// percentage of the space given, or a standard metric of the style.
#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/text/YString.h"

class YDrawer;

// Layout arithmetic runs in 64 bits and is held to the 32-bit range: markup may give any size.
inline int32_t YSTMLClamp(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

struct YSTMLSize
{
    enum : int32_t
    {
        Pixels = 0,
        Percent = 1,
        StdMetric = 2,
    };

    int32_t Kind = Pixels;
    // Pixels or percent.
    int32_t Value = 0;
    // A YStdMetric for the kind Metric.
    int32_t Metric = 0;

    static YSTMLSize MakePercent(int32_t percent) { return YSTMLSize{Percent, percent, 0}; }
    // Empty: 0 pixels; not starting with a digit: a metric name; else the leading integer, a
    // percentage when the text holds "%" anywhere.
    static YSTMLSize Parse(const YString& text);

    bool IsSet() const { return Value != 0 || Kind == StdMetric; }
    bool IsPercent() const { return Kind == Percent; }
    // The metric, or the value scaled along the axis (not for percentages).
    int32_t GetPixels(YDrawer& drawer, bool horizontal) const;
    // A percentage of the total, else the pixels but no more than the total.
    int32_t GetWithin(YDrawer& drawer, int32_t total, bool horizontal) const;
    // GetWithin (a percentage not limited by the total), but at least the minimum.
    int32_t GetAtLeast(YDrawer& drawer, int32_t minimum, int32_t total, bool horizontal) const;
};
