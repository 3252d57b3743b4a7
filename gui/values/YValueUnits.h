// Numeric values shown in the unit a user thinks in: a number on a grid, percent, degrees of a
// turn, decibels, panorama, milliseconds and a pitch ratio. Each stores the plain number (its
// storage texts are the number's), and reads typed text back in its unit: every text that
// FormatValue shows parses back to the value it shows.
#pragma once

#include "gui/values/YValueNumber.h"

// A real number kept on a grid of quantum: every clamp rounds to the nearest grid point (halves
// up) before the range clamp.
class YValueStepDouble : public YValueNumber<double, double, 0, 0>
{
public:
    // Step := quantum, large step := 10 quanta; a quantum above a hundredth of the range steps
    // by a hundredth and a tenth of the range instead.
    YValueStepDouble(const YLinkedValue<double>& binding, double minimum, double maximum, double quantum);
    // The loader's form: quantum 0.01 with the plain number's steps.
    YValueStepDouble(const YLinkedValue<double>& binding, double minimum, double maximum);

    // The base definition, then "step" as the quantum.
    void LoadXML(YXmlItem& element) override;
    void Clamp() override;

    double GetQuantum() const { return Quantum; }

private:
    void SetQuantum(double quantum);

    double Quantum = 0.01;
    double QuantumInverse = 100;
};

// A fraction shown as percent: 0.5 is "50.0%"; typed 25 or "25%" is 0.25.
class YValuePercents : public YValueNumber<double, double, 0, 0>
{
public:
    using YValueNumber::YValueNumber;
    const YCharFilter::Interface& GetCharFilter() const override;
    YString FormatValue() const override;
    YString FormatFrom01Text(double position) const override;
    bool ParseValue(const YString& text) override;
};

// YValuePercents over a float.
class YValuePercentsF : public YValueNumber<float, double, 0, 0>
{
public:
    using YValueNumber::YValueNumber;
    const YCharFilter::Interface& GetCharFilter() const override;
    YString FormatValue() const override;
    YString FormatFrom01Text(double position) const override;
    bool ParseValue(const YString& text) override;
};

// A fraction of a full turn shown as "90° (25.0%)"; typed degrees, or the text's percentage
// within the degrees it shows.
class YValueDegreesFrom01 : public YValueNumber<double, double, 0, 0>
{
public:
    using YValueNumber::YValueNumber;
    const YCharFilter::Interface& GetCharFilter() const override;
    YString FormatValue() const override;
    YString FormatFrom01Text(double position) const override;
    bool ParseValue(const YString& text) override;
};

// An amplitude factor shown in decibels ("-6.02 dB", "silence" for 0); typed decibels, or
// "silence" / "-inf" for 0.
class YValueVolume : public YValueNumber<double, double, 0, 0>
{
public:
    using YValueNumber::YValueNumber;
    const YCharFilter::Interface& GetCharFilter() const override;
    YString FormatValue() const override;
    YString FormatFrom01Text(double position) const override;
    bool ParseValue(const YString& text) override;
};

// A panorama -1 (left) .. 1 (right) shown as "center", "50% left" or "25% right"; typed percent,
// negative or with "left" for the left side.
class YValuePan : public YValueNumber<double, double, 0, 0>
{
public:
    using YValueNumber::YValueNumber;
    const YCharFilter::Interface& GetCharFilter() const override;
    YString FormatValue() const override;
    YString FormatFrom01Text(double position) const override;
    bool ParseValue(const YString& text) override;
};

// A time in seconds shown in milliseconds; typed milliseconds, or seconds with "s".
class YValueTimeMS : public YValueNumber<double, double, 0, 0>
{
public:
    using YValueNumber::YValueNumber;
    const YCharFilter::Interface& GetCharFilter() const override;
    YString FormatValue() const override;
    YString FormatFrom01Text(double position) const override;
    bool ParseValue(const YString& text) override;
};

// A ratio shown with its sign and two decimals ("+1.00").
class YValuePitch : public YValueNumber<double, double, 0, 0>
{
public:
    YValuePitch(const YLinkedValue<double>& binding, double minimum, double maximum);
};
