// The automation interface: the host-parameter operations mixed into a base class. An
// automation adapter answers them for its own sub-parameters (sub-indexes); the plug-in answers
// them for host indexes by forwarding to the adapter that owns the index.
#pragma once

#include "foundation/text/YString.h"
#include "plugin/interface/YPluginParameter.h"

#include <cmath>

template <class Base>
class YAudioPluginAutomation : public Base
{
public:
    // Number of parameters answered here.
    virtual int GetParameterCount() { return 0; }
    // internal: the plug-in itself sets the value (randomisation, interpolation), not the host.
    virtual void SetParameter(int, bool, double) {}
    // SetParameter only when the value differs from the current one.
    virtual void SetParameterIfChanged(int index, bool internal, double value)
    {
        if (std::fabs(value - GetParameter(index)) < 1e-20)
            return;
        SetParameter(index, internal, value);
    }
    // The normalised value, 0 to 1.
    virtual double GetParameter(int) { return 0.0; }
    virtual YString GetParameterName(int) { return YString(); }
    virtual YString GetParameterShortName(int index) { return GetParameterName(index); }
    virtual YString GetParameterFullName(int) { return YString(); }
    // The text of the current value.
    virtual YString GetParameterValueName(int) { return YString(); }
    // The text of the value that a normalised x stands for.
    virtual YString GetParameterValueNameFrom01(int, double) { return YString(); }
    // The normalised value a text gives; throws a YException for a text that is none of the
    // parameter's values. Here: the number the text starts with.
    virtual double ParseParameterValueName(int, const YString& text) { return ReadTypedPlainNumber(text); }
    virtual YString GetParameterUnitsName(int) { return YString(); }
    // The unit the value is counted in ("dB", "Hz", "%", "s"); empty for none.
    virtual YString GetParameterValueUnit(int) { return YString(); }
    // Whether the parameter is smoothed across a block when the host moves it.
    virtual bool IsParameterContinuous(int) { return false; }
    // Told when smoothing of the parameter starts and ends.
    virtual void SetParameterInterpolating(int, bool) {}
    virtual int GetParameterType(int) { return 1; }
    virtual double GetParameterDefaultValue(int) { return 0.5; }
    // The values the parameter steps through, less one (a switch 1, a list of n names n - 1);
    // 0 for a continuous parameter.
    virtual int GetParameterStepCount(int) { return 0; }
};
