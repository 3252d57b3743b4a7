// The caption buttons of a parameter group that keeps presets, in the product's editor: the Eq
// group is given presets of its own (the product's effect keeps none), and the pointer clicks its
// presets button (the presets window lists the group's presets), next and previous (they load
// them) and Copy and Paste (they move the group's values); every load reaches the host as one
// gesture. A group without presets gets none of these buttons. Groups show the picture or the
// standard icon their definitions name.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/parameters/YPluginParameters.h"
#include "editor/presets/YPresetWindow.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/threads/YMainLoop.h"
#include "module/YLibrary.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YStyle.h"
#include "gui/standard/YControlValue.h"
#include "gui/values/YValue.h"
#include "gui/presets/YPresetCaptionButtons.h"
#include "gui/standard/YStatic.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "plugin/interface/YPluginParameter.h"
#include "presets/managers/YPluginGroupPresets.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Kestrane = YKestraneAudioEffectPlugin;

// Writes down the gestures and reports the host hears.
class GestureHost : public YRecordingHostAdapter
{
public:
    void SendAutomation(int index, double value) override
    {
        YRecordingHostAdapter::SendAutomation(index, value);
        Events.push_back("set " + std::to_string(index));
    }
    void BeginAutomationGesture(int index) override { Events.push_back("begin " + std::to_string(index)); }
    void EndAutomationGesture(int index) override { Events.push_back("end " + std::to_string(index)); }
    std::vector<std::string> Take() { return std::exchange(Events, {}); }
    std::vector<std::string> Events;
};

class YPluginGroupPresetsTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        // The preset files go to the test's user folder; this thread stays the main thread and
        // delivers the posted events itself.
        YLibraryInitialize();
        YMainLoop::Stop();
        YMainLoop::UseManualClock(true);
        YMainLoop::Pump(0);
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
        Plugin->SetHostAdapter(&Host);
        // The product's style, whose groups show their captions.
        auto walnut = std::make_unique<YTexturedStyle>();
        walnut->SetStylesFolder(YString(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles"));
        YXmlItem settings("StyleConfiguration");
        settings.SetAttribute("Style", "Walnut");
        walnut->LoadSettings(settings);
        walnut->LoadStyleDefinition(Windows.get());
        Windows->SetDefaultStyle(std::move(walnut));
    }
    void TearDown() override
    {
        if (Plugin && Definition(Kestrane::EqGroup).Owner != nullptr)
            if (auto* presets = YPluginGroupPresets::Of(Definition(Kestrane::EqGroup)))
                presets->GetManager().ClosePresetWindow();
        Plugin.reset();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        YWindows::EditorMode = YEditorMode::Buttons;
        YMainLoop::UseManualClock(false);
        YGuiTest::TearDown();
        YLibraryFinalize();
    }

    YPluginParameter& Definition(int index) { return Plugin->GetEffect()->GetParameters()[index]; }
    YPluginParameters& Panel() { return *static_cast<YPluginEditor*>(Plugin->GetEditor())->GetParameters(); }
    YControl* Top() { return static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl(); }
    int HostIndex(int index) { return Plugin->FindEffectParameterAdapter(index)->FirstIndex; }
    // Sets a value as the host's automation does and lets the editor show it.
    void Automate(int index, double value)
    {
        const YAudioPlugin::AutomationAdapter* adapter = Plugin->FindEffectParameterAdapter(index);
        YPluginParameter& definition = Definition(index);
        Plugin->SetParameter(adapter->FirstIndex, false,
                             (value - definition.AsFloat.Min) / (definition.AsFloat.Max - definition.AsFloat.Min));
        Plugin->OnTimer();
        Host.Take();
        Host.Sent.clear();
    }

    static std::vector<std::string> CaptionNames(YControl* group)
    {
        std::vector<std::string> names;
        for (int i = 0; i < group->GetCaptionButtonCount(); ++i)
            names.push_back(group->GetCaptionButton(i)->GetName().ToStdString());
        return names;
    }

    // Clicks a caption button of a group with the pointer, the group's caption scrolled into the
    // parameters' view first.
    void ClickCaption(YControl* group, const char* name)
    {
        int slot = -1;
        for (int i = 0; i < group->GetCaptionButtonCount(); ++i)
            if (group->GetCaptionButton(i)->GetName() == YString(name))
                slot = i;
        ASSERT_GE(slot, 0) << name;
        auto place = [&]
        {
            const YRect rect = group->GetStyle()->GetCaptionButtonRect(group, slot);
            const YSize offset = group->GetWindowOffset();
            return YSize{offset.x + (rect.x1 + rect.x2) / 2, offset.y + (rect.y1 + rect.y2) / 2};
        };
        const YRect button = group->GetStyle()->GetCaptionButtonRect(group, slot);
        ASSERT_GT(button.x2 - button.x1, 0) << name;
        const YRect shown = Top()->FindControl("ParametersView")->GetRectInWindow();
        for (int turn = 0; turn < 40 && (place().y < shown.y1 || place().y > shown.y2); ++turn)
        {
            System->InjectWheel(Top(), shown.x2 - 3, (shown.y1 + shown.y2) / 2, place().y > shown.y2 ? -1.0 : 1.0);
            System->Pump();
        }
        const YSize at = place();
        ASSERT_TRUE(at.y >= shown.y1 && at.y <= shown.y2) << at.y;
        ASSERT_TRUE(at.x >= shown.x1 && at.x <= shown.x2) << at.x;
        System->InjectMouse(Top(), YMsgLeftDown, at.x, at.y);
        System->InjectMouse(Top(), YMsgLeftUp, at.x, at.y);
        YEventProcessor::GetGlobal().ProcessEvents();
        System->Pump();
    }

    // The host heard the parameters' new values in one gesture: every gesture begins before the
    // first end, and each parameter's last report is its current value.
    void ExpectOneGesture(const std::vector<int>& indexes)
    {
        const std::vector<std::string> events = Host.Take();
        SCOPED_TRACE(::testing::PrintToString(events));
        const auto firstEnd =
            std::find_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("end ", 0) == 0; });
        ASSERT_NE(firstEnd, events.end());
        for (auto at = firstEnd; at != events.end(); ++at)
            EXPECT_EQ(at->rfind("end ", 0), 0u);
        for (int index : indexes)
        {
            const int host = HostIndex(index);
            const std::string id = std::to_string(host);
            EXPECT_NE(std::find(events.begin(), firstEnd, "begin " + id), firstEnd);
            EXPECT_NE(std::find(events.begin(), firstEnd, "set " + id), firstEnd);
            EXPECT_NE(std::find(firstEnd, events.end(), "end " + id), events.end());
            double last = -1;
            for (const auto& [at, value] : Host.Sent)
                if (at == host)
                    last = value;
            EXPECT_DOUBLE_EQ(last, Plugin->GetParameter(host));
        }
        EXPECT_FALSE(Plugin->IsEditGestureOpen());
        Host.Sent.clear();
    }

    GestureHost Host;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};

} // namespace

TEST_F(YPluginGroupPresetsTest, AGroupWithPresetsGetsItsPresetButtonsAndAGroupWithoutGetsNone)
{
    for (const bool clipboard : {true, false})
    {
        SCOPED_TRACE(clipboard);
        Plugin->DestroyEditor();
        Definition(Kestrane::EqGroup).Owner =
            new YPluginGroupPresets(Plugin->GetEffect(), Kestrane::EqGroup, "YTestEqGroup", clipboard);
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        System->Pump();

        std::vector<std::string> expected = {"Random", "PresetsButton", "PresetPrevious", "PresetNext", "PresetRandom"};
        if (clipboard)
            expected.insert(expected.end(), {"Copy", "Paste"});
        expected.push_back("enable");
        EXPECT_EQ(CaptionNames(Panel().GetGroup(Kestrane::EqGroup)), expected);
        // The Amp group keeps no presets: its switch and its caption switch only.
        EXPECT_EQ(CaptionNames(Panel().GetGroup(Kestrane::AmpGroup)),
                  (std::vector<std::string>{"enable", "Oversampling"}));
        Plugin->CloseEditor();
        // The next round's owner replaces this one.
        delete Definition(Kestrane::EqGroup).Owner;
        Definition(Kestrane::EqGroup).Owner = nullptr;
    }
}

