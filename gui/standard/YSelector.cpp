/*
 * Implements two controls that work on a value's discrete steps. The switcher moves its value by
 * whole steps from its arrow buttons, the wheel and the up and down keys, and it actualises and
 * fires OnChange only when the value reports a change. The selector keeps one centred content per
 * item in Items and a chosen index in Selected. Clicks, the left and right keys, Actualise and
 * LoadState all go through BindSelected, which clamps the index, writes it back to the value and
 * can post OnChange. GetItemRect gives each item's cell, and painting, hit-testing and hovering
 * all use it.
 */
#include "gui/standard/YSelector.h"

#include "foundation/core/YException.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/controls/YRenderer.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/values/YValue.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>

// --- Switcher ---

YSwitcher::YSwitcher(YControl* parent, const YString& name, YValue* value, bool own, bool buttons)
    : YControlValue(parent, name, value, own)
{
    // Each arrow becomes a repeater button with the style's triangle icon and no background, and
    // it uses the switcher's help. Its click handler is attached through ClickEvent, and the
    // button is stored through Target into RightButton or LeftButton.
    if (buttons)
    {
        struct Arrow
        {
            const char* Name;
            YStdIcon Icon;
            YRepeaterButton** Target;
            void (YSwitcher::*Handler)(YOnClickParams*);
        };
        for (const Arrow& arrow : {Arrow{"Right", YStdIcon::RightTriangle, &RightButton, &YSwitcher::OnRightButton},
                                   Arrow{"Left", YStdIcon::LeftTriangle, &LeftButton, &YSwitcher::OnLeftButton}})
        {
            YContent content;
            content.Edit().SetStdIcon(arrow.Icon);
            auto* button = new YRepeaterButton(this, arrow.Name, content);
            button->SetShowBackground(false);
            button->SetFlag(YFlagUseParentHelp);
            // At least a small square where the style's icon gives it no size.
            YSize minimal = button->GetMinimalClientSize();
            button->SetMinimalClientSize({std::max(minimal.x, 12), std::max(minimal.y, 12)});
            button->ClickEvent.AddHandler(this, arrow.Handler);
            (new YLayoutRight(this))->AddControl(button);
            *arrow.Target = button;
        }
    }
    SetFlag(YFlagTabStop);
    SetControlType(static_cast<int>(YControlType::Switcher));
    LayoutRatio.y = 0;
}

// Steps do nothing without a value or when the count is zero. Only the step itself holds the tree
// lock, so Actualise and the OnChange handlers run after the lock is released.
void YSwitcher::StepBy(int steps, bool accelerated)
{
    if (!Value || steps == 0)
        return;
    bool changed;
    {
        YTreeLockGuard hold(this, true);
        changed = accelerated ? Value->StepAccelerated(steps, 0) : Value->Step(steps);
    }
    if (changed)
    {
        Actualise();
        ExecuteOnChange();
    }
}

bool YSwitcher::OnMessage(YWindowMessage& message)
{
    YRect rect = GetRectInWindow();
    // Message coordinates are window-relative, so subtracting the control's window rectangle gives
    // a local point to test against GetInnerRect.
    YSize point{message.x - rect.x1, message.y - rect.y1};
    switch (message.type)
    {
        case YMsgLeftUp:
            // A release over the text opens the value menu only for discrete values. Other
            // releases fall through to the base.
            if (GetInnerRect().Contains(point) && IsDiscrete())
            {
                ShowValueMenu();
                return true;
            }
            break;
        case YMsgWheel:
        {
            int d = message.wheel;
            // Deltas of 120 or more become whole notches, with truncation: 240 gives 2, 200 gives
            // 1 and -360 gives -3. Smaller deltas step once in their own direction, so 40 gives 1
            // and -15 gives -1, while 0 reaches StepBy as zero and changes nothing. The wheel is
            // consumed in every case.
            StepBy(std::abs(d) >= 120 ? d / 120 : (d > 0) - (d < 0), false);
            return true;
        }
        case YMsgKeyDown:
            if (message.key == YKeyUp || message.key == YKeyDown)
            {
                StepBy(message.key == YKeyUp ? 1 : -1, true);
                return true;
            }
            if (message.key == YKeyReturn && IsDiscrete())
            {
                ShowValueMenu();
                return true;
            }
            break;
        // Releases of the keys that were handled on key-down are also consumed, so the base never
        // sees only half of a press.
        case YMsgKeyUp:
            if (message.key == YKeyUp || message.key == YKeyDown || (message.key == YKeyReturn && IsDiscrete()))
                return true;
            break;
        default: break;
    }
    return YControlValue::OnMessage(message);
}

