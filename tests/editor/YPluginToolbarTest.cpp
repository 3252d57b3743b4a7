// The toolbar of the product's editor over the offscreen window system: its controls in their
// order at the right edge, clicks that reach each handler, the windows other parts build opened
// through the opener table (a "not available" message while none is registered), A/B, copy and
// paste of the settings, random with its one-step undo, the switches and the channel-mode caption.
#include "YEditorWindowsTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/toolbar/YPluginToolbar.h"
#include "editor/toolbar/YPluginWindowOpeners.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "modulation/multi/YMultiParameter.h"
#include "module/YLibrary.h"
#include "presets/YPresetManagerBase.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YWindowMessage.h"
#include "gui/layouts/YLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YClipboard.h"
#include "gui/standard/YSelector.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{

// One call seen by a recording opener: the window kind whose slot was called, plus the index and
// toggle flag it was handed.
struct OpenerCall
{
    YPluginWindowKind Kind;
    int Index;
    bool Toggle;
};
// Filled by RecordingOpener in call order and cleared in SetUp, so the button test can match it
// against its case table entry by entry.
std::vector<OpenerCall> ToolbarOpenerCalls;

// Always throws, so the failure test can check that its text reaches the titled error box and that
// no window is returned.
YControl* FailingOpener(YAudioEffectPluginToAudioPluginAdapter&, YControl*, int, bool)
{
    throw YException(YString("The window could not be built."));
}

// One instantiation per window kind, so each recorded call carries the kind of the slot that ran
// it; returning nullptr means no window is ever built.
template <YPluginWindowKind kind>
YControl* RecordingOpener(YAudioEffectPluginToAudioPluginAdapter&, YControl*, int index, bool toggle)
{
    ToolbarOpenerCalls.push_back({kind, index, toggle});
    return nullptr;
}

// Fixture that opens the product editor on the offscreen window system with an empty opener table,
// records message boxes in Messages, and gives tests helpers for clicking, finding controls and
// reading the plugin's state.
class YPluginToolbarTest : public YProductEditorTest
{
protected:
    void SetUp() override
    {
        YProductEditorTest::SetUp();
        // Stops here if the base setup failed fatally, since Windows, System and Plugin would not
        // be usable below.
        ASSERT_FALSE(HasFatalFailure());
        // Message boxes land in Messages as plain strings instead of windows, so tests can count
        // and compare the "not available" texts.
        Windows->MessageViewer = [this](const YString& text, YControl*, const YString&)
        { Messages.push_back(text.ToStdString()); };
        ToolbarOpenerCalls.clear();
        // Every opener slot is emptied before the editor opens, so each toolbar button starts on
        // the "not available" path whatever an earlier test registered.
        for (int kind = 0; kind < int(YPluginWindowKind::Count); ++kind)
            YPluginWindowOpeners::Set(YPluginWindowKind(kind), nullptr);
        // The editor opens only after the table reset; one pump then lets the offscreen system lay
        // out and show the window before tests read rectangles.
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        System->Pump();
    }
    void TearDown() override
    {
        // Emptying the global table again keeps this test's recording or failing openers out of
        // later tests.
        for (int kind = 0; kind < int(YPluginWindowKind::Count); ++kind)
            YPluginWindowOpeners::Set(YPluginWindowKind(kind), nullptr);
        YProductEditorTest::TearDown();
    }

    YPluginToolbar& Toolbar() { return Editor().GetToolbar(); }
    YControl* Find(const char* name) { return Top()->FindControl(name); }
    // A left click in the middle of a control, delivered like the user's.
    void Click(YControl* control, uint8_t modifiers = 0)
    {
        ASSERT_NE(control, nullptr);
        const YRect rect = control->GetRectInWindow();
        // The click point is the rectangle's midpoint, rounded down: a control spanning x 100 to
        // 141 is clicked at x 120.
        const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
        System->InjectMouse(Top(), YMsgLeftDown, x, y, modifiers);
        System->InjectMouse(Top(), YMsgLeftUp, x, y, modifiers);
        // Processing events after the down and up runs any handler the click posted, so its effect
        // is visible once Click returns.
        YEventProcessor::GetGlobal().ProcessEvents();
    }
    YCaptionButton* CaptionButton(const char* name)
    {
        // Linear search by name over the window's caption buttons; nullptr when none matches,
        // which callers assert against.
        for (int i = 0; i < Top()->GetCaptionButtonCount(); ++i)
            if (Top()->GetCaptionButton(i)->GetName() == YString(name))
                return Top()->GetCaptionButton(i);
        return nullptr;
    }
    std::string State() { return StateText(*Plugin); }
    // The values of the effect's parameters, what the random button and its undo move.
    std::vector<double> EffectValues()
    {
        std::vector<double> values;
        // Only parameters that have an automation adapter are read, each at the adapter's first
        // index, so the vector can be shorter than the parameter count.
        for (int i = 0; i < Plugin->GetEffect()->GetParameterCount(); ++i)
            if (YAudioPlugin::AutomationAdapter* adapter = Plugin->FindEffectParameterAdapter(i))
                values.push_back(Plugin->GetParameter(adapter->FirstIndex));
        return values;
    }

