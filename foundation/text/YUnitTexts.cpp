/*
 * Turns durations, gains, frequencies, notes, pan and turn fractions into short display texts, and
 * reads numbers back from such texts. The formatters choose a pattern or a number of decimals from
 * the value's magnitude and hand it to YStringFormatter. Rounding goes through RoundHalfUp and the
 * clamped integer conversions, so NaN and huge values never reach an integer cast.
 * ReadDegreesFrom01 reads texts laid out as FormatDegreesFrom01 writes them and hands its result,
 * with that formatter, to SnapToText.
 */
#include "foundation/text/YUnitTexts.h"

#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr unsigned short DegreeSign = 176;

// Halves go up, also for negative values.
double RoundHalfUp(double value)
{
    // Rounding is floor-based: 2.5 gives 3, and -2.5 gives -2 because -2.5 - (-3) = 0.5.
    double whole = std::floor(value);
    return value - whole >= 0.5 ? whole + 1 : whole;
}

// The rounded value as an integer, held to the 64-bit range (0 for a value that is no number).
long long RoundToInteger(double value)
{
    double rounded = RoundHalfUp(value);
    // Only NaN compares unequal to itself. The limits lie just inside the 64-bit range (about
    // 9.22e18), so the cast cannot overflow, and infinities land on the limits.
    if (!(rounded == rounded))
        return 0;
    if (rounded >= 9.2e18)
        return 9200000000000000000LL;
    if (rounded <= -9.2e18)
        return -9200000000000000000LL;
    return static_cast<long long>(rounded);
}

// The integer part (toward zero), held to the 64-bit range as RoundToInteger.
long long TruncateToInteger(double value)
{
    return RoundToInteger(std::trunc(value));
}

YString FormatLevel(double gain, const char* smallPattern, const char* largePattern)
{
    // A zero or near-zero gain gives "silence" instead of a level taken from log10 of 0, which is
    // minus infinity.
    if (std::fabs(gain) < 1e-20)
        return "silence";
    // A phase-inverted gain has the level of its magnitude.
    double decibels = 20 * std::log10(std::fabs(gain));
    // The level's magnitude chooses the pattern. A gain of 0.5 is about -6.02 dB and takes the
    // two-decimal pattern; a gain of 0.01 is -40 dB and takes the one-decimal pattern.
    return YStringFormatter(std::fabs(decibels) < 10 ? smallPattern : largePattern) << decibels;
}

bool IsDecimalDigit(unsigned short c)
{
    return c >= '0' && c <= '9';
}

int SkipDecimalDigits(const YString& text, int i)
{
    while (i < text.GetLength() && IsDecimalDigit(text[i]))
        i++;
    return i;
}

} // namespace

YString FormatDuration(long long seconds)
{
    // 90061 s gives 1 day and 1 hour (first pattern), 3661 s gives 1 hour and 1 minute (third),
    // and 125 s gives 2 min and 5 sec (second). A negative count keeps negative remainders and
    // takes the minutes branch.
    long long days = seconds / 86400;
    long long hours = (seconds % 86400) / 3600;
    long long minutes = (seconds % 3600) / 60;
    if (seconds >= 86400)
        return YStringFormatter(YTranslateMessage("{0} days, {1} hours")) << days << hours;
    if (seconds % 86400 < 3600)
        return YStringFormatter(YTranslateMessage("{0} min, {1} sec")) << minutes << seconds % 60;
    return YStringFormatter(YTranslateMessage("{0} hours, {1} min")) << hours << minutes;
}

