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

} // namespace

YVST3Parameter::YVST3Parameter(const vst3::ParameterInfo& info)
    : Info(info), Value(Clamp01(info.defaultNormalizedValue))
{
    Info.defaultNormalizedValue = Value;
}

YVST3Parameter::YVST3Parameter(const YString& title, vst3::ParamID id, const YString& units,
                               vst3::ParamValue defaultNormalized, vst3::int32 stepCount, vst3::int32 flags,
                               vst3::UnitID unitId, const YString& shortTitle)
    : Info{}, Value(Clamp01(defaultNormalized))
{
    Info.id = id;
    YVST3String::ToString128(title, Info.title);
    YVST3String::ToString128(shortTitle, Info.shortTitle);
    YVST3String::ToString128(units, Info.units);
    Info.stepCount = std::max(stepCount, 0);
    Info.defaultNormalizedValue = Value;
    Info.unitId = unitId;
    Info.flags = flags;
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
    if (Info.stepCount == 1)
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
    if (Info.stepCount == 1 && (value.EqualsNoCase("On") || value.EqualsNoCase("Off")))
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
