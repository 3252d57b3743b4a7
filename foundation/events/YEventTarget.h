// The base of every object whose member functions handle events. A target knows the events
// that hold its handlers, so destroying it unhooks it from all of them.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YObject.h"

class YEventBase;

class YEventTarget : public YObject
{
public:
    YEventTarget() = default;
    YEventTarget(const YEventTarget&) = delete;
    YEventTarget& operator=(const YEventTarget&) = delete;
    ~YEventTarget() override;

    // Removes this target's handlers from every event. The destructor does it too, but only after
    // derived destructors ran: a derived class whose handlers other threads may run calls it first.
    void RemoveAllHandlers();

    // Kept by the events themselves: an event registers when it gets a handler of this target.
    void RegisterEvent(YEventBase* event);
    void UnregisterEvent(YEventBase* event);

    int GetRegisteredEventCount() const;

private:
    // The events that hold at least one handler of this target (not owned); guarded by the
    // global synchroniser.
    YPointerList<YEventBase> events;
};