TEST_F(YPluginGroupPresetsTest, PresetsNextPreviousCopyAndPasteWorkFromTheEditorAsOneGestureEach)
{
    auto* presets = new YPluginGroupPresets(Plugin->GetEffect(), Kestrane::EqGroup, "YTestEqGroup", true);
    Definition(Kestrane::EqGroup).Owner = presets;
    YPresetManagerBase& manager = presets->GetManager();
    // Two presets of the group: bass and treble differ.
    Automate(Kestrane::EqBass, 6);
    Automate(Kestrane::EqTreble, -3);
    ASSERT_TRUE(manager.AddPreset("Warm"));
    Automate(Kestrane::EqBass, -6);
    Automate(Kestrane::EqTreble, 9);
    ASSERT_TRUE(manager.AddPreset("Bright"));
    Automate(Kestrane::EqBass, 0);
    Automate(Kestrane::EqTreble, 0);

    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    System->Pump();
    Host.Take();
    Host.Sent.clear();
    YControl* group = Panel().GetGroup(Kestrane::EqGroup);
    ASSERT_NE(group, nullptr);
    // The Eq group is off at the start; the presets do not switch it.
    const auto bass = [&] { return Definition(Kestrane::EqBass).AsFloat.Value; };
    const auto treble = [&] { return Definition(Kestrane::EqTreble).AsFloat.Value; };
    const auto shown = [&](int index)
    { return static_cast<YControlValue*>(Panel().GetControl(index))->GetValue()->GetText().ToStdString(); };

    // The presets button shows the presets window with the group's presets.
    ClickCaption(group, "PresetsButton");
    auto* window = dynamic_cast<YPresetWindow*>(manager.GetPresetWindow());
    ASSERT_NE(window, nullptr);
    std::vector<std::string> rows;
    for (int i = 0; i < window->GetList()->GetItemCount(); ++i)
        rows.push_back(window->GetList()->GetPreset(i)->GetAttributeWithDefault("name", "").ToStdString());
    EXPECT_EQ(rows, (std::vector<std::string>{"Warm", "Bright"}));
    manager.ClosePresetWindow();
    System->Pump();
    EXPECT_TRUE(Host.Take().empty());

    // Next and previous load the presets in turn; the controls show them, the host hears them.
    struct Step
    {
        const char* Button;
        const char* Preset;
        double Bass, Treble;
    };
    for (const Step& step : {Step{"PresetNext", "Warm", 6, -3}, Step{"PresetNext", "Bright", -6, 9},
                             Step{"PresetPrevious", "Warm", 6, -3}, Step{"PresetPrevious", "Bright", -6, 9}})
    {
        SCOPED_TRACE(std::string(step.Button) + " " + step.Preset);
        ClickCaption(group, step.Button);
        EXPECT_DOUBLE_EQ(bass(), step.Bass);
        EXPECT_DOUBLE_EQ(treble(), step.Treble);
        EXPECT_EQ(manager.GetCurrentPreset().Name, YString(step.Preset));
        EXPECT_EQ(shown(Kestrane::EqBass), Panel().FormatValue(Definition(Kestrane::EqBass), step.Bass).ToStdString());
        ExpectOneGesture({Kestrane::EqBass, Kestrane::EqTreble});
    }
    // The presets button names the loaded preset.
    auto* button = dynamic_cast<YPresetManagerCaptionButton*>(group->GetCaptionButton(1));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetContent().GetText(), YString("Bright"));

    // Copy takes the group's values; after other edits Paste brings them back.
    ClickCaption(group, "Copy");
    EXPECT_TRUE(Host.Take().empty());
    Automate(Kestrane::EqBass, 1);
    Automate(Kestrane::EqTreble, 2);
    ClickCaption(group, "Paste");
    EXPECT_DOUBLE_EQ(bass(), -6);
    EXPECT_DOUBLE_EQ(treble(), 9);
    EXPECT_EQ(shown(Kestrane::EqTreble), Panel().FormatValue(Definition(Kestrane::EqTreble), 9).ToStdString());
    ExpectOneGesture({Kestrane::EqBass, Kestrane::EqTreble});
    System->GetWindowBitmap(Top())->SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_group_presets.png").c_str());
    // A paste of the same values again changes nothing and tells the host nothing.
    ClickCaption(group, "Paste");
    EXPECT_TRUE(Host.Take().empty());
    Plugin->CloseEditor();

    // The group's current preset travels with the plug-in's state.
    YXmlItem state("settings");
    YXMLStoreContext store{true, &state};
    Plugin->Store(store);
    auto other = MakeProductPlugin(44100.0);
    ASSERT_NE(other, nullptr);
    auto* otherPresets = new YPluginGroupPresets(other->GetEffect(), Kestrane::EqGroup, "YTestEqGroup", true);
    other->GetEffect()->GetParameters()[Kestrane::EqGroup].Owner = otherPresets;
    YXMLStoreContext load{false, &state};
    other->Store(load);
    EXPECT_EQ(otherPresets->GetManager().GetCurrentPreset().Name, YString("Bright"));
}

