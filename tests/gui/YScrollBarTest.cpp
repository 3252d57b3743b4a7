/*
 * Exercises the scroll bar and the zoomer through their public setters, through direct OnMessage
 * calls and through mouse and key messages injected into shown panels. The checks cover how
 * parameters are clamped, how the wheel steps, where the thumb sits, and how a zoomer's page maps
 * onto its inner bar. AddBar builds the bars that the panel tests need, and the thumb tests call
 * ComputeThumb before they read the thumb's pixel range.
 */
#include "YStandardTestSupport.h"

#include "gui/standard/YButton.h"
#include "gui/standard/YScrollBar.h"

#include <cmath>

namespace
{

// Builds a bar with range 0 to 99, position 0, page 10 and step 1, in the argument order the wheel
// test also uses. It has a fixed minimal size and is added to the panel's layout, so the caller's
// GetRectInWindow measures that size, for example 40 pixels long in the short-bar test.
YScrollBar* AddBar(YControl* window, YLayout* layout, int orientation, YSize size)
{
    auto* bar = new YScrollBar(window, "bar", orientation, 0, 99, 0, 10, 1);
    bar->SetMinimalClientSize(size);
    bar->SetLayoutRatio({0, 0});
    layout->AddControl(bar);
    return bar;
}

} // namespace

// Traced cases: position 95 with page 10 on 0..99 is pulled back to 90, the last start where a
// full page fits. Page 200 is cut to the whole range of 100 and disables the bar. A maximum below
// the minimum gives page 0 and position 10. Position 0 on 10..50 is raised to the minimum of 10.
TEST_F(YGuiTest, ScrollBarParametersAreClampedAndDisableAFullPage)
{
    YWindow window(nullptr, "w", "W");
    auto* bar = new YScrollBar(&window, "bar");
    struct Case
    {
        int minimum, maximum, position, page;
        int expectedPage, expectedPosition;
        bool enabled;
    };
    for (const Case& c : {Case{0, 99, 95, 10, 10, 90, true}, Case{0, 99, 0, 200, 100, 0, false},
                          Case{10, 5, 0, 3, 0, 10, false}, Case{10, 50, 0, 5, 5, 10, true}})
    {
        bar->SetParameters(c.minimum, c.maximum, c.position, c.page, false);
        EXPECT_EQ(bar->GetPageSize(), c.expectedPage);
        EXPECT_EQ(bar->GetPosition(), c.expectedPosition);
        EXPECT_EQ(bar->GetFlag(YFlagEnabled), c.enabled);
    }
}

TEST_F(YGuiTest, TheWheelMovesABarByRoundedStepsInItsDirection)
{
    struct Case
    {
        int orientation;
        int step;
        int delta;
        int moved;
    };
    // A delta of 120 is one notch. On orientation 0 a positive delta lowers the position and on
    // orientation 1 it raises it. 60 is half a notch, still one step; 180 with step 3 is 1.5 × 3 =
    // 4.5, expected as 5; -240 with step 2 is two notches of 2.
    for (const Case& c :
         {Case{0, 1, 120, -1}, Case{1, 1, 120, 1}, Case{0, 1, 60, -1}, Case{1, 3, 180, 5}, Case{1, 2, -240, -4}})
    {
        YWindow window(nullptr, "w", "W");
        auto* bar = new YScrollBar(&window, "bar", c.orientation, 0, 999, 500, 10, c.step);
        YWindowMessage wheel;
        wheel.type = YMsgWheel;
        wheel.wheel = c.delta;
        bar->OnMessage(wheel);
        EXPECT_EQ(bar->GetPosition() - 500, c.moved) << c.orientation << " " << c.delta;
    }
}

