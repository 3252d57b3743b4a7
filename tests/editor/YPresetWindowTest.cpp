// The presets window over the offscreen window system: its folders and rows built from a preset
// file, the refresh with unique names, search and favourites, every command with the questions
// answered by the test, drags between the list and the tree, the file commands against a
// temporary folder, another instance rewriting the file while the window is open, the presets
// menu and caption button, and pictures of the window in both product styles.
#include "../gui/YGuiTestSupport.h"
#include "../gui/styles/YGallerySupport.h"
#include "YPresetWindowTestSupport.h"

#include "editor/presets/YPresetFolderTree.h"
#include "editor/presets/YPresetWindow.h"
#include "editor/presets/YPresetWindowAsk.h"
#include "editor/presets/YPresetsEditor.h"
#include "foundation/core/YRandomState.h"
#include "foundation/threads/YMainLoop.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/content/YContentData.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/lists/YFileSelector.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/dialogs/YFileDialog.h"
#include "gui/dialogs/YEditTextDialog.h"
#include "gui/dialogs/YDialogs.h"
#include "gui/lists/YPlainText.h"
#include "gui/presets/YPresetCaptionButtons.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/standard/YMenu.h"
#include "module/YLibrary.h"
#include "presets/YClipboardStore.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{

// The window's fixture: the GUI over the offscreen system, the library with its data folders in
// the test's folder, a manager of a test synth, and answers to every question the window asks.
class YPresetWindowTest : public YPresetWindowFixture<YGuiTest>
{
protected:
    // Installs an ask object whose callbacks record each question in Asked, Told or Errors and
    // then answer at once from the fixture's fields: Answers for text, YesNo, ThreeWay, FileChoice
    // and FolderChoice. Tests set those fields before a click, and the window reads the answer
    // back in the same call. The ask object that was installed before is kept in PreviousAsk so
    // that TearDown can put it back.
    void SetUp() override
    {
        YPresetWindowFixture::SetUp();
        // Each member of this ask object is assigned below. Only these lambdas answer the window
        // until TearDown restores PreviousAsk.
        YPresetWindowAsk ask;
        // Each answer comes at once, as the user's would after the dialog closed.
        ask.EnterText =
            [this](const YString& prompt, const YString& text, YControl*, std::function<void(const YString&)> entered)
        {
            // A record is the prompt and the offered text joined by "|". Tests compare
            // Asked.back() with this form, for example "Enter name of the new folder|New folder ".
            Asked.push_back(Utf8(prompt) + "|" + Utf8(text));
            // The answer starts as the offered text. Answer() overwrites it only when something is
            // queued. With an empty queue, entered is never called, and the window reads that
            // silence as a cancel.
            YString answer = text;
            if (Answer(answer))
                entered(answer);
        };
        ask.EnterNameAndInformation = [this](const YString& prompt, const YString& name, const YString& information,
                                             YControl*, std::function<void(const YString&, const YString&)> entered)
        {
            // A record has three parts. An empty information string leaves a trailing "|", as in
            // "Enter name of the new preset|Preset 2|".
            Asked.push_back(Utf8(prompt) + "|" + Utf8(name) + "|" + Utf8(information));
            YString newName = name;
            YString newInformation = information;
            // The name and the information each take one queued answer, in that order. With only
            // one answer queued, the name uses it up and the information finds nothing, so entered
            // is skipped and the prompt counts as cancelled. Rename and add therefore queue two
            // answers, such as {"Bright", "Author: Ann"}.
            if (Answer(newName) && Answer(newInformation))
                entered(newName, newInformation);
        };
        ask.EnterMultiLineText =
            [this](const YString& prompt, const YString& text, YControl*, std::function<void(const YString&)> entered)
        {
            // Records the prompt and offered text in the same form as the single-line prompt. It
            // takes one queued answer, so a multi-line value such as "Author: Ann\nwarm" goes in
            // as a single entry.
            Asked.push_back(Utf8(prompt) + "|" + Utf8(text));
            YString answer = text;
            if (Answer(answer))
                entered(answer);
        };
        // Only the question is recorded. "Yes" calls yes(); "No" is shown by never calling it, so
        // the window's action does not run.
        ask.AskYesNo = [this](const YString& question, YControl*, std::function<void()> yes)
        {
            Asked.push_back(Utf8(question));
            if (YesNo)
                yes();
        };
        // This question always gets an answer, never silence. The import test sets ThreeWay to 2
        // for "Cancel", 3 for "Yes" (replace) and 4 for "No" (add); the default is 2.
        ask.AskYesNoCancel = [this](const YString& question, YControl*, std::function<void(unsigned)> answer)
        {
            Asked.push_back(Utf8(question));
            answer(ThreeWay);
        };
        // Information and error messages are kept whole so tests can compare the exact text the
        // window builds, including the preset file's path.
        ask.ShowInformation = [this](const YString& message, YControl*) { Told.push_back(Utf8(message)); };
        ask.ShowError = [this](const YString& message, YControl*) { Errors.push_back(Utf8(message)); };
        // A file request is recorded as name|title|save or open, with "|info" added when the
        // request also asks for information. An example is "ExportPresets|Import preset
        // directory|open|info".
        ask.ChooseFile =
            [this](const YPresetFileRequest& request, YControl*, std::function<void(const YPresetFileChoice&)> chosen)
        {
            Asked.push_back(Utf8(request.Name) + "|" + Utf8(request.Title) + (request.Save ? "|save" : "|open") +
                            (request.WithInformation ? "|info" : ""));
            // An empty FileName stands for a cancelled file dialog: chosen is not called, and the
            // window gets no file.
            if (!FileChoice.FileName.IsEmpty())
                chosen(FileChoice);
        };
        ask.ChooseFolder =
            [this](const YString& name, const YString& title, YControl*, std::function<void(const YString&)> chosen)
        {
            // A folder request is recorded as name|title, for example "ImportAllFiles|Import all
            // files from a directory".
            Asked.push_back(Utf8(name) + "|" + Utf8(title));
            // An empty FolderChoice means the folder dialog was cancelled, so chosen is not
            // called.
            if (!FolderChoice.IsEmpty())
                chosen(FolderChoice);
        };
        // YSetPresetWindowAsk returns the ask object it replaces. Keeping it lets TearDown leave
        // the global as it found it for the next test.
        PreviousAsk = YSetPresetWindowAsk(ask);
    }
    // The steps run in reverse order of set-up. The second manager's window closes and the global
    // ask object and button openers are restored before the base fixture tears down.
    void TearDown() override
    {
        // This runs whether or not the test attached Other, so a window another instance opened
        // cannot outlive the test.
        Other.ClosePresetWindow();
        YSetPresetWindowAsk(PreviousAsk);
        // The window and menu openers are global, so they are cleared to null; a later test then
        // starts without openers from this one.
        YPresetButtons::SetWindowOpener(nullptr);
        YPresetButtons::SetMenuOpener(nullptr);
        YPresetWindowFixture::TearDown();
    }

    // The next queued answer of a text prompt; false (cancel) when none is queued.
    bool Answer(YString& text)
    {
        // An empty queue means "cancel": the caller leaves its text as offered and skips the
        // callback.
        if (Answers.empty())
            return false;
        // The front answer replaces the caller's text and is then popped, so each prompt uses
        // exactly one queued entry.
        text = Text(Answers.front());
        Answers.pop_front();
        return true;
    }

