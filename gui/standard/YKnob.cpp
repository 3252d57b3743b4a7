#include "gui/standard/YKnob.h"

#include "foundation/core/YException.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/values/YValue.h"
#include "streams/xml/YXmlItem.h"

namespace
{

void AddItems(YXmlItem& item, const char* name, const char* description, const std::vector<const char*>& items)
{
    item.SetAttribute("controlname", YTranslateMessage(name));
    item.SetAttribute("control", YTranslateMessage(description));
    for (const char* text : items)
        item.AddSubItem("controlitem")->SetValue(YTranslateMessage(text));
}

const char* const TrackerDescription =
    "Tracker (also known an slider) is an alternative to common knob control. However the tracker is typically "
    "quite small, easy to use and capable of quite high precision and in most cases provides immediate text or "
    "similar representation of value you are editing.";

// Uses the bold font while the control's font is the normal one.
struct BoldLabelFont
{
    explicit BoldLabelFont(YControl* control) : Control(control), Saved(control->GetFont())
    {
        if (Saved == static_cast<int>(YStdFont::Normal))
            Control->SetFont(static_cast<int>(YStdFont::Bold));
    }
    ~BoldLabelFont() { Control->SetFont(Saved); }
    YControl* Control;
    int Saved;
};

} // namespace

YKnob::YKnob(YControl* parent, const YString& name, YValue* value, bool own)
    : YControlValueVerticalDragging(parent, name, value, own)
{
    SetControlType(static_cast<int>(YControlType::Knob));
    SetFlag(YFlagHighlightOnHover);
    LayoutRatio = {100, 0};
    ActualiseStyleMetrics();
}

void YKnob::LoadXML(YXmlItem& element)
{
    YControlValueVerticalDragging::LoadXML(element);
    if (element.FindAttribute("label"))
    {
        YContent label("", 24);
        label.Edit().SetText(element.GetAttributeWithDefault("label", ""));
        SetLabel(label);
    }
}

void YKnob::SetLabel(const YContent& label)
{
    YTreeLockGuard hold(this, true);
    Label = label;
    InvalidateVisibleArea();
}

void YKnob::GetContentSize(int& w, int& h)
{
    Actualise();
    YControlValueVerticalDragging::GetContentSize(w, h);
    BoldLabelFont bold(this);
    YRenderer::Measure(this,
                       [&](YDrawer& drawer)
                       {
                           YVector2DT<int> size = Label.GetSize(drawer);
                           w = std::max(w, size.x);
                           h = std::max(h, size.y);
                       });
}

void YKnob::Paint(YDrawer& drawer)
{
    YTreeLockGuard hold(this, false);
    YRect rect = GetClientRect();
    int mid = (rect.y1 + rect.y2) / 2;
    {
        BoldLabelFont bold(this);
        Label.Paint(drawer, {rect.x1, rect.y1, rect.x2, mid});
    }
    YNoUpperCaseScope lower(this);
    GetContent().Paint(drawer, {rect.x1, mid, rect.x2, rect.y2});
}

bool YKnob::IsTextEditPoint(const YSize& point)
{
    return point.x > Size.y && InnerRect.Contains(point);
}

void YKnob::GenerateHelp(YXmlItem& item)
{
    YControlValueVerticalDragging::GenerateHelp(item);
    AddItems(item, "Knob", "Knob is an alternative to trackers, which simulates physical knobs.", {});
}

YRotator::YRotator(YControl* parent, const YString& name, YValue* value, bool own) : YKnob(parent, name, value, own)
{
    SetControlType(static_cast<int>(YControlType::Rotator));
    SetFont(static_cast<int>(YStdFont::Large2));
}

YValueButton::YValueButton(YControl* parent, const YString& name, YValue* value, bool own, bool button)
    : YControlValueVerticalDragging(parent, name, value, own)
{
    SetControlType(static_cast<int>(button ? YControlType::Button : YControlType::Edit));
    ValueBarAlpha = 50;
    SetFlag(YFlagHighlightOnHover);
    LayoutRatio.y = 0;
    ActualiseStyleMetrics();
}

void YValueButton::GenerateHelp(YXmlItem& item)
{
    YControlValueVerticalDragging::GenerateHelp(item);
    AddItems(item, "Value button",
             "Value button is an alternative to the tracker and its main advantage is that it is very small. In some "
             "cases the button simply serves as a clickable item and a menu is shown when clicked. However mouse "
             "wheel and other controls still do work.",
             {});
}

