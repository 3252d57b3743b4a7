// Top-level windows of YControl: creation, set-up, showing, modal runs, closing, owners, moving
// and resizing with the mouse.
#include "gui/controls/YControl.h"

#include "foundation/core/YException.h"
#include "foundation/threads/YERWLock.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"

#include <algorithm>

namespace
{

YWindowSystem* GetSystem()
{
    YWindows* windows = YWindows::Get();
    return windows ? windows->GetWindowSystem() : nullptr;
}

// Searches the owned windows depth first for a visible one in a modal run.
YControl* FindVisibleModalWindow(YControl* window)
{
    YWindowSystem* system = GetSystem();
    for (YControl* owned : window->GetOwnedWindows())
    {
        if (owned->GetFlag(YFlagModalRun) && system && system->IsVisible(owned))
            return owned;
        if (YControl* found = FindVisibleModalWindow(owned))
            return found;
    }
    return nullptr;
}

// Holds the prepared flag of a window off for a scope.
class PreparedOff
{
public:
    explicit PreparedOff(YControl* window) : Window(window), Was(window->GetFlag(YFlagPrepared))
    {
        window->SetFlag(YFlagPrepared, false);
    }
    ~PreparedOff() { Window->SetFlag(YFlagPrepared, Was); }

private:
    YControl* Window;
    bool Was;
};

} // namespace

// Throws before changing any state when no window system is installed. The owner is reduced to its
// top-level window and is kept only if that window already has a native window, in which case its
// style is inherited. Size is scaled by the style and clamped to at least 1 per axis, while the
// native window is asked for at least 16 per axis.
void YControl::CreateWindow(YControl* owner, const YString& title, int flags, const YSize& position, const YSize& size,
                            bool embedded)
{
    YWindowSystem* system = GetSystem();
    if (!system)
        throw YException("Windows can only be created while a window system is installed.");
    // A fresh tree lock is created on every call and replaces any existing one, before the guard
    // below takes it.
    TreeLock = std::make_unique<YERWLock>();
    YControl* ownerWindow = owner ? owner->Window : nullptr;
    if (ownerWindow && ownerWindow->GetFlag(YFlagNativeWindow))
    {
        if (ownerWindow->Style)
            SetStyle(ownerWindow->Style);
    }
    else
    {
        ownerWindow = nullptr;
    }
    Window = this;
    SetFlag(YFlagMovable);
    SetFlag(YFlagResizableX);
    SetFlag(YFlagResizableY);
    SetFlag(YFlagTabStop, false);
    SetFlag(YFlagModalRun, false);
    // A control type of 0 or 20 is kept and any other value becomes 2; a caption type of 0 becomes
    // 3.
    if (ControlType != 0 && ControlType != 20)
        ControlType = 2;
    if (CaptionType == 0)
        CaptionType = 3;
    Position = position;
    YStyle* style = GetStyle();
    // Example: a request that scales to 10x0 is stored as 10x1, and the native window at the next
    // call is asked for 16x16 while Size stays 10x1.
    Size = {std::max(1, style->ScaleX(size.x)), std::max(1, style->ScaleY(size.y))};
    YTreeLockGuard hold(this, true);
    Text = title;
    system->CreateWindow(this, title, flags, Position, {std::max(16, Size.x), std::max(16, Size.y)}, embedded);
    SetFlag(YFlagEmbeddedWindow, embedded);
    // A renderer set earlier is kept; only a missing one is replaced with a bitmap renderer.
    if (!Renderer)
        SetRenderer(std::make_unique<YRenderer_YBitmap>());
    // SetOwner runs before the native flag is set, so it updates the owner's list and the style
    // but does not call the system's SetOwnerWindow.
    SetOwner(ownerWindow);
    SetFlag(YFlagNativeWindow);
    // New windows start hidden and are registered with YWindows; ShowWindow or a Show variant
    // makes them visible.
    SetFlag(YFlagVisible, false);
    YWindows::Get()->AddWindow(this);
}

