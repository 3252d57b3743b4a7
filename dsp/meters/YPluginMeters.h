// The plug-in's meter sources by role and their feeding per block: the measuring half of the
// plug-in core's meters. The core builds the set from its meter options, sets it up in its
// processing set-up, feeds it from its block road on the audio thread (input and side-chain
// before the effect, output after it, stereo and mid/side at the end of the host block), passes
// the effect's gain and level reports through it, and stores its settings as the "Meters"
// element of the plug-in state. Set-up, options and settings run on the main thread under the
// plug-in's processing lock; the Feed and Report calls on the audio thread under that lock,
// where they allocate nothing for blocks up to the set-up's frame count. Readings (the sources'
// getters) are plain reads from any thread.
#pragma once

#include "dsp/meters/YMeterSource.h"
#include "dsp/meters/YMeters.h"
#include "foundation/containers/YArray.h"
#include "foundation/containers/YArrayQueue.h"

#include <cstdint>

struct YXMLStoreContext;

class YPluginMeters
{
public:
    static constexpr int MaxChannels = YMeters::MaxChannels;

    enum Role : std::int32_t
    {
        InputPeak,
        SideChainPeak,
        OutputPeak,
        InputWaveform,
        SideChainWaveform,
        OutputWaveform,
        TruePeak,
        MidPeak,
        SidePeak,
        StereoWidth,
        Loudness,
        LoudnessRange,
        Crest,
        GainReduction,
        Gain,
        LevelDetector,
        Saturation,
        RoleCount
    };

    // Which meters exist (the plug-in's meter options); this product: input, output and width.
    struct Options
    {
        bool InputMeters = true;
        bool OutputMeters = true;
        bool TruePeak = false;
        bool Loudness = false;
        bool LoudnessRange = false;
        bool Crest = false;
        bool StereoWidth = true;
        bool MidSide = false;
        bool GainReduction = false;
        bool Gain = false;
        bool LevelDetector = false;
        bool Saturation = false;
        bool SideChain = false;     // the plug-in has a side-chain bus
        bool MetersOnOutput = true; // true peak and output waveform measure the output
        std::int32_t ChannelLimit = 8;
        std::int32_t GainRangeMinimum = -48;
        std::int32_t GainRangeMaximum = 48;

        // Every meter on, with a side-chain.
        static Options All();
    };

    YPluginMeters();
    ~YPluginMeters();
    YPluginMeters(const YPluginMeters&) = delete;
    YPluginMeters& operator=(const YPluginMeters&) = delete;

    // Replaces the sources by those the options ask for (main thread, under the processing lock);
    // their settings are kept. Call SetupProcessing afterwards.
    void Build(const Options& options);
    // The processing set-up: channels processed, the processing rate, the longest block and the
    // effect's latency, which delays the input meters so that they line up with the output.
    // Initialises and resets every source and sizes every array the feeding needs.
    void SetupProcessing(int channels, double sampleRate, int maxFrames, int latency);
    // Every source's Reset (the meters' maximum texts).
    void Reset();

    // Before the effect: the main input (pointers 0 .. channels-1) and the side-chain (null when
    // there is none).
    void FeedInput(const float* const* inputs, const float* const* sideChain, int frames);
    // After the effect: output peak, true peak and output waveform, the reported gains, loudness,
    // loudness range and crest.
    void FeedOutput(const float* const* outputs, int frames);
    // Once per host block after the sub-blocks: stereo width and mid/side over the output.
    void FeedEndOfBlock(const float* const* outputs, int frames, int outputChannels);

    // The effect's gain reports during its processing: per-channel gain factors (1 = no
    // reduction) for the gain-reduction and gain meters, taken by the next FeedOutput. Only the
    // metered channels' reports are kept.
    void ReportGainChannel(int channel, const float* samples, int frames);
    void ReportGainChannels(const float* const* samples, int frames, int channels);
    // The effect's level-detector signal of one channel; the last channel measures.
    void ReportLevel(int channel, const float* samples, int frames);

    // The "Meters" element of the plug-in state.
    void StoreSettings(YXMLStoreContext& context);

    // Whether the meters are looked at: while false (editor closed, meters disabled or frozen)
    // nothing is measured. A role's flag says whether its meter or graph needs data.
    void SetDisplayed(bool on) { Displayed = on; }
    bool IsDisplayed() const { return Displayed; }
    void SetRoleActive(Role role, bool on) { Active[role] = on; }

    // The source of a role; null when the options leave it out.
    YMeters::YSource* GetSource(Role role) const { return Sources[role]; }
    template <class T>
    T* GetSourceAs(Role role) const
    {
        return dynamic_cast<T*>(Sources[role]);
    }
    static const char* GetRoleName(Role role);
    YMeters& GetMeters() { return Meters; }
    const Options& GetOptions() const { return CurrentOptions; }
    int GetMeterChannels() const { return MeterChannels; }

private:
    bool Needs(Role role) const;
    void Feed(Role role, const float* const* channels, int frames, int channelCount);
    // The input through its latency delay lines into the scratch arrays.
    const float* const* Delayed(const float* const* input, YArrayQueue<float>* lines, int frames);

    YMeters Meters;
    YMeters::YSource* Sources[RoleCount] = {}; // owned by Meters
    bool Active[RoleCount] = {};
    Options CurrentOptions;
    bool Displayed = true; // written on the main thread, read at the next block
    std::int32_t MeterChannels = 0;
    std::int32_t ProcessedChannels = 0;
    std::int32_t Latency = 0;
    std::int32_t MaxFrames = 0;
    YArrayQueue<float> InputDelays[MaxChannels];
    YArrayQueue<float> SideChainDelays[MaxChannels];
    YArray<float> DelayScratch[MaxChannels];
    const float* DelayPointers[MaxChannels] = {};
    YArray<float> GainReports[MaxChannels];
    float* GainPointers[MaxChannels] = {};
    std::int32_t GainFrames = 0; // frames reported since the last FeedOutput
};
