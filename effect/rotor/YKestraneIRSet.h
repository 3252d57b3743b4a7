// One impulse-response set of the rotary effect: the responses of a rotor (horn or bass rotor)
// at one microphone, measured at F evenly spaced rotor angles, with a gain per angle. The effect
// owns four sets; they are read by the rotor states on the audio thread and replaced only under
// the effect's lock (see YKestraneAudioEffectPlugin). Loading reads the data file's resource
// layout (see YKestraneIRLoader).
#pragma once

#include "foundation/containers/YArray.h"

#include <cstdint>

class YKestraneIRSet
{
public:
  // Interpolation between neighbouring frames.
  enum Interpolation : std::int32_t
  {
    Nearest = 0,
    Linear = 1,
    Cubic = 2,
  };

  // The values of the frame f of the data.
  const float* GetFrame(int f) const { return Data.GetItems() + std::int64_t(f) * Taps; }
  // Whether data and gains hold what frame count and taps promise; a set that does not is
  // treated as a set without frames.
  bool IsConsistent() const;
  // Exchanges the responses (data, frames, taps, gains, rate) with another set; interpolation
  // mode and dynamics stay. Allocates nothing.
  void SwapResponses(YKestraneIRSet& other);

  YArray<float> Data;             // FrameCount x Taps values, frame after frame
  std::int32_t FrameCount = 0;    // rotor angles; frame f belongs to angle f / F of a turn
  std::int32_t Taps = 1024;       // samples per frame
  YArray<float> Gains;            // one gain per frame
  double SampleRate = 0;          // the processing rate the responses were loaded for
  std::int32_t Mode = Cubic;      // an Interpolation value; others count as cubic
  double Dynamics = 1.0;          // 0: gains count fully, 1: not at all, 2: inverted
};
