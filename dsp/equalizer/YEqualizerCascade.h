// Runs a cascade of designed sections over a block in double precision from the input to the
// output, four sections fused per pass over a chunk so that their recursions overlap; the stereo
// form filters left and right as the two lanes of one vector. Each channel keeps its own IIR
// states (taps loaded by version, memory carried from block to block). Allocates nothing.
#pragma once

#include "dsp/filters/YAudioFilters.h"

namespace YEqualizerCascade
{
// count sections from input to output (in place allowed); after each section the anti-denormal
// offset is added. With no sections the input is copied.
void Filter(const YAudioFilters::Filter<double>* sections, int count, YAudioFilters::IIRState* states,
            const float* input, float* output, int frames);
void FilterStereo(const YAudioFilters::Filter<double>* sections, int count, YAudioFilters::IIRState* left,
                  YAudioFilters::IIRState* right, const float* inLeft, const float* inRight, float* outLeft,
                  float* outRight, int frames);
}
