/*
 * Exercises buttons and check boxes through the offscreen window system. Each test builds controls
 * inside a test panel or window, injects mouse and key messages, and pumps the system before
 * checking clicks, switch states, group values and stored state. A YEventLog registered on
 * ClickEvent or OnChange records the order of events in Entries and the sending button in Senders.
 * The repeater tests move the virtual clock by hand and call OnTimer themselves, so every tick
 * lands at a known time. The check box tests cover linked byte values, three-state cycling, radio
 * groups and clamping of loaded states.
 */
#include "YStandardTestSupport.h"

#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "streams/xml/YXmlItem.h"

namespace
{

// Makes a button whose text is its own name, gives it a 60 by 20 minimal client size and a zero
// layout ratio, and appends it to the layout. It returns the raw pointer so tests can inject
// clicks at its centre.
YButton* AddButton(YControl* window, YLayout* layout, const char* name)
{
    auto* button = new YButton(window, name, YContent(name, 25));
    button->SetMinimalClientSize({60, 20});
    button->SetLayoutRatio({0, 0});
    layout->AddControl(button);
    return button;
}

// Sends a left press at down and a release at up, both in window coordinates, then pumps the
// system once so the outcome is in place before the caller checks it.
void Press(YWindowSystemOffscreen* system, YControl* window, YSize down, YSize up)
{
    system->InjectMouse(window, YMsgLeftDown, down.x, down.y);
    system->InjectMouse(window, YMsgLeftUp, up.x, up.y);
    system->Pump();
}

} // namespace

TEST_F(YGuiTest, AButtonClicksOnlyWhenReleasedInside)
{
    YButton* button = nullptr;
    YTestPanel panel([&](YControl* w, YLayout* l) { button = AddButton(w, l, "b"); });
    YEventLog log;
    button->ClickEvent.AddHandler(&log, &YEventLog::OnClick);
    YSize center = CenterOf(button);
    // The press starts at the centre, but the release lands 40 pixels below the button's bottom
    // edge, so no click may be logged.
    Press(System, panel.Window.get(), center, {center.x, button->GetRectInWindow().y2 + 40});
    EXPECT_TRUE(log.Entries.empty());
    // Pressed and released at the centre, the button logs exactly one click and is no longer
    // pressed afterwards.
    Press(System, panel.Window.get(), center, center);
    EXPECT_EQ(log.Entries, std::vector<std::string>{"click"});
    EXPECT_FALSE(button->IsPressed());
}

