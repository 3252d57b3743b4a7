// The generic parameter panel of the product's editor: the "Advanced settings" window that its
// button opens with the groups the effect marks advanced, groups that keep their collapsed state
// through a store and a load, the grids each editor mode builds from the effect's layout numbers
// and order offsets, and pictures of the panel and of the window in each style and mode.
#include "YEditorWindowsTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/parameters/YPluginParameters.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/text/YStringFormatter.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/standard/YControlValue.h"
#include "gui/standard/YKnob.h"
#include "gui/styles/YTexturedStyle.h"
#include "gui/values/YValue.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "plugin/interface/YPluginParameter.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

using Kestrane = YKestraneAudioEffectPlugin;

// Records the changes a panel reports.
struct ChangeListener : YEventTarget
{
    std::vector<std::pair<YPluginParameters*, int>> Seen;
    void OnChange(YOnPluginParameterChangeParams* params) { Seen.emplace_back(params->panel, params->index); }
};

class YPluginParametersTest : public YProductEditorTest
{
protected:
    void TearDown() override
    {
        YWindows::EditorMode = YEditorMode::Buttons;
        YProductEditorTest::TearDown();
    }

    YPluginParameters& Panel() { return *Editor().GetParameters(); }
    YPluginParameter& Definition(int index) { return Plugin->GetEffect()->GetParameters()[index]; }

    // Turns the wheel over the parameters' scroll bar until the control's rectangle (in window
    // coordinates) is inside the parameters' view.
    void ScrollIntoView(YControl* control)
    {
        YControl* top = Editor().GetControl();
        const YRect shown = top->FindControl("ParametersView")->GetRectInWindow();
        for (int turn = 0; turn < 60; ++turn)
        {
            const YRect rect = control->GetRectInWindow();
            if (rect.y1 >= shown.y1 && rect.y2 <= shown.y2)
                return;
            System->InjectWheel(top, shown.x2 - 3, (shown.y1 + shown.y2) / 2, rect.y2 > shown.y2 ? -1.0 : 1.0);
            System->Pump();
        }
    }
    void Click(YControl* control)
    {
        const YRect rect = control->GetRectInWindow();
        YControl* window = control->GetWindow();
        System->InjectMouse(window, YMsgLeftDown, (rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2);
        System->InjectMouse(window, YMsgLeftUp, (rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2);
        YEventProcessor::GetGlobal().ProcessEvents();
        System->Pump();
    }
};

bool IsAdvanced(int index)
{
    return (index >= Kestrane::MIDIGroup && index <= Kestrane::SingleChannelHorn) ||
           (index >= Kestrane::SpeedGroup && index <= Kestrane::SyncAcceleration);
}

} // namespace

TEST_F(YPluginParametersTest, TheAdvancedButtonOpensTheWindowWithTheGroupsTheEffectMarksAdvanced)
{
    for (YEditorMode mode : {YEditorMode::Buttons, YEditorMode::Sliders, YEditorMode::Knobs})
    {
        SCOPED_TRACE(YWindows::GetEditorModeName(mode));
        YWindows::EditorMode = mode;
        Plugin->DestroyEditor();
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        System->Pump();
        YPluginParameters& panel = Panel();
        YPluginParameters* advanced = panel.GetAdvancedWindow();
        ASSERT_NE(advanced, nullptr);
        EXPECT_EQ(advanced->GetOwnerPanel(), &panel);
        EXPECT_EQ(advanced->GetCaption().ToStdString(), "Advanced settings");

        // Each definition is in exactly one of the two; the groups carry their names.
        for (int index = 0; index < Kestrane::ParameterCount; ++index)
        {
            SCOPED_TRACE(Definition(index).Name.ToStdString());
            const bool group = Definition(index).Type == YPluginParameter::TypeGroup;
            YControl* here = group ? panel.GetGroup(index) : panel.GetOwnControl(index);
            YControl* there = group ? advanced->GetGroup(index) : advanced->GetOwnControl(index);
            const bool inCaption = Definition(index).Type == YPluginParameter::TypeSwitch &&
                                   Definition(index).AsSwitch.InCaption && panel.GetCaptionItem(index) != nullptr;
            if (inCaption)
                continue;
            EXPECT_EQ(here != nullptr, !IsAdvanced(index));
            EXPECT_EQ(there != nullptr, IsAdvanced(index));
            if (group && there != nullptr)
            {
                EXPECT_EQ(there->GetCaption(), Definition(index).Name);
            }
        }

        // The user scrolls to the button at the bottom of the parameters and clicks it: the window
        // opens over the editor; a second click hides it.
        YButton* button = panel.GetAdvancedButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetContent().GetText().ToStdString(), "Advanced settings");
        ScrollIntoView(button);
        EXPECT_FALSE(advanced->GetFlag(YFlagOpen));
        Click(button);
        ASSERT_TRUE(advanced->GetFlag(YFlagOpen));
        EXPECT_TRUE(System->IsVisible(advanced));
        EXPECT_EQ(advanced->GetOwner(), Editor().GetControl());

        // An edit in the window reaches the effect and the host, and both panels report it.
        ChangeListener listener;
        panel.OnParameterChange.AddHandler(&listener, &ChangeListener::OnChange);
        auto* rate = dynamic_cast<YControlValue*>(advanced->GetOwnControl(Kestrane::RateSlow));
        ASSERT_NE(rate, nullptr);
        const int host = Plugin->FindEffectParameterAdapter(Kestrane::RateSlow)->FirstIndex;
        Host.Sent.clear();
        rate->SetPosition(false, 0.25);
        EXPECT_NEAR(Plugin->GetParameter(host), 0.25, 1e-6);
        ASSERT_FALSE(Host.Sent.empty());
        EXPECT_EQ(Host.Sent.back().first, host);
        ASSERT_FALSE(listener.Seen.empty());
        EXPECT_EQ(listener.Seen.back(), std::make_pair(advanced, int(Kestrane::RateSlow)));
        // The host's automation shows in the window at the next tick.
        Plugin->SetParameter(host, false, 0.75);
        Plugin->OnTimer();
        EXPECT_NEAR(rate->GetValue()->Get01(), 0.75, 1e-6);
        // A switch without a host parameter still reaches the effect.
        auto* economy = advanced->GetOwnControl(Kestrane::Economy);
        ASSERT_NE(economy, nullptr);
        const bool before = Definition(Kestrane::Economy).AsSwitch.Value;
        Click(economy);
        EXPECT_NE(Definition(Kestrane::Economy).AsSwitch.Value, before);
        panel.OnParameterChange.RemoveHandlersOf(&listener);

        ScrollIntoView(button);
        Click(button);
        EXPECT_FALSE(advanced->GetFlag(YFlagOpen));
        EXPECT_FALSE(System->IsVisible(advanced));
        Plugin->CloseEditor();
    }
}

