// Window state of YControl: the state element of a control, the window's state file, help texts
// and the attributes a control reads from its XML element.
#include "gui/controls/YControl.h"

#include "foundation/core/YException.h"
#include "module/YModule.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/controls/YXmlLoader.h"
#include "gui/layouts/YLayoutGrid.h"
#include "foundation/files/YPathServices.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>

namespace
{

// Marks the x position as not read. LoadState applies a stored position only when x differs from
// it.
constexpr int NoPosition = 2147483647;

YWindowSystem* GetSystem()
{
    YWindows* windows = YWindows::Get();
    return windows ? windows->GetWindowSystem() : nullptr;
}

// The decimal integer of an attribute when present. Values are limited to what a screen can
// use, so that sizes and positions read from a description never overflow in the layout sums.
bool ReadInt(YXmlItem& element, const char* name, int& value)
{
    // When the attribute is absent the value is left untouched, so callers preload their defaults
    // before calling.
    if (!element.FindAttribute(name))
        return false;
    int64_t read = element.GetAttributeWithDefault(name, "0").ToInteger(10);
    value = static_cast<int>(std::clamp<int64_t>(read, -YMaximalLayoutValue, YMaximalLayoutValue));
    return true;
}

} // namespace

// Returns whether this control or a child wrote anything worth keeping; caption buttons' writes do
// not count. A child's element is deleted again when the child stored nothing, so empty elements
// do not pile up.
bool YControl::StoreState(YXmlItem& element)
{
    YTreeLockGuard hold(this, false);
    bool stored = false;
    if (GetFlag(YFlagCollapsable))
    {
        element.SetAttributeInt("collapsed", IsCollapsed() ? 1 : 0);
        stored = true;
    }
    for (const auto& button : CaptionButtons)
        button->StoreState(element);
    if (IsWindow())
    {
        if (GetFlag(YFlagSaveWindowPosition))
        {
            element.SetAttributeInt("windowposx", Position.x);
            element.SetAttributeInt("windowposy", Position.y);
            stored = true;
        }
        if (GetFlag(YFlagSaveWindowSize))
        {
            element.SetAttributeInt("windowsizex", Size.x);
            element.SetAttributeInt("windowsizey", Size.y);
            YWindowSystem* system = GetSystem();
            // The maximized attribute is removed when the window is not maximized, so a value from
            // an earlier save in the same element does not survive.
            if (system && GetFlag(YFlagNativeWindow) && system->IsMaximized(this))
                element.SetAttributeInt("maximized", 1);
            else
                element.RemoveAttribute("maximized");
        }
    }
    if (GetFlag(YFlagSaveSubControlState))
        for (YControl* child : Children)
        {
            if (!child->GetFlag(YFlagEnableSaveState))
                continue;
            YXmlItem* childElement = element.GetOrAddSubItem(child->Name);
            if (child->StoreState(*childElement))
                stored = true;
            else
                childElement->Delete();
        }
    return stored;
}

