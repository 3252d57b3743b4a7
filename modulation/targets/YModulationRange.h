// How a modulation value x in -1..1 becomes a normalised target value for a link's Value v,
// MaxValue m, Range r and range mode (YRangeMode); invert negates x first. Shared by the
// modulators, the multiparameters and the MIDI controllers. Nothing is clamped beyond what the
// modes themselves keep.
#pragma once

double ApplyModulationRange(double value, double maxValue, double range, int mode, bool invert, double x);
