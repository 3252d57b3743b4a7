// The audio path of YKestraneAudioEffectPlugin: equalizer, amplifier, economy down-sampling,
// the rotors with speed control, up-sampling, stereo widening and the output gain.
#include "effect/YKestraneAudioEffectPlugin.h"

#include "dsp/kernels/YDenormalGuard.h"
#include "dsp/midi/YMIDIState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void YKestraneAudioEffectPlugin::Process(const YHostTimeInfo* timeInfo, float** inputs,
                                         float** outputs, int frames)
{
  const int channels = ChannelCount;
  if (frames <= 0 || inputs == nullptr || outputs == nullptr)
    return;
  bool complete = true;
  for (int c = 0; c < channels; ++c)
    complete = complete && inputs[c] != nullptr && outputs[c] != nullptr;
  if (channels >= 3 || !complete)
  {
    CopyThrough(inputs, outputs, frames);
    return;
  }
  // The audio thread never waits: while set-up or a reload holds the lock the block passes dry.
  Guard guard;
  Lock(guard, 0);
  if (!guard.IsLocked() || !(SampleRate > 0) || channels <= 0)
  {
    CopyThrough(inputs, outputs, frames);
    return;
  }
  TakeUpdate();
  YDenormalGuard denormals;
  float* in[2];
  float* out[2];
  for (int done = 0; done < frames; done += ChunkFrames)
  {
    const int n = std::min(ChunkFrames, frames - done);
    for (int c = 0; c < channels; ++c)
    {
      in[c] = inputs[c] + done;
      out[c] = outputs[c] + done;
    }
    RenderChunk(timeInfo, in, out, n);
  }
  ApplyGainRamp(Parameters[Gain], outputs, frames, OutputScale);
}

void YKestraneAudioEffectPlugin::RenderChunk(const YHostTimeInfo* timeInfo, float** inputs,
                                             float** outputs, int frames)
{
  const int channels = ChannelCount;
  float* in[2] = {inputs[0], channels > 1 ? inputs[1] : nullptr};
  float* scratch[2] = {ScratchB[0].GetItems(), ScratchB[1].GetItems()};

  if (EqualizerActive)
    for (int c = 0; c < channels; ++c)
    {
      YAudioFilters::FilterBlock(EqSections[0], EqStates[0][c], in[c], scratch[c], frames);
      YAudioFilters::FilterBlock(EqSections[1], EqStates[1][c], scratch[c], scratch[c], frames);
      YAudioFilters::FilterBlock(EqSections[2], EqStates[2][c], scratch[c], scratch[c], frames);
      in[c] = scratch[c];
    }

  if (YLoadValue(AmpSwitch))
  {
    Amp.SetParameters(Enum(AmpType), Switch(Oversampling), Float(AmpDrive), Float(AmpCharacter));
    for (int c = 0; c < channels; ++c)
    {
      Amp.Process(AmpStates[c], in[c], scratch[c], frames);
      in[c] = scratch[c];
    }
  }

  int reduced = frames;
  for (int c = 0; c < channels; ++c)
  {
    if (Resampler.GetFactor() > 1)
    {
      reduced = Resampler.Downsample(ResamplerStates[c], in[c], scratch[c], frames);
      in[c] = scratch[c];
    }
    else if (in[c] == outputs[0] || (channels > 1 && in[c] == outputs[1]))
    {
      // The rotors write the outputs while the horn still reads the input: keep a copy.
      std::memcpy(scratch[c], in[c], sizeof(float) * size_t(frames));
      in[c] = scratch[c];
    }
  }

  RenderRotors(timeInfo, in, outputs, channels, reduced);

  if (Resampler.GetFactor() > 1)
    for (int c = 0; c < channels; ++c)
      Resampler.Upsample(ResamplerStates[c], outputs[c], frames, reduced);
  if (channels == 2)
    Widen(outputs, frames);
}

