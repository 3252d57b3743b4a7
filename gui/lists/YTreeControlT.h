// YTreeControlT: the tree control over one item type. It shows, one row each, the items reachable
// from the root through open items (the root itself only with "showroot"), indented by depth with
// connector lines, expand boxes and optional check boxes; it keeps a selected item and a first
// visible item that the base's scroll bar moves, answers the mouse, wheel and keys, posts check
// and open events, and keeps the open branches, checks, selection and scroll position in the
// window state by the items' texts. It owns its root unless told otherwise.
//
// An item type derives from YTreeItemLinks<Type> and offers GetIdentity() and GetRowContent().
#pragma once

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "graphics/content/YContent.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "gui/controls/YStyle.h"
#include "gui/lists/YListBoxBase.h"
#include "gui/lists/YTreeItem.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YXmlNumbers.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <vector>

// Rows are never stored: every shown row is found by walking the items' Parent, Next, Previous and
// child links from the root, so most row lookups cost time in the number of shown rows.
template <class Item>
class YTreeControlT : public YListBoxBase
{
public:
    using ItemEvent = YEvent<YOnListItemParams<Item*>>;

    YTreeControlT(YControl* parent, const YString& name);
    ~YTreeControlT() override;

    // --- Control operations ---
    // The base's keys, then "showroot".
    void LoadXML(YXmlItem& element) override;
    void GetContentSize(int& w, int& h) override;
    void ComputeRects() override;
    void Paint(YDrawer& drawer) override;
    void Actualise() override;
    void GenerateHelp(YXmlItem& item) override;
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize& point) override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    void SetItemHeight(int height) override;

    // --- The tree's own operations that instances replace ---
    virtual void PaintItem(YDrawer& drawer, const YRectT<int>& row, const YRectT<int>& client, Item* item);
    // Writes the open and check state of the item and its children; true when anything was kept.
    virtual bool StoreItemState(Item* item, YXmlItem& element);
    virtual void LoadItemState(Item* item, YXmlItem& element);
    // What an item's row shows.
    virtual YContent GetItemContent(Item* item) { return item->GetRowContent(); }

    // --- Root and items ---
    Item* GetRoot() const { return Root; }
    // Takes the item as the root; an owned old root is deleted with its subtree.
    void SetRoot(Item* item);
    // Deletes the root (when owned) and empties the tree.
    void Clear();
    // Removes and deletes an item with its subtree; the selection moves to the row above it.
    void RemoveItem(Item* item, bool notify);
    bool IsShowRoot() const { return ShowRoot; }
    void SetShowRoot(bool on);
    void SetOwnsRoot(bool on) { OwnsRoot = on; }
    bool IsAutoOpen() const { return AutoOpen; }
    void SetAutoOpen(bool on) { AutoOpen = on; }

    // --- Shown rows ---
    Item* GetFirstShown();
    Item* GetNextShown(Item* item);
    Item* GetPreviousShown(Item* item);
    Item* GetLastShown();
    Item* GetFirstVisible();
    // The position among all shown rows, -1 for an item not shown.
    int GetShownIndex(Item* item);
    // The item of a row counted from the first shown row, or null.
    Item* GetShownItemAt(int index);
    Item* GetItemAtRow(int index) { return GetShownItemAt(index); }
    Item* GetItemAtY(int y);
    // The row counted from the first visible one (a row cut off at the bottom included), or -1.
    int GetVisibleRow(Item* item);
    // The row of a visible item, -1 otherwise; the rectangle of the row.
    int GetItemRect(Item* item, YRectT<int>& rect);
    // The first child whose text equals the id ignoring case and accents; -1 when none.
    int FindChildByText(Item* item, const YString& id);
    int GetRowsPerPage() const { return RowsPerPage; }
    int GetShownRowCount() const { return ShownRowCount; }
    int GetFirstVisibleIndex() const { return FirstVisibleIndex; }

    // --- Selection and scrolling ---
    Item* GetSelected() const { return Selected; }
    void SetSelected(Item* item, bool notify);
    void InvalidateItem(Item* item);
    // Makes the item the top row, opening its ancestors.
    void SetFirstVisible(Item* item);
    void EnsureVisible(Item* item);
    void PageUp();
    void PageDown();
    void UpdateScroll();

    // --- Open, close and check ---
    void ToggleOpen(Item* item);
    void ToggleCheck(Item* item);
    void SetOpenPath(Item* item, bool open, bool actualise);
    void SetAncestorsOpen(Item* item, bool open, bool actualise);
    // Every item below the item (below the root for null) and every item above it; not the item.
    void SetAllOpen(Item* item, bool open, bool actualise);
    void ResetItemStates(Item* item);

    // --- Hit tests and geometry ---
    Item* HitTestCheckBox(const YSize& point);
    Item* HitTestExpandBox(const YSize& point);
    bool ClickCheckBox(const YSize& point);
    bool ClickExpandBox(const YSize& point);
    YRectT<int> GetCheckBoxRect(Item* item, int rowTop);
    // The x of an item's check box column.
    int GetItemColumn(Item* item);

    // --- Stored paths ---
    bool StoreItemPath(Item* item, YXmlItem& element, const YString& name);
    Item* LoadItemPath(YXmlItem& element, const YString& name);

    // Posted when the user toggles an item's check, and when an item opens or closes.
    ItemEvent OnCheck;
    ItemEvent OnOpen;

