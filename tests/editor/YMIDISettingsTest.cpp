// The MIDI settings window over the product plug-in and the offscreen window system: the
// controller names and the value types of its editors, its pages, the lists whose check boxes are
// the records' switches, MIDI learn from messages the plug-in receives in its blocks, the edits
// that reach the records, value texts in the target's units, presets of the assignments, and
// pictures in both product styles.
#include "YEditorWindowsTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/midi/YControllerEditor.h"
#include "editor/midi/YControllerValueTypes.h"
#include "editor/midi/YMIDISettings.h"
#include "editor/settings/YPluginEditorWindows.h"
#include "foundation/events/YEventProcessor.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YContainerWithTabSet.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YSelector.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXmlItem.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace
{

// ---- Names and value types ----

TEST(YControllerNames, TheListHoldsTheNamesOfEveryControllerNumber)
{
    // MakeList has one entry per number: 0 to 127 are the controller numbers, and 128 to 131 are
    // the four "Special" entries, so 132 in all.
    const YStringList names = YControllerNames::MakeList();
    ASSERT_EQ(names.GetCount(), 132);
    struct Case
    {
        int Number;
        const char* Name;
    };
    // Unnamed numbers still get an entry: inside a named group only the number shows (as with 3
    // and 14), and outside any group the number stands alone (32, 84, 119). Knobs and Ctrl count
    // from 1, so 16 is "Knob 1" and 22 is "Ctrl 1".
    const Case cases[] = {
        {0, "Global 000 Bank select"},
        {1, "Global 001 Modulation wheel"},
        {3, "Global 003"},
        {7, "Global 007 Volume"},
        {14, "User 014"},
        {16, "User 016 Knob 1"},
        {17, "User 017 Knob 2"},
        {21, "User 021 Knob 6"},
        {22, "User 022 Ctrl 1"},
        {23, "User 023 Ctrl 2"},
        {31, "User 031 Ctrl 10"},
        {32, "032"},
        {63, "063"},
        {64, "Pedals 064 Sustain"},
        {74, "Synth 074 Cut-off"},
        {75, "Synth 075 Control 1"},
        {76, "Synth 076 Control 2"},
        {79, "Synth 079 Control 5"},
        {80, "Synth 080 Tone 1"},
        {81, "Synth 081 Tone 2"},
        {83, "Synth 083 Tone 4"},
        {84, "084"},
        {90, "090"},
        {91, "Effects 091 Reverb"},
        {95, "Effects 095 Phaser"},
        {96, "096"},
        {119, "119"},
        {120, "Action 120 All sound off"},
        {124, "Action 124 off"},
        {127, "Action 127 Poly on"},
        {128, "Special Aftertouch"},
        {129, "Special Pitch-bend"},
        {130, "Special Velocity (on & off)"},
        {131, "Special Velocity (on)"},
    };
    // The list is indexed by controller number, so names[c.Number] is the text for that number.
    for (const Case& c : cases)
        EXPECT_EQ(names[c.Number], YString(c.Name)) << c.Number;
    // Every name is told apart from the others.
    for (int i = 0; i < names.GetCount(); ++i)
        for (int j = i + 1; j < names.GetCount(); ++j)
            EXPECT_NE(names[i], names[j]) << i << " " << j;
    // A number just past the end (132) or below zero gives an empty string, not a failure.
    EXPECT_EQ(YControllerNames::GetName(132), YString());
    EXPECT_EQ(YControllerNames::GetName(-1), YString());
}

// YValueNoteControllerMode writes through to the linked int. Parsing ignores case and takes the
// display texts; a text it does not know sets the mode to 0 rather than keeping the old value.
TEST(YControllerValueTypes, TheEnumerationsParseStepAndStoreByName)
{
    int mode = 0;
    YValueNoteControllerMode note{YLinkedValue<int>(&mode)};
    struct Case
    {
        const char* Text;
        int Expected;
    };
    // Each case starts from mode 2. That way a result of 0 shows that an unknown or empty text
    // reset the mode, and did not just leave it alone.
    for (const Case& c : {Case{"switch", 4}, Case{"SWITCH (ALL OCTAVES)", 5}, Case{"On/Off (all octaves)", 3},
                          Case{"Logarithmic", 1}, Case{"nothing of the kind", 0}, Case{"", 0}})
    {
        mode = 2;
        note.ParseValue(c.Text);
        EXPECT_EQ(mode, c.Expected) << c.Text;
    }
    // With six steps (modes 0 to 5), 0.5 lies between steps 2 and 3, and the test expects mode 3.
    EXPECT_TRUE(note.Set01(0.5));
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(note.FormatValue(), YString("On/Off (all octaves)"));
    EXPECT_EQ(note.GetStepCount(), 6);
    // Get01 maps mode 3 back onto five intervals: 3 / 5 = 0.6.
    EXPECT_DOUBLE_EQ(note.Get01(), 3.0 / 5.0);
    // Stepping by 10 from mode 3 must stop at the last mode, 5, not go past it.
    EXPECT_FALSE(note.Step(10) && mode != 5);
    EXPECT_EQ(mode, 5);

    // The range mode starts at RangeInterval, which is also its default, 4, until a definition
    // says otherwise.
    int range = RangeInterval;
    YValueRangeMode ranges{YLinkedValue<int>(&range)};
    EXPECT_EQ(ranges.GetDefaultValue(), 4);
    // Here 0.5 lands on "Up only", and the top of the scale, 1.0, names "Interval".
    ranges.Set01(0.5);
    EXPECT_EQ(ranges.FormatValue(), YString("Up only"));
    EXPECT_EQ(ranges.FormatFrom01Text(1.0), YString("Interval"));
    // LoadXML takes the mode by its name, "Down only" (3), and makes it the default as well.
    YXmlItem definition("value");
    definition.SetAttribute("value", "Down only");
    ranges.LoadXML(definition);
    EXPECT_EQ(range, 3);
    EXPECT_EQ(ranges.GetDefaultValue(), 3);
    // Clamp pulls an out-of-range 99 down to 4, the highest mode.
    range = 99;
    ranges.Clamp();
    EXPECT_EQ(range, 4);
    YXmlItem stored("x");
    // Store writes the mode's name, not its number, into the "value" attribute.
    ranges.Store(stored);
    EXPECT_EQ(stored.GetAttributeWithDefault("value", ""), YString("Interval"));
}

// A list of 3 choices keeps its bound in 0 to 2. The starting 7 is pulled down to 2, and 2 becomes
// the default.
TEST(YControllerValueTypes, TheListsKeepTheirChoicesAndIgnoreUnknownTexts)
{
    const YStringList names = YControllerNames::MakeList();
    int bound = 7;
    YValueStringList three(YLinkedValue<int>(&bound), names, 3);
    EXPECT_EQ(bound, 2);
    EXPECT_EQ(three.GetDefaultValue(), 2);
    // "Global 007 Volume" is name 7, past the three choices, so parsing refuses it and the value
    // stays 2. Matching ignores case, which is why the mixed-case name 0 is accepted.
    EXPECT_FALSE(three.ParseValue("Global 007 Volume"));
    EXPECT_EQ(bound, 2);
    EXPECT_TRUE(three.ParseValue("global 000 bank SELECT"));
    EXPECT_EQ(bound, 0);

    // A list with no choices sets its value to 0 and shows an empty text.
    int empty = 5;
    YValueStringList none(YLinkedValue<int>(&empty), names, 0);
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(none.FormatValue(), YString());

    // Channel 2 shows as "2". Index 0 is the "All" entry, which the text "all" matches regardless
    // of case.
    int channel = 2;
    YValueTextList channels(YLinkedValue<int>(&channel), YControllerNames::ChannelNames,
                            YControllerNames::ChannelCount);
    EXPECT_EQ(channels.FormatValue(), YString("2"));
    EXPECT_TRUE(channels.ParseValue("all"));
    EXPECT_EQ(channel, 0);
}

// ---- The window ----

class YMIDISettingsTest : public YEditorWindowsTest
{
protected:
    // The parameter chooser is static, so it is reset before the base teardown. Otherwise a test's
    // stub would carry over into the tests after it.
    void TearDown() override
    {
        YControllerEditor::SetParameterChooser(nullptr);
        YEditorWindowsTest::TearDown();
    }
    // A window built anew, as the toolbar's MIDI button builds it when none shows.
    YControllerEditor& Open(int row = -1, bool learn = false)
    {
        // A window that is still visible is closed first. ShowMIDISettings hands back a shown
        // window unchanged (see the toolbar test), and closing it means row and learn are applied
        // to a newly built one.
        std::unique_ptr<YControllerEditor>& shown = Editor().GetWindows().MIDISettings;
        if (shown && System->IsVisible(shown.get()))
            shown->Close();
        YControllerEditor* window = ShowMIDISettings(Editor(), row, learn);
        // Pump lets the offscreen system process the new window before the test looks at its
        // controls.
        System->Pump();
        return *window;
    }
};

// Counts the item events of a list.
struct YItemCheckLog : YEventTarget
{
    // The log takes itself off every event it handles before it goes away.
    ~YItemCheckLog() override { RemoveAllHandlers(); }
    // Records the row index of each check event, so both the count and the rows can be compared.
    void OnCheck(YOnListItemParams<YControllerListBoxItem*>* params) { Items.push_back(params->item->GetIndex()); }
    std::vector<int> Items;
};

// The selector's answers, at once; a cancel never answers.
void ChooseParameterFive(YAudioPlugin&, YControl*, int, std::function<void(int)> chosen)
{
    // Answers right away with parameter 5, so the test can check the result as soon as the chooser
    // is called.
    chosen(5);
}

// Never calls chosen, just as a cancelled choice would not.
void CancelParameterChoice(YAudioPlugin&, YControl*, int, std::function<void(int)>) {}

} // namespace