// A 140-pixel bar with 20-pixel arrows leaves a 100-pixel track. Page 1 of 1000 values would be a
// thumb under one pixel, so the thumb is held at the 20 pixels passed as ComputeThumb's second
// argument.
TEST_F(YGuiTest, AMinimalThumbIsCentredOnItsPlaceAndKeptInTheTrack)
{
    YWindow window(nullptr, "w", "W");
    auto* bar = new YScrollBar(&window, "bar", 1, 0, 999, 500, 1, 1);
    bar->SetSizeField({140, 20});
    bar->ComputeThumb(20, 20);
    EXPECT_EQ(bar->GetThumbEnd() - bar->GetThumbStart() + 1, 20);
    // The centre follows the middle of the page, (500 + 0.5) / 1000 of the track, which is 50.05
    // pixels past the 20-pixel arrow.
    EXPECT_NEAR((bar->GetThumbStart() + bar->GetThumbEnd()) / 2.0, 20 + 50.05, 1.0);
    // At the last position a centred 20-pixel thumb would overrun the track, so it is shifted back
    // to end at pixel 120.
    bar->SetPosition(999, false);
    bar->ComputeThumb(20, 20);
    EXPECT_EQ(bar->GetThumbEnd(), 120);
    EXPECT_EQ(bar->GetThumbStart(), 101);
}

TEST_F(YGuiTest, ArrowsPagesAndThumbDragMoveTheBar)
{
    YScrollBar* bar = nullptr;
    YTestPanel panel([&](YControl* w, YLayout* l) { bar = AddBar(w, l, 1, {220, 20}); });
    // The range is 10 to 109, with the position at the minimum and a page of 10.
    bar->SetParameters(10, 109, 10, 10, false);
    YControl* window = panel.Window.get();
    YRectT<int> rect = bar->GetRectInWindow();
    int y = (rect.y1 + rect.y2) / 2;
    int length = rect.x2 - rect.x1 + 1;
    // The arrow length comes from the bar's style, so the hit positions below follow whatever
    // style is in use.
    int a = bar->GetStyle()->GetScrollBarArrowLength(bar);
    // Press and release on the far arrow: two steps.
    System->InjectMouse(window, YMsgLeftDown, rect.x2 - 2, y);
    System->InjectMouse(window, YMsgLeftUp, rect.x2 - 2, y);
    EXPECT_EQ(bar->GetPosition(), 12);
    // Holding on the page zone pages on every move.
    System->InjectMouse(window, YMsgLeftDown, rect.x2 - a - 5, y);
    EXPECT_EQ(bar->GetPosition(), 22);
    System->InjectMouse(window, YMsgMouseMove, rect.x2 - a - 5, y, YModLeftButton);
    EXPECT_EQ(bar->GetPosition(), 32);
    System->InjectMouse(window, YMsgLeftUp, rect.x2 - a - 5, y);
    EXPECT_EQ(bar->GetPosition(), 42);
    // The thumb dragged to the track's start gives the minimum.
    bar->ComputeThumb(a, 8);
    int grab = rect.x1 + bar->GetThumbStart() + 1;
    System->InjectMouse(window, YMsgLeftDown, grab, y);
    EXPECT_TRUE(bar->IsDragging());
    System->InjectMouse(window, YMsgMouseMove, rect.x1 + a + 1, y, YModLeftButton);
    EXPECT_EQ(bar->GetPosition(), 10);
    // Half the track length from its start maps to half the range of 100, so 10 + 50 gives 60.
    System->InjectMouse(window, YMsgMouseMove, rect.x1 + a + 1 + (length - 2 * a) / 2, y, YModLeftButton);
    EXPECT_EQ(bar->GetPosition(), 60);
    System->InjectMouse(window, YMsgLeftUp, rect.x1 + a + 1, y);
    EXPECT_FALSE(bar->IsDragging());
    // Left and Right keys on a horizontal bar.
    bar->SetFocus();
    YWindowMessage key;
    key.type = YMsgKeyDown;
    key.key = YKeyLeft;
    // On this bar Left raises the position by one step and Right lowers it.
    bar->OnMessage(key);
    EXPECT_EQ(bar->GetPosition(), 61);
    key.key = YKeyRight;
    bar->OnMessage(key);
    EXPECT_EQ(bar->GetPosition(), 60);
}

