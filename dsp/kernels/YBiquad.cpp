#include "dsp/kernels/YBiquad.h"

namespace YBiquad
{
void Filter(YBiquadSection& section, const float* src, float* dst, int n)
{
  const YBiquadTaps t = section.Taps;
  double s1 = section.Memory.S1, s2 = section.Memory.S2;
  for (int i = 0; i < n; ++i)
  {
    const double x = src[i];
    const double y = t.B0 * x + s1;
    s1 = t.B1 * x - t.A1 * y + s2;
    s2 = t.B2 * x - t.A2 * y;
    dst[i] = float(y);
  }
  section.Memory.S1 = s1;
  section.Memory.S2 = s2;
}

void FilterCascade(YBiquadSection* const* sections, int count, float offset, const float* src,
                   float* dst, int n)
{
  // Sample by sample through all sections keeps the sample in a register and lets the sections'
  // recursions overlap; each section's output is rounded to single precision and offset exactly
  // as a section-by-section pass does.
  for (int i = 0; i < n; ++i)
  {
    float value = src[i];
    for (int k = 0; k < count; ++k)
    {
      YBiquadSection& s = *sections[k];
      const double x = value;
      const double y = s.Taps.B0 * x + s.Memory.S1;
      s.Memory.S1 = s.Taps.B1 * x - s.Taps.A1 * y + s.Memory.S2;
      s.Memory.S2 = s.Taps.B2 * x - s.Taps.A2 * y;
      value = float(y);
      value += offset;
    }
    dst[i] = value;
  }
}
}
