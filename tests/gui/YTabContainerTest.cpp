/*
 * Tests YTabSet and YContainerWithTabSet: selection by click, arrow keys, a bound variable, stored
 * state, the context menu and page shortcuts, plus the static tab geometry and scrolling between
 * the left and right buttons. It also covers torn-off tab windows and the order in which they may
 * be torn down, enable switches, and building tabs from an XML description. YShownTabs shows a
 * window with a container of three recording pages, and YTabChangeLog records the sender of each
 * change notification.
 */
#include "YStandardTestSupport.h"

#include "streams/xml/YXmlItem.h"
#include "gui/controls/YDocumentation.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YContainerWithTabSet.h"
#include "gui/standard/YMenu.h"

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
    // Filled with recording controls whose parent is the page container, which owns them.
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
            // Page widths are 120, 160 and 200, so the page container is at least 200 wide
            // whichever page is shown.
            Pages[i] = new YRecordingControl(Container->GetPageContainer(), names[i], {120 + 40 * i, 60});
            Container->AddPage(YContent(names[i], 24), Pages[i]);
        }
        Window->SetClientControl(Container);
        Window->ShowWindow();
    }
    // Tab rectangles are relative to the tab set; for a tab from 10 to 50 in a set starting at x
    // 100, the centre x is 130.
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
    // The handler is added on the container's OnChange, yet the recorded sender is the tab set,
    // and it is recorded once.
    EXPECT_EQ(log.Senders, std::vector<void*>{tabs});
    // The arrow keys step through the tabs and stop at the ends.
    tabs->SetFocus();
    // From tab 1: Right goes to 2, the second Right stays at 2, the last tab, and Left returns to
    // 1.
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
    // The variable's 7 lies past the last tab, so binding selects tab 2 and writes 2 back to the
    // variable.
    tabs->BindSelected(YLinkedValue<int>(&page), false);
    EXPECT_EQ(page, 2);
    EXPECT_TRUE(shown.Pages[2]->IsVisible());
    tabs->SetSelected(0, false);
    EXPECT_EQ(page, 0);
    YXmlItem state("tabs");
    tabs->SetSelected(1, false);
    tabs->StoreState(state);
    // The state stores the selected index as text.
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
    // Generating the documentation goes through the pages and leaves the last one, index 2,
    // selected and shown.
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
    // Each "item" under "items" becomes a tab with its "text" as caption and no page.
    tabs.LoadXML(element);
    ASSERT_EQ(tabs.GetTabCount(), 2);
    EXPECT_EQ(tabs.GetTab(1)->Caption.GetText(), YString("Fast"));
    EXPECT_EQ(tabs.GetTab(0)->Page, nullptr);
}

TEST(YTabGeometry, TabsShareTheAreaOrKeepTheirCaptionWidths)
{
    struct Case
    {
        bool FitAll;
        int Offset;
        std::vector<std::pair<int, int>> Expected;
    };
    const std::vector<int> widths = {50, 80, 60};
    // The area is 300 wide. With FitAll the three tabs end at 102, 200 and 299, filling the width,
    // and neighbours overlap (tab 1 starts at 98). Without FitAll the last tab ends at 241, short
    // of the end, and an offset of 30 moves every tab 30 pixels left, the first starting at -30.
    for (const Case& c :
         {Case{true, 0, {{0, 102}, {98, 200}, {196, 299}}}, Case{false, 0, {{0, 69}, {66, 165}, {162, 241}}},
          Case{false, 30, {{-30, 39}, {36, 135}, {132, 211}}}})
        for (int i = 0; i < 3; i++)
        {
            const YRectT<int> tab = YTabSet::ComputeTabRect({0, 0, 299, 19}, i, widths, 10, 10, 4, c.FitAll, c.Offset);
            EXPECT_EQ(std::make_pair(tab.x1, tab.x2), c.Expected[static_cast<size_t>(i)]) << c.FitAll << " " << i;
            EXPECT_EQ(tab.y1, 0);
            EXPECT_EQ(tab.y2, 19);
        }
    // Without tabs the rectangle is the whole area.
    const YRectT<int> none = YTabSet::ComputeTabRect({0, 0, 299, 19}, 0, {}, 10, 10, 4, true, 0);
    EXPECT_EQ(none.x2, 299);
}

