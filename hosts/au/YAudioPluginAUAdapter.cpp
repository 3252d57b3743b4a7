/*
 * Adapts one plug-in instance to an Audio Unit effect. Construction and Initialize turn the
 * plug-in's channel names into buses of ChannelsPerBus channels, and the property and parameter
 * calls answer through the plug-in face. State travels as a dictionary that holds the face's saved
 * bytes. Render pulls the inputs, copies them through on bypass, and otherwise builds a block
 * view, hands queued MIDI and the transport to the face, processes, and sends the generated MIDI
 * out as one packet list. The plug-in's reports become gesture and value events, and gestures end
 * as they run out in Render or all at once.
 */
#include "hosts/au/YAudioPluginAUAdapter.h"

#include "dsp/midi/YBarGrid.h"
#include "foundation/core/YGuarded.h"
#include "foundation/threads/YLockGuard.h"
#include "plugin/base/YAudioPlugin.h"
#include "streams/memory/YMemoryStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace
{
// Every host parameter gets these flags: readable, writable, element-meta, a string name and
// values shown as strings.
constexpr au::UInt32 ParameterFlags = au::kParameterFlag_IsWritable | au::kParameterFlag_IsReadable |
                                      au::kParameterFlag_IsElementMeta | au::kParameterFlag_HasCFNameString |
                                      au::kParameterFlag_ValuesHaveStrings | au::kParameterFlag_CFNameRelease;
// The plug-in's parameter type that GetParameterInfo reports as a Boolean unit.
constexpr int OnOffParameterType = 4;

// Packets of the outgoing list: Core MIDI's 268-byte layout.
constexpr size_t PacketSize = 268;
// The list begins with a 32-bit packet count, and packet i starts at 4 + 268·i, so the third
// packet (i = 2) starts at byte 540.
constexpr size_t PacketListHeader = 4;

// Bus count of a channel count.
int BusCount(int channels, int perBus)
{
    // Only whole buses count: 5 channels at 2 per bus give 2 buses and leave the odd channel out,
    // and a per-bus count of 0 or less gives no buses.
    return perBus > 0 ? channels / perBus : 0;
}
} // namespace

// An effect unit, with its two four-character codes in the order of ComponentDescription's fields.
const au::ComponentDescription YAudioPluginAUAdapter::Description = {au::kType_Effect, au::MakeCode('Y', 'K', 's', 't'),
                                                                     au::MakeCode('Q', 'v', 'r', 'n')};

// ---- Construction ----

YAudioPluginAUAdapter::YAudioPluginAUAdapter(const au::ComponentDescription& description)
    : YAUBase(description), Face(this, "AU", YAudioPluginFace::Threading::CallingThread)
{
    // Lays the buses out before the host sets any format. Four input names at two per bus give two
    // input buses, each in a canonical 44.1 kHz format of two channels. A per-bus count of zero
    // still gives the format one channel.
    const int perBus = Face->GetChannelsPerBus();
    const int inputs = BusCount(Face->GetInputChannelNames().GetCount(), perBus);
    const int outputs = BusCount(Face->GetOutputChannelNames().GetCount(), perBus);
    CreateElements(au::UInt32(inputs), au::UInt32(outputs));
    for (int i = 0; i < inputs; ++i)
        GetInput(au::UInt32(i))->Format = au::StreamFormat::Canonical(44100.0, au::UInt32(std::max(perBus, 1)));
    for (int i = 0; i < outputs; ++i)
        GetOutput(au::UInt32(i))->Format = au::StreamFormat::Canonical(44100.0, au::UInt32(std::max(perBus, 1)));
    // With exactly two input buses, the second is named as the side-chain; Render maps that bus to
    // the main input when it cannot be pulled.
    if (inputs == 2)
    {
        GetInput(0)->Name = "Input";
        GetInput(1)->Name = "Side-chain";
    }
    ActiveInputs.reserve(size_t(inputs));
    Gestures.Reserve(Face->GetParameterCount());
    // Sizes the outgoing packet list once for a full queue, 4 + 268 × Capacity bytes, so
    // SendOutgoingEvents writes into memory that already exists.
    PacketMemory.assign(PacketListHeader + PacketSize * YHostMIDIQueue::Capacity, 0);
    // The face gets a rate and set-up processing before Connect, so the plug-in can run with these
    // defaults before the host calls Initialize.
    Face->SetSampleRate(44100.0);
    Face->InitProcessing();
    Face->Connect();
}

YAudioPluginAUAdapter::~YAudioPluginAUAdapter()
{
    // The face, and the plug-in with it, is released inside the guard, so the teardown runs under
    // the same wrapper as the other entry points.
    YGuarded("YAudioPluginAUAdapter::~YAudioPluginAUAdapter", 0,
             [&]
             {
                 Face.reset();
                 return 0;
             });
}

