// The value a multiparameter's knob or bar edits: its "Value", 0 to 1, shown as the multiparameter
// shows it (percents, a bank number or the first target's text) and read back the same way, so a
// typed "75" on a bar of percents is 75 %. A text that is none of its values is refused with a
// YException that names it ("\"abc\" is not a value of Width."). Main thread only.
#pragma once

#include "gui/values/YValueNumber.h"

class YMultiParameter;

class YMultiParameterValue : public YValueNumber<double, double, 0, 0>
{
public:
    YMultiParameterValue(double* storage, YMultiParameter& multi);

    YString FormatValue() const override;
    // Any character: the texts a multiparameter shows hold letters and units.
    const YCharFilter::Interface& GetCharFilter() const override;
    bool ParseValue(const YString& text) override;

private:
    YMultiParameter& Multi;
};
