/*
 * Drives the file dialog, the directory dialog, the directory edit and the ask functions through
 * the offscreen window system by injecting mouse and key messages. Modal runs are steered by a
 * script that the system calls with the window and an iteration number; each script first answers
 * any message box, then acts on the dialog in chosen iterations. A script that only fails claims
 * that the flow shows its dialog without a modal loop, and such flows are then driven by
 * ProcessEvents and Pump. The fixture builds a small tree of folders and files. Dialogs of one
 * name reopen with the folder, filter and name of their last ok.
 */
#include "YDialogTestSupport.h"

#include "foundation/files/YPath.h"
#include "gui/dialogs/YDirectoryDialog.h"
#include "gui/dialogs/YEditTextDialog.h"
#include "gui/dialogs/YFileDialog.h"
#include "dsp/generators/YSignalGenerator.h"
#include "gui/graphs/YSampleAnalyzerPanel.h"
#include "gui/lists/YDirectoryTree.h"
#include "gui/lists/YFileListBox.h"
#include "gui/lists/YFileSelector.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YEnterText.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YStatic.h"
#include "streams/xml/YXmlItem.h"

#include <fstream>
#include <functional>
#include <memory>

namespace
{

// What the scripts saw of the message boxes shown over the dialogs.
struct YSeenMessages
{
    // Message texts in the order the boxes were answered.
    std::vector<std::string> Texts;

    // Records the box's message and answers it with the button of the index.
    void Answer(YWindowSystemOffscreen* system, YMessageDialogWindow* box, int button)
    {
        // Read before the click, since the click closes the box.
        Texts.push_back(box->GetMessageControl()->GetContent().GetText().ToStdString());
        YSize at = CenterOf(box->GetButton(button));
        // A down and an up at the button's centre make one click.
        system->InjectMouse(box, YMsgLeftDown, at.x, at.y);
        system->InjectMouse(box, YMsgLeftUp, at.x, at.y);
    }
};

class YFileDialogTest : public YDialogTest
{
protected:
    void SetUp() override
    {
        YDialogTest::SetUp();
        // Organs holds two preset files (one named in upper case), a text file and a sound file;
        // Basses stays empty, so ok there has no file.
        Root = Folder / "files";
        for (const char* folder : {"Organs", "Basses"})
            std::filesystem::create_directories(Root / folder);
        for (const char* file : {"Organs/b.YPRESETS", "Organs/Full.ypresets", "Organs/Notes.txt", "Organs/Mix.wav"})
            std::ofstream(Root / file) << "x";
    }
    YString RootPath() const { return YString::InitCopy(Root.c_str()); }
    static void Click(YWindowSystemOffscreen* system, YControl* control)
    {
        YSize at = CenterOf(control);
        system->InjectMouse(control->GetWindow(), YMsgLeftDown, at.x, at.y);
        system->InjectMouse(control->GetWindow(), YMsgLeftUp, at.x, at.y);
    }
    // File names in the order the file list shows them, for comparing with expected rows.
    static std::vector<std::string> Rows(YFileDialog* dialog)
    {
        std::vector<std::string> rows;
        YFileListBox* list = dialog->GetSelector()->GetFileList();
        for (int i = 0; i < list->GetItemCount(); i++)
            rows.push_back(list->GetItem(i)->FileName.ToStdString());
        return rows;
    }

    std::filesystem::path Root;
    // One filter: its single extension is appended on save and stripped for display.
    const YFileFilterList Presets{YFileFilter::Make("Preset files", "ypresets")};
};

} // namespace

