// The standard controls in the product styles as a user meets them: where a press on a knob
// goes, whether every value text can be read, how tall knobs are, how a group shows its choice,
// the keys of focused controls and where a combo list drops down.
#include "YProductStyleTestSupport.h"

#include "graphics/fonts/YFont.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YComboEdit.h"
#include "gui/standard/YControlGallery.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YMenu.h"
#include "gui/values/YValueNumber.h"

namespace
{

using YControlsIntValue = YValueNumber<int, int, 1, 0>;

// The tests are parameterized over the style names given to INSTANTIATE_TEST_SUITE_P further down,
// so each one runs once per style.
class YProductStyleControlsTest : public YProductStyleGuiTest
{
};

// The text a value shows, set by the test.
YString ShownText;

// Text callback: when the value's own text is empty it writes ShownText into output, and otherwise
// leaves output unchanged. Because ShownText is a global, a test can change what a control shows
// between two paints.
YString& ShowTestText(YString& output, const YValue&, const YString& text)
{
    if (text.IsEmpty())
        output = ShownText;
    return output;
}

// How a text shows in a control: painted once with each of two texts of equal width whose
// glyphs differ everywhere, the columns where the picture changes by a clear step of brightness
// are those where the text can be read. A readable text shows in every column of its width:
// its columns span the width, with no gap wider than the space between two glyphs.
struct YTextVisibility
{
    int Span = 0;
    int WidestGap = 0;
};

// Each column in the inclusive rect counts once, at its first row whose luminance differs by 48 or
// more. Span runs from the first counted column to the last, and WidestGap is the largest run of
// uncounted columns between them. For example, columns 10, 11 and 14 give a span of 5 and a widest
// gap of 2.
YTextVisibility Visibility(const YBitmap& first, const YBitmap& second, YRectT<int> rect)
{
    std::vector<int> columns;
    for (int x = rect.x1; x <= rect.x2; x++)
        for (int y = rect.y1; y <= rect.y2; y++)
            if (std::abs(Luminance(first.GetPixel(x, y)) - Luminance(second.GetPixel(x, y))) >= 48)
            {
                columns.push_back(x);
                break;
            }
    YTextVisibility seen;
    // If no column differs, both values stay 0.
    if (columns.empty())
        return seen;
    seen.Span = columns.back() - columns.front() + 1;
    for (size_t i = 1; i < columns.size(); i++)
        seen.WidestGap = std::max(seen.WidestGap, columns[i] - columns[i - 1] - 1);
    return seen;
}

} // namespace

TEST_P(YProductStyleControlsTest, AKnobIsDraggedByItsBodyAndAsksForTextBesideIt)
{
    // Registers itself as the global prompt while it lives and clears that again in its
    // destructor. Asked counts every text or position request.
    struct Prompt : YValuePrompt
    {
        Prompt() { YControlValue::SetPrompt(this); }
        ~Prompt() override { YControlValue::SetPrompt(nullptr); }
        void EnterText(YControlValue*, bool, const YString&, const YString&) override { Asked++; }
        void ChoosePosition(YControlValue*, int, int) override { Asked++; }
        int Asked = 0;
    } prompt;
    int number = 50;
    YKnob* knob = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            knob = new YKnob(window, "knob", new YControlsIntValue(YLinkedValue<int>(&number), 0, 100), true);
            knob->SetLabel(YContent("Drive", 24));
            knob->SetMinimalClientSize({220, 40});
            layout->AddControl(knob);
        });
    System->Pump();
    // The product styles paint the body in the middle of the knob's cell.
    const YRectT<int> rect = knob->GetRectInWindow();
    const YSize centre{(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2};
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, centre.x, centre.y);
    EXPECT_TRUE(knob->GetFlag(YFlagValueDragging));
    // A 5-pixel move upward with the left button held must raise the value above 50.
    System->InjectMouse(panel.Window.get(), YMsgMouseMove, centre.x, centre.y - 5, YModLeftButton);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, centre.x, centre.y);
    EXPECT_GT(number, 50);
    EXPECT_EQ(prompt.Asked, 0);
    // The texts lie beside the body: a click there asks for a new value and turns nothing.
    const int turned = number;
    const YRectT<int> body = knob->GetStyle()->GetKnobBodyRect(knob);
    // Both probe points, rect.x1 + 4 and rect.x1 + body.x1 - 4, lie left of the body. The second
    // is only right of the first when body.x1 is more than 8.
    ASSERT_GT(body.x1, 8);
    for (int x : {rect.x1 + 4, rect.x1 + body.x1 - 4})
    {
        System->InjectMouse(panel.Window.get(), YMsgLeftDown, x, centre.y + 20);
        EXPECT_FALSE(knob->GetFlag(YFlagValueDragging)) << x;
        System->InjectMouse(panel.Window.get(), YMsgLeftUp, x, centre.y + 20);
        // A move after the release must not turn the knob.
        System->InjectMouse(panel.Window.get(), YMsgMouseMove, x, centre.y - 20);
    }
    EXPECT_EQ(number, turned);
    // Each of the two clicks beside the body asks once.
    EXPECT_EQ(prompt.Asked, 2);
}

