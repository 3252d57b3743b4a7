#include "YListTestSupport.h"

#include "foundation/files/YPath.h"
#include "gui/lists/YDirectoryTree.h"

namespace
{

using YShownDirectories = YShownList<YDirectoryTreeControl>;

class YDirectoryTreeTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        Root = Folder / "tree";
        for (const char* folder : {"Basses", "Basses/Pedals", "Horns/Treble", "Horns/Middle", "Organs", ".hidden"})
            std::filesystem::create_directories(Root / folder);
        for (int i = 0; i < 30; i++)
            std::filesystem::create_directories(Root / "Many" / ("Folder " + std::to_string(100 + i)));
    }
    YString Path(const std::string& relative = "") const
    {
        return YString::InitCopy((relative.empty() ? Root : Root / relative).c_str());
    }

    // A shown tree of rows 18 pixels high over the test's folders.
    YShownDirectories Show(int rows, const std::function<void(YDirectoryTreeControl*)>& setUp = {})
    {
        return YShownDirectories({180, rows * 18},
                                 [&](YDirectoryTreeControl* tree)
                                 {
                                     tree->SetItemHeight(18);
                                     tree->SetMinimalVisibleRows(0);
                                     tree->SetRootPath(Path());
                                     if (setUp)
                                         setUp(tree);
                                 });
    }
    static std::vector<std::string> Names(YDirectoryTreeDynamic* node)
    {
        std::vector<std::string> names;
        for (int i = 0; i < node->GetChildCount(); i++)
            names.push_back(node->GetChild(i)->Name.ToStdString());
        return names;
    }

    std::filesystem::path Root;
};

} // namespace

TEST_F(YDirectoryTreeTest, FoldersAreListedWhenFirstLookedAtAndForgottenWhenClosed)
{
    YShownDirectories shown = Show(8);
    YDirectoryTreeControl* tree = shown.List;
    YDirectoryTreeDynamic* root = tree->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsOpen());
    EXPECT_EQ(Names(root), (std::vector<std::string>{"Basses", "Horns", "Many", "Organs"}));
    YDirectoryTreeDynamic* horns = root->GetChild(1);
    // Painting probed the closed folders without listing them.
    EXPECT_FALSE(horns->AreChildrenListed());
    EXPECT_FALSE(horns->IsLeaf());
    EXPECT_TRUE(root->GetChild(3)->IsLeaf());
    tree->ToggleOpen(horns);
    EXPECT_EQ(Names(horns), (std::vector<std::string>{"Middle", "Treble"}));
    // The folder changes on the disk; closing and reopening shows the change.
    std::filesystem::remove_all(Root / "Horns" / "Middle");
    std::filesystem::create_directories(Root / "Horns" / "Bass");
    tree->SetSelected(horns->GetChild(1), false);
    tree->ToggleOpen(horns);
    EXPECT_FALSE(horns->AreChildrenListed());
    EXPECT_EQ(tree->GetSelected(), horns);
    tree->ToggleOpen(horns);
    EXPECT_EQ(Names(horns), (std::vector<std::string>{"Bass", "Treble"}));
    System->Pump();
}

