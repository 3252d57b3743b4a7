/*
 * Bar starts in quarter notes for the host transport: a plain floor on the bar length, and a
 * rounding onto the meter's note value.
 */
#include "dsp/midi/YBarGrid.h"

#include <cmath>

double YBarGrid::ComputeBarStart(double position, int numerator, int denominator)
{
    if (numerator <= 0 || denominator <= 0)
        numerator = denominator = 4;
    // Example 6/8: a bar is 6 * 4 / 8 = 3 quarter notes, so position 7.5 gives floor(2.5) * 3 = 6.
    const double barLength = numerator * 4.0 / denominator;
    return std::floor(position / barLength) * barLength;
}

double YBarGrid::RoundBarStart(double hostBarStart, int denominator)
{
    // k is the number of note values per quarter. Example: denominator 8 gives k = 2, and 3.74
    // becomes x = 7.48, then 7, then 3.5; a denominator of 4 or less rounds to whole quarters.
    const int k = denominator < 4 ? 1 : denominator / 4;
    const double x = hostBarStart * k;
    const double whole = std::floor(x);
    return (whole + (x - whole >= 0.5 ? 1.0 : 0.0)) / k;
}
