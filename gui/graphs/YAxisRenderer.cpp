/*
 * Implements the axis renderers declared alongside. A list renderer keeps labels, each at a
 * position 0 .. 1, and places them either along a view strip (Render) or along a whole rectangle
 * (ComputeLabels), dropping those that would overlap. The percent, integer, decibel and
 * log-frequency renderers only fill such a list. The generalized level renderer maps its type onto
 * a table of ranges and steps and delegates rendering to a decibel list that it rebuilds on every
 * SetType. Every access to a list's items goes under its Lock.
 */
#include "gui/graphs/YAxisRenderer.h"
#include "gui/graphs/YGraphText.h"

#include "foundation/core/YException.h"
#include "foundation/threads/YLockGuard.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/graphs/YGraphEditor.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
// Indexed by the enum value, so the order must match LevelScales and
// YAxisRendererLevelGeneralizedType.
const char* const LevelTypeNames[] = {"None", "dB", "-80dB", "-40dB", "EBU +9", "EBU +18", "EBU +27"};

// The range and label step of each level type; "dB" is the time graphs' own scale.
struct LevelScale
{
    double Minimum, Maximum;
    int Step;
};
// Index-aligned with LevelTypeNames: for example "EBU +9" labels -18 .. 9 every 3, and None has
// the empty range 0 .. 0.
const LevelScale LevelScales[] = {{0, 0, 1},   {-40, 0, 10}, {-80, 0, 10}, {-40, 0, 10},
                                  {-18, 9, 3}, {-36, 18, 6}, {-54, 27, 9}};

// Rounds halves upwards for negatives too: -2.5 gives -2, where std::lround would give -3.
int AxisRoundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}
} // namespace

// Maps the position to a fraction of start .. end, where a near-zero span gives 0 (the strip's
// start). For example a vertical strip with y1 0 and y2 100, position 0.75, view 0.5 .. 1 gives f
// 0.5 and pixel 50.
int YAxisRenderer::PixelOf(const YRectT<int>& strip, int orientation, double position, double start, double end)
{
    const double span = end - start;
    const double f = std::fabs(span) < 1e-300 ? 0 : (position - start) / span;
    if (orientation == 1)
        return strip.x1 + int(std::lround(f * (strip.x2 - strip.x1)));
    return strip.y2 - int(std::lround(f * (strip.y2 - strip.y1)));
}

// Walks the items in their stored order, so the overlap test compares each label only with the
// last one kept, which assumes the items ascend by position.
void YAxisRendererList::Render(YDrawer& drawer, const YRectT<int>& strip, int orientation,
                               std::vector<YAxisLabel>& labels, std::vector<YAxisTick>*, double start, double end)
{
    YLockGuard hold(Lock);
    // The tolerance grows with the view span, so labels lying exactly on the view's edges survive
    // rounding.
    const double tolerance = 1e-9 * std::max(1.0, std::fabs(end - start));
    int lastEdge = 0;
    bool first = true;
    for (const Item& item : Items)
    {
        if (item.Position < start - tolerance || item.Position > end + tolerance)
            continue;
        const int pixel = PixelOf(strip, orientation, item.Position, start, end);
        const YVector2DT<int> size = item.Content.GetSize(drawer);
        const int extent = orientation == 1 ? size.x : size.y;
        // Along the strip the label occupies pixel -/+ half its extent; overlapping ones go.
        const int low = orientation == 1 ? pixel - extent / 2 : pixel + extent / 2;
        // On a vertical strip pixels fall as positions rise, so `low` is the edge facing the
        // previous label and the test is mirrored.
        if (!first && (orientation == 1 ? low < lastEdge + Spacing : low > lastEdge - Spacing))
            continue;
        labels.push_back({pixel, item.Position, item.Content});
        // The far edge rounds odd extents up: extent 7 at pixel 50 spans 47 .. 54 horizontally.
        lastEdge = orientation == 1 ? pixel + (extent + 1) / 2 : pixel - (extent + 1) / 2;
        first = false;
    }
}

