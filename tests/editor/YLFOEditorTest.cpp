// The modulator editor over the product plug-in and the offscreen window system: its window and
// caption, the mode pages, the target list and the target settings that follow the selected
// target, copy and paste, Random with its undo, edits that reach the host through the automation
// adapters, the value types of its switches and knobs, and pictures of every page in both styles.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"
#include "../gui/styles/YGallerySupport.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/YPluginEditor.h"
#include "editor/modulators/YLFOEditor.h"
#include "foundation/events/YEventProcessor.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/equalizer/YEqualizerEditor.h"
#include "gui/graphs/YDynamicsProcessorAdvancedSettings.h"
#include "gui/graphs/YMIDIResetProcessorEditor.h"
#include "gui/lists/YStringListBox.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YContainerWithTabSet.h"
#include "gui/standard/YControlValue.h"
#include "gui/standard/YTabSet.h"
#include "gui/values/YValueScale.h"
#include "modulation/lfo/YLFO.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "presets/YClipboardStore.h"
#include "streams/memory/YMemoryStream.h"
#include "tests/support/YAllocationCounter.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The stored form of a modulator with its targets, as compact text.
std::string LFOStoreText(YLFO& lfo)
{
    YXmlItem element("Modulator");
    YXMLStoreContext storing{true, &element};
    lfo.Store(storing, true);
    YMemoryStream text;
    element.SaveToStream(text, true, "utf-8");
    text.Seek(0, 0);
    return std::string(text.GetCurrentData(), size_t(text.GetSize()));
}

// The parameter the stand-in selector answers, and how often it was asked.
int LFOChosenParameter = -1;
int LFOSelectorCalls = 0;
// Answers at once, as the selector does when it closes; a cancel (-1) never answers.
void LFOStandInSelector(YAudioEffectPluginToAudioPluginAdapter&, YControl*, int, std::function<void(int)> chosen)
{
    ++LFOSelectorCalls;
    if (LFOChosenParameter >= 0)
        chosen(LFOChosenParameter);
}

class YLFOEditorTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        YMIDIResetProcessorEditor::RegisterSeam();
        YEqualizerEditor::RegisterSeam();
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
        Plugin->SetHostAdapter(&Host);
        ASSERT_NE(Plugin->GetModulators(), nullptr);
        ASSERT_GE(Plugin->GetModulators()->GetCount(), 2);
        LFOChosenParameter = -1;
        LFOSelectorCalls = 0;
        YLFOEditor::SetParameterSelector(&LFOStandInSelector);
        // Modal windows are answered at once and counted (message boxes show without a loop).
        System->SetModalScript(
            [this](YControl* window, int)
            {
                ++Dialogs;
                window->EndModal(1);
            });
    }
    void TearDown() override
    {
        YLFOEditor::SetParameterSelector(nullptr);
        System->SetModifierState(0);
        Plugin.reset();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        YWindows::EditorMode = YEditorMode::Buttons;
        YGuiTest::TearDown();
    }

    YLFO& LFO(int i) { return (*Plugin->GetModulators())[i]; }
    YLFOEditor& Editor(int i)
    {
        YControl* window = LFO(i).CreateEditor();
        EXPECT_NE(window, nullptr);
        return *static_cast<YLFOEditor*>(window);
    }
    // The parameter the stand-in selector answers next.
    void Choose(const char* name)
    {
        LFOChosenParameter = FindParameter(*Plugin, name);
        ASSERT_GE(LFOChosenParameter, 0) << name;
    }
    // Binds link 0 of modulator i to a parameter, as the target list's "Parameter" button does.
    void Target(int i, const char* name)
    {
        Choose(name);
        Editor(i).OnChooseParameter();
    }

    YRecordingHostAdapter Host;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
    int Dialogs = 0;
};

} // namespace

