// The shape position 0..15 of the signal generator, shown as a shape's name or as the mix of two
// neighbouring shapes ("70% Sine, 30% Harmonics"); such texts, and plain numbers, read back.
#pragma once

#include "gui/values/YValueNumber.h"

class YValueSignalGeneratorShape : public YValueNumber<double, double, 0, 0>
{
public:
    using YValueNumber::YValueNumber;

    // The position a shape text names: a name alone, or two neighbours each with its percent
    // (a missing percent is the rest of 100); false for any other text.
    static bool ParseShape(const YString& text, double& position);

    const YCharFilter::Interface& GetCharFilter() const override;
    YString FormatValue() const override;
    // The shape text at 15 x position, whatever the range.
    YString FormatFrom01Text(double position) const override;
    bool ParseValue(const YString& text) override;
};
