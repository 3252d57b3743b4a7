/*
 * Tests how control invalidation turns into painting. A control's invalidated area goes to the
 * window's renderer through MarkInvalid, and on the next pump Render is called for each marked
 * control with its clip, while the union of pending areas reaches the offscreen window system as
 * the window's dirty rectangle. YRecordingRenderer wraps the base renderer to log marks, renders
 * and clips. MakePainted builds a shown window of fixed-size controls with that renderer and
 * clears the logs after the first pump, so each test sees only what it causes. Later tests cover
 * hidden controls, unprepared windows, the GUI-thread check, YControlInvalidator fed from another
 * thread, and the default and to-window renderers.
 */
#include "YGuiTestSupport.h"

#include "foundation/core/YException.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/controls/YControlInvalidator.h"
#include "gui/controls/YRenderer.h"
#include "gui/layouts/YLayoutSide.h"

#include <atomic>
#include <thread>

namespace
{

// Records every mark and every render of its window.
class YRecordingRenderer : public YRenderer
{
public:
    // Delegates to the base renderer and logs the control only when the base reports a new mark,
    // so invalidating an area that is already pending leaves Marks unchanged.
    bool MarkInvalid(YControl* control, const YRectT<int>& rect) override
    {
        bool marked = YRenderer::MarkInvalid(control, rect);
        if (marked)
            Marks.push_back(control);
        return marked;
    }
    // Only logs the control and its clip, without calling the base Render, so tests check which
    // controls were rendered and with what clip.
    void Render(YControl* control, const YRectT<int>& clip) override
    {
        Renders.push_back(control);
        Clips.push_back(clip);
    }

    std::vector<YControl*> Marks;
    std::vector<YControl*> Renders;
    std::vector<YRectT<int>> Clips;
};

// Window owns the window. Controls and Renderer are raw pointers that are used only while Window
// lives.
struct Painted
{
    std::unique_ptr<YWindow> Window;
    std::vector<YRecordingControl*> Controls;
    YRecordingRenderer* Renderer = nullptr;
};

Painted MakePainted(YWindowSystemOffscreen& system, int count)
{
    Painted painted;
    painted.Window = std::make_unique<YWindow>(nullptr, "w", "Window");
    painted.Window->SetFlag(YFlagAutoSaveState, false);
    YLayoutLeft* layout = new YLayoutLeft(painted.Window.get());
    for (int i = 0; i < count; i++)
    {
        auto* control = new YRecordingControl(painted.Window.get(), "", {30, 20});
        // A ratio of {0, 0} keeps each control at its 30 by 20 size, which the full-control clip
        // {0, 0, 29, 19} expected further down relies on.
        control->SetLayoutRatio({0, 0});
        layout->AddControl(control);
        painted.Controls.push_back(control);
    }
    auto renderer = std::make_unique<YRecordingRenderer>();
    // The raw pointer is taken before the unique_ptr is moved into the window. After the move it
    // is the test's only handle to the recorder.
    painted.Renderer = renderer.get();
    painted.Window->SetRenderer(std::move(renderer));
    painted.Window->ShowWindow();
    // The first pump does the initial paint. Clearing the logs afterwards leaves only what the
    // test itself causes.
    system.Pump();
    painted.Renderer->Marks.clear();
    painted.Renderer->Renders.clear();
    painted.Renderer->Clips.clear();
    return painted;
}

} // namespace

TEST_F(YGuiTest, InvalidatingOneAreaTwiceMarksItOnceAndPaintsOnlyTheMarkedControl)
{
    Painted painted = MakePainted(*System, 3);
    YRecordingControl* target = painted.Controls[1];
    target->InvalidateRect({2, 2, 9, 9});
    target->InvalidateRect({2, 2, 9, 9});
    // This area lies inside the first one, so the pending area stays {2, 2, 9, 9}, which is the
    // clip checked below.
    target->InvalidateRect({3, 3, 5, 5});
    EXPECT_EQ(painted.Renderer->Marks, std::vector<YControl*>{target});
    System->Pump();
    EXPECT_EQ(painted.Renderer->Renders, std::vector<YControl*>{target});
    EXPECT_EQ(painted.Renderer->Clips.front(), (YRectT<int>{2, 2, 9, 9}));
    // Once the render is done, the window system holds no dirty area for the window.
    EXPECT_TRUE(System->GetDirtyRect(painted.Window.get()).IsEmpty());
}