YString FormatMilliseconds(double seconds)
{
    double magnitude = std::fabs(seconds);
    if (magnitude < 1e-20)
        return "0 ms";
    double milliseconds = 1000 * seconds;
    YString text;
    // Fewer decimals are used as the value grows: 0.0005 s is 0.5 ms and shown with two decimals.
    // From 0.01 s up, the milliseconds are rounded half up and shown whole, so 0.0125 s gives 13.
    if (magnitude < 0.0001)
        text = YString::FromDouble(milliseconds, 3);
    else if (magnitude < 0.001)
        text = YString::FromDouble(milliseconds, 2);
    else if (magnitude < 0.01)
        text = YString::FromDouble(milliseconds, 1);
    else
        text = YString::FromDouble(RoundHalfUp(milliseconds), 0);
    text += " ms";
    return text;
}

YString FormatPercents(double fraction)
{
    // The pattern switches at a fraction of 0.01, that is, at 1 percent.
    return YStringFormatter(std::fabs(fraction) < 0.01 ? "{0.2}%" : "{0.1}%") << 100 * fraction;
}

YString FormatDecibels(double gain)
{
    return FormatLevel(gain, "{0;.2} dB", "{0;.1} dB");
}

YString FormatDecibelsNumber(double gain)
{
    return FormatLevel(gain, "{0;.2}", "{0;.1}");
}

YString FormatFrequency(double hertz)
{
    double magnitude = std::fabs(hertz);
    if (magnitude < 1e-5)
        return "0 Hz";
    if (magnitude < 1)
        return YStringFormatter("{0;.4} Hz") << hertz;
    if (magnitude < 10)
        return YStringFormatter("{0;.2} Hz") << hertz;
    if (magnitude < 100)
        return YStringFormatter("{0;.1} Hz") << hertz;
    // From 100 Hz up to 10 kHz the value is rounded half up to a whole number, so 440.4 gives 440.
    // Above that it is shown in kHz, so 12345 gives 12.3.
    if (magnitude < 10000)
        return YStringFormatter("{0} Hz") << RoundToInteger(hertz);
    return YStringFormatter("{0;.1} kHz") << hertz * 0.001;
}

YString FormatFrequencyFromLog10(double log10Hertz)
{
    return FormatFrequency(std::pow(10.0, log10Hertz));
}

YString FormatFrequencyWithSeparator(double hertz, const YString& separator)
{
    double magnitude = std::fabs(hertz);
    // Uses the same thresholds as FormatFrequency. The separator is argument 1 and goes in
    // unchanged between number and unit.
    if (magnitude < 1e-5)
        return YStringFormatter("0{0}Hz") << separator;
    if (magnitude < 1)
        return YStringFormatter("{0;.4}{1}Hz") << hertz << separator;
    if (magnitude < 10)
        return YStringFormatter("{0;.2}{1}Hz") << hertz << separator;
    if (magnitude < 100)
        return YStringFormatter("{0;.1}{1}Hz") << hertz << separator;
    if (magnitude < 10000)
        return YStringFormatter("{0}{1}Hz") << RoundToInteger(hertz) << separator;
    return YStringFormatter("{0;.1}{1}kHz") << hertz * 0.001 << separator;
}

YString FormatNoteFromFrequency(const double& hertz)
{
    static const char* const NoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // A at 440 Hz is note 69; 1200 more keeps every audible and sub-audible note positive.
    double note = 12 * std::log2(hertz / 440) + 69 + 1200;
    // Zero or negative hertz makes log2 give minus infinity or NaN, so the result is "".
    if (!std::isfinite(note) || RoundHalfUp(note) < 0)
        return YString();
    // For 452 Hz the note is about 1269.47 and the nearest whole note 1269. Its name index is 1269
    // % 12 = 9 ("A"), its octave 1269 / 12 - 100 = 5, and the cents come to 47.
    long long nearest = RoundToInteger(note);
    YString octave = YString::FromInteger(nearest / 12 - 100);
    // With half-up rounding, note - nearest lies in [-0.5, 0.5), so the cents stay between -50 and
    // +50.
    long long cents = RoundToInteger((note - nearest) * 100);
    return YStringFormatter("{0}{1} ({2+} cents)") << NoteNames[nearest % 12] << octave << cents;
}

