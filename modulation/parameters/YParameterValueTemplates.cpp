/*
 * Implements the value templates: each one converts between the host's normalised 0..1 value and
 * the definition's stored switch, list position, integer or float, writes value texts and reads
 * typed text back. A write stores atomically into the definition's value block and then calls the
 * family's AfterSet, which announces the change. Texts for a value that is not yet set (the From01
 * calls) are built on a local copy of the definition, so the value-text call-back sees the
 * candidate value while the live one stays unchanged. The instantiations at the end build every
 * template for the plain family, and all but the group switch for the custom family.
 */
#include "modulation/parameters/YParameterValueTemplates.h"

#include "modulation/parameters/YParameterBaseCustom.h"

#include "foundation/text/YStringFormatter.h"
#include "plugin/interface/YPluginParameter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Bit of Flags that makes the integer and continuous templates answer true to
// IsParameterContinuous.
constexpr uint32_t FlagContinuous = 0x08;

// v rounded half up.
double Nearest(double v)
{
    // Ties go up, also below zero: 2.5 gives 3, -0.5 gives 0 (floor -1, difference 0.5), and -2.5
    // gives -2.
    const double f = std::floor(v);
    return v - f >= 0.5 ? f + 1 : f;
}

// A working copy of a definition for the value call-back: kind, texts, call-back and ranges. The
// values are read whole: other threads store them while the copy is made.
void CopyDefinition(YPluginParameter& copy, const YPluginParameter& definition)
{
    // After Assign, the flags, the four value blocks and the curve are set field by field, and
    // each live value is read through YLoadValue, so the copy holds whole values.
    copy.Assign(definition);
    copy.Flags = definition.Flags;
    const YPluginParameter::FloatBlock& f = definition.AsFloat;
    copy.AsFloat = {f.Min, f.Max, f.Default, YLoadValue(f.Value)};
    const YPluginParameter::IntBlock& i = definition.AsInt;
    copy.AsInt = {i.Min, i.Max, i.Default, YLoadValue(i.Value)};
    const YPluginParameter::EnumBlock& e = definition.AsEnum;
    copy.AsEnum = {e.Names, e.NameList, e.Data, e.Count, e.Default, YLoadValue(e.Value), e.StoreByName};
    copy.AsSwitch = {definition.AsSwitch.Default, YLoadValue(definition.AsSwitch.Value)};
    copy.Curve = definition.Curve;
}

YString CallValueText(YPluginParameter& definition)
{
    YString text;
    // The call-back writes into text and is given the definition itself as its source, with an
    // empty string as the third argument.
    definition.ValueText(text, definition, YString());
    return text;
}
}

// ---- Switch ----

template <class B>
void YParameterBoolT<B>::SetParameter(int, bool fromProcessing, double value)
{
    // Any value from 0.5 up stores on, so 0.49 stores off and 0.5 stores on.
    YStoreValue(this->Definition->AsSwitch.Value, value >= 0.5);
    this->AfterSet(fromProcessing);
}

template <class B>
double YParameterBoolT<B>::GetParameter(int)
{
    return YLoadValue(this->Definition->AsSwitch.Value) ? 1.0 : 0.0;
}

template <class B>
YString YParameterBoolT<B>::GetParameterValueName(int)
{
    return SwitchText(YLoadValue(this->Definition->AsSwitch.Value));
}

template <class B>
YString YParameterBoolT<B>::GetParameterValueNameFrom01(int, double value)
{
    return SwitchText(value >= 0.5);
}

template <class B>
double YParameterBoolT<B>::ParseParameterValueName(int, const YString& text)
{
    return ReadTypedSwitch(*this->Definition, text) ? 1.0 : 0.0;
}

template <class B>
double YParameterBoolT<B>::GetParameterDefaultValue(int)
{
    return this->Definition->AsSwitch.Default ? 1.0 : 0.0;
}

// ---- List ----

