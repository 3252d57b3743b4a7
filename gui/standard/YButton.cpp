/*
 * Implements the push button and its repeating variant. A press (left mouse or Return/Space) sets
 * a held flag that drives the pressed look. Release calls Click, which toggles a switchable button
 * first, then posts the click event and ends a modal run. The switch state lives either in the
 * button's own linked value or, once BindGroupValue gave it a shared integer, in that integer
 * compared against SwitchedValue. YRepeaterButton clicks on press and then from its timer until
 * release.
 */
#include "gui/standard/YButton.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/standard/YXmlNumbers.h"

YButton::YButton(YControl* parent, const YString& name, const YContent& content)
    : YControlWithForwardGenerateDocCallback<YControlContent>(parent, name, content)
{
    SetControlType(static_cast<int>(YControlType::Button));
    SetFlag(YFlagHighlightOnHover);
    ActualiseStyleMetrics();
    OnContentChange(Content);
}

YButton::YButton(YControl* parent, const YString& name, int type) : YButton(parent, name, YContent())
{
    struct Standard
    {
        const char* Text;
        YStdIcon Icon;
        YModalValue Modal;
    };
    static const Standard standards[] = {
        {"Ok", YStdIcon::Ok, YModalValue::Ok},
        {"Cancel", YStdIcon::Cancel, YModalValue::Cancel},
        {"Close", YStdIcon::Cancel, YModalValue::Cancel},
        {"Yes", YStdIcon::Ok, YModalValue::Yes},
        {"No", YStdIcon::Cancel, YModalValue::No},
        {"Process", YStdIcon::Process, YModalValue::None},
    };
    // An out-of-range type leaves the button with empty content, no icon and modal value 0.
    if (type < 0 || type > 5)
        return;
    const Standard& standard = standards[type];
    YContentData& data = Content.Edit();
    data.SetText(YTranslateMessage(standard.Text));
    data.SetStdIcon(standard.Icon);
    data.TextFlags = 25;
    ModalValue = static_cast<int32_t>(standard.Modal);
    // Standard buttons are at least 24 high, whatever the style's minimum.
    MinimalClientSize.y = std::max(MinimalClientSize.y, 24);
}

void YButton::LoadXML(YXmlItem& element)
{
    YControlContent::LoadXML(element);
    int value = 0;
    if (ReadXmlInt(element, "switchable", value))
        SetFlag(YFlagButtonSwitchable, value != 0);
    if (ReadXmlInt(element, "unswitchable", value))
        SetFlag(YFlagButtonUnswitchable, value != 0);
    if (ReadXmlInt(element, "switched", value))
        SetSwitched(value != 0);
    if (ReadXmlInt(element, "switchedvalue", value))
        SetSwitchedValue(value);
    if (ReadXmlInt(element, "unswitchedvalue", value))
        SetUnswitchedValue(value);
    if (element.FindAttribute("modalvalue"))
    {
        // Matched without case against the position in this list: "Cancel" gives 2, and an unknown
        // name leaves 0.
        YString name = element.GetAttributeWithDefault("modalvalue", "");
        static const char* const names[] = {"none", "ok", "cancel", "yes", "no"};
        ModalValue = 0;
        for (int i = 0; i < 5; i++)
            if (name.EqualsNoCase(names[i]))
                ModalValue = i;
    }
    if (ReadXmlInt(element, "showbackground", value))
        SetShowBackground(value != 0);
}

bool YButton::IsSwitched() const
{
    YTreeLockGuard hold(this, false);
    // In a group the button is switched while the shared value equals its own SwitchedValue.
    if (GroupValue)
        return *GroupValue == SwitchedValue;
    return Switched.Get();
}

void YButton::SetSwitched(bool on)
{
    YTreeLockGuard hold(this, false);
    // In a group the argument is not consulted. An unchosen button becomes chosen; a chosen button
    // falls back to UnswitchedValue only when it is unswitchable; otherwise nothing changes.
    if (GroupValue)
    {
        if (*GroupValue != SwitchedValue)
            *GroupValue = SwitchedValue;
        else if (GetFlag(YFlagButtonUnswitchable))
            *GroupValue = UnswitchedValue;
        else
            return;
        // Every button of the group shows the new choice, the one chosen before as well.
        InvalidateGroup(GetWindow() ? GetWindow() : this);
        InvalidateVisibleArea();
        return;
    }
    // Outside a group, nothing is repainted when the state already matches.
    if (on != Switched.Get())
    {
        Switched.Set(on);
        Switched.MarkSet();
        InvalidateVisibleArea();
    }
}

void YButton::InvalidateGroup(YControl* root)
{
    // Walks the whole subtree under root depth first. Buttons belong to the same group when they
    // point at the very same integer.
    for (YControl* child : root->GetChildren())
    {
        if (auto* button = dynamic_cast<YButton*>(child); button && button->GroupValue == GroupValue)
            button->InvalidateVisibleArea();
        InvalidateGroup(child);
    }
}

bool YButton::IsPressed() const
{
    return IsSwitched() || GetFlag(YFlagButtonHeldByMouse) || GetFlag(YFlagButtonHeldByKey);
}