TEST_F(YLFOEditorTest, TheWindowIsNamedAfterTheModulatorsNumberWithItsCaptionButtonsInOrder)
{
    struct Case
    {
        int Index;
        const char* Name;
        const char* Caption;
    };
    const Case cases[] = {{0, "Modulator_Editor_1", "Modulator 1"}, {9, "Modulator_Editor_10", "Modulator 10"}};
    for (const Case& c : cases)
    {
        YLFOEditor editor(c.Index, LFO(0), *Plugin);
        EXPECT_EQ(editor.GetName().ToStdString(), c.Name);
        EXPECT_EQ(editor.GetCaption().ToStdString(), c.Caption);
        std::vector<std::string> names;
        std::vector<bool> gaps;
        for (int b = 0; b < editor.GetCaptionButtonCount(); ++b)
        {
            names.push_back(editor.GetCaptionButton(b)->GetName().ToStdString());
            gaps.push_back(editor.GetCaptionButton(b)->IsSeparate());
        }
        // The presets bar between Random and the clipboard, its last button before a gap, when the
        // modulator has preset managers.
        std::vector<std::string> expectedNames = {"Enable", "random"};
        std::vector<bool> expectedGaps = {false, true};
        if (Plugin->GetModulatorPresets(c.Index) != nullptr)
        {
            expectedNames.insert(expectedNames.end(),
                                 {"PresetsButton", "PresetPrevious", "PresetNext", "PresetRandom"});
            expectedGaps.insert(expectedGaps.end(), {false, false, false, true});
        }
        expectedNames.insert(expectedNames.end(), {"ModulatorCopy", "ModulatorPaste", "AutomationR", "AutomationW"});
        expectedGaps.insert(expectedGaps.end(), {false, true, false, false});
        EXPECT_EQ(names, expectedNames);
        EXPECT_EQ(gaps, expectedGaps);
        // The mode pages and the target panel.
        ASSERT_NE(editor.GetModeContainer(), nullptr);
        for (const char* page : {"Normal", "Follower", "Envelope", "Random", "Pitch", "LFOParameters", "ParameterList",
                                 "SignalGenerator", "FrequencyMode", "Envelope.ADSR"})
            EXPECT_NE(editor.FindControl(page), nullptr) << page;
    }
}

TEST_F(YLFOEditorTest, TheSwitchesWriteTheModulatorAndTheModeTabFollowsItsMode)
{
    // A stored mode opens on its page without the mode handler running.
    LFO(0).Mode = LFOModeRandom;
    YLFOEditor& editor = Editor(0);
    EXPECT_EQ(editor.GetModeContainer()->GetTabSet()->GetSelected(), 3);
    EXPECT_EQ(LFO(0).Mode, LFOModeRandom);

    // Choosing a tab changes the mode at once.
    editor.GetModeContainer()->GetTabSet()->SetSelected(1, true);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(LFO(0).Mode, LFOModeEnvelope);
    // Choosing "Pitch" makes the modulator's pitch detector.
    EXPECT_EQ(LFO(0).Pitch.GetDetector(), nullptr);
    editor.GetModeContainer()->GetTabSet()->SetSelected(4, true);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(LFO(0).Mode, LFOModePitch);
    EXPECT_NE(LFO(0).Pitch.GetDetector(), nullptr);

    // The caption's automation switches write the modulator's flags.
    for (int b = 0; b < editor.GetCaptionButtonCount(); ++b)
    {
        YCaptionButton* button = editor.GetCaptionButton(b);
        if (button->GetName() == YString("AutomationR") || button->GetName() == YString("AutomationW"))
            button->Click();
    }
    EXPECT_TRUE(LFO(0).AutomationR);
    EXPECT_TRUE(LFO(0).AutomationW);

    // The rate tab switches the tempo sync; loaded sync shows the "Sync" tab.
    editor.GetRateContainer()->GetTabSet()->SetSelected(1, true);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_TRUE(LFO(0).Sync.Enabled);
    LFO(0).Sync.Enabled = false;
    editor.Actualise();
    EXPECT_EQ(editor.GetRateContainer()->GetTabSet()->GetSelected(), 0);
}

TEST_F(YLFOEditorTest, CopyInOneModulatorAndPasteInAnotherGiveTheSameStoredModulator)
{
    Target(0, "Width");
    LFO(0).Mode = LFOModeRandom;
    LFO(0).Frequency.AsFloat.Value = 2.5;
    LFO(0).RandomMode = RandomSteps;
    LFO(0).Follower.FollowerMode = FollowerDirect;
    YStoreValue(LFO(0).Enabled.AsSwitch.Value, true);
    Editor(0).OnCopy();
    ASSERT_NE(LFOStoreText(LFO(0)), LFOStoreText(LFO(1)));

    Editor(1).OnPaste();
    EXPECT_EQ(LFOStoreText(LFO(1)), LFOStoreText(LFO(0)));
    EXPECT_EQ(LFO(1)[0].ParameterName.ToStdString(), "Width");
    // The window follows what was pasted.
    EXPECT_EQ(Editor(1).GetModeContainer()->GetTabSet()->GetSelected(), 3);
    EXPECT_EQ(Editor(1).GetParameterList()->GetItem(0)->Text.ToStdString(), "Width");

    // Nothing of the format on the clipboard: the paste fails with a message and leaves the
    // modulator alone.
    YClipboardStore::Get().SetData(YLFOEditor::ClipboardFormat, "");
    const std::string before = LFOStoreText(LFO(1));
    Dialogs = 0;
    Editor(1).OnPaste();
    EXPECT_EQ(Dialogs + YCloseShownDialogs(), 1);
    EXPECT_EQ(LFOStoreText(LFO(1)), before);
}