TEST_F(YPluginGroupPresetsTest, GroupsShowThePictureOrStandardIconTheirDefinitionsName)
{
    // The Amp group shows a picture of the effect's, the Eq group a standard icon that the style
    // draws; the other groups name none.
    YBitmap picture({24, 24});
    picture.Fill(YColor(220, 30, 30));
    Definition(Kestrane::AmpGroup).AsGroup.Icon = &picture;
    Definition(Kestrane::EqGroup).AsGroup.IconName = "graph";
    // Switched on, so that the picture shows in its own colours.
    *Definition(Kestrane::AmpGroup).AsGroup.Enable = true;
    for (YEditorMode mode : {YEditorMode::Buttons, YEditorMode::Sliders})
    {
        SCOPED_TRACE(int(mode));
        YWindows::EditorMode = mode;
        Plugin->DestroyEditor();
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        System->Pump();
        for (int index : {int(Kestrane::EqGroup), int(Kestrane::AmpGroup)})
        {
            YControl* group = Panel().GetGroup(index);
            auto* icon = dynamic_cast<YStatic*>(group->FindChild("icon"));
            ASSERT_NE(icon, nullptr);
            // At the right of the group's content, beside its controls.
            const YRect box = icon->GetRectInWindow();
            const YRect inside = group->GetRectInWindow();
            EXPECT_GT(box.x2 - box.x1, 0);
            EXPECT_LE(box.x2, inside.x2);
            EXPECT_GT(box.x1, (inside.x1 + inside.x2) / 2);
            for (YControl* child : group->GetChildren())
                if (child != icon && child->IsVisible() && dynamic_cast<YCaptionButton*>(child) == nullptr)
                {
                    EXPECT_LE(child->GetRectInWindow().x2, box.x1) << child->GetName().ToStdString();
                }
        }
        // The picture is drawn where its control is.
        YControl* amp = Panel().GetGroup(Kestrane::AmpGroup);
        const YRect box = amp->FindChild("icon")->GetRectInWindow();
        YControl* view = Top()->FindControl("ParametersView");
        const YRect visible = view->GetRectInWindow();
        for (int turn = 0; turn < 40 && (box.y1 < visible.y1 || box.y2 > visible.y2); ++turn)
        {
            const YRect now = amp->FindChild("icon")->GetRectInWindow();
            if (now.y1 >= visible.y1 && now.y2 <= visible.y2)
                break;
            System->InjectWheel(Top(), visible.x2 - 3, (visible.y1 + visible.y2) / 2, now.y2 > visible.y2 ? -1.0 : 1.0);
            System->Pump();
        }
        System->Pump();
        const YRect drawn = amp->FindChild("icon")->GetRectInWindow();
        const YBitmap* bitmap = System->GetWindowBitmap(Top());
        ASSERT_NE(bitmap, nullptr);
        bitmap->SavePNG(
            (std::string(YK_BINARY_DIR) + "/tests/editor_group_icons_" + YWindows::GetEditorModeName(mode) + ".png")
                .c_str());
        const YColor centre = bitmap->GetPixel((drawn.x1 + drawn.x2) / 2, (drawn.y1 + drawn.y2) / 2);
        EXPECT_NEAR(centre.R, 220, 3);
        EXPECT_NEAR(centre.G, 30, 3);
        // Groups without a name of an icon get no icon control.
        ASSERT_NE(Panel().GetAdvancedWindow(), nullptr);
        EXPECT_EQ(Panel().GetAdvancedWindow()->GetGroup(Kestrane::SpeedGroup)->FindChild("icon"), nullptr);
        Plugin->CloseEditor();
    }
    Definition(Kestrane::AmpGroup).AsGroup.Icon = nullptr;
    Plugin->DestroyEditor();
}
