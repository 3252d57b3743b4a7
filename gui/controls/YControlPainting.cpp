// Painting of YControl: invalid areas, the window's pending area, and the paint pass.
#include "gui/controls/YControl.h"

#include "foundation/core/YException.h"
#include "foundation/threads/YLockGuard.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "module/YTabletMode.h"

namespace
{

// Returns null when no YWindows instance exists, and every caller in this file then does nothing.
YWindowSystem* GetSystem()
{
    YWindows* windows = YWindows::Get();
    return windows ? windows->GetWindowSystem() : nullptr;
}

} // namespace

void YControl::InvalidateVisibleArea()
{
    // Hands the whole visible part of the control to InvalidateRect, in the control's own
    // coordinates.
    InvalidateRect(VisibleArea);
}

// Takes a rectangle in this control's coordinates and clips it to VisibleArea. It passes the
// result to the window's renderer, then shifts it by WindowOffset into window coordinates and
// merges it into the window's PendingRect. FlushInvalidRegion later sends that rectangle to the
// window system.
void YControl::InvalidateRect(const YRect& rect)
{
    YWindows* windows = YWindows::Get();
    if (!windows)
        return;
    // Only the GUI thread reads a control's geometry; other threads go through an invalidator.
    if (!windows->IsGuiThread())
        throw YException("Controls are invalidated on the GUI thread only; other threads use an invalidator.");
    // Before the window has a native window and is prepared, or while this control is hidden, no
    // invalid area is recorded.
    if (!Window->GetFlag(YFlagNativeWindow) || !Window->GetFlag(YFlagPrepared) || !IsVisible())
        return;
    // In whole-window mode only the Pending flag is kept, because FlushInvalidRegion then
    // invalidates the full window size anyway.
    if (Window->GetFlag(YFlagWholeWindowMode))
    {
        YLockGuard hold(YPaintingLock());
        Window->PaintingInfo.Pending = true;
        return;
    }
    YRect clipped = rect.Intersect(VisibleArea);
    MarkInvalidForRenderer(clipped);
    // The pending rectangle is stored with exclusive right and bottom edges, and
    // FlushInvalidRegion subtracts 1 again. For example, clipped {0,0,9,9} with WindowOffset (5,5)
    // becomes {5,5,15,15} and is flushed as {5,5,14,14}.
    YRect moved{clipped.x1 + WindowOffset.x, clipped.y1 + WindowOffset.y, clipped.x2 + WindowOffset.x + 1,
                clipped.y2 + WindowOffset.y + 1};
    YLockGuard hold(YPaintingLock());
    YPaintingInfo& info = Window->PaintingInfo;
    // The first invalidation after a flush replaces the rectangle, and so does one that finds
    // PendingRect empty. Otherwise the two are united, and an empty new rectangle leaves the
    // pending one unchanged.
    if (!info.Pending)
    {
        info.Pending = true;
        info.PendingRect = moved;
    }
    else if (info.PendingRect.IsEmpty())
    {
        info.PendingRect = moved;
    }
    else if (!moved.IsEmpty())
    {
        info.PendingRect = YUniteRects(info.PendingRect, moved);
    }
}

// Returns false for an empty rectangle, in whole-window mode, or when the window has no renderer.
// Otherwise it returns the renderer's own answer. The renderer is the window's, but the control
// passed to it is this one.
bool YControl::MarkInvalidForRenderer(const YRect& rect)
{
    if (rect.IsEmpty() || Window->GetFlag(YFlagWholeWindowMode))
        return false;
    YLockGuard hold(YPaintingLock());
    return Window->Renderer && Window->Renderer->MarkInvalid(this, rect);
}

void YControl::MarkAllInvalidForRenderer()
{
    YTreeLockGuard hold(this, false);
    YSize size = GetEffectiveSize();
    // The inclusive rectangle of the effective size, so a size of 100x50 gives {0,0,99,49}.
    MarkInvalidForRenderer({0, 0, size.x - 1, size.y - 1});
}

