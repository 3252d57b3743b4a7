/*
 * Connects both host calling styles to a YAUBase: the Audio Component factory block and the
 * Component Manager selector entry. NewPlugInInterface builds a heap PlugInInstance whose leading
 * Interface is what the host holds, and every entry casts that self pointer back to the block.
 * Open makes the unit through the Constructor; Close deletes the unit and then the block. Lookup
 * hands out the static functions per selector, and ComponentEntry unpacks the Params array into
 * the same functions, so both paths share the same null checks and WithUnit's guarding.
 */
#include "hosts/au/sdk/YAUPlugInEntry.h"

#include "foundation/core/YGuarded.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace
{
// The block a factory hands out: the interface first (the host's self), then the instance.
struct PlugInInstance
{
    // Must stay the first member: InstanceOf casts the interface pointer the host holds straight
    // to the block.
    au::AudioComponentPlugInInterface Interface;
    YAUPlugInEntry::Constructor Make;
    au::ComponentDescription Description;
    bool Described; // the host named the component; else the unit's own codes
    // Null until Open succeeds; WithUnit treats null as a closed instance.
    YAUBase* Unit;
};

PlugInInstance* InstanceOf(void* self)
{
    return static_cast<PlugInInstance*>(self);
}

// Runs operation on the open unit of self; a closed or refused instance is no instance.
template <class F>
au::OSStatus WithUnit(void* self, const char* name, F operation)
{
    // A null self and an unopened unit give the same error.
    YAUBase* unit = self != nullptr ? InstanceOf(self)->Unit : nullptr;
    if (unit == nullptr)
        return au::kErr_BadComponentInstance;
    // The operation runs under YGuarded, with kErr_Generic as its fallback status and name
    // labelling the call.
    return YGuarded(name, au::kErr_Generic, [&] { return operation(*unit); });
}

au::OSStatus Open(void* self, au::ComponentInstance instance)
{
    PlugInInstance* block = InstanceOf(self);
    if (block == nullptr)
        return au::kErr_BadComponentInstance;
    // A second Open keeps the existing unit and succeeds.
    if (block->Unit != nullptr)
        return au::kNoErr;
    block->Unit = YGuarded<YAUBase*>("YAUPlugInEntry::Open", nullptr,
                                     [&] { return block->Make(block->Described ? &block->Description : nullptr); });
    if (block->Unit == nullptr)
        return au::kErr_FailedInitialization;
    // Listeners and parameter events then carry the host's handle instead of the unit's own
    // address.
    block->Unit->SetComponentInstance(instance);
    return au::kNoErr;
}

au::OSStatus Close(void* self)
{
    PlugInInstance* block = InstanceOf(self);
    if (block == nullptr)
        return au::kErr_BadComponentInstance;
    // The unit's delete runs under YGuarded, and the block is deleted after it either way; self
    // must not be used after Close.
    YGuarded("YAUPlugInEntry::Close", 0,
             [&]
             {
                 delete block->Unit;
                 return 0;
             });
    delete block;
    return au::kNoErr;
}

au::OSStatus Initialize(void* self)
{
    return WithUnit(self, "YAUPlugInEntry::Initialize", [](YAUBase& unit) { return unit.DoInitialize(); });
}

au::OSStatus Uninitialize(void* self)
{
    // Cleanup has no status, so uninitialising an open unit always reports kNoErr.
    return WithUnit(self, "YAUPlugInEntry::Uninitialize",
                    [](YAUBase& unit)
                    {
                        unit.DoCleanup();
                        return au::kNoErr;
                    });
}

au::OSStatus GetPropertyInfo(void* self, au::Property id, au::Scope scope, au::UInt32 element, au::UInt32* size,
                             bool* writable)
{
    return WithUnit(self, "YAUPlugInEntry::GetPropertyInfo",
                    [&](YAUBase& unit)
                    {
                        // Locals take the results so null host pointers are skipped and the host's
                        // values stay unchanged on failure.
                        au::UInt32 bytes = 0;
                        bool canWrite = false;
                        const au::OSStatus result = unit.DispatchGetPropertyInfo(id, scope, element, bytes, canWrite);
                        if (result == au::kNoErr)
                        {
                            if (size != nullptr)
                                *size = bytes;
                            if (writable != nullptr)
                                *writable = canWrite;
                        }
                        return result;
                    });
}

au::OSStatus GetProperty(void* self, au::Property id, au::Scope scope, au::UInt32 element, void* data, au::UInt32* size)
{
    return WithUnit(self, "YAUPlugInEntry::GetProperty",
                    [&](YAUBase& unit)
                    {
                        au::UInt32 bytes = 0;
                        bool writable = false;
                        // The info call checks that the property exists and supplies its size; a
                        // failure returns before data is read.
                        au::OSStatus result = unit.DispatchGetPropertyInfo(id, scope, element, bytes, writable);
                        if (result != au::kNoErr)
                            return result;
                        // Without data the host asks for the size only.
                        if (data != nullptr)
                            result = unit.DispatchGetProperty(id, scope, element, data);
                        // The size is reported for size-only queries as well as after a successful
                        // read.
                        if (result == au::kNoErr && size != nullptr)
                            *size = bytes;
                        return result;
                    });
}

au::OSStatus SetProperty(void* self, au::Property id, au::Scope scope, au::UInt32 element, const void* data,
                         au::UInt32 size)
{
    return WithUnit(self, "YAUPlugInEntry::SetProperty",
                    [&](YAUBase& unit) { return unit.DispatchSetProperty(id, scope, element, data, size); });
}

au::OSStatus GetParameter(void* self, au::UInt32 id, au::Scope scope, au::UInt32 element, float* value)
{
    // Checked before the unit is looked up, so a null value answers kErr_InvalidPropertyValue even
    // for a closed instance.
    if (value == nullptr)
        return au::kErr_InvalidPropertyValue;
    return WithUnit(self, "YAUPlugInEntry::GetParameter",
                    [&](YAUBase& unit) { return unit.GetParameter(id, scope, element, *value); });
}

au::OSStatus SetParameter(void* self, au::UInt32 id, au::Scope scope, au::UInt32 element, float value,
                          au::UInt32 offset)
{
    return WithUnit(self, "YAUPlugInEntry::SetParameter",
                    [&](YAUBase& unit) { return unit.SetParameter(id, scope, element, value, offset); });
}

au::OSStatus Reset(void* self, au::Scope scope, au::UInt32 element)
{
    return WithUnit(self, "YAUPlugInEntry::Reset", [&](YAUBase& unit) { return unit.DoReset(scope, element); });
}

au::OSStatus AddPropertyListener(void* self, au::Property id, au::PropertyListenerProc proc, void* userData)
{
    return WithUnit(self, "YAUPlugInEntry::AddPropertyListener",
                    [&](YAUBase& unit) { return unit.AddPropertyListener(id, proc, userData); });
}

au::OSStatus RemovePropertyListener(void* self, au::Property id, au::PropertyListenerProc proc, void* userData)
{
    return WithUnit(self, "YAUPlugInEntry::RemovePropertyListener",
                    [&](YAUBase& unit) { return unit.RemovePropertyListener(id, proc, userData); });
}

au::OSStatus Render(void* self, au::UInt32* actionFlags, const au::TimeStamp* timeStamp, au::UInt32 outputBus,
                    au::UInt32 frames, au::AudioBufferList* data)
{
    // All three pointers are checked here so DoRender can take references.
    if (actionFlags == nullptr || timeStamp == nullptr || data == nullptr)
        return au::kErr_InvalidPropertyValue;
    return WithUnit(self, "YAUPlugInEntry::Render",
                    [&](YAUBase& unit) { return unit.DoRender(*actionFlags, *timeStamp, outputBus, frames, *data); });
}

au::OSStatus MIDIEvent(void* self, au::UInt32 status, au::UInt32 data1, au::UInt32 data2, au::UInt32 offset)
{
    return WithUnit(self, "YAUPlugInEntry::MIDIEvent",
                    [&](YAUBase& unit) { return unit.MIDIEvent(status, data1, data2, offset); });
}

au::OSStatus StartNote(void* self, au::UInt32 instrument, au::UInt32 group, au::UInt32* noteId, au::UInt32 offset,
                       const au::NoteParams* note)
{
    // The note struct is unpacked into pitch and velocity for the unit.
    if (note == nullptr)
        return au::kErr_InvalidPropertyValue;
    return WithUnit(self, "YAUPlugInEntry::StartNote",
                    [&](YAUBase& unit)
                    { return unit.StartNote(instrument, group, noteId, offset, note->Pitch, note->Velocity); });
}

au::OSStatus StopNote(void* self, au::UInt32 group, au::UInt32 noteId, au::UInt32 offset)
{
    return WithUnit(self, "YAUPlugInEntry::StopNote",
                    [&](YAUBase& unit) { return unit.StopNote(group, noteId, offset); });
}

template <class Method>
au::ComponentMethod AsMethod(Method method)
{
    // Each call names Method explicitly, so the function is first converted to that method type
    // and a signature mismatch fails to compile; the host must call the result back through the
    // same type.
    return reinterpret_cast<au::ComponentMethod>(method);
}

// Arguments of a Component Manager call.
template <class T>
T Argument(const au::ComponentParameters& parameters, int index)
{
    // Params entries are integers; pointers are reinterpreted from them, other types are narrowed
    // with static_cast, as for the int16 selector.
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(parameters.Params[index]);
    else
        return static_cast<T>(parameters.Params[index]);
}

float FloatArgument(const au::ComponentParameters& parameters, int index)
{
    // A float arrives as its bit pattern in the low 32 bits of the entry; 1.0f comes as
    // 0x3F800000.
    return std::bit_cast<float>(uint32_t(parameters.Params[index]));
}
} // namespace