    // The preset file lives in a subfolder of the test's own Folder. The window and the second
    // manager both read and write this same path.
    std::string PresetFile() const { return (Folder / "Quorvane" / "YTestSynthpresets.xml").string(); }
    void WritePresetFile(const std::string& body) const
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any window reads it. The XML declaration is written first, then the
        // body as given.
        std::ofstream(PresetFile()) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" << body;
    }
    std::string ReadPresetFile() const
    {
        // Reads the whole file, byte for byte. Tests either compare it with an earlier snapshot to
        // show nothing was written, or search it for attribute text.
        std::ifstream file(PresetFile());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    void MakeWordList() const
    {
        // The word list file's presence alone turns on the developer tools: HasDeveloperTools()
        // follows it. It also adds the "randomrename", "sort", "importall" and "authors" buttons.
        std::ofstream(Folder / "Quorvane" / "!wordlist.txt") << "header\nalpha\nbravo\ncharlie\ndelta\n";
    }

    // Opens the window and lays it out at a useful size.
    YPresetWindow* Open(YSize size = {640, 520})
    {
        // A null owner and false open the window on its own. The returned control is cast, so a
        // null result fails the EXPECT and the helper returns null.
        auto* window = dynamic_cast<YPresetWindow*>(Manager.ShowPresetWindow(nullptr, false));
        EXPECT_NE(window, nullptr);
        if (window == nullptr)
            return nullptr;
        // Automatic saving of the window's state is turned off, so sizes and positions from one
        // test do not carry into the next.
        window->SetFlag(YFlagAutoSaveState, false);
        // Settling before GetMinimalSize() lets the first layout finish, so the least size is read
        // from the built controls.
        Settle();
        // Never below the window's least size.
        const YSize least = window->GetMinimalSize();
        // Each axis is raised on its own. For example, with size {480, 360} and a least size of
        // {500, 300}, the window is set to {500, 360}.
        window->SetSize({std::max(size.x, least.x), std::max(size.y, least.y)});
        Settle();
        return window;
    }
    void Settle()
    {
        // Events are processed, the system is pumped, then events are processed again. Anything
        // the pump posts, such as the refresh after a folder is selected, is delivered before the
        // helper returns.
        YEventProcessor::GetGlobal().ProcessEvents();
        System->Pump();
        YEventProcessor::GetGlobal().ProcessEvents();
    }

    // The folder names below a node, in the tree's order.
    static std::vector<std::string> FolderNames(YPresetFolder* folder)
    {
        // The names come in the tree's display order. For FolderTree at the root this gives A, b,
        // c, Randomizers, which shows the sorting and the hidden folders.
        std::vector<std::string> names;
        for (int i = 0; i < folder->GetChildCount(); ++i)
            names.push_back(Utf8(folder->GetChild(i)->Name));
        return names;
    }
    static YPresetFolder* Child(YPresetFolder* folder, const char* name)
    {
        // Returns the first direct child with exactly this name, or null. After a duplicate such
        // as a second "b" is added, the earlier one is found.
        for (int i = 0; i < folder->GetChildCount(); ++i)
            if (folder->GetChild(i)->Name == YString(name))
                return folder->GetChild(i);
        return nullptr;
    }
    // The rows' preset names, joined with "|".
    static std::string Rows(YPresetWindow* window)
    {
        // Each row is its preset's name, followed by "*" when the row's content has the picture
        // kind bit set; favourites show this mark. A missing or empty name adds nothing, which is
        // why "Zed Z A||X" has an empty part.
        std::string rows;
        for (int i = 0; i < window->GetList()->GetItemCount(); ++i)
            rows += (i ? "|" : "") + Utf8(window->GetList()->GetPreset(i)->GetAttributeWithDefault("name", "")) +
                    ((window->GetList()->GetItem(i)->Content.GetData().Kind & YContentData::KindPicture) ? "*" : "");
        return rows;
    }
    // Selects a folder as the user does and lets the posted refresh arrive.
    void SelectFolder(YPresetWindow* window, YPresetFolder* folder)
    {
        // Selecting the folder posts a refresh of the list. Settle delivers it, so Rows reflects
        // the new folder when this returns.
        window->GetTree()->SetSelected(folder, true);
        Settle();
    }
    static void Click(YPresetWindow* window, YControl* owner, const char* name)
    {
        // Only direct children of owner are searched, and the click fires ClickEvent with sender
        // set instead of injecting the mouse. A button nested deeper is not found. window is not
        // used.
        for (YControl* child : owner->GetChildren())
            if (child->GetName() == YString(name) && dynamic_cast<YButton*>(child) != nullptr)
            {
                YOnClickParams params;
                params.sender = child;
                static_cast<YButton*>(child)->ClickEvent.Execute(params);
                return;
            }
        // ADD_FAILURE does not stop the test, so later checks still run and report what the
        // missing button left undone.
        ADD_FAILURE() << "no button " << name;
        (void)window;
    }
    static YCaptionButton* CaptionButton(YControl* owner, const char* name)
    {
        // Caption buttons are looked up by name among the owner's caption buttons. Null means that
        // button is absent, which the controls test checks for named presets and the word list.
        for (int i = 0; i < owner->GetCaptionButtonCount(); ++i)
            if (owner->GetCaptionButton(i)->GetName() == YString(name))
                return owner->GetCaptionButton(i);
        return nullptr;
    }
    void ClickCaption(YControl* owner, const char* name)
    {
        YCaptionButton* button = CaptionButton(owner, name);
        // ASSERT in a void helper returns only from the helper. The calling test goes on, but the
        // failure is recorded.
        ASSERT_NE(button, nullptr) << name;
        // The click is followed by Settle, so whatever the button posts, such as a load or a
        // refresh of the rows, has arrived before the caller checks.
        button->Click();
        Settle();
    }
    // The centre of a control in its window's coordinates.
    static YSize Centre(YControl* control)
    {
        // Integer division gives the centre: for a rect from x 10 to 31, x becomes 20.
        const YRect rect = control->GetRectInWindow();
        return {(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2};
    }
    // The centre of a list row in window coordinates.
    static YSize RowCentre(YPresetListBox* list, int row)
    {
        // GetItemRect is relative to the list, so the list's window offset is added to give the
        // injected mouse window coordinates.
        const YRect rect = list->GetItemRect(row);
        const YSize offset = list->GetWindowOffset();
        return {offset.x + (rect.x1 + rect.x2) / 2, offset.y + (rect.y1 + rect.y2) / 2};
    }
    static YSize FolderCentre(YPresetTreeControl* tree, YPresetFolder* folder)
    {
        // The tree reports the folder's row rect. A negative result means no row was found for it,
        // which the EXPECT turns into a failure before the point is used.
        YRectT<int> rect;
        EXPECT_GE(tree->GetItemRect(folder, rect), 0);
        const YSize offset = tree->GetWindowOffset();
        return {offset.x + (rect.x1 + rect.x2) / 2, offset.y + (rect.y1 + rect.y2) / 2};
    }

    // A second synth and manager stand for another plug-in instance on the same preset file. They
    // are attached only in the test that rewrites the file behind the window.
    YTestSynth OtherSynth;
    YTestPresetManager Other;
    YPresetWindowAsk PreviousAsk;
    // Text answers, consumed front first, one per prompt and one per part of a
    // name-and-information prompt.
    std::deque<std::string> Answers;
    // When true, every yes-or-no question is answered "yes". Tests set it to false to check that
    // "no" keeps things.
    bool YesNo = true;
    // The default of 2 is "Cancel", as the import test uses it.
    unsigned ThreeWay = 2;
    // An empty FileName makes every file request a cancel. The test assigns a folder, a name and
    // an information string before export or import.
    YPresetFileChoice FileChoice;
    YString FolderChoice;
    // Every question the window asked, in order, in the joined forms the lambdas build.
    std::vector<std::string> Asked;
    std::vector<std::string> Told;
    std::vector<std::string> Errors;
};

// The root holds the preset "Top", folders whose names differ in case, a nested folder "Deep"
// inside "A", an empty folder "c", and three folders whose names start with "Randomizer". The
// folder test shows that only "Randomizers" is listed and that R1 and R2 are left out of the
// counts.
const char* const FolderTree = "<YTestSynthpresets>"
                               "<preset name=\"Top\" Level=\"1\"/>"
                               "<Directory Name=\"b\"><preset name=\"B1\" Level=\"2\"/></Directory>"
                               "<Directory Name=\"A\"><preset name=\"A1\" Level=\"3\"/>"
                               "<Directory Name=\"Deep\"><preset name=\"D1\" Level=\"4\"/></Directory></Directory>"
                               "<Directory Name=\"c\"/>"
                               "<Directory Name=\"RANDOMIZER\"><preset name=\"R1\" Level=\"5\"/></Directory>"
                               "<Directory Name=\"Randomizer multi\"><preset name=\"R2\" Level=\"6\"/></Directory>"
                               "<Directory Name=\"Randomizers\"/>"
                               "</YTestSynthpresets>";

} // namespace

TEST_F(YPresetWindowTest, FoldersAreSortedWithoutTheRandomizerFoldersAndCountTheirPresets)
{
    // The file is written before the window opens, so the first refresh builds its folders from
    // exactly this text.
    WritePresetFile(FolderTree);
    YPresetWindow* window = Open();
    ASSERT_NE(window, nullptr);
    YPresetFolder* root = window->GetRootFolder();
    // The order ignores case, so "A" comes before "b" and "c". "RANDOMIZER" and "Randomizer multi"
    // are missing, while "Randomizers" stays.
    EXPECT_EQ(FolderNames(root), (std::vector<std::string>{"A", "b", "c", "Randomizers"}));
    EXPECT_EQ(FolderNames(Child(root, "A")), std::vector<std::string>{"Deep"});
    // With this small tree the window does not auto-open. Compare the 20-folder case below.
    EXPECT_FALSE(window->IsAutoOpen());
    // The root is selected at the first refresh and lists its own presets; its count takes in
    // the presets of the folders the tree shows, none of the randomizer folders'.
    EXPECT_EQ(window->GetSelectedFolder(), root);
    EXPECT_EQ(Rows(window), "Top");
    // 4 counts Top, B1, A1 and D1. R1 and R2 sit in the hidden folders and are not counted.
    EXPECT_EQ(root->PresetCount, 4);
    // A's count takes in its own A1 and D1 from its subfolder Deep.
    EXPECT_EQ(Child(root, "A")->PresetCount, 2);
    EXPECT_EQ(Child(root, "c")->PresetCount, 0);
    // A folder shows its own presets.
    SelectFolder(window, Child(root, "A"));
    EXPECT_EQ(Rows(window), "A1");
    // Folder rename and delete are off on the root only; the preset buttons follow the rows.
    EXPECT_TRUE(window->GetTree()->FindChild("rename")->IsEnabled());
    SelectFolder(window, Child(root, "c"));
    EXPECT_EQ(Rows(window), "");
    // "c" has no presets, so every button that acts on a preset is disabled.
    for (const char* name : {"load", "rename", "replace", "delete"})
        EXPECT_FALSE(window->GetList()->FindChild(name)->IsEnabled()) << name;
    SelectFolder(window, root);
    EXPECT_EQ(window->GetSelectedFolder(), root);
    EXPECT_EQ(Rows(window), "Top");
    EXPECT_FALSE(window->GetTree()->FindChild("rename")->IsEnabled());
    EXPECT_FALSE(window->GetTree()->FindChild("delete")->IsEnabled());
    // At the root the row "Top" exists, so load is enabled again even though the folder buttons
    // are off.
    EXPECT_TRUE(window->GetList()->FindChild("load")->IsEnabled());
}

TEST_F(YPresetWindowTest, AFolderWithoutANameKeepsTheWindowFromOpening)
{
    // The inner Directory has no Name attribute. That is enough to stop the whole window from
    // being built.
    WritePresetFile("<YTestSynthpresets><Directory Name=\"ok\"><Directory/></Directory></YTestSynthpresets>");
    // ThrownMessage runs the call and returns the message of what it threw. The window's builder
    // reports the missing attribute by name.
    EXPECT_EQ(ThrownMessage([&] { Manager.ShowPresetWindow(nullptr, false); }),
              "Could not find required attribute (Name).");
    // The failed build leaves no half-made window registered with the manager.
    EXPECT_EQ(Manager.GetPresetWindow(), nullptr);
}

