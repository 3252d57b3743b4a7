// YTabSet: the row of tabs that selects one of several pages ("tabset"). Each tab has a caption
// and usually a page control, shown while its tab is selected and hidden otherwise. The tabs share
// the set's width; a click or the Left and Right keys select a tab and post the set's OnChange.
// The selected index is the set's own or a caller's variable, and lives in the window state.
#pragma once

#include "graphics/content/YContent.h"
#include "gui/controls/YControl.h"
#include "gui/values/YLinkedValue.h"

#include <memory>
#include <vector>

class YTabSet : public YControl
{
public:
    struct Button
    {
        YControl* Page = nullptr;
        YContent Caption;
        // The caption's natural width as last measured.
        int32_t CaptionWidth = 0;
    };

    YTabSet(YControl* parent, const YString& name, bool fitAllButtons = true);

    // "items" with "item" children: tabs without pages, captions read as contents.
    void LoadXML(YXmlItem& element) override;
    void GetContentSize(int& w, int& h) override;
    uint8_t GetStretchFlags() override { return 1; }
    void ComputeRects() override;
    void Paint(YDrawer& drawer) override;
    // Shows the selected tab's page and hides the others.
    void Actualise() override;
    void GenerateHelp(YXmlItem& item) override;
    bool HasHelp() override { return true; }
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize& point) override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

    // Appends a tab; its page is shown only when it is the first tab.
    Button* AddTab(const YContent& caption, YControl* page);
    int GetTabCount() const { return static_cast<int>(Tabs.size()); }
    Button* GetTab(int index) const;
    // Selects the index the binding holds (clamped to the tabs); the binding's variable becomes
    // the set's, or its own number is taken. With notify the set posts its OnChange.
    void BindSelected(const YLinkedValue<int>& selected, bool notify);
    void SetSelected(int index, bool notify) { BindSelected(YLinkedValue<int>(index), notify); }
    int GetSelected() const { return Selected.Get(); }
    // A tab's rectangle in the set's coordinates; the tabs area without tabs.
    YRectT<int> GetTabRect(int index);
    int TabFromPoint(int x, int y);

private:
    std::vector<std::unique_ptr<Button>> Tabs;
    YLinkedValue<int> Selected{0};
    int32_t HotTab = -1;
    bool FitAllButtons = true;
    bool Actualising = false;
};
