#include "gui/graphs/YAxisRenderer.h"
#include "gui/graphs/YGraphText.h"

#include "foundation/threads/YLockGuard.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/graphs/YGraphEditor.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const LevelTypeNames[] = {"None", "dB", "-80dB", "-40dB", "EBU +9", "EBU +18", "EBU +27"};

// The range and label step of each level type; "dB" is the time graphs' own scale.
struct LevelScale
{
    double Minimum, Maximum;
    int Step;
};
const LevelScale LevelScales[] = {{0, 0, 1},   {-40, 0, 10}, {-80, 0, 10}, {-40, 0, 10},
                                  {-18, 9, 3}, {-36, 18, 6}, {-54, 27, 9}};

int AxisRoundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}
} // namespace

int YAxisRenderer::PixelOf(const YRectT<int>& strip, int orientation, double position, double start, double end)
{
    const double span = end - start;
    const double f = std::fabs(span) < 1e-300 ? 0 : (position - start) / span;
    if (orientation == 1)
        return strip.x1 + int(std::lround(f * (strip.x2 - strip.x1)));
    return strip.y2 - int(std::lround(f * (strip.y2 - strip.y1)));
}

void YAxisRendererList::Render(YDrawer& drawer, const YRectT<int>& strip, int orientation,
                               std::vector<YAxisLabel>& labels, std::vector<YAxisTick>*, double start, double end)
{
    YLockGuard hold(Lock);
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
        if (!first && (orientation == 1 ? low < lastEdge + Spacing : low > lastEdge - Spacing))
            continue;
        labels.push_back({pixel, item.Position, item.Content});
        lastEdge = orientation == 1 ? pixel + (extent + 1) / 2 : pixel - (extent + 1) / 2;
        first = false;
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

void YAxisRendererList::AddPercentItems(int first, int last, int step)
{
    Clear();
    if (step <= 0 || last == first)
        return;
    for (int n = first; n <= last; n += step)
        AddItem(YGraphTextContent(YString::FromInteger(n) + "%", 24), double(n - first) / (last - first));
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
    if (step <= 0 || !(maximum > minimum))
        return;
    const int last = AxisRoundHalfUp(maximum);
    int value = AxisRoundHalfUp(minimum);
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
        const double position = value == last ? 1.0 : (value - minimum) / (maximum - minimum);
        AddItem(YGraphTextContent(text, 24), position);
    }
}

YAxisRendererIntegers::YAxisRendererIntegers(int first, int last, int step)
{
    if (step <= 0 || last <= first)
        return;
    for (int n = first; n <= last; n += step)
        AddItem(YGraphTextContent(YString::FromInteger(n), 24), double(n - first) / (last - first));
}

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
            const YString text = hertz >= 1000 ? YString::FromInteger(std::lround(hertz / 1000)) + "k"
                                               : YString::FromInteger(std::lround(hertz));
            AddItem(YGraphTextContent(text, 24), (log - minimum) / (maximum - minimum));
        }
}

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
    return index >= 0 && index < int(std::size(LevelTypeNames)) ? LevelTypeNames[index] : LevelTypeNames[0];
}

YAxisRendererLevelGeneralized::YAxisRendererLevelGeneralized()
{
    SetType(YAxisRendererLevelGeneralizedType::None);
}

void YAxisRendererLevelGeneralized::SetType(YAxisRendererLevelGeneralizedType type)
{
    const int index = std::clamp(int(type), 0, int(std::size(LevelScales)) - 1);
    Type = YAxisRendererLevelGeneralizedType(index);
    const LevelScale& scale = LevelScales[index];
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
    if (const YAttribute* attribute = element.FindAttribute(key))
        SetType(ParseAxisRendererLevelGeneralizedType(attribute->Value));
}

void YAxisRendererLevelGeneralized::ApplyTo(YGraphEditor& editor, int side)
{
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
