// Frequency values: in hertz on a logarithmic position scale, as the logarithm of hertz, and in
// hertz on a linear scale. All show "440 Hz", "5.00 Hz" or "12.0 kHz" and read typed hertz,
// or kilohertz when "k" follows the number.
#pragma once

#include "gui/values/YValueNumber.h"

// A frequency in hertz whose positions (and steps) run on a logarithmic scale; accelerated steps
// stay linear in hertz.
class YValueFrequency : public YValueNumber<double, double, 0, 1>
{
public:
    // Step 1 Hz, large step 100 Hz; a range narrower than 100 Hz steps by a hundredth of it
    // and ten hundredths.
    YValueFrequency(const YLinkedValue<double>& binding, double minimum, double maximum);

    // The base definition, then the logarithms of the new range.
    void LoadXML(YXmlItem& element) override;
    const YCharFilter::Interface& GetCharFilter() const override;
    YString FormatValue() const override;
    YString FormatFrom01Text(double position) const override;
    bool ParseValue(const YString& text) override;
    // The logarithmic position, not limited to 0..1; 1 for a range of one frequency.
    double Get01() const override;
    bool Set01(double position) override;
    // The piano strip that turns a clicked key into its frequency.
    void ExtendEditDialog(YEditTextDialog& dialog) override;

private:
    void ComputeLogRange();

    double LogMinimum;
    double LogMaximum;
};

// The decimal logarithm of a frequency in hertz; range and steps are logarithms too. A typed
// frequency of 0 Hz or less is refused.
class YValueFrequencyLog : public YValueNumber<double, double, 0, 0>
{
public:
    using YValueNumber::YValueNumber;
    const YCharFilter::Interface& GetCharFilter() const override;
    YString FormatValue() const override;
    YString FormatFrom01Text(double position) const override;
    bool ParseValue(const YString& text) override;
    void ExtendEditDialog(YEditTextDialog& dialog) override;
};

// A frequency in hertz on a linear position scale; its position texts use the pattern.
class YValueFrequencyLinear : public YValueNumber<double, double, 0, 0>
{
public:
    using YValueNumber::YValueNumber;
    const YCharFilter::Interface& GetCharFilter() const override;
    YString FormatValue() const override;
    // A text that starts with a number reads in hertz (kilohertz with "k"); any other text
    // through the pattern.
    bool ParseValue(const YString& text) override;
    void ExtendEditDialog(YEditTextDialog& dialog) override;
};

// Adds the piano strip to a frequency value's text-entry dialog when the range (in hertz) reaches
// into 20 Hz .. 20 kHz.
void YAddFrequencyPiano(YEditTextDialog& dialog, double minimum, double maximum);