void YControl::ReleasePaintBuffers()
{
    YTreeLockGuard hold(this, true);
    YWindowSystem* system = GetSystem();
    // Buffers are released only for a native window that the window system reports as not visible.
    if (!IsWindow() || !GetFlag(YFlagNativeWindow) || !system || system->IsVisible(this))
        return;
    {
        // The lock covers only FreeAll. Its scope ends before MarkAllInvalidForRenderer, which
        // takes the painting lock itself.
        YLockGuard paint(YPaintingLock());
        if (Renderer)
            Renderer->FreeAll();
    }
    // The next paint covers the whole window, so every picture is made again.
    MarkAllInvalidForRenderer();
    system->ReleasePaintBuffers(this);
}

void YControl::SetRenderer(std::unique_ptr<YRenderer> renderer)
{
    // The previous renderer is moved into `old` and destroyed when the function returns, after the
    // painting lock has been released.
    std::unique_ptr<YRenderer> old;
    {
        YLockGuard hold(YPaintingLock());
        old = std::move(Renderer);
        Renderer = std::move(renderer);
        if (Renderer)
            Renderer->SetControl(this);
    }
}

void YControl::SetToWindowRenderer(bool backBuffer)
{
    YTreeLockGuard hold(this, true);
    // SetRenderer is called before the lock is taken, because it takes the painting lock itself.
    SetRenderer(std::make_unique<YRenderer_ToWindow>());
    YLockGuard lock(YPaintingLock());
    // Without a back buffer the control switches to whole-window mode, where invalidations only
    // set Pending and the whole visible area is rendered.
    SetFlag(YFlagWholeWindowMode, !backBuffer);
}

// Runs on the window control; UpdateWindow calls it through Window. It clears Pending, turns the
// exclusive pending rectangle back into an inclusive one for the window system, and resets it to
// empty.
void YControl::FlushInvalidRegion()
{
    YWindowSystem* system = GetSystem();
    if (!system || !GetFlag(YFlagNativeWindow))
        return;
    YLockGuard hold(YPaintingLock());
    if (!PaintingInfo.Pending)
        return;
    PaintingInfo.Pending = false;
    if (GetFlag(YFlagWholeWindowMode))
    {
        YSize size = GetEffectiveSize();
        system->Invalidate(this, {0, 0, size.x - 1, size.y - 1});
    }
    else
    {
        YRect pending = PaintingInfo.PendingRect;
        system->Invalidate(this, {pending.x1, pending.y1, pending.x2 - 1, pending.y2 - 1});
        // {0,0,-1,-1} is the empty rectangle used throughout these files.
        PaintingInfo.PendingRect = {0, 0, -1, -1};
    }
}

void YControl::UpdateWindow()
{
    YTreeLockGuard hold(this, false);
    YWindowSystem* system = GetSystem();
    if (!system || !Window->GetFlag(YFlagPrepared) || !Window->GetFlag(YFlagNativeWindow))
        return;
    // The pending area is flushed first so that the window system's update includes it.
    Window->FlushInvalidRegion();
    system->UpdateWindow(Window);
}

void YControl::PerformPaintDispatch()
{
    try
    {
        // The paint region is collected before PaintTree, which reads the NeedsPaint and PaintRect
        // values it leaves behind. In whole-window mode there is nothing to collect.
        if (!GetFlag(YFlagWholeWindowMode))
            CollectPaintRegion(nullptr);
        PaintTree();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YControl::PerformPaintDispatch"));
    }
}

