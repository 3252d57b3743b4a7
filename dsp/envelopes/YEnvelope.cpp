/*
 * Owns and edits an envelope's control points: it copies, inserts and deletes them, keeps them
 * ordered and inside the range, rescales their levels and works out each point's corner-smoothing
 * window. Points are heap objects held by pointer in the list and deleted by this class when
 * removed. Evaluation goes to a YEnvelopeComputer, and storage goes to YEnvelopeStorage.
 */
#include "dsp/envelopes/YEnvelope.h"

#include "dsp/envelopes/YEnvelopeComputer.h"
#include "dsp/envelopes/YEnvelopeStorage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace
{
// This is the half-width of a proportional smoothing window at a point with no neighbours, so such
// a window has no practical limit.
constexpr double Huge = 1.7e308;

// At equal x (within 1e-20) a point fixed on both axes goes first.
bool Before(const YEnvelopePoint* a, const YEnvelopePoint* b)
{
    if (a->x < b->x - 1e-20)
        return true;
    if (a->x > b->x + 1e-20)
        return false;
    // The two points are tied on x here. The result is true only when a is fixed on both axes and
    // b is not, so stable_sort keeps the input order of every other tie.
    const uint8_t both = YEnvelopePoint::FixedX | YEnvelopePoint::FixedY;
    return (a->Flags & both) == both && (b->Flags & both) != both;
}
} // namespace

YEnvelope::YEnvelope(double minX, double maxX, double minY, double maxY)
    : MinX(minX), MaxX(maxX), MinY(minY), MaxY(maxY)
{
}

YEnvelope::~YEnvelope()
{
    Clear();
}

void YEnvelope::Clear(bool keepPoints, bool freeStorage)
{
    // With keepPoints the point objects are left alive and only their pointers are dropped.
    if (!keepPoints)
        for (YEnvelopePoint* point : Points)
            delete point;
    Points.Clear(freeStorage);
}

void YEnvelope::Assign(const YEnvelope& other)
{
    // Self-assignment would delete the points before copying them.
    if (&other == this)
        return;
    // Deletes the current points but keeps the list storage, which Reserve then grows only if it
    // is too small.
    Clear(false, false);
    Points.Reserve(other.GetCount());
    for (const YEnvelopePoint* point : other.Points)
        AppendPoint(*point);
}

void YEnvelope::CopyFrom(const YEnvelope& other)
{
    Assign(other);
    MinX = other.MinX;
    MaxX = other.MaxX;
    MinY = other.MinY;
    MaxY = other.MaxY;
    DrawingMode = other.DrawingMode;
    SnapToGridX = other.SnapToGridX;
    SnapToGridY = other.SnapToGridY;
    OverrideUnitsX = other.OverrideUnitsX;
    OverrideUnitsY = other.OverrideUnitsY;
    StoreRange = other.StoreRange;
    AdapterFlag = other.AdapterFlag;
}

void YEnvelope::AddPoints(double yStart, double yEnd)
{
    const uint8_t flags = YEnvelopePoint::FixedX | YEnvelopePoint::LockSides | YEnvelopePoint::Proportional;
    AppendPoint(YEnvelopePoint(MinX, yStart, flags));
    AppendPoint(YEnvelopePoint(MaxX, yEnd, flags));
}

YEnvelopePoint& YEnvelope::AppendPoint(const YEnvelopePoint& point)
{
    return InsertPoint(Points.GetCount(), point);
}

YEnvelopePoint& YEnvelope::InsertPoint(int index, const YEnvelopePoint& point)
{
    // The unique_ptr frees the copy if InsertAt throws; the list takes ownership only once it
    // holds the pointer.
    auto copy = std::make_unique<YEnvelopePoint>(point);
    Points.InsertAt(index, copy.get());
    return *copy.release();
}

void YEnvelope::RemovePoint(int index)
{
    // The pointer is fetched first through the checked At, so a bad index throws before anything
    // changes, and the point is deleted only after the list has dropped it.
    YEnvelopePoint* point = Points.At(index);
    Points.RemoveAt(index);
    delete point;
}

