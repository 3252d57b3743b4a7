// The product editor's modulation panel: its place and the layout options that move it, its
// buttons opening the modulator, multiparameter and modulator-set presets windows as a click
// does, the learn menus behind them, the enable check boxes, the collapsed state kept with the
// plug-in's state, and the windows closed with the editor.
#include "YEditorWindowsTestSupport.h"

#include "editor/midi/YControllerEditor.h"
#include "editor/midi/YMIDISettings.h"
#include "editor/modulators/YLFOEditor.h"
#include "editor/modulators/YModulationPanel.h"
#include "editor/multiparameters/YMultiParameterEditor.h"
#include "editor/settings/YPluginEditorWindows.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YControlFlags.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YMenu.h"
#include "modulation/lfo/YModulatorSet.h"
#include "modulation/multi/YMultiParameter.h"
#include "modulation/targets/YModulationNames.h"
#include "foundation/core/YRandomState.h"
#include "foundation/threads/YMainLoop.h"
#include "module/YLibrary.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "presets/YPresetManagerBase.h"

#include <cstdlib>
#include <filesystem>

#include <string>
#include <vector>

namespace
{

class YModulationPanelTest : public YEditorWindowsTest
{
public:
    YModulationPanel& Panel() { return *Editor().GetModulationPanel(); }
    YPluginMetersArea* EditorMeters() { return Editor().GetMeters(); }
    YControl* Top() { return Editor().GetControl(); }
    YControl* Find(const char* name) { return Top()->FindControl(name); }
    YLFO& Modulator(int i) { return (*Plugin->GetModulators())[i]; }
    static bool Visible(YControl* control) { return control != nullptr && control->IsVisible(); }
    void SetUp() override
    {
        YEditorWindowsTest::SetUp();
        // The product opens with the right panel folded: the user unfolds it to reach the panel.
        ASSERT_TRUE(Plugin->CollapsedRightPanel);
        Click(Find("RightPanel")->FindControl("Collapse"));
        ASSERT_FALSE(Plugin->CollapsedRightPanel);
    }
    void TearDown() override
    {
        if (LibraryStarted)
        {
            Plugin->GetModulatorSetPresetManager().ClosePresetWindow();
            YEditorWindowsTest::TearDown();
            YLibraryFinalize();
            ::setenv("XDG_DATA_DIRS", SavedDataDirs.c_str(), 1);
            return;
        }
        YEditorWindowsTest::TearDown();
    }
    // The library with its data folders in the test's folder, for the preset files.
    void StartLibrary()
    {
        const char* dataDirs = std::getenv("XDG_DATA_DIRS");
        SavedDataDirs = dataDirs != nullptr ? dataDirs : "";
        ::setenv("XDG_DATA_DIRS", (Folder / "global").c_str(), 1);
        std::filesystem::create_directories(Folder / "Quorvane");
        std::filesystem::create_directories(Folder / "global" / "Quorvane");
        YLibraryInitialize();
        // The test's thread is the main thread: it delivers the posted events itself.
        YMainLoop::Stop();
        LibraryStarted = true;
    }
    // What the machine-wide folder was before the test, for the tests after it.
    std::string SavedDataDirs;
    // A click of the left (or right) button at the middle of the control, as the user makes it;
    // on a multiparameter's button, on its caption above the value control.
    void Click(YControl* control, bool right = false)
    {
        ASSERT_NE(control, nullptr);
        const YRect rect = control->GetRectInWindow();
        const bool caption = control->FindControl("MultiParamEditors") != nullptr;
        const int x = (rect.x1 + rect.x2) / 2, y = caption ? rect.y1 + 6 : (rect.y1 + rect.y2) / 2;
        System->InjectMouse(Top(), right ? YMsgRightDown : YMsgLeftDown, x, y, 0);
        System->InjectMouse(Top(), right ? YMsgRightUp : YMsgLeftUp, x, y, 0);
        Deliver();
    }
    // Chooses the item with that id of the menu that is open.
    void Choose(YMenu* menu, int64_t id)
    {
        ASSERT_NE(menu, nullptr);
        for (int i = 0; i < menu->GetItemCount(); ++i)
            if (menu->GetItem(i)->Id == id)
                menu->SetCurrent(i);
        menu->ChooseCurrentItem();
        Deliver();
    }
    std::string Caption(YButton* button) { return button->GetContent().GetText().ToStdString(); }
    // Rebuilds the editor with the options as they are now.
    void Rebuild()
    {
        ASSERT_TRUE(Plugin->RecreateEditor());
        Deliver();
    }
    // The click of the editor's caption button of that name, as the caption's button makes it.
    void ClickCaptionButton(const char* name)
    {
        for (int i = 0; i < Top()->GetCaptionButtonCount(); ++i)
            if (Top()->GetCaptionButton(i)->GetName() == YString(name))
            {
                Top()->GetCaptionButton(i)->Click();
                Deliver();
                return;
            }
        FAIL() << "no caption button " << name;
    }
    bool RightPanelFolded()
    {
        auto* right = dynamic_cast<YCollapsableContainer*>(Find("RightPanel"));
        return right != nullptr && right->IsFolded();
    }
    // Shown, at least 8 pixels each way, and whole inside the editor's window.
    void ExpectOnScreen(YControl* control)
    {
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->IsVisible()) << control->GetName().ToStdString();
        const YRect rect = control->GetRectInWindow();
        const YSize window = Top()->GetSize();
        EXPECT_GE(rect.GetWidth(), 8) << control->GetName().ToStdString();
        EXPECT_GE(rect.GetHeight(), 8) << control->GetName().ToStdString();
        EXPECT_GE(rect.x1, 0);
        EXPECT_GE(rect.y1, 0);
        EXPECT_LT(rect.x2, window.x);
        EXPECT_LT(rect.y2, window.y);
    }
    bool LibraryStarted = false;
    static bool Overlap(const YRect& a, const YRect& b)
    {
        return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
    }
};

} // namespace

