// The block road of YAudioPlugin up to the sub-blocks: locking and the dry pass-through while the
// plug-in is busy, repair of the host's channel arrays, input guards, bypass with its cross-fade,
// replacing and accumulating calls, oversampling, and the output stage with the limiter.
#include "plugin/base/YAudioPlugin.h"

#include "dsp/kernels/YDenormalGuard.h"
#include "dsp/kernels/YVectorOps.h"
#include "foundation/core/YException.h"
#include "plugin/base/YAudioBlockView.h"
#include "plugin/base/YScopedValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Releases a lock that the scope took.
class HeldLock
{
public:
  explicit HeldLock(YSynchronizer& lock) : Lock(lock) {}
  ~HeldLock() { Lock.Unlock(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

private:
  YSynchronizer& Lock;
};

// Added to every processed input sample so that silence never decays into denormal numbers.
constexpr float DenormalOffset = 1e-15f;
// A first sample beyond this magnitude (or not a number) marks an input channel as garbage.
constexpr float GarbageLevel = 100000.0f;

// Whether any sample is infinite or not a number (all exponent bits set).
bool HasNonFinite(const float* samples, int frames)
{
  uint32_t found = 0;
  for (int j = 0; j < frames; ++j)
  {
    uint32_t bits;
    std::memcpy(&bits, samples + j, sizeof(bits));
    found |= uint32_t((bits & 0x7f800000u) == 0x7f800000u);
  }
  return found != 0;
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
    GuardOutputs(outputs, DryOutputBuses.load(), std::min(DryOutputChannels.load(), int(SlotsPerBus)), frames);
}

void YAudioPlugin::ProcessAudio(const YAudioBlockView& block, bool replacing)
{
  // The road inside works on channel-pointer arrays of SlotsPerBus entries per bus. The stereo
  // channel modes encode the host's inputs in place and restore them after the block
  // (FinishChannelMode), so the host sees them unchanged.
  float* inputs[MaxSlots] = {};
  float* outputs[MaxSlots] = {};
  const int inputBuses = std::min(block.GetInputBusCount(), int(MaxBuses));
  for (int b = 0; b < inputBuses; ++b)
    for (int c = 0; c < block.GetInputChannelCount(b); ++c)
      inputs[b * SlotsPerBus + c] = const_cast<float*>(block.GetInput(b, c).data());
  const int outputBuses = std::min(block.GetOutputBusCount(), int(MaxBuses));
  for (int b = 0; b < outputBuses; ++b)
    for (int c = 0; c < block.GetOutputChannelCount(b); ++c)
      outputs[b * SlotsPerBus + c] = block.GetOutput(b, c).data();
  ProcessAudio(inputs, outputs, block.GetFrameCount(), replacing ? 1 : 0);
}

void YAudioPlugin::RunGuardedBlock(float** inputs, float** outputs, int frames, uint8_t replacing)
{
  if (OfflineRendering.load())
    RunPendingWork();
  if (TryProcessingLocks())
  {
    bool processed = false;
    {
      HeldLock setup(SetupLock);
      HeldLock processing(ProcessingLock);
      try
      {
        RunBlock(inputs, outputs, frames, replacing != 0, false);
        processed = true;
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
  if (SetupLock.Lock(timeout) != 0)
    return false;
  if (ProcessingLock.Lock(timeout) != 0)
  {
    SetupLock.Unlock();
    return false;
  }
  return true;
}

void YAudioPlugin::ReleaseProcessingLocks()
{
  ProcessingLock.Unlock();
  SetupLock.Unlock();
}

void YAudioPlugin::PassThroughDry(float** inputs, float** outputs, int frames, bool replacing)
{
  // Queued events keep their place in time and apply at the start of the next processed block.
  EventQueue.ShiftOffsets(frames);
  if (!outputs || !outputs[0])
    return;
  const int inChannels = DryInputChannels.load(), outChannels = DryOutputChannels.load();
  const int inBuses = DryInputBuses.load(), outBuses = DryOutputBuses.load();
  const int hostIn = HostInputChannels.load(), hostOut = HostOutputChannels.load();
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
  TakeChannels(inputs, DryInputs, inBuses, hostIn, slots);
  TakeChannels(outputs, DryOutputs, outBuses, hostOut, slots);
  if (DryPathLock.Lock(0) != 0)
  {
    // The set-up is changing the delay lines right now: without latency the inputs pass as
    // they are, else this block is silent.
    if (!replacing)
      return;
    const bool copy = DryLatency.load() == 0;
    for (int i = 0; i < MaxSlots; ++i)
      if (float* output = DryOutputs[i])
      {
        const float* input = i < inBuses * SlotsPerBus ? DryInputs[i] : nullptr;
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
  HeldLock dry(DryPathLock);
  FixChannels(DryInputs, hostIn, slots, inBuses, true, frames, DrySilentBuffer);
  FixChannels(DryOutputs, hostOut, slots, outBuses, false, frames, DryDiscardBuffer);
  RunDryPath(DryInputs, DryOutputs, frames, inBuses, outBuses, outChannels, !replacing);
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
  RunDryPath(inputs, outputs, frames, inBuses, GetOutputBusCount(), OutputChannels, add);
}

void YAudioPlugin::RunDryPath(float** inputs, float** outputs, int frames, int inputBuses, int outputBuses,
                              int outputChannels, bool add)
{
  const int n = inputs ? std::min(inputBuses, outputBuses) : 0;
  for (int b = 0; b < n; ++b)
    for (int c = 0; c < outputChannels; ++c)
    {
      const int i = b * SlotsPerBus + c;
      const float* input = inputs[i];
      float* output = outputs[i];
      if (BypassLatency > 0)
      {
        if (add)
        {
          GrowBuffer(DryScratch[i], frames);
          BypassDelays[i].Delay(DryScratch[i].GetItems(), input, frames);
          YVectorOps::Add(DryScratch[i].GetItems(), output, frames);
        }
        else
          BypassDelays[i].Delay(output, input, frames);
      }
      else if (add)
        YVectorOps::Add(input, output, frames);
      else if (output != input)
        YVectorOps::Copy(input, output, frames);
    }
  if (add)
    return;
  for (int b = n; b < outputBuses; ++b)
    for (int c = 0; c < outputChannels; ++c)
      YVectorOps::Zero(outputs[b * SlotsPerBus + c], frames);
}

// ---- Channel arrays ----

void YAudioPlugin::TakeChannels(float** source, float** target, int buses, int given, int slots)
{
  std::memset(target, 0, sizeof(float*) * MaxSlots);
  if (!source)
    return;
  const int readable = std::min(given < 0 ? slots : given, SlotsPerBus);
  for (int b = 0; b < buses; ++b)
    for (int c = 0; c < readable; ++c)
      target[b * SlotsPerBus + c] = source[b * SlotsPerBus + c];
}

void YAudioPlugin::FixAudioBuffers(float** buffers, int given, int slots, int buses, bool isInput, int frames)
{
  FixChannels(buffers, given, slots, buses, isInput, frames, isInput ? SilentInputBuffer : DiscardOutputBuffer);
}

void YAudioPlugin::FixChannels(float** buffers, int given, int slots, int buses, bool isInput, int frames,
                               YArray<float>& substitute)
{
  slots = std::min(slots, SlotsPerBus);
  if (buses <= 0 || slots <= 0)
    return;
  if (substitute.GetCount() < frames)
  {
    substitute.SetCount(frames);
    if (isInput)
      YVectorOps::Zero(substitute.GetItems(), frames);
  }
  float* standIn = substitute.GetItems();
  const int known = given > 0 && given < slots ? given : slots;
  for (int b = 0; b < buses; ++b)
  {
    float** bus = buffers + b * SlotsPerBus;
    if (given == 0 || !bus[0])
    {
      // A bus without any buffer reads silence or writes into the discard buffer.
      for (int c = 0; c < slots; ++c)
        bus[c] = standIn;
      continue;
    }
    // Missing inputs repeat the channel before them; missing outputs are discarded, so that
    // no channel writes over another.
    for (int c = 1; c < known; ++c)
      if (!bus[c])
        bus[c] = isInput ? bus[c - 1] : standIn;
    // Channels the host does not give: a mono input feeds every channel, other inputs are
    // silent.
    for (int c = known; c < slots; ++c)
      bus[c] = isInput && known == 1 ? bus[0] : standIn;
  }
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
  const int slots = std::max(InputChannels, OutputChannels);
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
  if (frames <= 0 || !outputs || !outputs[0])
    return;
  YScopedValue<bool> offlineRun(OfflineProcessing, offline);
  const int inBuses = GetInputBusCount(), outBuses = GetOutputBusCount();
  const int maxBuses = std::max(inBuses, outBuses);
  const int inChannels = InputChannels, outChannels = OutputChannels;
  const int slots = std::max(inChannels, outChannels);
  const int hostIn = HostInputChannels.load(), hostOut = HostOutputChannels.load();

  // 1. Repair the host's channel arrays; inputs whose first sample is garbage read silence.
  TakeChannels(outputs, BlockOutputs, outBuses, hostOut, std::max(slots, hostOut));
  float** in = nullptr;
  if (inBuses > 0)
  {
    TakeChannels(inputs, BlockInputs, inBuses, hostIn, slots);
    FixChannels(BlockInputs, hostIn, slots, inBuses, true, frames, SilentInputBuffer);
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
  FixChannels(BlockOutputs, hostOut, slots, outBuses, false, frames, DiscardOutputBuffer);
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
  if (bypass && BypassMix >= 1.0)
  {
    ApplyQueuedEventsNow();
    ProcessBypass(in, BlockOutputs, frames, !replacing);
    return;
  }
  const bool fading = !offline && BypassMix != mixTarget;
  if (!offline)
    PrepareDrySignal(in, frames, inBuses, outBuses, fading);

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

  PrepareSubBlockLimits(in, target, frames, replacing);
  OutputStage.AnalyseInput(in, frames, inChannels);
  // 5. The processing, on own copies of the inputs.
  float** used = nullptr;
  const int factor = ActiveOversamplingFactor;
  if (factor >= 2)
  {
    std::memset(ScratchChannels, 0, sizeof(ScratchChannels));
    std::memset(OversampledOutputs, 0, sizeof(OversampledOutputs));
    for (int b = 0; b < maxBuses; ++b)
      for (int c = 0; c < slots; ++c)
      {
        const int i = b * SlotsPerBus + c;
        YOversamplingState* state = OversamplingStates[i].get();
        if (!state)
          throw YException(YString("The processing set-up does not cover the channels of the block."));
        if (b < inBuses)
        {
          Oversampler->Upsample(*state, in[i], frames);
          ScratchChannels[i] = state->Input.GetItems();
          if (c < inChannels)
            YVectorOps::AddConst(DenormalOffset, ScratchChannels[i], frames * factor);
        }
        else
          Oversampler->PrepareSilent(*state, frames);
        OversampledOutputs[i] = state->Output.GetItems();
      }
    used = in ? ScratchChannels : nullptr;
    {
      YScopedValue<int32_t> scale(EventScale, factor);
      ProcessSubBlocks(used, OversampledOutputs, frames * factor);
    }
    for (int b = 0; b < outBuses; ++b)
      for (int c = 0; c < outChannels; ++c)
      {
        const int i = b * SlotsPerBus + c;
        Oversampler->Downsample(*OversamplingStates[i], target[i], frames, false);
      }
    const float level = float(GetOutputClipLevel());
    if (level >= 0.0f)
      for (int b = 0; b < outBuses; ++b)
        for (int c = 0; c < outChannels; ++c)
        {
          float* samples = target[b * SlotsPerBus + c];
          for (int j = 0; j < frames; ++j)
            samples[j] = std::clamp(samples[j], -level, level);
        }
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
    MixDrySignal(target, frames, in ? std::min(inBuses, outBuses) : 0, outBuses, mixTarget);
  if (!replacing)
    for (int b = 0; b < outBuses; ++b)
      for (int c = 0; c < outChannels; ++c)
      {
        const int i = b * SlotsPerBus + c;
        YVectorOps::Add(target[i], BlockOutputs[i], frames);
      }
}

void YAudioPlugin::PrepareDrySignal(float** inputs, int frames, int inputBuses, int outputBuses, bool fading)
{
  const int n = inputs ? std::min(inputBuses, outputBuses) : 0;
  for (int b = 0; b < n; ++b)
    for (int c = 0; c < OutputChannels; ++c)
    {
      const int i = b * SlotsPerBus + c;
      YArrayQueue<float>& line = BypassDelays[i];
      if (fading)
      {
        GrowBuffer(DryScratch[i], frames);
        if (BypassLatency > 0)
          line.Delay(DryScratch[i].GetItems(), inputs[i], frames);
        else
          YVectorOps::Copy(inputs[i], DryScratch[i].GetItems(), frames);
      }
      else if (BypassLatency > 0)
      {
        // Keep the line holding the latest input, so that the dry path continues seamlessly.
        line.Push(inputs[i], frames);
        line.DropFront(frames);
      }
    }
}

void YAudioPlugin::MixDrySignal(float** outputs, int frames, int dryBuses, int outputBuses, double mixTarget)
{
  const double step = 1.0 / std::max(1.0, BypassFadeSeconds * HostSampleRate);
  const double start = BypassMix;
  double mix = start;
  for (int b = 0; b < outputBuses; ++b)
    for (int c = 0; c < OutputChannels; ++c)
    {
      const int i = b * SlotsPerBus + c;
      const float* dry = b < dryBuses ? DryScratch[i].GetItems() : nullptr;
      float* output = outputs[i];
      mix = start;
      for (int j = 0; j < frames; ++j)
      {
        mix = mixTarget > mix ? std::min(mixTarget, mix + step) : std::max(mixTarget, mix - step);
        const float wet = output[j];
        output[j] = wet + ((dry ? dry[j] : 0.0f) - wet) * float(mix);
      }
    }
  if (outputBuses == 0 || OutputChannels == 0)
    mix = mixTarget;
  BypassMix = mix;
}

// ---- Output stage ----

void YAudioPlugin::PostProcess(float**, float** outputs, int frames)
{
  OutputStage.Process(outputs, frames, OutputChannels);
}
