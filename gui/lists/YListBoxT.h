// YListBoxT: the list box over an owned list of items of one type. Rows stand in one or more
// columns, fixed-height (placed line by line across the columns) or each as high as its content
// (placed column by column); the vertical scroll bar moves the first visible row. It keeps a
// current row (the selection of a single-selection list), an anchor for Shift ranges and, in a
// multi-selection list, a selected flag per item; rows may carry check boxes and may be
// reordered by dragging. Its view state (selection, checks) is keyed by the rows' texts.
//
// An item type starts with YListBoxItemBaseWithFeatures and offers GetIdentity() (the text that
// names it in lookups and stored states) and GetRowContent() (what its row shows).
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/containers/YVector2DT.h"
#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "graphics/content/YContent.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/lists/YListBoxBase.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YXmlNumbers.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

// Calls with YTreeLockGuard(this, true) change the list, and calls with (this, false) only read
// it. The guarded methods call each other with guards nested inside guards. Helpers without a
// guard run only under a caller's guard.
template <class Item>
class YListBoxT : public YListBoxBase
{
public:
    using ItemList = YList<Item>;
    using ItemEvent = YEvent<YOnListItemParams<Item*>>;
    using MoveEvent = YEvent<YOnListItemParams<YVector2DT<int>>>;

    YListBoxT(YControl* parent, const YString& name);
    ~YListBoxT() override;

    // --- Control operations ---
    // "multiselect", "selectonmove", "itemmovable", "columncount", "columnwidth",
    // "computecolumncount" and "selected" (a row index) after the base's keys.
    void LoadXML(YXmlItem& element) override;
    void GetContentSize(int& w, int& h) override;
    void ComputeRects() override;
    void Paint(YDrawer& drawer) override;
    // Clamps the current row, derives the columns, lays the rows out and repaints.
    void Actualise() override;
    void GenerateHelp(YXmlItem& item) override;
    bool OnMessage(YWindowMessage& message) override;
    void OnDragFinished(YControl* target, const YSize& point, bool accepted) override;
    YStdCursor GetCursor(const YSize& point) override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

    // --- The list's own operations that instances replace ---
    // The row under a point in control coordinates, clamped to the rows; -1 without rows.
    virtual int ItemFromPoint(int x, int y);
    // A shown row's rectangle in control coordinates; {0, 0, -1, -1} for any other index.
    virtual YRectT<int> GetItemRect(int index);
    virtual void PaintItemContent(YDrawer& drawer, const YContent& content, const YRectT<int>& rect,
                                  uint8_t visualState, int index);
    virtual void PaintItem(YDrawer& drawer, const YRectT<int>& rect, int index);
    // The selection change of one mouse or key action on a row.
    virtual void SelectFromInput(const YWindowMessage& message, int index);

    // --- Settings ---
    int GetColumnCount() const { return ColumnCount; }
    // Counts and widths below 1 count as 1 (and are at most 4096 columns of 16384 pixels).
    void SetColumnCount(int count);
    int GetColumnWidth() const { return ColumnWidth; }
    void SetColumnWidth(int width);
    bool IsComputeColumnCount() const { return GetListFlag(YListComputeColumnCount); }
    void SetComputeColumnCount(bool on);
    bool IsMultiSelect() const { return GetListFlag(YListMultiSelect); }
    void SetMultiSelect(bool on) { SetListFlag(YListMultiSelect, on); }
    void SetSelectOnMove(bool on) { SetListFlag(YListSelectOnMove, on); }
    void SetItemsMovable(bool on) { SetListFlag(YListItemsMovable, on); }
    // A press and move over a row starts a drag of the whole control.
    void SetDragSource(bool on) { DragSource = on; }
    bool IsDragSource() const { return DragSource; }

    // --- Items ---
    void CreateItemList();
    ItemList* GetItemList() const { return Items; }
    // Points the list at another item list; the list deletes it later only when it owns it.
    void SetItemList(ItemList* list, bool owns);
    // Appends an item (the list takes it) and lays the list out.
    void AddItem(Item* item);
    // Removes and deletes the item at a valid index; other indices change nothing.
    void RemoveItemAt(int index);
    void RemoveItem(Item* item);
    // Empties the item list (deleting the items unless keep); the next layout shows the change.
    void DeleteAllItems(bool keep = false, bool freeStorage = true);
    int GetItemCount() const { return Items ? Items->GetCount() : 0; }
    bool IsItemIndexValid(int index) const;
    // The item at a valid index, null otherwise.
    Item* GetItem(int index) const;
    int IndexOfItem(const Item* item) const;
    // The first row whose text equals the text ignoring case and accents; -1 for an empty text.
    int FindItemByText(const YString& text) const;
    int GetFirstSelected() const;
    // Clears every check state and selected flag, without events or repainting.
    void ClearItemStates();

    // --- Selection ---
    int GetCurrentIndex() const { return Current; }
    int GetAnchorIndex() const { return Anchor; }
    // Makes a row current (and anchor) and scrolls it into view; the old and the new row repaint.
    void SetSelected(int index, bool notify);
    // The row becomes the only selected one (the current row of a single-selection list).
    void SelectOnly(int index, bool notify);
    void SetItemSelected(int index, bool selected, bool notify);
    void SetAllSelected(bool selected, bool notify);
    bool IsItemSelected(int index) const;
    void SetSelectedByText(const YString& text, bool notify);
    void SetSelectedItem(Item* item, bool notify);

    // --- Check boxes ---
    void SetItemCheck(int index, int state, bool notify);
    void ToggleItemCheck(int index, bool notify);
    void SetCheckOfSelected(int state, bool notify);

    // --- Layout ---
    int GetFirstVisible() const { return FirstVisible; }
    int GetVisibleItems() const { return VisibleItems; }
    int GetFullyVisibleItems() const { return FullyVisibleItems; }
    int GetFullRowLines() const { return FullRowLines; }
    void SetFirstVisible(int index);
    void EnsureVisible(int index);
    void UpdateScrollBar();
    // The height of a row of variable height: its content measured at the client width.
    int MeasureItemHeight(int index);
    YRectT<int> GetCheckBoxRect(int index);
    void InvalidateItem(int index);
    // Ends a reorder drag: posts the move when rows were moved.
    void FinishItemMove();

    // Posted with the item when its check state changes through a notifying call.
    ItemEvent OnItemCheck;
    // Executed at once with {start index, current index} at every step of a reorder drag.
    MoveEvent OnItemDrag;
    // Posted with {start index, final index} when a reorder drag ends.
    MoveEvent OnItemMove;

protected:
    // Runs a measurement of row contents with a drawer of the control's style.
    void Measure(const std::function<void(YDrawer&)>& measure);
    int MeasureItemHeight(int index, YDrawer& drawer);
    // The rectangles of the shown rows from the first visible one, for variable rows.
    std::vector<YRectT<int>> LayOutVariableRows();
    void UpdateVariableScrollBar(int count, int columns);
    void ScrollBarChanged(YOnNotifyParams* params);
    void DeselectAllQuietly(int except);
    void MoveRowsTo(int target);
    void PostMove(MoveEvent& event, int from, int to, bool execute);
    bool HandleKeyDown(YWindowMessage& message);
    bool SwallowsReturn();
    int ClientHeight() const { return ClientRect.y2 - ClientRect.y1 + 1; }