YStdCursor YSwitcher::GetCursor(const YSize& point)
{
    return IsDiscrete() ? YStdCursor::Link : YControlValue::GetCursor(point);
}

void YSwitcher::GenerateHelp(YXmlItem& item)
{
    YControlValue::GenerateHelp(item);
    item.SetAttribute("controlname", YTranslateMessage("Switcher"));
    item.SetAttribute("control", YTranslateMessage("Switcher is an alternative to tracker or knob controls, but it "
                                                   "has only a limited set of values."));
    for (const char* text :
         {"<control>Left mouse button</control> shows a menu with list of all possible values. This function might be "
          "unavailable in certain cases when the number of possible values is too high.",
          "<control>Up</control> and <control>down</control> arrow keys, <control>buttons</control> in the control "
          "and <control>mouse-wheel</control> increase or decrease the value."})
        item.AddSubItem("controlitem")->SetValue(YTranslateMessage(text));
}

// --- Selector ---

YSelector::YSelector(YControl* parent, const YString& name, YValue* value, bool own)
    : YControlValue(parent, name, value, own)
{
    // Selected is marked as set from the start and holds 0. The selector shares the switcher's
    // control type, and the gradient look is on by default.
    Selected.MarkSet();
    SetControlType(static_cast<int>(YControlType::Switcher));
    SetFlag(YFlagHighlightOnHover);
    SetFlag(YFlagSelectorGradient);
    if (value)
        AddItemsFromValue(value);
    ActualiseStyleMetrics();
}

void YSelector::AddItem(const YContent& content)
{
    YTreeLockGuard hold(this, true);
    YContent copy = content;
    // Each item is stored as a copy that is forced to centre alignment, so it paints centred in
    // its cell whatever alignment the caller gave.
    copy.Edit().Alignment = YAlignment::CenterCenter;
    Items.push_back(copy);
}

void YSelector::AddItemsFromValue(YValue* value)
{
    for (int i = 0; i < value->GetStepCount(); i++)
    {
        // Items are appended, one per value step, and existing items are not replaced; SetValue
        // clears them first. Selected then takes the current step directly, without clamping or
        // notification.
        YContent item("", 25);
        item.Edit().SetText(value->FormatStepText(i));
        AddItem(item);
    }
    Selected.Set(GetCurrentStep(*value));
}

void YSelector::SetValue(YValue* value, bool own)
{
    // Items are cleared before the value changes so that the steps of the old and new values are
    // not mixed. Relayout follows because the item count changes the content size.
    Items.clear();
    YControlValue::SetValue(value, own);
    if (value)
        AddItemsFromValue(value);
    Relayout();
}

void YSelector::ClearItems()
{
    YTreeLockGuard hold(this, true);
    Items.clear();
    Selected.Set(0);
}

void YSelector::BindSelected(const YLinkedValue<int32_t>& source, bool notify)
{
    YTreeLockGuard hold(this, true);
    // A source that is bound elsewhere is followed by binding to it. An own source that holds a
    // value is copied. An own source with no value makes Selected bind to its own storage.
    if (!source.IsOwn())
    {
        Selected.MarkSet();
        Selected.Bind(source);
    }
    else if (source.IsSet())
    {
        Selected.MarkSet();
        Selected.Set(source.GetOwn());
    }
    else
    {
        Selected.BindOwn();
    }
    // Unless free indices are allowed, the index is clamped to the items: with 5 items, 7 becomes
    // 4 and -2 becomes 0. With no items, min gives -1 and max then lifts it to 0.
    if (!GetFlag(YFlagSelectorFreeIndex))
    {
        int index = std::min(Selected.Get(), GetItemCount() - 1);
        Selected.Set(std::max(index, 0));
        Selected.MarkSet();
    }
    // The clamped index is written back as the value's step, so the value follows the selection.
    if (Value)
        Value->SetStep(Selected.Get());
    InvalidateVisibleArea();
    if (notify)
        PostOnChange();
}

