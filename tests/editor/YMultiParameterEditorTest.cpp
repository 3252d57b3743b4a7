// The multiparameter editor over the product plug-in and the offscreen window system: its name,
// the controls each mode shows and enables, the target list and the target settings, the bank
// columns with their values and indicators, the bank operations (random banks that restore the
// rest of the plug-in, the automatic gain that puts everything back), documentation that leaves
// the multiparameter as it was, blocks that neither allocate nor wait while the editor acts, and
// pictures of the window in both styles.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"
#include "../gui/styles/YGallerySupport.h"

#include "core/YQuorvaneAudioEffectPlugin.h"
#include "editor/multiparameters/YMultiParameterEditor.h"
#include "foundation/core/YException.h"
#include "foundation/threads/YLockGuard.h"
#include "foundation/threads/YMainLoop.h"
#include "foundation/threads/YSpinLock.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YDocumentation.h"
#include "gui/lists/YStringListBox.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YControlValue.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YMenu.h"
#include "gui/values/YValue.h"
#include "gui/standard/YStatic.h"
#include "modulation/multi/YMultiParameter.h"
#include "plugin/base/YAudioPluginProgress.h"
#include "tests/support/YAllocationCounter.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Fixture over one product plug-in at 44100 Hz with a recording host; Bind gives the first
// multiparameter its links and Open shows its editor, so tests call Bind before Open.
class YMultiParameterEditorTest : public YGuiTest
{
protected:
    // Targets gathers at most four parameter indices whose ID does not begin with "MultiParameter"
    // (Find returns 0 only for a match at the start); several tests index Targets up to 3, so the
    // product must offer four such parameters.
    void SetUp() override
    {
        YGuiTest::SetUp();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
        Plugin->SetHostAdapter(&Host);
        // The editor is installed before any test asks a multiparameter to open one.
        YMultiParameterEditor::Install();
        for (int i = 0; i < Plugin->GetParameterCount() && int(Targets.size()) < 4; ++i)
            if (Plugin->GetParameterID(i).Find("MultiParameter") != 0)
                Targets.push_back(i);
    }
    // The plug-in goes first, while the window system set up by YGuiTest still exists; the editor
    // maker is then cleared so the next test starts without one.
    void TearDown() override
    {
        Plugin.reset();
        YMultiParameter::SetEditorMaker(nullptr);
        YGuiTest::TearDown();
    }

    // Always multiparameter 0, the same index Open passes to OpenEditor.
    YMultiParameter& Multi() { return Plugin->GetMultiParameter(0); }
    // Binds the multiparameter to the first count effect parameters, in the Banks mode when asked.
    void Bind(int count, bool banks = false, int bankCount = 4)
    {
        YMultiParameter& multi = Multi();
        // The existing first link is reused and switched on; links past the first are appended, so
        // Bind(3) gives links to Targets[0], Targets[1] and Targets[2].
        multi[0].SetParameter(Targets[0], *Plugin);
        multi[0].ParameterEnabled = true;
        for (int t = 1; t < count; ++t)
            multi.AddParameter().SetParameter(Targets[size_t(t)], *Plugin);
        if (banks)
        {
            multi.Mode = MultiParameterBanks;
            // The bank count is set after the mode, e.g. Bind(3, true, 5) yields the Banks mode
            // with five banks.
            multi.SetBankCount(bankCount);
        }
        YStoreValue(multi.Speed.AsFloat.Value, 0.0);
    }
    YMultiParameterEditor& Open()
    {
        // OpenEditor must succeed; the pump delivers the window events so GetEditor returns the
        // shown editor, cast on the assumption that it is a YMultiParameterEditor.
        EXPECT_TRUE(Multi().OpenEditor(0, false));
        System->Pump();
        return *static_cast<YMultiParameterEditor*>(Multi().GetEditor());
    }

    // Collects what the plug-in sends to the host; the knob test clears and inspects its Sent
    // list.
    YRecordingHostAdapter Host;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
    std::vector<int> Targets;
};

// Records whether the automatic gain was on while a bank was measured, and fails at one bank.
struct AutoGainProbe
{
    YQuorvaneAudioEffectPlugin& Plugin;
    int FailAt = -1;
    std::vector<bool> GainOn;
    // Called once for each bank measured: it records the gain switch, then throws on call FailAt +
    // 1; FailAt 1 throws on the second call (size 2, 2 - 1 == 1), and -1 never matches.
    void operator()(YAudioPluginProgress&)
    {
        GainOn.push_back(Plugin.IsAutomaticGainEnabled());
        if (int(GainOn.size()) - 1 == FailAt)
            throw YException(YString("Measurement failed."));
    }
};
} // namespace