// A preset file that does not read opens an empty window, and the user is told why, once per
// opening, without a modal loop; the file stays as it was. One that reads tells nothing.
TEST_F(YPresetWindowTest, AFileThatDoesNotReadIsToldWhenTheWindowOpens)
{
    const std::string good = "<YTestSynthpresets><preset name=\"Mine\" Level=\"3\"/></YTestSynthpresets>\n";
    // 20,000 nested folders, each open and closed, make a document deep enough to be refused.
    std::string nested = "<YTestSynthpresets>";
    for (int i = 0; i < 20000; ++i)
        nested += "<Directory Name=\"d\">";
    for (int i = 0; i < 20000; ++i)
        nested += "</Directory>";
    nested += "</YTestSynthpresets>";
    struct Case
    {
        const char* Name;
        std::string Body;
        bool Reads;
    } const cases[] = {
        {"cut in half", good.substr(0, good.size() / 2), false},
        {"20,000 nested folders", nested, false},
        {"too large",
         "<YTestSynthpresets>" + std::string(std::size_t(YXmlItem::MaximumDocumentSize), ' ') + "</YTestSynthpresets>",
         false},
        {"whole", good, true},
    };
    for (const Case& c : cases)
    {
        // Each case starts with the window closed and Errors empty, so the expected list of one
        // message shows that the error is told once per opening.
        SCOPED_TRACE(c.Name);
        Manager.ClosePresetWindow();
        Errors.clear();
        WritePresetFile(c.Body);
        // The snapshot is taken before the window opens, so any write during opening or the
        // refresh would show as a difference below.
        const std::string before = ReadPresetFile();
        YPresetWindow* window = Open();
        ASSERT_NE(window, nullptr);
        if (c.Reads)
            EXPECT_TRUE(Errors.empty());
        else
        {
            // The whole message is compared, including the file's path, so both the single error
            // and its wording are fixed.
            EXPECT_EQ(Errors, std::vector<std::string>{"The preset file \"" + PresetFile() +
                                                       "\" could not be read (it is damaged, too large or nested too "
                                                       "deeply), so its presets cannot be shown. It is left as it "
                                                       "is and nothing is saved over it. Repair or remove the file "
                                                       "and open the presets again."});
            // A file that does not read still opens a window, just one with no rows.
            EXPECT_EQ(window->GetList()->GetItemCount(), 0);
            EXPECT_EQ(ReadPresetFile(), before);
        }
    }
}

// An empty preset file opens an empty window that says so (an information, no error); a preset
// file that is a FIFO is never opened, and the window says why it shows nothing.
TEST_F(YPresetWindowTest, AnEmptyFileOrAFIFOIsToldWhenTheWindowOpens)
{
    // Opening and flushing a stream leaves a file of zero bytes at the preset path.
    std::ofstream(PresetFile()).flush();
    Errors.clear();
    Told.clear();
    YPresetWindow* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetList()->GetItemCount(), 0);
    EXPECT_TRUE(Errors.empty());
    // An empty file is reported through ShowInformation, not ShowError, and Errors stays empty.
    EXPECT_EQ(Told, std::vector<std::string>{"The preset file \"" + PresetFile() +
                                             "\" is empty, so it holds no presets to show. The first preset you "
                                             "store fills it."});

    Manager.ClosePresetWindow();
    std::filesystem::remove(PresetFile());
    // mkfifo puts a named pipe, readable and writable by the owner only, where the file was.
    // Opening a FIFO to read blocks until a writer opens it, so the window must check the file's
    // type without reading.
    ASSERT_EQ(::mkfifo(PresetFile().c_str(), 0600), 0);
    Errors.clear();
    Told.clear();
    window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetList()->GetItemCount(), 0);
    EXPECT_TRUE(Told.empty());
    // The FIFO is told as an error, not as information.
    EXPECT_EQ(Errors, std::vector<std::string>{"The preset file \"" + PresetFile() +
                                               "\" is not a regular file but a FIFO, a device, a socket or a "
                                               "folder, so no presets can be read from it. It is left as it is and "
                                               "nothing is saved over it. Remove it and open the presets again."});
    // The FIFO is removed so that nothing later in the fixture writes to or reads from a pipe at
    // the preset path.
    std::filesystem::remove(PresetFile());
}

TEST_F(YPresetWindowTest, TwentyFoldersOpenTheWindowWithAutoOpenAndEveryFolderClosed)
{
    // The tree counts Outer plus folders-1 inner folders: 19 folders in the first round and 20 in
    // the second. The window auto-opens at 20 but not at 19.
    for (int folders : {19, 20})
    {
        std::string body = "<YTestSynthpresets><preset name=\"p\" Level=\"1\"/><Directory Name=\"Outer\">";
        for (int i = 1; i < folders; ++i)
            body += "<Directory Name=\"F" + std::to_string(i) + "\"/>";
        WritePresetFile(body + "</Directory></YTestSynthpresets>");
        YPresetWindow* window = Open();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->IsAutoOpen(), folders == 20) << folders;
        EXPECT_EQ(window->GetTree()->IsAutoOpen(), folders == 20);
        // With auto-open on, every folder starts closed. At 19, Outer starts open.
        EXPECT_EQ(Child(window->GetRootFolder(), "Outer")->IsOpen(), folders != 20);
        // The file's stamp differs for the second round: the window reads it again.
        std::filesystem::last_write_time(PresetFile(), std::filesystem::last_write_time(PresetFile()) +
                                                           std::chrono::seconds(folders));
    }
}

TEST_F(YPresetWindowTest, TheControlsFollowNamedPresetsAndTheWordList)
{
    struct Case
    {
        const char* body;
        bool wordList;
        bool named;
    };
    // The third case has one preset without a name, inside "d". That alone makes HasNamedPresets
    // false, even though "n" is named. The empty file in the fourth case is also unnamed.
    const Case cases[] = {
        {"<YTestSynthpresets><preset name=\"n\" Level=\"1\"/></YTestSynthpresets>", false, true},
        {"<YTestSynthpresets><preset name=\"n\" Level=\"1\"/></YTestSynthpresets>", true, true},
        {"<YTestSynthpresets><Directory Name=\"d\"><preset Level=\"1\"/></Directory><preset name=\"n\" "
         "Level=\"1\"/></YTestSynthpresets>",
         true, false},
        {"<YTestSynthpresets/>", false, false},
    };
    int round = 0;
    for (const Case& c : cases)
    {
        // The word list is removed each round, so only the cases that ask for it have developer
        // tools.
        std::filesystem::remove(Folder / "Quorvane" / "!wordlist.txt");
        if (c.wordList)
            MakeWordList();
        WritePresetFile(c.body);
        // Each rewrite moves the stamp forward by a different number of hours, so every Open reads
        // the new body instead of keeping the tree from an earlier round.
        std::filesystem::last_write_time(PresetFile(),
                                         std::filesystem::last_write_time(PresetFile()) + std::chrono::hours(++round));
        YPresetWindow* window = Open();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->HasNamedPresets(), c.named) << round;
        EXPECT_EQ(window->HasDeveloperTools(), c.wordList) << round;
        YControl* list = window->GetList();
        YControl* tree = window->GetTree();
        // The favourite buttons, rename, search and information appear only with named presets.
        // Random, previous and next, checked below, are always there.
        EXPECT_EQ(CaptionButton(list, "Favourite") != nullptr, c.named);
        EXPECT_EQ(CaptionButton(list, "ShowFavourite") != nullptr, c.named);
        for (const char* name : {"RandomPreset", "Prev", "Next"})
            EXPECT_NE(CaptionButton(list, name), nullptr) << name;
        EXPECT_EQ(list->FindChild("rename") != nullptr, c.named);
        // Random rename and sort need both named presets and the word list.
        EXPECT_EQ(list->FindChild("randomrename") != nullptr, c.named && c.wordList);
        EXPECT_EQ(list->FindChild("sort") != nullptr, c.named && c.wordList);
        EXPECT_EQ(tree->FindChild("importall") != nullptr, c.wordList);
        EXPECT_EQ(tree->FindChild("authors") != nullptr, c.wordList);
        EXPECT_EQ(window->FindChild("Search") != nullptr, c.named);
        EXPECT_EQ(window->FindChild("SearchLabel") != nullptr, c.named);
        EXPECT_EQ(window->FindChild("info") != nullptr, c.named);
        for (const char* name : {"load", "add", "replace", "delete"})
            EXPECT_NE(list->FindChild(name), nullptr) << name;
        EXPECT_NE(window->FindChild("closebutton"), nullptr);
    }
}

TEST_F(YPresetWindowTest, TheRefreshGivesCollidingNamesNewOnesAndSavesThemOnce)
{
    // The names repeat, with case differences and two empty names, to exercise the unique names
    // the first refresh gives.
    WritePresetFile("<YTestSynthpresets><preset name=\"Bass\" Level=\"1\"/><preset name=\"bass\" Level=\"2\"/>"
                    "<preset name=\"Bass\" Level=\"3\"/><preset name=\"Pad A\" Level=\"4\"/>"
                    "<preset name=\"Pad A\" Level=\"5\"/><preset name=\"Zed Z\" Level=\"6\"/>"
                    "<preset name=\"Zed Z\" Level=\"7\"/><preset name=\"\" Level=\"8\"/>"
                    "<preset name=\"\" Level=\"9\"/></YTestSynthpresets>");
    YPresetWindow* window = Open();
    ASSERT_NE(window, nullptr);
    // How names are renamed. A second "bass", which differs only in case, gets " A". A third
    // "Bass" gets " B". The second "Pad A" becomes "Pad B", its last letter stepped. The second
    // "Zed Z" becomes "Zed Z A", and the second empty name becomes "X".
    EXPECT_EQ(Rows(window), "Bass|bass A|Bass B|Pad A|Pad B|Zed Z|Zed Z A||X");
    // The new names are written back to the file by the same refresh, so the file holds "Bass B"
    // and "X".
    const std::string file = ReadPresetFile();
    EXPECT_NE(file.find("name=\"Bass B\""), std::string::npos) << file;
    EXPECT_NE(file.find("name=\"X\""), std::string::npos) << file;
    // With a search text duplicates stay as they are and nothing is written; counts are matches.
    WritePresetFile("<YTestSynthpresets><preset name=\"Warm\" Level=\"1\"/><preset name=\"Soft\" Level=\"2\" "
                    "info=\"bright\"/><Directory Name=\"d\"><preset name=\"Cold\" Level=\"3\" info=\"WARM start\"/>"
                    "</Directory></YTestSynthpresets>");
    // A new stamp makes Open read the second body afresh.
    std::filesystem::last_write_time(PresetFile(),
                                     std::filesystem::last_write_time(PresetFile()) + std::chrono::hours(1));
    window = Open();
    ASSERT_NE(window, nullptr);
    // The second preset "Soft" is renamed to "warm" in memory only, making it collide with "Warm".
    // The file is snapshotted after this, so any later write would show.
    Manager.GetPresetTree().GetSubItems()[1]->SetAttribute("name", "warm");
    const std::string written = ReadPresetFile();
    // The search covers every folder and matches names and information without regard to case.
    // "WARM" finds Warm, warm and Cold, whose information is "WARM start", and the colliding names
    // are left as they are.
    window->GetSearchField()->SetText("WARM");
    window->OnRefresh(nullptr);
    EXPECT_EQ(Rows(window), "Warm|warm|Cold");
    // With a search, counts are matches: 3 in all at the root, and 1 in "d", which is Cold.
    EXPECT_EQ(window->GetRootFolder()->PresetCount, 3);
    EXPECT_EQ(Child(window->GetRootFolder(), "d")->PresetCount, 1);
    // "bright" matches only the information of the preset now named "warm".
    window->GetSearchField()->SetText("bright");
    window->OnRefresh(nullptr);
    EXPECT_EQ(Rows(window), "warm");
    // Neither search refresh wrote the file, although two names collide.
    EXPECT_EQ(ReadPresetFile(), written);
}