TEST_F(YFileDialogTest, SaveModeNamesTheFileWithTheFiltersExtensionAndRefusesAnEmptyName)
{
    struct Case
    {
        const char* typed;
        const char* chosen;
    };
    // Counts the cases, so that each runs a dialog of a new name.
    int run = 0;
    for (const Case& c : {Case{"a", "a.ypresets"}, Case{"a.ypresets", "a.ypresets"}, Case{"a.xml", "a.xml.ypresets"}})
    {
        // Each case under a name of its own: the last ok's name is not offered again.
        const YString name = "Presets" + YString::FromInteger(run++);
        YSeenMessages seen;
        bool typed = false;
        System->SetModalScript(
            [&](YControl* window, int iteration)
            {
                // An information or error box shows without a loop of its own.
                if (auto* shown = dynamic_cast<YMessageDialogWindow*>(YShownDialogs::GetOpenDialog()))
                    return seen.Answer(System, shown, 0);
                if (auto* box = dynamic_cast<YMessageDialogWindow*>(window))
                    return seen.Answer(System, box, 0);
                auto* dialog = dynamic_cast<YFileDialog*>(window);
                // Iteration 1 navigates and clicks ok with an empty name; the box that brings is
                // answered on a later call, so typing waits for iteration 3, and the typed flag
                // makes it happen just once.
                if (iteration == 1)
                {
                    dialog->GoToDirectory("Organs");
                    // First "ok" with an empty name: the information box, the dialog stays.
                    Click(System, dialog->GetOkButton());
                }
                else if (iteration == 3 && !typed)
                {
                    typed = true;
                    dialog->GetFileNameEdit()->SetFocus();
                    TypeText(System, window, c.typed);
                    Click(System, dialog->GetOkButton());
                }
            });
        YString path;
        // Null owner; true chooses save mode. The call returns true on ok and writes the full
        // path.
        ASSERT_TRUE(YChooseFile(nullptr, name, true, "Save", &Presets, RootPath(), path)) << c.typed;
        EXPECT_EQ(path, JoinPath(JoinPath(RootPath(), "Organs"), c.chosen));
        // Only the empty ok brings a message; the typed name finishes at once.
        EXPECT_EQ(seen.Texts, std::vector<std::string>{"You have to select a file."});
    }
}

TEST_F(YFileDialogTest, ASelectedFileShowsWithoutTheFiltersExtensionAndAnExistingFileIsRewrittenOnlyAfterYes)
{
    YFileDialog dialog("Presets", true, "Save", &Presets, RootPath());
    dialog.ShowWindow();
    dialog.GoToDirectory("Organs");
    // The upper case "b.YPRESETS" still matches the lower case filter.
    EXPECT_EQ(Rows(&dialog), (std::vector<std::string>{"b.YPRESETS", "Full.ypresets"}));
    YFileListBox* list = dialog.GetSelector()->GetFileList();
    YSize row = CenterOf(list);
    // Half a row plus 2 pixels below the list's top lands on the first row, "b.YPRESETS".
    row.y = list->GetRectInWindow().y1 + list->GetItemHeight() / 2 + 2;
    System->InjectMouse(&dialog, YMsgLeftDown, row.x, row.y);
    System->InjectMouse(&dialog, YMsgLeftUp, row.x, row.y);
    System->Pump();
    // The name edit shows the selected file without the filter's extension, even in upper case.
    EXPECT_EQ(dialog.GetFileNameEdit()->GetText(), YString("b"));
    // The file keeps its own name on a file system that tells case apart.
    EXPECT_EQ(dialog.GetFileName(), YString("b.YPRESETS"));

    // Ok on the existing file asks without a modal loop; "No" keeps the dialog open, "Yes"
    // finishes.
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    // Shown without a modal loop, so each ok's question must be answered here.
    dialog.Show(nullptr);
    YSeenMessages seen;
    // Button 1 is "No": the dialog stays open; button 0 is "Yes": it closes with ok, which the
    // flag check after each answer confirms.
    for (int button : {1, 0})
    {
        Click(System, dialog.GetOkButton());
        YEventProcessor::GetGlobal().ProcessEvents();
        auto* question = dynamic_cast<YMessageDialogWindow*>(YShownDialogs::GetOpenDialog());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetOwner(), &dialog);
        seen.Answer(System, question, button);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(dialog.GetFlag(YFlagOpen), button == 1) << button;
    }
    EXPECT_EQ(dialog.GetModalResult(), static_cast<int>(YModalValue::Ok));
    ASSERT_EQ(seen.Texts.size(), 2u);
    EXPECT_NE(seen.Texts[0].find("rewrite file"), std::string::npos);
    // The same question both times, since the name has not changed.
    EXPECT_EQ(seen.Texts[0], seen.Texts[1]);
}

