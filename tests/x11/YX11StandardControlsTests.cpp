// The standard controls on the X window system, operated by xdotool as a user would: the panel
// is read from XML (the loader knows the standard controls by itself), then each control is
// pressed, dragged, turned by the wheel or typed into, and the test waits for the result.
// Before the X headers, whose macros clash with names of these.
#include "gui/controls/YStyle.h"
#include "gui/controls/YXmlLoader.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YComboEdit.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YMenu.h"
#include "gui/values/YValue.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include "YX11TestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

const char* const Description = R"(<window>
  <top>
    <button id="button" text="Go" minclientsizex="120" minclientsizey="24"/>
    <checkbox id="check" text="Slow" minclientsizex="120" minclientsizey="20"/>
    <edit id="edit" minclientsizex="160" minclientsizey="20"/>
    <knob id="knob" label="Speed" minclientsizex="90" minclientsizey="60">
      <value type="int" min="0" max="100" value="50"/></knob>
    <tracker id="tracker" minclientsizex="200" minclientsizey="20">
      <value type="int" min="0" max="100" value="10"/></tracker>
    <comboedit id="combo" text="Chorale" minclientsizex="160" minclientsizey="20">
      <items><item text="Chorale"/><item text="Tremolo"/><item text="Stop"/></items></comboedit>
  </top>
</window>)";

int ControlNumberOf(YControl* control)
{
    return std::stoi(static_cast<YControlValue*>(control)->GetValue()->GetText().ToStdString());
}

class YX11StandardControlsTest : public YX11Test
{
protected:
    void SetUp() override
    {
        YX11Test::SetUp();
        auto root = std::make_unique<YXmlItem>();
        YMemoryStream stream;
        stream.Write(Description, static_cast<int>(std::char_traits<char>::length(Description)));
        stream.Seek(0, YSeekStart);
        ASSERT_TRUE(root->LoadFromStream(stream));
        YXmlItem& document = root->GetName().IsEmpty() ? *root->GetSubItemAt(0) : *root;
        Window = std::make_unique<YWindow>(nullptr, "panel", "Panel");
        Window->SetFlag(YFlagAutoSaveState, false);
        Window->LoadChildrenXML(document, false);
        Window->MoveWindow(40, 30);
        Window->ShowWindow();
        PumpUntil([&] { return System->IsVisible(Window.get()); });
    }
    void TearDown() override
    {
        Window.reset();
        YX11Test::TearDown();
    }