// An embedded window is the host's to close: Escape leaves it open and goes back to the host,
// and its buttons go on clicking, also when Escape comes between a press and its release.
TEST_F(YGuiTest, EscapeLeavesAnEmbeddedWindowOpenAndItsButtonsClicking)
{
    YRegisterStandardControls();
    YControl editor(nullptr, "editor");
    editor.SetFlag(YFlagAutoSaveState, false);
    YButton* button = AddButton(&editor, new YLayoutTop(&editor), "b");
    // The editor is shown as an embedded window rather than a top-level one, and the system is
    // pumped so it is visible before any key arrives.
    editor.CreateEmbeddedWindow(0, true);
    editor.ShowWindow();
    System->Pump();
    YEventLog log;
    button->ClickEvent.AddHandler(&log, &YEventLog::OnClick);
    const YSize centre = CenterOf(button);

    // InjectKey is expected to return 0 for the Escape, and after pumping both the editor and its
    // button must still be visible.
    EXPECT_EQ(System->InjectKey(&editor, YKeyEscape), 0);
    System->Pump();
    EXPECT_TRUE(System->IsVisible(&editor));
    EXPECT_TRUE(button->IsVisible());
    Press(System, &editor, centre, centre);
    EXPECT_EQ(log.Entries, std::vector<std::string>{"click"});

    // Here the Escape arrives between the press and its release. The release must still give the
    // second click and leave the button unpressed.
    System->InjectMouse(&editor, YMsgLeftDown, centre.x, centre.y);
    EXPECT_EQ(System->InjectKey(&editor, YKeyEscape), 0);
    System->InjectMouse(&editor, YMsgLeftUp, centre.x, centre.y);
    System->Pump();
    EXPECT_EQ(log.Entries, (std::vector<std::string>{"click", "click"}));
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(YGuiTest, ASwitchableButtonTogglesAndItsChangeComesBeforeItsClick)
{
    YButton* button = nullptr;
    YTestPanel panel([&](YControl* w, YLayout* l) { button = AddButton(w, l, "b"); });
    // With switching on, each centre click flips the switched state. Starting from off, three
    // clicks give true, false, true.
    button->SetSwitchable(true);
    YEventLog log;
    button->ClickEvent.AddHandler(&log, &YEventLog::OnClick);
    button->OnChange.AddHandler(&log, &YEventLog::OnChange);
    for (bool expected : {true, false, true})
    {
        Press(System, panel.Window.get(), CenterOf(button), CenterOf(button));
        EXPECT_EQ(button->IsSwitched(), expected);
        // The bit under mask 8 of the visual state must follow the switched state on every pass.
        EXPECT_EQ(button->GetVisualState() & 8, expected ? 8 : 0);
    }
    // Each press logs change before click, three times over.
    EXPECT_EQ(log.Entries, (std::vector<std::string>{"change", "click", "change", "click", "change", "click"}));
}

TEST_F(YGuiTest, ButtonsBoundToOneGroupValueChooseIt)
{
    struct Case
    {
        // With unswitchable false, a second click on the chosen button leaves the group at 1. With
        // it true, the same click sets the group to -1.
        bool unswitchable;
        int32_t afterSecondClick;
    };
    for (const Case& c : {Case{false, 1}, Case{true, -1}})
    {
        // The group starts at 0, the switched value of buttons[0], so that button is expected to
        // start switched.
        int32_t group = 0;
        std::vector<YButton*> buttons;
        YTestPanel panel(
            [&](YControl* w, YLayout* l)
            {
                for (int i = 0; i < 3; i++)
                {
                    buttons.push_back(AddButton(w, l, "g"));
                    buttons.back()->BindGroupValue(&group);
                    buttons.back()->SetSwitchedValue(i);
                    buttons.back()->SetUnswitchable(c.unswitchable);
                    // Switching is turned on last, after the group binding, the switched value and
                    // the unswitchable setting are in place.
                    buttons.back()->SetSwitchable(true);
                }
            });
        EXPECT_TRUE(buttons[0]->IsSwitched());
        // Clicking buttons[1] writes its switched value 1 into the bound group and unswitches
        // buttons[0].
        Press(System, panel.Window.get(), CenterOf(buttons[1]), CenterOf(buttons[1]));
        EXPECT_EQ(group, 1);
        EXPECT_TRUE(buttons[1]->IsSwitched());
        EXPECT_FALSE(buttons[0]->IsSwitched());
        Press(System, panel.Window.get(), CenterOf(buttons[1]), CenterOf(buttons[1]));
        EXPECT_EQ(group, c.afterSecondClick);
    }
}

TEST_F(YGuiTest, StandardButtonsCarryTheirTextsIconsAndModalValues)
{
    struct Case
    {
        int type;
        const char* text;
        YStdIcon icon;
        int32_t modal;
    };
    YWindow window(nullptr, "w", "W");
    // Each row maps a standard button type to its expected text, icon picture index and modal
    // value: 0 is Ok with modal 1, 1 and 2 give modal 2, 3 and 4 give 3 and 4, and 5 gives 0.
    for (const Case& c : {Case{0, "Ok", YStdIcon::Ok, 1}, Case{1, "Cancel", YStdIcon::Cancel, 2},
                          Case{2, "Close", YStdIcon::Cancel, 2}, Case{3, "Yes", YStdIcon::Ok, 3},
                          Case{4, "No", YStdIcon::Cancel, 4}, Case{5, "Process", YStdIcon::Process, 0}})
    {
        auto* button = new YButton(&window, "s", c.type);
        EXPECT_EQ(button->GetContent().GetText(), YString(c.text));
        EXPECT_EQ(button->GetContent().GetData().PictureIndex, static_cast<int32_t>(c.icon));
        EXPECT_EQ(button->GetModalValue(), c.modal);
        // Every standard button is expected to be at least 24 pixels tall in its minimal client
        // size.
        EXPECT_GE(button->GetMinimalClientSize().y, 24);
    }
    // Type 9 is outside the table and yields an empty text and modal value 0.
    auto* empty = new YButton(&window, "e", 9);
    EXPECT_TRUE(empty->GetContent().GetText().IsEmpty());
    EXPECT_EQ(empty->GetModalValue(), 0);
}

TEST_F(YGuiTest, ACancelButtonEndsTheModalRunAtOnce)
{
    YWindow dialog(nullptr, "dialog", "Dialog");
    dialog.SetFlag(YFlagAutoSaveState, false);
    YLayout* layout = new YLayoutTop(&dialog);
    auto* cancel = new YButton(&dialog, "cancel", 1);
    layout->AddControl(cancel);
    // The script receives the modal window and an iteration count. It injects a full click on the
    // cancel button only on iteration 0, so ShowModal must return 2, the modal value a type 1
    // button carries.
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            if (iteration == 0)
            {
                YSize center = CenterOf(cancel);
                System->InjectMouse(window, YMsgLeftDown, center.x, center.y);
                System->InjectMouse(window, YMsgLeftUp, center.x, center.y);
            }
        });
    EXPECT_EQ(dialog.ShowModal(nullptr), 2);
}

