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

// The units of a String128 field before its terminator.
std::u16string FromField(const vst3::String128 field)
{
    int length = 0;
    while (length < 128 && field[length] != 0)
        ++length;
    return std::u16string(field, field + length);
}

void ToField(const std::u16string& text, vst3::String128 field)
{
    std::copy(text.begin(), text.end(), field);
}

std::u16string ToUTF16(const YString& text)
{
    vst3::String128 field{};
    YVST3String::ToString128(text, field);
    return FromField(field);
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
    : Title(ToUTF16(title)), ShortTitle(ToUTF16(shortTitle)), Units(ToUTF16(units)), ID(id),
      StepCount(std::max(stepCount, 0)), UnitId(unitId), Flags(flags), Value(Clamp01(defaultNormalized))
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