au::UInt32 YAudioPluginAUAdapter::Version()
{
    return au::UInt32(Face->GetVersionNumber());
}

// ---- Initialisation ----

au::OSStatus YAudioPluginAUAdapter::Initialize()
{
    return YGuarded("YAudioPluginAUAdapter::Initialize", au::kErr_FailedInitialization,
                    [&]
                    {
                        // Refuses any layout other than the one the construction built. The bus
                        // counts must equal those derived from the channel names, and there must
                        // be at least one output.
                        const int perBus = Face->GetChannelsPerBus();
                        const int inputs = BusCount(Face->GetInputChannelNames().GetCount(), perBus);
                        const int outputs = BusCount(Face->GetOutputChannelNames().GetCount(), perBus);
                        if (au::UInt32(inputs) != GetInputCount() || au::UInt32(outputs) != GetOutputCount() ||
                            outputs < 1)
                            return au::kErr_FormatNotSupported;
                        int widestInput = 0, widestOutput = 0;
                        for (int i = 0; i < inputs; ++i)
                        {
                            const int channels = int(GetInput(au::UInt32(i))->GetChannelCount());
                            // Each bus holds 1 to 8 channels, the width of the per-bus channel
                            // tables that Render fills.
                            if (channels < 1 || channels > 8)
                                return au::kErr_FormatNotSupported;
                            widestInput = std::max(widestInput, channels);
                        }
                        for (int o = 0; o < outputs; ++o)
                        {
                            const int channels = int(GetOutput(au::UInt32(o))->GetChannelCount());
                            if (channels < 1 || channels > 8)
                                return au::kErr_FormatNotSupported;
                            // An output may not be narrower than the input with the same index; a
                            // mono output behind a stereo input is refused.
                            if (o < inputs && channels < int(GetInput(au::UInt32(o))->GetChannelCount()))
                                return au::kErr_FormatNotSupported;
                            widestOutput = std::max(widestOutput, channels);
                        }
                        // Output 0's format supplies the sample rate, and every bus must be common
                        // 32-bit float.
                        const au::StreamFormat& format = GetOutput(0)->Format;
                        if (!format.IsCommonFloat32())
                            return au::kErr_FormatNotSupported;
                        for (int i = 0; i < inputs; ++i)
                            if (!GetInput(au::UInt32(i))->Format.IsCommonFloat32())
                                return au::kErr_FormatNotSupported;
                        // No bus may be wider than a plug-in bus: with perBus 2, a three-channel
                        // bus is refused.
                        if (perBus < widestInput || perBus < widestOutput)
                            return au::kErr_FormatNotSupported;
                        // The face is set to the widest buses and processing is set up again.
                        // ActiveInputs is filled with one null entry per input bus; Render
                        // replaces these on each pull and refuses to run while the size differs
                        // from the input count.
                        Face->SetSampleRate(format.SampleRate);
                        Face->SetMaxBlockLength(int(MaxFramesPerSlice));
                        Face->SetChannelCounts(widestInput, widestOutput);
                        Face->InitProcessing();
                        ActiveInputs.assign(size_t(inputs), nullptr);
                        return au::kNoErr;
                    });
}

void YAudioPluginAUAdapter::Cleanup()
{
    // An empty ActiveInputs makes Render return kErr_NoConnection for any unit with inputs until
    // Initialize runs again.
    ActiveInputs.clear();
}

au::OSStatus YAudioPluginAUAdapter::Reset(au::Scope, au::UInt32)
{
    return YGuarded("YAudioPluginAUAdapter::Reset", au::kErr_Generic,
                    [&]
                    {
                        // A reset sets processing up again with the current rate, block length and
                        // channel counts.
                        Face->InitProcessing();
                        return au::kNoErr;
                    });
}

au::UInt32 YAudioPluginAUAdapter::SupportedNumChannels(const ChannelInfo** configurations)
{
    // Built once on first use: for each output count from 1 to perBus, every input count up to it,
    // so perBus 2 gives (1,1), (1,2) and (2,2).
    if (ChannelConfigurations.empty())
    {
        const int perBus = Face->GetChannelsPerBus();
        for (int o = 1; o <= perBus; ++o)
            for (int i = 1; i <= o; ++i)
                ChannelConfigurations.push_back({int16_t(i), int16_t(o)});
    }
    // A null pointer asks only for the count.
    if (configurations != nullptr)
        *configurations = ChannelConfigurations.data();
    return au::UInt32(ChannelConfigurations.size());
}

double YAudioPluginAUAdapter::GetLatency()
{
    return YGuarded("YAudioPluginAUAdapter::GetLatency", 0.0,
                    [&] { return Face->GetLatency() / std::max(1.0, Face->GetSampleRate()); });
}