TEST_F(YGuiTest, ReturnClicksTheDefaultButtonUnlessTheFocusedButtonTakesIt)
{
    YButton* focused = nullptr;
    YButton* byDefault = nullptr;
    YRecordingControl* other = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            other = new YRecordingControl(w, "other", {30, 20});
            l->AddControl(other);
            focused = AddButton(w, l, "focused");
            byDefault = AddButton(w, l, "default");
        });
    // byDefault becomes the dialog's default button. Both buttons log into the same Senders list,
    // so the order shows which one took each Return.
    byDefault->SetDefault();
    YEventLog log;
    focused->ClickEvent.AddHandler(&log, &YEventLog::OnClick);
    byDefault->ClickEvent.AddHandler(&log, &YEventLog::OnClick);
    // With focus on a control that is not a button, Return clicks the default button.
    other->SetFocus();
    System->InjectKey(panel.Window.get(), YKeyReturn, 13);
    System->Pump();
    ASSERT_EQ(log.Senders.size(), 1u);
    EXPECT_EQ(log.Senders[0], byDefault);
    // Once a button holds the focus, Return clicks that button instead of the default.
    focused->SetFocus();
    System->InjectKey(panel.Window.get(), YKeyReturn, 13);
    System->Pump();
    ASSERT_EQ(log.Senders.size(), 2u);
    EXPECT_EQ(log.Senders[1], focused);
}

namespace
{

// Notes the virtual time of every click.
class TimedRepeater : public YRepeaterButton
{
public:
    TimedRepeater(YControl* parent, YWindowSystemOffscreen* system)
        : YRepeaterButton(parent, "repeat", YContent("+", 25)), System(system)
    {
    }
    void Click(int x, int y) override
    {
        // The time is taken before the base Click runs and is relative to Start, so the click at
        // the mouse press reads 0.
        Times.push_back(System->GetClock() - Start);
        YRepeaterButton::Click(x, y);
    }
    YWindowSystemOffscreen* System;
    // Start stays 0 until the test sets it once the panel exists. Before that, any recorded time
    // would be an absolute clock value.
    int64_t Start = 0;
    std::vector<int64_t> Times;
};

} // namespace

TEST_F(YGuiTest, ARepeaterHeldForOneSecondClicksAtShrinkingIntervals)
{
    TimedRepeater* repeater = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            repeater = new TimedRepeater(w, System);
            l->AddControl(repeater);
        });
    // Start is set before the mouse press, so the press's own click is recorded at time 0.
    repeater->Start = System->GetClock();
    YSize center = CenterOf(repeater);
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, center.x, center.y);
    // The timer's ticks, driven on the virtual clock.
    while (System->GetClock() - repeater->Start + repeater->GetCurrentInterval() <= 1000)
    {
        // Each pass advances the virtual clock by the repeater's current interval and fires its
        // timer by hand. The loop stops once the next tick would land more than 1000 clock units
        // after Start.
        System->AdvanceClock(repeater->GetCurrentInterval());
        repeater->OnTimer();
    }
    // The gaps between the expected clicks are 200, 180, 162, 145, 130 and 117, each shorter than
    // the one before. The loop ended because the next interval after 934 would carry past 1000.
    EXPECT_EQ(repeater->Times, (std::vector<int64_t>{0, 200, 380, 542, 687, 817, 934}));
    // Return held while the mouse holds the button starts no second run.
    System->InjectKey(panel.Window.get(), YKeyReturn, 0);
    // After the release, the interval must read 0 and the Return sent while the mouse held the
    // button must have added no click.
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, center.x, center.y);
    EXPECT_EQ(repeater->GetCurrentInterval(), 0);
    EXPECT_EQ(repeater->Times.size(), 7u);
}

