/*
 * Exercises knobs, value bars and trackers through injected mouse, wheel and key input on test
 * windows, and checks how far the linked number moves. Each test links a local variable to a value
 * object through YLinkedValue, gives it to a control that YTestPanel lays out, and then drives
 * System's injection calls. Drags run press, move, release in that order, because only moves
 * between a press and its release count. AnsweringPrompt takes the global value prompt for the
 * scope of one test, so text entry and position choices are answered at once with prepared values
 * and no dialog. The later tests cover stored state, loading from XML and the grouped position
 * menu.
 */
#include "YStandardTestSupport.h"

#include "gui/standard/YKnob.h"
#include "gui/values/YValueList.h"
#include "gui/values/YValueNumber.h"
#include "module/YTabletMode.h"
#include "streams/xml/YXmlItem.h"

namespace
{

// An integer value that moves by exactly the steps asked for.
class YIntValue : public YValueNumber<int, int, 1, 0>
{
public:
    using YValueNumber::YValueNumber;
    // Assign gets the current number plus the requested steps, so each wheel notch, drag step or
    // key step moves the value by exactly one; Assign's bool result is returned as the step's
    // result.
    bool Step(int steps) override { return Assign(GetNumber() + steps); }
};

// A point on the knob's body (left of its texts).
YSize OnBody(YControl* knob)
{
    YRectT<int> rect = knob->GetRectInWindow();
    // The point is four pixels in from the left edge, at half height. For example, a rect from x
    // 10 to 109 and y 0 to 39 gives (14, 19).
    return {rect.x1 + 4, (rect.y1 + rect.y2) / 2};
}
using YRealValue = YValueNumber<double, double, 0, 0>;

// Answers the value controls' prompts with prepared texts and positions.
struct AnsweringPrompt : YValuePrompt
{
    // Installs itself as the one global prompt while it lives. The destructor clears the prompt
    // again, so no later test reaches a destroyed object.
    AnsweringPrompt() { YControlValue::SetPrompt(this); }
    ~AnsweringPrompt() override { YControlValue::SetPrompt(nullptr); }
    // Records the prompt and its initial text, then answers at once with Answer. The answer goes
    // to the maximum or to the value, depending on which one was asked for.
    void EnterText(YControlValue* control, bool maximum, const YString& prompt, const YString& text) override
    {
        Prompts.push_back(prompt);
        Initial.push_back(text);
        if (maximum)
            control->OnMaximumText(Answer);
        else
            control->OnValueText(Answer);
    }
    // Records how many positions were offered and answers with Choice. When a test sets no choice,
    // the default of -1 is passed on as it is.
    void ChoosePosition(YControlValue* control, int count, int /*current*/) override
    {
        Choices.push_back(count);
        control->ChooseStep(Choice);
    }
    YString Answer;
    int Choice = -1;
    std::vector<YString> Prompts;
    std::vector<YString> Initial;
    std::vector<int> Choices;
};

// The minimal client size is set before the control joins the layout, so the layout sizes the
// control from it. The same control is returned, so a test can keep a pointer of its own type.
template <class T>
T* AddSized(YControl* /*window*/, YLayout* layout, T* control, YSize size = {100, 40})
{
    control->SetMinimalClientSize(size);
    layout->AddControl(control);
    return control;
}

} // namespace

TEST_F(YGuiTest, PixelsPerStepFollowTheNumberOfPositions)
{
    struct Case
    {
        int positions;
        int pixels;
    };
    // The cases pin the points where the pixel count drops: from 20 to 21 positions it goes from 9
    // to 8, and from 97 to 98 it goes from 2 to 1. Zero positions and very many positions both
    // give one pixel.
    for (const Case& c : {Case{0, 1}, Case{1, 10}, Case{2, 9}, Case{20, 9}, Case{21, 8}, Case{37, 8}, Case{76, 5},
                          Case{93, 2}, Case{96, 2}, Case{97, 2}, Case{98, 1}, Case{99, 1}, Case{500, 1}})
        EXPECT_EQ(YControlValueVerticalDragging::PixelsPerStepFor(c.positions), c.pixels) << c.positions;
    YWindow window(nullptr, "w", "W");
    int number = 0;
    // A range from 0 to 95 has 96 positions, which the table above maps to two pixels per step.
    auto* knob = new YKnob(&window, "k", new YIntValue(YLinkedValue<int>(&number), 0, 95), true);
    EXPECT_EQ(knob->GetPixelsPerStep(), 2);
}

