// The block road of YAudioPlugin up to the sub-blocks: locking and the dry pass-through while the
// plug-in is busy, repair of the host's channel arrays, input guards, bypass with its cross-fade,
// replacing and accumulating calls, oversampling, and the output stage with the limiter.
#include "plugin/base/YAudioPlugin.h"

#include "dsp/kernels/YDenormalGuard.h"
#include "dsp/kernels/YVectorOps.h"
#include "foundation/core/YException.h"
#include "plugin/base/road/YAudioBlockView.h"
#include "plugin/base/road/YChannelArrays.h"
#include "plugin/base/YScopedValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{
// Added to every processed input sample so that silence never decays into denormal numbers.
constexpr float DenormalOffset = 1e-15f;
// A first sample beyond this magnitude (or not a number) marks an input channel as garbage.
constexpr float GarbageLevel = 100000.0f;

// The top bit set when a sample is infinite or not a number: an exponent with all bits set carries
// into it when one more is added.
inline uint32_t NonFiniteBit(const float* sample)
{
    uint32_t bits;
    std::memcpy(&bits, sample, sizeof(bits));
    return (bits & 0x7f800000u) + 0x00800000u;
}

// Whether any sample is infinite or not a number; four samples a step.
bool HasNonFinite(const float* samples, int frames)
{
    uint32_t found[4] = {};
    int j = 0;
    for (; j + 4 <= frames; j += 4)
        for (int k = 0; k < 4; ++k)
            found[k] |= NonFiniteBit(samples + j + k);
    for (; j < frames; ++j)
        found[0] |= NonFiniteBit(samples + j);
    return ((found[0] | found[1] | found[2] | found[3]) & 0x80000000u) != 0;
}

// Copies the samples, a non-finite one as 0.
void CopyFinite(const float* source, float* target, int frames)
{
    for (int j = 0; j < frames; ++j)
        target[j] = std::isfinite(source[j]) ? source[j] : 0.0f;
}
}

void YAudioPlugin::GrowBuffer(YArray<float>& buffer, int frames)
{
    if (buffer.GetCount() < frames)
        buffer.SetCount(frames);
}

// ---- Entry and dry pass-through ----

void YAudioPlugin::ProcessAudio(float** inputs, float** outputs, int frames, uint8_t replacing)
{
    if (frames <= 0)
        return;
    RunGuardedBlock(inputs, outputs, frames, replacing);
    if (outputs)
        GuardOutputs(outputs, BypassPath.GetOutputBusCount(),
                     std::min(BypassPath.GetOutputChannelCount(), int(SlotsPerBus)), frames);
}

void YAudioPlugin::ProcessAudio(const YAudioBlockView& block, bool replacing)
{
    // The road inside works on channel-pointer arrays of SlotsPerBus entries per bus. The stereo
    // channel modes encode the host's inputs in place and restore them after the block
    // (FinishChannelMode), so the host sees them unchanged. The arrays are kept from block to
    // block: this block's buses are written whole, what the last block set beyond them is cleared.
    const int inputBuses = std::min(block.GetInputBusCount(), int(MaxBuses));
    const int outputBuses = std::min(block.GetOutputBusCount(), int(MaxBuses));
    for (int i = inputBuses * SlotsPerBus; i < EntryInputSlots; ++i)
        EntryInputs[i] = nullptr;
    for (int i = outputBuses * SlotsPerBus; i < EntryOutputSlots; ++i)
        EntryOutputs[i] = nullptr;
    EntryInputSlots = inputBuses * SlotsPerBus;
    EntryOutputSlots = outputBuses * SlotsPerBus;
    for (int b = 0; b < inputBuses; ++b)
    {
        float** bus = EntryInputs + b * SlotsPerBus;
        const int count = block.GetInputChannelCount(b);
        for (int c = 0; c < count; ++c)
            bus[c] = const_cast<float*>(block.GetInput(b, c).data());
        std::fill(bus + count, bus + SlotsPerBus, nullptr);
    }
    for (int b = 0; b < outputBuses; ++b)
    {
        float** bus = EntryOutputs + b * SlotsPerBus;
        const int count = block.GetOutputChannelCount(b);
        for (int c = 0; c < count; ++c)
            bus[c] = block.GetOutput(b, c).data();
        std::fill(bus + count, bus + SlotsPerBus, nullptr);
    }
    ProcessAudio(EntryInputs, EntryOutputs, block.GetFrameCount(), replacing ? 1 : 0);
}

void YAudioPlugin::RunGuardedBlock(float** inputs, float** outputs, int frames, uint8_t replacing)
{
    if (OfflineRendering.load())
        RunPendingWork();
    if (TryProcessingLocks())
    {
        bool processed = false;
        {
            YAudioPluginLocks::Held held(Locks, YAudioPluginLocks::Setup | YAudioPluginLocks::Processing);
            try
            {
                RunBlock(inputs, outputs, frames, replacing != 0, false);
                processed = true;
                if (Events.IsEmpty())
                    EventsWaiting.store(false);
            }
            catch (const YException&)
            {
            }
        }
        if (processed)
            return;
    }
    PassThroughDry(inputs, outputs, frames, replacing != 0);
}