YString FormatPan(const double& pan)
{
    if (std::fabs(pan) < 1e-20)
        return "center";
    // The percent is truncated toward zero, so -0.256 gives "25% left".
    if (pan < 0)
        return YStringFormatter("{0}% left") << TruncateToInteger(-pan * 100);
    return YStringFormatter("{0}% right") << TruncateToInteger(pan * 100);
}

YString FormatDegreesFrom01(double fraction)
{
    if (std::fabs(fraction) < 1e-20)
        return YStringFormatter("0{0} (0%)") << YString(DegreeSign);
    // A fraction of 0.25 gives 90 degrees and 25 percent, shown with one decimal.
    long long degrees = RoundToInteger(fraction * 360);
    return YStringFormatter("{0}{1} ({2.1}%)") << degrees << YString(DegreeSign) << fraction * 100;
}

YLeadingNumber ReadLeadingNumber(const YString& text)
{
    YLeadingNumber result;
    int length = text.GetLength();
    int start = 0;
    // Leading characters 0-32 are skipped. When no number is found, End stays at the first
    // character that is not skipped.
    while (start < length && text[start] <= 32)
        start++;
    result.End = start;
    int i = start;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        i++;
    int digitsStart = i;
    i = SkipDecimalDigits(text, i);
    int digits = i - digitsStart;
    // The point belongs to the number only when a digit stands before or after it: "." alone or
    // "-." gives no number, while ".5" and "5." both do.
    if (i < length && text[i] == '.')
    {
        int fractionStart = i + 1;
        int fractionEnd = SkipDecimalDigits(text, fractionStart);
        digits += fractionEnd - fractionStart;
        if (digits > 0)
            i = fractionEnd;
    }
    if (digits == 0)
        return result;
    // An exponent is taken only when digits follow it: "1e" stops before the "e", and " -1.5e3x"
    // reads -1500 with End 7.
    if (i < length && (text[i] == 'e' || text[i] == 'E'))
    {
        int e = i + 1;
        if (e < length && (text[e] == '-' || text[e] == '+'))
            e++;
        int exponentEnd = SkipDecimalDigits(text, e);
        if (exponentEnd > e)
            i = exponentEnd;
    }
    // Only sign, digits, point and exponent reach the conversion.
    result.Value = text.Mid(start, i - start).ToDouble();
    result.Found = true;
    result.End = i;
    return result;
}

double ReadDegreesFrom01(const YString& text)
{
    YLeadingNumber degrees = ReadLeadingNumber(text);
    // The factor is 1/360, which turns degrees into a fraction of a turn.
    double fraction = degrees.Value * 0.0027777777777777779;
    YString rest = text.Mid(degrees.End);
    int open = rest.FindCharacter('(');
    // When a percent stands in parentheses, it replaces the fraction taken from the degrees, since
    // it carries a decimal.
    YLeadingNumber percent = open >= 0 ? ReadLeadingNumber(rest.Mid(open + 1)) : YLeadingNumber();
    if (percent.Found)
    {
        fraction = percent.Value * 0.01;
        double whole = degrees.Value;
        // A whole degree count that disagrees with the percent wins. The fraction is held within
        // half a degree of that count and then stepped one representable double at a time until it
        // rounds to it. "90° (26%)" gives 93.6 degrees; the fraction is clamped to 90.5/360 and
        // stepped down until it rounds to 90.
        if (degrees.Found && whole == std::trunc(whole) && RoundHalfUp(fraction * 360) != whole)
        {
            fraction = std::clamp(fraction, (whole - 0.5) / 360, (whole + 0.5) / 360);
            while (RoundHalfUp(fraction * 360) > whole)
                fraction = std::nextafter(fraction, -1.0);
            while (RoundHalfUp(fraction * 360) < whole)
                fraction = std::nextafter(fraction, 1.0);
        }
    }
    return SnapToText(text, fraction, FormatDegreesFrom01);
}
