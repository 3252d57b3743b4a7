// The pitch follower of a modulator ("Pitch" mode): the detected pitch of the first listened
// channel, optionally drawn toward the nearest notes, transposed and mapped onto -1..1 between
// two frequencies. The detector is made only for a modulator that is in "Pitch" mode (MakeDetector,
// never on the audio thread) and stays until the modulator goes; the audio thread sees it once it
// is published ready.
#pragma once

#include "dsp/analysis/YPitchDetectorFFT.h"
#include "dsp/generators/YPitchSmoother.h"
#include "foundation/threads/YLock.h"
#include "plugin/interface/YPluginParameter.h"

#include <atomic>
#include <memory>

class YLFOPitch
{
public:
    YLFOPitch();
    YLFOPitch(const YLFOPitch&) = delete;
    YLFOPitch& operator=(const YLFOPitch&) = delete;

    // The definitions' default values; their texts and ranges stay as the constructor made them.
    void InitSettings();
    // Smoother, and the detector when there is one, for a rate (processing set-up).
    void Prepare(double sampleRate);
    // Makes the detector for the prepared rate and the current settings and publishes it, unless
    // there is one (allocates: not on the audio thread).
    void MakeDetector();
    // The published detector; null until MakeDetector.
    YPitchDetectorFFT* GetDetector() const { return Detector.load(std::memory_order_acquire); }
    // Feeds a block and answers the signal in -1..1, or previous when no pitch of 20 Hz or more
    // is detected or there is no detector yet.
    double Process(const float* samples, int frames, double previous);
    // The signal of a frequency in Hz by the transposition and the mapped range.
    double MapFrequency(double hertz) const;

    YPluginParameter LFOAmount, MinFrequency, MaxFrequency, MinFrequencyRec, MaxFrequencyRec, Stabilization, Speed,
        Threshold, Accuracy;
    bool AutoTuneEnable = false;
    YPluginParameter AutoTuneSpeed, AutoTuneDepth, ShiftOctaves, ShiftSemitones, ShiftCents;
    YPitchSmoother Smoother;

private:
    // A detector for a rate with every setting taken over.
    void PrepareDetector(YPitchDetectorFFT& detector, double sampleRate);
    // Takes the settings that changed into the detector (audio thread: nothing that allocates).
    void ApplySettings(YPitchDetectorFFT& detector);

    // Orders the making of the detector with the processing set-up; never taken on the audio
    // thread.
    YLock DetectorLock;
    std::unique_ptr<YPitchDetectorFFT> OwnedDetector; // guarded by DetectorLock
    double Rate = 48000;                              // guarded by DetectorLock
    // OwnedDetector once it is ready (atomic: the audio thread reads it).
    std::atomic<YPitchDetectorFFT*> Detector{nullptr};
    // Written before the detector is published and by the processing set-up; then by the audio
    // thread alone.
    double AppliedAccuracy = -1;
};
