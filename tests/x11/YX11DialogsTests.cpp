// The dialogs on the X window system, operated by xdotool as a user would: a value control's text
// entry and a preset's name prompt are typed into, a question is answered from the keyboard, a
// progress window's "Cancel" is confirmed, and the message boxes and the GPU panel are closed.
// Each dialog runs its modal loop on the server; a timer inside that loop starts xdotool once the
// dialog's window is mapped.
// Before the X headers, whose macros clash with names of these.
#include "foundation/core/YException.h"
#include "foundation/time/YTimer.h"
#include "gui/dialogs/YDialogs.h"
#include "gui/dialogs/YDirectoryDialog.h"
#include "gui/dialogs/YFileDialog.h"
#include "gui/dialogs/YWizardWindow.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/dialogs/YProgressWindow.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YStandardControls.h"
#include "gui/values/YValueNumber.h"
#include "presets/managers/YPresetNamePrompt.h"
#include "streams/xml/YXmlItem.h"

#include "YX11TestSupport.h"

#include <sys/wait.h>

#include <fstream>

#include <string>
#include <vector>

namespace
{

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
        Limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        Steps.Step = [this] { Step(); };
        Steps.StartTimer(10);
    }
    void TearDown() override
    {
        Steps.StopTimer();
        for (pid_t child : Launched)
            ::waitpid(child, nullptr, 0);
        YX11Test::TearDown();
    }

    // Once a window of the name is mapped, runs xdotool with the actions for that window (its id
    // replaces "%W"); each dialog name is served once.
    void OnceShown(const YString& name, const std::string& actions) { Pending.push_back({name, actions}); }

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
        // Only keeps a broken run from hanging: every modal window is cancelled.
        if (std::chrono::steady_clock::now() > Limit)
        {
            for (YControl* window : Windows->GetWindowList())
                if (window->GetFlag(YFlagModalRun))
                    System->AbortModal(window, 9);
            return;
        }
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
        std::function<bool()> ready = [] { return true; })
    {
        PendingClicks.push_back({name, controls, std::move(ready)});
    }

    struct PendingClick
    {
        YString Name;
        std::vector<const char*> Controls;
        std::function<bool()> Ready;
    };

    void ServeClicks()
    {
        for (size_t i = 0; i < PendingClicks.size(); i++)
            for (YControl* window : Windows->GetWindowList())
                if (window->GetName() == PendingClicks[i].Name && System->IsVisible(window) &&
                    !window->FindTopModalWindow() && PendingClicks[i].Ready())
                {
                    std::string command;
                    for (const char* control : PendingClicks[i].Controls)
                    {
                        YRectT<int> rect = window->FindControl(control)->GetRectInWindow();
                        command += std::string(command.empty() ? "" : " && ") + "xdotool mousemove --window " +
                                   Hex(System->GetXWindow(window)) + " " + std::to_string((rect.x1 + rect.x2) / 2) +
                                   " " + std::to_string((rect.y1 + rect.y2) / 2) + " click 1";
                    }
                    Launch(Launched, command);
                    PendingClicks.erase(PendingClicks.begin() + static_cast<long>(i));
                    return;
                }
    }

    std::chrono::steady_clock::time_point Limit;
    YDialogStepTimer Steps;
    std::vector<std::pair<YString, std::string>> Pending;
    std::vector<PendingClick> PendingClicks;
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
    ASSERT_TRUE(PumpUntil([&] { return System->IsVisible(panel.get()); }));

    OnceShown("EditDialog", "xdotool type --window %W 77 && xdotool key --window %W Return");
    YRectT<int> rect = knob->GetRectInWindow();
    Launch(Launched, "xdotool mousemove --window " + Hex(System->GetXWindow(panel.get())) + " " +
                         std::to_string(rect.x1 + 4) + " " + std::to_string((rect.y1 + rect.y2) / 2) +
                         " click --repeat 2 --delay 60 1");
    // A double click on the knob opens the text entry with the value selected.
    EXPECT_TRUE(PumpUntil([&] { return number == 77; }));
}

TEST_F(YX11DialogsTest, APresetNameTypedIntoThePromptNamesThePreset)
{
    YXmlItem preset("Preset");
    OnceShown("EditDialogMultiLine",
              "xdotool type --window %W Chorale && xdotool key --window %W Tab && xdotool type --window %W Slow && "
              "xdotool key --window %W shift+Tab Return");
    EXPECT_TRUE(YPresetNamePrompt::Ask(preset, 2, nullptr));
    EXPECT_EQ(preset.GetAttributeWithDefault("name", YString()), YString("Chorale"));
    EXPECT_EQ(preset.GetAttributeWithDefault("info", YString()), YString("Slow"));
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
        Limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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
            if (std::chrono::steady_clock::now() > Limit)
                for (YControl* window : Windows->GetWindowList())
                    System->AbortModal(window, 9);
        };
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
    ASSERT_TRUE(PumpUntil([&] { return System->IsVisible(&progress); }));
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
        if (std::chrono::steady_clock::now() > Limit)
            for (YControl* window : Windows->GetWindowList())
                System->AbortModal(window, 9);
    };
    // The operation runs until the window tells it to stop.
    YString stopped;
    int step = 0;
    bool ended = PumpUntil(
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
        });
    EXPECT_TRUE(ended);
    EXPECT_EQ(stopped, YString("Processing has been cancelled."));
}

TEST_F(YX11DialogsTest, TheBoxesAndTheGPUPanelCloseFromTheKeyboard)
{
    // Each modal window of the list is answered by its key once it is mapped; its title finds it.
    std::vector<std::pair<YString, std::string>> answers;
    Steps.Step = [&]
    {
        if (std::chrono::steady_clock::now() > Limit)
        {
            for (YControl* window : Windows->GetWindowList())
                System->AbortModal(window, 9);
            return;
        }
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
    ShowInformationDialog(YMessageContent("Saved."), nullptr, YString());
    EXPECT_TRUE(answers.empty());
    answers = {{"Error", "Return"}};
    ShowErrorDialog("Not saved.", nullptr, YString());
    EXPECT_TRUE(answers.empty());

    // The GPU panel closes on Escape without a change.
    int mode = YWindows::GPUMode;
    answers = {{"GPU settings", "Escape"}};
    EXPECT_FALSE(Windows->ShowGPUSettings(nullptr));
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
    ClickOnceShown("Directory_X11Folders", {"buttonok"},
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