void YEnvelope::Validate()
{
    // A range stored the wrong way round is put right first.
    if (MinX > MaxX)
        std::swap(MinX, MaxX);
    if (MinY > MaxY)
        std::swap(MinY, MaxY);
    // 1. Clamp into the range, noting whether the points are out of order.
    bool unordered = false;
    for (int i = 0; i < Points.GetCount(); i++)
    {
        YEnvelopePoint& point = *Points[i];
        point.x = std::clamp(point.x, MinX, MaxX);
        point.y = std::clamp(point.y, MinY, MaxY);
        if (i > 0 && point.x < Points[i - 1]->x)
            unordered = true;
    }
    // 2. Sort first, so that separating equal x values only ever moves a point next to its true
    //    neighbours.
    if (unordered)
        std::stable_sort(Points.begin(), Points.end(), Before);
    // 3. Separate equal x values; a point pushed out of the range is deleted.
    for (int i = 0; i < Points.GetCount();)
    {
        YEnvelopePoint& point = *Points[i];
        // Points fixed along x or locked keep their place; their free neighbours move around them
        // instead.
        if (point.Flags & (YEnvelopePoint::FixedX | YEnvelopePoint::Locked))
        {
            i++;
            continue;
        }
        if (i > 0 && Points[i - 1]->x >= point.x)
        {
            point.x = Points[i - 1]->x + 1e-10;
            if (point.x > MaxX)
            {
                // Deleting at i shifts the next point into i, so the loop checks i again without
                // advancing.
                RemovePoint(i);
                continue;
            }
        }
        // Example with MaxX 1 and two free points at x 1: the first is pulled back here to
        // 0.9999999999, and the second then already lies to its right.
        if (i + 1 < Points.GetCount() && Points[i + 1]->x <= point.x)
        {
            point.x = Points[i + 1]->x - 1e-10;
            if (point.x < MinX)
            {
                RemovePoint(i);
                continue;
            }
        }
        i++;
    }
}

void YEnvelope::NormalizeY()
{
    if (Points.GetCount() < 2)
        return;
    double lowest = Points[0]->y, highest = Points[0]->y;
    for (const YEnvelopePoint* point : Points)
    {
        lowest = std::min(lowest, point->y);
        highest = std::max(highest, point->y);
    }
    // A flat set of levels is left alone, which also avoids a division by zero.
    if (!(highest - 1e-20 > lowest))
        return;
    // Example: levels 0.2, 0.6 and 0.4 in the range 0 to 1 give a scale of 2.5, so the second
    // point becomes 1 and the third 0.5. The loop starts at 1, so the first point keeps its level.
    const double scale = (MaxY - MinY) / (highest - lowest);
    for (int i = 1; i < Points.GetCount(); i++)
        Points[i]->y = (Points[i]->y - lowest) * scale + MinY;
}

void YEnvelope::RemoveDuplicates()
{
    for (int i = 1; i < Points.GetCount();)
    {
        // Each point is compared with its current left neighbour after earlier deletions, so a run
        // of identical points collapses to its first point.
        if (std::fabs(Points[i]->x - Points[i - 1]->x) < 1e-20 && std::fabs(Points[i]->y - Points[i - 1]->y) < 1e-20)
            RemovePoint(i);
        else
            i++;
    }
}

void YEnvelope::DeleteSelected()
{
    // Walks backwards so a deletion never shifts a point that is still to be checked.
    for (int i = Points.GetCount() - 1; i >= 0; i--)
    {
        const uint8_t flags = Points[i]->Flags;
        if ((flags & YEnvelopePoint::Selected) && !(flags & (YEnvelopePoint::FixedX | YEnvelopePoint::FixedY)))
            RemovePoint(i);
    }
}

double YEnvelope::GetValue(double x) const
{
    // Builds the whole item list for a single query.
    YEnvelopeComputer computer(*this);
    return computer.GetValue(x);
}

void YEnvelope::GetSmoothingLimits(int index, double& left, double& right) const
{
    const int count = Points.GetCount();
    const double x = Points.At(index)->x;
    const bool hasLeft = index > 0, hasRight = index + 1 < count;
    // A proportional window is centred on the point, half as wide as the smaller gap to a
    // neighbour. Example: points at 0, 0.2 and 1 give the point at 0.2 the window 0.1 to 0.3.
    if (Points[index]->Flags & YEnvelopePoint::Proportional)
    {
        double half = Huge;
        if (hasLeft)
            half = std::min(half, (x - Points[index - 1]->x) / 2);
        if (hasRight)
            half = std::min(half, (Points[index + 1]->x - x) / 2);
        left = x - half;
        right = x + half;
        return;
    }
    // Otherwise each side reaches the midpoint to its neighbour (0.1 and 0.6 for the same point).
    // An end point mirrors its one side, so the point at 0 gets -0.1 to 0.1, and a lone point gets
    // a zero-width window.
    left = hasLeft ? (x + Points[index - 1]->x) / 2 : x;
    right = hasRight ? (x + Points[index + 1]->x) / 2 : x;
    if (!hasLeft)
        left = x - (right - x);
    if (!hasRight)
        right = x + (x - left);
}

void YEnvelope::GetSmoothingRange(int index, double& from, double& to) const
{
    double left, right;
    GetSmoothingLimits(index, left, right);
    const YEnvelopePoint& point = *Points[index];
    // With LockSides the right side uses SmoothX1 as well. Each fraction blends from the point (0)
    // to the limit (1); for example, SmoothX1 0.5 with left 0.1 and x 0.2 gives from 0.15.
    const double s = (point.Flags & YEnvelopePoint::LockSides) ? point.SmoothX1 : point.SmoothX2;
    from = point.SmoothX1 * left + (1 - point.SmoothX1) * point.x;
    to = s * right + (1 - s) * point.x;
}

void YEnvelope::Store(YXMLStoreContext& context)
{
    YEnvelopeStorage::Store(*this, context);
}
