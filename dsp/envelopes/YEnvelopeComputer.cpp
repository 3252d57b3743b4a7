/*
 * Turns an envelope's points into a list of segment items and evaluates them with a cursor that
 * moves forward. BuildItems lays out a flat item before the first point, one item per segment and
 * a flat item to Huge after the last point. Smooth segments are filled in once their neighbours
 * exist, and SmoothCorners then inserts a rounding item at each smoothed point and records where
 * the curve falls silent. GetValue and FillRuns only move the cursor forward; Rewind moves it
 * back. A failed build leaves a constant 0, so evaluation still works.
 */
#include "dsp/envelopes/YEnvelopeComputer.h"

#include "dsp/envelopes/YEnvelope.h"
#include "dsp/envelopes/YEnvelopeItems.h"
#include "foundation/core/YException.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// A "Smooth 1" or "Smooth 2" segment waiting for its neighbours: its item index, its type and
// the points before P, P, Q and after Q.
struct PendingCubic
{
    // This is the slot in Items that holds nullptr until the cubic is built.
    int Index;
    int Type;
    const YEnvelopePoint* Before;
    const YEnvelopePoint* P;
    const YEnvelopePoint* Q;
    const YEnvelopePoint* After;
};

// The slope of a "Smooth 2" cubic at point b between a and c: flat at a local minimum, a flat
// stretch or where the neighbours are too close; otherwise the mean of the two chord slopes.
double MeanSlope(const YEnvelopePoint& a, const YEnvelopePoint& b, const YEnvelopePoint& c)
{
    // This test also catches the clamped neighbours at the curve's ends, where Before or After is
    // the point itself, so the outermost smooth slopes are flat. Example: (0,0), (1,1) and (2,3)
    // give (1 + 2) / 2 = 1.5.
    if (std::fabs(a.x - b.x) < 1e-6 || std::fabs(b.x - c.x) < 1e-6)
        return 0;
    if (!(b.y > std::min(a.y, c.y) + 1e-20))
        return 0;
    return ((b.y - a.y) / (b.x - a.x) + (c.y - b.y) / (c.x - b.x)) / 2;
}

// The item of one segment from P to Q (not the smooth types).
YEnvelopeComputer::Item* MakeSegment(const YEnvelopePoint& p, const YEnvelopePoint& q)
{
    using C = YEnvelopeComputer;
    const double x0 = p.x, y0 = p.y, x1 = q.x, y1 = q.y;
    switch (p.Type)
    {
        case YPointStairs:
        {
            const int n = p.GetPatternCount();
            // Fewer than two steps means a single step: the start level held until Q.
            if (n < 2)
                return new C::ItemConstant(x1, y0);
            return new C::ItemStairs(x0, y0, x1, y1, n);
        }
        case YPointPulses: return new C::ItemPulses(x0, y0, x1, y1, p.c);
        case YPointSaw: return new C::ItemSaw(x0, y0, x1, y1, p.c);
        case YPointTriangles: return new C::ItemTriangles(x0, y0, x1, y1, p.c);
        case YPointSines: return new C::ItemSines(x0, y0, x1, y1, p.c);
        default: break;
    }
    // A level segment is constant whatever its type or curvature.
    if (std::fabs(y1 - y0) < 1e-20)
        return new C::ItemConstant(x1, y0);
    const double h = x1 - x0, dy = y1 - y0;
    // cx and c, each from -1 to 1, place the Bezier control point as fractions of the span, with 0
    // in the middle. Example: x from 0 to 2 with cx 0.5 gives qx 1.5.
    const double qx = x0 + (p.cx + 1) / 2 * h, qy = y0 + (p.c + 1) / 2 * dy;
    // A horizontal offset alone still bends a Free1 segment, so this is tested before the
    // zero-curvature shortcut.
    if (p.Type == YPointFree1 && std::fabs(p.cx) >= 1e-20)
        return new C::ItemBezier(x0, y0, qx, qy, x1, y1);
    if (std::fabs(p.c) < 1e-20)
        return new C::ItemLinear(x0, y0, x1, y1);
    switch (p.Type)
    {
        case YPointMode1: return new C::ItemQuadratic(x0, y0, x1, y1, p.c);
        case YPointMode2: return new C::ItemFourthOrder(x0, y0, x1, y1, p.c);
        case YPointMode3: return new C::ItemExponencial(x0, y0, x1, y1, p.c);
        case YPointFree1: return new C::ItemBezier(x0, y0, qx, qy, x1, y1);
        case YPointDouble1: return new C::ItemDouble(x0, y0, x1, y1, p.c);
        default: throw YException("Invalid control point type.");
    }
}
} // namespace

YEnvelopeComputer::YEnvelopeComputer()
{
    // A single flat item reaching to Huge means GetValue always finds an item.
    Items.Append(new ItemConstant(Huge, 0));
}

