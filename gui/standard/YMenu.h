// YMenu: the pop-up menu, a top-level window of rows (YMenuItem: a content, an id, an optional
// sub-menu and an event posted when the row is chosen). It opens at the pointer inside the
// screen, grows columns instead of running off the screen, follows the pointer, opens
// sub-menus to the right, answers the keys and closes on a choice, Escape or deactivation.
// Callers read the result (the chosen id, -1 for none) and the chosen item.
#pragma once

#include "foundation/core/YObject.h"
#include "graphics/content/YContent.h"
#include "gui/controls/YControl.h"

#include <memory>
#include <vector>

class YBitmap;
class YMenu;

class YMenuItem : public YObject
{
public:
    // A row of a caption over a hint, with a standard icon (-1 for none).
    YMenuItem(const YString& text, const YString& hint, int icon, int64_t id);
    YMenuItem(const YString& text, int icon, int64_t id);
    // A row of a caller's picture and a text whose markup takes effect; the picture stays the
    // caller's and must live as long as the row.
    YMenuItem(const YString& text, YBitmap* bitmap, int64_t id);
    YMenuItem(const YContent& content, int64_t id);
    ~YMenuItem() override;

    static std::unique_ptr<YMenuItem> MakeSeparator();

    bool Enabled = true;
    // Shown in the check column of a menu with item checks: 0 off, 1 on, 2 grayed; a row
    // without a check box leaves the column empty.
    int CheckState = 0;
    bool HasCheckBox = true;
    // Marks the row as the list box marks its selected rows, apart from the highlight.
    bool Selected = false;
    int64_t Id = 0;
    YMenu* SubMenu = nullptr;
    bool OwnsSubMenu = false;
    YContent Content;
    // The text a combo edit copies into its field.
    YString Text;
    YNotifyEvent SelectEvent;
};

class YMenu : public YControl
{
public:
    explicit YMenu(YControl* owner = nullptr, const YString& name = YString());
    ~YMenu() override;

    void LoadXML(YXmlItem& element) override;
    // The window's own state only: the items' checks and selections are the caller's, so a
    // loaded state clears them.
    void LoadState(YXmlItem& element) override;
    void GetContentSize(int& w, int& h) override;
    void Paint(YDrawer& drawer) override;
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize& point) override;
    int ShowModal(YControl* owner = OwnerCurrent) override;
    void Show(YControl* owner = OwnerCurrent) override;
    // Opens as a drop-down list of a field (its rectangle on the screen): under the field, at
    // least as wide, or above it where the screen has no room below.
    void ShowUnder(YControl* owner, const YRect& field);

    void AddItem(std::unique_ptr<YMenuItem> item);
    void AddSeparator();
    void ClearItems();
    void SetColumnCount(int count);
    int GetColumnCount() const { return ColumnCount; }
    int GetItemCount() const { return static_cast<int>(Items.size()); }
    YMenuItem* GetItem(int index) const { return Items[index].get(); }
    int GetCurrent() const { return Current; }
    void SetCurrent(int index);
    int GetRowHeight() const { return RowHeight; }
    // A check column before the rows, drawn by the style from each item's check state.
    void SetItemChecks(bool on);
    bool HasItemChecks() const { return ItemChecks; }
    // Every row at its content's natural height, in one column.
    void SetNaturalRowHeights(bool on) { NaturalRowHeights = on; }
    bool HasNaturalRowHeights() const { return NaturalRowHeights; }
    YRect GetItemRect(int index) const;
    int ItemFromPoint(const YSize& point) const;

    void PrepareToOpen(YControl* owner);
    void OpenSubMenuOfItem(int index);
    void OpenSubMenu(YMenu* sub, int index);
    void ChooseCurrentItem();
    void CloseMenu(int code);
    YMenu* GetRoot();
    YMenu* GetOpenSubMenu() const { return OpenSub; }
    YMenu* GetParentMenu() const { return ParentMenu; }
    void SetOwnerControl(YControl* control) { OwnerControl = control; }
    // Hides the menu and every menu of its open chain.
    void HideChain();

    // The menu-bar item that shows this menu as its drop-down; told when the menu is destroyed.
    void SetBarItem(YMenu** itemPointer) { BarItemPointer = itemPointer; }

    int64_t GetResult() const { return Result; }
    YMenuItem* GetChosenItem() const { return Chosen; }
    void ResetResult()
    {
        Chosen = nullptr;
        Result = -1;
    }

private:
    bool MoveCurrent(int delta);
    // The row flags the style paints from (check state, enabled, selected, has a check box).
    uint8_t GetRowFlags(int index) const;
    int GetCheckColumnWidth();

    std::vector<std::unique_ptr<YMenuItem>> Items;
    int32_t Current = 0;
    int32_t ColumnCount = 1;
    int32_t RowHeight = 20;
    int32_t ColumnWidth = 0;
    YMenuItem* Chosen = nullptr;
    int64_t Result = -1;
    bool HasSubMenuItems = false;
    YMenu* OpenSub = nullptr;
    YMenu* ParentMenu = nullptr;
    YControl* OwnerControl = nullptr;
    int32_t ArrowGap = 12;
    bool ItemChecks = false;
    bool NaturalRowHeights = false;
    // The tops of the rows (one more for the bottom) in natural-row-heights mode.
    std::vector<int32_t> RowTops;
    YMenu** BarItemPointer = nullptr;
};

// The parameters of a menu bar's command: the bar, the drop-down (null for a command item of
// the bar) and the chosen item.
struct YOnMenuParams : YEventParams
{
    void* sender = nullptr;
    YMenu* menu = nullptr;
    void* item = nullptr;
};

// YMenuBar: a horizontal bar of items, each a content with a drop-down menu or a command of its
// own. A click opens a drop-down and then keeps one open under whichever item the pointer or the
// Left and Right keys reach; every command is reported through the menu event.
class YMenuBar : public YControl
{
public:
    struct Item
    {
        Item(const YContent& content, YMenu* menu, bool owns, bool enabled);
        ~Item();
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;
        YContent Content;
        YMenu* SubMenu;
        bool Owns;
        bool Enabled;
        int32_t Width = 0;
        int32_t Height = 0;
        YNotifyEvent NotifyEvent;
    };

    YMenuBar(YControl* parent, const YString& name);
    ~YMenuBar() override;

    void LoadXML(YXmlItem& element) override;
    void GetContentSize(int& w, int& h) override;
    void ComputeRects() override;
    void Paint(YDrawer& drawer) override;
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize& point) override;

    void AddItem(std::unique_ptr<Item> item);
    int GetItemCount() const { return static_cast<int>(Items.size()); }
    Item* GetItem(int index) const { return Items[index].get(); }
    int GetCurrent() const { return Current; }
    bool IsInMenuMode() const { return MenuMode; }
    void SetCurrent(int index);
    YRect GetItemCell(int index);
    int ItemFromPoint(int x, int y);
    void MeasureItems(int height);

    YEvent<YOnMenuParams> MenuEvent;

private:
    void OpenMenuOf(int index);
    void CloseMenuOf(int index);
    void PostMenuEvent(YMenu* menu, void* item);

    std::vector<std::unique_ptr<Item>> Items;
    int32_t Current = -1;
    bool MenuMode = false;
};
