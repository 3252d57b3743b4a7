#include "YDialogTestSupport.h"

#include "foundation/files/YPath.h"
#include "gui/dialogs/YDirectoryDialog.h"
#include "gui/dialogs/YFileDialog.h"
#include "dsp/generators/YSignalGenerator.h"
#include "gui/graphs/YSampleAnalyzerPanel.h"
#include "gui/lists/YDirectoryTree.h"
#include "gui/lists/YFileListBox.h"
#include "gui/lists/YFileSelector.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YStatic.h"
#include "streams/xml/YXmlItem.h"

#include <fstream>

namespace
{

// What the scripts saw of the message boxes shown over the dialogs.
struct YSeenMessages
{
    std::vector<std::string> Texts;

    // Records the box's message and answers it with the button of the index.
    void Answer(YWindowSystemOffscreen* system, YMessageDialogWindow* box, int button)
    {
        Texts.push_back(box->GetMessageControl()->GetContent().GetText().ToStdString());
        YSize at = CenterOf(box->GetButton(button));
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
    static std::vector<std::string> Rows(YFileDialog* dialog)
    {
        std::vector<std::string> rows;
        YFileListBox* list = dialog->GetSelector()->GetFileList();
        for (int i = 0; i < list->GetItemCount(); i++)
            rows.push_back(list->GetItem(i)->FileName.ToStdString());
        return rows;
    }

    std::filesystem::path Root;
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
    int run = 0;
    for (const Case& c : {Case{"a", "a.ypresets"}, Case{"a.ypresets", "a.ypresets.ypresets"}})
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
        ASSERT_TRUE(YChooseFile(nullptr, name, true, "Save", &Presets, RootPath(), path)) << c.typed;
        EXPECT_EQ(path, JoinPath(JoinPath(RootPath(), "Organs"), c.chosen));
        EXPECT_EQ(seen.Texts, std::vector<std::string>{"You have to select a file."});
    }
}

TEST_F(YFileDialogTest, ASelectedFileShowsWithoutTheFiltersExtensionAndAnExistingFileIsRewrittenOnlyAfterYes)
{
    YFileDialog dialog("Presets", true, "Save", &Presets, RootPath());
    dialog.ShowWindow();
    dialog.GoToDirectory("Organs");
    EXPECT_EQ(Rows(&dialog), (std::vector<std::string>{"b.YPRESETS", "Full.ypresets"}));
    YFileListBox* list = dialog.GetSelector()->GetFileList();
    YSize row = CenterOf(list);
    row.y = list->GetRectInWindow().y1 + list->GetItemHeight() / 2 + 2;
    System->InjectMouse(&dialog, YMsgLeftDown, row.x, row.y);
    System->InjectMouse(&dialog, YMsgLeftUp, row.x, row.y);
    System->Pump();
    EXPECT_EQ(dialog.GetFileNameEdit()->GetText(), YString("b"));
    // The file keeps its own name on a file system that tells case apart.
    EXPECT_EQ(dialog.GetFileName(), YString("b.YPRESETS"));

    // Ok on the existing file asks; "No" keeps the dialog open, "Yes" finishes.
    YSeenMessages seen;
    int answers = 0;
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            // An information or error box shows without a loop of its own.
            if (auto* shown = dynamic_cast<YMessageDialogWindow*>(YShownDialogs::GetOpenDialog()))
                return seen.Answer(System, shown, 0);
            if (auto* box = dynamic_cast<YMessageDialogWindow*>(window))
                return seen.Answer(System, box, answers++ == 0 ? 1 : 0);
            if (iteration == 1 || iteration == 3)
                Click(System, dialog.GetOkButton());
        });
    EXPECT_EQ(dialog.ShowModal(nullptr), static_cast<int>(YModalValue::Ok));
    ASSERT_EQ(seen.Texts.size(), 2u);
    EXPECT_NE(seen.Texts[0].find("rewrite file"), std::string::npos);
    EXPECT_EQ(seen.Texts[0], seen.Texts[1]);
}

