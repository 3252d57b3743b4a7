// The settings window, the settings menu and the channel-mode menu of the product's editor: the
// protection choices and the switches reach the plug-in and the configuration files, the menus
// hold their rows and run the chosen command once they have closed, and blocks keep running
// without allocating; pictures in both product styles.
#include "YEditorWindowsTestSupport.h"

#include "editor/settings/YChannelModeMenu.h"
#include "editor/settings/YPluginEditorWindows.h"
#include "editor/settings/YPluginSettingsMenu.h"
#include "editor/settings/YPluginSettingsWindow.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/dialogs/YColorButton.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YSelector.h"
#include "gui/styles/YBaseStyle.h"
#include "foundation/threads/YMainLoop.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "plugin/base/YChannelModes.h"
#include "plugin/config/YAudioPluginConfiguration.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"
#include "tests/support/YLocalHTTPServer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

class YPluginSettingsTest : public YEditorWindowsTest
{
protected:
    void SetUp() override
    {
        YEditorWindowsTest::SetUp();
        Editor().GetWindows().OnChannelModeShown.AddHandler(&Log, &Recorder::OnShown);
    }

    YPluginSettingsWindow& OpenSettings()
    {
        YPluginSettingsWindow& window = YPluginSettingsMenu::ShowSettingsWindow(Editor());
        Deliver();
        return window;
    }
    // A click in the middle of a control of a window, or shifted to the right by dx.
    void Click(YControl* window, YControl* control, int dx = 0)
    {
        const YRect rect = control->GetRectInWindow();
        const int x = (rect.x1 + rect.x2) / 2 + dx, y = (rect.y1 + rect.y2) / 2;
        System->InjectMouse(window, YMsgLeftDown, x, y);
        System->InjectMouse(window, YMsgLeftUp, x, y);
        Deliver();
    }
    static YAudioPluginConfiguration Configuration() { return YAudioPluginConfiguration::ForModule(*YGetModule()); }
    std::vector<int> CheckedProtection(YPluginSettingsWindow& window)
    {
        std::vector<int> checked;
        for (int i = 0; i < YPluginSettingsWindow::ProtectionCount; ++i)
            if (window.GetProtectionBox(i)->GetState() == YCheckOn)
                checked.push_back(i);
        return checked;
    }
    // An attribute of the plug-in's stored state.
    YString StoredAttribute(const char* name)
    {
        YXmlItem state("settings");
        YXMLStoreContext context{true, &state};
        Plugin->Store(context);
        return state.GetAttributeWithDefault(name, "");
    }
    // The rows of a menu as "id caption", separators left out.
    static std::vector<std::string> Rows(YMenu& menu)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < menu.GetItemCount(); ++i)
            if (menu.GetItem(i)->Enabled)
                rows.push_back(std::to_string(menu.GetItem(i)->Id) + " " + menu.GetItem(i)->Text.ToStdString());
        return rows;
    }
    void Choose(YMenu& menu, int64_t id)
    {
        for (int i = 0; i < menu.GetItemCount(); ++i)
            if (menu.GetItem(i)->Id == id)
                menu.SetCurrent(i);
        menu.ChooseCurrentItem();
        Deliver();
    }

    struct Recorder : YEventTarget
    {
        ~Recorder() override { RemoveAllHandlers(); }
        void OnShown(YOnNotifyParams*) { ++Shown; }
        int Shown = 0;
    };
    Recorder Log;
};

} // namespace

