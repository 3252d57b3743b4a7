/*
 * Tests the string list box and the file list box. For string rows, a counting probe shows which
 * attached objects the list deletes, lookups and selection by first text ignore case and send one
 * selection event, and a long row stays one line. The YFileListTest fixture builds three folders
 * and five files under the test folder before each test. Its tests check folder and extension
 * ordering, selection by file name, stored view state after a re-read, folder icons and a missing
 * folder.
 */
#include "YListTestSupport.h"

#include "foundation/files/YFile.h"
#include "foundation/files/YPath.h"
#include "graphics/content/YContentData.h"
#include "gui/lists/YFileListBox.h"
#include "gui/lists/YStringListBox.h"

#include <fstream>

namespace
{

// Counts its own destruction through a counter the test owns; the counter must outlive every
// probe.
struct YDeletionProbe : YObject
{
    explicit YDeletionProbe(int* counter) : Counter(counter) {}
    ~YDeletionProbe() override { ++*Counter; }
    int* Counter;
};

void MakeFile(const std::filesystem::path& path)
{
    // The temporary stream writes one byte and closes at the end of the statement, so the file
    // exists before the list reads the folder.
    std::ofstream(path) << "x";
}

// A small picture as a folder's ".directoryicon".
void MakeFolderIcon(const std::filesystem::path& folder, YColor color)
{
    YBitmap icon({6, 5});
    icon.Fill(color);
    icon.SavePNG(YString::InitCopy((folder / ".directoryicon").c_str()));
}

} // namespace

TEST_F(YGuiTest, StringRowsOwnOnlyTheObjectsGivenToThem)
{
    int deleted = 0;
    // Lives on the stack beyond the list's block, so the list must never delete it.
    YDeletionProbe kept(&deleted);
    {
        YWindow window(nullptr, "w", "W");
        YStringListBox list(&window, "list");
        // The probe's address is stored as the row's numeric value, not as an attached object:
        // GetAttachedObject of this row returns nullptr below.
        list.AddItem(new YStringListBoxItem("Pointer", 1, static_cast<int64_t>(reinterpret_cast<intptr_t>(&kept))));
        auto* owning = new YStringListBoxItem("Owner");
        owning->AttachOwned(std::make_unique<YDeletionProbe>(&deleted));
        list.AddItem(owning);
        list.AddItem(new YStringListBoxItem("Index", 1, 17));
        EXPECT_EQ(list.GetItem(2)->GetAttachedValue(), 17);
        EXPECT_EQ(list.GetItem(0)->GetAttachedObject(), nullptr);
        // Removing the row that holds the address deletes nothing, since the row owns only what
        // AttachOwned gave it.
        list.RemoveItemAt(0);
        EXPECT_EQ(deleted, 0);
    }
    // Destroying the window and its list deletes only the probe handed over through AttachOwned,
    // so the count is exactly 1.
    EXPECT_EQ(deleted, 1);
}

TEST_F(YGuiTest, StringRowsAreFoundByTheirFirstTextIgnoringCase)
{
    YWindow window(nullptr, "w", "W");
    YStringListBox list(&window, "list");
    for (const char* text : {"Cutoff", "Resonance", "Gain", "resonance"})
        list.AddItem(new YStringListBoxItem(text));
    YListEventLog log;
    log.Watch(&list);
    // "RESONANCE" matches row 1 "Resonance" and row 3 "resonance"; the first match in row order
    // wins, and exactly one selection event is sent.
    list.SetSelectedByText("RESONANCE", true);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    std::vector<std::string> events = log.Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "selection"), 1);
    // A text that matches no row leaves the current row at 1 and sends no event.
    list.SetSelectedByText("Drive", true);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(list.FindItemByText("resonance"), 1);
    // An empty text matches nothing and gives -1.
    EXPECT_EQ(list.FindItemByText(""), -1);
    YXmlItem state("list");
    state.SetAttribute("selected", "Resonance");
    // Row 3 is made current first, so the following LoadState must move the current row back to 1
    // through the "selected" attribute.
    list.SetSelected(3, false);
    list.LoadState(state);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
}