void YSelector::Actualise()
{
    YControlValue::Actualise();
    if (Value)
        BindSelected(YLinkedValue<int32_t>(GetCurrentStep(*Value)), false);
}

void YSelector::ComputeRects()
{
    Actualise();
    YControl::ComputeRects();
    Actualise();
}

YRect YSelector::GetItemRect(int index)
{
    // An index out of range gives an empty rectangle whose x2 is below x1. Without grid mode, all
    // items sit in a single row. Cell edges come from integer division, so the cells tile the
    // inner rectangle exactly. For example, 5 items in 3 columns over 300×100 make 2 rows, and
    // item 4 (column 1, row 1) spans x1+100..x1+199 and y1+50..y1+99.
    int n = GetItemCount();
    if (index < 0 || index >= n)
        return {0, 0, -1, -1};
    int g = GetFlag(YFlagSelectorGrid) ? ColumnCount : n;
    int rows = (n + g - 1) / g;
    YRect inner = GetInnerRect();
    int w = inner.GetWidth();
    int h = inner.GetHeight();
    int c = index % g;
    int r = index / g;
    return {inner.x1 + c * w / g, inner.y1 + r * h / rows, inner.x1 + (c + 1) * w / g - 1,
            inner.y1 + (r + 1) * h / rows - 1};
}

int YSelector::ItemFromPoint(int x, int y)
{
    // Searches the cells one by one and returns -1 when no cell contains the point.
    YTreeLockGuard hold(this, false);
    for (int i = 0; i < GetItemCount(); i++)
        if (GetItemRect(i).Contains({x, y}))
            return i;
    return -1;
}

void YSelector::GetContentSize(int& w, int& h)
{
    int widest = 0;
    int highest = 0;
    // Items are measured with the drawer that YRenderer::Measure supplies. The largest width and
    // the largest height over all items set one uniform cell size.
    YRenderer::Measure(this,
                       [&](YDrawer& drawer)
                       {
                           for (const YContent& item : Items)
                           {
                               YVector2DT<int> size = item.GetSize(drawer);
                               widest = std::max(widest, size.x);
                               highest = std::max(highest, size.y);
                           }
                       });
    // Each cell adds 2 pixels in both directions. Four items of at most 30×14 need 128×16 in a
    // row, or 96×32 in a 3-column grid.
    int cellWidth = widest + 2;
    int cellHeight = highest + 2;
    int n = GetItemCount();
    if (GetFlag(YFlagSelectorGrid))
    {
        int rows = (n + ColumnCount - 1) / ColumnCount;
        w = cellWidth * ColumnCount;
        h = cellHeight * rows;
    }
    else
    {
        w = n * cellWidth;
        h = cellHeight;
    }
}

uint8_t YSelector::GetStretchFlags()
{
    // Grid mode returns both stretch bits, 1 and 2.
    return GetFlag(YFlagSelectorGrid) ? 3 : YControlValue::GetStretchFlags();
}

