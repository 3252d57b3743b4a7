/*
 * Turns markup size text into a YSTMLSize and resolves it to pixels through the drawer, either on
 * its own or against a total for percentages.
 */
#include "graphics/stml/YSTMLSize.h"

#include "graphics/drawing/YDrawer.h"

namespace
{

int32_t PercentOf(int32_t total, int32_t percent)
{
    // The product is taken in 64 bits; 40 percent of 250 gives 100.
    return YSTMLClamp(static_cast<int64_t>(total) * percent / 100);
}

} // namespace

YSTMLSize YSTMLSize::Parse(const YString& text)
{
    YSTMLSize size;
    if (text.IsEmpty())
        return size;
    // A leading sign is not a digit either, so such text also goes to the metric parser.
    if (text[0] < '0' || text[0] > '9')
    {
        size.Kind = StdMetric;
        size.Metric = static_cast<int32_t>(ParseStdMetric(text));
        return size;
    }
    size.Value = static_cast<int32_t>(text.ToInteger(10));
    // The text 50% gives Percent 50, and 12 gives Pixels 12.
    size.Kind = text.FindCharacter('%') >= 0 ? Percent : Pixels;
    return size;
}

int32_t YSTMLSize::GetPixels(YDrawer& drawer, bool horizontal) const
{
    if (Kind == StdMetric)
        return drawer.GetStdMetric(static_cast<YStdMetric>(Metric));
    return horizontal ? drawer.ScaleX(Value) : drawer.ScaleY(Value);
}

int32_t YSTMLSize::GetWithin(YDrawer& drawer, int32_t total, bool horizontal) const
{
    if (Kind == Percent)
        return PercentOf(total, Value);
    // Pixel and metric sizes are capped at the total, but percentages are not.
    return std::min(total, GetPixels(drawer, horizontal));
}

int32_t YSTMLSize::GetAtLeast(YDrawer& drawer, int32_t minimum, int32_t total, bool horizontal) const
{
    if (Kind == Percent)
        return std::max(minimum, PercentOf(total, Value));
    return std::max(minimum, std::min(total, GetPixels(drawer, horizontal)));
}