// Turns an existing control into a native window in place, using its current Text, Position and
// Size without scaling and without an owner. Already native controls are left unchanged, and an
// existing tree lock is kept.
void YControl::CreateEmbeddedWindow(int flags, bool embedded)
{
    YWindowSystem* system = GetSystem();
    if (!system)
        throw YException("Windows can only be created while a window system is installed.");
    if (GetFlag(YFlagNativeWindow))
        return;
    if (!TreeLock)
        TreeLock = std::make_unique<YERWLock>();
    YTreeLockGuard hold(this, true);
    if (ControlType != 0 && ControlType != 20)
        ControlType = 2;
    SetFlag(YFlagMovable);
    SetFlag(YFlagTabStop, false);
    SetFlag(YFlagModalRun, false);
    SetFlag(YFlagResizableX);
    SetFlag(YFlagResizableY);
    // Unlike CreateWindow, the clamp is written back into Size, e.g. 8x40 becomes 16x40.
    Size = {std::max(16, Size.x), std::max(16, Size.y)};
    system->CreateWindow(this, Text, flags, Position, Size, embedded);
    SetFlag(YFlagEmbeddedWindow, embedded);
    if (!Renderer)
        SetRenderer(std::make_unique<YRenderer_YBitmap>());
    SetFlag(YFlagNativeWindow);
    SetFlag(YFlagVisible, false);
    YWindows::Get()->AddWindow(this);
}

// Closing is allowed without asking unless the confirm flag is set. Without a question viewer,
// ShowYesNoDialog returns the default, which here is yes.
bool YControl::CanClose()
{
    if (!GetFlag(YFlagConfirmClose))
        return true;
    return ShowYesNoDialog(YTranslateMessage("Are you sure you want to close the application?"), this, true, YString());
}

void ShowErrorDialog(const YString& message, YControl* parent, const YString& title)
{
    // Does nothing when there is no YWindows instance or no message viewer; an empty title is
    // replaced with a translated default.
    YWindows* windows = YWindows::Get();
    if (windows && windows->MessageViewer)
        windows->MessageViewer(message, parent, title.IsEmpty() ? YTranslateMessage("Error") : title);
}

bool ShowYesNoDialog(const YString& question, YControl* parent, bool yesIsDefault, const YString& title)
{
    YWindows* windows = YWindows::Get();
    // Without a viewer, the caller gets yesIsDefault and no dialog is shown.
    if (!windows || !windows->QuestionViewer)
        return yesIsDefault;
    return windows->QuestionViewer(question, parent, yesIsDefault,
                                   title.IsEmpty() ? YTranslateMessage("Question") : title);
}

void AskYesNoDialog(const YString& question, YControl* parent, bool yesIsDefault, const YString& title,
                    std::function<void(bool yes)> answer)
{
    YWindows* windows = YWindows::Get();
    // Without an asker, the callback runs at once with the default answer, and an empty callback
    // is skipped.
    if (!windows || !windows->QuestionAsker)
    {
        if (answer)
            answer(yesIsDefault);
        return;
    }
    windows->QuestionAsker(question, parent, yesIsDefault, title.IsEmpty() ? YTranslateMessage("Question") : title,
                           std::move(answer));
}

void AskRichYesNoDialog(const YString& question, YControl* parent, bool yesIsDefault, const YString& title,
                        std::function<void(bool yes)> answer)
{
    YWindows* windows = YWindows::Get();
    // The fallback receives the title unchanged, because AskYesNoDialog fills in the default title
    // itself.
    if (!windows || !windows->RichQuestionAsker)
    {
        AskYesNoDialog(question, parent, yesIsDefault, title, std::move(answer));
        return;
    }
    windows->RichQuestionAsker(question, parent, yesIsDefault, title.IsEmpty() ? YTranslateMessage("Question") : title,
                               std::move(answer));
}

