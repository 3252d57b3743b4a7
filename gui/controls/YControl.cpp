/*
 * Maintains the control tree: parent and child links, the window each control belongs to, an
 * optional case-insensitive name index, and caption parts kept apart from the children. Most
 * mutations and queries hold the tree lock of the control through YTreeLockGuard, for writing or
 * reading. Style resources, layouts, caption buttons and the caption bar hang off each control and
 * are released before the children during tear-down. Focus, hover, capture and tab links are plain
 * pointers into the tree, so deletion and moves clear them up the chain of ancestors. Change and
 * close notifications run immediately or are posted to the global event processor.
 */
#include "gui/controls/YControl.h"

#include "foundation/core/YException.h"
#include "foundation/threads/YERWLock.h"
#include "foundation/threads/YLockGuard.h"
#include "graphics/content/YContent.h"
#include "gui/controls/YCaptionBar.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/layouts/YLayout.h"

#include <algorithm>
#include <iterator>
#include <atomic>

namespace
{

// Supplies unique names for controls created without one; atomic, so controls built on different
// threads still get distinct numbers.
std::atomic<int32_t> SerialNumber{0};

YWindowSystem* GetSystem()
{
    YWindows* windows = YWindows::Get();
    return windows ? windows->GetWindowSystem() : nullptr;
}

} // namespace

YControl* const YControl::OwnerCurrent = reinterpret_cast<YControl*>(-1);

YTreeLockGuard::YTreeLockGuard(const YControl* control, bool write)
    : Lock(control->GetTreeLock()), Mode(write ? YERWLock::Write : YERWLock::Read)
{
    // A control without a tree lock is used unlocked; otherwise the guard waits without a timeout.
    if (Lock)
        Lock->Lock(Mode, YWaitForever);
}

YTreeLockGuard::~YTreeLockGuard()
{
    // A read hold ends without yielding: painting and queries take one per control, and a
    // waiting writer is woken all the same.
    if (Lock)
        Lock->Unlock(Mode == YERWLock::Read ? Mode | YSynchronizationObject::NoYield : Mode);
}

YControl::YControl(YControl* parent, const YString& name) : Flags(YDefaultControlFlags()), Name("IDNotDefined")
{
    // An empty name becomes the next serial number as decimal text.
    if (!name.IsEmpty())
        Name = name;
    else
        Name = YString::FromInteger(SerialNumber.fetch_add(1));
    Parent = parent;
    if (parent)
    {
        // A child shares its parent's window, and a control without a parent is its own window.
        Window = parent->Window;
        parent->Children.push_back(this);
        if (parent->ChildrenByName)
            parent->IndexChild(this);
    }
    else
    {
        Window = this;
    }
}