double YAudioPluginAUAdapter::GetTailTime()
{
    return YGuarded("YAudioPluginAUAdapter::GetTailTime", 0.0,
                    [&]
                    {
                        // A negative tail length is reported as 1e10 seconds; otherwise 22050
                        // samples at 44100 Hz give 0.5 s.
                        const int tail = Face->GetTailLength();
                        return tail < 0 ? 1e10 : tail / std::max(1.0, Face->GetSampleRate());
                    });
}

// ---- Properties ----

au::OSStatus YAudioPluginAUAdapter::GetPropertyInfo(au::Property id, au::Scope scope, au::UInt32 element,
                                                    au::UInt32& size, bool& writable)
{
    // Only the global-scope properties listed here are answered directly; every other property,
    // and any case that breaks out of the switch, goes to the base.
    if (scope == au::kScope_Global)
    {
        writable = false;
        switch (id)
        {
            // Both are four-byte flags that the host may write; the size is filled in and writable
            // is set to true.
            case au::kProperty_BypassEffect:
            case au::kProperty_InPlaceProcessing:
                size = 4;
                writable = true;
                return au::kNoErr;
            // No Cocoa view on this platform: the unit offers no editor view.
            case au::kProperty_CocoaUI: return au::kErr_InvalidProperty;
            case au::kProperty_ParameterStringFromValue: size = 24; return au::kNoErr;
            case au::kProperty_ParameterIDName: size = 16; return au::kNoErr;
            // Declared only when the plug-in generates MIDI; otherwise the base answers.
            case au::kProperty_MIDIOutputCallbackInfo:
                if (Face->GeneratesMIDIOutput())
                {
                    size = 8;
                    return au::kNoErr;
                }
                break;
            default: break;
        }
    }
    return YAUBase::GetPropertyInfo(id, scope, element, size, writable);
}

au::OSStatus YAudioPluginAUAdapter::GetProperty(au::Property id, au::Scope scope, au::UInt32 element, void* data)
{
    return YGuarded("YAudioPluginAUAdapter::GetProperty", au::kErr_Generic,
                    [&]
                    {
                        if (scope == au::kScope_Global)
                        {
                            switch (id)
                            {
                                // Reports the face's bypass state as a four-byte 1 or 0.
                                case au::kProperty_BypassEffect:
                                    *static_cast<au::UInt32*>(data) = Face->IsBypassed() ? 1 : 0;
                                    return au::kNoErr;
                                case au::kProperty_InPlaceProcessing:
                                    *static_cast<au::UInt32*>(data) = InPlace.load() ? 1 : 0;
                                    return au::kNoErr;
                                case au::kProperty_CocoaUI: return au::kErr_InvalidProperty;
                                case au::kProperty_ParameterStringFromValue:
                                {
                                    // A null Value asks for the text of the parameter's current
                                    // value; otherwise the text of the given normalized value is
                                    // returned.
                                    auto& request = *static_cast<au::ParameterStringFromValue*>(data);
                                    if (!IsHostParameter(scope, request.ParameterID))
                                        return au::kErr_InvalidParameter;
                                    const int index = int(request.ParameterID);
                                    request.String =
                                        (request.Value ? Face->GetParameterValueNameFrom01(index, *request.Value)
                                                       : Face->GetParameterValueName(index))
                                            .ToStdString();
                                    return au::kNoErr;
                                }
                                case au::kProperty_ParameterIDName:
                                {
                                    auto& request = *static_cast<au::ParameterIDName*>(data);
                                    if (!IsHostParameter(scope, request.ParameterID))
                                        return au::kErr_InvalidParameter;
                                    // The name answered is the parameter's id string.
                                    request.Name = Face->GetParameterID(int(request.ParameterID)).ToStdString();
                                    return au::kNoErr;
                                }
                                case au::kProperty_MIDIOutputCallbackInfo:
                                    if (Face->GeneratesMIDIOutput())
                                    {
                                        *static_cast<std::vector<std::string>*>(data) = {"MIDI Output"};
                                        return au::kNoErr;
                                    }
                                    break;
                                default: break;
                            }
                        }
                        return YAUBase::GetProperty(id, scope, element, data);
                    });
}