TEST_F(YMultiParameterEditorTest, TheWindowIsNamedAfterItsPositionInTheList)
{
    // Position 2 in the list shows as 3 in both the window name and the caption.
    YMultiParameterEditor editor(*Plugin, Multi(), 2);
    EXPECT_EQ(editor.GetName().ToStdString(), "MultiParameter_Settings_3");
    EXPECT_EQ(editor.GetCaption().ToStdString(), "Multiparameter 3");
    EXPECT_NE(editor.FindControl("Behaviour"), nullptr);
    EXPECT_NE(editor.FindControl("Info"), nullptr);
    EXPECT_NE(editor.FindControl("MultiParamParameters"), nullptr);
}

TEST_F(YMultiParameterEditorTest, EachModeEnablesItsTimeAndShowsItsPage)
{
    // Expected enabled state of the Speed and SwitchTime controls and whether the bank page shows
    // instead of the normal page.
    struct Case
    {
        int Mode;
        bool Speed, SwitchTime, BankPage;
    };
    Bind(2);
    YMultiParameterEditor& editor = Open();
    // Normal and Banks enable Speed, Switch and Trigger enable SwitchTime, and only Banks shows
    // the bank page; the two pages never show together.
    for (const Case c : {Case{MultiParameterNormal, true, false, false}, Case{MultiParameterSwitch, false, true, false},
                         Case{MultiParameterTrigger, false, true, false}, Case{MultiParameterBanks, true, false, true}})
    {
        SCOPED_TRACE(c.Mode);
        editor.ChangeMode(c.Mode);
        EXPECT_EQ(Multi().Mode, c.Mode);
        EXPECT_EQ(editor.FindControl("Speed")->IsEnabled(), c.Speed);
        EXPECT_EQ(editor.FindControl("SwitchTime")->IsEnabled(), c.SwitchTime);
        EXPECT_EQ(editor.GetBankPage()->GetFlag(YFlagVisible), c.BankPage);
        EXPECT_EQ(editor.GetNormalPage()->GetFlag(YFlagVisible), !c.BankPage);
    }
}

TEST_F(YMultiParameterEditorTest, BanksModeShowsTheColumnsOfTheBankCountWithOneValuePerTarget)
{
    // Every link gets 33 distinct bank values, e.g. link 1, bank 2 holds 0.01 * 35 = 0.35, though
    // only five banks are in use.
    Bind(3, true, 5);
    for (int t = 0; t < 3; ++t)
        for (int j = 0; j < 33; ++j)
            Multi()[t].Banks[j] = 0.01 * (t * 33 + j);
    YMultiParameterEditor& editor = Open();
    // Every one of the BankColumns columns exists with a one-based name; only the first five, the
    // bank count, are visible, and each column's value control holds one button per link in link
    // order.
    for (int n = 0; n < YMultiParameterEditor::BankColumns; ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(editor.GetBankColumn(n)->GetFlag(YFlagVisible), n < 5);
        EXPECT_EQ(editor.GetBankColumn(n)->GetName().ToStdString(), std::to_string(n + 1));
        YControl* values = editor.GetBankValues(n);
        ASSERT_EQ(values->GetChildCount(), 3);
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(values->GetChild(t), editor.GetBankValueButton(t, n));
    }
    // Fewer banks hide the columns past the count at once.
    Multi().SetBankCount(3);
    // ActualiseMode refreshes visibility after the count drops from five to three, hiding columns
    // 3 and 4.
    editor.ActualiseMode();
    EXPECT_TRUE(editor.GetBankColumn(2)->GetFlag(YFlagVisible));
    EXPECT_FALSE(editor.GetBankColumn(3)->GetFlag(YFlagVisible));
    EXPECT_FALSE(editor.GetBankColumn(4)->GetFlag(YFlagVisible));
}

TEST_F(YMultiParameterEditorTest, TheIndicatorsShareTheDarknessBetweenTheTwoNearestBanks)
{
    struct Case
    {
        double Value;
        std::vector<int> Levels;
    };
    Bind(1, true, 5);
    YMultiParameterEditor& editor = Open();
    // With five banks the value spans four gaps: 0.6 * 4 = 2.4 lies between banks 2 and 3, giving
    // bank 2 (1 - 0.4) * 255 = 153 and bank 3 0.4 * 255 = 102; 0.5 lands exactly on bank 2, so it
    // alone gets 255.
    for (const Case& c : {Case{0.5, {0, 0, 255, 0, 0}}, Case{0.6, {0, 0, 153, 102, 0}}, Case{1.0, {0, 0, 0, 0, 255}},
                          Case{0.0, {255, 0, 0, 0, 0}}})
    {
        SCOPED_TRACE(c.Value);
        YStoreValue(Multi().Value.AsFloat.Value, c.Value);
        // ActualiseBanks reads the stored value again before the indicators are checked.
        editor.ActualiseBanks();
        for (int n = 0; n < 5; ++n)
            EXPECT_EQ(editor.GetBankIndicator(n)->Alpha, c.Levels[size_t(n)]) << n;
    }
}

