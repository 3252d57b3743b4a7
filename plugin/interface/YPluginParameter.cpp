/*
 * Sets up, resets, clamps, copies and randomises parameter records, and turns their values into
 * text and typed text back into values. Each value-text function does both jobs. An empty text
 * asks for the shown text of the current value; any other text is read and stored as value and
 * applied value. The typed-text readers work on a copy made by CopyRecordWithValue, so the
 * definition is only read. They throw a YException naming the definition when a text is not one of
 * its values. Units with prefixes are handled through the bases s and Hz and the prefixes m and k.
 */
#include "plugin/interface/YPluginParameter.h"

#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YStringScanner.h"
#include "foundation/text/YStringList.h"
#include "foundation/text/YUnitTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{

// floor(v) + 1 when the fraction is a half or more, else floor(v).
double NearestInteger(double v)
{
    // For example, 2.5 gives 3, and -2.5 gives -2, since floor(-2.5) is -3 and the fraction is
    // 0.5.
    const double whole = std::floor(v);
    return v - whole >= 0.5 ? whole + 1 : whole;
}

double Shape(double x, int32_t curve)
{
    // Shape maps 0..1 onto 0..1 along the curve, and Unshape inverts it there. With the squared
    // curve, 0.5 shapes to 0.25 and 0.25 unshapes to 0.5.
    if (curve == YPluginParameter::CurveSquared)
        return x * x;
    if (curve == YPluginParameter::CurveFourthPower)
        return x * x * x * x;
    return x;
}

double Unshape(double x, int32_t curve)
{
    if (curve == YPluginParameter::CurveSquared)
        return std::sqrt(x);
    if (curve == YPluginParameter::CurveFourthPower)
        return std::sqrt(std::sqrt(x));
    return x;
}

int32_t ClampToInt(double v)
{
    // Converting a double outside the int32_t range is undefined behaviour, so the value is
    // clamped first.
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

} // namespace

YPluginParameter::YPluginParameter() = default;

YPluginParameter::~YPluginParameter()
{
    // The record owns the object in Owner and deletes it with itself.
    delete Owner;
    Owner = nullptr;
}

void YPluginParameter::InitFloat(const YString& name, const YString& id, const YString& help, const YString& format,
                                 YValueTextFunction valueText, double min, double max, double defaultValue)
{
    Type = TypeFloat;
    Name = name;
    Id = id;
    Help = help;
    Format = format;
    ValueText = valueText;
    AsFloat.Min = min;
    AsFloat.Max = max;
    AsFloat.Default = defaultValue;
    // Value and applied value both start at the default.
    AsFloat.Value = defaultValue;
    AppliedValue = defaultValue;
}

void YPluginParameter::InitInt(const YString& name, const YString& id, const YString& help, const YString& format,
                               int32_t min, int32_t max, int32_t defaultValue)
{
    Type = TypeInt;
    Name = name;
    Id = id;
    Help = help;
    Format = format;
    AsInt.Min = min;
    AsInt.Max = max;
    AsInt.Default = defaultValue;
    AsInt.Value = defaultValue;
}

void YPluginParameter::InitEnum(const YString& name, const YString& id, const YString& help, const char* const* names,
                                int count, int defaultIndex, YValueTextFunction valueText, void* data)
{
    Type = TypeEnum;
    Name = name;
    Id = id;
    Help = help;
    ValueText = valueText;
    AsEnum.Names = names;
    AsEnum.NameList = nullptr;
    AsEnum.Data = data;
    AsEnum.Count = count;
    AsEnum.Default = defaultIndex;
    AsEnum.Value = defaultIndex;
    // Lists are stored by name by default, and the fixed name array takes the place of any name
    // list.
    AsEnum.StoreByName = true;
}

void YPluginParameter::InitSwitch(const YString& name, const YString& id, const YString& help, bool defaultValue)
{
    Type = TypeSwitch;
    Name = name;
    Id = id;
    Help = help;
    AsSwitch.Default = defaultValue;
    AsSwitch.Value = defaultValue;
}

void YPluginParameter::InitText(const YString& name, const YString& id, const YString& help, const YString& text)
{
    Type = TypeText;
    Name = name;
    Id = id;
    Help = help;
    Text = text;
}