TEST_F(YPluginSettingsTest, TheProtectionBoxesChooseTheLongestSubBlock)
{
    YStoreValue(Plugin->ModulationBlockSize, 256);
    YPluginSettingsWindow& window = OpenSettings();
    EXPECT_EQ(CheckedProtection(window), std::vector<int>{1});
    const int32_t sizes[] = {2048, 256, 32, 8, 1};
    for (int i : {4, 0, 2, 3, 1})
    {
        Click(&window, window.GetProtectionBox(i));
        EXPECT_EQ(Plugin->ModulationBlockSize, sizes[i]) << i;
        EXPECT_EQ(CheckedProtection(window), std::vector<int>{i});
    }
    // A click on the checked box keeps it.
    Click(&window, window.GetProtectionBox(1));
    EXPECT_EQ(CheckedProtection(window), std::vector<int>{1});
    EXPECT_EQ(Plugin->ModulationBlockSize, 256);
    // The choice travels with the plug-in's state.
    Click(&window, window.GetProtectionBox(2));
    EXPECT_EQ(StoredAttribute("MaxLFOBlockSize"), YString("32"));
}

// Each protection, "Extreme" included, is still checked after the state went out and came back.
TEST_F(YPluginSettingsTest, EveryProtectionSurvivesAStateReload)
{
    for (int i = 0; i < YPluginSettingsWindow::ProtectionCount; ++i)
    {
        YPluginSettingsWindow& window = OpenSettings();
        Click(&window, window.GetProtectionBox(i));
        YMemoryStream chunk;
        Plugin->SaveState(chunk);
        Click(&window, window.GetProtectionBox(i == 1 ? 0 : 1));
        ASSERT_TRUE(Plugin->LoadState(chunk.GetBuffer().GetData(), chunk.GetSize())) << i;
        EXPECT_EQ(Plugin->ModulationBlockSize, YPluginSettingsWindow::ProtectionBlockSizes[i]) << i;
        EXPECT_EQ(CheckedProtection(OpenSettings()), std::vector<int>{i}) << i;
    }
}

// The protection boxes are a radio group: a click on the checked box, or Space on it, keeps it
// checked and the size chosen.
TEST_F(YPluginSettingsTest, TheCheckedProtectionStaysCheckedWhenClickedOrToggledAgain)
{
    YPluginSettingsWindow& window = OpenSettings();
    YCheckBox* box = window.GetProtectionBox(2);
    Click(&window, box, -20);
    ASSERT_EQ(CheckedProtection(window), std::vector<int>{2});
    // Apart from the first click, so that the two are no double click.
    Click(&window, box, 20);
    EXPECT_EQ(CheckedProtection(window), std::vector<int>{2});
    EXPECT_EQ(Plugin->ModulationBlockSize, 32);
    box->SetFocus();
    System->InjectKey(&window, YKeySpace, ' ');
    Deliver();
    EXPECT_EQ(CheckedProtection(window), std::vector<int>{2});
    EXPECT_EQ(Plugin->ModulationBlockSize, 32);
    EXPECT_EQ(window.GetProtectionGroup().GetChosen(), box);
}

TEST_F(YPluginSettingsTest, ASizeOutsideTheChoicesChecksNoBoxUntilOneIsClicked)
{
    YStoreValue(Plugin->ModulationBlockSize, 100);
    YPluginSettingsWindow& window = OpenSettings();
    EXPECT_TRUE(CheckedProtection(window).empty());
    Click(&window, window.GetProtectionBox(3));
    EXPECT_EQ(CheckedProtection(window), std::vector<int>{3});
    EXPECT_EQ(Plugin->ModulationBlockSize, 8);
}

