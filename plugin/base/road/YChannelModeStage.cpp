/*
 * Applies the plug-in's channel mode around the processing of a block, working on the road's
 * channel-pointer arrays. Prepare swaps pointers, encodes mid/side and silences channels in the
 * input buffers themselves. When Prepare answers true, Finish sends the unprocessed channel
 * through its delay line and undoes the swaps and the encoding. Finish works the swaps out again
 * from the mode in force, so it restores Prepare's order only if that mode has not changed in
 * between. Surround mode instead packs the selected channels to the front of the stage's own
 * arrays and delays each unselected channel straight into its output. SetUp must precede Reserve,
 * since Reserve sizes the lines by the Latency that SetUp chose.
 */
#include "plugin/base/road/YChannelModeStage.h"

#include "dsp/kernels/YVectorOps.h"
#include "plugin/base/YAudioPlugin.h"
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
        // Both samples are read before either is written, because the results overwrite the
        // inputs. Example: L = 0.8 and R = 0.2 give mid 0.5 and side 0.3.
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
        // No scaling is needed here because encoding already halved. M = 0.5 and S = 0.3 give back
        // 0.8 and 0.2.
        mid[i] = m + s;
        side[i] = m - s;
    }
}
}

bool YChannelModeStage::SurroundNeedsPacking(const bool* surround, int channels)
{
    // Only one bus's eight slots count. With channels 4 and selection {true, true, false, true},
    // channel 2 makes this true. A fully selected range, or channels of zero or less, gives false.
    for (int c = 0; c < std::min(channels, 8); ++c)
        if (!surround[c])
            return true;
    return false;
}

bool YChannelModeStage::Prepare(YAudioPlugin& plugin, bool inputsShared, float**& inputs, float**& outputs, int frames,
                                int inputBuses, int outputBuses)
{
    const YAudioPlugin::ProcessingChannels& inForce = plugin.GetProcessingChannels();
    using namespace YChannelModes;
    if (inForce.ChannelMode == Surround)
    {
        // Surround answers false, so Finish is not called. The unselected channels are already
        // delayed inside PrepareSurround.
        PrepareSurround(plugin, inputs, outputs, frames, inputBuses, outputBuses);
        return false;
    }
    // Stereo modes need two distinct input and output channels.
    if (!IsStereoMode(inForce.ChannelMode) || !inputs || inForce.InputChannels != 2 || inputsShared ||
        inputs[0] == inputs[1] || outputs[0] == outputs[1])
        return false;
    for (int b = 0; b < inputBuses; ++b)
    {
        float** in = inputs + b * SlotsPerBus;
        float** out = outputs + b * SlotsPerBus;
        const bool hasOutputs = b < outputBuses;
        switch (inForce.ChannelMode)
        {
            case Right:
            case RightZeroLeft:
                // Swapping pointers rather than samples puts the right channel in slot 0 for
                // processing. The outputs swap too, so the processed result lands in the right
                // output.
                std::swap(in[0], in[1]);
                if (hasOutputs)
                    std::swap(out[0], out[1]);
                if (inForce.ChannelMode == RightZeroLeft)
                    YVectorOps::Zero(in[1], frames);
                break;
            case Mid:
            case Side:
            case MidSide:
            case MidZeroSide:
            case SideZeroMid:
                // Mid goes into the left input buffer and side into the right, both in place.
                EncodeMidSide(in[0], in[1], frames);
                if (inForce.ChannelMode == Side || inForce.ChannelMode == SideZeroMid)
                {
                    // Side is processed in the first slot, mid in the second.
                    std::swap(in[0], in[1]);
                    if (hasOutputs)
                        std::swap(out[0], out[1]);
                }
                if (inForce.ChannelMode == MidZeroSide || inForce.ChannelMode == SideZeroMid)
                    YVectorOps::Zero(in[1], frames);
                break;
            // The negated right channel is processed along with left, and Finish delays no dry
            // channel in this mode.
            case LeftRightNegated: YVectorOps::MulConst(-1.0f, in[1], frames); break;
            case LeftZeroRight: YVectorOps::Zero(in[1], frames); break;
            default: break;
        }
    }
    // True tells the caller to run Finish after the sub-blocks.
    return true;
}