YEnvelopeComputer::YEnvelopeComputer(const YEnvelope& envelope) : YEnvelopeComputer()
{
    Compute(envelope);
}

YEnvelopeComputer::~YEnvelopeComputer() = default;

void YEnvelopeComputer::Compute(const YEnvelope& envelope)
{
    Cursor = 0;
    // Deletes the old items but keeps their storage for the rebuild.
    Items.Clear(false, false);
    RangeStart = envelope.MinX;
    RangeEnd = envelope.MaxX;
    LastX = envelope.MinX;
    SilenceStart = Huge;
    try
    {
        BuildItems(envelope);
    }
    catch (...)
    {
        // A partial list is replaced by a constant 0 before rethrowing, so the computer stays
        // usable.
        Items.Clear(false, false);
        Items.Append(new ItemConstant(Huge, 0));
        throw;
    }
    LastX = envelope.MinX;
}

void YEnvelopeComputer::BuildItems(const YEnvelope& envelope)
{
    const int count = envelope.GetCount();
    // No points: the middle of the range; one point: its level.
    if (count < 2)
    {
        // Example: no points in a y range of 0 to 2 gives 1 everywhere.
        const double level = count == 0 ? (envelope.MinY + envelope.MaxY) / 2 : envelope[0].y;
        Items.Append(new ItemConstant(Huge, level));
        return;
    }
    // The build makes count + 1 items, and SmoothCorners adds at most one corner per point.
    Items.Reserve(2 * count + 1);
    // Flat before the first point, one item per segment, flat after the last point.
    Items.Append(new ItemConstant(envelope[0].x, envelope[0].y));
    YArray<PendingCubic> pending;
    for (int i = 0; i + 1 < count; i++)
    {
        const YEnvelopePoint& p = envelope[i];
        const YEnvelopePoint& q = envelope[i + 1];
        // Points 1e-8 apart or closer form a jump: p's level is held until q.x.
        if (std::fabs(q.x - p.x) <= 1e-8)
            Items.Append(new ItemConstant(q.x, p.y));
        else if (p.Type == YPointSmooth1 || p.Type == YPointSmooth2)
        {
            // At the ends the neighbours clamp to p and q themselves.
            pending.Append({Items.GetCount(), p.Type, &envelope[std::max(i - 1, 0)], &p, &q,
                            &envelope[std::min(i + 2, count - 1)]});
            // Reserving the slot now keeps the later item indexes final.
            Items.Append(nullptr);
        }
        else
        {
            // Guards the new item in case Append throws.
            std::unique_ptr<Item> item(MakeSegment(p, q));
            Items.Append(item.get());
            item.release();
        }
    }
    Items.Append(new ItemConstant(Huge, envelope[count - 1].y));

    // The smooth segments, in point order, now that their neighbours exist.
    for (const PendingCubic& cubic : pending)
    {
        const YEnvelopePoint& p = *cubic.P;
        const YEnvelopePoint& q = *cubic.Q;
        double s1, s2;
        if (cubic.Type == YPointSmooth2)
        {
            s1 = MeanSlope(*cubic.Before, p, q);
            s2 = MeanSlope(p, q, *cubic.After);
        }
        else
        {
            // Smooth1 matches the slopes of the items on either side. Pending runs in point order,
            // so a smooth item before this one is already a cubic, while one after it is still
            // nullptr and gives slope 0.
            s1 = Items[cubic.Index - 1]->LeftSlope(p.x);
            const Item* next = Items[cubic.Index + 1];
            s2 = next != nullptr ? next->RightSlope(q.x) : 0;
        }
        Items[cubic.Index] = new ItemCubic(p.x, p.y, s1, q.x, q.y, s2);
    }
    SmoothCorners(envelope);
}

