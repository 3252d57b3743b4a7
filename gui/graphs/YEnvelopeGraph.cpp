/*
 * Lets the user edit an envelope of points in a graph editor. The graph maps between values and
 * pixels with a transform computed from the editor's view. Mouse and key messages are hit-tested
 * against points, curvature handles, smoothing handles and segments, in that order, and become
 * drags, column drawing, band selection or a context menu. Point edits take the guard on Lock,
 * while painting copies the envelope under it and works on the copy. Changes are reported through
 * OnChange and OnEdit, either at once or held until the button is released when NotifyAtOnce is
 * clear.
 */
#include "gui/graphs/YEnvelopeGraph.h"

#include "foundation/core/YException.h"
#include "foundation/text/YUnitTexts.h"
#include "foundation/threads/YSynchronizer.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/content/YContent.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "graphics/drawing/YPen.h"
#include "foundation/threads/YLockGuard.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindows.h"
#include "streams/xml/YXMLStoreContext.h"
#include "gui/graphs/YEnvelopeGraphMenu.h"
#include "gui/graphs/YGraphEditor.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Rounds halves upward: 2.5 gives 3 and -2.5 gives -2.
int EnvelopeRound(double value)
{
    return int(std::floor(value + 0.5));
}

// The wheel's steps: whole notches, or one step for a finer delta.
int EnvelopeWheelSteps(int delta)
{
    // A wheel notch is 120: 240 gives 2 and -360 gives -3. A smaller delta such as 40 gives 1 step
    // in its direction, and 0 gives 0.
    return std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
}
} // namespace

// A null lock makes the guard do nothing. A lock that fails throws, and the guard then holds
// nothing.
YEnvelopeGraph::Guard::Guard(YSynchronizer* lock) : Held(lock)
{
    if (Held != nullptr && Held->Lock(-1) != 0)
    {
        Held = nullptr;
        throw YException("Could not acquire lock.");
    }
}

YEnvelopeGraph::Guard::~Guard()
{
    if (Held != nullptr)
        Held->Unlock();
}

// Starts on an owned empty envelope, so Envelope is non-null until SetEnvelope is given another.
YEnvelopeGraph::YEnvelopeGraph() : Envelope(new YEnvelope())
{
    SetFlag(Filled);
    SetFlag(NotifyAtOnce);
    SetFlag(OwnsEnvelopeBit);
    ColorIndex = 1;
}

YEnvelopeGraph::~YEnvelopeGraph()
{
    // The menu works on the envelope: it goes first.
    CloseMenu();
    Unregister();
    if (GetFlag(OwnsEnvelopeBit))
        delete Envelope;
}

void YEnvelopeGraph::CreateOwnEnvelope()
{
    SetEnvelope(new YEnvelope(), true);
}

void YEnvelopeGraph::OnPresetLoaded()
{
    NotifyChange();
    if (YGraphEditor* editor = GetOwner())
        editor->Invalidate();
}

// A null envelope is replaced by an owned empty one. Passing the current envelope keeps it and
// only changes its ownership flag.
void YEnvelopeGraph::SetEnvelope(YEnvelope* envelope, bool owned)
{
    if (envelope == nullptr)
    {
        envelope = new YEnvelope();
        owned = true;
    }
    // The menu refers to the old envelope's points, so it is closed before they can be deleted.
    if (Envelope != envelope)
        CloseMenu();
    if (GetFlag(OwnsEnvelopeBit) && Envelope != envelope)
        delete Envelope;
    Envelope = envelope;
    SetFlag(OwnsEnvelopeBit, owned);
    // The drag state, Edited, PointA and PointB refer to the old envelope's points and are
    // cleared.
    SetFlag(Dragging, false);
    Edited = -1;
    PointA = PointB = nullptr;
}

void YEnvelopeGraph::GetRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum)
{
    if (Envelope == nullptr)
        return YGraph::GetRange(xMinimum, xMaximum, yMinimum, yMaximum);
    xMinimum = Envelope->MinX;
    xMaximum = Envelope->MaxX;
    yMinimum = Envelope->MinY;
    yMaximum = Envelope->MaxY;
}

// Maps the visible part of the envelope onto the graph area: PixelToX computes (px − Left) /
// XScale − XOffset. For a range of 0 to 1, a view of 0 to 1 and an area from 10 to 210, XScale is
// 200, so pixel 110 is value 0.5.
void YEnvelopeGraph::ComputeTransform(YGraphEditor& editor)
{
    if (Envelope == nullptr)
        return;
    const YRect& area = editor.GetGraphArea();
    const double minX = Envelope->MinX, maxX = Envelope->MaxX, minY = Envelope->MinY, maxY = Envelope->MaxY;
    const double xs = minX + (maxX - minX) * editor.XView.Start;
    const double w = (maxX - minX) * editor.XView.End + minX - xs;
    XOffset = -xs;
    // An empty visible width gives a scale of 0, which the pixel-to-value conversions turn into a
    // value of 0.
    XScale = w != 0 ? (area.x2 - area.x1) / w : 0;
    Left = area.x1;
    const double ys = minY + (maxY - minY) * editor.YView.Start;
    const double h = (maxY - minY) * editor.YView.End + minY - ys;
    YOffset = -ys;
    // y1 − y2 is negative, so higher values are drawn higher up, measured from the area's bottom
    // edge.
    YScale = h != 0 ? (area.y1 - area.y2) / h : 0;
    Bottom = area.y2;
}

void YEnvelopeGraph::UpdateTransform(YGraphEditor& editor)
{
    ComputeTransform(editor);
    UpdateGridOverrides(editor);
}

void YEnvelopeGraph::UpdateGridOverrides(YGraphEditor& editor)
{
    // An editor without a data lock borrows this graph's own lock. Detach takes it back.
    if (editor.DataLock == nullptr)
        editor.DataLock = &OwnLock;
    YLockGuard hold(editor.DataLock);
    // N units are N grid positions: the editor draws and snaps to no subdivisions between them.
    const auto apply = [](YAxisRendererList& units, YAxisRenderer*& renderer, int& subdivisions, int& saved, int count)
    {
        const bool shown = renderer == &units;
        // A unit count from 3 to 100 shows integer labels 1 to count and forces one subdivision.
        // The editor's own subdivision count is saved only when these units were not already
        // shown, so repeated calls keep the first value.
        if (count >= 3 && count <= 100)
        {
            units.AddIntegerItems(1, count, 1);
            renderer = &units;
            if (!shown)
            {
                saved = subdivisions;
                subdivisions = 1;
            }
        }
        else
        {
            // Any override renderer is cleared here. The saved subdivisions come back only if this
            // graph's units were showing.
            renderer = nullptr;
            if (shown)
                subdivisions = saved;
        }
    };
    apply(XUnits, editor.XOverrideRenderer, editor.XSubdivisions, SavedXSubdivisions,
          Envelope != nullptr ? Envelope->OverrideUnitsX : 0);
    apply(YUnits, editor.YOverrideRenderer, editor.YSubdivisions, SavedYSubdivisions,
          Envelope != nullptr ? Envelope->OverrideUnitsY : 0);
}

// Undoes only what this graph installed, leaving other graphs' overrides in place.
void YEnvelopeGraph::Detach(YGraphEditor& editor)
{
    if (editor.XOverrideRenderer == &XUnits)
    {
        editor.XOverrideRenderer = nullptr;
        editor.XSubdivisions = SavedXSubdivisions;
    }
    if (editor.YOverrideRenderer == &YUnits)
    {
        editor.YOverrideRenderer = nullptr;
        editor.YSubdivisions = SavedYSubdivisions;
    }
    if (editor.DataLock == &OwnLock)
        editor.DataLock = nullptr;
}

