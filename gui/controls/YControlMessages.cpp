// Message routing of YControl: the capture chain, the child under the pointer, the focus path,
// keyboard focus, enabling and visibility, hover, cursors, drag and drop and window drags.
#include "gui/controls/YControl.h"

#include "foundation/core/YException.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YDocumentation.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "module/YTabletMode.h"

#include <algorithm>

namespace
{

YWindowSystem* GetSystem()
{
    YWindows* windows = YWindows::Get();
    return windows ? windows->GetWindowSystem() : nullptr;
}

// This returns a reference to the single dragged-control slot kept by YWindows, so a write through
// it is seen by every control. Without YWindows, a local static slot is used.
YControl*& DraggedControl()
{
    static YControl* none = nullptr;
    YWindows* windows = YWindows::Get();
    return windows ? windows->DraggedControl : none;
}

// Escape closes a window of its own; a window embedded in a host's is the host's to close, and the
// key goes back to the host.
bool ClosesOnEscape(const YControl* window)
{
    return window->GetFlag(YFlagCloseOnEscape) && !window->GetFlag(YFlagEmbeddedWindow);
}

} // namespace

YControl* YControl::GetDraggedControl()
{
    return DraggedControl();
}

YControl* YControl::HitTestChildren(const YSize& point)
{
    YTreeLockGuard hold(this, false);
    // The caption's buttons lie over the rest.
    for (const auto* list : {&CaptionParts, &Children})
        for (YControl* child : *list)
        {
            if (!child->GetFlag(YFlagVisible))
                continue;
            // The point is in window coordinates; subtracting the child's WindowOffset gives the
            // child's own coordinates, in which VisibleArea is kept. The first visible child that
            // contains the point wins.
            YSize local{point.x - child->WindowOffset.x, point.y - child->WindowOffset.y};
            if (child->VisibleArea.Contains(local))
                return child;
        }
    return nullptr;
}

bool YControl::IsEnabled() const
{
    if (!GetFlag(YFlagEnabled))
        return false;
    // The walk goes up to the root. Every ancestor must be enabled, and a child that is neither
    // independent nor a caption part also needs its parent's YFlagChildrenEnabled.
    for (const YControl* child = this; child->Parent; child = child->Parent)
    {
        const YControl* parent = child->Parent;
        if (!child->GetFlag(YFlagIndependent) && !child->GetFlag(YFlagCaptionPart) &&
            !parent->GetFlag(YFlagChildrenEnabled))
            return false;
        if (!parent->GetFlag(YFlagEnabled))
            return false;
    }
    return true;
}

