// Oversampling of the block road: the oversampler, one channel state per bus and channel (channel
// c of bus b at b x SlotsPerBus + c) and the factor in force. Owned by the plug-in; guarded by its
// ProcessingLock: the set-up designs it holding the lock, the audio thread runs it holding it.
#pragma once

#include "dsp/oversampling/YOversampler.h"
#include "plugin/base/road/YChannelArrays.h"

#include <memory>

class YBlockOversampling
{
public:
    static constexpr int SlotsPerBus = YChannelArrays::SlotsPerBus;
    static constexpr int MaxSlots = YChannelArrays::MaxSlots;

    YBlockOversampling();

    // ---- Set-up ----

    // (Re)designs the oversampler for a factor, quality and host rate, and the channel states of
    // buses buses and channels channels: new ones, or all when the design changed. Below factor 2
    // there are no channel states.
    void Design(int factor, bool quality, double rate, int buses, int channels);
    // The factor that the blocks run at.
    void SetActiveFactor(int factor) { ActiveFactor = factor; }
    int GetActiveFactor() const { return ActiveFactor; }
    // Delay of the filters in host samples, and what they add to the tail (the oversampler's design
    // in force, 0 below factor 2).
    int GetLatency() const;
    int GetTail() const;
    // Room for blocks of frames in the existing channel states of buses buses and channels channels.
    void Reserve(int frames, int buses, int channels);
    const YOversampler& GetOversampler() const { return *Oversampler; }

    // ---- The block (audio thread) ----

    // Up-samples the inputs of inputBuses buses (the other buses of buses buses start silent) and
    // adds offset to the first inputChannels channels; throws when the set-up does not cover the
    // channels. GetInputs and GetOutputs then point at the oversampled channels.
    void Upsample(float** inputs, int frames, int inputBuses, int buses, int channels, int inputChannels, float offset);
    float** GetInputs() { return Inputs; }
    float** GetOutputs() { return Outputs; }
    // The oversampled outputs back into target, clamped to level when it is 0 or above.
    void Downsample(float** target, int frames, int outputBuses, int outputChannels, float level);

private:
    std::unique_ptr<YOversampler> Oversampler;
    std::unique_ptr<YOversamplingState> States[MaxSlots];
    int ActiveFactor = 1;
    float* Inputs[MaxSlots] = {};
    float* Outputs[MaxSlots] = {};
};
