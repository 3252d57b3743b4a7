/*
 * Two renderers for controls. YRenderer_YBitmap paints each non-Empty control into its own cached
 * bitmap, seeded with the nearest painted ancestor's picture. It then copies to the window drawer
 * only what the children will not overwrite later in the pass. YRenderer_ToWindow draws straight
 * onto the window drawer at the control's window offset. Both record invalid areas through
 * YPaintingInfo and pass them on to the control that actually paints. ControlFace and StyleFace
 * adapt a control and its style to the drawer's interfaces.
 */
#include "gui/controls/YRenderer.h"

#include "foundation/threads/YLockGuard.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "graphics/drawing/YDrawerUsingStyle.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YPaintingInfo.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"

#include <algorithm>

namespace
{

// The result is null when there is no YWindows instance, no window system, or no drawer for the
// window; callers then skip the copy.
YDrawer* GetWindowDrawer(YControl* window)
{
    YWindows* windows = YWindows::Get();
    YWindowSystem* system = windows ? windows->GetWindowSystem() : nullptr;
    return system ? system->GetDrawer(window) : nullptr;
}

// The painted control as the style-aware drawer sees it.
class ControlFace : public YPaintedControl
{
public:
    explicit ControlFace(YControl* control) : Control(control) {}
    uint8_t GetVisualState() const override { return Control->GetVisualState(); }
    bool HasShadowedText() const override { return false; }
    YControlType GetControlType() const override { return static_cast<YControlType>(Control->GetControlType()); }
    YStdFont GetStdFont() const override { return static_cast<YStdFont>(Control->GetFont()); }

private:
    YControl* Control;
};

// The control's style answering the drawer's resource questions.
class StyleFace : public YDrawerStyle
{
public:
    StyleFace(YStyle* style, YControl* control) : Style(style), Control(control) {}
    YAlphaMask* GetStdIcon(YStdIcon icon, const YPaintedControl*, uint8_t state) override
    {
        return Style->GetIcon(Control, icon, state);
    }
    YBitmap* GetStdBitmap(YStdBitmap bitmap, const YPaintedControl*, uint8_t state) override
    {
        return Style->GetBitmap(Control, bitmap, state);
    }
    YFont* GetStdFont(YStdFont font, const YPaintedControl*, uint8_t) override { return Style->GetFont(Control, font); }
    YColor GetStdColor(YStdColor color, const YPaintedControl*, uint8_t state) override
    {
        return Style->GetColor(Control, color, state);
    }
    YColor AdaptColorToStyle(YColor color, const YPaintedControl*, uint8_t state) override
    {
        return Style->AdaptColor(Control, color, state);
    }
    int GetStdMetric(YStdMetric metric) override { return Style->GetMetric(metric); }
    int ScaleX(int size) override { return Style->ScaleX(size); }
    int ScaleY(int size) override { return Style->ScaleY(size); }
    uint8_t GetTextShadowAlpha(const YPaintedControl*) override { return Style->GetTextShadowAlpha(Control); }

private:
    YStyle* Style;
    YControl* Control;
};

} // namespace

// The base class only records the area. Its answer lets subclasses stop when nothing new was
// invalidated.
bool YRenderer::MarkInvalid(YControl* control, const YRectT<int>& rect)
{
    return control->GetPaintingInfo().AddInvalidRect(rect);
}

// Paint runs only when PaintBackground returns true, and a collapsed control shows just its
// background.
void YRenderer::PaintControl(YControl* control, YDrawer& drawer)
{
    drawer.SetVisualState(control->GetVisualState());
    if (control->PaintBackground(drawer) && !control->IsCollapsed())
        control->Paint(drawer);
}

YRenderer_YBitmap::YRenderer_YBitmap() = default;

YRenderer_YBitmap::~YRenderer_YBitmap() = default;

bool YRenderer_YBitmap::MarkInvalid(YControl* control, const YRectT<int>& rect)
{
    if (!YRenderer::MarkInvalid(control, rect))
        return false;
    // A painted control repaints its own area, so nothing moves upward.
    if (control->GetControlType() != static_cast<int>(YControlType::Empty))
        return true;
    // Empty controls are never rendered, so their area goes to the first painted ancestor.
    // Example: an Empty control at (5,3) in a panel turns {0,0,9,9} into {5,3,14,12}, clipped to
    // the panel's visible area.
    YRectT<int> moved = rect;
    YControl* walk = control;
    while (walk->GetParent() && walk->GetControlType() == static_cast<int>(YControlType::Empty))
    {
        YSize position = walk->GetPosition();
        moved = moved.Offset(position);
        walk = walk->GetParent();
    }
    // The two are equal only for an Empty control without a parent, which keeps the area itself.
    if (walk != control)
    {
        moved = moved.Intersect(walk->GetVisibleArea());
        walk->GetPaintingInfo().AddInvalidRect(moved);
    }
    return true;
}

