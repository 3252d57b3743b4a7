// A queue of posted events, one entry per posted record in posting order over all events.
// Draining it delivers the records one at a time. The global processor receives the posts of
// the system and is drained on the main thread.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YObject.h"

class YEventBase;

class YEventProcessor : public YObject
{
public:
    YEventProcessor() = default;
    YEventProcessor(const YEventProcessor&) = delete;
    YEventProcessor& operator=(const YEventProcessor&) = delete;
    // Records still queued are dropped from their events.
    ~YEventProcessor() override;

    // The processor of the system's posts, made on first use.
    static YEventProcessor& GetGlobal();
    // Deletes the global processor, dropping what is queued in it; the next GetGlobal makes a new
    // one. For the library's unload, when no thread of the library posts any more.
    static void ReleaseGlobal();

    // Called by the events under the global synchroniser.
    void AddEvent(YEventBase* event);
    void RemoveEvent(YEventBase* event);

    // Delivers queued records until the queue is empty, including records that handlers post
    // meanwhile. A handler's exception ends the drain; the records not yet delivered stay queued.
    void ProcessEvents();

    int GetQueueLength() const;

private:
    // One entry per posted record, oldest first (not owned); guarded by the global synchroniser.
    YPointerList<YEventBase> queue;
};
