// The product editor's edits as gestures of the host: a drag, a wheel burst and a reset on a
// parameter's control in every editor mode are each one gesture of the parameter (begun when the
// pointer takes the control, ended when it lets go, when the burst's time runs out on the main
// loop's manual clock, or when the editor closes mid-drag); a typed value is a report of its own.
// A click on a group's "enable" caption button is one gesture of the group's switch.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"
#include "YEditorWindowsTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/abcd/YABCDMorph.h"
#include "gui/dialogs/YShownDialogs.h"
#include "editor/parameters/YPluginParameters.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YStyle.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/controls/YEditGesture.h"
#include "gui/standard/YKnob.h"
#include "gui/styles/YTexturedStyle.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "plugin/interface/YPluginParameter.h"
#include "streams/xml/YXmlItem.h"

#include <map>
#include <string>
#include <vector>

namespace
{

class YPluginEditGestureTest : public YGestureEditorTest, public ::testing::WithParamInterface<YEditorMode>
{
protected:
    YEditorMode Mode() const override { return GetParam(); }
    void SetUp() override
    {
        YGestureEditorTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Top = static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl();
        Width = Control("Width");
        WidthIndex = FindParameter(*Plugin, "Width");
        ASSERT_GE(WidthIndex, 0);
        Host.Take();
    }

    // The panel's control of an effect parameter.
    YControlValue* Control(const char* id)
    {
        YAudioEffectPlugin* effect = Plugin->GetEffect();
        for (int i = 0; i < effect->GetParameterCount(); ++i)
            if (effect->GetParameters()[i].Id == YString(id))
                return dynamic_cast<YControlValue*>(
                    static_cast<YPluginEditor*>(Plugin->GetEditor())->GetParameters()->GetControl(i));
        return nullptr;
    }
    // Where the pointer takes a control: a knob by its body, the others left of their texts.
    static YSize Grip(YControl* control)
    {
        const YRectT<int> rect = control->GetRectInWindow();
        const int x = dynamic_cast<YKnob*>(control) != nullptr ? rect.x1 + 4 : rect.x1 + (rect.x2 - rect.x1) / 5;
        return {x, (rect.y1 + rect.y2) / 2};
    }
    void Mouse(int type, YControl* control, int dx = 0, int dy = 0, uint8_t modifiers = 0)
    {
        const YSize grip = Grip(control);
        System->InjectMouse(Top, type, grip.x + dx, grip.y + dy, modifiers);
    }
    std::vector<std::string> Gesture(int index)
    {
        const std::string id = std::to_string(index);
        return {"begin " + id, "set " + id, "end " + id};
    }

    YControl* Top = nullptr;
    YControlValue* Width = nullptr;
    int WidthIndex = -1;
};

} // namespace

TEST_P(YPluginEditGestureTest, ADragIsOneGestureOfTheParameter)
{
    ASSERT_NE(Width, nullptr);
    const double before = Plugin->GetParameter(WidthIndex);
    Mouse(YMsgLeftDown, Width);
    // The gesture begins when the pointer takes the control, before any value (a slider takes
    // the pointer's place at once).
    ASSERT_FALSE(Host.Events.empty());
    EXPECT_EQ(Host.Events.front(), "begin " + std::to_string(WidthIndex));
    for (int step = 1; step <= 20; ++step)
        Mouse(YMsgMouseMove, Width, 2 * step, -2 * step, YModLeftButton);
    Mouse(YMsgLeftUp, Width, 40, -40);
    EXPECT_EQ(Host.Take(), Gesture(WidthIndex));
    EXPECT_GT(Host.Sent.size(), 1u);
    EXPECT_NE(Plugin->GetParameter(WidthIndex), before);
    EXPECT_FALSE(Plugin->IsEditGestureOpen());
}

