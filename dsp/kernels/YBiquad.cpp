#include "dsp/kernels/YBiquad.h"

namespace YBiquad
{
void Filter(const YBiquadTaps& taps, YBiquadMemory& memory, const float* src, float* dst, int n)
{
  const double b0 = taps.B0, b1 = taps.B1, b2 = taps.B2, a1 = taps.A1, a2 = taps.A2;
  double s1 = memory.S1, s2 = memory.S2;
  for (int i = 0; i < n; ++i)
  {
    const double x = src[i];
    const double y = b0 * x + s1;
    s1 = b1 * x - a1 * y + s2;
    s2 = b2 * x - a2 * y;
    dst[i] = float(y);
  }
  memory.S1 = s1;
  memory.S2 = s2;
}

void FilterCascade(const YBiquadTaps* taps, YBiquadMemory* memory, int count, float offset,
                   const float* src, float* dst, int n)
{
  // Sample by sample through all sections keeps the sample in a register; each section's output
  // is rounded to single precision and offset exactly as a section-by-section pass would do.
  for (int i = 0; i < n; ++i)
  {
    float value = src[i];
    for (int k = 0; k < count; ++k)
    {
      const YBiquadTaps& t = taps[k];
      YBiquadMemory& m = memory[k];
      const double x = value;
      const double y = t.B0 * x + m.S1;
      m.S1 = t.B1 * x - t.A1 * y + m.S2;
      m.S2 = t.B2 * x - t.A2 * y;
      value = float(y);
      value += offset;
    }
    dst[i] = value;
  }
}
}