int YControl::ProcessMessage(YWindowMessage& message)
{
    YStyle* style = GetStyle();
    int result = 0;
    // This relies on the order of message types. Values from YMsgKeyDown up take the keyboard
    // path, with those up to YMsgCharacter being keyboard messages proper; all lower values are
    // mouse messages, routed by RouteMouse.
    if (message.type >= YMsgKeyDown)
    {
        YTreeLockGuard hold(this, true);
        result = style->PreProcessMessage(this, message);
        if (result != 0)
            return result;
        bool keyboard = message.type <= YMsgCharacter;
        if (keyboard)
        {
            result = PreProcessMessage(message);
            if (result != 0)
                return result;
        }
        // While the window has a focused control, keyboard messages are passed down the
        // FocusPathChild chain built by SetFocusedControl, one level per call, instead of being
        // handled here.
        if (keyboard && Window->Focused && FocusPathChild)
        {
            result = FocusPathChild->ProcessMessage(message);
        }
        else
        {
            result = OnMessage(message) ? 1 : 0;
            if (message.type == YMsgActivate)
            {
                // A non-null sender marks activation. A null sender means deactivation, which also
                // sends focus loss straight to the focused control through OnMessage.
                if (message.sender)
                {
                    SetFlag(YFlagActive);
                }
                else
                {
                    if (Window->Focused && Window->Focused != this)
                    {
                        YWindowMessage lost;
                        lost.type = YMsgFocusLost;
                        Window->Focused->OnMessage(lost);
                    }
                    SetFlag(YFlagActive, false);
                }
            }
            if ((message.type == YMsgFocusGained || message.type == YMsgFocusLost) && !GetFlag(YFlagStateFromParent))
                InvalidateVisibleArea();
        }
        if (result != 0)
            return result;
    }
    else
    {
        // When RouteMouse returns false, the shortcut and window-drag tail still runs with result
        // 0.
        if (!RouteMouse(message))
            result = 0;
        else
            return 1;
    }
    // Tail: keyboard shortcuts, then the window's default buttons and the window itself.
    if (result == 0 && message.type == YMsgKeyUp)
        result = HandleShortcut(message, false, false) ? 1 : 0;
    // A key-up match only consumes the message (post is false), while a key-down match posts the
    // shortcut's event.
    if (result == 0 && message.type == YMsgKeyDown)
        result = HandleShortcut(message, false, true) ? 1 : 0;
    if (IsWindow() && result == 0)
    {
        // A copy of DefaultButtons is iterated, so the loop is unaffected if the list changes
        // while a button starts a drag. Buttons are tried before the window itself.
        for (YControl* button : std::vector<YControl*>(DefaultButtons))
            if (button->BeginWindowDrag(message))
            {
                result = 1;
                break;
            }
        if (result == 0)
            result = BeginWindowDrag(message) ? 1 : 0;
    }
    // F1 or Command+H shows the help of the control under the pointer.
    if (IsWindow() && GetFlag(YFlagHelpKey) && message.type == YMsgKeyDown &&
        (message.key == YKeyF1 || (message.key == 'H' && (message.modifiers & YModCommand))))
    {
        // The pointer as the window system has it now: a key's own position may come from
        // another window (a host that hands the key on).
        YSize point{message.x, message.y};
        if (YWindowSystem* system = GetSystem(); system && GetFlag(YFlagNativeWindow))
            point = system->GetMousePositionInWindow(this);
        // ControlAtPoint returns at least the window itself, so target is never null.
        YControl* target = ControlAtPoint(point);
        target->ShowHelp(0, target);
    }
    // When the window has YFlagCaptionOnlyMoving, mouse messages up to button-down are reported as
    // handled for every control that is not independent.
    if (message.type <= YMsgMiddleDown && !GetFlag(YFlagIndependent) && Window->GetFlag(YFlagCaptionOnlyMoving))
        result = 1;
    return result;
}

YControl* YControl::ControlAtPoint(const YSize& point)
{
    YControl* target = this;
    // The search descends into the hit child at each level until no child contains the point.
    while (YControl* child = target->HitTestChildren(point))
        target = child;
    return target;
}

void YControl::OnHelpButtonClick(YOnClickParams*)
{
    uint8_t modifiers = GetKeyboardModifiers();
    YWindows* windows = YWindows::Get();
    uint8_t all = YModCommand | YModOption | YModShift;
    // With documentation switched on, holding Command, Option and Shift together generates
    // documentation instead of showing help.
    if (windows && windows->DocumentationSwitch && (modifiers & all) == all)
    {
        YDocumentation::GeneratePdf(this, YString());
        return;
    }
    ShowHelp(1, this);
}

bool YControl::RouteMouse(YWindowMessage& message)
{
    YTreeLockGuard hold(this, true);
    YSize point{message.x, message.y};
    YControl* child = HitTestChildren(point);
    // The hit test is taken before any hover or capture change, and the child only counts if it is
    // enabled and takes input.
    bool childTakes = child && child->IsEnabled() && child->GetFlag(YFlagReceivesInput);
    if (message.type <= YMsgWheel)
        UpdateHover(point);
    // The style can consume the message outright. A nonzero answer from the control's own
    // PreProcessMessage returns false, so ProcessMessage still runs its tail.
    if (GetStyle()->PreProcessMessage(this, message) != 0)
        return true;
    if (PreProcessMessage(message) != 0)
        return false;
    // A capturing child gets every mouse message, wherever the pointer is.
    if (CapturingChild)
        return CapturingChild->ProcessMessage(message) != 0;
    bool passed = false;
    if (childTakes && child->IsVisible() && !HoldsMouseCapture())
    {
        passed = true;
        if (child->ProcessMessage(message) != 0)
            return true;
    }
    bool result = HandleOwnMouse(message);
    // When a child saw the message, the cursor is left to that child.
    if (!passed)
        UpdateCursor();
    return result;
}

bool YControl::HandleOwnMouse(YWindowMessage& message)
{
    // OnOwnMouse runs once before dispatch with false and once after it with true.
    OnOwnMouse(message, false);
    const bool result = DispatchOwnMouse(message);
    OnOwnMouse(message, true);
    return result;
}

