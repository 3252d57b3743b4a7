// YListBoxBase: what every list-like control shares (list boxes, the string and file lists, tree
// controls): the row height, item check boxes, the minimal visible rows, the spacing around check
// boxes, a vertical scroll bar at the right edge (a child of the control), the selection, scroll
// and activate events and the list flags. It holds no items; the templates add them.
#pragma once

#include "gui/controls/YControl.h"

class YScrollBar;

// The item flag byte of list and tree rows: check state, enabled, selected (multi-selection
// lists), open (tree items) and whether the row has a check box.
struct YListBoxItemBaseWithFeatures
{
    enum : uint8_t
    {
        FlagCheckMask = 0x03,
        FlagEnabled = 0x04,
        FlagSelected = 0x08,
        FlagOpen = 0x10,
        FlagHasCheckBox = 0x20,
        // A new list row: enabled, with a check box, unchecked, not selected.
        FlagsNewListItem = 0x24,
        // A new tree item: the same, open.
        FlagsNewTreeItem = 0x34,
    };

    uint8_t Flags = FlagsNewListItem;

    // 0 off, 1 on, 2 grayed.
    int GetCheckState() const { return Flags & FlagCheckMask; }
    void SetCheckState(int state) { Flags = static_cast<uint8_t>((Flags & ~FlagCheckMask) | (state & FlagCheckMask)); }
    bool IsEnabled() const { return (Flags & FlagEnabled) != 0; }
    void SetEnabled(bool on) { SetFlag(FlagEnabled, on); }
    bool IsSelected() const { return (Flags & FlagSelected) != 0; }
    void SetSelected(bool on) { SetFlag(FlagSelected, on); }
    bool IsOpen() const { return (Flags & FlagOpen) != 0; }
    void SetOpenFlag(bool on) { SetFlag(FlagOpen, on); }
    bool HasCheckBox() const { return (Flags & FlagHasCheckBox) != 0; }
    void SetHasCheckBox(bool on) { SetFlag(FlagHasCheckBox, on); }

private:
    void SetFlag(uint8_t flag, bool on) { Flags = static_cast<uint8_t>(on ? Flags | flag : Flags & ~flag); }
};

// The parameter record of the item events of lists and trees: the sender and one item (an item
// pointer, or a {from, to} pair of indices).
template <class T>
struct YOnListItemParams : YEventParams
{
    void* sender = nullptr;
    T item{};
};

// The list flags: the base owns the first two, the templates the rest.
enum YListFlag : uint8_t
{
    YListItemChecks = 0x01,
    // The item height is in pixels already; otherwise the style's vertical scale applies.
    YListAbsoluteItemHeight = 0x02,
    YListOwnsItemList = 0x04,
    YListMultiSelect = 0x08,
    YListSelectOnMove = 0x10,
    YListItemsMovable = 0x20,
    YListComputeColumnCount = 0x40,
    // Disabled rows never become current and clicks on them select nothing (menus).
    YListEnabledItemsOnly = 0x80,
};

class YListBoxBase : public YControl
{
public:
    // With the tree flag the default row height is the style's tree row height.
    YListBoxBase(YControl* parent, const YString& name, bool tree);
    ~YListBoxBase() override;

    void LoadXML(YXmlItem& element) override;
    // Refreshes the font line height while the row height is fixed; the templates size the list.
    void GetContentSize(int& w, int& h) override;
    uint8_t GetStretchFlags() override { return 3; }
    bool HasHelp() override { return true; }

    // The height of one fixed row in pixels: the setting scaled by the style (unless absolute),
    // never below the font's line height.
    int GetItemHeight();
    // The setting as given: 0 or less means variable row heights.
    int GetItemHeightSetting() const { return ItemHeight; }
    bool HasVariableRows() const { return ItemHeight <= 0; }
    // Stores the setting and lays the list out again when its window is set up.
    virtual void SetItemHeight(int height);
    int GetMinimalVisibleRows() const { return MinimalVisibleRows; }
    void SetMinimalVisibleRows(int rows) { MinimalVisibleRows = rows; }
    int GetHorizontalSpacing() const { return HorizontalSpacing; }
    int GetFontLineHeight() const { return FontLineHeight; }

    bool GetListFlag(uint8_t flag) const { return (ListFlags & flag) != 0; }
    void SetListFlag(uint8_t flag, bool on)
    {
        ListFlags = static_cast<uint8_t>(on ? ListFlags | flag : ListFlags & ~flag);
    }
    bool HasItemChecks() const { return GetListFlag(YListItemChecks); }
    void SetItemChecks(bool on);

    YScrollBar* GetScrollBar() const { return ScrollBar; }

    YNotifyEvent OnSelectionChange;
    YNotifyEvent OnScroll;
    YNotifyEvent OnActivate;

protected:
    // The height of a text line in the control's font.
    void RefreshFontLineHeight();
    // Posts one of the notify events with this control as sender.
    void PostNotify(YNotifyEvent& event);
    // The window has been set up (laid out once).
    bool IsWindowPrepared() const;
    // A text through the translation dictionary.
    static YString Translate(const char* text);

    int32_t ItemHeight = 0;
    int32_t FontLineHeight = 0;
    int32_t HorizontalSpacing = 4;
    int32_t MinimalVisibleRows = 2;
    YScrollBar* ScrollBar = nullptr;
    uint8_t ListFlags = 0;
};