TEST_F(YGuiTest, AScrollingTabSetKeepsTheSelectedTabInViewBetweenItsButtons)
{
    YTabSet* tabs = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            tabs = new YTabSet(window, "tabs", false);
            tabs->SetMinimalClientSize({160, 0});
            tabs->SetLayoutRatio({0, 0});
            for (const char* name : {"Rotor speeds", "Drive and tone", "Room and space", "Microphones", "Output"})
                tabs->AddTab(YContent(name, 24), nullptr);
            layout->AddControl(tabs);
        });
    // The scroll buttons are children of the tab set named "Left" and "Right".
    YControl* left = tabs->FindChild("Left");
    YControl* right = tabs->FindChild("Right");
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->IsVisible());
    EXPECT_TRUE(right->IsVisible());
    const YRectT<int> area = tabs->GetTabsArea();
    // The five captions need more width than the 160-wide area, which is what makes the buttons
    // appear; at offset 0 only Right is enabled.
    ASSERT_LT(area.GetWidth(), tabs->GetTabRect(4).x2);
    EXPECT_FALSE(left->IsEnabled());
    EXPECT_TRUE(right->IsEnabled());
    // The last tab: scrolled so that it ends at the area's end.
    tabs->SetSelected(4, false);
    EXPECT_GT(tabs->GetScrollOffset(), 0);
    EXPECT_EQ(tabs->GetTabRect(4).x2, area.x2);
    EXPECT_TRUE(left->IsEnabled());
    EXPECT_FALSE(right->IsEnabled());
    // Back to the first: it starts at the area's start, the offset never below 0.
    tabs->SetSelected(0, false);
    EXPECT_EQ(tabs->GetScrollOffset(), 0);
    EXPECT_EQ(tabs->GetTabRect(0).x1, area.x1);
    // The right button scrolls one tab on.
    YOnClickParams click;
    click.sender = right;
    // The click event is executed directly, with the button as sender, instead of injecting a
    // mouse click.
    static_cast<YButton*>(right)->ClickEvent.Execute(click);
    EXPECT_GT(tabs->GetScrollOffset(), 0);
    // Shared widths hide the buttons.
    tabs->SetFitAllButtons(true);
    EXPECT_FALSE(left->IsVisible());
    EXPECT_EQ(tabs->GetScrollOffset(), 0);
    EXPECT_EQ(tabs->GetTabRect(4).x2, tabs->GetTabsArea().x2);
}

TEST_F(YGuiTest, ATornOffTabReturnsItsChildrenWhenItsWindowCloses)
{
    YShownTabs shown;
    YTabSet* tabs = shown.Container->GetTabSet();
    auto* page = new YContainer(shown.Container->GetPageContainer(), "Extra");
    auto* child = new YRecordingControl(page, "Knobs", {80, 40});
    page->SetClientControl(child);
    shown.Container->AddPage(YContent("Extra", 24), page);
    // Relayout gives the added fourth tab its rectangle before its centre is computed.
    shown.Window->Relayout();
    // Ctrl+click tears the tab off: the children move into a window of their own.
    YSize centre = shown.TabCentre(3);
    // YModCommand with the click is what tears the tab off instead of selecting it.
    System->InjectMouse(shown.Window.get(), YMsgLeftDown, centre.x, centre.y, YModCommand);
    System->InjectMouse(shown.Window.get(), YMsgLeftUp, centre.x, centre.y, YModCommand);
    YEventProcessor::GetGlobal().ProcessEvents();
    YControl* popup = tabs->GetTab(3)->PopupWindow.get();
    ASSERT_NE(popup, nullptr);
    // The pop-up's name is made of "TabPopup", the tab set's name and the tab index.
    EXPECT_EQ(popup->GetName(), YString("TabPopupSections3"));
    EXPECT_EQ(page->GetChildCount(), 0);
    EXPECT_EQ(child->GetWindow(), popup);
    EXPECT_TRUE(System->IsVisible(popup));
    // Selecting the torn-off tab only brings its window forward.
    tabs->SetSelected(3, true);
    // The torn-off tab is not selected; tab 0 stays selected.
    EXPECT_EQ(tabs->GetSelected(), 0);
    // Its own close button: the children come back to the page.
    popup->Close();
    // The close is posted, so the children come back only once the queue runs.
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(tabs->GetTab(3)->PopupWindow, nullptr);
    ASSERT_EQ(page->GetChildCount(), 1);
    EXPECT_EQ(page->GetChild(0), child);
    EXPECT_EQ(child->GetWindow(), shown.Window.get());
    tabs->SetSelected(3, false);
    EXPECT_EQ(tabs->GetSelected(), 3);
    EXPECT_TRUE(child->IsVisible());
}

