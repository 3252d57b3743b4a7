/*
 * Keeps two ramps, 0 slow to 1 fast, that Step moves each block at the horn's pace and at a slower
 * bass pace. The static helpers hold no state and turn sync settings, the rate and the absorption
 * into periods, economy factors and rotor lengths.
 */
#include "effect/YKestraneSpeedControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Per sync text "32", "16" ... "1/64" (each followed by its triplet form): the reciprocal of
// its length in whole notes.
constexpr double NoteFactors[] = {1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 2, 4, 8, 16, 32, 64};
// "Off" plus a straight and a triplet entry for each of the 12 factors gives 25 indices, 0 .. 24.
constexpr int SyncEntries = 1 + 2 * int(sizeof(NoteFactors) / sizeof(NoteFactors[0]));
}

void YKestraneSpeedControl::Reset(bool fast)
{
    BassRamp = HornRamp = fast ? 1.0 : 0.0;
}

void YKestraneSpeedControl::Step(bool fast, int frames, double accelerationSeconds, double bassLog2, double rate)
{
    // This is the share of the full swing done in one block. With 512 frames at 48000 Hz and 1 s,
    // the horn moves 0.0107 per block; with bassLog2 1 the bass moves half that and needs 2 s.
    const double bassStep = frames / (std::exp2(bassLog2) * accelerationSeconds * rate);
    const double hornStep = frames / (rate * accelerationSeconds);
    const double sign = fast ? 1.0 : -1.0;
    BassRamp = std::clamp(BassRamp + sign * bassStep, 0.0, 1.0);
    HornRamp = std::clamp(HornRamp + sign * hornStep, 0.0, 1.0);
}

bool YKestraneSpeedControl::GetSyncedPeriod(double rate, std::int32_t syncIndex, double tempo, double& period)
{
    // Written as !(tempo >= 0) so that a NaN tempo is rejected too.
    if (!(tempo >= 0) || syncIndex <= 0 || syncIndex >= SyncEntries)
        return false;
    // Index 11 reads (11 - 1) / 2 = 5, factor 1, a whole note: at 48000 Hz and 120 bpm the period
    // is 48000 x 240 / 120 = 96000 samples. Index 12 multiplies the factor by 1.5, giving two
    // thirds of that period.
    double note = NoteFactors[(syncIndex - 1) / 2];
    if ((syncIndex - 1) % 2)
        note *= 1.5;
    // A whole note lasts 240 / tempo seconds.
    period = tempo > 0 ? rate * 240 / (tempo * note) : std::numeric_limits<double>::infinity();
    return true;
}

int YKestraneSpeedControl::GetEconomyFactor(bool economy, double rate)
{
    if (!economy)
        return 1;
    // 96000 Hz gives trunc(2.4) = 2; rates under 40000 Hz truncate to 0 and are raised to 1.
    const double factor = std::trunc(rate / 40000);
    return int(std::clamp(factor, 1.0, 256.0));
}

int YKestraneSpeedControl::GetBassLength(int taps, double keep)
{
    // With 512 taps and keep 0.5: 100 fixed taps plus trunc(0.25 x 412) = 103, giving 203.
    const int fixed = taps * 100 / 512;
    return fixed + int(std::trunc(keep * keep * (taps - fixed)));
}

int YKestraneSpeedControl::GetHornLength(int taps, double keep)
{
    const int fixed = taps * 75 / 256;
    return fixed + int(std::trunc(keep * (taps - fixed)));
}