    YControl* Find(const char* id)
    {
        YControl* control = Window->FindControl(id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // "x y" of a point of the control, a fraction of its width and height in.
    static std::string At(YControl* control, double fx = 0.5, double fy = 0.5)
    {
        YRectT<int> rect = control->GetRectInWindow();
        int x = rect.x1 + static_cast<int>((rect.x2 - rect.x1) * fx);
        int y = rect.y1 + static_cast<int>((rect.y2 - rect.y1) * fy);
        return std::to_string(x) + " " + std::to_string(y);
    }
    // Runs xdotool with the pointer first moved into the window at a point of the control.
    void Xdotool(YControl* control, const std::string& actions, double fx = 0.5, double fy = 0.5)
    {
        RunServed("xdotool mousemove --window " + Hex(System->GetXWindow(control->GetWindow())) + " " +
                  At(control, fx, fy) + " " + actions);
    }

    std::unique_ptr<YWindow> Window;
};

} // namespace

TEST_F(YX11StandardControlsTest, AButtonClickedOnTheScreenReportsItsClick)
{
    auto* button = static_cast<YButton*>(Find("button"));
    YClickCounter counter;
    button->ClickEvent.AddHandler(&counter, &YClickCounter::OnClick);
    Xdotool(button, "click 1");
    PumpUntil([&] { return !counter.Clicks.empty(); });
    EXPECT_EQ(counter.Clicks, std::vector<YControl*>{button});
}

TEST_F(YX11StandardControlsTest, ACheckBoxTogglesOnEachClick)
{
    auto* check = static_cast<YCheckBox*>(Find("check"));
    ASSERT_EQ(check->GetState(), YCheckOff);
    Xdotool(check, "click 1", 0.1);
    PumpUntil([&] { return check->GetState() == YCheckOn; });
    Xdotool(check, "click 1", 0.1);
    PumpUntil([&] { return check->GetState() == YCheckOff; });
}

TEST_F(YX11StandardControlsTest, TextTypedIntoAnEditArrivesInIt)
{
    auto* edit = static_cast<YEdit*>(Find("edit"));
    Xdotool(edit, "click 1");
    PumpUntil([&] { return Window->GetFocusedControl() == edit; });
    RunServed("xdotool type --window " + Hex(System->GetXWindow(Window.get())) + " 'Horn 2'");
    PumpUntil([&] { return edit->GetText() == YString("Horn 2"); });
    // Backspace takes the last character away again.
    RunServed("xdotool key --window " + Hex(System->GetXWindow(Window.get())) + " BackSpace");
    PumpUntil([&] { return edit->GetText() == YString("Horn "); });
}

TEST_F(YX11StandardControlsTest, AKnobFollowsAnUpwardDragAndTheWheel)
{
    YControl* knob = Find("knob");
    ASSERT_EQ(ControlNumberOf(knob), 50);
    // The body: the square at the left as wide as the knob is high (beside it a press asks for text).
    YRectT<int> rect = knob->GetRectInWindow();
    double body = 0.5 * (rect.y2 - rect.y1) / (rect.x2 - rect.x1);
    Xdotool(knob, "mousedown 1 mousemove_relative -- 0 -20 mouseup 1", body);
    PumpUntil([&] { return ControlNumberOf(knob) > 50 && !knob->GetFlag(YFlagValueDragging); });
    int dragged = ControlNumberOf(knob);
    // Down the same way turns it back; pressed a little higher, so that the press is no double click
    // (which asks for text).
    Xdotool(knob, "mousedown 1 mousemove_relative -- 0 10 mouseup 1", body, 0.25);
    PumpUntil([&] { return ControlNumberOf(knob) < dragged && !knob->GetFlag(YFlagValueDragging); });
    // Button 4 turns the wheel up one step, 5 down.
    int before = ControlNumberOf(knob);
    Xdotool(knob, "click 4", body);
    PumpUntil([&] { return ControlNumberOf(knob) == before + 1; });
    Xdotool(knob, "click 5", body);
    PumpUntil([&] { return ControlNumberOf(knob) == before; });
}

TEST_F(YX11StandardControlsTest, ATrackerFollowsAHorizontalDrag)
{
    YControl* tracker = Find("tracker");
    ASSERT_EQ(ControlNumberOf(tracker), 10);
    // Where the style puts the value for the point the drag ends on.
    YRectT<int> rect = tracker->GetRectInWindow();
    int start = rect.x1 + static_cast<int>((rect.x2 - rect.x1) * 0.2);
    double end = tracker->GetStyle()->GetTrackerValueAt(tracker, start + 60 - rect.x1);
    int expected = static_cast<int>(std::lround(std::clamp(end, 0.0, 1.0) * 100));
    Xdotool(tracker, "mousedown 1 mousemove_relative -- 60 0 mouseup 1", 0.2);
    PumpUntil([&] { return ControlNumberOf(tracker) > 10 && !tracker->GetFlag(YFlagValueDragging); });
    EXPECT_NEAR(ControlNumberOf(tracker), expected, 1);
}

TEST_F(YX11StandardControlsTest, AChoiceInTheDropDownMenuSetsTheComboText)
{
    auto* combo = static_cast<YComboEdit*>(Find("combo"));
    YMenu* menu = combo->GetMenu();
    Xdotool(combo->GetMenuButton(), "click 1");
    PumpUntil([&] { return System->IsVisible(menu) && menu->GetItemCount() == 3; });
    // The second row, in the menu's own window.
    YRectT<int> row = menu->GetItemRect(1);
    RunServed("xdotool mousemove --window " + Hex(System->GetXWindow(menu)) + " " +
              std::to_string((row.x1 + row.x2) / 2) + " " + std::to_string((row.y1 + row.y2) / 2) + " click 1");
    PumpUntil([&] { return combo->GetText() == YString("Tremolo") && !System->IsVisible(menu); });
}

TEST_F(YX11StandardControlsTest, APressAMoveAndAReleaseQueuedTogetherArriveInTheirOrder)
{
    // The three events wait in the queue before this process reads any of them: the move must
    // not be taken out ahead of the press.
    YControl* knob = Find("knob");
    YRectT<int> rect = knob->GetRectInWindow();
    double body = 0.5 * (rect.y2 - rect.y1) / (rect.x2 - rect.x1);
    std::string command = "xdotool mousemove --window " + Hex(System->GetXWindow(Window.get())) + " " + At(knob, body) +
                          " mousedown 1 mousemove_relative -- 0 -5 mouseup 1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    PumpUntil([&] { return ControlNumberOf(knob) > 50 && !knob->GetFlag(YFlagValueDragging); });
}

TEST_F(YX11StandardControlsTest, CutFromTheEditsContextMenuReachesTheClipboard)
{
    auto* edit = static_cast<YEdit*>(Find("edit"));
    edit->SetText("Horn speed");
    edit->SetSelection(0, 10);
    Xdotool(edit, "click 3", 0.3);
    PumpUntil([&] { return edit->GetContextMenu() && System->IsVisible(edit->GetContextMenu()); });
    YMenu* menu = edit->GetContextMenu();
    YRectT<int> row = menu->GetItemRect(YEdit::MenuCut);
    RunServed("xdotool mousemove --window " + Hex(System->GetXWindow(menu)) + " " +
              std::to_string((row.x1 + row.x2) / 2) + " " + std::to_string((row.y1 + row.y2) / 2) + " click 1");
    PumpUntil([&] { return edit->GetText().IsEmpty(); });
    // Another program reads what was cut.
    EXPECT_EQ(RunServed("xclip -selection clipboard -o -target UTF8_STRING"), "Horn speed");
}