TEST_P(YProductStyleControlsTest, EveryValueTextCanBeRead)
{
    struct Case
    {
        const char* Name;
        int Kind; // 0 knob, 1 rotator, 2 tracker, 3 interval tracker
        YSize Size;
        const char* Label;
        int Number;
    } cases[] = {
        {"knob beside its texts", 0, {220, 40}, "Drive", 30},
        {"knob without a label", 0, {160, 40}, "", 0},
        {"knob too narrow for its texts", 0, {50, 40}, "Drive", 100},
        {"rotator", 1, {200, 40}, "", 74},
        {"tracker with a value box", 2, {220, 20}, "", 40},
        {"narrow tracker at mid-travel", 2, {70, 20}, "", 50},
        {"narrow tracker near its start", 2, {100, 20}, "", 10},
        {"narrow tracker near its end", 2, {100, 20}, "", 90},
        {"narrow interval tracker", 3, {110, 20}, "", 30},
    };
    for (const Case& c : cases)
    {
        int number = c.Number;
        // The interval tracker's upper value starts at 70, so both of its values show the test
        // text.
        int top = 70;
        YControlValue* control = nullptr;
        YTestPanel panel(
            [&](YControl* window, YLayout* layout)
            {
                auto* value = new YControlsIntValue(YLinkedValue<int>(&number), 0, 100);
                value->SetTextCallback(&ShowTestText, nullptr, false);
                window->SetCaptionType(0);
                if (c.Kind == 0 || c.Kind == 1)
                {
                    YKnob* knob = c.Kind == 0 ? new YKnob(window, "knob", value, true)
                                              : new YRotator(window, "rotator", value, true);
                    if (c.Label[0])
                        knob->SetLabel(YContent(c.Label, 24));
                    control = knob;
                }
                else if (c.Kind == 2)
                {
                    control = new YTracker(window, "tracker", value, true);
                }
                else
                {
                    auto* maximum = new YControlsIntValue(YLinkedValue<int>(&top), 0, 100);
                    maximum->SetTextCallback(&ShowTestText, nullptr, false);
                    control = new YTracker(window, "interval", value, true, maximum, true);
                }
                control->SetMinimalClientSize(c.Size);
                layout->AddControl(control);
            });
        System->Pump();
        // Sets the shared text, refreshes the control from its value and returns a fresh picture
        // of it.
        auto shown = [&](const char* text)
        {
            ShownText = text;
            control->Actualise();
            return Picture(control);
        };
        const YBitmap first = shown("0.4000");
        const YBitmap second = shown("1.7111");
        YFont* font = control->GetStyle()->GetFont(control, static_cast<YStdFont>(control->GetFont()));
        ASSERT_NE(font, nullptr);
        // An interval tracker shows both values.
        const int width = font->GetTextWidth(c.Kind == 3 ? "0.4000 .. 0.4000" : "0.4000");
        // The comparison depends on both texts having the same width in this font. If they don't,
        // the test stops here instead of misreading the pictures.
        ASSERT_EQ(width, font->GetTextWidth(c.Kind == 3 ? "1.7111 .. 1.7111" : "1.7111"));
        const YTextVisibility seen = Visibility(first, second, control->GetRectInWindow());
        // The span may fall short of the text's width by up to four columns.
        EXPECT_GE(seen.Span, width - 4) << c.Name;
        // Between the values of an interval stands " .. " in both pictures.
        const int gap = c.Kind == 3 ? font->GetTextWidth(" .. ") + 2 : font->GetLineHeight() / 2;
        EXPECT_LE(seen.WidestGap, gap) << c.Name;
    }
}