YBitmap* YRenderer_YBitmap::GetCachedBitmap(YControl* control)
{
    auto found = Bitmaps.find(control);
    return found == Bitmaps.end() ? nullptr : found->second.get();
}

void YRenderer_YBitmap::FreeControl(YControl* control)
{
    Bitmaps.erase(control);
}

void YRenderer_YBitmap::FreeAll()
{
    Bitmaps.clear();
    // Swapping with empty vectors frees their capacity, not just their contents.
    std::vector<YRectT<int>>().swap(Covered);
    std::vector<int>().swap(Edges);
    std::vector<std::pair<int, int>>().swap(Spans);
}

void YRenderer_YBitmap::Render(YControl* control, const YRectT<int>& clip)
{
    if (control->GetControlType() == static_cast<int>(YControlType::Empty))
        return;
    // The picture covers the control up to the end of its visible area: nothing beyond is shown,
    // and a control larger than its window costs no more than the window.
    YSize size = control->GetEffectiveSize();
    const YRectT<int>& visible = control->GetVisibleArea();
    if (visible.IsEmpty())
        return;
    // The visible area is taken in control coordinates. Example: a control 2000 wide with visible
    // x2 799 gets an 800-wide bitmap.
    size = {std::min(size.x, visible.x2 + 1), std::min(size.y, visible.y2 + 1)};
    std::unique_ptr<YBitmap>& bitmap = Bitmaps[control];
    // A new or resized bitmap starts opaque black. A bitmap of the same size keeps its old pixels
    // outside the clip.
    if (!bitmap)
    {
        bitmap = std::make_unique<YBitmap>(size);
        bitmap->Fill(YColor(0, 0, 0, 255));
    }
    else if (bitmap->GetSize() != size)
    {
        bitmap = std::make_unique<YBitmap>(size);
        bitmap->Fill(YColor(0, 0, 0, 255));
    }
    // Example: clip {−10,5,900,40} on an 800×300 picture gives {0,5,799,40}.
    YRectT<int> area{std::max(0, clip.x1), std::max(0, clip.y1), std::min(size.x - 1, clip.x2),
                     std::min(size.y - 1, clip.y2)};
    if (area.IsEmpty())
        return;
    bitmap->SetClip(area);
    ControlFace face(control);
    StyleFace style(control->GetStyle(), control);
    YDrawerUsingStyle<YDrawerToYBitmap> drawer(face, style);
    drawer.SetBitmap(bitmap.get());
    // The background that shows through: the nearest painted ancestor's picture.
    if (control->GetParent())
    {
        // Empty ancestors are passed over because they have no picture.
        YControl* ancestor = control->GetParent();
        while (ancestor->GetParent() && ancestor->GetControlType() == static_cast<int>(YControlType::Empty))
            ancestor = ancestor->GetParent();
        if (YBitmap* background = GetCachedBitmap(ancestor))
        {
            YSize offset = control->GetWindowOffset();
            YSize ancestorOffset = ancestor->GetWindowOffset();
            // The difference of window offsets moves the area into the ancestor's picture.
            // Example: the control at (30,20) and the ancestor at (10,10) read the background from
            // (20,10) onward. If the ancestor has no cached picture, the old pixels stay.
            drawer.BitBlt(area, background,
                          {area.x1 + offset.x - ancestorOffset.x, area.y1 + offset.y - ancestorOffset.y}, 255,
                          YColorOp::Copy);
        }
    }
    drawer.SetClipRectangle(area);
    PaintControl(control, drawer);
    bitmap->ResetClip();
    if (YDrawer* target = GetWindowDrawer(control->GetWindow()))
    {
        const YSize offset = control->GetWindowOffset();
        // Covered must be filled before ForEachUncovered reads it. Parts that the children replace
        // later in this pass are not copied now.
        FindPaintedByChildren(control, area);
        ForEachUncovered(area,
                         [&](const YRectT<int>& part) {
                             target->BitBlt(part.Offset(offset), bitmap.get(), part.GetTopLeft(), 255, YColorOp::Copy);
                         });
    }
}

// What the children copy into the window later in this pass, found as their own Render will: the
// part of each one's paint area inside its picture. The children of an unpainted (Empty) child
// paint themselves.
void YRenderer_YBitmap::FindPaintedByChildren(YControl* control, const YRectT<int>& area)
{
    // The member vectors are reused between renders to keep their capacity.
    Covered.clear();
    // The children's painting records are read, so the painting lock is held for the whole walk.
    YLockGuard hold(YPaintingLock());
    AddPaintedByChildren(control, control->GetWindowOffset(), area);
}

