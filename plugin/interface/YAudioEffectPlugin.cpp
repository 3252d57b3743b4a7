/*
 * Implements the audio side of the message interface and the gain helpers an effect calls from
 * Process. Dispatch unpacks the arguments of the audio codes and leaves every other code to
 * YPlugin::Dispatch. ProcessSegments cuts a block into sub-blocks at the segment starts. The gain
 * helpers share two pieces of state: each parameter's AppliedValue, which is the value the last
 * ramp ended on, and a two-entry cache of decibel-to-amplitude conversions.
 */
#include "plugin/interface/YAudioEffectPlugin.h"

#include "dsp/kernels/YVectorOps.h"
#include "plugin/base/road/YAudioBlockView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

int64_t YAudioEffectPlugin::Dispatch(int64_t code, YPluginMessage* message)
{
    // A null message is replaced by an empty one, so each case can read its arguments without
    // checking.
    YPluginMessage empty;
    if (message == nullptr)
        message = &empty;
    switch (code)
    {
        case YPluginCode::SetupProcessing:
        {
            ChannelCount = message->GetInt(0);
            const int result = SetupProcessing(ChannelCount, message->GetDouble(1));
            // ApplyParameterValues runs after Update and sets AppliedValue to each float
            // parameter's current value, so the first block after setup does not ramp from an old
            // value.
            Update();
            ApplyParameterValues();
            return result;
        }
        case YPluginCode::Process:
            Process(message->GetPointer<const YHostTimeInfo>(0), message->GetPointer<float*>(1),
                    message->GetPointer<float*>(2), message->GetInt(3));
            return 0;
        case YPluginCode::AudioQuery: return OnMessage102();
        case YPluginCode::GetLatency: return GetLatency();
        case YPluginCode::AudioSetting: OnMessage104(message->GetInt(0)); return 0;
        case YPluginCode::GetTail: return GetTail();
        case YPluginCode::AudioNotify: OnMessage106(); return 0;
        default: return YPlugin::Dispatch(code, message);
    }
}

int YAudioEffectPlugin::GetSegmentParameters(const int32_t** indices)
{
    *indices = nullptr;
    return 0;
}

void YAudioEffectPlugin::ProcessSegments(const YHostTimeInfo* timeInfo, const YAudioBlockView& block,
                                         const YParameterSegments& segments)
{
    const int frames = block.GetFrameCount();
    YPluginParameter* parameters = GetParameters();
    for (int s = 0; s < segments.Count; ++s)
    {
        // Starts are clamped to the block, and each end is clamped to at least its start, so a
        // start out of order or past the end gives an empty sub-block instead of a negative
        // length. Example: 256 frames with starts 0, 100, 300 give 0–100, 100–256 and 256–256.
        const int start = std::clamp(int(segments.Starts[s]), 0, frames);
        const int end = s + 1 < segments.Count ? std::clamp(int(segments.Starts[s + 1]), start, frames) : frames;
        for (int p = 0; p < segments.ParameterCount; ++p)
            YStoreValue(parameters[segments.Parameters[p]].AsFloat.Value, segments.GetValue(s, p));
        // An empty sub-block is not processed, but its values have still been stored.
        if (end > start)
            Process(timeInfo, block.GetSubBlock(start, end - start));
    }
}

void YAudioEffectPlugin::OnMessage106() {}

int YAudioEffectPlugin::OnMessage102()
{
    return 0;
}

int YAudioEffectPlugin::GetLatency()
{
    return 0;
}

int YAudioEffectPlugin::GetTail()
{
    return -1;
}

void YAudioEffectPlugin::OnMessage104(int) {}

void YAudioEffectPlugin::Process(const YHostTimeInfo* timeInfo, float** inputs, float** outputs, int frames)
{
    // Wraps the raw channel arrays as a view of one bus, so both entry points reach the same
    // virtual Process.
    Process(timeInfo, YAudioBlockView::OfChannels(inputs, outputs, ChannelCount, frames));
}

void YAudioEffectPlugin::CopyThrough(const YAudioBlockView& block)
{
    for (int c = 0; c < ChannelCount; c++)
    {
        const std::span<const float> input = block.GetInput(0, c);
        const std::span<float> output = block.GetOutput(0, c);
        // Skips a channel that is missing on either side, and one processed in place, where input
        // and output share memory.
        if (!input.empty() && !output.empty() && input.data() != output.data())
            std::memcpy(output.data(), input.data(), sizeof(float) * input.size());
    }
}

double YAudioEffectPlugin::GainAmplitude(const YPluginParameter& parameter, double value)
{
    // By the way the value text reads the value.
    if (parameter.ValueText == &ValueTextDecibels)
        return value;
    if (parameter.ValueText == &ValueTextDecibelsSquared)
        return value * value;
    // Decibels: a block that ramps needs the last block's amplitude again, a steady one its own.
    for (int i = 0; i < 2; ++i)
        if (GainCache[i].Decibels == value)
            return GainCache[i].Amplitude;
    // On a miss the older entry is dropped and the new one goes first. Example: 6 gives
    // exp(6·ln10/20) ≈ 1.995.
    GainCache[1] = GainCache[0];
    GainCache[0] = {value, std::exp(value * (std::numbers::ln10 / 20))};
    return GainCache[0].Amplitude;
}

bool YAudioEffectPlugin::ComputeGainRamp(YPluginParameter& parameter, int frames, double& start, double& step,
                                         double scale)
{
    return ComputeGainRamp(parameter, YLoadValue(parameter.AsFloat.Value), frames, start, step, scale);
}