TEST_F(YGuiTest, ABarOnlyAsLongAsItsArrowsSkipsTheThumbDrag)
{
    YScrollBar* bar = nullptr;
    YTestPanel panel([&](YControl* w, YLayout* l) { bar = AddBar(w, l, 1, {40, 20}); });
    YControl* window = panel.Window.get();
    YRectT<int> rect = bar->GetRectInWindow();
    // Guards the premise: the 40-pixel bar is exactly two arrows, so there is no track left to
    // drag along.
    ASSERT_EQ(rect.x2 - rect.x1 + 1, 2 * bar->GetStyle()->GetScrollBarArrowLength(bar));
    bar->SetParameters(0, 99, 50, 10, false);
    int y = (rect.y1 + rect.y2) / 2;
    // The middle pixel is neither arrow: the thumb sits there and is grabbed.
    System->InjectMouse(window, YMsgLeftDown, rect.x1 + 20, y);
    EXPECT_NO_THROW(System->InjectMouse(window, YMsgMouseMove, rect.x1 + 20, y, YModLeftButton));
    System->InjectMouse(window, YMsgLeftUp, rect.x1 + 20, y);
    // Whatever the drag does, the position stays within 0 to 90, the last start for a page of 10
    // on 0..99.
    EXPECT_GE(bar->GetPosition(), 0);
    EXPECT_LE(bar->GetPosition(), 90);
}

TEST_F(YGuiTest, AZoomerZoomsAroundTheCentreAndEnablesItsButtons)
{
    YWindow window(nullptr, "w", "W");
    auto* zoomer = new YZoomer(&window, "ZoomerX", 1, 7, 0.0, 1.0, 0.1);
    double start = -1;
    double end = -1;
    zoomer->SetOutputs(&start, &end);
    // With the full range shown, the zoom-out and default buttons start disabled.
    EXPECT_FALSE(zoomer->GetZoomOutButton()->GetFlag(YFlagEnabled));
    EXPECT_FALSE(zoomer->GetZoomDefaultButton()->GetFlag(YFlagEnabled));
    // Each ZoomIn multiplies the page by 0.8 (1 → 0.8 → 0.64 → 0.512) and keeps the centre at 0.5,
    // and the output pointers receive the page's start and end.
    for (double page : {0.8, 0.64, 0.512})
    {
        zoomer->ZoomIn(false);
        EXPECT_NEAR(zoomer->GetPageSize(), page, 1e-12);
        EXPECT_NEAR(zoomer->GetPosition() + page / 2, 0.5, 1e-12);
    }
    EXPECT_NEAR(end - start, 0.512, 1e-12);
    EXPECT_TRUE(zoomer->GetZoomOutButton()->GetFlag(YFlagEnabled));
    zoomer->ZoomDefault(false);
    EXPECT_EQ(zoomer->GetPageSize(), 1.0);
    EXPECT_EQ(zoomer->GetPosition(), 0.0);
    // Twenty more zoom steps would reach 0.8^20 ≈ 0.012, but the page stops at 0.1 and the zoom-in
    // button is disabled.
    for (int i = 0; i < 20; i++)
        zoomer->ZoomIn(false);
    EXPECT_NEAR(zoomer->GetPageSize(), 0.1, 1e-12);
    EXPECT_FALSE(zoomer->GetZoomInButton()->GetFlag(YFlagEnabled));
}

TEST_F(YGuiTest, AZoomerMapsItsPageOntoTheInnerBar)
{
    YWindow window(nullptr, "w", "W");
    auto* zoomer = new YZoomer(&window, "ZoomerY", 0, 0, 2.0, 4.0, 0.1);
    // The range is 2 to 4, the position 3 and the page 0.5. The inner bar works in integer units
    // of YZoomer::Scale: (3 − 2) / 2 gives position 0.5 × Scale, and 0.5 / 2 gives a page of 0.25
    // × Scale, rounded.
    zoomer->SetRange(false, 2.0, 4.0, 3.0, 0.5);
    YScrollBar* bar = zoomer->GetScrollBar();
    EXPECT_EQ(bar->GetPosition(), static_cast<int>(0.5 * YZoomer::Scale));
    EXPECT_EQ(bar->GetPageSize(), static_cast<int>(std::floor(0.25 * YZoomer::Scale + 0.5)));
    // Moving the bar moves the page.
    bar->SetPosition(YZoomer::Scale / 4, true);
    System->Pump();
    EXPECT_NEAR(zoomer->GetPosition(), 2.5, 1e-6);
}