TEST_F(YDirectoryTreeTest, ClosingAFolderWhoseChildrenAreTheTopRowsMovesTheViewToIt)
{
    for (bool withoutLayout : {false, true})
    {
        YShownDirectories shown = Show(5);
        YDirectoryTreeControl* tree = shown.List;
        YDirectoryTreeDynamic* many = tree->FindNodeByRelativePath("Many");
        ASSERT_NE(many, nullptr);
        tree->SetSelected(many, false);
        tree->ToggleOpen(many);
        System->Pump();
        // The view scrolls deep into the folder's children while the folder stays selected.
        tree->SetFirstVisible(many->GetChild(20));
        System->Pump();
        ASSERT_EQ(tree->GetFirstVisible()->Parent, many);
        if (withoutLayout)
        {
            // Every branch closes without a layout; the rows are read at once.
            tree->SetAllOpen(nullptr, false, false);
            EXPECT_EQ(tree->GetItemAtY(tree->GetClientRectangle().y1), many);
            tree->Actualise();
        }
        else
        {
            tree->SetFocus();
            System->InjectKey(shown.Window.get(), YKeyReturn);
        }
        EXPECT_FALSE(many->IsOpen());
        EXPECT_FALSE(many->AreChildrenListed());
        ASSERT_NE(tree->GetFirstVisible(), nullptr);
        EXPECT_FALSE(tree->GetFirstVisible()->IsDescendantOf(many));
        tree->Invalidate();
        System->Pump();
        EXPECT_GE(tree->GetVisibleRow(many), 0);
    }
}

TEST_F(YDirectoryTreeTest, OpeningAFolderWithoutSubFoldersDropsItsExpandBox)
{
    YShownDirectories shown = Show(8);
    YDirectoryTreeControl* tree = shown.List;
    YDirectoryTreeDynamic* organs = tree->FindNodeByRelativePath("Organs");
    EXPECT_TRUE(organs->IsLeaf());
    EXPECT_FALSE(organs->HasChildren());
    // A folder without sub-folders is no branch: opening it changes nothing.
    tree->ToggleOpen(organs);
    EXPECT_FALSE(organs->IsOpen());
    std::filesystem::create_directories(Root / "Organs" / "Late");
    YDirectoryTreeDynamic* basses = tree->FindNodeByRelativePath("Basses");
    tree->ReloadItem(tree->GetRoot());
    tree->GetRoot()->SetOpenFlag(true);
    organs = tree->FindNodeByRelativePath("Organs");
    EXPECT_TRUE(organs->HasChildren());
    (void)basses;
}

TEST_F(YDirectoryTreeTest, DeletingTheSelectedFolderSelectsTheRowAboveIt)
{
    YShownDirectories shown = Show(10);
    YDirectoryTreeControl* tree = shown.List;
    tree->SelectRelativePath(Path("Basses/Pedals"), false);
    YDirectoryTreeDynamic* horns = tree->FindNodeByRelativePath("Horns");
    tree->SetSelected(horns, false);
    std::filesystem::remove_all(Root / "Horns");
    tree->RemoveItem(horns, true);
    EXPECT_EQ(tree->GetSelected(), tree->FindNodeByRelativePath("Basses/Pedals"));
    EXPECT_EQ(tree->FindNodeByRelativePath("Horns"), nullptr);
}

TEST_F(YDirectoryTreeTest, PathsAreFollowedByNameIgnoringCase)
{
    YShownDirectories shown = Show(10);
    YDirectoryTreeControl* tree = shown.List;
    YListEventLog log;
    log.Watch(tree);
    tree->SelectRelativePath(Path("horns/TREBLE"), true);
    ASSERT_NE(tree->GetSelected(), nullptr);
    EXPECT_EQ(tree->GetRelativePath(tree->GetSelected()), YString("Horns/Treble"));
    EXPECT_EQ(tree->GetPath(tree->GetSelected()), Path("Horns/Treble"));
    EXPECT_TRUE(tree->GetSelected()->Parent->IsOpen());
    EXPECT_GE(tree->GetVisibleRow(tree->GetSelected()), 0);
    std::vector<std::string> events = log.Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "selection"), 1);
    EXPECT_EQ(tree->FindNodeByRelativePath("Horns/Missing"), nullptr);
    EXPECT_EQ(tree->FindNodeByRelativePath("Horns/Missing", true), tree->FindNodeByRelativePath("HORNS"));
    EXPECT_EQ(tree->FindNodeByRelativePath(""), tree->GetRoot());
}

