/*
 * Tests of the directory tree control against a real folder tree made on the disk for each test.
 * They check that folders are listed lazily and forgotten on close, that paths are matched
 * ignoring case, that state is stored and loaded, and that descriptions set the root and icons.
 * They also check that folder buttons create, rename and delete through replaced dialogs, and that
 * changes to the root, to linked outside folders, to "/" and to the home folder are refused. The
 * fixture's SetUp makes the folders, Show wraps a tree in a shown window with 18-pixel rows, and
 * YFolderDialogs replaces the prompt, message window and question so that answers come from the
 * test. Tests that change HOME set it back at their end.
 */
#include "YListTestSupport.h"

#include "foundation/files/YPath.h"
#include "gui/lists/YDirectoryTree.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEnterText.h"
#include "gui/standard/YMenu.h"

#include <fstream>
#include <iterator>

namespace
{

using YShownDirectories = YShownList<YDirectoryTreeControl>;

// Gives each test the same folders under Root: four visible top folders, a hidden one, and 30
// folders under Many so that a few rows of view can scroll far into one folder.
class YDirectoryTreeTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        Root = Folder / "tree";
        // Creating Basses/Pedals and Horns/Treble also makes Basses and Horns; .hidden checks that
        // dot folders do not show as rows.
        for (const char* folder : {"Basses", "Basses/Pedals", "Horns/Treble", "Horns/Middle", "Organs", ".hidden"})
            std::filesystem::create_directories(Root / folder);
        // The names "Folder 100" to "Folder 129" have equal length, so sorting them by name keeps
        // their numeric order.
        for (int i = 0; i < 30; i++)
            std::filesystem::create_directories(Root / "Many" / ("Folder " + std::to_string(100 + i)));
    }
    YString Path(const std::string& relative = "") const
    {
        // An empty relative path gives Root itself, because appending an empty path with / adds a
        // trailing separator and the string would no longer equal the tree's root path.
        return YString::InitCopy((relative.empty() ? Root : Root / relative).c_str());
    }

    // A shown tree of rows 18 pixels high over the test's folders.
    YShownDirectories Show(int rows, const std::function<void(YDirectoryTreeControl*)>& setUp = {})
    {
        // The window's height is rows times the 18-pixel row height set here, so Show(5) gives a
        // view 90 pixels high. The optional setUp runs after the root path is set.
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
        // Reads names in the node's child order, so a test compares both the names and their
        // sorting.
        std::vector<std::string> names;
        for (int i = 0; i < node->GetChildCount(); i++)
            names.push_back(node->GetChild(i)->Name.ToStdString());
        return names;
    }

    // Folder / "tree", set in SetUp; all relative paths in the tests start from it.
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
    // The .hidden folder is missing, and the four others are sorted by name.
    EXPECT_EQ(Names(root), (std::vector<std::string>{"Basses", "Horns", "Many", "Organs"}));
    YDirectoryTreeDynamic* horns = root->GetChild(1);
    // Painting probed the closed folders without listing them.
    EXPECT_FALSE(horns->AreChildrenListed());
    // Horns is known to hold sub-folders without having listed them, so it is no leaf, while the
    // empty Organs is one.
    EXPECT_FALSE(horns->IsLeaf());
    EXPECT_TRUE(root->GetChild(3)->IsLeaf());
    tree->ToggleOpen(horns);
    EXPECT_EQ(Names(horns), (std::vector<std::string>{"Middle", "Treble"}));
    // The folder changes on the disk; closing and reopening shows the change.
    std::filesystem::remove_all(Root / "Horns" / "Middle");
    std::filesystem::create_directories(Root / "Horns" / "Bass");
    // Treble is selected so that closing its parent must move the selection up to Horns.
    tree->SetSelected(horns->GetChild(1), false);
    tree->ToggleOpen(horns);
    // Closing drops the listed children, which lets the next opening read the disk again and find
    // Bass in place of Middle.
    EXPECT_FALSE(horns->AreChildrenListed());
    EXPECT_EQ(tree->GetSelected(), horns);
    tree->ToggleOpen(horns);
    EXPECT_EQ(Names(horns), (std::vector<std::string>{"Bass", "Treble"}));
    System->Pump();
}

