/*
 * Points the XDG data variables at the build's product data and a per-process temporary home once,
 * and removes that home when the process exits. Both plug-in makers go through one set-up path:
 * data folders, Initialize, block length and sample rate, then InitProcessing. RenderStereo cuts a
 * signal into host blocks, schedules MIDI events inside the block that holds their frame, and
 * interleaves the output. The recording effect copies the static NextOptions when it is built, so
 * a test sets them before the interface function makes it. Last then points at it, and it keeps
 * the blocks, segments and MIDI input it receives.
 */
#include "tests/core/YCoreTestSupport.h"

#include "effect/YKestraneAudioEffectPlugin.h"
#include "effect/rotor/YKestraneSharedSets.h"
#include "foundation/core/YException.h"
#include "plugin/base/road/YAudioBlockView.h"
#include "plugin/interface/YPluginInterface.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace
{
// A function-local static, so the callback given to YKestraneSharedSets reads the current folder
// on each call rather than holding a copy.
std::string& SetsCacheFolder()
{
    static std::string folder;
    return folder;
}

// The process's own data home, removed with everything in it when the process ends.
std::string& DataHome()
{
    static std::string folder;
    return folder;
}
}

void UseProductDataFolders()
{
    // Every plug-in set-up calls this, so the once flag keeps later calls from resetting variables
    // that a test fixture has since pointed elsewhere.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       setenv("XDG_DATA_DIRS", YK_DATA_DIRS, 1);
                       const std::filesystem::path home =
                           std::filesystem::temp_directory_path() / ("yk-core-tests-" + std::to_string(getpid()));
                       std::filesystem::create_directories(home);
                       setenv("XDG_DATA_HOME", home.c_str(), 1);
                       // As the product's factory does: the sets a test lays out are read back
                       // by the next tests instead of being laid out again.
                       DataHome() = home.string();
                       SetsCacheFolder() = (home / "Cache").string();
                       YKestraneSharedSets::SetCacheFolder([] { return SetsCacheFolder(); });
                       std::atexit(
                           []
                           {
                               std::error_code error;
                               // The error_code overload reports a failed removal through error
                               // instead of throwing while the process exits.
                               std::filesystem::remove_all(DataHome(), error);
                           });
                   });
}

namespace
{
// Initialises a plug-in over an effect's interface function and sets it up; null when it fails.
std::unique_ptr<YQuorvaneAudioEffectPlugin> SetUpPlugin(std::unique_ptr<YQuorvaneAudioEffectPlugin> plugin,
                                                        const char* name, YPluginInterfaceFunction function,
                                                        double sampleRate, int maxBlock)
{
    UseProductDataFolders();
    // A failed Initialize gives null, which the tests check before any use.
    if (!plugin->Initialize(name, name, name, "Quorvane", function, YVector2DT<int>(100, 100)))
        return nullptr;
    // InitProcessing reads the block length and rate set just before; the meter tests show the
    // sources are sized only at this step.
    plugin->SetMaxBlockLength(maxBlock);
    plugin->SetSampleRate(sampleRate);
    plugin->InitProcessing();
    return plugin;
}
}

std::unique_ptr<YQuorvaneAudioEffectPlugin> MakeProductPlugin(double sampleRate, int maxBlock)
{
    return SetUpPlugin(std::make_unique<YQuorvaneAudioEffectPlugin>(), "YKestrane",
                       &YKestraneAudioEffectPluginInterface, sampleRate, maxBlock);
}

std::unique_ptr<YQuorvaneAudioEffectPlugin>
MakeRecorderPlugin(double sampleRate, int maxBlock, const YRecordingEffect::Options& options,
                   const std::function<void(YQuorvaneAudioEffectPlugin&)>& prepare)
{
    // The effect's constructor copies NextOptions, so they must be in place before Initialize
    // creates it; prepare also runs before Initialize.
    YRecordingEffect::NextOptions = options;
    auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
    if (prepare)
        prepare(*plugin);
    return SetUpPlugin(std::move(plugin), "Recorder", &YRecordingEffect::Interface, sampleRate, maxBlock);
}