// Runs flag-guarded set-up steps: state loading, size adaptation and minimal size detection each
// happen only once, because their flags stay set afterwards. The prepared flag is cleared while
// this runs and is set again just before the rects are recomputed.
void YControl::PrepareWindow()
{
    YTreeLockGuard hold(this, true);
    SetFlag(YFlagPrepared, false);
    // Types 2 and 20 are kept; any other type becomes 2 and the style metrics are applied again.
    if (ControlType != 2 && ControlType != 20)
    {
        ControlType = 2;
        ActualiseStyleMetrics();
    }
    bool stateApplied = false;
    if (GetFlag(YFlagAutoSaveState) && !GetFlag(YFlagStateLoaded))
    {
        LoadStateFromFile();
        SetFlag(YFlagStateLoaded);
        // Records that state was loaded in this call, for the centering check below.
        stateApplied = true;
    }
    if (IsCollapsed())
        CollapsedSize = GetStyle()->GetCollapsedSize(this);
    InitTabOrder();
    if (!GetFlag(YFlagAdapted))
    {
        AdaptSizes();
        SetFlag(YFlagAdapted);
    }
    if (GetFlag(YFlagAutoDetectMinimalSize) && !GetFlag(YFlagMinimalSizesComputed))
    {
        ResetClientSizes();
        ComputeMinimalSizes();
        SetFlag(YFlagMinimalSizesComputed);
        // Bit 1 of the stretch flags enables horizontal and bit 2 vertical resizing, overriding
        // the defaults from creation; e.g. stretch 2 leaves only vertical resizing.
        uint8_t stretch = GetStretchFlags();
        SetFlag(YFlagResizableX, stretch & 1);
        SetFlag(YFlagResizableY, stretch & 2);
    }
    // ShowWindow reads this flag later to choose a plain Relayout over a full prepare.
    SetFlag(YFlagPrepared);
    RecomputeRects();
    if (GetFlag(YFlagMoveToScreenCenter))
    {
        // Centering is skipped only when state loaded in this same call restored the position; in
        // both cases the request is consumed.
        if (!(stateApplied && GetFlag(YFlagPositionRestored)))
            MoveToScreenCenter();
        SetFlag(YFlagMoveToScreenCenter, false);
    }
    YWindowSystem* system = GetSystem();
    if (GetFlag(YFlagNativeWindow) && system)
        system->PrepareWindow(this, 0);
    InvalidateVisibleArea();
    if (GetFlag(YFlagNativeWindow))
        SyncNativeFrame();
    UpdateCursor();
}

void YControl::MoveToScreenCenter()
{
    // An owned window centres in its owner's work area. Example: work x1 0, x2 1000 and width 300
    // give x = 500 - 150 = 350. A negative result is clamped to 0, not to work.x1.
    YRect work = Owner ? Owner->GetWorkArea() : GetWorkArea();
    YSize size = GetEffectiveSize();
    int x = std::max(0, (work.x1 + work.x2) / 2 - size.x / 2);
    int y = std::max(0, (work.y1 + work.y2) / 2 - size.y / 2);
    MoveWindow(x, y);
}

void YControl::MoveWindow(int x, int y)
{
    YTreeLockGuard hold(this, true);
    // Position is stored even when there is no native window to move.
    Position = {x, y};
    YWindowSystem* system = GetSystem();
    if (IsWindow() && GetFlag(YFlagNativeWindow) && system)
        system->Move(this, Position);
}

void YControl::MoveInsideScreen(const YSize& point)
{
    YWindowSystem* system = GetSystem();
    // The window is pushed left or up when its right or bottom edge passes the desktop, and then
    // right or down to the top-left edge. For a window larger than the desktop, the top-left edge
    // wins. Example: x2 999, width 400 and point x 800 give 800 + 399 = 1199 > 999, so x = 600.
    YRect work = system ? system->GetDesktopRect(nullptr) : YRect{0, 0, 1919, 1079};
    YSize size = GetEffectiveSize();
    int x = point.x, y = point.y;
    if (x + size.x - 1 > work.x2)
        x = work.x2 - size.x + 1;
    x = std::max(x, work.x1);
    if (y + size.y - 1 > work.y2)
        y = work.y2 - size.y + 1;
    y = std::max(y, work.y1);
    MoveWindow(x, y);
}

void YControl::SyncNativeFrame()
{
    YWindowSystem* system = GetSystem();
    if (GetFlag(YFlagNativeWindow) && system)
    {
        // The rect is inclusive, with x2 = x + width - 1.
        YRect rect{Position.x, Position.y, Position.x + Size.x - 1, Position.y + Size.y - 1};
        YRect work = GetWorkArea();
        // Only a window wider or taller than the work area is moved and clipped, with left and top
        // taking precedence. Example: work 0..799 and rect 100..1099 shift to -200..799, then to
        // 0..999, then clip to 0..799. A window that fits is passed on unchanged.
        if (rect.GetWidth() > work.GetWidth() || rect.GetHeight() > work.GetHeight())
        {
            if (rect.x2 > work.x2)
                rect = rect.Offset({work.x2 - rect.x2, 0});
            if (rect.x1 < work.x1)
                rect = rect.Offset({work.x1 - rect.x1, 0});
            if (rect.y2 > work.y2)
                rect = rect.Offset({0, work.y2 - rect.y2});
            if (rect.y1 < work.y1)
                rect = rect.Offset({0, work.y1 - rect.y1});
            rect.x2 = std::min(rect.x2, work.x2);
            rect.y2 = std::min(rect.y2, work.y2);
            Size = rect.GetSize();
        }
        system->Resize(this, rect);
    }
    // Called even when there is no native window or system.
    OnWindowResized(Size);
}