void YPluginParameter::InitGroup(const YString& name, const YString& help, bool option, const YString& id, bool* enable)
{
    Type = TypeGroup;
    Name = name;
    Help = help;
    Id = id;
    // Only the option bit changes; the other flag bits stay.
    Flags = option ? (Flags | FlagGroupOption) : (Flags & ~static_cast<uint32_t>(FlagGroupOption));
    AsGroup.Enable = enable;
    // The group's default is the enable switch's state at set-up; a null pointer gives off.
    AsGroup.Default = enable != nullptr && *enable;
    Layout[0] = 1;
    Layout[1] = 2;
    Layout[2] = 2;
}

void YPluginParameter::ResetValue()
{
    // Only the four value types have defaults; texts and groups keep what they hold. A float
    // resets its applied value too.
    switch (Type)
    {
        case TypeFloat:
            YStoreValue(AsFloat.Value, AsFloat.Default);
            YStoreValue(AppliedValue, AsFloat.Default);
            break;
        case TypeInt: YStoreValue(AsInt.Value, AsInt.Default); break;
        case TypeEnum: YStoreValue(AsEnum.Value, AsEnum.Default); break;
        case TypeSwitch: YStoreValue(AsSwitch.Value, AsSwitch.Default); break;
        default: break;
    }
}

double YPluginParameter::Clamp(double value)
{
    // Clamps the record's own value into its range. For a float it answers the clamped value; for
    // the other types it answers the argument unchanged.
    switch (Type)
    {
        case TypeFloat:
            AsFloat.Value = std::max(AsFloat.Min, std::min(AsFloat.Max, AsFloat.Value));
            return AsFloat.Value;
        case TypeInt:
            // Max is tested before Min, so with an inverted range the value ends at Min.
            if (AsInt.Value >= AsInt.Max)
                AsInt.Value = AsInt.Max;
            if (AsInt.Min >= AsInt.Value)
                AsInt.Value = AsInt.Min;
            break;
        // With a Count of 0 or less, the inner min gives Count-1 or lower and the max lifts it to
        // 0.
        case TypeEnum: AsEnum.Value = std::max(0, std::min(AsEnum.Count - 1, AsEnum.Value)); break;
        default: break;
    }
    return value;
}

YString YPluginParameter::GetEnumName(int index) const
{
    // An index out of range gives an empty text. The fixed name array is used before the name
    // list, and a name list shorter than the count gives empty texts past its end.
    if (AsEnum.Count <= 0 || index < 0 || index >= AsEnum.Count)
        return YString();
    if (AsEnum.Names != nullptr)
        return YString(AsEnum.Names[index]);
    if (AsEnum.NameList != nullptr && index < AsEnum.NameList->GetCount())
        return (*AsEnum.NameList)[index];
    return YString();
}

void YPluginParameter::Assign(const YPluginParameter& other)
{
    // Copies kind, texts and value, but not help, flags, curve, ranges or defaults, and resets
    // Status to 0. CopyRecordWithValue adds the blocks.
    Type = other.Type;
    Name = other.Name;
    Id = other.Id;
    ValueText = other.ValueText;
    ValueTextData = other.ValueTextData;
    Format = other.Format;
    Status = 0;
    switch (Type)
    {
        case TypeFloat: AsFloat.Value = YLoadValue(other.AsFloat.Value); break;
        case TypeInt: AsInt.Value = YLoadValue(other.AsInt.Value); break;
        case TypeEnum: AsEnum.Value = YLoadValue(other.AsEnum.Value); break;
        case TypeSwitch: AsSwitch.Value = YLoadValue(other.AsSwitch.Value); break;
        case TypeText: Text = other.Text; break;
        case TypeGroup:
            // A group copies the other's enable state only when both have an enable switch.
            if (AsGroup.Enable != nullptr && other.AsGroup.Enable != nullptr)
                *AsGroup.Enable = *other.AsGroup.Enable;
            break;
        default: break;
    }
}