// Places the labels of value 1 and value 0 first as anchors, then fits the inner ones between them
// from the top down, and finally emits the result in item order.
void YAxisRendererList::ComputeLabels(YDrawer& drawer, const YRectT<int>& rect, int direction,
                                      YAxisLabelsOutput& output, int spacing, double minimum, double maximum)
{
    YLockGuard hold(Lock);
    output.ShowMinorTicks = ShowMinorTicks;
    const int n = int(Items.size());
    if (n == 0)
        return;
    const bool horizontal = direction == 1;
    // Only a range of exactly 0 .. 1 leaves positions as they are; any other range maps them
    // through (value - minimum) / (maximum - minimum).
    const bool ranged = !(std::fabs(minimum) < 1e-20 && std::fabs(maximum - 1) < 1e-20);
    auto normalise = [&](double value) { return ranged ? (value - minimum) / (maximum - minimum) : value; };
    // Vertical results are offsets from the bottom without y1; they become rows later through
    // rect.y2 - pixel. For example, with y2 200 and u 0.25, the offset 50 ends at row 150.
    auto pixelOf = [&](double u) { return horizontal ? rect.x1 + (rect.x2 - rect.x1) * u : (rect.y2 - rect.y1) * u; };
    struct Placed
    {
        int Index;
        double Pixel;
        double Normalised;
        int Size;
        int Start;
    };
    std::vector<Placed> placed;
    std::vector<double> dropped;
    int upper = std::numeric_limits<int>::max();
    int lower = std::numeric_limits<int>::min();
    auto sizeOf = [&](int index)
    {
        const YVector2DT<int> size = Items[size_t(index)].Content.GetSize(drawer);
        return horizontal ? size.x : size.y;
    };
    // The ends of the axis first: the last label ends at its pixel, the first starts at it.
    int last = n - 1, first = 0;
    // Checks the raw position, not the normalised one. The label ends at its pixel: at p 300 with
    // size 40 it spans 261 .. 300, and `upper` becomes 260 - spacing.
    if (std::fabs(Items[size_t(last)].Position - 1) < 1e-20)
    {
        const double u = normalise(Items[size_t(last)].Position);
        const double p = pixelOf(u);
        const int size = sizeOf(last);
        const int w = int(p);
        placed.push_back({last, p, u, size, w - size + 1});
        upper = w - size - spacing;
        last--;
    }
    std::optional<Placed> reserved;
    // Needs two items, so a lone label is never anchored twice. It is kept aside and appended
    // after the loop, and `lower` keeps the inner labels clear of it.
    if (n >= 2 && std::fabs(Items[0].Position) < 1e-20)
    {
        const double u = normalise(Items[0].Position);
        const double p = pixelOf(u);
        const int size = sizeOf(0);
        reserved = Placed{0, p, u, size, int(p)};
        lower = int(p) + size + spacing;
        first = 1;
    }
    // The inner labels, centred, from the highest value down while they fit.
    for (int i = last; i >= first; i--)
    {
        const double u = normalise(Items[size_t(i)].Position);
        const double p = pixelOf(u);
        const int size = sizeOf(i);
        const int start = int(p) - size / 2;
        const int end = start + size - 1;
        if (start >= lower && end <= upper)
        {
            placed.push_back({i, p, u, size, start});
            upper = start - spacing - 1;
        }
        else if (ShowMinorTicks && (!ranged || (u >= 0 && u < 1)))
        {
            dropped.push_back(Items[size_t(i)].Position);
        }
    }
    if (reserved)
        placed.push_back(*reserved);
    // Restores item order, so output follows ascending value when the items were added ascending.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.Index < b.Index; });
    for (const Placed& label : placed)
    {
        YAxisPlacedLabel out;
        out.Caption = Items[size_t(label.Index)].Content;
        out.Value = Items[size_t(label.Index)].Position;
        out.Normalised = label.Normalised;
        out.Size = label.Size;
        const int end = label.Start + label.Size - 1;
        if (horizontal)
        {
            out.Pixel = label.Pixel;
            out.Rect = {label.Start, rect.y1, end, rect.y2};
        }
        else
        {
            // The box is flipped, because Start and end were measured upwards from the bottom
            // edge.
            out.Pixel = rect.y2 - label.Pixel;
            out.Rect = {rect.x1, rect.y2 - end, rect.x2, rect.y2 - label.Start};
        }
        output.Labels.push_back(out);
    }
    if (ShowMinorTicks)
    {
        // Minor ticks are reported in ascending value order.
        std::sort(dropped.begin(), dropped.end());
        for (double value : dropped)
        {
            const double p = pixelOf(normalise(value));
            output.MinorTicks.push_back({horizontal ? p : rect.y2 - p, value});
        }
    }
}