void YEnvelopeComputer::SmoothCorners(const YEnvelope& envelope)
{
    // From the last point to the first, so that the item indexes still to visit stay valid: the
    // item ending at point i is i, the one starting there i + 1.
    const int count = envelope.GetCount();
    bool nonZero = false;
    for (int i = count - 1; i >= 0; i--)
    {
        const YEnvelopePoint& point = envelope[i];
        // Coincident points form a jump and get neither rounding nor a silence check.
        if ((i > 0 && std::fabs(point.x - envelope[i - 1].x) <= 1e-8) ||
            (i + 1 < count && std::fabs(envelope[i + 1].x - point.x) <= 1e-8))
            continue;
        // Going back from the last point, each zero level met before any non-zero one moves
        // SilenceStart back to that point. Example: levels 1, 0, 0 at x 0, 0.5, 1 give 0.5.
        if (std::fabs(point.y) < 1e-20 && !nonZero)
            SilenceStart = point.x;
        else
            nonZero = true;
        if (std::fabs(point.SmoothX1) < 1e-5 && std::fabs(point.SmoothX2) < 1e-5)
            continue;
        double from, to;
        envelope.GetSmoothingRange(i, from, to);
        if (!(to - from > 1e-12))
            continue;
        Item& left = *Items[i];
        Item& right = *Items[i + 1];
        const double yf = left.Value(from), yt = right.Value(to);
        // A corner that is already flat across the window needs no rounding.
        if (std::fabs(yf - yt) < 1e-20 && std::fabs(yf - point.y) < 1e-20)
            continue;
        const double sL = left.LeftSlope(from), sR = right.RightSlope(to);
        std::unique_ptr<Item> corner;
        if (point.SmoothingType == 0)
        {
            // Where the two tangents cross, measured from the start of the window.
            const double m = std::fabs(sL - sR) < 1e-20 ? Huge : ((yf - yt) - (from - to) * sR) / (sR - sL);
            // A Bezier is used only when the tangents cross strictly inside the window. Otherwise,
            // and for every other smoothing type, a cubic with the two end slopes is used.
            if (m >= 1e-10 && m <= (to - from) - 1e-10)
                corner.reset(new ItemBezier(from, yf, from + m, yf + sL * m, to, yt));
        }
        if (!corner)
            corner.reset(new ItemCubic(from, yf, sL, to, yt, sR));
        // The corner goes between left and right, and left is then cut to end where the corner
        // starts.
        Items.InsertAt(i + 1, corner.get());
        corner.release();
        left.End = from;
        // A rounding that ends at 0 moves the silence to the window's end, since the corner itself
        // is not yet silent.
        if (std::fabs(yt) < 1e-20 && !nonZero)
            SilenceStart = to;
        else
            nonZero = true;
    }
}

void YEnvelopeComputer::Assign(const YEnvelopeComputer& other)
{
    if (&other == this)
        return;
    LastX = other.LastX;
    Cursor = other.Cursor;
    RangeStart = other.RangeStart;
    RangeEnd = other.RangeEnd;
    SilenceStart = other.SilenceStart;
    Items.Clear(false, false);
    Items.Reserve(other.Items.GetCount());
    for (const Item* item : other.Items)
    {
        // Each clone is guarded until the list holds it.
        std::unique_ptr<Item> copy(item->Clone());
        Items.Append(copy.get());
        copy.release();
    }
}

void YEnvelopeComputer::Clear(bool keepItems, bool freeStorage)
{
    Items.Clear(keepItems, freeStorage);
    // Resetting the cursor to 0 makes the next query start from the first item; with no items
    // left, GetValue returns 0.
    Cursor = 0;
}

void YEnvelopeComputer::Rewind(double x)
{
    if (x >= LastX)
        return;
    // Steps back while the previous item ends after x, so the cursor lands on the item that
    // contains x.
    while (Cursor > 0 && Items[Cursor - 1]->End > x)
        Cursor--;
    LastX = x;
}

double YEnvelopeComputer::GetValue(double x)
{
    const int last = Items.GetCount() - 1;
    if (last < 0)
        return 0;
    // The loop never steps past the last item, which ends at Huge. Example: item ends 0, 0.5 and
    // Huge with x 0.7 move the cursor from 0 to 2.
    while (Cursor < last && x >= Items[Cursor]->End)
        Cursor++;
    LastX = x;
    return Items[Cursor]->Value(x);
}

template <class Sample>
void YEnvelopeComputer::FillRuns(Sample* out, int count, double x, double dx)
{
    const int last = Items.GetCount() - 1;
    if (count <= 0 || last < 0)
        return;
    while (Cursor < last && x >= Items[Cursor]->End)
        Cursor++;
    int done = 0;
    while (done < count)
    {
        const Item& item = *Items[Cursor];
        int run = count - done;
        // The last item takes every remaining sample.
        if (Cursor < last)
        {
            // The samples x + i·dx below the item's end.
            const double inside = dx > 0 ? std::ceil((item.End - x) / dx) : double(run);
            if (inside < run)
                run = inside > 0 ? int(inside) : 0;
        }
        if constexpr (std::is_same_v<Sample, double>)
            item.Fill(out + done, run, x, dx);
        else
            item.FillFloat(out + done, run, x, dx);
        done += run;
        x += run * dx;
        // The cursor advances only while samples remain, so it ends on the item holding the last
        // sample.
        if (done < count)
            Cursor++;
    }
    // LastX becomes the x just after the last filled sample.
    LastX = x;
}

void YEnvelopeComputer::Fill(double* out, int count, double x, double dx)
{
    FillRuns(out, count, x, dx);
}

void YEnvelopeComputer::FillFloat(float* out, int count, double x, double dx)
{
    FillRuns(out, count, x, dx);
}
