// Parameter records of events: plain values that begin with the processor that delivered them
// (null when the sender executed the event directly), followed by the event's own fields.
#pragma once

class YEventProcessor;

struct YEventParams
{
    YEventProcessor* processor = nullptr;
};

// The notification of a sender (a timer tick, a finished thread, a changed value ...).
struct YOnNotifyParams : YEventParams
{
    void* sender = nullptr;
};