void DrawAxis(YAxisRendererList& renderer, YDrawer& drawer, const YRectT<int>& rect, int direction,
              const YAxisStyle& style)
{
    YAxisLabelsOutput output;
    // Uses the range 0 .. 1, so the items' positions are used as they are.
    renderer.ComputeLabels(drawer, rect, direction, output, style.Spacing, 0, 1);
    YColor tick = drawer.GetStdColor(YStdColor::Shape);
    // Roughly halves the alpha: 255 gives (32640 + 128) / 256 = 128.
    tick.A = uint8_t((tick.A * 128 + 128) / 256);
    const int length = style.TickLength;
    for (YAxisPlacedLabel& label : output.Labels)
    {
        // Each tick is one pixel wide and TickLength deep, at the chosen edge of the rectangle.
        const int t = int(label.Pixel);
        if (style.ShowTicks)
        {
            if (direction == 1)
                drawer.FillRectangle(style.TicksTopOrLeft ? YRectT<int>{t, rect.y1, t, rect.y1 + length - 1}
                                                          : YRectT<int>{t, rect.y2 - length + 1, t, rect.y2},
                                     tick, YColorOp::Alphablend);
            else
                drawer.FillRectangle(style.TicksTopOrLeft ? YRectT<int>{rect.x1, t, rect.x1 + length - 1, t}
                                                          : YRectT<int>{rect.x2 - length + 1, t, rect.x2, t},
                                     tick, YColorOp::Alphablend);
        }
        // With ticks on the right of a vertical axis, the captions are aligned to the right,
        // towards the ticks.
        if (direction != 1 && style.ShowTicks && !style.TicksTopOrLeft)
            label.Caption.Edit().Alignment = YAlignment::RightCenter;
        label.Caption.Paint(drawer, label.Rect);
    }
}

void YAxisRendererList::AddItem(const YContent& content, double position)
{
    YLockGuard hold(Lock);
    Items.push_back({content, position});
}

void YAxisRendererList::Clear()
{
    YLockGuard hold(Lock);
    Items.clear();
}

// Equal ends or a non-positive step leave the list empty; when last is below first the loop runs
// zero times. For example 0 .. 100 step 25 gives 0, 0.25 ... 1, and the 100% label, at 1, is
// end-anchored by ComputeLabels.
void YAxisRendererList::AddPercentItems(int first, int last, int step)
{
    Clear();
    if (step <= 0 || last == first)
        return;
    for (int n = first; n <= last; n += step)
        AddItem(YGraphTextContent(YString::FromInteger(n) + "%", 24), double(n - first) / (last - first));
}

void YAxisRendererList::AddIntegerItems(int first, int last, int step)
{
    Clear();
    if (step <= 0 || last <= first)
        return;
    for (int n = first; n <= last; n += step)
        AddItem(YGraphTextContent(YString::FromInteger(n), 24), double(n - first) / (last - first));
}