YControl::~YControl()
{
    {
        YTreeLockGuard hold(this, true);
        if (IsWindow())
        {
            // Iterates a copy, and clears each window's Owner first so closing it does not reach
            // back into this control.
            std::vector<YControl*> owned = OwnedWindows;
            for (YControl* window : owned)
            {
                window->Owner = nullptr;
                window->Close();
            }
            OwnedWindows.clear();
        }
        YWindowSystem* system = GetSystem();
        if (GetFlag(YFlagNativeWindow) && IsWindow() && system && system->IsVisible(this))
            CloseWindow();
        CaptionContent.reset();
        if (PlacingLayout)
            PlacingLayout->ReleaseControl(this);
        DeleteLayouts();
        SetFlag(YFlagStyleResources, false);
        if (Window && Window->Renderer)
            Window->Renderer->FreeControl(this);
        GetStyle()->ReleaseControlData(this);
        // Resetting the bar deletes its caption-part controls, which unlink themselves from
        // CaptionParts, before the children go.
        CaptionBar.reset();
        CaptionButtons.clear();
        // First child first, each leaving the end of the reversed list, and no index of names
        // kept up: tear-down takes linear time.
        ChildrenByName.reset();
        std::reverse(Children.begin(), Children.end());
        while (!Children.empty())
            delete Children.back();
        // Each control removes itself from its parent here; this is what lets the reversed child
        // loop above end.
        if (Parent)
        {
            if (Parent->ChildrenByName)
                Parent->UnindexChild(this);
            auto& siblings = GetFlag(YFlagCaptionPart) ? Parent->CaptionParts : Parent->Children;
            // Searches from the end, so a child that sits last, as during a parent's tear-down, is
            // found at once; next(...).base() turns the reverse iterator into a forward one for
            // erase.
            siblings.erase(std::next(std::find(siblings.rbegin(), siblings.rend(), this)).base());
            if (Parent->ClientControl == this)
                Parent->ClientControl = nullptr;
            // Clears hover, capture and focus-path pointers to this control in every ancestor, not
            // just the parent.
            for (YControl* walk = Parent; walk; walk = walk->Parent)
            {
                if (walk->HoveredChild == this)
                    walk->HoveredChild = nullptr;
                if (walk->CapturingChild == this)
                    walk->CapturingChild = nullptr;
                if (walk->FocusPathChild == this)
                    walk->FocusPathChild = nullptr;
            }
            if (Window && Window->Focused == this)
                Window->Focused = nullptr;
            YWindows* windows = YWindows::Get();
            if (windows && windows->DraggedControl == this)
                windows->DraggedControl = nullptr;
        }
        if (IsWindow())
            DestroyWindow();
    }
    if (IsWindow())
    {
        // The renderer is taken out under the painting lock. It is destroyed after that lock is
        // released, because the local is declared before the guard.
        std::unique_ptr<YRenderer> renderer;
        YLockGuard hold(YPaintingLock());
        renderer = std::move(Renderer);
    }
}

YControl* YControl::GetChild(int index) const
{
    // Rejects negative indices and those at or past the child count with a YException.
    if (index < 0 || index >= GetChildCount())
        throw YException("Index out of range.");
    return Children[index];
}

void YControl::SetName(const YString& name)
{
    YTreeLockGuard hold(this, true);
    // The index key is the hash of the name, so the entry is removed under the old name and
    // re-added under the new one.
    if (Parent && Parent->ChildrenByName)
        Parent->UnindexChild(this);
    Name = name;
    if (Parent && Parent->ChildrenByName)
        Parent->IndexChild(this);
}

void YControl::IndexChild(YControl* child)
{
    // A multimap, because different names can share a hash and children can share a name.
    ChildrenByName->emplace(child->Name.GetHashNoCase(), child);
}

void YControl::UnindexChild(YControl* child)
{
    auto range = ChildrenByName->equal_range(child->Name.GetHashNoCase());
    // Removes only this child's entry among those sharing the hash; a child not in the index
    // leaves it unchanged.
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        if (entry->second == child)
        {
            ChildrenByName->erase(entry);
            return;
        }
    }
}

void YControl::BuildChildrenIndex()
{
    YTreeLockGuard hold(this, true);
    // Replaces any existing index and fills it from the current children.
    ChildrenByName = std::make_unique<std::unordered_multimap<uint32_t, YControl*>>();
    for (YControl* child : Children)
        IndexChild(child);
}

YControl* YControl::FindChild(const YString& name) const
{
    YTreeLockGuard hold(this, false);
    if (!ChildrenByName)
    {
        for (YControl* child : Children)
            if (child->Name.EqualsNoCase(name))
                return child;
        return nullptr;
    }
    // Of several matches the first in child order, as without the index.
    YControl* first = nullptr;
    size_t firstIndex = Children.size();
    auto range = ChildrenByName->equal_range(name.GetHashNoCase());
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        // Equal hashes do not mean equal names, so each candidate's name is checked.
        if (!entry->second->Name.EqualsNoCase(name))
            continue;
        // The position search is linear for each candidate, so duplicate names cost more.
        size_t index = std::find(Children.begin(), Children.end(), entry->second) - Children.begin();
        if (index < firstIndex)
        {
            firstIndex = index;
            first = entry->second;
        }
    }
    return first;
}

