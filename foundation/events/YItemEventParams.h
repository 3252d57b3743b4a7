// The parameter record of events about one item of their sender.
#pragma once

#include "foundation/events/YEventParams.h"

// The change of one item of a sender (a bar of a graph, a step): the sender and the item's index.
struct YOnBarChangedParams : YEventParams
{
    void* sender = nullptr;
    int item = 0;
};