// Positions are the square root of the amplitude relative to the top. With a maximum of 0 dB, -6
// dB gives sqrt(0.501), about 0.708. A maximum that is not -120 plus a multiple of 6 gets no label
// of its own.
YAxisRendererVolumedB::YAxisRendererVolumedB(int maximumDecibels)
{
    ShowMinorTicks = true;
    AddItem(YGraphTextContent(YTranslateMessage("silence"), 24), 0);
    const double top = std::pow(10.0, maximumDecibels / 20.0);
    for (int decibels = -120; decibels <= maximumDecibels; decibels += 6)
        AddItem(YGraphTextContent(YString::FromInteger(decibels) + " dB", 24),
                std::sqrt(std::pow(10.0, decibels / 20.0) / top));
}

int YAxisRendererList::GetCount() const
{
    YLockGuard hold(Lock);
    return int(Items.size());
}

YString YAxisRendererList::GetText(int index) const
{
    YLockGuard hold(Lock);
    return index >= 0 && index < int(Items.size()) ? Items[size_t(index)].Content.GetText() : YString();
}

double YAxisRendererList::GetPosition(int index) const
{
    YLockGuard hold(Lock);
    return index >= 0 && index < int(Items.size()) ? Items[size_t(index)].Position : 0;
}

YAxisRendererVolumedBValues::YAxisRendererVolumedBValues(int step, const YString& unit, double minimum, double maximum)
{
    SetRange(step, unit, minimum, maximum);
}

// A step of zero or less, or a range without minimum < maximum, leaves the list empty.
void YAxisRendererVolumedBValues::SetRange(int step, const YString& unit, double minimum, double maximum)
{
    YLockGuard hold(Lock);
    Clear();
    if (step <= 0 || !(minimum < maximum - 1e-20))
        return;
    const int last = AxisRoundHalfUp(maximum);
    int value = AxisRoundHalfUp(minimum);
    // Raises the start to a multiple of step so that 0 is labelled. For example, minimum -18.4
    // rounds to -18; with step 4, 18 % 4 adds 2, giving -16, -12 ... 0.
    if (value < 0 && last >= 0)
        value += (-value) % step;
    for (; value <= last; value += step)
    {
        YString text = YString::FromInteger(value);
        if (!unit.IsEmpty())
        {
            text += " ";
            text += unit;
        }
        // The last value sits exactly at 1, so ComputeLabels anchors it at the end. Maximum 9.3
        // rounds to 9, which lands at 1 and not at about 0.985.
        const double position = value == last ? 1.0 : (value - minimum) / (maximum - minimum);
        AddItem(YGraphTextContent(text, 24), position);
    }
}

// Same mapping as AddIntegerItems, without Clear, since a new list is empty.
YAxisRendererIntegers::YAxisRendererIntegers(int first, int last, int step)
{
    if (step <= 0 || last <= first)
        return;
    for (int n = first; n <= last; n += step)
        AddItem(YGraphTextContent(YString::FromInteger(n), 24), double(n - first) / (last - first));
}

// Minimum and maximum are log10 of hertz. Each decade tries mantissas 1, 2 and 5 and keeps those
// within the range, allowing 1e-9 of slack. For 20 Hz .. 20 kHz that gives 20, 50, 100 ... 10k,
// 20k.
YAxisRendererFrequencyLog::YAxisRendererFrequencyLog(double minimum, double maximum)
{
    if (!(maximum > minimum))
        return;
    for (int decade = int(std::floor(minimum)); decade <= int(std::ceil(maximum)); ++decade)
        for (int mantissa : {1, 2, 5})
        {
            const double log = decade + std::log10(double(mantissa));
            if (log < minimum - 1e-9 || log > maximum + 1e-9)
                continue;
            const double hertz = std::pow(10.0, decade) * mantissa;
            // Values from 1000 Hz up are shown in k, rounded: 2000 gives "2k".
            const YString text = hertz >= 1000 ? YString::FromInteger(std::lround(hertz / 1000)) + "k"
                                               : YString::FromInteger(std::lround(hertz));
            AddItem(YGraphTextContent(text, 24), (log - minimum) / (maximum - minimum));
        }
}