std::string StateText(YAudioPlugin& plugin)
{
    YXmlItem settings;
    settings.SetName("settings");
    // true stores the plug-in's state into settings; the same context with false loads from it.
    YXMLStoreContext context{true, &settings};
    plugin.Store(context);
    YMemoryStream text;
    settings.SaveToStream(text, true, "utf-8");
    // Rewinds so GetCurrentData points at the first byte written and the whole stream becomes the
    // string.
    text.Seek(0, 0);
    return std::string(text.GetCurrentData(), size_t(text.GetSize()));
}

int FindParameter(YAudioPlugin& plugin, const char* name)
{
    // Linear search; the first parameter whose name matches wins, and -1 comes back when none
    // does.
    for (int i = 0; i < plugin.GetParameterCount(); ++i)
        if (plugin.GetParameterName(i) == YString(name))
            return i;
    return -1;
}

std::vector<float> RenderStereo(YAudioPlugin& plugin, const std::vector<float>& left, const std::vector<float>& right,
                                int blockLength, const std::vector<YTestMIDIEvent>& events)
{
    // The length comes from left only, so right must hold at least as many samples.
    const int total = int(left.size());
    std::vector<float> out(size_t(total) * 2, 0.0f);
    const size_t length = size_t(blockLength);
    std::vector<float> inL(length), inR(length), outL(length), outR(length), silence(length, 0.0f);
    float* inputs[YAudioPlugin::MaxSlots] = {};
    float* outputs[YAudioPlugin::MaxSlots] = {};
    for (int start = 0; start < total; start += blockLength)
    {
        // The last block may be shorter, e.g. 1000 samples in blocks of 256 give 256, 256, 256 and
        // 232.
        const int n = std::min(blockLength, total - start);
        std::copy(left.begin() + start, left.begin() + start + n, inL.begin());
        std::copy(right.begin() + start, right.begin() + start + n, inR.begin());
        inputs[0] = inL.data();
        inputs[1] = inR.data();
        // Slots 8 and 9 get zeros on every block; all other slots except the first two stay null.
        inputs[8] = silence.data();
        inputs[9] = silence.data();
        outputs[0] = outL.data();
        outputs[1] = outR.data();
        // An event goes to the block holding its frame, at an offset from that block's start, e.g.
        // frame 300 with blocks of 256 lands in the second block at 44; frames at or past the end
        // are never sent.
        for (const YTestMIDIEvent& event : events)
            if (event.Frame >= start && event.Frame < start + n)
                plugin.ScheduleMIDIEvent(event.Frame - start,
                                         YMIDIMessage{event.Bytes[0], event.Bytes[1], event.Bytes[2], 0});
        plugin.ProcessAudio(inputs, outputs, n, 1);
        for (int j = 0; j < n; ++j)
        {
            // Interleaved output: frame j of the signal lands at 2j (left) and 2j + 1 (right).
            out[size_t(start + j) * 2] = outL[size_t(j)];
            out[size_t(start + j) * 2 + 1] = outR[size_t(j)];
        }
    }
    return out;
}

// ---- The recording effect ----

YRecordingEffect::Options YRecordingEffect::NextOptions;
// Set by each constructor; the destructor clears it only while it still points at that instance,
// so an older effect's destruction keeps a newer one's pointer.
YRecordingEffect* YRecordingEffect::Last = nullptr;

void YRecordingMIDIProcessor::ProcessNote(YMIDINoteEvent* event)
{
    // Every note event adds its value, but only note-ons add a key, so Values can grow longer than
    // Keys.
    Values.push_back(event->Value);
    if (event->Kind == YMIDINoteEvent::NoteOn)
        Keys.push_back(event->Key);
}

bool YRecordingMIDIProcessor::ProcessMIDIController(int32_t sampleOffset, int channel, int controller, double position,
                                                    double value)
{
    // Recorded first; the base class then handles the controller and its result is returned.
    Controllers.push_back(controller);
    Values.push_back(value);
    return YMIDIProcessorBase::ProcessMIDIController(sampleOffset, channel, controller, position, value);
}

void YRecordingMIDIProcessor::ProcessPitchBend(int32_t sampleOffset, int channel, double position, double value)
{
    Values.push_back(value);
    YMIDIProcessorBase::ProcessPitchBend(sampleOffset, channel, position, value);
}

