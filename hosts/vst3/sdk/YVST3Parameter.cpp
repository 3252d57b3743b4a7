#include "hosts/vst3/sdk/YVST3Parameter.h"

#include "hosts/vst3/sdk/YVST3String.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

vst3::ParamValue Clamp01(vst3::ParamValue value)
{
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, 0.0, 1.0);
}

// The text of a String128 field up to its terminator or its end.
YString FromField(const vst3::String128 field)
{
    int length = 0;
    while (length < 128 && field[length] != 0)
        ++length;
    const std::u16string units(field, field + length);
    return YString(units.c_str());
}

// A text the parameter keeps, as its field will hold it: a shared block is shared, text that a
// string only refers to (which may be transient) is copied, a text too long for a field or with a
// zero unit is cut as a field cuts it.
YString Keep(const YString& text)
{
    bool cut = text.GetLength() >= 128;
    for (int i = 0; i < text.GetLength() && !cut; ++i)
        cut = text[i] == 0;
    if (cut)
    {
        vst3::String128 field{};
        YVST3String::ToString128(text, field);
        return FromField(field);
    }
    return text.IsLiteral() && text.GetLength() > 0 ? YString::InitCopy(text.GetLiteral(), text.GetLength()) : text;
}

// The units of a kept text into a field, which the caller has zeroed.
void ToField(const YString& text, vst3::String128 field)
{
    const int count = std::min(text.GetLength(), 128);
    for (int i = 0; i < count; ++i)
        field[i] = static_cast<vst3::TChar>(text[i]);
}

} // namespace

YVST3Parameter::YVST3Parameter(const vst3::ParameterInfo& info)
    : Title(FromField(info.title)), ShortTitle(FromField(info.shortTitle)), Units(FromField(info.units)), ID(info.id),
      StepCount(info.stepCount), UnitId(info.unitId), Flags(info.flags), Value(Clamp01(info.defaultNormalizedValue))
{
    DefaultNormalized = Value;
}

YVST3Parameter::YVST3Parameter(const YString& title, vst3::ParamID id, const YString& units,
                               vst3::ParamValue defaultNormalized, vst3::int32 stepCount, vst3::int32 flags,
                               vst3::UnitID unitId, const YString& shortTitle)
    : Title(Keep(title)), ShortTitle(Keep(shortTitle)), Units(Keep(units)), ID(id), StepCount(std::max(stepCount, 0)),
      UnitId(unitId), Flags(flags), Value(Clamp01(defaultNormalized))
{
    DefaultNormalized = Value;
}

void YVST3Parameter::GetInfo(vst3::ParameterInfo& info) const
{
    info = vst3::ParameterInfo{};
    info.id = ID;
    ToField(Title, info.title);
    ToField(ShortTitle, info.shortTitle);
    ToField(Units, info.units);
    info.stepCount = StepCount;
    info.defaultNormalizedValue = DefaultNormalized;
    info.unitId = UnitId;
    info.flags = Flags;
}

bool YVST3Parameter::SetNormalized(vst3::ParamValue value)
{
    const vst3::ParamValue clamped = Clamp01(value);
    if (clamped == Value)
        return false;
    Value = clamped;
    return true;
}

void YVST3Parameter::ToString(vst3::ParamValue normalized, vst3::String128 text) const
{
    if (StepCount == 1)
    {
        YVST3String::ToString128(normalized > 0.5 ? "On" : "Off", text);
        return;
    }
    YVST3String::ToString128(YString::FromDouble(ToPlain(normalized), Precision), text);
}

bool YVST3Parameter::FromString(const vst3::TChar* text, vst3::ParamValue& normalized) const
{
    YString value = YVST3String::FromUTF16(text, 128);
    value.Trim();
    if (StepCount == 1 && (value.EqualsNoCase("On") || value.EqualsNoCase("Off")))
    {
        normalized = value.EqualsNoCase("On") ? 1.0 : 0.0;
        return true;
    }
    // A decimal number only: digits, sign, point and exponent (no hexadecimal, infinity or
    // not-a-number forms, nothing after the number, no code unit that is no character).
    for (int i = 0; i < value.GetLength(); ++i)
    {
        const auto c = value[i];
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
            return false;
    }
    const std::string digits = value.ToStdString();
    if (digits.empty())
        return false;
    char* end = nullptr;
    const double plain = std::strtod(digits.c_str(), &end);
    if (end == nullptr || *end != 0 || !std::isfinite(plain))
        return false;
    normalized = Clamp01(ToNormalized(plain));
    return true;
}