bool YAudioPlugin::TryProcessingLocks()
{
    const int32_t timeout = OfflineRendering.load() ? YWaitForever : 0;
    // A busy set-up leaves the block dry; an exchange of prepared settings is waited for. A try
    // that failed while an exchange that has ended since held the lock is made again: the block
    // passes dry only when no exchange ended between the try and the look at the count.
    for (bool waited = false;; waited = true)
    {
        const int64_t ends = ExchangeEnds.load();
        if (Locks.Acquire(YAudioPluginLocks::Setup, timeout))
            break;
        const bool exchanging = Exchanges.load() > 0;
        if (!exchanging && ExchangeEnds.load() == ends)
            return false;
        if (!waited)
            ExchangeWaits.fetch_add(1, std::memory_order_relaxed);
        if (exchanging)
            std::this_thread::yield();
    }
    if (!Locks.Acquire(YAudioPluginLocks::Processing, timeout))
    {
        Locks.Release(YAudioPluginLocks::Setup);
        return false;
    }
    return true;
}

void YAudioPlugin::ReleaseProcessingLocks()
{
    Locks.Release(YAudioPluginLocks::Setup | YAudioPluginLocks::Processing);
}

void YAudioPlugin::PassThroughDry(float** inputs, float** outputs, int frames, bool replacing)
{
    DryBlocks.fetch_add(1, std::memory_order_relaxed);
    // Queued events keep their place in time and apply at the start of the next processed block.
    Events.Skip(frames);
    if (!Events.IsEmpty())
        EventsWaiting.store(true);
    BypassPath.PassThrough(inputs, outputs, frames, replacing, HostInputChannels.load(), HostOutputChannels.load());
}

void YAudioPlugin::GuardOutputs(float** outputs, int buses, int channels, int frames)
{
    for (int b = 0; b < std::min(buses, int(MaxBuses)); ++b)
        for (int c = 0; c < channels; ++c)
        {
            float* output = outputs[b * SlotsPerBus + c];
            if (output && HasNonFinite(output, frames))
                for (int j = 0; j < frames; ++j)
                    if (!std::isfinite(output[j]))
                        output[j] = 0.0f;
        }
}

void YAudioPlugin::ProcessBypass(float** inputs, float** outputs, int frames, bool add)
{
    const int inBuses = inputs ? GetInputBusCount() : 0;
    BypassPath.Run(inputs, outputs, frames, inBuses, GetOutputBusCount(), InForce.OutputChannels, add);
}

// ---- Channel arrays ----

void YAudioPlugin::FixAudioBuffers(float** buffers, int given, int slots, int buses, bool isInput, int frames)
{
    YChannelArrays::Fix(buffers, given, slots, buses, isInput, frames,
                        isInput ? SilentInputBuffer : DiscardOutputBuffer);
}

void YAudioPlugin::GuardInputs(float** inputs, int buses, int channels, int frames)
{
    const int count = std::min(channels, int(SlotsPerBus));
    for (int b = 0; b < buses; ++b)
        for (int c = 0; c < count; ++c)
        {
            const int i = b * SlotsPerBus + c;
            const float* channel = inputs[i];
            if (!HasNonFinite(channel, frames))
                continue;
            GrowBuffer(GuardedInputs[i], frames);
            float* copy = GuardedInputs[i].GetItems();
            CopyFinite(channel, copy, frames);
            // Later channels that read the same buffer read the copy.
            for (int k = i; k < buses * SlotsPerBus; ++k)
                if (inputs[k] == channel)
                    inputs[k] = copy;
        }
}

void YAudioPlugin::PrepareScratchBuffers(int frames)
{
    const int slots = std::max(InForce.InputChannels, InForce.OutputChannels);
    const int maxBuses = std::max(GetInputBusCount(), GetOutputBusCount());
    std::memset(ScratchChannels, 0, sizeof(ScratchChannels));
    for (int b = 0; b < maxBuses; ++b)
        for (int c = 0; c < slots; ++c)
        {
            const int i = b * SlotsPerBus + c;
            GrowBuffer(ScratchBuffers[i], frames);
            ScratchChannels[i] = ScratchBuffers[i].GetItems();
        }
}

// ---- The locked road ----

void YAudioPlugin::ProcessBlock(float** inputs, float** outputs, int frames, uint8_t replacing)
{
    RunBlock(inputs, outputs, frames, replacing != 0, false);
}