    // Texts of the message boxes shown without a title, in order.
    std::vector<std::string> Messages;
};

} // namespace

TEST_F(YPluginToolbarTest, TheToolbarHoldsItsControlsInOrderAtTheRightEdge)
{
    YControl* container = Toolbar().GetContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetName(), YString("container"));
    // The toolbar's layout comes first: it takes the whole right edge.
    ASSERT_FALSE(Top()->GetLayouts().empty());
    // The container must be placed by the window's first layout.
    EXPECT_EQ(container->GetPlacingLayout(), Top()->GetLayouts().front());
    std::vector<std::string> names;
    for (YControl* child : container->GetChildren())
        names.push_back(child->GetName().ToStdString());
    // The eight direct children of the container, in the order the container holds them.
    const std::vector<std::string> expected = {"ChannelMode", "AGC", "Limiter", "presets", "AB", "Morph", "cp", "MIDI"};
    EXPECT_EQ(names, expected);
    // "SetAGC", "copy" and "paste" are not among the eight names above, so they are looked up
    // through the whole window.
    EXPECT_NE(Find("SetAGC") != nullptr, false);
    EXPECT_NE(Find("copy"), nullptr);
    EXPECT_NE(Find("paste"), nullptr);
    // Random first on the caption, settings after the editor's own.
    ASSERT_GT(Top()->GetCaptionButtonCount(), 2);
    EXPECT_EQ(Top()->GetCaptionButton(0)->GetName(), YString("random"));
    EXPECT_NE(CaptionButton("settings"), nullptr);
    // The right edge of the window is the toolbar's.
    const YRect toolbar = container->GetRectInWindow();
    const YRect splitter = Find("LeftRightSplitter")->GetRectInWindow();
    // The toolbar's left edge lies past the splitter's right edge.
    EXPECT_GT(toolbar.x1, splitter.x2);
    EXPECT_EQ(Toolbar().GetPresetSelector()->GetItemCount(), 8);

    // A rebuild builds the same toolbar again.
    ASSERT_TRUE(Plugin->RecreateEditor());
    std::vector<std::string> again;
    for (YControl* child : Toolbar().GetContainer()->GetChildren())
        again.push_back(child->GetName().ToStdString());
    EXPECT_EQ(again, expected);
}

TEST_F(YPluginToolbarTest, EachButtonOpensItsWindowOrSaysThatItIsNotAvailable)
{
    struct Case
    {
        const char* control; // a control of the toolbar, or a caption button
        bool caption;
        YPluginWindowKind kind;
        bool toggle;
    };
    // Two toolbar controls clicked with the mouse and one caption button whose handler is run
    // directly; only MIDI expects the toggle flag set.
    const Case cases[] = {
        {"ChannelMode", false, YPluginWindowKind::ChannelModeMenu, false},
        {"MIDI", false, YPluginWindowKind::MIDISettings, true},
        {"settings", true, YPluginWindowKind::SettingsMenu, false},
    };
    for (const Case& c : cases)
    {
        Messages.clear();
        const auto press = [&]
        {
            if (c.caption)
            {
                YOnClickParams params;
                params.sender = CaptionButton(c.control);
                CaptionButton(c.control)->OnClick.Execute(params);
            }
            else
                Click(Find(c.control));
        };
        press();
        // Exactly one message per press; streaming the control name tells which case failed.
        ASSERT_EQ(Messages.size(), 1u) << c.control;
        // The text must be the table's own text for that kind.
        EXPECT_EQ(Messages[0], YPluginWindowOpeners::GetNotAvailableText(c.kind).ToStdString());
        EXPECT_NE(Messages[0].find("not available"), std::string::npos);
    }
    // Registering a recording opener for each of the three kinds turns every press into an opener
    // call instead of a message.
    YPluginWindowOpeners::Set(YPluginWindowKind::ChannelModeMenu, &RecordingOpener<YPluginWindowKind::ChannelModeMenu>);
    YPluginWindowOpeners::Set(YPluginWindowKind::MIDISettings, &RecordingOpener<YPluginWindowKind::MIDISettings>);
    YPluginWindowOpeners::Set(YPluginWindowKind::SettingsMenu, &RecordingOpener<YPluginWindowKind::SettingsMenu>);
    Messages.clear();
    for (const Case& c : cases)
    {
        if (c.caption)
        {
            YOnClickParams params;
            CaptionButton(c.control)->OnClick.Execute(params);
        }
        else
            Click(Find(c.control));
    }
    // With openers registered no message is shown at all.
    EXPECT_TRUE(Messages.empty());
    ASSERT_EQ(ToolbarOpenerCalls.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(ToolbarOpenerCalls[i].Kind, cases[i].kind);
        // Every opener call from these buttons passes index -1.
        EXPECT_EQ(ToolbarOpenerCalls[i].Index, -1);
        EXPECT_EQ(ToolbarOpenerCalls[i].Toggle, cases[i].toggle);
    }
}

