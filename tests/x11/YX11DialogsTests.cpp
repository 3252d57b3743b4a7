// The dialogs on the X window system, operated by xdotool as a user would: a value control's text
// entry and a preset's name prompt are typed into, a question is answered from the keyboard, a
// progress window's "Cancel" is confirmed, the message boxes and the GPU panel are closed, and
// every other dialog (colour editor, style configuration and wizard, vector editor, contact note,
// categorizer, GPU panel) is typed into and clicked through.
// Each dialog runs its modal loop on the server; a timer inside that loop starts xdotool once the
// dialog's window is mapped.
// Before the X headers, whose macros clash with names of these.
#include "foundation/core/YException.h"
#include "foundation/time/YTimer.h"
#include "gui/dialogs/YCategorizerDialogs.h"
#include "gui/dialogs/YColorButton.h"
#include "gui/dialogs/YDialogs.h"
#include "gui/dialogs/YDirectoryDialog.h"
#include "gui/dialogs/YFileDialog.h"
#include "gui/dialogs/YWizardWindow.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/dialogs/YNoteWindow.h"
#include "gui/dialogs/YProgressWindow.h"
#include "gui/dialogs/YStyleConfiguration.h"
#include "gui/dialogs/YStyleWizard.h"
#include "gui/dialogs/YVector2DEditor.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YPiano.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YStandardControls.h"
#include "gui/styles/YTexturedStyle.h"
#include "gui/values/YValueFrequency.h"
#include "gui/values/YValueNumber.h"
#include "presets/managers/YPresetNamePrompt.h"
#include "streams/xml/YXmlItem.h"
#include "tests/support/YLocalHTTPServer.h"

#include "YX11TestSupport.h"

#include <X11/XKBlib.h>

#include <sys/wait.h>

#include <fstream>

#include <string>
#include <vector>

namespace
{

// One step of a user's turn on a window: xdotool actions at a point of it (the centre of a named
// control, or of an item of a named selector, moved by the offset; or a control the finder
// returns, at its left end), or without a point ("%W" is the window's id).
struct YX11Act
{
    const char* Control = nullptr;
    std::string Actions;
    int Item = -1;
    YSize Offset{0, 0};
    std::function<YControl*(YControl* window)> Find = nullptr;
    // A point in window coordinates, asked for when the acts start.
    std::function<YSize(YControl* window)> Point = nullptr;
};

// Runs a step every 10 ms of the loop it is in, modal loops included.
struct YDialogStepTimer : YTimer
{
    ~YDialogStepTimer() override { StopTimer(); }
    void OnTimer() override { Step(); }
    std::function<void()> Step;
};

class YX11DialogsTest : public YX11Test
{
protected:
    void SetUp() override
    {
        YX11Test::SetUp();
        YRegisterStandardControls();
        YInstallDialogs(*Windows);
        Steps.Step = [this] { Step(); };
        Steps.StartTimer(10);
    }
    void TearDown() override
    {
        Steps.StopTimer();
        for (pid_t child : Launched)
            ::waitpid(child, nullptr, 0);
        ReleaseHeldKeys();
        YX11Test::TearDown();
    }

    // xdotool sends a key's release to the window it was given: when that window closed on the
    // press (a box on Escape), the release fails and the server keeps the key held, so that the
    // next press of that key in any later test never comes. What a test left held is released.
    void ReleaseHeldKeys()
    {
        ::Display* display = System->GetDisplay();
        char keys[32] = {};
        XQueryKeymap(display, keys);
        std::string names;
        for (int code = 8; code < 256; code++)
            if (keys[code / 8] & (1 << (code % 8)))
                if (const char* name = XKeysymToString(XkbKeycodeToKeysym(display, KeyCode(code), 0, 0)))
                    names += std::string(" ") + name;
        if (names.empty())
            return;
        std::vector<pid_t> release;
        Launch(release, "xdotool keyup" + names);
        for (pid_t child : release)
            ::waitpid(child, nullptr, 0);
    }

