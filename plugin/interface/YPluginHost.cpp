/*
 * Drives one effect from the host side. ConnectInterface sends message 0 and keeps the answer as
 * the effect handle, CallInterface passes later messages with that handle, and ReleaseEffect sends
 * message 1 once. Messages coming back from the effect enter OnPluginMessage, which routes codes 1
 * to 7 to the hooks. The value table has eight keyed slots; key -1 marks a free slot.
 */
#include "plugin/interface/YPluginHost.h"

#include "foundation/core/YException.h"

void* const YPluginHost::NoHandle = reinterpret_cast<void*>(static_cast<intptr_t>(-1));

YPluginHost::YPluginHost() = default;

YPluginHost::~YPluginHost()
{
    // Releasing comes first; then each slot in use deletes any owned object it holds.
    ReleaseEffect();
    for (ValueSlot& slot : Values)
        FreeSlot(slot);
}

void YPluginHost::AfterConnect() {}

int64_t YPluginHost::OnPluginMessage(int64_t code, YPluginMessage* message)
{
    // A null record becomes an empty one, so hooks can read its slots without a check and get 0.
    YPluginMessage empty;
    if (message == nullptr)
        message = &empty;
    if (code == YHostCode::SetHost)
        return OnSetHostMessage(message->Get(0));
    if (code < 1 || code > HookCount)
        return -1;
    YPluginHostHook hook = Hooks[code - 1];
    // For message 3 the hook gets the first value, the parameter index, in place of the code. A
    // code without a hook still answers 0.
    if (hook != nullptr)
        hook(this, code == YHostCode::ParameterChanged ? message->GetInt(0) : code, message);
    return 0;
}

int32_t YPluginHost::OnSetHostMessage(int64_t)
{
    return -1;
}

bool YPluginHost::ConnectInterface(YPluginHostCallback callback)
{
    YPluginMessage message(0, 0, 0, 0);
    message.SetPointer(0, this);
    message.SetPointer(1, reinterpret_cast<const void*>(callback));
    if (InterfaceFunction == nullptr)
    {
        EffectHandle = NoHandle;
        return false;
    }
    // With a null handle the interface function first creates a new effect. Its answer becomes the
    // handle, and 0 means no effect.
    const int64_t answer = InterfaceFunction(EffectHandle, YPluginCode::SetHost, &message);
    EffectHandle = reinterpret_cast<void*>(static_cast<intptr_t>(answer));
    return answer == 0;
}

void YPluginHost::ReleaseEffect()
{
    // Only a connected effect is released, and only once.
    if (InterfaceFunction == nullptr || EffectHandle == nullptr || EffectHandle == NoHandle)
        return;
    YPluginMessage empty;
    CallInterface(YPluginCode::Release, &empty);
    // Clearing both makes a second call, such as the destructor's, return early.
    EffectHandle = nullptr;
    Information = nullptr;
}

int64_t YPluginHost::CallInterface(int64_t code, YPluginMessage* message)
{
    if (InterfaceFunction == nullptr)
        return -1;
    return InterfaceFunction(EffectHandle, code, message);
}

void YPluginHost::SetHook(int code, YPluginHostHook hook)
{
    if (code < 1 || code > HookCount)
        throw YException("A plug-in host hook needs a message code from 1 to 7.", YErrorBadArgument);
    Hooks[code - 1] = hook;
}

int YPluginHost::FindSlot(int32_t key) const
{
    for (int i = 0; i < ValueSlotCount; i++)
        if (Values[i].Key == key)
            return i;
    return -1;
}

void YPluginHost::FreeSlot(ValueSlot& slot)
{
    if (slot.Key != -1 && slot.Value.Kind == YPluginMessage::Owned)
        delete reinterpret_cast<YObject*>(static_cast<intptr_t>(slot.Value.Value));
    slot.Key = -1;
    slot.Value = YPluginMessage::Slot();
}

void YPluginHost::SetValue(int32_t key, const YPluginMessage::Slot& value)
{
    if (key < 0)
        throw YException("A plug-in host value needs a key of 0 or more.", YErrorBadArgument);
    int index = FindSlot(key);
    // A new key takes the first free slot, the one holding key -1.
    if (index < 0)
        index = FindSlot(-1);
    if (index < 0)
        throw YException("The plug-in host has no free value slot.");
    // Any owned object the slot held is deleted before the new value is stored.
    FreeSlot(Values[index]);
    Values[index].Key = key;
    Values[index].Value = value;
}

const YPluginMessage::Slot* YPluginHost::FindValue(int32_t key) const
{
    // Negative keys are refused, since -1 would match free slots.
    if (key < 0)
        return nullptr;
    const int index = FindSlot(key);
    return index >= 0 ? &Values[index].Value : nullptr;
}

void YPluginHost::RemoveValue(int32_t key)
{
    if (key < 0)
        return;
    const int index = FindSlot(key);
    if (index >= 0)
        FreeSlot(Values[index]);
}
