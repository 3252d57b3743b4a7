// The K-weighting pre-filter of ITU-R BS.1770 as two designed sections: a +4 dB high shelf
// near 1.5 kHz and a 38 Hz high pass. The loudness computers, the automatic gain control, the
// meters and the plug-in base's output-gain measurement each own one and run it per channel
// through two IIR states.
#pragma once

#include "dsp/filters/YAudioFilters.h"

using YLoudnessPrefilter = YAudioFilters::FilterCascade<2>;

// Designs both sections for the sample rate and sets the section count to 2.
void SetLoudnessPrefilter(YLoudnessPrefilter& filters, double sampleRate);