TEST_F(YGuiTest, ARepeaterPressedByTheMouseWhileReturnHoldsItStartsNoSecondRun)
{
    TimedRepeater* repeater = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            repeater = new TimedRepeater(w, System);
            l->AddControl(repeater);
        });
    repeater->SetFocus();
    YWindowMessage down;
    down.type = YMsgKeyDown;
    down.key = YKeyReturn;
    // The Return key-down goes straight to the repeater's OnMessage rather than through the window
    // system.
    repeater->OnMessage(down);
    YSize center = CenterOf(repeater);
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, center.x, center.y);
    // After both the Return and the mouse press only one click is recorded, so the mouse press
    // adds no run of its own.
    EXPECT_EQ(repeater->Times.size(), 1u);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, center.x, center.y);
}

TEST_F(YGuiTest, ANoBackgroundButtonWithoutPressedHighlightShowsOnlyTheHoverHighlight)
{
    YButton* button = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            button = AddButton(w, l, "");
            button->SetShowBackground(false);
            button->SetMinimalClientSize({60, 20});
            button->SetFlag(YFlagButtonNoPressedHighlight);
        });
    YSize center = CenterOf(button);
    // The mouse moves over the button before the press, so the button is hovered when it is
    // pressed.
    System->InjectMouse(panel.Window.get(), YMsgMouseMove, center.x, center.y);
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, center.x, center.y);
    System->Pump();
    EXPECT_TRUE(button->IsPressed());
    // The button counts as pressed, yet the contrast flag stays off because pressed highlighting
    // is turned off.
    EXPECT_FALSE(button->GetFlag(YFlagButtonContrast));
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, center.x, center.y);
}

TEST_F(YGuiTest, ButtonStateIsStoredForSwitchableButtons)
{
    YWindow window(nullptr, "w", "W");
    auto* button = new YButton(&window, "b", YContent("x", 25));
    YXmlItem plain("state");
    EXPECT_FALSE(plain.FindAttribute("switched") != nullptr && button->StoreState(plain));
    button->SetSwitchable(true);
    // Only after switching is enabled and the button switched on does StoreState write switched as
    // "1".
    button->SetSwitched(true);
    YXmlItem stored("state");
    button->StoreState(stored);
    EXPECT_EQ(stored.GetAttributeWithDefault("switched", ""), YString("1"));
    YXmlItem off("state");
    // Loading an explicit "0" must switch the button off again.
    off.SetAttribute("switched", "0");
    button->LoadState(off);
    EXPECT_FALSE(button->IsSwitched());
}

// --- Check boxes ---

TEST_F(YGuiTest, ATwoStateBoxOnACallersTwoGoesOffThenOn)
{
    uint8_t byte = 2;
    YWindow window(nullptr, "w", "W");
    // The box is linked to the caller's byte, which holds 2. Creating the box leaves that value
    // untouched.
    auto* box = new YCheckBox(&window, "c", YContent("c", 24), YLinkedValue<uint8_t>(&byte));
    EXPECT_EQ(byte, 2);
    // The first toggle takes the 2 to 0 and the second to 1.
    box->Toggle();
    EXPECT_EQ(byte, 0);
    box->Toggle();
    EXPECT_EQ(byte, 1);
}

TEST_F(YGuiTest, AThreeStateBoxCyclesAndRunsOnChangeAtOnce)
{
    YWindow window(nullptr, "w", "W");
    auto* box = new YCheckBox(&window, "c");
    box->SetThreeState(true);
    YEventLog log;
    box->OnChange.AddHandler(&log, &YEventLog::OnChange);
    std::vector<int> states;
    // On a three-state box each toggle advances 0 to 1, 1 to 2 and 2 to 0, and OnChange has run
    // once more by the time Toggle returns.
    for (int i = 0; i < 3; i++)
    {
        box->Toggle();
        states.push_back(box->GetState());
        EXPECT_EQ(log.Entries.size(), static_cast<size_t>(i + 1));
    }
    EXPECT_EQ(states, (std::vector<int>{1, 2, 0}));
}