TEST_F(YGuiTest, TheWheelStepsByNotchesAndAtLeastOne)
{
    int number = 50;
    YKnob* knob = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        { knob = AddSized(w, l, new YKnob(w, "k", new YIntValue(YLinkedValue<int>(&number), 0, 1000), true)); });
    YSize center = OnBody(knob);
    struct Case
    {
        int delta;
        int steps;
    };
    // At 120 per notch, 240 and -360 give two steps up and three steps down. Half a notch, 60 or
    // -60, still gives one step in its own direction, and 0 gives none.
    for (const Case& c : {Case{60, 1}, Case{240, 2}, Case{-360, -3}, Case{0, 0}, Case{-60, -1}})
    {
        int before = number;
        YWindowMessage wheel;
        wheel.type = YMsgWheel;
        wheel.x = center.x;
        wheel.y = center.y;
        wheel.wheel = c.delta;
        // The message goes straight to the knob rather than being injected, so only the knob's own
        // wheel handling is measured.
        knob->OnMessage(wheel);
        EXPECT_EQ(number - before, c.steps) << c.delta;
    }
}

TEST_F(YGuiTest, DraggingAKnobStepsPerPixelAndEscapeRestoresWhileTheDragGoesOn)
{
    int number = 50;
    YKnob* knob = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        { knob = AddSized(w, l, new YKnob(w, "k", new YIntValue(YLinkedValue<int>(&number), 0, 95), true)); });
    YEventLog log;
    // The log only has to show that some change events fired during the drag.
    knob->OnChange.AddHandler(&log, &YEventLog::OnChange);
    // The pixel arithmetic below assumes two pixels per step.
    ASSERT_EQ(knob->GetPixelsPerStep(), 2);
    YSize center = OnBody(knob);
    YControl* window = panel.Window.get();
    System->InjectMouse(window, YMsgLeftDown, center.x, center.y);
    // 7 pixels up at 2 pixels per step: 3 steps, one pixel kept for the next move.
    System->InjectMouse(window, YMsgMouseMove, center.x, center.y - 7, YModLeftButton);
    EXPECT_EQ(number, 53);
    // The pointer stays where the drag began.
    EXPECT_EQ(System->GetMousePositionInWindow(window), (YVector2DT<int>{center.x, center.y}));
    // The kept pixel plus this one make two, so the value takes one more step, from 53 to 54. The
    // move counts from the press point again because the pointer was put back there.
    System->InjectMouse(window, YMsgMouseMove, center.x, center.y - 1, YModLeftButton);
    EXPECT_EQ(number, 54);
    // Escape restores the value held at the press, but the drag keeps running and the window stays
    // open.
    System->InjectKey(window, YKeyEscape, 27);
    EXPECT_EQ(number, 50);
    EXPECT_TRUE(knob->GetFlag(YFlagValueDragging));
    EXPECT_TRUE(window->GetFlag(YFlagVisible));
    // Four pixels up at two pixels per step, counted from the restored 50, gives 52.
    System->InjectMouse(window, YMsgMouseMove, center.x, center.y - 4, YModLeftButton);
    EXPECT_EQ(number, 52);
    System->InjectMouse(window, YMsgLeftUp, center.x, center.y);
    EXPECT_FALSE(knob->GetFlag(YFlagValueDragging));
    EXPECT_FALSE(log.Entries.empty());
}

// In tablet mode a drag never moves the pointer: the value follows the pen from where it is, and
// nothing under the pen is highlighted.
TEST_F(YGuiTest, InTabletModeADragLeavesThePointerWhereItIsAndGoesOnFromThere)
{
    // Scope guard that switches tablet mode off again even when an assertion ends the test early.
    struct TabletMode
    {
        TabletMode() { YTabletMode::SetEnabled(true); }
        ~TabletMode() { YTabletMode::SetEnabled(false); }
    } tablet;
    int number = 50;
    YKnob* knob = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        { knob = AddSized(w, l, new YKnob(w, "k", new YIntValue(YLinkedValue<int>(&number), 0, 95), true)); });
    YSize center = OnBody(knob);
    YControl* window = panel.Window.get();
    System->InjectMouse(window, YMsgLeftDown, center.x, center.y);
    // In tablet mode the knob does not move the pointer and returns false to say so.
    EXPECT_FALSE(knob->SetCursorPosition({center.x, center.y}));
    // 7 pixels up at 2 pixels per step: 3 steps; the pointer stays at the pen.
    System->InjectMouse(window, YMsgMouseMove, center.x, center.y - 7, YModLeftButton);
    EXPECT_EQ(number, 53);
    EXPECT_EQ(System->GetMousePositionInWindow(window), (YVector2DT<int>{center.x, center.y - 7}));
    // The next move counts from there (with the pixel kept), not from where the drag began.
    System->InjectMouse(window, YMsgMouseMove, center.x, center.y - 8, YModLeftButton);
    EXPECT_EQ(number, 54);
    EXPECT_EQ(System->GetMousePositionInWindow(window), (YVector2DT<int>{center.x, center.y - 8}));
    // Going from y-8 back to y-4 is four pixels down, so two steps down from 54 gives 52.
    System->InjectMouse(window, YMsgMouseMove, center.x, center.y - 4, YModLeftButton);
    EXPECT_EQ(number, 52);
    System->InjectMouse(window, YMsgLeftUp, center.x, center.y - 4);
    EXPECT_FALSE(knob->GetFlag(YFlagValueDragging));
    // No highlight under the pen; out of tablet mode the pointer moves back again.
    knob->SetFlag(YFlagHighlightOnHover, true);
    knob->SetFlag(YFlagMouseOver, true);
    EXPECT_EQ(knob->GetVisualState() & 4, 0);
    YTabletMode::SetEnabled(false);
    EXPECT_EQ(knob->GetVisualState() & 4, 4);
    // Out of tablet mode the same call moves the pointer and returns true.
    EXPECT_TRUE(knob->SetCursorPosition({center.x, center.y}));
    EXPECT_EQ(System->GetMousePositionInWindow(window), (YVector2DT<int>{center.x, center.y}));
}