TEST_F(YMIDISettingsTest, TheWindowShowsAPageForEachKindOfAssignment)
{
    // A record with a target index but no name takes the target's identifier.
    const int gain = FindParameter(*Plugin, "Gain");
    // Record 7 gets a target index but no name before the window opens. The name is filled in when
    // the window is built.
    Plugin->GetController(7).index = gain;
    YControllerEditor& window = Open();
    EXPECT_EQ(Plugin->GetController(7).ParameterName, Plugin->GetParameterID(gain));
    EXPECT_EQ(window.GetControllerList()->GetItem(7)->GetRowContent().GetText(), Plugin->GetParameterID(gain));
    EXPECT_EQ(window.GetName(), YString("MIDI_Settings"));
    YTabSet* tabs = window.GetPages()->GetTabSet();
    // Three pages when preset switching is available. The test without preset switching expects
    // two.
    ASSERT_EQ(tabs->GetTabCount(), 3);
    ASSERT_NE(window.GetControllerList(), nullptr);
    ASSERT_NE(window.GetNoteControllerList(), nullptr);
    EXPECT_EQ(window.GetControllerList()->GetItemCount(), YAudioEffectPluginToAudioPluginAdapter::ControllerCount);
    EXPECT_EQ(window.GetNoteControllerList()->GetItemCount(),
              YAudioEffectPluginToAudioPluginAdapter::NoteControllerCount);
    EXPECT_EQ(window.GetControllerNames().GetCount(), 132);
    // A record without a target says so on its row and on the button.
    EXPECT_EQ(Plugin->GetController(0).index, -1);
    // The Parameter button sits on the controllers page, the list's parent, and shows the current
    // row's target.
    auto* parameter = Find<YButton>(window.GetControllerList()->GetParent(), "Parameter");
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->GetContent().GetText(), YString("(no parameter)"));
    EXPECT_EQ(window.GetControllerList()->GetItem(0)->GetRowContent().GetText(), YString("(no parameter)"));
    // An OK button, no Cancel.
    EXPECT_NE(window.FindControl("okbutton"), nullptr);
    EXPECT_EQ(window.FindControl("cancelbutton"), nullptr);
    // The presets bar and the clipboard bar in the title bar, in this order.
    std::vector<std::string> captions;
    // The caption buttons are read in order, so the comparison checks their order as well as which
    // buttons are there.
    for (int i = 0; i < window.GetCaptionButtonCount(); ++i)
        captions.push_back(window.GetCaptionButton(i)->GetName().ToStdString());
    const std::vector<std::string> bars = {"PresetsButton", "PresetPrevious", "PresetNext",
                                           "PresetRandom",  "Copy",           "Paste"};
    EXPECT_EQ(captions, bars);
    // Caption button 0 is the preset manager's own presets button, not a separate copy.
    EXPECT_EQ(window.GetPresetManager().GetPresetsButton(), dynamic_cast<YPresetsButton*>(window.GetCaptionButton(0)));
}