TEST_F(YLFOEditorTest, ShiftRandomRestoresTheSettingsFromBeforeRandomOnce)
{
    Target(0, "Width");
    YLFOEditor& editor = Editor(0);
    const std::string before = LFOStoreText(LFO(0));
    EXPECT_FALSE(editor.IsRandomSnapshotValid());

    editor.OnRandom();
    EXPECT_TRUE(editor.IsRandomSnapshotValid());
    // Whatever the randomisation did, and what the user did afterwards, goes back.
    LFO(0).Mode = LFOModePitch;
    LFO(0).Frequency.AsFloat.Value = 7.0;
    Choose("Gain");
    editor.OnAddParameter();
    ASSERT_EQ(LFO(0).GetCount(), 2);
    ASSERT_NE(LFOStoreText(LFO(0)), before);

    System->SetModifierState(0x40);
    editor.OnRandom();
    EXPECT_EQ(LFOStoreText(LFO(0)), before);
    EXPECT_FALSE(editor.IsRandomSnapshotValid());
    EXPECT_EQ(editor.GetParameterList()->GetItemCount(), 1);
    EXPECT_EQ(editor.GetModeContainer()->GetTabSet()->GetSelected(), 0);

    // A second undo has nothing to restore.
    LFO(0).Mode = LFOModePitch;
    editor.OnRandom();
    EXPECT_EQ(LFO(0).Mode, LFOModePitch);
}

TEST_F(YLFOEditorTest, ASelectionEventWithoutARowLeavesTheSelectedTarget)
{
    Target(0, "Width");
    Choose("Gain");
    YLFOEditor& editor = Editor(0);
    editor.OnAddParameter();
    ASSERT_EQ(editor.GetSelectedParameter(), 1);

    // The list reports no row: an emptied list, as while it is refilled.
    editor.GetParameterList()->DeleteAllItems();
    editor.GetParameterList()->Actualise();
    ASSERT_FALSE(editor.GetParameterList()->IsItemIndexValid(editor.GetParameterList()->GetCurrentIndex()));
    editor.OnParameterSelected();
    EXPECT_EQ(editor.GetSelectedParameter(), 1);
    editor.ActualiseParameterPanel(true);
    EXPECT_EQ(editor.GetSelectedParameter(), 1);
    auto* parameter = dynamic_cast<YControlContent*>(editor.FindControl("Parameter"));
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->GetContent().GetText().ToStdString(), "Gain");
}

TEST_F(YLFOEditorTest, TheTargetSettingsAreEnabledByTheSelectedTargetsRange)
{
    Target(0, "Width");
    Choose("Gain");
    YLFOEditor& editor = Editor(0);
    editor.OnAddParameter();
    auto enabled = [&](const char* name) { return editor.FindControl(name)->IsEnabled(); };
    struct Case
    {
        int Selected;
        int Mode;
        bool UseFirst;
        bool UseFirstRange, RangeMode, Value, MaxValue, Depth;
    };
    const Case cases[] = {
        {0, RangeInterval, false, false, true, true, true, false},
        {0, RangeUpAndDown, false, false, true, true, false, true},
        {0, RangeInterval, true, false, true, true, true, false},
        {1, RangeUpOnly, true, true, false, false, false, false},
        {1, RangeUpOnly, false, true, true, true, false, true},
        {1, RangeInterval, false, true, true, true, true, false},
    };
    for (const Case& c : cases)
    {
        LFO(0)[c.Selected].FullRange = c.Mode;
        LFO(0)[c.Selected].UseFirstRange = c.UseFirst;
        editor.GetParameterList()->SelectOnly(c.Selected, false);
        editor.OnParameterSelected();
        EXPECT_EQ(enabled("UseFirstRange"), c.UseFirstRange) << c.Selected << c.Mode << c.UseFirst;
        EXPECT_EQ(enabled("RangeMode"), c.RangeMode) << c.Selected << c.Mode << c.UseFirst;
        EXPECT_EQ(enabled("Value"), c.Value) << c.Selected << c.Mode << c.UseFirst;
        EXPECT_EQ(enabled("MaxValue"), c.MaxValue) << c.Selected << c.Mode << c.UseFirst;
        EXPECT_EQ(enabled("Depth"), c.Depth) << c.Selected << c.Mode << c.UseFirst;
    }

    // The knobs write the selected link.
    auto* value = dynamic_cast<YControlValue*>(editor.FindControl("Value"));
    ASSERT_NE(value, nullptr);
    value->SetPosition(false, 0.25);
    EXPECT_NEAR(LFO(0)[1].Value.AsFloat.Value, 0.25, 1e-9);
    EXPECT_NE(LFO(0)[0].Value.AsFloat.Value, 0.25);
}

