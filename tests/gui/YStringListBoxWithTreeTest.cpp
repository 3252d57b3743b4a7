/*
 * Tests YStringListBoxWithTree, which splits each entry name at a separator into folders and a
 * final name. Folders go into a tree, and the list shows the entries of the selected folder; when
 * no name has a folder, a single plain list is shown instead of the splitter. The helpers read row
 * texts and folder identities, and YShownChooser shows a window whose entries get values counting
 * up from 100. The tests cover case-insensitive folder reuse, selection by value, which throws on
 * an unknown value, and the modal chooser window.
 */
#include "YListTestSupport.h"

#include "gui/lists/YStringListBoxWithTree.h"
#include "gui/standard/YSplitter.h"

namespace
{

std::vector<std::string> RowNames(YStringListBox* list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list->GetItemCount(); i++)
        names.push_back(list->GetItem(i)->Text.ToStdString());
    return names;
}

std::vector<std::string> FolderNames(YTreeControlItem* folder)
{
    std::vector<std::string> names;
    for (int i = 0; i < folder->GetChildCount(); i++)
        names.push_back(folder->GetChild(i)->GetIdentity().ToStdString());
    return names;
}

// A shown window holding the chooser.
struct YShownChooser
{
    std::unique_ptr<YWindow> Window;
    YStringListBoxWithTree* Chooser = nullptr;

    explicit YShownChooser(const std::vector<const char*>& names)
    {
        Window = std::make_unique<YWindow>(nullptr, "panel", "Panel");
        Window->SetFlag(YFlagAutoSaveState, false);
        Chooser = new YStringListBoxWithTree(Window.get(), "chooser", "Global");
        // The n-th name gets the value 100 + n; in the first test "Filter - Resonance" is 101.
        int value = 100;
        for (const char* name : names)
            Chooser->AddEntry(name, " - ", value++);
        Window->SetClientControl(Chooser);
        Window->ShowWindow();
        // Events are processed once so that the first layout runs before the test reads visibility
        // and selection.
        YEventProcessor::GetGlobal().ProcessEvents();
    }
};

} // namespace

TEST_F(YGuiTest, NamesWithFoldersAreSplitIntoATreeAndLists)
{
    YShownChooser shown({"Filter - Cutoff", "Filter - Resonance", "Gain"});
    YStringListBoxWithTree* chooser = shown.Chooser;
    YTreeControlItem* root = chooser->GetTree()->GetRoot();
    EXPECT_EQ(FolderNames(root), std::vector<std::string>{"Filter"});
    EXPECT_EQ(chooser->GetFolderCount(), 1);
    EXPECT_TRUE(chooser->GetSplitter()->IsVisible());
    EXPECT_FALSE(chooser->GetSingleList()->IsVisible());
    EXPECT_EQ(chooser->GetShownList(), chooser->GetList());
    // The root is selected at the first layout; the next layout lists its entries.
    chooser->Actualise();
    EXPECT_EQ(RowNames(chooser->GetList()), std::vector<std::string>{"Gain"});
    // Value 101 is "Filter - Resonance": the tree moves to the "Filter" folder, and the list shows
    // its entries without the folder prefix.
    chooser->SetSelectedByValue(101);
    EXPECT_EQ(chooser->GetTree()->GetSelected(), root->GetChild(0));
    EXPECT_EQ(RowNames(chooser->GetList()), (std::vector<std::string>{"Cutoff", "Resonance"}));
    int64_t value = 0;
    ASSERT_TRUE(chooser->GetSelectedValue(value));
    EXPECT_EQ(value, 101);
    // A click on a folder in the tree lists its entries once the posted selection arrives.
    chooser->GetTree()->SetSelected(root, true);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(RowNames(chooser->GetList()), std::vector<std::string>{"Gain"});
}

TEST_F(YGuiTest, NamesWithoutFoldersShowOnePlainList)
{
    YShownChooser shown({"Width", "Balance", "Quality"});
    YStringListBoxWithTree* chooser = shown.Chooser;
    EXPECT_FALSE(chooser->GetSplitter()->IsVisible());
    EXPECT_TRUE(chooser->GetSingleList()->IsVisible());
    EXPECT_EQ(chooser->GetShownList(), chooser->GetSingleList());
    // Value 102 is "Quality", the third row, so the current index is 2.
    chooser->SetSelectedByValue(102);
    EXPECT_EQ(RowNames(chooser->GetSingleList()), (std::vector<std::string>{"Width", "Balance", "Quality"}));
    EXPECT_EQ(chooser->GetSingleList()->GetCurrentIndex(), 2);
    // Without a selected folder the list is empty and no value is chosen.
    chooser->GetTree()->SetSelected(nullptr, false);
    chooser->Actualise();
    EXPECT_EQ(chooser->GetSingleList()->GetItemCount(), 0);
    int64_t value = -1;
    // With no row chosen, GetSelectedValue returns false and leaves the variable at its earlier
    // -1.
    EXPECT_FALSE(chooser->GetSelectedValue(value));
    EXPECT_EQ(value, -1);
}