TEST_F(YMIDISettingsTest, TheToolbarsButtonHidesAShownWindowAndBuildsAFreshOneWhenNoneShows)
{
    // The first window starts learning at row 3, so a later window can be seen to differ.
    YControllerEditor& first = Open(3, true);
    ASSERT_TRUE(first.IsLearningControllers());
    // Without toggle a shown window stays as it is: row and learn are not applied.
    EXPECT_EQ(ShowMIDISettings(Editor(), 5, false), &first);
    EXPECT_EQ(first.GetControllerRow(), 3);
    // A second click of the toolbar's button hides it.
    EXPECT_EQ(ShowMIDISettings(Editor(), -1, false, true), nullptr);
    EXPECT_FALSE(System->IsVisible(&first));
    // The next click builds a new window: learning off, the first row current.
    YControllerEditor* fresh = ShowMIDISettings(Editor(), -1, false, true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Editor().GetWindows().MIDISettings.get(), fresh);
    EXPECT_TRUE(System->IsVisible(fresh));
    EXPECT_FALSE(fresh->IsLearningControllers());
    EXPECT_NE(fresh->GetControllerRow(), 3);
}

TEST_F(YMIDISettingsTest, ThePresetsBarStoresAndLoadsAControllerSet)
{
    // The scoped library points preset storage at the test's folder for the length of the test.
    const YScopedTestLibrary library(Folder);
    // The word list in the user folder brings the bar's save and create buttons.
    const std::filesystem::path words = Plugin->PresetManager.GetWordListPath().ToStdString();
    std::filesystem::create_directories(words.parent_path());
    const YRemoveAtEnd removeWords{words};
    std::ofstream(words) << "header\nalpha\nbravo\ncharlie\n";
    Plugin->ControllersEnabled = true;
    YController& record = Plugin->GetController(1);
    YStoreValue(record.Enabled.AsSwitch.Value, true);
    record.Channel = 4;
    record.Controller = 74;
    YControllerEditor& window = Open(1);
    // The window's preset file is removed at the end too, so no presets carry over into the next
    // run.
    const YRemoveAtEnd removePresets{window.GetPresetManager().GetFilePath().ToStdString()};
    // press finds a caption button by name, runs its click handlers and delivers the queued
    // events. It returns false when no button has that name, so the ASSERT fails instead of the
    // test going on silently.
    const auto press = [&](const char* name)
    {
        for (int i = 0; i < window.GetCaptionButtonCount(); ++i)
            if (window.GetCaptionButton(i)->GetName() == YString(name))
            {
                YOnClickParams params;
                params.sender = window.GetCaptionButton(i);
                window.GetCaptionButton(i)->OnClick.Execute(params);
                Deliver();
                return true;
            }
        return false;
    };
    // Create keeps each set as a preset of the window's library.
    ASSERT_TRUE(press("PresetCreate"));
    // The second preset differs in channel, controller and switch, so it can be told apart from
    // the first: (4, 74, on) against (9, 1, off).
    record.Channel = 9;
    record.Controller = 1;
    YStoreValue(record.Enabled.AsSwitch.Value, false);
    ASSERT_TRUE(press("PresetCreate"));
    auto& manager = window.GetPresetManager();
    EXPECT_EQ(manager.GetPresetTree().GetSubItemCount(), 2);
    // The arrows load them in turn; the presets button and the plug-in's state name the current one.
    record.Channel = 2;
    record.Controller = 7;
    // The order Next visits the presets in is not fixed, so the loaded pairs go into a set and are
    // compared without order.
    std::set<std::pair<int, int>> loaded;
    for (int step = 0; step < 2; ++step)
    {
        ASSERT_TRUE(press("PresetNext"));
        const YString name = manager.GetCurrentPreset().Name;
        EXPECT_FALSE(name.IsEmpty());
        EXPECT_EQ(Plugin->ControllersPreset.Name, name);
        EXPECT_EQ(window.GetCaptionButton(0)->GetContent().GetText(), name);
        // Only the (4, 74) preset was saved with the switch on, so the switch must follow the
        // controller number.
        EXPECT_EQ(bool(record.Enabled.AsSwitch.Value), record.Controller == 74);
        loaded.insert({record.Channel, record.Controller});
    }
    EXPECT_EQ(loaded, (std::set<std::pair<int, int>>{{4, 74}, {9, 1}}));
    // The Controller switcher shows the loaded number's name from the controller names list.
    auto* number = Find<YSwitcher>(window.GetControllerList()->GetParent()->FindControl("MIDI"), "Controller");
    EXPECT_EQ(number->GetValue()->GetText(),
              YString(record.Controller == 74 ? "Synth 074 Cut-off" : "Global 001 Modulation wheel"));
    // Copy and Paste carry the set through the clipboard.
    const int kept = record.Controller;
    // Copy takes the current set; the change to 7 is then undone by Paste.
    ASSERT_TRUE(press("Copy"));
    record.Controller = 7;
    ASSERT_TRUE(press("Paste"));
    EXPECT_EQ(record.Controller, kept);
}

