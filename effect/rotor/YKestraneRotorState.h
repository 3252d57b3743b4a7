// One rotor heard at one microphone: renders a signal through an impulse-response set while the
// rotor turns, convolving every input sample with the response of the rotor's angle at that
// instant (interpolated between neighbouring frames) by overlap-add into a circular accumulator.
// The output has no latency and consecutive blocks form one continuous convolution. Owned by the
// effect; used on the audio thread under the effect's lock.
#pragma once

#include "effect/rotor/YKestraneIRSet.h"
#include "foundation/containers/YArray.h"

#include <cstdint>

class YKestraneRotorState
{
public:
    // Position 0, angle 0, speed 0, no length limit, accumulator freed (or emptied, keeping its
    // storage for the next Prepare).
    void Reset(bool keepStorage = false);
    // Makes room in the accumulator for responses of taps samples (zeroed when it grows), so that
    // rendering with them allocates nothing. Set-up only.
    void Prepare(int taps);
    // Renders count samples of input through the set into output (the two may be the same
    // buffer). A set without frames, or a usable length of 0, passes the input through. A set
    // whose responses were released renders its head rows: at most BlockSize taps.
    void Process(const YKestraneIRSet& set, const float* input, float* output, int count)
    {
        Process(set, set.GetPlaying(), input, output, count);
    }
    // The same with another interpolation and dynamics than the set's. Linear interpolation plays
    // the set's spline frames where it has them while the rotor turns fast enough or changes its
    // speed, and hands over between them smoothly (YKestraneIRSet::SplineChoice); as in the
    // frame-group rotor, the choice changes only where a block of YKestraneIRSet::BlockSize
    // samples begins.
    void Process(const YKestraneIRSet& set, YKestraneIRSet::Playing playing, const float* input, float* output,
                 int count);
    // The same with the set and interpolation as they are: a caller that made the choice.
    void ProcessPlayed(const YKestraneIRSet& set, YKestraneIRSet::Playing playing, const float* input, float* output,
                       int count);

    std::int32_t WritePosition = 0;        // into the accumulator
    YArray<float> Accumulator;             // the not yet output tails of earlier samples
    double Angle = 0;                      // in turns, at the start of the next block
    double Speed = 0;                      // turns per sample; negative turns backwards
    std::int32_t LengthLimit = 0x7fffffff; // the most taps of the set that are used
    YKestraneIRSet::SplineChoice Choice;   // what linear interpolation plays
    std::int32_t BlockPhase = 0;           // samples since a block began

private:
    struct Group;
    static int AddSampleTerms(const YKestraneIRSet& set, const YKestraneIRSet::Playing& playing, double position,
                              float u, int sample, double share, Group& group);
    static void AddGroup(const Group& group, float* acc, int p, int length);
    static void AddGroupTail(const Group& group, float* acc, int p, int length);
};
