/*
 * Implements the detector's set-up and per-frame decision. Init and SetSampleRate derive bin
 * geometry, hold and smoothing from frame size, hop and rate. Per frame, ProcessFrame seeds
 * PeakBin by autocorrelation. ProcessSpectrum then climbs to the peak, reads its phase-vocoder
 * frequency and runs the candidate hold before SetPitch.
 */
#include "dsp/analysis/YPitchDetectorFFT.h"

#include <algorithm>
#include <cmath>
#include <numbers>

YPitchDetectorFFT::YPitchDetectorFFT()
{
    Overlap = 0.5;
    Init();
}

void YPitchDetectorFFT::Init()
{
    // Held to 4096 because the analysis arrays of YPitchFFTBase<4096> have 2048 bins.
    FrameSize = std::clamp(FrameSize, 2, 4096);
    YAudioFFTReader::Init();
    Prepare(FrameSize);
    SetSampleRate(SampleRate);
}

namespace
{
int RoundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}
}

void YPitchDetectorFFT::SetSampleRate(double rate)
{
    SampleRate = rate;
    Pitch = 0;
    LastCandidate = 0;
    HoldCountdown = 0;
    UpdateHoldFrames();
    UpdateSmoothing();
    const int n = FrameSize;
    // With overlap 0.5, HopRatio is 2 and the expected phase step pi per bin. At 48 kHz and 4096
    // samples, bins are 11.7 Hz wide and the range is bins 4 .. 170.
    HopRatio = 1 / (1 - GetActualOverlap());
    PeakBin = -1;
    ExpectedPhaseStep = 2 * std::numbers::pi / HopRatio;
    BinWidth = rate / n;
    FirstBin = int(n * 50 / rate);
    LastBin = std::min(n / 2 - 1, int(n * 2000 / rate));
    ClearAnalysis(true);
}

void YPitchDetectorFFT::UpdateBinRange()
{
    const int n = FrameSize;
    FirstBin = std::max(0, int(n * MinimumFrequency / SampleRate));
    LastBin = std::min(n / 2 - 1, int(n * MaximumFrequency / SampleRate));
}

void YPitchDetectorFFT::UpdateHoldFrames()
{
    // Hop 2048 at 48 kHz with HoldTime 0.1 gives 2.34 frames, rounded to 2.
    HoldFrames = RoundHalfUp(SampleRate / GetHop() * HoldTime);
}

void YPitchDetectorFFT::UpdateSmoothing()
{
    if (Speed + 1e-20 >= 1)
    {
        SmoothingOn = false;
        return;
    }
    // Speed 0.5 gives 1.26 decades per second, about 0.054 decades per frame at hop 2048 and 48
    // kHz.
    MaximumStep = GetHop() / SampleRate * (std::pow(Speed, 4) * 20 + 0.01);
    if (HoldFrames > 0)
        MaximumStep *= HoldFrames;
    SmoothingOn = true;
}

void YPitchDetectorFFT::SetPitch(double frequency)
{
    // A pitch below 1 Hz (0 after SetSampleRate) is taken directly, which also keeps log10 away
    // from 0.
    if (SmoothingOn && Pitch >= 1)
    {
        const double current = std::log10(Pitch);
        const double wanted = std::clamp(std::log10(frequency), current - MaximumStep, current + MaximumStep);
        Pitch = std::pow(10.0, wanted);
        return;
    }
    Pitch = frequency;
}

void YPitchDetectorFFT::ProcessFrame(int frameSize, const float* frame)
{
    UseAutocorrelation = MaximumFrequency < 2200;
    if (UseAutocorrelation)
        FindPeriod(frameSize, frame);
}

void YPitchDetectorFFT::ProcessSpectrum(int frameSize, const float* spectrum)
{
    const int n = frameSize;
    AnalyseSpectrum(n, spectrum);
    float strongest = 0;
    const int strongestBin = YVectorOps::MaxIndex(Magnitudes, n / 2, strongest);
    // Frames whose strongest magnitude is below half the frame size times Threshold leave the
    // pitch unchanged.
    if (Threshold > 1e-20 && strongest < (n / 2) * Threshold)
        return;
    if (!UseAutocorrelation)
        PeakBin = strongestBin;
    // A silent frame gives no seed: the pitch holds.
    else if (PeakBin < 0)
        return;
    const int bin = FindPeakBin(n, FirstBin, LastBin);
    if (bin <= 0)
        return;
    const double f = BinFrequency[bin];
    if (f < MinimumFrequency || f > MaximumFrequency)
        return;
    if (HoldFrames < 1)
    {
        SetPitch(f);
        return;
    }
    // LastCandidate 0 fails this test, so a first candidate only starts the countdown. With
    // HoldFrames 2, the next close frame lowers the countdown to 1 and the one after sets the
    // pitch.
    if (f >= 0.8 * LastCandidate && f <= 1.25 * LastCandidate)
    {
        if (HoldCountdown-- > 1)
        {
            LastCandidate = f;
            return;
        }
        SetPitch(f);
        LastCandidate = f;
        HoldCountdown = HoldFrames;
        return;
    }
    // A jump outside x0.8 .. x1.25 restarts the hold from this candidate.
    LastCandidate = f;
    HoldCountdown = HoldFrames;
}