TEST_F(YMIDISettingsTest, WithoutPresetSwitchingThereIsNoPresetSwitchPage)
{
    // Turning the trigger off before opening removes the third page, its trigger control and its
    // learning state.
    Plugin->PresetTriggerAvailable = false;
    YControllerEditor& window = Open();
    EXPECT_EQ(window.GetPages()->GetTabSet()->GetTabCount(), 2);
    EXPECT_EQ(window.FindControl("PresetSwitchTrigger"), nullptr);
    EXPECT_FALSE(window.IsLearningPresetSwitch());
}

TEST_F(YMIDISettingsTest, TheValuesFollowTheEditorMode)
{
    struct Case
    {
        YEditorMode Mode;
        bool Knobs;
    };
    // The editor mode is static and read when the window is built. Each case therefore opens a new
    // window after setting it.
    for (const Case& c : {Case{YEditorMode::Knobs, true}, Case{YEditorMode::Sliders, false}})
    {
        YWindows::EditorMode = c.Mode;
        YControllerEditor& window = Open(0);
        YControl* values = window.GetControllerList()->GetParent()->FindControl("Values");
        for (const char* name : {"Value", "MaxValue", "Depth"})
        {
            YControl* control = values->FindControl(name);
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(dynamic_cast<YKnob*>(control) != nullptr, c.Knobs) << name;
        }
    }
    // The shared mode is set back to Buttons so the tests after this one do not inherit Sliders.
    YWindows::EditorMode = YEditorMode::Buttons;
}

