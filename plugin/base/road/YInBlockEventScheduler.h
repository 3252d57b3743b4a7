// The in-block events of the block road: MIDI events and parameter changes that a host placed
// inside a block, queued with their frame offsets and applied where the road cuts the block into
// pieces. While the plug-in is busy, records wait and apply at the start of the next processed
// block. The queue's room is fixed at construction: nothing here allocates. Owned by the plug-in;
// audio thread (or an offline run under the processing locks).
#pragma once

#include "plugin/base/YInBlockEventQueue.h"

#include <functional>

class YInBlockEventScheduler
{
public:
    // Performs one record at once (the plug-in's MIDI processor or parameter table).
    using ApplyFunction = std::function<void(const YInBlockEvent&)>;

    explicit YInBlockEventScheduler(ApplyFunction apply);

    bool IsEmpty() const { return Records.IsEmpty(); }
    int GetCount() const { return Records.GetCount(); }

    // Queues a record of the coming block; a full queue is applied at once first, so that no
    // note-off and no parameter change is lost.
    void Queue(const YInBlockEvent& record);
    // Queues a record while the plug-in is busy: a full queue gives way by dropping the oldest
    // record of the same parameter, as the later value supersedes it; anything else is dropped.
    void Keep(const YInBlockEvent& record);
    // Applies every queued record now, in offset order, and empties the queue.
    void ApplyAllNow();
    // Applies the records due at the start of the coming block (those kept while blocks passed
    // without processing), in their order, before a change the host makes at once: the later
    // change then lands on top of them.
    void ApplyWaiting();
    // A block of frames passed without processing: the records keep their place in time and apply
    // at the start of the next processed block.
    void Skip(int frames);
    // Drops the parameter changes that a state loaded since replaced (the plug-in's load count is
    // now loads); MIDI records stay.
    void DropParametersBefore(uint32_t loads) { Records.RemoveParametersBefore(loads); }

    // The pieces of one block at scale processing frames per host frame: BeginPieces, then per
    // piece ApplyDue, then EndPieces.
    void BeginPieces(int scale);
    // Applies the records due at the start of a piece of at most length frames, in queue order,
    // and answers the piece's length, cut at the first later record; the offsets move on by it.
    int ApplyDue(int length);
    void EndPieces(int scale);

private:
    YInBlockEventQueue Records;
    ApplyFunction Apply;
};
