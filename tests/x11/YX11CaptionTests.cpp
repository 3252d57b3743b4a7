// The buttons of captions on the X window system: a caption button, the collapse button of a
// panel and the close button of a window, each clicked by xdotool as a user would; the test
// waits for each result.
// Before the X headers, whose macros clash with names of these.
#include "gui/controls/YCaptionBar.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YStyle.h"
#include "gui/layouts/YLayoutClient.h"

#include "YX11TestSupport.h"

#include <string>

namespace
{

// The base style with a caption band of 22 pixels.
class YX11CaptionStyle : public YStyle
{
public:
    int GetCaptionHeight(YControl*) override { return 22; }
};

struct YX11CaptionClicks : YEventTarget
{
    int Clicks = 0;
    void OnClick(YOnClickParams*) { Clicks++; }
};

class YX11CaptionTest : public YX11Test
{
protected:
    void SetUp() override
    {
        YX11Test::SetUp();
        Window = std::make_unique<YWindow>(nullptr, "captions", "Captions");
        Window->SetFlag(YFlagAutoSaveState, false);
        Window->SetStyle(&Style);
        Window->SetCaptionType(2);
        Window->SetCaptionFlags(1);
        auto* column = new YLayoutVertical(Window.get());
        Panel = new YContainer(Window.get(), "panel");
        Panel->SetCaptionType(2);
        Panel->SetText("Rotor");
        Panel->SetFlag(YFlagCollapsable);
        Panel->SetMinimalClientSize({240, 80});
        Pin = new YCaptionButton("pin", YContent("Pin", 24));
        Pin->SetSwitchable(true, &Pinned);
        Pin->OnClick.AddHandler(&Clicks, &YX11CaptionClicks::OnClick);
        Panel->AddCaptionButton(Pin);
        column->AddControl(Panel);
        Window->MoveWindow(40, 30);
        Window->ShowWindow();
        PumpUntil([&] { return System->IsVisible(Window.get()); });
    }
    void TearDown() override
    {
        Window.reset();
        YX11Test::TearDown();
    }

    // Clicks the middle of a control of a caption with xdotool.
    void ClickCaptionControl(YControl* control)
    {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->IsVisible());
        const YRectT<int> rect = control->GetRectInWindow();
        RunServed("xdotool mousemove --window " + Hex(System->GetXWindow(Window.get())) + " " +
                  std::to_string((rect.x1 + rect.x2) / 2) + " " + std::to_string((rect.y1 + rect.y2) / 2) + " click 1");
    }

    YX11CaptionStyle Style;
    std::unique_ptr<YWindow> Window;
    YControl* Panel = nullptr;
    YCaptionButton* Pin = nullptr;
    bool Pinned = false;
    YX11CaptionClicks Clicks;
};

} // namespace

TEST_F(YX11CaptionTest, CaptionButtonsClickedWithTheMouseDoTheirActions)
{
    // The caption button switches its flag and reports the click.
    ClickCaptionControl(Style.GetCaptionButtonControl(Panel, Pin));
    PumpUntil([&] { return Clicks.Clicks == 1; });
    EXPECT_TRUE(Pinned);
    // The collapse button folds the panel to its caption and unfolds it again; a click elsewhere
    // comes between, so that the two are no double click however fast they follow.
    ClickCaptionControl(Style.GetCaptionSlotControl(Panel, YCaptionSlotCollapse));
    PumpUntil([&] { return Panel->IsCollapsed(); });
    ClickCaptionControl(Style.GetCaptionButtonControl(Panel, Pin));
    PumpUntil([&] { return Clicks.Clicks == 2; });
    EXPECT_FALSE(Pinned);
    ClickCaptionControl(Style.GetCaptionSlotControl(Panel, YCaptionSlotCollapse));
    PumpUntil([&] { return !Panel->IsCollapsed(); });
    // The panel shows no close button; the window's close button, rightmost, closes it.
    EXPECT_EQ(Style.GetCaptionSlotControl(Panel, YCaptionSlotClose), nullptr);
    YControl* close = Style.GetCaptionSlotControl(Window.get(), YCaptionSlotClose);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetRectInParent().x2, Style.GetCaptionRect(Window.get()).x2);
    ClickCaptionControl(close);
    PumpUntil([&] { return !System->IsVisible(Window.get()); });
}