bool YControl::DispatchOwnMouse(YWindowMessage& message)
{
    YSize local{message.x - WindowOffset.x, message.y - WindowOffset.y};
    switch (message.type)
    {
        case YMsgLeftUp:
            // A release during a drag ends it here. The slot is cleared first, the drop is offered
            // to this control, and its outcome is reported to the dragged control. Both controls
            // then drop their held state and capture.
            if (DraggedControl())
            {
                YControl* dragged = DraggedControl();
                DraggedControl() = nullptr;
                try
                {
                    bool accepted = Drop(dragged, local);
                    dragged->OnDragFinished(this, local, accepted);
                    dragged->SetFlag(YFlagLeftHeld, false);
                    dragged->ReleaseMouse();
                }
                catch (const YException&)
                {
                }
                catch (...)
                {
                    ReportSystemException(MakeSystemExceptionText("YControl::FinishDragDrop"));
                }
                SetFlag(YFlagLeftHeld, false);
                ReleaseMouse();
                return true;
            }
            // A button release is handled only by a control that saw the matching press; any other
            // control returns false.
            if (!GetFlag(YFlagLeftHeld))
                return false;
            break;
        case YMsgRightUp:
            if (!GetFlag(YFlagRightHeld))
                return false;
            break;
        case YMsgMiddleUp:
            if (!GetFlag(YFlagMiddleHeld))
                return false;
            break;
        case YMsgMouseMove:
            if (DraggedControl())
                DragOver(DraggedControl(), local);
            break;
        default: break;
    }
    // Held buttons are added to the message's modifiers, so OnMessage sees them.
    if (GetFlag(YFlagLeftHeld))
        message.modifiers |= YModLeftButton;
    if (GetFlag(YFlagRightHeld))
        message.modifiers |= YModRightButton;
    if (GetFlag(YFlagMiddleHeld))
        message.modifiers |= YModMiddleButton;
    bool repaint = GetFlag(YFlagHighlightOnHover) && !GetFlag(YFlagStateFromParent);
    // Button state.
    switch (message.type)
    {
        case YMsgLeftDown:
        case YMsgRightDown:
        case YMsgMiddleDown:
            SetFocus();
            // A link posts OnPress when pressed inside its inner rectangle. Capture is taken for
            // every press except a left press with YFlagNoCaptureOnLeftPress, so the later release
            // comes back to this control.
            if (message.type == YMsgLeftDown && GetFlag(YFlagLink) && InnerRect.Contains(local))
                PostClick(OnPress, message);
            if (message.type != YMsgLeftDown || !GetFlag(YFlagNoCaptureOnLeftPress))
                CaptureMouse();
            SetFlag(message.type == YMsgLeftDown    ? YFlagLeftHeld
                    : message.type == YMsgRightDown ? YFlagRightHeld
                                                    : YFlagMiddleHeld);
            if (repaint)
                InvalidateVisibleArea();
            break;
        case YMsgLeftDoubleClick:
        case YMsgRightDoubleClick:
        case YMsgMiddleDoubleClick:
            CaptureMouse();
            SetFlag(message.type == YMsgLeftDoubleClick    ? YFlagLeftHeld
                    : message.type == YMsgRightDoubleClick ? YFlagRightHeld
                                                           : YFlagMiddleHeld);
            if (repaint)
                InvalidateVisibleArea();
            break;
        case YMsgMouseEnter:
            if (repaint)
                InvalidateVisibleArea();
            break;
        default: break;
    }
    bool result = OnMessage(message);
    // Click events.
    switch (message.type)
    {
        case YMsgLeftUp:
        case YMsgRightUp:
        case YMsgMiddleUp:
        {
            SetFlag(message.type == YMsgLeftUp    ? YFlagLeftHeld
                    : message.type == YMsgRightUp ? YFlagRightHeld
                                                  : YFlagMiddleHeld,
                    false);
            ReleaseMouse();
            if (repaint)
                InvalidateVisibleArea();
            // A click is posted only when the release lies inside InnerRect, in control
            // coordinates.
            if (InnerRect.Contains(local))
                PostClick(message.type == YMsgLeftUp    ? OnClick
                          : message.type == YMsgRightUp ? OnRightClick
                                                        : OnMiddleClick,
                          message);
            break;
        }
        case YMsgLeftDoubleClick:
        case YMsgRightDoubleClick:
        case YMsgMiddleDoubleClick:
            // A left double click on the caption also collapses or maximises, as
            // OnCaptionDoubleClick decides.
            if (message.type == YMsgLeftDoubleClick && CaptionType != 0 &&
                GetStyle()->GetCaptionRect(this).Contains(local))
                OnCaptionDoubleClick(message);
            if (InnerRect.Contains(local))
                PostClick(message.type == YMsgLeftDoubleClick    ? OnDoubleClick
                          : message.type == YMsgRightDoubleClick ? OnRightDoubleClick
                                                                 : OnMiddleDoubleClick,
                          message);
            break;
        case YMsgMouseLeave:
            // Leaving clears all held buttons, so a later release here returns early without a
            // click.
            SetFlag(YFlagLeftHeld, false);
            SetFlag(YFlagRightHeld, false);
            SetFlag(YFlagMiddleHeld, false);
            if (repaint)
                InvalidateVisibleArea();
            break;
        default: break;
    }
    return result;
}