TEST_F(YModulationPanelTest, ThePanelSitsBelowTheMetersWithABeforeEveryModulatorAndMultiparameter)
{
    YControl* container = Find("MultiLFOContainer");
    ASSERT_NE(container, nullptr);
    // In the right panel's part that folds away.
    EXPECT_EQ(container->GetParent(), Find("RightPanel")->FindControl("Container"));
    EXPECT_EQ(container->GetCaption(), YString("Multiparameters & Modulators"));
    EXPECT_TRUE(container->GetFlag(YFlagCollapsable));
    EXPECT_EQ(Find("MultiParameters")->GetParent(), container);
    EXPECT_EQ(Find("LFOs")->GetParent(), container);
    // Below the meters, above nothing else.
    EXPECT_GT(container->GetRectInWindow().y1, Find("Meters")->GetRectInWindow().y2);

    // Captions: unnamed multiparameters by number, modulators "Mod " and their number.
    const std::vector<std::pair<int, std::string>> multis = {{0, "M 1"}, {1, "M 2"}};
    for (const auto& [i, text] : multis)
    {
        YButton* button = Panel().GetMultiParameterButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetName(), YString("multiparam") + YString::FromInteger(i));
        EXPECT_EQ(Caption(button), text);
        EXPECT_NE(button->FindControl("Menu"), nullptr);
        EXPECT_NE(button->FindControl("value"), nullptr);
        EXPECT_TRUE(Visible(Panel().GetMultiParameterValue(i)));
    }
    for (int i = 0; i < 2; ++i)
    {
        YButton* button = Panel().GetModulatorButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Caption(button), "Mod " + std::to_string(i + 1));
        EXPECT_EQ(Modulator(i).CaptionButton, button);
        EXPECT_NE(Panel().GetModulatorEnable(i), nullptr);
    }
    ASSERT_NE(Find("LFOMenu"), nullptr);
    // The product has no arpeggiator.
    EXPECT_EQ(Find("Arp"), nullptr);

    // Every button shows inside the editor and none covers another.
    std::vector<YControl*> buttons = {Panel().GetMultiParameterButton(0), Panel().GetMultiParameterButton(1),
                                      Panel().GetModulatorButton(0), Panel().GetModulatorButton(1), Find("LFOMenu")};
    const YSize size = Top()->GetSize();
    for (size_t a = 0; a < buttons.size(); ++a)
    {
        const YRect rect = buttons[a]->GetRectInWindow();
        EXPECT_TRUE(Visible(buttons[a])) << a;
        EXPECT_GT(rect.x2, rect.x1 + 20) << a;
        EXPECT_LT(rect.x2, size.x) << a;
        EXPECT_LT(rect.y2, size.y) << a;
        for (size_t b = a + 1; b < buttons.size(); ++b)
            EXPECT_FALSE(Overlap(rect, buttons[b]->GetRectInWindow())) << a << " " << b;
    }

    // A rebuild builds the same panel again, and the modulators point at the new buttons.
    Rebuild();
    EXPECT_NE(Find("MultiLFOContainer"), nullptr);
    EXPECT_EQ(Modulator(0).CaptionButton, Panel().GetModulatorButton(0));
    EXPECT_EQ(Caption(Panel().GetModulatorButton(1)), "Mod 2");
}