protected:
    // Before a stored state is loaded: every item's open and check state cleared.
    virtual void PrepareLoadState() { ResetItemStates(Root); }
    // Closes an item; a selection or top row inside its branch moves to it first, as the branch's
    // items may go away with the close.
    void CloseItem(Item* item);
    // A hidden root counts as open, so its children are the top-level rows whatever its own flag
    // says.
    bool IsOpenForShowing(Item* item) const { return item->IsOpen() || (item == Root && !ShowRoot); }
    void CountShownRows();
    void ScrollBarChanged(YOnNotifyParams* params);
    void PostItem(ItemEvent& event, Item* item);
    bool HandleKey(const YWindowMessage& message);
    void SelectAndShow(Item* item);
    // Closes every branch off the path to the item and opens the path (auto-open); the path's
    // items stay, also where closing drops children.
    void OpenOnlyPathTo(Item* item);
    // At least 1, so the divisions by the row height never divide by zero.
    int RowHeight() { return std::max(1, GetItemHeight()); }
    // The client rectangle is inclusive at both ends, hence the +1.
    int ClientHeight() const { return ClientRect.y2 - ClientRect.y1 + 1; }

    Item* Root = nullptr;
    // May be null; UpdateScroll defaults it to the first shown row.
    Item* Selected = nullptr;
    // Null means "the first shown row", which GetFirstVisible resolves lazily.
    Item* FirstVisibleItem = nullptr;
    // Whole rows that fit the client height, from UpdateScroll.
    int32_t RowsPerPage = 1;
    // All shown rows, not only those on screen.
    int32_t ShownRowCount = 1;
    // The top row's position among all shown rows.
    int32_t FirstVisibleIndex = 0;
    // The rows from the top row to the last shown row, at most RowsPerPage.
    int32_t RowsShown = 0;
    // Zero leaves out connector lines and expand boxes.
    int32_t LinesShown = 1;
    int32_t LeftMargin = 2;
    // Pixel geometry shared by GetItemColumn, the hit tests and PaintItem.
    int32_t Indent = 14;
    int32_t LineOffset = 5;
    int32_t ConnectorGap = 2;
    int32_t ExpandBoxSize = 9;
    // Zero unless the style gives a check box size.
    int32_t CheckBoxSize = 0;
    bool ShowRoot = true;
    bool OwnsRoot = true;
    bool AutoOpen = false;
    // Set while a layout runs, so that the scrolling it starts lays out without scrolling again.
    bool Updating = false;
    // Stays false until an UpdateScroll gets past a zero client height or a zero rows-per-page.
    bool LaidOut = false;
};

// --- Construction ---

template <class Item>
YTreeControlT<Item>::YTreeControlT(YControl* parent, const YString& name) : YListBoxBase(parent, name, true)
{
    SetControlType(static_cast<int>(YControlType::TreeControl));
    // Without a style the check box size stays 0.
    if (YStyle* style = GetStyle())
        CheckBoxSize = style->GetMetric(YStdMetric::TreeItemCheckBoxSize);
    // Dragging the scroll bar moves the top row through ScrollBarChanged.
    ScrollBar->OnChange.AddHandler(this, &YTreeControlT::ScrollBarChanged);
    ActualiseStyleMetrics();
}

template <class Item>
YTreeControlT<Item>::~YTreeControlT()
{
    // A root the tree does not own is left to its owner.
    if (OwnsRoot)
        delete Root;
    Root = Selected = FirstVisibleItem = nullptr;
}

template <class Item>
void YTreeControlT<Item>::LoadXML(YXmlItem& element)
{
    YListBoxBase::LoadXML(element);
    int value = 0;
    if (ReadXmlInt(element, "showroot", value))
        SetShowRoot(value != 0);
}

template <class Item>
void YTreeControlT<Item>::GetContentSize(int& w, int& h)
{
    if (ItemHeight > 0)
        RefreshFontLineHeight();
    w = 0;
    // The height asks for MinimalVisibleRows rows; no width is asked for.
    h = std::max(0, GetItemHeight()) * MinimalVisibleRows;
}

template <class Item>
void YTreeControlT<Item>::ComputeRects()
{
    YTreeLockGuard hold(this, true);
    // The base sets the new client rectangle first, because the rows per page depend on it.
    YControl::ComputeRects();
    UpdateScroll();
}

template <class Item>
void YTreeControlT<Item>::Actualise()
{
    YTreeLockGuard hold(this, true);
    UpdateScroll();
    Invalidate();
}

template <class Item>
void YTreeControlT<Item>::SetItemHeight(int height)
{
    YTreeLockGuard hold(this, true);
    if (height == ItemHeight)
        return;
    ItemHeight = height;
    // Before the window is prepared only the height is stored.
    if (!IsWindowPrepared())
        return;
    // Selection and top row are reset; the layout then selects the first shown row again.
    Selected = nullptr;
    FirstVisibleItem = nullptr;
    Actualise();
}

// --- Root and items ---

template <class Item>
void YTreeControlT<Item>::SetRoot(Item* item)
{
    YTreeLockGuard hold(this, true);
    // Setting the current root again must not delete it.
    if (item == Root)
        return;
    if (OwnsRoot)
        delete Root;
    Root = item;
    // Selection and top row pointed into the old tree, so both are cleared.
    Selected = nullptr;
    FirstVisibleItem = nullptr;
    if (IsWindowPrepared())
        Actualise();
}

template <class Item>
void YTreeControlT<Item>::Clear()
{
    YTreeLockGuard hold(this, true);
    if (OwnsRoot)
        delete Root;
    // Unlike SetRoot, no layout runs here; only a repaint is asked for.
    Root = Selected = FirstVisibleItem = nullptr;
    Invalidate();
}

template <class Item>
void YTreeControlT<Item>::RemoveItem(Item* item, bool notify)
{
    YTreeLockGuard hold(this, true);
    if (!item || !Root)
        return;
    if (item == Root)
    {
        // Removing the root clears selection and top row, then deletes the root if it is owned.
        FirstVisibleItem = nullptr;
        SetSelected(nullptr, notify);
        if (OwnsRoot)
            delete Root;
        Root = nullptr;
        Actualise();
        return;
    }
    // The selection moves before the branch goes, because pointers into the branch would be left
    // dangling.
    if (Selected && (Selected == item || Selected->IsDescendantOf(item)))
    {
        // Without a row above (the first row under a hidden root) the row below takes it.
        Item* above = GetPreviousShown(item);
        // For example, the only child under a hidden root has no row above and no Next, so the
        // selection becomes null.
        SetSelected(above ? above : item->Next, notify);
    }
    // Null lets GetFirstVisible fall back to the first shown row.
    if (FirstVisibleItem && (FirstVisibleItem == item || FirstVisibleItem->IsDescendantOf(item)))
        FirstVisibleItem = nullptr;
    item->Parent->RemoveChild(item);
    Actualise();
}

