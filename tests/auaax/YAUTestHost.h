// A small Audio Unit host for the tests: opens a unit through a component factory (the adapter's
// own entries linked into the test, or the factory the plug-in library exports), sets stream
// formats, connects its inputs to buffers of its own, gives the transport call-backs and renders
// blocks as a host does, every call through the methods the factory's lookup answers.
#pragma once

#include "hosts/au/YAudioPluginAUAdapter.h"

#include <memory>
#include <vector>

class YAUTestHost
{
public:
    // A transport the call-backs report; a call-back is left out when its flag is off.
    struct Transport
    {
        bool HasBeatAndTempo = true, HasMusicalTime = true, HasTransportState = true;
        double Beat = 0, Tempo = 120;
        float Numerator = 4;
        au::UInt32 Denominator = 4;
        bool Playing = true, Changed = false, Cycling = false;
        double Sample = 0, CycleStart = 0, CycleEnd = 0;
    };

    // The adapter's factory linked into the test program.
    static au::AudioComponentPlugInInterface* LinkedFactory(const au::ComponentDescription* description);

    explicit YAUTestHost(au::AudioComponentFactoryFunction factory = &LinkedFactory);
    ~YAUTestHost();
    YAUTestHost(const YAUTestHost&) = delete;
    YAUTestHost& operator=(const YAUTestHost&) = delete;

    // Opens the unit (a YException when the unit refuses to open).
    void Open();
    void Close();
    bool IsOpen() const { return Plugin != nullptr; }
    // The unit behind the entries: only for the linked factory (a library's unit runs its own code).
    YAudioPluginAUAdapter& Unit();

    // ---- The unit's methods ----

    au::OSStatus GetPropertyInfo(au::Property id, au::Scope scope, au::UInt32 element, au::UInt32& size,
                                 bool& writable);
    au::OSStatus GetProperty(au::Property id, au::Scope scope, au::UInt32 element, void* data);
    au::OSStatus SetProperty(au::Property id, au::Scope scope, au::UInt32 element, const void* data, au::UInt32 size);
    au::OSStatus GetParameter(au::UInt32 id, float& value);
    au::OSStatus SetParameter(au::UInt32 id, float value, au::UInt32 offset);
    au::OSStatus MIDIEvent(au::UInt32 status, au::UInt32 data1, au::UInt32 data2, au::UInt32 offset);
    au::OSStatus StartNote(float pitch, float velocity, au::UInt32 offset, au::UInt32* noteId = nullptr);
    au::OSStatus StopNote(au::UInt32 noteId, au::UInt32 offset);
    au::OSStatus Uninitialize();
    au::OSStatus AddPropertyListener(au::Property id, au::PropertyListenerProc proc, void* userData);
    au::OSStatus RemovePropertyListener(au::Property id, au::PropertyListenerProc proc, void* userData);
    au::UInt32 GetElementCount(au::Scope scope);

    // Formats of every bus at a rate and a channel count, connects the inputs, initialises.
    au::OSStatus Initialize(double rate, au::UInt32 channels = 2, bool connectSideChain = true);
    // Renders frames frames of output bus 0 into Output; inputs come from Input (per bus, channel).
    au::OSStatus Render(au::UInt32 frames);

    // Input samples: bus, channel, frame (filled by the tests).
    std::vector<std::vector<std::vector<float>>> Input;
    std::vector<std::vector<float>> Output;
    Transport Clock;
    std::vector<std::vector<uint8_t>> SentMIDI; // offset (first byte) then four bytes
    std::vector<au::UInt32> SentMIDIOffsets;
    int Renders = 0;

private:
    template <class Method>
    Method Find(au::Selector selector) const
    {
        return reinterpret_cast<Method>(Plugin->Lookup(selector));
    }

    static au::OSStatus ProvideInput(void* refCon, au::UInt32* flags, const au::TimeStamp* timeStamp, au::UInt32 bus,
                                     au::UInt32 frames, au::AudioBufferList* data);
    static au::OSStatus ReceiveMIDI(void* userData, const au::TimeStamp* timeStamp, au::UInt32 output,
                                    const au::MIDIPacketList* packets);

    au::AudioComponentFactoryFunction Factory;
    au::AudioComponentPlugInInterface* Plugin = nullptr;
    double SampleTime = 0;
};
