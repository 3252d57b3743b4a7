// A graph editor on the X window system, operated by xdotool as a user would: a vertical line and
// a bar are dragged with the mouse, the wheel zooms the view, and the window's picture is saved.
// Before the X headers, whose macros clash with names of these.
#include "graphics/bitmaps/YBitmap.h"
#include "gui/graphs/YBarGraph.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/graphs/YLineGraph.h"
#include "gui/layouts/YLayoutClient.h"

#include "YX11TestSupport.h"

#include <cmath>
#include <string>

namespace
{
class YX11GraphEditorTest : public YX11Test
{
protected:
    void SetUp() override
    {
        YX11Test::SetUp();
        Window = std::make_unique<YWindow>(nullptr, "graphs", "Graphs");
        Window->SetFlag(YFlagAutoSaveState, false);
        Editor = new YGraphEditor(Window.get(), "editor");
        Editor->SetMinimalClientSize({420, 260});
        (new YLayoutClient(Window.get(), true))->AddControl(Editor);
        Line.Value = &Frequency;
        Line.Name = "Cut";
        Bars.Values = Levels;
        Bars.Count = &BarCount;
        Editor->AddGraph(&Line, false);
        Editor->AddGraph(&Bars, false);
        Window->MoveWindow(40, 30);
        Window->ShowWindow();
        PumpUntil([&] { return System->IsVisible(Window.get()); });
    }
    void TearDown() override
    {
        Editor->RemoveAllGraphs(false);
        Window.reset();
        YX11Test::TearDown();
    }

    // "x y" in the window of a point of the graph area, fractions of its width and height from
    // its left and top.
    std::string At(double fx, double fy) const
    {
        const YRectT<int> area = Editor->GetGraphArea();
        const YRectT<int> rect = Editor->GetRectInWindow();
        const int x = rect.x1 + area.x1 + int(std::lround(fx * (area.x2 - area.x1)));
        const int y = rect.y1 + area.y1 + int(std::lround(fy * (area.y2 - area.y1)));
        return std::to_string(x) + " " + std::to_string(y);
    }
    void Xdotool(const std::string& point, const std::string& actions)
    {
        RunServed("xdotool mousemove --window " + Hex(System->GetXWindow(Window.get())) + " " + point + " " + actions);
    }

    std::unique_ptr<YWindow> Window;
    YGraphEditor* Editor = nullptr;
    double Frequency = 3; // log10 of 1 kHz
    YLineGraphVerticalLogFrequency Line;
    float Levels[8] = {};
    int32_t BarCount = 8;
    YBarGraph<YOctaveBarGraphBase> Bars;
};
} // namespace

TEST_F(YX11GraphEditorTest, ALineDraggedOnTheScreenMovesItsFrequency)
{
    const double unit = (Frequency - YLineGraphVerticalLogFrequency::LogMinimum) / 3;
    // The press on the line's label row, dragged 60 pixels to the right.
    Xdotool(At(unit, 0.5), "mousedown 1 mousemove_relative -- 60 0 mouseup 1");
    PumpUntil([&] { return Frequency > 3.2 && !Line.GetFlag(YLineGraphVertical::Dragging); });
    const YRectT<int> area = Editor->GetGraphArea();
    EXPECT_NEAR(Frequency, 3 + 60.0 * 3 / (area.x2 - area.x1), 0.05);
}

TEST_F(YX11GraphEditorTest, ABarDrawnOnTheScreenTakesThePointersHeight)
{
    // The last bar, far from the line: a press at three quarters of the height.
    Xdotool(At(15.0 / 16, 0.25), "mousedown 1 mouseup 1");
    PumpUntil([&] { return Levels[7] > 0; });
    EXPECT_NEAR(Levels[7], 0.75, 0.02);
    // The right button sets it back to the default.
    Xdotool(At(15.0 / 16, 0.5), "click 3");
    PumpUntil([&] { return Levels[7] == 0; });
}

TEST_F(YX11GraphEditorTest, TheWheelZoomsAtThePointer)
{
    // Wheel up zooms in around the pointer, wheel down out again.
    Xdotool(At(0.25, 0.5), "click 4");
    PumpUntil([&] { return Editor->XView.End - Editor->XView.Start < 0.9; });
    EXPECT_NEAR(Editor->XView.End - Editor->XView.Start, 0.8, 1e-9);
    EXPECT_NEAR(Editor->XView.Start, 0.25 - 0.25 * 0.8, 0.01);
    Xdotool(At(0.25, 0.5), "click 5");
    PumpUntil([&] { return Editor->XView.End - Editor->XView.Start > 0.99; });
    // The picture of the window as the X server shows it.
    YBitmap picture;
    ASSERT_TRUE(System->GetScreenShot(Window.get(), &picture));
    picture.SavePNG((std::string(YK_BINARY_DIR) + "/tests/x11_graph_editor.png").c_str());
}
