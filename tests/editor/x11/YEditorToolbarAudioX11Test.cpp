// The product's editor in a host's window on a real X server (Xvfb when no display is set), in
// both product styles, while the host's audio thread runs a steady tone through the plug-in
// without a pause: xdotool clicks through the toolbar and its menus, each window opens (found by
// its X window name) and is captured, a preset is loaded from the presets window, the slots
// switch, ABCD morphs and is cancelled, the windows close. Then the recorded blocks are checked:
// none was silent, none passed through dry and no step between neighbouring samples is more than
// eight times the largest the effect made while nothing was touched (sixteen where the width
// jumps at once). Every wait follows the editor's progress or the blocks' count; its bound
// stops a broken run.
#include "YEditorX11TestSupport.h"
#include "tests/support/YX11HostWindow.h"

#include "editor/midi/YControllerEditor.h"
#include "editor/presets/YPresetFolderTree.h"
#include "editor/presets/YPresetWindow.h"
#include "editor/settings/YChannelModeMenu.h"
#include "editor/settings/YPluginEditorWindows.h"
#include "editor/settings/YPluginSettingsMenu.h"
#include "editor/settings/YPluginSettingsWindow.h"
#include "editor/toolbar/YPluginWindowOpeners.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YStyle.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YMenu.h"
#include "module/YLibrary.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{

// The host's audio thread: a 220 Hz tone in both inputs, block after block as fast as the
// plug-in takes them through its host entry, each block's largest step between neighbouring
// output samples and whether it was silent kept by block number.
class ToneHost
{
public:
    static constexpr int BlockLength = 256;
    static constexpr size_t Capacity = size_t(1) << 21;

    explicit ToneHost(YAudioPlugin& plugin, double sampleRate)
        : Plugin(plugin), Step(2.0 * 3.14159265358979323846 * 220.0 / sampleRate), Steps(Capacity, 0.0f),
          Silent(Capacity, 0)
    {
    }
    ~ToneHost() { Stop(); }

    void Start()
    {
        Thread = std::thread([this] { Run(); });
    }
    void Stop()
    {
        Stopping = true;
        if (Thread.joinable())
            Thread.join();
    }
    int64_t GetBlocks() const { return Blocks.load(); }
    // The largest step of the blocks [first, last) that were recorded.
    float LargestStep(int64_t first, int64_t last) const
    {
        float largest = 0.0f;
        for (int64_t i = first; i < std::min<int64_t>(last, int64_t(Capacity)); ++i)
            largest = std::max(largest, Steps[size_t(i)]);
        return largest;
    }
    int64_t CountSilent(int64_t first, int64_t last) const
    {
        int64_t count = 0;
        for (int64_t i = first; i < std::min<int64_t>(last, int64_t(Capacity)); ++i)
            count += Silent[size_t(i)];
        return count;
    }

private:
    void Run()
    {
        std::vector<float> tone(BlockLength);
        double phase = 0.0;
        float lastLeft = 0.0f, lastRight = 0.0f;
        while (!Stopping)
        {
            for (float& sample : tone)
            {
                sample = float(0.25 * std::sin(phase));
                phase = std::fmod(phase + Step, 2.0 * 3.14159265358979323846);
            }
            // Interleaved stereo output of the block.
            const std::vector<float> out = RenderStereo(Plugin, tone, tone, BlockLength);
            float largest = 0.0f;
            bool silent = true;
            for (size_t i = 0; i < out.size(); i += 2)
            {
                largest = std::max({largest, std::fabs(out[i] - lastLeft), std::fabs(out[i + 1] - lastRight)});
                silent = silent && out[i] == 0.0f && out[i + 1] == 0.0f;
                lastLeft = out[i];
                lastRight = out[i + 1];
            }
            const int64_t block = Blocks.load();
            if (block < int64_t(Capacity))
            {
                Steps[size_t(block)] = largest;
                Silent[size_t(block)] = silent ? 1 : 0;
            }
            Blocks.store(block + 1);
        }
    }