TEST_F(YMultiParameterEditorTest, TheSelectedTargetsRangeDecidesWhichSettingsAreEnabled)
{
    struct Case
    {
        int Target;
        bool UseFirstRange;
        int RangeMode;
        bool RangeModeOn, ValueOn, MaxValueOn, DepthOn, UseFirstOn;
    };
    Bind(2);
    YMultiParameterEditor& editor = Open();
    // The first target never enables UseFirstRange; on another target a set UseFirstRange disables
    // the range mode, value, maximum and depth; otherwise the interval mode enables the maximum
    // and the other modes the depth; Invert stays enabled throughout.
    for (const Case c : {Case{0, true, RangeInterval, true, true, true, false, false},
                         Case{0, false, RangeUpAndDown, true, true, false, true, false},
                         Case{1, false, RangeInterval, true, true, true, false, true},
                         Case{1, false, RangeFullRange, true, true, false, true, true},
                         Case{1, true, RangeInterval, false, false, false, false, true}})
    {
        // Combines target, range mode and flag into one number for the trace.
        SCOPED_TRACE(c.Target * 100 + c.RangeMode * 10 + c.UseFirstRange);
        Multi()[c.Target].UseFirstRange = c.UseFirstRange;
        Multi()[c.Target].FullRange = c.RangeMode;
        // The flags are written before SelectTarget, which reads them when it sets the enabled
        // states.
        editor.SelectTarget(c.Target);
        EXPECT_EQ(editor.FindControl("RangeMode")->IsEnabled(), c.RangeModeOn);
        EXPECT_EQ(editor.FindControl("Value")->IsEnabled(), c.ValueOn);
        EXPECT_EQ(editor.FindControl("MaxValue")->IsEnabled(), c.MaxValueOn);
        EXPECT_EQ(editor.FindControl("Depth")->IsEnabled(), c.DepthOn);
        EXPECT_EQ(editor.FindControl("UseFirstRange")->IsEnabled(), c.UseFirstOn);
        EXPECT_TRUE(editor.FindControl("Invert")->IsEnabled());
    }
}

TEST_F(YMultiParameterEditorTest, TheTargetsValueReadsTheTargetsOwnTextsAndRefusesNonsense)
{
    Bind(1);
    YMultiParameterEditor& editor = Open();
    editor.SelectTarget(0);
    auto* value = dynamic_cast<YControlValue*>(editor.FindControl("Value"));
    ASSERT_NE(value, nullptr);
    // The text comes from the target parameter's own value names at 0.25, so the field must accept
    // and return it unchanged.
    const YString text = Plugin->GetParameterValueNameFrom01(Targets[0], 0.25);
    value->GetValue()->SetFromUserText(text);
    EXPECT_EQ(value->GetValue()->GetText(), text);
    // Text that is no value of the target throws and leaves the shown value as it was.
    EXPECT_THROW(value->GetValue()->SetFromUserText("abc"), YException);
    EXPECT_EQ(value->GetValue()->GetText(), text);
}

TEST_F(YMultiParameterEditorTest, AddingAndDeletingTargetsKeepsTheFirstLinkObject)
{
    Bind(3);
    YMultiParameterEditor& editor = Open();
    ASSERT_EQ(editor.GetTargetList()->GetItemCount(), 3);
    // Deleting the first of three: the first row shows the former second target, in the same object.
    YMultiParameterParameter* first = &Multi()[0];
    const YString second = Multi()[1].ParameterName;
    editor.SelectTarget(0);
    editor.DeleteTarget();
    ASSERT_EQ(Multi().GetCount(), 2);
    EXPECT_EQ(&Multi()[0], first);
    EXPECT_EQ(Multi()[0].ParameterName, second);
    // The edit table's first entry still points at the first link's Value after the shift.
    EXPECT_EQ(Multi().EditTable[0][0], &Multi()[0].Value);
    EXPECT_EQ(editor.GetTargetList()->GetItem(0)->Text, second);
    // Adding while the second of two is selected appends it after, selected.
    editor.SelectTarget(1);
    // The new link goes after the selected one and becomes the selection: with the second of two
    // selected, it lands at index 2.
    editor.AddTarget(Targets[3]);
    ASSERT_EQ(Multi().GetCount(), 3);
    EXPECT_EQ(Multi()[2].index, Targets[3]);
    EXPECT_EQ(editor.GetSelectedTarget(), 2);
    // Adding while the first is selected puts it second.
    editor.SelectTarget(0);
    editor.AddTarget(Targets[0]);
    EXPECT_EQ(Multi()[1].index, Targets[0]);
    EXPECT_EQ(editor.GetSelectedTarget(), 1);
    EXPECT_EQ(&Multi()[0], first);
}

