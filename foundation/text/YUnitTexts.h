// The short texts of physical values that knobs, value fields, graphs, menus and host parameter
// displays show: durations, milliseconds, percentages, decibels, frequencies, notes, pan
// positions and degrees. Each picks its pattern by the value's magnitude (a value on a threshold
// belongs to the range above it) and fills it with YStringFormatter. Below them, what reads such
// texts back: the leading number, the nudge to the number that shows a text, and the degrees.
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

// Reading texts back --------------------------------------------------------------------------

// The leading decimal number after white space (sign, digits, decimal point, exponent; never
// hexadecimal, infinity or not-a-number).
struct YLeadingNumber
{
    double Value = 0; // 0 when the text does not start with a number
    bool Found = false;
    int End = 0; // index behind the number (behind the leading white space without one)
};
YLeadingNumber ReadLeadingNumber(const YString& text);

// The number nearest to the candidate whose display text is the given text: the candidate when
// it shows the text already, else the candidate nudged by growing small steps (relative, then
// absolute, each way) until one shows it; the candidate when none does. A number read from a
// shown text may sit just across one of the display's thresholds ("1.00%" reads as 0.01,
// which shows as "1.0%"); the nudge brings it back to the side the text was shown from.
template <class Format>
double SnapToText(const YString& text, double candidate, Format format)
{
    YString shown(text);
    shown.Trim();
    if (format(candidate) == shown)
        return candidate;
    for (double step = 1e-15; step < 1e-3; step *= 10)
    {
        const double nudged[] = {candidate * (1 + step), candidate * (1 - step), candidate + step, candidate - step};
        for (double number : nudged)
        {
            if (format(number) == shown)
                return number;
        }
    }
    return candidate;
}

// The fraction of a turn of a degrees text ("90", "90°", "44° (12.4%)"): the whole degrees
// are coarser than the percentage they show, so the percentage is read where there is one, held
// within what the degrees show (43.5° to below 44.5°), and nudged to a number that shows
// the text. 0 for a text without a number.
double ReadDegreesFrom01(const YString& text);
