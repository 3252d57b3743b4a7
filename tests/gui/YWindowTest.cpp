/*
 * Tests window behaviour on the offscreen window system: hit testing of resize borders, how modal
 * runs end, blocking of input to an owner while a modal window or popup runs, placement on the
 * work area, resizing by dragging, confirmed closing on Escape, embedded windows and relayout when
 * a control collapses. Modal runs are driven by a script that the system calls on each iteration
 * with the modal control and the iteration index; the script injects input or calls EndModal.
 * MakeShownWindow turns state saving off so that no test reads state stored by another.
 */
#include "YGuiTestSupport.h"

#include "foundation/core/YException.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/layouts/YLayoutSide.h"

namespace
{

// A window of a fixed size, set up and shown.
std::unique_ptr<YWindow> MakeShownWindow(const char* name, YSize size)
{
    auto window = std::make_unique<YWindow>(nullptr, name, name);
    window->SetFlag(YFlagAutoSaveState, false);
    // The first test asserts that the shown window is exactly this size, so the window size equals
    // the minimal client size here.
    window->SetMinimalClientSize(size);
    window->ShowWindow();
    return window;
}

} // namespace

TEST_F(YGuiTest, HitTestBorderFindsTheDraggedBorders)
{
    auto window = MakeShownWindow("w", {300, 200});
    ASSERT_EQ(window->GetSize(), (YSize{300, 200}));
    window->SetFlag(YFlagResizableX);
    window->SetFlag(YFlagResizableY);
    struct Case
    {
        YSize point;
        int borders;
    };
    // Points two pixels inside an edge hit that edge, and the centre hits none. (280,190), 20
    // pixels from the right and 10 from the bottom, still counts as the corner, so a corner is
    // found farther in than an edge.
    for (const Case& test :
         {Case{{298, 100}, YBorderRight}, Case{{2, 100}, YBorderLeft}, Case{{298, 198}, YBorderRight | YBorderBottom},
          Case{{150, 2}, YBorderTop}, Case{{150, 100}, 0}, Case{{280, 190}, YBorderRight | YBorderBottom}})
        EXPECT_EQ(window->HitTestBorder(test.point), test.borders) << test.point.x << "," << test.point.y;
    // With the position fixed the left border no longer hits; the right border is checked only
    // after resizing is also turned off.
    window->SetFlag(YFlagPositionFixed);
    EXPECT_EQ(window->HitTestBorder({2, 100}), 0);
    window->SetFlag(YFlagResizableX, false);
    window->SetFlag(YFlagResizableY, false);
    EXPECT_EQ(window->HitTestBorder({298, 100}), 0);
}

TEST_F(YGuiTest, ChildrenWinOverTheResizeBorder)
{
    auto window = MakeShownWindow("w", {300, 200});
    window->SetFlag(YFlagResizableX);
    // The child covers 290..299 by 90..109, which contains (298,100).
    YControl* child = new YControl(window.get(), "child");
    child->SetFlag(YFlagAutoSize, false);
    child->SetPosition({290, 90});
    child->SetSizeField({10, 20});
    // Recomputes the child's rectangle so that hit testing knows where it lies.
    window->RecomputeRects();
    EXPECT_EQ(window->HitTestBorder({298, 100}), 0);
}

TEST_F(YGuiTest, TheFirstEndModalOfARunWins)
{
    auto window = MakeShownWindow("dialog", {100, 50});
    // The window is closed first; ShowModal shows it again and hides it when the run ends.
    window->CloseWindow();
    System->SetModalScript(
        [](YControl* modal, int iteration)
        {
            // Both calls happen in the same iteration, and the first result, 4, is the one
            // ShowModal returns.
            if (iteration == 2)
            {
                modal->EndModal(4);
                modal->EndModal(2);
            }
        });
    EXPECT_EQ(window->ShowModal(nullptr), 4);
    EXPECT_FALSE(System->IsVisible(window.get()));
    EXPECT_FALSE(window->GetFlag(YFlagModalRun));
}

TEST_F(YGuiTest, AModalLoopThatNeverEndsStopsAtItsIterationCap)
{
    auto window = MakeShownWindow("dialog", {100, 50});
    // With no script nothing ends the run, so the system throws YException once it reaches 20
    // iterations.
    System->SetModalIterationCap(20);
    System->SetModalScript(nullptr);
    EXPECT_THROW(window->ShowModal(nullptr), YException);
}