// Rounds through the snapped value, so the result is the pixel column of the nearest grid
// position.
int YEnvelopeGraph::SnapPixelX(YGraphEditor& editor, int px) const
{
    return EnvelopeRound(XToPixel(PixelToX(editor, px, true)));
}

// Snapping works on the range normalised to 0 to 1. With a range of 0 to 10 and x = 3.7, SnapX
// gets 0.37, and a result of 0.4 gives back 4.
double YEnvelopeGraph::PixelToX(YGraphEditor& editor, double px, bool snap) const
{
    double x = XScale != 0 ? (px - Left) / XScale - XOffset : 0;
    if (snap && Envelope != nullptr && Envelope->MaxX != Envelope->MinX)
    {
        const double span = Envelope->MaxX - Envelope->MinX;
        x = Envelope->MinX + span * editor.SnapX((x - Envelope->MinX) / span);
    }
    return x;
}

double YEnvelopeGraph::PixelToY(YGraphEditor& editor, double py, bool snap) const
{
    double y = YScale != 0 ? (py - Bottom) / YScale - YOffset : 0;
    if (snap && Envelope != nullptr && Envelope->MaxY != Envelope->MinY)
    {
        const double span = Envelope->MaxY - Envelope->MinY;
        y = Envelope->MinY + span * editor.SnapY((y - Envelope->MinY) / span);
    }
    return y;
}

// Both events are executed synchronously, OnChange first.
void YEnvelopeGraph::NotifyChange()
{
    YOnNotifyParams params;
    params.sender = this;
    OnChange.Execute(params);
    OnEdit.Execute(params);
}

// With NotifyAtOnce set, listeners hear every call whatever the argument. Otherwise the pending
// flag is set or cleared, and button release reports it.
void YEnvelopeGraph::MarkChanged(bool changed)
{
    if (GetFlag(NotifyAtOnce))
        NotifyChange();
    else
        SetFlag(ChangePending, changed);
}

void YEnvelopeGraph::Rebuild()
{
    if (Envelope == nullptr)
        return;
    try
    {
        Computer.Compute(*Envelope);
    }
    catch (const YException&)
    {
        // An unknown segment type: the computer is a constant 0.
    }
}

// A point fixed on one axis can still be dragged along the other. A point fixed on both axes, or
// locked, cannot be grabbed.
bool YEnvelopeGraph::Grabbable(const YEnvelopePoint& point) const
{
    const bool bothFixed = (point.Flags & YEnvelopePoint::FixedX) && (point.Flags & YEnvelopePoint::FixedY);
    return !bothFixed && !(point.Flags & YEnvelopePoint::Locked);
}

// Unlike grabbing, fixing either axis alone already protects a point from removal.
bool YEnvelopeGraph::Removable(const YEnvelopePoint& point)
{
    return !(point.Flags & (YEnvelopePoint::FixedX | YEnvelopePoint::FixedY | YEnvelopePoint::Locked));
}

// For these types the handle sits at the position stored in c and cx. For other types it lies on
// the computed curve.
bool YEnvelopeGraph::HasPositionedHandle(int type)
{
    return type == YPointFree1 || type == YPointStairs || type == YPointPulses || type == YPointSaw ||
           type == YPointTriangles || type == YPointSines;
}

// Finds a point by address. Validate or removal can move points, so a stored pointer is turned
// back into an index this way, with −1 when it is gone.
int YEnvelopeGraph::IndexOf(const YEnvelopePoint* point) const
{
    for (int i = 0; Envelope != nullptr && i < Envelope->GetCount(); ++i)
        if (&(*Envelope)[i] == point)
            return i;
    return -1;
}

int YEnvelopeGraph::HitPoint(int x, int y)
{
    Guard hold(Lock);
    for (int i = 0; Envelope != nullptr && i < Envelope->GetCount(); ++i)
    {
        const YEnvelopePoint& p = (*Envelope)[i];
        // Hits within 5 pixels on each axis. Where points overlap, the lowest index wins.
        if (std::abs(int(XToPixel(p.x)) - x) <= 5 && std::abs(int(YToPixel(p.y)) - y) <= 5)
            return i;
    }
    return -1;
}

// Needs points i and i + 1. For a positioned handle, c = −1 puts it at p, 0 at the middle and 1 at
// q: with p.y = 0, q.y = 1 and c = 0.5, hy = 0.75.
void YEnvelopeGraph::GetCurvatureHandle(int i, double& hx, double& hy)
{
    Guard hold(Lock);
    const YEnvelopePoint& p = (*Envelope)[i];
    const YEnvelopePoint& q = (*Envelope)[i + 1];
    if (HasPositionedHandle(p.Type))
    {
        hx = ((1 - p.cx) * p.x + (1 + p.cx) * q.x) / 2;
        hy = ((1 - p.c) * p.y + (1 + p.c) * q.y) / 2;
        return;
    }
    // A nearly vertical segment has no curve to sample in between, so the handle sits halfway up
    // it.
    if (std::fabs(p.x - q.x) < 1e-5)
    {
        hx = p.x;
        hy = (p.y + q.y) / 2;
        return;
    }
    // Other types take the handle from the curve itself at the middle of the segment, rebuilt on
    // each call.
    hx = (p.x + q.x) / 2;
    Rebuild();
    Computer.Rewind(hx);
    hy = Computer.GetValue(hx);
}

// A 4-pixel box, tested only on segments whose type has a curvature handle.
int YEnvelopeGraph::HitCurvatureHandle(int x, int y)
{
    Guard hold(Lock);
    for (int i = 0; Envelope != nullptr && i + 1 < Envelope->GetCount(); ++i)
    {
        if (!HasCurvatureHandle((*Envelope)[i].Type))
            continue;
        double hx = 0, hy = 0;
        GetCurvatureHandle(i, hx, hy);
        if (std::abs(int(XToPixel(hx)) - x) <= 4 && std::abs(int(YToPixel(hy)) - y) <= 4)
            return i;
    }
    return -1;
}

int YEnvelopeGraph::HitSmoothingHandle(int x, int y, bool& leftSide)
{
    Guard hold(Lock);
    if (Envelope == nullptr || Envelope->GetCount() < 2)
        return -1;
    for (int i = 0; i < Envelope->GetCount(); ++i)
    {
        const YEnvelopePoint& p = (*Envelope)[i];
        const int px = int(XToPixel(p.x));
        // Only points within 5 rows of the cursor qualify. The hit then spans 8 pixels around the
        // point or the whole drawn smoothing range, and leftSide tells which half was taken.
        if (std::abs(int(YToPixel(p.y)) - y) > 5)
            continue;
        double from = 0, to = 0;
        Envelope->GetSmoothingRange(i, from, to);
        if (std::abs(px - x) <= 8 || (x >= int(XToPixel(from)) && x <= int(XToPixel(to))))
        {
            leftSide = x < px;
            return i;
        }
    }
    return -1;
}

int YEnvelopeGraph::HitSegment(int x, int y)
{
    Guard hold(Lock);
    if (Envelope == nullptr || Envelope->GetCount() < 2)
        return -1;
    // The cursor's column is turned into a value without snapping, and the curve is evaluated
    // there.
    const double vx = XScale != 0 ? (x - Left) / XScale - XOffset : 0;
    Rebuild();
    Computer.Rewind(vx);
    const double value = Computer.GetValue(vx);
    if (std::abs(YToPixel(value) - y) > 2)
        return -1;
    // The segment is the one starting at the last point at or left of the cursor. Before the first
    // point or after the last there is none.
    int last = -1;
    for (int i = 0; i < Envelope->GetCount(); ++i)
        if ((*Envelope)[i].x <= vx)
            last = i;
    return last >= 0 && last + 1 < Envelope->GetCount() ? last : -1;
}