    // Once a window of the name is mapped, runs xdotool with the actions for that window (its id
    // replaces "%W"); each dialog name is served once.
    // A window that never shows leaves the modal run it belongs to waiting: the line written here
    // names it.
    void OnceShown(const YString& name, const std::string& actions, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE())
    {
        YSayWait("window \"" + name.ToStdString() + "\" shows for: " + actions, file, line);
        Pending.push_back({name, actions});
    }

    static void Launch(std::vector<pid_t>& launched, const std::string& command)
    {
        pid_t child = ::fork();
        if (child == 0)
        {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        launched.push_back(child);
    }

    void Step()
    {
        for (size_t i = 0; i < Pending.size(); i++)
            for (YControl* window : Windows->GetWindowList())
                if (window->GetName() == Pending[i].first && System->IsVisible(window))
                {
                    std::string actions = Pending[i].second;
                    std::string id = Hex(System->GetXWindow(window));
                    for (size_t at; (at = actions.find("%W")) != std::string::npos;)
                        actions.replace(at, 2, id);
                    Launch(Launched, actions);
                    Pending.erase(Pending.begin() + static_cast<long>(i));
                    return;
                }
        ServeClicks();
    }

    // Once a window of the name is mapped (and the condition holds), clicks the centres of its
    // named controls in turn; each entry is served once.
    void ClickOnceShown(
        const YString& name, const std::vector<const char*>& controls,
        std::function<bool()> ready = [] { return true; }, const char* file = __builtin_FILE(),
        int line = __builtin_LINE())
    {
        std::vector<YX11Act> acts;
        for (const char* control : controls)
            acts.push_back({control, "click 1"});
        ActOnceShown(name, std::move(acts), std::move(ready), file, line);
    }

    // Once a window of the name or title is mapped with no modal window above it (and the
    // condition holds), runs the acts in turn; each entry is served once.
    void ActOnceShown(
        const YString& name, std::vector<YX11Act> acts, std::function<bool()> ready = [] { return true; },
        const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        YSayWait("window \"" + name.ToStdString() + "\" shows and is ready for its acts", file, line);
        PendingActs.push_back({name, std::move(acts), std::move(ready)});
    }

    struct PendingAct
    {
        YString Name;
        std::vector<YX11Act> Acts;
        std::function<bool()> Ready;
    };

    // The xdotool command of the acts on the window.
    std::string ActCommand(YControl* window, const std::vector<YX11Act>& acts)
    {
        const std::string id = Hex(System->GetXWindow(window));
        std::string command;
        for (const YX11Act& act : acts)
        {
            std::string step = "xdotool ";
            if (act.Point)
            {
                const YSize point = act.Point(window);
                step +=
                    "mousemove --window " + id + " " + std::to_string(point.x) + " " + std::to_string(point.y) + " ";
            }
            else if (act.Find)
            {
                YControl* control = act.Find(window);
                if (!control)
                {
                    ADD_FAILURE() << "no control found in " << window->GetName().ToStdString();
                    continue;
                }
                YRectT<int> rect = control->GetRectInWindow();
                step += "mousemove --window " + id + " " + std::to_string(rect.x1 + 8) + " " +
                        std::to_string((rect.y1 + rect.y2) / 2) + " ";
            }
            else if (act.Control)
            {
                YControl* control = window->FindControl(act.Control);
                if (!control)
                {
                    ADD_FAILURE() << "no control " << act.Control << " in " << window->GetName().ToStdString();
                    continue;
                }
                YRectT<int> rect = control->GetRectInWindow();
                if (auto* selector = dynamic_cast<YSelector*>(control); selector && act.Item >= 0)
                {
                    YRect item = selector->GetItemRect(act.Item);
                    rect = {rect.x1 + item.x1, rect.y1 + item.y1, rect.x1 + item.x2, rect.y1 + item.y2};
                }
                step += "mousemove --window " + id + " " + std::to_string((rect.x1 + rect.x2) / 2 + act.Offset.x) +
                        " " + std::to_string((rect.y1 + rect.y2) / 2 + act.Offset.y) + " ";
            }
            step += act.Actions;
            for (size_t at; (at = step.find("%W")) != std::string::npos;)
                step.replace(at, 2, id);
            command += (command.empty() ? "" : " && ") + step;
        }
        return command;
    }

    // Whether a window of that name or title shows.
    bool Shows(const YString& name) const
    {
        for (YControl* window : Windows->GetWindowList())
            if ((window->GetName() == name || window->GetCaption() == name) && System->IsVisible(window))
                return true;
        return false;
    }

    void ServeClicks()
    {
        for (size_t i = 0; i < PendingActs.size(); i++)
            for (YControl* window : Windows->GetWindowList())
                if ((window->GetName() == PendingActs[i].Name || window->GetCaption() == PendingActs[i].Name) &&
                    System->IsVisible(window) && !window->FindTopModalWindow() && PendingActs[i].Ready())
                {
                    Launch(Launched, ActCommand(window, PendingActs[i].Acts));
                    PendingActs.erase(PendingActs.begin() + static_cast<long>(i));
                    return;
                }
    }

    YDialogStepTimer Steps;
    std::vector<std::pair<YString, std::string>> Pending;
    std::vector<PendingAct> PendingActs;
    std::vector<pid_t> Launched;
};

} // namespace

TEST_F(YX11DialogsTest, AValueTypedIntoTheTextEntryOfAKnobReachesItsValue)
{
    int number = 10;
    auto panel = std::make_unique<YWindow>(nullptr, "panel", "Panel");
    panel->SetFlag(YFlagAutoSaveState, false);
    auto* knob =
        new YKnob(panel.get(), "knob", new YValueNumber<int, int, 1, 0>(YLinkedValue<int>(&number), 0, 200), true);
    knob->SetMinimalClientSize({120, 40});
    (new YLayoutTop(panel.get()))->AddControl(knob);
    panel->MoveWindow(40, 30);
    panel->ShowWindow();
    PumpUntil([&] { return System->IsVisible(panel.get()); });

    OnceShown("EditDialog", "xdotool type --window %W 77 && xdotool key --window %W Return");
    YRectT<int> rect = knob->GetRectInWindow();
    DoubleClick(panel.get(), rect.x1 + 4, (rect.y1 + rect.y2) / 2);
    // A double click on the knob opens the text entry with the value selected.
    PumpUntil([&] { return number == 77; });
}

TEST_F(YX11DialogsTest, TheTextEntryOfAFrequencyShowsThePianoWhoseA4Enters440Hz)
{
    double frequency = 500;
    auto panel = std::make_unique<YWindow>(nullptr, "panel", "Panel");
    panel->SetFlag(YFlagAutoSaveState, false);
    auto* knob = new YKnob(panel.get(), "knob", new YValueFrequency(YLinkedValue<double>(&frequency), 20, 20000), true);
    knob->SetMinimalClientSize({120, 40});
    (new YLayoutTop(panel.get()))->AddControl(knob);
    panel->MoveWindow(40, 30);
    panel->ShowWindow();
    PumpUntil([&] { return System->IsVisible(panel.get()); });

    // The dialog opens with the key nearest to 500 Hz (B4) current; the user clicks A4 in the
    // lower part of the keys, then Return.
    int currentKey = -1;
    const std::string picture = (std::filesystem::path(YK_BINARY_DIR) / "tests" / "x11_frequency_piano.png").string();
    YX11Act a4;
    a4.Actions = "click 1";
    a4.Point = [&](YControl* window)
    {
        auto* piano = dynamic_cast<YPiano*>(window->FindControl("Piano"));
        EXPECT_NE(window->FindControl("NoteToFrequency"), nullptr);
        if (!piano)
            return YSize{-100, -100};
        currentKey = piano->GetValue();
        const YRect client = piano->GetClientRectangle();
        const int y = client.y1 + (client.y2 - client.y1 - 13) * 5 / 6;
        int first = -1, last = -1;
        for (int x = client.x1; x <= client.x2; x++)
            if (piano->KeyFromPoint(x, y) == 69)
                last = first < 0 ? (first = x) : x;
        EXPECT_GE(first, 0) << "A4 is out of view";
        const YSize offset = piano->GetRectInWindow().GetTopLeft();
        return YSize{offset.x + (first + last) / 2, offset.y + y};
    };
    ActOnceShown("EditDialog", {a4});
    // Once the edit shows A4's frequency, a picture of the dialog, then Return.
    std::string edited;
    ActOnceShown("EditDialog", {YX11Act{nullptr, "key --window %W Return"}},
                 [&]
                 {
                     YControl* dialog = nullptr;
                     for (YControl* window : Windows->GetWindowList())
                         if (window->GetName() == YString("EditDialog") && System->IsVisible(window))
                             dialog = window;
                     if (auto* edit = dialog ? dynamic_cast<YEdit*>(dialog->FindControl("Editor")) : nullptr)
                         edited = edit->GetText().ToStdString();
                     if (edited != "440.0000")
                         return false;
                     // The server holds the picture: the import needs nothing of this process.
                     const std::string grab =
                         "import -window " + Hex(System->GetXWindow(dialog)) + " '" + picture + "'";
                     EXPECT_EQ(std::system(grab.c_str()), 0);
                     return true;
                 });
    YRectT<int> rect = knob->GetRectInWindow();
    DoubleClick(panel.get(), rect.x1 + 4, (rect.y1 + rect.y2) / 2);
    PumpUntil([&] { return frequency == 440; });
    EXPECT_EQ(currentKey, 71);
    EXPECT_EQ(edited, "440.0000");
}

TEST_F(YX11DialogsTest, APresetNameTypedIntoThePromptNamesThePreset)
{
    YXmlItem preset("Preset");
    OnceShown("EditDialogMultiLine",
              "xdotool type --window %W Chorale && xdotool key --window %W Tab && xdotool type --window %W Slow && "
              "xdotool key --window %W shift+Tab Return");
    bool answered = false;
    YString name, information;
    YPresetNamePrompt::GetAsker()(preset, 2, nullptr,
                                  [&](const YString& newName, const YString& newInformation)
                                  {
                                      answered = true;
                                      name = newName;
                                      information = newInformation;
                                  });
    PumpUntil([&] { return answered; }, "the name prompt answers");
    EXPECT_EQ(name, YString("Chorale"));
    EXPECT_EQ(information, YString("Slow"));
}

TEST_F(YX11DialogsTest, TheQuestionBoxAnswersItsFocusedDefaultFromTheKeyboard)
{
    struct Case
    {
        unsigned defaultAnswer;
        const char* keys;
        unsigned result;
    };
    for (const Case& c : {Case{0, "Return", 4}, Case{1, "Return", 3}, Case{0, "Escape", 2}})
    {
        // The box's window is named by a serial number: it is found by its title.
        Steps.Step = [&, done = false]() mutable
        {
            if (done)
                return;
            for (YControl* window : Windows->GetWindowList())
                if (window->GetCaption() == YString("Question") && System->IsVisible(window))
                {
                    done = true;
                    Launch(Launched, "xdotool key --window " + Hex(System->GetXWindow(window)) + " " + c.keys);
                }
        };
        const YBlockingWait wait(std::string("the question box closes on ") + c.keys);
        EXPECT_EQ(ShowQuestionDialog(YMessageContent("Replace the preset?"), nullptr, c.defaultAnswer, YString()),
                  c.result)
            << c.defaultAnswer << " " << c.keys;
    }
}

TEST_F(YX11DialogsTest, AConfirmedCancelOfTheProgressWindowStopsTheOperation)
{
    YString title;
    YProgressWindow progress(YMessageContent("Converting presets"), nullptr, true, 1, title, 0, 1000, 0);
    progress.MoveWindow(60, 60);
    progress.ShowModeless();
    PumpUntil([&] { return System->IsVisible(&progress); });
    YControl* cancel = progress.FindControl("cancel");
    YRectT<int> rect = cancel->GetRectInWindow();
    Launch(Launched, "xdotool mousemove --window " + Hex(System->GetXWindow(&progress)) + " " +
                         std::to_string((rect.x1 + rect.x2) / 2) + " " + std::to_string((rect.y1 + rect.y2) / 2) +
                         " click 1");
    // The yes/no box focuses "No"; Tab back to "Yes" and Return confirm.
    Steps.Step = [&, done = false]() mutable
    {
        if (done)
            return;
        for (YControl* window : Windows->GetWindowList())
            if (window->GetCaption() == YString("Question") && System->IsVisible(window))
            {
                done = true;
                Launch(Launched, "xdotool key --window " + Hex(System->GetXWindow(window)) + " shift+Tab Return");
            }
    };
    // The operation runs until the window tells it to stop.
    YString stopped;
    int step = 0;
    PumpUntil(
        [&]
        {
            try
            {
                progress.SetProgress(0, ++step % 1000);
                return false;
            }
            catch (const YException& error)
            {
                stopped = error.GetMessage();
                return true;
            }
        },
        "the confirmed cancel stops the operation");
    EXPECT_EQ(stopped, YString("Processing has been cancelled."));
}

TEST_F(YX11DialogsTest, TheBoxesAndTheGPUPanelCloseFromTheKeyboard)
{
    // Each modal window of the list is answered by its key once it is mapped; its title finds it.
    std::vector<std::pair<YString, std::string>> answers;
    Steps.Step = [&]
    {
        for (size_t i = 0; i < answers.size(); i++)
            for (YControl* window : Windows->GetWindowList())
                if (window->GetCaption() == answers[i].first && System->IsVisible(window))
                {
                    Launch(Launched,
                           "xdotool key --window " + Hex(System->GetXWindow(window)) + " " + answers[i].second);
                    answers.erase(answers.begin() + static_cast<long>(i));
                    return;
                }
    };
    answers = {{"Information", "Return"}};
    YSayWait("the information box closes on Return", __FILE__, __LINE__);
    // The boxes show without a loop of their own: the test's loop serves them until they close.
    ShowInformationDialog(YMessageContent("Saved."), nullptr, YString());
    PumpUntil([&] { return answers.empty() && !Shows("Information"); }, "the information box closes");
    answers = {{"Error", "Return"}};
    YSayWait("the error box closes on Return", __FILE__, __LINE__);
    ShowErrorDialog("Not saved.", nullptr, YString());
    PumpUntil([&] { return answers.empty() && !Shows("Error"); }, "the error box closes");

    // The GPU panel closes on Escape without a change.
    int mode = YWindows::GPUMode;
    answers = {{"GPU settings", "Escape"}};
    YSayWait("the GPU panel closes on Escape", __FILE__, __LINE__);
    // The panel shows without a loop of its own too: the test's loop serves it until it closes.
    int changed = -1;
    Windows->ShowGPUSettings(nullptr, [&](bool answer) { changed = answer ? 1 : 0; });
    PumpUntil([&] { return changed >= 0; }, "the GPU panel closes");
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(YWindows::GPUMode, mode);
}

TEST_F(YX11DialogsTest, TheFileDialogSavesUnderTheTypedNameWithTheFiltersExtension)
{
    std::filesystem::create_directories(Folder / "presets");
    const YString root = YString::InitCopy((Folder / "presets").c_str());
    const YFileFilterList presets = {YFileFilter::Make("Preset files", "ypresets")};
    OnceShown("File_X11Save", "xdotool type --window %W Chorale && xdotool key --window %W Return");
    YString path;
    ASSERT_TRUE(YChooseFile(nullptr, "X11Save", true, "Save preset", &presets, root, path));
    EXPECT_EQ(path, root + "/Chorale.ypresets");
}

TEST_F(YX11DialogsTest, TheDirectoryDialogCreatesAFolderAndChoosesIt)
{
    std::filesystem::create_directories(Folder / "presets");
    const YString root = YString::InitCopy((Folder / "presets").c_str());
    // "Create" asks for the name in the text entry; the new folder is selected, then "Ok" chooses it.
    OnceShown("EditDialog", "xdotool type --window %W Organs && xdotool key --window %W Return");
    ClickOnceShown("Directory_X11Folders", {"create"});
    ClickOnceShown("Directory_X11Folders", {"okbutton"},
                   [&] { return std::filesystem::is_directory(Folder / "presets/Organs"); });
    YString path;
    bool chosen = YChooseDirectory(nullptr, "X11Folders", "Choose a folder", root, path);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(path, root + "/Organs");
}

TEST_F(YX11DialogsTest, TheWizardIsWalkedToItsFinishByClicks)
{
    YWizardWindow wizard(nullptr, "X11Wizard", "Wizard");
    wizard.SetFlag(YFlagAutoSaveState, false);
    for (const char* title : {"First", "Second", "Third"})
        wizard.AddPage(YMessageContent(title));
    wizard.CreatePages(true);
    // One click a page, each after the last one turned the page.
    for (int page = 0; page < 3; page++)
        ClickOnceShown("X11Wizard", {"Next"}, [&wizard, page] { return wizard.GetCurrentPage() == page; });
    EXPECT_EQ(wizard.ShowModal(nullptr), 1);
    EXPECT_EQ(wizard.GetCurrentPage(), 2);
}

TEST_F(YX11DialogsTest, EachDialogTakesWhatTheUserTypesAndClicks)
{
    // The product's style, whose configuration and wizard change it.
    auto owned = std::make_unique<YTexturedStyle>();
    owned->SetStylesFolder(YString(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles"));
    YXmlItem styleSettings("StyleConfiguration");
    styleSettings.SetAttribute("Style", "Walnut");
    owned->LoadSettings(styleSettings);
    owned->LoadStyleDefinition(Windows.get());
    YTexturedStyle& style = *owned;
    Windows->SetDefaultStyle(std::move(owned));

    // A colour editor's hexadecimal text replaced by the typed colour, then "Ok".
    const YColor typed(0x33, 0x66, 0x99, 0xFF);
    const std::vector<YX11Act> typeColor = {{"hex", "click 1"},
                                            {nullptr, "key --window %W End"},
                                            {nullptr, "key --window %W --repeat 10 BackSpace"},
                                            {nullptr, "type --window %W 336699"},
                                            {nullptr, "key --window %W Return"},
                                            {"buttonok", "click 1"}};
    // A window closed without a modal loop may stay until the next one shows: only an open one counts.
    auto shown = [&](const char* name)
    {
        for (YControl* window : Windows->GetWindowList())
            if (window->GetName() == YString(name) && window->GetFlag(YFlagOpen))
                return true;
        return false;
    };

    struct Case
    {
        const char* dialog;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"colour select button",
         [&]
         {
             YColor bound(255, 0, 0, 255);
             auto panel = std::make_unique<YWindow>(nullptr, "X11Colors", "Colors");
             panel->SetFlag(YFlagAutoSaveState, false);
             auto* button = new YColorSelectButton(panel.get(), "swatch", YLinkedValue<YColor>(&bound));
             button->SetMinimalClientSize({80, 30});
             (new YLayoutTop(panel.get()))->AddControl(button);
             panel->MoveWindow(40, 30);
             panel->ShowWindow();
             ActOnceShown("X11Colors", {{"swatch", "click 1"}});
             ActOnceShown("swatchEditor", typeColor);
             PumpUntil([&] { return bound == typed && !shown("swatchEditor"); });
             EXPECT_EQ(button->GetColor(), typed);
         }},
        {"style configuration",
         [&]
         {
             // A main colour through its button's colour editor, then "ok".
             ActOnceShown("YBaseStyleConfiguration", {{"maincoloreditor1", "click 1"}});
             ActOnceShown("maincoloreditor1Editor", typeColor);
             ActOnceShown("YBaseStyleConfiguration", {{"ok", "click 1"}},
                          [&] { return style.GetMainColor(1) == typed && !shown("maincoloreditor1Editor"); });
             int applied = -1;
             YTexturedStyleConfiguration::Show(style, nullptr, [&](bool answer) { applied = answer ? 1 : 0; });
             PumpUntil([&] { return applied >= 0; }, "the style configuration closes");
             EXPECT_EQ(applied, 1);
             EXPECT_EQ(style.GetMainColor(1), typed);
         }},
        {"style wizard",
         [&]
         {
             YStyleWizard wizard("StyleWizard");
             auto onPage = [&wizard](int page) { return [&wizard, page] { return wizard.GetCurrentPage() == page; }; };
             ActOnceShown("StyleWizard", {{"Next", "click 1"}}, onPage(0));
             ActOnceShown("StyleWizard", {{"Next", "click 1"}}, onPage(1));
             ActOnceShown("StyleWizard", {{"ResizeSelector", "click 1", 6}}, onPage(2));
             ActOnceShown("StyleWizard", {{"Next", "click 1"}},
                          [&] { return wizard.GetCurrentPage() == 2 && style.GetResizeX() == 1.8; });
             ActOnceShown("StyleWizard", {{"Next", "click 1"}}, onPage(3));
             ActOnceShown("StyleWizard", {{"Next", "click 1"}}, onPage(4));
             EXPECT_EQ(wizard.ShowModal(nullptr), 1);
             EXPECT_DOUBLE_EQ(style.GetResizeX(), 1.8);
             EXPECT_DOUBLE_EQ(style.GetResizeY(), 1.8);
             YXmlItem normal("StyleConfiguration");
             style.SaveSettings(normal);
             normal.SetAttribute("ResizeX", "1");
             normal.SetAttribute("ResizeY", "1");
             style.LoadSettings(normal);
             style.LoadStyleDefinition(Windows.get());
         }},
        {"vector editor",
         [&]
         {
             YVector2DEditor::Pair direction{1.0, 0.0};
             auto panel = std::make_unique<YWindow>(nullptr, "X11Vector", "Direction");
             panel->SetFlag(YFlagAutoSaveState, false);
             auto* editor = new YVector2DEditor(panel.get(), "vector", YLinkedValue<YVector2DEditor::Pair>(&direction));
             editor->SetMinimalClientSize({120, 120});
             (new YLayoutTop(panel.get()))->AddControl(editor);
             panel->MoveWindow(40, 30);
             panel->ShowWindow();
             // A click above the centre points the vector up (y grows downwards).
             ActOnceShown("X11Vector", {{"vector", "click 1", -1, {0, -40}}});
             PumpUntil([&] { return direction.y < -0.99; });
             EXPECT_NEAR(direction.x, 0.0, 0.01);
         }},
        {"contact note",
         [&]
         {
             YLocalHTTPServer server;
             ASSERT_TRUE(server.Started());
             YNoteEndpoint endpoint{
                 YString::InitCopy(server.URL("/submitnoteprog.php").substr(std::string("http://").size()).c_str()), 7};
             // One day for the server and the window, whatever the clock says when the note is sent.
             const YNoteEndpoint::FixedDay day(20000);
             server.SetFile("note.check", endpoint.MakeCheckText(20000).ToStdString());
             ActOnceShown("note", {{"email", "click 1"},
                                   {nullptr, "type --window %W me@example.org"},
                                   {"text", "click 1"},
                                   {nullptr, "type --window %W 'Lovely horn.'"},
                                   {"okbutton", "click 1"}});
             ActOnceShown("Information", {{nullptr, "key --window %W Return"}});
             RunContactNote(nullptr, "YKestrane", endpoint, YMessageContent("Tell us what you think."));
             // The outcome's box shows without a loop of its own.
             PumpUntil([&] { return PendingActs.empty() && !Shows("Information"); }, "the outcome's box closes");
             auto requests = server.Requests();
             ASSERT_EQ(requests.size(), 1u);
             EXPECT_EQ(requests[0].Body.rfind("email=me%40example%2Eorg&text=Lovely%20horn%2E&subject=", 0), 0u)
                 << requests[0].Body;
         }},
        {"categorizer save dialog",
         [&]
         {
             std::filesystem::create_directories(Folder / "catalogue");
             YCategorizer catalogue;
             catalogue.SetFolder(YString::InitCopy((Folder / "catalogue").c_str()));
             catalogue.GetFileFilters().push_back(YFileFilter::Make("Presets", "ypreset"));
             YCategorizer::Category kind;
             kind.Name = "Style";
             for (const char* value : {"Jazz", "Rock", "Gospel"})
                 kind.ValueNames.Add(value);
             kind.ValueKeys = kind.ValueNames;
             catalogue.AddCategory(kind);
             YCategorizerMasks masks;
             YCategorizerItemInfo info;
             ActOnceShown("File_Categorized", {{"Rock", "click 1"},
                                               {"Author", "click 1"},
                                               {nullptr, "type --window %W Ada"},
                                               {"filename", "click 1"},
                                               {nullptr, "type --window %W Ballad"},
                                               {"ok", "click 1"}});
             YCategorizerSaveDialog dialog("Categorized", "Save active preset", catalogue, masks, &info);
             ASSERT_EQ(dialog.ShowModal(nullptr), static_cast<int>(YModalValue::Ok));
             EXPECT_EQ(masks.Masks[0], 2u);
             EXPECT_EQ(info.Author, YString("Ada"));
             YXmlItem element("settings");
             dialog.Save(element);
             EXPECT_GE(catalogue.FindItem("Ballad.ypreset"), 0);
             EXPECT_TRUE(std::filesystem::exists(Folder / "catalogue/Ballad.ypreset"));
         }},
        {"GPU settings panel",
         [&]
         {
             // "Basic GPU acceleration", the second box, then "Close"; the change is told and kept.
             auto basic = [](YControl* window) -> YControl*
             {
                 int seen = 0;
                 for (YControl* child : window->GetChildren())
                     if (dynamic_cast<YCheckBoxWithInfo*>(child) && seen++ == 1)
                         return child;
                 return nullptr;
             };
             YX11Act choose;
             choose.Actions = "click 1";
             choose.Find = basic;
             ActOnceShown("GPU", {choose, {"buttonclose", "click 1"}});
             ActOnceShown("Information", {{nullptr, "key --window %W Return"}});
             int answered = -1;
             Windows->ShowGPUSettings(nullptr, [&](bool answer) { answered = answer ? 1 : 0; });
             PumpUntil([&] { return answered >= 0 && PendingActs.empty() && !Shows("Information"); },
                       "the change's box closes");
             const bool changed = answered == 1;
             const int mode = YWindows::GPUMode;
             // Later windows of this run keep drawing by software.
             YWindows::GPUMode = 0;
             EXPECT_TRUE(changed);
             EXPECT_EQ(mode, 2);
             YXmlItem stored("GPU");
             stored.LoadFromFile(Windows->GetGPUSettingsPath());
             EXPECT_EQ(stored.GetAttributeWithDefault("Enable", YString()), YString("2"));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dialog);
        c.run();
        EXPECT_TRUE(PendingActs.empty());
        PendingActs.clear();
    }
}