TEST_F(YDirectoryTreeTest, ClosingAFolderWhoseChildrenAreTheTopRowsMovesTheViewToIt)
{
    // The same closing is checked twice: once through SetAllOpen without a layout, and once
    // through the Return key on the focused tree.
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
        // After the close the top row lies outside Many.
        EXPECT_FALSE(tree->GetFirstVisible()->IsDescendantOf(many));
        tree->Invalidate();
        System->Pump();
        // Once repainted, Many itself is in view.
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
    // The new sub-folder shows only after the root is reloaded and opened again. Organs is looked
    // up anew after the reload rather than through the earlier pointer.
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
    // Selecting Basses/Pedals opens Basses, so when Horns is selected next the row just above
    // Horns is Pedals, and that is where the selection lands once Horns goes.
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
    // The path is given in letter cases other than the disk's, and the names reported afterwards
    // are spelled as on the disk.
    tree->SelectRelativePath(Path("horns/TREBLE"), true);
    ASSERT_NE(tree->GetSelected(), nullptr);
    EXPECT_EQ(tree->GetRelativePath(tree->GetSelected()), YString("Horns/Treble"));
    EXPECT_EQ(tree->GetPath(tree->GetSelected()), Path("Horns/Treble"));
    // Selecting opened the parent and scrolled the row into view, and only one selection event was
    // sent for it.
    EXPECT_TRUE(tree->GetSelected()->Parent->IsOpen());
    EXPECT_GE(tree->GetVisibleRow(tree->GetSelected()), 0);
    std::vector<std::string> events = log.Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "selection"), 1);
    EXPECT_EQ(tree->FindNodeByRelativePath("Horns/Missing"), nullptr);
    // With the second argument true, a missing tail is dropped and the deepest existing folder is
    // returned, here Horns, found even through "HORNS".
    EXPECT_EQ(tree->FindNodeByRelativePath("Horns/Missing", true), tree->FindNodeByRelativePath("HORNS"));
    // An empty path names the root.
    EXPECT_EQ(tree->FindNodeByRelativePath(""), tree->GetRoot());
}

TEST_F(YDirectoryTreeTest, AStoredStateReadsTheFoldersAgainAndFollowsWhatStillExists)
{
    // Holds the state written by the first tree after that tree and its window are gone.
    YXmlItem stored("tree");
    {
        YShownDirectories shown = Show(10, [](YDirectoryTreeControl* tree) { tree->SetItemChecks(true); });
        YDirectoryTreeControl* tree = shown.List;
        tree->SelectRelativePath(Path("Horns/Treble"), false);
        tree->FindNodeByRelativePath("Organs")->SetCheckState(1);
        tree->StoreState(stored);
    }
    // The root path is written as the "RootPath" attribute.
    EXPECT_EQ(stored.GetAttributeWithDefault("RootPath", ""), Path());
    std::filesystem::remove_all(Root / "Horns" / "Treble");
    std::filesystem::create_directories(Root / "Horns" / "Alto");
    YShownDirectories shown = Show(10, [](YDirectoryTreeControl* tree) { tree->SetItemChecks(true); });
    YDirectoryTreeControl* tree = shown.List;
    // The root is moved to Basses before loading, so the test shows that the stored root path
    // takes over again.
    tree->SetRootPath(Path("Basses"));
    tree->LoadState(stored);
    EXPECT_EQ(tree->GetRootPath(), Path());
    YDirectoryTreeDynamic* horns = tree->FindNodeByRelativePath("Horns");
    // The selected folder is gone: the deepest folder on its path is selected.
    EXPECT_EQ(tree->GetSelected(), horns);
    EXPECT_TRUE(horns->IsOpen());
    // Horns is read again: the removed Treble is gone and the new Alto is listed, in sorted order.
    EXPECT_EQ(Names(horns), (std::vector<std::string>{"Alto", "Middle"}));
    // The check state given to Organs survives the store and load.
    EXPECT_EQ(tree->FindNodeByRelativePath("Organs")->GetCheckState(), 1);
    System->Pump();
}