TEST_F(YMIDISettingsTest, LearnTakesTheNextControllerTheBlocksReceiveIntoTheRow)
{
    // Opening at row 3 with learn on makes row 3 the target of whatever the next blocks bring.
    YControllerEditor& window = Open(3, true);
    EXPECT_EQ(window.GetControllerRow(), 3);
    EXPECT_TRUE(window.IsLearningControllers());
    // CC 7 on channel 2.
    Receive({{10, {0xB1, 7, 100}}});
    YController& row = Plugin->GetController(3);
    EXPECT_EQ(row.Channel, 2);
    EXPECT_EQ(row.Controller, 7);
    auto* midi = window.GetControllerList()->GetParent()->FindControl("MIDI");
    ASSERT_NE(midi, nullptr);
    auto* number = Find<YSwitcher>(midi, "Controller");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetValue()->GetText(), YString("Global 007 Volume"));
    // Aftertouch and notes have numbers of their own.
    struct Case
    {
        uint8_t Bytes[3];
        int Channel, Controller;
    };
    // Channel pressure on channel 5 takes number 128 ("Special Aftertouch"). A note-on takes 131
    // ("Velocity (on)"). A pitch bend on channel 16 takes 129 ("Special Pitch-bend").
    const Case cases[] = {{{0xD4, 90, 0}, 5, 128}, {{0x90, 60, 100}, 1, 131}, {{0xEF, 0, 64}, 16, 129}};
    // Each message replaces what the row learned before, so only the last one counts.
    for (const Case& c : cases)
    {
        Receive({{0, {c.Bytes[0], c.Bytes[1], c.Bytes[2]}}});
        EXPECT_EQ(row.Channel, c.Channel);
        EXPECT_EQ(row.Controller, c.Controller);
    }
    // Learn off: nothing changes any more; other rows never did.
    window.GetControllerList()->GetParent()->FindControl("MIDI")->GetCaptionButton(0)->Click();
    Deliver();
    EXPECT_FALSE(window.IsLearningControllers());
    Receive({{0, {0xB0, 1, 100}}});
    // The control change after learning ends leaves row 3 at 129, from the pitch bend.
    EXPECT_EQ(row.Controller, 129);
    EXPECT_EQ(Plugin->GetController(2).Controller, 1);
}