    YAudioPlugin& Plugin;
    const double Step;
    // Written by the audio thread for blocks below Blocks, read by the test after them.
    std::vector<float> Steps;
    std::vector<uint8_t> Silent;
    std::atomic<int64_t> Blocks{0};
    std::atomic<bool> Stopping{false};
    std::thread Thread;
};

class YEditorToolbarAudioX11Test : public YEditorX11Test, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Host.Connection, nullptr) << "No X display.";
        YEditorX11Test::SetUp();
        // The library keeps the preset files in the test's user folder; this thread is its main
        // thread.
        YLibraryInitialize();
        YMainLoop::Stop();
        Plugin->SetHostAdapter(&Automation);
        Top = Editor().GetControl();
        PumpUntil([&] { return System->IsVisible(Top); });
    }
    void TearDown() override
    {
        if (Audio)
            Audio->Stop();
        Audio.reset();
        if (Plugin)
            Plugin->PresetManager.ClosePresetWindow();
        YEditorX11Test::TearDown();
        YLibraryFinalize();
    }
    // "Plain" runs without a style file, in the framework's own style.
    const char* GetStyleName() const override { return std::string(GetParam()) == "Plain" ? nullptr : GetParam(); }
    void* GetHostView() const override { return reinterpret_cast<void*>(Host.Id); }
    int GetBlockLength() const override { return ToneHost::BlockLength; }

    // A click in the middle of a rectangle of a window.
    std::string ClickAt(YControl* window, const YRect& rect, const char* click = "click 1")
    {
        return "xdotool " + ActAt(window, rect, click);
    }
    std::string ClickOn(YControl* window, YControl* control) { return ClickAt(window, control->GetRectInWindow()); }
    // The script that captures a window once it shows more than one colour.
    std::string Capture(const std::string& window, const std::string& name)
    {
        const std::string file = (Shots() / (std::string(GetParam()) + "." + name + ".png")).string();
        return "until [ \"$(import -window " + window + " png:- | identify -format %k -)\" -gt 1 ]; do :; done; " +
               "import -window " + window + " '" + file + "'";
    }
    void CaptureWindow(YControl* window, const std::string& name)
    {
        RunScript(Capture(Hex(System->GetXWindow(window)), name));
        EXPECT_TRUE(std::filesystem::exists(Shots() / (std::string(GetParam()) + "." + name + ".png"))) << name;
    }
    // Where the pictures go: YK_EDITOR_SHOTS when set, else the test's folder.
    std::filesystem::path Shots() const
    {
        const char* shots = std::getenv("YK_EDITOR_SHOTS");
        return shots != nullptr ? std::filesystem::path(shots) : Folder;
    }
    // The window is on the screen and carries the name.
    void ExpectShown(YControl* window, const char* name)
    {
        PumpUntil([&] { return System->IsVisible(window) && Host.Viewable(System->GetXWindow(window)); });
        EXPECT_EQ(Host.Name(System->GetXWindow(window)), name);
    }
    // A step of the run begins: its blocks and dry blocks are told apart in the checks.
    void Begin(const char* step) { Steps.push_back({step, Audio->GetBlocks(), Plugin->GetDryBlockCount()}); }
    struct Step
    {
        std::string Name;
        int64_t FirstBlock = 0;
        int64_t DryBlocks = 0;
    };
    std::vector<Step> Steps;

    // Waits until the audio thread has processed more blocks.
    void WaitForBlocks(int64_t count)
    {
        const int64_t target = Audio->GetBlocks() + count;
        PumpUntil([&] { return Audio->GetBlocks() >= target; });
    }
    int CaptionIndex(YControl* control, const char* name)
    {
        for (int i = 0; i < control->GetCaptionButtonCount(); ++i)
            if (control->GetCaptionButton(i)->GetName() == YString(name))
                return i;
        return -1;
    }
    // Clicks the editor's caption button with the pointer where the style paints the caption;
    // the plain style paints none on an embedded editor, where the button is clicked as the
    // pointer would.
    void ClickCaptionButton(const char* name)
    {
        const int index = CaptionIndex(Top, name);
        ASSERT_GE(index, 0) << name;
        const YRect rect = Top->GetStyle()->GetCaptionButtonRect(Top, index);
        const YRect client = Top->FindControl("LeftRightSplitter")->GetRectInWindow();
        if (rect.x2 > rect.x1 && rect.y2 > rect.y1 && rect.y2 < client.y1)
            RunScript(ClickAt(Top, rect));
        else
            Top->GetCaptionButton(index)->Click();
    }
    static int RowOf(YMenu& menu, int64_t id)
    {
        for (int i = 0; i < menu.GetItemCount(); ++i)
            if (menu.GetItem(i)->Id == id)
                return i;
        return -1;
    }

    YX11HostWindow Host;
    YRecordingHostAdapter Automation;
    YControl* Top = nullptr;
    std::unique_ptr<ToneHost> Audio;
};

} // namespace