// The index of the matching name is the enum value.
YAxisRendererLevelGeneralizedType ParseAxisRendererLevelGeneralizedType(const YString& name)
{
    for (int i = 0; i < int(std::size(LevelTypeNames)); ++i)
        if (name.EqualsNoCase(LevelTypeNames[i]))
            return YAxisRendererLevelGeneralizedType(i);
    return YAxisRendererLevelGeneralizedType::None;
}

const char* YValueEnumTraits<YAxisRendererLevelGeneralizedType>::GetName(int index)
{
    return GetAxisRendererLevelGeneralizedTypeName(YAxisRendererLevelGeneralizedType(index));
}

int YValueEnumTraits<YAxisRendererLevelGeneralizedType>::Parse(const YString& text)
{
    return int(ParseAxisRendererLevelGeneralizedType(text));
}

const char* GetAxisRendererLevelGeneralizedTypeName(YAxisRendererLevelGeneralizedType type)
{
    const int index = int(type);
    // Values outside the table fall back to "None".
    return index >= 0 && index < int(std::size(LevelTypeNames)) ? LevelTypeNames[index] : LevelTypeNames[0];
}

YAxisRendererLevelGeneralized::YAxisRendererLevelGeneralized()
{
    SetType(YAxisRendererLevelGeneralizedType::None);
}

void YAxisRendererLevelGeneralized::SetType(YAxisRendererLevelGeneralizedType type)
{
    // Clamps out-of-range values, including raw writes through GetTypeStorage that are followed by
    // Actualise, so Type always indexes the tables.
    const int index = std::clamp(int(type), 0, int(std::size(LevelScales)) - 1);
    Type = YAxisRendererLevelGeneralizedType(index);
    const LevelScale& scale = LevelScales[index];
    // Replaces the label list each time; the constructor's SetType ensures Labels is never null
    // for Render.
    Labels = std::make_unique<YAxisRendererVolumedBValues>(scale.Step, YString(), scale.Minimum, scale.Maximum);
}

void YAxisRendererLevelGeneralized::GetRange(double& minimum, double& maximum) const
{
    const LevelScale& scale = LevelScales[int(Type)];
    minimum = scale.Minimum;
    maximum = scale.Maximum;
}

void YAxisRendererLevelGeneralized::Render(YDrawer& drawer, const YRectT<int>& strip, int orientation,
                                           std::vector<YAxisLabel>& labels, std::vector<YAxisTick>* ticks, double start,
                                           double end)
{
    Labels->Render(drawer, strip, orientation, labels, ticks, start, end);
}

void YAxisRendererLevelGeneralized::StoreLoad(YXmlItem& element, bool storing, const char* key)
{
    if (storing)
    {
        element.SetAttribute(key, GetAxisRendererLevelGeneralizedTypeName(Type));
        return;
    }
    // A missing attribute keeps the current type; an unknown name gives None.
    if (const YAttribute* attribute = element.FindAttribute(key))
        SetType(ParseAxisRendererLevelGeneralizedType(attribute->Value));
}

void YAxisRendererLevelGeneralized::ApplyTo(YGraphEditor& editor, int side)
{
    // For None the range stays 0 .. 0 from the table; the editor's ranges are only written when
    // the scale is shown.
    const bool shown = Type != YAxisRendererLevelGeneralizedType::None;
    double minimum = 0, maximum = 1;
    GetRange(minimum, maximum);
    if (side == 0)
    {
        editor.SetGraphFlag(YGraphEditor::FlagYLabels, shown);
        editor.YRenderer = shown ? this : nullptr;
        if (shown)
            editor.YRange = {minimum, maximum};
    }
    else
    {
        editor.SetGraphFlag(YGraphEditor::FlagRightLabels, shown);
        editor.RightRenderer = shown ? this : nullptr;
        if (shown)
            editor.RightRange = {minimum, maximum};
    }
}