template <class Item>
void YTreeControlT<Item>::SetShowRoot(bool on)
{
    YTreeLockGuard hold(this, true);
    if (on == ShowRoot)
        return;
    ShowRoot = on;
    // A hidden root can be neither the top row nor the selection.
    if (!on && FirstVisibleItem == Root)
        FirstVisibleItem = nullptr;
    if (!on && Selected == Root)
        Selected = nullptr;
    if (IsWindowPrepared())
        Actualise();
}

// --- Shown rows ---

template <class Item>
Item* YTreeControlT<Item>::GetFirstShown()
{
    YTreeLockGuard hold(this, false);
    if (!Root)
        return nullptr;
    if (ShowRoot)
        return Root;
    // With a hidden root and no children there are no rows at all.
    return Root->GetChildCount() > 0 ? Root->GetChild(0) : nullptr;
}

template <class Item>
Item* YTreeControlT<Item>::GetNextShown(Item* item)
{
    YTreeLockGuard hold(this, false);
    if (!item)
        return nullptr;
    // Rows come in pre-order. For example, if A is open with children A1 and A2, the row after A
    // is A1, and the row after A2 is A's Next or the next sibling of the nearest ancestor that has
    // one.
    if (IsOpenForShowing(item) && item->GetChildCount() > 0)
        return item->GetChild(0);
    for (Item* walk = item; walk; walk = walk->Parent)
        if (walk->Next)
            return walk->Next;
    return nullptr;
}

template <class Item>
Item* YTreeControlT<Item>::GetPreviousShown(Item* item)
{
    YTreeLockGuard hold(this, false);
    if (!item)
        return nullptr;
    if (item->Previous)
    {
        // The row above is the previous sibling's deepest last shown descendant. For example, if A
        // is open with last child A2 closed, the row above B is A2.
        Item* walk = item->Previous;
        while (IsOpenForShowing(walk) && walk->GetChildCount() > 0)
            walk = walk->GetChild(walk->GetChildCount() - 1);
        return walk;
    }
    // A hidden root is never a row.
    if (item->Parent == Root && !ShowRoot)
        return nullptr;
    return item->Parent;
}

template <class Item>
Item* YTreeControlT<Item>::GetLastShown()
{
    YTreeLockGuard hold(this, false);
    // The walk starts at the top row instead of the first row, since the last row can only lie at
    // or below it.
    Item* walk = GetFirstVisible();
    if (!walk)
        return nullptr;
    for (Item* next = GetNextShown(walk); next; next = GetNextShown(walk))
        walk = next;
    return walk;
}

template <class Item>
Item* YTreeControlT<Item>::GetFirstVisible()
{
    YTreeLockGuard hold(this, false);
    if (!Root)
        return nullptr;
    // The resolved item is cached, so later calls return the same row.
    if (!FirstVisibleItem)
        FirstVisibleItem = GetFirstShown();
    return FirstVisibleItem;
}

template <class Item>
int YTreeControlT<Item>::GetShownIndex(Item* item)
{
    YTreeLockGuard hold(this, false);
    int index = 0;
    // A linear walk over all shown rows.
    for (Item* walk = GetFirstShown(); walk; walk = GetNextShown(walk), index++)
        if (walk == item)
            return index;
    return -1;
}

template <class Item>
Item* YTreeControlT<Item>::GetShownItemAt(int index)
{
    YTreeLockGuard hold(this, false);
    if (index < 0)
        return nullptr;
    Item* walk = GetFirstShown();
    // An index past the last row gives null.
    for (int i = 0; i < index && walk; i++)
        walk = GetNextShown(walk);
    return walk;
}

template <class Item>
Item* YTreeControlT<Item>::GetItemAtY(int y)
{
    YTreeLockGuard hold(this, false);
    // Rows are counted from the top row. For example, with rows 16 high, a point 40 pixels below
    // the client top is row 2; a row past the last shown item gives null.
    int row = (y - ClientRect.y1) / RowHeight();
    Item* walk = GetFirstVisible();
    for (int i = 0; i < row && walk; i++)
        walk = GetNextShown(walk);
    return walk;
}

template <class Item>
int YTreeControlT<Item>::GetVisibleRow(Item* item)
{
    YTreeLockGuard hold(this, false);
    if (!item)
        return -1;
    Item* walk = GetFirstVisible();
    // Rows 0 to RowsPerPage are checked, one more than fits, so that a row cut off at the bottom
    // still counts.
    for (int row = 0; row <= RowsPerPage && walk; row++, walk = GetNextShown(walk))
        if (walk == item)
            return row;
    return -1;
}

template <class Item>
int YTreeControlT<Item>::GetItemRect(Item* item, YRectT<int>& rect)
{
    YTreeLockGuard hold(this, false);
    const int row = GetVisibleRow(item);
    if (row < 0)
        return -1;
    const int h = RowHeight();
    // For example, with rows 16 high, row 2 spans y1 + 32 to y1 + 47 inclusive.
    rect = {ClientRect.x1, ClientRect.y1 + row * h, ClientRect.x2, ClientRect.y1 + (row + 1) * h - 1};
    return row;
}

template <class Item>
int YTreeControlT<Item>::FindChildByText(Item* item, const YString& id)
{
    YTreeLockGuard hold(this, false);
    // An empty id never matches, just as StoreItemPath never writes empty texts.
    if (!item || id.IsEmpty())
        return -1;
    const int count = item->GetChildCount();
    for (int i = 0; i < count; i++)
        if (YString::CompareNoCase(item->GetChild(i)->GetIdentity(), id) == 0)
            return i;
    return -1;
}