au::OSStatus YAudioPluginAUAdapter::SetProperty(au::Property id, au::Scope scope, au::UInt32 element, const void* data,
                                                au::UInt32 size)
{
    return YGuarded("YAudioPluginAUAdapter::SetProperty", au::kErr_Generic,
                    [&]
                    {
                        // With null data, nothing here runs and the base handles the call.
                        if (scope == au::kScope_Global && data != nullptr)
                        {
                            switch (id)
                            {
                                case au::kProperty_BypassEffect:
                                {
                                    if (size < 4)
                                        return au::kErr_InvalidPropertyValue;
                                    // Setting the bypass to its current state does nothing. A real
                                    // change first resets an initialised unit, so processing is
                                    // set up again before the face switches.
                                    const bool bypass = *static_cast<const au::UInt32*>(data) != 0;
                                    if (bypass == Face->IsBypassed())
                                        return au::kNoErr;
                                    if (IsInitialized())
                                        Reset(au::kScope_Global, 0);
                                    Face->SetBypass(bypass);
                                    return au::kNoErr;
                                }
                                case au::kProperty_InPlaceProcessing:
                                    // In-place processing needs a four-byte value and at least one
                                    // input bus; the flag is read atomically by Render.
                                    if (size < 4 || GetInputCount() == 0)
                                        return au::kErr_InvalidPropertyValue;
                                    InPlace.store(*static_cast<const au::UInt32*>(data) != 0);
                                    return au::kNoErr;
                                case au::kProperty_AUHostIdentifier:
                                {
                                    // The base stores the identifier first. The face then gets the
                                    // readable name, and the base's result is returned even though
                                    // the name was set.
                                    const au::OSStatus result = YAUBase::SetProperty(id, scope, element, data, size);
                                    YString name;
                                    name.SetUTF8(MakeHostName(*static_cast<const au::HostIdentifier*>(data)).c_str());
                                    Face->SetHostName(name);
                                    return result;
                                }
                                case au::kProperty_MIDIOutputCallback:
                                    // Without MIDI output the callback is not passed to the base,
                                    // yet the call still reports success.
                                    if (Face->GeneratesMIDIOutput())
                                        YAUBase::SetProperty(id, scope, element, data, size);
                                    return au::kNoErr;
                                default: break;
                            }
                        }
                        return YAUBase::SetProperty(id, scope, element, data, size);
                    });
}

std::string YAudioPluginAUAdapter::MakeHostName(const au::HostIdentifier& host)
{
    // Listed identifiers are matched without regard to case and replaced by their short names; any
    // other host keeps its own name.
    static const char* const known[][2] = {{"com.apple.logic.pro", "Logic"},
                                           {"com.apple.audio.aulab", "AULab"},
                                           {"com.motu.DigitalPerformer", "Digital Performer"},
                                           {"com.presonus.auhost", "Studio One"}};
    std::string name = host.HostName;
    for (const auto& entry : known)
        if (strcasecmp(name.c_str(), entry[0]) == 0)
        {
            name = entry[1];
            break;
        }
    // A listed identifier with major version 10 becomes its short name followed by " 10"; a major
    // version of 0 adds nothing.
    if (host.MajorVersion != 0)
        name += " " + std::to_string(host.MajorVersion);
    return name;
}

// ---- Parameters ----

bool YAudioPluginAUAdapter::IsHostParameter(au::Scope scope, au::UInt32 id) const
{
    // Parameter ids are the plug-in's indices, so only global ids from 0 to count - 1 are host
    // parameters.
    return scope == au::kScope_Global && id < au::UInt32(Face->GetParameterCount());
}

au::OSStatus YAudioPluginAUAdapter::GetParameterList(au::Scope scope, au::UInt32* ids, au::UInt32& count)
{
    if (scope != au::kScope_Global)
        return au::kNoErr;
    // The ids are 0 to count - 1 in order, and a null ids array asks only for the count. For a
    // non-global scope the call succeeds without touching count.
    count = au::UInt32(Face->GetParameterCount());
    if (ids != nullptr)
        for (au::UInt32 i = 0; i < count; ++i)
            ids[i] = i;
    return au::kNoErr;
}

au::OSStatus YAudioPluginAUAdapter::GetParameterInfo(au::Scope scope, au::UInt32 id, au::ParameterInfo& info)
{
    return YGuarded("YAudioPluginAUAdapter::GetParameterInfo", au::kErr_InvalidParameter,
                    [&]
                    {
                        if (!IsHostParameter(scope, id))
                            return au::kErr_InvalidParameter;
                        const int index = int(id);
                        info = {};
                        info.Flags = ParameterFlags;
                        info.CFName = Face->GetParameterID(index).ToStdString();
                        // The fixed name array receives the id in UTF-8, cut to fit with a
                        // terminating zero: a 40-byte id in a 32-byte array keeps 31 bytes.
                        const YCHARBuffer name = Face->GetParameterID(index).ToUTF8(false);
                        const int length = std::min(int(name.GetSize()), int(sizeof(info.Name)) - 1);
                        std::memcpy(info.Name, name.GetItems(), size_t(std::max(length, 0)));
                        info.Name[std::max(length, 0)] = 0;
                        info.UnitName = Face->GetParameterUnitsName(index).ToStdString();
                        info.Unit = au::kUnit_CustomUnit;
                        // The host sees every parameter in normalized 0..1 units; the unit name is
                        // only a label.
                        info.MinValue = 0;
                        info.MaxValue = 1;
                        info.DefaultValue = float(Face->GetParameterDefaultValue(index));
                        // A parameter of the on-off type is reported as a Boolean whose default is
                        // 1, whatever the plug-in's own default is.
                        if (Face->GetPlugin().GetParameterType(index) == OnOffParameterType)
                        {
                            info.Unit = au::kUnit_Boolean;
                            info.DefaultValue = 1;
                        }
                        return au::kNoErr;
                    });
}