TEST_F(YPluginSettingsTest, TheSwitchesReachThePlugInAndTheConfigurationFiles)
{
    // The configuration files are the module's; this thread stays the main thread.
    YLibraryInitialize();
    YMainLoop::Stop();
    ASSERT_NE(YGetModule(), nullptr);
    Configuration().SetConfirmationEnabled(true);
    YAudioPluginConfiguration::SetTabletMode(false);
    Plugin->SetSampleAccurateEvents(true);
    YPluginSettingsWindow& window = OpenSettings();
    EXPECT_EQ(window.GetConfirmationsBox()->GetState(), YCheckOn);
    EXPECT_EQ(window.GetSampleAccurateEventsBox()->GetState(), YCheckOn);
    EXPECT_EQ(window.GetTabletModeBox()->GetState(), YCheckOff);

    Click(&window, window.GetConfirmationsBox());
    EXPECT_FALSE(Configuration().IsConfirmationEnabled());
    Click(&window, window.GetTabletModeBox());
    EXPECT_TRUE(YAudioPluginConfiguration::GetTabletMode());
    EXPECT_EQ(Configuration().GetPluginInteger("TabletMode", 0), 1);
    // The exchange switch also gives the preset manager its endpoint, or takes it away.
    Click(&window, window.GetOnlinePresetExchangeBox());
    EXPECT_EQ(Configuration().GetPluginInteger("OnlinePresetExchange", 0), 1);
    EXPECT_EQ(Plugin->PresetManager.GetExchangeAddress(), Configuration().GetOnlineExchangeAddress());
    EXPECT_FALSE(Plugin->PresetManager.GetExchangeAddress().IsEmpty());
    Click(&window, window.GetOnlinePresetExchangeBox());
    EXPECT_EQ(Configuration().GetPluginInteger("OnlinePresetExchange", 1), 0);
    EXPECT_TRUE(Plugin->PresetManager.GetExchangeAddress().IsEmpty());
    Click(&window, window.GetSampleAccurateEventsBox());
    EXPECT_FALSE(Plugin->HasSampleAccurateEvents());
    EXPECT_EQ(StoredAttribute("SampleAccurateEvents"), YString("0"));

    // A window built again reads the switches as they are now.
    YPluginSettingsWindow& again = OpenSettings();
    EXPECT_EQ(again.GetConfirmationsBox()->GetState(), YCheckOff);
    EXPECT_EQ(again.GetTabletModeBox()->GetState(), YCheckOn);
    EXPECT_EQ(again.GetSampleAccurateEventsBox()->GetState(), YCheckOff);
    YAudioPluginConfiguration::SetTabletMode(false);
    YLibraryFinalize();
}

TEST_F(YPluginSettingsTest, BlocksKeepRunningWithoutAllocatingWhileTheSettingsChange)
{
    YPluginSettingsWindow& window = OpenSettings();
    CountBlockAllocations();
    for (int i = 0; i < YPluginSettingsWindow::ProtectionCount; ++i)
    {
        Click(&window, window.GetProtectionBox(i));
        EXPECT_EQ(CountBlockAllocations(), 0) << i;
    }
    Click(&window, window.GetSampleAccurateEventsBox());
    EXPECT_EQ(CountBlockAllocations({YMIDIMessage{0xB0, 1, 64, 0}}), 0);
}

TEST_F(YPluginSettingsTest, ClosingTheSettingsWindowShowsTheChannelModeAgain)
{
    YPluginSettingsWindow& window = OpenSettings();
    EXPECT_EQ(Log.Shown, 0);
    window.Close();
    Deliver();
    EXPECT_EQ(Log.Shown, 1);
}

TEST_F(YPluginSettingsTest, TheChannelModeMenuOffersEveryStereoModeAndSwitchesToTheChosenOne)
{
    YMenu& menu = YChannelModeMenu::Show(Editor());
    Deliver();
    ASSERT_EQ(menu.GetItemCount(), 11);
    for (int i = 0; i < 11; ++i)
    {
        EXPECT_EQ(menu.GetItem(i)->Id, 100 + i);
        EXPECT_EQ(menu.GetItem(i)->Text, YString(YChannelModes::GetInfo(i).MidSideName)) << i;
    }
    EXPECT_EQ(menu.GetItem(3)->Text, YString("Mid"));
    EXPECT_EQ(menu.GetName(), YString("ChannelModeMenu"));
    // The requested mode is the one checked row.
    EXPECT_TRUE(menu.HasItemChecks());
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(menu.GetItem(i)->CheckState, i == Plugin->GetRequestedChannelMode() ? 1 : 0) << i;

    Choose(menu, 106);
    EXPECT_EQ(Plugin->GetRequestedChannelMode(), 6);
    EXPECT_EQ(Plugin->GetProcessingChannels().ChannelMode, 6);
    EXPECT_EQ(Log.Shown, 1);
    EXPECT_EQ(StoredAttribute("ChannelMode"), YString(YChannelModes::GetName(6)));
}

