/*
 * Implements the base layout: the list of controls it places, two ways to measure a control, and
 * spacing taken from a style. AppendControl and RemoveControl keep each control's Placed flag and
 * placing-layout pointer in step with Controls, and the destructor clears both for every control
 * still listed. ComputeMinimalSize and ComputeCurrentSize only pick a size computer and pass it to
 * the virtual ComputeSize that derived layouts implement. Two free helpers read a clamped integer
 * attribute and give a control's effective extent along one axis.
 */
#include "gui/layouts/YLayout.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlFlags.h"
#include "gui/controls/YWindows.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <iterator>

// Axis 0 is x; any other value gives y.
int YEffectiveExtent(const YControl* control, int axis)
{
    YSize effective = control->GetEffectiveSize();
    return axis == 0 ? effective.x : effective.y;
}

// Returns false and leaves value untouched when the attribute is absent. A present value is read
// as decimal and clamped, so "250000" gives 100000.
bool YReadIntAttribute(YXmlItem& element, const char* name, int& value)
{
    const YAttribute* attribute = element.FindAttribute(name);
    if (!attribute)
        return false;
    int64_t read = element.GetAttributeWithDefault(name, "0").ToInteger(10);
    value = static_cast<int>(std::clamp<int64_t>(read, -YMaximalLayoutValue, YMaximalLayoutValue));
    return true;
}

int YLayout::CurrentSizeComputer::GetWidth(YControl* control)
{
    // Plastic controls are measured by their minimal size. The border counts on both sides: width
    // 80 with border 4 gives 88.
    int width = control->GetFlag(YFlagPlastic) ? control->GetMinimalSize().x : YEffectiveExtent(control, 0);
    return width + 2 * control->GetLayoutBorder().x;
}

int YLayout::CurrentSizeComputer::GetHeight(YControl* control)
{
    int height = control->GetFlag(YFlagPlastic) ? control->GetMinimalSize().y : YEffectiveExtent(control, 1);
    return height + 2 * control->GetLayoutBorder().y;
}

int YLayout::MinimalSizeComputer::GetWidth(YControl* control)
{
    int width = control->GetMinimalSize().x;
    // Only a non-plastic control with no width ratio needs its effective width; a ratio or the
    // plastic flag lets it shrink to its minimum.
    if (control->GetLayoutRatio().x == 0 && !control->GetFlag(YFlagPlastic))
        width = std::max(width, YEffectiveExtent(control, 0));
    return width + 2 * control->GetLayoutBorder().x;
}

int YLayout::MinimalSizeComputer::GetHeight(YControl* control)
{
    int border = 2 * control->GetLayoutBorder().y;
    // A collapsed control needs only its collapsed height plus the border.
    if (control->IsCollapsed())
        return control->GetCollapsedSize().y + border;
    int height = control->GetMinimalSize().y;
    if (control->GetLayoutRatio().y == 0 && !control->GetFlag(YFlagPlastic))
        height = std::max(height, control->GetSize().y);
    return height + border;
}

YLayout::YLayout(YControl* owner) : Owner(owner)
{
    // A null owner leaves the layout unattached.
    if (owner)
        owner->AddLayout(this);
}

YLayout::~YLayout()
{
    // All at once: removing the controls one by one from the front would take quadratic time.
    for (YControl* control : Controls)
    {
        control->SetFlag(YFlagPlaced, false);
        control->SetPlacingLayout(nullptr);
    }
}

void YLayout::LoadXML(YXmlItem& element)
{
    YReadIntAttribute(element, "layoutspace", LayoutSpace);
    YReadIntAttribute(element, "deflayoutborderx", DefaultBorderX);
    YReadIntAttribute(element, "deflayoutbordery", DefaultBorderY);
}

int YLayout::AppendControl(YControl* control)
{
    control->SetFlag(YFlagPlaced);
    YSize border = control->GetLayoutBorder();
    // A default border of -1 keeps the control's own border on that axis.
    if (DefaultBorderX >= 0)
        border.x = DefaultBorderX;
    if (DefaultBorderY >= 0)
        border.y = DefaultBorderY;
    control->SetLayoutBorder(border);
    control->SetPlacingLayout(this);
    Controls.push_back(control);
    return static_cast<int>(Controls.size()) - 1;
}

void YLayout::RemoveControl(YControl* control)
{
    // Controls mostly leave from the back (the children of a control are deleted last first).
    auto found = std::find(Controls.rbegin(), Controls.rend(), control);
    // Removing a control this layout does not place throws.
    if (found == Controls.rend())
        throw YException("Index out of range.");
    Controls.erase(std::next(found).base());
    // Shrinks when the capacity exceeds twice the size plus 16: size 10 with capacity 40 shrinks,
    // since 40 > 36.
    if (Controls.capacity() > 2 * Controls.size() + 16)
        Controls.shrink_to_fit();
    control->SetFlag(YFlagPlaced, false);
    control->SetPlacingLayout(nullptr);
}

void YLayout::AddControl(YControl* control)
{
    AppendControl(control);
    // Plain layouts store no per-item data, so it is reset to 0.
    control->SetLayoutItemData(0);
}

void YLayout::ComputeMinimalSize(YControl* owner, YLayoutSizes& sizes)
{
    MinimalSizeComputer computer;
    ComputeSize(owner, sizes, computer);
}

void YLayout::ComputeCurrentSize(YControl* owner, YLayoutSizes& sizes)
{
    CurrentSizeComputer computer;
    ComputeSize(owner, sizes, computer);
}

YStyle* YLayout::GetSpacingStyle(bool withControlStyle) const
{
    if (withControlStyle && !Controls.empty())
    {
        // The first placed control's style, or the global default when that control has none.
        YStyle* style = Controls.front()->GetStyle();
        if (style)
            return style;
    }
    return YWindows::GetGlobalDefaultStyle();
}

int YLayout::GetSpace(bool withControlStyle) const
{
    // With the control style requested, an empty layout adds no space.
    if (withControlStyle && Controls.empty())
        return 0;
    YStyle* style = GetSpacingStyle(withControlStyle);
    return style->GetMetric(YStdMetric::DefLayoutSpace) + LayoutSpace;
}

int YLayout::GetGridSpace(bool withControlStyle) const
{
    if (withControlStyle && Controls.empty())
        return 0;
    YStyle* style = GetSpacingStyle(withControlStyle);
    return style->GetMetric(YStdMetric::DefGridLayoutSpace) + LayoutSpace;
}