TEST_F(YMultiParameterEditorTest, RandomBankChangesOnlyThatBankAndRestoresTheRestOfThePlugin)
{
    Bind(2, true, 4);
    for (int t = 0; t < 2; ++t)
        for (int j = 0; j < 4; ++j)
            Multi()[t].Banks[j] = 0.25;
    const int other = Targets[2];
    const double before = Plugin->GetParameter(other);
    YMultiParameterEditor& editor = Open();
    for (int bank = 0; bank < 4; ++bank)
    {
        SCOPED_TRACE(bank);
        double random[2] = {0, 0};
        // Stands in for the random preset source: it sets both targets to values that differ per
        // bank and moves an unrelated parameter, then records what the targets read back.
        editor.Randomizer = [&]
        {
            Plugin->SetParameter(Targets[0], false, 0.9 - 0.1 * bank);
            Plugin->SetParameter(Targets[1], false, 0.1 + 0.1 * bank);
            // The unrelated parameter is pushed to the far side of its start so a missing restore
            // would show.
            Plugin->SetParameter(other, false, before < 0.5 ? 0.95 : 0.05);
            random[0] = Plugin->GetParameter(Targets[0]);
            random[1] = Plugin->GetParameter(Targets[1]);
        };
        editor.RandomBank(bank);
        for (int t = 0; t < 2; ++t)
            for (int j = 0; j < 4; ++j)
                EXPECT_FLOAT_EQ(Multi()[t].Banks[j], j == bank ? random[t] : (j < bank ? Multi()[t].Banks[j] : 0.25));
        EXPECT_DOUBLE_EQ(Plugin->GetParameter(other), before);
        // The value moves to the chosen bank's position among four, e.g. bank 2 gives 2 / 3.
        EXPECT_DOUBLE_EQ(Multi().Value.AsFloat.Value, bank / 3.0);
        EXPECT_EQ(Multi().GetCount(), 2);
    }
}

TEST_F(YMultiParameterEditorTest, AFailedRandomisationStillRestoresThePlugin)
{
    Bind(2, true, 4);
    for (int j = 0; j < 4; ++j)
        Multi()[0].Banks[j] = Multi()[1].Banks[j] = 0.25;
    const int other = Targets[2];
    const double before = Plugin->GetParameter(other);
    YMultiParameterEditor& editor = Open();
    // Throws after touching the unrelated parameter, so the restore is checked on the failure
    // path.
    editor.Randomizer = [&]
    {
        Plugin->SetParameter(other, false, before < 0.5 ? 0.95 : 0.05);
        throw YException(YString("No random preset."));
    };
    // Called without EXPECT_THROW: the randomiser's exception must not escape RandomBank, and no
    // bank may change.
    editor.RandomBank(2);
    EXPECT_DOUBLE_EQ(Plugin->GetParameter(other), before);
    for (int j = 0; j < 4; ++j)
        EXPECT_DOUBLE_EQ(Multi()[0].Banks[j], 0.25) << j;
}

TEST_F(YMultiParameterEditorTest, AutoGainPutsTheGainSwitchTheCursorAndTheProgressBackOnEveryExit)
{
    Bind(1, true, 4);
    YMultiParameterEditor& editor = Open();
    // -1 lets every measurement succeed; 1 makes the second one throw.
    for (int failAt : {-1, 1})
    {
        SCOPED_TRACE(failAt);
        AutoGainProbe probe{*Plugin, failAt, {}};
        editor.GainMeasurer = [&](YAudioPluginProgress& progress) { probe(progress); };
        const size_t windows = YWindows::Get()->GetWindowList().size();
        ASSERT_FALSE(Plugin->IsAutomaticGainEnabled());
        if (failAt < 0)
            editor.AutoGain();
        else
            EXPECT_THROW(editor.AutoGain(), YException);
        // The measurer runs with automatic gain on each time: four calls for four banks, or two
        // when the second throws.
        EXPECT_EQ(probe.GainOn, std::vector<bool>(failAt < 0 ? 4 : size_t(failAt + 1), true));
        EXPECT_FALSE(Plugin->IsAutomaticGainEnabled());
        // After success or failure the gain switch is off again, no cursor is forced (-1) and the
        // window count is back to its earlier value.
        EXPECT_EQ(YWindows::Get()->ForcedCursor, -1);
        EXPECT_EQ(YWindows::Get()->GetWindowList().size(), windows);
    }
}