TEST_F(YGuiTest, ALongStringRowStaysOneLineAlsoWithVariableHeights)
{
    YShownList<YStringListBox> shown(
        {80, 60},
        [](YStringListBox* list)
        {
            // Height 0 makes the list measure each row's height on its own.
            list->SetItemHeight(0);
            list->AddItem(new YStringListBoxItem("Short"));
            list->AddItem(new YStringListBoxItem("A very long parameter name that could never fit into the row"));
        });
    // The long row measures as high as the short one because its content carries YTextSingleLine
    // instead of wrapping.
    EXPECT_EQ(shown.List->MeasureItemHeight(1), shown.List->MeasureItemHeight(0));
    const YContent content = shown.List->GetItem(1)->GetRowContent();
    EXPECT_TRUE(content.GetData().TextFlags & YTextSingleLine);
}

// Each test gets folders "Organs", "beta" and "alpha.wav", and files with an upper-case extension,
// a name starting with a dot, and "Organs.wav", which shares its base name with a folder.
class YFileListTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        Root = Folder / "files";
        for (const char* folder : {"Organs", "beta", "alpha.wav"})
            std::filesystem::create_directories(Root / folder);
        for (const char* file : {"Leslie.wav", "drum.WAV", "notes.txt", ".hidden.wav", "Organs.wav"})
            MakeFile(Root / file);
    }
    YString Path() const { return YString::InitCopy(Root.c_str()); }

    std::filesystem::path Root;
};

TEST_F(YFileListTest, FoldersComeFirstThenTheFilesOfTheChosenTypes)
{
    struct Case
    {
        std::vector<const char*> extensions;
        std::vector<std::string> texts;
    };
    // Expected rows: folders first, then files, each sorted ignoring case, and ".hidden.wav" is
    // never listed. With exactly one extension, "drum.WAV" matches "wav" and files are shown
    // without it, while the folder "alpha.wav" keeps its full name and "notes.txt" is dropped;
    // with two extensions, every name keeps its extension.
    for (const Case& c :
         {Case{{}, {"alpha.wav", "beta", "Organs", "drum.WAV", "Leslie.wav", "notes.txt", "Organs.wav"}},
          Case{{"wav"}, {"alpha.wav", "beta", "Organs", "drum", "Leslie", "Organs"}},
          Case{{"txt", "wav"}, {"alpha.wav", "beta", "Organs", "drum.WAV", "Leslie.wav", "notes.txt", "Organs.wav"}}})
    {
        YWindow window(nullptr, "w", "W");
        YFileListBox list(&window, "list");
        YStringList extensions;
        for (const char* extension : c.extensions)
            extensions.Add(extension);
        list.SetExtensions(extensions);
        list.SetFolder(Path());
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetItemCount(); i++)
            texts.push_back(list.GetItem(i)->Text.ToStdString());
        EXPECT_EQ(texts, c.texts);
    }
}

