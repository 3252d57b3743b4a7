// One parameter of an edit controller: its host description (ParameterInfo) and its current
// normalised value, with the text conversions the controller answers the host with. Owned by a
// YVST3ParameterContainer; used on the host's main thread only.
#pragma once

#include "foundation/text/YString.h"
#include "hosts/vst3/sdk/YVST3Controller.h"
#include "hosts/vst3/sdk/YVST3Units.h"

#include <string>

class YVST3Parameter
{
public:
    explicit YVST3Parameter(const vst3::ParameterInfo& info);
    YVST3Parameter(const YString& title, vst3::ParamID id, const YString& units, vst3::ParamValue defaultNormalized,
                   vst3::int32 stepCount, vst3::int32 flags, vst3::UnitID unitId = vst3::kRootUnitId,
                   const YString& shortTitle = YString());
    virtual ~YVST3Parameter() = default;

    // The value starts at the default, clamped to 0..1.
    vst3::ParamValue GetNormalized() const { return Value; }
    // Sets the value clamped to 0..1; answers whether it changed.
    virtual bool SetNormalized(vst3::ParamValue value);

    // The text of a normalised value: "On" / "Off" (above / not above 0.5) for a switch (one
    // step), otherwise the plain value with the parameter's precision.
    virtual void ToString(vst3::ParamValue normalized, vst3::String128 text) const;
    // Reads a text written by ToString (or a plain number); false when it is neither.
    virtual bool FromString(const vst3::TChar* text, vst3::ParamValue& normalized) const;
    // Plain values equal normalised ones unless a subclass maps a range.
    virtual vst3::ParamValue ToPlain(vst3::ParamValue normalized) const { return normalized; }
    virtual vst3::ParamValue ToNormalized(vst3::ParamValue plain) const { return plain; }

    // The host description, its unused text units zero.
    void GetInfo(vst3::ParameterInfo& info) const;
    vst3::ParamID GetID() const { return ID; }
    int GetPrecision() const { return Precision; }
    void SetPrecision(int decimals) { Precision = decimals; }

private:
    // The description without ParameterInfo's fixed text fields (three times 128 units): the
    // texts as given (a plug-in's own string blocks are shared, not copied), put into the fields
    // when the host asks. An instance has hundreds of parameters.
    YString Title, ShortTitle, Units;
    vst3::ParamID ID = 0;
    vst3::int32 StepCount = 0;
    vst3::ParamValue DefaultNormalized = 0.0;
    vst3::UnitID UnitId = vst3::kRootUnitId;
    vst3::int32 Flags = 0;
    vst3::ParamValue Value;
    int Precision = 4;
};