TEST_F(YGuiTest, AContinuousValueDragsFourStepsPerPixelUnlessCommandIsHeld)
{
    double number = 0.5;
    YKnob* knob = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            auto* value = new YRealValue(YLinkedValue<double>(&number), 0.0, 1000.0);
            // With a small increment of 1.0, an ordinary drag moves four increments per pixel and
            // a drag with Command held moves one increment per pixel.
            value->SetIncrements(1.0, 10.0);
            knob = AddSized(w, l, new YKnob(w, "k", value, true));
        });
    YSize center = OnBody(knob);
    YControl* window = panel.Window.get();
    System->InjectMouse(window, YMsgLeftDown, center.x, center.y);
    // Two pixels up at four steps of 1.0 each: 0.5 + 8 = 8.5.
    System->InjectMouse(window, YMsgMouseMove, center.x, center.y - 2, YModLeftButton);
    EXPECT_DOUBLE_EQ(number, 8.5);
    // The pointer was put back at the press point, so the same y is two pixels again. With Command
    // each pixel is one step: 8.5 + 2 = 10.5.
    System->InjectMouse(window, YMsgMouseMove, center.x, center.y - 2, YModLeftButton | YModCommand);
    EXPECT_DOUBLE_EQ(number, 10.5);
    System->InjectMouse(window, YMsgLeftUp, center.x, center.y);
}

TEST_F(YGuiTest, EveryDragOfAValueBarMovesItUpAndDownAndAcrossAsTheBarLies)
{
    // Five drags alike, up 10 pixels from the same point: the X server pairs each second quick
    // press at one place with the first into a double click, which a press after a drag is not.
    AnsweringPrompt prompt;
    // The answer would only be used if a drag were taken for a double click; the check after the
    // loop expects no prompt at all.
    prompt.Answer = "0.9";
    double number = 0.0;
    YValueButton* bar = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            auto* value = new YRealValue(YLinkedValue<double>(&number), 0.0, 1000.0);
            value->SetIncrements(1.0, 10.0);
            bar = AddSized(w, l, new YValueButton(w, "v", value, true), {200, 20});
        });
    YControl* window = panel.Window.get();
    const YSize center = CenterOf(bar);
    for (int drag = 0; drag < 5; ++drag)
    {
        SCOPED_TRACE(drag);
        const double before = number;
        // Odd-numbered drags begin with a double-click message, in the way the X server delivers
        // the second quick press.
        System->InjectMouse(window, drag % 2 ? YMsgLeftDoubleClick : YMsgLeftDown, center.x, center.y);
        System->InjectMouse(window, YMsgMouseMove, center.x, center.y - 10, YModLeftButton);
        System->InjectMouse(window, YMsgLeftUp, center.x, center.y);
        // Ten pixels up at four steps of 1.0 gives 40 every time, whether the drag began with a
        // press or with a double click.
        EXPECT_DOUBLE_EQ(number - before, 40.0);
    }
    EXPECT_TRUE(prompt.Prompts.empty());

    // Across: the bar's end goes as far as the pointer does, and the pointer stays where it is.
    const int width = bar->GetClientRect().GetWidth();
    number = 250.0;
    System->InjectMouse(window, YMsgLeftDown, center.x, center.y);
    System->InjectMouse(window, YMsgMouseMove, center.x + width / 4, center.y, YModLeftButton);
    // Across the bar, one pixel is worth 1000 / width of value. A quarter of the width therefore
    // adds 250, taking 250 to 500, give or take one pixel's worth.
    EXPECT_NEAR(number, 500.0, 1000.0 / width);
    EXPECT_EQ(System->GetMousePositionInWindow(window), (YVector2DT<int>{center.x + width / 4, center.y}));
    // Half the width back to the left of that point takes 500 off, down to 0.
    System->InjectMouse(window, YMsgMouseMove, center.x - width / 4, center.y, YModLeftButton);
    EXPECT_NEAR(number, 0.0, 1000.0 / width);
    // Past the end the bar stays full or empty and comes back as soon as the pointer does.
    System->InjectMouse(window, YMsgMouseMove, center.x - width / 2, center.y, YModLeftButton);
    EXPECT_EQ(number, 0.0);
    // Two pixels back towards the centre leave the clamp at once; there is no overshoot to work
    // off first.
    System->InjectMouse(window, YMsgMouseMove, center.x - width / 2 + 2, center.y, YModLeftButton);
    EXPECT_GT(number, 0.0);
    System->InjectMouse(window, YMsgLeftUp, center.x, center.y);
    EXPECT_FALSE(bar->GetFlag(YFlagValueDragging));

    // A double click without a drag still asks for the value as text.
    System->InjectMouse(window, YMsgLeftDown, center.x, center.y);
    System->InjectMouse(window, YMsgLeftUp, center.x, center.y);
    System->InjectMouse(window, YMsgLeftDoubleClick, center.x, center.y);
    System->InjectMouse(window, YMsgLeftUp, center.x, center.y);
    // Only this sequence, a press, a release, a double click and a release with no move, opens the
    // prompt, and its answer 0.9 becomes the value.
    ASSERT_EQ(prompt.Prompts.size(), 1u);
    EXPECT_DOUBLE_EQ(number, 0.9);
}