TEST_F(YLFOEditorTest, AddingAndDeletingTargetsKeepTheFirstLinkAndTheSelection)
{
    const char* names[] = {"Width", "Gain", "Balance", "Dynamics", "Absorption"};
    YLFOEditor& editor = Editor(0);
    Target(0, names[0]);
    YLFOParameter* first = &LFO(0)[0];
    for (int i = 1; i < 5; ++i)
    {
        Choose(names[i]);
        editor.OnAddParameter();
    }
    ASSERT_EQ(LFO(0).GetCount(), 5);
    EXPECT_EQ(editor.GetSelectedParameter(), 4);

    // With the third selected, a new target becomes the fourth and is selected.
    editor.GetParameterList()->SelectOnly(2, false);
    editor.OnParameterSelected();
    Choose("Slow rate");
    editor.OnAddParameter();
    EXPECT_EQ(editor.GetSelectedParameter(), 3);
    EXPECT_EQ(LFO(0)[3].ParameterName.ToStdString(), "Slow rate");
    EXPECT_EQ(editor.GetParameterList()->GetItemCount(), 6);

    // Deleting the last selects the new last one.
    editor.GetParameterList()->SelectOnly(5, false);
    editor.OnParameterSelected();
    editor.OnDeleteParameter();
    EXPECT_EQ(editor.GetSelectedParameter(), 4);
    EXPECT_EQ(LFO(0).GetCount(), 5);

    // Deleting the first keeps the first link object with the second one's settings.
    while (LFO(0).GetCount() > 2)
    {
        editor.GetParameterList()->SelectOnly(2, false);
        editor.OnParameterSelected();
        editor.OnDeleteParameter();
    }
    LFO(0)[1].Range.AsFloat.Value = 0.3;
    editor.GetParameterList()->SelectOnly(0, false);
    editor.OnParameterSelected();
    editor.OnDeleteParameter();
    ASSERT_EQ(LFO(0).GetCount(), 1);
    EXPECT_EQ(&LFO(0)[0], first);
    EXPECT_EQ(LFO(0)[0].ParameterName.ToStdString(), "Gain");
    EXPECT_DOUBLE_EQ(LFO(0)[0].Range.AsFloat.Value, 0.3);
    EXPECT_EQ(editor.GetParameterList()->GetItemCount(), 1);
    EXPECT_EQ(editor.GetSelectedParameter(), 0);

    // The last one stays, with a message; a cancelled selector changes nothing.
    Dialogs = 0;
    editor.OnDeleteParameter();
    EXPECT_EQ(Dialogs + YCloseShownDialogs(), 1);
    EXPECT_EQ(LFO(0).GetCount(), 1);
    LFOChosenParameter = -1;
    editor.OnAddParameter();
    EXPECT_EQ(LFO(0).GetCount(), 1);
}

TEST_F(YLFOEditorTest, SwitchingOnBacksUpTheTargetsAndDeletingWhileOnGivesTheValueBack)
{
    const int width = FindParameter(*Plugin, "Width");
    const int gain = FindParameter(*Plugin, "Gain");
    Plugin->SetParameter(gain, false, 0.4);
    Target(0, "Width");
    LFOChosenParameter = gain;
    YLFOEditor& editor = Editor(0);
    editor.OnAddParameter();

    // The Enable button switches the modulator through its host parameter.
    Host.Sent.clear();
    editor.GetCaptionButton(0)->Click();
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_TRUE(LFO(0).Enabled.AsSwitch.Value);
    EXPECT_TRUE(LFO(0).EnabledApplied);
    const int enabledIndex = LFO(0).EnabledAdapter->FirstIndex;
    bool heard = false;
    for (const auto& [index, value] : Host.Sent)
        heard = heard || (index == enabledIndex && value > 0.5);
    EXPECT_TRUE(heard);
    EXPECT_NEAR(LFO(0)[1].ValueBackup, 0.4, 1e-6);

    // The modulation moved the gain; deleting its target while on puts the original value back.
    Plugin->SetParameter(gain, false, 0.9);
    editor.OnDeleteParameter();
    EXPECT_NEAR(Plugin->GetParameter(gain), 0.4, 1e-6);
    EXPECT_EQ(LFO(0).GetCount(), 1);
    EXPECT_EQ(LFO(0)[0].index, width);
    EXPECT_TRUE(LFO(0).Enabled.AsSwitch.Value);
}

