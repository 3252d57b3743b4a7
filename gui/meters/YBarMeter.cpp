/*
 * Draws a segmented bar meter: the whole span from Minimum to Maximum as faint unlit segments,
 * then every range that is not a disabled RangeBase. Ranges first refresh their ends from optional
 * source pointers, then split themselves at thresholds and hand each piece to PaintRange.
 * PaintRange maps values to segment positions along the longer side of the client rect. An
 * optional text button, laid out right or below, turns its clicks into the meter's notify Event.
 */
#include "gui/meters/YBarMeter.h"

#include "graphics/drawing/YDrawer.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"

#include <algorithm>
#include <cmath>

namespace
{
// The nearest integer, halves up.
int BarSegmentsNearest(double x)
{
    return int(std::floor(x + 0.5));
}
} // namespace

// Rescales the channels so the brightest one moves 32 toward the middle, capped at 255; e.g.
// (200,100,0) has m=200 and shaded=168, giving (168,84,0). Black becomes grey 32.
YColor YBarMeter::ShadeOf(const YColor& color)
{
    const int m = std::max({int(color.R), int(color.G), int(color.B)});
    const int shaded = m >= 128 ? m - 32 : std::min(255, m + 32);
    if (m == 0)
        return YColor(uint8_t(shaded), uint8_t(shaded), uint8_t(shaded), color.A);
    return YColor(uint8_t(color.R * shaded / m), uint8_t(color.G * shaded / m), uint8_t(color.B * shaded / m), color.A);
}

void YBarMeter::RangeBase::Update()
{
    if (FromSource)
        From = *FromSource;
    if (ToSource)
        To = *ToSource;
}

// A colour with zero alpha counts as unset, and the index picks a standard drawer colour instead.
YColor YBarMeter::RangeBase::ColorOf(YDrawer& drawer, int index, const YColor& own)
{
    return own.A != 0 ? own : drawer.GetStdColor(static_cast<YStdColor>(index));
}

void YBarMeter::Range2Colors::Paint(YBarMeter& meter, YDrawer& drawer)
{
    // Up to Threshold in the first colour, above it in the second; e.g. From 0, To 80, Threshold
    // 50 paints 0..50 and then 50..80, while To 40 paints only 0..40.
    meter.PaintRange(drawer, ColorOf(drawer, ColorIndex[0], Color[0]), From, std::min(To, Threshold));
    if (To > Threshold)
        meter.PaintRange(drawer, ColorOf(drawer, ColorIndex[1], Color[1]), std::max(From, Threshold), To);
}

void YBarMeter::Range3Colors::Paint(YBarMeter& meter, YDrawer& drawer)
{
    // The same split with two thresholds: below the first, between the two, and above the second.
    meter.PaintRange(drawer, ColorOf(drawer, ColorIndex[0], Color[0]), From, std::min(To, Threshold[0]));
    if (To > Threshold[0])
        meter.PaintRange(drawer, ColorOf(drawer, ColorIndex[1], Color[1]), std::max(From, Threshold[0]),
                         std::min(To, Threshold[1]));
    if (To > Threshold[1])
        meter.PaintRange(drawer, ColorOf(drawer, ColorIndex[2], Color[2]), std::max(From, Threshold[1]), To);
}

YBarMeter::YBarMeter(YControl* parent, const YString& name, bool withTextButton, bool buttonOnRight, int buttonFont,
                     int buttonWidth, int buttonHeight)
    : YControl(parent, name)
{
    SetFlag(YFlagTabStop, false);
    SetControlType(static_cast<int>(YControlType::NoBackground));
    if (!withTextButton)
        return;
    TextButton = new YButton(this, "text", YContent());
    TextButton->SetControlType(static_cast<int>(YControlType::NoBackground));
    TextButton->SetFont(buttonFont);
    TextButton->SetLayoutRatio({0, 0});
    TextButton->ClickEvent.AddHandler(this, &YBarMeter::OnTextClick);
    // The button sits to the right with a fixed width, or below with a fixed height.
    YLayout* layout = buttonOnRight ? static_cast<YLayout*>(new YLayoutRight(this)) : new YLayoutBottom(this);
    TextButton->SetMinimalClientSize(buttonOnRight ? YSize{buttonWidth, 0} : YSize{0, buttonHeight});
    layout->AddControl(TextButton);
}