// --- Selection and scrolling ---

template <class Item>
void YTreeControlT<Item>::SetSelected(Item* item, bool notify)
{
    YTreeLockGuard hold(this, true);
    if (item == Selected)
        return;
    // Old and new rows are both repainted; this does not scroll, which SelectAndShow adds.
    InvalidateItem(Selected);
    Selected = item;
    InvalidateItem(item);
    if (notify)
        PostNotify(OnSelectionChange);
}

template <class Item>
void YTreeControlT<Item>::InvalidateItem(Item* item)
{
    YTreeLockGuard hold(this, false);
    YRectT<int> rect;
    // Only rows on screen are repainted.
    if (item && GetItemRect(item, rect) >= 0)
        InvalidateRect(rect);
}

template <class Item>
void YTreeControlT<Item>::SetFirstVisible(Item* item)
{
    YTreeLockGuard hold(this, true);
    // Nothing happens without client height, for a null item, for the current top row or for a
    // hidden root.
    if (ClientHeight() <= 0 || !item || item == GetFirstVisible() || (item == Root && !ShowRoot))
        return;
    FirstVisibleItem = item;
    // The ancestors are opened so that the item is a shown row, and the layout then recounts the
    // rows around it.
    SetAncestorsOpen(item, true, false);
    Actualise();
    PostNotify(OnScroll);
}

template <class Item>
void YTreeControlT<Item>::EnsureVisible(Item* item)
{
    YTreeLockGuard hold(this, true);
    if (!item || !Root)
        return;
    const int index = GetShownIndex(item);
    const int first = GetShownIndex(GetFirstVisible());
    const int n = index - first;
    // An item above the top row, or one not shown, simply becomes the top row.
    if (index < 0 || first < 0 || n < 0)
    {
        SetFirstVisible(item);
        return;
    }
    if (n < RowsPerPage)
        return;
    Item* walk = GetFirstVisible();
    // Scrolls down until the item is the last full row. For example, with 10 rows per page and the
    // item 12 rows below the top, the view moves 3 rows, putting the item at row 9.
    for (int i = 0; i < n - RowsPerPage + 1; i++)
    {
        Item* next = GetNextShown(walk);
        if (!next)
            break;
        walk = next;
    }
    SetFirstVisible(walk);
}

template <class Item>
void YTreeControlT<Item>::PageUp()
{
    YTreeLockGuard hold(this, true);
    if (!Root || !Selected)
        return;
    InvalidateItem(Selected);
    // The selection moves directly, up to one page, stopping at the first row. OnSelectionChange
    // is posted even when nothing moved.
    for (int i = 0; i < RowsPerPage; i++)
    {
        Item* previous = GetPreviousShown(Selected);
        if (!previous)
            break;
        Selected = previous;
    }
    InvalidateItem(Selected);
    EnsureVisible(Selected);
    PostNotify(OnSelectionChange);
}

template <class Item>
void YTreeControlT<Item>::PageDown()
{
    YTreeLockGuard hold(this, true);
    if (!Root || !Selected)
        return;
    InvalidateItem(Selected);
    // Same as PageUp, downward, stopping at the last row.
    for (int i = 0; i < RowsPerPage; i++)
    {
        Item* next = GetNextShown(Selected);
        if (!next)
            break;
        Selected = next;
    }
    InvalidateItem(Selected);
    EnsureVisible(Selected);
    PostNotify(OnSelectionChange);
}

template <class Item>
void YTreeControlT<Item>::CountShownRows()
{
    Item* first = GetFirstVisible();
    int count = 0;
    int firstIndex = -1;
    // The full walk counts the rows and finds the top row's index in a single pass.
    for (Item* walk = GetFirstShown(); walk; walk = GetNextShown(walk), count++)
        if (walk == first)
            firstIndex = count;
    ShownRowCount = count;
    if (firstIndex < 0)
    {
        // The top row lies in a closed branch: the view starts at the top again.
        FirstVisibleItem = nullptr;
        FirstVisibleIndex = 0;
        RowsShown = std::min(count, RowsPerPage);
        // Resolves the top row to the first shown row.
        GetFirstVisible();
        return;
    }
    FirstVisibleIndex = firstIndex;
    // For example, with 50 shown rows, the top at 45 and 10 rows per page, 5 rows are on screen.
    RowsShown = std::min(count - firstIndex, RowsPerPage);
}

template <class Item>
void YTreeControlT<Item>::UpdateScroll()
{
    YTreeLockGuard hold(this, true);
    // Without height the layout is left for later and LaidOut stays false.
    if (ClientHeight() <= 0)
        return;
    bool defaulted = false;
    if (!Selected)
    {
        // The default selection is remembered, so it is scrolled into view below.
        Selected = GetFirstShown();
        defaulted = Selected != nullptr;
    }
    // Counts are recomputed after each move up. Continuing the example, moving the top from 45 to
    // 40 gives 10 rows on screen and ends the loop.
    for (;;)
    {
        RowsPerPage = ClientHeight() / RowHeight();
        // A client shorter than one row leaves the scroll state as it was.
        if (RowsPerPage == 0)
            return;
        CountShownRows();
        // Rows left empty at the bottom are filled from above.
        bool moved = false;
        for (int missing = RowsPerPage - RowsShown; missing > 0 && FirstVisibleItem; missing--)
        {
            Item* previous = GetPreviousShown(FirstVisibleItem);
            if (!previous)
                break;
            FirstVisibleItem = previous;
            moved = true;
        }
        if (!moved)
            break;
    }
    // The selection is scrolled into view when it was just made or at the first layout only, so
    // that a layout never takes away a view the user scrolled to.
    if (!Updating && Selected && (defaulted || !LaidOut))
    {
        // EnsureVisible calls SetFirstVisible, then Actualise, then this method again; the flag
        // keeps that inner pass from calling EnsureVisible once more.
        Updating = true;
        EnsureVisible(Selected);
        Updating = false;
    }
    LaidOut = true;
    // The scroll bar ranges over shown-row indices, with the top row's index as its position and a
    // page as its size.
    ScrollBar->SetParameters(0, ShownRowCount - 1, FirstVisibleIndex, RowsPerPage, false);
}

