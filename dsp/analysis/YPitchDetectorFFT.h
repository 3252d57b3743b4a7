// Estimates the fundamental frequency of a monophonic signal: the reader cuts the stream into
// half-overlapping Hann frames; per frame the autocorrelation of the raw frame seeds the search
// for the fundamental's spectral peak, whose phase-vocoder frequency becomes the candidate; a
// candidate is accepted once it has stayed within x0.8 .. x1.25 for the hold time, and the output
// follows it at a limited speed on a log-frequency scale. The owner sets the public fields, calls
// the matching update (UpdateBinRange, UpdateHoldFrames, UpdateSmoothing, or Init after a frame
// size or overlap change; SetSampleRate after a rate change) off the audio thread, feeds blocks
// through Process and reads Pitch.
#pragma once

#include "dsp/analysis/YAudioFFTReader.h"
#include "dsp/analysis/YPitchFFTBase.h"

#include <cstdint>

class YPitchDetectorFFT : public YAudioFFTReader, public YPitchFFTBase<4096>
{
public:
    YPitchDetectorFFT();

    // The reader's Init (clamping the frame size to 4096), the autocorrelation transform, then
    // SetSampleRate with the current rate.
    void Init() override;
    // Clears pitch, candidate and phase history and derives hold frames, smoothing, hop ratio, bin
    // width and the analysed range, which always restarts at 50 .. 2000 Hz.
    void SetSampleRate(double rate);
    // The analysed bins from MinimumFrequency .. MaximumFrequency.
    void UpdateBinRange();
    // HoldTime in frames: rate / hop x hold time, rounded half up.
    void UpdateHoldFrames();
    // From Speed: below 1 the output moves by at most speed^4 x 20 + 0.01 decades per second.
    void UpdateSmoothing();
    // The smoothing step; stores the result as the pitch.
    void SetPitch(double frequency);

    double SampleRate = 30000;
    double Pitch = 0;             // Hz; the current output
    double Threshold = -1;        // strongest peak relative to half the frame size; <= 1e-20: off
    double MinimumFrequency = 50; // Hz
    double MaximumFrequency = 2000;
    double LastCandidate = 0; // Hz
    double HoldTime = 0;      // seconds
    double Speed = 1;         // 0 .. 1; 1 = no smoothing
    double MaximumStep = 0;   // decades per frame
    bool SmoothingOn = false;
    std::int32_t HoldFrames = 0;
    std::int32_t HoldCountdown = 0;
    bool UseAutocorrelation = true; // MaximumFrequency < 2200, set per frame

protected:
    void ProcessFrame(int frameSize, const float* frame) override;
    void ProcessSpectrum(int frameSize, const float* spectrum) override;
};