TEST_F(YDirectoryTreeTest, AStoredStateReadsTheFoldersAgainAndFollowsWhatStillExists)
{
    YXmlItem stored("tree");
    {
        YShownDirectories shown = Show(10, [](YDirectoryTreeControl* tree) { tree->SetItemChecks(true); });
        YDirectoryTreeControl* tree = shown.List;
        tree->SelectRelativePath(Path("Horns/Treble"), false);
        tree->FindNodeByRelativePath("Organs")->SetCheckState(1);
        tree->StoreState(stored);
    }
    EXPECT_EQ(stored.GetAttributeWithDefault("RootPath", ""), Path());
    std::filesystem::remove_all(Root / "Horns" / "Treble");
    std::filesystem::create_directories(Root / "Horns" / "Alto");
    YShownDirectories shown = Show(10, [](YDirectoryTreeControl* tree) { tree->SetItemChecks(true); });
    YDirectoryTreeControl* tree = shown.List;
    tree->SetRootPath(Path("Basses"));
    tree->LoadState(stored);
    EXPECT_EQ(tree->GetRootPath(), Path());
    YDirectoryTreeDynamic* horns = tree->FindNodeByRelativePath("Horns");
    // The selected folder is gone: the deepest folder on its path is selected.
    EXPECT_EQ(tree->GetSelected(), horns);
    EXPECT_TRUE(horns->IsOpen());
    EXPECT_EQ(Names(horns), (std::vector<std::string>{"Alto", "Middle"}));
    EXPECT_EQ(tree->FindNodeByRelativePath("Organs")->GetCheckState(), 1);
    System->Pump();
}

TEST_F(YDirectoryTreeTest, ADescriptionGivesTheRootFolderAndIcons)
{
    YBitmap icon({4, 4});
    icon.Fill(YColor(10, 200, 10));
    icon.SavePNG(Path("Horns/.directoryicon"));
    YRegisterStandardControls();
    YXmlItem element("directorytree");
    element.SetAttribute("path", Path());
    element.SetAttribute("showicons", "1");
    YWindow window(nullptr, "w", "W");
    YDirectoryTreeControl tree(&window, "tree");
    tree.LoadXML(element);
    EXPECT_GE(tree.GetItemHeight(), 18);
    ASSERT_NE(tree.GetRoot(), nullptr);
    EXPECT_TRUE(tree.FindNodeByRelativePath("Horns")->Icon != nullptr);
    EXPECT_TRUE(tree.FindNodeByRelativePath("Horns/Treble")->Icon != nullptr);
    EXPECT_TRUE(tree.FindNodeByRelativePath("Organs")->Icon == nullptr);
    EXPECT_EQ(tree.GetItemContent(tree.GetRoot()).GetText(), YString("Root"));
}

TEST_F(YDirectoryTreeTest, AnAutoOpenClickInsideABranchKeepsTheClickedFolder)
{
    YShownDirectories shown = Show(10, [](YDirectoryTreeControl* tree) { tree->SetAutoOpen(true); });
    YDirectoryTreeControl* tree = shown.List;
    tree->SelectRelativePath(Path("Basses/Pedals"), false);
    tree->SelectRelativePath(Path("Horns/Treble"), false);
    YDirectoryTreeDynamic* treble = tree->FindNodeByRelativePath("Horns/Treble");
    YRectT<int> row;
    ASSERT_GE(tree->GetItemRect(treble, row), 0);
    YSize point = shown.InWindow({row.x2 - 10, (row.y1 + row.y2) / 2});
    System->InjectMouse(shown.Window.get(), YMsgLeftDown, point.x, point.y);
    System->InjectMouse(shown.Window.get(), YMsgLeftUp, point.x, point.y);
    EXPECT_EQ(tree->GetSelected(), treble);
    EXPECT_TRUE(tree->FindNodeByRelativePath("Horns")->IsOpen());
    EXPECT_FALSE(tree->FindNodeByRelativePath("Basses")->IsOpen());
    System->Pump();
}
