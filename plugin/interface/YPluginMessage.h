// The record of the effect interface: four value slots passed with every message between the
// plug-in core and the effect, and the two function types that carry the messages. A record
// belongs to its sender; a kind-2 value is an object the record owns and deletes with itself.
#pragma once

#include "foundation/core/YObject.h"

#include <cstdint>

struct YPluginMessage
{
    enum Kind : int32_t
    {
        Empty = 0, // no value
        Plain = 1, // an integer in the low 32 bits, a pointer, or a pointer to a double
        Owned = 2, // a YObject the record owns
    };

    struct Slot
    {
        int32_t Kind = Empty;
        int64_t Value = 0;
    };

    // All four slots empty.
    YPluginMessage() = default;
    // The given plain values; the slots after them hold plain 0.
    explicit YPluginMessage(int64_t first, int64_t second = 0, int64_t third = 0, int64_t fourth = 0);
    // Deletes the owned objects.
    ~YPluginMessage();
    YPluginMessage(const YPluginMessage&) = delete;
    YPluginMessage& operator=(const YPluginMessage&) = delete;

    // Index 0 to 3 is the first to fourth value.
    void SetPlain(int index, int64_t value);
    void SetPointer(int index, const void* pointer);
    // The record takes the object; an earlier owned object in the slot is deleted.
    void SetOwned(int index, YObject* object);

    int64_t Get(int index) const { return Slots[index].Value; }
    // The low 32 bits of the value.
    int32_t GetInt(int index) const { return static_cast<int32_t>(Slots[index].Value); }
    template <class T>
    T* GetPointer(int index) const
    {
        return reinterpret_cast<T*>(static_cast<intptr_t>(Slots[index].Value));
    }
    // The double the value points at; 0 when the value is null.
    double GetDouble(int index) const;

    // Deletes the owned objects and empties their slots.
    void ReleaseOwned();

    Slot Slots[4];
};

// The effect's exported entry: (effect handle or null, code, record) answering the result.
using YPluginInterfaceFunction = int64_t (*)(void* handle, int64_t code, YPluginMessage* message);
// The host's call-back given to the effect with message 0: (host data, code, record).
using YPluginHostCallback = int64_t (*)(void* hostData, int64_t code, YPluginMessage* message);

// Message codes of the interface function (plug-in side) and of the host call-back.
namespace YPluginCode
{
enum : int64_t
{
    SetHost = 0,
    Release = 1,
    GetInformation = 2,
    AfterConnect = 3,
    ParameterChanged = 4,
    SetEditor = 5,
    EditorClosed = 6,
    InitProcessingGUI = 7,
    GetEffect = 8,
    SaveToXML = 11,
    LoadFromXML = 12,
    Notify = 13,     // a notice without arguments; the base ignores it
    QueryValue = 14, // one argument; the base answers -1
    Randomize = 15,
    QueryPair = 20, // two arguments; the base answers -1

    SetupProcessing = 100,
    Process = 101,
    AudioQuery = 102, // answers an int; 0 unless the effect says otherwise
    GetLatency = 103,
    AudioSetting = 104, // hands the effect one int
    GetTail = 105,
    AudioNotify = 106, // a notice without arguments
};
}

namespace YHostCode
{
enum : int64_t
{
    SetHost = 0,
    EffectNotify = 1,
    GroupLoaded = 2,              // sent by YPlugin::LoadGroup
    ParameterChanged = 3,         // the effect changed a parameter itself; first value its index
    DestroyTemporaryAdapters = 4, // the core removes its temporary automation adapters
    ParametersRebuilt = 5,        // the effect's parameter set changed: the core rebuilds its table
    ReconnectAdapters = 6,        // the automation adapters reconnect their events
    BlockLimitChanged = 7,        // the effect's longest sub-block changed
};
}
