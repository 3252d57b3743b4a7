/*
 * Wraps one oversampler with a channel state for each bus and channel slot. Design builds or
 * rebuilds the states and Reserve sizes them. Each block calls Upsample, lets the caller process
 * the oversampled buffers it exposes, then calls Downsample back into the host's channels.
 * GetLatency and GetTail derive host-sample figures from the design in force.
 */
#include "plugin/base/road/YBlockOversampling.h"

#include "dsp/kernels/YVectorOps.h"
#include "foundation/core/YException.h"

#include <algorithm>
#include <cstring>

YBlockOversampling::YBlockOversampling() : Oversampler(std::make_unique<YOversampler>()) {}

void YBlockOversampling::Design(int factor, bool quality, double rate, int buses, int channels)
{
    // A factor below 1 is designed as 1; changed, as SetDesign reports it, decides whether
    // existing states are set up again.
    const bool changed = Oversampler->SetDesign(std::max(1, factor), quality, rate);
    // Below factor 2 the blocks never reach the channel states: none are kept.
    if (factor < 2)
    {
        for (std::unique_ptr<YOversamplingState>& state : States)
            state.reset();
        return;
    }
    bool created = false;
    for (int b = 0; b < buses; ++b)
        for (int c = 0; c < channels; ++c)
        {
            std::unique_ptr<YOversamplingState>& state = States[b * SlotsPerBus + c];
            if (!state)
            {
                state = std::make_unique<YOversamplingState>();
                created = true;
            }
            else if (!changed && !created)
                continue;
            Oversampler->SetUpChannel(*state);
        }
}

int YBlockOversampling::GetLatency() const
{
    const int factor = Oversampler->GetFactor();
    if (factor < 2 || !Oversampler->IsLinearPhase())
        return 0;
    // For a factor of 4 this gives 6144 / 4 = 1536 host samples with the large filter and 384 with
    // the other.
    return (Oversampler->UsesLargeFIR() ? 6144 : 1536) / factor;
}

int YBlockOversampling::GetTail() const
{
    const int factor = Oversampler->GetFactor();
    if (factor < 2)
        return 0;
    if (!Oversampler->IsLinearPhase())
        return 1024;
    return (Oversampler->UsesLargeFIR() ? 512 : 2048) / factor;
}

void YBlockOversampling::Reserve(int frames, int buses, int channels)
{
    for (int b = 0; b < buses; ++b)
        for (int c = 0; c < channels; ++c)
            if (YOversamplingState* state = States[b * SlotsPerBus + c].get())
                Oversampler->Reserve(*state, frames);
}

void YBlockOversampling::Upsample(float** inputs, int frames, int inputBuses, int buses, int channels,
                                  int inputChannels, float offset)
{
    // Clearing both pointer arrays leaves every slot outside the buses and channels null during
    // processing.
    std::memset(Inputs, 0, sizeof(Inputs));
    std::memset(Outputs, 0, sizeof(Outputs));
    for (int b = 0; b < buses; ++b)
        for (int c = 0; c < channels; ++c)
        {
            const int i = b * SlotsPerBus + c;
            YOversamplingState* state = States[i].get();
            if (!state)
                throw YException(YString("The processing set-up does not cover the channels of the block."));
            if (b < inputBuses)
            {
                Oversampler->Upsample(*state, inputs[i], frames);
                Inputs[i] = state->Input.GetItems();
                if (c < inputChannels)
                    YVectorOps::AddConst(offset, Inputs[i], frames * ActiveFactor);
            }
            else
                Oversampler->PrepareSilent(*state, frames);
            Outputs[i] = state->Output.GetItems();
        }
}

void YBlockOversampling::Downsample(float** target, int frames, int outputBuses, int outputChannels, float level)
{
    for (int b = 0; b < outputBuses; ++b)
        for (int c = 0; c < outputChannels; ++c)
        {
            const int i = b * SlotsPerBus + c;
            Oversampler->Downsample(*States[i], target[i], frames, false);
        }
    // A negative level turns the clamp off. A level of 1.0 turns a sample of 1.3 into 1.0 and -1.3
    // into -1.0.
    if (level >= 0.0f)
        for (int b = 0; b < outputBuses; ++b)
            for (int c = 0; c < outputChannels; ++c)
            {
                float* samples = target[b * SlotsPerBus + c];
                for (int j = 0; j < frames; ++j)
                    samples[j] = std::clamp(samples[j], -level, level);
            }
}
