/*
 * Moves a binary buffer into the context's element or out of it, as the Storing flag chooses.
 */
#include "streams/xml/YXMLStoreContext.h"

int YXMLStoreContext::ExchangeBinary(void* buffer, int length, bool compressed, int mode) const
{
    if (Storing)
    {
        Element->SetBinaryValueFromMemory(buffer, length, compressed);
        return length;
    }
    return Element->GetBinaryValueToMemory(buffer, length, compressed, mode);
}
