// The parameter record of item events: the sender and one item (a number, a list entry ...).
// The plug-in's posted program change carries the program number in it.
#pragma once

#include "foundation/events/YEventParams.h"

template <class T>
struct YOnItemParams : YEventParams
{
    void* sender = nullptr;
    T item{};
};