template <class B>
int YParameterEnumT<B>::PositionOf(double value) const
{
    const int n = this->Definition->AsEnum.Count;
    // With n = 4: 0 gives Nearest(-0.5) = 0, 0.5 gives Nearest(1.5) = 2, and 1 gives Nearest(3.5)
    // = 4, which is clamped to 3. GetParameter's 2/3 gives Nearest(2.17) = 2 again, so the round
    // trip keeps the position.
    const double p = Nearest(n * value - 0.5);
    if (p > n - 1)
        return n - 1;
    return p < 0 ? 0 : int(p);
}

template <class B>
void YParameterEnumT<B>::SetParameter(int, bool fromProcessing, double value)
{
    YStoreValue(this->Definition->AsEnum.Value, int32_t(PositionOf(value)));
    this->AfterSet(fromProcessing);
}

template <class B>
double YParameterEnumT<B>::GetParameter(int)
{
    const auto& block = this->Definition->AsEnum;
    // A list with one name or none answers 0, which avoids dividing by zero.
    return block.Count > 1 ? double(YLoadValue(block.Value)) / (block.Count - 1) : 0.0;
}

template <class B>
YString YParameterEnumT<B>::GetParameterValueName(int)
{
    YPluginParameter& definition = *this->Definition;
    // A value-text call-back takes precedence over the list's own names.
    if (definition.ValueText)
        return CallValueText(definition);
    return definition.GetEnumName(YLoadValue(definition.AsEnum.Value));
}

template <class B>
YString YParameterEnumT<B>::GetParameterValueNameFrom01(int, double value)
{
    YPluginParameter& definition = *this->Definition;
    const int position = PositionOf(value);
    if (!definition.ValueText)
        return definition.GetEnumName(position);
    // The call-back reads the value from the definition it is given, so the candidate position
    // goes into a copy and not into the live block.
    YPluginParameter copy;
    CopyDefinition(copy, definition);
    copy.AsEnum.Value = position;
    return CallValueText(copy);
}

template <class B>
double YParameterEnumT<B>::ParseParameterValueName(int, const YString& text)
{
    const YPluginParameter& definition = *this->Definition;
    const int position = ReadTypedListIndex(definition, text);
    // The parsed position is normalised the same way GetParameter does it, so it can be passed
    // straight back to SetParameter.
    return definition.AsEnum.Count > 1 ? double(position) / (definition.AsEnum.Count - 1) : 0.0;
}

template <class B>
double YParameterEnumT<B>::GetParameterDefaultValue(int)
{
    const auto& block = this->Definition->AsEnum;
    return block.Count > 1 ? double(block.Default) / (block.Count - 1) : 0.0;
}

template <class B>
int YParameterEnumT<B>::GetParameterStepCount(int)
{
    // The number of steps between n positions is n - 1; an empty list gives 0.
    return std::max(this->Definition->AsEnum.Count - 1, 0);
}

// ---- Integer ----

namespace
{
YString IntegerText(YPluginParameter& definition)
{
    // Order of choice: the call-back, then the format string, then the plain decimal integer.
    if (definition.ValueText)
        return CallValueText(definition);
    if (!definition.Format.IsEmpty())
        return YStringFormatter(definition.Format) << YLoadValue(definition.AsInt.Value);
    return YString::FromInteger(YLoadValue(definition.AsInt.Value));
}

double IntegerNormalised(const YPluginParameter& definition, double value)
{
    // The width is worked out in double, so Max - Min cannot overflow int32. A zero width answers
    // 0. Example: Min -10, Max 10, value 5 gives 15 / 20 = 0.75.
    const double width = double(definition.AsInt.Max) - definition.AsInt.Min;
    return width != 0 ? (value - definition.AsInt.Min) / width : 0.0;
}

int32_t IntegerValueOf(const YPluginParameter& definition, double normalised)
{
    // Nothing is clamped: with Min 0 and Max 10, 0.25 gives 2.5, which rounds to 3, and 1.2 gives
    // 12.
    return int32_t(Nearest(definition.AsInt.Min + (double(definition.AsInt.Max) - definition.AsInt.Min) * normalised));
}
}

