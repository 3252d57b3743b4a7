// The Audio Unit base as the adapter builds on it: elements, initialisation, property dispatch,
// parameter and state entries, render with the output copy, the host's transport call-backs,
// property listeners and the parameter event notification. Hosts reach it through the component
// entries (YAUPlugInEntry); tests of the adapter may also call it directly.
#pragma once

#include "hosts/au/sdk/YAUElement.h"
#include "hosts/au/sdk/YAUTypes.h"

#include <functional>
#include <memory>
#include <vector>

class YAUBase
{
public:
    struct ChannelInfo
    {
        int16_t Inputs = 0;
        int16_t Outputs = 0;
    };
    using PropertyListener = std::function<void(au::Property, au::Scope, au::UInt32 element)>;
    using EventListener = std::function<void(au::EventType, const au::ParameterAddress&)>;

    // The longest render the unit takes.
    static constexpr au::UInt32 MaxFramesPerSlice = 4096;

    explicit YAUBase(const au::ComponentDescription& description) : Description(description) {}
    virtual ~YAUBase();
    YAUBase(const YAUBase&) = delete;
    YAUBase& operator=(const YAUBase&) = delete;

    // ---- Host entries ----

    au::OSStatus DoInitialize();
    void DoCleanup();
    au::OSStatus DoReset(au::Scope scope, au::UInt32 element) { return Reset(scope, element); }
    // Renders output bus outputBus; buffers of data without memory are pointed at the unit's own.
    au::OSStatus DoRender(au::UInt32& actionFlags, const au::TimeStamp& timeStamp, au::UInt32 outputBus,
                          au::UInt32 frames, au::AudioBufferList& data);
    au::OSStatus DispatchGetPropertyInfo(au::Property id, au::Scope scope, au::UInt32 element, au::UInt32& size,
                                         bool& writable);
    // data points at the property's value type (see YAUTypes.h).
    au::OSStatus DispatchGetProperty(au::Property id, au::Scope scope, au::UInt32 element, void* data);
    au::OSStatus DispatchSetProperty(au::Property id, au::Scope scope, au::UInt32 element, const void* data,
                                     au::UInt32 size);
    void AddPropertyListener(PropertyListener listener) { PropertyListeners.push_back(std::move(listener)); }
    // A host's listener through the component's entries: called with the instance handle.
    au::OSStatus AddPropertyListener(au::Property id, au::PropertyListenerProc proc, void* userData);
    au::OSStatus RemovePropertyListener(au::Property id, au::PropertyListenerProc proc, void* userData);
    // The Audio Toolbox's event listener notification, as the host subscribes to it (also through
    // kProperty_ParameterEventListener).
    void SetEventListener(EventListener listener) { Events = std::move(listener); }
    // The handle the host opened the unit with; parameter events and listeners name it.
    void SetComponentInstance(au::ComponentInstance instance) { Instance = instance; }
    void SetHostCallbacks(const au::HostCallbacks& callbacks) { Callbacks = callbacks; }
    // Connects an input bus to the host's render call-back.
    au::OSStatus SetInputCallback(au::UInt32 bus, au::RenderCallback callback, void* refCon);

    bool IsInitialized() const { return Initialized; }
    au::UInt32 GetInputCount() const { return au::UInt32(Inputs.size()); }
    au::UInt32 GetOutputCount() const { return au::UInt32(Outputs.size()); }
    YAUElement* GetInput(au::UInt32 bus) { return bus < Inputs.size() ? Inputs[bus].get() : nullptr; }
    YAUElement* GetOutput(au::UInt32 bus) { return bus < Outputs.size() ? Outputs[bus].get() : nullptr; }
    au::OSStatus GetComponentDescription(au::ComponentDescription& description) const;

    // ---- What the unit decides ----

    virtual au::UInt32 Version() { return 0; }
    virtual au::OSStatus Initialize() { return au::kNoErr; }
    virtual void Cleanup() {}
    virtual au::OSStatus Reset(au::Scope, au::UInt32) { return au::kNoErr; }
    virtual au::OSStatus Render(au::UInt32& actionFlags, const au::TimeStamp& timeStamp, au::UInt32 frames) = 0;
    virtual au::OSStatus GetPropertyInfo(au::Property id, au::Scope scope, au::UInt32 element, au::UInt32& size,
                                         bool& writable);
    virtual au::OSStatus GetProperty(au::Property id, au::Scope scope, au::UInt32 element, void* data);
    virtual au::OSStatus SetProperty(au::Property id, au::Scope scope, au::UInt32 element, const void* data,
                                     au::UInt32 size);
    // ids may be null (the count only).
    virtual au::OSStatus GetParameterList(au::Scope scope, au::UInt32* ids, au::UInt32& count) = 0;
    virtual au::OSStatus GetParameterInfo(au::Scope scope, au::UInt32 id, au::ParameterInfo& info) = 0;
    virtual au::OSStatus GetParameter(au::UInt32 id, au::Scope scope, au::UInt32 element, float& value) = 0;
    virtual au::OSStatus SetParameter(au::UInt32 id, au::Scope scope, au::UInt32 element, float value,
                                      au::UInt32 offset) = 0;
    virtual au::OSStatus SaveState(au::Dictionary& state) = 0;
    virtual au::OSStatus RestoreState(const au::Dictionary& state) = 0;
    virtual double GetLatency() { return 0; }
    virtual double GetTailTime() { return 0; }
    virtual bool SupportsTail() { return false; }
    virtual bool StreamFormatWritable(au::Scope, au::UInt32) { return !Initialized; }
    // The channel configurations; 0 when any is fine.
    virtual au::UInt32 SupportedNumChannels(const ChannelInfo** configurations) = 0;
    virtual au::OSStatus GetPresets(std::vector<au::Preset>& presets) = 0;
    virtual au::OSStatus NewFactoryPresetSet(const au::Preset& preset) = 0;
    virtual au::OSStatus MIDIEvent(au::UInt32 status, au::UInt32 data1, au::UInt32 data2, au::UInt32 offset) = 0;
    virtual au::OSStatus StartNote(au::UInt32 instrument, au::UInt32 group, au::UInt32* noteId, au::UInt32 offset,
                                   float pitch, float velocity) = 0;
    virtual au::OSStatus StopNote(au::UInt32 group, au::UInt32 noteId, au::UInt32 offset) = 0;

protected:
    // Builds the elements (on open, before any host call).
    void CreateElements(au::UInt32 inputs, au::UInt32 outputs);
    void PropertyChanged(au::Property id, au::Scope scope, au::UInt32 element);
    void NotifyEvent(au::EventType type, au::UInt32 parameter);
    const au::HostCallbacks& GetHostCallbacks() const { return Callbacks; }
    const au::HostIdentifier& GetHostIdentifier() const { return Host; }
    // The host's MIDI output: set before rendering starts (the host's thread), read by the render.
    au::MIDIOutputCallbackStruct MIDIOutput;

private:
    au::ComponentDescription Description;
    std::vector<std::unique_ptr<YAUElement>> Inputs, Outputs;
    bool Initialized = false;
    au::HostCallbacks Callbacks;
    au::HostIdentifier Host;
    struct HostPropertyListener
    {
        au::Property ID;
        au::PropertyListenerProc Proc;
        void* UserData;
    };

    au::ComponentInstance Instance = this;
    std::vector<PropertyListener> PropertyListeners;
    std::vector<HostPropertyListener> HostPropertyListeners;
    EventListener Events;
};
