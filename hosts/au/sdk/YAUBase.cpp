/*
 * Implements the host-facing side of the Audio Unit base: building elements, the initialise and
 * cleanup pair that allocates and frees element memory, rendering with a copy into the host's
 * buffers, and the property protocol. The Dispatch entries forward to the virtual GetPropertyInfo,
 * GetProperty and SetProperty, which answer the base's own properties and which a unit may
 * override and fall back on. Initialized sets the order of calls: DoRender refuses before
 * DoInitialize, stream formats are writable by default only while uninitialised, and DoCleanup
 * undoes DoInitialize. PropertyChanged feeds both listener lists, and parameter events go to the
 * single Events callable.
 */
#include "hosts/au/sdk/YAUBase.h"

#include <algorithm>
#include <cstring>

YAUBase::~YAUBase() = default;

// Clearing first makes a second call replace the elements rather than append; for example (2, 1)
// leaves two inputs and one output. The new elements have no memory until DoInitialize allocates
// it.
void YAUBase::CreateElements(au::UInt32 inputs, au::UInt32 outputs)
{
    Inputs.clear();
    Outputs.clear();
    for (au::UInt32 i = 0; i < inputs; ++i)
        Inputs.push_back(std::make_unique<YAUElement>());
    for (au::UInt32 i = 0; i < outputs; ++i)
        Outputs.push_back(std::make_unique<YAUElement>());
}

au::OSStatus YAUBase::GetComponentDescription(au::ComponentDescription& description) const
{
    description = Description;
    return au::kNoErr;
}

// A repeated call returns kNoErr without allocating again. The unit's Initialize runs before
// allocation, so the formats in place when it returns decide each element's channel count. If it
// fails, nothing is allocated and Initialized stays false, so the host may try again.
au::OSStatus YAUBase::DoInitialize()
{
    if (Initialized)
        return au::kNoErr;
    const au::OSStatus result = Initialize();
    if (result != au::kNoErr)
        return result;
    for (auto& element : Inputs)
        element->Allocate(MaxFramesPerSlice);
    for (auto& element : Outputs)
        element->Allocate(MaxFramesPerSlice);
    Initialized = true;
    return au::kNoErr;
}

// Does nothing when not initialised, so it can be called any number of times and only undoes a
// successful DoInitialize.
void YAUBase::DoCleanup()
{
    if (!Initialized)
        return;
    Cleanup();
    for (auto& element : Inputs)
        element->Deallocate();
    for (auto& element : Outputs)
        element->Deallocate();
    Initialized = false;
}

// Refuses a render before initialisation, for an unknown output bus, or for more than
// MaxFramesPerSlice frames (4096). The unit's Render fills the output element's buffers, which are
// then handed to the host one buffer per channel as 32-bit floats.
au::OSStatus YAUBase::DoRender(au::UInt32& actionFlags, const au::TimeStamp& timeStamp, au::UInt32 outputBus,
                               au::UInt32 frames, au::AudioBufferList& data)
{
    if (!Initialized)
        return au::kErr_Uninitialized;
    YAUElement* output = GetOutput(outputBus);
    if (output == nullptr)
        return au::kErr_InvalidElement;
    if (frames > MaxFramesPerSlice)
        return au::kErr_Generic;
    const au::OSStatus result = Render(actionFlags, timeStamp, frames);
    if (result != au::kNoErr)
        return result;
    const au::AudioBufferList& source = output->GetBufferList();
    // Only buffers both lists have are touched; a host list of 2 buffers against a unit output of
    // 1 fills buffer 0 only.
    const au::UInt32 count = std::min(data.NumberBuffers, source.NumberBuffers);
    for (au::UInt32 c = 0; c < count; ++c)
    {
        // A host buffer without memory is pointed at the unit's; one already pointing at the
        // unit's memory (in-place) is not copied; a null unit buffer copies nothing, but the size
        // is still set.
        if (data.Buffers[c].Data == nullptr)
            data.Buffers[c].Data = source.Buffers[c].Data;
        else if (data.Buffers[c].Data != source.Buffers[c].Data && source.Buffers[c].Data != nullptr)
            std::memcpy(data.Buffers[c].Data, source.Buffers[c].Data, frames * sizeof(float));
        // The byte size is frames times 4; 512 frames give 2048 bytes.
        data.Buffers[c].DataByteSize = frames * sizeof(float);
    }
    return au::kNoErr;
}