void YBarMeter::GetContentSize(int& w, int& h)
{
    w = 10;
    h = 10;
}

void YBarMeter::OnTextClick(YOnClickParams*)
{
    YOnNotifyParams params;
    params.sender = this;
    Event.Execute(params);
}

bool YBarMeter::IsHorizontal()
{
    const YRect client = GetClientRect();
    // Width must strictly exceed height, so a square client is treated as vertical.
    return client.y2 - client.y1 + 1 < client.x2 - client.x1 + 1;
}

void YBarMeter::Paint(YDrawer& drawer)
{
    // The unlit segments, faintly.
    YColor unlit = drawer.GetStdColor(YStdColor::Shape);
    // Unlit alpha is scaled to about an eighth; e.g. 255 gives 256*32/256 = 32.
    unlit.A = uint8_t((unlit.A + 1) * 32 / 256);
    PaintRange(drawer, unlit, Minimum, Maximum);
    // Every range updates before any range paints.
    for (Range* range : Ranges)
        if (auto* base = dynamic_cast<RangeBase*>(range); !base || base->Enabled)
            range->Update();
    for (Range* range : Ranges)
        if (auto* base = dynamic_cast<RangeBase*>(range); !base || base->Enabled)
            range->Paint(*this, drawer);
}

void YBarMeter::PaintRange(YDrawer& drawer, const YColor& color, double from, double to)
{
    // Reversed intervals and a zero span paint nothing, which also avoids dividing by zero below.
    if (from > to || !(Maximum != Minimum))
        return;
    // Fractions of the span; a piece starting above the top or ending at or below the bottom is
    // skipped.
    double f = (from - Minimum) / (Maximum - Minimum);
    if (f - 1e-20 > 1)
        return;
    double g = (to - Minimum) / (Maximum - Minimum);
    if (!(g > 1e-20))
        return;
    f = std::clamp(f, 0.0, 1.0);
    g = std::clamp(g, 0.0, 1.0);

    const YRect client = GetClientRect();
    const int l = client.x1, t = client.y1, r = client.x2, b = client.y2;
    if (r < l || b < t)
        return;
    const bool horizontal = b - t + 1 < r - l + 1;
    const int pitch = std::max(SegmentPitch, 1);
    // Segment count along the bar; e.g. r-l=100 and pitch 4 give n=25, so f=0.5 rounds 12.5 up to
    // 13 and low = l+52.
    const int n = (horizontal ? r - l : b - t) / pitch;
    // The two ends along the bar; values grow to the right or upwards.
    const int low = horizontal ? l + pitch * BarSegmentsNearest(f * n) : b - pitch * BarSegmentsNearest(f * n);
    const int high = horizontal ? l + pitch * BarSegmentsNearest(g * n) : b - pitch * BarSegmentsNearest(g * n);
    // Spans over 9999 pixels are not drawn.
    if (std::abs(high - low) > 9999)
        return;
    const YColor shade = ShadeOf(color);

    // Both ends are included, so count+1 segments are drawn.
    const int count = std::abs(high - low) / pitch;
    for (int i = 0; i <= count; ++i)
    {
        const int base = horizontal ? low + i * pitch : low - i * pitch;
        // Pitch 2 draws single lines; a vertical pitch of 4 draws shade, colour, shade; any other
        // pitch draws gradient blocks pitch-1 pixels thick, leaving a one-pixel gap between them.
        if (pitch == 2)
        {
            const YRect line = horizontal ? YRect{base, t, base, b} : YRect{l, base, r, base};
            drawer.FillRectangle(line, color, YColorOp::Alphablend);
        }
        else if (!horizontal && pitch == 4)
        {
            drawer.FillRectangle({l, base - 2, r, base - 2}, shade, YColorOp::Alphablend);
            drawer.FillRectangle({l, base - 1, r, base - 1}, color, YColorOp::Alphablend);
            drawer.FillRectangle({l, base, r, base}, shade, YColorOp::Alphablend);
        }
        else
        {
            const YRect block =
                horizontal ? YRect{base, t, base + pitch - 2, b} : YRect{l, base - (pitch - 2), r, base};
            drawer.FillRectangleGradient(block, color, shade, horizontal ? 1 : 2, YColorOp::Alphablend);
        }
    }
}