// Appends after whatever the list holds. Without any selected point, all points are appended
// instead.
void YEnvelopeGraph::CollectSelection(std::vector<YEnvelopePoint*>& list)
{
    Guard hold(Lock);
    const size_t first = list.size();
    for (int i = 0; Envelope != nullptr && i < Envelope->GetCount(); ++i)
        if ((*Envelope)[i].Flags & YEnvelopePoint::Selected)
            list.push_back(&(*Envelope)[i]);
    if (list.size() == first)
        for (int i = 0; Envelope != nullptr && i < Envelope->GetCount(); ++i)
            list.push_back(&(*Envelope)[i]);
}

void YEnvelopeGraph::ShowMenuAt(YGraphEditor& editor, int x, int y)
{
    std::vector<YEnvelopePoint*> list;
    bool insert = true;
    {
        Guard hold(Lock);
        bool leftSide = false;
        int selected = 0;
        for (int i = 0; i < Envelope->GetCount(); ++i)
            selected += ((*Envelope)[i].Flags & YEnvelopePoint::Selected) != 0;
        int hit = -1;
        // Hits follow the same order as a left press: point, curvature or smoothing handle,
        // segment, then the selection. Only a point hit turns insert off. A selected point among
        // two or more selected brings the whole selection.
        if (Envelope->DrawingMode)
            CollectSelection(list);
        else if ((hit = HitPoint(x, y)) >= 0)
        {
            insert = false;
            if (((*Envelope)[hit].Flags & YEnvelopePoint::Selected) && selected >= 2)
                CollectSelection(list);
            else
                list.push_back(&(*Envelope)[hit]);
        }
        else if ((hit = HitCurvatureHandle(x, y)) >= 0 || (hit = HitSmoothingHandle(x, y, leftSide)) >= 0)
            list.push_back(&(*Envelope)[hit]);
        else if ((hit = HitSegment(x, y)) >= 0)
        {
            list.push_back(&(*Envelope)[hit]);
            list.push_back(&(*Envelope)[hit + 1]);
        }
        else
            CollectSelection(list);
    }
    // Shown without a modal loop (a host's loop goes on) and kept until the next one or the graph
    // goes; its closing button's action comes with its close.
    CloseMenu();
    // The lock is released before the menu is built, so the menu's own work on the envelope does
    // not run under this scope's guard.
    Menu = std::make_unique<YEnvelopeGraphMenu>(editor, *this, YSize{x, y}, list, insert);
    Menu->ExecuteMenu();
}

void YEnvelopeGraph::CloseMenu()
{
    Menu.reset();
}

void YEnvelopeGraph::InsertPointAt(YGraphEditor& editor, int x, int y, int direction)
{
    // A full envelope ends any drag without inserting.
    if (Envelope == nullptr || Envelope->GetCount() >= MaxPoints)
    {
        SetFlag(Dragging, false);
        return;
    }
    {
        Guard hold(Lock);
        // The position is snapped per axis as the envelope's grid settings ask.
        YEnvelopePoint point(PixelToX(editor, x, Envelope->SnapToGridX != 0),
                             PixelToY(editor, y, Envelope->SnapToGridY != 0));
        // The point goes after every point with an equal or smaller x.
        int index = 0;
        while (index < Envelope->GetCount() && (*Envelope)[index].x <= point.x)
            ++index;
        if (Envelope->GetCount() > 0)
        {
            const YEnvelopePoint& neighbour = (*Envelope)[index > 0 ? index - 1 : 0];
            point.Type = neighbour.Type;
            point.SmoothingType = neighbour.SmoothingType;
            // Type and smoothing come from the point before it, or from the first point when it
            // goes at the start. Of that point's flags, only the side lock and proportional flags
            // are carried over.
            point.Flags = uint8_t(neighbour.Flags & (YEnvelopePoint::LockSides | YEnvelopePoint::Proportional));
        }
        YEnvelopePoint* inserted = &Envelope->InsertPoint(index, point);
        Envelope->Validate();
        // Validate may reorder or drop points, so the new point is found again by address.
        const int i = IndexOf(inserted);
        Edited = i;
        if (i < 0)
        {
            SetFlag(Dragging, false);
            return;
        }
        // A neighbour on the straight line drawn towards the new point is not needed.
        const int count = Envelope->GetCount();
        auto row = [this](const YEnvelopePoint& p) { return YToPixel(p.y); };
        auto column = [this](const YEnvelopePoint& p) { return XToPixel(p.x); };
        // Direction is previousX − x: negative while drawing rightwards, when the two points to
        // the left are checked. If the middle one lies within half a pixel of the line from the
        // outer one to the cursor, it is dropped. For example, outer (10, 50), cursor (30, 70) and
        // middle (20, 60) give 60 − 60 = 0.
        if (direction < 0 && i >= 2)
        {
            const YEnvelopePoint& p = (*Envelope)[i - 1];
            const YEnvelopePoint& q = (*Envelope)[i - 2];
            if (x != column(q) &&
                std::fabs(row(q) + (y - row(q)) * (column(p) - column(q)) / (x - column(q)) - row(p)) < 0.5)
            {
                Envelope->RemovePoint(i - 1);
                // Removing the point before it shifts the new point down by one.
                Edited = i - 1;
            }
        }
        else if (direction > 0 && i < count - 2)
        {
            const YEnvelopePoint& p = (*Envelope)[i + 1];
            const YEnvelopePoint& q = (*Envelope)[i + 2];
            // The same test mirrored for a leftward stroke, using the two points to the right. A
            // removal there leaves the new point's index unchanged.
            if (column(q) != x && std::fabs(y + (row(q) - y) * (column(p) - x) / (column(q) - x) - row(p)) < 0.5)
                Envelope->RemovePoint(i + 1);
        }
    }
    editor.Invalidate();
    MarkChanged(true);
}

bool YEnvelopeGraph::RemovePointAt(YGraphEditor& editor, int x, int y)
{
    // Never goes below MinPoints. A point that is fixed on either axis or locked is also kept.
    if (Envelope == nullptr || Envelope->GetCount() <= MinPoints)
        return false;
    {
        Guard hold(Lock);
        Edited = HitPoint(x, y);
        if (Edited < 0 || !Removable((*Envelope)[Edited]))
            return false;
        Envelope->RemovePoint(Edited);
        Edited = -1;
    }
    // The point is removed under the lock, listeners are told, and then the envelope is validated
    // under a second lock.
    MarkChanged(true);
    {
        Guard hold(Lock);
        Envelope->Validate();
    }
    editor.Invalidate();
    return true;
}

// Covers the columns crossed since the last event plus 3 on the cursor's side. From 10 to 20 gives
// 11 to 23, staying at 20 gives 17 to 23, and from 30 to 20 gives 17 to 29.
void YEnvelopeGraph::SweptColumns(YGraphEditor& editor, int x, int previousX, int& from, int& to, bool snap)
{
    if (previousX < x)
    {
        from = previousX + 1;
        to = x + 3;
    }
    else if (previousX == x)
    {
        from = x - 3;
        to = x + 3;
    }
    else
    {
        from = x - 3;
        to = previousX - 1;
    }
    // With snapping, the span is widened one column past the snapped ends, so it reaches the grid
    // points.
    if (snap)
    {
        from = SnapPixelX(editor, from) - 1;
        to = SnapPixelX(editor, to) + 1;
    }
    // The span never leaves the envelope's own pixel extent.
    const int low = EnvelopeRound(XToPixel(Envelope->MinX)), high = EnvelopeRound(XToPixel(Envelope->MaxX));
    from = std::clamp(from, low, high);
    to = std::clamp(to, low, high);
}