TEST_F(YFileListTest, EntriesAreFoundAndSelectedByTheirFileNames)
{
    YWindow window(nullptr, "w", "W");
    YFileListBox list(&window, "list");
    list.SetMultiSelect(true);
    list.SetFolder(Path());
    // The name is matched ignoring case, but GetSelectedFileName returns the name as stored on
    // disk.
    list.SelectByName("LESLIE.WAV", false);
    EXPECT_EQ(list.GetSelectedFileName(), YString("Leslie.wav"));
    // An unknown name leaves the previous selection in place.
    list.SelectByName("missing.wav", false);
    EXPECT_EQ(list.GetSelectedFileName(), YString("Leslie.wav"));
    list.SelectByName("beta", false);
    // A selected folder gives an empty file name while GetSelectedItem still returns its row.
    EXPECT_EQ(list.GetSelectedFileName(), YString());
    ASSERT_NE(list.GetSelectedItem(), nullptr);
    EXPECT_TRUE(list.GetSelectedItem()->IsFolder());
    // In a multi-selection list the entry becomes the only marked row, also when it was current.
    YListEventLog log;
    log.Watch(&list);
    // Every row is marked first, so SelectItem must clear the other marks, including when the row
    // is already the current one.
    for (int i = 0; i < list.GetItemCount(); i++)
        list.SetItemSelected(i, true, false);
    const int current = list.GetCurrentIndex();
    list.SelectItem(current, true);
    EXPECT_EQ(list.GetFirstSelected(), current);
    int marked = 0;
    for (int i = 0; i < list.GetItemCount(); i++)
        marked += list.GetItem(i)->IsSelected();
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"selection"});
    // An index past the end selects nothing and sends no event.
    list.SelectItem(99, true);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(YFileListTest, TheViewStateNamesEntriesByFileNameAndSurvivesAReRead)
{
    YWindow window(nullptr, "w", "W");
    YFileListBox list(&window, "list");
    list.SetItemChecks(true);
    YStringList wav;
    wav.Add("wav");
    list.SetExtensions(wav);
    list.SetFolder(Path());
    list.SelectByName("Leslie.wav", false);
    // Check state 1 is set on drum.WAV, and StoreState writes it as a sub-item whose id is the
    // file name.
    list.SetItemCheck(list.FindItemByName("drum.WAV"), 1, false);
    YXmlItem state("list");
    list.StoreState(state);
    EXPECT_EQ(state.GetAttributeWithDefault("selected", ""), YString("Leslie.wav"));
    ASSERT_EQ(state.GetSubItemCount(), 1);
    EXPECT_EQ(state.GetSubItemAt(0)->GetAttributeWithDefault("id", ""), YString("drum.WAV"));
    // A new file that sorts first shifts every row index by one, so LoadState has to find the
    // entries by name, not by position.
    MakeFile(Root / "Aardvark.wav");
    list.Refresh();
    list.LoadState(state);
    EXPECT_EQ(list.GetSelectedFileName(), YString("Leslie.wav"));
    // The lower-case lookup finds "drum.WAV", and its check survived the re-read.
    EXPECT_EQ(list.GetItem(list.FindItemByName("drum.wav"))->GetCheckState(), 1);
}

TEST_F(YFileListTest, FoldersShowTheirOwnIconOrTheStandardOne)
{
    MakeFolderIcon(Root / "Organs", YColor(200, 30, 30));
    YWindow window(nullptr, "w", "W");
    YFileListBox list(&window, "list");
    list.SetFolder(Path());
    auto row = [&](const char* name) { return list.GetItem(list.FindItemByName(name)); };
    // A folder always looks for its icon; one without shows the standard folder icon.
    EXPECT_TRUE(row("Organs")->HasIcon());
    EXPECT_FALSE(row("beta")->HasIcon());
    const YContent content = row("beta")->GetRowContent();
    const YContentData& folder = content.GetData();
    EXPECT_EQ(folder.PictureKind, YContentData::PictureStdIcon);
    EXPECT_EQ(folder.PictureIndex, static_cast<int32_t>(YStdIcon::Directory));
    // Files show only their text, unless icons are shown and a folder of their name stands beside.
    EXPECT_FALSE(row("Organs.wav")->HasIcon());
    const YContent file = row("Organs.wav")->GetRowContent();
    EXPECT_FALSE(file.GetData().Kind & YContentData::KindPicture);
    // Built directly with the second argument true and the name "Organs", the item has an icon
    // because the folder "Organs" beside it has one; "Leslie.wav" has no such folder and gets
    // none.
    YFileListBoxItem named(Path(), true, "Organs", "Organs.wav", false);
    EXPECT_TRUE(named.HasIcon());
    YFileListBoxItem plain(Path(), true, "Leslie.wav", "Leslie.wav", false);
    EXPECT_FALSE(plain.HasIcon());
    // A nested folder takes the icon of the nearest folder above that has one.
    std::filesystem::create_directories(Root / "Organs" / "Tonewheel");
    // "Tonewheel" has no icon file of its own; the one found belongs to "Organs", the folder
    // above.
    YFileListBoxItem nested(YString::InitCopy((Root / "Organs").c_str()), false, "Tonewheel", "Tonewheel", true);
    EXPECT_TRUE(nested.HasIcon());
}

TEST_F(YFileListTest, AnUnreadableFolderLeavesTheListEmpty)
{
    YWindow window(nullptr, "w", "W");
    YFileListBox list(&window, "list");
    list.SetFolder(Path());
    ASSERT_GT(list.GetItemCount(), 0);
    // A folder that does not exist clears the list instead of leaving the previous folder's rows,
    // and the selection goes with them.
    list.SetFolder(YString::InitCopy((Root / "missing").c_str()));
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetSelectedItem(), nullptr);
    EXPECT_EQ(list.GetSelectedFileName(), YString());
}
