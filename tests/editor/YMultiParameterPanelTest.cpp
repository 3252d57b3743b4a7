// The panel of named multiparameters over the product plug-in: a note when none is named, a knob
// or a button by mode under one caption per group (groups compared ignoring case), and a knob
// whose turn reaches the host through the parameter interface.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"

#include "editor/parameters/YMultiParameterPanel.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "gui/values/YValue.h"
#include "modulation/targets/YModulationNames.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"

namespace
{

// Each test names multiparameters with Name and then calls Rebuild; the panel reads the names only
// when it rebuilds.
class YMultiParameterPanelTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
        // With this host adapter set, values the plug-in sends to the host are recorded in
        // Host.Sent, which the knob test searches.
        Plugin->SetHostAdapter(&Host);
        Window = std::make_unique<YControl>(nullptr, "Window");
        Window->CreateWindow(nullptr, "Panel", 1, {0, 0}, {400, 300}, false);
        Panel = new YMultiParameterPanel(Window.get(), "Panel", *Plugin);
        // The panel is the window's client control, so TearDown resets Window before Plugin
        // because the panel was built over *Plugin.
        Window->SetClientControl(Panel);
    }
    void TearDown() override
    {
        Window.reset();
        Plugin.reset();
        YGuiTest::TearDown();
    }
    // Writes straight into the plug-in's multiparameter at index, where large goes to GUISize.
    // Nothing on screen changes until the next Rebuild.
    void Name(int index, const char* name, const char* group, int mode, bool large)
    {
        YMultiParameter& multi = Plugin->GetMultiParameter(index);
        multi.Name = name;
        multi.Group = group;
        multi.Mode = mode;
        multi.GUISize = large;
    }

    YRecordingHostAdapter Host;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
    std::unique_ptr<YControl> Window;
    YMultiParameterPanel* Panel = nullptr;
};

} // namespace

TEST_F(YMultiParameterPanelTest, WithoutNamedMultiparametersThePanelSaysSo)
{
    // An empty name and a name starting with '*' both count as unnamed. Multiparameter 1 is
    // cleared too, so no control is built at all.
    for (const char* name : {"", "*hidden"})
    {
        Name(0, name, "", MultiParameterNormal, false);
        Name(1, "", "", MultiParameterNormal, false);
        Panel->Rebuild();
        // The streamed name tells which loop pass failed.
        ASSERT_EQ(Panel->GetChildCount(), 1) << name;
        EXPECT_EQ(Panel->GetChildren()[0]->GetName(), YString("NoEditor"));
        EXPECT_EQ(Panel->GetKnob(0), nullptr);
        EXPECT_EQ(Panel->GetButton(0), nullptr);
    }
    EXPECT_FALSE(YMultiParameterPanel::IsNamed("*x"));
    EXPECT_TRUE(YMultiParameterPanel::IsNamed("x"));
}

TEST_F(YMultiParameterPanelTest, GroupsGetOneCaptionAndModesTheirControls)
{
    Name(0, "Drive", "Drums", MultiParameterNormal, false);
    // "Drums" and "drums" fold into one group, whose panel is captioned with the first spelling,
    // "Drums".
    Name(1, "Hit", "drums", MultiParameterTrigger, true);
    Panel->Rebuild();
    // One group panel, no spacer before it.
    ASSERT_EQ(Panel->GetChildCount(), 1);
    EXPECT_EQ(Panel->GetChildren()[0]->GetName(), YString("Drums"));
    ASSERT_NE(Panel->GetKnob(0), nullptr);
    EXPECT_EQ(Panel->GetButton(0), nullptr);
    EXPECT_EQ(dynamic_cast<YRotator*>(Panel->GetKnob(0)), nullptr);
    ASSERT_NE(Panel->GetButton(1), nullptr);
    EXPECT_FALSE(Panel->GetButton(1)->IsSwitched());
    EXPECT_EQ(Panel->GetButton(1)->GetMinimalClientSize(), (YSize{120, 80}));

    // Two groups: a spacer between their panels; a large Normal one is a rotator.
    Name(0, "Drive", "Bass", MultiParameterBanks, true);
    Name(1, "Hit", "Drums", MultiParameterSwitch, false);
    Panel->Rebuild();
    // The group panels follow index order, Bass then Drums, with one spacer between them, giving
    // three children.
    ASSERT_EQ(Panel->GetChildCount(), 3);
    EXPECT_EQ(Panel->GetChildren()[0]->GetName(), YString("Bass"));
    EXPECT_EQ(Panel->GetChildren()[1]->GetName(), YString("spacer"));
    EXPECT_EQ(Panel->GetChildren()[2]->GetName(), YString("Drums"));
    EXPECT_NE(dynamic_cast<YRotator*>(Panel->GetKnob(0)), nullptr);
    EXPECT_EQ(Panel->GetButton(1)->GetMinimalClientSize(), (YSize{80, 40}));
}