TEST_F(YGuiTest, TheWindowSystemGetsTheUnionOfThePendingAreas)
{
    Painted painted = MakePainted(*System, 3);
    painted.Controls[0]->InvalidateRect({0, 0, 4, 4});
    painted.Controls[2]->InvalidateRect({0, 0, 4, 4});
    // The flush hands the pending areas to the window system without a pump, so the dirty
    // rectangle can be read before anything is rendered.
    painted.Window->FlushInvalidRegion();
    YSize first = painted.Controls[0]->GetWindowOffset();
    YSize last = painted.Controls[2]->GetWindowOffset();
    // The expected rectangle runs from the first control's offset to the third's offset plus 4.
    // For example, offsets (0, 0) and (60, 0) would give {0, 0, 64, 4}.
    EXPECT_EQ(System->GetDirtyRect(painted.Window.get()), (YRectT<int>{first.x, first.y, last.x + 4, last.y + 4}));
}

TEST_F(YGuiTest, HiddenControlsAndUnpreparedWindowsAreNotInvalidated)
{
    // This window is never shown, so an invalidation of it must not reach its renderer.
    YWindow unprepared(nullptr, "u", "U");
    auto renderer = std::make_unique<YRecordingRenderer>();
    YRecordingRenderer* recording = renderer.get();
    unprepared.SetRenderer(std::move(renderer));
    unprepared.InvalidateRect({0, 0, 10, 10});
    EXPECT_TRUE(recording->Marks.empty());

    Painted painted = MakePainted(*System, 2);
    painted.Controls[0]->SetVisible(false);
    // Cleared after SetVisible, so a mark caused by the hiding itself does not count.
    painted.Renderer->Marks.clear();
    painted.Controls[0]->InvalidateRect({0, 0, 4, 4});
    EXPECT_TRUE(painted.Renderer->Marks.empty());
}

TEST_F(YGuiTest, ControlsAreInvalidatedOnTheGuiThreadOnly)
{
    Painted painted = MakePainted(*System, 1);
    bool refused = false;
    // The exception is caught inside the lambda, because an exception leaving a std::thread's
    // function calls std::terminate.
    std::thread other(
        [&]
        {
            try
            {
                painted.Controls[0]->InvalidateRect({0, 0, 4, 4});
            }
            catch (const YException&)
            {
                refused = true;
            }
        });
    // The plain bool is read only after join, which orders the thread's write before this read.
    other.join();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(painted.Renderer->Marks.empty());
}

TEST_F(YGuiTest, AnInvalidatorCarriesRepaintsFromOtherThreadsWhileTheRendererIsReplaced)
{
    Painted painted = MakePainted(*System, 2);
    // The invalidator targets the second control. Its InvalidateAll is called from the worker
    // thread, where a direct InvalidateRect throws.
    YControlInvalidator invalidator(painted.Controls[1]);
    std::atomic<int> requests{0};
    std::atomic<bool> stop{false};
    std::thread other(
        [&]
        {
            while (!stop.load())
            {
                invalidator.InvalidateAll();
                requests++;
            }
        });
    // The GUI thread keeps replacing the renderer and pumping while requests arrive.
    YRecordingRenderer* last = nullptr;
    // The loop runs at least 50 rounds, and keeps going until 100 requests have arrived, so
    // renderer swaps and pumps overlap with the worker's requests.
    for (int round = 0; round < 50 || requests.load() < 100; round++)
    {
        auto renderer = std::make_unique<YRecordingRenderer>();
        last = renderer.get();
        painted.Window->SetRenderer(std::move(renderer));
        System->Pump();
    }
    stop = true;
    other.join();
    // One last request is made after the worker has stopped and is pumped with the last renderer,
    // so that renderer's final render must be the second control with a clip covering all of its
    // 30 by 20 pixels.
    invalidator.InvalidateAll();
    System->Pump();
    ASSERT_FALSE(last->Renders.empty());
    EXPECT_EQ(last->Renders.back(), painted.Controls[1]);
    EXPECT_EQ(last->Clips.back(), (YRectT<int>{0, 0, 29, 19}));
}

TEST_F(YGuiTest, AnInvalidatorWithoutTargetDoesNothing)
{
    Painted painted = MakePainted(*System, 1);
    // A default-constructed invalidator has no target, so both InvalidateAll and Process must
    // leave the renderer's log empty.
    YControlInvalidator invalidator;
    invalidator.InvalidateAll();
    invalidator.Process();
    EXPECT_TRUE(painted.Renderer->Marks.empty());
}