void YControl::OnCaptionDoubleClick(const YWindowMessage& message)
{
    YOnClickParams params;
    params.sender = this;
    params.x = message.x;
    params.y = message.y;
    // Collapsing takes precedence; otherwise only a top-level window with caption bit 2 maximises.
    if (GetFlag(YFlagCollapsable))
        OnCollapseButton(&params);
    else if (IsWindow() && !Parent && (CaptionFlags & 2))
        OnMaximizeButton(&params);
}

void YControl::PostClick(YClickEvent& event, const YWindowMessage& message)
{
    // With no handler, nothing is posted; otherwise the event is posted to the global event
    // processor rather than called here.
    if (event.GetHandlerCount() == 0)
        return;
    YOnClickParams params;
    params.sender = this;
    params.x = message.x;
    params.y = message.y;
    event.Post(&YEventProcessor::GetGlobal(), params);
}

int YControl::PreProcessMessage(YWindowMessage& message)
{
    switch (message.type)
    {
        case YMsgLeftDown:
        case YMsgRightDown:
        // Any button press cancels a pending drag and drop.
        case YMsgMiddleDown: DraggedControl() = nullptr; return 0;
        case YMsgLeftUp:
            // During a window drag, the window consumes the release and the moves itself, before
            // any child sees them.
            if (IsWindow() && GetFlag(YFlagWindowDrag))
            {
                EndWindowDrag({message.x, message.y});
                OnMessage(message);
                return 1;
            }
            return 0;
        case YMsgMouseMove:
            if (IsWindow() && GetFlag(YFlagWindowDrag))
            {
                YSize point{message.x, message.y};
                if (GetFlag(YFlagMoving))
                {
                    // A move shifts the window by the pointer's distance from DragOrigin; a resize
                    // updates the drag rectangle and applies it at once.
                    MoveWindow(Position.x + point.x - DragOrigin.x, Position.y + point.y - DragOrigin.y);
                }
                else
                {
                    UpdateDragRect(point);
                    TakeDragFrame();
                }
                OnMessage(message);
                return 1;
            }
            return 0;
        case YMsgKeyDown: UpdateCursor(); return HandleShortcut(message, true, true) ? 1 : 0;
        case YMsgKeyUp: UpdateCursor(); return HandleShortcut(message, true, false) ? 1 : 0;
        default: return 0;
    }
}

bool YKeyboardShortcut::Matches(int key, uint8_t modifiers) const
{
    if (key != Key)
        return false;
    // With other modifiers allowed, the required ones only need to be present. For example, a
    // shortcut requiring Command matches a press of Command plus Shift. Otherwise the modifiers
    // must be exactly equal, and that same press would not match.
    return OtherModifiersAllowed ? (modifiers & Modifiers) == Modifiers : modifiers == Modifiers;
}

bool YControl::HandleShortcut(const YWindowMessage& message, bool preProcessing, bool post)
{
    uint8_t modifiers = message.modifiers;
    // Mouse-button bits are ignored for posted shortcuts.
    if (post)
        modifiers &= ~(YModLeftButton | YModMiddleButton | YModRightButton);
    for (YKeyboardShortcut& shortcut : Shortcuts)
    {
        // The first shortcut of the matching phase wins. Without posting, a match still returns
        // true, so the message counts as handled.
        if (shortcut.PreProcessing != preProcessing || !shortcut.Matches(message.key, modifiers))
            continue;
        if (post)
        {
            YOnKeyboardShortcutParams params;
            params.sender = this;
            params.key = message.key;
            params.modifiers = modifiers;
            params.x = message.x;
            params.y = message.y;
            params.preProcessing = preProcessing;
            shortcut.Event->Post(&YEventProcessor::GetGlobal(), params);
        }
        return true;
    }
    return false;
}

