// The difference output of the block road: what the processing changed, the processed signal
// less the input delayed by the latency. One delay line per bus and channel (channel c of bus b
// at b x SlotsPerBus + c, as the road's channel-pointer arrays). Owned by the plug-in; guarded
// by its ProcessingLock: the set-up configures it holding the lock, the audio thread runs it
// holding it.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/containers/YArrayQueue.h"

class YDifferenceOutput
{
public:
    static constexpr int SlotsPerBus = 8;
    static constexpr int MaxBuses = 16;

    // ---- Set-up ----

    // On or off; when on, the lines of buses buses and channels channels hold latency zeros.
    void SetUp(bool active, int latency, int buses, int channels);
    // Room for blocks of frames on the lines of buses buses and channels channels.
    void Reserve(int frames, int buses, int channels);

    // ---- The block (audio thread) ----

    // Buses that take part in a block with (or without) inputs.
    int GetBusCount(bool hasInputs, int inputBuses, int outputBuses) const;
    // The inputs of a block as they arrive, before any rearrangement.
    void PushInputs(float** inputs, int frames, int buses, int channels);
    // The delayed inputs out of the processed outputs.
    void Subtract(float** outputs, int frames, int buses, int channels);
    // A block that failed after PushInputs: the lines drop its input again to stay aligned.
    void DropBlock(int buses, int channels);

private:
    bool Active = false;
    int Latency = 0;
    YArrayQueue<float> Delays[SlotsPerBus * MaxBuses];
    YArray<float> Scratch;
};