TEST_F(YFileDialogTest, OpenModeListsTheFolderByTheChosenKindAndADoubleClickOpens)
{
    const YFileFilterList kinds = {YFileFilter::Make("Preset files", "ypresets"), YFileFilter::Make("Texts", "txt")};
    YFileDialog dialog("Open", false, "Open", &kinds, RootPath());
    dialog.ShowWindow();
    EXPECT_TRUE(dialog.GetFilterButton()->IsEnabled());
    // The button shows the current filter's display text, which starts at the first filter.
    EXPECT_EQ(dialog.GetFilterButton()->GetContent().GetText(), YString("Preset files (ypresets)"));
    dialog.GoToDirectory("Organs");
    // The path edit shows the folder relative to the dialog's root.
    EXPECT_EQ(dialog.GetPathEdit()->GetText(), YString("Organs"));
    EXPECT_EQ(Rows(&dialog), (std::vector<std::string>{"b.YPRESETS", "Full.ypresets"}));

    // The filter menu offers both kinds without a modal loop; choosing the second lists the
    // texts once the menu closed, closing it without a choice keeps the filter.
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    dialog.ChooseFilter();
    YMenu* menu = dialog.GetFilterMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetFlag(YFlagOpen));
    std::vector<std::string> offered;
    for (int i = 0; i < menu->GetItemCount(); i++)
        offered.push_back(menu->GetItem(i)->Content.GetText().ToStdString());
    EXPECT_EQ(offered, (std::vector<std::string>{"Preset files (ypresets)", "Texts (txt)"}));
    // Escape closes the menu with no choice, leaving filter 0.
    System->InjectKey(menu, YKeyEscape, 27);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_FALSE(dialog.GetFilterMenu()->GetFlag(YFlagOpen));
    EXPECT_EQ(dialog.GetCurrentFilterIndex(), 0);
    dialog.ChooseFilter();
    menu = dialog.GetFilterMenu();
    // Choosing item 1 selects the text filter; the list is refreshed once the events are
    // processed.
    menu->SetCurrent(1);
    menu->ChooseCurrentItem();
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(dialog.GetCurrentFilterIndex(), 1);
    EXPECT_EQ(Rows(&dialog), std::vector<std::string>{"Notes.txt"});

    // Ok in a folder without files asks for a file; a double click on a file ends the run with ok.
    YSeenMessages seen;
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            // An information or error box shows without a loop of its own.
            if (auto* shown = dynamic_cast<YMessageDialogWindow*>(YShownDialogs::GetOpenDialog()))
                return seen.Answer(System, shown, 0);
            if (auto* box = dynamic_cast<YMessageDialogWindow*>(window))
                return seen.Answer(System, box, 0);
            // Basses has no files, so this ok brings "You have to select a file." and the dialog
            // stays.
            if (iteration == 1)
            {
                dialog.GoToDirectory("Basses");
                Click(System, dialog.GetOkButton());
            }
            else if (iteration == 3)
            {
                // Back in Organs with the text filter, the first row is "Notes.txt".
                dialog.GoToDirectory("Organs");
                YFileListBox* list = dialog.GetSelector()->GetFileList();
                YSize row = CenterOf(list);
                row.y = list->GetRectInWindow().y1 + list->GetItemHeight() / 2 + 2;
                // Down, up, double click and up: the order of messages a real double click sends.
                System->InjectMouse(window, YMsgLeftDown, row.x, row.y);
                System->InjectMouse(window, YMsgLeftUp, row.x, row.y);
                System->InjectMouse(window, YMsgLeftDoubleClick, row.x, row.y);
                System->InjectMouse(window, YMsgLeftUp, row.x, row.y);
            }
        });
    EXPECT_EQ(dialog.ShowModal(nullptr), static_cast<int>(YModalValue::Ok));
    EXPECT_EQ(seen.Texts, std::vector<std::string>{"You have to select a file."});
    EXPECT_EQ(dialog.GetPath(), JoinPath(JoinPath(RootPath(), "Organs"), "Notes.txt"));
}