TEST_P(YEditorToolbarAudioX11Test, EveryWindowOpensWhileTheAudioGoesOnWithoutAGap)
{
    const int width = FindParameter(*Plugin, "Width");
    ASSERT_GE(width, 0);
    // Slot B differs from A in width only, so that the morph moves something audible; a preset
    // in a folder of its own differs the same way.
    Plugin->SetParameter(width, false, 0.5);
    Plugin->ChangeAHPreset(1);
    Plugin->SetParameter(width, false, 0.6);
    Plugin->ChangeAHPreset(0);
    auto& presets = Plugin->PresetManager;
    presets.LoadXML();
    ASSERT_TRUE(presets.ChangePresets(
        [](YXmlItem& root)
        {
            root.AddSubItem("Directory")->SetAttribute("Name", "Toolbar run");
            return true;
        }));
    Plugin->SetParameter(width, false, 0.4);
    ASSERT_TRUE(presets.AddPreset("Narrower"));
    ASSERT_TRUE(presets.ChangePresets(
        [](YXmlItem& root)
        {
            root.FindSubItemByAttribute("preset", "name", "Narrower")
                ->SetParent(root.FindSubItemByAttribute("Directory", "Name", "Toolbar run"));
            return true;
        }));
    Plugin->SetParameter(width, false, 0.5);

    // The tone runs; the effect's own steps are measured over its first seconds.
    Audio = std::make_unique<ToneHost>(*Plugin, 44100.0);
    const int64_t dryBefore = Plugin->GetDryBlockCount();
    Audio->Start();
    PumpUntil([&] { return Audio->GetBlocks() >= 600; });
    const int64_t touched = Audio->GetBlocks();
    Begin("editor");
    CaptureWindow(Top, "editor");

    // The channel-mode menu: the current mode chosen again changes nothing.
    Begin("channel-mode menu");
    YPluginEditorWindows& windows = Editor().GetWindows();
    RunScript(ClickOn(Top, Top->FindControl("ChannelMode")));
    PumpUntil([&] { return windows.ChannelModeMenu && System->IsVisible(windows.ChannelModeMenu.get()); });
    YMenu& channels = *windows.ChannelModeMenu;
    CaptureWindow(&channels, "channelmodes");
    const int current = RowOf(channels, YChannelModeMenu::FirstId + Plugin->GetRequestedChannelMode());
    ASSERT_GE(current, 0);
    RunScript(ClickAt(&channels, channels.GetItemRect(current)));
    PumpUntil([&] { return !System->IsVisible(&channels); });
    WaitForBlocks(20);

    // The MIDI settings window, closed by its OK button.
    Begin("MIDI settings window");
    RunScript(ClickOn(Top, Top->FindControl("MIDI")));
    PumpUntil([&] { return windows.MIDISettings != nullptr; });
    YControllerEditor& midi = *windows.MIDISettings;
    ExpectShown(&midi, "MIDI settings");
    CaptureWindow(&midi, "midi");
    RunScript(ClickOn(&midi, midi.FindControl("okbutton")));
    PumpUntil([&] { return !System->IsVisible(&midi); });
    WaitForBlocks(20);

    // The settings menu from its caption button, its first row the settings window.
    Begin("settings menu and window");
    const int settingsButton = CaptionIndex(Top, "settings");
    ASSERT_GE(settingsButton, 0);
    const YRect caption = Top->GetStyle()->GetCaptionButtonRect(Top, settingsButton);
    // The plain style paints no caption bar on an embedded editor: its menu opens as the
    // toolbar's opener opens it.
    const YRect client = Top->FindControl("LeftRightSplitter")->GetRectInWindow();
    if (caption.x2 > caption.x1 && caption.y2 > caption.y1 && caption.y2 < client.y1)
        RunScript(ClickAt(Top, caption));
    else
        YPluginWindowOpeners::Open(YPluginWindowKind::SettingsMenu, *Plugin, Top, -1, false);
    PumpUntil([&] { return windows.SettingsMenu && System->IsVisible(windows.SettingsMenu.get()); });
    YMenu& settingsMenu = *windows.SettingsMenu;
    CaptureWindow(&settingsMenu, "settingsmenu");
    const int settingsRow = RowOf(settingsMenu, YPluginSettingsMenu::Settings);
    ASSERT_GE(settingsRow, 0);
    RunScript(ClickAt(&settingsMenu, settingsMenu.GetItemRect(settingsRow)));
    PumpUntil([&] { return windows.Settings != nullptr; });
    ExpectShown(windows.Settings.get(), "Settings");
    CaptureWindow(windows.Settings.get(), "settings");
    windows.Settings->CloseWindow();
    PumpUntil([&] { return !System->IsVisible(windows.Settings.get()); });
    WaitForBlocks(20);

    // The presets window from the editor's presets button: a double click on the preset loads it.
    Begin("presets window");
    ClickCaptionButton("PresetsButton");
    PumpUntil([&] { return Plugin->PresetManager.GetPresetWindow() != nullptr; });
    auto* presetWindow = dynamic_cast<YPresetWindow*>(Plugin->PresetManager.GetPresetWindow());
    ASSERT_NE(presetWindow, nullptr);
    presetWindow->SetFlag(YFlagAutoSaveState, false);
    ExpectShown(presetWindow, "Presets");
    YPresetFolder* folder = nullptr;
    for (int i = 0; i < presetWindow->GetRootFolder()->GetChildCount(); ++i)
        if (presetWindow->GetRootFolder()->GetChild(i)->Name == YString("Toolbar run"))
            folder = presetWindow->GetRootFolder()->GetChild(i);
    ASSERT_NE(folder, nullptr);
    YRect folderRect;
    ASSERT_GE(presetWindow->GetTree()->GetItemRect(folder, folderRect), 0);
    const YRect tree = presetWindow->GetTree()->GetRectInWindow();
    RunScript(ClickAt(presetWindow, {tree.x1 + folderRect.x1 + 30, tree.y1 + folderRect.y1,
                                     tree.x1 + folderRect.x1 + 30, tree.y1 + folderRect.y2}));
    PumpUntil([&] { return presetWindow->GetList()->GetItemCount() == 1; });
    CaptureWindow(presetWindow, "presets");
    YRect row = presetWindow->GetList()->GetItemRect(0);
    const YRect list = presetWindow->GetList()->GetRectInWindow();
    row = {list.x1 + row.x1, list.y1 + row.y1, list.x1 + row.x2, list.y1 + row.y2};
    DoubleClickAt(presetWindow, row);
    PumpUntil([&] { return std::fabs(Plugin->GetParameter(width) - 0.4) < 1e-6; });
    RunScript(ClickOn(presetWindow, presetWindow->FindControl("closebutton")));
    PumpUntil([&] { return Plugin->PresetManager.GetPresetWindow() == nullptr || !System->IsVisible(presetWindow); });
    WaitForBlocks(20);

    // A/B switches to the other slot and back to A, which the first switch stored while the
    // blocks ran: each switch stores the slot it leaves and loads the other one.
    Begin("A/B to B");
    RunScript(ClickOn(Top, Top->FindControl("AB")));
    PumpUntil([&] { return Plugin->GetActiveSlot() == 1; });
    WaitForBlocks(20);
    Begin("A/B back to A");
    RunScript(ClickOn(Top, Top->FindControl("AB")));
    PumpUntil([&] { return Plugin->GetActiveSlot() == 0; });
    WaitForBlocks(20);

    // ABCD: the handle dragged towards B moves the width, Cancel puts it back. The window is
    // modal, so one script opens it, captures it, drags and cancels.
    Begin("ABCD morphing");
    const double beforeMorph = Plugin->GetParameter(width);
    Automation.Sent.clear();
    const YRect morph = Top->FindControl("Morph")->GetRectInWindow();
    RunScript(ClickAt(Top, morph) +
              "; id=$(xdotool search --sync --onlyvisible --name '^ABCD morphing$' | head -n 1); " +
              Capture("$id", "abcd") + "; eval $(xdotool getwindowgeometry --shell $id); " +
              "xdotool mousemove --window $id $((WIDTH / 2)) $((HEIGHT / 3)) mousedown 1 " +
              "mousemove --window $id $((WIDTH / 2 + 20)) $((HEIGHT / 4)) " +
              "mousemove --window $id $((WIDTH - 20)) $((HEIGHT / 6)) mouseup 1; " +
              "xdotool mousemove --window $id $((WIDTH * 3 / 4)) $((HEIGHT - 12)) click 1");
    EXPECT_TRUE(std::filesystem::exists(Shots() / (std::string(GetParam()) + ".abcd.png")));
    bool morphed = false;
    for (const auto& [index, value] : Automation.Sent)
        morphed = morphed || (index == width && std::fabs(value - beforeMorph) > 0.01);
    EXPECT_TRUE(morphed);
    // The window runs no modal loop: its Cancel reaches the plug-in with a later pass of the
    // message thread than the script's last click.
    PumpUntil([&] { return std::fabs(Plugin->GetParameter(width) - beforeMorph) < 1e-9; },
              "the morph's Cancel puts the width back");
    WaitForBlocks(20);

    // The blocks of each step: none dry, none silent, no step beyond the effect's own with room
    // for the width's own jumps, far below the jump of a block that passes through dry or drops
    // out. A preset, a slot switch or a morph moves the width at once, wherever the wave stands
    // at that moment, so those steps get twice the room.
    Audio->Stop();
    Begin("end");
    ASSERT_LT(Steps.back().FirstBlock, int64_t(ToneHost::Capacity));
    const float own = Audio->LargestStep(100, touched);
    EXPECT_GT(own, 0.0f);
    EXPECT_EQ(Steps.front().DryBlocks, dryBefore);
    for (size_t i = 0; i + 1 < Steps.size(); ++i)
    {
        const Step& step = Steps[i];
        const Step& next = Steps[i + 1];
        EXPECT_EQ(Audio->CountSilent(step.FirstBlock, next.FirstBlock), 0) << step.Name;
        EXPECT_EQ(next.DryBlocks - step.DryBlocks, 0) << step.Name;
        const bool jumps =
            step.Name == "presets window" || step.Name.rfind("A/B", 0) == 0 || step.Name == "ABCD morphing";
        EXPECT_LE(Audio->LargestStep(step.FirstBlock, next.FirstBlock), (jumps ? 16.0f : 8.0f) * own)
            << step.Name << ", the effect's own step " << own;
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, YEditorToolbarAudioX11Test, ::testing::Values("Walnut", "Base", "Plain"));