TEST_F(YModulationPanelTest, AModulatorsButtonOpensAndClosesItsEditorAndEndsItsLearning)
{
    YLFO& lfo = Modulator(0);
    Click(Panel().GetModulatorButton(0));
    ASSERT_NE(lfo.Editor, nullptr);
    EXPECT_TRUE(Visible(lfo.Editor));
    EXPECT_NE(dynamic_cast<YLFOEditor*>(lfo.Editor), nullptr);
    Click(Panel().GetModulatorButton(0));
    EXPECT_EQ(lfo.Editor, nullptr);

    // A right click opens the learn menu; "Learn" makes the button say "REC".
    const int width = FindParameter(*Plugin, "Width");
    ASSERT_GE(width, 0);
    Click(Panel().GetModulatorButton(0), true);
    ASSERT_NE(lfo.LearnMenu, nullptr);
    Choose(dynamic_cast<YMenu*>(lfo.LearnMenu), 0);
    EXPECT_TRUE(lfo.Learning);
    EXPECT_EQ(Caption(Panel().GetModulatorButton(0)), "REC");
    // Width moves over a range: it is learned.
    Plugin->SendAutomation(width, 0.2);
    Plugin->SendAutomation(width, 0.7);
    // The button ends learning through the clean-up and opens nothing.
    Click(Panel().GetModulatorButton(0));
    EXPECT_FALSE(lfo.Learning);
    EXPECT_EQ(lfo.Editor, nullptr);
    EXPECT_EQ(Caption(Panel().GetModulatorButton(0)), "Mod 1");
    bool found = false;
    for (int i = 0; i < lfo.GetCount(); ++i)
        found = found || (lfo[i].index == width && lfo[i].ParameterEnabled);
    EXPECT_TRUE(found);

    // Learning on a still parameter: the clean-up drops the link it made.
    Click(Panel().GetModulatorButton(0)->FindControl("Menu"));
    Choose(dynamic_cast<YMenu*>(lfo.LearnMenu), 1);
    ASSERT_TRUE(lfo.Learning);
    EXPECT_EQ(lfo.GetCount(), 1);
    Plugin->SendAutomation(width, 0.4);
    Plugin->SendAutomation(width, 0.4);
    Click(Panel().GetModulatorButton(0));
    EXPECT_FALSE(lfo.Learning);
    EXPECT_EQ(lfo.Editor, nullptr);
    ASSERT_EQ(lfo.GetCount(), 1);
    EXPECT_FALSE(lfo[0].ParameterEnabled);
}

