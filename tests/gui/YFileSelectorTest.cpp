/*
 * Tests the file selector, a folder tree paired with a file list, over a real folder tree created
 * inside each test's own temporary folder. The fixture's SetUp makes a presets root with four
 * subfolders and puts four one-byte files into Organs. Show rebuilds the test panel with a new
 * selector rooted there, replacing any earlier panel, while Path and Rows turn relative names and
 * list rows into values that can be compared. Tests choose folders, fire double-clicks, script the
 * text and question askers, and check what the list shows, what is selected and which events
 * arrive.
 */
#include "YStandardTestSupport.h"

#include "gui/lists/YDirectoryTree.h"
#include "gui/lists/YFileListBox.h"
#include "gui/lists/YFileSelector.h"
#include "gui/standard/YEnterText.h"
#include "streams/xml/YXmlItem.h"

#include <fstream>

namespace
{

class YFileSelectorTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because it creates Folder, under which Root is placed.
        YGuiTest::SetUp();
        Root = Folder / "presets";
        for (const char* folder : {"Organs", "Organs/Old", "Basses", ".cache"})
            std::filesystem::create_directories(Root / folder);
        for (const char* file : {"Organs/Full.preset", "Organs/soft.preset", "Organs/Notes.txt", "Organs/Mix.wav"})
            std::ofstream(Root / file) << "x";
    }
    YString Path(const std::string& relative = "") const
    {
        // An empty relative name yields Root itself; joining an empty path would add a trailing
        // separator and the comparison with selector paths would fail.
        return YString::InitCopy((relative.empty() ? Root : Root / relative).c_str());
    }
    YFileSelector* Show(const YFileFilterList* filters, int flags)
    {
        YFileSelector* selector = nullptr;
        // Assigning a new panel destroys the previous one.
        Panel = std::make_unique<YTestPanel>(
            [&](YControl* window, YLayout* layout)
            {
                selector = new YFileSelector(window, "selector", Path(), filters, flags);
                selector->SetMinimalClientSize({400, 200});
                layout->AddControl(selector);
            });
        // The selector is created by the build callback, which runs while the panel is
        // constructed.
        return selector;
    }
    static std::vector<std::string> Rows(YFileListBox* list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list->GetItemCount(); i++)
            rows.push_back(list->GetItem(i)->Text.ToStdString());
        return rows;
    }

    std::filesystem::path Root;
    std::unique_ptr<YTestPanel> Panel;
};

YFileFilter FileKind(const char* description, std::initializer_list<const char*> extensions)
{
    YFileFilter filter;
    filter.Name = description;
    for (const char* extension : extensions)
        filter.Extensions.Add(extension);
    return filter;
}

// Counts file opens and folder changes reported by the selector.
struct YOpenCounter : YEventTarget
{
    int Opens = 0;
    int Folders = 0;
    void OnOpen(YOnNotifyParams*) { Opens++; }
    void OnFolder(YOnNotifyParams*) { Folders++; }
};

} // namespace