    // Null until CreateItemList or SetItemList. The list deletes it only while YListOwnsItemList
    // is set.
    ItemList* Items = nullptr;
    int32_t ColumnCount = 1;
    int32_t ColumnWidth = 10;
    // The row that has keyboard focus. In a single-selection list it is the selection. Actualise
    // keeps it in [0, count - 1], or at 0 for an empty list.
    int32_t Current = 0;
    // The fixed end of Shift ranges. SetSelected moves it along with Current, but a Shift
    // selection leaves it where it was.
    int32_t Anchor = 0;
    int32_t FirstVisible = 0;
    // VisibleItems also counts rows shown only in part; FullyVisibleItems counts whole rows and is
    // the scroll page.
    int32_t VisibleItems = 1;
    int32_t FullyVisibleItems = 1;
    // The number of whole row lines for fixed rows; it is 0 with variable rows.
    int32_t FullRowLines = 1;
    bool ButtonDown = false;
    bool DragSource = false;
    // DragStart is the current row at the first step of a reorder drag, -1 when no reorder is
    // under way. DragCurrent is the last row moved to.
    int32_t DragStart = -1;
    int32_t DragCurrent = -1;
};

// --- Construction ---

template <class Item>
YListBoxT<Item>::YListBoxT(YControl* parent, const YString& name) : YListBoxBase(parent, name, false)
{
    // The list owns the item list it creates itself.
    SetListFlag(YListOwnsItemList, true);
    SetControlType(static_cast<int>(YControlType::ListBox));
    // Moving the bar scrolls the view through SetFirstVisible.
    ScrollBar->OnChange.AddHandler(this, &YListBoxT::ScrollBarChanged);
    ActualiseStyleMetrics();
}

template <class Item>
YListBoxT<Item>::~YListBoxT()
{
    // Only an owned list is deleted; Items may be null here.
    if (GetListFlag(YListOwnsItemList))
        delete Items;
    Items = nullptr;
}

template <class Item>
void YListBoxT<Item>::LoadXML(YXmlItem& element)
{
    YListBoxBase::LoadXML(element);
    int value = 0;
    if (ReadXmlInt(element, "multiselect", value))
        SetListFlag(YListMultiSelect, value != 0);
    if (ReadXmlInt(element, "selectonmove", value))
        SetListFlag(YListSelectOnMove, value != 0);
    if (ReadXmlInt(element, "itemmovable", value))
        SetListFlag(YListItemsMovable, value != 0);
    if (ReadXmlInt(element, "columncount", value))
        SetColumnCount(value);
    if (ReadXmlInt(element, "columnwidth", value))
        SetColumnWidth(value);
    if (ReadXmlInt(element, "computecolumncount", value))
        SetComputeColumnCount(value != 0);
    // Before the rows are loaded SetSelected finds no valid index and does nothing.
    if (ReadXmlInt(element, "selected", value))
        SetSelected(value, false);
}

template <class Item>
void YListBoxT<Item>::GetContentSize(int& w, int& h)
{
    if (ItemHeight > 0)
        RefreshFontLineHeight();
    YStyle* style = GetStyle();
    int box = style ? style->GetMetric(YStdMetric::ListBoxItemCheckBoxSize) : 0;
    // Example: 2 columns, a 16 pixel check box and spacing 4 ask for 2 * (16 + 8) = 48 pixels.
    w = ColumnCount * (box + 2 * HorizontalSpacing);
    // Example: 20 pixel rows and 2 minimal rows ask for 40 pixels.
    h = std::max(0, GetItemHeight()) * MinimalVisibleRows;
}

// --- Settings ---

template <class Item>
void YListBoxT<Item>::SetColumnCount(int count)
{
    YTreeLockGuard hold(this, true);
    // Together the bounds keep ColumnCount * ColumnWidth within 4096 * 16384, so products of them
    // cannot overflow.
    count = std::clamp(count, 1, 4096);
    if (count == ColumnCount)
        return;
    ColumnCount = count;
    if (IsWindowPrepared())
        Actualise();
}

template <class Item>
void YListBoxT<Item>::SetColumnWidth(int width)
{
    YTreeLockGuard hold(this, true);
    // No layout runs here. Unless the column count is computed, Actualise later replaces the width
    // with the client width divided by the column count.
    ColumnWidth = std::clamp(width, 1, 16384);
}

template <class Item>
void YListBoxT<Item>::SetComputeColumnCount(bool on)
{
    YTreeLockGuard hold(this, true);
    if (on == IsComputeColumnCount())
        return;
    SetListFlag(YListComputeColumnCount, on);
    if (IsWindowPrepared())
        Actualise();
}

// --- Items ---

template <class Item>
void YListBoxT<Item>::CreateItemList()
{
    YTreeLockGuard hold(this, true);
    if (!Items)
        Items = new ItemList();
}

template <class Item>
void YListBoxT<Item>::SetItemList(ItemList* list, bool owns)
{
    YTreeLockGuard hold(this, true);
    // Handing over the list already in use only changes the ownership flag and does not delete it.
    if (list != Items && GetListFlag(YListOwnsItemList))
        delete Items;
    Items = list;
    SetListFlag(YListOwnsItemList, owns);
    if (IsWindowPrepared())
        Actualise();
}

template <class Item>
void YListBoxT<Item>::AddItem(Item* item)
{
    YTreeLockGuard hold(this, true);
    CreateItemList();
    Items->Append(item);
    Actualise();
}

template <class Item>
void YListBoxT<Item>::RemoveItemAt(int index)
{
    YTreeLockGuard hold(this, true);
    if (!IsItemIndexValid(index))
        return;
    Items->RemoveAt(index, false, true);
    // Actualise pulls Current back when it pointed past the new end.
    Actualise();
}

template <class Item>
void YListBoxT<Item>::RemoveItem(Item* item)
{
    YTreeLockGuard hold(this, true);
    // An unknown or null item gives -1, which RemoveItemAt ignores.
    RemoveItemAt(IndexOfItem(item));
}

template <class Item>
void YListBoxT<Item>::DeleteAllItems(bool keep, bool freeStorage)
{
    YTreeLockGuard hold(this, true);
    // Current and the layout are left as they are until the next Actualise.
    if (Items)
        Items->Clear(keep, freeStorage);
}

template <class Item>
bool YListBoxT<Item>::IsItemIndexValid(int index) const
{
    YTreeLockGuard hold(this, false);
    return Items && index >= 0 && index < Items->GetCount();
}

template <class Item>
Item* YListBoxT<Item>::GetItem(int index) const
{
    YTreeLockGuard hold(this, false);
    return IsItemIndexValid(index) ? (*Items)[index] : nullptr;
}