void YControl::EndWindowDrag(const YSize& point)
{
    YTreeLockGuard hold(this, true);
    // When resizing, the final pointer position is applied before the drag state and capture are
    // cleared.
    if (!GetFlag(YFlagMoving))
    {
        UpdateDragRect(point);
        TakeDragFrame();
    }
    SetFlag(YFlagMoving, false);
    SetFlag(YFlagWindowDrag, false);
    DragBorders = 0;
    ReleaseMouse();
}

void YControl::TakeDragFrame()
{
    // A window with a fixed position only takes the new size; otherwise the whole dragged frame,
    // starting at DragOrigin, is applied.
    if (GetFlag(YFlagPositionFixed))
        SetSize(DragSize);
    else
        SetRect({DragOrigin, {DragOrigin.x + DragSize.x - 1, DragOrigin.y + DragSize.y - 1}});
}

bool YControl::OnMessage(YWindowMessage& message)
{
    if (message.type == YMsgKeyDown)
    {
        switch (message.key)
        {
            // Tab moves forward and Shift+Tab moves back; left and up go back, right and down go
            // forward. Each key is consumed even when no other control takes focus.
            case YKeyTab: FocusNext(this, !(message.modifiers & YModShift)); return true;
            case YKeyLeft:
            case YKeyUp: FocusNext(this, false); return true;
            case YKeyRight:
            case YKeyDown: FocusNext(this, true); return true;
            case YKeyEscape:
                // Escape first cancels a drag and drop, reporting it as not accepted. Only then
                // may it close the window, and the key is consumed even if CanClose refuses.
                if (DraggedControl())
                {
                    DraggedControl() = nullptr;
                    OnDragFinished(this, {0, 0}, false);
                    return true;
                }
                if (ClosesOnEscape(Window))
                {
                    if (Window->CanClose())
                        Window->Close();
                    return true;
                }
                return false;
            default: return false;
        }
    }
    if (message.type == YMsgKeyUp)
    {
        switch (message.key)
        {
            // Key-ups of the keys handled on key-down are consumed too, matching the key-down
            // handling.
            case YKeyTab:
            case YKeyLeft:
            case YKeyUp:
            case YKeyRight:
            case YKeyDown: return true;
            case YKeyEscape: return ClosesOnEscape(Window);
            default: return false;
        }
    }
    // A running modal popup ends with value 2 when its window is deactivated and no top modal
    // window is found.
    if (message.type == YMsgActivate && !message.sender && IsWindow() && GetFlag(YFlagModalRun) &&
        GetFlag(YFlagPopup) && !FindTopModalWindow())
        EndModal(2);
    return false;
}

bool YControl::BeginWindowDrag(YWindowMessage& message)
{
    if (message.type != YMsgLeftDown || !IsWindow())
        return false;
    YSize point{message.x, message.y};
    // Border resizing is tried before moving, and it is skipped for collapsed windows and for
    // those with a background bitmap. Either start drops the capturing child.
    if (!IsCollapsed() && !BackgroundBitmap && (GetFlag(YFlagResizableX) || GetFlag(YFlagResizableY)))
    {
        int borders = HitTestBorder(point);
        if (borders != 0)
        {
            CapturingChild = nullptr;
            StartResize(point, borders);
            return true;
        }
    }
    if (GetFlag(YFlagMovable) && !GetFlag(YFlagPositionFixed) &&
        (!GetFlag(YFlagCaptionOnlyMoving) || GetStyle()->IsInDragArea(this, point)))
    {
        CapturingChild = nullptr;
        StartMove(point);
        return true;
    }
    return false;
}

bool YControl::CanTakeFocus() const
{
    YWindowSystem* system = GetSystem();
    // While a native window is not shown, a control that is not visible may still take focus.
    bool shown = Window->GetFlag(YFlagNativeWindow) && system && system->IsVisible(Window);
    return GetFlag(YFlagTabStop) && IsEnabled() && GetFlag(YFlagReceivesInput) && (IsVisible() || !shown);
}

void YControl::SetFocusedControl(YControl* control)
{
    Window->Focused = control;
    if (!control)
        return;
    // Every ancestor's FocusPathChild is pointed at the branch leading to the focused control, and
    // the focused control's own link is cleared, which ends the chain.
    control->FocusPathChild = nullptr;
    for (YControl* child = control; child->Parent; child = child->Parent)
        child->Parent->FocusPathChild = child;
}