// A null callback is stored as well, which leaves the input unconnected (HasInput false). A bus
// past the input count is refused.
au::OSStatus YAUBase::SetInputCallback(au::UInt32 bus, au::RenderCallback callback, void* refCon)
{
    YAUElement* input = GetInput(bus);
    if (input == nullptr)
        return au::kErr_InvalidElement;
    input->Callback = callback;
    input->CallbackRef = refCon;
    return au::kNoErr;
}

// Duplicates are not filtered, so a proc registered twice for the same id is called twice per
// change.
au::OSStatus YAUBase::AddPropertyListener(au::Property id, au::PropertyListenerProc proc, void* userData)
{
    if (proc == nullptr)
        return au::kErr_InvalidPropertyValue;
    HostPropertyListeners.push_back({id, proc, userData});
    return au::kNoErr;
}

// Removes every entry matching all three of id, proc and user data; finding none still returns
// kNoErr.
au::OSStatus YAUBase::RemovePropertyListener(au::Property id, au::PropertyListenerProc proc, void* userData)
{
    std::erase_if(HostPropertyListeners, [&](const HostPropertyListener& listener)
                  { return listener.ID == id && listener.Proc == proc && listener.UserData == userData; });
    return au::kNoErr;
}

// Callable listeners hear every property; host listeners hear only their own id and receive
// Instance, which is the object itself until SetComponentInstance replaces it.
void YAUBase::PropertyChanged(au::Property id, au::Scope scope, au::UInt32 element)
{
    for (const auto& listener : PropertyListeners)
        listener(id, scope, element);
    for (const HostPropertyListener& listener : HostPropertyListeners)
        if (listener.ID == id)
            listener.Proc(listener.UserData, Instance, id, scope, element);
}

// Silent when no event listener is set; the address always names global scope, element 0, with the
// parameter id.
void YAUBase::NotifyEvent(au::EventType type, au::UInt32 parameter)
{
    if (Events)
        Events(type, au::ParameterAddress{Instance, parameter, au::kScope_Global, 0});
}

au::OSStatus YAUBase::DispatchGetPropertyInfo(au::Property id, au::Scope scope, au::UInt32 element, au::UInt32& size,
                                              bool& writable)
{
    return GetPropertyInfo(id, scope, element, size, writable);
}

au::OSStatus YAUBase::DispatchGetProperty(au::Property id, au::Scope scope, au::UInt32 element, void* data)
{
    // A null destination is refused here, so no override of GetProperty ever sees one.
    if (data == nullptr)
        return au::kErr_InvalidPropertyValue;
    return GetProperty(id, scope, element, data);
}

au::OSStatus YAUBase::DispatchSetProperty(au::Property id, au::Scope scope, au::UInt32 element, const void* data,
                                          au::UInt32 size)
{
    return SetProperty(id, scope, element, data, size);
}

// ---- The base's own properties ----