void YSelector::Paint(YDrawer& drawer)
{
    YTreeLockGuard hold(this, false);
    YColor c = GetColor(YStdColor::Shape);
    int a = c.A;
    // The factor is scaled by the shape colour's alpha plus one, over 256. An opaque shape with
    // factor 180 gives exactly 180, and an alpha of 127 gives 90.
    auto withAlpha = [&](int factor)
    {
        YColor color = c;
        color.A = static_cast<uint8_t>(((a + 1) * factor) >> 8);
        return color;
    };
    // The inner background is tinted only while the control is focused or when the
    // always-background flag is set.
    if (IsFocused() || GetFlag(YFlagSelectorAlwaysBackground))
        drawer.FillRectangle(GetInnerRect(), withAlpha(15), YColorOp::Alphablend);
    for (int i = 0; i < GetItemCount(); i++)
    {
        YRect r = GetItemRect(i);
        bool chosen = i == Selected.Get();
        // In gradient mode only the chosen cell is filled. Hovered cells get no fill, because the
        // chain ends at this branch.
        if (GetFlag(YFlagSelectorGradient))
        {
            if (chosen)
            {
                YColor first = withAlpha(180);
                // The second colour scales all channels so that the brightest one moves by 40:
                // darker when it is 128 or more, lighter otherwise, capped at 255. For example,
                // (200,100,50) gives m 200, t 160 and (160,80,40), and black gives (40,40,40). The
                // cell fades to that colour at its middle row and back again.
                int m = std::max({c.R, c.G, c.B});
                int t = m >= 128 ? m - 40 : std::min(m + 40, 255);
                auto scale = [&](uint8_t v) { return static_cast<uint8_t>(m == 0 ? t : v * t / m); };
                YColor second(scale(c.R), scale(c.G), scale(c.B), first.A);
                int mid = (r.y1 + r.y2) / 2;
                drawer.FillRectangleGradient({r.x1, r.y1, r.x2, mid}, first, second, 0, YColorOp::Alphablend);
                drawer.FillRectangleGradient({r.x1, mid + 1, r.x2, r.y2}, second, first, 0, YColorOp::Alphablend);
            }
        }
        else if (chosen)
        {
            drawer.FillRectangle(r, withAlpha(90), YColorOp::Alphablend);
        }
        else if (i == Hovered)
        {
            drawer.FillRectangle(r, withAlpha(30), YColorOp::Alphablend);
        }
        Items[i].Paint(drawer, r);
    }
}

bool YSelector::OnMessage(YWindowMessage& message)
{
    YRect rect = GetRectInWindow();
    int x = message.x - rect.x1;
    int y = message.y - rect.y1;
    // Hovered changes, and the control repaints, only when the item under the pointer is a
    // different one, so moves within a cell cause no repaint.
    auto hover = [&]()
    {
        YTreeLockGuard hold(this, true);
        int item = ItemFromPoint(x, y);
        if (item != Hovered)
        {
            Hovered = item;
            InvalidateVisibleArea();
        }
    };
    switch (message.type)
    {
        case YMsgLeftDown:
        {
            // A press outside the inner rectangle or between cells selects nothing, but the press
            // is still consumed.
            int item = GetInnerRect().Contains({x, y}) ? ItemFromPoint(x, y) : -1;
            if (item >= 0)
                BindSelected(YLinkedValue<int32_t>(item), true);
            hover();
            return true;
        }
        case YMsgMouseMove: hover(); return true;
        case YMsgMouseLeave:
            if (Hovered >= 0)
            {
                Hovered = -1;
                InvalidateVisibleArea();
            }
            return true;
        case YMsgKeyDown:
            if (message.key == YKeyLeft)
            {
                // The arrow keys move the selection by one item and stop at the ends, and they
                // still consume the key there.
                if (Selected.Get() > 0)
                    BindSelected(YLinkedValue<int32_t>(Selected.Get() - 1), true);
                return true;
            }
            if (message.key == YKeyRight)
            {
                if (Selected.Get() < GetItemCount() - 1)
                    BindSelected(YLinkedValue<int32_t>(Selected.Get() + 1), true);
                return true;
            }
            break;
        case YMsgKeyUp:
            if (message.key == YKeyLeft || message.key == YKeyRight)
                return true;
            break;
        default: break;
    }
    return YControlValue::OnMessage(message);
}

bool YSelector::StoreState(YXmlItem& element)
{
    // Storing skips YControlValue's own state and records the selected index instead.
    YControl::StoreState(element);
    element.SetAttributeInt("selected", Selected.Get());
    return true;
}

void YSelector::LoadState(YXmlItem& element)
{
    // State without a selected attribute is passed to YControlValue's loader. Otherwise the index
    // is clamped to the items, giving 0 when there are none, and bound without notification.
    if (!element.FindAttribute("selected"))
    {
        YControlValue::LoadState(element);
        return;
    }
    YControl::LoadState(element);
    int index = static_cast<int>(element.GetAttributeWithDefault("selected", "0").ToInteger());
    index = std::max(0, std::min(index, GetItemCount() - 1));
    BindSelected(YLinkedValue<int32_t>(index), false);
}