au::AudioComponentPlugInInterface* YAUPlugInEntry::NewPlugInInterface(Constructor make,
                                                                      const au::ComponentDescription* description)
{
    // The interface holds Open, Close, Lookup and a null fourth field. The host's description is
    // copied when given; otherwise Described is false. The block belongs to the Close that deletes
    // it.
    auto* block = new PlugInInstance{{&Open, &Close, &YAUPlugInEntry::Lookup, nullptr},
                                     make,
                                     description != nullptr ? *description : au::ComponentDescription{},
                                     description != nullptr,
                                     nullptr};
    return &block->Interface;
}

YAUBase* YAUPlugInEntry::GetUnit(void* self)
{
    // Null for a null self or an instance not yet opened.
    return self != nullptr ? InstanceOf(self)->Unit : nullptr;
}

au::ComponentMethod YAUPlugInEntry::Lookup(int16_t selector)
{
    switch (selector)
    {
        case au::kSelect_Initialize: return AsMethod<au::InitializeMethod>(&Initialize);
        case au::kSelect_Uninitialize: return AsMethod<au::UninitializeMethod>(&Uninitialize);
        case au::kSelect_GetPropertyInfo: return AsMethod<au::GetPropertyInfoMethod>(&GetPropertyInfo);
        case au::kSelect_GetProperty: return AsMethod<au::GetPropertyMethod>(&GetProperty);
        case au::kSelect_SetProperty: return AsMethod<au::SetPropertyMethod>(&SetProperty);
        case au::kSelect_GetParameter: return AsMethod<au::GetParameterMethod>(&GetParameter);
        case au::kSelect_SetParameter: return AsMethod<au::SetParameterMethod>(&SetParameter);
        case au::kSelect_Reset: return AsMethod<au::ResetMethod>(&Reset);
        case au::kSelect_AddPropertyListener: return AsMethod<au::AddPropertyListenerMethod>(&AddPropertyListener);
        case au::kSelect_RemovePropertyListener:
            return AsMethod<au::RemovePropertyListenerMethod>(&RemovePropertyListener);
        case au::kSelect_Render: return AsMethod<au::RenderMethod>(&Render);
        case au::kSelect_MIDIEvent: return AsMethod<au::MIDIEventMethod>(&MIDIEvent);
        case au::kSelect_StartNote: return AsMethod<au::StartNoteMethod>(&StartNote);
        case au::kSelect_StopNote: return AsMethod<au::StopNoteMethod>(&StopNote);
        // Unknown selectors give null, which ComponentCanDo also relies on.
        default: return nullptr;
    }
}

