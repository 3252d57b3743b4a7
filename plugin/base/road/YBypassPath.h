// The dry path of the block road: the bypass delay lines that keep the input aligned with the
// processed signal, the cross-fade between the two when the bypass switches, and the pass-through
// while the plug-in is busy. Owned by the plug-in. Threads: the audio thread runs it; the set-up
// changes the lines and buffers holding the part's lock, which the busy pass-through only tries
// (the other audio-thread operations run under the plug-in's processing locks, which the set-up
// also holds). Channel c of bus b is entry b x SlotsPerBus + c of the road's arrays.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/containers/YArrayQueue.h"
#include "foundation/threads/YLock.h"
#include "plugin/base/road/YChannelArrays.h"

#include <atomic>
#include <cstdint>

class YBypassPath
{
public:
    static constexpr int SlotsPerBus = YChannelArrays::SlotsPerBus;
    static constexpr int MaxSlots = YChannelArrays::MaxSlots;
    // Length of the click-free change between the processed and the dry signal, in seconds.
    static constexpr double FadeSeconds = 0.01;

    // ---- Set-up (holding the plug-in's SetupLock and ProcessingLock) ----

    // The dry delay in host samples for buses buses of channels channels (the lines keep their
    // content when the length stays), the mix in force (bypassed or not) and the layout that the
    // busy pass-through works with.
    void SetUp(int latency, int buses, int channels, bool bypassed, int inputChannels, int outputChannels,
               int inputBuses, int outputBuses);
    // Room for blocks of frames on buses buses of channels channels.
    void Reserve(int frames, int buses, int channels);
    int GetLatency() const { return Latency; }
    // The published layout of the outputs (any thread).
    int GetOutputBusCount() const { return PublishedOutputBuses.load(); }
    int GetOutputChannelCount() const { return PublishedOutputChannels.load(); }

    // ---- The block, under the processing locks (audio thread, or an offline run) ----

    // Share of the dry signal in the output: 0 processed, 1 bypassed.
    double GetMix() const { return Mix; }
    // The dry signal of inputBuses input buses into the outputs (added to them when add); output
    // buses without inputs are silent.
    void Run(float** inputs, float** outputs, int frames, int inputBuses, int outputBuses, int channels, bool add);
    // Keeps the lines holding the latest input while the block is processed; during a cross-fade
    // also takes the delayed dry signal for MixIn.
    void Prepare(float** inputs, int frames, int buses, int channels, bool fading);
    // Moves the mix towards the target across the block, mixing the dry signal of dryBuses buses
    // into the outputs.
    void MixIn(float** outputs, int frames, int dryBuses, int outputBuses, int channels, double target,
               double sampleRate);

    // ---- The busy pass-through (audio thread, no processing lock held) ----

    // The inputs through the lines into the outputs with the published layout; while the set-up
    // changes the lines, the inputs pass as they are without latency, else the block is silent.
    void PassThrough(float** inputs, float** outputs, int frames, bool replacing, int hostInputs, int hostOutputs);

private:
    // Guards the lines, the scratch and the stand-in buffers against the set-up.
    YLock Lock;
    YArray<float> SilentBuffer;          // Lock
    YArray<float> DiscardBuffer;         // Lock
    int32_t Latency = 0;                 // Lock
    YArrayQueue<float> Delays[MaxSlots]; // Lock
    YArray<float> Scratch[MaxSlots];     // Lock
    // The layout the busy pass-through works with, published by the set-up (atomic).
    std::atomic<int32_t> PublishedInputChannels{0}, PublishedOutputChannels{0}, PublishedInputBuses{0},
        PublishedOutputBuses{0}, PublishedLatency{0};
    // The mix in force; audio thread (and the set-up holding the processing locks).
    double Mix = 0.0;
    // The busy path's pointer arrays (audio thread only).
    float* Inputs[MaxSlots] = {};
    float* Outputs[MaxSlots] = {};
};