TEST_F(YFileDialogTest, ASingleFilterDisablesTheFilterButtonAndNoFiltersHideIt)
{
    YFileDialog one("One", false, "Open", &Presets, RootPath());
    one.ShowWindow();
    // One filter: the button stays visible but cannot open a menu.
    EXPECT_TRUE(one.GetFilterButton()->IsVisible());
    EXPECT_FALSE(one.GetFilterButton()->IsEnabled());
    YFileDialog none("None", false, "Open", nullptr, RootPath());
    // Without filters in open mode there is neither a filter button nor a name edit.
    EXPECT_EQ(none.GetFilterButton(), nullptr);
    EXPECT_EQ(none.GetFileNameEdit(), nullptr);
    none.ShowWindow();
    none.GoToDirectory("Organs");
    // With no filter every file is listed.
    EXPECT_EQ(Rows(&none), (std::vector<std::string>{"b.YPRESETS", "Full.ypresets", "Mix.wav", "Notes.txt"}));
}

TEST_F(YFileDialogTest, ATypedPathThatIsNotThereShowsTheErrorAndTheDialogStays)
{
    YFileDialog dialog("Presets", true, "Save", &Presets, RootPath());
    dialog.ShowWindow();
    dialog.GoToDirectory("Basses");
    YSeenMessages seen;
    System->SetModalScript(
        [&](YControl* window, int)
        {
            // An information or error box shows without a loop of its own.
            if (auto* shown = dynamic_cast<YMessageDialogWindow*>(YShownDialogs::GetOpenDialog()))
                return seen.Answer(System, shown, 0);
            if (auto* box = dynamic_cast<YMessageDialogWindow*>(window))
                seen.Answer(System, box, 0);
        });
    dialog.GetPathEdit()->SetFocus();
    // A path under the root that does not exist.
    dialog.GetPathEdit()->SetText("Nowhere/deeper");
    System->InjectKey(&dialog, YKeyReturn, 13);
    System->Pump();
    // A box still open after Pump, with no loop to answer it, is answered here.
    if (auto* shown = dynamic_cast<YMessageDialogWindow*>(YShownDialogs::GetOpenDialog()))
        seen.Answer(System, shown, 0);
    EXPECT_EQ(seen.Texts, std::vector<std::string>{"Sorry, directory Nowhere/deeper is not accessible."});
    // The error leaves the dialog in the folder it was in.
    EXPECT_EQ(dialog.GetDirectory(), JoinPath(RootPath(), "Basses"));

    // A relative path that exists is taken from the root.
    dialog.GetPathEdit()->SetText("Organs");
    System->InjectKey(&dialog, YKeyReturn, 13);
    System->Pump();
    EXPECT_EQ(dialog.GetDirectory(), JoinPath(RootPath(), "Organs"));
}

TEST_F(YFileDialogTest, TheNextDialogOfTheSameNameOpensWhereTheLastOkLeftItAndCancelStoresNothing)
{
    const YFileFilterList kinds = {YFileFilter::Make("Preset files", "ypresets"), YFileFilter::Make("Texts", "txt")};
    struct Step
    {
        const char* folder;
        int filter;
        const char* name;
        int key;
    };
    // Each run sets folder, filter and name in the first iteration, then presses Return for ok or
    // Escape for cancel, and returns what YChooseFile returned.
    auto run = [&](const Step& step)
    {
        System->SetModalScript(
            [&](YControl* window, int iteration)
            {
                auto* dialog = dynamic_cast<YFileDialog*>(window);
                if (!dialog || iteration != 1)
                    return;
                dialog->GoToDirectory(step.folder);
                dialog->SetCurrentFilter(step.filter);
                dialog->GetFileNameEdit()->SetText(step.name);
                System->InjectKey(window, step.key, step.key);
            });
        YString path;
        return YChooseFile(nullptr, "Kept", true, "Save", &kinds, RootPath(), path);
    };
    EXPECT_TRUE(run({"Basses", 1, "Bass notes", YKeyReturn}));
    // The cancelled run changes folder, filter and name, but none of it may be kept.
    EXPECT_FALSE(run({"Organs", 0, "other", YKeyEscape}));

    // Never run, only shown, so what it shows comes from the last ok of "Kept".
    YFileDialog again("Kept", true, "Save", &kinds, RootPath());
    again.ShowWindow();
    EXPECT_EQ(again.GetDirectory(), JoinPath(RootPath(), "Basses"));
    EXPECT_EQ(again.GetPathEdit()->GetText(), YString("Basses"));
    EXPECT_EQ(again.GetCurrentFilterIndex(), 1);
    EXPECT_EQ(again.GetFileNameEdit()->GetText(), YString("Bass notes"));
}

