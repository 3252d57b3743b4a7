// The short texts of physical values that knobs, value fields, graphs, menus and host parameter
// displays show: durations, milliseconds, percentages, decibels, frequencies, notes, pan
// positions and degrees. Each picks its pattern by the value's magnitude (a value on a threshold
// belongs to the range above it) and fills it with YStringFormatter.
#pragma once

#include "foundation/text/YString.h"

// "{0} days, {1} hours", "{0} hours, {1} min" or "{0} min, {1} sec" (patterns translated).
YString FormatDuration(long long seconds);
// "0 ms", or the milliseconds with 3, 2, 1 or no decimals as the magnitude grows, and " ms".
YString FormatMilliseconds(double seconds);
// 100 x fraction with two decimals below 1 %, else one, and "%".
YString FormatPercents(double fraction);

// "silence", or the level of a gain factor: "-6.02 dB", "20.0 dB".
YString FormatDecibels(double gain);
// The same number without " dB".
YString FormatDecibelsNumber(double gain);
// "0 Hz", "0.5000 Hz", "2.50 Hz", "99.9 Hz", "1235 Hz" or "10.0 kHz".
YString FormatFrequency(double hertz);
// FormatFrequency of 10 to the given power.
YString FormatFrequencyFromLog10(double log10Hertz);
// As FormatFrequency with the separator between the number and the unit.
YString FormatFrequencyWithSeparator(double hertz, const YString& separator);
// Note name, octave and cents: "A5 (0 cents)" for 440 Hz, "C5 (+12 cents)"; "" when the
// frequency has no note (0 or below).
YString FormatNoteFromFrequency(const double& hertz);
// "center", "50% left" or "25% right" for a pan position -1..1.
YString FormatPan(const double& pan);
// Degrees of a fraction of a turn with the percentage: "90° (25.0%)".
YString FormatDegreesFrom01(double fraction);