template <class Item>
void YTreeControlT<Item>::ScrollBarChanged(YOnNotifyParams*)
{
    YTreeLockGuard hold(this, true);
    // The position is a shown-row index; one past the end gives null and is ignored.
    if (Item* item = GetShownItemAt(ScrollBar->GetPosition()))
        SetFirstVisible(item);
}

// --- Open, close and check ---

template <class Item>
void YTreeControlT<Item>::PostItem(ItemEvent& event, Item* item)
{
    YOnListItemParams<Item*> params;
    params.sender = this;
    params.item = item;
    // Posted to the global processor, so handlers run after this call returns.
    event.Post(&YEventProcessor::GetGlobal(), params);
}

template <class Item>
void YTreeControlT<Item>::CloseItem(Item* item)
{
    // The selection and top row are moved out of the branch before it closes. A hidden root cannot
    // be the top row, so null is used there instead.
    if (Selected && Selected->IsDescendantOf(item))
        Selected = item;
    if (FirstVisibleItem && FirstVisibleItem->IsDescendantOf(item))
        FirstVisibleItem = item == Root && !ShowRoot ? nullptr : item;
    item->SetOpen(false);
}

template <class Item>
void YTreeControlT<Item>::ToggleOpen(Item* item)
{
    YTreeLockGuard hold(this, true);
    // Items without children neither open nor close.
    if (!item || !item->HasChildren())
        return;
    if (item->IsOpen())
        CloseItem(item);
    else
    {
        item->SetOpen(true);
        if (item->GetChildCount() > 0)
            EnsureVisible(item->GetChild(item->GetChildCount() - 1));
        EnsureVisible(item);
    }
    Actualise();
    // OnOpen is posted for closing as well as for opening.
    PostItem(OnOpen, item);
}

template <class Item>
void YTreeControlT<Item>::ToggleCheck(Item* item)
{
    YTreeLockGuard hold(this, true);
    // Disabled items keep their check.
    if (!item || !item->IsEnabled())
        return;
    // Any non-zero state, such as 2, becomes 0; 0 becomes 1.
    item->SetCheckState(item->GetCheckState() == 0 ? 1 : 0);
    InvalidateItem(item);
    PostItem(OnCheck, item);
}

template <class Item>
void YTreeControlT<Item>::SetOpenPath(Item* item, bool open, bool actualise)
{
    YTreeLockGuard hold(this, true);
    if (!item)
        return;
    if (open)
        item->SetOpen(true);
    else
        CloseItem(item);
    // Closing the ancestors hides the item, and CloseItem moves the selection up with them.
    SetAncestorsOpen(item, open, actualise);
}

template <class Item>
void YTreeControlT<Item>::SetAncestorsOpen(Item* item, bool open, bool actualise)
{
    YTreeLockGuard hold(this, true);
    if (!item)
        return;
    // The root is included in the walk.
    for (Item* walk = item->Parent; walk; walk = walk->Parent)
        if (open)
            walk->SetOpen(true);
        else
            CloseItem(walk);
    if (actualise)
        Actualise();
}

template <class Item>
void YTreeControlT<Item>::SetAllOpen(Item* item, bool open, bool actualise)
{
    YTreeLockGuard hold(this, true);
    Item* top = item ? item : Root;
    if (!top)
        return;
    // Depth first; a close visits only the children that exist, so nothing is read to be dropped.
    std::vector<Item*> pending;
    auto pushChildren = [&](Item* parent)
    {
        // A close skips children that are not listed yet, so closing never makes them.
        if (!open && !parent->AreChildrenListed())
            return;
        for (int i = parent->GetChildCount() - 1; i >= 0; i--)
            pending.push_back(parent->GetChild(i));
    };
    std::vector<Item*> order;
    pushChildren(top);
    while (!pending.empty())
    {
        Item* walk = pending.back();
        pending.pop_back();
        // Each item is opened before its children are read, so opening can bring them in.
        if (open)
            walk->SetOpen(true);
        order.push_back(walk);
        pushChildren(walk);
    }
    if (!open)
        for (auto walk = order.rbegin(); walk != order.rend(); ++walk)
            CloseItem(*walk);
    // With a null item only the root's descendants change, and its ancestors are left alone.
    if (item)
        SetAncestorsOpen(item, open, false);
    if (actualise)
        Actualise();
}

template <class Item>
void YTreeControlT<Item>::ResetItemStates(Item* item)
{
    YTreeLockGuard hold(this, true);
    if (!item)
        return;
    std::vector<Item*> pending{item};
    while (!pending.empty())
    {
        Item* walk = pending.back();
        pending.pop_back();
        // Check and open flags are cleared on the whole listed subtree, the item included.
        walk->SetCheckState(0);
        walk->SetOpenFlag(false);
        if (walk->AreChildrenListed())
            for (int i = 0; i < walk->GetChildCount(); i++)
                pending.push_back(walk->GetChild(i));
    }
}

// --- Hit tests and geometry ---

template <class Item>
int YTreeControlT<Item>::GetItemColumn(Item* item)
{
    // For example, with the defaults and Depth 2 under a shown root, the column is x1 + 2 + 3 * 14
    // = x1 + 44.
    return LeftMargin + ClientRect.x1 + (item->Depth + (ShowRoot ? 1 : 0)) * Indent;
}