template <class Item>
int YListBoxT<Item>::IndexOfItem(const Item* item) const
{
    YTreeLockGuard hold(this, false);
    if (!Items || !item)
        return -1;
    for (int i = 0; i < Items->GetCount(); i++)
        if ((*Items)[i] == item)
            return i;
    return -1;
}

template <class Item>
int YListBoxT<Item>::FindItemByText(const YString& text) const
{
    YTreeLockGuard hold(this, false);
    if (text.IsEmpty() || !Items)
        return -1;
    for (int i = 0; i < Items->GetCount(); i++)
        if (YString::CompareNoCase((*Items)[i]->GetIdentity(), text) == 0)
            return i;
    return -1;
}

template <class Item>
int YListBoxT<Item>::GetFirstSelected() const
{
    YTreeLockGuard hold(this, false);
    if (!Items)
        return -1;
    for (int i = 0; i < Items->GetCount(); i++)
        if ((*Items)[i]->IsSelected())
            return i;
    return -1;
}

template <class Item>
void YListBoxT<Item>::ClearItemStates()
{
    YTreeLockGuard hold(this, true);
    if (!Items)
        return;
    for (Item* item : *Items)
    {
        item->SetCheckState(0);
        item->SetSelected(false);
    }
}

// --- Selection ---

template <class Item>
void YListBoxT<Item>::SetSelected(int index, bool notify)
{
    YTreeLockGuard hold(this, false);
    // Re-selecting the current row returns here, so it never repaints or notifies.
    if (!IsItemIndexValid(index) || index == Current)
        return;
    YTreeLockGuard change(this, true);
    // Only the two rows repaint, unless the view has to scroll.
    InvalidateItem(Current);
    Current = index;
    Anchor = index;
    InvalidateItem(index);
    // Scrolling, if needed, invalidates the whole control.
    EnsureVisible(index);
    if (notify)
        PostNotify(OnSelectionChange);
}

template <class Item>
void YListBoxT<Item>::SelectOnly(int index, bool notify)
{
    YTreeLockGuard hold(this, true);
    if (!IsMultiSelect())
    {
        // A single-selection list has no item flags to clear; the selection is just Current.
        SetSelected(index, notify);
        return;
    }
    if (!IsItemIndexValid(index))
        return;
    // The first step moves Current and Anchor quietly. The flags are then cleared and set on the
    // new current row, and at most one event is posted.
    SetSelected(index, false);
    SetAllSelected(false, false);
    SetItemSelected(Current, true, false);
    if (notify)
        PostNotify(OnSelectionChange);
}

template <class Item>
void YListBoxT<Item>::SetItemSelected(int index, bool selected, bool notify)
{
    YTreeLockGuard hold(this, true);
    // Single-selection lists keep no per-item selection, so this does nothing there.
    if (!IsMultiSelect() || !IsItemIndexValid(index))
        return;
    Item* item = (*Items)[index];
    // An unchanged flag causes no repaint and no event.
    if (item->IsSelected() == selected)
        return;
    item->SetSelected(selected);
    InvalidateItem(index);
    if (notify)
        PostNotify(OnSelectionChange);
}

template <class Item>
void YListBoxT<Item>::SetAllSelected(bool selected, bool notify)
{
    YTreeLockGuard hold(this, true);
    if (!IsMultiSelect())
        return;
    if (Items)
        for (Item* item : *Items)
            item->SetSelected(selected);
    // The event is posted even when no flag changed, and the whole control repaints.
    if (notify)
        PostNotify(OnSelectionChange);
    Invalidate();
}

template <class Item>
bool YListBoxT<Item>::IsItemSelected(int index) const
{
    YTreeLockGuard hold(this, false);
    if (!IsItemIndexValid(index))
        return false;
    return IsMultiSelect() ? (*Items)[index]->IsSelected() : index == Current;
}

template <class Item>
void YListBoxT<Item>::SetSelectedByText(const YString& text, bool notify)
{
    YTreeLockGuard hold(this, true);
    if (!Items)
        return;
    for (int i = 0; i < Items->GetCount(); i++)
        if (YString::CompareNoCase((*Items)[i]->GetIdentity(), text) == 0)
        {
            SetSelected(i, notify);
            return;
        }
}

template <class Item>
void YListBoxT<Item>::SetSelectedItem(Item* item, bool notify)
{
    YTreeLockGuard hold(this, true);
    SetSelected(IndexOfItem(item), notify);
}

template <class Item>
void YListBoxT<Item>::DeselectAllQuietly(int except)
{
    // Items must exist. Nothing is posted; the row at except keeps its flag, and -1 clears every
    // row.
    for (int i = 0; i < Items->GetCount(); i++)
        if (i != except && (*Items)[i]->IsSelected())
        {
            (*Items)[i]->SetSelected(false);
            InvalidateItem(i);
        }
}

// --- Check boxes ---

template <class Item>
void YListBoxT<Item>::SetItemCheck(int index, int state, bool notify)
{
    YTreeLockGuard hold(this, true);
    if (!IsItemIndexValid(index))
        return;
    Item* item = (*Items)[index];
    // Only the low two bits count, so a state of 5 equals 1 here, and SetCheckState stores only
    // those bits.
    if (item->GetCheckState() == (state & 3))
        return;
    item->SetCheckState(state);
    InvalidateItem(index);
    if (notify)
    {
        YOnListItemParams<Item*> params;
        params.sender = this;
        params.item = item;
        // OnItemCheck is posted only when the state really changed.
        OnItemCheck.Post(&YEventProcessor::GetGlobal(), params);
    }
}

template <class Item>
void YListBoxT<Item>::ToggleItemCheck(int index, bool notify)
{
    YTreeLockGuard hold(this, true);
    if (!IsItemIndexValid(index))
        return;
    Item* item = (*Items)[index];
    // Both checked (1) and grayed (2) become 0; only 0 becomes 1.
    int state = item->GetCheckState() == 0 ? 1 : 0;
    // Toggling a selected row of a multi-selection list gives every enabled selected row the new
    // state. Otherwise only this row changes, and only when it is enabled.
    if (IsMultiSelect() && item->IsSelected())
        SetCheckOfSelected(state, notify);
    else if (item->IsEnabled())
        SetItemCheck(index, state, notify);
}

template <class Item>
void YListBoxT<Item>::SetCheckOfSelected(int state, bool notify)
{
    YTreeLockGuard hold(this, true);
    if (!IsMultiSelect() || !Items)
        return;
    for (int i = 0; i < Items->GetCount(); i++)
        if ((*Items)[i]->IsSelected() && (*Items)[i]->IsEnabled())
            SetItemCheck(i, state, notify);
    Invalidate();
}

// --- Layout ---

template <class Item>
void YListBoxT<Item>::ComputeRects()
{
    YTreeLockGuard hold(this, true);
    YControl::ComputeRects();
    // The layout runs after the base has set the new ClientRect, which it depends on.
    Actualise();
}