double YPluginParameter::Randomize(bool force, double amount)
{
    // Without force, only records with FlagRandomized change; the others answer the amount
    // unchanged.
    if (!force && (Flags & FlagRandomized) == 0)
        return amount;
    // An amount within 1e-20 of 1 draws over the whole range. Any other amount moves the current
    // value by up to that fraction of the range.
    const bool full = std::fabs(amount - 1) < 1e-20;
    switch (Type)
    {
        case TypeFloat:
        {
            const double span = AsFloat.Max - AsFloat.Min;
            const double u = YRandomState::DrawFraction();
            if (full)
            {
                // With a squared curve, a draw of 0.5 lands at a quarter of the span.
                AsFloat.Value = AsFloat.Min + span * Shape(u, Curve);
            }
            else
            {
                // The current place in the range, on the same curve as the random value.
                const double place = span != 0 ? std::clamp((AsFloat.Value - AsFloat.Min) / span, 0.0, 1.0) : 0.0;
                // The draw gives an offset from -amount to +amount on the unshaped scale. Example:
                // linear curve, range 0 to 10, value 5, amount 0.2, draw 0.75. The place is 0.5, m
                // = 0.3 - 0.2 + 0.5 = 0.6, and the value becomes 6.
                const double m = std::clamp(u * 2 * amount - amount + Unshape(place, Curve), 0.0, 1.0);
                AsFloat.Value = AsFloat.Min + Shape(m, Curve) * span;
            }
            // FlagWholeRandom rounds the result, so 6.4 becomes 6.
            if (Flags & FlagWholeRandom)
                AsFloat.Value = NearestInteger(AsFloat.Value);
            break;
        }
        case TypeInt:
        {
            const double u = YRandomState::DrawFraction();
            // The span is taken in double, so Max - Min cannot overflow int32_t.
            const double span = static_cast<double>(AsInt.Max) - AsInt.Min;
            if (full)
            {
                // With range 0 to 10 and a draw of 0.96, the value 9.6 rounds to 10.
                AsInt.Value = ClampToInt(NearestInteger(u * span + AsInt.Min));
            }
            else
            {
                const double h = span * amount;
                // The step runs from -h to +h. With span 10, amount 0.2 (h = 2) and draw 0.3, it
                // is 1.2 - 2 = -0.8, which rounds to -1. A step past an end is pulled back by
                // Clamp below.
                AsInt.Value = ClampToInt(AsInt.Value + NearestInteger(u * 2 * h - h));
            }
            break;
        }
        case TypeEnum:
        {
            const double u = YRandomState::DrawFraction();
            const double count = AsEnum.Count;
            if (full)
                AsEnum.Value = ClampToInt(std::trunc(count * u));
            else
                AsEnum.Value = ClampToInt(AsEnum.Value + NearestInteger(u * 2 * count * amount - count * amount));
            break;
        }
        case TypeSwitch:
            // Switches and group enables change only for an amount of at least 0.5, then by a coin
            // draw.
            if (amount + 1e-20 >= 0.5)
                AsSwitch.Value = YRandomState::DrawCoin();
            break;
        case TypeGroup:
            if (AsGroup.Enable != nullptr && amount + 1e-20 >= 0.5)
                *AsGroup.Enable = YRandomState::DrawCoin();
            break;
        default: break;
    }
    // Clamp pulls a step past the range back into it, and a float's applied value follows the new
    // value.
    const double result = Clamp(amount);
    if (Type == TypeFloat)
        AppliedValue = AsFloat.Value;
    return result;
}

// Value texts ------------------------------------------------------------------------------------

namespace
{

// Reads the number of a text and stores convert(n) as value and applied value. Numbers the
// conversion refuses (it answers false) and results that are not finite store nothing, so a
// text such as "0" for a ratio or "nan" never leaves an infinite or undefined value behind.
template <class Convert>
YString& ReadValue(YString& result, YPluginParameter& record, const YString& text, Convert convert)
{
    // The whole text is read as one number. A refusal leaves value and applied value as they were,
    // and the answer is an empty text either way.
    const double n = text.ToDouble();
    double v = 0;
    if (std::isfinite(n) && convert(n, v) && std::isfinite(v))
    {
        record.AsFloat.Value = v;
        record.AppliedValue = v;
    }
    result = YString();
    return result;
}

YString& FrequencyText(YString& result, double hertz)
{
    result = FormatFrequencyWithSeparator(hertz, " ");
    return result;
}

} // namespace

YString& ValueTextPercent(YString& result, YPluginParameter& record, const YString& text)
{
    // Percent values are stored as fractions: a typed 50 stores 0.5.
    if (text.IsEmpty())
        return result = FormatPercents(YLoadValue(record.AsFloat.Value));
    return ReadValue(result, record, text,
                     [](double n, double& v)
                     {
                         v = n * 0.01;
                         return true;
                     });
}

YString& ValueTextMilliseconds(YString& result, YPluginParameter& record, const YString& text)
{
    // Times are stored in seconds and typed in milliseconds: a typed 20 stores 0.02.
    if (text.IsEmpty())
        return result = FormatMilliseconds(YLoadValue(record.AsFloat.Value));
    return ReadValue(result, record, text,
                     [](double n, double& v)
                     {
                         v = n * 0.001;
                         return true;
                     });
}