void YControl::SetFocus()
{
    YTreeLockGuard hold(this, true);
    // A window comes to the front even when it cannot take focus.
    if (IsWindow())
        BringToFront();
    if (Window->Focused == this || !CanTakeFocus())
        return;
    YControl* old = Window->Focused;
    // The new focus is recorded before the old control hears of its loss, so its handlers already
    // see the new focused control.
    SetFocusedControl(this);
    if (old)
    {
        YWindowMessage lost;
        lost.type = YMsgFocusLost;
        old->ProcessMessage(lost);
    }
    YWindowMessage gained;
    gained.type = YMsgFocusGained;
    ProcessMessage(gained);
}

bool YControl::FocusNext(YControl* from, bool forward)
{
    YTreeLockGuard hold(this, true);
    YControl* current = from;
    for (;;)
    {
        // The walk follows NextTab or PreviousTab links until a control takes focus. A missing
        // link fails. Coming back round to from refocuses it if it can, and still returns false.
        YControl* next = forward ? current->NextTab : current->PreviousTab;
        if (!next)
            return false;
        if (next == from)
        {
            if (from->CanTakeFocus())
                from->SetFocus();
            return false;
        }
        if (next->CanTakeFocus())
        {
            next->SetFocus();
            return true;
        }
        current = next;
    }
}

// True when the focused control is this control or one of its descendants.
static bool ContainsFocus(const YControl* control)
{
    const YControl* focused = control->GetWindow()->GetFocusedControl();
    for (; focused; focused = focused->GetParent())
        if (focused == control)
            return true;
    return false;
}

void YControl::SetEnabled(bool enabled)
{
    YTreeLockGuard hold(this, true);
    if (GetFlag(YFlagEnabled) == enabled)
        return;
    SetFlag(YFlagEnabled, enabled);
    InvalidateVisibleArea();
    // A linked label is enabled and disabled along with its control.
    if (LinkedLabel)
        LinkedLabel->SetEnabled(enabled);
    // Focus leaves a disabled subtree for the next tab stop.
    if (!enabled && ContainsFocus(this))
        FocusNext(this, true);
}

static void NotifyHidden(YControl* control, YRenderer* renderer)
{
    // The renderer is told first, then the hidden hook and message run, then each visible child is
    // handled, depth first.
    if (renderer)
        renderer->OnControlHidden(control);
    YWindowMessage message;
    message.type = YMsgHidden;
    control->OnHidden();
    control->OnMessage(message);
    for (YControl* child : control->GetChildren())
        if (child->GetFlag(YFlagVisible))
            NotifyHidden(child, renderer);
}

void YControl::SetVisible(bool visible)
{
    YTreeLockGuard hold(this, true);
    if (GetFlag(YFlagVisible) == visible)
        return;
    bool wasVisible = IsVisible();
    // The visible area is invalidated while the control is still visible, before the flag changes.
    if (!visible && wasVisible)
        InvalidateVisibleArea();
    SetFlag(YFlagVisible, visible);
    if (LinkedLabel)
        LinkedLabel->SetVisible(visible);
    // Hidden notifications go out only when IsVisible held before the change.
    if (wasVisible && !visible)
        NotifyHidden(this, Window->Renderer.get());
    if (!Window->GetFlag(YFlagPrepared))
        return;
    if (!visible && ContainsFocus(this))
        FocusNext(this, true);
    if (Parent && Parent->IsVisible())
    {
        // A control placed by a layout, or the parent's client control, changes the parent's
        // arrangement and forces a relayout; a free control only repaints its old rectangle.
        if (PlacingLayout || Parent->ClientControl == this)
            Parent->Relayout();
        else
            Parent->InvalidateRect(GetRectInParent());
        if (visible)
            RecomputeRects();
    }
    else if (!Parent)
    {
        InvalidateVisibleArea();
    }
}

int YControl::AddDefaultButton(YControl* button)
{
    YTreeLockGuard hold(this, true);
    auto& buttons = Window->DefaultButtons;
    auto found = std::find(buttons.begin(), buttons.end(), button);
    // Adding a button twice returns its first index.
    if (found != buttons.end())
        return static_cast<int>(found - buttons.begin());
    buttons.push_back(button);
    return static_cast<int>(buttons.size()) - 1;
}

