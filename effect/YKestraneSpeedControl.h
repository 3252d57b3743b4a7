// The speed control of the rotary effect's two rotors: the ramps that move each rotor between
// its slow and its fast speed within the acceleration time, the tempo-synchronised periods of
// the speed and acceleration settings, and the per-block lengths and economy factor the rotors
// run with. Owned by the effect; the ramps change on the audio thread under the effect's lock.
#pragma once

#include <cstdint>

class YKestraneSpeedControl
{
public:
    // Both ramps at the speed of the mode: 1 fast, 0 slow.
    void Reset(bool fast);
    // Moves both ramps one piece of frames samples towards the mode's end, clamped to 0 .. 1: the
    // horn in accelerationSeconds, the bass rotor in accelerationSeconds x 2^bassLog2.
    void Step(bool fast, int frames, double accelerationSeconds, double bassLog2, double rate);

    // The period in samples at rate of the sync setting syncIndex (0 "Off", then "32", "32 T",
    // "16" ... "1/64 T") at tempo beats per minute; false for "Off", an index outside the table or
    // a negative tempo. A tempo of 0 gives an infinite period.
    static bool GetSyncedPeriod(double rate, std::int32_t syncIndex, double tempo, double& period);
    // The integer factor that brings rate below 80000 Hz (rate / 40000, 1 .. 256) when economy is
    // on; 1 otherwise.
    static int GetEconomyFactor(bool economy, double rate);
    // The taps a rotor uses at absorption 1 - keep: the bass rotor keeps 100/512 of its response
    // plus keep^2 of the rest, the horn 75/256 plus keep of the rest.
    static int GetBassLength(int taps, double keep);
    static int GetHornLength(int taps, double keep);

    double BassRamp = 0; // 0 slow .. 1 fast
    double HornRamp = 0;
};
