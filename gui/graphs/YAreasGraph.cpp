/*
 * Holds, paints and stores the frequency areas of YAreasGraph. Each area's bounds are value
 * controls linked to its own log10-Hz fields, and painting turns the 0 .. 1 position of those
 * values into pixel columns through the editor's horizontal view. Areas are stacked in rows from
 * the bottom edge, or from the top with FromTop, and the rows can be inverted or stretched to fill
 * the graph area. Each area is filled in its colour scaled by Alpha, then outlined and labelled in
 * a contrasting brightness. Every access to the area list, painting and the XML exchange included,
 * holds the graph's lock.
 */
#include "gui/graphs/YAreasGraph.h"

#include "dsp/meters/YMeterSettings.h"
#include "foundation/threads/YLockGuard.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "graphics/fonts/YFont.h"
#include "gui/graphs/YGraphEditor.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>

namespace
{
// Rounds half up: 2.5 gives 3 and -2.5 gives -2.
int AreasRowHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

// An integer attribute when present and a number.
bool ReadAreaInt(const YXmlItem& element, const char* key, int32_t& value)
{
    // When the attribute is absent it returns false and leaves value untouched. A present value is
    // parsed in base 10 and clamped into the int32 range.
    const YAttribute* attribute = element.FindAttribute(key);
    if (!attribute)
        return false;
    value = int32_t(std::clamp<int64_t>(attribute->Value.ToInteger(10), INT32_MIN, INT32_MAX));
    return true;
}
} // namespace

// Links each bound's control to its double field, so loading or editing Minimum or Maximum writes
// MinimumFrequency or MaximumFrequency.
YAreasGraph::Area::Area()
    : Minimum(YLinkedValue<double>(&MinimumFrequency), LogMinimum, LogMaximum),
      Maximum(YLinkedValue<double>(&MaximumFrequency), LogMinimum, LogMaximum)
{
    Minimum.SetName("Min");
    Maximum.SetName("Max");
}

YAreasGraph::YAreasGraph() = default;

YAreasGraph::~YAreasGraph()
{
    // Takes the lock so that the areas are not freed while another holder of the lock is using
    // them.
    YLockGuard hold(Lock);
    Areas.clear();
}

void YAreasGraph::AddArea(std::unique_ptr<Area> area)
{
    YLockGuard hold(Lock);
    Areas.push_back(std::move(area));
}

int YAreasGraph::GetAreaCount() const
{
    YLockGuard hold(Lock);
    return int(Areas.size());
}

YAreasGraph::Area* YAreasGraph::GetArea(int index) const
{
    YLockGuard hold(Lock);
    // Any out-of-range index, negative ones included, yields null. The pointer stays valid only
    // until the list is cleared or reloaded.
    return index >= 0 && index < int(Areas.size()) ? Areas[size_t(index)].get() : nullptr;
}

void YAreasGraph::Paint(YGraphEditor& editor, YDrawer& drawer)
{
    YLockGuard hold(Lock);
    if (Areas.empty())
        return;
    const YRect& area = editor.GetGraphArea();
    YDrawerClipScope clip(drawer);
    clip.Set(area, true);
    if (clip.IsEmpty())
        return;
    YFont* font = drawer.GetStdFont(YStdFont::Small);
    // Alpha is clamped to 0 .. 1 and truncated to a byte, so 0.5 gives 127.
    const uint8_t alphaByte = uint8_t(std::trunc(std::clamp(Alpha, 0.0, 1.0) * 255));
    double pitch = drawer.ScaleY(std::clamp(RowHeight, 1, 10000));
    const double gap = drawer.ScaleY(0);

    // DisplayRow starts each paint from the stored Row and is adjusted below.
    for (auto& a : Areas)
        a->DisplayRow = a->Row;
    if (InvertRows || MaximizeRows)
    {
        // lowest becomes the smallest enabled Row and highest the largest Row + Height, one past
        // the top row in use.
        int lowest = INT32_MAX, highest = INT32_MIN;
        for (auto& a : Areas)
            if (a->IsEnabled())
            {
                lowest = std::min(lowest, a->Row);
                highest = std::max(highest, a->Row + a->Height);
            }
        // When no area is enabled, nothing is painted.
        if (lowest == INT32_MAX)
            return;
        if (InvertRows)
            for (auto& a : Areas)
                a->DisplayRow = lowest + highest - a->Height - a->Row;
        if (MaximizeRows)
        {
            // Shifts the rows so that the lowest enabled row becomes row 0.
            for (auto& a : Areas)
                a->DisplayRow -= lowest;
            // Rows and heights are held to their range, so the span is at least one row.
            const int span = std::max(highest - lowest, 1);
            // Chooses the pitch so that span rows plus span - 1 gaps fill the graph area's height
            // exactly.
            pitch = (area.y2 - area.y1 - (span - 1) * gap) / span;
        }
    }
    // Rows grow upward from the bottom edge; FromTop negates the pitch so that they grow downward
    // from the top edge.
    double base = area.y2;
    if (FromTop)
    {
        pitch = -pitch;
        base = area.y1;
    }
    const double step = gap + pitch;
    const double xSpan = editor.XView.End - editor.XView.Start;

    for (auto& a : Areas)
    {
        if (!a->IsEnabled())
            continue;
        // Maps a bound's 0 .. 1 position through the editor's horizontal view to a pixel column. A
        // zero-width view puts every column at the left edge.
        const auto column = [&](const YValueFrequencyLog& value)
        {
            const double position = value.Get01();
            return int(
                std::trunc(area.x1 + (xSpan != 0 ? (position - editor.XView.Start) * (area.x2 - area.x1) / xSpan : 0)));
        };
        const int x1 = column(a->Minimum), x2 = column(a->Maximum);
        // An area spans from DisplayRow to DisplayRow + Height steps away from the base. The min
        // and max below order the corners for either stacking direction and for reversed bounds.
        const int y1 = AreasRowHalfUp(base - a->DisplayRow * step);
        const int y2 = AreasRowHalfUp(base - (a->DisplayRow + a->Height) * step);
        const YRect rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        YColor fill = a->Color;
        // Scales the area's own alpha by the graph alpha: an A of 100 with alphaByte 127 gives 101
        // * 127 / 256 = 50.
        fill.A = uint8_t((a->Color.A + 1) * alphaByte / 256);
        drawer.FillRectangle(rect, fill, YColorOp::Alphablend);
        // The outline and the name in the colour's brightness moved by 180.
        YColor outline = a->Color;
        uint8_t hue = 0, saturation = 0, value = 0;
        outline.GetHSV(hue, saturation, value);
        // Colours with a value of 128 or more are darkened by 180, floored at 0; darker colours
        // are lightened by 180, capped at 255.
        outline.SetHSV(hue, saturation, uint8_t(value >= 128 ? std::max(0, value - 180) : std::min(255, value + 180)));
        outline.A = alphaByte;
        drawer.Rectangle(rect, outline, YColorOp::Alphablend);
        // The name is drawn inside the rectangle, inset by one pixel on each side.
        drawer.AlignedTextOut(font, {rect.x1 + 1, rect.y1 + 1, rect.x2 - 1, rect.y2 - 1}, a->Name, 1 | 8, outline,
                              YColorOp::Alphablend);
    }
}