TEST_F(YLFOEditorTest, AModulatorSetUpInTheEditorMovesItsTargetWithoutAllocatingInTheBlocks)
{
    ASSERT_TRUE(Plugin->CreateEditor());
    auto* editor = static_cast<YLFOEditor*>(YLFOEditor::Open(*Plugin, 0, false));
    ASSERT_NE(editor, nullptr);
    LFO(0).Frequency.AsFloat.Value = 20.0;
    Target(0, "Width");
    auto* mode = dynamic_cast<YControlValue*>(editor->FindControl("RangeMode"));
    ASSERT_NE(mode, nullptr);
    mode->SetPosition(false, 0.0);
    EXPECT_EQ(LFO(0)[0].FullRange, RangeUpAndDown);
    editor->GetCaptionButton(0)->Click();
    YEventProcessor::GetGlobal().ProcessEvents();
    ASSERT_TRUE(LFO(0).EnabledApplied);

    const int width = FindParameter(*Plugin, "Width");
    constexpr int frames = 256;
    std::vector<float> left(frames, 0.1f), right(frames, -0.1f), outL(frames), outR(frames), silence(frames);
    float* inputs[YAudioPlugin::MaxSlots] = {};
    float* outputs[YAudioPlugin::MaxSlots] = {};
    inputs[0] = left.data();
    inputs[1] = right.data();
    inputs[8] = inputs[9] = silence.data();
    outputs[0] = outL.data();
    outputs[1] = outR.data();
    for (int i = 0; i < 8; ++i)
        Plugin->ProcessAudio(inputs, outputs, frames, 1);
    double low = 1, high = 0;
    long allocations = 0;
    for (int i = 0; i < 40; ++i)
    {
        {
            YAllocationCounter counter;
            Plugin->ProcessAudio(inputs, outputs, frames, 1);
            allocations += counter.GetCount();
        }
        const double value = Plugin->GetParameter(width);
        low = std::min(low, value);
        high = std::max(high, value);
        // The editor follows on the main thread between the blocks.
        Plugin->OnTimer();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(high - low, 0.5);
}

TEST_F(YLFOEditorTest, KnobChangesSendTheAutomationOfTheFirstFourTargetsOnly)
{
    YLFOEditor& editor = Editor(0);
    Target(0, "Width");
    const char* names[] = {"Gain", "Balance", "Dynamics", "Absorption"};
    for (const char* name : names)
    {
        Choose(name);
        editor.OnAddParameter();
    }
    auto* value = dynamic_cast<YControlValue*>(editor.FindControl("Value"));
    ASSERT_NE(value, nullptr);
    for (int target = 0; target < 5; ++target)
    {
        editor.GetParameterList()->SelectOnly(target, false);
        editor.OnParameterSelected();
        Host.Sent.clear();
        value->SetPosition(false, 0.125 + 0.1 * target);
        YEventProcessor::GetGlobal().ProcessEvents();
        bool heard = false;
        for (const auto& [index, sent] : Host.Sent)
            heard = heard || std::abs(sent - (0.125 + 0.1 * target)) < 1e-6;
        EXPECT_EQ(heard, target < 4) << target;
        if (target > 0 && target < 4)
        {
            // Targets 2 to 4 keep their host parameters in step with the link.
            EXPECT_NEAR(LFO(0).ParameterValues[target - 1].AsFloat.Value, 0.125 + 0.1 * target, 1e-9);
            LFO(0).MirrorLinkDefinitions();
            EXPECT_NEAR(LFO(0)[target].Value.AsFloat.Value, 0.125 + 0.1 * target, 1e-9);
        }
    }
}

TEST_F(YLFOEditorTest, TheValueKnobShowsAndReadsTheTargetParametersOwnTexts)
{
    // The fresh modulator's link without a target becomes active with its first one.
    ASSERT_FALSE(LFO(0)[0].ParameterEnabled);
    Target(0, "Width");
    EXPECT_TRUE(LFO(0)[0].ParameterEnabled);
    YLFOEditor& editor = Editor(0);
    EXPECT_EQ(editor.GetParameterList()->GetItem(0)->GetCheckState(), 1);
    const int width = FindParameter(*Plugin, "Width");
    auto* value = dynamic_cast<YControlValue*>(editor.FindControl("Value"));
    ASSERT_NE(value, nullptr);
    LFO(0)[0].Value.AsFloat.Value = 0.5;
    EXPECT_EQ(value->GetValue()->GetText().ToStdString(),
              Plugin->GetParameterValueNameFrom01(width, 0.5).ToStdString());
    const YString text = Plugin->GetParameterValueNameFrom01(width, 0.25);
    EXPECT_TRUE(value->GetValue()->SetFromUserText(text));
    EXPECT_NEAR(LFO(0)[0].Value.AsFloat.Value, Plugin->ParseParameterValueName(width, text), 1e-9);
    // Nonsense is refused and leaves the value as it was.
    const double kept = LFO(0)[0].Value.AsFloat.Value;
    EXPECT_THROW(value->GetValue()->SetFromUserText("abc"), YException);
    EXPECT_DOUBLE_EQ(LFO(0)[0].Value.AsFloat.Value, kept);
}

TEST_F(YLFOEditorTest, TheEnvelopeSourceEnablesItsLevelControlsAndTheSideWindowsOpen)
{
    LFO(0).Envelope.Source = EnvelopeSourceMIDI;
    YLFOEditor& editor = Editor(0);
    for (const char* name : {"Threshold On", "Threshold Off"})
        EXPECT_FALSE(editor.FindControl(name)->IsEnabled()) << name;
    // The source selector switches them at once.
    YControl* envelope = editor.FindControl("Envelope");
    ASSERT_NE(envelope, nullptr);
    auto* source = dynamic_cast<YControlValue*>(envelope->FindControl("Mode"));
    ASSERT_NE(source, nullptr);
    source->SetPosition(false, 1.0);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(LFO(0).Envelope.Source, EnvelopeSourceAudio);
    for (const char* name : {"Threshold On", "Threshold Off"})
        EXPECT_TRUE(editor.FindControl(name)->IsEnabled()) << name;

    // One advanced detector window at a time, over the follower's settings.
    editor.OnAdvancedSettings();
    YDynamicsProcessorAdvancedSettings* first = editor.GetAdvancedSettings();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName().ToStdString(), "AdvancedDetectorSettings");
    editor.OnAdvancedSettings();
    EXPECT_NE(editor.GetAdvancedSettings(), nullptr);

    // The transformation shape of the selected target opens without a modal loop and closes again.
    Target(0, "Width");
    Dialogs = 0;
    editor.OnShowTransformationShape();
    EXPECT_EQ(Dialogs, 0);
    ASSERT_NE(editor.GetShapeWindow(), nullptr);
    editor.GetShapeWindow()->EndModal(1);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(editor.GetShapeWindow(), nullptr);

    // A loaded projection switch shows on its panel after the refresh.
    LFO(0).Follower.Project = true;
    editor.Actualise();
    YControl* follower = editor.FindControl("Follower");
    YControl* project = follower->FindControl("Project");
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->GetFlag(YFlagChildrenEnabled));
}