TEST_F(YFileDialogTest, TheDirectoryDialogPicksAndCreatesFoldersAndRefusesAnExistingName)
{
    // The dialog, its name prompt and the error box all show without a modal loop.
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    YString path;
    int answers = 0;
    YAskDirectory(nullptr, "Folders", "Choose", RootPath(), YString(),
                  [&](const YString& folder)
                  {
                      path = folder;
                      ++answers;
                  });
    auto* dialog = dynamic_cast<YDirectoryDialog*>(YShownDialogs::GetOpenDialog());
    ASSERT_NE(dialog, nullptr);
    // The dialog's name is "Directory_" before the name passed in.
    EXPECT_EQ(dialog->GetName(), YString("Directory_Folders"));
    YSeenMessages seen;
    // "Basses" exists and brings an error box; "New folder" is then created. With nothing
    // selected, both go to the root.
    for (const char* name : {"Basses", "New folder"})
    {
        dialog->GetTree()->SetSelected(nullptr, false);
        dialog->GetTree()->OnCreate();
        YControl* prompt = YShownDialogs::GetOpenDialog();
        ASSERT_NE(prompt, nullptr);
        ASSERT_EQ(prompt->GetName(), YString("EditDialog"));
        EXPECT_EQ(prompt->GetOwner(), dialog);
        System->Pump();
        TypeText(System, prompt, name);
        System->InjectKey(prompt, YKeyReturn, 13);
        YEventProcessor::GetGlobal().ProcessEvents();
        if (auto* box = dynamic_cast<YMessageDialogWindow*>(YShownDialogs::GetOpenDialog()))
        {
            seen.Answer(System, box, 0);
            YEventProcessor::GetGlobal().ProcessEvents();
        }
    }
    // Neither the refusal nor the creation closes the folder dialog, and nothing has been answered
    // yet.
    EXPECT_EQ(YShownDialogs::GetOpenDialog(), dialog);
    EXPECT_EQ(answers, 0);
    // Ok answers once, with the new folder's path.
    Click(System, dialog->FindControl("okbutton"));
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(std::filesystem::is_directory(Root / "New folder"));
    EXPECT_EQ(path, JoinPath(RootPath(), "New folder"));
    ASSERT_EQ(seen.Texts.size(), 1u);
    // The one message is the refusal of "Basses".
    EXPECT_NE(seen.Texts[0].find("exists already"), std::string::npos) << seen.Texts[0];
}

TEST_F(YFileDialogTest, TheDirectoryEditShowsTheChosenFolderRelativeToItsRootAndCancelChangesNothing)
{
    YDirectoryEdit* edit = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            // The edit keeps the root and shows its chosen folder relative to it.
            edit = new YDirectoryEdit(window, "SampleFolder", RootPath());
            edit->SetMinimalClientSize({300, 20});
            layout->AddControl(edit);
        });
    YEventLog log;
    edit->OnChange.AddHandler(&log, &YEventLog::OnChange);
    struct Case
    {
        const char* button;
        const char* shown;
        size_t changes;
    };
    // The dialog shows without a modal loop; the choice reaches the edit when it closes.
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    // Cancel leaves the edit empty with no change event; ok shows "Organs" and sends one change.
    for (const Case& c : {Case{"cancelbutton", "", 0}, Case{"okbutton", "Organs", 1}})
    {
        log.Entries.clear();
        Click(System, edit->GetSelectButton());
        YEventProcessor::GetGlobal().ProcessEvents();
        auto* dialog = dynamic_cast<YDirectoryDialog*>(YShownDialogs::GetOpenDialog());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetName(), YString("Directory_SampleFolder"));
        dialog->GetTree()->SelectRelativePath(JoinPath(RootPath(), "Organs"), false);
        Click(System, dialog->FindControl(c.button));
        YEventProcessor::GetGlobal().ProcessEvents();
        System->Pump();
        EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
        EXPECT_EQ(edit->GetText(), YString(c.shown));
        EXPECT_EQ(log.Entries.size(), c.changes);
    }
    // The full path is the root joined with the shown folder.
    EXPECT_EQ(edit->GetPath(), JoinPath(RootPath(), "Organs"));
}