template <class B>
void YParameterIntT<B>::SetParameter(int, bool fromProcessing, double value)
{
    YStoreValue(this->Definition->AsInt.Value, IntegerValueOf(*this->Definition, value));
    this->AfterSet(fromProcessing);
}

template <class B>
double YParameterIntT<B>::GetParameter(int)
{
    return IntegerNormalised(*this->Definition, YLoadValue(this->Definition->AsInt.Value));
}

template <class B>
YString YParameterIntT<B>::GetParameterValueName(int)
{
    return IntegerText(*this->Definition);
}

template <class B>
YString YParameterIntT<B>::GetParameterValueNameFrom01(int, double value)
{
    YPluginParameter copy;
    CopyDefinition(copy, *this->Definition);
    // The candidate integer goes into the copy, so IntegerText and any call-back format it in
    // place of the live value.
    copy.AsInt.Value = IntegerValueOf(copy, value);
    return IntegerText(copy);
}

template <class B>
double YParameterIntT<B>::ParseParameterValueName(int, const YString& text)
{
    const YPluginParameter& definition = *this->Definition;
    // The live value is passed along with the text, and the number that comes back is normalised
    // against the integer range.
    return IntegerNormalised(definition, ReadTypedNumber(definition, YLoadValue(definition.AsInt.Value), text));
}

template <class B>
YString YParameterIntT<B>::GetParameterValueUnit(int)
{
    return GetValueUnit(*this->Definition);
}

template <class B>
bool YParameterIntT<B>::IsParameterContinuous(int)
{
    return (this->Definition->Flags & FlagContinuous) != 0;
}

template <class B>
double YParameterIntT<B>::GetParameterDefaultValue(int)
{
    return IntegerNormalised(*this->Definition, this->Definition->AsInt.Default);
}

template <class B>
int YParameterIntT<B>::GetParameterStepCount(int)
{
    // The width is taken in 64 bits so that Max - Min cannot overflow. A zero or negative width,
    // or one above INT32_MAX (for example INT32_MIN to INT32_MAX), answers 0.
    const int64_t width = int64_t(this->Definition->AsInt.Max) - this->Definition->AsInt.Min;
    return width > 0 && width <= INT32_MAX ? int(width) : 0;
}

// ---- Continuous ----

namespace
{
YString FloatText(YPluginParameter& definition)
{
    // Same order as IntegerText: the call-back, then the format string, then a plain number.
    if (definition.ValueText)
        return CallValueText(definition);
    if (!definition.Format.IsEmpty())
        return YStringFormatter(definition.Format) << YLoadValue(definition.AsFloat.Value);
    return YString::FromDouble(YLoadValue(definition.AsFloat.Value), 6);
}
}

template <class B>
double YParameterFloatT<B>::ValueOf(double normalised) const
{
    const auto& block = this->Definition->AsFloat;
    double y = normalised;
    // The curve shapes the normalised value before it is scaled. With Min 0 and Max 100, 0.5 gives
    // 50 when linear, 25 when squared and 6.25 at the fourth power.
    if (this->Definition->Curve == YPluginParameter::CurveSquared)
        y = normalised * normalised;
    else if (this->Definition->Curve == YPluginParameter::CurveFourthPower)
        y = normalised * normalised * normalised * normalised;
    return block.Min + (block.Max - block.Min) * y;
}

template <class B>
double YParameterFloatT<B>::Normalise(double value) const
{
    const auto& block = this->Definition->AsFloat;
    const double width = block.Max - block.Min;
    if (width == 0)
        return 0.0;
    // This is ValueOf run backwards: 25 in 0..100 gives 0.25, whose square root is 0.5. On a
    // curve, a value below Min answers 0, while a linear one can answer below 0.
    const double n = (value - block.Min) / width;
    if (this->Definition->Curve == YPluginParameter::CurveSquared)
        return n > 0 ? std::sqrt(n) : 0.0;
    if (this->Definition->Curve == YPluginParameter::CurveFourthPower)
        return n > 0 ? std::pow(n, 0.25) : 0.0;
    return n;
}

