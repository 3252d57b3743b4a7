// The pitch follower of a modulator ("Pitch" mode): the detected pitch of the first listened
// channel, optionally drawn toward the nearest notes, transposed and mapped onto -1..1 between
// two frequencies.
#pragma once

#include "dsp/analysis/YPitchDetectorFFT.h"
#include "dsp/generators/YPitchSmoother.h"
#include "plugin/interface/YPluginParameter.h"

class YLFOPitch
{
public:
    YLFOPitch();
    YLFOPitch(const YLFOPitch&) = delete;
    YLFOPitch& operator=(const YLFOPitch&) = delete;

    // The definitions' default values; their texts and ranges stay as the constructor made them.
    void InitSettings();
    // Detector and smoother for a rate (allocates; processing set-up).
    void Prepare(double sampleRate);
    // Takes the settings that changed into the detector (audio thread: nothing that allocates).
    void ApplySettings();
    // Feeds a block and answers the signal in -1..1, or previous when no pitch of 20 Hz or more
    // is detected.
    double Process(const float* samples, int frames, double previous);
    // The signal of a frequency in Hz by the transposition and the mapped range.
    double MapFrequency(double hertz) const;

    YPluginParameter LFOAmount, MinFrequency, MaxFrequency, MinFrequencyRec, MaxFrequencyRec, Stabilization, Speed,
        Threshold, Accuracy;
    bool AutoTuneEnable = false;
    YPluginParameter AutoTuneSpeed, AutoTuneDepth, ShiftOctaves, ShiftSemitones, ShiftCents;
    YPitchDetectorFFT Detector;
    YPitchSmoother Smoother;

private:
    double AppliedAccuracy = -1;
};