void YButton::SetSwitchedValue(int value)
{
    YTreeLockGuard hold(this, true);
    SwitchedValue = value;
    InvalidateVisibleArea();
}

void YButton::SetUnswitchedValue(int value)
{
    YTreeLockGuard hold(this, true);
    UnswitchedValue = value;
    InvalidateVisibleArea();
}

void YButton::BindSwitched(const YLinkedValue<bool>& binding)
{
    YTreeLockGuard hold(this, true);
    bool before = Switched.Get();
    bool wasOwn = Switched.IsOwn();
    // A linked binding makes the button follow it. An own binding that was set copies only its
    // value. An own unset binding returns the button to its own storage.
    if (!binding.IsOwn())
    {
        Switched.Bind(binding);
        Switched.MarkSet();
    }
    else if (binding.IsSet())
    {
        Switched.Set(binding.GetOwn());
        Switched.MarkSet();
    }
    else
    {
        Switched.BindOwn();
    }
    // Repaints only when the shown state or the kind of storage changed.
    if (before != Switched.Get() || wasOwn != Switched.IsOwn())
        InvalidateVisibleArea();
}

void YButton::BindGroupValue(int32_t* value)
{
    YTreeLockGuard hold(this, true);
    GroupValue = value;
    InvalidateVisibleArea();
}

void YButton::SetSwitchedContent(const YContent& content)
{
    YTreeLockGuard hold(this, true);
    SwitchedContent = content;
    OnContentChange(SwitchedContent);
    // The flag only chooses which content GetContent returns; RemoveSwitchedContent clears it and
    // keeps the stored content.
    SetFlag(YFlagButtonHasSwitchedContent);
    InvalidateVisibleArea();
}

void YButton::RemoveSwitchedContent()
{
    YTreeLockGuard hold(this, false);
    SetFlag(YFlagButtonHasSwitchedContent, false);
    InvalidateVisibleArea();
}

void YButton::SetShowBackground(bool show)
{
    SetControlType(static_cast<int>(show ? YControlType::Button : YControlType::NoBackground));
    ActualiseStyleMetrics();
}

void YButton::SetDefault()
{
    SetFlag(YFlagButtonDefault);
    SetFont(static_cast<int>(YStdFont::Bold));
    if (YControl* window = GetWindow())
        window->SetDefaultButton(this);
}

void YButton::Click(int x, int y)
{
    // The toggle happens before the click is posted, so click handlers see the new state.
    if (GetFlag(YFlagButtonSwitchable))
    {
        SetSwitched(!IsSwitched());
        PostOnChange();
    }
    YOnClickParams params;
    params.sender = this;
    params.x = x;
    params.y = y;
    ClickEvent.Post(&YEventProcessor::GetGlobal(), params);
    // A non-zero modal value ends the enclosing window's modal run after the click was posted;
    // without a window it is ignored.
    if (ModalValue != 0 && GetWindow())
        GetWindow()->EndModal(ModalValue);
}

void YButton::OnMouseUp(int x, int y)
{
    // A release outside the visible part of the button does not click, so dragging off the button
    // cancels the press.
    if (GetRectInWindow().Intersect(VisibleArea.Offset(WindowOffset)).Contains({x, y}))
        Click(x, y);
}

bool YButton::OnMessage(YWindowMessage& message)
{
    switch (message.type)
    {
        case YMsgLeftDown:
        // The second press of two quick clicks comes as a double click: it presses the button again.
        case YMsgLeftDoubleClick:
        {
            YTreeLockGuard hold(this, true);
            // The held flag makes IsPressed true, which gives the pressed look until the matching
            // release.
            SetFlag(YFlagButtonHeldByMouse);
            InvalidateVisibleArea();
            OnMouseDown(message.x, message.y);
            return true;
        }
        case YMsgLeftUp:
        {
            YTreeLockGuard hold(this, true);
            SetFlag(YFlagButtonHeldByMouse, false);
            InvalidateVisibleArea();
            OnMouseUp(message.x, message.y);
            return true;
        }
        case YMsgKeyDown:
        case YMsgKeyUp:
            // Return and Space press a focused button.
            if (message.key == YKeyReturn || message.key == YKeySpace)
            {
                YTreeLockGuard hold(this, true);
                bool down = message.type == YMsgKeyDown;
                SetFlag(YFlagButtonHeldByKey, down);
                InvalidateVisibleArea();
                // The base OnKeyUp clicks on release, so a key press acts like a mouse press: down
                // shows the press, up fires.
                if (down)
                    OnKeyDown(message.x, message.y);
                else
                    OnKeyUp(message.x, message.y);
                return true;
            }
            break;
        default: break;
    }
    return YControlContent::OnMessage(message);
}

bool YButton::BeginWindowDrag(YWindowMessage& message)
{
    // Return goes through the button's own message handling rather than the base's.
    if ((message.type == YMsgKeyDown || message.type == YMsgKeyUp) && message.key == YKeyReturn)
        return OnMessage(message);
    return YControlContent::BeginWindowDrag(message);
}