TEST_F(YGuiTest, ADragThatStartsOnAKnobsTextMovesTheValueAndAClickThereAsksForIt)
{
    AnsweringPrompt prompt;
    prompt.Answer = "77";
    int number = 10;
    YKnob* knob = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l) {
            knob =
                AddSized(w, l, new YKnob(w, "k", new YIntValue(YLinkedValue<int>(&number), 0, 200), true), {120, 30});
        });
    YControl* window = panel.Window.get();
    const YRectT<int> rect = knob->GetRectInWindow();
    // The point is two pixels in from the right edge, at half height, where the knob's text lies.
    const YSize text{rect.x2 - 2, (rect.y1 + rect.y2) / 2};
    // IsTextEditPoint takes coordinates relative to the control, so the rect's origin is
    // subtracted.
    ASSERT_TRUE(knob->IsTextEditPoint({text.x - rect.x1, text.y - rect.y1}));
    // A move within the slack of a click, then off it: the drag counts from the press.
    const int slack = YControlValueVerticalDragging::ClickSlack;
    System->InjectMouse(window, YMsgLeftDown, text.x, text.y);
    // A move of exactly ClickSlack pixels still counts as a click, so the value stays at 10.
    System->InjectMouse(window, YMsgMouseMove, text.x, text.y - slack, YModLeftButton);
    EXPECT_EQ(number, 10);
    System->InjectMouse(window, YMsgMouseMove, text.x, text.y - 6, YModLeftButton);
    // Once the pointer is past the slack, all six pixels from the press count. With 201 positions
    // the table gives one pixel per step, so this expects 10 + 24 = 34.
    EXPECT_EQ(number, 10 + 6 * 4 / knob->GetPixelsPerStep());
    System->InjectMouse(window, YMsgLeftUp, text.x, text.y);
    EXPECT_TRUE(prompt.Prompts.empty());
    // A click there with a jitter inside the slack asks for the value.
    System->InjectMouse(window, YMsgLeftDown, text.x, text.y);
    // A one-pixel jitter stays inside the slack, so the release counts as a click on the text and
    // asks for the value.
    System->InjectMouse(window, YMsgMouseMove, text.x + 1, text.y - 1, YModLeftButton);
    System->InjectMouse(window, YMsgLeftUp, text.x + 1, text.y - 1);
    ASSERT_EQ(prompt.Prompts.size(), 1u);
    EXPECT_EQ(number, 77);
}