void YRenderer_YBitmap::AddPaintedByChildren(YControl* parent, const YVector2DT<int>& origin, const YRectT<int>& area)
{
    for (YControl* child : parent->GetChildren())
    {
        if (!child->IsVisible())
            continue;
        if (child->GetControlType() == static_cast<int>(YControlType::Empty))
        {
            // Empty children keep the same origin, because offsets are window-relative and their
            // children paint themselves.
            AddPaintedByChildren(child, origin, area);
            continue;
        }
        const YPaintingInfo& info = child->GetPaintingInfo();
        const YRectT<int>& visible = child->GetVisibleArea();
        if (!info.NeedsPaint || visible.IsEmpty())
            continue;
        const YSize size = child->GetEffectiveSize();
        // The same clamp as Render is used, so only what the child's own Render would copy is
        // counted.
        const YRectT<int> picture{0, 0, std::min(size.x, visible.x2 + 1) - 1, std::min(size.y, visible.y2 + 1) - 1};
        const YRectT<int> painted = visible.Intersect(info.PaintRect).Intersect(picture);
        if (painted.IsEmpty())
            continue;
        const YSize offset = child->GetWindowOffset();
        // The child's area is moved into the rendered control's coordinates and cut to the area
        // being copied.
        const YRectT<int> mine = painted.Offset({offset.x - origin.x, offset.y - origin.y}).Intersect(area);
        if (!mine.IsEmpty())
            Covered.push_back(mine);
    }
}

// The area less the covered rectangles, in bands of rows within which the covered columns stay
// the same.
void YRenderer_YBitmap::ForEachUncovered(const YRectT<int>& area, const std::function<void(const YRectT<int>&)>& copy)
{
    if (Covered.empty())
    {
        copy(area);
        return;
    }
    // Edges are taken from the area and every covered rectangle. Example: area {0,0,99,49} with
    // covered {10,10,19,19} gives bands 0–9, 10–19 and 20–49.
    Edges.clear();
    Edges.push_back(area.y1);
    Edges.push_back(area.y2 + 1);
    for (const YRectT<int>& rect : Covered)
    {
        Edges.push_back(rect.y1);
        Edges.push_back(rect.y2 + 1);
    }
    std::sort(Edges.begin(), Edges.end());
    Edges.erase(std::unique(Edges.begin(), Edges.end()), Edges.end());
    for (size_t band = 0; band + 1 < Edges.size(); ++band)
    {
        const int top = Edges[band], bottom = Edges[band + 1] - 1;
        Spans.clear();
        for (const YRectT<int>& rect : Covered)
            if (rect.y1 <= top && rect.y2 >= bottom)
                Spans.emplace_back(rect.x1, rect.x2);
        std::sort(Spans.begin(), Spans.end());
        int x = area.x1;
        // The spans are sorted by start, and the max merges overlaps. Example: in band 10–19,
        // {0,10,9,19} and {20,10,99,19} are copied.
        for (const auto& [first, last] : Spans)
        {
            if (first > x)
                copy({x, top, first - 1, bottom});
            x = std::max(x, last + 1);
        }
        if (x <= area.x2)
            copy({x, top, area.x2, bottom});
    }
}

bool YRenderer_ToWindow::MarkInvalid(YControl* control, const YRectT<int>& rect)
{
    if (!YRenderer::MarkInvalid(control, rect))
        return false;
    YControl* window = control->GetWindow();
    // The window's record gathers the union in window coordinates, clipped to its visible area.
    YRectT<int> moved = rect.Offset(control->GetWindowOffset()).Intersect(window->GetVisibleArea());
    // A window invalidating itself has already been recorded once.
    if (window != control)
        window->GetPaintingInfo().AddInvalidRect(moved);
    return true;
}

void YRenderer_ToWindow::Render(YControl* control, const YRectT<int>& clip)
{
    if (control->GetControlType() == static_cast<int>(YControlType::Empty))
        return;
    YDrawer* target = GetWindowDrawer(control->GetWindow());
    if (!target)
        return;
    ControlFace face(control);
    StyleFace style(control->GetStyle(), control);
    YDrawerUsingStyle<YDrawer> drawer(face, style);
    drawer.SetTarget(target);
    // The drawer is placed at the control's window offset with its effective size, so the control
    // paints in its own coordinates.
    drawer.SetOrigin(control->GetWindowOffset());
    drawer.SetSizeOverride(control->GetEffectiveSize());
    drawer.SetClipRectangle(clip);
    PaintControl(control, drawer);
}

// Measurement uses the style-aware drawer with no target set.
void YRenderer::Measure(YControl* control, const std::function<void(YDrawer&)>& measure)
{
    ControlFace face(control);
    StyleFace style(control->GetStyle(), control);
    YDrawerUsingStyle<YDrawer> drawer(face, style);
    measure(drawer);
}