TEST_F(YGuiTest, EscapeClosesTheModalWindowWithCancel)
{
    auto window = MakeShownWindow("dialog", {100, 50});
    System->SetModalScript(
        [this](YControl* modal, int iteration)
        {
            if (iteration == 1)
                System->InjectKey(modal, YKeyEscape);
        });
    // Escape ends the run with 2, the cancel result.
    EXPECT_EQ(window->ShowModal(nullptr), 2);
}

TEST_F(YGuiTest, AModalWindowBlocksPressesOnItsOwner)
{
    auto owner = MakeShownWindow("owner", {200, 100});
    auto* clicked = new YRecordingControl(owner.get(), "button", {50, 20});
    owner->SetMinimalClientSize({200, 100});
    owner->Relayout();
    auto dialog = std::make_unique<YWindow>(owner.get(), "dialog", "Dialog");
    dialog->SetFlag(YFlagAutoSaveState, false);
    dialog->SetMinimalClientSize({100, 50});
    int delivered = -1;
    System->SetModalScript(
        [&](YControl* modal, int iteration)
        {
            if (iteration == 0)
            {
                // Clears the button's messages so that only messages caused by the press below are
                // counted.
                clicked->Messages.clear();
                System->InjectMouse(owner.get(), YMsgLeftDown, 5, 5);
                delivered = static_cast<int>(clicked->Messages.size());
                modal->EndModal(1);
            }
        });
    EXPECT_EQ(dialog->ShowModal(owner.get()), 1);
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(dialog->GetOwner(), owner.get());
}

TEST_F(YGuiTest, ShowingCentresTheWindowOnTheWorkArea)
{
    System->SetDesktopRect({0, 0, 999, 799});
    auto window = MakeShownWindow("w", {200, 100});
    // On the 0..999 by 0..799 area the position is (999-200)/2 = 399 by (799-100)/2 = 349, rounded
    // down; the inclusive frame then ends at 399+199 = 598 and 349+99 = 448.
    EXPECT_EQ(window->GetStoredPosition(), (YSize{399, 349}));
    EXPECT_EQ(System->GetFrame(window.get()), (YRectT<int>{399, 349, 598, 448}));
}

TEST_F(YGuiTest, DraggingTheRightBorderResizesTheWindow)
{
    auto window = MakeShownWindow("w", {300, 200});
    window->SetFlag(YFlagResizableX);
    window->SetFlag(YFlagResizableY);
    // A press two pixels inside the right edge starts a border drag; releasing at x 350 makes the
    // window 350 wide, and the move to 340 is only an intermediate step.
    System->InjectMouse(window.get(), YMsgLeftDown, 298, 100);
    EXPECT_TRUE(window->GetFlag(YFlagWindowDrag));
    System->InjectMouse(window.get(), YMsgMouseMove, 340, 100);
    System->InjectMouse(window.get(), YMsgLeftUp, 350, 100);
    EXPECT_FALSE(window->GetFlag(YFlagWindowDrag));
    EXPECT_EQ(window->GetSize(), (YSize{350, 200}));
}

TEST_F(YGuiTest, AWindowLargerThanTheWorkAreaIsCut)
{
    System->SetDesktopRect({0, 0, 399, 299});
    auto window = MakeShownWindow("w", {100, 100});
    window->SetSize({1000, 1000});
    // The requested 1000x1000 is cut to the 400x300 work area.
    EXPECT_EQ(window->GetSize(), (YSize{400, 300}));
}

TEST_F(YGuiTest, APressOnTheOwnerEndsAPopupWithCancel)
{
    auto owner = MakeShownWindow("owner", {200, 100});
    auto popup = std::make_unique<YWindow>(owner.get(), "popup", "Popup");
    popup->SetFlag(YFlagAutoSaveState, false);
    popup->SetFlag(YFlagPopup);
    popup->SetMinimalClientSize({50, 50});
    System->SetModalScript(
        [&](YControl*, int iteration)
        {
            if (iteration == 1)
            {
                // A mouse move over the owner is still delivered while the popup runs, but a press
                // on the owner ends the popup with 2.
                EXPECT_EQ(System->InjectMouse(owner.get(), YMsgMouseMove, 5, 5), 1);
                System->InjectMouse(owner.get(), YMsgLeftDown, 5, 5);
            }
        });
    EXPECT_EQ(popup->ShowModal(owner.get()), 2);
}

