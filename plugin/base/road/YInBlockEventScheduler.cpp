/*
 * Keeps a block's in-block events in a fixed-room queue and hands each one to the Apply function
 * given at construction. For one block, BeginPieces scales and sorts the offsets. Each ApplyDue
 * then applies the records at offset zero and moves the rest on by the piece's length, and
 * EndPieces scales them back. Outside processing, Skip moves the offsets on and ApplyWaiting
 * applies whatever has become due.
 */
#include "plugin/base/road/YInBlockEventScheduler.h"

#include <algorithm>
#include <utility>

YInBlockEventScheduler::YInBlockEventScheduler(ApplyFunction apply) : Apply(std::move(apply)) {}

void YInBlockEventScheduler::Queue(const YInBlockEvent& record)
{
    // Applying everything early gives up timing, but no record is lost.
    if (Records.IsFull())
        ApplyAllNow();
    Records.Append(record);
}

void YInBlockEventScheduler::Keep(const YInBlockEvent& record)
{
    // Offsets of kept records run on into the next blocks, so they apply at the start of the first
    // processed one, in their order.
    if (!Records.IsFull() ||
        (record.Kind == YInBlockEvent::ParameterChange && Records.RemoveParameter(record.ParameterIndex)))
        Records.Append(record);
}

void YInBlockEventScheduler::ApplyAllNow()
{
    if (Records.IsEmpty())
        return;
    Records.SortByOffset();
    for (int i = 0; i < Records.GetCount(); ++i)
        Apply(Records[i]);
    Records.Clear();
}

void YInBlockEventScheduler::ApplyWaiting()
{
    if (Records.IsEmpty())
        return;
    Records.SortByOffset();
    ApplyDue(0);
}

void YInBlockEventScheduler::Skip(int frames)
{
    Records.ShiftOffsets(frames);
}

void YInBlockEventScheduler::BeginPieces(int scale)
{
    Records.ScaleOffsets(scale);
    Records.SortByOffset();
}

int YInBlockEventScheduler::ApplyDue(int length)
{
    // An empty queue leaves the piece its full length.
    if (Records.GetCount() == 0)
        return length;
    int applied = 0;
    for (; applied < Records.GetCount(); ++applied)
    {
        const YInBlockEvent record = Records[applied];
        // Example: offsets 0, 0 and 96 with length 128 apply the first two records and cut the
        // piece to 96. The third record is left at offset 0 for the next piece.
        if (record.Offset > 0)
        {
            length = std::min(length, int(record.Offset));
            break;
        }
        Apply(record);
    }
    Records.RemoveFront(applied);
    Records.ShiftOffsets(length);
    return length;
}

void YInBlockEventScheduler::EndPieces(int scale)
{
    Records.UnscaleOffsets(scale);
}
