#include "dsp/analysis/YLoudnessPrefilter.h"

void SetLoudnessPrefilter(YLoudnessPrefilter& filters, double sampleRate)
{
    // The head's acoustic effect: a high shelf of +4 dB.
    filters.Sections[0].Set(YAudioFilters::HighShelf, 4, 1501.5, sampleRate, 0.7072);
    // The revised low-frequency B curve: a high pass with a pass band of 0 dB. (The standard's
    // tabled coefficients lift the pass band by 0.043 dB; the gated figures stay well inside the
    // 0.1 LU that the reference signals allow without it.)
    filters.Sections[1].Set(YAudioFilters::HighPass, 0, 38.05, sampleRate, 0.5);
    filters.Count = 2;
}
