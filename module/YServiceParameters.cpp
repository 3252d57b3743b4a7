/*
 * Implements the four-slot parameter block: each setter goes through Reset, which checks the
 * index, deletes any object the slot owned and clears every field before the new kind and value
 * are written. Get and GetText read with the same index check, and the destructor deletes the
 * objects still held.
 */
#include "module/YServiceParameters.h"

#include "foundation/containers/YArray.h"

YServiceParameters::~YServiceParameters()
{
    // Deleting null does nothing, so only slots holding an object free anything.
    for (YServiceValue& value : Values)
        delete value.Owned;
}

void YServiceParameters::SetInteger(int index, std::int64_t number)
{
    YServiceValue& value = Reset(index);
    value.ValueKind = YServiceValue::Integer;
    value.Number = number;
}

void YServiceParameters::SetPointer(int index, void* address)
{
    YServiceValue& value = Reset(index);
    value.ValueKind = YServiceValue::Pointer;
    value.Address = address;
}

void YServiceParameters::SetText(int index, const char* text)
{
    YServiceValue& value = Reset(index);
    value.ValueKind = YServiceValue::Text;
    value.TextBytes = text;
}

void YServiceParameters::SetObject(int index, YObject* object)
{
    YServiceValue& value = Reset(index);
    value.ValueKind = YServiceValue::Object;
    value.Owned = object;
}

const YServiceValue& YServiceParameters::Get(int index) const
{
    if (index < 0 || index >= ValueCount)
        YThrowIndexOutOfRange();
    return Values[index];
}

const char* YServiceParameters::GetText(int index) const
{
    const YServiceValue& value = Get(index);
    return value.ValueKind == YServiceValue::Text ? value.TextBytes : nullptr;
}

YServiceValue& YServiceParameters::Reset(int index)
{
    if (index < 0 || index >= ValueCount)
        YThrowIndexOutOfRange();
    YServiceValue& value = Values[index];
    delete value.Owned;
    // A fresh value clears the kind and every field, so no stale Address or TextBytes survives a
    // change of kind, and the Owned just deleted is not deleted again.
    value = YServiceValue();
    return value;
}