template <class Item>
void YListBoxT<Item>::Actualise()
{
    YTreeLockGuard hold(this, true);
    if (!Items)
    {
        // Without an item list the bar is disabled and nothing else is laid out.
        ScrollBar->SetParameters(0, 0, 0, 1, false);
        ScrollBar->SetEnabled(false);
        Invalidate();
        return;
    }
    const int count = Items->GetCount();
    if (Current < 0)
        Current = 0;
    // In a list of enabled items only, Current moves forward past disabled rows. Past the end it
    // falls back to the last row.
    if (GetListFlag(YListEnabledItemsOnly))
        while (Current < count && !(*Items)[Current]->IsEnabled())
            Current++;
    if (Current >= count)
        Current = count - 1;
    // An empty list gives count - 1 = -1 just above, so Current ends at 0.
    if (Current < 0)
        Current = 0;
    Anchor = std::clamp(Anchor, 0, std::max(0, count - 1));
    const int width = ClientRect.x2 - ClientRect.x1 + 1;
    // Example: a 250 pixel client with 80 pixel columns gives 3 columns. With a fixed count of 2,
    // each column becomes 125 pixels wide.
    if (IsComputeColumnCount())
        ColumnCount = std::max(1, width / ColumnWidth);
    else
        ColumnWidth = std::max(1, width / ColumnCount);
    // This must follow the column step, since the scroll range depends on ColumnCount.
    UpdateScrollBar();
    // A multi-selection list with rows is never left with no selected row; the current row gets
    // the flag.
    if (IsMultiSelect() && count > 0 && GetFirstSelected() < 0)
        (*Items)[Current]->SetSelected(true);
    Invalidate();
}

template <class Item>
void YListBoxT<Item>::UpdateScrollBar()
{
    YTreeLockGuard hold(this, true);
    const int count = GetItemCount();
    const int columns = ColumnCount;
    if (HasVariableRows())
        UpdateVariableScrollBar(count, columns);
    else
    {
        const int height = ClientHeight();
        const int h = std::max(1, GetItemHeight());
        FullRowLines = std::max(0, height / h);
        FullyVisibleItems = FullRowLines * columns;
        // Example: a 100 pixel client, 30 pixel rows and 2 columns give 3 full lines and 6 whole
        // rows. The 10 pixels left show a partial line, so VisibleItems is 8.
        VisibleItems = FullyVisibleItems + (height > 0 && height % h != 0 ? columns : 0);
        int maximum = count - 1;
        // With several columns the range is rounded up to whole lines. Example: 7 rows in 2
        // columns give (6 + 2) / 2 * 2 = 8, while one column gives count - 1 = 6.
        if (columns > 1)
            maximum = (count - 1 + columns) / columns * columns;
        ScrollBar->SetParameters(0, maximum, FirstVisible, FullyVisibleItems, false);
    }
    // FirstVisible is read back from the bar so both agree, then kept within the rows.
    FirstVisible = std::clamp(ScrollBar->GetPosition(), 0, std::max(0, count - 1));
}

template <class Item>
void YListBoxT<Item>::UpdateVariableScrollBar(int count, int columns)
{
    // visible counts rows shown at least in part; fully counts rows whose bottom lies within the
    // client.
    int visible = 0;
    int fully = 0;
    const int bottom = ClientRect.y2;
    Measure(
        [&](YDrawer& drawer)
        {
            // Rows from the first visible one, column after column.
            int i = FirstVisible;
            int y = ClientRect.y1;
            for (int c = 0; c < columns && i < count; c++)
            {
                y = ClientRect.y1;
                bool last = c == columns - 1;
                while (i < count)
                {
                    int h = MeasureItemHeight(i, drawer);
                    // In any column but the last, a row that does not fit moves on to the next
                    // column. In the last column it is counted as shown in part and ends the pass.
                    if (!last && y + h - 1 > bottom)
                        break;
                    visible++;
                    if (y + h - 1 > bottom)
                        break;
                    fully++;
                    y += h;
                    i++;
                }
                if (last)
                    break;
            }
            // Rows remain below the view, so the first visible row stays.
            if (i < count)
                return;
            // The end of the list is shown: earlier rows fill the space left.
            if (columns == 1)
            {
                // y is the bottom of the laid rows. Example: rows from FirstVisible fill 60 of 100
                // pixels; a 30 pixel row before them brings y to 90 and is added, while a further
                // 30 pixel row would reach 120 and is not.
                for (int g = FirstVisible - 1; g >= 0; g--)
                {
                    y += MeasureItemHeight(g, drawer);
                    if (y - 1 > bottom)
                        break;
                    FirstVisible = g;
                    visible++;
                    fully++;
                }
                return;
            }
            // With several columns, ever earlier start rows are tried. A start is kept only if
            // every row from it to the end fits, and the search stops at the first start that does
            // not.
            for (int e = FirstVisible - 1; e >= 0; e--)
            {
                int placed = 0;
                int k = e;
                bool overflow = false;
                for (int c = 0; c < columns && k < count && !overflow; c++)
                {
                    int yy = ClientRect.y1;
                    while (k < count)
                    {
                        int h = MeasureItemHeight(k, drawer);
                        if (yy + h - 1 > bottom)
                        {
                            if (c == columns - 1)
                                overflow = true;
                            break;
                        }
                        yy += h;
                        k++;
                        placed++;
                    }
                }
                // A start that leaves any row unplaced is rejected, together with all earlier
                // ones.
                if (overflow || k < count)
                    break;
                FirstVisible = e;
                visible = placed;
                fully = placed;
            }
        });
    // At least 1, so the scroll page and the stepping in EnsureVisible are never 0.
    FullyVisibleItems = std::max(1, fully);
    VisibleItems = std::max(visible, FullyVisibleItems);
    FullRowLines = 0;
    ScrollBar->SetParameters(0, count - 1, FirstVisible, FullyVisibleItems, false);
}

template <class Item>
void YListBoxT<Item>::SetFirstVisible(int index)
{
    YTreeLockGuard hold(this, true);
    const int count = GetItemCount();
    if (count == 0)
        return;
    const int columns = ColumnCount;
    if (columns == 1 || HasVariableRows())
    {
        // Keeps the last page full. Example: 10 rows with 4 whole rows visible turn index 8 into
        // 6. The clamp below catches a negative result when fewer rows exist than fit.
        if (index + FullyVisibleItems > count)
            index = count - FullyVisibleItems;
    }
    else
    {
        // The first row starts a line. Example: index 7 in 3 columns becomes 6. With 10 rows and 6
        // whole rows visible, index 9 gives 9 + 6 > 13, so it becomes (13 - 6) / 3 * 3 = 6.
        index = index >= 0 ? index / columns * columns : 0;
        if (index + FullyVisibleItems > count + columns)
            index = std::max(0, (count + columns - FullyVisibleItems) / columns * columns);
    }
    index = std::clamp(index, 0, count - 1);
    // No change means no repaint and no OnScroll.
    if (index == FirstVisible)
        return;
    FirstVisible = index;
    Invalidate();
    // Moves the bar to the new first row. For variable rows it lays them out again, which may move
    // FirstVisible back when the end of the list is shown.
    UpdateScrollBar();
    PostNotify(OnScroll);
}