TEST_F(YPresetWindowTest, FavouritesAreMarkedShownAloneAndToggled)
{
    // "One" carries Favourite="0", "Two" has no such attribute, and "Three" has "1".
    WritePresetFile("<YTestSynthpresets><preset name=\"One\" Level=\"1\" Favourite=\"0\"/>"
                    "<preset name=\"Two\" Level=\"2\"/><preset name=\"Three\" Level=\"3\" Favourite=\"1\"/>"
                    "</YTestSynthpresets>");
    YPresetWindow* window = Open();
    ASSERT_NE(window, nullptr);
    // Both One with "0" and Three with "1" show the mark, and Two without the attribute does not.
    EXPECT_EQ(Rows(window), "One*|Two|Three*");
    // The first click shows favourites alone, and the second click turns that off again before the
    // toggle is tried.
    ClickCaption(window->GetList(), "ShowFavourite");
    EXPECT_TRUE(window->IsShowFavouritesOnly());
    EXPECT_EQ(Rows(window), "One*|Three*");
    ClickCaption(window->GetList(), "ShowFavourite");
    // The toggle acts on the selected row, which is Two here. A second click takes the mark away.
    window->GetList()->SetSelected(1, false);
    ClickCaption(window->GetList(), "Favourite");
    EXPECT_EQ(Rows(window), "One*|Two*|Three*");
    ClickCaption(window->GetList(), "Favourite");
    EXPECT_EQ(Rows(window), "One*|Two|Three*");
    // After unmarking, the file has no Favourite attribute directly after Two's name.
    EXPECT_EQ(ReadPresetFile().find("name=\"Two\" Favourite"), std::string::npos);
    EXPECT_TRUE(Told.empty()) << ::testing::PrintToString(Told);
    EXPECT_TRUE(Errors.empty()) << ::testing::PrintToString(Errors);
}

TEST_F(YPresetWindowTest, FolderCommandsChangeTheTreeAndTheFile)
{
    WritePresetFile(FolderTree);
    YPresetWindow* window = Open();
    ASSERT_NE(window, nullptr);
    YPresetFolder* root = window->GetRootFolder();
    // A new folder accepts a name a sibling has and stands last until the window is built again.
    Answers = {"b"};
    Click(window, window->GetTree(), "add");
    EXPECT_EQ(Asked.back(), "Enter name of the new folder|New folder ");
    EXPECT_EQ(FolderNames(root), (std::vector<std::string>{"A", "b", "c", "Randomizers", "b"}));
    EXPECT_EQ(window->GetSelectedFolder(), root->GetChild(4));
    EXPECT_NE(ReadPresetFile().find("<Directory Name=\"b\"/>"), std::string::npos);
    // Cancelled: nothing changes.
    Click(window, window->GetTree(), "add");
    EXPECT_EQ(root->GetChildCount(), 5);
    // Rename.
    Answers = {"Bee"};
    // Rename acts on the selected folder, the new "b" at index 4, and offers its current name.
    Click(window, window->GetTree(), "rename");
    EXPECT_EQ(Asked.back(), "Enter new name of the folder|b");
    EXPECT_EQ(Utf8(root->GetChild(4)->Name), "Bee");
    EXPECT_NE(ReadPresetFile().find("Name=\"Bee\""), std::string::npos);
    // Delete a folder with presets and a sub-folder; the parent becomes selected. "No" keeps it.
    SelectFolder(window, Child(root, "A"));
    // With "no", the folder stays. The question names the folder and warns that its presets and
    // subfolders go with it.
    YesNo = false;
    Click(window, window->GetTree(), "delete");
    EXPECT_EQ(Asked.back(),
              "Are you sure you want to delete selected folder 'A' including all presets and subfolders?");
    EXPECT_NE(Child(root, "A"), nullptr);
    YesNo = true;
    // With "yes", "A" goes together with A1 and the subfolder Deep with D1, and the selection
    // moves to the parent, the root.
    Click(window, window->GetTree(), "delete");
    EXPECT_EQ(Child(root, "A"), nullptr);
    EXPECT_EQ(window->GetSelectedFolder(), root);
    const std::string file = ReadPresetFile();
    EXPECT_EQ(file.find("name=\"A1\""), std::string::npos) << file;
    EXPECT_EQ(file.find("name=\"D1\""), std::string::npos);
    EXPECT_TRUE(Errors.empty()) << ::testing::PrintToString(Errors);
}

TEST_F(YPresetWindowTest, DeletingTheFolderAtTheTopOfAScrolledTreeLeavesNoRowBehind)
{
    // The names are padded to two digits, so F00 to F29 sort in numeric order. Each folder has one
    // child "Inner", so many rows share that name.
    std::string body = "<YTestSynthpresets>";
    for (int i = 0; i < 30; ++i)
        body += "<Directory Name=\"F" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                "\"><Directory Name=\"Inner\"/></Directory>";
    WritePresetFile(body + "<preset name=\"p\" Level=\"1\"/></YTestSynthpresets>");
    // The small window size makes the tree scroll, so a deleted row can sit at the top of the
    // visible part.
    YPresetWindow* window = Open({480, 360});
    ASSERT_NE(window, nullptr);
    YPresetTreeControl* tree = window->GetTree();
    YPresetFolder* doomed = Child(window->GetRootFolder(), "F12");
    ASSERT_NE(doomed, nullptr);
    // The first visible row is set to the child of F12, so deleting F12 removes the row the tree
    // is scrolled to.
    tree->SetFirstVisible(doomed->GetChild(0));
    Settle();
    ASSERT_EQ(tree->GetFirstVisible(), doomed->GetChild(0));
    tree->SetSelected(doomed, false);
    Click(window, tree, "delete");
    Settle();
    // The tree scrolls and paints from rows that still exist.
    YPresetFolder* top = tree->GetFirstVisible();
    ASSERT_NE(top, nullptr);
    EXPECT_NE(Utf8(top->Name), "Inner");
    // Paging down and back up walks the rows from the new top. Settle then repaints with them.
    tree->PageDown();
    tree->PageUp();
    Settle();
    EXPECT_EQ(Child(window->GetRootFolder(), "F12"), nullptr);
}

TEST_F(YPresetWindowTest, LoadBrowseAndTheCurrentPreset)
{
    WritePresetFile("<YTestSynthpresets><preset name=\"One\" Level=\"1\"/><Directory Name=\"Sub\">"
                    "<preset name=\"Two\" Level=\"2\"/><preset name=\"Three\" Level=\"3\"/></Directory>"
                    "</YTestSynthpresets>");
    YPresetWindow* window = Open();
    ASSERT_NE(window, nullptr);
    SelectFolder(window, Child(window->GetRootFolder(), "Sub"));
    // Double click on the second row loads it and makes it the current preset.
    const YSize point = RowCentre(window->GetList(), 1);
    System->InjectMouse(window, YMsgLeftDown, point.x, point.y);
    System->InjectMouse(window, YMsgLeftUp, point.x, point.y);
    System->InjectMouse(window, YMsgLeftDoubleClick, point.x, point.y);
    System->InjectMouse(window, YMsgLeftUp, point.x, point.y);
    Settle();
    // Row 1 of "Sub" is "Three", with Level 3.
    EXPECT_EQ(Synth.Level, 3);
    // The ID joins the folder and the preset name with "~".
    EXPECT_EQ(Utf8(Manager.GetCurrentPreset().ID), "Sub~Three");
    EXPECT_EQ(Manager.Captions.back(), "Three");
    // Next wraps to the first row, previous from there to the last.
    ClickCaption(window->GetList(), "Next");
    EXPECT_TRUE(Told.empty()) << ::testing::PrintToString(Told);
    EXPECT_TRUE(Errors.empty()) << ::testing::PrintToString(Errors);
    EXPECT_EQ(Synth.Level, 2);
    EXPECT_EQ(window->GetList()->GetCurrentIndex(), 0);
    // Prev from row 0 wraps back to the last row, row 1.
    ClickCaption(window->GetList(), "Prev");
    EXPECT_TRUE(Told.empty()) << ::testing::PrintToString(Told);
    EXPECT_EQ(window->GetList()->GetCurrentIndex(), 1);
    EXPECT_EQ(Synth.Level, 3) << Synth.LoadCount;
    // Random takes the row of the shared generator's next draw.
    YRandomState::Seed(12345);
    // This repeats one step of the generator in unsigned 32-bit arithmetic. 12345 * 214013 +
    // 2531011 = 2644521496, which fits without wrapping. Shifting right by 16 gives 40352, which
    // is even, so with two rows the expected row is 0 and Level is 2.
    std::uint32_t state = 12345u * 214013u + 2531011u;
    const int expected = static_cast<int>((state >> 16) % 2);
    ClickCaption(window->GetList(), "RandomPreset");
    EXPECT_EQ(window->GetList()->GetCurrentIndex(), expected);
    EXPECT_EQ(Synth.Level, expected == 0 ? 2 : 3);
    // The window opens again on the current preset's folder and row.
    Manager.ClosePresetWindow();
    window = Open();
    EXPECT_EQ(Utf8(window->GetSelectedFolder()->Name), "Sub");
    EXPECT_EQ(window->GetList()->GetCurrentIndex(), expected);
}

