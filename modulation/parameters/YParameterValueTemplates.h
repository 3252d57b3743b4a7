// The value templates: how a switch, list, integer, continuous or group definition answers the
// host with normalised values (0 to 1), value texts and defaults. Family B supplies the
// definition and the step that announces a change; the templates are instantiated once per
// family in the source file.
#pragma once

#include "modulation/parameters/YParameterBase.h"

// Switch: on at 0.5 and above; "On"/"Off".
template <class B>
class YParameterBoolT : public B
{
public:
    void SetParameter(int, bool fromProcessing, double value) override;
    double GetParameter(int) override;
    YString GetParameterValueName(int) override;
    YString GetParameterValueNameFrom01(int, double value) override;
    double ParseParameterValueName(int, const YString& text) override;
    double GetParameterDefaultValue(int) override;
    int GetParameterType(int) override { return 4; }
    int GetParameterStepCount(int) override { return 1; }
};

// List of n names: position nearest(n x - 0.5), answered as position / (n - 1).
template <class B>
class YParameterEnumT : public B
{
public:
    void SetParameter(int, bool fromProcessing, double value) override;
    double GetParameter(int) override;
    YString GetParameterValueName(int) override;
    YString GetParameterValueNameFrom01(int, double value) override;
    double ParseParameterValueName(int, const YString& text) override;
    double GetParameterDefaultValue(int) override;
    int GetParameterType(int) override { return 3; }
    int GetParameterStepCount(int) override;

    // The position SetParameter chooses for a normalised value.
    int PositionOf(double value) const;
};

// Integer range, rounded half up, not clamped.
template <class B>
class YParameterIntT : public B
{
public:
    void SetParameter(int, bool fromProcessing, double value) override;
    double GetParameter(int) override;
    YString GetParameterValueName(int) override;
    YString GetParameterValueNameFrom01(int, double value) override;
    double ParseParameterValueName(int, const YString& text) override;
    YString GetParameterValueUnit(int) override;
    bool IsParameterContinuous(int) override;
    double GetParameterDefaultValue(int) override;
    int GetParameterType(int) override { return 2; }
    int GetParameterStepCount(int) override;
};

// Continuous range with the definition's response curve (linear, squared, fourth power).
template <class B>
class YParameterFloatT : public B
{
public:
    void SetParameter(int, bool fromProcessing, double value) override;
    double GetParameter(int) override;
    YString GetParameterValueName(int) override;
    YString GetParameterValueNameFrom01(int, double value) override;
    double ParseParameterValueName(int, const YString& text) override;
    YString GetParameterValueUnit(int) override;
    bool IsParameterContinuous(int) override;
    double GetParameterDefaultValue(int) override;
    int GetParameterType(int) override { return 1; }

    // The stored value of a normalised value, and back.
    double ValueOf(double normalised) const;
    double Normalise(double value) const;
};

// The switch of a parameter group: shows or hides the group's controls.
template <class B>
class YParameterGroupT : public B
{
public:
    void SetParameter(int, bool fromProcessing, double value) override;
    double GetParameter(int) override;
    YString GetParameterValueName(int) override;
    YString GetParameterValueNameFrom01(int, double value) override;
    double ParseParameterValueName(int, const YString& text) override;
    double GetParameterDefaultValue(int) override;
    int GetParameterType(int) override { return 4; }
    int GetParameterStepCount(int) override { return 1; }
};