void YEnvelopeGraph::DrawColumns(YGraphEditor& editor, int x, int y, int previousX)
{
    if (Envelope == nullptr)
        return;
    bool kept = false;
    {
        Guard hold(Lock);
        const bool snapX = Envelope->SnapToGridX != 0;
        int from = 0, to = 0;
        SweptColumns(editor, x, previousX, from, to, snapX);
        const double value = PixelToY(editor, y, Envelope->SnapToGridY != 0);
        for (int i = 0; i < Envelope->GetCount();)
        {
            YEnvelopePoint& p = (*Envelope)[i];
            const int column = int(XToPixel(p.x));
            if (column < from || column > to)
            {
                ++i;
                continue;
            }
            // Without X snapping, removable points in the span are deleted. With it they are kept
            // and moved, so drawing on a grid reshapes the grid points.
            if (!snapX && Removable(p))
            {
                Envelope->RemovePoint(i);
                continue;
            }
            kept = true;
            // Kept points take the drawn value unless their Y is fixed or they are locked.
            if (!(p.Flags & YEnvelopePoint::FixedY) && !(p.Flags & YEnvelopePoint::Locked))
                p.y = value;
            ++i;
        }
        Envelope->Validate();
        Envelope->RemoveDuplicates();
    }
    MarkChanged(true);
    editor.Invalidate();
    // When nothing was kept in the span, one new point is inserted at the cursor. The direction
    // passed lets it drop a collinear neighbour.
    if (!kept && Envelope->GetCount() < MaxPoints)
        InsertPointAt(editor, x, y, previousX - x);
}

void YEnvelopeGraph::EraseColumns(YGraphEditor& editor, int x, int previousX)
{
    if (Envelope == nullptr)
        return;
    {
        Guard hold(Lock);
        int from = 0, to = 0;
        SweptColumns(editor, x, previousX, from, to, false);
        for (int i = 0; i < Envelope->GetCount();)
        {
            const YEnvelopePoint& p = (*Envelope)[i];
            const int column = int(XToPixel(p.x));
            // Points that are fixed on either axis or locked survive erasing. Each removal marks
            // the change.
            if (column >= from && column <= to && Removable(p))
            {
                Envelope->RemovePoint(i);
                MarkChanged(true);
                continue;
            }
            ++i;
        }
        Envelope->Validate();
    }
    editor.Invalidate();
}

// Runs under the caller's guard. Moves one point, or all selected points when the drag started on
// a point of a selection.
void YEnvelopeGraph::MovePoints(YGraphEditor& editor, int x, int y, bool fine)
{
    if (Edited < 0 || Edited >= Envelope->GetCount())
        return;
    YEnvelopePoint* anchor = &(*Envelope)[Edited];
    if (!Grabbable(*anchor))
        return;
    std::vector<YEnvelopePoint*> moved;
    if (EditMode == MoveSelection)
    {
        for (int i = 0; i < Envelope->GetCount(); ++i)
            if ((*Envelope)[i].Flags & YEnvelopePoint::Selected)
                moved.push_back(&(*Envelope)[i]);
    }
    else
        moved.push_back(anchor);
    const double minX = Envelope->MinX, maxX = Envelope->MaxX, minY = Envelope->MinY, maxY = Envelope->MaxY;
    auto shift = [&moved](double delta, bool alongX)
    {
        const uint8_t skip =
            uint8_t((alongX ? YEnvelopePoint::FixedX : YEnvelopePoint::FixedY) | YEnvelopePoint::Locked);
        for (YEnvelopePoint* p : moved)
            if (!(p->Flags & skip))
                (alongX ? p->x : p->y) += delta;
    };
    if (!(anchor->Flags & YEnvelopePoint::FixedX))
    {
        // Fine moves go by mouse travel, 1/10000 of the range per pixel: 5 pixels over a range of
        // 0 to 1 give 0.0005. Otherwise the anchor goes to the snapped cursor position.
        double dx = fine ? (maxX - minX) * (x - Last.x) * 0.0001 : 0;
        if (!fine)
        {
            const double target = PixelToX(editor, x, Envelope->SnapToGridX != 0);
            if (EditMode == MovePoint)
                dx = target - anchor->x;
            else
                dx = target - anchor->x;
        }
        // The clamp keeps only the anchor inside the range. The other moved points shift by the
        // same delta without a clamp of their own.
        dx = std::clamp(anchor->x + dx, minX, maxX) - anchor->x;
        shift(dx, true);
    }
    if (!(anchor->Flags & YEnvelopePoint::FixedY))
    {
        // Screen y grows downward, so a fine upward move (Last.y > y) raises the value.
        double dy =
            fine ? (maxY - minY) * (Last.y - y) * 0.0001 : PixelToY(editor, y, Envelope->SnapToGridY != 0) - anchor->y;
        dy = std::clamp(anchor->y + dy, minY, maxY) - anchor->y;
        shift(dy, false);
    }
    Envelope->Validate();
    // Validate may reorder the points, so the anchor's index is found again.
    Edited = IndexOf(anchor);
}

void YEnvelopeGraph::DragCurvature(YGraphEditor& editor, int x, int y)
{
    if (Edited < 0 || Edited + 1 >= Envelope->GetCount())
        return;
    YEnvelopePoint& p = (*Envelope)[Edited];
    const YEnvelopePoint& q = (*Envelope)[Edited + 1];
    // For positioned handles the handle formula is inverted: with p.y = 0 and q.y = 1, a cursor at
    // 0.75 gives c = 2 × 0.75 − 1 = 0.5. Only YPointFree1 also takes its x from the cursor.
    if (HasPositionedHandle(p.Type))
    {
        // A flat or vertical segment has no room to place the handle in: that value stays.
        if (p.Type == YPointFree1 && std::fabs(q.x - p.x) > 1e-20)
            p.cx = 2 * (PixelToX(editor, x, false) - p.x) / (q.x - p.x) - 1;
        // Other types change c by 0.005 per pixel of vertical travel, with the sign chosen by
        // whether the segment rises.
        if (std::fabs(q.y - p.y) > 1e-20)
            p.c = 2 * (PixelToY(editor, y, false) - p.y) / (q.y - p.y) - 1;
    }
    else
        p.c += q.y > p.y ? 0.005 * (y - Last.y) : 0.005 * (Last.y - y);
    // Both values are kept in −1 to 1.
    p.cx = std::clamp(p.cx, -1.0, 1.0);
    p.c = std::clamp(p.c, -1.0, 1.0);
}

void YEnvelopeGraph::DragSmoothing(YGraphEditor& editor, int x)
{
    if (Edited < 0 || Edited >= Envelope->GetCount())
        return;
    YEnvelopePoint& p = (*Envelope)[Edited];
    double left = 0, right = 0;
    Envelope->GetSmoothingLimits(Edited, left, right);
    const double vx = PixelToX(editor, x, false);
    const bool lockSides = (p.Flags & YEnvelopePoint::LockSides) != 0;
    // A side without room keeps its size.
    if (EditMode == SmoothLeftDrag && std::fabs(left - p.x) > 1e-20)
    {
        // The size is the cursor's share of the distance to the limit: p.x = 2, a limit of 1 and
        // the cursor at 1.5 give 0.5. Locked sides copy it to the other side.
        p.SmoothX1 = std::clamp((vx - p.x) / (left - p.x), 0.0, 1.0);
        if (lockSides)
            p.SmoothX2 = p.SmoothX1;
    }
    else if (EditMode == SmoothRightDrag && std::fabs(right - p.x) > 1e-20)
    {
        p.SmoothX2 = std::clamp((vx - p.x) / (right - p.x), 0.0, 1.0);
        if (lockSides)
            p.SmoothX1 = p.SmoothX2;
    }
}