template <class Item>
YRectT<int> YTreeControlT<Item>::GetCheckBoxRect(Item* item, int rowTop)
{
    const int x = GetItemColumn(item);
    // The check box is centred vertically in the row.
    const int top = rowTop + RowHeight() / 2 - CheckBoxSize / 2;
    return {x, top, x + CheckBoxSize - 1, top + CheckBoxSize - 1};
}

template <class Item>
Item* YTreeControlT<Item>::HitTestCheckBox(const YSize& point)
{
    YTreeLockGuard hold(this, false);
    // Without item checks no check box is hit.
    if (!Root || !HasItemChecks())
        return nullptr;
    Item* item = GetItemAtY(point.y);
    if (!item || !item->HasCheckBox())
        return nullptr;
    const int x = GetItemColumn(item);
    // The hit range is inclusive, CheckBoxSize + 1 pixels wide.
    return point.x >= x && point.x <= x + CheckBoxSize ? item : nullptr;
}

template <class Item>
Item* YTreeControlT<Item>::HitTestExpandBox(const YSize& point)
{
    YTreeLockGuard hold(this, false);
    if (!Root)
        return nullptr;
    Item* item = GetItemAtY(point.y);
    if (!item || !item->HasChildren())
        return nullptr;
    const int x = GetItemColumn(item);
    // The expand box area is the indent column just left of the item's column.
    return point.x >= x - Indent && point.x <= x ? item : nullptr;
}

template <class Item>
bool YTreeControlT<Item>::ClickCheckBox(const YSize& point)
{
    Item* item = HitTestCheckBox(point);
    if (!item)
        return false;
    ToggleCheck(item);
    return true;
}

template <class Item>
bool YTreeControlT<Item>::ClickExpandBox(const YSize& point)
{
    Item* item = HitTestExpandBox(point);
    if (!item)
        return false;
    ToggleOpen(item);
    return true;
}

// --- Painting ---

template <class Item>
void YTreeControlT<Item>::Paint(YDrawer& drawer)
{
    YTreeLockGuard hold(this, false);
    if (!Root)
        return;
    YDrawerClipScope clip(drawer);
    // Painting is clipped to the client rectangle; nothing is drawn when the clip is empty.
    clip.Set(ClientRect, true);
    if (clip.IsEmpty())
        return;
    const YRectT<int> area = drawer.GetClipRectangle();
    const int h = RowHeight();
    // Only rows meeting the clip area are painted. For example, with rows 16 high and the area
    // from 20 to 50 below the client top, rows 1 to 3 are painted.
    const int firstRow = (std::max(area.y1, ClientRect.y1) - ClientRect.y1) / h;
    const int lastRow = (std::min(area.y2, ClientRect.y2) - ClientRect.y1) / h;
    Item* walk = GetFirstVisible();
    for (int row = 0; walk && row <= lastRow; row++, walk = GetNextShown(walk))
    {
        if (row < firstRow)
            continue;
        YRectT<int> rect{ClientRect.x1, ClientRect.y1 + row * h, ClientRect.x2, ClientRect.y1 + (row + 1) * h - 1};
        YRectT<int> cell = rect.Intersect(area);
        if (cell.IsEmpty())
            continue;
        // Each row draws clipped to its own cell, inset 2 pixels on both sides; the whole area is
        // restored afterwards.
        drawer.SetClipRectangle(cell);
        PaintItem(drawer, {rect.x1 + 2, rect.y1, rect.x2 - 2, rect.y2}, ClientRect, walk);
    }
    drawer.SetClipRectangle(area);
}

template <class Item>
void YTreeControlT<Item>::PaintItem(YDrawer& drawer, const YRectT<int>& row, const YRectT<int>& client, Item* item)
{
    uint8_t state = GetVisualState();
    // A disabled item clears the lowest bit of the visual state.
    if (!item->IsEnabled())
        state &= static_cast<uint8_t>(~1);
    const uint8_t saved = drawer.GetVisualState();
    // The inverted-colours flag is saved and restored around the style's painting.
    const bool inverted = GetFlag(YFlagInvertedColors);
    drawer.SetVisualState(state);
    const bool selected = item == Selected;
    uint8_t flags = item->Flags;
    // Only enabled items show as selected.
    if (selected && item->IsEnabled())
        flags |= YListBoxItemBaseWithFeatures::FlagSelected;
    YStyle* style = GetStyle();
    style->PaintListRow(this, drawer, row, flags, selected);
    const int x = GetItemColumn(item);
    const bool box = HasItemChecks() && item->HasCheckBox();
    YRectT<int> check = GetCheckBoxRect(item, row.y1);
    // The content starts after the check box plus spacing, or at the column without one, and ends
    // 2 pixels inside the client.
    YRectT<int> content{box ? check.x2 + HorizontalSpacing : x, row.y1, client.x2 - 2, row.y2};
    if (LinesShown != 0)
    {
        // The vertical guide runs LineOffset pixels into the indent column; v is the row's middle.
        int m = x - Indent + LineOffset;
        const int v = (row.y1 + row.y2) / 2;
        // For the last sibling the line stops at the middle; otherwise it runs the full row.
        style->PaintTreeLine(this, drawer, m, row.y1, m, item->Next ? row.y2 : v);
        style->PaintTreeLine(this, drawer, m, v, x - ConnectorGap, v);
        if (item->HasChildren())
        {
            const int e = ExpandBoxSize;
            // The box is ExpandBoxSize pixels square, centred on the guide line at the row's
            // middle.
            style->PaintTreeExpandBox(this, drawer, {m - e / 2, v - e / 2, m + e - e / 2, v + e - e / 2}, m, v,
                                      item->IsOpen());
        }
        // For each ancestor shown as a row, one indent further left, a full-height line continues
        // that ancestor's branch when it has a next sibling.
        for (Item* ancestor = item->Parent; ancestor && (ancestor != Root || ShowRoot); ancestor = ancestor->Parent)
        {
            m -= Indent;
            if (ancestor->Next)
                style->PaintTreeLine(this, drawer, m, row.y1, m, row.y2);
        }
    }
    if (!content.IsEmpty())
        GetItemContent(item).Paint(drawer, content);
    if (box)
        style->PaintItemCheckBox(this, drawer, flags, check);
    SetFlag(YFlagInvertedColors, inverted);
    drawer.SetVisualState(saved);
}