void YControl::SyncPositionFromNative(bool takeSize)
{
    YTreeLockGuard hold(this, true);
    YWindowSystem* system = GetSystem();
    if (!GetFlag(YFlagNativeWindow) || !system)
        return;
    YRect frame = system->GetFrame(this);
    // The position is always adopted from the native frame, but the size only when takeSize is
    // set.
    Position = frame.GetTopLeft();
    if (!takeSize)
        return;
    if (IsCollapsed())
    {
        // A collapsed window records the frame size and relays out only when it changed.
        if (CollapsedSize != frame.GetSize())
        {
            CollapsedSize = frame.GetSize();
            Relayout();
        }
    }
    else
    {
        // The frame size is raised to MinimalSize on each axis, and a relayout follows every time.
        SetSize({std::max(frame.GetWidth(), MinimalSize.x), std::max(frame.GetHeight(), MinimalSize.y)});
        Relayout();
    }
}

void YControl::ShowWindow()
{
    YTreeLockGuard hold(this, true);
    YWindowSystem* system = GetSystem();
    if (!GetFlag(YFlagNativeWindow) || !system)
        return;
    SetFlag(YFlagOpen);
    SetFlag(YFlagVisible);
    {
        // Holds the prepared flag off only for this sync and restores it at the end of the scope,
        // before the check below reads it.
        PreparedOff off(this);
        SyncPositionFromNative(false);
    }
    if (GetFlag(YFlagPrepared))
        Relayout();
    else
        PrepareWindow();
    // If no control has focus, focus moves on from PreviousTab.
    if (!Focused && PreviousTab)
        FocusNext(PreviousTab, true);
    system->Show(this, true);
    // Works on a copy, so the loop stays valid if showing an owned window changes OwnedWindows.
    // Only owned windows still flagged open are shown again.
    std::vector<YControl*> owned = OwnedWindows;
    for (YControl* window : owned)
        if (window->GetFlag(YFlagOpen))
            window->ShowWindow();
}

int YControl::ShowModal(YControl* owner)
{
    YWindowSystem* system = GetSystem();
    // Returns 2 without showing when the window is not native or no system is installed.
    if (!GetFlag(YFlagNativeWindow) || !system)
        return 2;
    bool popup;
    {
        YTreeLockGuard hold(this, true);
        // OwnerCurrent keeps the present owner; any other value is reduced to its top-level
        // window, and null leaves the window unowned.
        YControl* resolved = owner == OwnerCurrent ? Owner : (owner ? owner->Window : nullptr);
        if (resolved != Owner)
            SetOwner(resolved);
        SetFlag(YFlagModalRun);
        SetFlag(YFlagNonBlockingModalRun, false);
        popup = GetFlag(YFlagPopup);
        // The popup flag is cleared while showing and put back once the window is in front.
        SetFlag(YFlagPopup, false);
        ModalResult = 0;
    }
    {
        YTreeLockGuard hold(this, false);
        ShowWindow();
        BringToFront();
        if (popup)
            SetFlag(YFlagPopup);
    }
    // No tree lock guard is in scope here, because each guard in this method lives in its own
    // block. The call returns when the system ends the modal run.
    system->RunModal(this);
    {
        YTreeLockGuard hold(this, true);
        SetFlag(YFlagModalRun, false);
        SetFlag(YFlagOpen, false);
    }
    {
        YTreeLockGuard hold(this, false);
        HideWindow();
        if (Owner)
        {
            // The window is hidden after the run, and the owner's ModalResult is reset to 0 before
            // it is raised. The value returned is whatever ModalResult holds after the run; it was
            // set to 0 before the run.
            Owner->ModalResult = 0;
            Owner->BringToFront();
        }
    }
    return ModalResult;
}