YControl* YControl::FindControl(const YString& name)
{
    // Depth-first and unlocked: each child is tested before its own descendants, and the first hit
    // wins.
    for (YControl* child : Children)
    {
        if (child->Name.EqualsNoCase(name))
            return child;
        if (YControl* found = child->FindControl(name))
            return found;
    }
    return nullptr;
}

void YControl::InitTabOrder()
{
    YTreeLockGuard hold(this, true);
    YControl* previous = this;
    // Children are pushed reversed so the first child is popped first, giving pre-order. For
    // example, children A (with child B) and C give the ring this, A, B, C, this.
    std::vector<YControl*> stack(Children.rbegin(), Children.rend());
    while (!stack.empty())
    {
        YControl* current = stack.back();
        stack.pop_back();
        previous->NextTab = current;
        current->PreviousTab = previous;
        previous = current;
        stack.insert(stack.end(), current->Children.rbegin(), current->Children.rend());
    }
    previous->NextTab = this;
    PreviousTab = previous;
}

bool YControl::DeleteChildren(int firstIndex)
{
    YTreeLockGuard hold(this, true);
    SetClientControl(nullptr);
    DeleteLayouts();
    bool heldFocus = false;
    // Deleting from index 0 or below also frees this control's own style resources and renderer
    // data.
    if (firstIndex <= 0)
    {
        SetFlag(YFlagStyleResources, false);
        if (Window->Renderer)
            Window->Renderer->FreeControl(this);
        GetStyle()->ReleaseControlData(this);
    }
    // First child first, each leaving the end of the list (reversed behind the kept ones).
    int keep = std::max(0, firstIndex);
    if (keep < GetChildCount())
        std::reverse(Children.begin() + keep, Children.end());
    while (GetChildCount() > keep)
    {
        YControl* child = Children.back();
        // Clears the child's subtree first, so a focus held anywhere below it is reported.
        heldFocus = child->DeleteChildren(0) || heldFocus;
        heldFocus = child->IsFocused() || heldFocus;
        // Capture is released before deletion so nothing still points at the deleted child.
        if (child->HoldsMouseCapture())
            child->ReleaseMouse();
        delete child;
    }
    ResetLinks(heldFocus);
    return heldFocus;
}

void YControl::MoveChildrenTo(YControl* target, bool restyle)
{
    YTreeLockGuard hold(this, true);
    // Everything the target had is deleted; it ends up with this control's children only.
    target->DeleteChildren(0);
    for (YControl* child : Children)
    {
        // Style data is released for the top-level children only, since they may now live under a
        // window with another style.
        GetStyle()->ReleaseControlData(child);
        child->Parent = target;
        child->Window = target->Window;
        // Passes the new window down to every descendant, caption parts included.
        child->PropagateWindow();
    }
    target->Children.insert(target->Children.end(), Children.begin(), Children.end());
    if (target->ChildrenByName)
        for (YControl* child : Children)
            target->IndexChild(child);
    Children.clear();
    if (ChildrenByName)
        ChildrenByName->clear();
    YControl* client = ClientControl;
    ClientControl = nullptr;
    target->SetClientControl(client);
    // The layouts move with the children and are now owned and deleted by the target.
    for (YLayout* layout : Layouts)
        target->Layouts.push_back(layout);
    Layouts.clear();
    ResetLinks(true);
    target->ResetLinks(true);
    // Both windows change, so both are restyled or re-measured and laid out again.
    for (YControl* window : {Window, target->Window})
    {
        if (restyle)
        {
            window->OnStyleChange();
        }
        else
        {
            window->SetFlag(YFlagMinimalSizesComputed, false);
            window->Relayout();
        }
    }
    Window->UpdateAcceptsFiles();
    target->Window->UpdateAcceptsFiles();
}

void YControl::PropagateWindow()
{
    // Caption parts are not children, yet they must follow the window too.
    for (const auto* list : {&Children, &CaptionParts})
        for (YControl* child : *list)
        {
            child->Window = Window;
            child->PropagateWindow();
        }
}

