// The bar grid of a host transport: where the bar holding a position starts, in quarter notes,
// for any meter. Every host adapter fills YHostTimeInfo::BarStartPPQ through it.
#pragma once

class YBarGrid
{
public:
    // Start of the bar holding position: bars of numerator * 4 / denominator quarter notes
    // counted from position 0. A meter without a positive numerator and denominator counts as 4/4.
    static double ComputeBarStart(double position, int numerator, int denominator);
    // A host's bar start moved to the nearest multiple of the meter's note value (halves upward).
    static double RoundBarStart(double hostBarStart, int denominator);
};