TEST_F(YMultiParameterPanelTest, TurningAKnobSetsTheMultiparameterThroughTheParameterInterface)
{
    Name(0, "Drive", "", MultiParameterNormal, false);
    Name(1, "", "", MultiParameterNormal, false);
    Panel->Rebuild();
    YKnob* knob = Panel->GetKnob(0);
    ASSERT_NE(knob, nullptr);
    YAudioPlugin::AutomationAdapter* adapter = Plugin->GetMultiParameter(0).ValueAdapter;
    ASSERT_NE(adapter, nullptr);
    // Records left from SetUp and Rebuild are dropped, so only sends caused by the turn are
    // checked.
    Host.Sent.clear();
    knob->GetValue()->Set01(0.8);
    // Set01 alone only moves the knob's value; ExecuteOnChange runs the handler that passes the
    // value on to the plug-in.
    knob->ExecuteOnChange();
    // FirstIndex is the plug-in parameter behind multiparameter 0, and 0.8 is checked in the same
    // 0 to 1 form given to Set01.
    EXPECT_NEAR(Plugin->GetParameter(adapter->FirstIndex), 0.8, 1e-6);
    bool sent = false;
    for (const auto& [index, value] : Host.Sent)
        sent = sent || (index == adapter->FirstIndex && std::abs(value - 0.8) < 1e-6);
    EXPECT_TRUE(sent);
}

TEST_F(YMultiParameterPanelTest, AValueTheHostSetsShowsInTheKnobsTextAtTheNextRefresh)
{
    Name(0, "Width", "", MultiParameterNormal, false);
    Panel->Rebuild();
    YKnob* knob = Panel->GetKnob(0);
    ASSERT_NE(knob, nullptr);
    YAudioPlugin::AutomationAdapter* adapter = Plugin->GetMultiParameter(0).ValueAdapter;
    ASSERT_NE(adapter, nullptr);
    for (const double value : {0.8, 0.25, 0.5})
    {
        Plugin->SetParameter(adapter->FirstIndex, false, value);
        // The expected text comes from FormatValue rather than a fixed string. The values go up
        // and then down, so a stale text cannot pass by chance.
        Panel->Refresh();
        EXPECT_EQ(knob->GetContent().GetText(), Plugin->GetMultiParameter(0).FormatValue()) << value;
    }
}

// After a drag the knob shows the value the plug-in holds, as the host reads it: each step's text
// is read after the step reached the multiparameter, not before.
TEST_F(YMultiParameterPanelTest, AfterADragTheKnobShowsTheValueThePluginHolds)
{
    Name(0, "Width", "", MultiParameterNormal, false);
    Panel->Rebuild();
    Window->ShowWindow();
    // The window is shown and pumped so the knob has a place in the window for the injected mouse
    // events.
    System->Pump();
    YKnob* knob = Panel->GetKnob(0);
    ASSERT_NE(knob, nullptr);
    YMultiParameter& multi = Plugin->GetMultiParameter(0);
    YAudioPlugin::AutomationAdapter* adapter = multi.ValueAdapter;
    ASSERT_NE(adapter, nullptr);
    const double before = multi.Value.AsFloat.Value;
    const YRect rect = knob->GetRectInWindow();
    // The knob's centre, where rect.x1 = 10 and rect.x2 = 50 give x = 30.
    const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
    System->InjectMouse(Window.get(), YMsgLeftDown, x, y, YModLeftButton);
    for (int step = 1; step <= 6; ++step)
        System->InjectMouse(Window.get(), YMsgMouseMove, x, y - 3 * step, YModLeftButton);
    System->InjectMouse(Window.get(), YMsgLeftUp, x, y - 18, 0);
    System->Pump();
    ASSERT_NE(multi.Value.AsFloat.Value, before);
    EXPECT_EQ(knob->GetContent().GetText(), multi.FormatValue());
    // The host reads the same text for the parameter as the knob shows.
    EXPECT_EQ(knob->GetContent().GetText(), Plugin->GetParameterValueName(adapter->FirstIndex));
}
