/*
 * Supplies the base graph's default colour and range, its removal from the editor that lists it,
 * and the overlay painter that repaints one graph on its own. Unregister also runs from the
 * destructor. It detaches the graph and deletes its painter under the editor's tree lock, then
 * invalidates the editor after the lock is released.
 */
#include "gui/graphs/YGraph.h"

#include "graphics/drawing/YDrawer.h"
#include "gui/graphs/YGraphEditor.h"

#include <algorithm>

YGraph::YGraph() = default;

YGraph::~YGraph()
{
    Unregister();
}

YColor YGraph::GetColor(YGraphEditor&, YDrawer& drawer)
{
    // A zero own alpha selects the style colour. Then, for example, alpha 200 with opacity 0.5
    // gives 100, opacity 3 gives 600 clamped to 255, and opacity 0 gives 0, which is raised to 1.
    // The NaN test sends a NaN product to 0.
    YColor color = OwnColor.A != 0 ? OwnColor : drawer.GetStdColor(static_cast<YStdColor>(ColorIndex));
    float alpha = float(color.A) * Opacity;
    alpha = std::min(alpha, 255.0f);
    const int a = alpha < 0 || !(alpha == alpha) ? 0 : int(alpha);
    color.A = uint8_t(std::max(a, 1));
    return color;
}

void YGraph::GetRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum)
{
    xMinimum = 0;
    xMaximum = 1;
    yMinimum = 0;
    yMaximum = 1;
}

void YGraph::Unregister()
{
    YGraphEditor* owner = Owner;
    if (!owner)
        return;
    {
        YTreeLockGuard hold(owner, true);
        auto found = std::find(owner->Graphs.begin(), owner->Graphs.end(), this);
        if (found == owner->Graphs.end())
            return;
        // The owner is re-read under the lock, so the detach and painter deletion only happen
        // while this editor is still the owner.
        if (Owner == owner)
        {
            Detach(*owner);
            Owner = nullptr;
            delete OverlayPainter;
            OverlayPainter = nullptr;
        }
        owner->Graphs.erase(found);
        owner->Graphs.shrink_to_fit();
    }
    // Invalidation waits until the tree lock is released.
    owner->Invalidate();
}

YGraph::YOverlayPainter::YOverlayPainter(YGraphEditor* editor, YGraph* graph)
    : YControl(editor, YString()), Graph(graph), Editor(editor), Invalidator(this)
{
    SetControlType(static_cast<int>(YControlType::NoBackground));
    SetFlag(YFlagOverlay);
    SetFlag(YFlagTabStop, false);
    SetFlag(YFlagReceivesInput, false);
}

void YGraph::YOverlayPainter::Paint(YDrawer& drawer)
{
    // The graph paints in the editor's coordinates.
    YDrawer forward;
    forward.SetTarget(&drawer);
    const YRect& overlay = Editor->GetOverlayRect();
    // Shifting the origin by minus the overlay's top-left corner lets the graph paint in the
    // editor's coordinates inside this child control.
    forward.SetOrigin({-overlay.x1, -overlay.y1});
    Graph->Paint(*Editor, forward);
}
