#include "YStandardTestSupport.h"

#include "streams/xml/YXmlItem.h"
#include "gui/controls/YDocumentation.h"
#include "gui/standard/YContainerWithTabSet.h"

namespace
{

struct YTabChangeLog : YEventTarget
{
    void OnChange(YOnNotifyParams* params) { Senders.push_back(params->sender); }
    std::vector<void*> Senders;
};

// A shown window holding a tabbed container with three pages.
struct YShownTabs
{
    std::unique_ptr<YWindow> Window;
    YContainerWithTabSet* Container = nullptr;
    YControl* Pages[3] = {};

    YShownTabs()
    {
        YRegisterStandardControls();
        Window = std::make_unique<YWindow>(nullptr, "panel", "Panel");
        Window->SetFlag(YFlagAutoSaveState, false);
        Container = new YContainerWithTabSet(Window.get(), "Sections");
        const char* names[3] = {"Rotor", "Drive", "Space"};
        for (int i = 0; i < 3; i++)
        {
            Pages[i] = new YRecordingControl(Container->GetPageContainer(), names[i], {120 + 40 * i, 60});
            Container->AddPage(YContent(names[i], 24), Pages[i]);
        }
        Window->SetClientControl(Container);
        Window->ShowWindow();
    }
    YSize TabCentre(int index) const
    {
        YRectT<int> tab = Container->GetTabSet()->GetTabRect(index);
        YRectT<int> set = Container->GetTabSet()->GetRectInWindow();
        return {set.x1 + (tab.x1 + tab.x2) / 2, set.y1 + (tab.y1 + tab.y2) / 2};
    }
};

} // namespace

TEST_F(YGuiTest, ATabContainerShowsThePageOfTheClickedTab)
{
    YShownTabs shown;
    YTabSet* tabs = shown.Container->GetTabSet();
    EXPECT_EQ(tabs->GetName(), YString("Sections"));
    EXPECT_EQ(shown.Container->GetPageContainer()->GetName(), YString("SectionsPanel"));
    EXPECT_TRUE(shown.Pages[0]->IsVisible());
    EXPECT_FALSE(shown.Pages[1]->IsVisible());
    // The page container is as large as its largest page, whichever is shown.
    EXPECT_GE(shown.Container->GetPageContainer()->GetSize().x, 200);
    YTabChangeLog log;
    shown.Container->OnChange.AddHandler(&log, &YTabChangeLog::OnChange);
    // The tabs share the width in order; a click selects.
    EXPECT_LT(tabs->GetTabRect(0).x2, tabs->GetTabRect(2).x1);
    YSize centre = shown.TabCentre(1);
    System->InjectMouse(shown.Window.get(), YMsgLeftDown, centre.x, centre.y);
    System->InjectMouse(shown.Window.get(), YMsgLeftUp, centre.x, centre.y);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(tabs->GetSelected(), 1);
    EXPECT_FALSE(shown.Pages[0]->IsVisible());
    EXPECT_TRUE(shown.Pages[1]->IsVisible());
    EXPECT_EQ(log.Senders, std::vector<void*>{tabs});
    // The arrow keys step through the tabs and stop at the ends.
    tabs->SetFocus();
    for (int key : {YKeyRight, YKeyRight, YKeyLeft})
        System->InjectKey(shown.Window.get(), key);
    EXPECT_EQ(tabs->GetSelected(), 1);
    EXPECT_TRUE(shown.Pages[1]->IsVisible());
}

TEST_F(YGuiTest, TheSelectedTabFollowsACallersVariableAndTheWindowState)
{
    YShownTabs shown;
    YTabSet* tabs = shown.Container->GetTabSet();
    int page = 7;
    tabs->BindSelected(YLinkedValue<int>(&page), false);
    EXPECT_EQ(page, 2);
    EXPECT_TRUE(shown.Pages[2]->IsVisible());
    tabs->SetSelected(0, false);
    EXPECT_EQ(page, 0);
    YXmlItem state("tabs");
    tabs->SetSelected(1, false);
    tabs->StoreState(state);
    EXPECT_EQ(state.GetAttributeWithDefault("selected", ""), YString("1"));
    tabs->SetSelected(2, false);
    tabs->LoadState(state);
    EXPECT_EQ(tabs->GetSelected(), 1);
    EXPECT_TRUE(shown.Pages[1]->IsVisible());
    EXPECT_FALSE(shown.Pages[2]->IsVisible());
}

TEST_F(YGuiTest, DocumentingATabContainerLeavesTheLastTabSelected)
{
    YShownTabs shown;
    YDocumentationContext context(YString::InitCopy((Folder / "images").c_str()));
    shown.Container->GetPageContainer()->GenerateDoc(context);
    EXPECT_EQ(shown.Container->GetTabSet()->GetSelected(), 2);
    EXPECT_TRUE(shown.Pages[2]->IsVisible());
}

TEST_F(YGuiTest, ATabSetFromADescriptionMakesTabsOfItsItems)
{
    YXmlItem element("tabset");
    YXmlItem* items = element.AddSubItem("items");
    for (const char* text : {"Slow", "Fast"})
        items->AddSubItem("item")->SetAttribute("text", text);
    YWindow window(nullptr, "w", "W");
    YTabSet tabs(&window, "tabs");
    tabs.LoadXML(element);
    ASSERT_EQ(tabs.GetTabCount(), 2);
    EXPECT_EQ(tabs.GetTab(1)->Caption.GetText(), YString("Fast"));
    EXPECT_EQ(tabs.GetTab(0)->Page, nullptr);
}