TEST_F(YPluginToolbarTest, ABReturnsToThePreviousPresetAndBByDefault)
{
    YControl* ab = Find("AB");
    // From the freshly opened editor the first A/B click lands on slot 1.
    Click(ab);
    EXPECT_EQ(Plugin->GetActiveSlot(), 1);
    // From C to F, then A/B goes back and forth between them.
    Toolbar().GetPresetSelector()->BindSelected(YLinkedValue<int32_t>(int32_t(2)), true);
    YEventProcessor::GetGlobal().ProcessEvents();
    Toolbar().GetPresetSelector()->BindSelected(YLinkedValue<int32_t>(int32_t(5)), true);
    YEventProcessor::GetGlobal().ProcessEvents();
    ASSERT_EQ(Plugin->GetActiveSlot(), 5);
    // A/B goes back to the previously selected slot 2, the selector follows, and a second press
    // returns to 5.
    Click(ab);
    EXPECT_EQ(Plugin->GetActiveSlot(), 2);
    EXPECT_EQ(Toolbar().GetPresetSelector()->GetSelected(), 2);
    Click(ab);
    EXPECT_EQ(Plugin->GetActiveSlot(), 5);
}

TEST_F(YPluginToolbarTest, CopyAndPasteCarryTheSettingsThroughTheClipboard)
{
    const int gain = FindParameter(*Plugin, "Gain");
    // FindParameter gives a negative index when no parameter has that name.
    ASSERT_GE(gain, 0);
    // Paste with nothing of ours on the clipboard changes nothing and shows nothing.
    const std::string start = State();
    // Three clipboard texts that are not settings: empty, plain words, and XML with another root
    // element.
    for (const char* text : {"", "plain words", "<other a=\"1\"/>"})
    {
        YClipboard::SetText(text);
        Click(Find("paste"));
        EXPECT_EQ(State(), start) << text;
    }
    EXPECT_TRUE(Messages.empty());

    Plugin->SetParameter(gain, false, 0.2);
    Click(Find("copy"));
    // Copy leaves XML whose root element is YAudioPluginSettings.
    EXPECT_NE(YClipboard::GetText().ToStdString().find("<YAudioPluginSettings "), std::string::npos);
    const std::string copied = State();
    // Gain is moved after copying; pasting must bring back 0.2 and the whole copied state.
    Plugin->SetParameter(gain, false, 0.9);
    Click(Find("paste"));
    EXPECT_NEAR(Plugin->GetParameter(gain), 0.2, 1e-6);
    EXPECT_EQ(State(), copied);
}