au::OSStatus YAudioPluginAUAdapter::GetParameter(au::UInt32 id, au::Scope scope, au::UInt32, float& value)
{
    return YGuarded("YAudioPluginAUAdapter::GetParameter", au::kErr_InvalidParameter,
                    [&]
                    {
                        if (!IsHostParameter(scope, id))
                            return au::kErr_InvalidParameter;
                        value = float(Face->GetParameter(int(id)));
                        return au::kNoErr;
                    });
}

au::OSStatus YAudioPluginAUAdapter::SetParameter(au::UInt32 id, au::Scope scope, au::UInt32, float value,
                                                 au::UInt32 offset)
{
    return YGuarded("YAudioPluginAUAdapter::SetParameter", au::kErr_InvalidParameter,
                    [&]
                    {
                        // Out-of-range ids are refused. Accepted values are clamped, so -0.1
                        // becomes 0, and the change is scheduled at the buffer offset the host
                        // gave.
                        if (!IsHostParameter(scope, id))
                            return au::kErr_InvalidParameter;
                        // Only the echo of this thread's own report is dropped; host automation on other threads
                        // always counts.
                        if (!Face->IsAutomationSuppressed())
                            Face->ScheduleHostParameterChange(int(offset), int(id),
                                                              std::clamp(double(value), 0.0, 1.0));
                        return au::kNoErr;
                    });
}

// ---- Presets ----

au::OSStatus YAudioPluginAUAdapter::GetPresets(std::vector<au::Preset>& presets)
{
    // The only factory preset is number 0.
    presets = {{0, "Default"}};
    return au::kNoErr;
}

au::OSStatus YAudioPluginAUAdapter::NewFactoryPresetSet(const au::Preset& preset)
{
    // Only preset 0 is accepted, and an empty name falls back to "Default".
    if (preset.Number != 0)
        return au::kErr_InvalidPropertyValue;
    PresetName = preset.Name.empty() ? "Default" : preset.Name;
    return au::kNoErr;
}

// ---- State ----

au::OSStatus YAudioPluginAUAdapter::SaveState(au::Dictionary& state)
{
    // The component description labels the saved dictionary; if it cannot be read, that status is
    // returned and nothing is saved.
    au::ComponentDescription description;
    const au::OSStatus result = GetComponentDescription(description);
    if (result != au::kNoErr)
        return result;
    return YGuarded("YAudioPluginAUAdapter::SaveState", au::kErr_Generic,
                    [&]
                    {
                        // The face saves into memory. The dictionary is then cleared and filled
                        // with the version, the three component codes, the preset name and the
                        // saved bytes.
                        YMemoryStream stream;
                        Face->SaveState(stream);
                        const auto* bytes = reinterpret_cast<const uint8_t*>(stream.GetBuffer().GetItems());
                        state.clear();
                        state["version"] = int32_t(Face->GetVersionNumber());
                        state["type"] = int32_t(description.Type);
                        state["subtype"] = int32_t(description.SubType);
                        state["manufacturer"] = int32_t(description.Manufacturer);
                        state["name"] = PresetName;
                        state["data"] = au::Data(bytes, bytes + stream.GetSize());
                        return au::kNoErr;
                    });
}

au::OSStatus YAudioPluginAUAdapter::RestoreState(const au::Dictionary& state)
{
    au::ComponentDescription description;
    const au::OSStatus result = GetComponentDescription(description);
    if (result != au::kNoErr)
        return result;
    // The preset name is taken before the data is checked, so a missing or non-string name empties
    // it even when the restore then fails.
    const auto name = state.find("name");
    const std::string* text = name != state.end() ? std::get_if<std::string>(&name->second) : nullptr;
    PresetName = text ? *text : std::string();
    const auto data = state.find("data");
    // Without a "data" entry of byte type the call fails and the plug-in is left untouched.
    const au::Data* bytes = data != state.end() ? std::get_if<au::Data>(&data->second) : nullptr;
    if (bytes == nullptr)
        return au::kErr_InvalidPropertyValue;
    // Bytes that hold no state document leave the plug-in as it was and are refused.
    return YGuarded("YAudioPluginAUAdapter::RestoreState", au::kErr_InvalidPropertyValue,
                    [&]
                    {
                        // Empty data is refused without calling LoadState.
                        return !bytes->empty() && Face->LoadState(bytes->data(), int64_t(bytes->size()))
                                   ? au::kNoErr
                                   : au::kErr_InvalidPropertyValue;
                    });
}