// The current mode chosen again sets nothing up: a tone goes on through the choice as if there
// had been none.
TEST_F(YPluginSettingsTest, TheCurrentChannelModeChosenAgainLeavesTheAudioRunning)
{
    std::vector<float> tone(8192);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.25 * std::sin(2.0 * 3.14159265358979323846 * 220.0 * double(i) / 44100.0));
    const std::vector<float> first(tone.begin(), tone.begin() + 4096), second(tone.begin() + 4096, tone.end());
    const std::vector<float> before = RenderStereo(*Plugin, first, first, 256);
    YMenu& menu = YChannelModeMenu::Show(Editor());
    Deliver();
    Choose(menu, YChannelModeMenu::FirstId + Plugin->GetRequestedChannelMode());
    EXPECT_EQ(Log.Shown, 1);
    const std::vector<float> after = RenderStereo(*Plugin, second, second, 256);
    // Interleaved stereo: the largest step of the first render's second half, then the steps across
    // the choice.
    float own = 0.0f;
    for (size_t i = before.size() / 2 + 2; i < before.size(); ++i)
        own = std::max(own, std::fabs(before[i] - before[i - 2]));
    ASSERT_GT(own, 0.0f);
    for (size_t channel = 0; channel < 2; ++channel)
        EXPECT_LE(std::fabs(after[channel] - before[before.size() - 2 + channel]), 2.0f * own) << channel;
    for (size_t i = 2; i < 512; ++i)
        EXPECT_LE(std::fabs(after[i] - after[i - 2]), 2.0f * own) << i;
}

TEST_F(YPluginSettingsTest, AChannelModeMenuClosedWithoutAChoiceChangesNothing)
{
    YMenu& first = YChannelModeMenu::Show(Editor());
    Deliver();
    first.Close();
    Deliver();
    EXPECT_EQ(Plugin->GetRequestedChannelMode(), 0);
    EXPECT_EQ(Log.Shown, 0);
    // Opening again leaves one menu.
    YChannelModeMenu::Show(Editor());
    YChannelModeMenu::Show(Editor());
    int menus = 0;
    for (YControl* window : Windows->GetWindowList())
        menus += window->GetName() == YString("ChannelModeMenu") ? 1 : 0;
    EXPECT_EQ(menus, 1);
}

TEST_F(YPluginSettingsTest, TheSettingsMenuHoldsItsCommandsAndRunsTheChosenOneAfterClosing)
{
    YMenu& menu = YPluginSettingsMenu::Show(Editor());
    Deliver();
    EXPECT_EQ(menu.GetName(), YString("MixerModeMenu"));
    const std::vector<std::string> expected = {"20 Settings",
                                               "22 Set default settings",
                                               "21 Set default editor size",
                                               "23 Reset default editor size and style",
                                               "1 Style",
                                               "3 Style wizard",
                                               "4 Random style",
                                               "30 Sliders",
                                               "31 Knobs",
                                               "32 Buttons",
                                               "52 Enable keyboard input",
                                               "50 GPU acceleration settings",
                                               "51 CPU benchmark"};
    EXPECT_EQ(Rows(menu), expected);
    // Closed without a choice: no command.
    menu.Close();
    Deliver();
    EXPECT_EQ(Editor().GetWindows().Settings, nullptr);
    // "Settings" opens the settings window once the menu has closed.
    Choose(YPluginSettingsMenu::Show(Editor()), YPluginSettingsMenu::Settings);
    ASSERT_NE(Editor().GetWindows().Settings, nullptr);
    EXPECT_TRUE(System->IsVisible(Editor().GetWindows().Settings.get()));
}