YTracker::YTracker(YControl* parent, const YString& name, YValue* value, bool ownValue, YValue* maximum,
                   bool ownMaximum)
    : YControlValue(parent, name, value, ownValue, maximum, ownMaximum)
{
    SetControlType(static_cast<int>(YControlType::Tracker));
    SetFlag(YFlagValueDragging, false);
    SetFlag(YFlagValueClickShowsMenu, false);
    SetFlag(YFlagHighlightOnHover);
    LayoutRatio.y = 0;
    ActualiseStyleMetrics();
}

bool YTracker::OverValueButton(const YSize& point)
{
    return GetStyle()->GetTrackerValueButtonRect(this).Contains(point);
}

bool YTracker::OnMessage(YWindowMessage& message)
{
    YRect rect = GetRectInWindow();
    YSize p{message.x - rect.x1, message.y - rect.y1};
    bool command = message.modifiers & YModCommand;
    bool shift = message.modifiers & YModShift;
    bool topSelected = Maximum && (message.modifiers & YModOption);
    bool text = GetFlag(YFlagValueEditAsText);
    bool textPoint = text && (shift || OverValueButton(p));
    int type = message.type;
    if (!text && type == YMsgLeftDoubleClick)
        type = YMsgLeftDown;
    if (!text && type == YMsgRightDoubleClick)
        type = YMsgRightDown;
    switch (type)
    {
        case YMsgLeftDown:
        {
            if (YValue* target = topSelected ? Maximum : Value)
                SavedPosition = target->Get01();
            if (command)
            {
                SetFlag(YFlagValueDragging);
                Anchor = p;
            }
            else if (!textPoint)
            {
                SetFlag(YFlagValueClickShowsMenu);
                SetPosition(false, GetStyle()->GetTrackerValueAt(this, p.x));
            }
            return true;
        }
        case YMsgLeftDoubleClick: EditValueAsText(false); return true;
        case YMsgRightDown:
            if (command)
            {
                SetFlag(YFlagValueDragging);
                Anchor = p;
            }
            else if (!textPoint)
            {
                if (!Maximum)
                {
                    ResetToDefault();
                }
                else
                {
                    SavedPosition = Maximum->Get01();
                    SetFlag(YFlagValueClickShowsMenu);
                    SetPosition(true, GetStyle()->GetTrackerValueAt(this, p.x));
                }
            }
            return true;
        case YMsgRightDoubleClick: EditValueAsText(true); return true;
        case YMsgMiddleDown:
            SetFlag(YFlagValueDragging);
            Anchor = p;
            return true;
        case YMsgMouseMove:
            if (GetFlag(YFlagValueDragging))
            {
                StepValue(Anchor.y - p.y, topSelected);
                if (p != Anchor)
                {
                    YWindows* windows = YWindows::Get();
                    if (YWindowSystem* system = windows ? windows->GetWindowSystem() : nullptr)
                        system->SetMousePosition(GetWindow(), {Anchor.x + rect.x1, Anchor.y + rect.y1});
                }
                return true;
            }
            if (GetFlag(YFlagValueClickShowsMenu))
            {
                if (GetFlag(YFlagLeftHeld))
                {
                    SetPosition(false, GetStyle()->GetTrackerValueAt(this, p.x));
                    return true;
                }
                if (GetFlag(YFlagRightHeld) && Maximum)
                {
                    SetPosition(true, GetStyle()->GetTrackerValueAt(this, p.x));
                    return true;
                }
            }
            break;
        case YMsgLeftUp:
            if (!GetFlag(YFlagLeftHeld))
                return true;
            if (GetFlag(YFlagValueClickShowsMenu))
            {
                SetFlag(YFlagValueClickShowsMenu, false);
                SetFlag(YFlagValueDragging, false);
            }
            else if (GetFlag(YFlagValueDragging))
            {
                SetFlag(YFlagValueDragging, false);
            }
            else if (textPoint)
            {
                EditValueAsText(false);
            }
            return true;
        case YMsgRightUp:
            if (!GetFlag(YFlagRightHeld))
                break;
            SetFlag(YFlagValueDragging, false);
            if (!Maximum)
                break;
            if (GetFlag(YFlagValueClickShowsMenu))
                SetFlag(YFlagValueClickShowsMenu, false);
            else if (textPoint)
                EditValueAsText(true);
            return true;
        case YMsgMiddleUp: SetFlag(YFlagValueDragging, false); return true;
        case YMsgWheel:
        {
            int d = message.wheel;
            StepValue(std::abs(d) >= 120 ? d / 120 : (d > 0) - (d < 0), topSelected);
            return true;
        }
        case YMsgKeyDown:
            switch (message.key)
            {
                case YKeyHome: SetPosition(topSelected, 0); return true;
                case YKeyEnd: SetPosition(topSelected, 1); return true;
                case YKeyLeft:
                case YKeyDown: StepValue(command ? -1 : -10, topSelected); return true;
                case YKeyRight:
                case YKeyUp: StepValue(command ? 1 : 10, topSelected); return true;
                case YKeyEscape:
                case YKeyBackspace:
                    if (GetFlag(YFlagValueDragging) || GetFlag(YFlagValueClickShowsMenu))
                    {
                        // A value drag of the right button edits the top.
                        bool top =
                            topSelected || (GetFlag(YFlagValueClickShowsMenu) && GetFlag(YFlagRightHeld) && Maximum);
                        RestorePosition(top, SavedPosition);
                        return true;
                    }
                    break;
                default: break;
            }
            break;
        case YMsgKeyUp:
            switch (message.key)
            {
                case YKeyHome:
                case YKeyEnd:
                case YKeyLeft:
                case YKeyRight:
                case YKeyUp:
                case YKeyDown: return true;
                case YKeyEscape:
                case YKeyBackspace:
                    if (GetFlag(YFlagValueDragging))
                        return true;
                    break;
                default: break;
            }
            break;
        default: break;
    }
    return YControlValue::OnMessage(message);
}