TEST_F(YDirectoryTreeTest, ADescriptionGivesTheRootFolderAndIcons)
{
    YBitmap icon({4, 4});
    icon.Fill(YColor(10, 200, 10));
    // The icon file is written inside Horns, so Horns and the folder below it, Treble, get an
    // icon, while Organs gets none.
    icon.SavePNG(Path("Horns/.directoryicon"));
    YRegisterStandardControls();
    YXmlItem element("directorytree");
    element.SetAttribute("path", Path());
    element.SetAttribute("showicons", "1");
    YWindow window(nullptr, "w", "W");
    YDirectoryTreeControl tree(&window, "tree");
    // The description sets the root path and turns icons on, and with icons the rows are at least
    // 18 pixels high.
    tree.LoadXML(element);
    EXPECT_GE(tree.GetItemHeight(), 18);
    ASSERT_NE(tree.GetRoot(), nullptr);
    EXPECT_TRUE(tree.FindNodeByRelativePath("Horns")->Icon != nullptr);
    EXPECT_TRUE(tree.FindNodeByRelativePath("Horns/Treble")->Icon != nullptr);
    EXPECT_TRUE(tree.FindNodeByRelativePath("Organs")->Icon == nullptr);
    // The root row shows "Root" here, not its path.
    EXPECT_EQ(tree.GetItemContent(tree.GetRoot()).GetText(), YString("Root"));
}

TEST_F(YDirectoryTreeTest, AnAutoOpenClickInsideABranchKeepsTheClickedFolder)
{
    YShownDirectories shown = Show(10, [](YDirectoryTreeControl* tree) { tree->SetAutoOpen(true); });
    YDirectoryTreeControl* tree = shown.List;
    tree->SelectRelativePath(Path("Basses/Pedals"), false);
    // With auto open, selecting Treble closed the Basses that the first selection had opened.
    tree->SelectRelativePath(Path("Horns/Treble"), false);
    YDirectoryTreeDynamic* treble = tree->FindNodeByRelativePath("Horns/Treble");
    YRectT<int> row;
    ASSERT_GE(tree->GetItemRect(treble, row), 0);
    // The click falls 10 pixels inside the right end of Treble's row, at its vertical middle,
    // turned into window coordinates.
    YSize point = shown.InWindow({row.x2 - 10, (row.y1 + row.y2) / 2});
    System->InjectMouse(shown.Window.get(), YMsgLeftDown, point.x, point.y);
    System->InjectMouse(shown.Window.get(), YMsgLeftUp, point.x, point.y);
    EXPECT_EQ(tree->GetSelected(), treble);
    EXPECT_TRUE(tree->FindNodeByRelativePath("Horns")->IsOpen());
    // Clicking inside the open branch keeps Treble selected and Horns open, while Basses stays
    // closed.
    EXPECT_FALSE(tree->FindNodeByRelativePath("Basses")->IsOpen());
    System->Pump();
}

namespace
{

// The prompts and windows of the folder operations: the answers to give, what was shown.
struct YFolderDialogs
{
    // Answers to text prompts, used front first; when none is left a prompt gets no answer, which
    // the tests use as a cancel.
    std::vector<YString> Answers;
    // The answer given to every question.
    bool Yes = true;
    // The texts of message windows, in the order shown.
    std::vector<YString> Errors;
    // Every question asked, in order.
    std::vector<YString> Questions;

    // The text asker replaced in the constructor, put back by the destructor so that later tests
    // see the earlier one.
    YTextAsker Previous;