// Hover.
void YControl::UpdateHover(const YSize& point)
{
    // Hover is frozen while a child captures the mouse, while the window is being dragged, or
    // while this control holds the capture.
    if (CapturingChild || (IsWindow() && GetFlag(YFlagWindowDrag)) || HoldsMouseCapture())
        return;
    YControl* child = HitTestChildren(point);
    if (HoveredChild != child)
    {
        YControl* old = HoveredChild;
        HoveredChild = child;
        if (old)
            old->OnMouseLeave();
    }
    YWindowSystem* system = GetSystem();
    YSize local{point.x - WindowOffset.x, point.y - WindowOffset.y};
    // A top-level control counts as hovered whenever the window system tracks hover itself;
    // otherwise the point must fall inside VisibleArea.
    bool over = (system && (system->GetCapabilities() & YCapHoverTracked) && !Parent) || VisibleArea.Contains(local);
    if (over && !GetFlag(YFlagMouseOver))
    {
        SetFlag(YFlagMouseOver);
        if (Parent)
            Parent->HoveredChild = this;
        OnMouseEnter();
        YWindowMessage message;
        message.type = YMsgMouseEnter;
        message.x = point.x;
        message.y = point.y;
        // Entering sets HoveredChild on the parent and sends a YMsgMouseEnter through
        // HandleOwnMouse, so hover highlighting repaints.
        HandleOwnMouse(message);
    }
    else if (!over && GetFlag(YFlagMouseOver))
    {
        SetFlag(YFlagMouseOver, false);
        OnMouseLeave();
    }
}

void YControl::OnMouseLeave()
{
    // Leave is sent down the hovered chain first, so the deepest hovered control leaves before its
    // ancestors.
    if (HoveredChild)
    {
        YControl* child = HoveredChild;
        HoveredChild = nullptr;
        child->OnMouseLeave();
    }
    // A top-level control not marked as hovered stops here; a child always goes on to send
    // YMsgMouseLeave.
    if (!GetFlag(YFlagMouseOver) && !Parent)
        return;
    SetFlag(YFlagMouseOver, false);
    CapturingChild = nullptr;
    if (Parent && Parent->HoveredChild == this)
        Parent->HoveredChild = nullptr;
    YWindowMessage message;
    message.type = YMsgMouseLeave;
    HandleOwnMouse(message);
}

void YControl::CancelMouseOver()
{
    YTreeLockGuard hold(this, true);
    if (CapturingChild)
        CapturingChild->CancelMouseOver();
    SetFlag(YFlagMouseOver, false);
    CapturingChild = nullptr;
    // Hover flags are cleared along the whole HoveredChild chain without sending leave messages.
    for (YControl* walk = this; walk;)
    {
        YControl* next = walk->HoveredChild;
        walk->HoveredChild = nullptr;
        walk->SetFlag(YFlagMouseOver, false);
        walk = next;
    }
}

// Capture.
void YControl::CaptureMouse()
{
    YTreeLockGuard hold(this, true);
    CapturingChild = nullptr;
    // Every ancestor points CapturingChild and HoveredChild at the branch leading here, so
    // RouteMouse sends all mouse messages down this path. The native window also takes the system
    // capture.
    for (YControl* child = this; child->Parent; child = child->Parent)
    {
        child->Parent->CapturingChild = child;
        child->Parent->HoveredChild = child;
    }
    YWindowSystem* system = GetSystem();
    if (Window->GetFlag(YFlagNativeWindow) && system)
        system->SetCapture(Window, true);
}

void YControl::ReleaseMouse()
{
    YTreeLockGuard hold(this, true);
    // The capture chain is cleared on every ancestor; this control's own CapturingChild is left as
    // it is.
    for (YControl* parent = Parent; parent; parent = parent->Parent)
        parent->CapturingChild = nullptr;
    YWindowSystem* system = GetSystem();
    if (Window->GetFlag(YFlagNativeWindow) && system)
        system->SetCapture(Window, false);
}

