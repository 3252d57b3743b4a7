/*
 * Implements the three frequency values and the hook that adds the piano strip to their edit
 * dialogs. YValueFrequency keeps the base-10 logarithms of its range, recomputed in the
 * constructor and after each XML load, and maps positions 0..1 through them. YValueFrequencyLog
 * stores the logarithm itself, so it raises 10 to its number before formatting.
 * YValueFrequencyLinear leaves positions to the base class. Typed text goes through ReadFrequency,
 * then SnapToText, then Assign.
 */
#include "gui/values/YValueFrequency.h"

#include "foundation/core/YCharFilter.h"
#include "foundation/text/YUnitTexts.h"
#include "gui/dialogs/YEditTextDialog.h"
#include "gui/standard/YPiano.h"
#include "gui/values/YValueTextReader.h"

#include <cmath>

namespace
{

// The typed frequency in hertz: the leading number, times 1000 when "k" (kHz) follows it.
YLeadingNumber ReadFrequency(const YString& text)
{
    // Only the trimmed text after the number is checked, and without regard to case, so "12 kHz",
    // "12k" and "12 K" all give 12000.
    YLeadingNumber frequency = ReadLeadingNumber(text);
    if (frequency.Found && StartsWithNoCase(TrimmedFrom(text, frequency.End), "k"))
        frequency.Value *= 1000;
    return frequency;
}

} // namespace

// Logarithmic scale

YValueFrequency::YValueFrequency(const YLinkedValue<double>& binding, double minimum, double maximum)
    : YValueNumber(binding, minimum, maximum)
{
    ComputeLogRange();
    // A range of 0..50 Hz gives a hundredth of 0.5, so steps of 0.5 Hz and 5 Hz; 20..20000 Hz
    // gives 199.8, so the fixed 1 Hz and 100 Hz.
    double hundredth = (maximum - minimum) * 0.01;
    if (hundredth < 1)
        SetIncrements(hundredth, 10 * hundredth);
    else
        SetIncrements(1, 100);
}

void YValueFrequency::ComputeLogRange()
{
    LogMinimum = std::log10(GetMinimum());
    LogMaximum = std::log10(GetMaximum());
}

void YValueFrequency::LoadXML(YXmlItem& element)
{
    YValueNumber::LoadXML(element);
    ComputeLogRange();
}

const YCharFilter::Interface& YValueFrequency::GetCharFilter() const
{
    return YCharFilter::AllFilter;
}

YString YValueFrequency::FormatValue() const
{
    return FormatFrequency(GetNumber());
}

YString YValueFrequency::FormatFrom01Text(double position) const
{
    // Position 0.5 on 20..20000 Hz: the logarithms are 1.301 and 4.301, their midpoint is 2.801,
    // which gives about 632 Hz.
    return FormatFrequency(std::pow(10.0, LogMinimum + position * (LogMaximum - LogMinimum)));
}

bool YValueFrequency::ParseValue(const YString& text)
{
    return Assign(SnapToText(text, ReadFrequency(text).Value, FormatFrequency));
}

double YValueFrequency::Get01() const
{
    // Checked first because an equal minimum and maximum would make the division below divide by
    // zero.
    if (GetMaximum() == GetMinimum())
        return 1;
    // For 20..20000 Hz, 632 Hz gives (2.801 - 1.301) / 3 = 0.5.
    double position = (std::log10(GetNumber()) - LogMinimum) / (LogMaximum - LogMinimum);
    // A number or range at or below 0 Hz has no logarithmic position.
    return std::isfinite(position) ? position : 0;
}

bool YValueFrequency::Set01(double position)
{
    double number = std::pow(10.0, LogMinimum + (LogMaximum - LogMinimum) * position);
    // Compared before Clamp, so a position beyond 0..1 that clamps back to the current number
    // still reports a change.
    bool changed = GetNumber() != number;
    SetNumber(number);
    Clamp();
    return changed;
}

// Logarithm

const YCharFilter::Interface& YValueFrequencyLog::GetCharFilter() const
{
    return YCharFilter::AllFilter;
}

YString YValueFrequencyLog::FormatValue() const
{
    return FormatFrequency(std::pow(10.0, GetNumber()));
}

YString YValueFrequencyLog::FormatFrom01Text(double position) const
{
    return FormatFrequency(std::pow(10.0, GetMinimum() + position * (GetMaximum() - GetMinimum())));
}

bool YValueFrequencyLog::ParseValue(const YString& text)
{
    double frequency = ReadFrequency(text).Value;
    // Written as !(frequency > 0) so NaN is refused as well as 0 and negatives, whose logarithm
    // would be -inf or NaN.
    if (!(frequency > 0))
        return false;
    // The value stores log10 of hertz: a typed 1000 Hz is stored as 3.
    return Assign(SnapToText(text, std::log10(frequency), FormatFrequencyFromLog10));
}

// Linear scale

const YCharFilter::Interface& YValueFrequencyLinear::GetCharFilter() const
{
    return YCharFilter::AllFilter;
}

YString YValueFrequencyLinear::FormatValue() const
{
    return FormatFrequency(GetNumber());
}

bool YValueFrequencyLinear::ParseValue(const YString& text)
{
    YLeadingNumber frequency = ReadFrequency(text);
    // Text without a leading number goes to the base parser, which reads it through the pattern.
    if (!frequency.Found)
        return YValueNumber::ParseValue(text);
    return Assign(SnapToText(text, frequency.Value, FormatFrequency));
}

// The piano strip of the text-entry dialog

void YAddFrequencyPiano(YEditTextDialog& dialog, double minimum, double maximum)
{
    // The strip is added only when the range overlaps 20 Hz..20 kHz and the dialog has both a
    // container and an editor to attach it to; no pointer to it is kept here.
    if (maximum > 20 && minimum < 20000 && dialog.GetContainer() && dialog.GetEditor())
        new YValueFrequencyTextEditorPiano(dialog.GetContainer(), dialog.GetEditor(), minimum, maximum);
}

void YValueFrequency::ExtendEditDialog(YEditTextDialog& dialog)
{
    YAddFrequencyPiano(dialog, GetMinimum(), GetMaximum());
}

void YValueFrequencyLog::ExtendEditDialog(YEditTextDialog& dialog)
{
    // This value's range is in log10 of hertz, so it is turned back into hertz before the overlap
    // test.
    YAddFrequencyPiano(dialog, std::pow(10.0, GetMinimum()), std::pow(10.0, GetMaximum()));
}

void YValueFrequencyLinear::ExtendEditDialog(YEditTextDialog& dialog)
{
    YAddFrequencyPiano(dialog, GetMinimum(), GetMaximum());
}
