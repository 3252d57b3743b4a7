// The product editor's edits as gestures of the host: a drag, a wheel burst and a reset on a
// parameter's control in every editor mode are each one gesture of the parameter (begun when the
// pointer takes the control, ended when it lets go, when the burst's time runs out on the main
// loop's manual clock, or when the editor closes mid-drag); a typed value is a report of its own.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/abcd/YABCDMorph.h"
#include "editor/parameters/YPluginParameters.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/controls/YEditGesture.h"
#include "gui/standard/YKnob.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "plugin/interface/YPluginParameter.h"

#include <map>
#include <string>
#include <vector>

namespace
{

// A host that writes down the gestures and reports it hears, a run of reports of one parameter
// as one entry.
class GestureHost : public YRecordingHostAdapter
{
public:
    void SendAutomation(int index, double value) override
    {
        YRecordingHostAdapter::SendAutomation(index, value);
        const std::string entry = "set " + std::to_string(index);
        if (Events.empty() || Events.back() != entry)
            Events.push_back(entry);
    }
    void BeginAutomationGesture(int index) override { Events.push_back("begin " + std::to_string(index)); }
    void EndAutomationGesture(int index) override { Events.push_back("end " + std::to_string(index)); }
    std::vector<std::string> Take() { return std::exchange(Events, {}); }
    std::vector<std::string> Events;
};

class YPluginEditGestureTest : public YGuiTest, public ::testing::WithParamInterface<YEditorMode>
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        YMainLoop::UseManualClock(true);
        YMainLoop::Pump(0);
        YWindows::EditorMode = GetParam();
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
        Plugin->SetHostAdapter(&Host);
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        System->Pump();
        Top = static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl();
        Width = Control("Width");
        WidthIndex = FindParameter(*Plugin, "Width");
        ASSERT_GE(WidthIndex, 0);
        Host.Take();
    }
    void TearDown() override
    {
        Plugin.reset();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        YWindows::EditorMode = YEditorMode::Sliders;
        YMainLoop::UseManualClock(false);
        YGuiTest::TearDown();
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

    GestureHost Host;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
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
    System->SetModalScript(
        [&](YControl* window, int)
        {
            auto* morph = dynamic_cast<YABCDEditor*>(window);
            ASSERT_NE(morph, nullptr);
            const YRect pad = morph->GetPad()->GetRectInWindow();
            const int x = pad.x1 + 8 + (pad.x2 - pad.x1 - 15) / 4, y = pad.y1 + 8 + (pad.y2 - pad.y1 - 15) / 4;
            System->InjectMouse(window, YMsgLeftDown, x, y);
            for (int step = 1; step <= 10; ++step)
                System->InjectMouse(window, YMsgMouseMove, x + 10 * step, y + 5 * step, YModLeftButton);
            System->InjectMouse(window, YMsgLeftUp, x + 100, y + 50);
            window->EndModal(int(YModalValue::Ok));
        });
    YABCDMorph::Run(*Plugin, Top, nullptr);
    System->SetModalScript(nullptr);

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
