// The abstract audio effect on top of YPlugin: prepare and process, the audio messages 100 to
// 106 of the interface function, and two services for an effect's Process: copying channels
// through unchanged and applying an output gain parameter with a click-free ramp.
#pragma once

#include "plugin/interface/YPlugin.h"

#include <limits>

class YAudioBlockView;
struct YHostTimeInfo;

// The moves of parameters inside one block (a modulator's sub-blocks): segment s starts at
// frame Starts[s] (the first at 0, ascending) and gives float parameter Parameters[p] the value
// Values[s x ParameterCount + p] from there on.
struct YParameterSegments
{
    int Count = 0;
    const int32_t* Starts = nullptr;
    int ParameterCount = 0;
    const int32_t* Parameters = nullptr;
    const double* Values = nullptr;

    double GetValue(int segment, int slot) const { return Values[segment * ParameterCount + slot]; }
};

class YAudioEffectPlugin : public YPlugin
{
public:
    // The audio codes, else YPlugin::Dispatch.
    int64_t Dispatch(int64_t code, YPluginMessage* message) override;

    // Prepares processing for a channel count and the processing rate (message 100; the channel
    // count is kept before it is called).
    virtual int SetupProcessing(int channels, double sampleRate) = 0;
    // One block (message 101): the main bus is bus 0 of the view, its channels below the channel
    // count; the host transport record may be null.
    virtual void Process(const YHostTimeInfo* timeInfo, const YAudioBlockView& block) = 0;
    // The same for one bus given as arrays of channel pointers (either may be null), as message 101
    // carries it.
    void Process(const YHostTimeInfo* timeInfo, float** inputs, float** outputs, int frames);
    // The parameters whose moves inside a block ProcessSegments renders in one pass (none by
    // default); the indices stay valid as long as the effect.
    virtual int GetSegmentParameters(const int32_t** indices);
    // One block whose segment parameters move at the segments' starts while every other
    // parameter holds; on the call the parameters hold the last segment's values. By default the
    // segments are processed one after the other, each with its values.
    virtual void ProcessSegments(const YHostTimeInfo* timeInfo, const YAudioBlockView& block,
                                 const YParameterSegments& segments);
    virtual void OnMessage106();
    virtual int OnMessage102();
    // Latency in samples at the processing rate; 0 by default.
    virtual int GetLatency();
    // Tail in samples; -1 when the effect cannot tell.
    virtual int GetTail();
    virtual void OnMessage104(int value);

    // Copies every main-bus channel below the channel count whose input and output differ.
    void CopyThrough(const YAudioBlockView& block);
    // The gain of a block for a gain parameter: start and per-sample step, scale applied. True
    // when the value moved since the last block (AppliedValue then takes the value).
    bool ComputeGainRamp(YPluginParameter& parameter, int frames, double& start, double& step, double scale);
    // The same towards a value of the parameter other than its own (a segment's).
    bool ComputeGainRamp(YPluginParameter& parameter, double value, int frames, double& start, double& step,
                         double scale);
    // ComputeGainRamp applied in place to the channels; a gain of 1 touches nothing.
    void ApplyGainRamp(YPluginParameter& parameter, float* const* channels, int frames, double scale);
    void ApplyGainRamp(YPluginParameter& parameter, double value, float* const* channels, int frames, double scale);
    // The same over a block's segments: each ramps to its value (the segments' slot) over its own
    // frames, as segment after segment through ApplyGainRamp.
    void ApplyGainSegments(YPluginParameter& parameter, const YParameterSegments& segments, int slot,
                           float* const* channels, int frames, double scale);

    int GetChannelCount() const { return ChannelCount; }

protected:
    // The processing channel count (audio thread, set by message 100).
    int ChannelCount = 0;

private:
    // The amplitude of a gain parameter's value; the last two decibel values' amplitudes are kept
    // (audio thread).
    double GainAmplitude(const YPluginParameter& parameter, double value);
    struct GainCacheEntry
    {
        double Decibels = std::numeric_limits<double>::quiet_NaN();
        double Amplitude = 1;
    };
    GainCacheEntry GainCache[2];
};
