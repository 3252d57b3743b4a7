/*
 * A number from 0 to 1 kept at the storage pointer; the multiparameter's own routines format it
 * and read typed text back into it.
 */
#include "editor/parameters/YMultiParameterValue.h"

#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"
#include "modulation/multi/YMultiParameter.h"

YMultiParameterValue::YMultiParameterValue(double* storage, YMultiParameter& multi)
    : YValueNumber<double, double, 0, 0>(YLinkedValue<double>(storage), 0.0, 1.0), Multi(multi)
{
}

YString YMultiParameterValue::FormatValue() const
{
    return Multi.FormatValue();
}

const YCharFilter::Interface& YMultiParameterValue::GetCharFilter() const
{
    return YCharFilter::AllFilter;
}

bool YMultiParameterValue::ParseValue(const YString& text)
{
    double value = 0.0;
    if (!Multi.ReadValueText(text, value))
        throw YException(YStringFormatter(YTranslateMessage("\"{0}\" is not a value of {1}."))
                         << text << (Multi.Name.IsEmpty() ? Multi.Value.Name : Multi.Name));
    // Answers whether the number actually changed: typing the value that is already there gives
    // false.
    const bool changed = GetNumber() != value;
    SetNumber(value);
    return changed;
}