void YEnvelopeGraph::DragSegment(YGraphEditor& editor, int x, int y, bool fine)
{
    if (PointA == nullptr || PointB == nullptr)
        return;
    double dy = 0;
    // Fine drags move by mouse travel. Otherwise the segment is raised by the gap between the
    // snapped cursor value and the curve's current value there, so the curve under the cursor
    // follows it.
    if (fine)
        dy = (Envelope->MaxY - Envelope->MinY) * (Last.y - y) * 0.0001;
    else
    {
        const double at = PixelToX(editor, x, Envelope->SnapToGridX != 0);
        dy = PixelToY(editor, y, Envelope->SnapToGridY != 0) - Envelope->GetValue(at);
    }
    // Both ends move by the same amount, except any end that is fixed in Y or locked. No clamp is
    // applied here.
    for (YEnvelopePoint* p : {PointA, PointB})
        if (!(p->Flags & (YEnvelopePoint::FixedY | YEnvelopePoint::Locked)))
            p->y += dy;
    Envelope->Validate();
}

int YEnvelopeGraph::OnMessage(YGraphEditor& editor, YWindowMessage& message)
{
    if (Envelope == nullptr)
        return 0;
    // Messages carry window coordinates and are made relative to the editor. A return of 1 means
    // the graph handled the message.
    const YRect rect = editor.GetRectInWindow();
    const int x = message.x - rect.x1, y = message.y - rect.y1;
    const bool inside = x >= 0 && y >= 0 && x < rect.GetWidth() && y < rect.GetHeight();
    const bool ctrl = (message.modifiers & YModCommand) != 0;
    const bool shift = (message.modifiers & YModShift) != 0;
    switch (message.type)
    {
        case YMsgLeftDown:
        {
            // With NotifyAtOnce clear this drops any pending change. With it set, listeners are
            // notified here.
            MarkChanged(false);
            SetFlag(Dragging, false);
            if (!inside)
                return 0;
            // Ctrl or drawing mode draws a column at the press instead of starting a drag.
            if (ctrl || Envelope->DrawingMode)
            {
                DrawColumns(editor, x, y, x);
                Last = {x, y};
                return 1;
            }
            bool repaint = false;
            {
                Guard hold(Lock);
                SetFlag(Dragging);
                Last = {x, y};
                bool leftSide = false;
                int hit = HitPoint(x, y);
                int selected = 0;
                for (int i = 0; i < Envelope->GetCount(); ++i)
                    selected += ((*Envelope)[i].Flags & YEnvelopePoint::Selected) != 0;
                // The order decides overlaps: point, curvature handle, smoothing handle, segment,
                // and empty space last. Locked targets are passed over.
                if (hit >= 0 && Grabbable((*Envelope)[hit]))
                {
                    EditMode = ((*Envelope)[hit].Flags & YEnvelopePoint::Selected) && selected >= 2 ? MoveSelection
                                                                                                    : MovePoint;
                    Edited = hit;
                }
                else if ((hit = HitCurvatureHandle(x, y)) >= 0 && !((*Envelope)[hit].Flags & YEnvelopePoint::Locked))
                {
                    EditMode = CurvatureDrag;
                    Edited = hit;
                }
                else if ((hit = HitSmoothingHandle(x, y, leftSide)) >= 0 &&
                         !((*Envelope)[hit].Flags & YEnvelopePoint::Locked))
                {
                    EditMode = leftSide ? SmoothLeftDrag : SmoothRightDrag;
                    Edited = hit;
                }
                else if ((hit = HitSegment(x, y)) >= 0 && !((*Envelope)[hit].Flags & YEnvelopePoint::Locked) &&
                         !((*Envelope)[hit + 1].Flags & YEnvelopePoint::Locked))
                {
                    EditMode = SegmentDrag;
                    PointA = &(*Envelope)[hit];
                    PointB = &(*Envelope)[hit + 1];
                }
                else
                {
                    // The band starts as a zero-size box at the press. Without Shift the old
                    // selection is cleared first.
                    EditMode = BandSelect;
                    Band[0] = Band[2] = PixelToX(editor, x, false);
                    Band[1] = Band[3] = PixelToY(editor, y, false);
                    if (!shift)
                        for (int i = 0; i < Envelope->GetCount(); ++i)
                            (*Envelope)[i].Flags &= uint8_t(~YEnvelopePoint::Selected);
                    repaint = true;
                }
            }
            if (repaint)
                editor.Invalidate();
            return 1;
        }
        case YMsgRightDown:
            if (!ctrl)
                return 0;
            EraseColumns(editor, x, x);
            Last = {x, y};
            return 1;
        case YMsgMiddleDown:
            DrawColumns(editor, x, y, x);
            Last = {x, y};
            return 1;
        case YMsgLeftUp:
        {
            int handled = 0;
            if (GetFlag(Dragging))
            {
                SetFlag(Dragging, false);
                // On release the band replaces the selection, or adds to it with Shift. Points on
                // the edge count, thanks to the tiny tolerance.
                if (EditMode == BandSelect)
                {
                    Guard hold(Lock);
                    const double x0 = std::min(Band[0], Band[2]), x1 = std::max(Band[0], Band[2]);
                    const double y0 = std::min(Band[1], Band[3]), y1 = std::max(Band[1], Band[3]);
                    for (int i = 0; i < Envelope->GetCount(); ++i)
                    {
                        YEnvelopePoint& p = (*Envelope)[i];
                        if (!shift)
                            p.Flags &= uint8_t(~YEnvelopePoint::Selected);
                        if (x0 <= p.x + 1e-20 && p.x <= x1 + 1e-20 && y0 <= p.y + 1e-20 && p.y <= y1 + 1e-20)
                            p.Flags |= YEnvelopePoint::Selected;
                    }
                }
                editor.SetStatusText(YString(), YColor(255, 255, 255, 0));
                editor.Invalidate();
                handled = 1;
            }
            // A change held back during the drag is reported once, at release.
            if (GetFlag(ChangePending))
            {
                NotifyChange();
                handled = 1;
            }
            return handled;
        }
        // A plain right release opens the menu. With Ctrl or Shift it only flushes a pending
        // change, and a right release is still reported as handled.
        case YMsgRightUp:
            if (!ctrl && !shift)
            {
                ShowMenuAt(editor, x, y);
                return 1;
            }
            [[fallthrough]];
        case YMsgMiddleUp:
            if (!GetFlag(ChangePending))
                return message.type == YMsgRightUp ? 1 : 0;
            NotifyChange();
            return 1;
        case YMsgLeftDoubleClick:
        {
            if (!inside)
                return 0;
            // A double click on a removable point removes it. Otherwise it zeroes the handle under
            // the cursor, or clears the selection and inserts a point.
            if (RemovePointAt(editor, x, y))
                return 1;
            bool zeroed = false;
            {
                Guard hold(Lock);
                bool leftSide = false;
                int hit = HitCurvatureHandle(x, y);
                if (hit >= 0 && !((*Envelope)[hit].Flags & YEnvelopePoint::Locked))
                {
                    (*Envelope)[hit].c = (*Envelope)[hit].cx = 0;
                    zeroed = true;
                }
                else if ((hit = HitSmoothingHandle(x, y, leftSide)) >= 0 &&
                         !((*Envelope)[hit].Flags & YEnvelopePoint::Locked))
                {
                    (*Envelope)[hit].SmoothX1 = (*Envelope)[hit].SmoothX2 = 0;
                    zeroed = true;
                }
                else
                    for (int i = 0; i < Envelope->GetCount(); ++i)
                        (*Envelope)[i].Flags &= uint8_t(~YEnvelopePoint::Selected);
            }
            if (zeroed)
            {
                editor.Invalidate();
                NotifyChange();
                return 1;
            }
            // The new point is left in MovePoint drag mode, so it follows the mouse until release.
            EditMode = MovePoint;
            SetFlag(Dragging);
            InsertPointAt(editor, x, y, 0);
            Last = {x, y};
            return 1;
        }
        case YMsgMouseMove:
        {
            if (GetFlag(Dragging))
            {
                // A band drag only moves the far corner. It changes no points, so it marks nothing
                // changed.
                if (EditMode == BandSelect)
                {
                    Band[2] = PixelToX(editor, x, false);
                    Band[3] = PixelToY(editor, y, false);
                }
                else
                {
                    Guard hold(Lock);
                    switch (EditMode)
                    {
                        case CurvatureDrag: DragCurvature(editor, x, y); break;
                        case SegmentDrag: DragSegment(editor, x, y, ctrl); break;
                        case SmoothLeftDrag:
                        case SmoothRightDrag: DragSmoothing(editor, x); break;
                        default: MovePoints(editor, x, y, shift); break;
                    }
                }
                if (EditMode != BandSelect)
                    MarkChanged(true);
                editor.Invalidate();
            }
            else
            {
                // Without a drag, held buttons keep drawing or erasing, sweeping from the last
                // position.
                const bool middle = editor.GetFlag(YFlagMiddleHeld);
                const bool left = editor.GetFlag(YFlagLeftHeld);
                const bool right = editor.GetFlag(YFlagRightHeld);
                if (middle || (left && (Envelope->DrawingMode || ctrl)))
                    DrawColumns(editor, x, y, Last.x);
                else if (right && ctrl)
                    EraseColumns(editor, x, Last.x);
            }
            // Last is updated on every move, because drags and sweeps measure from it.
            Last = {x, y};
            return 1;
        }
        case YMsgWheel:
        {
            bool leftSide = false;
            if (Envelope->DrawingMode)
                return 0;
            // The wheel acts only near a point or its smoothing range, never in drawing mode.
            const int hit = HitSmoothingHandle(x, y, leftSide);
            if (hit < 0)
                return 0;
            {
                Guard hold(Lock);
                const bool selectedHit = ((*Envelope)[hit].Flags & YEnvelopePoint::Selected) != 0;
                // Each notch changes smoothing by 0.05. Over a selected point, every selected
                // point changes; otherwise only the hit one does.
                const double step = 0.05 * EnvelopeWheelSteps(message.wheel);
                for (int i = 0; i < Envelope->GetCount(); ++i)
                {
                    YEnvelopePoint& p = (*Envelope)[i];
                    if (selectedHit ? !(p.Flags & YEnvelopePoint::Selected) : i != hit)
                        continue;
                    p.SmoothX1 = std::clamp(p.SmoothX1 + step, 0.0, 1.0);
                    // Locked sides copy the left size instead of stepping separately.
                    p.SmoothX2 =
                        (p.Flags & YEnvelopePoint::LockSides) ? p.SmoothX1 : std::clamp(p.SmoothX2 + step, 0.0, 1.0);
                }
            }
            NotifyChange();
            editor.Invalidate();
            return 1;
        }
        case YMsgKeyUp:
        {
            if (message.key == 'A' || message.key == 'a')
            {
                if (!ctrl)
                    return 0;
                {
                    Guard hold(Lock);
                    for (int i = 0; i < Envelope->GetCount(); ++i)
                        (*Envelope)[i].Flags |= YEnvelopePoint::Selected;
                }
                editor.Invalidate();
                return 1;
            }
            if (message.key == YKeyDelete)
            {
                {
                    Guard hold(Lock);
                    bool any = false;
                    for (int i = 0; i < Envelope->GetCount(); ++i)
                        any = any || ((*Envelope)[i].Flags & YEnvelopePoint::Selected);
                    // Without a selection the key is left to others.
                    if (!any)
                        return 0;
                    Envelope->DeleteSelected();
                }
                NotifyChange();
                editor.Invalidate();
                return 1;
            }
            return 0;
        }
        default: return 0;
    }
}

