#include "effect/rotor/YKestraneIRSet.h"

#include <utility>

bool YKestraneIRSet::IsConsistent() const
{
  if (FrameCount <= 0 || Taps < 0)
    return false;
  return Data.GetCount() >= std::int64_t(FrameCount) * Taps && Gains.GetCount() >= FrameCount;
}

void YKestraneIRSet::SwapResponses(YKestraneIRSet& other)
{
  std::swap(Data, other.Data);
  std::swap(FrameCount, other.FrameCount);
  std::swap(Taps, other.Taps);
  std::swap(Gains, other.Gains);
  std::swap(SampleRate, other.SampleRate);
}