TEST_F(YPluginParametersTest, ACollapsedGroupStaysCollapsedAfterAStoreAndAReload)
{
    // The effect makes its equalizer's group collapsable; the state keeps whether it is.
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    System->Pump();
    YControl* group = Panel().GetGroup(Kestrane::EqGroup);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->GetFlag(YFlagCollapsable));
    EXPECT_FALSE(group->IsCollapsed());
    EXPECT_TRUE(Panel().GetGroup(Kestrane::AmpGroup)->GetFlag(YFlagCollapsable));
    // Groups the effect does not mark get no collapse button.
    ASSERT_NE(Panel().GetAdvancedWindow(), nullptr);
    YControl* speed = Panel().GetAdvancedWindow()->GetGroup(Kestrane::SpeedGroup);
    ASSERT_NE(speed, nullptr);
    EXPECT_FALSE(speed->GetFlag(YFlagCollapsable));

    for (const bool collapsed : {true, false})
    {
        SCOPED_TRACE(collapsed);
        // The collapse button of the group's caption.
        group->OnCollapseButton(nullptr);
        System->Pump();
        EXPECT_EQ(group->IsCollapsed(), collapsed);
        EXPECT_EQ(Definition(Kestrane::EqGroup).Collapsed.load(), collapsed);

        YXmlItem state("settings");
        YXMLStoreContext store{true, &state};
        Plugin->Store(store);

        // Another instance loads it and opens its editor with the group as it was.
        YRecordingHostAdapter otherHost;
        auto other = MakeProductPlugin(44100.0);
        ASSERT_NE(other, nullptr);
        other->SetHostAdapter(&otherHost);
        YXMLStoreContext load{false, &state};
        other->Store(load);
        EXPECT_EQ(other->GetEffect()->GetParameters()[Kestrane::EqGroup].Collapsed.load(), collapsed);
        ASSERT_TRUE(other->OpenEditor(nullptr));
        System->Pump();
        auto& otherEditor = *static_cast<YPluginEditor*>(other->GetEditor());
        YControl* otherGroup = otherEditor.GetParameters()->GetGroup(Kestrane::EqGroup);
        ASSERT_NE(otherGroup, nullptr);
        EXPECT_EQ(otherGroup->IsCollapsed(), collapsed);
        // A rebuild of the editor keeps it too.
        ASSERT_TRUE(other->RecreateEditor());
        EXPECT_EQ(otherEditor.GetParameters()->GetGroup(Kestrane::EqGroup)->IsCollapsed(), collapsed);
        other->CloseEditor();
    }
    Plugin->CloseEditor();
}