TEST_F(YGuiTest, KeysRightPressAndClickStepsEditAKnob)
{
    int number = 2;
    YKnob* knob = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            auto* value = new YIntValue(YLinkedValue<int>(&number), 0, 4);
            knob = AddSized(w, l, new YKnob(w, "k", value, true));
        });
    knob->SetFocus();
    YControl* window = panel.Window.get();
    // End and Home jump to the ends of the range, 4 and 0.
    System->InjectKey(window, YKeyEnd);
    EXPECT_EQ(number, 4);
    System->InjectKey(window, YKeyHome);
    EXPECT_EQ(number, 0);
    // Up with Command held moves a single step, from 0 to 1.
    System->InjectKey(window, YKeyUp, 0, YModCommand);
    EXPECT_EQ(number, 1);
    number = 3;
    YSize center = OnBody(knob);
    // A right press and release on the body steps down by one, from 3 to 2.
    System->InjectMouse(window, YMsgRightDown, center.x, center.y);
    System->InjectMouse(window, YMsgRightUp, center.x, center.y);
    EXPECT_EQ(number, 2);
    // Choices wrap around at both ends.
    knob->SetFlag(YFlagValueClickSteps);
    number = 4;
    knob->StepChoice(1);
    EXPECT_EQ(number, 0);
    knob->StepChoice(-1);
    EXPECT_EQ(number, 4);
}

TEST_F(YGuiTest, ShiftClickAndTheKnobTextOpenTextEntryOrTheChoiceOfPositions)
{
    AnsweringPrompt prompt;
    int number = 10;
    // A range from 0 to 4 gives five positions, few enough for the choice of positions rather than
    // text entry.
    int few = 1;
    YKnob* knob = nullptr;
    YKnob* small = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            knob =
                AddSized(w, l, new YKnob(w, "k", new YIntValue(YLinkedValue<int>(&number), 0, 200), true), {120, 30});
            small = AddSized(w, l, new YKnob(w, "s", new YIntValue(YLinkedValue<int>(&few), 0, 4), true), {120, 30});
        });
    YControl* window = panel.Window.get();
    prompt.Answer = "77";
    YSize center = CenterOf(knob);
    // Shift makes the press a text-entry click: no drag starts, and the release opens the prompt
    // with the current value as its initial text.
    System->InjectMouse(window, YMsgLeftDown, center.x, center.y, YModShift);
    EXPECT_FALSE(knob->GetFlag(YFlagValueDragging));
    System->InjectMouse(window, YMsgLeftUp, center.x, center.y, YModShift);
    ASSERT_EQ(prompt.Prompts.size(), 1u);
    EXPECT_EQ(prompt.Prompts[0], YString("Enter new value"));
    EXPECT_EQ(prompt.Initial[0], YString("10"));
    EXPECT_EQ(number, 77);
    // On the text right of the body, a value with few positions offers its positions.
    YRectT<int> rect = small->GetRectInWindow();
    // The prompt answers the choice with position 3.
    prompt.Choice = 3;
    int y = (rect.y1 + rect.y2) / 2;
    System->InjectMouse(window, YMsgLeftDown, rect.x2 - 2, y);
    EXPECT_FALSE(small->GetFlag(YFlagValueDragging));
    System->InjectMouse(window, YMsgLeftUp, rect.x2 - 2, y);
    // All five positions were offered.
    EXPECT_EQ(prompt.Choices, std::vector<int>{5});
    EXPECT_EQ(few, 3);
}

TEST_F(YGuiTest, ATrackerRightPressResetsASingleValueAndDragsTheTopOfAnInterval)
{
    int single = 7;
    int bottom = 20;
    int top = 60;
    YTracker* tracker = nullptr;
    YTracker* interval = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            auto* value = new YIntValue(YLinkedValue<int>(&single), 0, 100);
            // The right press resets the value to this default, 40.
            value->SetDefaultValue(40);
            tracker = AddSized(w, l, new YTracker(w, "t", value, true), {120, 20});
            interval = AddSized(w, l,
                                new YTracker(w, "i", new YIntValue(YLinkedValue<int>(&bottom), 0, 100), true,
                                             new YIntValue(YLinkedValue<int>(&top), 0, 100), true),
                                {120, 20});
        });
    YControl* window = panel.Window.get();
    YSize center = CenterOf(tracker);
    System->InjectMouse(window, YMsgRightDown, center.x, center.y);
    System->InjectMouse(window, YMsgRightUp, center.x, center.y);
    EXPECT_EQ(single, 40);
    YRectT<int> rect = interval->GetRectInWindow();
    int y = (rect.y1 + rect.y2) / 2;
    // Mirrors the travel: it starts half the height in from the left and ends half the height
    // before the right, and a fraction maps to the nearest pixel between. At an effective size of
    // 120 by 20, start is 10 and end is 109, so 0.9 gives x1 + 10 + 89 = x1 + 99.
    auto at = [&](double fraction)
    {
        YSize size = interval->GetEffectiveSize();
        int start = size.y / 2;
        int end = size.x - 1 - size.y / 2;
        return rect.x1 + start + static_cast<int>(fraction * (end - start) + 0.5);
    };
    // On an interval, the right press moves the top to the pointer and leaves the bottom at 20.
    System->InjectMouse(window, YMsgRightDown, at(0.9), y);
    EXPECT_EQ(top, 90);
    EXPECT_EQ(bottom, 20);
    System->InjectMouse(window, YMsgMouseMove, at(0.8), y, YModRightButton);
    EXPECT_EQ(top, 80);
    // Escape puts the top back to where it was at the press; the drag goes on.
    System->InjectKey(window, YKeyEscape, 27);
    EXPECT_EQ(top, 60);
    System->InjectMouse(window, YMsgMouseMove, at(0.7), y, YModRightButton);
    EXPECT_EQ(top, 70);
    System->InjectMouse(window, YMsgRightUp, at(0.7), y);
    EXPECT_FALSE(interval->IsValueDragging());
    // Both ends show in the content text as bottom .. top.
    EXPECT_EQ(interval->GetContent().GetText(), YString("20 .. 70"));
}

