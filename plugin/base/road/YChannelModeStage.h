// The channel modes of the block road around the sub-blocks: before them the channels are
// rearranged (swaps, mid/side, silencing, packing of surround channels), after them the
// unprocessed channel returns through a delay line of the latency and the rearrangement is undone.
// It reads the mode and the layout in force from the plug-in. Owned by the plug-in; guarded by its
// ProcessingLock: the set-up configures it holding the lock, the audio thread runs it holding it.
// Channel c of bus b is entry b x SlotsPerBus + c of the road's arrays.
#pragma once

#include "foundation/containers/YArrayQueue.h"
#include "plugin/base/road/YChannelArrays.h"

class YAudioPlugin;

class YChannelModeStage
{
public:
    static constexpr int SlotsPerBus = YChannelArrays::SlotsPerBus;
    static constexpr int MaxSlots = YChannelArrays::MaxSlots;

    // ---- Set-up ----

    // The delay lines of the unprocessed channels for the plug-in's mode, holding latency zeros on
    // buses buses of channels channels.
    void SetUp(const YAudioPlugin& plugin, int latency, int buses, int channels);
    // Room for blocks of frames on buses buses of channels channels.
    void Reserve(int frames, int buses, int channels);
    // Whether the surround mode must pack the selected channels of n (some channel below n is not
    // selected).
    static bool SurroundNeedsPacking(const bool* surround, int channels);

    // ---- The block (audio thread) ----

    // Rearranges the channels before the sub-blocks (the arrays may be replaced by the part's own);
    // answers whether Finish must restore them. inputsShared: the host's first two inputs are one
    // buffer.
    bool Prepare(YAudioPlugin& plugin, bool inputsShared, float**& inputs, float**& outputs, int frames, int inputBuses,
                 int outputBuses);
    void Finish(YAudioPlugin& plugin, float** inputs, float** outputs, int frames, int inputBuses, int outputBuses);

private:
    void PrepareSurround(YAudioPlugin& plugin, float**& inputs, float**& outputs, int frames, int inputBuses,
                         int outputBuses);

    int Latency = 0;
    YArrayQueue<float> Delays[MaxSlots];
    float* SurroundInputs[MaxSlots] = {};
    float* SurroundOutputs[MaxSlots] = {};
};