YString& ValueTextRatio(YString& result, YPluginParameter& record, const YString& text)
{
    if (text.IsEmpty())
    {
        // Ratios are stored as base-2 logarithms and shown through exp2: a stored 1 shows "2.00x".
        result = YString::Printf("%.02f", std::exp2(YLoadValue(record.AsFloat.Value)));
        result += "x";
        return result;
    }
    // A ratio of 0 or below has no logarithm: the value stays.
    return ReadValue(result, record, text,
                     [](double n, double& v)
                     {
                         // The natural logarithm is rescaled to base 2 to match the exp2 used for
                         // display, so a typed 4 stores 2.
                         v = std::log(n) * 1.4426950408889634;
                         return n > 0;
                     });
}

YString& ValueTextDegrees(YString& result, YPluginParameter& record, const YString& text)
{
    if (text.IsEmpty())
        return result = FormatDegreesFrom01(YLoadValue(record.AsFloat.Value));
    // The percentage the text shows is read too: "2\u00b0 (0.5%)" is 0.005, finer than 2\u00b0.
    if (ReadLeadingNumber(text).Found)
    {
        const double v = ReadDegreesFrom01(text);
        if (std::isfinite(v))
        {
            record.AsFloat.Value = v;
            record.AppliedValue = v;
        }
    }
    result = YString();
    return result;
}

YString& ValueTextFrequencyLog10(YString& result, YPluginParameter& record, const YString& text)
{
    // Values are stored as log10 of the frequency: a typed 1000 stores 3, and a stored 3 shows
    // 1000 Hz. Frequencies of 0 or less are refused.
    if (text.IsEmpty())
        return FrequencyText(result, std::pow(10.0, YLoadValue(record.AsFloat.Value)));
    return ReadValue(result, record, text,
                     [](double n, double& v)
                     {
                         v = n > 0 ? std::log10(n) : 0;
                         return n > 0;
                     });
}

YString& ValueTextFrequencyLog10OffAtMin(YString& result, YPluginParameter& record, const YString& text)
{
    // Within 1e-6 of the minimum the value shows "Off". Reading typed text is unchanged.
    if (text.IsEmpty() && std::fabs(YLoadValue(record.AsFloat.Value) - record.AsFloat.Min) < 1e-6)
        return result = "Off";
    return ValueTextFrequencyLog10(result, record, text);
}

YString& ValueTextFrequencyLog10OffAtMax(YString& result, YPluginParameter& record, const YString& text)
{
    if (text.IsEmpty() && std::fabs(YLoadValue(record.AsFloat.Value) - record.AsFloat.Max) < 1e-6)
        return result = "Off";
    return ValueTextFrequencyLog10(result, record, text);
}

YString& ValueTextFrequencyLog2(YString& result, YPluginParameter& record, const YString& text)
{
    // The same with base 2: a typed 1024 stores 10.
    if (text.IsEmpty())
        return FrequencyText(result, std::exp2(YLoadValue(record.AsFloat.Value)));
    return ReadValue(result, record, text,
                     [](double n, double& v)
                     {
                         v = n > 0 ? std::log2(n) : 0;
                         return n > 0;
                     });
}

YString& ValueTextFrequency(YString& result, YPluginParameter& record, const YString& text)
{
    if (text.IsEmpty())
        return FrequencyText(result, YLoadValue(record.AsFloat.Value));
    return ReadValue(result, record, text,
                     [](double n, double& v)
                     {
                         // Plain hertz; only frequencies above 0 are taken.
                         v = n;
                         return n > 0;
                     });
}

YString& ValueTextDecibels(YString& result, YPluginParameter& record, const YString& text)
{
    if (text.IsEmpty())
        return result = FormatDecibels(YLoadValue(record.AsFloat.Value));
    return ReadValue(result, record, text,
                     [](double n, double& v)
                     {
                         // Decibels are stored as gain: a typed -20 stores 0.1, and 0 stores 1.
                         v = std::pow(10.0, n * 0.05);
                         return true;
                     });
}