void YChannelModeStage::Finish(YAudioPlugin& plugin, float** inputs, float** outputs, int frames, int inputBuses,
                               int outputBuses)
{
    const YAudioPlugin::ProcessingChannels& inForce = plugin.GetProcessingChannels();
    using namespace YChannelModes;
    for (int b = 0; b < inputBuses; ++b)
    {
        float** in = inputs + b * SlotsPerBus;
        float** out = outputs + b * SlotsPerBus;
        const bool hasOutputs = b < outputBuses;
        // The unprocessed channel, aligned with the processed one by the latency.
        const bool dryChannel = inForce.ChannelMode != MidSide && inForce.ChannelMode != LeftRightNegated;
        if (hasOutputs && dryChannel)
        {
            // This runs before the swap below, so in[1] and out[1] are still in Prepare's order,
            // and in[1] is the channel left unprocessed. The line at slot 0 of the bus is the one
            // SetUp prepares outside surround.
            Delays[b * SlotsPerBus].Delay(out[1], in[1], frames);
            plugin.ProcessDryChannel(out[1], frames, true);
        }
        const int mode = inForce.ChannelMode;
        // These are exactly the modes Prepare swapped. Swapping again must come before the decode,
        // which expects mid in slot 0 and side in slot 1.
        const bool swapped = mode == Right || mode == RightZeroLeft || mode == Side || mode == SideZeroMid;
        if (swapped)
        {
            std::swap(in[0], in[1]);
            if (hasOutputs)
                std::swap(out[0], out[1]);
        }
        const bool midSide = IsMidSideMode(mode);
        if (midSide && hasOutputs)
            DecodeMidSide(out[0], out[1], frames);
    }
}

void YChannelModeStage::PrepareSurround(YAudioPlugin& plugin, float**& inputs, float**& outputs, int frames,
                                        int inputBuses, int outputBuses)
{
    const YAudioPlugin::ProcessingChannels& inForce = plugin.GetProcessingChannels();
    // The larger count is used so that one selection covers both the input and the output
    // channels.
    const int n = std::max(inForce.InputChannels, inForce.OutputChannels);
    if (!SurroundNeedsPacking(inForce.SurroundChannels, n))
        return;
    // The arrays are cleared so that the slots past the packed ones are null.
    std::memset(SurroundInputs, 0, sizeof(SurroundInputs));
    std::memset(SurroundOutputs, 0, sizeof(SurroundOutputs));
    // Without input arrays no bus is read, and every unselected output below gets silence.
    const int buses = inputs ? inputBuses : 0;
    for (int b = 0; b < buses; ++b)
    {
        int packed = 0;
        for (int c = 0; c < n; ++c)
        {
            const int i = b * SlotsPerBus + c;
            // Selected channels move to the next free slot. For example, selection {true, false,
            // true} on bus 0 puts inputs 0 and 2 into slots 0 and 1. Channel 1 goes through its
            // own delay line into its output, unless that output is the input buffer itself.
            if (inForce.SurroundChannels[c])
                SurroundInputs[b * SlotsPerBus + packed++] = inputs[i];
            else if (b < outputBuses && outputs[i] != inputs[i])
            {
                Delays[i].Delay(outputs[i], inputs[i], frames);
                plugin.ProcessDryChannel(outputs[i], frames, true);
            }
        }
    }
    for (int b = 0; b < outputBuses; ++b)
    {
        int packed = 0;
        for (int c = 0; c < n; ++c)
        {
            const int i = b * SlotsPerBus + c;
            // Outputs are packed in the same order as the inputs, so processed slot k returns to
            // the output of the same selected channel.
            if (inForce.SurroundChannels[c])
                SurroundOutputs[b * SlotsPerBus + packed++] = outputs[i];
            else if (b >= buses)
                YVectorOps::Zero(outputs[i], frames);
        }
    }
    // The caller now processes the stage's own arrays, which stay as set until the next
    // PrepareSurround.
    inputs = inputs ? SurroundInputs : nullptr;
    outputs = SurroundOutputs;
}

void YChannelModeStage::SetUp(const YAudioPlugin& plugin, int latency, int buses, int channels)
{
    const YAudioPlugin::ProcessingChannels& inForce = plugin.GetProcessingChannels();
    // Latency stays zero unless one of the branches below creates delay lines.
    Latency = 0;
    // Surround with packing needs a line for every channel of every bus, since any channel may be
    // unselected.
    if (inForce.ChannelMode == YChannelModes::Surround && SurroundNeedsPacking(inForce.SurroundChannels, channels))
    {
        Latency = latency;
        for (int b = 0; b < buses; ++b)
            for (int c = 0; c < channels; ++c)
                YAudioPlugin::ResetDelayLine(Delays[b * SlotsPerBus + c], latency);
    }
    else if (inForce.ModeEffectChannels <= 1)
    {
        // This branch only runs when ModeEffectChannels is at most 1. Only slot 0 of each bus gets
        // a line, the one Finish uses for the dry channel.
        Latency = latency;
        for (int b = 0; b < buses; ++b)
            YAudioPlugin::ResetDelayLine(Delays[b * SlotsPerBus], latency);
    }
}

// Latency + frames leaves room for the latency's primed zeros plus one block. Latency is the value
// SetUp left, zero when it made no lines.
void YChannelModeStage::Reserve(int frames, int buses, int channels)
{
    for (int b = 0; b < buses; ++b)
        for (int c = 0; c < channels; ++c)
            Delays[b * SlotsPerBus + c].Reserve(Latency + frames);
}
