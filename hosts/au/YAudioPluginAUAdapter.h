// The Audio Unit face of one plug-in instance: maps the unit's buses onto the plug-in's channels,
// answers the properties the plug-in decides (bypass, in-place processing, parameter texts,
// host identification, MIDI output, factory presets), exposes the host parameters in the global
// scope, queues MIDI input for the audio thread, carries the class-info state and renders the
// host's blocks through the plug-in. The plug-in's reports become parameter events. Construction
// fails (a YException) when the plug-in cannot be made: no half-made unit reaches a host. It offers
// no editor view: there is no Cocoa view here.
#pragma once

#include "hosts/au/sdk/YAUBase.h"
#include "hosts/common/YAudioPluginFace.h"
#include "hosts/common/YParameterGestures.h"
#include "hosts/common/YHostMIDIQueue.h"
#include "foundation/threads/YLock.h"
#include "plugin/base/YAudioPluginAdapter.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class YAudioPluginAUAdapter : public YAUBase, public YAudioPluginAdapter
{
public:
    // The component codes the bundle declares: an effect, 'YKst' by 'Qvrn'.
    static const au::ComponentDescription Description;

    explicit YAudioPluginAUAdapter(const au::ComponentDescription& description = Description);
    ~YAudioPluginAUAdapter() override;

    YAudioPlugin& GetPlugin() const { return Face->GetPlugin(); }
    const std::string& GetPresetName() const { return PresetName; }

    // ---- YAUBase ----

    au::UInt32 Version() override;
    au::OSStatus Initialize() override;
    void Cleanup() override;
    au::OSStatus Reset(au::Scope scope, au::UInt32 element) override;
    au::OSStatus Render(au::UInt32& actionFlags, const au::TimeStamp& timeStamp, au::UInt32 frames) override;
    au::OSStatus GetPropertyInfo(au::Property id, au::Scope scope, au::UInt32 element, au::UInt32& size,
                                 bool& writable) override;
    au::OSStatus GetProperty(au::Property id, au::Scope scope, au::UInt32 element, void* data) override;
    au::OSStatus SetProperty(au::Property id, au::Scope scope, au::UInt32 element, const void* data,
                             au::UInt32 size) override;
    au::OSStatus GetParameterList(au::Scope scope, au::UInt32* ids, au::UInt32& count) override;
    au::OSStatus GetParameterInfo(au::Scope scope, au::UInt32 id, au::ParameterInfo& info) override;
    au::OSStatus GetParameter(au::UInt32 id, au::Scope scope, au::UInt32 element, float& value) override;
    au::OSStatus SetParameter(au::UInt32 id, au::Scope scope, au::UInt32 element, float value,
                              au::UInt32 offset) override;
    au::OSStatus SaveState(au::Dictionary& state) override;
    au::OSStatus RestoreState(const au::Dictionary& state) override;
    double GetLatency() override;
    double GetTailTime() override;
    bool SupportsTail() override { return true; }
    au::UInt32 SupportedNumChannels(const ChannelInfo** configurations) override;
    au::OSStatus GetPresets(std::vector<au::Preset>& presets) override;
    au::OSStatus NewFactoryPresetSet(const au::Preset& preset) override;
    au::OSStatus MIDIEvent(au::UInt32 status, au::UInt32 data1, au::UInt32 data2, au::UInt32 offset) override;
    au::OSStatus StartNote(au::UInt32 instrument, au::UInt32 group, au::UInt32* noteId, au::UInt32 offset, float pitch,
                           float velocity) override;
    au::OSStatus StopNote(au::UInt32 group, au::UInt32 noteId, au::UInt32 offset) override;

    // ---- YAudioPluginAdapter ----

    void SendAutomation(int index, double value) override;
    void SendAllAutomation() override;
    void SendBypassAutomation() override {}
    void GenerateMIDIEvent(int32_t sampleOffset, const YMIDIMessage& message) override;
    void ReportLatency() override;
    bool ChangeEditorSize(int, int) override { return false; }

    // The host name for a host identifier and major version ("Logic 10" for Apple's bundle id).
    static std::string MakeHostName(const au::HostIdentifier& host);

private:
    bool IsHostParameter(au::Scope scope, au::UInt32 id) const;
    void ReadTransport(YHostTimeInfo& record);
    void FinishAutomation(int frames);
    void SendOutgoingEvents(const au::TimeStamp& timeStamp);

    YAudioPluginFaceHolder Face; // owned

    // Set by the host's thread, read by the render (atomic).
    std::atomic<bool> InPlace{false};
    // Per input bus, the element read this block: sized by Initialize, then the render's.
    std::vector<YAUElement*> ActiveInputs;
    std::vector<ChannelInfo> ChannelConfigurations;
    double LastPosition = 0;
    std::string PresetName = "Default";

    YHostMIDIQueue IncomingEvents, OutgoingEvents;
    YHostMIDIQueue::Events Taken;      // audio thread
    std::vector<uint8_t> PacketMemory; // the outgoing packet list, reserved up front

    YParameterGestures Gestures; // of the parameters the plug-in reports
};