// --- Input ---

template <class Item>
void YTreeControlT<Item>::SelectAndShow(Item* item)
{
    // A null target, such as above the first row, is ignored.
    if (!item)
        return;
    SetSelected(item, true);
    EnsureVisible(item);
}

template <class Item>
void YTreeControlT<Item>::OpenOnlyPathTo(Item* item)
{
    std::vector<Item*> pending;
    std::vector<Item*> order;
    // Collects the listed items in pre-order, then closes them in reverse. Only the item and its
    // ancestors are spared; SetOpenPath then opens them, the item included.
    for (int i = Root->GetChildCount() - 1; i >= 0; i--)
        pending.push_back(Root->GetChild(i));
    while (!pending.empty())
    {
        Item* walk = pending.back();
        pending.pop_back();
        order.push_back(walk);
        if (walk->AreChildrenListed())
            for (int i = walk->GetChildCount() - 1; i >= 0; i--)
                pending.push_back(walk->GetChild(i));
    }
    for (auto walk = order.rbegin(); walk != order.rend(); ++walk)
        if (*walk != item && !item->IsDescendantOf(*walk))
            CloseItem(*walk);
    SetOpenPath(item, true, false);
}

template <class Item>
bool YTreeControlT<Item>::OnMessage(YWindowMessage& message)
{
    if (!Root)
        return YControl::OnMessage(message);
    // Message coordinates are moved into the control's own space.
    const YSize point{message.x - WindowOffset.x, message.y - WindowOffset.y};
    switch (message.type)
    {
        case YMsgLeftDown:
        case YMsgLeftDoubleClick:
        {
            if (!ClientRect.Contains(point))
                break;
            // A click on a check box or an expand box is taken without changing the selection.
            if (ClickCheckBox(point) || ClickExpandBox(point))
                return true;
            YTreeLockGuard hold(this, true);
            Item* item = GetItemAtY(point.y);
            if (!item)
                return true;
            if (AutoOpen)
            {
                // With auto-open, every other branch closes and the clicked item opens. The layout
                // runs before EnsureVisible so that the rows are counted again first.
                OpenOnlyPathTo(item);
                SetSelected(item, true);
                Actualise();
                EnsureVisible(item);
                return true;
            }
            SetSelected(item, true);
            // The first press of a double-click has already selected the item, so the second one
            // toggles it.
            if (message.type == YMsgLeftDoubleClick)
                ToggleOpen(item);
            return true;
        }
        case YMsgWheel:
        {
            YTreeLockGuard hold(this, true);
            // A visible scroll bar takes the wheel. Otherwise the selection moves one row, upward
            // for a positive wheel.
            if (ScrollBar->IsVisible())
                return ScrollBar->OnMessage(message);
            if (Selected && message.wheel != 0)
                SelectAndShow(message.wheel > 0 ? GetPreviousShown(Selected) : GetNextShown(Selected));
            return true;
        }
        case YMsgKeyDown:
            if (HandleKey(message))
                return true;
            break;
        case YMsgKeyUp:
            // Key-ups of the keys HandleKey uses are taken too, so they do not reach the base.
            switch (message.key)
            {
                case YKeyHome:
                case YKeyEnd:
                case YKeyPageUp:
                case YKeyPageDown:
                case YKeyUp:
                case YKeyDown:
                case YKeySpace:
                case YKeyReturn: return true;
                default: break;
            }
            break;
        default: break;
    }
    return YControl::OnMessage(message);
}

template <class Item>
bool YTreeControlT<Item>::HandleKey(const YWindowMessage& message)
{
    YTreeLockGuard hold(this, true);
    switch (message.key)
    {
        case YKeyHome:
        case YKeyEnd:
        {
            // Home and End select and scroll. For End, the last row becomes the top row, and
            // UpdateScroll then moves the top up to fill the page.
            Item* item = message.key == YKeyHome ? GetFirstShown() : GetLastShown();
            SetSelected(item, true);
            SetFirstVisible(item);
            return true;
        }
        case YKeyPageUp: PageUp(); return true;
        case YKeyPageDown: PageDown(); return true;
        case YKeyUp:
            // Without a selection the arrows do nothing but are still taken.
            if (Selected)
                SelectAndShow(GetPreviousShown(Selected));
            return true;
        case YKeyDown:
            if (Selected)
                SelectAndShow(GetNextShown(Selected));
            return true;
        case YKeySpace:
            if (Selected)
            {
                // Space checks when check boxes are in use, and opens or closes otherwise.
                if (HasItemChecks() && Selected->HasCheckBox())
                    ToggleCheck(Selected);
                else
                    ToggleOpen(Selected);
            }
            return true;
        case YKeyReturn:
            if (Selected)
                ToggleOpen(Selected);
            return true;
        // Other keys fall through to the base in OnMessage.
        default: return false;
    }
}

template <class Item>
YStdCursor YTreeControlT<Item>::GetCursor(const YSize& point)
{
    YTreeLockGuard hold(this, false);
    // The link cursor appears over check and expand boxes.
    if (ClientRect.Contains(point) && (HitTestCheckBox(point) || HitTestExpandBox(point)))
        return YStdCursor::Link;
    return YControl::GetCursor(point);
}