YStdCursor YTracker::GetCursor(const YSize& point)
{
    if (GetFlag(YFlagValueEditAsText) && ((GetKeyboardModifiers() & YModShift) || OverValueButton(point)))
        return YStdCursor::Link;
    if (GetFlag(YFlagValueDragging))
        return YStdCursor::Hollow;
    if (GetFlag(YFlagValueClickShowsMenu))
        return YStdCursor::Arrow;
    return YControlValue::GetCursor(point);
}

void YTracker::GenerateHelp(YXmlItem& item)
{
    YControlValue::GenerateHelp(item);
    bool text = GetFlag(YFlagValueEditAsText);
    std::vector<const char*> items;
    if (Maximum)
    {
        items.push_back("<control>Click/drag using left mouse button</control> to change the bottom limit.");
        if (text)
            items.push_back("<control>Shift + left mouse button or double-click</control> lets you edit the bottom "
                            "value as text.");
        items.push_back("<control>Click/drag using right mouse button</control> to change the top limit.");
        if (text)
            items.push_back("<control>Shift + right mouse button or double-click</control> lets you edit the top "
                            "value as text.");
        items.push_back("<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
                        "<control>middle mouse button</control> or using <control>left mouse button while holding "
                        "Ctrl</control> modifies the bottom limit more accurately.");
        items.push_back(
            "<control>Esc or Backspace keys</control> restore the original value when hit during dragging.");
        items.push_back("<control>Home key</control> configures minimal possible value, conversely <control>End "
                        "key</control> setups maximal one to the bottom limit. Hold <control>Alt key</control> to "
                        "apply remarked tasks to the top limit.");
    }
    else
    {
        items.push_back("<control>Click/drag using left mouse button</control> to change the value.");
        items.push_back("<control>Right mouse button</control> selects default value.");
        items.push_back("<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
                        "<control>middle mouse button</control> or using <control>left mouse button while holding "
                        "Ctrl</control> modifies the value more accurately.");
        items.push_back("<control>Home key</control> configures minimal possible value, conversely <control>end "
                        "key</control> setups a maximal one.");
        items.push_back(
            "<control>Esc or Backspace keys</control> restore the original value when hit during dragging.");
        if (text)
            items.push_back("<control>Shift + left mouse button or double-click</control> lets you edit the value as "
                            "text.");
    }
    AddItems(item, Maximum ? "Interval tracker" : "Tracker", TrackerDescription, items);
}