template <class B>
void YParameterFloatT<B>::SetParameter(int, bool fromProcessing, double value)
{
    // The normalised input is not clamped, so a value outside 0..1 stores a value outside
    // Min..Max.
    YStoreValue(this->Definition->AsFloat.Value, ValueOf(value));
    this->AfterSet(fromProcessing);
}

template <class B>
double YParameterFloatT<B>::GetParameter(int)
{
    return Normalise(YLoadValue(this->Definition->AsFloat.Value));
}

template <class B>
YString YParameterFloatT<B>::GetParameterValueName(int)
{
    return FloatText(*this->Definition);
}

template <class B>
YString YParameterFloatT<B>::GetParameterValueNameFrom01(int, double value)
{
    YPluginParameter copy;
    CopyDefinition(copy, *this->Definition);
    copy.AsFloat.Value = ValueOf(value);
    return FloatText(copy);
}

template <class B>
double YParameterFloatT<B>::ParseParameterValueName(int, const YString& text)
{
    // Read on a copy, so parsing never changes the live value.
    const YPluginParameter& definition = *this->Definition;
    // The parsed number goes back through the curve, so it lands where SetParameter would store
    // it.
    return Normalise(ReadTypedNumber(definition, YLoadValue(definition.AsFloat.Value), text));
}

template <class B>
YString YParameterFloatT<B>::GetParameterValueUnit(int)
{
    return GetValueUnit(*this->Definition);
}

template <class B>
bool YParameterFloatT<B>::IsParameterContinuous(int)
{
    return (this->Definition->Flags & FlagContinuous) != 0;
}

template <class B>
double YParameterFloatT<B>::GetParameterDefaultValue(int)
{
    // The default is normalised through the same curve as the live value.
    return Normalise(this->Definition->AsFloat.Default);
}

// ---- Group switch ----

template <class B>
void YParameterGroupT<B>::SetParameter(int, bool fromProcessing, double value)
{
    // A group without an Enable pointer ignores the value but still announces the change.
    if (this->Definition->AsGroup.Enable)
        YStoreValue(*this->Definition->AsGroup.Enable, value >= 0.5);
    this->AfterSet(fromProcessing);
}

template <class B>
double YParameterGroupT<B>::GetParameter(int)
{
    const bool* enable = this->Definition->AsGroup.Enable;
    // A missing Enable pointer reads as off.
    return enable && YLoadValue(*enable) ? 1.0 : 0.0;
}

template <class B>
YString YParameterGroupT<B>::GetParameterValueName(int)
{
    // Going through GetParameter means a group without an Enable pointer shows Off.
    return SwitchText(GetParameter(0) >= 0.5);
}

template <class B>
YString YParameterGroupT<B>::GetParameterValueNameFrom01(int, double value)
{
    return SwitchText(value >= 0.5);
}

template <class B>
double YParameterGroupT<B>::ParseParameterValueName(int, const YString& text)
{
    return ReadTypedSwitch(*this->Definition, text) ? 1.0 : 0.0;
}

template <class B>
double YParameterGroupT<B>::GetParameterDefaultValue(int)
{
    return this->Definition->AsGroup.Default ? 1.0 : 0.0;
}

// The plain family gets all five templates.
template class YParameterBoolT<YParameterBase>;
template class YParameterEnumT<YParameterBase>;
template class YParameterIntT<YParameterBase>;
template class YParameterFloatT<YParameterBase>;
template class YParameterGroupT<YParameterBase>;

// The custom family gets every template except the group switch.
template class YParameterBoolT<YParameterBaseCustom>;
template class YParameterEnumT<YParameterBaseCustom>;
template class YParameterIntT<YParameterBaseCustom>;
template class YParameterFloatT<YParameterBaseCustom>;