void YControl::AdoptCaptionPart(YControl* child)
{
    YTreeLockGuard hold(this, true);
    // Expects the child in Children, where its constructor put it; once moved to CaptionParts,
    // name lookup no longer finds it.
    if (ChildrenByName)
        UnindexChild(child);
    Children.erase(std::find(Children.begin(), Children.end(), child));
    child->SetFlag(YFlagCaptionPart);
    CaptionParts.push_back(child);
}

YCaptionBar* YControl::GetOrCreateCaptionBar()
{
    if (!CaptionBar)
        CaptionBar = std::make_unique<YCaptionBar>(this);
    return CaptionBar.get();
}

bool YControl::UpdateAcceptsFiles()
{
    bool found = false;
    // Searches the descendants only, not this control. The window flag is set when any of them
    // accepts files and is never cleared here.
    std::vector<YControl*> stack(Children.begin(), Children.end());
    while (!stack.empty() && !found)
    {
        YControl* current = stack.back();
        stack.pop_back();
        found = current->GetFlag(YFlagAcceptsFiles);
        stack.insert(stack.end(), current->Children.begin(), current->Children.end());
    }
    if (found)
        Window->SetFlag(YFlagAcceptsFiles);
    return found;
}

YString YControl::GetPathName(int maximalLength) const
{
    YString path;
    // Walks from this control up to the root, putting each name in front, each cut to
    // maximalLength, and skipping empty names. For example, Main, Panel and Ok give
    // "Main_Panel_Ok".
    for (const YControl* control = this; control; control = control->Parent)
    {
        if (control->Name.IsEmpty())
            continue;
        YString part = control->Name.Left(maximalLength);
        if (!path.IsEmpty())
            part += "_";
        part += path;
        path = part;
    }
    return path;
}

bool YControl::IsFocused() const
{
    YTreeLockGuard hold(this, false);
    return Window->Focused == this;
}

bool YControl::HoldsMouseCapture() const
{
    YTreeLockGuard hold(this, false);
    // True only at the end of the capture chain: the parent captures through this control, and
    // this control passes capture to no child.
    return Parent && Parent->CapturingChild == this && CapturingChild == nullptr;
}

void YControl::ResetLinks(bool clearFocus)
{
    if (clearFocus)
        Window->Focused = nullptr;
    ScrollOffset = {0, 0};
    NextTab = PreviousTab = nullptr;
    FocusTarget = nullptr;
    // A window keeps its own Focused pointer unless clearFocus asked to drop it; other controls
    // always drop theirs.
    if (Window != this)
        Focused = nullptr;
    if (clearFocus)
        FocusPathChild = nullptr;
    HoveredChild = CapturingChild = nullptr;
    DefaultButtons.clear();
    // Shrinking frees the vector's memory, not just its elements.
    DefaultButtons.shrink_to_fit();
}

void YControl::RecomputeRects()
{
    YTreeLockGuard hold(this, true);
    // Nothing is computed until the window is prepared; hidden subtrees are skipped and keep their
    // old rects.
    if (!Window->GetFlag(YFlagPrepared))
        return;
    ComputeRects();
    for (YControl* child : Children)
        if (child->GetFlag(YFlagVisible))
            child->RecomputeRects();
    for (YControl* part : CaptionParts)
        if (part->GetFlag(YFlagVisible))
            part->RecomputeRects();
    SetFlag(YFlagRectsComputed);
}

YStyle* YControl::GetStyle() const
{
    // The style comes from the window, falling back to the global default, so one style applies to
    // a whole window.
    if (Window && Window->Style)
        return Window->Style;
    return YWindows::GetGlobalDefaultStyle();
}

void YControl::SetStyle(YStyle* style)
{
    YTreeLockGuard hold(this, true);
    // A request for the style already in effect changes nothing and frees no resources.
    if (style == GetStyle())
        return;
    FreeResources();
    Style = style;
    OnStyleChange();
}