TEST_F(YFileDialogTest, OpenModeListsTheFolderByTheChosenKindAndADoubleClickOpens)
{
    const YFileFilterList kinds = {YFileFilter::Make("Preset files", "ypresets"), YFileFilter::Make("Texts", "txt")};
    YFileDialog dialog("Open", false, "Open", &kinds, RootPath());
    dialog.ShowWindow();
    EXPECT_TRUE(dialog.GetFilterButton()->IsEnabled());
    EXPECT_EQ(dialog.GetFilterButton()->GetContent().GetText(), YString("Preset files (ypresets)"));
    dialog.GoToDirectory("Organs");
    EXPECT_EQ(dialog.GetPathEdit()->GetText(), YString("Organs"));
    EXPECT_EQ(Rows(&dialog), (std::vector<std::string>{"b.YPRESETS", "Full.ypresets"}));

    // The filter menu offers both kinds; choosing the second lists the texts.
    std::vector<std::string> offered;
    System->SetModalScript(
        [&](YControl* window, int)
        {
            auto* menu = dynamic_cast<YMenu*>(window);
            if (!menu)
                return;
            for (int i = 0; i < menu->GetItemCount(); i++)
                offered.push_back(menu->GetItem(i)->Content.GetText().ToStdString());
            menu->SetCurrent(1);
            menu->ChooseCurrentItem();
        });
    dialog.ChooseFilter();
    EXPECT_EQ(offered, (std::vector<std::string>{"Preset files (ypresets)", "Texts (txt)"}));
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
            if (iteration == 1)
            {
                dialog.GoToDirectory("Basses");
                Click(System, dialog.GetOkButton());
            }
            else if (iteration == 3)
            {
                dialog.GoToDirectory("Organs");
                YFileListBox* list = dialog.GetSelector()->GetFileList();
                YSize row = CenterOf(list);
                row.y = list->GetRectInWindow().y1 + list->GetItemHeight() / 2 + 2;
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
    EXPECT_TRUE(one.GetFilterButton()->IsVisible());
    EXPECT_FALSE(one.GetFilterButton()->IsEnabled());
    YFileDialog none("None", false, "Open", nullptr, RootPath());
    EXPECT_EQ(none.GetFilterButton(), nullptr);
    EXPECT_EQ(none.GetFileNameEdit(), nullptr);
    none.ShowWindow();
    none.GoToDirectory("Organs");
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
    dialog.GetPathEdit()->SetText("Nowhere/deeper");
    System->InjectKey(&dialog, YKeyReturn, 13);
    System->Pump();
    if (auto* shown = dynamic_cast<YMessageDialogWindow*>(YShownDialogs::GetOpenDialog()))
        seen.Answer(System, shown, 0);
    EXPECT_EQ(seen.Texts, std::vector<std::string>{"Sorry, directory Nowhere/deeper is not accessible."});
    EXPECT_EQ(dialog.GetDirectory(), JoinPath(RootPath(), "Basses"));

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
    EXPECT_FALSE(run({"Organs", 0, "other", YKeyEscape}));

    YFileDialog again("Kept", true, "Save", &kinds, RootPath());
    again.ShowWindow();
    EXPECT_EQ(again.GetDirectory(), JoinPath(RootPath(), "Basses"));
    EXPECT_EQ(again.GetPathEdit()->GetText(), YString("Basses"));
    EXPECT_EQ(again.GetCurrentFilterIndex(), 1);
    EXPECT_EQ(again.GetFileNameEdit()->GetText(), YString("Bass notes"));
}

TEST_F(YFileDialogTest, TheDirectoryDialogPicksAndCreatesFoldersAndRefusesAnExistingName)
{
    YSeenMessages seen;
    std::vector<std::string> names = {"Basses", "New folder"};
    size_t typed = 0;
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            // An information or error box shows without a loop of its own.
            if (auto* shown = dynamic_cast<YMessageDialogWindow*>(YShownDialogs::GetOpenDialog()))
                seen.Answer(System, shown, 0);
            if (auto* box = dynamic_cast<YMessageDialogWindow*>(window))
                return seen.Answer(System, box, 0);
            if (window->GetName() == YString("EditDialog"))
            {
                if (iteration == 1)
                {
                    TypeText(System, window, names[typed++]);
                    System->InjectKey(window, YKeyReturn, 13);
                }
                return;
            }
            auto* dialog = dynamic_cast<YDirectoryDialog*>(window);
            if (!dialog)
                return;
            if (iteration == 1)
            {
                EXPECT_EQ(dialog->GetName(), YString("Directory_Folders"));
                dialog->GetTree()->SetSelected(nullptr, false);
                dialog->GetTree()->OnCreate();
            }
            else if (iteration == 2)
            {
                dialog->GetTree()->SetSelected(nullptr, false);
                dialog->GetTree()->OnCreate();
            }
            else if (iteration == 3)
                Click(System, window->FindControl("okbutton"));
        });
    YString path;
    ASSERT_TRUE(YChooseDirectory(nullptr, "Folders", "Choose", RootPath(), path));
    EXPECT_TRUE(std::filesystem::is_directory(Root / "New folder"));
    EXPECT_EQ(path, JoinPath(RootPath(), "New folder"));
    ASSERT_EQ(seen.Texts.size(), 1u);
    EXPECT_NE(seen.Texts[0].find("exists already"), std::string::npos) << seen.Texts[0];
}