TEST_F(YFileDialogTest, TheSampleAnalyzerAsksForItsFileThroughTheFileDialog)
{
    YWindow window(nullptr, "harmonics", "Harmonics");
    // Keeps the test window from saving its state.
    window.SetFlag(YFlagAutoSaveState, false);
    YSignalGenerator generator;
    auto* panel = new YSampleAnalyzerPanel(&window, generator, 2);
    window.ShowWindow();
    YControl* load = panel->FindControl("File");
    ASSERT_NE(load, nullptr);
    EXPECT_TRUE(load->IsVisible());
    // Shown without a modal loop over the panel's window; Escape chooses nothing.
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    Click(System, load);
    YEventProcessor::GetGlobal().ProcessEvents();
    YControl* shown = YShownDialogs::GetOpenDialog();
    ASSERT_NE(shown, nullptr);
    // The dialog's name is "File_" before the analyzer's own name, and its owner is the panel's
    // window.
    EXPECT_EQ(shown->GetName(), YString("File_AudioFileAnalysis"));
    EXPECT_EQ(shown->GetOwner(), &window);
    System->InjectKey(shown, YKeyEscape, 27);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
    // Escape sets no sample file on the generator.
    EXPECT_TRUE(generator.SampleFilePath.IsEmpty());
}

TEST_P(YStyledDialogTest, TheFileAndDirectoryDialogsRenderInTheStyle)
{
    // Folders of their own, so the three pictures show this tree under each style.
    const std::filesystem::path root = Folder / "files";
    for (const char* folder : {"Organs/Old", "Basses", "Strings"})
        std::filesystem::create_directories(root / folder);
    for (const char* file : {"Organs/Full.ypresets", "Organs/Soft chorus.ypresets", "Organs/Notes.txt"})
        std::ofstream(root / file) << "x";
    const YFileFilterList kinds = {YFileFilter::Make("Preset files", "ypresets"), YFileFilter::Make("Texts", "txt")};
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            // Only the first iteration navigates, saves the picture and ends the run with 2, so
            // each dialog yields one picture.
            if (iteration != 1)
                return;
            if (auto* dialog = dynamic_cast<YFileDialog*>(window))
            {
                dialog->GoToDirectory("Organs");
                dialog->GetSelector()->SelectName("Soft chorus.ypresets");
            }
            else if (auto* folders = dynamic_cast<YDirectoryDialog*>(window))
                folders->GetTree()->SelectRelativePath(YString::InitCopy((root / "Organs").c_str()), false);
            SaveDialogPicture(window, window->GetName().ToStdString());
            window->EndModal(2);
        });
    YString path;
    const YString rootPath = YString::InitCopy(root.c_str());
    YChooseFile(nullptr, "Save", true, "Save preset", &kinds, rootPath, path);
    YChooseFile(nullptr, "Open", false, "Load preset", &kinds, rootPath, path);
    YChooseDirectory(nullptr, "Folder", "Choose a folder", rootPath, path);
    // One picture each for save, open and the folder dialog.
    EXPECT_EQ(Pictures, 3);
}

TEST_F(YFileDialogTest, TheFolderAndFileButtonsShowAsButtons)
{
    YDirectoryDialog folders("Buttons", "Folders", RootPath());
    folders.ShowWindow();
    YFileDialog files("Buttons", false, "Open", nullptr, RootPath());
    files.ShowWindow();
    for (YControl* window : {static_cast<YControl*>(&folders), static_cast<YControl*>(&files)})
        for (const char* name : {"create", "rename", "delete"})
        {
            YControl* button = window->FindControl(name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->IsVisible()) << name;
            EXPECT_EQ(button->GetControlType(), static_cast<int>(YControlType::Button)) << name;
            // At least 10 pixels high, so the buttons are not drawn flat.
            EXPECT_GE(button->GetSize().y, 10) << name;
        }
}

TEST_F(YFileDialogTest, EscapeCancelsTheDirectoryDialog)
{
    // Caps the loop, so a dialog that ignores Escape ends the run instead of hanging.
    System->SetModalIterationCap(50);
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            if (iteration == 1)
                System->InjectKey(window, YKeyEscape, 27);
        });
    YString path = "kept";
    EXPECT_FALSE(YChooseDirectory(nullptr, "Escape", "Choose", RootPath(), path));
    // A cancelled choice leaves the path it was given untouched.
    EXPECT_EQ(path, YString("kept"));
}