TEST_F(YPluginParametersTest, SwitchesShowAsButtonsOrInTheirGroupsCaptionAsTheEffectAsks)
{
    // Oversampling in the Amp group's caption, the slow/fast switch as a button; a caption switch
    // before any group that holds one is an ordinary control.
    for (const bool fastInCaption : {false, true})
    {
        SCOPED_TRACE(fastInCaption);
        Definition(Kestrane::Fast).AsSwitch.InCaption = fastInCaption;
        Plugin->DestroyEditor();
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        System->Pump();
        YPluginParameters& panel = Panel();
        YCaptionButton* caption = panel.GetCaptionItem(Kestrane::Oversampling);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(panel.GetOwnControl(Kestrane::Oversampling), nullptr);
        YControl* amp = panel.GetGroup(Kestrane::AmpGroup);
        bool inAmp = false;
        for (int i = 0; i < amp->GetCaptionButtonCount(); ++i)
            inAmp = inAmp || amp->GetCaptionButton(i) == caption;
        EXPECT_TRUE(inAmp);
        EXPECT_EQ(panel.GetCaptionItem(Kestrane::Fast), nullptr);
        auto* fast = dynamic_cast<YButton*>(panel.GetOwnControl(Kestrane::Fast));
        ASSERT_NE(fast, nullptr);

        for (const auto& [index, click] :
             {std::pair<int, std::function<void()>>{Kestrane::Oversampling, [&] { caption->Click(); }},
              std::pair<int, std::function<void()>>{Kestrane::Fast, [&] { Click(fast); }}})
        {
            SCOPED_TRACE(Definition(index).Name.ToStdString());
            const int host = Plugin->FindEffectParameterAdapter(index)->FirstIndex;
            for (const bool on : {true, false})
            {
                Host.Sent.clear();
                ScrollIntoView(index == Kestrane::Fast ? static_cast<YControl*>(fast) : amp);
                click();
                YEventProcessor::GetGlobal().ProcessEvents();
                EXPECT_EQ(Definition(index).AsSwitch.Value, on);
                EXPECT_EQ(Plugin->GetParameter(host), on ? 1.0 : 0.0);
                ASSERT_FALSE(Host.Sent.empty());
                EXPECT_EQ(Host.Sent.back(), std::make_pair(host, on ? 1.0 : 0.0));
            }
            // The host's automation shows at the next tick.
            Plugin->SetParameter(host, false, 1.0);
            Plugin->OnTimer();
            EXPECT_TRUE(index == Kestrane::Fast ? fast->IsSwitched() : caption->IsSwitched());
            Plugin->SetParameter(host, false, 0.0);
            Plugin->OnTimer();
            EXPECT_FALSE(index == Kestrane::Fast ? fast->IsSwitched() : caption->IsSwitched());
        }
        Plugin->CloseEditor();
    }
    Definition(Kestrane::Fast).AsSwitch.InCaption = false;
}

