// Shared pieces of the plug-in core tests: the product's data folders, a plug-in made like the
// factory makes it, block rendering through the host block entry, and a small recording effect.
#pragma once

#include "dsp/midi/YMIDIProcessorBase.h"
#include "plugin/base/YAudioPluginAdapter.h"
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "plugin/interface/YAudioEffectPlugin.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Points the machine-wide data folders at the build's product data and the user's at a fresh
// temporary folder; once per process.
void UseProductDataFolders();

// A YQuorvaneAudioEffectPlugin initialised with the product's effect, 44.1 kHz, set up.
std::unique_ptr<YQuorvaneAudioEffectPlugin> MakeProductPlugin(double sampleRate = 44100.0, int maxBlock = 4096);

// A host adapter that counts what the plug-in tells the host.
class YRecordingHostAdapter : public YAudioPluginAdapter
{
public:
    void SendAutomation(int index, double value) override { Sent.emplace_back(index, value); }
    void SendAllAutomation() override { ++All; }
    void SendBypassAutomation() override {}
    void GenerateMIDIEvent(int32_t, const YMIDIMessage&) override {}
    void ReportLatency() override {}
    bool ChangeEditorSize(int width, int height) override
    {
        Sizes.emplace_back(width, height);
        return false;
    }

    std::vector<std::pair<int, double>> Sent;
    std::vector<std::pair<int, int>> Sizes; // the editor sizes the plug-in asked for
    int All = 0;
};

// The host index of a parameter by its name; -1 when there is none.
int FindParameter(YAudioPlugin& plugin, const char* name);

// The state document of a plug-in as compact XML text, for comparisons.
std::string StateText(YAudioPlugin& plugin);

// Renders a stereo signal through the host block entry in blocks of the given length.
// events: (frame, MIDI bytes) scheduled at their offsets inside the blocks.
struct YTestMIDIEvent
{
    int Frame = 0;
    uint8_t Bytes[3] = {0, 0, 0};
};
std::vector<float> RenderStereo(YAudioPlugin& plugin, const std::vector<float>& left, const std::vector<float>& right,
                                int blockLength, const std::vector<YTestMIDIEvent>& events = {});

// An effect that records the length of every block it processes and what its MIDI processor
// hears; Limit, flags and extra parameter kinds are set by the test before connecting.
class YRecordingMIDIProcessor : public YMIDIProcessorBase
{
public:
    void ProcessNote(YMIDINoteEvent* event) override;
    bool ProcessMIDIController(int32_t sampleOffset, int channel, int controller, double position,
                               double value) override;
    void ProcessPitchBend(int32_t sampleOffset, int channel, double position, double value) override;

    std::vector<double> Values;   // velocities, controller values, bends in arrival order
    std::vector<int> Controllers; // controller numbers in arrival order
    std::vector<int> Keys;        // keys of the note-ons in arrival order
};

class YRecordingEffect : public YAudioEffectPlugin
{
public:
    // What the next effect made by the interface function gets.
    struct Options
    {
        int64_t Limit = INT64_MAX;
        int InvalidParameterType = 0; // 0: none; else one more parameter of this type
        uint32_t ExtraFlags = 0;
        bool FailConnect = false;
    };

    static Options NextOptions;
    static YRecordingEffect* Last;

    YRecordingEffect();
    ~YRecordingEffect() override;

    YPlugin* SetHost(void* hostData, YPluginHostCallback callback) override;
    int SetupProcessing(int channels, double sampleRate) override;
    // An element with the attribute "Throw" fails half-way through the load; one with
    // "ThrowAside" fails while the load is read aside.
    void PrepareLoad(const YXmlItem& element, std::vector<double>& values) const override;
    void ApplyLoad(YXmlItem& element, const std::vector<double>& values) override;
    void Process(const YHostTimeInfo* timeInfo, const YAudioBlockView& block) override;
    using YAudioEffectPlugin::Process;
    // "Level" moves in segments: a block taken so records its segments' count and their Level
    // values, then its sub-blocks go through Process one by one.
    int GetSegmentParameters(const int32_t** indices) override;
    void ProcessSegments(const YHostTimeInfo* timeInfo, const YAudioBlockView& block,
                         const YParameterSegments& segments) override;

    static int64_t Interface(void* handle, int64_t code, YPluginMessage* message);

    enum : int
    {
        Level,
        Mode,
        Enabled,
        GroupOuter,
        Inner,
        GroupNested,
        Hidden,
        Extra,
        Count
    };
    YPluginParameter Parameters[Count];
    bool OuterSwitch = true;
    bool NestedSwitch = true;
    std::vector<int> Blocks;
    int SetUps = 0; // calls of SetupProcessing
    std::vector<int> SegmentCounts;
    std::vector<double> SegmentLevels;
    YRecordingMIDIProcessor MIDI;
    Options Settings;
};

// A YQuorvaneAudioEffectPlugin over the recording effect (made with options), set up; prepare,
// when given, sees the plug-in before its initialisation (an arpeggiator, meter options).
std::unique_ptr<YQuorvaneAudioEffectPlugin>
MakeRecorderPlugin(double sampleRate = 44100.0, int maxBlock = 4096, const YRecordingEffect::Options& options = {},
                   const std::function<void(YQuorvaneAudioEffectPlugin&)>& prepare = {});
