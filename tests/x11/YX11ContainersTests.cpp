// Tab sets, a collapsable container, a piano and a file selector on the X window system,
// operated by xdotool as a user would; the test waits for each result.
// Before the X headers, whose macros clash with names of these.
#include "gui/layouts/YLayoutClient.h"
#include "gui/lists/YDirectoryTree.h"
#include "gui/lists/YFileListBox.h"
#include "gui/lists/YFileSelector.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/standard/YContainerWithTabSet.h"
#include "gui/standard/YPiano.h"
#include "gui/standard/YStandardControls.h"

#include "YX11TestSupport.h"

#include <fstream>
#include <string>

namespace
{

// Builds one window holding, top to bottom, a tab set, a folding container, a piano and a file
// selector over a small presets tree under Folder; each test drives one of them with xdotool and
// then pumps events until the expected state shows.
class YX11ContainersTest : public YX11Test
{
protected:
    void SetUp() override
    {
        YX11Test::SetUp();
        YRegisterStandardControls();
        // The selector's root: Factory holds two presets and User holds one, each file written
        // with a single character.
        const std::filesystem::path presets = Folder / "Presets";
        for (const char* folder : {"Factory", "User"})
            std::filesystem::create_directories(presets / folder);
        for (const char* file : {"Factory/Slow.preset", "Factory/Fast.preset", "User/Mine.preset"})
            std::ofstream(presets / file) << "x";
        // The selector keeps the address of Filters, given at construction; declared before
        // Window, it is destroyed after it.
        Filters.push_back(YFileFilter());
        Filters.back().Name = "Presets";
        Filters.back().Extensions.Add("preset");

        Window = std::make_unique<YWindow>(nullptr, "containers", "Containers");
        Window->SetFlag(YFlagAutoSaveState, false);
        auto* column = new YLayoutVertical(Window.get());
        Tabs = new YContainerWithTabSet(Window.get(), "Sections");
        // The tabs get indices in this order: Rotor 0, Drive 1, Space 2.
        for (const char* name : {"Rotor", "Drive", "Space"})
        {
            auto* page = new YContainer(Tabs->GetPageContainer(), name);
            auto* content = new YStatic(page, YString(name) + "Text", YContent(name, 24));
            content->SetMinimalClientSize({200, 30});
            page->SetClientControl(content);
            Tabs->AddPage(YContent(name, 24), page);
        }
        column->AddControl(Tabs);
        Folding = new YCollapsableContainer(Window.get(), "folding", 0, YCollapsableContainer::KindHorizontal);
        auto* inner = new YStatic(Folding->GetInner(), "inner", YContent("Folded away", 24));
        inner->SetMinimalClientSize({160, 30});
        Folding->GetInner()->SetClientControl(inner);
        column->AddControl(Folding);
        Piano = new YPiano(Window.get(), "piano", YPiano::ScrollBarBelow);
        Piano->SetMinimalClientSize({330, 0});
        column->AddControl(Piano);
        Selector = new YFileSelector(Window.get(), "selector", YString::InitCopy(presets.c_str()), &Filters, 0);
        Selector->SetMinimalClientSize({330, 120});
        column->AddControl(Selector);
        Window->MoveWindow(40, 30);
        Window->ShowWindow();
        // Clicks are placed from control rectangles, so nothing is sent before the server reports
        // the window visible.
        PumpUntil([&] { return System->IsVisible(Window.get()); });
    }
    void TearDown() override
    {
        // The window and all its controls go before the base fixture's teardown runs.
        Window.reset();
        YX11Test::TearDown();
    }