TEST_F(YFileDialogTest, TheDirectoryEditShowsTheChosenFolderRelativeToItsRootAndCancelChangesNothing)
{
    YDirectoryEdit* edit = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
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
    for (const Case& c : {Case{"cancelbutton", "", 0}, Case{"okbutton", "Organs", 1}})
    {
        YString dialogName;
        System->SetModalScript(
            [&](YControl* window, int iteration)
            {
                auto* dialog = dynamic_cast<YDirectoryDialog*>(window);
                if (!dialog || iteration != 1)
                    return;
                dialogName = dialog->GetName();
                dialog->GetTree()->SelectRelativePath(JoinPath(RootPath(), "Organs"), false);
                Click(System, window->FindControl(c.button));
            });
        log.Entries.clear();
        Click(System, edit->GetSelectButton());
        System->Pump();
        EXPECT_EQ(dialogName, YString("Directory_SampleFolder"));
        EXPECT_EQ(edit->GetText(), YString(c.shown));
        EXPECT_EQ(log.Entries.size(), c.changes);
    }
    EXPECT_EQ(edit->GetPath(), JoinPath(RootPath(), "Organs"));
}

TEST_F(YFileDialogTest, TheSampleAnalyzerAsksForItsFileThroughTheFileDialog)
{
    YWindow window(nullptr, "harmonics", "Harmonics");
    window.SetFlag(YFlagAutoSaveState, false);
    YSignalGenerator generator;
    auto* panel = new YSampleAnalyzerPanel(&window, generator, 2);
    window.ShowWindow();
    YControl* load = panel->FindControl("File");
    ASSERT_NE(load, nullptr);
    EXPECT_TRUE(load->IsVisible());
    YString seen;
    System->SetModalScript(
        [&](YControl* shown, int iteration)
        {
            if (iteration != 1)
                return;
            seen = shown->GetName();
            System->InjectKey(shown, YKeyEscape, 27);
        });
    Click(System, load);
    System->Pump();
    EXPECT_EQ(seen, YString("File_AudioFileAnalysis"));
    EXPECT_TRUE(generator.SampleFilePath.IsEmpty());
}

TEST_P(YStyledDialogTest, TheFileAndDirectoryDialogsRenderInTheStyle)
{
    const std::filesystem::path root = Folder / "files";
    for (const char* folder : {"Organs/Old", "Basses", "Strings"})
        std::filesystem::create_directories(root / folder);
    for (const char* file : {"Organs/Full.ypresets", "Organs/Soft chorus.ypresets", "Organs/Notes.txt"})
        std::ofstream(root / file) << "x";
    const YFileFilterList kinds = {YFileFilter::Make("Preset files", "ypresets"), YFileFilter::Make("Texts", "txt")};
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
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
            EXPECT_GE(button->GetSize().y, 10) << name;
        }
}

TEST_F(YFileDialogTest, EscapeCancelsTheDirectoryDialog)
{
    System->SetModalIterationCap(50);
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            if (iteration == 1)
                System->InjectKey(window, YKeyEscape, 27);
        });
    YString path = "kept";
    EXPECT_FALSE(YChooseDirectory(nullptr, "Escape", "Choose", RootPath(), path));
    EXPECT_EQ(path, YString("kept"));
}