// The shape window leaves the host's loop running: the call returns with it open over the
// modulator's editor, its switch and curve edit the link while the loop goes on, and it goes with
// the links it edits or with the editor, without touching either afterwards.
TEST_F(YLFOEditorTest, TheShapeWindowShowsWithoutALoopAndGoesWithItsLinksOrItsEditor)
{
    ASSERT_TRUE(Plugin->CreateEditor());
    enum class End
    {
        Closed,
        LinksRebuilt,
        EditorClosed
    };
    for (End end : {End::Closed, End::LinksRebuilt, End::EditorClosed})
    {
        auto* editor = static_cast<YLFOEditor*>(YLFOEditor::Open(*Plugin, 0, false));
        ASSERT_NE(editor, nullptr);
        Target(0, "Width");
        ASSERT_GE(editor->GetSelectedParameter(), 0);
        YLFOParameter* link = &LFO(0)[editor->GetSelectedParameter()];
        link->ShapeEnabled = false;
        System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
        editor->OnShowTransformationShape();
        YControl* shape = editor->GetShapeWindow();
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetOwner(), editor->GetWindow());
        EXPECT_EQ(shape->GetName(), YString("Modulator_TransformationShape"));
        for (int i = 0; i < shape->GetCaptionButtonCount(); ++i)
            if (shape->GetCaptionButton(i)->GetName() == YString("Enable"))
                shape->GetCaptionButton(i)->Click();
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_TRUE(link->ShapeEnabled);
        switch (end)
        {
            case End::Closed:
                shape->EndModal(1);
                YEventProcessor::GetGlobal().ProcessEvents();
                EXPECT_EQ(editor->GetShapeWindow(), nullptr);
                break;
            case End::LinksRebuilt:
            {
                // Loaded settings bring another link list, which the editor follows.
                {
                    YLockGuard guard(LFOLock());
                    LFO(0).AddParameter();
                }
                editor->FollowModulator();
                EXPECT_EQ(editor->GetShapeWindow(), nullptr);
                break;
            }
            case End::EditorClosed:
                Plugin->CloseEditor();
                EXPECT_EQ(LFO(0).Editor, nullptr);
                break;
        }
        YEventProcessor::GetGlobal().ProcessEvents();
        System->SetModalScript(nullptr);
        for (YControl* window : Windows->GetWindowList())
            if (window->GetName() == YString("Modulator_TransformationShape"))
            {
                // Only a closed one, kept by its editor until the next, stays.
                EXPECT_TRUE(end == End::Closed);
                EXPECT_FALSE(window->GetFlag(YFlagOpen));
            }
        if (end == End::EditorClosed)
            ASSERT_TRUE(Plugin->CreateEditor());
    }
}