TEST_F(YGuiTest, TheBitmapRendererPaintsOnlyTheMarkedControls)
{
    // No renderer is set here, so painting goes through the window's default one, and Paints
    // counts real paints.
    YWindow window(nullptr, "w", "Window");
    window.SetFlag(YFlagAutoSaveState, false);
    YLayoutLeft* layout = new YLayoutLeft(&window);
    std::vector<YRecordingControl*> controls;
    for (int i = 0; i < 3; i++)
    {
        controls.push_back(new YRecordingControl(&window, "", {30, 20}));
        controls.back()->SetLayoutRatio({0, 0});
        layout->AddControl(controls.back());
    }
    window.ShowWindow();
    System->Pump();
    for (YRecordingControl* control : controls)
        EXPECT_EQ(control->Paints, 1);
    // Two invalidations before a single pump give a single paint, so the third control's count
    // goes from 1 to 2.
    controls[2]->Invalidate();
    controls[2]->Invalidate();
    System->Pump();
    EXPECT_EQ(controls[0]->Paints, 1);
    EXPECT_EQ(controls[1]->Paints, 1);
    EXPECT_EQ(controls[2]->Paints, 2);
}

TEST_F(YGuiTest, InWholeWindowModeAnyInvalidationRepaintsEveryVisibleControl)
{
    YWindow window(nullptr, "w", "Window");
    window.SetFlag(YFlagAutoSaveState, false);
    YLayoutLeft* layout = new YLayoutLeft(&window);
    std::vector<YRecordingControl*> controls;
    for (int i = 0; i < 3; i++)
    {
        controls.push_back(new YRecordingControl(&window, "", {30, 20}));
        controls.back()->SetLayoutRatio({0, 0});
        layout->AddControl(controls.back());
    }
    window.SetRenderer(std::make_unique<YRenderer_ToWindow>());
    // With the flag set, a 1 by 1 invalidation of the third control repaints all three. Afterwards
    // the dirty rectangle is {0, 0, -1, -1}, whose far corner lies before its near one.
    window.SetFlag(YFlagWholeWindowMode);
    window.ShowWindow();
    System->Pump();
    // The check below expects every control to end at this count plus one, so all three must start
    // equal after the first pump.
    int before = controls[0]->Paints;
    controls[2]->InvalidateRect({0, 0, 1, 1});
    System->Pump();
    for (YRecordingControl* control : controls)
        EXPECT_EQ(control->Paints, before + 1);
    EXPECT_EQ(System->GetDirtyRect(&window), (YRectT<int>{0, 0, -1, -1}));
}

TEST_F(YGuiTest, TheWindowRendererPaintsStraightIntoTheWindowPicture)
{
    // Calls the base Paint first so that Paints still counts, then fills a 10 by 10 square at the
    // control's own origin.
    struct Red : YRecordingControl
    {
        using YRecordingControl::YRecordingControl;
        void Paint(YDrawer& drawer) override
        {
            YRecordingControl::Paint(drawer);
            drawer.FillRectangle({0, 0, 9, 9}, YColor(255, 0, 0), YColorOp::Copy);
        }
    };
    YWindow window(nullptr, "w", "Window");
    window.SetFlag(YFlagAutoSaveState, false);
    YLayoutLeft* layout = new YLayoutLeft(&window);
    auto* first = new YRecordingControl(&window, "", {30, 20});
    auto* red = new Red(&window, "", {30, 20});
    for (YControl* control : {static_cast<YControl*>(first), static_cast<YControl*>(red)})
    {
        control->SetLayoutRatio({0, 0});
        layout->AddControl(control);
    }
    window.SetRenderer(std::make_unique<YRenderer_ToWindow>());
    window.ShowWindow();
    System->Pump();
    YSize offset = red->GetWindowOffset();
    // The control's offset plus 5 falls inside the {0, 0, 9, 9} fill once it is moved into window
    // coordinates, so a red pixel there shows the paint landed in the window's bitmap.
    EXPECT_EQ(System->GetWindowBitmap(&window)->GetRow(offset.y + 5)[offset.x + 5], YColor(255, 0, 0));
    int firstPaints = first->Paints;
    red->Invalidate();
    System->Pump();
    // Repainting the red control must not repaint its neighbour.
    EXPECT_EQ(first->Paints, firstPaints);
}