void YAudioPlugin::RunBlock(float** inputs, float** outputs, int frames, bool replacing, bool offline)
{
    // What the host gave before the last loaded state never overwrites it.
    DropValuesBeforeState();
    if (frames <= 0 || !outputs || !outputs[0])
        return;
    YScopedValue<bool> offlineRun(OfflineProcessing, offline);
    const int inBuses = GetInputBusCount(), outBuses = GetOutputBusCount();
    const int maxBuses = std::max(inBuses, outBuses);
    const int inChannels = InForce.InputChannels, outChannels = InForce.OutputChannels;
    const int slots = std::max(inChannels, outChannels);
    const int hostIn = HostInputChannels.load(), hostOut = HostOutputChannels.load();

    // 1. Repair the host's channel arrays; inputs whose first sample is garbage read silence.
    YChannelArrays::Take(outputs, BlockOutputs, outBuses, hostOut, std::max(slots, hostOut));
    float** in = nullptr;
    if (inBuses > 0)
    {
        YChannelArrays::Take(inputs, BlockInputs, inBuses, hostIn, slots);
        YChannelArrays::Fix(BlockInputs, hostIn, slots, inBuses, true, frames, SilentInputBuffer);
        for (int b = 0; b < inBuses; ++b)
            for (int c = 0; c < inChannels; ++c)
            {
                float*& channel = BlockInputs[b * SlotsPerBus + c];
                if (!(std::fabs(channel[0]) <= GarbageLevel))
                    channel = SilentInputBuffer.GetItems();
            }
        GuardInputs(BlockInputs, inBuses, inChannels, frames);
        in = BlockInputs;
    }
    YChannelArrays::Fix(BlockOutputs, hostOut, slots, outBuses, false, frames, DiscardOutputBuffer);
    InputsShared = in && inChannels == 2 && in[0] == in[1];
    YDenormalGuard denormals;

    // 2. Host outputs beyond the processed channels are silent in a replacing call.
    if (replacing)
        for (int b = 0; b < outBuses; ++b)
            for (int c = outChannels; c < std::min(hostOut, int(SlotsPerBus)); ++c)
                if (float* output = BlockOutputs[b * SlotsPerBus + c])
                    YVectorOps::Zero(output, frames);

    // 3. Bypass: the dry path alone once the cross-fade has ended.
    const bool bypass = !offline && Bypass.load();
    const double mixTarget = bypass ? 1.0 : 0.0;
    if (bypass && BypassPath.GetMix() >= 1.0)
    {
        Events.ApplyAllNow();
        ProcessBypass(in, BlockOutputs, frames, !replacing);
        return;
    }
    const bool fading = !offline && BypassPath.GetMix() != mixTarget;
    if (!offline)
        BypassPath.Prepare(in, frames, std::min(inBuses, outBuses), InForce.OutputChannels, fading);

    // 4. Where the processing writes: the host's outputs, or own buffers that are added later.
    float** target = BlockOutputs;
    if (!replacing)
    {
        std::memset(AccumulateChannels, 0, sizeof(AccumulateChannels));
        for (int b = 0; b < outBuses; ++b)
            for (int c = 0; c < slots; ++c)
            {
                const int i = b * SlotsPerBus + c;
                GrowBuffer(AccumulateBuffers[i], frames);
                AccumulateChannels[i] = AccumulateBuffers[i].GetItems();
            }
        target = AccumulateChannels;
    }

    PrepareSubBlockLimits(YChannelArrays::MakeView(in, target, inBuses, outBuses, frames), replacing);
    OutputStage.AnalyseInput(in, frames, inChannels);
    // 5. The processing, on own copies of the inputs.
    float** used = nullptr;
    const int factor = Oversampling.GetActiveFactor();
    if (factor >= 2)
    {
        Oversampling.Upsample(in, frames, in ? inBuses : 0, maxBuses, slots, inChannels, DenormalOffset);
        used = in ? Oversampling.GetInputs() : nullptr;
        {
            YScopedValue<int32_t> scale(EventScale, factor);
            ProcessSubBlocks(used, Oversampling.GetOutputs(), frames * factor);
        }
        const float level = float(GetOutputClipLevel());
        Oversampling.Downsample(target, frames, outBuses, outChannels, level);
    }
    else
    {
        if (in)
        {
            PrepareScratchBuffers(frames);
            for (int b = 0; b < inBuses; ++b)
                for (int c = 0; c < slots; ++c)
                {
                    const int i = b * SlotsPerBus + c;
                    YVectorOps::Copy(in[i], ScratchChannels[i], frames);
                    if (c < inChannels)
                        YVectorOps::AddConst(DenormalOffset, ScratchChannels[i], frames);
                }
            used = ScratchChannels;
        }
        // Channels the core leaves alone (a mode's second channel, a core that adds) start silent;
        // in-place inputs were copied before.
        for (int b = 0; b < outBuses; ++b)
            for (int c = 0; c < outChannels; ++c)
                YVectorOps::Zero(target[b * SlotsPerBus + c], frames);
        ProcessSubBlocks(used, target, frames);
    }

    // 6. Output stage, the cross-fade with the dry signal, and the sum of an accumulating call.
    PostProcess(used, target, frames);
    if (fading)
        BypassPath.MixIn(target, frames, in ? std::min(inBuses, outBuses) : 0, outBuses, InForce.OutputChannels,
                         mixTarget, HostSampleRate);
    if (!replacing)
        for (int b = 0; b < outBuses; ++b)
            for (int c = 0; c < outChannels; ++c)
            {
                const int i = b * SlotsPerBus + c;
                YVectorOps::Add(target[i], BlockOutputs[i], frames);
            }
}

// ---- Output stage ----

void YAudioPlugin::PostProcess(float**, float** outputs, int frames)
{
    OutputStage.Process(outputs, frames, InForce.OutputChannels);
}