// Turns HasInvalid and InvalidRect into NeedsPaint and PaintRect, adding the part of the parent's
// paint area given in local coordinates. It then recurses into children and caption parts. For
// example, a child at (10,20) whose rectangle in the parent is {10,20,59,69}, with parent paint
// area {0,0,49,49}, receives the local area {0,0,39,29}.
void YControl::CollectPaintRegion(const YRect* given)
{
    if (Window->GetFlag(YFlagWholeWindowMode))
        return;
    YTreeLockGuard hold(this, false);
    YRect paint;
    {
        YLockGuard lock(YPaintingLock());
        PaintingInfo.NeedsPaint = PaintingInfo.HasInvalid;
        PaintingInfo.PaintRect = PaintingInfo.InvalidRect;
        if (given)
        {
            PaintingInfo.NeedsPaint = true;
            if (PaintingInfo.PaintRect.IsEmpty())
                PaintingInfo.PaintRect = *given;
            else if (!given->IsEmpty())
                PaintingInfo.PaintRect = YUniteRects(PaintingInfo.PaintRect, *given);
        }
        paint = PaintingInfo.PaintRect;
    }
    for (const auto* list : {&Children, &CaptionParts})
        for (YControl* child : *list)
        {
            // A hidden child's paint and invalid state is cleared, but its own children are not
            // visited.
            if (!child->IsVisible())
            {
                YLockGuard lock(YPaintingLock());
                child->PaintingInfo.NeedsPaint = false;
                child->PaintingInfo.HasInvalid = false;
                child->PaintingInfo.InvalidRect = {0, 0, -1, -1};
                continue;
            }
            YRect common = child->GetRectInParent().Intersect(paint);
            if (common.IsEmpty() || paint.IsEmpty())
            {
                // A child outside the paint area still recurses with no given area, so that its
                // own invalid rectangle is converted.
                child->CollectPaintRegion(nullptr);
            }
            else
            {
                YSize position = child->GetPosition();
                YRect local = common.Offset({-position.x, -position.y});
                child->CollectPaintRegion(&local);
            }
        }
    // This control's invalid state is cleared only after all children are processed, so the next
    // pass starts empty.
    YLockGuard lock(YPaintingLock());
    PaintingInfo.HasInvalid = false;
    PaintingInfo.InvalidRect = {0, 0, -1, -1};
}

// Paints the parent before its children and the children before the caption parts, so later ones
// draw over earlier ones. A hidden control skips its whole subtree. Outside whole-window mode only
// the collected PaintRect within VisibleArea is rendered.
void YControl::PaintTree()
{
    if (!IsVisible())
        return;
    YStyle* style = GetStyle();
    style->PrepareControl(this);
    // The transparency flag as PrepareControl left it is saved here and restored after rendering,
    // so a change made during Render does not persist.
    SetFlag(YFlagSavedTransparency, GetFlag(YFlagTransparent));
    YRenderer* renderer = Window->Renderer.get();
    if (renderer)
    {
        if (Window->GetFlag(YFlagWholeWindowMode))
        {
            if (!VisibleArea.IsEmpty())
                renderer->Render(this, VisibleArea);
        }
        else if (PaintingInfo.NeedsPaint)
        {
            YRect clip = VisibleArea.Intersect(PaintingInfo.PaintRect);
            if (!clip.IsEmpty())
                renderer->Render(this, clip);
        }
    }
    SetFlag(YFlagTransparent, GetFlag(YFlagSavedTransparency));
    for (YControl* child : Children)
        child->PaintTree();
    // The caption's buttons over the caption band.
    for (YControl* part : CaptionParts)
        part->PaintTree();
}

// Builds a bit mask: 1 enabled, 2 focused, 4 hover highlight, 8 pressed. An enabled, focused
// control held down with the left button and showing its pressed state gives 1|2|8 = 11.
uint8_t YControl::GetVisualState()
{
    uint8_t state = 0;
    if (IsEnabled())
        state |= 1;
    // A pen or a finger leaves no pointer resting over a control: no highlight in tablet mode.
    if (GetFlag(YFlagHighlightOnHover) && GetFlag(YFlagMouseOver) && !YTabletMode::IsEnabled())
        state |= 4;
    if (Window->Focused == this)
        state |= 2;
    if (GetFlag(YFlagShowPressedState) && GetFlag(YFlagLeftHeld))
        state |= 8;
    return state;
}

bool YControl::PaintBackground(YDrawer& drawer)
{
    // A window with a background bitmap copies it at full size from (0,0) and reports the
    // background as painted. Otherwise the style decides.
    if (IsWindow() && BackgroundBitmap)
    {
        drawer.BitBlt({0, 0, BackgroundBitmap->GetWidth() - 1, BackgroundBitmap->GetHeight() - 1}, BackgroundBitmap,
                      {0, 0}, 255, YColorOp::Copy);
        return true;
    }
    return GetStyle()->PaintBackground(this, drawer);
}