TEST_F(YModulationPanelTest, TheEnableCheckBoxSwitchesTheModulatorAndTheHostHearsOfIt)
{
    YLFO& lfo = Modulator(1);
    ASSERT_FALSE(lfo.Enabled.AsSwitch.Value);
    const int before = Host.All;
    Click(Panel().GetModulatorEnable(1));
    EXPECT_TRUE(lfo.Enabled.AsSwitch.Value);
    EXPECT_TRUE(YLoadValue(lfo.EnabledApplied));
    EXPECT_GT(Host.All + int(Host.Sent.size()), before);
    EXPECT_FALSE(Modulator(0).Enabled.AsSwitch.Value);
    Click(Panel().GetModulatorEnable(1));
    EXPECT_FALSE(lfo.Enabled.AsSwitch.Value);

    // Switched elsewhere (the modulator's editor, the host): the check box follows at the timer.
    lfo.Enabled.AsSwitch.Value = true;
    Plugin->OnTimer();
    EXPECT_EQ(Panel().GetModulatorEnable(1)->GetState(), 1);
}

TEST_F(YModulationPanelTest, AMultiparametersButtonOpensItsEditorUnlessLockedAndItsValueMovesItsTarget)
{
    YMultiParameter& multi = Plugin->GetMultiParameter(0);
    Click(Panel().GetMultiParameterButton(0));
    ASSERT_NE(multi.GetEditor(), nullptr);
    EXPECT_TRUE(multi.GetEditor()->IsEditorShown());
    Click(Panel().GetMultiParameterButton(0));
    EXPECT_FALSE(multi.GetEditor()->IsEditorShown());

    // "Lock" from its learn menu: the button opens nothing.
    Click(Panel().GetMultiParameterButton(0), true);
    Choose(dynamic_cast<YMenu*>(multi.LearnMenu), 11);
    EXPECT_TRUE(YMultiParameter::SettingsLocked);
    Click(Panel().GetMultiParameterButton(0));
    EXPECT_FALSE(multi.GetEditor()->IsEditorShown());
    YMultiParameter::SettingsLocked = false;

    // Its value control, dragged up, moves its target, and the host hears the value.
    const int width = FindParameter(*Plugin, "Width");
    ASSERT_GE(width, 0);
    multi[0].SetParameter(width, *Plugin);
    multi[0].ParameterEnabled = true;
    multi[0].Value.AsFloat.Value = 0.0;
    multi[0].MaxValue.AsFloat.Value = 1.0;
    YStoreValue(multi.Speed.AsFloat.Value, 0.0);
    const double before = Plugin->GetParameter(width);
    Host.Sent.clear();
    YControl* value = Panel().GetMultiParameterValue(0);
    const YRect rect = value->GetRectInWindow();
    const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
    System->InjectMouse(Top(), YMsgLeftDown, x, y, 0);
    System->InjectMouse(Top(), YMsgMouseMove, x, y - 40, 0);
    System->InjectMouse(Top(), YMsgLeftUp, x, y - 40, 0);
    Deliver();
    EXPECT_GT(multi.Value.AsFloat.Value, 0.5);
    // The next block applies it.
    Receive({});
    EXPECT_GT(Plugin->GetParameter(width), before);
    EXPECT_FALSE(Host.Sent.empty());
}

// A value typed into a multiparameter's bar (the answer of its text entry) is read in the units
// the bar shows: "33" on a bar of percents is 33 %, not 33 clamped to the whole range.
TEST_F(YModulationPanelTest, AValueTypedIntoAMultiparametersBarIsReadInTheUnitsItShows)
{
    YMultiParameter& multi = Plugin->GetMultiParameter(0);
    const int width = FindParameter(*Plugin, "Width");
    ASSERT_GE(width, 0);
    multi[0].SetParameter(width, *Plugin);
    multi[0].ParameterEnabled = true;
    multi.ValueMode = MultiParameterPercents;
    multi.Value.AsFloat.Value = 0.5;
    Plugin->OnTimer();
    Deliver();
    auto* value = dynamic_cast<YControlValue*>(Panel().GetMultiParameterValue(0));
    ASSERT_NE(value, nullptr);
    for (const auto& [typed, expected] : std::vector<std::pair<const char*, double>>{{"33", 0.33}, {"40 %", 0.40}})
    {
        value->OnValueText(typed);
        EXPECT_NEAR(YLoadValue(multi.Value.AsFloat.Value), expected, 1e-9) << typed;
        EXPECT_EQ(value->GetValue()->GetText().ToStdString(), multi.FormatValue().ToStdString()) << typed;
    }
}