TEST_F(YFileSelectorTest, TheListShowsTheFilesOfTheChosenFolderByTheFilterKinds)
{
    const YFileFilterList one = {FileKind("Presets", {"preset"})};
    const YFileFilterList two = {FileKind("Presets", {"preset"}), FileKind("Texts", {"txt"})};
    struct Case
    {
        const YFileFilterList* Filters;
        std::vector<std::string> Rows;
    };
    // With one filter kind the rows drop the extension; with two they keep it and list only
    // .preset and .txt; with no filters all four files appear, sorted ignoring case so "Full"
    // comes before "Mix" and "soft" comes last.
    for (const Case& c : {Case{&one, {"Full", "soft"}}, Case{&two, {"Full.preset", "Notes.txt", "soft.preset"}},
                          Case{nullptr, {"Full.preset", "Mix.wav", "Notes.txt", "soft.preset"}}})
    {
        YFileSelector* selector = Show(c.Filters, 0);
        YOpenCounter counter;
        selector->OnDirectoryChange.AddHandler(&counter, &YOpenCounter::OnFolder);
        // Nothing is listed until a folder is chosen; then its files only, sorted ignoring case.
        selector->SelectFolder("Organs");
        EXPECT_EQ(Rows(selector->GetFileList()), c.Rows);
        EXPECT_EQ(selector->GetFolder(), Path("Organs"));
        // Choosing a folder in the tree lists it and reports the change.
        selector->GetTree()->SetSelected(selector->GetTree()->FindNodeByRelativePath("Basses"), true);
        // The tree's selection change is delivered only when events are processed.
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_TRUE(Rows(selector->GetFileList()).empty());
        // Only the tree selection is counted, not the earlier SelectFolder call, although its
        // handler was already attached.
        EXPECT_EQ(counter.Folders, 1);
    }
    // Changing the filters keeps the selected name.
    YFileSelector* selector = Show(&two, 0);
    selector->SelectFolder("Organs", "Notes.txt");
    EXPECT_EQ(selector->GetSelectedPath(), Path("Organs/Notes.txt"));
    selector->SetFilters(nullptr);
    EXPECT_EQ(selector->GetSelectedPath(), Path("Organs/Notes.txt"));
    // Dropping the filters lists all four files, and Notes.txt stays selected.
    EXPECT_EQ(Rows(selector->GetFileList()).size(), 4u);
}

TEST_F(YFileSelectorTest, ADeletedFolderDisablesTheListAndDropsSelectFiles)
{
    YFileSelector* selector = Show(nullptr, 0);
    selector->SelectFolder("Organs");
    EXPECT_TRUE(selector->GetFileList()->IsEnabled());
    std::filesystem::remove_all(Root / "Organs");
    selector->Refresh();
    // After its folder is removed, Refresh leaves the list disabled and empty.
    EXPECT_FALSE(selector->GetFileList()->IsEnabled());
    EXPECT_EQ(selector->GetFileList()->GetItemCount(), 0);
    // A drop selects the folder and the name of the first file.
    std::ofstream(Root / "Basses" / "Deep.preset") << "x";
    std::ofstream(Root / "Basses" / "Other.preset") << "x";
    EXPECT_TRUE(selector->AcceptFiles({Path("Basses/Deep.preset"), Path("Basses/Other.preset")}));
    EXPECT_TRUE(selector->GetFileList()->IsEnabled());
    // The drop re-enables the list, chooses Basses, and selects the first dropped name, not the
    // second.
    EXPECT_EQ(selector->GetSelectedPath(), Path("Basses/Deep.preset"));
    // An empty drop is refused.
    EXPECT_FALSE(selector->AcceptFiles({}));
    selector->SetEnabled(false);
    EXPECT_FALSE(selector->AcceptFiles({Path("Basses/Other.preset")}));
    // A disabled selector refuses drops and keeps the earlier selection.
    EXPECT_EQ(selector->GetSelectedPath(), Path("Basses/Deep.preset"));
}

TEST_F(YFileSelectorTest, DoubleClicksOpenFilesAndFolders)
{
    YFileSelector* selector = Show(nullptr, 0);
    YOpenCounter counter;
    selector->OnFileOpen.AddHandler(&counter, &YOpenCounter::OnOpen);
    YFileListBox* list = selector->GetFileList();
    YOnClickParams click;
    // The same click parameters, sent by the list, are reused for every double-click.
    click.sender = list;
    // Nothing listed: nothing happens.
    selector->SelectFolder("Basses");
    // Basses has no files, so there is nothing under the click to open.
    list->OnDoubleClick.Execute(click);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(counter.Opens, 0);
    selector->SelectFolder("Organs", "Notes.txt");
    list->OnDoubleClick.Execute(click);
    YEventProcessor::GetGlobal().ProcessEvents();
    // With Notes.txt selected the double-click reports exactly one open.
    EXPECT_EQ(counter.Opens, 1);
    // A folder row opens that folder in the tree.
    list->SetShowFolders(true);
    list->SetFolder(Path("Organs"));
    list->SelectByName("Old", false);
    list->OnDoubleClick.Execute(click);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(counter.Opens, 1);
    // A folder row does not count as an open; it moves the selector to Organs/Old.
    EXPECT_EQ(selector->GetFolder(), Path("Organs/Old"));
}