TEST_F(YPluginSettingsTest, KeyboardInputTogglesAndIsSavedEachTime)
{
    int shown = 0;
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    const bool before = Windows->EnablePluginKeyboardInput;
    for (int round = 0; round < 2; ++round)
    {
        YPluginSettingsMenu::Run(Editor(), YPluginSettingsMenu::KeyboardInput);
        shown += YCloseShownDialogs();
        EXPECT_EQ(Windows->EnablePluginKeyboardInput, round == 0 ? !before : before);
        YXmlItem saved;
        ASSERT_TRUE(saved.LoadFromFile(Windows->GetGPUSettingsPath()));
        EXPECT_EQ(saved.GetAttributeWithDefault("EnablePluginKeyboardInput", "").ToInteger() != 0,
                  Windows->EnablePluginKeyboardInput);
    }
    EXPECT_EQ(shown, 2);
    System->SetModalScript(nullptr);
}

// "Exchange now!" tells how many presets the exchange added in a box over the settings window,
// which goes with the window and the editor.
TEST_F(YPluginSettingsTest, TheExchangesNewPresetsAreToldOverTheSettingsWindow)
{
    const YScopedTestLibrary library(Folder);
    YLocalHTTPServer server;
    ASSERT_TRUE(server.Started());
    // The server offers one preset, as hexadecimal text of the plain tree, and takes the own ones.
    std::string hex;
    for (const unsigned char c : std::string("<presets><preset name=\"Fresh\" ExchangeIndex=\"5\"/></presets>"))
    {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", c);
        hex += digits;
    }
    hex += "\n";
    server.SetReply("receive", "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(hex.size()) + "\r\n\r\n" + hex);
    server.SetReply("send", "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nok\r\n");
    const YString global = YGetModule()->GetDataPath_File_User("GlobalConfiguration.xml", true);
    const YRemoveAtEnd removeGlobal{global.ToStdString()};
    std::ofstream(global.ToStdString()) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration "
                                           "OnlinePresetExchangeAddress=\""
                                        << server.URL("/yonlinepresetexchange.php") << "\"/>\n";
    YPluginSettingsWindow& window = OpenSettings();
    Click(&window, window.FindControl("onlinepresetexchangenow"));
    // The box shows over the settings window without a loop.
    YControl* box = YShownDialogs::GetOpenDialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCaption().ToStdString(), "Information");
    EXPECT_EQ(box->GetOwner(), &window);
    EXPECT_EQ(YCloseShownDialogs(), 1);
}

// ---- Pictures ----

namespace
{
class YPluginSettingsPictureTest : public YPluginSettingsTest, public ::testing::WithParamInterface<const char*>
{
protected:
    const char* GetStyleName() const override { return GetParam(); }
    void Save(YControl* window, const char* what)
    {
        Deliver();
        const YBitmap* picture = System->GetWindowBitmap(window);
        ASSERT_NE(picture, nullptr) << what;
        EXPECT_GT(picture->GetWidth(), 100) << what;
        picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/" + what + "_" + GetParam() + ".png").c_str());
    }
};
} // namespace

TEST_P(YPluginSettingsPictureTest, TheWindowAndTheMenusArePaintedInTheStyle)
{
    Save(&OpenSettings(), "pluginsettings");
    Save(&YChannelModeMenu::Show(Editor()), "channelmodemenu");
    Save(&YPluginSettingsMenu::Show(Editor()), "pluginsettingsmenu");
}