void YKestraneAudioEffectPlugin::RenderRotors(const YHostTimeInfo* timeInfo, float** inputs,
                                              float** outputs, int channels, int frames)
{
  if (frames < 1)
    return;
  const double rate = Resampler.GetProcessingRate();
  const double width = Float(Width);
  const double keep = 1 - Float(Absorption);
  const double balance = Float(Balance);
  const bool balanced = std::fabs(balance) >= 1e-20;
  const float bassGain = float(1 - balance);
  const float hornGain = float(1 + balance);
  for (IRSet& set : Sets)
  {
    set.Mode = Enum(Quality) + 1;
    set.Dynamics = Float(Dynamics);
  }

  // Rates in log2 of turns per second; tempo sync replaces them by one turn per period.
  double slow = Float(RateSlow);
  double fast = Float(RateFast);
  double acceleration = Float(Acceleration);
  const double tempo = timeInfo && timeInfo->TempoValid ? timeInfo->Tempo : -1;
  double period = 0;
  if (YKestraneSpeedControl::GetSyncedPeriod(rate, Enum(SyncSlow), tempo, period))
    slow = std::log2(rate / period);
  if (YKestraneSpeedControl::GetSyncedPeriod(rate, Enum(SyncFast), tempo, period))
    fast = std::log2(rate / period);
  if (YKestraneSpeedControl::GetSyncedPeriod(rate, Enum(SyncAcceleration), tempo, period))
    acceleration = period / rate;
  const double bassDirection = Switch(ReverseBass) ? -1 : 1;
  const double hornDirection = Switch(ReverseHorn) ? -1 : 1;
  const double bassSlow = bassDirection * std::exp2(Float(RateSlowBass) + slow);
  const double bassFast = bassDirection * std::exp2(Float(RateFastBass) + fast);
  const double hornSlow = hornDirection * std::exp2(slow);
  const double hornFast = hornDirection * std::exp2(fast);

  const int bassLength = YKestraneSpeedControl::GetBassLength(Sets[BassLeft].Taps, keep);
  const int hornLength = YKestraneSpeedControl::GetHornLength(Sets[HornLeft].Taps, keep);
  // Turns between the microphones: 0.5, opposite sides, from a width of 100 %.
  const double offset = std::min(width * 0.5, 0.5);
  const bool separation = Switch(IncreaseSeparation);
  const bool fastMode = Switch(Fast);
  const IRSet& bassRight = Switch(SingleChannelBass) ? Sets[BassLeft] : Sets[BassRight];
  const IRSet& hornRight = Switch(SingleChannelHorn) ? Sets[HornLeft] : Sets[HornRight];
  float* in[2] = {inputs[0], channels > 1 ? inputs[1] : nullptr};
  float* out[2] = {outputs[0], channels > 1 ? outputs[1] : nullptr};
  float* band[2] = {ScratchA[0].GetItems(), ScratchA[1].GetItems()};

  for (int done = 0; done < frames;)
  {
    // A piece that a block boundary cut goes on at the speeds it started with.
    const int k = std::min(PieceFrames - PieceOffset, frames - done);
    if (PieceOffset == 0)
    {
      const double bassSpeed = (bassSlow + (bassFast - bassSlow) * Speed.BassRamp) / rate;
      const double hornSpeed = (hornSlow + (hornFast - hornSlow) * Speed.HornRamp) / rate;
      for (int c = 0; c < 2; ++c)
      {
        BassStates[c].Speed = bassSpeed;
        HornStates[c].Speed = hornSpeed;
      }
    }
    Speed.Step(fastMode, k, acceleration, Float(AccelerationBass), rate);
    PieceOffset = (PieceOffset + k) % PieceFrames;

    // Bass rotor: the low band, or without separation the input itself (the rotors never write
    // their input, and RenderChunk keeps the input apart from the outputs).
    const float* source[2] = {in[0], in[1]};
    if (separation)
      for (int c = 0; c < channels; ++c)
      {
        BandSplitter.ProcessBand(CrossoverStates[c], 0, in[c], band[c], k);
        source[c] = band[c];
      }
    BassStates[1].Angle = BassStates[0].Angle + offset;
    BassStates[0].LengthLimit = BassStates[1].LengthLimit = bassLength;
    BassStates[0].Process(Sets[BassLeft], source[0], out[0], k);
    if (channels > 1)
      BassStates[1].Process(bassRight, source[1], out[1], k);
    if (balanced)
      for (int c = 0; c < channels; ++c)
        for (int i = 0; i < k; ++i)
          out[c][i] *= bassGain;

    // Horn: the high band in place, or without separation the input into the band buffer.
    if (separation)
      for (int c = 0; c < channels; ++c)
        BandSplitter.ProcessBand(CrossoverStates[c], 1, in[c], band[c], k);
    HornStates[1].Angle = HornStates[0].Angle + offset;
    HornStates[0].LengthLimit = HornStates[1].LengthLimit = hornLength;
    HornStates[0].Process(Sets[HornLeft], separation ? band[0] : in[0], band[0], k);
    if (channels > 1)
      HornStates[1].Process(hornRight, separation ? band[1] : in[1], band[1], k);
    for (int c = 0; c < channels; ++c)
    {
      if (balanced)
        for (int i = 0; i < k; ++i)
          out[c][i] += band[c][i] * hornGain;
      else
        for (int i = 0; i < k; ++i)
          out[c][i] += band[c][i];
    }

    for (int c = 0; c < channels; ++c)
    {
      in[c] += k;
      out[c] += k;
    }
    done += k;
  }
}

// Widths above 100 % push the two channels apart: left' = c1 L + c2 R, right' = c1 R + c2 L.
void YKestraneAudioEffectPlugin::Widen(float** outputs, int frames)
{
  const float excess = std::max(0.0f, float(Float(Width)) - 1.0f);
  if (!(excess > 1e-20f) || std::fabs((excess + 1) - 1) < 1e-20f)
    return;
  const float g = excess + 1;
  const float c1 = (g + 1) / 2;
  const float c2 = (1 - g) / 2;
  float* left = outputs[0];
  float* right = outputs[1];
  for (int i = 0; i < frames; ++i)
  {
    const float l = left[i];
    const float r = right[i];
    left[i] = c1 * l + c2 * r;
    right[i] = c1 * r + c2 * l;
  }
}