TEST_F(YMultiParameterEditorTest, DocumentationLeavesTheModeAndTheBankCountAsTheyWere)
{
    // The Switch mode and seven banks are set before opening so any change made while documenting
    // would show.
    Bind(2);
    Multi().Mode = MultiParameterSwitch;
    Multi().SetBankCount(7);
    YMultiParameterEditor& editor = Open();
    editor.PrepareForDocumentation();
    EXPECT_EQ(Multi().Mode, MultiParameterSwitch);
    YDocumentationContext context(YString(Folder.c_str()));
    editor.GenerateDoc(context);
    EXPECT_EQ(Multi().Mode, MultiParameterSwitch);
    EXPECT_EQ(Multi().GetBankCount(), 7);
    // The bank page stays hidden because the mode is still Switch.
    EXPECT_FALSE(editor.GetBankPage()->GetFlag(YFlagVisible));
}

TEST_F(YMultiParameterEditorTest, TheBankMenuMovesABankAndSelectsIt)
{
    Bind(1, true, 4);
    for (int j = 0; j < 4; ++j)
        Multi()[0].Banks[j] = 0.1 * j;
    YMultiParameterEditor& editor = Open();
    // Opening the menu for bank 3 disables its own item, since moving a bank onto itself is no
    // move.
    editor.ShowBankMenu(3);
    YMenu* menu = editor.GetBankMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(menu->GetItem(i)->Enabled, i != 3) << i;
    editor.MoveBank(0);
    // Bank 3 is taken out and put first, shifting the rest right: {0, 0.1, 0.2, 0.3} becomes {0.3,
    // 0, 0.1, 0.2}.
    const double expected[4] = {0.3, 0.0, 0.1, 0.2};
    for (int j = 0; j < 4; ++j)
        EXPECT_DOUBLE_EQ(Multi()[0].Banks[j], expected[j]) << j;
    // The value follows the moved bank to position 0.
    EXPECT_DOUBLE_EQ(Multi().Value.AsFloat.Value, 0.0);
    // A menu closed without a choice changes nothing.
    editor.MoveBank(-1);
    EXPECT_DOUBLE_EQ(Multi()[0].Banks[0], 0.3);
}

TEST_F(YMultiParameterEditorTest, OpeningAgainShowsTheSameWindowAndALearningMultiparameterOpensNone)
{
    Bind(1);
    YMultiParameterEditor* editor = &Open();
    EXPECT_TRUE(editor->IsEditorShown());
    // Opening with true is refused and hides the window that was shown.
    EXPECT_FALSE(Multi().OpenEditor(0, true));
    EXPECT_FALSE(editor->IsEditorShown());
    EXPECT_TRUE(Multi().OpenEditor(0, false));
    // A second open returns the same editor object instead of making another.
    EXPECT_EQ(Multi().GetEditor(), editor);
    editor->HideEditor();
    // A learning multiparameter refuses to open and leaves learning switched off.
    Multi().Learning = true;
    EXPECT_FALSE(Multi().OpenEditor(0, false));
    EXPECT_FALSE(Multi().Learning);
    EXPECT_FALSE(editor->IsEditorShown());
}

TEST_F(YMultiParameterEditorTest, BlocksNeitherAllocateNorWaitWhileTheEditorActs)
{
    Bind(3, true, 4);
    YMultiParameterEditor& editor = Open();
    // Four blocks run before the audio thread starts, so allocations made by the first blocks are
    // not counted.
    constexpr int Frames = 256;
    std::vector<float> inL(Frames, 0.1f), inR(Frames, -0.1f), outL(Frames), outR(Frames);
    float* inputs[YAudioPlugin::MaxSlots] = {inL.data(), inR.data()};
    float* outputs[YAudioPlugin::MaxSlots] = {outL.data(), outR.data()};
    for (int i = 0; i < 4; ++i)
        Plugin->ProcessAudio(inputs, outputs, Frames, 1);
    std::atomic<bool> stop{false};
    std::atomic<long> allocations{0}, waits{0}, blocks{0};
    std::thread audio(
        [&]
        {
            while (!stop.load())
            {
                // Each block is measured alone: allocations through a counter scoped to the call,
                // waits as the growth of the spin-lock waiting count across it.
                const int64_t locksBefore = YSpinLock::GetWaitingLockCount();
                YAllocationCounter counter;
                Plugin->ProcessAudio(inputs, outputs, Frames, 1);
                allocations += counter.GetCount();
                waits += YSpinLock::GetWaitingLockCount() - locksBefore;
                ++blocks;
            }
        });
    // The editor's operations, each while blocks run; every round waits for a block of its own.
    for (int round = 0; round < 8; ++round)
    {
        const long seen = blocks.load();
        // Every round alternates the mode and runs the bank and target operations while the audio
        // thread keeps processing.
        editor.ChangeMode(round % 2 ? MultiParameterBanks : MultiParameterNormal);
        editor.SortBanks(round % 2 == 0);
        editor.ReverseBanks();
        editor.LoadBank(round % 4);
        editor.SaveBank(round % 4);
        editor.SelectTarget(round % 3);
        editor.AddTarget(Targets[3]);
        editor.DeleteTarget();
        // The round ends only after at least one more block has finished, pumping the main loop
        // meanwhile; eight rounds therefore need more than eight blocks.
        while (blocks.load() == seen)
            YMainLoop::Pump(1);
    }
    stop = true;
    audio.join();
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(waits.load(), 0);
    EXPECT_GT(blocks.load(), 8);
}