void YControl::TakeStyleOf(YControl* other)
{
    YTreeLockGuard hold(this, true);
    if (!other || other->GetStyle() == GetStyle())
        return;
    FreeResources();
    // Takes the style stored on the other control's window, not the style that window falls back
    // to.
    Style = other->Window->Style;
    OnStyleChange();
}

void YControl::OnStyleChange()
{
    YTreeLockGuard hold(this, true);
    // A window that keeps its size only grows to what the new style needs.
    if (GetFlag(YFlagAutoSize) && !(IsWindow() && GetFlag(YFlagKeepMinimalWindowSize)))
        Size = {0, 0};
    // Before the window is prepared, minimal sizes are computed at once instead of through a
    // relayout.
    if (Window->GetFlag(YFlagPrepared))
    {
        Window->SetFlag(YFlagMinimalSizesComputed, false);
        ResetClientSizes();
        Relayout();
    }
    else
    {
        ResetClientSizes();
        ComputeMinimalSizes();
    }
}

void YControl::ResetClientSizes()
{
    YTreeLockGuard hold(this, true);
    // Only placed autosize controls return to the style's default size; the walk still goes
    // through all children.
    if (GetFlag(YFlagPlaced) && GetFlag(YFlagAutoSize))
        Size = GetStyle()->GetDefaultSize(this);
    for (YControl* child : Children)
        child->ResetClientSizes();
}

void YControl::FreeResources()
{
    YTreeLockGuard hold(this, true);
    // Returns early, so children of a control that holds no style resources are not visited.
    if (!GetFlag(YFlagStyleResources))
        return;
    SetFlag(YFlagStyleResources, false);
    if (Window->Renderer)
        Window->Renderer->FreeControl(this);
    GetStyle()->ReleaseControlData(this);
    for (YControl* child : Children)
        child->FreeResources();
    for (YControl* part : CaptionParts)
        part->FreeResources();
}

void YControl::ActualiseStyleMetrics()
{
    YStyle* style = GetStyle();
    Size = style->GetDefaultSize(this);
    LayoutBorder = style->GetLayoutBorder(this);
    MinimalSize = {0, 0};
}

void YControl::SetHelp(const YString& text)
{
    YTreeLockGuard hold(this, true);
    HelpText = text;
}

void YControl::SetClientControl(YControl* child)
{
    YTreeLockGuard hold(this, true);
    if (child == ClientControl)
        return;
    // The placed flag moves from the old client control to the new one.
    if (ClientControl)
        ClientControl->SetFlag(YFlagPlaced, false);
    ClientControl = child;
    if (child)
        child->SetFlag(YFlagPlaced);
}

void YControl::SetControlType(int type)
{
    YTreeLockGuard hold(this, true);
    ControlType = type;
    InvalidateVisibleArea();
}

void YControl::SetText(const YString& text, int captionType)
{
    YTreeLockGuard hold(this, true);
    bool hadContent = CaptionContent != nullptr;
    CaptionContent.reset();
    // Same text and type: only a dropped caption content changes what is shown, and only then is a
    // relayout needed.
    if (captionType == CaptionType && text == Text)
    {
        if (hadContent)
            Relayout();
        return;
    }
    Text = text;
    CaptionType = captionType;
    YWindowSystem* system = GetSystem();
    // Native windows also get their title updated.
    if (IsWindow() && GetFlag(YFlagNativeWindow) && system)
        system->SetTitle(this);
    Relayout();
}

YString YControl::GetCaption() const
{
    YTreeLockGuard hold(this, false);
    return Text;
}

YContent YControl::GetCaptionContent() const
{
    YTreeLockGuard hold(this, false);
    // Without explicit content, a fresh content is built from the caption text on each call.
    if (CaptionContent)
        return *CaptionContent;
    YContent content("", 24);
    content.Edit().SetText(Text);
    return content;
}