TEST_F(YModulationPanelTest, TheModulatorsMenuListsItsFourCommandsAndItsPresetsOpenTheSetsPresets)
{
    StartLibrary();
    Click(Find("LFOMenu"));
    YMenu* menu = Panel().GetModulatorsMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 4);
    const std::vector<std::pair<std::string, int64_t>> expected = {
        {"Enable modulators", 5}, {"Randomize", 2}, {"Randomize (only enabled)", 3}, {"Presets", 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(menu->GetItem(i)->Text.ToStdString(), expected[size_t(i)].first);
        EXPECT_EQ(menu->GetItem(i)->Id, expected[size_t(i)].second);
    }

    // "Enable modulators" flips the switch of all modulators; a new menu replaces the old one.
    Choose(menu, 5);
    EXPECT_FALSE(Plugin->GetModulators()->Enabled);
    Click(Find("LFOMenu"));
    ASSERT_NE(Panel().GetModulatorsMenu(), nullptr);
    Choose(Panel().GetModulatorsMenu(), 5);
    EXPECT_TRUE(Plugin->GetModulators()->Enabled);
    Click(Find("LFOMenu"));

    // "Presets": the modulator set's presets window over the editor.
    Choose(Panel().GetModulatorsMenu(), 0);
    YPresetManagerWindow* window = Plugin->GetModulatorSetPresetManager().GetPresetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Visible(dynamic_cast<YControl*>(window)));
}

TEST_F(YModulationPanelTest, TheCollapsedPanelStaysCollapsedThroughARebuildAndAStoredState)
{
    YControl* container = Find("MultiLFOContainer");
    ASSERT_FALSE(container->GetFlag(YFlagCollapsed));
    container->OnCollapseButton(nullptr);
    Deliver();
    EXPECT_TRUE(Plugin->CollapsedMultiParamLFOPanel);
    Rebuild();
    EXPECT_TRUE(Find("MultiLFOContainer")->GetFlag(YFlagCollapsed));

    // Stored and loaded into another instance, whose editor opens collapsed.
    const std::string state = StateText(*Plugin);
    EXPECT_NE(state.find("CollapsedMultiParamLFOPanel=\"1\""), std::string::npos);
    YXmlItem document("settings");
    {
        YXMLStoreContext store{true, &document};
        Plugin->Store(store);
    }
    Plugin->CloseEditor();
    Plugin->CollapsedMultiParamLFOPanel = false;
    {
        YXMLStoreContext load{false, &document};
        Plugin->Store(load);
    }
    EXPECT_TRUE(Plugin->CollapsedMultiParamLFOPanel);
    Rebuild();
    EXPECT_TRUE(Find("MultiLFOContainer")->GetFlag(YFlagCollapsed));

    // Expanded again: the state no longer carries it.
    Find("MultiLFOContainer")->OnCollapseButton(nullptr);
    Deliver();
    EXPECT_FALSE(Plugin->CollapsedMultiParamLFOPanel);
    EXPECT_EQ(StateText(*Plugin).find("CollapsedMultiParamLFOPanel"), std::string::npos);
}