template <class Item>
void YListBoxT<Item>::EnsureVisible(int index)
{
    YTreeLockGuard hold(this, true);
    const int count = GetItemCount();
    if (count == 0)
        return;
    index = std::clamp(index, 0, count - 1);
    // Before any layout has counted whole rows, the row simply becomes the first visible one.
    if (FullyVisibleItems == 0)
    {
        SetFirstVisible(index);
        return;
    }
    if (index < FirstVisible)
    {
        SetFirstVisible(index);
        Invalidate();
        return;
    }
    // A row already fully shown leaves the view alone.
    if (index < FirstVisible + FullyVisibleItems)
        return;
    // The row is placed on the last line first, then the view steps forward while it is still not
    // fully shown. Example: 3 columns, 6 whole rows, row 10: the start 5 rounds to 3, 10 is not
    // below 9, so the view steps to 6. The loop ends when FirstVisible stops changing at the end
    // of the list.
    SetFirstVisible(index + 1 - FullyVisibleItems);
    const int step = HasVariableRows() ? 1 : ColumnCount;
    int before = -1;
    while (index >= FirstVisible + FullyVisibleItems && FullyVisibleItems > 0 && FirstVisible != before)
    {
        before = FirstVisible;
        SetFirstVisible(FirstVisible + step);
    }
    Invalidate();
}

template <class Item>
void YListBoxT<Item>::ScrollBarChanged(YOnNotifyParams*)
{
    YTreeLockGuard hold(this, true);
    // Bar moves pass through the same capping and line rounding as any other scroll.
    SetFirstVisible(ScrollBar->GetPosition());
}

template <class Item>
void YListBoxT<Item>::Measure(const std::function<void(YDrawer&)>& measure)
{
    YRenderer::Measure(this, measure);
}

template <class Item>
int YListBoxT<Item>::MeasureItemHeight(int index)
{
    YTreeLockGuard hold(this, false);
    int height = 0;
    if (IsItemIndexValid(index))
        Measure([&](YDrawer& drawer) { height = MeasureItemHeight(index, drawer); });
    return height;
}

template <class Item>
int YListBoxT<Item>::MeasureItemHeight(int index, YDrawer& drawer)
{
    // The index is not checked here; callers pass valid rows. The width is the client width, not
    // the column width.
    const Item* item = (*Items)[index];
    int width = ClientRect.x2 - ClientRect.x1 + 1;
    if (HasItemChecks() && item->HasCheckBox())
        width -= 2 * HorizontalSpacing + GetStyle()->GetMetric(YStdMetric::ListBoxItemCheckBoxSize);
    YContent content = item->GetRowContent();
    // Without room for the text, the content's natural height is used instead.
    int height = width < 1 ? content.GetHeight(drawer) : content.GetHeightForWidth(drawer, width, nullptr);
    // A row of no height would stall hit testing and scrolling.
    return std::max(1, height);
}

template <class Item>
std::vector<YRectT<int>> YListBoxT<Item>::LayOutVariableRows()
{
    std::vector<YRectT<int>> rows;
    const int count = GetItemCount();
    const int columns = ColumnCount;
    Measure(
        [&](YDrawer& drawer)
        {
            int i = FirstVisible;
            // The placement rule is the one used by UpdateVariableScrollBar, capped at
            // VisibleItems rows, so rectangle k belongs to row FirstVisible + k.
            for (int c = 0; c < columns && i < count && static_cast<int>(rows.size()) < VisibleItems; c++)
            {
                const int left = ClientRect.x1 + c * ColumnWidth;
                const bool last = c == columns - 1;
                int y = ClientRect.y1;
                while (i < count && static_cast<int>(rows.size()) < VisibleItems)
                {
                    int h = MeasureItemHeight(i, drawer);
                    if (!last && y + h - 1 > ClientRect.y2)
                        break;
                    rows.push_back({left, y, left + ColumnWidth - 1, y + h - 1});
                    i++;
                    // A row running past the bottom of the last column is the last one shown.
                    if (y + h - 1 > ClientRect.y2)
                        return;
                    y += h;
                }
            }
        });
    return rows;
}

template <class Item>
YRectT<int> YListBoxT<Item>::GetItemRect(int index)
{
    YTreeLockGuard hold(this, false);
    // k is the row's position among the shown rows.
    const int k = index - FirstVisible;
    if (!IsItemIndexValid(index) || k < 0 || k >= VisibleItems)
        return {0, 0, -1, -1};
    if (HasVariableRows())
    {
        // Every call measures all the shown rows again; Paint lays them out once instead.
        std::vector<YRectT<int>> rows = LayOutVariableRows();
        return k < static_cast<int>(rows.size()) ? rows[k] : YRectT<int>{0, 0, -1, -1};
    }
    // A client lower than one fixed row shows no row rectangles.
    if (FullRowLines == 0)
        return {0, 0, -1, -1};
    const int h = GetItemHeight();
    const int top = ClientRect.y1 + h * (k / ColumnCount);
    const int left = ClientRect.x1 + (k % ColumnCount) * ColumnWidth;
    return {left, top, left + ColumnWidth - 1, top + h - 1};
}

template <class Item>
int YListBoxT<Item>::ItemFromPoint(int x, int y)
{
    YTreeLockGuard hold(this, false);
    const int count = GetItemCount();
    if (count == 0)
        return -1;
    // Points left or right of the columns map to the first or last column.
    const int column = std::clamp((x - ClientRect.x1) / ColumnWidth, 0, ColumnCount - 1);
    const int dy = y - ClientRect.y1;
    int index = 0;
    if (!HasVariableRows())
    {
        const int h = std::max(1, GetItemHeight());
        // Example: 20 pixel rows, dy 45, 3 columns, column 1 and FirstVisible 6 give 6 + 2 * 3 + 1
        // = 13, before the clamp to the rows.
        index = FirstVisible + (dy / h) * ColumnCount + column;
    }
    else
    {
        const int span = ClientRect.y2 - ClientRect.y1;
        Measure(
            [&](YDrawer& drawer)
            {
                const int first = std::min(FirstVisible, count - 1);
                if (dy < 0)
                {
                    // Distances outside the client are counted in heights of the first visible
                    // row. Example: dy -50 with a 20 pixel row gives 2 rows above it.
                    index = FirstVisible + dy / MeasureItemHeight(first, drawer);
                    return;
                }
                if (dy > span)
                {
                    index = FirstVisible + VisibleItems + (dy - span) / MeasureItemHeight(first, drawer);
                    return;
                }
                // The columns up to the wanted one, from the first visible row.
                int i = FirstVisible;
                // The columns are walked with the placement rule of the layout. In the wanted
                // column the row whose bottom passes dy is returned. Past that column's rows the
                // next row index is returned, and the clamp below applies.
                for (int c = 0; c <= column && i < count; c++)
                {
                    const bool last = c == ColumnCount - 1;
                    int y0 = 0;
                    while (i < count)
                    {
                        int h = MeasureItemHeight(i, drawer);
                        if (y0 + h - 1 > span && !(last && c == column))
                            break;
                        if (c == column && y0 + h > dy)
                        {
                            index = i;
                            return;
                        }
                        if (y0 + h - 1 > span)
                            break;
                        y0 += h;
                        i++;
                    }
                }
                index = i;
            });
    }
    return std::clamp(index, 0, count - 1);
}