TEST_P(YPluginSettingsPictureTest, TheStyleCommandOpensTheStyleConfigurationAndSavesAnAcceptedChange)
{
    auto* style = dynamic_cast<YBaseStyle*>(Windows->GetDefaultStyle());
    ASSERT_NE(style, nullptr);
    const YColor chosen(0x22, 0x66, 0xAA, 0xFF);
    std::vector<std::string> shown;
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    // The command returns with the window open over the editor; the change is saved when it closes.
    YPluginSettingsMenu::Run(Editor(), YPluginSettingsMenu::Style);
    YControl* window = YShownDialogs::GetOpenDialog();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetOwner(), Editor().GetControl()->GetWindow());
    shown.push_back(window->GetName().ToStdString());
    auto* button = dynamic_cast<YColorButton*>(window->FindControl("maincoloreditor1"));
    ASSERT_NE(button, nullptr);
    button->SetColor(YLinkedValue<YColor>(chosen));
    button->PostOnChange();
    Deliver();
    window->EndModal(1);
    Deliver();
    System->SetModalScript(nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"YBaseStyleConfiguration"});
    EXPECT_EQ(style->GetMainColor(1), chosen);
    YXmlItem stored;
    Windows->LoadStyleConfiguration(stored);
    EXPECT_EQ(stored.GetAttributeWithDefault("MainColor1", ""), chosen.ToText());
}

// The editor keeps its size through the style configuration: a cancel left it at the smallest size
// its contents allow (1254 x 660 became 837 x 469, the host's window with it); a larger style size
// grows it to what its contents then need, and the host is asked for that size.
TEST_P(YPluginSettingsPictureTest, TheStyleConfigurationKeepsTheEditorsSizeOrGrowsIt)
{
    struct Case
    {
        const char* Name;
        int SizeItem; // the X size to choose first, -1 none
        const char* Button;
    };
    for (const Case& c :
         {Case{"cancel", -1, "cancel"}, Case{"a size chosen, then cancel", 6, "cancel"}, Case{"180 %", 6, "ok"}})
    {
        SCOPED_TRACE(c.Name);
        int width = 0, height = 0;
        Editor().GetSize(width, height);
        Host.Sizes.clear();
        YPluginSettingsMenu::Run(Editor(), YPluginSettingsMenu::Style);
        YControl* window = YShownDialogs::GetOpenDialog();
        ASSERT_NE(window, nullptr);
        System->Pump();
        const auto click = [&](int x, int y)
        {
            System->InjectMouse(window, YMsgLeftDown, x, y);
            System->InjectMouse(window, YMsgLeftUp, x, y);
            Deliver();
        };
        if (c.SizeItem >= 0)
        {
            auto* selector = dynamic_cast<YSelector*>(window->FindControl("resizex"));
            ASSERT_NE(selector, nullptr);
            const YRect item = selector->GetItemRect(c.SizeItem);
            const YRect at = selector->GetRectInWindow();
            click(at.x1 + (item.x1 + item.x2) / 2, at.y1 + (item.y1 + item.y2) / 2);
        }
        YControl* button = window->FindControl(c.Button);
        ASSERT_NE(button, nullptr);
        const YRect at = button->GetRectInWindow();
        click((at.x1 + at.x2) / 2, (at.y1 + at.y2) / 2);
        Deliver();
        EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
        int after = 0, afterHeight = 0;
        Editor().GetSize(after, afterHeight);
        const YSize minimal = Editor().GetControl()->GetMinimalSize();
        if (std::string(c.Button) == "cancel")
        {
            EXPECT_EQ(after, width);
            EXPECT_EQ(afterHeight, height);
        }
        else
        {
            EXPECT_EQ(after, std::max(width, minimal.x));
            EXPECT_GT(after, width);
        }
        EXPECT_GE(after, minimal.x);
        EXPECT_GE(afterHeight, minimal.y);
        ASSERT_FALSE(Host.Sizes.empty());
        EXPECT_EQ(Host.Sizes.back(), std::make_pair(after, afterHeight));
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, YPluginSettingsPictureTest, ::testing::Values("Walnut", "Base"));