namespace
{

// A dialog family shown without a modal loop: how it is asked for over an owner (its answer
// recorded as text) and how the user confirms it, and the text that answer gives.
struct YShownCase
{
    // Printed with every failure to tell the cases apart.
    const char* Name;
    std::function<void(YControl* owner, std::vector<std::string>& answers)> Ask;
    std::function<void(YWindowSystemOffscreen* system, YControl* dialog)> Confirm;
    // The one text the confirmed dialog must give.
    std::string Answer;
};

std::vector<YShownCase> ShownCases(const YString& root, const YFileFilterList* filters)
{
    // Builds a callback that appends each answer to the given vector, which is captured by
    // reference and so has to outlive the dialog.
    const auto record = [](std::vector<std::string>& answers)
    { return [&answers](const YString& text) { answers.push_back(text.ToStdString()); }; };
    const auto pressOk = [](YWindowSystemOffscreen* system, YControl* dialog)
    {
        YControl* ok = dialog->FindControl("Ok");
        ASSERT_NE(ok, nullptr);
        YSize at = CenterOf(ok);
        system->InjectMouse(dialog, YMsgLeftDown, at.x, at.y);
        system->InjectMouse(dialog, YMsgLeftUp, at.x, at.y);
    };
    // The text prompts take their answer from what is typed; each expects "Leslie" alone in place
    // of "Old".
    const auto typeAndOk = [pressOk](YWindowSystemOffscreen* system, YControl* dialog)
    {
        TypeText(system, dialog, "Leslie");
        pressOk(system, dialog);
    };
    const YString organsPath = JoinPath(root, "Organs");
    const std::string organs = organsPath.ToStdString();
    return {
        {"file to open",
         [=](YControl* owner, std::vector<std::string>& answers)
         { YAskFile(owner, "ShownOpen", false, "Open", filters, root, record(answers)); },
         [](YWindowSystemOffscreen* system, YControl* dialog)
         {
             auto* files = dynamic_cast<YFileDialog*>(dialog);
             ASSERT_NE(files, nullptr);
             files->GoToDirectory("Organs");
             // Selecting the file puts its name into the dialog, so ok finishes on
             // "Full.ypresets".
             files->GetSelector()->SelectName("Full.ypresets");
             YSize at = CenterOf(files->GetOkButton());
             system->InjectMouse(dialog, YMsgLeftDown, at.x, at.y);
             system->InjectMouse(dialog, YMsgLeftUp, at.x, at.y);
         },
         JoinPath(organsPath, "Full.ypresets").ToStdString()},
        {"file to save",
         [=](YControl* owner, std::vector<std::string>& answers)
         { YAskFile(owner, "ShownSave", true, "Save", filters, root, record(answers)); },
         [](YWindowSystemOffscreen* system, YControl* dialog)
         {
             auto* files = dynamic_cast<YFileDialog*>(dialog);
             ASSERT_NE(files, nullptr);
             files->GoToDirectory("Organs");
             files->GetFileNameEdit()->SetText("Leslie");
             // Return in save mode finishes, with ".ypresets" appended to "Leslie".
             system->InjectKey(dialog, YKeyReturn, 13);
         },
         JoinPath(organsPath, "Leslie.ypresets").ToStdString()},
        {"folder",
         [=](YControl* owner, std::vector<std::string>& answers)
         { YAskDirectory(owner, "Shown", "Choose", root, YString(), record(answers)); },
         [=](YWindowSystemOffscreen* system, YControl* dialog)
         {
             auto* folders = dynamic_cast<YDirectoryDialog*>(dialog);
             ASSERT_NE(folders, nullptr);
             // The folder dialog answers with the full path of the selected folder.
             folders->GetTree()->SelectRelativePath(JoinPath(root, "Organs"), false);
             YSize at = CenterOf(dialog->FindControl("okbutton"));
             system->InjectMouse(dialog, YMsgLeftDown, at.x, at.y);
             system->InjectMouse(dialog, YMsgLeftUp, at.x, at.y);
         },
         organs},
        {"one-line text",
         [=](YControl* owner, std::vector<std::string>& answers)
         { AskTextInDialog(YMessageContent("Name"), "Old", true, owner, YString(), nullptr, false, record(answers)); },
         typeAndOk, "Leslie"},
        {"installed text prompt",
         [=](YControl* owner, std::vector<std::string>& answers)
         { AskText(YMessageContent("Name"), "Old", true, owner, YString(), nullptr, false, record(answers)); },
         typeAndOk, "Leslie"},
        {"multi-line text",
         [=](YControl* owner, std::vector<std::string>& answers)
         { AskMultiLineText(YMessageContent("Text"), "Old", true, owner, YString(), nullptr, false, record(answers)); },
         typeAndOk, "Leslie"},
        {"name with information",
         [](YControl* owner, std::vector<std::string>& answers)
         {
             // This prompt answers name and information together; the test joins them with "|", so
             // the typed name and the untouched "About" both show.
             AskTextWithInformation(YMessageContent("Name"), "Old", "Information", "About", true, owner, YString(),
                                    nullptr, false,
                                    [&answers](const YString& name, const YString& information)
                                    { answers.push_back(name.ToStdString() + "|" + information.ToStdString()); });
         },
         typeAndOk, "Leslie|About"},
    };
}

} // namespace