    // The prompts show without a modal loop; each answer comes at once here.
    explicit YFolderDialogs(YWindows& windows)
    {
        Previous = SetTextAsker(
            [this](const YContent&, const YString&, bool, YControl*, const YString&, const YCharFilter::Interface*,
                   bool, std::function<void(const YString&)> entered)
            {
                // With an empty queue, entered is never called.
                if (Answers.empty())
                    return;
                const YString text = Answers.front();
                Answers.erase(Answers.begin());
                entered(text);
            });
        windows.MessageViewer = [this](const YString& text, YControl*, const YString&) { Errors.push_back(text); };
        windows.QuestionAsker =
            [this](const YString& question, YControl*, bool, const YString&, std::function<void(bool)> answer)
        {
            Questions.push_back(question);
            // The question is recorded and answered at once with Yes.
            answer(Yes);
        };
    }
    ~YFolderDialogs() { SetTextAsker(std::move(Previous)); }
};

} // namespace

TEST_F(YDirectoryTreeTest, FolderButtonsCreateRenameAndDeleteBelowTheRoot)
{
    YFolderDialogs dialogs(*Windows);
    YShownDirectories shown = Show(8, [](YDirectoryTreeControl* tree) { tree->AddDirectoryButtons(nullptr, 6); });
    YDirectoryTreeControl* tree = shown.List;
    ASSERT_NE(tree->FindControl("create"), nullptr);
    ASSERT_NE(tree->FindControl("rename"), nullptr);
    ASSERT_NE(tree->FindControl("delete"), nullptr);
    YDirectoryTreeDynamic* basses = tree->FindNodeByRelativePath("Basses");
    ASSERT_NE(basses, nullptr);
    tree->SetSelected(basses, false);

    // A new folder in the selected one, trimmed, then selected.
    dialogs.Answers = {"  Subs  "};
    // The answer is trimmed to "Subs", and the new folder becomes the selection.
    tree->OnCreate();
    EXPECT_TRUE(std::filesystem::is_directory(Root / "Basses" / "Subs"));
    ASSERT_NE(tree->GetSelected(), nullptr);
    EXPECT_EQ(tree->GetSelected()->Name, YString("Subs"));
    EXPECT_TRUE(dialogs.Errors.empty());

    // Names that exist or are no folder names are refused with an error window.
    for (const char* name : {"Pedals", "..", "a/b", "   "})
    {
        // Each refused name gives exactly one error: an existing sibling, the parent reference
        // "..", a name with a separator and a blank one. The name "a/b" makes no folder "a"
        // either.
        tree->SetSelected(tree->FindNodeByRelativePath("Basses"), false);
        dialogs.Answers = {name};
        tree->OnCreate();
        EXPECT_EQ(dialogs.Errors.size(), 1u) << name;
        dialogs.Errors.clear();
    }
    EXPECT_FALSE(std::filesystem::exists(Root / "Basses" / "a"));

    // Renaming onto an existing name keeps the old one.
    tree->SetSelected(tree->FindNodeByRelativePath("Basses/Subs"), false);
    dialogs.Answers = {"Pedals"};
    // Pedals already exists, so the rename fails with one error and Subs keeps its name.
    tree->OnRename();
    EXPECT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(Root / "Basses" / "Subs"));
    EXPECT_EQ(tree->GetSelected()->Name, YString("Subs"));
    dialogs.Errors.clear();
    dialogs.Answers = {"Woofers"};
    tree->OnRename();
    EXPECT_TRUE(dialogs.Errors.empty());
    EXPECT_TRUE(std::filesystem::is_directory(Root / "Basses" / "Woofers"));
    EXPECT_EQ(tree->GetSelected()->Name, YString("Woofers"));
    // A cancelled prompt does nothing.
    tree->OnRename();
    EXPECT_TRUE(std::filesystem::is_directory(Root / "Basses" / "Woofers"));

    // Deleting after the question; "No" keeps the folder.
    dialogs.Yes = false;
    // Answering No leaves the folder in place.
    tree->OnDelete();
    EXPECT_TRUE(std::filesystem::is_directory(Root / "Basses" / "Woofers"));
    dialogs.Yes = true;
    std::filesystem::create_directories(Root / "Basses" / "Woofers" / "Inner");
    // Inner makes the folder non-empty, yet deleting removes it with its content and drops its
    // row; two questions were asked, one for each delete.
    tree->OnDelete();
    EXPECT_FALSE(std::filesystem::exists(Root / "Basses" / "Woofers"));
    EXPECT_EQ(tree->FindNodeByRelativePath("Basses/Woofers"), nullptr);
    EXPECT_EQ(dialogs.Questions.size(), 2u);
}

