#include "effect/rotor/YKestraneIRSet.h"

#include "dsp/kernels/YFFT.h"

#include <algorithm>
#include <atomic>
#include <cstring>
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
  std::swap(HeadRows, other.HeadRows);
  std::swap(Spectra, other.Spectra);
  std::swap(Partitions, other.Partitions);
  std::swap(SpectraOf, other.SpectraOf);
  std::swap(LayoutId, other.LayoutId);
}

void YKestraneIRSet::Release()
{
  Data.Clear(true);
  Gains.Clear(true);
  FrameCount = 0;
  HeadRows.Clear(true);
  Spectra.Clear(true);
  Partitions = 0;
  SpectraOf = nullptr;
  LayoutId = 0;
}

bool YKestraneIRSet::HasSpectra() const
{
  return Partitions > 0 && SpectraOf == Data.GetItems() && IsConsistent() &&
         Spectra.GetCount() >= std::int64_t(FrameCount) * Partitions * SpectrumSize &&
         HeadRows.GetCount() >= std::int64_t(FrameCount) * HeadStride;
}

void YKestraneIRSet::MakeSpectrum(const float* values, int count, float* spectrum,
                                  YRealFFT<float>& fft, float* scratch, float scale)
{
  constexpr int n = 2 * BlockSize;
  float* signal = scratch;
  float* perm = scratch + n;
  count = std::clamp(count, 0, BlockSize);
  if (count > 0)
    std::memcpy(signal, values, sizeof(float) * size_t(count));
  std::fill(signal + count, signal + n, 0.0f);
  fft.Forward(signal, perm);
  // Perm layout to split real and imaginary parts; bin 0 carries the Nyquist value as its
  // imaginary part.
  spectrum[0] = perm[0] * scale;
  spectrum[BlockSize] = perm[1] * scale;
  for (int k = 1; k < BlockSize; ++k)
  {
    spectrum[k] = perm[2 * k] * scale;
    spectrum[BlockSize + k] = perm[2 * k + 1] * scale;
  }
}

void YKestraneIRSet::PrepareSpectra()
{
  HeadRows.Clear(true);
  Spectra.Clear(true);
  Partitions = 0;
  SpectraOf = nullptr;
  if (!IsConsistent() || Taps <= BlockSize)
    return;
  const int partitions = (Taps - 1) / BlockSize;
  HeadRows.SetCount(FrameCount * HeadStride);
  Spectra.SetCount(int(std::int64_t(FrameCount) * partitions * SpectrumSize));
  Partitions = partitions;
  YRealFFT<float> fft(BlockOrder, false);
  float scratch[4 * BlockSize];
  for (int f = 0; f < FrameCount; ++f)
  {
    const float* frame = GetFrame(f);
    std::memcpy(HeadRows.GetItems() + std::int64_t(f) * HeadStride + HeadPad, frame,
                sizeof(float) * BlockSize);
    for (int k = 1; k <= partitions; ++k)
      MakeSpectrum(frame + k * BlockSize, std::min(BlockSize, Taps - k * BlockSize),
                   Spectra.GetItems() + (std::int64_t(f) * partitions + k - 1) * SpectrumSize, fft,
                   scratch, 1.0f / (2 * BlockSize)); // the inverse transform does not divide
  }
  SpectraOf = Data.GetItems();
  static std::atomic<std::uint64_t> layouts{0};
  LayoutId = ++layouts;
}