TEST_F(YFileSelectorTest, RenamingKeepsTheSingleExtension)
{
    const YFileFilterList one = {FileKind("Presets", {"preset"})};
    YFileSelector* selector = Show(&one, YFileSelector::FlagFileButtons | YFileSelector::FlagNoTree);
    // FlagNoTree hides the tree, and FlagFileButtons adds the rename control checked below.
    EXPECT_FALSE(selector->GetTree()->GetFlag(YFlagVisible));
    YFileListBox* list = selector->GetFileList();
    ASSERT_NE(list->FindControl("rename"), nullptr);
    std::vector<YString> answers = {"  Bright "};
    YTextAsker previous = SetTextAsker(
        [&](const YContent&, const YString&, bool, YControl*, const YString&, const YCharFilter::Interface*, bool,
            std::function<void(const YString&)> entered)
        {
            // Each request takes the next scripted answer; once they are used up, the callback is
            // never called.
            if (answers.empty())
                return;
            const YString text = answers.front();
            answers.erase(answers.begin());
            entered(text);
        });
    std::vector<YString> errors;
    // Error messages are recorded instead of shown, and every question is answered yes.
    Windows->MessageViewer = [&](const YString& text, YControl*, const YString&) { errors.push_back(text); };
    Windows->QuestionAsker = [](const YString&, YControl*, bool, const YString&, std::function<void(bool)> answer)
    { answer(true); };
    selector->SelectFolder("Organs", "soft.preset");
    list->OnRename();
    // The answer "  Bright " is trimmed and keeps the .preset extension, so soft.preset becomes
    // Bright.preset.
    EXPECT_TRUE(std::filesystem::exists(Root / "Organs" / "Bright.preset"));
    EXPECT_FALSE(std::filesystem::exists(Root / "Organs" / "soft.preset"));
    EXPECT_EQ(list->GetSelectedItem()->Text, YString("Bright"));
    // An existing name is refused and nothing changes.
    answers = {"Full"};
    list->OnRename();
    // Renaming to "Full" collides with Full.preset, so one error is shown and the file keeps its
    // name.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(Root / "Organs" / "Bright.preset"));
    // Deleting asks, then removes the file and its row.
    list->OnDelete();
    EXPECT_FALSE(std::filesystem::exists(Root / "Organs" / "Bright.preset"));
    EXPECT_EQ(Rows(list), std::vector<std::string>{"Full"});
    // The previous text asker is put back so that later tests do not use this script.
    SetTextAsker(std::move(previous));
}

TEST_F(YFileSelectorTest, TheStoredStateBringsBackTheFolderAndTheFile)
{
    YFileSelector* selector = Show(nullptr, 0);
    selector->SelectFolder("Organs", "Notes.txt");
    ASSERT_EQ(selector->GetSelectedPath(), Path("Organs/Notes.txt"));
    YXmlItem state("state");
    // StoreState writes the current folder and file into the XML item.
    selector->StoreState(state);
    // A new selector over the same folders comes back to the folder and the file.
    YFileSelector* restored = Show(nullptr, 0);
    // The second Show replaces the first selector; until its state is loaded, nothing is listed.
    EXPECT_EQ(restored->GetFileList()->GetItemCount(), 0);
    restored->LoadState(state);
    EXPECT_EQ(restored->GetFolder(), Path("Organs"));
    EXPECT_EQ(restored->GetSelectedPath(), Path("Organs/Notes.txt"));
}