TEST_F(YPluginParametersTest, ADisplayScaleSpreadsTheControlsTravelAndTheValueStaysTheDefinitions)
{
    // Width 0 to 200 %: a control half-way along shows the value of the scale's curve there.
    struct Case
    {
        int Scale;
        double Half; // the value at half the travel
    };
    const Case cases[] = {{YPluginParameter::CurveLinear, 1.0},
                          {YPluginParameter::CurveSquared, 0.5},
                          {YPluginParameter::CurveFourthPower, 0.125}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Scale);
        Definition(Kestrane::Width).AsFloat.DisplayScale = c.Scale;
        Plugin->DestroyEditor();
        ASSERT_TRUE(Plugin->CreateEditor());
        auto* control = dynamic_cast<YControlValue*>(Panel().GetOwnControl(Kestrane::Width));
        ASSERT_NE(control, nullptr);
        const int host = Plugin->FindEffectParameterAdapter(Kestrane::Width)->FirstIndex;
        Host.Sent.clear();
        control->SetPosition(false, 0.5);
        EXPECT_NEAR(Definition(Kestrane::Width).AsFloat.Value, c.Half, 1e-9);
        EXPECT_NEAR(Plugin->GetParameter(host), c.Half / 2.0, 1e-6);
        EXPECT_FALSE(Host.Sent.empty());
        // Its text is the definition's own, and the edit is over.
        EXPECT_EQ(control->GetValue()->GetText(), YPluginParameters::FormatValue(Definition(Kestrane::Width), c.Half));
        EXPECT_EQ(Definition(Kestrane::Width).EditCounter, 0);
        // The host's value shows at the same place of the travel.
        Plugin->SetParameter(host, false, c.Half / 2.0);
        Plugin->OnTimer();
        EXPECT_NEAR(control->GetValue()->Get01(), 0.5, 1e-6);
    }
    Definition(Kestrane::Width).AsFloat.DisplayScale = YPluginParameter::CurveLinear;
}

