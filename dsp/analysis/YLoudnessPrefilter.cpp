#include "dsp/analysis/YLoudnessPrefilter.h"

void SetLoudnessPrefilter(YLoudnessPrefilter& filters, double sampleRate)
{
  // The head's acoustic effect: a high shelf of +4 dB.
  filters.Sections[0].Set(YAudioFilters::HighShelf, 4, 1501.5, sampleRate, 0.7072);
  // The revised low-frequency B curve: a high pass whose pass band is lifted by 0.0432 dB.
  YAudioFilters::Filter<double>& highPass = filters.Sections[1];
  highPass.Set(YAudioFilters::HighPass, 0, 38.05, sampleRate, 0.5);
  const double lift = 1.0049859725991726;
  highPass.B0 *= lift;
  highPass.B1 *= lift;
  highPass.B2 *= lift;
  filters.Count = 2;
}