void YControl::Show(YControl* owner)
{
    YWindowSystem* system = GetSystem();
    if (!GetFlag(YFlagNativeWindow) || !system)
        return;
    bool popup;
    {
        YTreeLockGuard hold(this, true);
        YControl* resolved = owner == OwnerCurrent ? Owner : (owner ? owner->Window : nullptr);
        if (resolved != Owner)
            SetOwner(resolved);
        SetFlag(YFlagModalRun);
        // Marks the run as non-blocking: the call returns right after showing, and EndModal later
        // stores the result and closes the window instead of asking the system to abort.
        SetFlag(YFlagNonBlockingModalRun);
        popup = GetFlag(YFlagPopup);
        SetFlag(YFlagPopup, false);
        ModalResult = 0;
    }
    YTreeLockGuard hold(this, false);
    ShowWindow();
    BringToFront();
    if (popup)
        SetFlag(YFlagPopup);
}

void YControl::ShowModeless()
{
    YTreeLockGuard hold(this, true);
    // Keeps the current owner and goes through the same non-blocking run set-up as Show.
    YControl::Show(OwnerCurrent);
    BringToFront();
    UpdateWindow();
}

void YControl::EndModal(int result)
{
    YWindowSystem* system = GetSystem();
    if (!GetFlag(YFlagNativeWindow) || !system)
        return;
    YTreeLockGuard hold(this, true);
    // The three cases are: not in a modal run, just close; non-blocking, store the result and
    // close; blocking, hand the result to the system's abort.
    if (!GetFlag(YFlagModalRun))
    {
        CloseWindow();
    }
    else if (GetFlag(YFlagNonBlockingModalRun))
    {
        ModalResult = result;
        CloseWindow();
    }
    else
    {
        system->AbortModal(this, result);
    }
}

void YControl::Close()
{
    YTreeLockGuard hold(this, true);
    // Owned windows are closed first, depth first, through a copy, since closing can unlink them.
    // A window in a modal run ends with result 2.
    std::vector<YControl*> owned = OwnedWindows;
    for (YControl* window : owned)
        window->Close();
    if (GetFlag(YFlagModalRun))
        EndModal(2);
    else
        CloseWindow();
}

void YControl::CloseWindow()
{
    YTreeLockGuard hold(this, true);
    std::vector<YControl*> owned = OwnedWindows;
    for (YControl* window : owned)
        window->CloseWindow();
    YWindowSystem* system = GetSystem();
    // Owned windows are closed even when this window is not visible. Hiding, clearing the open
    // flag, raising the owner and PostOnClose happen only if the system reported this window
    // visible on entry.
    if (!GetFlag(YFlagNativeWindow) || !system || !system->IsVisible(this))
        return;
    HideWindow();
    SetFlag(YFlagOpen, false);
    if (Owner)
        Owner->BringToFront();
    PostOnClose();
}

// Notifies the control through OnHidden and then a YMsgHidden message, and then recurses into
// children that have the visible flag. Children without the flag and their subtrees get no notice.
static void SendHidden(YControl* control)
{
    YWindowMessage message;
    message.type = YMsgHidden;
    control->OnHidden();
    control->OnMessage(message);
    for (YControl* child : control->GetChildren())
        if (child->GetFlag(YFlagVisible))
            SendHidden(child);
}

void YControl::HideWindow()
{
    YTreeLockGuard hold(this, true);
    YWindowSystem* system = GetSystem();
    if (!GetFlag(YFlagNativeWindow) || !system)
        return;
    SetFlag(YFlagModalRun, false);
    // State is saved unless SaveStateOnOkOnly is set and ModalResult is 2 or more; e.g.
    // ModalResult 2 with that flag set skips the save.
    if (IsWindow() && GetFlag(YFlagAutoSaveState) && (!GetFlag(YFlagSaveStateOnOkOnly) || ModalResult < 2))
        SaveStateToFile();
    std::vector<YControl*> owned = OwnedWindows;
    // Owned windows are hidden before this one, and mouse capture is released before the system
    // closes the window.
    for (YControl* window : owned)
        window->HideWindow();
    ReleaseMouse();
    CapturingChild = nullptr;
    system->Close(this, false);
    SetFlag(YFlagVisible, false);
    SendHidden(this);
}