// Cursors.
YStdCursor YControl::GetCursor(const YSize& point)
{
    // A drag in progress shows the move cursor everywhere.
    if (DraggedControl())
        return YStdCursor::Move;
    if (IsWindow())
    {
        int borders = HitTestBorder(point);
        bool horizontal = borders & (YBorderLeft | YBorderRight);
        bool vertical = borders & (YBorderTop | YBorderBottom);
        if (horizontal && vertical)
            return YStdCursor::Size;
        if (horizontal)
            return YStdCursor::ArrowLR;
        if (vertical)
            return YStdCursor::ArrowUD;
    }
    if (GetFlag(YFlagLink))
        return YStdCursor::Link;
    // A control that takes its state from its parent also takes the parent's cursor, with the
    // point moved into the parent's coordinates.
    if (GetFlag(YFlagStateFromParent) && Parent)
        return Parent->GetCursor(
            {point.x + WindowOffset.x - Parent->WindowOffset.x, point.y + WindowOffset.y - Parent->WindowOffset.y});
    return YStdCursor::Arrow;
}

void YControl::UpdateCursor()
{
    YWindowSystem* system = GetSystem();
    if (!Window->GetFlag(YFlagNativeWindow) || !system)
        return;
    YWindows* windows = YWindows::Get();
    YSize point = system->GetMousePositionInWindow(Window);
    YStdCursor cursor;
    if (Window->VisibleArea.Contains(point))
    {
        // A forced cursor overrides everything else. An inactive window shows the arrow, except an
        // embedded one while plugin keyboard input is off.
        if (windows->ForcedCursor >= 0)
        {
            cursor = static_cast<YStdCursor>(windows->ForcedCursor);
        }
        else if (!Window->GetFlag(YFlagActive) &&
                 (windows->EnablePluginKeyboardInput || !Window->GetFlag(YFlagEmbeddedWindow)))
        {
            cursor = YStdCursor::Arrow;
        }
        else
        {
            YControl* target = Window->ControlAtPoint(point);
            cursor = target->GetCursor({point.x - target->WindowOffset.x, point.y - target->WindowOffset.y});
        }
    }
    else if (Window->GetFlag(YFlagWindowDrag) && !Window->GetFlag(YFlagMoving) && Window->DragBorders)
    {
        // Outside the window, a resize drag keeps showing the border cursor; in every other case
        // the system cursor is restored.
        bool horizontal = Window->DragBorders & (YBorderLeft | YBorderRight);
        bool vertical = Window->DragBorders & (YBorderTop | YBorderBottom);
        cursor = horizontal && vertical ? YStdCursor::Size : horizontal ? YStdCursor::ArrowLR : YStdCursor::ArrowUD;
    }
    else
    {
        system->ResetCursor(Window);
        return;
    }
    system->SetCursor(Window, nullptr, cursor);
}

// Drag and drop.
void YControl::BeginDragDrop()
{
    try
    {
        // The global slot is set and capture is released, so later moves reach whichever control
        // is under the pointer through DragOver, and the release reaches it through Drop.
        DraggedControl() = this;
        CapturingChild = nullptr;
        ReleaseMouse();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YControl::StartDragDrop"));
    }
}

bool YControl::DropFiles(const std::vector<YString>& paths)
{
    YTreeLockGuard hold(this, true);
    if (!IsInputAllowed())
        return false;
    YWindowSystem* system = GetSystem();
    YSize point = system ? system->GetMousePositionInWindow(Window) : YSize{0, 0};
    YControl* target = Window;
    // Files go to the deepest control under the pointer, or to its nearest ancestor that accepts
    // files; only the first such control is asked.
    while (YControl* child = target->HitTestChildren(point))
        target = child;
    for (YControl* control = target; control; control = control->Parent)
        if (control->GetFlag(YFlagAcceptsFiles))
            return control->AcceptFiles(paths);
    return false;
}

void YControl::OnHelpButtonRightClick(YOnClickParams*)
{
    if (!Window->GetFlag(YFlagNativeWindow))
        return;
    uint8_t modifiers = GetKeyboardModifiers();
    // Command and Shift without Option save a screenshot of the window; a failure is shown in an
    // error dialog.
    if ((modifiers & (YModCommand | YModShift)) == (YModCommand | YModShift) && !(modifiers & YModOption))
    {
        try
        {
            YDocumentation::SaveWindowScreenshot(this);
        }
        catch (const YException& error)
        {
            ShowErrorDialog(error.GetMessage(), this, YString());
        }
    }
}

bool YControl::SetCursorPosition(const YVector2DT<int>& point)
{
    // Moving the pointer is refused in tablet mode. Otherwise the window system's answer is
    // returned, which is false when there is no window system or no window.
    if (YTabletMode::IsEnabled())
        return false;
    YWindows* windows = YWindows::Get();
    YWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
    return system != nullptr && GetWindow() != nullptr && system->SetMousePosition(GetWindow(), point);
}