template <class Item>
void YTreeControlT<Item>::GenerateHelp(YXmlItem& element)
{
    YTreeLockGuard hold(this, false);
    YControl::GenerateHelp(element);
    element.SetAttribute("controlname", Translate("Tree-control"));
    for (const char* line :
         {"<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
          "checked/unchecked.",
          "<control>Mouse-wheel</control>, <control>up</control> and <control>down</control> arrow keys, "
          "<control>page-up</control> and <control>page-down</control> move the selection.",
          "<control>Enter</control> opens/closes selected item.",
          "<control>Space</control> checks or unchecks selected item.",
          "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one."})
        element.AddSubItem("controlitem")->SetValue(Translate(line));
}

// --- View state ---

template <class Item>
bool YTreeControlT<Item>::StoreItemPath(Item* item, YXmlItem& element, const YString& name)
{
    if (!item)
        return false;
    std::vector<YString> texts;
    // Texts are collected from the item up to the root, excluding the root, skipping empty texts,
    // which could not be found again.
    for (Item* walk = item; walk && walk != Root; walk = walk->Parent)
    {
        YString text = walk->GetIdentity();
        if (!text.IsEmpty())
            texts.push_back(text);
    }
    // The path element is added even for an empty path; the result is then false.
    YXmlItem* path = element.AddSubItem(name);
    for (auto text = texts.rbegin(); text != texts.rend(); ++text)
        path->AddSubItem("item")->SetAttribute("id", *text);
    return !texts.empty();
}

template <class Item>
Item* YTreeControlT<Item>::LoadItemPath(YXmlItem& element, const YString& name)
{
    if (!Root)
        return nullptr;
    Item* walk = Root;
    YXmlItem* path = element.FindSubItem(name);
    // Without a stored path the root is returned.
    if (!path)
        return walk;
    for (YXmlItem* step : path->GetSubItems())
    {
        if (YString::CompareNoCase(step->GetName(), "item") != 0)
            continue;
        // The first unknown step ends the walk, so a path whose tail is gone lands on the deepest
        // ancestor still present.
        const int index = FindChildByText(walk, step->GetAttributeWithDefault("id", ""));
        if (index < 0)
            break;
        walk = walk->GetChild(index);
    }
    return walk;
}

template <class Item>
bool YTreeControlT<Item>::StoreItemState(Item* item, YXmlItem& element)
{
    const bool checks = HasItemChecks();
    bool result = false;
    if (checks && item->GetCheckState() != 0)
    {
        element.SetAttribute("check", "1");
        result = true;
    }
    // A closed item without check boxes stops here; with check boxes its children are still
    // visited for their checks.
    if (item->IsOpen())
    {
        element.SetAttribute("open", "1");
        result = true;
    }
    else if (!checks)
        return result;
    const int count = item->GetChildCount();
    for (int i = 0; i < count; i++)
    {
        Item* child = item->GetChild(i);
        const YString id = child->GetIdentity();
        if (id.IsEmpty())
            continue;
        // Each child's entry is written and then deleted again when nothing was kept, so only
        // children with state remain.
        YXmlItem* entry = element.AddSubItem("item");
        bool kept = false;
        if (child->AreChildrenListed())
            kept = StoreItemState(child, *entry);
        else if (checks && child->GetCheckState() != 0)
        {
            entry->SetAttribute("check", "1");
            kept = true;
        }
        if (kept)
        {
            entry->SetAttribute("id", id);
            result = true;
        }
        else
            entry->Delete();
    }
    return result;
}

template <class Item>
void YTreeControlT<Item>::LoadItemState(Item* item, YXmlItem& element)
{
    int value = 0;
    if (HasItemChecks())
    {
        value = 0;
        ReadXmlInt(element, "check", value);
        // Only the two lowest bits are kept.
        item->SetCheckState(value & 3);
    }
    value = 0;
    ReadXmlInt(element, "open", value);
    // Absent or zero closes the item through CloseItem.
    if (value != 0)
        item->SetOpen(true);
    else
        CloseItem(item);
    // Entries are matched to children by id; unknown ids are ignored.
    for (YXmlItem* entry : element.GetSubItems())
    {
        if (YString::CompareNoCase(entry->GetName(), "item") != 0)
            continue;
        const int index = FindChildByText(item, entry->GetAttributeWithDefault("id", ""));
        if (index >= 0)
            LoadItemState(item->GetChild(index), *entry);
    }
    // With AutoOpen, every item below the root is closed again and laid out, so stored open states
    // do not stay.
    if (AutoOpen)
        SetAllOpen(Root, false, true);
}

template <class Item>
bool YTreeControlT<Item>::StoreState(YXmlItem& element)
{
    YTreeLockGuard hold(this, false);
    // The element is emptied first, so no earlier state is left in it.
    element.RemoveAllAttributes();
    element.SetValue(YString());
    element.RemoveAllSubItems();
    bool stored = YControl::StoreState(element);
    // The call comes before the "||", so every path is written even after earlier parts have
    // stored something.
    stored = StoreItemPath(Selected, element, "selected") || stored;
    stored = StoreItemPath(GetFirstVisible(), element, "firstvisible") || stored;
    if (Root)
    {
        // A hidden root is flagged open, so StoreItemState goes on to its children.
        if (!ShowRoot)
            Root->SetOpenFlag(true);
        stored = StoreItemState(Root, element) || stored;
    }
    return stored;
}

template <class Item>
void YTreeControlT<Item>::LoadState(YXmlItem& element)
{
    YTreeLockGuard hold(this, true);
    YControl::LoadState(element);
    if (!Root)
        return;
    // Old pointers are cleared, and PrepareLoadState clears every flag, before the stored state is
    // applied.
    FirstVisibleItem = nullptr;
    Selected = nullptr;
    PrepareLoadState();
    LoadItemState(Root, element);
    // The selection was nulled, so any found item counts as a change and OnSelectionChange is
    // posted.
    SetSelected(LoadItemPath(element, "selected"), true);
    Item* first = LoadItemPath(element, "firstvisible");
    // A hidden root is never taken as the top row.
    if (first && !(first == Root && !ShowRoot))
        FirstVisibleItem = first;
    if (IsWindowPrepared())
        Actualise();
}
