// The channel modes of YAudioPlugin around the sub-blocks: before them
// the channels are rearranged (swaps, mid/side, silencing, packing of surround channels), after
// them the unprocessed channel returns through a delay line of the latency and the rearrangement
// is undone.
#include "plugin/base/YAudioPlugin.h"

#include "dsp/kernels/YVectorOps.h"
#include "plugin/base/YChannelModes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// Left and right into mid = (L + R) / 2 and side = (L - R) / 2, in place.
void EncodeMidSide(float* left, float* right, int frames)
{
  for (int i = 0; i < frames; ++i)
  {
    const float l = left[i], r = right[i];
    left[i] = (l + r) * 0.5f;
    right[i] = (l - r) * 0.5f;
  }
}

// Mid and side back into left = M + S and right = M - S, in place.
void DecodeMidSide(float* mid, float* side, int frames)
{
  for (int i = 0; i < frames; ++i)
  {
    const float m = mid[i], s = side[i];
    mid[i] = m + s;
    side[i] = m - s;
  }
}
}

bool YAudioPlugin::SurroundNeedsPacking(int channels) const
{
  for (int c = 0; c < std::min(channels, 8); ++c)
    if (!SurroundChannels[c])
      return true;
  return false;
}

bool YAudioPlugin::PrepareChannelMode(float**& inputs, float**& outputs, int frames, int inputBuses, int outputBuses)
{
  using namespace YChannelModes;
  if (ChannelMode == Surround)
  {
    PrepareSurround(inputs, outputs, frames, inputBuses, outputBuses);
    return false;
  }
  // Stereo modes need two distinct input and output channels.
  if (!IsStereoMode(ChannelMode) || !inputs || InputChannels != 2 || InputsShared || inputs[0] == inputs[1] ||
      outputs[0] == outputs[1])
    return false;
  for (int b = 0; b < inputBuses; ++b)
  {
    float** in = inputs + b * SlotsPerBus;
    float** out = outputs + b * SlotsPerBus;
    const bool hasOutputs = b < outputBuses;
    switch (ChannelMode)
    {
    case Right:
    case RightZeroLeft:
      std::swap(in[0], in[1]);
      if (hasOutputs)
        std::swap(out[0], out[1]);
      if (ChannelMode == RightZeroLeft)
        YVectorOps::Zero(in[1], frames);
      break;
    case Mid:
    case Side:
    case MidSide:
    case MidZeroSide:
    case SideZeroMid:
      EncodeMidSide(in[0], in[1], frames);
      if (ChannelMode == Side || ChannelMode == SideZeroMid)
      {
        // Side is processed in the first slot, mid in the second.
        std::swap(in[0], in[1]);
        if (hasOutputs)
          std::swap(out[0], out[1]);
      }
      if (ChannelMode == MidZeroSide || ChannelMode == SideZeroMid)
        YVectorOps::Zero(in[1], frames);
      break;
    case LeftRightNegated:
      YVectorOps::MulConst(-1.0f, in[1], frames);
      break;
    case LeftZeroRight:
      YVectorOps::Zero(in[1], frames);
      break;
    default:
      break;
    }
  }
  return true;
}

void YAudioPlugin::FinishChannelMode(float** inputs, float** outputs, int frames, int inputBuses, int outputBuses)
{
  using namespace YChannelModes;
  for (int b = 0; b < inputBuses; ++b)
  {
    float** in = inputs + b * SlotsPerBus;
    float** out = outputs + b * SlotsPerBus;
    const bool hasOutputs = b < outputBuses;
    // The unprocessed channel, aligned with the processed one by the latency.
    const bool dryChannel = ChannelMode != MidSide && ChannelMode != LeftRightNegated;
    if (hasOutputs && dryChannel)
    {
      ChannelModeDelays[b * SlotsPerBus].Delay(out[1], in[1], frames);
      ProcessDryChannel(out[1], frames, true);
    }
    const bool swapped = ChannelMode == Right || ChannelMode == RightZeroLeft || ChannelMode == Side ||
                         ChannelMode == SideZeroMid;
    if (swapped)
    {
      std::swap(in[0], in[1]);
      if (hasOutputs)
        std::swap(out[0], out[1]);
    }
    const bool midSide = ChannelMode == Mid || ChannelMode == Side || ChannelMode == MidSide ||
                         ChannelMode == MidZeroSide || ChannelMode == SideZeroMid;
    if (midSide && hasOutputs)
      DecodeMidSide(out[0], out[1], frames);
  }
}

void YAudioPlugin::PrepareSurround(float**& inputs, float**& outputs, int frames, int inputBuses, int outputBuses)
{
  const int n = std::max(InputChannels, OutputChannels);
  if (!SurroundNeedsPacking(n))
    return;
  std::memset(SurroundInputs, 0, sizeof(SurroundInputs));
  std::memset(SurroundOutputs, 0, sizeof(SurroundOutputs));
  const int buses = inputs ? inputBuses : 0;
  for (int b = 0; b < buses; ++b)
  {
    int packed = 0;
    for (int c = 0; c < n; ++c)
    {
      const int i = b * SlotsPerBus + c;
      if (SurroundChannels[c])
        SurroundInputs[b * SlotsPerBus + packed++] = inputs[i];
      else if (b < outputBuses && outputs[i] != inputs[i])
      {
        ChannelModeDelays[i].Delay(outputs[i], inputs[i], frames);
        ProcessDryChannel(outputs[i], frames, true);
      }
    }
  }
  for (int b = 0; b < outputBuses; ++b)
  {
    int packed = 0;
    for (int c = 0; c < n; ++c)
    {
      const int i = b * SlotsPerBus + c;
      if (SurroundChannels[c])
        SurroundOutputs[b * SlotsPerBus + packed++] = outputs[i];
      else if (b >= buses)
        YVectorOps::Zero(outputs[i], frames);
    }
  }
  inputs = inputs ? SurroundInputs : nullptr;
  outputs = SurroundOutputs;
}