TEST_F(YGuiTest, TheTabMenuListsEveryTabAndSelectsTheChosenOne)
{
    YTabSet* tabs = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            tabs = new YTabSet(window, "tabs", false);
            tabs->SetMinimalClientSize({120, 0});
            tabs->SetLayoutRatio({0, 0});
            for (const char* name : {"First tab", "Second tab", "Third tab", "Fourth tab"})
                tabs->AddTab(YContent(name, 24), nullptr);
            layout->AddControl(tabs);
        });
    YTabChangeLog log;
    tabs->OnChange.AddHandler(&log, &YTabChangeLog::OnChange);
    const YSize at = CenterOf(tabs);
    System->InjectMouse(panel.Window.get(), YMsgRightDown, at.x, at.y);
    System->InjectMouse(panel.Window.get(), YMsgRightUp, at.x, at.y);
    YMenu* menu = tabs->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 4);
    EXPECT_EQ(menu->GetItem(3)->Content.GetText(), YString("Fourth tab"));
    menu->SetCurrent(3);
    menu->ChooseCurrentItem();
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(tabs->GetSelected(), 3);
    EXPECT_EQ(log.Senders, std::vector<void*>{tabs});
}

TEST_F(YGuiTest, ATabsEnableSwitchFollowsTheCallersFlag)
{
    YShownTabs shown;
    YTabSet* tabs = shown.Container->GetTabSet();
    bool enabled = false;
    // The tab's switch reads and writes the caller's bool; Actualise creates the button in the off
    // state to match false.
    tabs->GetTab(1)->EnableTarget = &enabled;
    tabs->Actualise();
    YButton* button = tabs->GetTab(1)->EnableButton;
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsSwitched());
    struct Log : YEventTarget
    {
        std::vector<int> Items;
        void OnEnable(YOnTabParams* params) { Items.push_back(params->item); }
    } log;
    tabs->OnTabEnable.AddHandler(&log, &Log::OnEnable);
    // The switch sits inside its tab, at the right end of the caption.
    shown.Window->Relayout();
    const YRectT<int> tab = tabs->GetTabRect(1);
    // The switch's parent box lies within the tab's rectangle.
    const YRectT<int> box = button->GetParent()->GetRectInParent();
    EXPECT_GE(box.x1, tab.x1);
    EXPECT_LE(box.x2, tab.x2);
    const YSize centre = CenterOf(button);
    System->InjectMouse(shown.Window.get(), YMsgLeftDown, centre.x, centre.y);
    System->InjectMouse(shown.Window.get(), YMsgLeftUp, centre.x, centre.y);
    YEventProcessor::GetGlobal().ProcessEvents();
    // One click turns the flag on and raises OnTabEnable once with the tab index 1.
    EXPECT_TRUE(enabled);
    EXPECT_EQ(log.Items, std::vector<int>{1});
    // A tab without a flag hides its switch.
    tabs->GetTab(1)->EnableTarget = nullptr;
    // Clearing EnableTarget hides the existing button instead of deleting it.
    tabs->Actualise();
    EXPECT_FALSE(button->GetFlag(YFlagVisible));
}

