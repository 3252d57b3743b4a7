/*
 * UpdateCoefficients turns Speed, Depth and Rate into Glide and Time. Each block, Process finds
 * the allowed note nearest the input and restarts the correction when that note changes. It then
 * low-passes the input's offset from the note and subtracts the engaged part of that offset. Set
 * Scale and Rate and call UpdateCoefficients before Process.
 */
#include "dsp/generators/YPitchSmoother.h"

#include <algorithm>
#include <cmath>
#include <iterator>

YPitchSmoother::YPitchSmoother()
{
    // Every pitch class is allowed until the owner sets a scale.
    std::fill(std::begin(Scale), std::end(Scale), uint8_t(1));
}

void YPitchSmoother::UpdateCoefficients()
{
    // Speed 1 gives Glide 1, full correction within one sample; Speed 0.5 at Rate 48000 gives 1 /
    // 3001 per sample. Depth 1 gives Time 0; Depth 0.5 gives 3000 samples.
    Glide = 1 / (std::pow(1 - Speed, 4) * Rate + 1);
    Time = std::pow(1 - Depth, 4) * Rate;
}

int YPitchSmoother::FindNearestNote(double x) const
{
    // NaN and infinities have no nearest note.
    if (!std::isfinite(x))
        return -1;
    const double rounded = std::floor(x + 0.5);
    // The upper bound keeps the int conversion in range.
    if (rounded < 0 || rounded > 1e9)
        return -1;
    const int r = int(rounded);
    if (Scale[r % 12])
        return r;
    // r + d, r − d, r + 2d, r − 2d ... r + 6d: the side of x first.
    const int d = x > r ? 1 : -1;
    for (int k = 1; k <= 6; k++)
    {
        const int candidates[2] = {r + k * d, r - k * d};
        // At distance 6 only one candidate is tried, since r + 6 and r − 6 are the same pitch
        // class; distances 1 to 6 therefore cover all twelve classes.
        for (int i = 0; i < (k == 6 ? 1 : 2); i++)
        {
            const int c = candidates[i];
            // Negative notes are skipped; they would also give a negative remainder.
            if (c >= 0 && Scale[c % 12])
                return c;
        }
    }
    return -1;
}

void YPitchSmoother::Process(int n, double x)
{
    Input = x;
    const int target = FindNearestNote(x);
    if (target < 0)
    {
        Output = x;
        Note = -1;
        return;
    }
    if (target != Note)
    {
        Progress = 0;
        Deviation = 0;
    }
    Note = target;
    // Time is in samples and the block has n of them, so e = exp(−n / Time): n 300 and Time 3000
    // give e ≈ 0.905.
    const double k = Time / n;
    // Time 0 gives e = 0, so Deviation follows the offset at once.
    const double e = std::fabs(k) < 1e-20 ? 0 : std::exp(-1 / k);
    // Deviation follows slow offsets from the target; fast swings such as vibrato are mostly
    // missed by it and so stay in Output.
    Deviation = e * Deviation + (1 - e) * (x - target);
    Output = x - Progress * Deviation;
    // Progress grows by Glide per sample and stops at 1.
    Progress = std::min(1.0, Progress + n * Glide);
}