template <class Item>
YRectT<int> YListBoxT<Item>::GetCheckBoxRect(int index)
{
    YTreeLockGuard hold(this, false);
    YRectT<int> row = GetItemRect(index);
    if (row.IsEmpty())
        return row;
    const int size = GetStyle()->GetMetric(YStdMetric::ListBoxItemCheckBoxSize);
    const int height = HasVariableRows() ? MeasureItemHeight(index) : GetItemHeight();
    // The box is centred on the row. Example: a 24 pixel row and a 16 pixel box give a top 12 - 8
    // = 4 pixels below the row's top.
    const int top = row.y1 + height / 2 - size / 2;
    const int left = row.x1 + HorizontalSpacing;
    return {left, top, left + size - 1, top + size - 1};
}

template <class Item>
void YListBoxT<Item>::InvalidateItem(int index)
{
    YTreeLockGuard hold(this, false);
    if (!IsItemIndexValid(index))
        return;
    YRectT<int> rect = GetItemRect(index);
    // Rows not shown have an empty rectangle and repaint nothing.
    if (!rect.IsEmpty())
        InvalidateRect(rect);
}

// --- Painting ---

template <class Item>
void YListBoxT<Item>::Paint(YDrawer& drawer)
{
    YTreeLockGuard hold(this, false);
    if (!Items)
        return;
    YDrawerClipScope clip(drawer);
    clip.Set(ClientRect, true);
    if (clip.IsEmpty())
        return;
    // The area being repainted; rows outside it are skipped and it is restored at the end.
    const YRectT<int> area = drawer.GetClipRectangle();
    std::vector<YRectT<int>> variable;
    // Variable rows are laid out once for the whole paint, instead of once per row.
    if (HasVariableRows())
        variable = LayOutVariableRows();
    const int count = Items->GetCount();
    for (int k = 0; k < VisibleItems; k++)
    {
        const int index = FirstVisible + k;
        if (index >= count)
            break;
        YRectT<int> row;
        if (HasVariableRows())
        {
            if (k >= static_cast<int>(variable.size()))
                break;
            row = variable[k];
        }
        else
            row = GetItemRect(index);
        // An empty rectangle or a row below the client ends the painting.
        if (row.IsEmpty() || row.y1 > ClientRect.y2)
            break;
        YRectT<int> cell = row.Intersect(ClientRect).Intersect(area);
        if (cell.IsEmpty())
            continue;
        // Each row paints clipped to its own visible part.
        drawer.SetClipRectangle(cell);
        PaintItem(drawer, row, index);
    }
    drawer.SetClipRectangle(area);
}

template <class Item>
void YListBoxT<Item>::PaintItem(YDrawer& drawer, const YRectT<int>& rect, int index)
{
    Item* item = (*Items)[index];
    uint8_t flags = static_cast<uint8_t>((item->Flags & ~3) | (item->GetCheckState() & 3));
    // In a single-selection list the style sees the current row as selected.
    if (!IsMultiSelect() && index == Current)
        flags |= YListBoxItemBaseWithFeatures::FlagSelected;
    uint8_t state = GetVisualState();
    // A disabled row paints with the lowest bit of the control's visual state cleared.
    if (!item->IsEnabled())
        state &= static_cast<uint8_t>(~1);
    const uint8_t saved = drawer.GetVisualState();
    // The inverted-colours flag is put back after the row is painted, so row painting never leaves
    // it changed.
    const bool inverted = GetFlag(YFlagInvertedColors);
    drawer.SetVisualState(state);
    YStyle* style = GetStyle();
    style->PaintListRow(this, drawer, rect, flags, index == Current);
    int left = rect.x1;
    if (HasItemChecks() && item->HasCheckBox())
    {
        YRectT<int> box = GetCheckBoxRect(index);
        style->PaintItemCheckBox(this, drawer, flags, box);
        // The content starts after the box and one spacing.
        left = box.x2 + HorizontalSpacing;
    }
    PaintItemContent(drawer, item->GetRowContent(), {left, rect.y1, rect.x2, rect.y2}, state, index);
    SetFlag(YFlagInvertedColors, inverted);
    drawer.SetVisualState(saved);
}

template <class Item>
void YListBoxT<Item>::PaintItemContent(YDrawer& drawer, const YContent& content, const YRectT<int>& rect,
                                       uint8_t visualState, int)
{
    const uint8_t saved = drawer.GetVisualState();
    drawer.SetVisualState(visualState);
    // The content is inset by 2 pixels on each side.
    YRectT<int> inner{rect.x1 + 2, rect.y1, rect.x2 - 2, rect.y2};
    if (!inner.IsEmpty())
        content.Paint(drawer, inner);
    drawer.SetVisualState(saved);
}

// --- Input ---

template <class Item>
void YListBoxT<Item>::SelectFromInput(const YWindowMessage& message, int index)
{
    YTreeLockGuard hold(this, true);
    // A button release selects nothing, and neither does an index outside the rows. Keys that step
    // past the first or last row are therefore ignored.
    if (message.type == YMsgLeftUp || !IsItemIndexValid(index))
        return;
    if (!IsMultiSelect())
    {
        SetSelected(index, true);
        return;
    }
    const bool command = (message.modifiers & YModCommand) != 0;
    const bool shift = (message.modifiers & YModShift) != 0;
    // A plain action on another row clears every flag first; with Command held the flags are kept.
    if (index != Current && !command)
        DeselectAllQuietly(-1);
    if (shift)
    {
        // Shift selects from the anchor to the row without moving the anchor. Example: anchor 2
        // and row 5 select rows 2 to 5.
        for (int i = std::min(index, Anchor); i <= std::max(index, Anchor); i++)
            if (!(*Items)[i]->IsSelected())
            {
                (*Items)[i]->SetSelected(true);
                InvalidateItem(i);
            }
        InvalidateItem(Current);
        Current = index;
        InvalidateItem(index);
        EnsureVisible(index);
    }
    else
    {
        Item* item = (*Items)[index];
        // Command toggles the row. A plain action on a new row selects it, and on the current row
        // it leaves the flag as it is. SetSelected then moves Current and Anchor.
        if (command)
            item->SetSelected(!item->IsSelected());
        else if (index != Current)
            item->SetSelected(true);
        InvalidateItem(index);
        SetSelected(index, false);
    }
    // The event is posted for every handled action, even when nothing changed.
    PostNotify(OnSelectionChange);
}

