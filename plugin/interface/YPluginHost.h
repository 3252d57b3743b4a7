// The host side of the effect interface: keeps the interface function and the effect's handle,
// connects to the effect and forwards the effect's messages to hooks that the plug-in core
// installs. A small table of value slots carries objects for the hooks (the core keeps the
// plug-in object under key 0). Owned by its creator; deleting it releases the effect.
#pragma once

#include "foundation/events/YEventTarget.h"
#include "foundation/text/YString.h"
#include "plugin/interface/YPluginMessage.h"

#include <cstdint>

class YPluginHost;
class YPluginSystem;
struct YPluginInformation;

// A hook for host message 1 to 7: (host, code, record); for message 3 the code is the
// parameter index of the first value.
using YPluginHostHook = void (*)(YPluginHost* host, int64_t code, YPluginMessage* message);

class YPluginHost : public YEventTarget
{
public:
    static constexpr int HookCount = 7;
    static constexpr int ValueSlotCount = 8;

    YPluginHost();
    // The effect's interface function (a second effect of the same kind is made through it).
    YPluginInterfaceFunction GetInterfaceFunction() const { return InterfaceFunction; }
    // With a plug-in system: releases the effect (message 1). Frees the value slots.
    ~YPluginHost() override;

    // Connects to the effect; true on failure.
    virtual bool Connect() = 0;
    virtual void AfterConnect();
    // A message of the effect: 0 to OnSetHostMessage, 1 to 7 to the hooks, others -1.
    virtual int64_t OnPluginMessage(int64_t code, YPluginMessage* message);
    virtual int32_t OnSetHostMessage(int64_t first);

    // Sends message 0 with this host and the call-back; the answer becomes the effect handle.
    // True on failure (the answer 0). Without interface function the handle is NoHandle.
    bool ConnectInterface(YPluginHostCallback callback);
    // Message 1 with an empty record: the effect deletes itself.
    void ReleaseEffect();
    // The interface function with the effect handle; -1 without interface function.
    int64_t CallInterface(int64_t code, YPluginMessage* message);

    // The hook of host message code (1 to 7); null removes it.
    void SetHook(int code, YPluginHostHook hook);

    // Value slots by key: Set replaces the key's value (deleting an owned object it held);
    // Find answers null for an unknown key. Throws when all eight slots are used.
    void SetValue(int32_t key, const YPluginMessage::Slot& value);
    const YPluginMessage::Slot* FindValue(int32_t key) const;
    void RemoveValue(int32_t key);

    void* GetEffectHandle() const { return EffectHandle; }
    YPluginInformation* GetInformation() const { return Information; }
    const YString& GetName() const { return Name; }
    YPluginSystem* GetSystem() const { return System; }

    // The handle after connecting without an interface function.
    static void* const NoHandle;

protected:
    friend class YPluginSystem;

    struct ValueSlot
    {
        int32_t Key = -1;
        YPluginMessage::Slot Value;
    };

    // The slot holding the key, or -1; slots are probed from 0 upward.
    int FindSlot(int32_t key) const;
    static void FreeSlot(ValueSlot& slot);

    YPluginInterfaceFunction InterfaceFunction = nullptr;
    void* EffectHandle = nullptr;
    YPluginHostHook Hooks[HookCount] = {};
    // The effect's information block, from message 2.
    YPluginInformation* Information = nullptr;
    YString Name;
    YPluginSystem* System = nullptr;
    ValueSlot Values[ValueSlotCount];
};