// The caption's Random loads settings built from the presets, which carry panel states of their
// own: the panels stay as the user left them, each with its fold button on the screen, also
// after the editor closed and opened again.
TEST_F(YModulationPanelTest, RandomKeepsThePanelsAndTheirFoldButtons)
{
    StartLibrary();
    YPresetManagerBase& presets = Plugin->PresetManager;
    const YRemoveAtEnd removePresets{presets.GetFilePath().ToStdString()};
    struct Case
    {
        const char* Name;
        bool RightFolded;
        bool PanelFolded;
    };
    const Case cases[] = {
        {"both unfolded", false, false},
        {"modulation panel folded", false, true},
        {"right panel folded", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Presets stored with the panels the other way round, all in a "Randomizer" folder.
        ASSERT_TRUE(presets.ChangePresets(
            [](YXmlItem& root)
            {
                root.RemoveAllSubItems();
                return true;
            }));
        Plugin->CollapsedRightPanel = !c.RightFolded;
        Plugin->CollapsedMultiParamLFOPanel = !c.PanelFolded;
        for (int p = 0; p < 3; ++p)
            ASSERT_TRUE(presets.AddPreset(YString("R") + YString::FromInteger(p)));
        ASSERT_TRUE(presets.ChangePresets(
            [](YXmlItem& root)
            {
                YXmlItem folder("Directory");
                folder.SetAttribute("Name", "Randomizer");
                for (int i = 0; i < root.GetSubItemCount(); ++i)
                    if (root.GetSubItemAt(i)->GetName().EqualsNoCase("preset"))
                        folder.AddSubItem("preset")->Assign(*root.GetSubItemAt(i));
                root.RemoveAllSubItems();
                root.AddSubItem("Directory")->Assign(folder);
                return true;
            }));
        Plugin->CollapsedRightPanel = c.RightFolded;
        Plugin->CollapsedMultiParamLFOPanel = c.PanelFolded;
        Rebuild();
        // Shown, as a host shows it.
        Top()->ShowWindow();
        Deliver();
        ASSERT_EQ(RightPanelFolded(), c.RightFolded);

        const auto check = [&](const char* when)
        {
            SCOPED_TRACE(when);
            EXPECT_EQ(Plugin->CollapsedRightPanel, c.RightFolded);
            EXPECT_EQ(Plugin->CollapsedMultiParamLFOPanel, c.PanelFolded);
            EXPECT_EQ(RightPanelFolded(), c.RightFolded);
            ExpectOnScreen(Find("RightPanel")->FindControl("Collapse"));
            if (c.RightFolded)
                return;
            YControl* panel = Find("MultiLFOContainer");
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->GetFlag(YFlagCollapsed), c.PanelFolded);
            ExpectOnScreen(panel);
            // The panel's own fold triangle on its caption.
            EXPECT_GT(panel->GetRectInWindow().GetWidth(), 100);
        };
        for (std::uint32_t seed = 0; seed < 3; ++seed)
        {
            YRandomState::Seed(seed);
            ClickCaptionButton("random");
            check("after Random");
        }
        Plugin->CloseEditor();
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        Top()->ShowWindow();
        Deliver();
        check("opened again");
    }
}

// Random resets the multiparameters and their names, a preset gives the names back: the buttons
// follow at the plug-in timer, without another editor mode.
TEST_F(YModulationPanelTest, TheButtonsFollowTheNamesRandomAndAPresetGive)
{
    StartLibrary();
    YPresetManagerBase& presets = Plugin->PresetManager;
    const YRemoveAtEnd removePresets{presets.GetFilePath().ToStdString()};
    {
        YLockGuard guard(MultiParameterLock);
        Plugin->GetMultiParameter(0).Name = "Fast";
        Plugin->GetMultiParameter(1).Name = "Width";
    }
    ASSERT_TRUE(presets.AddPreset("Named"));
    Rebuild();
    const auto expectCaptions = [&](const char* first, const char* second)
    {
        Plugin->OnTimer();
        Deliver();
        EXPECT_EQ(Caption(Panel().GetMultiParameterButton(0)), first);
        EXPECT_EQ(Caption(Panel().GetMultiParameterButton(1)), second);
    };
    expectCaptions("Fast", "Width");

    YRandomState::Seed(1);
    System->SetModifierState(0);
    ClickCaptionButton("random");
    ASSERT_TRUE(Plugin->GetMultiParameter(0).Name.IsEmpty());
    expectCaptions("M 1", "M 2");

    ASSERT_TRUE(presets.LoadPreset(presets.GetPresetByIndex(0), Top()));
    ASSERT_EQ(Plugin->GetMultiParameter(1).Name, YString("Width"));
    expectCaptions("Fast", "Width");
}