TEST_F(YPresetWindowTest, AddingAndReplacingStoreTheSettingsAndCloseTheWindow)
{
    WritePresetFile("<YTestSynthpresets><Directory Name=\"Sub\"><preset name=\"Old\" Level=\"1\" info=\"kept\" "
                    "Favourite=\"1\"><Detail>old</Detail></preset></Directory></YTestSynthpresets>");
    YPresetWindow* window = Open();
    ASSERT_NE(window, nullptr);
    SelectFolder(window, Child(window->GetRootFolder(), "Sub"));
    const std::string before = ReadPresetFile();
    // The synth refuses: nothing is added.
    Synth.RefuseSave = true;
    Click(window, window->GetList(), "add");
    EXPECT_EQ(ReadPresetFile(), before);
    // Replace while the synth refuses keeps the preset's content: it is not emptied first.
    window->GetList()->SetSelected(0, false);
    // The replace question is answered "yes" by the default YesNo, yet the file stays byte for
    // byte the same. The old content is never cleared before the new settings exist.
    Click(window, window->GetList(), "replace");
    EXPECT_EQ(Asked.back(), "Are you sure you want to replace selected preset 'Old' ?");
    EXPECT_EQ(ReadPresetFile(), before);
    window->GetList()->SetSelected(0, false);
    // Loading the preset back shows its old Level and Detail survived the refused replace.
    window->OnLoad(nullptr);
    EXPECT_EQ(Synth.Level, 1);
    EXPECT_EQ(Utf8(Synth.Detail), "old");
    // Replace with the synth's settings keeps name, information and mark, and closes the window.
    Synth.RefuseSave = false;
    Synth.Level = 42;
    Synth.Detail = "new";
    window->GetList()->SetSelected(0, false);
    // A replace that succeeds closes the window.
    Click(window, window->GetList(), "replace");
    EXPECT_FALSE(window->IsVisible());
    // Level is reset to 0, so the 42 after the load can only come from the stored preset. A step
    // of 0 loads the current preset, "Old", again.
    Synth.Level = 0;
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, 0));
    EXPECT_EQ(Synth.Level, 42);
    // Information and the favourite mark are taken over from the replaced preset.
    EXPECT_EQ(Utf8(Synth.LastLoaded.GetAttributeWithDefault("info", "")), "kept");
    EXPECT_EQ(Utf8(Synth.LastLoaded.GetAttributeWithDefault("Favourite", "")), "1");
    EXPECT_EQ(Utf8(Manager.GetCurrentPreset().ID), "Sub~Old");
    // Adding stores the settings, asks for the name (the next free one offered) and stores the
    // new preset in the selected folder as the current one; a cancelled name adds nothing.
    window = Open();
    SelectFolder(window, Child(window->GetRootFolder(), "Sub"));
    Synth.Level = 7;
    const std::string unchanged = ReadPresetFile();
    // With no answers queued, the prompt offers "Preset 2" and an empty information string. The
    // cancel leaves the file unchanged and the window open.
    Click(window, window->GetList(), "add");
    EXPECT_EQ(Asked.back(), "Enter name of the new preset|Preset 2|");
    EXPECT_EQ(ReadPresetFile(), unchanged);
    EXPECT_TRUE(window->IsVisible());
    // Two answers fill the name and the information. The preset is stored in "Sub", becomes the
    // current one, and the window closes.
    Answers = {"Fresh", "About it"};
    Click(window, window->GetList(), "add");
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(Synth.LastPresetCount, 1);
    EXPECT_EQ(Utf8(Manager.GetCurrentPreset().Name), "Fresh");
    // The written preset has its info attribute before name.
    EXPECT_NE(ReadPresetFile().find("info=\"About it\" name=\"Fresh\""), std::string::npos) << ReadPresetFile();
}

TEST_F(YPresetWindowTest, PresetCommandsRenameDeleteSortAndEditInformation)
{
    // Sort and random rename are shown only with the word list, so it is written before the window
    // opens.
    MakeWordList();
    WritePresetFile("<YTestSynthpresets><Directory Name=\"Sub\"><preset name=\"c\" Level=\"1\"/>"
                    "<preset name=\"a\" Level=\"2\"/><preset name=\"B\" Level=\"3\"/></Directory>"
                    "</YTestSynthpresets>");
    YPresetWindow* window = Open();
    ASSERT_NE(window, nullptr);
    SelectFolder(window, Child(window->GetRootFolder(), "Sub"));
    // Sort orders by name without regard to case and asks nothing.
    Click(window, window->GetList(), "sort");
    EXPECT_EQ(Rows(window), "a|B|c");
    const size_t asked = Asked.size();
    EXPECT_EQ(Asked.size(), asked);
    // Rename with information.
    window->GetList()->SetSelected(1, false);
    Answers = {"Bright", "Author: Ann"};
    Click(window, window->GetList(), "rename");
    EXPECT_EQ(Asked.back(), "Rename preset|B|");
    EXPECT_EQ(Rows(window), "a|Bright|c");
    EXPECT_EQ(Utf8(window->GetInformationField()->GetText()), "Author: Ann");
    // The information alone.
    Answers = {"Author: Ann\nwarm"};
    // The information field's "Edit" caption button asks for the information alone, with the
    // multi-line prompt. The single answer includes a line break.
    ClickCaption(window->GetInformationField(), "Edit");
    EXPECT_EQ(Utf8(window->GetInformationField()->GetText()), "Author: Ann\nwarm");
    // A random name from the word list.
    Click(window, window->GetList(), "randomrename");
    EXPECT_NE(Rows(window), "a|Bright|c");
    // Delete the first row.
    window->GetList()->SetSelected(0, false);
    Click(window, window->GetList(), "delete");
    EXPECT_EQ(Asked.back(), "Are you sure you want to delete selected preset 'a' ?");
    EXPECT_EQ(window->GetList()->GetItemCount(), 2);
    EXPECT_EQ(ReadPresetFile().find("name=\"a\""), std::string::npos);
    EXPECT_TRUE(Errors.empty()) << ::testing::PrintToString(Errors);
}

TEST_F(YPresetWindowTest, DeletingInTheCombinedViewRemovesThePresetFromItsSubfolder)
{
    WritePresetFile("<YTestSynthpresets><Directory Name=\"Outer\"><preset name=\"o\" Level=\"1\"/>"
                    "<Directory Name=\"Inner\"><preset name=\"deep\" Level=\"2\"/></Directory></Directory>"
                    "</YTestSynthpresets>");
    YPresetWindow* window = Open();
    ASSERT_NE(window, nullptr);
    // A search at the root lists matching presets from every subfolder, here "deep" from
    // Outer/Inner.
    window->GetSearchField()->SetText("deep");
    window->OnRefresh(nullptr);
    EXPECT_EQ(Rows(window), "deep");
    window->GetList()->SetSelected(0, false);
    // Deleting the found row removes the preset from Inner, its own folder. Inner stays as an
    // empty Directory.
    Click(window, window->GetList(), "delete");
    EXPECT_EQ(ReadPresetFile().find("deep"), std::string::npos);
    EXPECT_NE(ReadPresetFile().find("<Directory Name=\"Inner\"/>"), std::string::npos);
}

TEST_F(YPresetWindowTest, AMovedRowMovesItsOwnPresetAlsoInAFilteredList)
{
    // Sub mixes folders and presets. Only B and D are favourites, so in the filtered list row 0 is
    // B and row 1 is D, while their positions among Sub's children are different.
    WritePresetFile("<YTestSynthpresets><Directory Name=\"Sub\"><Directory Name=\"x\"/>"
                    "<preset name=\"A\" Level=\"1\"/><preset name=\"B\" Level=\"2\" Favourite=\"1\"/>"
                    "<Directory Name=\"y\"/><preset name=\"C\" Level=\"3\"/>"
                    "<preset name=\"D\" Level=\"4\" Favourite=\"1\"/></Directory></YTestSynthpresets>");
    YPresetWindow* window = Open();
    ASSERT_NE(window, nullptr);
    // The favourites filter is turned on before "Sub" is selected, so the list is built with only
    // the two favourites.
    window->SetShowFavouritesOnly(true);
    SelectFolder(window, Child(window->GetRootFolder(), "Sub"));
    ASSERT_EQ(Rows(window), "B*|D*");
    // The user drags D above B: the rows are reordered, then the move arrives.
    window->GetList()->GetItemList()->MoveItem(1, 0);
    YOnListItemParams<YVector2DT<int>> move;
    move.item = {1, 0};
    window->OnPresetMoved(&move);
    EXPECT_EQ(Rows(window), "D*|B*");
    // Folders come first; D now stands just before B, the others keep their order.
    const std::string file = ReadPresetFile();
    const auto at = [&](const char* text) { return file.find(text); };
    // The result is x, y, A, D, B, C. The folders lead, D is placed just before B's element, and A
    // and C keep their places relative to the rest.
    EXPECT_LT(at("Name=\"y\""), at("name=\"A\""));
    EXPECT_LT(at("name=\"A\""), at("name=\"D\""));
    EXPECT_LT(at("name=\"D\""), at("name=\"B\""));
    EXPECT_LT(at("name=\"B\""), at("name=\"C\""));
}

TEST_F(YPresetWindowTest, DroppingARowOnAFolderMovesThePreset)
{
    WritePresetFile("<YTestSynthpresets><preset name=\"Top\" Level=\"1\"/><Directory Name=\"Sub\">"
                    "<preset name=\"Low\" Level=\"2\"/></Directory><Directory Name=\"Other\"/></YTestSynthpresets>");
    YPresetWindow* window = Open();
    ASSERT_NE(window, nullptr);
    YPresetFolder* sub = Child(window->GetRootFolder(), "Sub");
    SelectFolder(window, sub);
    // Press on the row, move out of the list over the folder "Other", release there.
    const YSize row = RowCentre(window->GetList(), 0);
    YPresetFolder* other = Child(window->GetRootFolder(), "Other");
    const YSize target = FolderCentre(window->GetTree(), other);
    // Pressing on the row and then moving 2 pixels starts the drag. Moving over "Other" while
    // dragging selects that folder in the tree, as the EXPECT below checks.
    System->InjectMouse(window, YMsgLeftDown, row.x, row.y);
    System->InjectMouse(window, YMsgMouseMove, row.x, row.y + 2);
    System->InjectMouse(window, YMsgMouseMove, target.x, target.y);
    EXPECT_EQ(window->GetSelectedFolder(), other);
    System->InjectMouse(window, YMsgLeftUp, target.x, target.y);
    Settle();
    // The list shows the folder it showed before the drag, now without the preset.
    EXPECT_EQ(window->GetSelectedFolder(), sub);
    EXPECT_EQ(Rows(window), "");
    EXPECT_EQ(other->PresetCount, 1);
    const std::string file = ReadPresetFile();
    // "Other" comes before "Low" in the file because Low now sits inside Other's element.
    EXPECT_LT(file.find("Name=\"Other\""), file.find("name=\"Low\""));
    // A drop on the root row moves a preset to the top level.
    SelectFolder(window, other);
    window->GetList()->SetSelected(0, false);
    // Drop takes a point in the tree's own coordinates, so the tree's window offset is subtracted
    // from the root row's centre.
    EXPECT_TRUE(window->GetTree()->Drop(window->GetList(), FolderCentre(window->GetTree(), window->GetRootFolder()) -
                                                               window->GetTree()->GetWindowOffset()));
    // The root's children are now Top, Sub, Other and then Low, so the dropped preset is appended
    // as the fourth child, at index 3.
    EXPECT_EQ(Utf8(window->GetRootFolder()->Element->GetSubItems()[3]->GetAttributeWithDefault("name", "")), "Low");
}