// ---- MIDI ----

au::OSStatus YAudioPluginAUAdapter::MIDIEvent(au::UInt32 status, au::UInt32 data1, au::UInt32 data2, au::UInt32 offset)
{
    // The raw bytes are queued with the host's offset and a zero fourth byte; Render clamps the
    // offset into the block.
    IncomingEvents.Append(int32_t(offset), {uint8_t(status), uint8_t(data1), uint8_t(data2), 0});
    return au::kNoErr;
}

au::OSStatus YAudioPluginAUAdapter::StartNote(au::UInt32, au::UInt32, au::UInt32* noteId, au::UInt32 offset,
                                              float pitch, float velocity)
{
    // The pitch and velocity are truncated to bytes, so pitch 60.7 gives key 60, sent as a note-on
    // on the first channel. The note id returned is that key, which StopNote turns back into a
    // note-off.
    const auto key = uint8_t(int(pitch));
    IncomingEvents.Append(int32_t(offset), {0x90, key, uint8_t(int(velocity)), 0});
    if (noteId != nullptr)
        *noteId = au::UInt32(int(pitch));
    return au::kNoErr;
}

au::OSStatus YAudioPluginAUAdapter::StopNote(au::UInt32, au::UInt32 noteId, au::UInt32 offset)
{
    // A note-off on the first channel with velocity 0, for the key that StartNote returned as the
    // note id.
    IncomingEvents.Append(int32_t(offset), {0x80, uint8_t(noteId), 0, 0});
    return au::kNoErr;
}

void YAudioPluginAUAdapter::GenerateMIDIEvent(int32_t sampleOffset, const YMIDIMessage& message)
{
    // Without a host output the event is dropped; a full queue drops it too.
    if (MIDIOutput.Callback != nullptr)
        OutgoingEvents.Append(sampleOffset, message);
}

// ---- Reports ----

void YAudioPluginAUAdapter::SendAutomation(int index, double)
{
    YGuarded("YAudioPluginAUAdapter::SendAutomation", 0,
             [&]
             {
                 // Out-of-range indices are ignored.
                 if (index < 0 || index >= Face->GetParameterCount())
                     return 0;
                 // While this scope lasts, SetParameter calls arriving on this thread are dropped,
                 // so the host's echo of the change is not scheduled again. A begin event goes out
                 // only when Touch reports a new gesture; a value event goes out every time.
                 YAudioPluginFace::SuppressedAutomation suppressed(*Face);
                 const bool begin = Gestures.Touch(index, int(Face->GetSampleRate()));
                 if (begin)
                     NotifyEvent(au::kEvent_BeginParameterChangeGesture, au::UInt32(index));
                 NotifyEvent(au::kEvent_ParameterValueChange, au::UInt32(index));
                 return 0;
             });
}

void YAudioPluginAUAdapter::SendAllAutomation()
{
    YGuarded("YAudioPluginAUAdapter::SendAllAutomation", 0,
             [&]
             {
                 // Every value is announced, and then each gesture still open is ended.
                 YAudioPluginFace::SuppressedAutomation suppressed(*Face);
                 const int count = Face->GetParameterCount();
                 for (int i = 0; i < count; ++i)
                     NotifyEvent(au::kEvent_ParameterValueChange, au::UInt32(i));
                 Gestures.EndAll([&](int index)
                                 { NotifyEvent(au::kEvent_EndParameterChangeGesture, au::UInt32(index)); });
                 return 0;
             });
}

void YAudioPluginAUAdapter::ReportLatency()
{
    YGuarded("YAudioPluginAUAdapter::ReportLatency", 0,
             [&]
             {
                 // The host is told the property changed and then reads the new value through
                 // GetLatency.
                 PropertyChanged(au::kProperty_Latency, au::kScope_Global, 0);
                 return 0;
             });
}

void YAudioPluginAUAdapter::FinishAutomation(int frames)
{
    // Gestures age by the frames of this render, and each one that Advance reports as ended gets
    // an end event.
    Gestures.Advance(frames, [&](int index) { NotifyEvent(au::kEvent_EndParameterChangeGesture, au::UInt32(index)); });
}

// ---- Render ----