int YEnvelopeGraph::GetCursor(YGraphEditor& editor, const YSize& point, const YWindowMessage*)
{
    // While dragging, the cursor shows the kind of drag under way.
    if (GetFlag(Dragging))
    {
        switch (EditMode)
        {
            case BandSelect: return int(YStdCursor::Arrow);
            case CurvatureDrag: return int(YStdCursor::Link);
            case SegmentDrag: return int(YStdCursor::ArrowUD);
            case SmoothLeftDrag:
            case SmoothRightDrag: return int(YStdCursor::ArrowLR);
            default: return int(YStdCursor::Move);
        }
    }
    const uint8_t modifiers = editor.GetKeyboardModifiers();
    // With the Option modifier held, or without an envelope, −1 leaves the cursor to the editor.
    if (modifiers & YModOption)
        return -1;
    if (Envelope == nullptr)
        return -1;
    if (Envelope->DrawingMode)
        return int(YStdCursor::Pen);
    Guard hold(Lock);
    bool leftSide = false;
    // The same hit order as a left press, so the cursor shows what a press would grab.
    int hit = HitPoint(point.x, point.y);
    if (hit >= 0 && Grabbable((*Envelope)[hit]))
        return int(YStdCursor::Move);
    if ((hit = HitCurvatureHandle(point.x, point.y)) >= 0 && !((*Envelope)[hit].Flags & YEnvelopePoint::Locked))
        return int(YStdCursor::Link);
    if ((hit = HitSmoothingHandle(point.x, point.y, leftSide)) >= 0 &&
        !((*Envelope)[hit].Flags & YEnvelopePoint::Locked))
        return int(YStdCursor::ArrowLR);
    if ((hit = HitSegment(point.x, point.y)) >= 0 && !((*Envelope)[hit].Flags & YEnvelopePoint::Locked) &&
        !((*Envelope)[hit + 1].Flags & YEnvelopePoint::Locked))
        return int(YStdCursor::ArrowUD);
    return (modifiers & YModCommand) ? int(YStdCursor::Pen) : int(YStdCursor::Arrow);
}