void YControl::LoadState(YXmlItem& element)
{
    YTreeLockGuard hold(this, true);
    if (GetFlag(YFlagCollapsable))
    {
        int collapsed = 0;
        ReadInt(element, "collapsed", collapsed);
        SetCollapsed(collapsed != 0);
    }
    if (GetFlag(YFlagSaveSubControlState))
        for (const auto& button : CaptionButtons)
            button->LoadState(element);
    // Only windows that save their position or size restore them.
    if (IsWindow() && (GetFlag(YFlagSaveWindowPosition) || GetFlag(YFlagSaveWindowSize)))
    {
        YWindowSystem* system = GetSystem();
        int maximized = 0;
        int x = NoPosition;
        ReadInt(element, "maximized", maximized);
        // A maximized window is maximized again, and any stored position and size are ignored.
        if (maximized != 0)
        {
            if (system && GetFlag(YFlagNativeWindow))
                system->Maximize(this);
            SetFlag(YFlagPositionRestored);
        }
        else if (ReadInt(element, "windowposx", x) && x != NoPosition)
        {
            int y = Position.y;
            ReadInt(element, "windowposy", y);
            // The minimal sizes are computed first so that the stored size can be raised to
            // MinimalSize.
            if (!GetFlag(YFlagMinimalSizesComputed))
            {
                ComputeMinimalSizes();
                SetFlag(YFlagMinimalSizesComputed);
            }
            int w = Size.x, h = Size.y;
            ReadInt(element, "windowsizex", w);
            ReadInt(element, "windowsizey", h);
            // A size stored when the window needed less room never cuts its contents.
            w = std::max(w, MinimalSize.x);
            h = std::max(h, MinimalSize.y);
            YRect rect{x, y, x + w - 1, y + h - 1};
            // Without a window system a fixed rectangle is used as the desktop.
            YRect desktop = system ? system->GetDesktopRect(nullptr) : YRect{0, 0, 1919, 1079};
            int dw = desktop.GetWidth(), dh = desktop.GetHeight();
            // A rectangle lying more than one desktop width or height outside the desktop is
            // discarded, and the window keeps its current place. With a desktop 1920 wide, an x2
            // of 4000 is at least 3840, so it is ignored.
            if (!(rect.y1 < -dh || rect.x1 < -dw || rect.x2 >= 2 * dw || rect.y2 >= 2 * dh))
            {
                // Right overflow is pushed left before left overflow is pushed right, so a window
                // wider than the desktop ends up aligned on the left edge. With desktop
                // {0,0,1919,1079}, {1800,100,2199,399} moves by -280 to {1520,100,1919,399}.
                if (rect.x2 > desktop.x2)
                    rect = rect.Offset({desktop.x2 - rect.x2, 0});
                if (rect.x1 < desktop.x1)
                    rect = rect.Offset({desktop.x1 - rect.x1, 0});
                if (rect.y2 > desktop.y2)
                    rect = rect.Offset({0, desktop.y2 - rect.y2});
                if (rect.y1 < desktop.y1)
                    rect = rect.Offset({0, desktop.y1 - rect.y1});
                // These final shifts keep the top-left corner non-negative even when the desktop
                // starts at negative coordinates.
                if (rect.x1 < 0)
                    rect = rect.Offset({-rect.x1, 0});
                if (rect.y1 < 0)
                    rect = rect.Offset({0, -rect.y1});
                Position = rect.GetTopLeft();
                // The size is capped at the desktop size, and SetRect uses the effective size that
                // follows from it.
                Size = {std::min(rect.GetWidth(), dw), std::min(rect.GetHeight(), dh)};
                YSize effective = GetEffectiveSize();
                SetRect({Position.x, Position.y, Position.x + effective.x - 1, Position.y + effective.y - 1});
                SetFlag(YFlagPositionRestored);
            }
        }
    }
    if (GetFlag(YFlagSaveSubControlState))
        for (YControl* child : Children)
        {
            if (!child->GetFlag(YFlagEnableSaveState))
                continue;
            // A child with no stored element is reset with SetDefaultValue instead.
            if (YXmlItem* childElement = element.FindSubItem(child->Name))
                child->LoadState(*childElement);
            else
                child->SetDefaultValue();
        }
}

// Builds the file name "Window_" + Name + ".winstate", so Name "Main" gives
// "Window_Main.winstate". The folder comes from the module's user data path when a module exists,
// and otherwise from the user data folder.
YString YControl::GetStateFilePath() const
{
    YTreeLockGuard hold(this, false);
    YString fileName = "Window_";
    fileName += Name;
    fileName += ".winstate";
    YWindows* windows = YWindows::Get();
    if (windows && windows->Module)
        return windows->Module->GetDataPath_File_User(fileName, true);
    YString path = GetSpecialFolderPath(YFolderUserData);
    path += "/";
    path += fileName;
    return path;
}

// Returns true on failure and false on success. Only YException is caught.
bool YControl::SaveStateToFile()
{
    YTreeLockGuard hold(this, false);
    try
    {
        YXmlItem root("ControlState");
        StoreState(root);
        YString path = GetStateFilePath();
        int slash = path.FindLastCharacter('/');
        // The directory part is created first. A path with no slash, or only a leading one, skips
        // this.
        if (slash > 0)
            CreatePath(path.Left(slash));
        root.SaveToFile(path, false, "utf-8");
        return false;
    }
    catch (const YException&)
    {
        return true;
    }
}

// Returns true when there is no file, it cannot be loaded, or it has no state element; returns
// false after loading.
bool YControl::LoadStateFromFile()
{
    YTreeLockGuard hold(this, true);
    try
    {
        YString path = GetStateFilePath();
        if (!PathExists(path))
            return true;
        YXmlItem root;
        if (!root.LoadFromFile(path))
            return true;
        YXmlItem* element = &root;
        // The root is used when it is named ControlState (ignoring case) or has no sub-items.
        // Otherwise a ControlState sub-item must exist.
        if (!root.GetName().EqualsNoCase("ControlState") && root.GetSubItemCount() > 0)
            element = root.FindSubItem("ControlState");
        if (!element)
            return true;
        LoadState(*element);
        return false;
    }
    catch (const YException&)
    {
        return true;
    }
}