TEST_P(YPluginEditGestureTest, ClosingTheEditorMidDragEndsTheGesture)
{
    ASSERT_NE(Width, nullptr);
    Mouse(YMsgLeftDown, Width);
    Mouse(YMsgMouseMove, Width, 6, -6, YModLeftButton);
    Plugin->CloseEditor();
    EXPECT_EQ(Host.Take(), Gesture(WidthIndex));
    EXPECT_FALSE(Plugin->IsEditGestureOpen());
    // The release that the hidden editor gets later ends nothing more.
    Mouse(YMsgLeftUp, Width, 6, -6);
    EXPECT_TRUE(Host.Take().empty());
    // Opened again, a drag is a gesture as before.
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    System->Pump();
    Mouse(YMsgLeftDown, Width);
    Mouse(YMsgMouseMove, Width, 6, -6, YModLeftButton);
    Mouse(YMsgLeftUp, Width, 6, -6);
    EXPECT_EQ(Host.Take(), Gesture(WidthIndex));
}

TEST_P(YPluginEditGestureTest, AWheelBurstIsOneGestureThatEndsAfterTheBurst)
{
    ASSERT_NE(Width, nullptr);
    const YSize grip = Grip(Width);
    for (int step = 0; step < 4; ++step)
    {
        System->InjectWheel(Top, grip.x, grip.y, step % 2 == 0 ? 1.0 : -1.0);
        YMainLoop::AdvanceClock(YEditGesture::WheelBurstMilliseconds / 2);
    }
    std::vector<std::string> open = Gesture(WidthIndex);
    open.pop_back();
    EXPECT_EQ(Host.Take(), open);
    YMainLoop::AdvanceClock(YEditGesture::WheelBurstMilliseconds);
    EXPECT_EQ(Host.Take(), (std::vector<std::string>{"end " + std::to_string(WidthIndex)}));
}

TEST_P(YPluginEditGestureTest, AResetAndATypedValueAreOneReportEach)
{
    ASSERT_NE(Width, nullptr);
    Width->SetPosition(false, 0.9);
    Host.Take();
    // The right button sets the default: one gesture.
    Mouse(YMsgRightDown, Width);
    Mouse(YMsgRightUp, Width);
    EXPECT_EQ(Host.Take(), Gesture(WidthIndex));
    // A typed value comes from the prompt after the click's gesture: a report of its own, which
    // the host's adapter makes a gesture.
    Width->OnValueText("50");
    EXPECT_EQ(Host.Take(), (std::vector<std::string>{"set " + std::to_string(WidthIndex)}));
}

TEST_P(YPluginEditGestureTest, TakingAnotherControlEndsTheGestureOfTheFirst)
{
    ASSERT_NE(Width, nullptr);
    YControlValue* other = Control("Gain");
    ASSERT_NE(other, nullptr);
    const int otherIndex = FindParameter(*Plugin, "Gain");
    const YSize grip = Grip(Width);
    System->InjectWheel(Top, grip.x, grip.y, 1.0);
    Mouse(YMsgLeftDown, other);
    Mouse(YMsgMouseMove, other, 4, -4, YModLeftButton);
    Mouse(YMsgLeftUp, other, 4, -4);
    std::vector<std::string> expected = Gesture(WidthIndex);
    for (const std::string& entry : Gesture(otherIndex))
        expected.push_back(entry);
    EXPECT_EQ(Host.Take(), expected);
}

namespace
{
// The index of an effect definition by its identifier; -1 for none.
int DefinitionIndex(YAudioEffectPlugin& effect, const char* id)
{
    for (int i = 0; i < effect.GetParameterCount(); ++i)
        if (effect.GetParameters()[i].Id == YString(id))
            return i;
    return -1;
}
} // namespace