TEST_P(YProductStyleControlsTest, KnobsAndRotatorsAreTallEnoughForTheirBodies)
{
    YControlGallery gallery;
    gallery.ShowWindow();
    System->Pump();
    for (const char* name : {"knob", "rotator"})
    {
        YControl* control = gallery.FindControl(name);
        ASSERT_NE(control, nullptr);
        const YRectT<int> body = control->GetStyle()->GetKnobBodyRect(control);
        // The height is compared with the width of the first picture in the normal state, and the
        // body rect must lie within that height.
        const auto& pictures =
            Style->GetKnobImages(control->GetControlType() == 10).Image.States[YTexturedStyle::Normal].Pictures;
        ASSERT_FALSE(pictures.empty());
        EXPECT_GE(control->GetEffectiveSize().y, pictures.front().Bitmap.GetWidth()) << name;
        EXPECT_GE(body.y1, 0) << name;
        EXPECT_LT(body.y2, control->GetEffectiveSize().y) << name;
    }
}

TEST_P(YProductStyleControlsTest, ChoosingAGroupButtonShowsTheOneChosenBeforeReleased)
{
    YControlGallery gallery;
    gallery.ShowWindow();
    System->Pump();
    YControl* slow = gallery.FindControl("Slow");
    YControl* fast = gallery.FindControl("Fast");
    // The gallery starts with Fast chosen.
    ASSERT_TRUE(static_cast<YButton*>(fast)->IsPressed());
    YSize centre = CenterOf(slow);
    System->InjectMouse(&gallery, YMsgLeftDown, centre.x, centre.y);
    System->InjectMouse(&gallery, YMsgLeftUp, centre.x, centre.y);
    // Moves the pointer to the window's bottom-left corner, away from both buttons, so neither
    // keeps a hover look.
    System->InjectMouse(&gallery, YMsgMouseMove, 2, gallery.GetSize().y - 2);
    System->Pump();
    ASSERT_FALSE(static_cast<YButton*>(fast)->IsPressed());
    // What the window shows of the released button is what a fresh paint shows.
    const YRectT<int> rect = fast->GetRectInWindow();
    // The window's shown pixels are copied and compared pixel by pixel, over the released button's
    // rect, with a fresh paint of it.
    const YBitmap shown = *System->GetWindowBitmap(&gallery);
    const YBitmap fresh = Picture(fast);
    int differing = 0;
    for (int y = rect.y1; y <= rect.y2; y++)
        for (int x = rect.x1; x <= rect.x2; x++)
            differing += shown.GetPixel(x, y) != fresh.GetPixel(x, y);
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Styles, YProductStyleControlsTest, ::testing::Values("Base", "Walnut"));

TEST_F(YGuiTest, SpacePressesTheFocusedButtonAndTogglesTheFocusedCheckBox)
{
    uint8_t check = 0;
    YButton* button = nullptr;
    YCheckBox* box = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            button = new YButton(window, "button", YContent("Go", 25));
            layout->AddControl(button);
            box = new YCheckBox(window, "box", YContent("Slow", 24), YLinkedValue<uint8_t>(&check));
            layout->AddControl(box);
        });
    YEventLog log;
    button->ClickEvent.AddHandler(&log, &YEventLog::OnClick);
    button->SetFocus();
    System->InjectKey(panel.Window.get(), YKeySpace, ' ');
    // The button's click arrives through the event queue, so events are processed before the log
    // is read. The check box's value is checked straight after each key.
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(log.Entries, std::vector<std::string>{"click"});
    box->SetFocus();
    System->InjectKey(panel.Window.get(), YKeySpace, ' ');
    EXPECT_EQ(check, YCheckOn);
    System->InjectKey(panel.Window.get(), YKeySpace, ' ');
    EXPECT_EQ(check, YCheckOff);
}

TEST_F(YGuiTest, AComboListDropsDownUnderItsField)
{
    YComboEdit* combo = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            combo = new YComboEdit(window, "combo", "Chorale");
            combo->SetItems({"Chorale", "Tremolo", "Stop"});
            combo->SetMinimalClientSize({160, 18});
            layout->AddControl(combo);
        });
    // Moving the window makes its frame offset non-zero, so the field rect has to be moved into
    // screen coordinates by the frame's corner.
    panel->MoveWindow(200, 150);
    System->Pump();
    // The pointer rests far from the field when the list opens.
    System->SetMousePositionOnScreen({900, 700});
    combo->ShowMenu();
    YMenu* menu = combo->GetMenu();
    ASSERT_TRUE(System->IsVisible(menu));
    const YRectT<int> frame = System->GetFrame(panel.Window.get());
    const YRectT<int> field = combo->GetRectInWindow().Offset({frame.x1, frame.y1});
    const YRectT<int> list = System->GetFrame(menu);
    EXPECT_EQ(list.x1, field.x1);
    // Rects are inclusive, so the list's top row is the one just below the field's bottom row.
    EXPECT_EQ(list.y1, field.y2 + 1);
    EXPECT_GE(list.x2 - list.x1, field.x2 - field.x1);
    menu->CloseMenu(2);
}