TEST_F(YModulationPanelTest, TheLayoutOptionsMoveThePanelsWhereTheySay)
{
    struct Case
    {
        const char* name;
        void (*set)(YAudioEffectPluginToAudioPluginAdapter&);
        void (*check)(YModulationPanelTest&);
    };
    const Case cases[] = {
        {"modulation panel at the bottom of the left panel",
         [](YAudioEffectPluginToAudioPluginAdapter& p) { p.MultiLFOInRightPanel = false; },
         [](YModulationPanelTest& t)
         {
             YControl* container = t.Find("MultiLFOContainer");
             EXPECT_EQ(container->GetParent(), t.Find("LeftPanel"));
             EXPECT_GT(container->GetRectInWindow().y1, t.Find("MainPluginParameters")->GetRectInWindow().y2);
         }},
        {"sections side by side", [](YAudioEffectPluginToAudioPluginAdapter& p) { p.MultiLFOHorizontal = true; },
         [](YModulationPanelTest& t)
         {
             const YRect multis = t.Find("MultiParameters")->GetRectInWindow();
             const YRect lfos = t.Find("LFOs")->GetRectInWindow();
             EXPECT_GT(lfos.x1, multis.x2);
             EXPECT_LE(lfos.y1, multis.y2);
         }},
        {"one button per row",
         [](YAudioEffectPluginToAudioPluginAdapter& p)
         { p.ModulatorButtonsPerRow = p.MultiParameterButtonsPerRow = 1; },
         [](YModulationPanelTest& t)
         {
             EXPECT_GT(t.Panel().GetModulatorButton(1)->GetRectInWindow().y1,
                       t.Panel().GetModulatorButton(0)->GetRectInWindow().y2);
             EXPECT_GT(t.Panel().GetMultiParameterButton(1)->GetRectInWindow().y1,
                       t.Panel().GetMultiParameterButton(0)->GetRectInWindow().y2);
         }},
        {"two buttons per row", [](YAudioEffectPluginToAudioPluginAdapter&) {},
         [](YModulationPanelTest& t)
         {
             EXPECT_GT(t.Panel().GetModulatorButton(1)->GetRectInWindow().x1,
                       t.Panel().GetModulatorButton(0)->GetRectInWindow().x2);
         }},
        {"no splitter", [](YAudioEffectPluginToAudioPluginAdapter& p) { p.UseLeftRightSplitter = false; },
         [](YModulationPanelTest& t)
         {
             EXPECT_EQ(t.Find("LeftRightSplitter"), nullptr);
             EXPECT_GT(t.Find("RightPanel")->GetRectInWindow().x1, t.Find("LeftPanel")->GetRectInWindow().x2);
             EXPECT_NE(t.Find("MultiLFOContainer"), nullptr);
         }},
        {"user controls in the left panel",
         [](YAudioEffectPluginToAudioPluginAdapter& p) { p.UserControlsInLeftPanel = true; },
         [](YModulationPanelTest& t) { EXPECT_EQ(t.Find("UserControls")->GetParent(), t.Find("LeftPanel")); }},
        {"no meters", [](YAudioEffectPluginToAudioPluginAdapter& p) { p.ShowMeters = false; },
         [](YModulationPanelTest& t)
         {
             EXPECT_EQ(t.Find("Meters"), nullptr);
             EXPECT_EQ(t.EditorMeters(), nullptr);
             EXPECT_NE(t.Find("MultiLFOContainer"), nullptr);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.set(*Plugin);
        Rebuild();
        c.check(*this);
        Plugin->UseLeftRightSplitter = true;
        Plugin->MultiLFOInRightPanel = true;
        Plugin->MultiLFOHorizontal = false;
        Plugin->MultiParameterButtonsPerRow = Plugin->ModulatorButtonsPerRow = 2;
        Plugin->UserControlsInLeftPanel = false;
        Plugin->ShowMeters = true;
    }
}

TEST_F(YModulationPanelTest, HidingTheEditorClosesEveryWindowItOpened)
{
    StartLibrary();
    Click(Find("LFOMenu"));
    Choose(Panel().GetModulatorsMenu(), 0);
    Click(Panel().GetModulatorButton(0));
    Click(Panel().GetMultiParameterButton(1));
    ShowMIDISettings(Editor());
    Deliver();
    YMultiParameter& multi = Plugin->GetMultiParameter(1);
    ASSERT_TRUE(multi.GetEditor()->IsEditorShown());
    ASSERT_TRUE(Visible(Editor().GetWindows().MIDISettings.get()));
    ASSERT_NE(Plugin->GetModulatorSetPresetManager().GetPresetWindow(), nullptr);

    Plugin->CloseEditor();
    Deliver();
    EXPECT_EQ(Modulator(0).Editor, nullptr);
    EXPECT_FALSE(multi.GetEditor()->IsEditorShown());
    EXPECT_FALSE(Visible(Editor().GetWindows().MIDISettings.get()));
    EXPECT_EQ(Plugin->GetModulatorSetPresetManager().GetPresetWindow(), nullptr);
}

namespace
{
class YModulationPanelRenderTest : public YModulationPanelTest, public ::testing::WithParamInterface<const char*>
{
public:
    const char* GetStyleName() const override { return GetParam(); }
};
} // namespace

// The editor with its modulation panel in the product's styles, for a look at the pictures: the
// buttons inside the panel, none over another.
TEST_P(YModulationPanelRenderTest, TheEditorShowsThePanelBelowTheMeters)
{
    Top()->ShowWindow();
    Deliver();
    YControl* container = Find("MultiLFOContainer");
    ASSERT_NE(container, nullptr);
    const YRect panel = container->GetRectInWindow();
    for (int i = 0; i < 2; ++i)
        for (YControl* button : {static_cast<YControl*>(Panel().GetModulatorButton(i)),
                                 static_cast<YControl*>(Panel().GetMultiParameterButton(i))})
        {
            const YRect rect = button->GetRectInWindow();
            EXPECT_GE(rect.x1, panel.x1);
            EXPECT_LE(rect.x2, panel.x2);
            EXPECT_GE(rect.y1, panel.y1);
            EXPECT_LE(rect.y2, panel.y2);
        }
    YBitmap* picture = System->GetWindowBitmap(Top());
    ASSERT_NE(picture, nullptr);
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_modulation_" + GetParam() + ".png").c_str());
}

INSTANTIATE_TEST_SUITE_P(Styles, YModulationPanelRenderTest, ::testing::Values("Base", "Walnut"));

TEST_F(YModulationPanelTest, ASwitchMultiparameterShowsItsSwitchButtonWhichPressesIt)
{
    YMultiParameter& multi = Plugin->GetMultiParameter(1);
    YControl* value = Panel().GetMultiParameterValue(1);
    YControl* toggle = Panel().GetMultiParameterButton(1)->FindControl("switch");
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(Visible(value));
    EXPECT_FALSE(Visible(toggle));

    // The mode changed elsewhere: the timer swaps the controls.
    multi.Mode = MultiParameterSwitch;
    Plugin->OnTimer();
    Deliver();
    EXPECT_FALSE(Visible(value));
    ASSERT_TRUE(Visible(toggle));
    const bool before = multi.IsSwitchShownOn();
    Host.Sent.clear();
    Click(toggle);
    EXPECT_NE(multi.IsSwitchShownOn(), before);
    // The host hears the multiparameter's value.
    bool heard = false;
    for (const auto& [index, sent] : Host.Sent)
        heard = heard || (multi.ValueAdapter != nullptr && index == multi.ValueAdapter->FirstIndex);
    EXPECT_TRUE(heard);

    multi.Mode = MultiParameterNormal;
    Plugin->OnTimer();
    Deliver();
    EXPECT_TRUE(Visible(value));
    EXPECT_FALSE(Visible(toggle));
}