TEST_F(YMIDISettingsTest, TheNotesPageLearnsTheNoteAndTheTriggerItsController)
{
    YControllerEditor& window = Open();
    YNoteControllerListBox* notes = window.GetNoteControllerList();
    // Row 4 of the note list is selected first, so the note learn fills that record.
    notes->SetSelected(4, true);
    Deliver();
    YControl* midi = notes->GetParent()->FindControl("MIDI");
    midi->GetCaptionButton(0)->Click();
    Deliver();
    ASSERT_TRUE(window.IsLearningNotes());
    // A note-on on channel 3 for note 64, then its note-off 5 samples later. The record takes both
    // the channel and the note.
    Receive({{0, {0x92, 64, 90}}, {5, {0x82, 64, 0}}});
    EXPECT_EQ(Plugin->GetNoteController(4).Channel, 3);
    EXPECT_EQ(Plugin->GetNoteController(4).Note, 64);
    EXPECT_EQ(Find<YSwitcher>(midi, "Note")->GetValue()->GetText(), YString("E5"));

    YControl* trigger = window.FindControl("PresetSwitchTrigger");
    ASSERT_NE(trigger, nullptr);
    // Caption button 1 of the trigger group starts learning the preset switch's controller.
    trigger->GetCaptionButton(1)->Click();
    Deliver();
    ASSERT_TRUE(window.IsLearningPresetSwitch());
    // A control change on channel 11 with controller 11 sets both the trigger's channel and its
    // controller.
    Receive({{0, {0xBA, 11, 10}}});
    EXPECT_EQ(Plugin->PresetSwitchChannel, 11);
    EXPECT_EQ(Plugin->PresetSwitchController, 11);
}

TEST_F(YMIDISettingsTest, TheCheckBoxesAreTheRecordsSwitches)
{
    // The page's contents take input while controllers are on.
    Plugin->ControllersEnabled = true;
    YControllerEditor& window = Open();
    YControllerListBox* list = window.GetControllerList();
    YItemCheckLog log;
    list->OnItemCheck.AddHandler(&log, &YItemCheckLog::OnCheck);
    YController& record = Plugin->GetController(1);
    ASSERT_FALSE(record.Enabled.AsSwitch.Value);
    // A click on the row's check box switches the record on; one more off.
    const YRectT<int> box = list->GetCheckBoxRect(1);
    const YRect where = list->GetRectInWindow();
    const int x = where.x1 + (box.x1 + box.x2) / 2, y = where.y1 + (box.y1 + box.y2) / 2;
    System->InjectMouse(&window, YMsgLeftDown, x, y);
    System->InjectMouse(&window, YMsgLeftUp, x, y);
    Deliver();
    EXPECT_TRUE(record.Enabled.AsSwitch.Value);
    EXPECT_EQ(log.Items, std::vector<int>{1});
    // Toggling from code raises the same check event as a click, so the log now holds row 1 twice.
    list->ToggleItemCheck(1, true);
    Deliver();
    EXPECT_FALSE(record.Enabled.AsSwitch.Value);
    EXPECT_EQ(log.Items, (std::vector<int>{1, 1}));
    // A click beside the check box selects the row and leaves its switch.
    const YRectT<int> row = list->GetItemRect(2);
    // The click lands 10 pixels inside the row's right edge, away from its check box.
    System->InjectMouse(&window, YMsgLeftDown, where.x1 + row.x2 - 10, where.y1 + (row.y1 + row.y2) / 2);
    System->InjectMouse(&window, YMsgLeftUp, where.x1 + row.x2 - 10, where.y1 + (row.y1 + row.y2) / 2);
    Deliver();
    EXPECT_EQ(list->GetCurrentIndex(), 2);
    EXPECT_FALSE(Plugin->GetController(2).Enabled.AsSwitch.Value);
    // Restoring the list's view state switches no record off.
    YStoreValue(record.Enabled.AsSwitch.Value, true);
    // StoreState adds no sub-items, and loading that state back leaves the record's switch on.
    YXmlItem state("state");
    list->StoreState(state);
    list->LoadState(state);
    EXPECT_TRUE(record.Enabled.AsSwitch.Value);
    EXPECT_EQ(state.GetSubItems().GetCount(), 0);
}