TEST_F(YLFOEditorTest, TheEditorIsMadeOnceOpenedOverThePluginEditorAndGoesWithIt)
{
    ASSERT_TRUE(Plugin->CreateEditor());
    YControl* shown = YLFOEditor::Open(*Plugin, 1, false);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(LFO(1).EditorWindow, shown);
    EXPECT_EQ(LFO(1).Editor, shown);
    EXPECT_NE(LFO(1).SignalEditor, nullptr);
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_EQ(YLFOEditor::Open(*Plugin, 1, false), shown);
    // The toggle hides it; the next request shows the same window.
    EXPECT_EQ(YLFOEditor::Open(*Plugin, 1, true), nullptr);
    EXPECT_EQ(LFO(1).Editor, nullptr);
    EXPECT_EQ(YLFOEditor::Open(*Plugin, 1, true), shown);
    // A learning modulator ends its learning instead, through the clean-up: the link that learned
    // a parameter that did not move goes back to disabled.
    const int width = FindParameter(*Plugin, "Width");
    ASSERT_GE(width, 0);
    LFO(0).BeginLearn(false);
    Plugin->SendAutomation(width, 0.4);
    Plugin->SendAutomation(width, 0.4);
    ASSERT_EQ(LFO(0)[0].index, width);
    ASSERT_TRUE(LFO(0)[0].ParameterEnabled);
    EXPECT_EQ(YLFOEditor::Open(*Plugin, 0, false), nullptr);
    EXPECT_FALSE(LFO(0).Learning);
    EXPECT_EQ(LFO(0).Editor, nullptr);
    ASSERT_EQ(LFO(0).GetCount(), 1);
    EXPECT_FALSE(LFO(0)[0].ParameterEnabled);
    EXPECT_EQ(YLFOEditor::Open(*Plugin, 5, false), nullptr);

    Plugin->CloseEditor();
    EXPECT_EQ(LFO(1).EditorWindow, nullptr);
    EXPECT_EQ(LFO(1).Editor, nullptr);
}

TEST_F(YLFOEditorTest, AShownEditorFollowsHostAutomationAndLoadedSettingsAtThePluginTimer)
{
    ASSERT_TRUE(Plugin->CreateEditor());
    auto* editor = static_cast<YLFOEditor*>(YLFOEditor::Open(*Plugin, 0, false));
    ASSERT_NE(editor, nullptr);
    Target(0, "Width");
    Choose("Gain");
    editor->OnAddParameter();

    // Settings loaded behind the editor's back (a host's state): other targets, another mode.
    YXmlItem stored("Modulator");
    {
        YLFO other;
        other.Owner = Plugin.get();
        YXMLStoreContext storing{true, &stored};
        other.Store(storing, true);
    }
    {
        YAudioPlugin::ProcessingGuard processing(*Plugin);
        YXMLStoreContext loading{false, &stored};
        LFO(0).Store(loading, true);
    }
    LFO(0).Mode = LFOModePitch;
    // Host automation of the frequency.
    // The "Frequency" control on the rate's "Frequency" page.
    auto* frequency = dynamic_cast<YControlValue*>(editor->FindControl("Frequency")->FindChild("Frequency"));
    ASSERT_NE(frequency, nullptr);
    const std::string before = frequency->GetValue()->GetText().ToStdString();
    LFO(0).Frequency.AsFloat.Value = 12.5;

    Plugin->OnTimer();
    EXPECT_EQ(editor->GetParameterList()->GetItemCount(), LFO(0).GetCount());
    EXPECT_EQ(editor->GetSelectedParameter(), 0);
    EXPECT_EQ(editor->GetModeContainer()->GetTabSet()->GetSelected(), int(LFOModePitch));
    EXPECT_NE(frequency->GetValue()->GetText().ToStdString(), before);
    // The target settings show the loaded first link.
    auto* depth = dynamic_cast<YControlValue*>(editor->FindControl("Depth"));
    ASSERT_NE(depth, nullptr);
    EXPECT_DOUBLE_EQ(depth->GetValue()->Get01(), LFO(0)[0].Range.AsFloat.Value);
    System->Pump();
}

TEST_F(YLFOEditorTest, TheModulatorButtonsShowTheirNumberOrRecWhileLearning)
{
    YWindow window(nullptr, "buttons", "Buttons");
    auto& first = *new YButton(&window, "lfo0");
    auto& second = *new YButton(&window, "lfo1");
    LFO(0).CaptionButton = &first;
    LFO(1).CaptionButton = &second;
    LFO(1).Learning = true;
    YLFOEditor::ActualiseCaptions(*Plugin);
    EXPECT_EQ(first.GetContent().GetText().ToStdString(), "Mod 1");
    EXPECT_EQ(second.GetContent().GetText().ToStdString(), "REC");
    EXPECT_EQ(second.GetContent().GetData().Font, int(YStdFont::Bold));
    EXPECT_NE(first.GetContent().GetData().Font, int(YStdFont::Bold));
    EXPECT_EQ(first.GetContent().GetData().TextFlags, 0x18);
    LFO(1).Learning = false;
    YLFOEditor::ActualiseCaptions(*Plugin);
    EXPECT_EQ(second.GetContent().GetText().ToStdString(), "Mod 2");
    LFO(0).CaptionButton = LFO(1).CaptionButton = nullptr;
}