bool YAudioEffectPlugin::ComputeGainRamp(YPluginParameter& parameter, double value, int frames, double& start,
                                         double& step, double scale)
{
    // A value within 1e-20 of AppliedValue, or a frame count of zero or less, gives a steady gain
    // and leaves AppliedValue unchanged.
    if (std::fabs(value - parameter.AppliedValue) < 1e-20 || frames <= 0)
    {
        start = scale * GainAmplitude(parameter, value);
        step = 0;
        return false;
    }
    start = scale * GainAmplitude(parameter, parameter.AppliedValue);
    // The step spreads the whole change over the block. Example for a decibel parameter:
    // AppliedValue 0, value 6, scale 1 and 100 frames give start 1 and step ≈ 0.00995.
    step = (scale * GainAmplitude(parameter, value) - start) / frames;
    parameter.AppliedValue = value;
    return true;
}

void YAudioEffectPlugin::ApplyGainRamp(YPluginParameter& parameter, float* const* channels, int frames, double scale)
{
    ApplyGainRamp(parameter, YLoadValue(parameter.AsFloat.Value), channels, frames, scale);
}

void YAudioEffectPlugin::ApplyGainRamp(YPluginParameter& parameter, double value, float* const* channels, int frames,
                                       double scale)
{
    double start = 0;
    double step = 0;
    // The ramp is computed even without channels, so AppliedValue still follows the value and a
    // later block does not ramp again from an old one.
    const bool ramp = ComputeGainRamp(parameter, value, frames, start, step, scale);
    if (channels == nullptr || frames <= 0)
        return;
    // A constant gain of 1 (within 1e-20) would leave the samples unchanged, so nothing is
    // written.
    const bool unity = std::fabs(start - 1) < 1e-20;
    const float fixedGain = static_cast<float>(start);
    const float gainStep = static_cast<float>(step);
    // A step whose float value is below 1e-20 is applied as a constant gain.
    const bool constant = !ramp || std::fabs(gainStep) < 1e-20f;
    if (constant && unity)
        return;
    for (int c = 0; c < ChannelCount; c++)
        if (channels[c] != nullptr)
        {
            if (constant)
                YVectorOps::MulConst(fixedGain, channels[c], frames);
            else
                YVectorOps::MulRamp(fixedGain, gainStep, 0, channels[c], frames);
        }
}

void YAudioEffectPlugin::ApplyGainSegments(YPluginParameter& parameter, const YParameterSegments& segments, int slot,
                                           float* const* channels, int frames, double scale)
{
    if (channels == nullptr || frames <= 0 || segments.Count < 1)
        return;
    // A gain that stays where it was is one constant gain.
    const double first = segments.GetValue(0, slot);
    // The block is steady only when the first segment already equals AppliedValue and every later
    // segment has that same value; it then takes the single-ramp path, which applies a constant
    // gain.
    bool steady = std::fabs(first - parameter.AppliedValue) < 1e-20;
    for (int s = 1; s < segments.Count && steady; ++s)
        steady = segments.GetValue(s, slot) == first;
    if (steady)
    {
        ApplyGainRamp(parameter, first, channels, frames, scale);
        return;
    }
    // Segment after segment (the last one ends at the block's end), each with its ramp as
    // ComputeGainRamp makes it, multiplied into every channel; the amplitude a ramp reaches is the
    // next one's start.
    double applied = GainAmplitude(parameter, parameter.AppliedValue);
    // Two channels (the usual case) are found once for every segment's ramp.
    float* pair[2] = {};
    int present = 0;
    // present counts every non-null channel while only the first two are kept, so the pair path is
    // taken only when exactly two channels are present.
    for (int c = 0; c < ChannelCount; c++)
        if (channels[c] != nullptr && present++ < 2)
            pair[present - 1] = channels[c];
    int segmentEnd = 0;
    // The loop ends on frames, not on the segment count: the last segment's end is always frames,
    // which stops the loop.
    for (int s = 0; segmentEnd < frames; ++s)
    {
        const int segmentStart = segmentEnd;
        segmentEnd = s + 1 < segments.Count ? std::clamp(int(segments.Starts[s + 1]), segmentStart, frames) : frames;
        const int n = segmentEnd - segmentStart;
        if (n <= 0)
            continue;
        const double value = segments.GetValue(s, slot);
        double start = 0;
        double step = 0;
        // A segment that differs from AppliedValue ramps over its own n frames and moves
        // AppliedValue and applied to its target. Example: applied 1, target 2, scale 1 and n 50
        // give step 0.02.
        const bool ramp = !(std::fabs(value - parameter.AppliedValue) < 1e-20);
        if (!ramp)
            start = scale * GainAmplitude(parameter, value);
        else
        {
            const double target = GainAmplitude(parameter, value);
            start = scale * applied;
            step = (scale * target - start) / n;
            parameter.AppliedValue = value;
            applied = target;
        }
        const float fixedGain = static_cast<float>(start);
        const float gainStep = static_cast<float>(step);
        const bool constant = !ramp || std::fabs(gainStep) < 1e-20f;
        if (!constant)
        {
            // With exactly two channels the pair routine ramps both channels together; otherwise
            // MulRamp gets the whole channel array with the offset and the length.
            if (present == 2)
                YVectorOps::MulRampPair(fixedGain, gainStep, pair[0] + segmentStart, pair[1] + segmentStart, n);
            else
                YVectorOps::MulRamp(fixedGain, gainStep, channels, ChannelCount, segmentStart, n);
            continue;
        }
        // A constant segment multiplies each non-null channel's part of the block, even when the
        // gain is 1.
        for (int c = 0; c < ChannelCount; c++)
            if (channels[c] != nullptr)
                YVectorOps::MulConst(fixedGain, channels[c] + segmentStart, n);
    }
}
