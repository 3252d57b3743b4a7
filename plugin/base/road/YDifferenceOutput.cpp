/*
 * Produces the difference output through one delay line per bus and channel, which SetUp primes
 * with latency zeros. PushInputs appends a block's inputs, and Subtract pops the same number of
 * frames, now latency old, and takes them out of the processed outputs. Each block pairs
 * PushInputs with Subtract, or with DropBlock when the block fails. Between blocks every line
 * therefore holds exactly Latency frames.
 */
#include "plugin/base/road/YDifferenceOutput.h"

#include "dsp/kernels/YVectorOps.h"

#include <algorithm>

void YDifferenceOutput::SetUp(bool active, int latency, int buses, int channels)
{
    Active = active;
    Latency = 0;
    if (!Active)
        return;
    Latency = latency;
    for (int b = 0; b < std::min(buses, MaxBuses); ++b)
        for (int c = 0; c < std::min(channels, SlotsPerBus); ++c)
        {
            YArrayQueue<float>& line = Delays[b * SlotsPerBus + c];
            line.Clear();
            // max(0, …) keeps a negative latency from priming a line with a negative count.
            line.PushRepeated(0.0f, std::max(0, latency));
        }
}

void YDifferenceOutput::Reserve(int frames, int buses, int channels)
{
    if (Scratch.GetCount() < frames)
        Scratch.SetCount(frames);
    for (int b = 0; b < std::min(buses, MaxBuses); ++b)
        for (int c = 0; c < std::min(channels, SlotsPerBus); ++c)
            Delays[b * SlotsPerBus + c].Reserve(Latency + frames);
}

int YDifferenceOutput::GetBusCount(bool hasInputs, int inputBuses, int outputBuses) const
{
    // When the output is off, or the block has no inputs, no bus takes part. Otherwise only buses
    // present on both sides take part.
    return Active && hasInputs ? std::min(inputBuses, outputBuses) : 0;
}

void YDifferenceOutput::PushInputs(float** inputs, int frames, int buses, int channels)
{
    for (int b = 0; b < buses; ++b)
        for (int c = 0; c < channels; ++c)
        {
            const int i = b * SlotsPerBus + c;
            Delays[i].Push(inputs[i], frames);
        }
}

void YDifferenceOutput::Subtract(float** outputs, int frames, int buses, int channels)
{
    if (buses <= 0)
        return;
    if (Scratch.GetCount() < frames)
        Scratch.SetCount(frames);
    float* delayed = Scratch.GetItems();
    for (int b = 0; b < buses; ++b)
        for (int c = 0; c < channels; ++c)
        {
            const int i = b * SlotsPerBus + c;
            // After priming, the frames popped here are the inputs pushed latency frames earlier.
            Delays[i].Pop(delayed, frames);
            YVectorOps::Sub(delayed, outputs[i], frames);
        }
}

void YDifferenceOutput::DropBlock(int buses, int channels)
{
    for (int b = 0; b < buses; ++b)
        for (int c = 0; c < channels; ++c)
            Delays[b * SlotsPerBus + c].SetCount(0.0f, Latency);
}