TEST_F(YPluginToolbarTest, RandomThenShiftClickRestoresOnce)
{
    // An empty library: the smart random falls back on fully random settings.
    const YScopedTestLibrary library(Folder);
    YCaptionButton* random = CaptionButton("random");
    ASSERT_NE(random, nullptr);
    const std::vector<double> before = EffectValues();
    YOnClickParams params;
    // Random values may now and then repeat the old ones: a few tries, each undoable.
    for (int round = 0; round < 5 && EffectValues() == before; ++round)
        random->OnClick.Execute(params);
    EXPECT_TRUE(Toolbar().HasRandomUndo());
    EXPECT_NE(EffectValues(), before);
    // With Shift held the random button undoes instead of randomising.
    System->SetModifierState(YPluginToolbar::ShiftKey);
    random->OnClick.Execute(params);
    const std::vector<double> undone = EffectValues();
    ASSERT_EQ(undone.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(undone[i], before[i], 1e-6) << i;
    // The one-step undo is used up by that click.
    EXPECT_FALSE(Toolbar().HasRandomUndo());
    // A second Shift-click does nothing.
    const int gain = FindParameter(*Plugin, "Gain");
    // After an edit, a Shift-click with no undo held must leave the values as edited.
    Plugin->SetParameter(gain, false, 0.33);
    const std::vector<double> edited = EffectValues();
    random->OnClick.Execute(params);
    EXPECT_EQ(EffectValues(), edited);
    // Shift is released so the modifier state does not carry into later clicks.
    System->SetModifierState(0);
}

TEST_F(YPluginToolbarTest, RandomWithoutKeysBuildsTheSettingsFromTheRandomizerFolder)
{
    const YScopedTestLibrary library(Folder);
    YPresetManagerBase& presets = Plugin->PresetManager;
    const YRemoveAtEnd removePresets{presets.GetFilePath().ToStdString()};
    // Four presets that differ in every randomised value, moved into a "Randomizer" folder that
    // mixes nothing: a smart random loads one of them as it stands.
    std::vector<std::vector<double>> stored;
    for (int p = 0; p < 4; ++p)
    {
        // Each of the four presets R0 to R3 is freshly randomised and its values kept for
        // comparison.
        Plugin->GenerateRandomSettings(1.0);
        stored.push_back(EffectValues());
        ASSERT_TRUE(presets.AddPreset(YString("R") + YString::FromInteger(p)));
    }
    ASSERT_TRUE(presets.ChangePresets(
        [](YXmlItem& root)
        {
            YXmlItem folder("Directory");
            folder.SetAttribute("Name", "Randomizer");
            folder.SetAttribute("Merge", "0");
            for (int i = 0; i < root.GetSubItemCount(); ++i)
                if (root.GetSubItemAt(i)->GetName().EqualsNoCase("preset"))
                    folder.AddSubItem("preset")->Assign(*root.GetSubItemAt(i));
            root.RemoveAllSubItems();
            root.AddSubItem("Directory")->Assign(folder);
            return true;
        }));
    // True when the values match some stored preset entry by entry within 1e-6.
    const auto fromFolder = [&](const std::vector<double>& values)
    {
        for (const std::vector<double>& preset : stored)
        {
            bool same = preset.size() == values.size();
            for (size_t i = 0; same && i < values.size(); ++i)
                same = std::abs(preset[i] - values[i]) < 1e-6;
            if (same)
                return true;
        }
        return false;
    };
    struct Case
    {
        uint8_t Modifiers;
        bool Smart; // the randomizer's presets, now and then fully random settings on top
    };
    // No modifier and Command with Option both expect the smart random; Option alone expects fully
    // random settings.
    const Case cases[] = {
        {0, true},
        {YPluginToolbar::CommandKey | YPluginToolbar::OptionKey, true},
        {YPluginToolbar::OptionKey, false},
    };
    YCaptionButton* random = CaptionButton("random");
    ASSERT_NE(random, nullptr);
    for (const Case& c : cases)
    {
        System->SetModifierState(c.Modifiers);
        int built = 0;
        for (std::uint32_t seed = 0; seed < 8; ++seed)
        {
            YRandomState::Seed(seed);
            // The ID is set to R0 before every click so the check below can see whether the click
            // cleared it.
            presets.GetCurrentPreset().ID = "R0";
            YOnClickParams params;
            random->OnClick.Execute(params);
            built += fromFolder(EffectValues()) ? 1 : 0;
            // The built preset is none of the library's.
            EXPECT_EQ(presets.GetCurrentPreset().ID.IsEmpty(), c.Smart) << int(c.Modifiers);
        }
        // At least five of the eight smart clicks must load a stored preset unchanged; fully
        // random clicks must load none of them.
        if (c.Smart)
            EXPECT_GE(built, 5) << int(c.Modifiers);
        else
            EXPECT_EQ(built, 0);
    }
    System->SetModifierState(0);
}

TEST_F(YPluginToolbarTest, RandomOnTheActivePresetsSelectorMovesOnlyTheMultiparameters)
{
    // An empty library: the smart random falls back on fully random settings.
    const YScopedTestLibrary library(Folder);
    // One active preset read from file with EditMode off puts the random button on the active
    // presets selector.
    Plugin->ActivePresetsAvailable = true;
    Plugin->ActivePresetsFromFile = true;
    Plugin->ActivePresets.Append(YStringPair{YString("Soft"), YString()});
    Plugin->EditMode = false;
    YMultiParameter& multi = Plugin->GetMultiParameter(0);
    // Multiparameter 0 is named but given no targets.
    multi.Name = "Drive";
    const std::vector<double> effect = EffectValues();
    YCaptionButton* random = CaptionButton("random");
    ASSERT_NE(random, nullptr);
    const std::string before = State();
    bool moved = false;
    for (std::uint32_t seed = 0; seed < 4; ++seed)
    {
        YRandomState::Seed(seed);
        const double value = multi.Value.AsFloat.Value;
        YOnClickParams params;
        random->OnClick.Execute(params);
        // Moved is set once any of the four seeded clicks changes the multiparameter by more than
        // 1e-9.
        moved = moved || std::abs(multi.Value.AsFloat.Value - value) > 1e-9;
    }
    EXPECT_TRUE(moved);
    EXPECT_NE(State(), before);
    // Without targets the multiparameter moves no effect parameter.
    EXPECT_EQ(EffectValues(), effect);
    // In the full editor the same click randomises the settings.
    Plugin->EditMode = true;
    YOnClickParams params;
    for (int round = 0; round < 5 && EffectValues() == effect; ++round)
        random->OnClick.Execute(params);
    EXPECT_NE(EffectValues(), effect);
}

TEST_F(YPluginToolbarTest, ARepaintRequestPaintsTheEditorWhileItShows)
{
    // Pumping first lets paints left from opening happen before each baseline is taken.
    System->Pump();
    for (bool visible : {false, true})
    {
        Plugin->SetEditorVisible(visible);
        const int paints = System->GetPaintCount(Top());
        Plugin->RequestEditorRepaint();
        // One request waits at a time.
        Plugin->RequestEditorRepaint();
        // Two requests in a row leave a single posted request.
        EXPECT_EQ(Plugin->OnEditorRepaintRequest.GetPostedCount(), 1);
        YEventProcessor::GetGlobal().ProcessEvents();
        System->Pump();
        // Processing the request must raise the paint count only while the editor is visible.
        EXPECT_EQ(System->GetPaintCount(Top()) > paints, visible);
    }
    Plugin->SetEditorVisible(false);
}

TEST_F(YPluginToolbarTest, TheSwitchesSetTheOutputStageAndTheCaptionShowsTheChannelMode)
{
    // AGC starts off and each click flips it; the limiter starts off and one click turns it on.
    EXPECT_FALSE(Plugin->IsAutomaticGainEnabled());
    Click(Find("AGC"));
    EXPECT_TRUE(Plugin->IsAutomaticGainEnabled());
    Click(Find("AGC"));
    EXPECT_FALSE(Plugin->IsAutomaticGainEnabled());
    EXPECT_FALSE(Plugin->IsLimiterEnabled());
    Click(Find("Limiter"));
    EXPECT_TRUE(Plugin->IsLimiterEnabled());

    auto* mode = Toolbar().GetChannelModeButton();
    EXPECT_EQ(mode->GetContent().GetText().ToStdString(), "L+R");
    {
        // The channel mode is requested while the setup guard is held, and the guard ends at the
        // closing brace before the caption is refreshed.
        YAudioPlugin::SetupGuard hold(*Plugin);
        Plugin->SetRequestedChannelMode(4);
    }
    // The caption changes only once ActualiseChannelModeButton is called; mode 4 shows "S", entry
    // 4 of the table below.
    Toolbar().ActualiseChannelModeButton();
    EXPECT_EQ(mode->GetContent().GetText().ToStdString(), "S");
    // Short names for modes 0 to 11; mode 12 is outside the table and gives "?".
    const std::vector<std::string> names = {"L+R",  "L",      "R",      "M",      "S",      "M+S",
                                            "L+R-", "L (R0)", "R (L0)", "M (S0)", "S (M0)", "7.1"};
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(YPluginToolbar::GetChannelModeShortName(int(i)), names[i]);
    EXPECT_EQ(std::string(YPluginToolbar::GetChannelModeShortName(12)), "?");
}

TEST_F(YPluginToolbarTest, AnOpenerThatFailsShowsItsMessageAndOpensNothing)
{
    std::vector<std::string> errors;
    // The error box is the message viewer with a title.
    Windows->MessageViewer = [&](const YString& text, YControl*, const YString& title)
    { (title.IsEmpty() ? Messages : errors).push_back(text.ToStdString()); };
    YPluginWindowOpeners::Set(YPluginWindowKind::MIDISettings, &FailingOpener);
    Click(Find("MIDI"));
    EXPECT_TRUE(Messages.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "The window could not be built.");
    // Calling Open directly with the failing opener must return nullptr rather than let the
    // exception out.
    EXPECT_EQ(YPluginWindowOpeners::Open(YPluginWindowKind::MIDISettings, *Plugin, Top()), nullptr);
    // Count is not a slot of the table, so setting it throws.
    EXPECT_THROW(YPluginWindowOpeners::Set(YPluginWindowKind::Count, nullptr), YException);
}