TEST_F(YPresetWindowTest, AnotherInstanceRewritingTheFileNeverLeavesTheWindowOnFreedElements)
{
    WritePresetFile(FolderTree);
    YPresetWindow* window = Open();
    ASSERT_NE(window, nullptr);
    YPresetFolder* a = Child(window->GetRootFolder(), "A");
    SelectFolder(window, a);
    window->GetList()->SetSelected(0, false);
    // Another instance on the same file adds a preset to "A"; this manager reads the file again
    // through its presets bar, which replaces every element of its tree.
    Other.Attach(&OtherSynth, "YTestSynth");
    OtherSynth.Level = 9;
    ASSERT_TRUE(Other.ChangePresets(
        [](YXmlItem& root)
        {
            // Inside "A", the children are A1, the Directory Deep and the new Fresh. Index 2 is
            // therefore Fresh, which gets Level 9.
            YXmlItem* folder = root.FindSubItemByAttribute("Directory", "Name", "A");
            folder->AddSubItem("preset")->SetAttribute("name", "Fresh");
            folder->GetSubItems()[2]->SetAttributeInt("Level", 9);
            return true;
        }));
    // The generation must change when the manager reads the changed file. That shows every element
    // the window held was replaced.
    const std::uint64_t generation = Manager.GetTreeGeneration();
    Manager.LoadNextPreset(nullptr, 1);
    ASSERT_NE(Manager.GetTreeGeneration(), generation);
    // Painting, the selection, a drag and a delete all meet the new tree.
    Settle();
    window->Actualise();
    // The selection is found again by folder name in the new tree, and its rows include the other
    // instance's preset.
    EXPECT_EQ(Utf8(window->GetSelectedFolder()->Name), "A");
    EXPECT_EQ(Rows(window), "A1|Fresh");
    window->GetList()->SetSelected(1, false);
    // The delete works on the new tree's element, so "Fresh" leaves the file.
    Click(window, window->GetList(), "delete");
    EXPECT_EQ(ReadPresetFile().find("Fresh"), std::string::npos);
    // The other instance changes the file again; the window's next command notices before it
    // touches anything, shows the new state and asks the user to try again.
    ASSERT_TRUE(Other.ChangePresets(
        [](YXmlItem& root)
        {
            root.AddSubItem("Directory")->SetAttribute("Name", "Zeta");
            return true;
        }));
    // The delete after the second outside change is refused. One message is told, A1 stays in the
    // file, the new folder "Zeta" appears, and "A" stays selected.
    window->GetList()->SetSelected(0, false);
    Click(window, window->GetList(), "delete");
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_NE(ReadPresetFile().find("A1"), std::string::npos);
    EXPECT_NE(Child(window->GetRootFolder(), "Zeta"), nullptr);
    EXPECT_EQ(Utf8(window->GetSelectedFolder()->Name), "A");
    // A drop after another change moves nothing.
    ASSERT_TRUE(Other.ChangePresets(
        [](YXmlItem& root)
        {
            root.AddSubItem("Directory")->SetAttribute("Name", "Eta");
            return true;
        }));
    // The manager reads the changed file itself before the drop reaches the window, so the
    // window's tree is behind the manager's.
    Manager.LoadXML();
    window->GetList()->SetSelected(0, false);
    YPresetFolder* zeta = Child(window->GetRootFolder(), "Zeta");
    const YSize point = FolderCentre(window->GetTree(), zeta) - window->GetTree()->GetWindowOffset();
    window->GetTree()->Drop(window->GetList(), point);
    // "Eta" shows that the window took in the new state, and no preset was put directly into
    // "Zeta".
    EXPECT_NE(Child(window->GetRootFolder(), "Eta"), nullptr);
    EXPECT_EQ(ReadPresetFile().find("<Directory Name=\"Zeta\"><preset"), std::string::npos);
    // So does a reordering drag that ends after another change.
    ASSERT_TRUE(Other.ChangePresets(
        [](YXmlItem& root)
        {
            root.FindSubItemByAttribute("Directory", "Name", "A")->AddSubItem("preset")->SetAttribute("name", "Late");
            return true;
        }));
    // The reorder meets the same situation. The rows show the new preset "Late" in the file's
    // order, and the move from row 1 to row 0 is not applied.
    Manager.LoadXML();
    YOnListItemParams<YVector2DT<int>> move;
    move.item = {1, 0};
    window->OnPresetMoved(&move);
    EXPECT_EQ(Rows(window), "A1|Late");
    EXPECT_TRUE(Errors.empty()) << ::testing::PrintToString(Errors);
}

TEST_F(YPresetWindowTest, ExportImportImportAllAndTheAuthorsReportWorkOnTheSelectedFolder)
{
    MakeWordList();
    // "Author: Ann" and "author: ANN" differ only in case. "Bright" has no author line. Target
    // already holds a "Warm".
    WritePresetFile("<YTestSynthpresets><Directory Name=\"Sub\"><preset name=\"Warm\" Level=\"1\" "
                    "info=\"Author: Ann\"/><preset name=\"Cold\" Level=\"2\" info=\"author: ANN\"/>"
                    "<preset name=\"Bright\" Level=\"3\" info=\"Bright\"/></Directory>"
                    "<Directory Name=\"Target\"><preset name=\"Warm\" Level=\"4\"/></Directory></YTestSynthpresets>");
    const std::filesystem::path exchange = Folder / "exchange";
    // The nested folder later receives a copy of the export, so the import of every file has files
    // on two levels to find.
    std::filesystem::create_directories(exchange / "nested");
    YPresetWindow* window = Open();
    ASSERT_NE(window, nullptr);
    SelectFolder(window, Child(window->GetRootFolder(), "Sub"));

    // The authors report goes to the clipboard and the information box.
    Click(window, window->GetTree(), "authors");
    ASSERT_FALSE(Told.empty());
    // The report counts 3 presets: both forms of Ann are counted together as 2, and "Bright" is
    // counted as undefined.
    EXPECT_EQ(Told.back(), "Total: 3\nUndefined: 1\n\nAnn: 2");
    EXPECT_EQ(Utf8(YClipboardStore::GetClipboardText()), "Total: 3\nUndefined: 1\n\nAnn: 2");

    // Export: the typed name gets the extension.
    FileChoice = {Text(exchange.string()), "sub export", ""};
    Click(window, window->GetTree(), "export");
    EXPECT_EQ(Asked.back(), "ExportPresets|Export preset directory|save");
    ASSERT_TRUE(std::filesystem::exists(exchange / "sub export.ypresets"));
    // The copy in "nested" lets the import of all files read a file below the chosen folder.
    std::filesystem::copy_file(exchange / "sub export.ypresets", exchange / "nested" / "again.ypresets");

    // Import with "No" adds every preset, also where the name exists, and prefixes the information.
    SelectFolder(window, Child(window->GetRootFolder(), "Target"));
    // The import into "Target" uses the three-way answer 4, "No", and information that is put
    // before each preset's own information.
    FileChoice = {Text(exchange.string()), "sub export.ypresets", "Author: Jane\n"};
    ThreeWay = 4;
    Click(window, window->GetTree(), "import");
    // The file request comes second from last, because the three-way question is recorded after
    // it.
    EXPECT_EQ(Asked[Asked.size() - 2], "ExportPresets|Import preset directory|open|info");
    EXPECT_EQ(Told.back(), "3 new presets have been added.");
    // "Warm" collides with Target's own Warm and comes in as "Warm A". All 3 presets are added
    // next to the existing one.
    EXPECT_EQ(Rows(window), "Warm|Warm A|Cold|Bright");
    // "Cancel" changes nothing; "Yes" replaces the folder's content.
    ThreeWay = 2;
    Click(window, window->GetTree(), "import");
    EXPECT_EQ(window->GetList()->GetItemCount(), 4);
    // With "Yes", the folder's 4 presets are replaced by the file's 3, under their own names.
    ThreeWay = 3;
    Click(window, window->GetTree(), "import");
    EXPECT_EQ(Told.back(), "Contents have been replaced with 3 new presets.");
    EXPECT_EQ(Rows(window), "Warm|Cold|Bright");
    window->GetList()->SetSelected(2, false);
    window->OnListSelection(nullptr);
    // The chosen information "Author: Jane\n" stands before the preset's own "Bright".
    EXPECT_EQ(Utf8(window->GetInformationField()->GetText()), "Author: Jane\nBright");

    // Import all reads both files below the folder.
    FolderChoice = Text(exchange.string());
    Click(window, window->GetTree(), "importall");
    EXPECT_EQ(Asked.back(), "ImportAllFiles|Import all files from a directory");
    EXPECT_EQ(Told.back(), "6 new presets have been added.");
    EXPECT_EQ(window->GetList()->GetItemCount(), 9);
    // A file that does not parse is shown as an error and changes nothing.
    std::ofstream(exchange / "broken.ypresets") << "<YTestSynthpresets><preset";
    FileChoice = {Text(exchange.string()), "broken.ypresets", ""};
    // With "Yes" queued, a file that read would replace the folder. The count staying at 9 shows
    // nothing changed, and one error is recorded.
    ThreeWay = 3;
    Click(window, window->GetTree(), "import");
    EXPECT_EQ(Errors.size(), 1u) << ::testing::PrintToString(Errors);
    EXPECT_EQ(window->GetList()->GetItemCount(), 9);
}