YString& ValueTextDecibelsSquared(YString& result, YPluginParameter& record, const YString& text)
{
    // The stored value is the square root of the gain and is shown squared. A typed -20 stores
    // about 0.316, and its square, 0.1, is what is formatted.
    if (text.IsEmpty())
        return result = FormatDecibels(YLoadValue(record.AsFloat.Value) * YLoadValue(record.AsFloat.Value));
    return ReadValue(result, record, text,
                     [](double n, double& v)
                     {
                         v = std::sqrt(std::pow(10.0, n * 0.05));
                         return true;
                     });
}

YString GetValueUnit(const YPluginParameter& record)
{
    const YValueTextFunction text = record.ValueText;
    // Units follow the value text. Times say "s" because their values are in seconds.
    if (text == &ValueTextPercent)
        return "%";
    if (text == &ValueTextMilliseconds)
        return "s";
    if (text == &ValueTextDegrees)
    {
        YString degrees;
        degrees.SetUTF8("\u00b0");
        return degrees;
    }
    if (text == &ValueTextDecibels || text == &ValueTextDecibelsSquared)
        return "dB";
    if (text == &ValueTextFrequency || text == &ValueTextFrequencyLog2 || text == &ValueTextFrequencyLog10 ||
        text == &ValueTextFrequencyLog10OffAtMin || text == &ValueTextFrequencyLog10OffAtMax)
        return "Hz";
    // Another value text, or a type other than float or int, has no unit; only a record shown
    // through its format takes the unit from it.
    if (text != nullptr || (record.Type != YPluginParameter::TypeFloat && record.Type != YPluginParameter::TypeInt))
        return YString();
    // "{+0.2} dB": what follows the value field.
    const std::string format = record.Format.ToStdString();
    // The last closing brace ends the value field. A format without a brace gives no unit.
    const size_t close = format.rfind('}');
    if (close == std::string::npos)
        return YString();
    YString unit;
    unit.SetUTF8(format.substr(close + 1).c_str());
    unit.Trim();
    return unit;
}

// Typed value texts ------------------------------------------------------------------------------