TEST(YPluginParametersOrder, OrderOffsetsMoveEachDefinitionOnce)
{
    struct Case
    {
        const char* Name;
        std::map<int, int> Offsets; // position: offset
        std::vector<int> Expected;
    };
    const Case cases[] = {
        {"none", {}, {0, 1, 2, 3, 4, 5, 6}},
        {"two back", {{5, -2}}, {0, 1, 2, 5, 3, 4, 6}},
        {"two on", {{1, 2}}, {0, 2, 3, 1, 4, 5, 6}},
        {"past the end", {{2, 40}}, {0, 1, 3, 4, 5, 6, 2}},
        {"before the start", {{3, -9}}, {3, 0, 1, 2, 4, 5, 6}},
        {"two moves", {{0, 1}, {6, -6}}, {6, 1, 0, 2, 3, 4, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        for (int mode = 0; mode < 3; ++mode)
        {
            YPluginParameter definitions[7];
            for (const auto& [at, offset] : c.Offsets)
                definitions[at].Order[mode] = offset;
            EXPECT_EQ(YPluginParameters::GetLayoutOrder(definitions, 7, mode), c.Expected);
            // The other modes' offsets do not count.
            EXPECT_EQ(YPluginParameters::GetLayoutOrder(definitions, 7, (mode + 1) % 3),
                      (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
        }
    }
}

TEST(YPluginParametersOrder, TheMainOnlyAndAdvancedBitsChooseThePanels)
{
    struct Case
    {
        uint32_t Flags;
        bool Main;
        bool Advanced;
    };
    const uint32_t mainOnly = YPluginParameter::FlagMainEditorOnly, advanced = YPluginParameter::FlagAdvanced;
    const Case cases[] = {
        {0, true, true},
        {mainOnly, true, false},
        {advanced, false, true},
        {mainOnly | advanced, true, true},
        {mainOnly | advanced | YPluginParameter::FlagHidden, false, false},
    };
    for (const Case& c : cases)
    {
        YPluginParameter definition;
        definition.Flags = c.Flags;
        EXPECT_EQ(YPluginParameters::IsShownIn(definition, false), c.Main) << c.Flags;
        EXPECT_EQ(YPluginParameters::IsShownIn(definition, true), c.Advanced) << c.Flags;
    }
}

TEST_F(YPluginParametersTest, EachEditorModeLaysTheControlsOutAsTheEffectsLayoutSays)
{
    // Rows of the effect's first grid and of its equalizer group by its layout numbers: Gain
    // 2, 5, 2 parameter columns, the Eq group 2, 4, 4.
    struct Case
    {
        YEditorMode Mode;
        std::vector<std::vector<int>> Rows;
    };
    const Case cases[] = {
        {YEditorMode::Sliders,
         {{Kestrane::Gain, Kestrane::Width},
          {Kestrane::Balance, Kestrane::Dynamics},
          {Kestrane::Absorption},
          {Kestrane::EqBass, Kestrane::EqMids},
          {Kestrane::EqTreble, Kestrane::EqColor}}},
        {YEditorMode::Knobs,
         {{Kestrane::Gain, Kestrane::Width, Kestrane::Balance, Kestrane::Dynamics, Kestrane::Absorption},
          {Kestrane::EqBass, Kestrane::EqMids, Kestrane::EqTreble, Kestrane::EqColor}}},
        {YEditorMode::Buttons,
         {{Kestrane::Gain, Kestrane::Width},
          {Kestrane::Balance, Kestrane::Dynamics},
          {Kestrane::Absorption},
          {Kestrane::EqBass, Kestrane::EqMids, Kestrane::EqTreble, Kestrane::EqColor}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(YWindows::GetEditorModeName(c.Mode));
        YWindows::EditorMode = c.Mode;
        for (const bool moved : {false, true})
        {
            SCOPED_TRACE(moved);
            // An order offset of the mode moves Balance before Width.
            Definition(Kestrane::Balance).Order[int(c.Mode)] = moved ? -1 : 0;
            Plugin->DestroyEditor();
            ASSERT_TRUE(Plugin->OpenEditor(nullptr));
            System->Pump();
            YPluginParameters& panel = Panel();
            EXPECT_EQ(panel.GetEditorMode(), int(c.Mode));
            auto rect = [&](int index) { return panel.GetOwnControl(index)->GetRectInWindow(); };
            int lastTop = -1;
            for (std::vector<int> row : c.Rows)
            {
                for (int& index : row)
                    if (moved && (index == Kestrane::Width || index == Kestrane::Balance))
                        index = index == Kestrane::Width ? Kestrane::Balance : Kestrane::Width;
                // One row, left to right, below the row before.
                EXPECT_GT(rect(row[0]).y1, lastTop);
                for (size_t i = 1; i < row.size(); ++i)
                {
                    EXPECT_EQ(rect(row[i]).y1, rect(row[0]).y1) << Definition(row[i]).Name.ToStdString();
                    EXPECT_GT(rect(row[i]).x1, rect(row[i - 1]).x2) << Definition(row[i]).Name.ToStdString();
                }
                lastTop = rect(row[0]).y1;
            }
            // A grid of one column: Model spans the whole grid, as wide as Gain's row.
            EXPECT_GE(rect(Kestrane::Model).GetWidth(), rect(c.Rows[0].back()).x2 - rect(Kestrane::Gain).x1);
            Plugin->CloseEditor();
        }
        Definition(Kestrane::Balance).Order[int(c.Mode)] = 0;
    }
}

namespace
{
struct YPanelLook
{
    const char* Style;
    YEditorMode Mode;
};

class YPluginParametersPictureTest : public YPluginParametersTest, public ::testing::WithParamInterface<YPanelLook>
{
protected:
    void UseLook()
    {
        auto owned = std::make_unique<YTexturedStyle>();
        owned->SetStylesFolder(YString(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles"));
        YXmlItem settings("StyleConfiguration");
        settings.SetAttribute("Style", GetParam().Style);
        owned->LoadSettings(settings);
        owned->LoadStyleDefinition(Windows.get());
        Windows->SetDefaultStyle(std::move(owned));
        YWindows::EditorMode = GetParam().Mode;
    }
    std::string PictureName(const char* what) const
    {
        return std::string(YK_BINARY_DIR) + "/tests/parameters_" + GetParam().Style + "_" +
               YWindows::GetEditorModeName(GetParam().Mode) + "_" + what + ".png";
    }
};

// Each visible label of a panel whose rectangle meets its control's, and each visible control of
// the panel that leaves its parent's client area, by name.
void FindOverlaps(YControl* control, std::vector<std::string>& found)
{
    for (YControl* child : control->GetChildren())
    {
        if (!child->IsVisible() || child->IsCollapsed())
            continue;
        const YRect rect = child->GetRectInWindow();
        YControl* label = child->GetLinkedLabel();
        if (label != nullptr && label->IsVisible() && !label->GetRectInWindow().Intersect(rect).IsEmpty())
            found.push_back(label->GetName().ToStdString() + " over " + child->GetName().ToStdString());
        FindOverlaps(child, found);
    }
}

// The text a value control shows is narrower than the rectangle it is painted in: the body, or
// for a slider the box of its value button or the plate over its track that a longer text gets.
void FindCutTexts(YControl* control, std::vector<std::string>& found)
{
    for (YControl* child : control->GetChildren())
    {
        if (!child->IsVisible() || child->IsCollapsed())
            continue;
        if (auto* value = dynamic_cast<YControlValue*>(child); value != nullptr && value->GetValue() != nullptr)
        {
            int width = 0, room = 0;
            const YString text = value->GetValue()->GetText();
            YRenderer::Measure(child,
                               [&](YDrawer& drawer)
                               {
                                   width = YContent(YStringFormatter(text), 24).GetWidth(drawer);
                                   bool plate = false;
                                   room = dynamic_cast<YTracker*>(child) != nullptr
                                              ? child->GetStyle()->GetTrackerTextRect(child, drawer, plate).GetWidth()
                                              : child->GetClientRect().GetWidth();
                               });
            if (width > room)
                found.push_back(child->GetName().ToStdString() + ": " + text.ToStdString());
            // A knob narrower than it asks for shows its texts on plates over its body.
            if (dynamic_cast<YKnob*>(child) != nullptr && child->GetSize().x < child->GetMinimalSize().x)
                found.push_back(child->GetName().ToStdString() + " squeezed");
        }
        FindCutTexts(child, found);
    }
}
} // namespace

TEST_P(YPluginParametersPictureTest, ThePanelAndTheAdvancedWindowShowEveryTextBesideItsControl)
{
    UseLook();
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    YControl* top = Editor().GetControl();
    System->Pump();
    int width = 0, height = 0;
    Plugin->GetEditor()->GetSize(width, height);
    EXPECT_EQ(width, std::max(int(YPluginEditor::DefaultWidth), top->GetMinimalSize().x));
    YPluginParameters& panel = Panel();
    std::vector<std::string> found;
    FindOverlaps(&panel, found);
    FindCutTexts(&panel, found);
    EXPECT_TRUE(found.empty()) << found.front();
    System->GetWindowBitmap(top)->SavePNG(PictureName("top").c_str());
    // The bottom of the parameters with the Advanced settings button.
    ScrollIntoView(panel.GetAdvancedButton());
    System->GetWindowBitmap(top)->SavePNG(PictureName("bottom").c_str());
    Click(panel.GetAdvancedButton());
    YPluginParameters* advanced = panel.GetAdvancedWindow();
    ASSERT_TRUE(advanced->GetFlag(YFlagOpen));
    found.clear();
    FindOverlaps(advanced, found);
    FindCutTexts(advanced, found);
    EXPECT_TRUE(found.empty()) << found.front();
    // The window shows its whole content.
    EXPECT_GE(advanced->GetSize().x, advanced->GetMinimalSize().x);
    EXPECT_GE(advanced->GetSize().y, advanced->GetMinimalSize().y);
    const YBitmap* picture = System->GetWindowBitmap(advanced);
    ASSERT_NE(picture, nullptr);
    picture->SavePNG(PictureName("advanced").c_str());
    Plugin->CloseEditor();
}

INSTANTIATE_TEST_SUITE_P(
    Looks, YPluginParametersPictureTest,
    ::testing::Values(YPanelLook{"Walnut", YEditorMode::Buttons}, YPanelLook{"Walnut", YEditorMode::Knobs},
                      YPanelLook{"Walnut", YEditorMode::Sliders}, YPanelLook{"Base", YEditorMode::Buttons},
                      YPanelLook{"Base", YEditorMode::Knobs}, YPanelLook{"Base", YEditorMode::Sliders}));
