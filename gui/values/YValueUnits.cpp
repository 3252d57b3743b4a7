/*
 * Implements the unit value types. Each one formats through a unit formatter and maps a position
 * linearly across the range. Most parse by turning the typed number into an estimate in storage
 * units and handing it to SnapToText together with the same formatter. Every result goes through
 * Assign, so it is clamped, and for YValueStepDouble also snapped to the grid.
 */
#include "gui/values/YValueUnits.h"

#include "foundation/core/YCharFilter.h"
#include "foundation/text/YUnitTexts.h"
#include "gui/values/YValueTextReader.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{

YString Trimmed(const YString& text)
{
    YString trimmed(text);
    trimmed.Trim();
    return trimmed;
}

} // namespace

// Step double

YValueStepDouble::YValueStepDouble(const YLinkedValue<double>& binding, double minimum, double maximum, double quantum)
    : YValueNumber(binding, minimum, maximum)
{
    SetQuantum(quantum);
    // Example, range 0..10: a quantum of 0.5 exceeds the hundredth 0.1, so the steps are 0.1 and
    // 1; a quantum of 0.05 steps by 0.05 and 0.5.
    double hundredth = (maximum - minimum) * 0.01;
    if (quantum > hundredth)
        SetIncrements(hundredth, 10 * hundredth);
    else
        SetIncrements(quantum, std::max(quantum, 10 * quantum));
}

YValueStepDouble::YValueStepDouble(const YLinkedValue<double>& binding, double minimum, double maximum)
    : YValueNumber(binding, minimum, maximum)
{
}

void YValueStepDouble::SetQuantum(double quantum)
{
    Quantum = quantum;
    // A quantum of 0 gives an infinite inverse, which Clamp treats as having no grid.
    QuantumInverse = 1 / quantum;
}

void YValueStepDouble::LoadXML(YXmlItem& element)
{
    YValueNumber::LoadXML(element);
    if (element.HasAttribute("step"))
        SetQuantum(LeadingNumber(element.GetAttribute()));
}

void YValueStepDouble::Clamp()
{
    // A grid of no width (or no number) leaves the number where it is.
    if (Quantum > 0 && std::isfinite(QuantumInverse))
    {
        // Rounds to the nearest grid point with halves up: with quantum 0.25, 0.4 scales to 1.6
        // and becomes 0.5, and 0.375 scales to 1.5 and also becomes 0.5.
        double scaled = GetNumber() * QuantumInverse;
        double whole = std::floor(scaled);
        SetNumber((scaled - whole >= 0.5 ? whole + 1 : whole) * Quantum);
    }
    // The range clamp comes last, so the range ends win over the grid.
    YValueNumber::Clamp();
}

// Percent

const YCharFilter::Interface& YValuePercents::GetCharFilter() const
{
    // Every character is allowed so that units, signs and words can be typed; the other unit types
    // do the same.
    return YCharFilter::AllFilter;
}

YString YValuePercents::FormatValue() const
{
    return FormatPercents(GetNumber());
}

YString YValuePercents::FormatFrom01Text(double position) const
{
    return FormatPercents(GetMinimum() + (GetMaximum() - GetMinimum()) * position);
}

bool YValuePercents::ParseValue(const YString& text)
{
    // The typed number is read as percent: "25" or "25%" gives the estimate 0.25.
    return Assign(SnapToText(text, LeadingNumber(text) * 0.01, FormatPercents));
}

const YCharFilter::Interface& YValuePercentsF::GetCharFilter() const
{
    return YCharFilter::AllFilter;
}

YString YValuePercentsF::FormatValue() const
{
    return FormatPercents(GetNumber());
}

YString YValuePercentsF::FormatFrom01Text(double position) const
{
    double minimum = GetMinimum();
    return FormatPercents(minimum + (GetMaximum() - minimum) * position);
}

bool YValuePercentsF::ParseValue(const YString& text)
{
    // Held in a float: the number that shows the text is looked for among floats.
    auto single = [](double number) { return static_cast<float>(std::clamp<double>(number, -FLT_MAX, FLT_MAX)); };
    double fraction =
        SnapToText(text, LeadingNumber(text) * 0.01, [&](double number) { return FormatPercents(single(number)); });
    return Assign(single(fraction));
}