void YControl::DestroyWindow()
{
    YTreeLockGuard hold(this, true);
    if (!GetFlag(YFlagNativeWindow))
        return;
    // Clearing the flag first makes a second call return at once. The window is removed from its
    // owner's list, while its own OwnedWindows list is left as it is.
    SetFlag(YFlagNativeWindow, false);
    YWindows* windows = YWindows::Get();
    if (windows)
        windows->RemoveWindow(this);
    if (Owner)
    {
        auto& list = Owner->OwnedWindows;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        Owner = nullptr;
    }
    if (windows && windows->GetWindowSystem())
        windows->GetWindowSystem()->DestroyWindow(this);
}

void YControl::SetOwner(YControl* owner)
{
    YTreeLockGuard hold(this, true);
    // The owner is reduced to its top-level window, and the same owner again is a no-op.
    YControl* newOwner = owner ? owner->Window : nullptr;
    if (newOwner == Owner)
        return;
    if (Owner)
    {
        auto& list = Owner->OwnedWindows;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    Owner = newOwner;
    YWindows* windows = YWindows::Get();
    // Owner is set in every case, but the window joins the new owner's list only when YWindows
    // knows that owner. The style is taken from the new owner even when it is null.
    if (newOwner && windows && windows->HasWindow(newOwner))
        newOwner->OwnedWindows.push_back(this);
    TakeStyleOf(newOwner);
    YWindowSystem* system = GetSystem();
    if (GetFlag(YFlagNativeWindow) && system)
        system->SetOwnerWindow(this, newOwner, GetFlag(YFlagOwnerOption));
}

void YControl::BringToFront()
{
    YTreeLockGuard hold(this, false);
    YWindowSystem* system = GetSystem();
    if (!Window->GetFlag(YFlagNativeWindow) || !system)
        return;
    // Raises this control's top-level window when input is allowed, otherwise the top-level window
    // of the blocking modal window, and nothing if there is neither.
    if (IsInputAllowed())
    {
        system->BringToFront(Window);
    }
    else if (YControl* blocking = GetBlockingWindow())
    {
        system->BringToFront(blocking->Window);
    }
}

YControl* YControl::GetBlockingWindow()
{
    YTreeLockGuard hold(this, false);
    YWindows* windows = YWindows::Get();
    // A flushing window blocks everything and takes precedence.
    if (windows && windows->FlushingWindow)
        return windows->FlushingWindow;
    YControl* current = Window;
    // Climbs the owners until it reaches a window in a modal run or a window without an owner,
    // then looks for the deepest visible modal window below it.
    while (!current->GetFlag(YFlagModalRun) && current->Owner)
        current = current->Owner;
    return current->FindTopModalWindow();
}

YControl* YControl::FindTopModalWindow()
{
    YTreeLockGuard hold(this, false);
    YControl* found = nullptr;
    YControl* from = Window;
    // Repeats the depth-first search from each hit, so the result is the innermost window of a
    // chain; e.g. if A owns modal B and B owns modal C, the result is C.
    while (YControl* next = FindVisibleModalWindow(from))
    {
        found = next;
        from = next;
    }
    return found;
}

bool YControl::IsInputAllowed()
{
    YWindows* windows = YWindows::Get();
    if (windows && windows->FlushingWindow)
        return false;
    YControl* current = Window;
    while (!current->GetFlag(YFlagModalRun) && current->Owner)
        current = current->Owner;
    // Input is refused while a flushing window is set, or when the same ancestor chosen by
    // GetBlockingWindow owns a visible window in a modal run at any depth.
    return FindVisibleModalWindow(current) == nullptr;
}

int YControl::HitTestBorder(const YSize& point)
{
    YTreeLockGuard hold(this, false);
    YWindowSystem* system = GetSystem();
    // Returns 0 for collapsed windows, windows with a background bitmap, windows that cannot be
    // resized and maximized native windows. Otherwise it returns a mask of YBorder bits.
    if (IsCollapsed() || BackgroundBitmap || (!GetFlag(YFlagResizableX) && !GetFlag(YFlagResizableY)) ||
        (system && GetFlag(YFlagNativeWindow) && system->IsMaximized(this)))
        return 0;
    // The caption's buttons win over the resize corners.
    if (CaptionType != 0 && GetStyle()->GetCaptionSlotAt(this, point) != YCaptionSlotNone)
        return 0;
    YSize size = GetEffectiveSize();
    int w = size.x, h = size.y, x = point.x, y = point.y, b = ResizeBorderSize;
    // The tolerance grows to 4b only near a corner, where the point is within 4b of both a
    // vertical and a horizontal edge. Example: b 4 on a 200x200 window: (10,10) gives tolerance 16
    // and Left|Top, while (10,100) gives tolerance 4 and 0.
    int tolerance = (std::min(w - x, x) > 4 * b || std::min(h - y, y) > 4 * b) ? b : 4 * b;
    int borders = 0;
    if (GetFlag(YFlagResizableX))
    {
        // Right and bottom are tested before left and top, and a fixed position blocks only the
        // left and top edges.
        if (x > w - tolerance)
            borders |= YBorderRight;
        else if (x < tolerance && !GetFlag(YFlagPositionFixed))
            borders |= YBorderLeft;
    }
    if (GetFlag(YFlagResizableY))
    {
        if (y > h - tolerance)
            borders |= YBorderBottom;
        else if (y < tolerance && !GetFlag(YFlagPositionFixed))
            borders |= YBorderTop;
    }
    // A hit on a child control cancels the border hit.
    if (borders != 0 && HitTestChildren(point))
        return 0;
    return borders;
}

void YControl::StartResize(const YSize& point, int borders)
{
    YTreeLockGuard hold(this, true);
    YWindowSystem* system = GetSystem();
    if (system && GetFlag(YFlagNativeWindow) && system->IsMaximized(this))
        return;
    // Position is refreshed first, because the drag rect is computed relative to it. Maximized
    // windows cannot be resized this way.
    SyncPositionFromNative(false);
    DragBorders = static_cast<uint8_t>(borders);
    UpdateDragRect(point);
    // Without live resize, the system draws an outline of the drag rect using inclusive
    // coordinates.
    if (system && !(system->GetCapabilities() & YCapLiveResize))
        system->DrawDragFrame(this, DragOrigin.x, DragOrigin.y, DragOrigin.x + DragSize.x - 1,
                              DragOrigin.y + DragSize.y - 1, true);
    SetFlag(YFlagWindowDrag);
    CaptureMouse();
}

void YControl::StartMove(const YSize& point)
{
    YTreeLockGuard hold(this, true);
    YWindowSystem* system = GetSystem();
    if (system && GetFlag(YFlagNativeWindow) && system->IsMaximized(this))
        return;
    SyncPositionFromNative(false);
    // Here DragOrigin holds the grab point, whereas after StartResize it holds a window position.
    DragOrigin = point;
    SetFlag(YFlagMoving);
    SetFlag(YFlagWindowDrag);
    CaptureMouse();
}

// p is relative to the window's Position, and the result goes into DragOrigin and DragSize.
void YControl::UpdateDragRect(const YSize& p)
{
    YSize minimal = MinimalSize;
    int x, w;
    if (DragBorders & YBorderLeft)
    {
        x = Position.x + p.x;
        w = Size.x - p.x;
        // When the width falls below the minimum, x is pulled back so the right edge stays put.
        // Example: Position.x 100, Size.x 300, minimum 120 and p.x 250 give x 350 and w 50, which
        // become x 280 and w 120, keeping the edge at 400.
        if (w < minimal.x)
        {
            x = x + w - minimal.x;
            w = minimal.x;
        }
    }
    else if (DragBorders & YBorderRight)
    {
        x = Position.x;
        w = p.x;
    }
    else
    {
        x = Position.x;
        w = Size.x;
    }
    // On an axis that cannot be resized, min and then max against minimal.x force the width to
    // exactly the minimum.
    w = std::min(w, GetFlag(YFlagResizableX) ? MaximalSize.x : minimal.x);
    w = std::max(w, minimal.x);
    int y, h;
    if (DragBorders & YBorderTop)
    {
        y = Position.y + p.y;
        h = Size.y - p.y;
        if (h < minimal.y)
        {
            // Same right-edge-style anchoring as for the left border, applied to the bottom edge.
            y = y + h - minimal.y;
            h = minimal.y;
        }
    }
    else if (DragBorders & YBorderBottom)
    {
        y = Position.y;
        h = p.y;
    }
    else
    {
        y = Position.y;
        h = Size.y;
    }
    h = std::min(h, GetFlag(YFlagResizableY) ? MaximalSize.y : minimal.y);
    h = std::max(h, minimal.y);
    DragOrigin = {x, y};
    DragSize = {w, h};
}