au::OSStatus YAUPlugInEntry::ComponentEntry(Constructor make, au::ComponentParameters* parameters, void* storage)
{
    if (parameters == nullptr)
        return au::kErr_InvalidPropertyValue;
    const au::ComponentParameters& p = *parameters;
    switch (p.What)
    {
        case au::kSelect_ComponentOpen:
        {
            // Params[1] receives the new block's address and Params[0] is the host's instance
            // handle.
            auto** place = Argument<void**>(p, 1);
            if (place == nullptr)
                return au::kErr_InvalidPropertyValue;
            au::AudioComponentPlugInInterface* block = NewPlugInInterface(make, nullptr);
            const au::OSStatus result = Open(block, Argument<au::ComponentInstance>(p, 0));
            if (result != au::kNoErr)
            {
                // A failed Open frees the block (Close copes with a null unit) and the host
                // receives null.
                Close(block);
                *place = nullptr;
                return result;
            }
            *place = block;
            return au::kNoErr;
        }
        // A null storage is treated as already closed.
        case au::kSelect_ComponentClose: return storage != nullptr ? Close(storage) : au::kNoErr;
        case au::kSelect_ComponentCanDo:
        {
            const auto selector = Argument<int16_t>(p, 0);
            // Answers 1 or 0, not a status: the four Component Manager selectors plus any selector
            // Lookup knows.
            return selector == au::kSelect_ComponentOpen || selector == au::kSelect_ComponentClose ||
                           selector == au::kSelect_ComponentCanDo || selector == au::kSelect_ComponentVersion ||
                           Lookup(selector) != nullptr
                       ? 1
                       : 0;
        }
        case au::kSelect_ComponentVersion:
            // The unit's version is returned as the status value; a closed storage gives
            // kErr_BadComponentInstance.
            return WithUnit(storage, "YAUPlugInEntry::ComponentVersion",
                            [](YAUBase& unit) { return au::OSStatus(unit.Version()); });
        case au::kSelect_Initialize: return Initialize(storage);
        case au::kSelect_Uninitialize: return Uninitialize(storage);
        case au::kSelect_GetPropertyInfo:
            // Arguments in order: property, scope, element, size out, writable out.
            return GetPropertyInfo(storage, Argument<au::Property>(p, 0), Argument<au::Scope>(p, 1),
                                   Argument<au::UInt32>(p, 2), Argument<au::UInt32*>(p, 3), Argument<bool*>(p, 4));
        case au::kSelect_GetProperty:
            return GetProperty(storage, Argument<au::Property>(p, 0), Argument<au::Scope>(p, 1),
                               Argument<au::UInt32>(p, 2), Argument<void*>(p, 3), Argument<au::UInt32*>(p, 4));
        case au::kSelect_SetProperty:
            return SetProperty(storage, Argument<au::Property>(p, 0), Argument<au::Scope>(p, 1),
                               Argument<au::UInt32>(p, 2), Argument<const void*>(p, 3), Argument<au::UInt32>(p, 4));
        case au::kSelect_GetParameter:
            return GetParameter(storage, Argument<au::UInt32>(p, 0), Argument<au::Scope>(p, 1),
                                Argument<au::UInt32>(p, 2), Argument<float*>(p, 3));
        case au::kSelect_SetParameter:
            // The parameter value arrives as float bits, hence FloatArgument.
            return SetParameter(storage, Argument<au::UInt32>(p, 0), Argument<au::Scope>(p, 1),
                                Argument<au::UInt32>(p, 2), FloatArgument(p, 3), Argument<au::UInt32>(p, 4));
        case au::kSelect_Reset: return Reset(storage, Argument<au::Scope>(p, 0), Argument<au::UInt32>(p, 1));
        case au::kSelect_AddPropertyListener:
            return AddPropertyListener(storage, Argument<au::Property>(p, 0), Argument<au::PropertyListenerProc>(p, 1),
                                       Argument<void*>(p, 2));
        case au::kSelect_RemovePropertyListener:
            return RemovePropertyListener(storage, Argument<au::Property>(p, 0),
                                          Argument<au::PropertyListenerProc>(p, 1), Argument<void*>(p, 2));
        case au::kSelect_Render:
            return Render(storage, Argument<au::UInt32*>(p, 0), Argument<const au::TimeStamp*>(p, 1),
                          Argument<au::UInt32>(p, 2), Argument<au::UInt32>(p, 3), Argument<au::AudioBufferList*>(p, 4));
        case au::kSelect_MIDIEvent:
            return MIDIEvent(storage, Argument<au::UInt32>(p, 0), Argument<au::UInt32>(p, 1),
                             Argument<au::UInt32>(p, 2), Argument<au::UInt32>(p, 3));
        case au::kSelect_StartNote:
            return StartNote(storage, Argument<au::UInt32>(p, 0), Argument<au::UInt32>(p, 1),
                             Argument<au::UInt32*>(p, 2), Argument<au::UInt32>(p, 3),
                             Argument<const au::NoteParams*>(p, 4));
        case au::kSelect_StopNote:
            return StopNote(storage, Argument<au::UInt32>(p, 0), Argument<au::UInt32>(p, 1),
                            Argument<au::UInt32>(p, 2));
        // Unknown selectors answer kErr_BadComponentSelector.
        default: return au::kErr_BadComponentSelector;
    }
}
