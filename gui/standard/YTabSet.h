// YTabSet: the row of tabs that selects one of several pages ("tabset"). Each tab has a caption
// and usually a page control, shown while its tab is selected and hidden otherwise. The tabs
// either share the set's width or keep their natural widths and scroll between two repeating
// buttons; a click or the Left and Right keys select a tab and post the set's OnChange. A page
// can be torn off into a pop-up window of its own (Ctrl+click, or a right click in a shared row;
// a right click in a scrolling row lists every tab in a menu). A tab may carry small buttons at
// the right end of its caption and an "Enable" switch bound to a caller's flag. The selected
// index is the set's own or a caller's variable, and lives in the window state.
#pragma once

#include "graphics/content/YContent.h"
#include "gui/controls/YControl.h"
#include "gui/values/YLinkedValue.h"

#include <memory>
#include <vector>

class YButton;
class YContainer;
class YLayout;
class YMenu;
class YRepeaterButton;

// The index of the tab whose "Enable" switch was clicked.
struct YOnTabParams : YEventParams
{
    void* sender = nullptr;
    int item = -1;
};

class YTabSet : public YControl
{
public:
    struct Button
    {
        Button();
        ~Button();
        YControl* Page = nullptr;
        YContent Caption;
        // The caption's natural width as last measured.
        int32_t CaptionWidth = 0;
        // A caller's flag that the tab's "Enable" switch shows and changes (set it on the
        // record, then actualise the set).
        bool* EnableTarget = nullptr;
        // While the page is torn off: its window and the container that holds its children.
        std::unique_ptr<YControl> PopupWindow;
        YContainer* PopupContainer = nullptr;
        // The small controls at the right end of the caption, placed by the set.
        YContainer* ExtraControls = nullptr;
        YLayout* ExtraLayout = nullptr;
        YButton* EnableButton = nullptr;
    };

    YTabSet(YControl* parent, const YString& name, bool fitAllButtons = true);
    ~YTabSet() override;

    // "fitallbuttons", then "items" with "item" children: tabs without pages, captions read as
    // contents.
    void LoadXML(YXmlItem& element) override;
    void GetContentSize(int& w, int& h) override;
    uint8_t GetStretchFlags() override { return FitAllButtons ? 1 : 3; }
    void ComputeRects() override;
    void Paint(YDrawer& drawer) override;
    // Shows the selected tab's page, hides the others and scrolls the selected tab into view.
    void Actualise() override;
    void GenerateHelp(YXmlItem& item) override;
    bool HasHelp() override { return true; }
    // The selected page's shortcuts answer keys while the set holds the focus: a key down posts
    // the matching shortcut's handler, and a key up of a shortcut counts as handled.
    int PreProcessMessage(YWindowMessage& message) override;
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize& point) override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

    // Appends a tab; its page is shown only when it is the first tab.
    Button* AddTab(const YContent& caption, YControl* page);
    int GetTabCount() const { return static_cast<int>(Tabs.size()); }
    Button* GetTab(int index) const;
    // Selects the index the binding holds (clamped to the tabs); the binding's variable becomes
    // the set's, or its own number is taken. A torn-off tab only brings its window forward. With
    // notify the set posts its OnChange.
    void BindSelected(const YLinkedValue<int>& selected, bool notify);
    void SetSelected(int index, bool notify) { BindSelected(YLinkedValue<int>(index), notify); }
    int GetSelected() const { return Selected.Get(); }
    void SetFitAllButtons(bool on);
    bool IsFitAllButtons() const { return FitAllButtons; }
    // Torn-off pages are allowed (the tabbed container allows them).
    void SetPopupsAllowed(bool on) { PopupsAllowed = on; }
    // A tab's rectangle in the set's coordinates; the tabs area without tabs.
    YRectT<int> GetTabRect(int index);
    // The area between the scroll buttons.
    YRectT<int> GetTabsArea();
    static YRectT<int> GetTabInnerRect(const YRectT<int>& tab, int left, int right);
    int TabFromPoint(int x, int y);
    int GetScrollOffset() const { return ScrollOffset; }
    void ScrollTabIntoView(int index);
    // Tears the tab's page off into a window of its own, or brings that window forward.
    void OpenTabPopup(int index);
    // Closes the tab's window and returns the page's children to the page.
    void CloseTabPopup(int index);
    // Adds a button at the right end of the tab's caption (after a 6-pixel gap with spacer).
    YButton* AddTabButton(int index, const YString& name, const YContent& content, bool withSpacer);
    // Lists every tab in a menu; the chosen one is selected.
    virtual void ShowContextMenu();
    YMenu* GetContextMenu() const { return ContextMenu.get(); }

    // The tab geometry: fit all shares the area's width between the tabs (neighbours overlapping
    // by overlap, the last ending at the area's right edge); otherwise each tab is as wide as
    // its caption plus the two sides, shifted left by the scroll offset.
    static YRectT<int> ComputeTabRect(const YRectT<int>& area, int index, const std::vector<int>& captionWidths,
                                      int left, int right, int overlap, bool fitAll, int scrollOffset);

    // Posted when a tab's "Enable" switch is clicked.
    YEvent<YOnTabParams> OnTabEnable;

private:
    void UpdateTabControls();
    void OnScrollButton(YOnClickParams* params);
    void OnEnableClick(YOnClickParams* params);
    void OnPopupClose(YOnNotifyParams* params);
    void OnContextMenuClose(YOnNotifyParams* params);
    void GetMetrics(int& left, int& right, int& overlap);
    std::vector<int> GetCaptionWidths() const;

    std::vector<std::unique_ptr<Button>> Tabs;
    YLinkedValue<int> Selected{0};
    int32_t HotTab = -1;
    int32_t ScrollOffset = 0;
    YRepeaterButton* LeftButton = nullptr;
    YRepeaterButton* RightButton = nullptr;
    std::unique_ptr<YMenu> ContextMenu;
    // Pop-up windows closed from their own close event, deleted at the next chance.
    std::vector<std::unique_ptr<YControl>> ClosedPopups;
    bool FitAllButtons = true;
    bool PopupsAllowed = false;
    bool Actualising = false;
};