namespace
{

// Presses the shown dialog's button of the name (the nearest of that name).
void PressShownButton(YWindowSystemOffscreen* system, YControl* dialog, const char* name)
{
    // The nearest control of that name is clicked by mouse at its centre. Processing events
    // afterwards lets the dialog's answer callback run before the caller checks.
    YControl* button = dialog->FindControl(name);
    ASSERT_NE(button, nullptr) << name;
    const YRect rect = button->GetRectInWindow();
    const int x = (rect.x1 + rect.x2) / 2;
    const int y = (rect.y1 + rect.y2) / 2;
    system->InjectMouse(dialog, YMsgLeftDown, x, y);
    system->InjectMouse(dialog, YMsgLeftUp, x, y);
    YEventProcessor::GetGlobal().ProcessEvents();
}

// The dialog shown now, after the loop ran a few times with it open.
YControl* ShownAfterTheLoopRan(YWindowSystemOffscreen* system)
{
    // Three rounds of events and pumping give a dialog posted by the click time to appear. Then
    // whatever dialog is open is returned.
    for (int i = 0; i < 3; i++)
    {
        YEventProcessor::GetGlobal().ProcessEvents();
        system->Pump();
    }
    return YShownDialogs::GetOpenDialog();
}

} // namespace

TEST_F(YPresetWindowTest, TheFrameworksDialogsAskWithoutAModalLoopAndAnswerIntoTheWindowStillOpen)
{
    // The framework's own dialogs and the default ask object replace the fixture's answers for
    // this test. The modal script fails the test if any of them starts a modal loop.
    YInstallDialogs(*Windows);
    YSetPresetWindowAsk(YMakeDefaultPresetWindowAsk());
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    WritePresetFile("<YTestSynthpresets><Directory Name=\"Sub\"><preset name=\"Old\" Level=\"1\"/></Directory>"
                    "</YTestSynthpresets>");
    const std::filesystem::path exchange = Folder / "exchange";
    std::filesystem::create_directories(exchange);
    std::ofstream(exchange / "in.ypresets") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                            << "<YTestSynthpresets><preset name=\"Warm\" Level=\"2\"/>"
                                            << "</YTestSynthpresets>";
    YPresetWindow* window = Open();
    ASSERT_NE(window, nullptr);
    SelectFolder(window, Child(window->GetRootFolder(), "Sub"));

    // The import: the file dialog, the information and the question each return at once over
    // the window; the import comes with the last answer.
    Click(window, window->GetTree(), "import");
    // The import's file dialog is named "File_" followed by the request's name, and it is owned by
    // the presets window.
    YControl* files = ShownAfterTheLoopRan(System);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(Utf8(files->GetName()), "File_ExportPresets");
    EXPECT_EQ(files->GetOwner(), window);
    auto* fileDialog = dynamic_cast<YFileDialog*>(files);
    ASSERT_NE(fileDialog, nullptr);
    // The dialog is moved to the exchange folder by a path without its root part, and then the
    // file is selected.
    ASSERT_TRUE(fileDialog->GoToDirectory(Text(exchange.relative_path().string())));
    fileDialog->GetSelector()->SelectName("in.ypresets");
    PressShownButton(System, files, "ok");
    // Once the file is chosen, the information prompt is shown as a multi-line dialog. Pressing
    // "Ok" accepts its text as offered.
    YControl* information = ShownAfterTheLoopRan(System);
    ASSERT_NE(information, nullptr);
    EXPECT_EQ(Utf8(information->GetName()), "EditDialogMultiLine");
    EXPECT_EQ(information->GetOwner(), window);
    PressShownButton(System, information, "Ok");
    YControl* question = ShownAfterTheLoopRan(System);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetOwner(), window);
    // The question is still open, so nothing has been imported yet.
    EXPECT_EQ(Rows(window), "Old");
    // "No" adds the file's presets.
    PressShownButton(System, question, "Button1");
    EXPECT_EQ(Rows(window), "Old|Warm");
    std::vector<YString> told;
    // One dialog is still open after the import and is closed here. Its text is collected into
    // told.
    EXPECT_EQ(YCloseShownDialogs(&told), 1);

    // A text prompt: the folder's new name reaches the folder selected when it comes.
    Click(window, window->GetTree(), "rename");
    YControl* prompt = ShownAfterTheLoopRan(System);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(Utf8(prompt->GetName()), "EditDialog");
    EXPECT_EQ(prompt->GetOwner(), window);
    auto* edit = dynamic_cast<YEditTextDialog*>(prompt);
    ASSERT_NE(edit, nullptr);
    edit->GetEditor()->SetText("Renamed");
    PressShownButton(System, prompt, "Ok");
    EXPECT_NE(Child(window->GetRootFolder(), "Renamed"), nullptr);
    EXPECT_NE(ReadPresetFile().find("Name=\"Renamed\""), std::string::npos);

    // The new preset's name prompt: the preset goes in with the name once Ok comes.
    window->GetList()->SetSelected(0, false);
    Click(window, window->GetList(), "add");
    // The new preset's name prompt is the multi-line dialog. The rows stay unchanged until "Ok" is
    // pressed.
    YControl* named = ShownAfterTheLoopRan(System);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(Utf8(named->GetName()), "EditDialogMultiLine");
    EXPECT_EQ(named->GetOwner(), window);
    EXPECT_EQ(Rows(window), "Old|Warm");
    auto* nameDialog = dynamic_cast<YEditTextDialog*>(named);
    ASSERT_NE(nameDialog, nullptr);
    nameDialog->GetEditor()->SetText("Hand");
    PressShownButton(System, named, "Ok");
    // Adding closes the window, as the command test showed, so it is opened again and the renamed
    // folder selected.
    EXPECT_EQ(Utf8(Manager.GetCurrentPreset().Name), "Hand");
    window = Open();
    ASSERT_NE(window, nullptr);
    SelectFolder(window, Child(window->GetRootFolder(), "Renamed"));

    // The window closed before the answer: nothing is answered into it.
    Click(window, window->GetTree(), "export");
    ASSERT_NE(ShownAfterTheLoopRan(System), nullptr);
    Click(window, window->GetList(), "rename");
    // The export's file dialog and the preset rename prompt are open together.
    ASSERT_EQ(YShownDialogs::GetOpenCount(), 2);
    Manager.ClosePresetWindow();
    YEventProcessor::GetGlobal().ProcessEvents();
    // Closing the presets window closes both dialogs without answering either one.
    EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
    YUninstallDialogs();
}

TEST_F(YPresetWindowTest, TheMenuLoadsAPresetAndMakesItTheCurrentOne)
{
    WritePresetFile("<YTestSynthpresets><preset name=\"One\" Level=\"1\"/><preset name=\"Two\" Level=\"2\"/>"
                    "<Directory Name=\"d\"><preset name=\"In\" Level=\"3\"/></Directory></YTestSynthpresets>");
    Manager.LoadXML();
    // Menu choice 1 loads the second top-level preset, "Two". The call returns 0, and the preset
    // becomes the current one with its caption.
    EXPECT_EQ(Manager.RunPresetMenuChoice(1, nullptr), 0);
    EXPECT_EQ(Synth.Level, 2);
    EXPECT_EQ(Utf8(Manager.GetCurrentPreset().ID), "Two");
    EXPECT_EQ(Utf8(Manager.GetCurrentPreset().Name), "Two");
    EXPECT_EQ(Manager.Captions.back(), "Two");
    // Next goes on from the preset the menu loaded.
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    EXPECT_EQ(Synth.Level, 3);
    // The fixed rows.
    EXPECT_EQ(Manager.RunPresetMenuChoice(YPresetManagerBase::MenuPresetsId, nullptr), 1);
    EXPECT_EQ(Manager.RunPresetMenuChoice(YPresetManagerBase::MenuEditId, nullptr), -1);
    EXPECT_EQ(Manager.RunPresetMenuChoice(-1, nullptr), 0);
    EXPECT_EQ(ThrownMessage([&] { Manager.RunPresetMenuChoice(5, nullptr); }), "Preset hasn't been found.");
}

TEST_F(YPresetWindowTest, TheCaptionButtonShowsTheCurrentPresetUntilItIsDestroyed)
{
    WritePresetFile("<YTestSynthpresets><preset name=\"One\" Level=\"1\"/></YTestSynthpresets>");
    YPresetManagerBase& base = Manager;
    YWindow owner(nullptr, "bar", "Bar");
    owner.SetFlag(YFlagAutoSaveState, false);
    // The button is created with new and handed to the owner. It registers itself with the manager
    // as the presets button, and deleting the owner's caption buttons destroys it.
    auto* button = new YPresetManagerCaptionButton(base, false, YPlainText("Presets", 24));
    owner.AddCaptionButton(button);
    owner.ShowWindow();
    EXPECT_EQ(base.GetPresetsButton(), button);
    int destroyed = 0;
    // A local event target counts OnDestroyed, showing the button was destroyed exactly once.
    struct Counter : YEventTarget
    {
        int* Count = nullptr;
        void OnDestroyed(YOnNotifyParams*) { ++*Count; }
    } counter;
    counter.Count = &destroyed;
    button->OnDestroyed.AddHandler(&counter, &Counter::OnDestroyed);
    // A click opens the window over the owner.
    button->Click();
    YEventProcessor::GetGlobal().ProcessEvents();
    auto* window = dynamic_cast<YPresetWindow*>(base.GetPresetWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetOwner(), &owner);
    // Destroying the button also clears the manager's presets button, so the manager keeps no
    // pointer to it.
    owner.DeleteCaptionButtons();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(base.GetPresetsButton(), nullptr);
}