TEST_F(YMIDISettingsTest, EditsReachTheCurrentRowAndFollowTheRowChange)
{
    YControllerEditor& window = Open(6);
    YControl* page = window.GetControllerList()->GetParent();
    auto* channel = Find<YSwitcher>(page->FindControl("MIDI"), "Channel");
    auto* mode = Find<YSwitcher>(page->FindControl("Values"), "Range mode");
    ASSERT_NE(channel, nullptr);
    ASSERT_NE(mode, nullptr);
    // A text set on the value does not reach the record until ExecuteOnChange runs the switcher's
    // change handlers.
    channel->GetValue()->SetFromUserText("9");
    channel->ExecuteOnChange();
    mode->GetValue()->SetFromUserText("Full range");
    mode->ExecuteOnChange();
    EXPECT_EQ(Plugin->GetController(6).Channel, 9);
    EXPECT_EQ(Plugin->GetController(6).FullRange, int(RangeFullRange));
    // Row 5 was never edited and keeps channel 0, which the switcher shows as "All".
    EXPECT_EQ(Plugin->GetController(5).Channel, 0);
    // Another row shows its own fields.
    window.GetControllerList()->SetSelected(5, true);
    Deliver();
    EXPECT_EQ(channel->GetValue()->GetText(), YString("All"));
    EXPECT_EQ(mode->GetValue()->GetText(), YString("Interval"));
    window.GetControllerList()->SetSelected(6, true);
    Deliver();
    EXPECT_EQ(channel->GetValue()->GetText(), YString("9"));
}

TEST_F(YMIDISettingsTest, ValuesAreTypedAndShownInTheTargetParametersUnits)
{
    YController& record = Plugin->GetController(0);
    const int target = FindParameter(*Plugin, "Gain");
    ASSERT_GE(target, 0);
    record.index = target;
    record.ParameterName = Plugin->GetParameterID(target);
    YControllerEditor& window = Open(0);
    auto* value = window.GetControllerList()->GetParent()->FindControl("Values")->FindControl("Value");
    ASSERT_NE(value, nullptr);
    // Only a YControlValue carries a YValue; any other control leaves shown null, and the ASSERT
    // then fails.
    YValue* shown = dynamic_cast<YControlValue*>(value) ? dynamic_cast<YControlValue*>(value)->GetValue() : nullptr;
    ASSERT_NE(shown, nullptr);
    // The text is the target's own wording for 0.75 of its range, so parsing it goes through the
    // target's units.
    const YString text = Plugin->GetParameterValueNameFrom01(target, 0.75);
    EXPECT_TRUE(shown->SetFromUserText(text));
    const double parsed = Plugin->ParseParameterValueName(target, text);
    // Both the stored value and the applied value take the parsed number, and the shown text is
    // formatted from that number again.
    EXPECT_DOUBLE_EQ(record.Value.AsFloat.Value, parsed);
    EXPECT_DOUBLE_EQ(record.Value.AppliedValue, parsed);
    EXPECT_EQ(shown->GetText(), Plugin->GetParameterValueNameFrom01(target, parsed));
    // Nonsense is refused and leaves the value as it was.
    EXPECT_THROW(shown->SetFromUserText("abc"), YException);
    EXPECT_DOUBLE_EQ(record.Value.AsFloat.Value, parsed);
}

TEST_F(YMIDISettingsTest, TheParameterSelectorChoosesTheRowsTarget)
{
    YControllerEditor& window = Open(2);
    YController& record = Plugin->GetController(2);
    const YString before = record.ParameterName;
    auto* button = Find<YButton>(window.GetControllerList()->GetParent(), "Parameter");
    // The cancelling stub never answers, so the click leaves the row's target as it was.
    YControllerEditor::SetParameterChooser(&CancelParameterChoice);
    button->ClickEvent.Execute(YOnClickParams());
    EXPECT_EQ(record.ParameterName, before);
    YControllerEditor::SetParameterChooser(&ChooseParameterFive);
    // A double click on a row opens the selector too.
    window.GetControllerList()->OnDoubleClick.Execute(YOnClickParams());
    EXPECT_EQ(record.index, 5);
    EXPECT_EQ(record.ParameterName, Plugin->GetParameterID(5));
    EXPECT_EQ(button->GetContent().GetText(), Plugin->GetParameterID(5));
    // The note list has no double-click choice.
    EXPECT_EQ(window.GetNoteControllerList()->OnDoubleClick.GetHandlerCount(), 0);
}