namespace
{

// The number at the start of a text (blanks before it skipped; a comma stands for the decimal
// point) and what follows it, trimmed. False when the text does not start with a finite number.
bool ReadLeadingNumber(const YString& text, double& number, YString& tail)
{
    const int length = text.GetLength();
    int i = 0;
    // Everything up to and including a blank is skipped, control characters too.
    while (i < length && text[i] <= ' ')
        ++i;
    std::string digits;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        digits += char(text[i++]);
    int count = 0;
    while (i < length && text[i] >= '0' && text[i] <= '9')
        digits += char(text[i++]), ++count;
    if (i < length && (text[i] == '.' || text[i] == ','))
    {
        digits += '.';
        ++i;
        while (i < length && text[i] >= '0' && text[i] <= '9')
            digits += char(text[i++]), ++count;
    }
    // A sign or point without a digit is not a number, so "-", "." and "+x" are refused.
    if (count == 0)
        return false;
    // An exponent only where digits follow its letter.
    if (i < length && (text[i] == 'e' || text[i] == 'E'))
    {
        int j = i + 1;
        std::string exponent = "e";
        if (j < length && (text[j] == '-' || text[j] == '+'))
            exponent += char(text[j++]);
        // In "2e" or "2e-" the letter stays in the tail and the number reads as 2. Example: "
        // -1,5e3 ms" reads -1500 with tail "ms".
        if (j < length && text[j] >= '0' && text[j] <= '9')
        {
            while (j < length && text[j] >= '0' && text[j] <= '9')
                exponent += char(text[j++]);
            digits += exponent;
            i = j;
        }
    }
    number = YString(digits.c_str()).ToDouble();
    // A number that does not read as finite is refused.
    if (!std::isfinite(number))
        return false;
    tail = text.Mid(i);
    tail.Trim();
    return true;
}

// The factor of a unit's prefix ("m", "k") over the base unit; 0 for another unit.
double UnitPrefix(const YString& unit, const YString& base)
{
    if (unit.EqualsNoCase(base))
        return 1.0;
    // Otherwise the unit must be the base with one letter before it, the base compared ignoring
    // case. "kHz" over "Hz" gives 1000, "ms" over "s" gives 0.001. "MHz" gives 0, since the prefix
    // letter is tested exactly.
    if (unit.GetLength() != base.GetLength() + 1 || !unit.Mid(1).EqualsNoCase(base))
        return 0.0;
    switch (unit[0])
    {
        case 'm': return 1e-3;
        case 'k':
        case 'K': return 1e3;
        default: return 0.0;
    }
}

// The unit a definition's value text reads its numbers in, for those that have one with
// prefixed forms.
YString ReadingUnit(const YPluginParameter& definition)
{
    // Millisecond texts read numbers in milliseconds, although they store seconds.
    const YValueTextFunction reader = definition.ValueText;
    if (reader == &ValueTextMilliseconds)
        return "ms";
    if (reader == &ValueTextFrequency || reader == &ValueTextFrequencyLog2 || reader == &ValueTextFrequencyLog10 ||
        reader == &ValueTextFrequencyLog10OffAtMin || reader == &ValueTextFrequencyLog10OffAtMax)
        return "Hz";
    return YString();
}

// A number typed with a prefixed form of the unit the definition reads ("2.5 s" where it reads
// milliseconds, "1 kHz" where it reads hertz) in the unit it reads.
double InReadingUnit(const YPluginParameter& definition, double number, const YString& typedUnit)
{
    const YString reading = ReadingUnit(definition);
    if (reading.IsEmpty() || typedUnit.IsEmpty())
        return number;
    for (const char* base : {"s", "Hz"})
    {
        const double typed = UnitPrefix(typedUnit, base);
        const double read = UnitPrefix(reading, base);
        // Both units must be forms of the same base. "2.5 s" where milliseconds are read gives 2.5
        // × 1 / 0.001 = 2500, and "1 kHz" where hertz are read gives 1000. A unit of another base
        // leaves the number as typed.
        if (typed != 0.0 && read != 0.0)
            return number * typed / read;
    }
    return number;
}

YException Refusal(const YPluginParameter& definition, const YString& text)
{
    return YException(YStringFormatter(YTranslateMessage("\"{0}\" is not a value of {1}.")) << text << definition.Name);
}

// The text a definition shows for a value: its value text, else its format, else the number.
YString ShownText(const YPluginParameter& definition, double value)
{
    YPluginParameter copy;
    // The copy takes the value, so the definition stays unchanged. A float format gets the double;
    // other types get it cut to int64_t. Without value text or format the text is empty.
    CopyRecordWithValue(copy, definition, value);
    YString text;
    if (copy.ValueText != nullptr)
        copy.ValueText(text, copy, YString());
    else if (!copy.Format.IsEmpty() && copy.Type == YPluginParameter::TypeFloat)
        text = YStringFormatter(copy.Format) << value;
    else if (!copy.Format.IsEmpty())
        text = YStringFormatter(copy.Format) << int64_t(value);
    return text;
}

// The unit word of what follows a shown number: up to a blank or an opening bracket ("\u00b0" of
// "\u00b0 (25.0%)").
YString UnitWord(const YString& tail)
{
    int end = 0;
    while (end < tail.GetLength() && tail[end] != ' ' && tail[end] != '(')
        ++end;
    return tail.Left(end);
}

} // namespace

bool IsUnitOfShownTexts(const YString& typedUnit, const std::vector<YString>& shown, const YString& unit)
{
    // No typed unit is always accepted, as is the definition's own unit in any case.
    if (typedUnit.IsEmpty() || (!unit.IsEmpty() && typedUnit.EqualsNoCase(unit)))
        return true;
    // Two forms of the same base also match, such as "ms" where the unit is "s".
    for (const char* base : {"s", "Hz"})
        if (!unit.IsEmpty() && UnitPrefix(typedUnit, base) != 0.0 && UnitPrefix(unit, base) != 0.0)
            return true;
    // Otherwise each shown text is tried: the whole tail after its number, its first word, or a
    // prefixed form of that word's base. Texts without a number or tail are skipped.
    for (const YString& text : shown)
    {
        double number = 0.0;
        YString tail;
        if (!ReadLeadingNumber(text, number, tail) || tail.IsEmpty())
            continue;
        const YString word = UnitWord(tail);
        if (typedUnit.EqualsNoCase(tail) || (!word.IsEmpty() && typedUnit.EqualsNoCase(word)))
            return true;
        for (const char* base : {"s", "Hz"})
            if (UnitPrefix(typedUnit, base) != 0.0 && UnitPrefix(word, base) != 0.0)
                return true;
    }
    return false;
}

bool IsTypedNumberInShownUnit(const YString& typed, const std::vector<YString>& shown, const YString& unit)
{
    double number = 0.0;
    YString tail;
    // A text that does not start with a number answers true. Only a leading number followed by a
    // unit no shown text uses answers false.
    return !ReadLeadingNumber(typed, number, tail) || IsUnitOfShownTexts(tail, shown, unit);
}