TEST_P(YPluginEditGestureTest, AClickOnAGroupsEnableButtonSwitchesTheGroupAsOneGestureAndFollowsTheHost)
{
    // The editor in the product's style, whose groups show their captions.
    Plugin->DestroyEditor();
    auto walnut = std::make_unique<YTexturedStyle>();
    walnut->SetStylesFolder(YString(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles"));
    YXmlItem settings("StyleConfiguration");
    settings.SetAttribute("Style", "Walnut");
    walnut->LoadSettings(settings);
    walnut->LoadStyleDefinition(Windows.get());
    Windows->SetDefaultStyle(std::move(walnut));
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    System->Pump();
    Top = static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl();
    auto& editor = *static_cast<YPluginEditor*>(Plugin->GetEditor());
    YPluginParameters& panel = *editor.GetParameters();
    YAudioEffectPlugin& effect = *Plugin->GetEffect();
    auto* kestrane = dynamic_cast<YKestraneAudioEffectPlugin*>(&effect);
    ASSERT_NE(kestrane, nullptr);
    YControl* view = Top->FindControl("ParametersView");
    ASSERT_NE(view, nullptr);
    const std::vector<float> silence(256, 0.0f);
    // The equalizer's and the amplifier's groups, each with its first control.
    for (const auto& [id, first] : {std::pair{"EqEnabled", "EqBass"}, std::pair{"AmpEnabled", "AmpType"}})
    {
        SCOPED_TRACE(id);
        const int index = DefinitionIndex(effect, id);
        ASSERT_GE(index, 0);
        const YPluginParameters::GroupSwitch* groupSwitch = panel.GetGroupSwitch(index);
        ASSERT_NE(groupSwitch, nullptr);
        YControl* group = groupSwitch->Group;
        YControl* inside = panel.GetControl(DefinitionIndex(effect, first));
        ASSERT_NE(inside, nullptr);
        const bool& flag = *effect.GetParameters()[index].AsGroup.Enable;
        const YAudioPlugin::AutomationAdapter* adapter = Plugin->FindEffectParameterAdapter(index);
        ASSERT_NE(adapter, nullptr);
        const int host = adapter->FirstIndex;

        // Off as the effect starts: the button shows it, the group's controls show disabled.
        EXPECT_FALSE(flag);
        EXPECT_FALSE(groupSwitch->Button->IsSwitched());
        EXPECT_FALSE(inside->IsEnabled());
        // The caption button shows the tick only while the group is on; off, an empty box.
        auto shownIcon = [&](int at)
        { return group->GetStyle()->GetCaptionSlotContent(group, at).GetData().PictureIndex; };

        // The wheel over the parameters' scroll bar (no value control takes it there) brings the
        // group's caption into view.
        int slot = -1;
        for (int i = 0; i < group->GetCaptionButtonCount(); ++i)
            if (group->GetCaptionButton(i) == groupSwitch->Button)
                slot = i;
        ASSERT_GE(slot, 0);
        EXPECT_EQ(shownIcon(slot), static_cast<int>(YStdIcon::CheckBoxOff));
        auto place = [&]
        {
            const YRect rect = group->GetStyle()->GetCaptionButtonRect(group, slot);
            const YSize offset = group->GetWindowOffset();
            return YSize{offset.x + (rect.x1 + rect.x2) / 2, offset.y + (rect.y1 + rect.y2) / 2};
        };
        const YRect shown = view->GetRectInWindow();
        for (int turn = 0; turn < 40 && (place().y < shown.y1 || place().y > shown.y2); ++turn)
        {
            System->InjectWheel(Top, shown.x2 - 3, (shown.y1 + shown.y2) / 2, place().y > shown.y2 ? -1.0 : 1.0);
            System->Pump();
        }
        const YSize at = place();
        ASSERT_TRUE(at.y >= shown.y1 && at.y <= shown.y2) << at.y;
        Host.Take();
        Host.Sent.clear();

        for (const bool on : {true, false})
        {
            SCOPED_TRACE(on);
            System->InjectMouse(Top, YMsgLeftDown, at.x, at.y);
            System->InjectMouse(Top, YMsgLeftUp, at.x, at.y);
            YEventProcessor::GetGlobal().ProcessEvents();
            EXPECT_EQ(flag, on);
            EXPECT_EQ(groupSwitch->Button->IsSwitched(), on);
            EXPECT_EQ(inside->IsEnabled(), on);
            EXPECT_EQ(shownIcon(slot), static_cast<int>(on ? YStdIcon::Enable : YStdIcon::CheckBoxOff));
            // The host hears the new value in one gesture of the switch.
            EXPECT_EQ(Host.Take(), Gesture(host));
            ASSERT_FALSE(Host.Sent.empty());
            EXPECT_EQ(Host.Sent.back(), std::make_pair(host, on ? 1.0 : 0.0));
            EXPECT_EQ(Plugin->GetParameter(host), on ? 1.0 : 0.0);
            EXPECT_FALSE(Plugin->IsEditGestureOpen());
            Host.Sent.clear();
            if (std::string(id) == "EqEnabled")
            {
                System->Pump();
                if (on)
                    System->GetWindowBitmap(Top)->SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_Walnut_" +
                                                           YWindows::GetEditorModeName(GetParam()) + "_eq.png")
                                                              .c_str());
                // The plug-in's tick updates the effect; the audio thread takes the equalizer at
                // its next block.
                Plugin->OnTimer();
                RenderStereo(*Plugin, silence, silence, 256);
                EXPECT_EQ(kestrane->IsEqualizerActive(), on);
                Host.Take();
                Host.Sent.clear();
            }
        }

        // The host's automation shows on the button and on the group's controls at the next
        // plug-in tick, and goes back to the host as nothing.
        for (const bool on : {true, false})
        {
            Plugin->SetParameter(host, false, on ? 1.0 : 0.0);
            Plugin->OnTimer();
            EXPECT_EQ(groupSwitch->Button->IsSwitched(), on);
            EXPECT_EQ(inside->IsEnabled(), on);
            EXPECT_EQ(shownIcon(slot), static_cast<int>(on ? YStdIcon::Enable : YStdIcon::CheckBoxOff));
            EXPECT_TRUE(Host.Take().empty());
            EXPECT_TRUE(Host.Sent.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, YPluginEditGestureTest,
                         ::testing::Values(YEditorMode::Sliders, YEditorMode::Knobs, YEditorMode::Buttons),
                         [](const ::testing::TestParamInfo<YEditorMode>& info)
                         { return std::string(YWindows::GetEditorModeName(info.param)); });

namespace
{
using YMorphGestureTest = YPluginEditGestureTest;
} // namespace

TEST_P(YMorphGestureTest, ADragOfTheMorphHandleIsOneGestureOfEveryParameterItMoves)
{
    // Slots A-C with values of their own, D the initial settings; the plug-in ends on E.
    const int gain = FindParameter(*Plugin, "Gain");
    for (int slot = 0; slot < 5; ++slot)
    {
        Plugin->PendingIndex = slot;
        Plugin->PerformChangeAHPreset();
        if (slot < 3)
        {
            Plugin->SetParameter(gain, false, 0.1 + 0.2 * slot);
            Plugin->SetParameter(WidthIndex, false, 0.8 - 0.2 * slot);
        }
    }
    Host.Take();
    // The window shows without a modal loop; the drag runs on the thread's loop.
    YABCDMorph::Run(*Plugin, Top, nullptr);
    {
        auto* morph = dynamic_cast<YABCDEditor*>(YShownDialogs::GetOpenDialog());
        ASSERT_NE(morph, nullptr);
        const YRect pad = morph->GetPad()->GetRectInWindow();
        const int x = pad.x1 + 8 + (pad.x2 - pad.x1 - 15) / 4, y = pad.y1 + 8 + (pad.y2 - pad.y1 - 15) / 4;
        System->InjectMouse(morph, YMsgLeftDown, x, y);
        for (int step = 1; step <= 10; ++step)
            System->InjectMouse(morph, YMsgMouseMove, x + 10 * step, y + 5 * step, YModLeftButton);
        System->InjectMouse(morph, YMsgLeftUp, x + 100, y + 50);
        morph->EndModal(int(YModalValue::Ok));
        YEventProcessor::GetGlobal().ProcessEvents();
    }

    // Every parameter that moved: one begin before its values and one end after them.
    const std::vector<std::string> events = Host.Take();
    std::map<std::string, std::vector<std::string>> byIndex;
    for (const std::string& event : events)
    {
        const size_t space = event.find(' ');
        byIndex[event.substr(space + 1)].push_back(event.substr(0, space));
    }
    for (int index : {gain, WidthIndex})
        ASSERT_TRUE(byIndex.count(std::to_string(index))) << index;
    for (auto& [index, kinds] : byIndex)
    {
        // Runs of values of other parameters split this parameter's runs: fold them.
        kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
        EXPECT_EQ(kinds, (std::vector<std::string>{"begin", "set", "end"})) << index;
    }
}

INSTANTIATE_TEST_SUITE_P(Sliders, YMorphGestureTest, ::testing::Values(YEditorMode::Sliders),
                         [](const ::testing::TestParamInfo<YEditorMode>&) { return std::string("Sliders"); });