void YEnvelopeGraph::GenerateHelp(YXmlItem& help)
{
    // A disabled graph adds nothing to the help.
    if (!GetFlag(Enabled))
        return;
    help.SetAttribute("controlname", YTranslateMessage("Envelope graph"));
    help.SetAttribute("control",
                      YTranslateMessage("Envelope graph provides an extremely advanced way to edit any kind of shape "
                                        "you can imagine. Points are joined by curves of several types whose "
                                        "curvature is adjusted by the dot in the middle of a segment; the "
                                        "surroundings of each point can be smoothed with its horizontal pull rod; "
                                        "the shape can also be drawn in drawing mode from the context menu."));
    static const char* const Items[] = {
        "<control>Left mouse button</control> can be used to select points, drag a point or the selection, a "
        "curvature circle (tension), a line (both edge points) or a smoothing controller (its size). Hold "
        "<control>Shift</control> to drag more accurately, <control>Ctrl</control> to create a new point and remove "
        "any points above or below.",
        "<control>Left mouse button double click</control> can be used to create a new point. If there is a "
        "<i>point</i>, it will be removed instead. If there is a <i>curvature circle</i>, zero tension will be set. "
        "If there is a <i>smoothing controller</i>, zero size will be set.",
        "<control>Right mouse button</control> shows a context menu relevant to object under the cursor or the "
        "entire selection. Hold <control>Ctrl</control> to create or remove any points above or below.",
        "<control>Middle mouse button</control> drag creates a new point and removes any points above or below. It "
        "is equal to holding Ctrl and dragging using left mouse button.",
        "<control>Mouse wheel</control> over a point modifies its smoothing controller. If no point is selected, "
        "the entire selection is modified.",
        "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all selected points.",
    };
    for (const char* text : Items)
        help.AddSubItem("controlitem")->SetValue(YTranslateMessage(text));
}

void YEnvelopeGraph::Paint(YGraphEditor& editor, YDrawer& drawer)
{
    if (Envelope == nullptr)
        return;
    YDrawerClipScope clip(drawer);
    clip.Set(editor.GetFrameRect(), true);
    if (clip.IsEmpty())
        return;
    const YColor color = GetColor(editor, drawer);
    // The curve is drawn at 200/256 of the colour's alpha and the fill at 100/256: alpha 255 gives
    // 200 and 100.
    const YColor curve(color.R, color.G, color.B, uint8_t((color.A + 1) * 200 / 256));
    const YColor fill(color.R, color.G, color.B, uint8_t((color.A + 1) * 100 / 256));
    const YRect& area = editor.GetGraphArea();
    const YRectT<int> visible = drawer.GetClipRectangle();
    // Only columns in both the graph area and the clip are sampled, one sample per column, with
    // both ends included.
    const int left = std::max(area.x1, visible.x1), right = std::min(area.x2, visible.x2);
    if (right < left)
        return;
    const int n = right - left + 1;

    // A copy of the envelope, taken under the lock; everything below works on it.
    YEnvelope copy;
    // The segment index is taken from PointA under the lock, for the drag readout below.
    int segment = -1;
    {
        Guard hold(Lock);
        copy.CopyFrom(*Envelope);
        if (GetFlag(Dragging) && EditMode == SegmentDrag)
            segment = IndexOf(PointA);
    }
    if (copy.GetCount() == 0)
        return;
    try
    {
        Computer.Compute(copy);
    }
    catch (const YException&)
    {
    }
    Samples.resize(size_t(n));
    // x0 is the value at the leftmost column and dx the value step per column.
    const double x0 = XScale != 0 ? (left - Left) / XScale - XOffset : 0;
    const double dx = XScale != 0 ? 1 / XScale : 0;
    // A zero or negative step leaves nothing to sample, so the samples take the first point's
    // height.
    if (dx > 0)
    {
        Computer.Rewind(x0);
        Computer.Fill(Samples.data(), n, x0, dx);
    }
    else
        std::fill(Samples.begin(), Samples.end(), copy[0].y);

    if (GetFlag(Filled))
    {
        FillPoints.SetCount(n);
        for (int i = 0; i < n; ++i)
            FillPoints[i] =
                YVector2DT<double>(left + i, YToPixel(std::clamp(Samples[size_t(i)], copy.MinY, copy.MaxY)));
        // The fill is drawn from each clamped sample to the baseline's row.
        drawer.PaintHorizontalGraph(FillPoints, EnvelopeRound(YToPixel(Baseline)), fill, YColorOp::Alphablend,
                                    YPoint(0, 0));
    }
    const bool enabled = GetFlag(Enabled);
    // A disabled graph draws a thicker curve.
    const YPen pen{curve, YColorOp::Alphablend, enabled ? 1 : 3};
    for (int i = 0; i + 1 < copy.GetCount(); ++i)
    {
        const int p0 = EnvelopeRound(XToPixel(copy[i].x)), p1 = EnvelopeRound(XToPixel(copy[i + 1].x));
        // Segments wholly left of the view or starting past the area's right edge are skipped.
        if (p1 < 0 || p0 >= area.x2)
            continue;
        const int start = std::clamp(p0, left, right), end = std::clamp(p1, left, right);
        // When enabled, each segment starts and ends at its exact points where they are visible,
        // with the sampled columns in between.
        if (enabled && start == p0)
            drawer.LineToF(YPointF(p0, YToPixel(copy[i].y)), pen);
        else
            drawer.LineToF(YPointF(start, YToPixel(Samples[size_t(start - left)])), pen);
        for (int c = start + 1; c <= end; ++c)
            drawer.LineToF(YPointF(c, YToPixel(Samples[size_t(c - left)])), pen);
        if (enabled)
            drawer.LineToF(YPointF(XToPixel(copy[i + 1].x), YToPixel(copy[i + 1].y)), pen);
        drawer.EndLineTo();
    }
    // Handles and points are drawn only on an enabled graph outside drawing mode.
    if (!enabled || copy.DrawingMode)
        return;

    // Points with their smoothing handles, then the curvature handles.
    const bool banding = GetFlag(Dragging) && EditMode == BandSelect;
    const double bx0 = std::min(Band[0], Band[2]), bx1 = std::max(Band[0], Band[2]);
    const double by0 = std::min(Band[1], Band[3]), by1 = std::max(Band[1], Band[3]);
    {
        YDrawerClipScope overlay(drawer);
        overlay.Set(editor.GetOverlayRect(), true);
        for (int i = 0; i < copy.GetCount(); ++i)
        {
            const YEnvelopePoint& p = copy[i];
            const int px = EnvelopeRound(XToPixel(p.x)), py = EnvelopeRound(YToPixel(p.y));
            if (copy.GetCount() >= 2)
            {
                double from = 0, to = 0;
                copy.GetSmoothingRange(i, from, to);
                // The smoothing bar spans the smoothing range, and reaches at least 8 pixels each
                // side of the point.
                const int l = std::min(EnvelopeRound(XToPixel(from)), px - 8);
                const int r = std::max(EnvelopeRound(XToPixel(to)), px + 8);
                drawer.FillRectangle({l, py - 1, r, py + 1}, curve, YColorOp::Alphablend);
                drawer.FillRectangle({l - 1, py - 5, l + 1, py + 5}, curve, YColorOp::Alphablend);
                drawer.FillRectangle({r - 1, py - 5, r + 1, py + 5}, curve, YColorOp::Alphablend);
            }
            const bool inBand =
                banding && bx0 <= p.x + 1e-20 && p.x <= bx1 + 1e-20 && by0 <= p.y + 1e-20 && p.y <= by1 + 1e-20;
            // Points that are selected or inside the band being dragged are green, locked points
            // red, and the rest in the curve colour.
            const YColor dot = (p.Flags & YEnvelopePoint::Selected) || inBand ? YColor(0, 255, 0, 255)
                               : (p.Flags & YEnvelopePoint::Locked)           ? YColor(255, 0, 0, 255)
                                                                              : curve;
            drawer.FillCircle(YPoint(px, py), 2, dot, YColorOp::Alphablend);
        }
    }
    YColor contrast = curve;
    contrast.MakeContrasting();
    for (int i = 0; i + 1 < copy.GetCount(); ++i)
    {
        if (!HasCurvatureHandle(copy[i].Type))
            continue;
        const YEnvelopePoint& p = copy[i];
        const YEnvelopePoint& q = copy[i + 1];
        // The handle is placed as in GetCurvatureHandle, but on the copy, with the computer
        // already built from it.
        double hx = (p.x + q.x) / 2, hy = 0;
        if (HasPositionedHandle(p.Type))
        {
            hx = ((1 - p.cx) * p.x + (1 + p.cx) * q.x) / 2;
            hy = ((1 - p.c) * p.y + (1 + p.c) * q.y) / 2;
        }
        else if (std::fabs(p.x - q.x) < 1e-5)
        {
            hx = p.x;
            hy = (p.y + q.y) / 2;
        }
        else
        {
            Computer.Rewind(hx);
            hy = Computer.GetValue(hx);
        }
        const YPoint at(int(XToPixel(hx)), int(YToPixel(hy)));
        drawer.FillCircle(at, 3, contrast, YColorOp::Alphablend);
        drawer.Circle(at, 3, curve, YColorOp::Alphablend);
    }

    // What the held object is.
    if (!GetFlag(Dragging))
        return;
    YString text;
    const auto valid = [&copy](int index) { return index >= 0 && index < copy.GetCount(); };
    // The status text describes the dragged object: band corners, point position, both segment
    // ends, curvature or smoothing size.
    if (EditMode == BandSelect)
    {
        editor.DrawSelection(
            drawer, {int(XToPixel(Band[0])), int(YToPixel(Band[1])), int(XToPixel(Band[2])), int(YToPixel(Band[3]))},
            drawer.GetStdColor(YStdColor::Green));
        const auto corner = [this, &editor](double x, double y)
        {
            return editor.XFormatter(editor, editor.ViewToValueX(editor.PixelToViewX(XToPixel(x)))) + ", " +
                   editor.YFormatter(editor, editor.ViewToValueY(editor.PixelToViewY(YToPixel(y))));
        };
        text = corner(Band[0], Band[1]) + "\n" + corner(Band[2], Band[3]);
    }
    else if ((EditMode == MovePoint || EditMode == MoveSelection) && valid(Edited))
        text = PointReadout(editor, copy[Edited], Edited);
    else if (EditMode == SegmentDrag && valid(segment) && valid(segment + 1))
        text = "A = " + PointReadout(editor, copy[segment], segment) +
               "\nB = " + PointReadout(editor, copy[segment + 1], segment + 1);
    else if (EditMode == CurvatureDrag && valid(Edited))
        text = copy[Edited].GetCurvatureText();
    else if ((EditMode == SmoothLeftDrag || EditMode == SmoothRightDrag) && valid(Edited))
        text = FormatPercents(EditMode == SmoothLeftDrag ? copy[Edited].SmoothX1 : copy[Edited].SmoothX2);
    if (!text.IsEmpty())
        editor.SetStatusText(text, YColor(255, 255, 255, 0));
}