void YAreasGraph::StoreLoadXML(YXMLStoreContext& context)
{
    // Without an element, nothing is stored or loaded.
    if (!context.Element)
        return;
    YLockGuard hold(Lock);
    YXmlItem& element = *context.Element;
    const bool storing = context.Storing;
    if (storing)
    {
        // The default of 20 is not written, so a missing attribute reads back as 20.
        if (RowHeight == 20)
            element.RemoveAttribute("RowHeight");
        else
            element.SetAttributeInt("RowHeight", RowHeight);
    }
    else
    {
        // Loading resets the value to 20 first; a value read from the element is clamped to 1 ..
        // 10000.
        RowHeight = 20;
        if (ReadAreaInt(element, "RowHeight", RowHeight))
            RowHeight = std::clamp(RowHeight, 1, 10000);
    }
    YMeterSettings::ExchangeFlag(element, storing, "FromTop", FromTop, false);
    YMeterSettings::ExchangeFlag(element, storing, "InvertRows", InvertRows, false);
    if (storing)
    {
        if (MaximizeRows)
            element.SetAttributeInt("MaximizeRows", 1);
        else
            element.RemoveAttribute("MaximizeRows");
    }
    else
    {
        const YAttribute* maximize = element.FindAttribute("MaximizeRows");
        // MaximizeRows is written only when it is on. On load, a missing attribute turns it off,
        // although a newly built graph starts with it on.
        MaximizeRows = maximize && maximize->Value.ToInteger(10) != 0;
    }
    YMeterSettings::ExchangeDouble(element, storing, "Alpha", Alpha, 0.5, 0.0, 1.0);

    if (storing)
    {
        // Old Item children are removed first, so storing again does not duplicate them.
        element.RemoveSubItems("Item");
        for (auto& a : Areas)
        {
            YXmlItem* item = element.AddSubItem("Item");
            a->Minimum.Store(*item->AddSubItem("Min"));
            a->Maximum.Store(*item->AddSubItem("Max"));
            item->SetAttribute("Color", a->Color.ToText());
            // Only the two low bits of Switches are stored, as Enabled.
            item->SetAttributeInt("Enabled", a->Switches & 3);
            item->SetAttributeInt("Row", a->Row);
            item->SetAttributeInt("Height", a->Height);
            item->SetAttribute("Name", a->Name);
        }
        return;
    }
    // Loading replaces every area, and children not named Item (compared in any case) are skipped.
    Areas.clear();
    for (int i = 0; i < element.GetSubItemCount(); ++i)
    {
        YXmlItem* item = element.GetSubItemAt(i);
        if (!item->GetName().EqualsNoCase("Item"))
            continue;
        auto a = std::make_unique<Area>();
        if (YXmlItem* minimum = item->FindSubItem("Min"))
            a->Minimum.Load(*minimum);
        if (YXmlItem* maximum = item->FindSubItem("Max"))
            a->Maximum.Load(*maximum);
        if (const YAttribute* color = item->FindAttribute("Color"))
            a->Color = YColor::FromText(color->Value);
        // Enabled defaults to 1 when absent. Only its two low bits replace those of Switches; the
        // higher default bits stay.
        int32_t enabled = 1;
        ReadAreaInt(*item, "Enabled", enabled);
        a->Switches = uint8_t((a->Switches & ~3) | (enabled & 3));
        ReadAreaInt(*item, "Row", a->Row);
        ReadAreaInt(*item, "Height", a->Height);
        // Clamping comes after reading, so a missing Row keeps 0 and a missing Height keeps 1.
        a->Row = std::clamp(a->Row, 0, MaximalRow);
        a->Height = std::clamp(a->Height, 1, MaximalRow);
        if (const YAttribute* name = item->FindAttribute("Name"))
            a->Name = name->Value;
        Areas.push_back(std::move(a));
    }
}