template <class Item>
void YListBoxT<Item>::MoveRowsTo(int target)
{
    const int count = Items->GetCount();
    const int from = Current;
    // A single-selection list moves only the current row.
    if (!IsMultiSelect())
        Items->MoveItem(from, target);
    else if (target < from)
    {
        // Moving up, each selected row in index order moves by the same distance, but never above
        // the slot after the row moved before it. The rows keep their order and pack together at
        // the top. Example: rows 2 and 5 selected, current 5, target 3: d = -2, row 2 goes to 0
        // and row 5 to 3.
        const int d = target - from;
        int q = 0;
        for (int j = 0; j < count; j++)
            if ((*Items)[j]->IsSelected())
            {
                int p = std::clamp(std::max(q, j + d), 0, count - 1);
                Items->MoveItem(j, p);
                q = p + 1;
            }
    }
    else
    {
        // Moving down is the mirror: rows are taken from the end, and each stays above the slot
        // before the row moved after it.
        const int d = target - from;
        int q = count - 1;
        for (int j = count - 1; j >= 0; j--)
            if ((*Items)[j]->IsSelected())
            {
                int p = std::clamp(std::min(q, j + d), 0, count - 1);
                Items->MoveItem(j, p);
                q = p - 1;
            }
    }
}

template <class Item>
void YListBoxT<Item>::PostMove(MoveEvent& event, int from, int to, bool execute)
{
    YOnListItemParams<YVector2DT<int>> params;
    params.sender = this;
    params.item = {from, to};
    // Drag steps run their handlers at once; the final move is posted.
    if (execute)
        event.Execute(params);
    else
        event.Post(&YEventProcessor::GetGlobal(), params);
}

template <class Item>
void YListBoxT<Item>::FinishItemMove()
{
    ButtonDown = false;
    if (DragStart < 0)
        return;
    const int start = DragStart;
    // Cleared before posting, so a second call posts nothing.
    DragStart = -1;
    PostMove(OnItemMove, start, DragCurrent, false);
}

template <class Item>
void YListBoxT<Item>::OnDragFinished(YControl*, const YSize&, bool accepted)
{
    // An accepted drop clears the reorder, so no OnItemMove is posted.
    if (accepted)
        DragStart = -1;
    FinishItemMove();
}

template <class Item>
bool YListBoxT<Item>::OnMessage(YWindowMessage& message)
{
    // An empty list leaves every message to the base control.
    if (GetItemCount() == 0)
        return YControl::OnMessage(message);
    // Message positions are in window coordinates; the offset turns them into control coordinates.
    const int x = message.x - WindowOffset.x;
    const int y = message.y - WindowOffset.y;
    const bool inside = ClientRect.Contains(YSize{x, y});
    switch (message.type)
    {
        case YMsgLeftUp:
        {
            // A release ends any reorder drag, even one released outside the rows.
            FinishItemMove();
            if (!inside)
                return YControl::OnMessage(message);
            YTreeLockGuard hold(this, true);
            if (ItemFromPoint(x, y) == Current)
                SelectFromInput(message, Current);
            return true;
        }
        case YMsgMouseMove:
            if (!GetListFlag(YListSelectOnMove))
            {
                // Without select-on-move, a move matters only while the button is held.
                if (!ButtonDown)
                    return true;
                // A drag source starts a drag of the whole control instead of reordering rows.
                if (DragSource && !GetDraggedControl() && ItemFromPoint(x, y) >= 0)
                {
                    BeginDragDrop();
                    return true;
                }
                if (GetListFlag(YListItemsMovable))
                {
                    YTreeLockGuard hold(this, true);
                    const int target = ItemFromPoint(x, y);
                    if (IsItemIndexValid(target) && target != Current)
                    {
                        // DragStart keeps the row the drag began on. OnItemDrag runs its handlers
                        // now with {start, target}.
                        if (DragStart < 0)
                            DragStart = Current;
                        MoveRowsTo(target);
                        // Current and Anchor follow the row to its new place.
                        Current = Anchor = DragCurrent = target;
                        EnsureVisible(target);
                        Invalidate();
                        PostMove(OnItemDrag, DragStart, target, true);
                    }
                }
                return true;
            }
            // With select-on-move, a move is handled like a press: the row under the pointer is
            // selected.
            [[fallthrough]];
        case YMsgLeftDown:
        {
            // Each press, and each select-on-move move, resets the reorder state.
            DragStart = DragCurrent = -1;
            if (!inside)
                return true;
            YTreeLockGuard hold(this, true);
            ButtonDown = true;
            const int index = ItemFromPoint(x, y);
            if (!IsItemIndexValid(index))
                return true;
            Item* item = (*Items)[index];
            // Only a press on the check box toggles it. Otherwise the row is selected, unless it
            // is disabled in a list of enabled items only.
            if (message.type == YMsgLeftDown && HasItemChecks() && item->HasCheckBox() &&
                GetCheckBoxRect(index).Contains(YSize{x, y}))
                ToggleItemCheck(index, true);
            else if (!GetListFlag(YListEnabledItemsOnly) || item->IsEnabled())
                SelectFromInput(message, index);
            return true;
        }
        case YMsgWheel:
        {
            YTreeLockGuard hold(this, false);
            if (GetListFlag(YListSelectOnMove))
                return true;
            // A visible scroll bar takes the wheel. Otherwise the wheel moves the current row.
            if (ScrollBar->IsVisible())
                return ScrollBar->OnMessage(message);
            const int delta = message.wheel;
            // Example: a delta of 240 gives 2 steps, 60 gives 1 and -30 gives -1. Turning up by 2
            // steps in 3 columns moves the current row back by 6.
            const int steps = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
            SelectFromInput(message, Current - steps * (HasVariableRows() ? 1 : ColumnCount));
            return true;
        }
        case YMsgKeyDown:
            if (HandleKeyDown(message))
                return true;
            break;
        case YMsgKeyUp:
            // Releases of the navigation keys are consumed, since the presses did the work. Return
            // is consumed only in the cases where HandleKeyDown consumed the press.
            switch (message.key)
            {
                case YKeyHome:
                case YKeyEnd:
                case YKeyPageUp:
                case YKeyPageDown:
                case YKeyLeft:
                case YKeyRight:
                case YKeyUp:
                case YKeyDown: return true;
                case YKeyReturn:
                    if (SwallowsReturn())
                        return true;
                    break;
                default: break;
            }
            break;
        default: break;
    }
    return YControl::OnMessage(message);
}

template <class Item>
bool YListBoxT<Item>::SwallowsReturn()
{
    Item* item = GetItem(Current);
    return IsMultiSelect() || (HasItemChecks() && item && item->HasCheckBox()) || OnActivate.GetHandlerCount() > 0;
}