TEST_F(YDirectoryTreeTest, TheRootAndFoldersOutsideTheTreeAreNeverDeletedOrRenamed)
{
    YFolderDialogs dialogs(*Windows);
    // A folder outside the tree, reached through a link inside it.
    const std::filesystem::path outside = Folder / "outside";
    std::filesystem::create_directories(outside / "Keep");
    std::filesystem::create_directory_symlink(outside, Root / "Linked");
    YShownDirectories shown = Show(8);
    YDirectoryTreeControl* tree = shown.List;

    // The root: refused before any question or prompt, whatever the answers.
    dialogs.Answers = {"Renamed"};
    // Both operations on the root are refused with an error before any question or prompt: no
    // question is recorded, two errors are, and the prompt's answer is still queued.
    tree->SetSelected(tree->GetRoot(), false);
    tree->OnDelete();
    tree->OnRename();
    EXPECT_TRUE(std::filesystem::is_directory(Root / "Basses"));
    EXPECT_FALSE(std::filesystem::exists(Folder / "Renamed"));
    EXPECT_TRUE(dialogs.Questions.empty());
    EXPECT_EQ(dialogs.Errors.size(), 2u);
    EXPECT_EQ(dialogs.Answers.size(), 1u);
    // A non-empty refusal text marks a change as refused, and for the root it is not empty.
    EXPECT_FALSE(tree->GetChangeRefusal(tree->GetRoot(), false).IsEmpty());

    // A folder below the link lies outside the tree: not deleted.
    YDirectoryTreeDynamic* keep = tree->FindNodeByRelativePath("Linked/Keep");
    // Keep lies below a link to a folder outside the tree, so deleting it is refused with a third
    // error.
    ASSERT_NE(keep, nullptr);
    tree->SetSelected(keep, false);
    tree->OnDelete();
    EXPECT_TRUE(std::filesystem::is_directory(outside / "Keep"));
    EXPECT_EQ(dialogs.Errors.size(), 3u);
    // The link itself may go; only the link is removed.
    YDirectoryTreeDynamic* linked = tree->FindNodeByRelativePath("Linked");
    EXPECT_TRUE(tree->GetChangeRefusal(linked, true).IsEmpty());
    tree->SetSelected(linked, false);
    tree->OnDelete();
    // symlink_status tests the link itself, not its target, so this checks that the link is gone
    // while outside/Keep remains.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Root / "Linked")));
    EXPECT_TRUE(std::filesystem::is_directory(outside / "Keep"));

    // "/" and the home folder, wherever they show up, are refused too.
    YDirectoryTreeControl top(nullptr, "top", "/");
    // In a tree rooted at "/", an ordinary folder such as tmp is not refused.
    YDirectoryTreeDynamic* tmp = top.FindNodeByRelativePath("tmp");
    ASSERT_NE(tmp, nullptr);
    EXPECT_TRUE(top.GetChangeRefusal(tmp, false).IsEmpty());
    std::filesystem::create_directory_symlink("/", Root / "System");
    std::filesystem::create_directory_symlink(Folder, Root / "Home");
    const char* home = ::getenv("HOME");
    const std::string savedHome = home ? home : "";
    ::setenv("HOME", Folder.c_str(), 1);
    // HOME now points at Folder, so the Home link reaches the home folder; setting the root path
    // again reads the root anew so both new links show.
    tree->SetRootPath(Path());
    for (const char* name : {"System", "Home"})
    {
        YDirectoryTreeDynamic* node = tree->FindNodeByRelativePath(name);
        ASSERT_NE(node, nullptr) << name;
        // Links to "/" and to the home folder are refused for either value of the second argument.
        EXPECT_FALSE(tree->GetChangeRefusal(node, false).IsEmpty()) << name;
        EXPECT_FALSE(tree->GetChangeRefusal(node, true).IsEmpty()) << name;
    }
    ::setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(YDirectoryTreeTest, ATreeOverTheWholeFileSystemHasPlaceButtons)
{
    YShownDirectories shown = Show(8, [](YDirectoryTreeControl* tree) { tree->AddDirectoryButtons(nullptr, 6); });
    // A tree rooted below "/" has no place buttons and no place paths.
    EXPECT_EQ(shown.List->FindControl("Home"), nullptr);
    EXPECT_TRUE(shown.List->GetPlacePaths().empty());

    const char* home = ::getenv("HOME");
    const std::string savedHome = home ? home : "";
    ::setenv("HOME", Root.c_str(), 1);
    YDirectoryTreeControl top(nullptr, "top", "/");
    top.AddDirectoryButtons(nullptr, 6);
    for (const char* name :
         {"Root", "Home", "Documents", "Desktop", "Downloads", "My Music", "My Video", "My Pictures", "Drives"})
        EXPECT_NE(top.FindControl(name), nullptr) << name;
    // There are nine buttons but eight place paths, and the first two paths are "/" and the home
    // folder.
    ASSERT_EQ(top.GetPlacePaths().size(), 8u);
    EXPECT_EQ(top.GetPlacePaths()[0], YString("/"));
    EXPECT_EQ(top.GetPlacePaths()[1], Path());
    // A place becomes the root, shown by its path.
    YListEventLog log;
    top.OnSelectionChange.AddHandler(&log, &YListEventLog::OnSelection);
    YOnClickParams click;
    click.sender = top.FindControl("Home");
    // The click is made by running the button's event with the button as sender.
    static_cast<YButton*>(top.FindControl("Home"))->ClickEvent.Execute(click);
    EXPECT_EQ(top.GetRootPath(), Path());
    // Rooted at a place other than "/", the root row shows its path.
    EXPECT_EQ(top.GetItemContent(top.GetRoot()).GetText(), Path());
    EXPECT_NE(top.FindNodeByRelativePath("Basses"), nullptr);
    YEventProcessor::GetGlobal().ProcessEvents();
    // The selection event arrives only after the global event processor runs, and only once.
    EXPECT_EQ(log.Entries, std::vector<std::string>{"selection"});
    // "Root" goes back to "/", shown as "Root".
    click.sender = top.FindControl("Root");
    // Back at "/", the root row shows "Root".
    static_cast<YButton*>(top.FindControl("Root"))->ClickEvent.Execute(click);
    EXPECT_EQ(top.GetRootPath(), YString("/"));
    EXPECT_EQ(top.GetItemContent(top.GetRoot()).GetText(), YString("Root"));
    ::setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(YDirectoryTreeTest, DirectorySettingsGiveTheirFoldersRowsAFont)
{
    struct Case
    {
        const char* Folder;
        const char* Settings; // null: no ".dirsettings"
        int Font;
    };
    // The cases are a known font, a known font with a colour beside it, an unknown font name that
    // falls back to Normal, unreadable XML, no font attribute and no file. The cases with no font
    // set expect -1.
    const Case cases[] = {
        {"Basses", "<dirsettings font=\"bold\"/>", static_cast<int>(YStdFont::Bold)},
        {"Horns", "<dirsettings font=\"Large2\" colour=\"red\"/>", static_cast<int>(YStdFont::Large2)},
        {"Many", "<dirsettings font=\"no such font\"/>", static_cast<int>(YStdFont::Normal)},
        {"Organs", "<dirsettings font=\"bold\"", -1},
        {"Horns/Treble", "<dirsettings/>", -1},
        {"Horns/Middle", nullptr, -1},
    };
    for (const Case& c : cases)
        if (c.Settings)
            std::ofstream(Root / c.Folder / ".dirsettings") << c.Settings;
    for (bool load : {true, false})
    {
        SCOPED_TRACE(load ? "settings loaded" : "settings not loaded");
        YWindow window(nullptr, "w", "W");
        // Settings are read only with FlagShowIcons, so without it every row expects -1.
        YDirectoryTreeControl tree(&window, "tree", Path(), load ? YDirectoryTreeControl::FlagShowIcons : 0);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Folder);
            YDirectoryTreeDynamic* node = tree.FindNodeByRelativePath(c.Folder);
            ASSERT_NE(node, nullptr);
            const int font = load ? c.Font : -1;
            EXPECT_EQ(node->Font, font);
            // The font is both on the node and in the content the tree gives for its row.
            EXPECT_EQ(tree.GetItemContent(node).GetData().Font, font);
        }
        // The settings file is no row of its own, and the tree never writes it.
        EXPECT_EQ(Names(tree.FindNodeByRelativePath("Basses")), (std::vector<std::string>{"Pedals"}));
    }
    std::ifstream read(Root / "Basses" / ".dirsettings");
    std::string text((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    // The file's text is unchanged after both trees, so the tree only read it.
    EXPECT_EQ(text, cases[0].Settings);
}

TEST_F(YDirectoryTreeTest, ATreeThatListsFilesShowsThemAfterTheFoldersAsLeaves)
{
    // Horns gets two files whose names differ in letter case and one hidden file.
    for (const char* file : {"Horns/b.preset", "Horns/A.preset", "Horns/.hidden.preset"})
        std::ofstream(Root / file) << "x";
    YWindow window(nullptr, "w", "W");
    YDirectoryTreeControl tree(&window, "tree", Path(), YDirectoryTreeControl::FlagListFiles);
    YDirectoryTreeDynamic* horns = tree.FindNodeByRelativePath("Horns");
    ASSERT_NE(horns, nullptr);
    // Files come after the folders, sorted ignoring case so A.preset precedes b.preset, and the
    // dot file is left out.
    EXPECT_EQ(Names(horns), (std::vector<std::string>{"Middle", "Treble", "A.preset", "b.preset"}));
    YDirectoryTreeDynamic* file = tree.FindNodeByRelativePath("Horns/A.preset");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsFile);
    EXPECT_FALSE(horns->GetChild(0)->IsFile);
    EXPECT_EQ(tree.GetPath(file), Path("Horns/A.preset"));
    // A file opens to nothing and stays a leaf after it is closed.
    for (bool open : {true, false})
    {
        // Opening or closing a file leaves it a leaf with no children.
        file->SetOpen(open);
        EXPECT_TRUE(file->IsLeaf());
        EXPECT_EQ(file->GetChildCount(), 0);
    }
    // A folder of files only has an expand box in this mode.
    std::ofstream(Root / "Organs" / "Full.preset") << "x";
    YDirectoryTreeDynamic* organs = tree.FindNodeByRelativePath("Organs");
    EXPECT_FALSE(organs->AreChildrenListed());
    // Organs holds only a file, and in this mode that alone makes it no leaf before its children
    // are listed.
    EXPECT_FALSE(organs->IsLeaf());
    EXPECT_EQ(Names(organs), (std::vector<std::string>{"Full.preset"}));
    // Without the mode, only folders.
    YDirectoryTreeControl folders(&window, "folders", Path());
    // A second tree over the same folders, made without the flag, lists only Horns's two folders.
    EXPECT_EQ(Names(folders.FindNodeByRelativePath("Horns")), (std::vector<std::string>{"Middle", "Treble"}));
}