// Does nothing when the state is unchanged. Every member of the collapse ring gets the flag, but
// only this control gets OnCollapsedChange and the message. Before the window is prepared only the
// flags change.
void YControl::SetCollapsed(bool collapsed)
{
    YTreeLockGuard hold(this, true);
    if (IsCollapsed() == collapsed)
        return;
    SetFlag(YFlagCollapsed, collapsed);
    OnCollapsedChange();
    for (YControl* ring = NextInCollapseGroup; ring && ring != this; ring = ring->NextInCollapseGroup)
        ring->SetFlag(YFlagCollapsed, collapsed);
    if (!Window->GetFlag(YFlagPrepared))
        return;
    YWindowMessage message;
    message.type = YMsgCollapsedChanged;
    OnMessage(message);
    if (Parent)
    {
        YSize before = Window->GetEffectiveSize();
        // With YFlagShrinkWindow, collapsing sets the window height and minimal height to 0 and
        // stops saving its size, so Relayout recomputes them.
        if (collapsed && GetFlag(YFlagShrinkWindow))
        {
            Window->Size.y = 0;
            Window->MinimalSize.y = 0;
            Window->SetFlag(YFlagSaveWindowSize, false);
        }
        // When an earlier expand enlarged the window, collapsing shrinks it by the space this
        // control gives up. A window of 400x300 with Size 400x200 and CollapsedSize 400x20 becomes
        // 400x120.
        if (collapsed && GetFlag(YFlagWindowGrew))
            Window->Size = {before.x - std::max(0, Size.x - CollapsedSize.x),
                            before.y - std::max(0, Size.y - CollapsedSize.y)};
        Window->SetFlag(YFlagMinimalSizesComputed, false);
        Window->Relayout();
        if (!collapsed)
        {
            YSize after = Window->GetEffectiveSize();
            // Records whether expanding made the window larger, for the next collapse.
            SetFlag(YFlagWindowGrew, after.x > before.x || after.y > before.y);
        }
        return;
    }
    // A top-level control relayouts itself and then resizes its native frame.
    SetFlag(YFlagMinimalSizesComputed, false);
    Relayout();
    if (GetFlag(YFlagNativeWindow))
        SyncNativeFrame();
}

// Collapse groups are circular lists linked by NextInCollapseGroup, with a lone control first made
// a ring of one. Swapping the two next pointers joins two separate rings: A→A and B→B become A→B
// and B→A.
void YControl::AddToCollapseGroup(YControl* other)
{
    YTreeLockGuard hold(this, true);
    if (!NextInCollapseGroup)
        NextInCollapseGroup = this;
    if (!other->NextInCollapseGroup)
        other->NextInCollapseGroup = other;
    std::swap(NextInCollapseGroup, other->NextInCollapseGroup);
}

void YControl::OnCloseButton(YOnClickParams*)
{
    if (Window->CanClose())
        Window->Close();
}

void YControl::OnMaximizeButton(YOnClickParams*)
{
    YWindowSystem* system = GetSystem();
    if (!system || !Window->GetFlag(YFlagNativeWindow))
        return;
    // Toggles between maximized and restored.
    if (system->IsMaximized(Window))
        system->Restore(Window);
    else
        system->Maximize(Window);
}

void YControl::OnCollapseButton(YOnClickParams*)
{
    SetCollapsed(!IsCollapsed());
}

void YControl::OnMinimizeButton(YOnClickParams*)
{
    YTreeLockGuard hold(this, true);
    YWindowSystem* system = GetSystem();
    if (!Window->GetFlag(YFlagNativeWindow) || !system)
        return;
    // The walk follows Owner while a window has YFlagModalRun. If any window in that chain has a
    // fixed position, nothing is minimized.
    for (YControl* walk = Window; walk; walk = walk->GetFlag(YFlagModalRun) ? walk->Owner : nullptr)
        if (walk->GetFlag(YFlagPositionFixed))
            return;
    // Each window in the same chain releases the mouse and is minimized.
    for (YControl* walk = Window; walk; walk = walk->GetFlag(YFlagModalRun) ? walk->Owner : nullptr)
    {
        walk->ReleaseMouse();
        system->Minimize(walk);
    }
    // The drag and move state is cleared along with the drag borders.
    SetFlag(YFlagWindowDrag, false);
    SetFlag(YFlagMoving, false);
    DragBorders = 0;
}

void YControl::GenerateHelp(YXmlItem& item)
{
    if (!HelpText.IsEmpty())
        item.SetAttribute("info", HelpText);
}