void YAudioPluginAUAdapter::ReadTransport(YHostTimeInfo& record)
{
    const au::HostCallbacks& host = GetHostCallbacks();
    // Defaults to 120 BPM at position 0 with no jump, used whenever the host's callbacks are
    // missing or fail.
    record.PositionJumped = false;
    record.Tempo = 120.0;
    record.PositionPPQ = 0.0;
    double beat = 0, tempo = 0;
    // A callback that returns -1 counts as a failure, and a tempo of 0 or less keeps the default
    // of 120.
    if (host.BeatAndTempo != nullptr && host.BeatAndTempo(host.UserData, &beat, &tempo) != -1)
    {
        if (tempo > 0)
            record.Tempo = tempo;
        record.PositionPPQ = beat;
    }
    au::UInt32 toNextBeat = 0, denominator = 4;
    float numerator = 4;
    double downBeat = 0;
    // Without meter information the meter is 4/4; a float numerator is truncated, so 6.0 gives 6.
    if (host.MusicalTimeLocation != nullptr &&
        host.MusicalTimeLocation(host.UserData, &toNextBeat, &numerator, &denominator, &downBeat) != -1)
    {
        record.Numerator = int(numerator);
        record.Denominator = int(denominator);
    }
    else
    {
        record.Numerator = 4;
        record.Denominator = 4;
    }
    bool playing = false, changed = false, cycling = false;
    double sample = 0, cycleStart = 0, cycleEnd = 0;
    if (host.TransportState != nullptr &&
        host.TransportState(host.UserData, &playing, &changed, &sample, &cycling, &cycleStart, &cycleEnd) != -1)
    {
        record.Playing = playing;
        record.TransportChanged = changed;
        // A loop is reported only while cycling with its start before its end; otherwise both ends
        // are -1.
        if (cycling && cycleStart < cycleEnd - 1e-20)
        {
            record.LoopStart = cycleStart;
            record.LoopEnd = cycleEnd;
        }
        else
            record.LoopStart = record.LoopEnd = -1;
        // A jump is flagged only while playing, when the position is more than 2 quarter notes
        // from the last playing position: 10.0 followed by 13.0 is a jump. LastPosition is not
        // updated while stopped, so the first playing block after a distant locate is flagged.
        if (playing)
        {
            if (std::fabs(LastPosition - record.PositionPPQ) > 2.0)
                record.PositionJumped = true;
            LastPosition = record.PositionPPQ;
        }
        record.SamplePosition = sample;
    }
    else
    {
        // Without transport information the transport counts as stopped, with no loop, position 0
        // and sample position -1.
        record.Playing = record.TransportChanged = record.PositionJumped = false;
        record.LoopStart = record.LoopEnd = -1;
        record.PositionPPQ = 0;
        record.SamplePosition = -1;
    }
    // The start of the bar holding the position.
    record.BarStartPPQ = YBarGrid::ComputeBarStart(record.PositionPPQ, record.Numerator, record.Denominator);
}

void YAudioPluginAUAdapter::SendOutgoingEvents(const au::TimeStamp& timeStamp)
{
    // The queue is emptied even when there is no callback, so events never carry over to a later
    // render.
    const int count = OutgoingEvents.TakeAll(Taken);
    if (count == 0 || MIDIOutput.Callback == nullptr)
        return;
    uint8_t* memory = PacketMemory.data();
    const au::UInt32 packets = au::UInt32(count);
    // The header holds the packet count. Each packet then holds a 64-bit stamp (the offset, raised
    // to at least 0, so offset 37 gives 37), a 16-bit length of 4 and the four message bytes at
    // bytes 10 to 13.
    std::memcpy(memory, &packets, sizeof(packets));
    for (int i = 0; i < count; ++i)
    {
        uint8_t* packet = memory + PacketListHeader + PacketSize * size_t(i);
        const uint64_t stamp = uint64_t(std::max(Taken[size_t(i)].Offset, 0));
        const uint16_t length = 4;
        std::memcpy(packet, &stamp, sizeof(stamp));
        std::memcpy(packet + 8, &length, sizeof(length));
        std::memcpy(packet + 10, Taken[size_t(i)].Message.data(), 4);
    }
    // The whole list goes out in one call with this render's time stamp.
    MIDIOutput.Callback(MIDIOutput.UserData, &timeStamp, 0, reinterpret_cast<const au::MIDIPacketList*>(memory));
}