TEST_F(YLFOEditorTest, WithoutASelectorTheTargetButtonsTellTheUser)
{
    YLFOEditor::SetParameterSelector(nullptr);
    YLFOEditor& editor = Editor(0);
    editor.OnAddParameter();
    editor.OnChooseParameter();
    EXPECT_EQ(Dialogs + YCloseShownDialogs(), 2);
    EXPECT_EQ(LFO(0).GetCount(), 1);
}

TEST_F(YLFOEditorTest, TheValuesOfTheSwitchesAndScaledKnobsFollowTheirEnumerationsAndCurves)
{
    // A stored follower mode beyond the names is pulled into range when the editor is built.
    LFO(0).Follower.FollowerMode = 7;
    Editor(0);
    EXPECT_EQ(LFO(0).Follower.FollowerMode, FollowerDirect);

    struct ParseCase
    {
        const char* Text;
        int Expected;
    };
    const ParseCase parses[] = {{"squared", 1}, {"SQUARED", 1}, {"Direct", 3}, {"Cubic", 0}, {"", 0}};
    for (const ParseCase& c : parses)
    {
        int field = 2;
        YValueLFOFollowerMode value{YLinkedValue<int>(&field)};
        value.ParseValue(c.Text);
        EXPECT_EQ(field, c.Expected) << c.Text;
    }

    int action = 0;
    YValueLFOEnvelopeAction actions{YLinkedValue<int>(&action)};
    EXPECT_EQ(actions.FormatFrom01Text(0.5).ToStdString(), "Stop single");
    action = 3;
    EXPECT_DOUBLE_EQ(actions.Get01(), 0.6);
    action = 5;
    EXPECT_FALSE(actions.Step(1));
    EXPECT_EQ(action, 5);

    int source = 0;
    YValueLFOEnvelopeMode sources{YLinkedValue<int>(&source)};
    sources.Set01(0.49);
    EXPECT_EQ(source, 0);
    sources.Set01(0.5);
    EXPECT_EQ(source, 1);

    double q = 0.7071067811865476;
    YValueScalePower<4> qScale(new YValueNumber<double, double, 0, 0>(YLinkedValue<double>(&q), 0.05, 10.0), true);
    qScale.Set01(0.5);
    EXPECT_NEAR(q, 0.671875, 1e-12);
    double attack = 0.01;
    YValueScaleSqr attackScale(new YValueTimeMS(YLinkedValue<double>(&attack), 0.0, 1.0), true);
    attackScale.Set01(0.5);
    EXPECT_NEAR(attack, 0.25, 1e-12);
}

namespace
{
struct YLFOEditorLook
{
    const char* Style;
    YEditorMode Mode;
};
class YLFOEditorPictureTest : public YLFOEditorTest, public ::testing::WithParamInterface<YLFOEditorLook>
{
};
} // namespace

TEST_P(YLFOEditorPictureTest, EveryPageIsPaintedInTheStyle)
{
    UseGalleryStyle(*Windows, GetParam().Style);
    YWindows::EditorMode = GetParam().Mode;

    Target(0, "Width");
    Choose("Gain");
    YLFOEditor& editor = Editor(0);
    editor.OnAddParameter();
    editor.ShowWindow();
    const char* pages[] = {"Normal", "Follower", "Envelope", "Random", "Pitch"};
    for (int page = 0; page < 5; ++page)
    {
        editor.GetModeContainer()->GetTabSet()->SetSelected(page, true);
        YEventProcessor::GetGlobal().ProcessEvents();
        editor.Relayout();
        System->Pump();
        const YBitmap* picture = System->GetWindowBitmap(&editor);
        ASSERT_NE(picture, nullptr);
        EXPECT_GE(picture->GetWidth(), 300);
        picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/modulator_" + GetParam().Style + "_" +
                          YWindows::GetEditorModeName(GetParam().Mode) + "_" + pages[page] + ".png")
                             .c_str());
    }
    // The rate's "Sync" page, with the projection panel of the follower opened.
    editor.GetModeContainer()->GetTabSet()->SetSelected(0, true);
    editor.GetRateContainer()->GetTabSet()->SetSelected(1, true);
    YEventProcessor::GetGlobal().ProcessEvents();
    editor.Relayout();
    System->Pump();
    const YBitmap* sync = System->GetWindowBitmap(&editor);
    ASSERT_NE(sync, nullptr);
    sync->SavePNG((std::string(YK_BINARY_DIR) + "/tests/modulator_" + GetParam().Style + "_" +
                   YWindows::GetEditorModeName(GetParam().Mode) + "_Sync.png")
                      .c_str());
}

INSTANTIATE_TEST_SUITE_P(Looks, YLFOEditorPictureTest,
                         ::testing::Values(YLFOEditorLook{"Walnut", YEditorMode::Buttons},
                                           YLFOEditorLook{"Base", YEditorMode::Buttons},
                                           YLFOEditorLook{"Walnut", YEditorMode::Knobs},
                                           YLFOEditorLook{"Base", YEditorMode::Sliders}));
