/*
 * Implements the four-slot record; an owned object is deleted when its slot is overwritten or
 * released, or when the record is destroyed.
 */
#include "plugin/interface/YPluginMessage.h"

YPluginMessage::YPluginMessage(int64_t first, int64_t second, int64_t third, int64_t fourth)
{
    SetPlain(0, first);
    SetPlain(1, second);
    SetPlain(2, third);
    SetPlain(3, fourth);
}

YPluginMessage::~YPluginMessage()
{
    ReleaseOwned();
}

void YPluginMessage::SetPlain(int index, int64_t value)
{
    Slot& slot = Slots[index];
    // Overwriting an owned slot deletes its object first.
    if (slot.Kind == Owned)
        delete reinterpret_cast<YObject*>(static_cast<intptr_t>(slot.Value));
    slot.Kind = Plain;
    slot.Value = value;
}

void YPluginMessage::SetPointer(int index, const void* pointer)
{
    SetPlain(index, static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer)));
}

void YPluginMessage::SetOwned(int index, YObject* object)
{
    // SetPointer deletes any earlier owned object and marks the slot plain; only then is it marked
    // owned.
    SetPointer(index, object);
    Slots[index].Kind = Owned;
}

double YPluginMessage::GetDouble(int index) const
{
    const double* value = GetPointer<const double>(index);
    return value != nullptr ? *value : 0;
}

void YPluginMessage::ReleaseOwned()
{
    for (Slot& slot : Slots)
    {
        if (slot.Kind != Owned)
            continue;
        delete reinterpret_cast<YObject*>(static_cast<intptr_t>(slot.Value));
        // Emptying the slot keeps the destructor from deleting the same object again.
        slot.Kind = Empty;
        slot.Value = 0;
    }
}