// A control that is not a window forwards to its window, which passes the request on to YWindows.
void YControl::ShowHelp(int mode, YControl* control)
{
    if (!IsWindow())
    {
        Window->ShowHelp(mode, control);
        return;
    }
    if (YWindows* windows = YWindows::Get())
        windows->ShowHelp(mode, control);
}

// XML.
void YControl::LoadXML(YXmlItem& element)
{
    // Each attribute is applied only when present, so an absent one keeps the current value.
    // `value` is shared by every read, including those made through the lambda below.
    int value = 0;
    if (element.FindAttribute("id"))
        Name = element.GetAttributeWithDefault("id", Name);
    if (ReadInt(element, "visible", value))
        SetVisible(value != 0);
    if (element.FindAttribute("controltype"))
        SetControlType(static_cast<int>(ParseControlType(element.GetAttributeWithDefault("controltype", ""))));
    if (ReadInt(element, "enabled", value))
        SetEnabled(value != 0);
    auto flag = [&](const char* name, int bit)
    {
        if (ReadInt(element, name, value))
            SetFlag(bit, value != 0);
    };
    flag("tabstop", YFlagTabStop);
    if (element.FindAttribute("font"))
        Font = static_cast<int>(ParseStdFont(element.GetAttributeWithDefault("font", "")));
    ReadInt(element, "posx", Position.x);
    ReadInt(element, "posy", Position.y);
    ReadInt(element, "sizex", Size.x);
    ReadInt(element, "sizey", Size.y);
    ReadInt(element, "minclientsizex", MinimalClientSize.x);
    ReadInt(element, "minclientsizey", MinimalClientSize.y);
    flag("autodetectminimalsize", YFlagAutoDetectMinimalSize);
    flag("overlaycontrol", YFlagOverlay);
    flag("adaptsize", YFlagAdaptSize);
    flag("plastic", YFlagPlastic);
    flag("plasticadaptsize", YFlagPlasticAdaptSize);
    flag("collapsable", YFlagCollapsable);
    if (ReadInt(element, "collapsed", value))
        SetCollapsed(value != 0);
    ReadInt(element, "layoutratiox", LayoutRatio.x);
    ReadInt(element, "layoutratioy", LayoutRatio.y);
    ReadInt(element, "layoutborderx", LayoutBorder.x);
    ReadInt(element, "layoutbordery", LayoutBorder.y);
    // Only a nonzero value makes this the parent's client control, and only when the control has a
    // parent.
    if (ReadInt(element, "clientlayout", value) && value != 0 && Parent)
        Parent->SetClientControl(this);
    if (element.FindAttribute("layoutplacement"))
        LayoutPlacement = static_cast<int>(ParseAlignment(element.GetAttributeWithDefault("layoutplacement", "")));
    flag("layoutsaveratio", YFlagLayoutSaveRatio);
    if (element.FindAttribute("caption"))
        SetText(element.GetAttributeWithDefault("caption", ""), 2);
    if (element.FindAttribute("captiontype"))
        SetCaptionType(static_cast<int>(ParseCaptionType(element.GetAttributeWithDefault("captiontype", ""))));
    // The caption flag is set unless showhelp is present and 0.
    if (!ReadInt(element, "showhelp", value) || value != 0)
        SetCaptionFlags(CaptionFlags | 8);
    if (element.FindAttribute("help"))
        SetHelp(element.GetAttributeWithDefault("help", ""));
    flag("useparenthelp", YFlagUseParentHelp);
    flag("closeonescape", YFlagCloseOnEscape);
    flag("movetoscreencenter", YFlagMoveToScreenCenter);
    flag("autosavestate", YFlagAutoSaveState);
    flag("savewindowpos", YFlagSaveWindowPosition);
    flag("savewindowsize", YFlagSaveWindowSize);
    flag("enablesavestate", YFlagEnableSaveState);
    flag("savesubcontrolstate", YFlagSaveSubControlState);
    // Child elements are loaded after this control's own attributes.
    LoadChildrenXML(element, false);
}

// Sub-items are created in document order. Those with no registered creator are skipped without an
// error.
void YControl::LoadChildrenXML(YXmlItem& element, bool intoLayout)
{
    for (int i = 0; i < element.GetSubItemCount(); i++)
    {
        YXmlItem* child = element.GetSubItemAt(i);
        YXmlLoader::Creator* creator = YXmlLoader::Get().FindCreator(*child);
        if (creator)
            creator->Create(this, *child, intoLayout);
    }
}