TEST_F(YGuiTest, ATrackerValueDragFollowsThePointerAndEscapeRestores)
{
    int number = 30;
    YTracker* tracker = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            tracker = AddSized(w, l, new YTracker(w, "t", new YIntValue(YLinkedValue<int>(&number), 0, 100), true),
                               {120, 20});
        });
    YControl* window = panel.Window.get();
    YRectT<int> rect = tracker->GetRectInWindow();
    int y = (rect.y1 + rect.y2) / 2;
    YSize size = tracker->GetEffectiveSize();
    int start = rect.x1 + size.y / 2;
    int end = rect.x1 + size.x - 1 - size.y / 2;
    // A press past the end of the travel clamps the value to its maximum, and a move before the
    // start clamps it to 0.
    System->InjectMouse(window, YMsgLeftDown, end + 10, y);
    EXPECT_EQ(number, 100);
    System->InjectMouse(window, YMsgMouseMove, start - 10, y, YModLeftButton);
    EXPECT_EQ(number, 0);
    // Escape restores the 30 held before the press, and the drag goes on until the release.
    System->InjectKey(window, YKeyEscape, 27);
    EXPECT_EQ(number, 30);
    EXPECT_TRUE(tracker->IsValueDragging());
    System->InjectMouse(window, YMsgLeftUp, start, y);
    EXPECT_FALSE(tracker->IsValueDragging());
    // Fine drag with Command: ten pixels up steps by ten, the pointer stays.
    System->InjectMouse(window, YMsgLeftDown, start + 5, y, YModCommand);
    System->InjectMouse(window, YMsgMouseMove, start + 5, y - 10, YModCommand | YModLeftButton);
    EXPECT_EQ(number, 40);
    EXPECT_EQ(System->GetMousePositionInWindow(window), (YVector2DT<int>{start + 5, y}));
    System->InjectMouse(window, YMsgLeftUp, start + 5, y);
    // Escape without a drag goes to the window, which closes.
    System->InjectKey(window, YKeyEscape, 27);
    EXPECT_FALSE(System->IsVisible(window));
}