au::OSStatus YAUBase::GetPropertyInfo(au::Property id, au::Scope scope, au::UInt32 element, au::UInt32& size,
                                      bool& writable)
{
    // Cleared first, so each case only has to set it when the property can be written.
    writable = false;
    switch (id)
    {
        case au::kProperty_ClassInfo:
            size = sizeof(au::Dictionary);
            writable = true;
            return au::kNoErr;
        case au::kProperty_StreamFormat:
            size = sizeof(au::StreamFormat);
            writable = StreamFormatWritable(scope, element);
            return au::kNoErr;
        case au::kProperty_ElementCount:
        case au::kProperty_Latency:
        case au::kProperty_TailTime:
            // The element count is a UInt32; latency and tail time are doubles.
            size = id == au::kProperty_ElementCount ? sizeof(au::UInt32) : sizeof(double);
            return au::kNoErr;
        case au::kProperty_SupportedNumChannels:
        {
            const ChannelInfo* configurations = nullptr;
            // Each configuration takes two int16 values, 4 bytes; 3 configurations give 12 bytes.
            // A unit reporting 0 answers kErr_InvalidProperty.
            size = SupportedNumChannels(&configurations) * au::UInt32(sizeof(ChannelInfo));
            return size > 0 ? au::kNoErr : au::kErr_InvalidProperty;
        }
        case au::kProperty_FactoryPresets: size = sizeof(std::vector<au::Preset>); return au::kNoErr;
        case au::kProperty_PresentPreset:
            size = sizeof(au::Preset);
            writable = true;
            return au::kNoErr;
        case au::kProperty_AUHostIdentifier:
            size = sizeof(au::HostIdentifier);
            writable = true;
            return au::kNoErr;
        case au::kProperty_MIDIOutputCallback:
            size = sizeof(au::MIDIOutputCallbackStruct);
            writable = true;
            return au::kNoErr;
        case au::kProperty_ParameterList:
        {
            au::UInt32 count = 0;
            // A null id array asks only for the count; 10 parameters give a size of 40 bytes, and
            // the unit's status is passed on.
            const au::OSStatus result = GetParameterList(scope, nullptr, count);
            size = count * au::UInt32(sizeof(au::UInt32));
            return result;
        }
        case au::kProperty_ParameterInfo: size = sizeof(au::ParameterInfo); return au::kNoErr;
        case au::kProperty_SetRenderCallback:
            // A render callback can only be connected to an input bus.
            if (scope != au::kScope_Input)
                return au::kErr_InvalidScope;
            size = sizeof(au::RenderCallbackStruct);
            writable = true;
            return au::kNoErr;
        case au::kProperty_HostCallbacks:
            size = sizeof(au::HostCallbacks);
            writable = true;
            return au::kNoErr;
        case au::kProperty_ParameterEventListener:
            size = sizeof(au::ParameterEventListener);
            writable = true;
            return au::kNoErr;
        default: return au::kErr_InvalidProperty;
    }
}

au::OSStatus YAUBase::GetProperty(au::Property id, au::Scope scope, au::UInt32 element, void* data)
{
    switch (id)
    {
        // The host's class info is the unit's saved state.
        case au::kProperty_ClassInfo: return SaveState(*static_cast<au::Dictionary*>(data));
        case au::kProperty_StreamFormat:
        {
            // Global scope has no element, so it answers kErr_InvalidElement.
            YAUElement* e = scope == au::kScope_Input    ? GetInput(element)
                            : scope == au::kScope_Output ? GetOutput(element)
                                                         : nullptr;
            if (e == nullptr)
                return au::kErr_InvalidElement;
            *static_cast<au::StreamFormat*>(data) = e->Format;
            return au::kNoErr;
        }
        // Global scope counts as one element.
        case au::kProperty_ElementCount:
            *static_cast<au::UInt32*>(data) = scope == au::kScope_Input    ? GetInputCount()
                                              : scope == au::kScope_Output ? GetOutputCount()
                                                                           : 1;
            return au::kNoErr;
        case au::kProperty_Latency: *static_cast<double*>(data) = GetLatency(); return au::kNoErr;
        case au::kProperty_TailTime:
            // Tail time exists only for units that say they support it.
            if (!SupportsTail())
                return au::kErr_InvalidProperty;
            *static_cast<double*>(data) = GetTailTime();
            return au::kNoErr;
        case au::kProperty_SupportedNumChannels:
        {
            const ChannelInfo* configurations = nullptr;
            const au::UInt32 count = SupportedNumChannels(&configurations);
            // Copies exactly count entries; the host's buffer is expected to be sized from
            // GetPropertyInfo.
            std::memcpy(data, configurations, count * sizeof(ChannelInfo));
            return au::kNoErr;
        }
        case au::kProperty_FactoryPresets: return GetPresets(*static_cast<std::vector<au::Preset>*>(data));
        case au::kProperty_ParameterList:
        {
            au::UInt32 count = 0;
            const au::OSStatus result = GetParameterList(scope, nullptr, count);
            // The count is asked for again so the filling call knows how many ids data must hold.
            return result != au::kNoErr ? result : GetParameterList(scope, static_cast<au::UInt32*>(data), count);
        }
        case au::kProperty_ParameterInfo:
            return GetParameterInfo(scope, element, *static_cast<au::ParameterInfo*>(data));
        case au::kProperty_HostCallbacks: *static_cast<au::HostCallbacks*>(data) = Callbacks; return au::kNoErr;
        default: return au::kErr_InvalidProperty;
    }
}