double ReadTypedNumberInUnit(const YString& text, const YString& unit)
{
    double number = 0.0;
    YString tail;
    if (!ReadLeadingNumber(text, number, tail))
        throw YException(YStringFormatter(YTranslateMessage("\"{0}\" is not a number.")) << text);
    // No unit, or the wanted unit itself, takes the number as typed.
    if (tail.IsEmpty() || (!unit.IsEmpty() && tail.EqualsNoCase(unit)))
        return number;
    for (const char* base : {"s", "Hz"})
    {
        const double typed = UnitPrefix(tail, base);
        const double wanted = unit.IsEmpty() ? 0.0 : UnitPrefix(unit, base);
        // A prefixed form converts: "250 ms" with unit "s" gives 0.25. When no unit is wanted, any
        // typed unit falls through and throws.
        if (typed != 0.0 && wanted != 0.0)
            return number * typed / wanted;
    }
    throw YException(YStringFormatter(YTranslateMessage("\"{0}\" is not a number in {1}."))
                     << text << (unit.IsEmpty() ? YString("no unit") : unit));
}

void CopyRecordWithValue(YPluginParameter& copy, const YPluginParameter& record, double value)
{
    // Assign carries kind, texts and values but not ranges, defaults or list names; the block
    // copies below supply them.
    copy.Assign(record);
    // The values are read whole: other threads store them while the copy is made.
    const YPluginParameter::FloatBlock& f = record.AsFloat;
    copy.AsFloat = {f.Min, f.Max, f.Default, YLoadValue(f.Value)};
    const YPluginParameter::IntBlock& i = record.AsInt;
    copy.AsInt = {i.Min, i.Max, i.Default, YLoadValue(i.Value)};
    const YPluginParameter::EnumBlock& e = record.AsEnum;
    copy.AsEnum = {e.Names, e.NameList, e.Data, e.Count, e.Default, YLoadValue(e.Value), e.StoreByName};
    copy.AsSwitch = {record.AsSwitch.Default, YLoadValue(record.AsSwitch.Value)};
    copy.Curve = record.Curve;
    copy.ValueTextData = record.ValueTextData;
    // The given value then replaces the value of the record's type. For int and list it is
    // truncated toward zero.
    if (copy.Type == YPluginParameter::TypeFloat)
        copy.AsFloat.Value = copy.AppliedValue = value;
    else if (copy.Type == YPluginParameter::TypeInt)
        copy.AsInt.Value = int32_t(value);
    else if (copy.Type == YPluginParameter::TypeEnum)
        copy.AsEnum.Value = int32_t(value);
}

double ReadTypedPlainNumber(const YString& text)
{
    return ReadTypedNumberInUnit(text, YString());
}

YString SwitchText(bool on)
{
    return on ? YString("On") : YString("Off");
}

namespace
{
// Whether what follows a typed number is a unit the definition shows with its values at the ends
// of its range, at its default and at value (or one convertible to it).
bool IsDefinitionUnit(const YPluginParameter& definition, const YString& typedUnit, double value)
{
    // No typed unit passes. Otherwise the texts shown at minimum, maximum, default and the value
    // decide, together with the definition's unit.
    if (typedUnit.IsEmpty())
        return true;
    const bool isFloat = definition.Type == YPluginParameter::TypeFloat;
    std::vector<YString> shown;
    for (double v : {isFloat ? definition.AsFloat.Min : double(definition.AsInt.Min),
                     isFloat ? definition.AsFloat.Max : double(definition.AsInt.Max),
                     isFloat ? definition.AsFloat.Default : double(definition.AsInt.Default), value})
        shown.push_back(ShownText(definition, v));
    return IsUnitOfShownTexts(typedUnit, shown, GetValueUnit(definition));
}
} // namespace