YString YEnvelopeGraph::PointReadout(YGraphEditor& editor, const YEnvelopePoint& point, int index)
{
    // A PointText callback, when set, replaces the editor's own readout.
    if (PointText)
        return PointText(*this, point, index);
    const double at[2] = {editor.ViewToValueX(editor.PixelToViewX(XToPixel(point.x))),
                          editor.ViewToValueY(editor.PixelToViewY(YToPixel(point.y)))};
    return editor.Readout(editor, at);
}

void YEnvelopeGraph::GenerateDoc(YGraphEditor& editor, YDocumentationContext& context)
{
    std::vector<YEnvelopePoint*> list;
    CollectSelection(list);
    // The menu is built only to write its documentation and is never shown. It covers the
    // selection, or all points.
    YEnvelopeGraphMenu menu(editor, *this, {0, 0}, list, true);
    menu.WriteDocumentation(context);
}

namespace
{
// Draws into the icon's bitmap with the control's shape colour.
class YEnvelopeIconDrawer : public YDrawerToYBitmap
{
public:
    YEnvelopeIconDrawer(YBitmap* bitmap, YColor shape) : YDrawerToYBitmap(bitmap), Shape(shape) {}
    // The Shape colour is replaced with the control's colour, since DrawEnvelopeCurve draws with
    // it.
    YColor GetStdColor(YStdColor color) override
    {
        return color == YStdColor::Shape ? Shape : YDrawerToYBitmap::GetStdColor(color);
    }

private:
    YColor Shape;
};
} // namespace

bool YEnvelopeGraph::MakePresetIcon(const YXmlItem& preset, YContent& row, YControl* control)
{
    YLockGuard guard(GetLock());
    // Step 2: the preset in the current envelope's range.
    const YEnvelope& current = GetEnvelope();
    // A fresh envelope with the current range, which the preset item then fills through Store.
    YEnvelope shown(current.MinX, current.MaxX, current.MinY, current.MaxY);
    YXMLStoreContext context{false, const_cast<YXmlItem*>(&preset)};
    shown.Store(context);

    // Steps 3 to 5: the field and its frame.
    YStyle* style = control && control->GetStyle() ? control->GetStyle() : YWindows::GetGlobalDefaultStyle();
    // The icon is 48 by 48, scaled by the style when there is one.
    const int width = style != nullptr ? style->ScaleX(48) : 48;
    const int height = style != nullptr ? style->ScaleY(48) : 48;
    const YColor blue = control != nullptr ? control->GetColor(YStdColor::Blue) : YColor(70, 110, 220);
    const YColor shape = control != nullptr ? control->GetColor(YStdColor::Shape) : YColor(160, 160, 170);
    auto bitmap = std::make_unique<YBitmap>(YVector2DT<int>{std::max(1, width), std::max(1, height)});
    // A transparent blue background.
    bitmap->Fill(YColor(blue.R, blue.G, blue.B, 0));
    // The frame alpha is 32/256 of blue's alpha: 255 gives 32. It is drawn as a one-pixel border.
    const YColor frame(blue.R, blue.G, blue.B, static_cast<uint8_t>((blue.A + 1) * 32 / 256));
    for (int y = 0; y < bitmap->GetHeight(); ++y)
    {
        YColor* line = bitmap->GetRow(y);
        if (y == 0 || y == bitmap->GetHeight() - 1)
            std::fill_n(line, bitmap->GetWidth(), frame);
        line[0] = frame;
        line[bitmap->GetWidth() - 1] = frame;
    }

    // Step 6: the curve.
    YEnvelopeIconDrawer drawer(bitmap.get(), shape);
    DrawEnvelopeCurve(shown, drawer, YColorOp::Overlay);
    row.Edit().SetOwnedBitmap(std::move(bitmap));
    // The icon is always produced.
    return true;
}

void YEnvelopeGraph::DrawEnvelopeCurve(const YEnvelope& envelope, YDrawer& drawer, YColorOp operation)
{
    // A one-pixel margin on each side, with one sample per inner column.
    const int w = drawer.GetWidth() - 2;
    const int h = drawer.GetHeight() - 2;
    if (w <= 0 || h <= 0)
        return;
    YPen pen;
    pen.Color = drawer.GetStdColor(YStdColor::Shape);
    pen.Operation = operation;
    pen.Width = 1;
    const double span = envelope.MaxY - envelope.MinY;
    for (int i = 0; i < w; ++i)
    {
        const double value = envelope.GetValue(envelope.MinX + i * (envelope.MaxX - envelope.MinX) / w);
        // The y axis is flipped: MinY lands on row h and MaxY on row 0. An empty range draws along
        // row h.
        const double y = span != 0 ? h - (value - envelope.MinY) * h / span : h;
        drawer.LineToF({static_cast<float>(i + 1), static_cast<float>(y)}, pen);
    }
    drawer.EndLineTo();
}
