/*
 * Tests the selector and the switcher: grid layout, binding the selected index to outside storage,
 * clamping of loaded state, building items from a bounded value, and which switchers open a
 * position prompt. ChoiceRecorder replaces the global value prompt for the lifetime of a test and
 * records every request to choose a position. The panel tests locate items by adding an item
 * rectangle, which is relative to the selector, to the selector's rectangle in the window.
 */
#include "YStandardTestSupport.h"

#include "gui/standard/YButton.h"
#include "gui/standard/YSelector.h"
#include "gui/values/YValueNumber.h"
#include "streams/xml/YXmlItem.h"

namespace
{

using YSelectorIntValue = YValueNumber<int, int, 1, 0>;
using YRealValue = YValueNumber<double, double, 0, 0>;

// Registers itself as the prompt for all control values when constructed and clears that global
// again when destroyed, so exactly one may live at a time and each must die before another test
// installs its own.
struct ChoiceRecorder : YValuePrompt
{
    ChoiceRecorder() { YControlValue::SetPrompt(this); }
    ~ChoiceRecorder() override { YControlValue::SetPrompt(nullptr); }
    void EnterText(YControlValue*, bool, const YString&, const YString&) override {}
    // Records only the number of positions offered; text entry is ignored.
    void ChoosePosition(YControlValue*, int count, int) override { Counts.push_back(count); }
    std::vector<int> Counts;
};

} // namespace

TEST_F(YGuiTest, ASelectorOfFiveItemsInTwoColumnsHasThreeRows)
{
    YWindow window(nullptr, "w", "W");
    auto* selector = new YSelector(&window, "s");
    for (const char* text : {"A", "B", "C", "D", "E"})
        selector->AddItem(YContent(text, 25));
    selector->SetGrid(true, 2);
    int w = 0;
    int h = 0;
    selector->GetContentSize(w, h);
    int single = 0;
    int cell = 0;
    auto* one = new YSelector(&window, "one");
    one->AddItem(YContent("A", 25));
    one->GetContentSize(single, cell);
    // Five items in two columns need ceil(5 / 2) = 3 rows, so the height is three single-item
    // cells.
    EXPECT_EQ(h, 3 * cell);
    EXPECT_GE(w, 2 * single - 2);
    selector->SetSizeField({100, 90});
    selector->ComputeRects();
    // Item 4, the fifth, begins the third row, two thirds of the way down the inner rectangle.
    EXPECT_EQ(selector->GetItemRect(4).y1, selector->GetInnerRect().y1 + 2 * selector->GetInnerRect().GetHeight() / 3);
    // An index past the last item yields the empty rectangle {0, 0, -1, -1}.
    EXPECT_EQ(selector->GetItemRect(5), (YRectT<int>{0, 0, -1, -1}));
    EXPECT_EQ(selector->GetStretchFlags(), 3);
}

TEST_F(YGuiTest, ASelectorWritesABoundIntAndClampsLoadedIndexes)
{
    int chosen = 0;
    YSelector* selector = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            selector = new YSelector(w, "s");
            for (const char* text : {"One", "Two", "Three", "Four"})
                selector->AddItem(YContent(text, 25));
            selector->SetMinimalClientSize({200, 20});
            l->AddControl(selector);
        });
    // Binds the selected index to the local int, so a click writes straight into `chosen`.
    selector->BindSelected(YLinkedValue<int32_t>(&chosen), false);
    YRectT<int> rect = selector->GetRectInWindow();
    YRectT<int> third = selector->GetItemRect(2);
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, rect.x1 + (third.x1 + third.x2) / 2,
                        rect.y1 + (third.y1 + third.y2) / 2);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, rect.x1 + (third.x1 + third.x2) / 2,
                        rect.y1 + (third.y1 + third.y2) / 2);
    EXPECT_EQ(chosen, 2);
    // Back to its own value, which keeps what it held.
    selector->BindSelected(YLinkedValue<int32_t>(), false);
    EXPECT_EQ(selector->GetSelected(), 0);
    YXmlItem state("state");
    state.SetAttribute("selected", "9");
    // Index 9 is beyond the four items, so loading clamps it to the last index, 3. Right at the
    // end then changes nothing.
    selector->LoadState(state);
    EXPECT_EQ(selector->GetSelected(), 3);
    selector->SetFocus();
    System->InjectKey(panel.Window.get(), YKeyRight);
    EXPECT_EQ(selector->GetSelected(), 3);
    // Binding the constant 0 selects the first item, where Left has nowhere to go.
    selector->BindSelected(YLinkedValue<int32_t>(0), false);
    System->InjectKey(panel.Window.get(), YKeyLeft);
    EXPECT_EQ(selector->GetSelected(), 0);
}