    // Returns an xdotool mousemove aimed at the control's own X window, offset by the control's
    // place in it; with x1 = 10 and local.x = 5 the pointer goes to x 15. It asks the control for
    // its window, so it also reaches controls moved into a torn-off window.
    std::string MoveTo(YControl* control, YSize local)
    {
        const YRectT<int> rect = control->GetRectInWindow();
        return "mousemove --window " + Hex(System->GetXWindow(control->GetWindow())) + " " +
               std::to_string(rect.x1 + local.x) + " " + std::to_string(rect.y1 + local.y);
    }
    // Integer midpoint: {0, 0, 39, 19} gives {19, 9}.
    static YSize Centre(const YRectT<int>& rect) { return {(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2}; }
    void Xdotool(const std::string& actions) { RunServed("xdotool " + actions); }

    YFileFilterList Filters;
    std::unique_ptr<YWindow> Window;
    YContainerWithTabSet* Tabs = nullptr;
    YCollapsableContainer* Folding = nullptr;
    YPiano* Piano = nullptr;
    YFileSelector* Selector = nullptr;
};

struct YX11OpenCounter : YEventTarget
{
    int Opens = 0;
    void OnOpen(YOnNotifyParams*) { Opens++; }
};

} // namespace

TEST_F(YX11ContainersTest, TabsAreSelectedAndTornOffByClicks)
{
    YTabSet* set = Tabs->GetTabSet();
    // Tab 2 is "Space", the last of the three.
    Xdotool(MoveTo(set, Centre(set->GetTabRect(2))) + " click 1");
    PumpUntil([&] { return set->GetSelected() == 2; });
    EXPECT_TRUE(set->GetTab(2)->Page->IsVisible());
    // Ctrl+click tears the second page off into a window of its own.
    Xdotool(MoveTo(set, Centre(set->GetTabRect(1))) + " keydown ctrl click 1 keyup ctrl");

    // PopupWindow is tested before use because it stays empty until the tear-off happens.
    PumpUntil([&] { return set->GetTab(1)->PopupWindow && System->IsVisible(set->GetTab(1)->PopupWindow.get()); });
    YControl* page = set->GetTab(1)->Page;
    // The torn-off window takes over the page's single static, leaving the page itself empty until
    // that window closes.
    EXPECT_EQ(page->GetChildCount(), 0);
    // Closing that window brings the page's children back.
    set->GetTab(1)->PopupWindow->Close();
    PumpUntil([&] { return !set->GetTab(1)->PopupWindow && page->GetChildCount() == 1; });
    Xdotool(MoveTo(set, Centre(set->GetTabRect(1))) + " click 1");
    PumpUntil([&] { return set->GetSelected() == 1; });
}

TEST_F(YX11ContainersTest, TheCollapseButtonFoldsTheContainerAndTheWindow)
{
    // The unfolded width, kept to check that folding narrows the container.
    const int wide = Folding->GetSize().x;
    // The button's centre in its own coordinates, from 0 to size minus 1 on each axis.
    Xdotool(MoveTo(Folding->GetButton(),
                   Centre({0, 0, Folding->GetButton()->GetSize().x - 1, Folding->GetButton()->GetSize().y - 1})) +
            " click 1");
    PumpUntil([&] { return Folding->IsFolded(); });
    EXPECT_FALSE(Folding->GetInner()->GetFlag(YFlagVisible));
    EXPECT_LT(Folding->GetSize().x, wide);
    Xdotool(MoveTo(Folding->GetButton(),
                   Centre({0, 0, Folding->GetButton()->GetSize().x - 1, Folding->GetButton()->GetSize().y - 1})) +
            " click 1");
    PumpUntil([&] { return !Folding->IsFolded(); });
    EXPECT_TRUE(Folding->GetInner()->GetFlag(YFlagVisible));
}

TEST_F(YX11ContainersTest, APianoKeyIsPickedByAClickAndTheWheelScrolls)
{
    // Scrolling to 0 first fixes where the keys lie, so the D's offset and the expected scroll
    // positions hold.
    Piano->SetScrollPosition(0);
    PumpUntil([&] { return Piano->GetScrollPosition() == 0; });
    const YRectT<int> client = Piano->GetClientRectangle();
    // The lower part of the second octave's D.
    const YSize d{client.x1 + 110 + 20, client.y2 - client.y1 - 20};
    Xdotool(MoveTo(Piano, d) + " click 1");
    PumpUntil([&] { return Piano->GetValue() == 14; });
    // Each notch up moves the keys 20 pixels on.
    Xdotool(MoveTo(Piano, d) + " click 4 click 4");
    // Two wheel-up clicks (button 4) from position 0 move 2 × 20 = 40 pixels.
    PumpUntil([&] { return Piano->GetScrollPosition() == 40; });
}

TEST_F(YX11ContainersTest, TheFileSelectorListsTheChosenFolderAndOpensFiles)
{
    YDirectoryTreeControl* tree = Selector->GetTree();
    YFileListBox* list = Selector->GetFileList();
    YX11OpenCounter counter;
    Selector->OnFileOpen.AddHandler(&counter, &YX11OpenCounter::OnOpen);
    // Clicks 10 pixels in from the right end of the Factory row, at its vertical middle, to choose
    // that folder.
    YDirectoryTreeDynamic* factory = tree->FindNodeByRelativePath("Factory");
    ASSERT_NE(factory, nullptr);
    YRectT<int> row;
    ASSERT_GE(tree->GetItemRect(factory, row), 0);
    Xdotool(MoveTo(tree, {row.x2 - 10, (row.y1 + row.y2) / 2}) + " click 1");
    // Factory holds two presets, listed with Fast first, so item 1 is Slow.
    PumpUntil([&] { return list->GetItemCount() == 2; });
    EXPECT_EQ(list->GetItem(0)->Text, YString("Fast"));
    const YRectT<int> second = list->GetItemRect(1);
    // Item rectangles are relative to the list, while DoubleClick takes window coordinates, so the
    // list's offset in its window is added to the item's centre.
    DoubleClick(list->GetWindow(), list->GetRectInWindow().x1 + Centre(second).x,
                list->GetRectInWindow().y1 + Centre(second).y);
    PumpUntil([&] { return counter.Opens == 1; });
    // The opened file is reported as the full path of Slow.preset inside the presets tree.
    EXPECT_EQ(Selector->GetSelectedPath(), YString::InitCopy((Folder / "Presets" / "Factory" / "Slow.preset").c_str()));
}