au::OSStatus YAudioPluginAUAdapter::Render(au::UInt32& actionFlags, const au::TimeStamp& timeStamp, au::UInt32 frames)
{
    // A zero-frame render returns at once: gestures do not age, nothing is pulled and the queues
    // are left as they are.
    if (frames == 0)
        return au::kNoErr;
    return YGuarded("YAudioPluginAUAdapter::Render", au::kErr_Generic,
                    [&]
                    {
                        // 1. Gestures that ran out.
                        FinishAutomation(int(frames));

                        // 2-3. Buses as the set-up built them.
                        const int inputs = int(GetInputCount());
                        const int outputs = int(GetOutputCount());
                        // The main input must be connected before anything is pulled.
                        if (inputs > 0 && !GetInput(0)->HasInput())
                            return au::kErr_NoConnection;
                        // Before Initialize or after Cleanup the list of active inputs is empty,
                        // and the render is refused.
                        if (size_t(inputs) != ActiveInputs.size())
                            return au::kErr_NoConnection;

                        // 4. Pull the inputs; an unconnected side-chain reads the main input.
                        for (int i = 0; i < inputs; ++i)
                        {
                            // A failed pull of the main bus fails the render. A failed pull of any
                            // other bus maps it to the main bus's element, whose buffers were just
                            // pulled.
                            const au::OSStatus pulled =
                                GetInput(au::UInt32(i))->PullInput(actionFlags, timeStamp, au::UInt32(i), frames);
                            if (pulled != au::kNoErr && i == 0)
                                return pulled;
                            ActiveInputs[size_t(i)] = pulled == au::kNoErr ? GetInput(au::UInt32(i)) : GetInput(0);
                        }

                        // 5-6. In place, and bypass.
                        const bool inPlace = InPlace.load() && inputs > 0;
                        if (inPlace)
                            for (int o = 0; o < outputs; ++o)
                                GetOutput(au::UInt32(o))->UseBuffers(ActiveInputs[size_t(o % inputs)]->GetBufferList());
                        // Bypass copies each input channel to its output and fills channels
                        // without a source with silence. In place the outputs already hold the
                        // inputs, so nothing is copied. MIDI and transport are skipped, and queued
                        // incoming events wait for the next processed block.
                        if (Face->IsBypassed())
                        {
                            for (int o = 0; o < outputs; ++o)
                            {
                                YAUElement* output = GetOutput(au::UInt32(o));
                                if (inPlace)
                                    continue;
                                output->PrepareBuffer(frames);
                                for (au::UInt32 c = 0; c < output->GetChannelCount(); ++c)
                                {
                                    const float* source =
                                        inputs > 0 ? ActiveInputs[size_t(o % inputs)]->GetChannel(c) : nullptr;
                                    float* target = output->GetChannel(c);
                                    if (target == nullptr)
                                        continue;
                                    if (source != nullptr)
                                        std::memmove(target, source, frames * sizeof(float));
                                    else
                                        std::fill(target, target + frames, 0.0f);
                                }
                            }
                            // The output is cleared of the silence flag whether it was copied or
                            // not.
                            actionFlags &= ~au::kRenderFlag_OutputIsSilence;
                            return au::kNoErr;
                        }

                        // 7-8. The channel tables.
                        float* inputChannels[YAudioBlockView::MaxBuses][8] = {};
                        float* outputChannels[YAudioBlockView::MaxBuses][8] = {};
                        YAudioBlockView block(static_cast<int>(frames));
                        for (int i = 0; i < std::min(inputs, YAudioBlockView::MaxBuses); ++i)
                        {
                            YAUElement* input = ActiveInputs[size_t(i)];
                            // The plug-in reads channel pointers, so each input must be linear PCM
                            // with one buffer per channel.
                            if (input->Format.FormatID != au::kFormat_LinearPCM ||
                                (input->Format.FormatFlags & au::kFormatFlag_IsNonInterleaved) == 0)
                                return au::kErr_FormatNotSupported;
                            const int channels = std::min(int(input->GetChannelCount()), 8);
                            for (int c = 0; c < channels; ++c)
                                inputChannels[i][c] = input->GetChannel(au::UInt32(c));
                            block.SetInputBus(i, inputChannels[i], channels);
                        }
                        for (int o = 0; o < std::min(outputs, YAudioBlockView::MaxBuses); ++o)
                        {
                            YAUElement* output = GetOutput(au::UInt32(o));
                            if (output->Format.FormatID != au::kFormat_LinearPCM ||
                                (output->Format.FormatFlags & au::kFormatFlag_IsNonInterleaved) == 0)
                                return au::kErr_FormatNotSupported;
                            // Outputs in place keep the input buffers, so the plug-in writes its
                            // result over its input.
                            if (!inPlace)
                                output->PrepareBuffer(frames);
                            const int channels = std::min(int(output->GetChannelCount()), 8);
                            for (int c = 0; c < channels; ++c)
                                outputChannels[o][c] = output->GetChannel(au::UInt32(c));
                            block.SetOutputBus(o, outputChannels[o], channels);
                        }

                        // 9. Transport.
                        Face->ReadTransport([&](YHostTimeInfo& record) { ReadTransport(record); });

                        // 10. MIDI in, the block, MIDI out.
                        const int count = IncomingEvents.TakeAll(Taken);
                        for (int i = 0; i < count; ++i)
                            Face->ScheduleHostMIDIEvent(std::clamp(int(Taken[size_t(i)].Offset), 0, int(frames) - 1),
                                                        Taken[size_t(i)].Message);
                        Face->ProcessBlock(block, true);
                        // The MIDI the plug-in generated during this block is sent after
                        // processing, stamped with this render's time stamp.
                        SendOutgoingEvents(timeStamp);

                        // 11.
                        actionFlags &= ~au::kRenderFlag_OutputIsSilence;
                        return au::kNoErr;
                    });
}