TEST_F(YFileDialogTest, EveryShownDialogReturnsAtOnceAndAnswersWhenItClosesOverItsOwner)
{
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    YWindow owner(nullptr, "Owner", "Owner");
    owner.SetFlag(YFlagAutoSaveState, false);
    owner.ShowWindow();
    // Each family asked twice over one owner: once confirmed, once escaped.
    for (const YShownCase& c : ShownCases(RootPath(), &Presets))
    {
        std::vector<std::string> answers;
        c.Ask(&owner, answers);
        // Returned with the dialog open over the owner, and nothing answered yet.
        YControl* dialog = YShownDialogs::GetOpenDialog();
        ASSERT_NE(dialog, nullptr) << c.Name;
        EXPECT_EQ(dialog->GetOwner(), &owner) << c.Name;
        EXPECT_TRUE(answers.empty()) << c.Name;
        // The loop goes on while it shows.
        for (int i = 0; i < 3; i++)
        {
            YEventProcessor::GetGlobal().ProcessEvents();
            System->Pump();
        }
        EXPECT_EQ(YShownDialogs::GetOpenDialog(), dialog) << c.Name;
        EXPECT_TRUE(answers.empty()) << c.Name;
        c.Confirm(System, dialog);
        YEventProcessor::GetGlobal().ProcessEvents();
        // One round of events after the confirmation closes the dialog and gives exactly one
        // answer.
        EXPECT_EQ(YShownDialogs::GetOpenCount(), 0) << c.Name;
        EXPECT_EQ(answers, std::vector<std::string>{c.Answer}) << c.Name;

        // Escape closes it without an answer.
        answers.clear();
        c.Ask(&owner, answers);
        ASSERT_NE(YShownDialogs::GetOpenDialog(), nullptr) << c.Name;
        System->InjectKey(YShownDialogs::GetOpenDialog(), YKeyEscape, 27);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(YShownDialogs::GetOpenCount(), 0) << c.Name;
        EXPECT_TRUE(answers.empty()) << c.Name;
    }
}

TEST_F(YFileDialogTest, AShownDialogWhoseOwnerWentNeverAnswers)
{
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    for (const YShownCase& c : ShownCases(RootPath(), &Presets))
    {
        std::vector<std::string> answers;
        {
            // The owner dies at the end of this block while its dialog is still shown.
            auto owner = std::make_unique<YWindow>(nullptr, "Owner", "Owner");
            owner->SetFlag(YFlagAutoSaveState, false);
            owner->ShowWindow();
            c.Ask(owner.get(), answers);
            ASSERT_EQ(YShownDialogs::GetOpenCount(), 1) << c.Name;
        }
        YEventProcessor::GetGlobal().ProcessEvents();
        // The next round of events closes the orphaned dialog, and no callback is ever run.
        EXPECT_EQ(YShownDialogs::GetOpenCount(), 0) << c.Name;
        EXPECT_TRUE(answers.empty()) << c.Name;
    }
}