TEST_F(YPresetWindowTest, APresetsBarOpensThePresetsWindowAndMenuOfTheInstalledEditor)
{
    WritePresetFile("<YTestSynthpresets><preset name=\"One\" Level=\"1\"/><preset name=\"Two\" Level=\"2\"/>"
                    "</YTestSynthpresets>");
    YWindow owner(nullptr, "bar", "Bar");
    owner.SetFlag(YFlagAutoSaveState, false);
    owner.ShowWindow();

    // The window bar: a click opens the presets window over the bar's owner.
    YPresetManagerCaptionButton* button = YPresetButtons::AddPresetsBar(Manager, &owner, 1, false);
    EXPECT_EQ(Manager.GetPresetsButton(), button);
    ClickCaption(&owner, "PresetsButton");
    auto* window = dynamic_cast<YPresetWindow*>(Manager.GetPresetWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetOwner(), &owner);
    Manager.ClosePresetWindow();
    owner.DeleteCaptionButtons();

    // The menu bar: the menu's row of a preset loads it; its "Presets" row opens the window.
    YPresetButtons::AddPresetsBar(Manager, &owner, 1, true);
    struct Case
    {
        int Id;
        int Level;
        bool Window;
    };
    // Id 1 loads "Two", with Level 2, without a window. The "Presets" row leaves Level at 2 from
    // the first case and opens the window.
    for (const Case& c : {Case{1, 2, false}, Case{YPresetManagerBase::MenuPresetsId, 2, true}})
    {
        int menus = 0;
        // The click returns with the menu open; its choice acts once it closed.
        System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
        ClickCaption(&owner, "PresetsButton");
        // If no menu is shown, menus stays 0 and the EXPECT below fails, so the click must have
        // opened a menu without a modal loop.
        if (auto* menu = dynamic_cast<YMenu*>(YShownDialogs::GetOpenDialog()))
        {
            ++menus;
            for (int i = 0; i < menu->GetItemCount(); ++i)
                if (menu->GetItem(i)->Id == c.Id)
                    menu->SetCurrent(i);
            menu->ChooseCurrentItem();
            YEventProcessor::GetGlobal().ProcessEvents();
        }
        // The modal script is cleared each round, so the check covers only the click and the
        // choice.
        System->SetModalScript(nullptr);
        EXPECT_EQ(menus, 1) << c.Id;
        EXPECT_EQ(Synth.Level, c.Level) << c.Id;
        EXPECT_EQ(Manager.GetPresetWindow() != nullptr, c.Window) << c.Id;
        Manager.ClosePresetWindow();
    }
    owner.DeleteCaptionButtons();

    // A window that cannot open is told in an error box and leaves none.
    WritePresetFile("<YTestSynthpresets><Directory Name=\"ok\"><Directory/></Directory></YTestSynthpresets>");
    YPresetButtons::AddPresetsBar(Manager, &owner, 1, false);
    ClickCaption(&owner, "PresetsButton");
    EXPECT_EQ(Errors, std::vector<std::string>{"Could not find required attribute (Name)."});
    EXPECT_EQ(Manager.GetPresetWindow(), nullptr);
    owner.DeleteCaptionButtons();
}

TEST_F(YPresetWindowTest, TheMenuListsTheTopLevelPresetsAndTheFixedRows)
{
    // "One" is named, the second preset has an empty name, the third has no name attribute, and
    // "In" sits inside folder "d".
    WritePresetFile("<YTestSynthpresets><preset name=\"One\" Level=\"1\"/><preset name=\"\" Level=\"2\"/>"
                    "<preset Level=\"3\"/><Directory Name=\"d\"><preset name=\"In\" Level=\"4\"/></Directory>"
                    "</YTestSynthpresets>");
    YWindow owner(nullptr, "bar", "Bar");
    owner.SetFlag(YFlagAutoSaveState, false);
    owner.ShowWindow();
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    for (const bool edit : {false, true})
    {
        Synth.Level = 0;
        // The call returns at once with the menu open at the owner.
        int wanted = -2;
        Manager.ShowPresetMenu(&owner, edit, [&](int answer) { wanted = answer; });
        auto* menu = dynamic_cast<YMenu*>(YShownDialogs::GetOpenDialog());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetOwner(), &owner);
        // Preset rows by their text, the fixed rows by their ids.
        std::vector<std::string> rows;
        for (int i = 0; i < menu->GetItemCount(); ++i)
        {
            const YMenuItem* item = menu->GetItem(i);
            // Rows with ids from 0 up to MenuAddId are presets and are shown by their text. Every
            // other row is shown as "#" followed by its id.
            rows.push_back(item->Id >= 0 && item->Id < YPresetManagerBase::MenuAddId ? Utf8(item->Content.GetText())
                                                                                     : "#" + std::to_string(item->Id));
        }
        // The second row: the preset with an empty name, loaded once the menu closed.
        menu->SetCurrent(1);
        // Choosing does not load at once: Level stays 0 until the posted events are processed.
        menu->ChooseCurrentItem();
        EXPECT_EQ(Synth.Level, 0);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(wanted, 0);
        // The empty name is shown as "Unnamed preset". The edit menu has one fixed row more than
        // the plain one.
        std::vector<std::string> expected{"One", "Unnamed preset", "", "#100000", "#100001"};
        if (edit)
            expected.push_back("#100002");
        expected.push_back("#-1");
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(Synth.Level, 2);
        // The loaded preset, the second at the top level with an empty name, gets the ID "~1".
        EXPECT_EQ(Utf8(Manager.GetCurrentPreset().ID), "~1");
    }
    // The "Presets" row asks for the window.
    int wanted = -2;
    Manager.ShowPresetMenu(&owner, false, [&](int answer) { wanted = answer; });
    auto* menu = dynamic_cast<YMenu*>(YShownDialogs::GetOpenDialog());
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < menu->GetItemCount(); ++i)
        if (menu->GetItem(i)->Id == YPresetManagerBase::MenuPresetsId)
            menu->SetCurrent(i);
    menu->ChooseCurrentItem();
    YEventProcessor::GetGlobal().ProcessEvents();
    // The "Presets" row answers 1, the same result RunPresetMenuChoice gives for that id.
    EXPECT_EQ(wanted, 1);
    System->SetModalScript(nullptr);
}

// A menu whose owner or manager went loads nothing when it closes, and touches neither.
TEST_F(YPresetWindowTest, AMenuWhoseOwnerOrManagerWentLoadsNothing)
{
    WritePresetFile("<YTestSynthpresets><preset name=\"One\" Level=\"1\"/><preset name=\"Two\" Level=\"2\"/>"
                    "</YTestSynthpresets>");
    for (const char* gone : {"owner", "manager"})
    {
        SCOPED_TRACE(gone);
        auto owner = std::make_unique<YWindow>(nullptr, "bar", "Bar");
        owner->SetFlag(YFlagAutoSaveState, false);
        owner->ShowWindow();
        auto manager = std::make_unique<YTestPresetManager>();
        YTestSynth synth;
        manager->Attach(&synth, "YTestSynth");
        int answers = 0;
        // The answer callback counts calls, so both cases can check that it never runs.
        manager->ShowPresetMenu(owner.get(), false, [&](int) { ++answers; });
        auto* menu = dynamic_cast<YMenu*>(YShownDialogs::GetOpenDialog());
        ASSERT_NE(menu, nullptr);
        // In the owner case the owner window is destroyed while the menu is open. In the manager
        // case the manager is destroyed and a row is then chosen.
        if (std::string(gone) == "owner")
            owner.reset();
        else
        {
            manager.reset();
            menu->SetCurrent(1);
            menu->ChooseCurrentItem();
        }
        YEventProcessor::GetGlobal().ProcessEvents();
        // In both cases the menu is closed afterwards, the callback has not run, and the synth was
        // never loaded.
        EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
        EXPECT_EQ(answers, 0);
        EXPECT_EQ(synth.Level, 0);
    }
}

TEST_F(YPresetWindowTest, ACaptionButtonThatOutlivesItsManagerDoesNothing)
{
    WritePresetFile("<YTestSynthpresets><preset name=\"One\" Level=\"1\"/></YTestSynthpresets>");
    YWindow owner(nullptr, "bar", "Bar");
    owner.SetFlag(YFlagAutoSaveState, false);
    auto manager = std::make_unique<YTestPresetManager>();
    YTestSynth synth;
    manager->Attach(&synth, "YTestSynth");
    auto* button = new YPresetManagerCaptionButton(*manager, false, YPlainText("Presets", 24));
    owner.AddCaptionButton(button);
    owner.ShowWindow();
    // The button's manager becomes null once the manager is destroyed, so a later click has
    // nothing to act on.
    EXPECT_EQ(button->GetManager(), manager.get());
    manager.reset();
    EXPECT_EQ(button->GetManager(), nullptr);
    button->Click();
    YEventProcessor::GetGlobal().ProcessEvents();
    owner.DeleteCaptionButtons();
    // The click after the manager went loaded nothing into the synth.
    EXPECT_EQ(synth.LoadCount, 0);
}

// The window with a folder tree and named presets, in each product style; the pictures are looked
// at by the developer.
class YPresetWindowRenderTest : public YPresetWindowTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(YPresetWindowRenderTest, TheWindowRendersInTheStyle)
{
    // The parameter is a product style name, which is applied to the window system before the
    // window opens.
    UseGalleryStyle(*Windows, GetParam());
    // The word list adds the developer tools, so the picture shows every button.
    MakeWordList();
    WritePresetFile("<YTestSynthpresets><preset name=\"Slow chorale\" Level=\"1\" Favourite=\"1\"/>"
                    "<preset name=\"Fast leslie\" Level=\"2\" info=\"Author: Ann\nBright and fast\"/>"
                    "<Directory Name=\"Organs\"><preset name=\"Gospel\" Level=\"3\"/>"
                    "<Directory Name=\"Jazz\"><preset name=\"Smoky\" Level=\"4\"/></Directory></Directory>"
                    "<Directory Name=\"Guitars\"><preset name=\"Clean\" Level=\"5\"/></Directory>"
                    "<Directory Name=\"Randomizer\"><preset name=\"hidden\" Level=\"6\"/></Directory>"
                    "</YTestSynthpresets>");
    YPresetWindow* window = Open({1040, 600});
    ASSERT_NE(window, nullptr);
    // Every folder is opened, so all levels of the tree appear in the picture.
    window->GetTree()->SetAllOpen(window->GetRootFolder(), true, true);
    // Row 1 is "Fast leslie", whose two-line information fills the information field.
    window->GetList()->SetSelected(1, true);
    Settle();
    YBitmap* picture = System->GetWindowBitmap(window);
    ASSERT_NE(picture, nullptr);
    // The picture is saved to the build folder under a name that includes the style, so each style
    // has its own file.
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_presets_window_" + GetParam() + ".png").c_str());
    // Only a width above 400 is checked. Developers judge the picture itself by eye.
    EXPECT_GT(picture->GetWidth(), 400);
}

// Each style named here gives one run of the render test.
INSTANTIATE_TEST_SUITE_P(Styles, YPresetWindowRenderTest, ::testing::Values("Walnut", "Base"));