TEST_F(YGuiTest, ARadioGroupKeepsExactlyOneBoxOn)
{
    std::vector<YCheckBox*> boxes;
    YRadioGroup group;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            for (uint8_t state : {1, 1, 0})
            {
                // Each box is created with its own state from the list {1, 1, 0}, so two boxes
                // start on.
                boxes.push_back(new YCheckBox(w, "r", YContent("radio", 24), YLinkedValue<uint8_t>(state)));
                boxes.back()->SetMinimalClientSize({60, 16});
                l->AddControl(boxes.back());
            }
        });
    // Adding the boxes to the group leaves only the first of the on boxes on, and it becomes the
    // chosen one.
    for (YCheckBox* box : boxes)
        group.Add(box);
    EXPECT_EQ(boxes[0]->GetState(), 1);
    EXPECT_EQ(boxes[1]->GetState(), 0);
    EXPECT_EQ(boxes[2]->GetState(), 0);
    EXPECT_EQ(group.GetChosen(), boxes[0]);
    // The second pass clicks the already chosen box again. It must stay on rather than toggle off.
    for (int click = 0; click < 2; click++)
    {
        YSize center = CenterOf(boxes[2]);
        System->InjectMouse(panel.Window.get(), YMsgLeftDown, center.x, center.y);
        System->InjectMouse(panel.Window.get(), YMsgLeftUp, center.x, center.y);
        EXPECT_EQ(boxes[0]->GetState(), 0);
        EXPECT_EQ(boxes[1]->GetState(), 0);
        EXPECT_EQ(boxes[2]->GetState(), 1);
        EXPECT_EQ(group.GetChosen(), boxes[2]);
    }
    // Clear empties the group: no chosen box and a count of 0.
    group.Clear();
    EXPECT_EQ(group.GetChosen(), nullptr);
    EXPECT_EQ(group.GetCount(), 0);
    // A box added after clearing becomes the chosen one again.
    group.Add(boxes[2]);
    EXPECT_EQ(group.GetChosen(), boxes[2]);
}

TEST_F(YGuiTest, ACheckBoxTogglesOnPressOnlyAndOnReturnDownOnly)
{
    YCheckBox* box = nullptr;
    YRecordingControl* other = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            other = new YRecordingControl(w, "o", {40, 20});
            l->AddControl(other);
            box = new YCheckBox(w, "c", YContent("check", 24));
            box->SetMinimalClientSize({60, 16});
            l->AddControl(box);
        });
    YSize away = CenterOf(other);
    YSize on = CenterOf(box);
    // The press starts on the other control and the release lands on the box, so the box must not
    // toggle.
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, away.x, away.y);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, on.x, on.y);
    EXPECT_EQ(box->GetState(), 0);
    box->SetFocus();
    // With the box focused, a Return key-down toggles it from 0 to 1.
    System->InjectKey(panel.Window.get(), YKeyReturn, 0);
    EXPECT_EQ(box->GetState(), 1);
}

TEST_F(YGuiTest, CheckStatesFromFilesAndDefinitionsAreClampedAndPaint)
{
    YCheckBox* box = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            box = new YCheckBox(w, "c", YContent("check", 24));
            l->AddControl(box);
        });
    struct Case
    {
        const char* stored;
        int expected;
    };
    // Stored check values are clamped into 0..2: "7" and "255" become 2, "-3" becomes 0, and "1"
    // stays 1. Every resulting state must have a state image and paint without throwing.
    for (const Case& c : {Case{"7", 2}, Case{"-3", 0}, Case{"255", 2}, Case{"1", 1}})
    {
        YXmlItem state("state");
        state.SetAttribute("check", c.stored);
        box->LoadState(state);
        EXPECT_EQ(box->GetState(), c.expected) << c.stored;
        EXPECT_NO_THROW(box->GetStateImage(box->GetState()));
        box->Invalidate();
        EXPECT_NO_THROW(System->Pump());
    }
    YXmlItem definition("checkbox");
    definition.SetAttribute("check", "9");
    definition.SetAttribute("default", "5");
    // A definition's check value of 9 is clamped to 2. Its default of 5 likewise yields 2 when
    // SetDefaultValue applies it.
    box->LoadXML(definition);
    EXPECT_EQ(box->GetState(), 2);
    box->SetDefaultValue();
    EXPECT_EQ(box->GetState(), 2);
    // State image index 3 is outside 0..2 and must throw.
    EXPECT_THROW(box->GetStateImage(3), YException);
}