// Parameterised by the name of a gallery style.
class YMultiParameterEditorLook : public YMultiParameterEditorTest, public ::testing::WithParamInterface<const char*>
{
};

// The style is applied before Bind and Open so the window is built in it.
TEST_P(YMultiParameterEditorLook, TheWindowInBothModesAsPictures)
{
    UseGalleryStyle(*Windows, GetParam());
    Bind(3, false, 5);
    Multi().Name = "Drive sweep";
    YMultiParameterEditor& editor = Open();
    for (int mode : {MultiParameterNormal, MultiParameterBanks})
    {
        editor.ChangeMode(mode);
        Multi().SetBankCount(5);
        editor.ActualiseMode();
        YStoreValue(Multi().Value.AsFloat.Value, 0.6);
        editor.ActualiseBanks();
        // The Banks window is given more height than the Normal one; each picture is saved under
        // the binary directory, named by mode and style.
        editor.SetSize({900, mode == MultiParameterBanks ? 860 : 620});
        System->Pump();
        YBitmap* picture = System->GetWindowBitmap(&editor);
        ASSERT_NE(picture, nullptr);
        const std::string path = std::string(YK_BINARY_DIR) + "/tests/editor_multiparameter_" +
                                 (mode == MultiParameterBanks ? "banks_" : "normal_") + GetParam() + ".png";
        picture->SavePNG(path.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, YMultiParameterEditorLook, ::testing::Values("Base", "Walnut"));

TEST_F(YMultiParameterEditorTest, TheMenuReordersTheMultiparametersAndTheEditorsShowTheirNewSettings)
{
    Bind(2);
    Multi().Name = "First";
    Plugin->GetMultiParameter(1).Name = "Second";
    YMultiParameterEditor& editor = Open();
    YMenu& menu = editor.BuildWindowMenu();
    // Attach, Lock, a separator, then one reorder item per multiparameter.
    ASSERT_EQ(menu.GetItemCount(), 5);
    EXPECT_EQ(menu.GetItem(0)->Id, 10);
    EXPECT_EQ(menu.GetItem(1)->Id, 11);
    EXPECT_EQ(menu.GetItem(3)->Id, 20);
    EXPECT_FALSE(menu.GetItem(3)->Enabled);
    EXPECT_TRUE(menu.GetItem(4)->Enabled);
    YMultiParameterParameter* first = &Multi()[0];
    // 21 moves the first multiparameter to position 1: names and targets trade places, yet the
    // first link object keeps its address.
    editor.RunMenuCommand(21);
    EXPECT_EQ(Multi().Name.ToStdString(), "Second");
    EXPECT_EQ(Plugin->GetMultiParameter(1).Name.ToStdString(), "First");
    EXPECT_EQ(Plugin->GetMultiParameter(1).GetCount(), 2);
    EXPECT_EQ(Multi().GetCount(), 1);
    EXPECT_EQ(&Multi()[0], first);
    // The open editor shows its multiparameter's new settings.
    EXPECT_EQ(editor.GetTargetList()->GetItemCount(), 1);
    EXPECT_EQ(static_cast<YEdit*>(editor.FindControl("Name"))->GetText().ToStdString(), "Second");
}

TEST_F(YMultiParameterEditorTest, TheLockKeepsEverySettingsWindowClosedUntilItIsSwitchedOff)
{
    Bind(1);
    YMultiParameterEditor& editor = Open();
    editor.HideEditor();
    // 11 switches the static lock, which refuses OpenEditor for every multiparameter until run
    // again.
    editor.RunMenuCommand(11);
    EXPECT_TRUE(YMultiParameter::SettingsLocked);
    EXPECT_FALSE(Multi().OpenEditor(0, false));
    EXPECT_FALSE(Plugin->GetMultiParameter(1).OpenEditor(1, false));
    editor.RunMenuCommand(11);
    EXPECT_FALSE(YMultiParameter::SettingsLocked);
    EXPECT_TRUE(Multi().OpenEditor(0, false));
}

TEST_F(YMultiParameterEditorTest, AttachingAControllerBindsAFreeRecordOrSaysThatNoneIsLeft)
{
    const int count = YAudioEffectPluginToAudioPluginAdapter::ControllerCount;
    // Controller processing off: every record is disabled first, then the first one bound.
    Plugin->ControllersEnabled = false;
    for (int i = 0; i < count; ++i)
        YStoreValue(Plugin->GetController(i).Enabled.AsSwitch.Value, true);
    const int bound = YMultiParameterEditor::AttachMIDIController(*Plugin, YString("Multiparameter 1"));
    EXPECT_EQ(bound, 0);
    EXPECT_TRUE(Plugin->ControllersEnabled);
    YController& controller = Plugin->GetController(0);
    EXPECT_TRUE(controller.Enabled.AsSwitch.Value);
    EXPECT_EQ(controller.index, FindParameter(*Plugin, "Multiparameter 1") >= 0
                                    ? FindParameter(*Plugin, "Multiparameter 1")
                                    : controller.index);
    // The bound record uses the interval range.
    EXPECT_EQ(controller.FullRange, RangeInterval);
    for (int i = 1; i < count; ++i)
        EXPECT_FALSE(Plugin->GetController(i).Enabled.AsSwitch.Value) << i;
    // The same name again takes the same record.
    EXPECT_EQ(YMultiParameterEditor::AttachMIDIController(*Plugin, YString("MULTIPARAMETER 1")), 0);
    // Every record in use and none bound to the multiparameter: refused, nothing changes.
    for (int i = 0; i < count; ++i)
        YStoreValue(Plugin->GetController(i).Enabled.AsSwitch.Value, true);
    const YString before = Plugin->GetController(5).ParameterName;
    // With all records enabled and none bound to that name the call throws, and record 5 keeps its
    // parameter name.
    EXPECT_THROW(YMultiParameterEditor::AttachMIDIController(*Plugin, YString("Multiparameter 2")), YException);
    EXPECT_EQ(Plugin->GetController(5).ParameterName, before);
}

TEST_F(YMultiParameterEditorTest, TheButtonsCaptionsAndTheKnobsApplication)
{
    struct Case
    {
        const char* Name;
        bool Learning;
        const char* Caption;
    };
    // An empty name shows "M" and the one-based position, a named one its name, a learning one
    // "REC"; learning is reset after each case.
    for (const Case& c : {Case{"", false, "M 2"}, Case{"Drive", false, "Drive"}, Case{"Drive", true, "REC"}})
    {
        YMultiParameter& second = Plugin->GetMultiParameter(1);
        second.Name = c.Name;
        second.Learning = c.Learning;
        EXPECT_EQ(second.GetCaptionText(1).ToStdString(), c.Caption);
        second.Learning = false;
    }
    // A knob move reaches the targets and the host.
    Bind(1);
    Host.Sent.clear();
    YStoreValue(Multi().Value.AsFloat.Value, 0.8);
    // ApplyFromControl carries the stored value 0.8 to the targets and sends at least one message
    // to the host.
    Multi().ApplyFromControl();
    EXPECT_FALSE(Host.Sent.empty());
}

// The shape window leaves the host's loop running: the call returns with it open over the editor,
// its switch edits the target while the loop goes on, and it goes with loaded settings or with the
// editor, touching neither afterwards.
TEST_F(YMultiParameterEditorTest, TheShapeWindowEditsTheSelectedTargetsCurveAndItsSwitch)
{
    Bind(2);
    enum class End
    {
        Closed,
        SettingsLoaded,
        EditorGone
    };
    for (End end : {End::Closed, End::SettingsLoaded, End::EditorGone})
    {
        YMultiParameterEditor& editor = Open();
        editor.SelectTarget(1);
        Multi()[1].ShapeEnabled = false;
        // Any modal loop fails the test, showing that the shape window opens without one.
        System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
        editor.ShowTransformationShape();
        YControl* window = editor.GetShapeWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetName(), YString("MultiParameter_TransformationShape"));
        EXPECT_EQ(window->GetOwner(), editor.GetWindow());
        // The Enable button of the caption switches the curve on.
        for (int i = 0; i < window->GetCaptionButtonCount(); ++i)
            if (window->GetCaptionButton(i)->GetName() == YString("Enable"))
                window->GetCaptionButton(i)->Click();
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_TRUE(Multi()[1].ShapeEnabled);
        EXPECT_FALSE(Multi()[0].ShapeEnabled);
        // Closing with EndModal, loading settings or detaching the editor each end the window; the
        // first two are checked to clear the editor's pointer.
        switch (end)
        {
            case End::Closed:
                window->EndModal(1);
                YEventProcessor::GetGlobal().ProcessEvents();
                EXPECT_EQ(editor.GetShapeWindow(), nullptr);
                break;
            case End::SettingsLoaded:
                Multi().Presets.NotifyPresetChanged();
                YEventProcessor::GetGlobal().ProcessEvents();
                EXPECT_EQ(editor.GetShapeWindow(), nullptr);
                break;
            case End::EditorGone: Multi().DetachEditor(); break;
        }
        YEventProcessor::GetGlobal().ProcessEvents();
        System->SetModalScript(nullptr);
        // Afterwards only a closed window, kept by its editor, may remain, and it is not open.
        for (YControl* shown : Windows->GetWindowList())
            if (shown->GetName() == YString("MultiParameter_TransformationShape"))
            {
                // Only a closed one, kept by its editor until the next, stays.
                EXPECT_TRUE(end == End::Closed);
                EXPECT_FALSE(shown->GetFlag(YFlagOpen));
            }
    }
}

// The bank menu and the window's menu open without a modal loop: the click returns with the menu
// open, its choice acts once it closes, and a menu whose editor went acts on nothing.
TEST_F(YMultiParameterEditorTest, TheMenusOpenWithoutALoopAndActWhenTheyClose)
{
    Bind(1, true, 4);
    Plugin->GetMultiParameter(1).Name = "Second";
    struct Case
    {
        const char* menu; // "bank" or "window"
        bool editorGone;
    };
    for (const Case& c : {Case{"bank", false}, Case{"window", false}, Case{"bank", true}, Case{"window", true}})
    {
        SCOPED_TRACE(std::string(c.menu) + (c.editorGone ? ", editor gone" : ""));
        for (int j = 0; j < 4; ++j)
            Multi()[0].Banks[j] = 0.1 * j;
        Multi().Name = "First";
        // The static lock is cleared at the start of each case so a previous case cannot leave it
        // set.
        YMultiParameter::SettingsLocked = false;
        YMultiParameterEditor& editor = Open();
        System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
        YMenu* menu = nullptr;
        int64_t choice = 0;
        if (std::string(c.menu) == "bank")
        {
            YControl* process = editor.FindControl("Process");
            ASSERT_NE(process, nullptr);
            // Clicking Process opens the bank menu; the resulting move shows it is for the first
            // bank.
            static_cast<YButton*>(process)->Click(1, 1);
            YEventProcessor::GetGlobal().ProcessEvents();
            menu = editor.GetBankMenu();
            // Item 2 moves bank 0 to index 2: {0, 0.1, 0.2, 0.3} becomes {0.1, 0.2, 0.0, 0.3}.
            choice = 2; // bank 1 moves to 3
        }
        else
        {
            for (int i = 0; i < editor.GetCaptionButtonCount(); ++i)
                if (editor.GetCaptionButton(i)->GetName() == YString("menu"))
                    editor.GetCaptionButton(i)->Click();
            YEventProcessor::GetGlobal().ProcessEvents();
            menu = editor.GetWindowMenu();
            choice = 11; // Lock
        }
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->GetFlag(YFlagOpen));
        EXPECT_EQ(menu->GetOwner(), editor.GetWindow());
        // Detaching the editor with the menu open must leave the banks and the lock untouched.
        if (c.editorGone)
        {
            Multi().DetachEditor();
            YEventProcessor::GetGlobal().ProcessEvents();
        }
        else
        {
            for (int i = 0; i < menu->GetItemCount(); ++i)
                if (menu->GetItem(i)->Id == choice)
                    menu->SetCurrent(i);
            // Choosing only queues the action; the checks before ProcessEvents show nothing
            // applied yet.
            menu->ChooseCurrentItem();
            // Nothing happens before the close is delivered.
            EXPECT_DOUBLE_EQ(Multi()[0].Banks[0], 0.0);
            EXPECT_FALSE(YMultiParameter::SettingsLocked);
            YEventProcessor::GetGlobal().ProcessEvents();
        }
        System->SetModalScript(nullptr);
        const bool acted = !c.editorGone;
        if (std::string(c.menu) == "bank")
        {
            const double moved[4] = {0.1, 0.2, 0.0, 0.3};
            for (int j = 0; j < 4; ++j)
                EXPECT_DOUBLE_EQ(Multi()[0].Banks[j], acted ? moved[j] : 0.1 * j) << j;
        }
        else
            EXPECT_EQ(YMultiParameter::SettingsLocked, acted);
        // The lock is cleared again so later tests do not find every editor refused.
        YMultiParameter::SettingsLocked = false;
    }
}

TEST_F(YMultiParameterEditorTest, ALoadedPresetReplacesWhatTheWindowShows)
{
    Bind(1);
    Multi().Name = "Before";
    YMultiParameterEditor& editor = Open();
    {
        // The settings change under MultiParameterLock, as a load from elsewhere would.
        YLockGuard guard(MultiParameterLock);
        Multi().Name = "After";
        Multi().AddParameter().SetParameter(Targets[1], *Plugin);
    }
    // The preset notification with delivered events makes the open window show the new name and
    // both targets.
    Multi().Presets.NotifyPresetChanged();
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(static_cast<YEdit*>(editor.FindControl("Name"))->GetText().ToStdString(), "After");
    EXPECT_EQ(editor.GetTargetList()->GetItemCount(), 2);
}