TEST_F(YMIDISettingsTest, SwitchingAPageOffDisablesItsContentsAndKeepsItsCaptionButtons)
{
    YControllerEditor& window = Open();
    YControl* page = window.GetControllerList()->GetParent();
    // The flag is set directly, so Actualise is needed for the page to take it up.
    Plugin->ControllersEnabled = true;
    window.Actualise();
    EXPECT_TRUE(page->GetFlag(YFlagChildrenEnabled));
    YCaptionButton* enable = page->GetCaptionButton(0);
    ASSERT_EQ(enable->GetName(), YString("Enable"));
    // The page's Enable caption button toggles the plug-in's flag. The page's children are then
    // disabled while the page itself stays enabled, which keeps its caption buttons usable.
    enable->Click();
    Deliver();
    EXPECT_FALSE(Plugin->ControllersEnabled);
    EXPECT_FALSE(page->GetFlag(YFlagChildrenEnabled));
    EXPECT_TRUE(page->GetFlag(YFlagEnabled));
}

TEST_F(YMIDISettingsTest, APresetOfTheAssignmentsBringsThemBack)
{
    YControllerEditor& window = Open(1);
    YController& record = Plugin->GetController(1);
    YStoreValue(record.Enabled.AsSwitch.Value, true);
    record.Channel = 4;
    record.Controller = 74;
    YXmlItem preset("preset");
    preset.SetAttribute("name", "Filter on 74");
    // The assignments are saved into the XML item, then changed on every field, so the load has to
    // bring back each one.
    ASSERT_TRUE(window.SavePreset(preset, 0, &window, true));
    record.Channel = 1;
    record.Controller = 1;
    YStoreValue(record.Enabled.AsSwitch.Value, false);
    ASSERT_TRUE(window.LoadPreset(preset, &window));
    EXPECT_TRUE(record.Enabled.AsSwitch.Value);
    EXPECT_EQ(record.Channel, 4);
    EXPECT_EQ(record.Controller, 74);
    auto* number = Find<YSwitcher>(window.GetControllerList()->GetParent()->FindControl("MIDI"), "Controller");
    EXPECT_EQ(number->GetValue()->GetText(), YString("Synth 074 Cut-off"));
    YString name;
    // The preset written above yields an icon name.
    EXPECT_TRUE(YControllerEditor::MakePresetIcon(preset, name));
}

TEST_F(YMIDISettingsTest, BlocksAllocateNothingWhileTheWindowListens)
{
    // Learning is on for row 0 while the blocks run.
    Open(0, true);
    // A first block without messages runs before any are counted. Only the three blocks that
    // follow must allocate nothing.
    CountBlockAllocations();
    for (int block = 0; block < 3; ++block)
        EXPECT_EQ(
            CountBlockAllocations({YMIDIMessage{0xB0, uint8_t(20 + block), 64, 0}, YMIDIMessage{0x90, 60, 64, 0}}), 0)
            << block;
    // The learned number reaches the record only on the timer. It is 131, the note-on's number,
    // from the last message of the last block.
    Plugin->OnTimer();
    EXPECT_EQ(Plugin->GetController(0).Controller, 131);
}

// ---- Pictures ----

namespace
{
// The parameter is a style name. GetStyleName hands it to the fixture, so each instance builds its
// window in that style.
class YMIDISettingsPictureTest : public YMIDISettingsTest, public ::testing::WithParamInterface<const char*>
{
protected:
    const char* GetStyleName() const override { return GetParam(); }
};
} // namespace

TEST_P(YMIDISettingsPictureTest, TheWindowIsPaintedInTheStyle)
{
    Plugin->ControllersEnabled = true;
    YStoreValue(Plugin->GetController(0).Enabled.AsSwitch.Value, true);
    YControllerEditor& window = Open(0);
    const YBitmap* picture = System->GetWindowBitmap(&window);
    ASSERT_NE(picture, nullptr);
    EXPECT_GE(picture->GetWidth(), 600);
    // The picture is written under the build folder, one PNG per style name.
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/midisettings_" + GetParam() + ".png").c_str());
}

// Runs the picture test once for each product style.
INSTANTIATE_TEST_SUITE_P(Styles, YMIDISettingsPictureTest, ::testing::Values("Walnut", "Base"));
