// The gallery of standard controls in the product styles on the X window system, operated by
// xdotool as a user would: the knob is turned by its body, the menu bar's menus and the combo
// list open and stay open until the user closes them, also from outside the application, and
// nothing stays highlighted once the pointer has left the window.
// Before the X headers, whose macros clash with names of these.
#include "gui/standard/YButton.h"
#include "gui/standard/YComboEdit.h"
#include "gui/standard/YControlGallery.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YMenu.h"
#include "gui/styles/YTexturedStyle.h"
#include "gui/values/YValue.h"
#include "streams/xml/YXmlItem.h"

#include "YX11TestSupport.h"

#include <string>

namespace
{

class YX11StyledGalleryTest : public YX11Test, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        YX11Test::SetUp();
        auto style = std::make_unique<YTexturedStyle>();
        style->SetStylesFolder(YString(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles"));
        YXmlItem settings("StyleConfiguration");
        settings.SetAttribute("Style", GetParam());
        style->LoadSettings(settings);
        style->LoadStyleDefinition(Windows.get());
        Windows->SetDefaultStyle(std::move(style));
        Gallery = std::make_unique<YControlGallery>();
        Gallery->MoveWindow(40, 30);
        Gallery->ShowWindow();
        PumpUntil([&] { return System->IsVisible(Gallery.get()); });
    }
    void TearDown() override
    {
        Gallery.reset();
        YX11Test::TearDown();
    }

    // Runs xdotool with the pointer first moved to a point of the gallery's window.
    void At(YSize point, const std::string& actions)
    {
        RunServed("xdotool mousemove --window " + Hex(System->GetXWindow(Gallery.get())) + " " +
                  std::to_string(point.x) + " " + std::to_string(point.y) + " " + actions);
    }
    static YSize Centre(const YRectT<int>& rect) { return {(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2}; }

    // Waits until the server has handled every request made so far and this process has read
    // and handled every event they caused (focus changes among them).
    void Settle()
    {
        for (int round = 0; round < 2; round++)
        {
            XSync(System->GetDisplay(), False);
            System->DispatchEvents();
            YEventProcessor::GetGlobal().ProcessEvents();
        }
    }

    std::unique_ptr<YControlGallery> Gallery;
};

int NumberOf(YControl* control)
{
    return std::stoi(static_cast<YControlValue*>(control)->GetValue()->GetText().ToStdString());
}

} // namespace

TEST_P(YX11StyledGalleryTest, TheKnobTurnsWhenItsBodyIsDragged)
{
    YControl* knob = Gallery->FindControl("knob");
    ASSERT_NE(knob, nullptr);
    const int before = NumberOf(knob);
    // The product styles paint the body in the middle of the knob's cell.
    At(Centre(knob->GetRectInWindow()), "mousedown 1 mousemove_relative -- 0 -12 mouseup 1");
    PumpUntil([&] { return NumberOf(knob) > before && !knob->GetFlag(YFlagValueDragging); });
}

TEST_P(YX11StyledGalleryTest, AMenuOfTheMenuBarStaysOpenUntilItIsClosed)
{
    auto* bar = static_cast<YMenuBar*>(Gallery->FindControl("menubar"));
    ASSERT_NE(bar, nullptr);
    YMenu* file = bar->GetItem(0)->SubMenu;
    const YRectT<int> barRect = bar->GetRectInWindow();
    const YRectT<int> cell = bar->GetItemCell(0).Offset({barRect.x1, barRect.y1});
    // A click opens it; the focus and the events of its opening change nothing.
    At(Centre(cell), "click 1");
    PumpUntil([&] { return System->IsVisible(file); });
    Settle();
    EXPECT_TRUE(System->IsVisible(file));
    EXPECT_TRUE(bar->IsInMenuMode());
    // A second click closes it.
    At(Centre(cell), "click 1");
    PumpUntil([&] { return !System->IsVisible(file) && !bar->IsInMenuMode(); });

    // By the keys: Return on the focused bar opens the current item's menu, the arrows and Return
    // choose in it.
    Gallery->BringToFront();
    bar->SetFocus();
    bar->SetCurrent(0);
    const std::string keys = "xdotool key --window " + Hex(System->GetXWindow(Gallery.get())) + " ";
    RunServed(keys + "Return");
    PumpUntil([&] { return System->IsVisible(file); });
    Settle();
    EXPECT_TRUE(System->IsVisible(file));
    RunServed("xdotool key Down Up Return");
    PumpUntil([&] { return !System->IsVisible(file) && file->GetResult() == 1; });
}

TEST_P(YX11StyledGalleryTest, TheComboListDropsDownUnderItsFieldAndClosesOnAClickOutsideTheApplication)
{
    auto* combo = static_cast<YComboEdit*>(Gallery->FindControl("combo"));
    ASSERT_NE(combo, nullptr);
    YMenu* list = combo->GetMenu();
    const YRectT<int> button = combo->GetMenuButton()->GetRectInWindow();
    At(Centre(button), "click 1");
    PumpUntil([&] { return System->IsVisible(list); });
    Settle();
    EXPECT_TRUE(System->IsVisible(list));
    const YRectT<int> frame = System->GetFrame(Gallery.get());
    const YRectT<int> field = combo->GetRectInWindow().Offset({frame.x1, frame.y1});
    const YRectT<int> dropped = System->GetFrame(list);
    EXPECT_EQ(dropped.x1, field.x1);
    EXPECT_EQ(dropped.y1, field.y2 + 1);
    // A click on the desktop, away from every window of the application.
    const YRectT<int> desktop = System->GetDesktopRect(nullptr);
    ASSERT_GT(desktop.x2, frame.x2 + 20);
    RunServed("xdotool mousemove " + std::to_string(desktop.x2 - 10) + " " + std::to_string(desktop.y2 - 10) +
              " click 1");
    PumpUntil([&] { return !System->IsVisible(list); });
    EXPECT_EQ(combo->GetText(), YString("Chorale"));
}

TEST_P(YX11StyledGalleryTest, NothingStaysHighlightedOnceThePointerHasLeftTheWindow)
{
    YControl* button = Gallery->FindControl("ok");
    ASSERT_NE(button, nullptr);
    At(Centre(button->GetRectInWindow()), "");
    PumpUntil([&] { return (button->GetVisualState() & 4) != 0; });
    const YRectT<int> frame = System->GetFrame(Gallery.get());
    const YRectT<int> desktop = System->GetDesktopRect(nullptr);
    ASSERT_GT(desktop.x2, frame.x2 + 20);
    RunServed("xdotool mousemove " + std::to_string(desktop.x2 - 10) + " " + std::to_string(desktop.y2 - 10));
    PumpUntil([&] { return (button->GetVisualState() & 4) == 0; });
    // The same after a drag that ends outside: the tracker lets go of its drag, then of its
    // highlight.
    YControl* tracker = Gallery->FindControl("tracker");
    ASSERT_NE(tracker, nullptr);
    At(Centre(tracker->GetRectInWindow()), "mousedown 1");
    PumpUntil([&] { return tracker->GetFlag(YFlagValueClickShowsMenu); });
    RunServed("xdotool mousemove " + std::to_string(desktop.x2 - 10) + " " + std::to_string(desktop.y2 - 10) +
              " mouseup 1");

    PumpUntil([&] { return !tracker->GetFlag(YFlagValueClickShowsMenu) && (tracker->GetVisualState() & 4) == 0; });
}

INSTANTIATE_TEST_SUITE_P(Styles, YX11StyledGalleryTest, ::testing::Values("Base", "Walnut"));