// Degrees

const YCharFilter::Interface& YValueDegreesFrom01::GetCharFilter() const
{
    return YCharFilter::AllFilter;
}

YString YValueDegreesFrom01::FormatValue() const
{
    return FormatDegreesFrom01(GetNumber());
}

YString YValueDegreesFrom01::FormatFrom01Text(double position) const
{
    return FormatDegreesFrom01(GetMinimum() + (GetMaximum() - GetMinimum()) * position);
}

bool YValueDegreesFrom01::ParseValue(const YString& text)
{
    return Assign(ReadDegreesFrom01(text));
}

// Volume

const YCharFilter::Interface& YValueVolume::GetCharFilter() const
{
    return YCharFilter::AllFilter;
}

YString YValueVolume::FormatValue() const
{
    return FormatDecibels(GetNumber());
}

YString YValueVolume::FormatFrom01Text(double position) const
{
    return FormatDecibels(GetMinimum() + (GetMaximum() - GetMinimum()) * position);
}

bool YValueVolume::ParseValue(const YString& text)
{
    YString trimmed = Trimmed(text);
    YLeadingNumber decibels = ReadLeadingNumber(trimmed);
    // Only a text without a number can mean silence.
    if (!decibels.Found && (StartsWithNoCase(trimmed, "silence") || StartsWithNoCase(trimmed, "-inf")))
        return Assign(0);
    // No number at all is 0 dB.
    return Assign(SnapToText(trimmed, std::pow(10.0, decibels.Value * 0.05), FormatDecibels));
}

// Panorama

const YCharFilter::Interface& YValuePan::GetCharFilter() const
{
    return YCharFilter::AllFilter;
}

YString YValuePan::FormatValue() const
{
    return FormatPan(GetNumber());
}

YString YValuePan::FormatFrom01Text(double position) const
{
    // The interpolated number is narrowed to float before formatting, as in FormatValue.
    return FormatPan(static_cast<float>(GetMinimum() + (GetMaximum() - GetMinimum()) * position));
}

bool YValuePan::ParseValue(const YString& text)
{
    YLeadingNumber percent = ReadLeadingNumber(text);
    YString rest = text.Mid(percent.End);
    // The side word is searched only after the number; "left" wins when both words appear.
    int side = rest.FindNoCase("left") >= 0 ? -1 : (rest.FindNoCase("right") >= 0 ? 1 : 0);
    // With a side word the sign comes from the word: "50% left" and "-50% left" both give -0.5,
    // and "-50% right" gives 0.5. Without one the number's own sign is used, e.g. "-30" gives
    // -0.3.
    double pan = side == 0 || !percent.Found ? percent.Value * 0.01 : side * std::fabs(percent.Value) * 0.01;
    // "58% left" shows the positions from -0.58 on; "0% left" those just left of the centre.
    return Assign(SnapToText(text, pan, [](double number) { return FormatPan(number); }));
}

// Milliseconds

const YCharFilter::Interface& YValueTimeMS::GetCharFilter() const
{
    return YCharFilter::AllFilter;
}

YString YValueTimeMS::FormatValue() const
{
    return FormatMilliseconds(GetNumber());
}

YString YValueTimeMS::FormatFrom01Text(double position) const
{
    return FormatMilliseconds(GetMinimum() + (GetMaximum() - GetMinimum()) * position);
}

bool YValueTimeMS::ParseValue(const YString& text)
{
    YLeadingNumber time = ReadLeadingNumber(text);
    YString unit = TrimmedFrom(text, time.End);
    // Only a unit beginning with "s" means seconds: "1.5 s" gives 1.5, while "250" and "250 ms"
    // give 0.25.
    bool seconds = !StartsWithNoCase(unit, "ms") && StartsWithNoCase(unit, "s");
    return Assign(SnapToText(text, time.Value * (seconds ? 1 : 0.001), FormatMilliseconds));
}

// Pitch

YValuePitch::YValuePitch(const YLinkedValue<double>& binding, double minimum, double maximum)
    : YValueNumber(binding, minimum, maximum)
{
    // Format is also the scanning pattern in ParseValue, so typed pitches are read through the
    // same pattern.
    SetFormat("{0;+.02}");
}