void YControl::SetCaptionContent(const YContent& content)
{
    YTreeLockGuard hold(this, true);
    CaptionContent = std::make_unique<YContent>(content);
    // Only the caption's handle changes (copy on write): other holders keep their flags.
    CaptionContent->Edit().TextFlags |= 16;
    Relayout();
}

void YControl::AddCaptionButton(YCaptionButton* button)
{
    YTreeLockGuard hold(this, true);
    button->SetOwner(this);
    // The unique_ptr list takes ownership; DeleteCaptionButtons and the destructor free the
    // buttons.
    CaptionButtons.emplace_back(button);
}

void YControl::InsertCaptionButton(int index, YCaptionButton* button)
{
    YTreeLockGuard hold(this, true);
    // Out-of-range indices are clamped: -3 inserts at the front, and anything past the count
    // appends.
    index = std::clamp(index, 0, GetCaptionButtonCount());
    CaptionButtons.emplace(CaptionButtons.begin() + index, button);
}

void YControl::DeleteCaptionButtons()
{
    YTreeLockGuard hold(this, true);
    CaptionButtons.clear();
}

YCaptionButton* YControl::GetCaptionButton(int index) const
{
    if (index < 0 || index >= GetCaptionButtonCount())
        throw YException("Index out of range.");
    return CaptionButtons[index].get();
}

void YControl::SetCaptionType(int type)
{
    YTreeLockGuard hold(this, true);
    CaptionType = type;
    Relayout();
}

void YControl::SetCaptionFlags(uint8_t flags)
{
    YTreeLockGuard hold(this, true);
    if (flags == CaptionFlags)
        return;
    CaptionFlags = flags;
    Relayout();
}

void YControl::DeleteLayouts()
{
    YTreeLockGuard hold(this, true);
    // The list owns its layouts; each is removed from it before it is deleted, last one first.
    while (!Layouts.empty())
    {
        YLayout* layout = Layouts.back();
        Layouts.pop_back();
        delete layout;
    }
}

void YControl::AddLayout(YLayout* layout)
{
    Layouts.push_back(layout);
}

void YControl::RemoveLayout(YLayout* layout)
{
    auto found = std::find(Layouts.begin(), Layouts.end(), layout);
    // Removal does not delete the layout; an absent layout throws.
    if (found == Layouts.end())
        throw YException("Index out of range.");
    Layouts.erase(found);
}

YColor YControl::GetColor(YStdColor color)
{
    return GetStyle()->GetColor(this, color, GetVisualState());
}

bool YControl::IsVisible() const
{
    // Visible only when this control and every ancestor have the visible flag and the effective
    // size is positive in both axes.
    for (const YControl* control = this; control; control = control->Parent)
        if (!control->GetFlag(YFlagVisible))
            return false;
    YSize size = GetEffectiveSize();
    return size.x > 0 && size.y > 0;
}

bool YControl::IsCollapsed() const
{
    // Collapsed explicitly, or by a disabled children-enabled flag when collapse-on-disable is
    // set.
    return GetFlag(YFlagCollapsed) || (GetFlag(YFlagCollapseWhenDisabled) && !GetFlag(YFlagChildrenEnabled));
}

uint8_t YControl::GetKeyboardModifiers() const
{
    YWindowSystem* system = GetSystem();
    // Gives 0 when the window is not native or no window system exists.
    return Window->GetFlag(YFlagNativeWindow) && system ? system->GetModifiers() : 0;
}

void YControl::ExecuteOnChange()
{
    try
    {
        YOnNotifyParams params;
        params.sender = this;
        // Handlers run synchronously; a YException from them is swallowed silently, and any other
        // exception is reported.
        OnChange.Execute(params);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("ExecuteOnChange"));
    }
}

void YControl::PostOnChange()
{
    YOnNotifyParams params;
    params.sender = this;
    // Posting defers the handlers to the global event processor instead of running them now.
    OnChange.Post(&YEventProcessor::GetGlobal(), params);
}

void YControl::PostOnClose()
{
    YOnNotifyParams params;
    params.sender = this;
    OnClose.Post(&YEventProcessor::GetGlobal(), params);
}