TEST_F(YGuiTest, ASelectorFollowsItsValue)
{
    int number = 2;
    YWindow window(nullptr, "w", "W");
    // The bounded int value 0..4 supplies five items, and the selection starts at the linked
    // number's 2.
    auto* selector = new YSelector(&window, "s", new YSelectorIntValue(YLinkedValue<int>(&number), 0, 4), true);
    EXPECT_EQ(selector->GetItemCount(), 5);
    EXPECT_EQ(selector->GetSelected(), 2);
    // Selecting through the binding writes back into the value's linked int.
    selector->BindSelected(YLinkedValue<int32_t>(4), false);
    EXPECT_EQ(number, 4);
}

TEST_F(YGuiTest, ASwitcherStepsByWheelKeysAndArrowsAndOffersItsPositions)
{
    ChoiceRecorder prompt;
    int number = 0;
    double level = 0.5;
    YSwitcher* discrete = nullptr;
    YSwitcher* continuous = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            discrete = new YSwitcher(w, "d", new YSelectorIntValue(YLinkedValue<int>(&number), 0, 2), true);
            continuous = new YSwitcher(w, "c", new YRealValue(YLinkedValue<double>(&level), 0.0, 1.0), true);
            for (YSwitcher* s : {discrete, continuous})
            {
                s->SetMinimalClientSize({120, 20});
                l->AddControl(s);
            }
        });
    YControl* window = panel.Window.get();
    YRectT<int> rect = discrete->GetRectInWindow();
    YWindowMessage wheel;
    wheel.type = YMsgWheel;
    wheel.wheel = 120;
    // A positive wheel notch raises the discrete value from 0 to 1.
    discrete->OnMessage(wheel);
    EXPECT_EQ(number, 1);
    YRectT<int> right = discrete->GetRightButton()->GetRectInWindow();
    // Pressing the right button steps once after the message pump runs, giving 2; Down then steps
    // back to 1.
    System->InjectMouse(window, YMsgLeftDown, (right.x1 + right.x2) / 2, (right.y1 + right.y2) / 2);
    System->Pump();
    EXPECT_EQ(number, 2);
    System->InjectMouse(window, YMsgLeftUp, (right.x1 + right.x2) / 2, (right.y1 + right.y2) / 2);
    System->Pump();
    discrete->SetFocus();
    System->InjectKey(window, YKeyDown);
    EXPECT_EQ(number, 1);
    System->InjectMouse(window, YMsgLeftDown, rect.x1 + 5, (rect.y1 + rect.y2) / 2);
    System->InjectMouse(window, YMsgLeftUp, rect.x1 + 5, (rect.y1 + rect.y2) / 2);
    // A click on the body of the discrete switcher prompts with all 3 positions of 0..2, and its
    // cursor is a link.
    EXPECT_EQ(prompt.Counts, std::vector<int>{3});
    EXPECT_EQ(discrete->GetCursor({5, 5}), YStdCursor::Link);
    YRectT<int> other = continuous->GetRectInWindow();
    System->InjectMouse(window, YMsgLeftDown, other.x1 + 5, (other.y1 + other.y2) / 2);
    System->InjectMouse(window, YMsgLeftUp, other.x1 + 5, (other.y1 + other.y2) / 2);
    // The continuous switcher over a real value offers no positions: no new prompt is recorded and
    // its cursor is not a link.
    EXPECT_EQ(prompt.Counts.size(), 1u);
    EXPECT_NE(continuous->GetCursor({5, 5}), YStdCursor::Link);
}