TEST_F(YGuiTest, KeysAreNotDeliveredWhileAModalWindowIsOpen)
{
    auto owner = MakeShownWindow("owner", {200, 100});
    auto dialog = std::make_unique<YWindow>(owner.get(), "dialog", "Dialog");
    dialog->SetFlag(YFlagAutoSaveState, false);
    dialog->SetMinimalClientSize({50, 50});
    int taken = -1;
    System->SetModalScript(
        [&](YControl* modal, int iteration)
        {
            if (iteration == 0)
            {
                // A Tab sent to the owner during the modal run returns 0, meaning it was not
                // delivered; after the run, a key is delivered again and returns 1.
                taken = System->InjectKey(owner.get(), YKeyTab, 9);
                modal->EndModal(1);
            }
        });
    dialog->ShowModal(owner.get());
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(System->InjectKey(owner.get(), '5', '5'), 1);
}

TEST_F(YGuiTest, EscapeClosesAConfirmingWindowOnlyWhenTheUserAgrees)
{
    auto window = MakeShownWindow("w", {100, 50});
    window->SetFlag(YFlagConfirmClose);
    bool answer = false;
    int asked = 0;
    // Replaces the question box so that the test controls the answer and counts how often it is
    // asked.
    Windows->QuestionViewer = [&](const YString&, YControl*, bool, const YString&)
    {
        asked++;
        return answer;
    };
    // With the answer false, Escape is still handled (1) but the window stays visible.
    EXPECT_EQ(System->InjectKey(window.get(), YKeyEscape), 1);
    EXPECT_TRUE(System->IsVisible(window.get()));
    answer = true;
    System->InjectKey(window.get(), YKeyEscape);
    EXPECT_FALSE(System->IsVisible(window.get()));
    EXPECT_EQ(asked, 2);
}

TEST_F(YGuiTest, AnEmbeddedWindowHasNoPanelButPaints)
{
    YControl editor(nullptr, "editor");
    editor.SetMinimalClientSize({120, 80});
    // A parentless control on the stack becomes an embedded window, which has no owner.
    editor.CreateEmbeddedWindow(0, true);
    EXPECT_TRUE(editor.GetFlag(YFlagEmbeddedWindow));
    EXPECT_EQ(editor.GetOwner(), nullptr);
    editor.ShowWindow();
    System->Pump();
    ASSERT_NE(System->GetWindowBitmap(&editor), nullptr);
    EXPECT_EQ(System->GetWindowBitmap(&editor)->GetSize(), editor.GetSize());
    // A resize by the host sets the control's size directly to 300x200.
    System->SimulateHostResize(&editor, 300, 200);
    EXPECT_EQ(editor.GetSize(), (YSize{300, 200}));
}

TEST_F(YGuiTest, CollapsingAControlRelaysTheWindowOutAndItsRingFollows)
{
    auto window = MakeShownWindow("w", {100, 40});
    YLayoutTop* layout = new YLayoutTop(window.get());
    auto* section = new YRecordingControl(window.get(), "section", {80, 60});
    auto* partner = new YRecordingControl(window.get(), "partner", {10, 10});
    section->SetFlag(YFlagCollapsable);
    section->SetLayoutRatio({0, 0});
    // The partner joins the section's collapse group and follows its collapsed state.
    section->AddToCollapseGroup(partner);
    layout->AddControl(section);
    // Clearing the flag makes the relayout compute the minimal sizes again, including those of the
    // new layout.
    window->SetFlag(YFlagMinimalSizesComputed, false);
    window->Relayout();
    int expandedHeight = window->GetMinimalSize().y;
    section->SetCollapsed(true);
    EXPECT_TRUE(partner->GetFlag(YFlagCollapsed));
    EXPECT_EQ(section->Messages.back(), YMsgCollapsedChanged);
    EXPECT_LT(window->GetMinimalSize().y, expandedHeight);
    // The collapse button toggles the section back to expanded, and the window's minimal height
    // returns to the expanded value.
    section->OnCollapseButton(nullptr);
    EXPECT_FALSE(section->IsCollapsed());
    EXPECT_EQ(window->GetMinimalSize().y, expandedHeight);
}