uint8_t YButton::GetVisualState()
{
    // Bit 8 is owned by the button: whatever the base reports, it is set exactly when IsPressed
    // holds.
    uint8_t state = YControlContent::GetVisualState() & ~8;
    if (IsPressed())
        state |= 8;
    return state;
}

bool YButton::PaintBackground(YDrawer& drawer)
{
    // Only a button without a background draws its own highlight; the others keep the base
    // painting.
    if (GetControlType() != static_cast<int>(YControlType::NoBackground))
        return YControlContent::PaintBackground(drawer);
    uint8_t state = GetVisualState();
    bool pressed = (state & 8) && !GetFlag(YFlagButtonNoPressedHighlight);
    SetFlag(YFlagButtonContrast, pressed);
    YColor color = drawer.GetStdColor(HighlightColor);
    if (pressed)
    {
        color.MakeContrasting();
        // Alpha scales as (A+1)*230/256: an opaque 255 becomes 230. The hover and idle branches
        // below give 30 and 10 for 255.
        color.A = static_cast<uint8_t>((color.A * 230 + 230) / 256);
    }
    else if (state & 4)
    {
        color.A = static_cast<uint8_t>((color.A * 30 + 30) / 256);
    }
    else if (GetFlag(YFlagButtonIdleHighlight))
    {
        color.A = static_cast<uint8_t>((color.A * 10 + 10) / 256);
    }
    else
    {
        return true;
    }
    drawer.FillRectangle({0, 0, Size.x - 1, Size.y - 1}, color, YColorOp::Alphablend);
    return true;
}

YStdCursor YButton::GetCursor(const YSize&)
{
    return YStdCursor::Link;
}

bool YButton::StoreState(YXmlItem& element)
{
    bool stored = YControlContent::StoreState(element);
    // Only switch-bearing buttons store "switched"; the result is also true when the base stored
    // something.
    if (GroupValue || GetFlag(YFlagButtonSwitchable))
    {
        element.SetAttributeInt("switched", IsSwitched() ? 1 : 0);
        stored = true;
    }
    return stored;
}

void YButton::LoadState(YXmlItem& element)
{
    YControlContent::LoadState(element);
    int value = 0;
    if (GroupValue)
    {
        // In a group only a stored non-zero value acts, choosing this button. A stored 0 leaves
        // the group as it is.
        if (ReadXmlInt(element, "switched", value) && value != 0)
            SetSwitched(true);
    }
    else if (GetFlag(YFlagButtonSwitchable))
    {
        bool on = IsSwitched();
        // A missing attribute keeps the current state.
        if (ReadXmlInt(element, "switched", value))
            on = value != 0;
        SetSwitched(on);
    }
}

void YButton::OnContentChange(YContent& content)
{
    content.Edit().Alignment = YAlignment::CenterCenter;
}

YContent YButton::GetContent()
{
    YTreeLockGuard hold(this, false);
    // Uses the button's own switch value, not the group comparison of IsSwitched.
    if (GetFlag(YFlagButtonHasSwitchedContent) && Switched.Get())
        return SwitchedContent;
    return Content;
}

YRepeaterButton::YRepeaterButton(YControl* parent, const YString& name, const YContent& content)
    : YButton(parent, name, content)
{
}

YRepeaterButton::~YRepeaterButton()
{
    StopTimer();
}

void YRepeaterButton::Start(int x, int y)
{
    // With both mouse and key held, the second press neither clicks nor restarts the timer.
    if (GetFlag(YFlagButtonHeldByMouse) && GetFlag(YFlagButtonHeldByKey))
        return;
    Click(x, y);
    CurrentInterval = FirstInterval;
    // Repeating guards OnRepeat against a timer tick that arrives after release.
    Repeating = true;
    StartTimer(CurrentInterval);
}

void YRepeaterButton::OnMouseDown(int x, int y)
{
    Start(x, y);
}
void YRepeaterButton::OnKeyDown(int x, int y)
{
    Start(x, y);
}

void YRepeaterButton::OnMouseUp(int, int)
{
    // The release only stops repeating; unlike YButton, it does not click again.
    Repeating = false;
    StopTimer();
}

void YRepeaterButton::OnKeyUp(int, int)
{
    Repeating = false;
    StopTimer();
}

void YRepeaterButton::OnRepeat()
{
    YTreeLockGuard hold(this, true);
    if (!Repeating)
        return;
    YVector2DT<int> point{0, 0};
    // The repeated click carries the current mouse position in the window, or 0,0 without a window
    // system.
    if (YWindows* windows = YWindows::Get())
        if (YWindowSystem* system = windows->GetWindowSystem())
            point = system->GetMousePositionInWindow(GetWindow());
    Click(point.x, point.y);
    // Each repeat shortens the period by a tenth, truncated, down to MinimumInterval: 200, 180,
    // 162, 145, 130, and so on until 40.
    CurrentInterval = std::max(MinimumInterval, static_cast<int32_t>(CurrentInterval * 0.9));
    StartTimer(CurrentInterval);
}