au::OSStatus YAUBase::SetProperty(au::Property id, au::Scope scope, au::UInt32 element, const void* data,
                                  au::UInt32 size)
{
    if (data == nullptr)
        return au::kErr_InvalidPropertyValue;
    switch (id)
    {
        case au::kProperty_ClassInfo: return RestoreState(*static_cast<const au::Dictionary*>(data));
        case au::kProperty_StreamFormat:
        {
            // Writability is checked before the element, so once initialised the default refuses
            // even a valid element; the size is checked last.
            if (!StreamFormatWritable(scope, element))
                return au::kErr_PropertyNotWritable;
            YAUElement* e = scope == au::kScope_Input    ? GetInput(element)
                            : scope == au::kScope_Output ? GetOutput(element)
                                                         : nullptr;
            if (e == nullptr)
                return au::kErr_InvalidElement;
            if (size < sizeof(au::StreamFormat))
                return au::kErr_InvalidPropertyValue;
            e->Format = *static_cast<const au::StreamFormat*>(data);
            return au::kNoErr;
        }
        // Setting the present preset loads that factory preset in the unit.
        case au::kProperty_PresentPreset: return NewFactoryPresetSet(*static_cast<const au::Preset*>(data));
        case au::kProperty_AUHostIdentifier: Host = *static_cast<const au::HostIdentifier*>(data); return au::kNoErr;
        case au::kProperty_MIDIOutputCallback:
            MIDIOutput = *static_cast<const au::MIDIOutputCallbackStruct*>(data);
            return au::kNoErr;
        case au::kProperty_SetRenderCallback:
        {
            if (scope != au::kScope_Input)
                return au::kErr_InvalidScope;
            if (size < sizeof(au::RenderCallbackStruct))
                return au::kErr_InvalidPropertyValue;
            const auto& connection = *static_cast<const au::RenderCallbackStruct*>(data);
            // The element picks the bus; one past the input count is refused by SetInputCallback.
            return SetInputCallback(element, connection.Callback, connection.RefCon);
        }
        case au::kProperty_HostCallbacks:
            if (size < sizeof(au::HostCallbacks))
                return au::kErr_InvalidPropertyValue;
            Callbacks = *static_cast<const au::HostCallbacks*>(data);
            return au::kNoErr;
        case au::kProperty_ParameterEventListener:
        {
            if (size < sizeof(au::ParameterEventListener))
                return au::kErr_InvalidPropertyValue;
            // The listener is copied by value into the lambda, so the host's struct need not
            // outlive this call; a null Proc clears Events.
            const au::ParameterEventListener listener = *static_cast<const au::ParameterEventListener*>(data);
            if (listener.Proc == nullptr)
                Events = nullptr;
            else
                Events = [listener](au::EventType type, const au::ParameterAddress& address)
                { listener.Proc(listener.UserData, type, &address); };
            return au::kNoErr;
        }
        default: return au::kErr_InvalidProperty;
    }
}
