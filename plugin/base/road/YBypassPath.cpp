/*
 * Carries the dry signal alongside the processed one. SetUp sizes the per-slot delay lines and
 * publishes the layout in atomics. Prepare feeds the lines during a processed block, MixIn
 * cross-fades the dry signal into the outputs starting from the saved Mix, and Run sends the
 * delayed input straight through. PassThrough serves blocks while the plug-in is busy: it tries
 * the part's lock without waiting and falls back to a plain copy or silence when the set-up holds
 * it.
 */
#include "plugin/base/road/YBypassPath.h"

#include "dsp/kernels/YVectorOps.h"
#include "foundation/threads/YLockGuard.h"

#include <algorithm>

namespace
{
void Grow(YArray<float>& buffer, int frames)
{
    // Buffers only grow, so a smaller block keeps the larger allocation.
    if (buffer.GetCount() < frames)
        buffer.SetCount(frames);
}
}

// ---- Set-up ----

void YBypassPath::SetUp(int latency, int buses, int channels, bool bypassed, int inputChannels, int outputChannels,
                        int inputBuses, int outputBuses)
{
    YLockGuard hold(Lock);
    Latency = latency;
    for (int b = 0; b < buses; ++b)
        for (int c = 0; c < channels; ++c)
            Delays[b * SlotsPerBus + c].SetCount(0.0f, Latency);
    Mix = bypassed ? 1.0 : 0.0;
    PublishedInputChannels.store(inputChannels);
    PublishedOutputChannels.store(outputChannels);
    PublishedInputBuses.store(inputBuses);
    PublishedOutputBuses.store(outputBuses);
    // These are stored under the lock, yet PassThrough reads them before it tries the lock, so its
    // fallback can act on them.
    PublishedLatency.store(Latency);
}

void YBypassPath::Reserve(int frames, int buses, int channels)
{
    YLockGuard hold(Lock);
    Grow(SilentBuffer, frames);
    Grow(DiscardBuffer, frames);
    for (int b = 0; b < buses; ++b)
        for (int c = 0; c < channels; ++c)
        {
            const int i = b * SlotsPerBus + c;
            // Each line gets room for the latency plus one block of frames.
            Delays[i].Reserve(Latency + frames);
            Grow(Scratch[i], frames);
        }
}

// ---- The block ----

void YBypassPath::Run(float** inputs, float** outputs, int frames, int inputBuses, int outputBuses, int channels,
                      bool add)
{
    // Without inputs n is 0, so nothing is copied and, unless adding, every output bus is zeroed.
    const int n = inputs ? std::min(inputBuses, outputBuses) : 0;
    for (int b = 0; b < n; ++b)
        for (int c = 0; c < channels; ++c)
        {
            const int i = b * SlotsPerBus + c;
            const float* input = inputs[i];
            float* output = outputs[i];
            if (Latency > 0)
            {
                if (add)
                {
                    Grow(Scratch[i], frames);
                    // When adding, the delayed input goes to scratch first and is then added, so
                    // the output's existing content is kept.
                    Delays[i].Delay(Scratch[i].GetItems(), input, frames);
                    YVectorOps::Add(Scratch[i].GetItems(), output, frames);
                }
                else
                    Delays[i].Delay(output, input, frames);
            }
            else if (add)
                YVectorOps::Add(input, output, frames);
            else if (output != input)
                YVectorOps::Copy(input, output, frames);
        }
    if (add)
        return;
    for (int b = n; b < outputBuses; ++b)
        for (int c = 0; c < channels; ++c)
            YVectorOps::Zero(outputs[b * SlotsPerBus + c], frames);
}

void YBypassPath::Prepare(float** inputs, int frames, int buses, int channels, bool fading)
{
    const int n = inputs ? buses : 0;
    for (int b = 0; b < n; ++b)
        for (int c = 0; c < channels; ++c)
        {
            const int i = b * SlotsPerBus + c;
            YArrayQueue<float>& line = Delays[i];
            if (fading)
            {
                Grow(Scratch[i], frames);
                if (Latency > 0)
                    line.Delay(Scratch[i].GetItems(), inputs[i], frames);
                else
                    YVectorOps::Copy(inputs[i], Scratch[i].GetItems(), frames);
            }
            else if (Latency > 0)
            {
                // Keep the line holding the latest input, so that the dry path continues seamlessly.
                line.Push(inputs[i], frames);
                // Dropping as many frames as were pushed keeps the line at its length.
                line.DropFront(frames);
            }
        }
}