TEST_F(YGuiTest, ATrackerDragFromItsTextMovesTheValueAsFarAsThePointerAndADragIsNoFirstClick)
{
    AnsweringPrompt prompt;
    prompt.Answer = "0.5";
    double number = 0.25;
    YTracker* tracker = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            tracker = AddSized(
                w, l, new YTracker(w, "t", new YRealValue(YLinkedValue<double>(&number), 0.0, 1.0), true), {200, 20});
        });
    YControl* window = panel.Window.get();
    YStyle* style = tracker->GetStyle();
    const YRectT<int> rect = tracker->GetRectInWindow();
    const int y = (rect.y1 + rect.y2) / 2;
    // The travel's x of a fraction, in the window.
    const auto at = [&](double fraction)
    {
        int x = 0;
        while (style->GetTrackerValueAt(tracker, x) < fraction)
            ++x;
        return rect.x1 + x;
    };
    // Shift makes the press one on the text: moved off it, the value goes as far as the pointer.
    System->InjectMouse(window, YMsgLeftDown, at(0.8), y, YModShift);
    EXPECT_DOUBLE_EQ(number, 0.25);
    System->InjectMouse(window, YMsgMouseMove, at(0.9), y, YModShift | YModLeftButton);
    // The pointer moved a tenth of the travel from the press, so the value goes from 0.25 to about
    // 0.35, not to the 0.9 under the pointer.
    EXPECT_NEAR(number, 0.35, 0.01);
    System->InjectMouse(window, YMsgLeftUp, at(0.9), y, YModShift);
    EXPECT_TRUE(prompt.Prompts.empty());
    // Two drags on the track as quick as a double click: the second is a drag too.
    for (int drag = 0; drag < 2; ++drag)
    {
        // The second press arrives as a double click, and it still starts a drag rather than
        // opening the prompt.
        System->InjectMouse(window, drag ? YMsgLeftDoubleClick : YMsgLeftDown, at(0.5), y);
        System->InjectMouse(window, YMsgMouseMove, at(0.6 + 0.1 * drag), y, YModLeftButton);
        System->InjectMouse(window, YMsgLeftUp, at(0.6 + 0.1 * drag), y);
        // On the track the value follows the pointer itself: first 0.6, then 0.7.
        EXPECT_NEAR(number, 0.6 + 0.1 * drag, 0.01);
    }
    EXPECT_TRUE(prompt.Prompts.empty());
    // A click on the text asks for the value.
    System->InjectMouse(window, YMsgLeftDown, at(0.2), y, YModShift);
    System->InjectMouse(window, YMsgLeftUp, at(0.2), y, YModShift);
    ASSERT_EQ(prompt.Prompts.size(), 1u);
    EXPECT_DOUBLE_EQ(number, 0.5);
}

TEST_F(YGuiTest, AnIntervalSetAboveItsTopIsExchangedOnceAtTheNextActualise)
{
    int bottom = 20;
    int top = 60;
    YWindow window(nullptr, "w", "W");
    auto* tracker = new YTracker(&window, "i", new YIntValue(YLinkedValue<int>(&bottom), 0, 100), true,
                                 new YIntValue(YLinkedValue<int>(&top), 0, 100), true);
    YEventLog log;
    tracker->OnChange.AddHandler(&log, &YEventLog::OnChange);
    // The bottom is set above the top directly on the variable. Actualise then swaps the two, so
    // 80 over 60 becomes 60 .. 80, and it fires exactly one change event.
    bottom = 80;
    tracker->Actualise();
    EXPECT_EQ(bottom, 60);
    EXPECT_EQ(top, 80);
    EXPECT_EQ(log.Entries.size(), 1u);
    EXPECT_EQ(tracker->GetContent().GetText(), YString("60 .. 80"));
}

TEST_F(YGuiTest, ValueControlsWithoutValueDoNothing)
{
    YWindow window(nullptr, "w", "W");
    // The button is built without a value object.
    auto* button = new YValueButton(&window, "v");
    EXPECT_TRUE(button->GetContent().GetText().IsEmpty());
    YEventLog log;
    button->OnChange.AddHandler(&log, &YEventLog::OnChange);
    // None of these calls has anything to act on, so none may fire a change.
    button->StepValue(3);
    button->SetPosition(false, 0.5);
    button->StepChoice(1);
    button->EditValueAsText(false);
    EXPECT_TRUE(log.Entries.empty());
}

TEST_F(YGuiTest, ValueStateUsesTheValuesAttributeAndSelected)
{
    int number = 3;
    YWindow window(nullptr, "w", "W");
    auto* value = new YIntValue(YLinkedValue<int>(&number), 0, 9);
    value->SetName("gain");
    auto* knob = new YKnob(&window, "k", value, true);
    YXmlItem state("state");
    // The value is stored as an attribute named after the value.
    knob->StoreState(state);
    EXPECT_EQ(state.GetAttributeWithDefault("gain", ""), YString("3"));
    YXmlItem selected("state");
    // Both the named attribute and "selected" are given, and the load takes "selected", 5, over
    // the named 8.
    selected.SetAttribute("gain", "8");
    selected.SetAttribute("selected", "5");
    knob->LoadState(selected);
    EXPECT_EQ(number, 5);
}

TEST_F(YGuiTest, KnobsFromXmlCarryTheirLabelAndValue)
{
    // This has to run before loading so that the "knob" element can be built.
    YRegisterStandardControls();
    YWindow window(nullptr, "w", "W");
    YXmlItem element("knob");
    element.SetAttribute("label", "Drive");
    YXmlItem* value = element.AddSubItem("value");
    value->SetAttribute("type", "int");
    value->SetAttribute("min", "0");
    value->SetAttribute("max", "10");
    value->SetAttribute("value", "4");
    window.LoadChildrenXML(element, false);
    YXmlItem root("root");
    // A second load, from a root that holds a knob element; the last child added is taken to be
    // that knob.
    root.AddSubItem("knob")->SetAttribute("label", "Drive");
    window.LoadChildrenXML(root, false);
    auto* knob = dynamic_cast<YKnob*>(window.GetChild(window.GetChildCount() - 1));
    ASSERT_NE(knob, nullptr);
    // The label shows as the text of the value content.
    EXPECT_EQ(knob->GetValueContent().GetText(), YString("Drive"));
}

