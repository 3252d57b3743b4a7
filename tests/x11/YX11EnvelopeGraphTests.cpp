// An envelope editor on the X window system, operated by xdotool as a user would: the grid units
// chosen in the graph's context menu make a point dragged on the screen snap to them.
// Before the X headers, whose macros clash with names of these.
#include "dsp/envelopes/YEnvelope.h"
#include "gui/graphs/YEnvelopeEditor.h"
#include "gui/graphs/YEnvelopeGraphMenu.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/standard/YMenu.h"

#include "YX11TestSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::string Centre(const YRectT<int>& rect)
{
    return std::to_string((rect.x1 + rect.x2) / 2) + " " + std::to_string((rect.y1 + rect.y2) / 2);
}
} // namespace

TEST_F(YX11Test, GridUnitsChosenInTheMenuSnapAPointDraggedOnTheScreen)
{
    YEnvelope envelope(0, 1, 0, 1);
    for (const YEnvelopePoint& point : {YEnvelopePoint(0, 0), YEnvelopePoint(0.5, 0.5), YEnvelopePoint(1, 1)})
        envelope.AppendPoint(point);
    envelope.SnapToGridX = 1;
    auto editor = std::make_unique<YEnvelopeEditor>("EnvelopeUnits", "Envelope units", envelope);
    editor->MoveWindow(40, 30);
    editor->ShowWindow();
    PumpUntil([&] { return System->IsVisible(editor.get()); });
    YGraphEditor& graphEditor = *editor->GetGraphEditor();
    PumpUntil([&] { return !graphEditor.GetGridX().empty(); });
    YEnvelopeGraph& graph = editor->GetGraph();
    const std::string window = Hex(System->GetXWindow(editor.get()));
    const auto at = [&](double x, double y)
    {
        const YRectT<int> rect = graphEditor.GetRectInWindow();
        return std::to_string(rect.x1 + int(std::lround(graph.XToPixel(x)))) + " " +
               std::to_string(rect.y1 + int(std::lround(graph.YToPixel(y))));
    };
    const auto drag = [&](double fromX, double fromY, double toX)
    {
        RunServed("xdotool mousemove --window " + window + " " + at(fromX, fromY) + " mousedown 1 mousemove --window " +
                  window + " " + at(toX, fromY) + " mouseup 1");
        PumpUntil([&] { return !graph.GetFlag(YEnvelopeGraph::Dragging); }, "the drag ends");
    };

    // The editor's own percent grid first: the point lands on 30 %.
    drag(0.5, 0.5, 0.3);
    PumpUntil([&] { return std::fabs(envelope[1].x - 0.3) < 1e-9; });

    // Where the units button, the menu's Ok and the units menu's "4" will be: the same menus,
    // built beforehand for all points as the right click on empty space builds them.
    std::string units, ok, four;
    {
        std::vector<YEnvelopePoint*> all{&envelope[0], &envelope[1], &envelope[2]};
        YEnvelopeGraphMenu probe(graphEditor, graph, {0, 0}, all, true);
        probe.MoveWindow(0, 0);
        probe.ShowWindow();
        PumpUntil([&] { return System->IsVisible(&probe); });
        ASSERT_NE(probe.GetSnapUnitsButton(0), nullptr);
        units = Centre(probe.GetSnapUnitsButton(0)->GetRectInWindow());
        ok = Centre(probe.FindControl("okbutton")->GetRectInWindow());
        probe.HideWindow();
        YMenu choices(nullptr, "probe");
        choices.AddItem(std::make_unique<YMenuItem>("Disable", int(YStdIcon::CheckBoxOn), 0));
        for (int n = 3; n <= 16; ++n)
            choices.AddItem(std::make_unique<YMenuItem>(YString::FromInteger(n), int(YStdIcon::CheckBoxOff), n));
        choices.PrepareToOpen(nullptr);
        four = Centre(choices.GetItemRect(2));
    }

    // The right button on empty space opens the menu; its units button opens the units menu,
    // where 4 is clicked; Ok closes the menu (when choosing has not closed it already).
    const std::string search = "xdotool search --sync --onlyvisible --name ";
    RunServed("xdotool mousemove --window " + window + " " + at(0.8, 0.2) + " click 3; menu=$(" + search +
              "'^Properties of all points$' | head -n 1); xdotool mousemove --window $menu " + units +
              " click 1; choices=$(" + search + "'^Grid units$' | head -n 1); xdotool mousemove --window $choices " +
              four + " click 1; if menu=$(xdotool search --onlyvisible --name '^Properties of all points$'); then " +
              "xdotool mousemove --window $menu " + ok + " click 1; fi");
    PumpUntil([&] { return envelope.OverrideUnitsX == 4; });
    ASSERT_NE(graphEditor.XOverrideRenderer, nullptr);
    graphEditor.Invalidate();
    const auto onThirds = [&]
    {
        const std::vector<double>& grid = graphEditor.GetGridX();
        return std::any_of(grid.begin(), grid.end(), [](double x) { return std::fabs(x - 1.0 / 3) < 1e-9; });
    };
    PumpUntil(onThirds);

    // Four units at 0, 1/3, 2/3 and 1: the point dragged towards 31 % lands on 1/3.
    drag(0.3, 0.5, 0.31);
    PumpUntil([&] { return std::fabs(envelope[1].x - 1.0 / 3) < 1e-9; });
    YEventProcessor::GetGlobal().ProcessEvents();
}