TEST_F(YGuiTest, AWindowClosedWithATornOffTabLeavesNothingBehind)
{
    auto shown = std::make_unique<YShownTabs>();
    YTabSet* tabs = shown->Container->GetTabSet();
    tabs->OpenTabPopup(1);
    ASSERT_NE(tabs->GetTab(1)->PopupWindow, nullptr);
    // The pop-up's close is posted, then the whole tree goes before the queue runs.
    tabs->GetTab(1)->PopupWindow->Close();
    // The window and its tabs are destroyed while the pop-up's close is still queued; running the
    // queue afterwards must not reach the destroyed controls.
    shown.reset();
    YEventProcessor::GetGlobal().ProcessEvents();
    // And a tree that goes while its page is still torn off, the set after its pages.
    shown = std::make_unique<YShownTabs>();
    shown->Container->GetTabSet()->OpenTabPopup(2);
    shown.reset();
    YEventProcessor::GetGlobal().ProcessEvents();
    {
        // Here the page is created before the tab set; the test expects no more than that these
        // teardowns finish without failing.
        YWindow window(nullptr, "w", "W");
        window.SetFlag(YFlagAutoSaveState, false);
        auto* page = new YContainer(&window, "page");
        page->SetClientControl(new YRecordingControl(page, "content", {60, 30}));
        auto* set = new YTabSet(&window, "set");
        set->SetPopupsAllowed(true);
        set->AddTab(YContent("Page", 24), page);
        (new YLayoutTop(&window))->AddControl(set);
        window.ShowWindow();
        set->OpenTabPopup(0);
        ASSERT_NE(set->GetTab(0)->PopupWindow, nullptr);
    }
    YEventProcessor::GetGlobal().ProcessEvents();
}

namespace
{

// Each page's shortcut: Ctrl with the digit of the page it switches to.
struct YTabShortcutSwitcher : YEventTarget
{
    YTabSet* Tabs = nullptr;
    std::vector<void*> Senders;
    void OnShortcut(YOnKeyboardShortcutParams* params)
    {
        Senders.push_back(params->sender);
        // The key codes are digit characters, so '2' selects tab 1 and '3' tab 2.
        Tabs->SetSelected(params->key - '1', true);
    }
};

} // namespace

TEST_F(YGuiTest, TheSelectedPagesShortcutsAnswerKeysWhileTheTabSetHasTheFocus)
{
    YShownTabs shown;
    YTabSet* tabs = shown.Container->GetTabSet();
    YTabShortcutSwitcher switcher;
    switcher.Tabs = tabs;
    // The first page goes on to the second, the second to the third.
    shown.Pages[0]->AddKeyboardShortcut('2', YModCommand, false, false, &switcher, &YTabShortcutSwitcher::OnShortcut);
    shown.Pages[1]->AddKeyboardShortcut('3', YModCommand, false, false, &switcher, &YTabShortcutSwitcher::OnShortcut);
    tabs->SetFocus();
    ASSERT_EQ(shown.Window->GetFocusedControl(), tabs);

    struct Step
    {
        int Key;
        uint8_t Modifiers;
        int Selected;
        size_t Answers;
    };
    // Each step gives the key, the modifiers, the tab expected after it, and how many shortcut
    // calls have been recorded so far.
    const Step steps[] = {
        {'3', YModCommand, 0, 0}, // the third page's key belongs to the second page
        {'2', 0, 0, 0},           // without Ctrl
        {'2', YModCommand, 1, 1}, // the first page's shortcut
        {'2', YModCommand, 1, 1}, // no longer: the second page is shown
        {'3', YModCommand, 2, 2}, // the second page's shortcut
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.Key);
        // The key is passed both as key code and as character, with the step's modifiers.
        System->InjectKey(shown.Window.get(), step.Key, step.Key, step.Modifiers);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(tabs->GetSelected(), step.Selected);
        EXPECT_EQ(switcher.Senders.size(), step.Answers);
    }
    EXPECT_EQ(switcher.Senders, (std::vector<void*>{shown.Pages[0], shown.Pages[1]}));
    EXPECT_TRUE(shown.Pages[2]->IsVisible());
}
