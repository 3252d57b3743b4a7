// The direction-aware record that every store-or-load function of the system takes: with
// Storing set it writes into the element, otherwise it reads from it. The element is not owned.
#pragma once

#include "streams/xml/YXmlItem.h"

struct YXMLStoreContext
{
    bool Storing = false;
    YXmlItem* Element = nullptr;

    // Storing: the length bytes become the element's binary value and length is returned.
    // Loading: the value is decoded into the buffer (YXmlItem::GetBinaryValueToMemory).
    int ExchangeBinary(void* buffer, int length, bool compressed, int mode) const;
};