TEST(YValueMenuTest, PositionsAreGroupedFromTwentyWithFiveFirstWordsInARow)
{
    auto prefixes = [](std::vector<const char*> texts)
    {
        std::vector<YString> out;
        for (const char* text : texts)
            out.push_back(YControlValue::GroupPrefix(text));
        return out;
    };
    // The prefix is the first word. A text that starts with a digit gives no prefix, and so does
    // the empty text.
    EXPECT_EQ(YControlValue::GroupPrefix("Horn Fast"), YString("Horn"));
    EXPECT_EQ(YControlValue::GroupPrefix("Horn"), YString("Horn"));
    EXPECT_EQ(YControlValue::GroupPrefix("3 Way"), YString());
    EXPECT_EQ(YControlValue::GroupPrefix(""), YString());
    // Fifteen alternating texts with two different first words, followed by four Chorale texts
    // that differ only in case.
    std::vector<const char*> texts(15, "Other");
    for (int i = 0; i < 15; i++)
        texts[i] = i % 2 ? "Odd one" : "Even one";
    for (const char* word : {"Chorale 1", "chorale 2", "Chorale 3", "CHORALE 4"})
        texts.push_back(word);
    // 19 positions: plain, whatever the words.
    EXPECT_FALSE(YControlValue::IsGroupedMenu(prefixes(texts)));
    // The twentieth makes five in a row (case aside).
    texts.push_back("Chorale 5");
    EXPECT_TRUE(YControlValue::IsGroupedMenu(prefixes(texts)));
    // Twenty without five in a row.
    texts.back() = "Stop";
    EXPECT_FALSE(YControlValue::IsGroupedMenu(prefixes(texts)));
}

TEST_F(YGuiTest, TheGroupedWindowShowsOneGroupPerFirstWordAndSetsTheChosenPosition)
{
    static const char* const texts[] = {
        "Chorale 1", "Chorale 2", "Chorale 3", "Chorale 4", "Chorale 5", "Tremolo Fast", "Tremolo slow",
        "Stop",      "Brake",     "Horn High", "Horn Low",  "1 Rotor",   "2 Rotor",      "3 Rotor",
        "4 Rotor",   "5 Rotor",   "6 Rotor",   "7 Rotor",   "8 Rotor",   "9 Rotor",      "10 Rotor"};
    int chosen = 0;
    YKnob* knob = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            knob = new YKnob(w, "k", new YValueTextList(YLinkedValue<int>(&chosen), texts, 21), true);
            knob->SetFlag(YFlagValueMenuAllowed);
            l->AddControl(knob);
        });
    std::vector<std::string> rows;
    YString windowName;
    // Shown without a modal loop: the call returns with the window open.
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    knob->ShowValueMenu();
    YControl* window = knob->GetGroupedValueMenu();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetFlag(YFlagOpen));
    windowName = window->GetName();
    for (YControl* group : window->GetChildren())
    {
        std::string line;
        for (YControl* cell : group->GetChildren())
            line += "[" + static_cast<YControlContent*>(cell)->GetContent().GetText().ToStdString() + "]";
        rows.push_back(line);
    }
    // The cell named "10" is position 10 counted from 0, which is "Horn Low".
    YControl* button = window->FindControl("10");
    ASSERT_NE(button, nullptr);
    YSize center = CenterOf(button);
    System->InjectMouse(window, YMsgLeftDown, center.x, center.y);
    System->InjectMouse(window, YMsgLeftUp, center.x, center.y);
    EXPECT_FALSE(window->GetFlag(YFlagOpen));
    // The chosen position comes with the window's close.
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(windowName, YString("kMenu"));
    // Texts that share a first word show it once, ahead of their remainders, while lone texts and
    // texts that start with a digit go in rows headed by a blank.
    std::vector<std::string> expected{
        "[Chorale][1][2][3][4][5]", "[Tremolo][Fast][Tremolo slow]", "[ ][Stop][Brake]", "[Horn][High][Low]",
        "[ ][1 Rotor][2 Rotor][3 Rotor][4 Rotor][5 Rotor][6 Rotor][7 Rotor][8 Rotor][9 Rotor][10 Rotor]"};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(chosen, 10);
    EXPECT_EQ(knob->GetValue()->GetText(), YString("Horn Low"));
}