// A copy, so changing NextOptions later leaves this instance's settings unchanged.
YRecordingEffect::YRecordingEffect() : Settings(NextOptions)
{
    Last = this;
    YPluginParameter* p = Parameters;
    p[Level].InitFloat("Level", "Level", "", "", nullptr, 0, 10, 5);
    p[Level].OrderKey = 800;
    static const char* const modes[] = {"A", "B", "C", "D"};
    p[Mode].InitEnum("Mode", "Mode", "", modes, 4, 1, nullptr, nullptr);
    p[Enabled].InitSwitch("Enabled", "Enabled", "", true);
    p[GroupOuter].InitGroup("Outer", "", false, "", &OuterSwitch);
    p[GroupOuter].Flags |= YPluginParameter::FlagExposed | YPluginParameter::FlagTopLevelGroup;
    p[Inner].InitInt("Inner", "Inner", "", "", -12, 12, 0);
    p[GroupNested].InitGroup("Nested", "", false, "", &NestedSwitch);
    p[GroupNested].Flags |= YPluginParameter::FlagExposed;
    // The nested group is exposed but not a top-level group, unlike the outer one.
    p[GroupNested].Flags &= ~YPluginParameter::FlagTopLevelGroup;
    p[Hidden].InitFloat("Hidden", "Hidden", "", "", nullptr, 0, 1, 0);
    p[Hidden].Flags &= ~YPluginParameter::FlagExposed;
    p[Extra].InitFloat("Extra", "Extra", "", "", nullptr, 0, 1, 0);
    if (Settings.InvalidParameterType != 0)
        p[Extra].Type = Settings.InvalidParameterType;
    // Runs after all parameters are set up, so the flag is off for every parameter whatever its
    // Init call set.
    for (YPluginParameter& parameter : Parameters)
        parameter.Flags &= ~YPluginParameter::FlagClearsPrefix;
    Information.Parameters = Parameters;
    Information.ParameterCount = Count;
    Information.Limit = Settings.Limit;
    Information.SetFlag(Settings.ExtraFlags);
    Information.MIDIProcessor = &MIDI;
}

YRecordingEffect::~YRecordingEffect()
{
    if (Last == this)
        Last = nullptr;
}

YPlugin* YRecordingEffect::SetHost(void* hostData, YPluginHostCallback callback)
{
    if (Settings.FailConnect)
        return nullptr;
    return YAudioEffectPlugin::SetHost(hostData, callback);
}

void YRecordingEffect::PrepareLoad(const YXmlItem& element, std::vector<double>& values) const
{
    // Throws before the base reads anything, so no values are prepared.
    if (element.FindAttribute("ThrowAside"))
        throw YException("The test effect refuses this state.");
    YAudioEffectPlugin::PrepareLoad(element, values);
}

void YRecordingEffect::ApplyLoad(YXmlItem& element, const std::vector<double>& values)
{
    if (element.FindAttribute("Throw"))
    {
        // Level takes 9 before the throw, so a test can see whether a change made part-way through
        // a failed load remains.
        Parameters[Level].AsFloat.Value = 9;
        throw YException("The test effect refuses this state.");
    }
    YAudioEffectPlugin::ApplyLoad(element, values);
}

int YRecordingEffect::SetupProcessing(int, double)
{
    ++SetUps;
    return 0;
}

void YRecordingEffect::Process(const YHostTimeInfo*, const YAudioBlockView& block)
{
    Blocks.push_back(block.GetFrameCount());
    CopyThrough(block);
}

int YRecordingEffect::GetSegmentParameters(const int32_t** indices)
{
    // A static array, so the pointer handed out stays valid after return; Level is the only
    // segment parameter, hence the count of 1.
    static constexpr int32_t moved[1] = {Level};
    *indices = moved;
    return 1;
}

void YRecordingEffect::ProcessSegments(const YHostTimeInfo* timeInfo, const YAudioBlockView& block,
                                       const YParameterSegments& segments)
{
    SegmentCounts.push_back(segments.Count);
    for (int s = 0; s < segments.Count; ++s)
        SegmentLevels.push_back(segments.GetValue(s, 0));
    YAudioEffectPlugin::ProcessSegments(timeInfo, block, segments);
}

int64_t YRecordingEffect::Interface(void* handle, int64_t code, YPluginMessage* message)
{
    // The shared interface template creates and drives a YRecordingEffect behind the handle.
    return YEffectInterfaceFunction<YRecordingEffect>(handle, code, message);
}