void YBypassPath::MixIn(float** outputs, int frames, int dryBuses, int outputBuses, int channels, double target,
                        double sampleRate)
{
    // At 48000 Hz the fade lasts 480 samples, so the mix moves by 1/480 per sample. Rates that
    // give under one sample clamp the step to 1.
    const double step = 1.0 / std::max(1.0, FadeSeconds * sampleRate);
    const double start = Mix;
    double mix = start;
    for (int b = 0; b < outputBuses; ++b)
        for (int c = 0; c < channels; ++c)
        {
            const int i = b * SlotsPerBus + c;
            const float* dry = b < dryBuses ? Scratch[i].GetItems() : nullptr;
            float* output = outputs[i];
            // Each channel restarts from the same start mix, so all channels follow one ramp, and
            // Mix takes the value the last channel reached.
            mix = start;
            for (int j = 0; j < frames; ++j)
            {
                mix = target > mix ? std::min(target, mix + step) : std::max(target, mix - step);
                const float wet = output[j];
                // A mix of 0 leaves the processed sample and 1 gives the dry one; buses without
                // dry input fade towards silence.
                output[j] = wet + ((dry ? dry[j] : 0.0f) - wet) * float(mix);
            }
        }
    if (outputBuses == 0 || channels == 0)
        mix = target;
    Mix = mix;
}

// ---- The busy pass-through ----

void YBypassPath::PassThrough(float** inputs, float** outputs, int frames, bool replacing, int hostInputs,
                              int hostOutputs)
{
    if (!outputs || !outputs[0])
        return;
    const int inChannels = PublishedInputChannels.load(), outChannels = PublishedOutputChannels.load();
    const int inBuses = PublishedInputBuses.load(), outBuses = PublishedOutputBuses.load();
    if (inBuses == 0)
    {
        // No inputs: silence on the first bus.
        if (replacing)
            for (int c = 0; c < outChannels; ++c)
                if (outputs[c])
                    YVectorOps::Zero(outputs[c], frames);
        return;
    }
    const int slots = std::max(inChannels, outChannels);
    YChannelArrays::Take(inputs, Inputs, inBuses, hostInputs, slots);
    YChannelArrays::Take(outputs, Outputs, outBuses, hostOutputs, slots);
    // Lock(0) tries without waiting; a nonzero result is taken as the set-up holding the lock, so
    // the lines are not touched.
    if (Lock.Lock(0) != 0)
    {
        // The set-up is changing the delay lines right now: without latency the inputs pass as
        // they are, else this block is silent.
        if (!replacing)
            return;
        // A copy is used only when the published latency is 0, since a copy cannot add the delay.
        const bool copy = PublishedLatency.load() == 0;
        for (int i = 0; i < MaxSlots; ++i)
            if (float* output = Outputs[i])
            {
                // Output slots beyond the input buses have no input and are zeroed.
                const float* input = i < inBuses * SlotsPerBus ? Inputs[i] : nullptr;
                if (copy && input)
                {
                    if (input != output)
                        YVectorOps::Copy(input, output, frames);
                }
                else
                    YVectorOps::Zero(output, frames);
            }
        return;
    }
    YHeldLock held(Lock);
    // Fix runs only with the lock held, because it is handed SilentBuffer and DiscardBuffer, which
    // the set-up resizes.
    YChannelArrays::Fix(Inputs, hostInputs, slots, inBuses, true, frames, SilentBuffer);
    YChannelArrays::Fix(Outputs, hostOutputs, slots, outBuses, false, frames, DiscardBuffer);
    Run(Inputs, Outputs, frames, inBuses, outBuses, outChannels, !replacing);
}