TEST_F(YGuiTest, FolderPathsAreReusedIgnoringCase)
{
    YWindow window(nullptr, "w", "W");
    YStringListBoxWithTree chooser(&window, "chooser", "Global");
    struct Case
    {
        const char* name;
        int folders;
    };
    // Expected folder counts in order: "A - B - C" makes A and A/B (2); "A - B - D" and "a - x"
    // reuse them; "A - " and "" add no folder; "A -  - E" adds a folder with an empty name under A
    // (3).
    for (const Case& c : {Case{"A - B - C", 2}, Case{"A - B - D", 2}, Case{"a - x", 2}, Case{"A - ", 2}, Case{"", 2},
                          Case{"A -  - E", 3}})
    {
        chooser.AddEntry(c.name, " - ", 0);
        EXPECT_EQ(chooser.GetFolderCount(), c.folders) << c.name;
    }
    YTreeControlItem* root = chooser.GetTree()->GetRoot();
    ASSERT_EQ(FolderNames(root), std::vector<std::string>{"A"});
    YTreeControlItem* a = root->GetChild(0);
    EXPECT_EQ(FolderNames(a), (std::vector<std::string>{"B", ""}));
    // "a - x" went into the folder of "A"; "A - " is an entry "A" in the root; "" adds nothing.
    ASSERT_EQ(chooser.GetEntryCount(), 5);
    EXPECT_EQ(chooser.GetEntry(2).Folder, a);
    EXPECT_EQ(chooser.GetEntry(3).Folder, root);
    EXPECT_EQ(chooser.GetEntry(3).Name, YString("A"));
    EXPECT_EQ(chooser.GetEntry(1).Folder, a->GetChild(0));
    EXPECT_EQ(chooser.GetEntry(4).Folder, a->GetChild(1));
}

TEST_F(YGuiTest, SelectingByValueFindsTheFirstRowOfItsNameOrThrows)
{
    YShownChooser shown({"Drive - Gain", "Drive - Gain", "Drive - Tone"});
    YStringListBoxWithTree* chooser = shown.Chooser;
    // Values 100 and 101 share the name "Gain", and selecting 101 still lands on row 0, the first
    // row with that name.
    chooser->SetSelectedByValue(101);
    EXPECT_EQ(chooser->GetList()->GetCurrentIndex(), 0);
    // Value 102 is "Tone", the third row; its tree selection is kept so the failed call below can
    // be checked against it.
    chooser->SetSelectedByValue(102);
    YTreeControlItem* selected = chooser->GetTree()->GetSelected();
    try
    {
        chooser->SetSelectedByValue(7);
        FAIL() << "no exception";
    }
    catch (const YException& error)
    {
        EXPECT_EQ(error.GetMessage(), YString("Unknown item to set."));
    }
    // The exception leaves both the tree selection and the current row as they were.
    EXPECT_EQ(chooser->GetTree()->GetSelected(), selected);
    EXPECT_EQ(chooser->GetList()->GetCurrentIndex(), 2);
}

TEST_F(YGuiTest, TheChooserWindowReportsARowOnlyWhenOneIsChosen)
{
    YRegisterStandardControls();
    YStringListBoxWithTreeWindow window("ParameterSelector", "Select parameter", "Global");
    window.AddEntry("Drive - Amp - Gain", " - ", 10);
    window.AddEntry("Width", " - ", 0);
    // A folder without entries of its own gives no row: Ok is disabled and a run ended with
    // Ok anyway answers nothing.
    System->SetModalScript(
        [&](YControl* modal, int iteration)
        {
            if (iteration != 0)
                return;
            // Root child 0 is "Drive", which holds only the folder "Amp" and no entries of its
            // own.
            window.GetTree()->SetSelected(window.GetTree()->GetRoot()->GetChild(0), false);
            window.Actualise();
            EXPECT_EQ(window.GetList()->GetItemCount(), 0);
            EXPECT_FALSE(window.GetOkButton()->IsEnabled());
            modal->EndModal(1);
        });
    // Choose answers false and leaves the value untouched when the run is ended with 1 while no
    // row is chosen.
    int64_t value = -1;
    EXPECT_FALSE(window.Choose(nullptr, value));
    EXPECT_EQ(value, -1);
    // A double click on a row ends the run with that row's value.
    System->SetModalScript(
        [&](YControl*, int iteration)
        {
            if (iteration != 0)
                return;
            window.SetSelectedByValue(10);
            EXPECT_TRUE(window.GetOkButton()->IsEnabled());
            YRectT<int> row = window.GetList()->GetItemRect(0);
            YRectT<int> list = window.GetList()->GetRectInWindow();
            // The row rectangle is relative to the list, so the list's position in the window is
            // added to its centre.
            int x = list.x1 + (row.x1 + row.x2) / 2, y = list.y1 + (row.y1 + row.y2) / 2;
            System->InjectMouse(&window, YMsgLeftDoubleClick, x, y);
            System->InjectMouse(&window, YMsgLeftUp, x, y);
        });
    EXPECT_TRUE(window.Choose(nullptr, value));
    EXPECT_EQ(value, 10);
}