template <class Item>
bool YListBoxT<Item>::HandleKeyDown(YWindowMessage& message)
{
    YTreeLockGuard hold(this, true);
    const int count = GetItemCount();
    // One line of fixed rows holds ColumnCount rows; variable rows step one row at a time.
    const int line = HasVariableRows() ? 1 : ColumnCount;
    switch (message.key)
    {
        case YKeyHome: SelectFromInput(message, 0); return true;
        case YKeyEnd: SelectFromInput(message, count - 1); return true;
        case YKeyPageUp: SelectFromInput(message, Current - VisibleItems); return true;
        case YKeyPageDown: SelectFromInput(message, Current + VisibleItems); return true;
        case YKeyUp: SelectFromInput(message, Current - line); return true;
        case YKeyDown: SelectFromInput(message, Current + line); return true;
        case YKeyLeft:
        case YKeyRight:
        {
            // A single column consumes Left and Right without moving.
            if (ColumnCount < 2)
                return true;
            const bool left = message.key == YKeyLeft;
            if (!HasVariableRows())
            {
                // Fixed rows are placed across a line, so the neighbouring index is the next row
                // to the side.
                SelectFromInput(message, Current + (left ? -1 : 1));
                return true;
            }
            // For variable rows, the row one column width away at the same top is taken. From the
            // first column Left goes to the first visible row, and from the last column Right goes
            // to the last visible row.
            YRectT<int> row = GetItemRect(Current);
            const int middle = (row.x1 + row.x2) / 2;
            int target;
            if (left)
                target =
                    row.x1 < ClientRect.x1 + ColumnWidth ? FirstVisible : ItemFromPoint(middle - ColumnWidth, row.y1);
            else
                target = row.x2 > ClientRect.x2 - ColumnWidth ? FirstVisible + VisibleItems - 1
                                                              : ItemFromPoint(middle + ColumnWidth, row.y1);
            SelectFromInput(message, target);
            return true;
        }
        case YKeyReturn:
        {
            Item* item = GetItem(Current);
            // Return toggles the current row's selection in a multi-selection list, else the check
            // of a row with a box. Otherwise it posts OnActivate and is consumed only when
            // handlers are attached.
            if (IsMultiSelect())
            {
                if (item)
                    SetItemSelected(Current, !item->IsSelected(), true);
                return true;
            }
            if (HasItemChecks() && item && item->HasCheckBox())
            {
                ToggleItemCheck(Current, true);
                return true;
            }
            PostNotify(OnActivate);
            return OnActivate.GetHandlerCount() > 0;
        }
        case 'A':
        case 'a':
            // Command with A selects every row, but only in a multi-selection list.
            if ((message.modifiers & YModCommand) && IsMultiSelect())
            {
                SetAllSelected(true, true);
                return true;
            }
            return false;
        default: return false;
    }
}

template <class Item>
YStdCursor YListBoxT<Item>::GetCursor(const YSize& point)
{
    YTreeLockGuard hold(this, false);
    if (HasItemChecks())
    {
        const int index = ItemFromPoint(point.x, point.y);
        Item* item = GetItem(index);
        // Over a check box, enabled rows show the link cursor and disabled rows the no cursor.
        if (item && item->HasCheckBox() && GetCheckBoxRect(index).Contains(point))
            return item->IsEnabled() ? YStdCursor::Link : YStdCursor::No;
    }
    return YControl::GetCursor(point);
}

template <class Item>
void YListBoxT<Item>::GenerateHelp(YXmlItem& element)
{
    YTreeLockGuard hold(this, false);
    YControl::GenerateHelp(element);
    const bool multi = IsMultiSelect();
    element.SetAttribute("controlname", Translate(multi ? "Multi-selection listbox" : "Listbox"));
    std::vector<const char*> lines{"<control>Left mouse button</control> selects an item. If you click on a "
                                   "check-box, the item will be checked/unchecked."};
    // The help lines depend on the list's flags; each one passes through the translation
    // dictionary.
    if (GetListFlag(YListItemsMovable))
        lines.push_back("<control>Left mouse button drag</control> changes the order of items by moving selected "
                        "item(s).");
    lines.push_back("<control>Mouse-wheel</control> scrolls the view.");
    lines.push_back("<control>Arrow keys</control>, <control>page-up</control> and <control>page-down</control> move "
                    "the selection.");
    if (multi)
        lines.push_back("<control>Return</control> selects or deselects the current item.");
    else if (HasItemChecks())
        lines.push_back("<control>Return</control> checks or unchecks the selected item.");
    lines.push_back("<control>Home</control> key selects the first item, <control>End</control> selects the last one.");
    if (multi)
    {
        lines.push_back("<control>Click with Ctrl</control> switches items selection state.");
        lines.push_back("<control>Click with Shift</control> selects all items from the clicked one to the selected "
                        "one.");
    }
    for (const char* line : lines)
        element.AddSubItem("controlitem")->SetValue(Translate(line));
}

// --- View state ---

template <class Item>
bool YListBoxT<Item>::StoreState(YXmlItem& element)
{
    YTreeLockGuard hold(this, false);
    bool stored = YControl::StoreState(element);
    Item* current = GetItem(Current);
    // The current row is stored by its text rather than its index, so it survives reordering. A
    // row without text is not stored.
    if (current && !current->GetIdentity().IsEmpty())
    {
        element.SetAttribute("selected", current->GetIdentity());
        stored = true;
    }
    const bool checks = HasItemChecks();
    const bool multi = IsMultiSelect();
    // Per-row entries are written only for check boxes or multi-selection.
    if (!Items || (!checks && !multi))
        return stored;
    for (Item* item : *Items)
    {
        const YString id = item->GetIdentity();
        const int check = checks ? item->GetCheckState() : 0;
        const bool selected = multi && item->IsSelected();
        // Only rows with a text and with a check or a selection get an entry. Each entry holds the
        // text as id, the check state when nonzero, and selected when set.
        if (id.IsEmpty() || (check == 0 && !selected))
            continue;
        YXmlItem* entry = element.AddSubItem("item");
        entry->SetAttribute("id", id);
        if (check != 0)
            entry->SetAttributeInt("check", check);
        if (selected)
            entry->SetAttributeInt("selected", 1);
        stored = true;
    }
    return stored;
}

template <class Item>
void YListBoxT<Item>::LoadState(YXmlItem& element)
{
    YTreeLockGuard hold(this, true);
    YControl::LoadState(element);
    // Checks and flags are cleared first, so rows missing from the state end unchecked and
    // unselected.
    ClearItemStates();
    if (!Items)
        return;
    if (element.FindAttribute("selected"))
    {
        const int index = FindItemByText(element.GetAttributeWithDefault("selected", ""));
        if (index >= 0)
            SetSelected(index, true);
    }
    if (HasItemChecks() || IsMultiSelect())
        for (YXmlItem* entry : element.GetSubItems())
        {
            if (YString::CompareNoCase(entry->GetName(), "item") != 0)
                continue;
            // With duplicate texts only the first matching row is restored.
            const int index = FindItemByText(entry->GetAttributeWithDefault("id", ""));
            if (index < 0)
                continue;
            int value = 0;
            if (HasItemChecks() && (*Items)[index]->HasCheckBox())
            {
                // A missing "check" leaves value at 0, which unchecks the row. Only rows with a
                // box are touched.
                ReadXmlInt(*entry, "check", value);
                SetItemCheck(index, value, true);
            }
            // Reset so a missing "selected" clears the flag; single-selection lists ignore it.
            value = 0;
            ReadXmlInt(*entry, "selected", value);
            SetItemSelected(index, value != 0, true);
        }
    Invalidate();
}
