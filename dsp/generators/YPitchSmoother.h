// Pulls a detected pitch (as a note number) towards the nearest allowed note of a scale, the way
// an automatic tuner does, while fast deviations such as vibrato pass. Lives inside its
// modulator and runs once per block on the audio thread; it allocates nothing.
#pragma once

#include <cstdint>

class YPitchSmoother
{
public:
    YPitchSmoother();

    // glide = 1 / ((1 − speed)⁴·rate + 1); time = (1 − depth)⁴·rate. Call after speed, depth or
    // rate changed.
    void UpdateCoefficients();
    // The allowed note nearest to x (the side of x first), or -1.
    int FindNearestNote(double x) const;
    // One block of n samples with the input note number x; the result is in Output.
    void Process(int n, double x);

    double Speed = 0.5; // "AutoTuneSpeed"
    double Depth = 0.5; // "AutoTuneDepth"
    double Rate = 0;    // samples per second, set by the owner
    int32_t Note = -1;  // the current target note
    double Input = -1;
    double Output = -1;
    double Progress = 0; // 0 .. 1: how far the correction has engaged since the note changed
    double Glide = 0;    // progress per sample
    double Deviation = 0;
    double Time = 0;   // smoothing time of the deviation, samples
    uint8_t Scale[12]; // per pitch class (0 = C): 1 = allowed
};
