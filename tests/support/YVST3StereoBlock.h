// One block of 32-bit samples for a VST 3 processor: a stereo main input and output on the
// caller's channels. The processing data points into the object, so it stays where it was made.
#pragma once

#include "hosts/vst3/sdk/YVST3Processor.h"

struct YVST3StereoBlock
{
    YVST3StereoBlock(float** in, float** out, vst3::int32 frames, vst3::int32 mode = vst3::kRealtime)
        : Inputs{2, 0, {in}}, Outputs{2, 0, {out}}
    {
        Data.processMode = mode;
        Data.symbolicSampleSize = vst3::kSample32;
        Data.numSamples = frames;
        Data.numInputs = 1;
        Data.numOutputs = 1;
        Data.inputs = &Inputs;
        Data.outputs = &Outputs;
    }
    YVST3StereoBlock(const YVST3StereoBlock&) = delete;
    YVST3StereoBlock& operator=(const YVST3StereoBlock&) = delete;

    vst3::AudioBusBuffers Inputs, Outputs;
    vst3::ProcessData Data{};
};