double ReadTypedNumber(const YPluginParameter& definition, double current, const YString& text)
{
    YString typed = text;
    typed.Trim();
    const bool isFloat = definition.Type == YPluginParameter::TypeFloat;
    double number = 0.0;
    YString tail;
    if (definition.ValueText == nullptr)
    {
        // The number at the start of the text with nothing or the definition's unit after it, else
        // the whole text at the place of its format ("x{0}").
        bool read = ReadLeadingNumber(typed, number, tail) && IsDefinitionUnit(definition, tail, number);
        if (!read && !definition.Format.IsEmpty())
        {
            YStringScanner scanner(definition.Format, typed);
            YString rest;
            // The scanner's first part must be a number alone, and showing that number again must
            // give the typed text back, ignoring case.
            read = scanner.GetCount() > 0 && ReadLeadingNumber(scanner.GetPart(0), number, rest) && rest.IsEmpty() &&
                   ShownText(definition, number).EqualsNoCase(typed);
        }
        if (!read)
            throw Refusal(definition, text);
    }
    else
    {
        // The definition's value text reads the number on a copy; one that stores nothing (a
        // frequency not above 0) or no finite value refuses the text.
        if (!ReadLeadingNumber(typed, number, tail))
        {
            // A word the value text shows at an end of the range ("silence", "Off").
            const double lowest = isFloat ? definition.AsFloat.Min : double(definition.AsInt.Min);
            const double highest = isFloat ? definition.AsFloat.Max : double(definition.AsInt.Max);
            for (double end : {lowest, highest})
            {
                YString word = ShownText(definition, end);
                word.Trim();
                // An empty shown text never matches, so a blank word cannot stand for an end.
                if (!word.IsEmpty() && word.EqualsNoCase(typed))
                    return end;
            }
            throw Refusal(definition, text);
        }
        // Prefixed units are converted first, so the value text sees the number in its own unit.
        number = InReadingUnit(definition, number, tail);
        YPluginParameter copy;
        CopyRecordWithValue(copy, definition, current);
        // The copy's value is set to a mark: NaN for floats, the lowest int32_t otherwise. If the
        // mark is still there afterwards, the value text stored nothing and the text is refused;
        // "0 Hz" is such a case.
        const double unset = std::numeric_limits<double>::quiet_NaN();
        if (isFloat)
            copy.AsFloat.Value = copy.AppliedValue = unset;
        else
            copy.AsInt.Value = std::numeric_limits<int32_t>::min();
        // Degrees take the rest of the text as well: the percentage it shows is finer.
        YString given = YString::Printf("%.17g", number);
        if (definition.ValueText == &ValueTextDegrees)
            given += tail;
        YString ignored;
        copy.ValueText(ignored, copy, given);
        number = isFloat ? copy.AsFloat.Value : double(copy.AsInt.Value);
        if (!std::isfinite(number) || (!isFloat && copy.AsInt.Value == std::numeric_limits<int32_t>::min()))
            throw Refusal(definition, text);
        // Nothing after the number, or a unit the definition shows (the whole rest of the text
        // the value shows: "90\u00b0 (25.0%)") or one convertible to it.
        if (!IsDefinitionUnit(definition, tail, number))
            throw Refusal(definition, text);
    }
    // The upper end is never below the lower, as std::clamp requires, even when Max lies below
    // Min.
    if (isFloat)
        return std::clamp(number, definition.AsFloat.Min, std::max(definition.AsFloat.Min, definition.AsFloat.Max));
    // Whole values round half up: 2.5 gives 3, and -2.5 gives -2.
    const double whole = std::floor(number + 0.5);
    return std::clamp(whole, double(definition.AsInt.Min),
                      double(std::max(definition.AsInt.Min, definition.AsInt.Max)));
}

int ReadTypedListIndex(const YPluginParameter& definition, const YString& text)
{
    YString typed = text;
    typed.Trim();
    if (definition.ValueText != nullptr)
    {
        YPluginParameter copy;
        // -1 marks the copy's list value. A value text that reads nothing leaves it out of range,
        // and the text is refused.
        CopyRecordWithValue(copy, definition, -1);
        YString ignored;
        copy.ValueText(ignored, copy, typed);
        if (copy.AsEnum.Value >= 0 && copy.AsEnum.Value < definition.AsEnum.Count)
            return copy.AsEnum.Value;
        throw Refusal(definition, text);
    }
    // Without a value text, names are matched ignoring case, and the first match wins.
    for (int i = 0; i < definition.AsEnum.Count; ++i)
        if (definition.GetEnumName(i).EqualsNoCase(typed))
            return i;
    throw Refusal(definition, text);
}

bool ReadTypedSwitch(const YPluginParameter& definition, const YString& text)
{
    YString typed = text;
    typed.Trim();
    // Only "On" and "Off" are taken, ignoring case and surrounding blanks.
    for (bool on : {false, true})
        if (SwitchText(on).EqualsNoCase(typed))
            return on;
    throw Refusal(definition, text);
}
