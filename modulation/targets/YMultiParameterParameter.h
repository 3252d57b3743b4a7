// The target link of a multiparameter: a modulator's link with the table of bank values and the
// switch that interpolates between neighbouring banks.
#pragma once

#include "modulation/targets/YLFOParameter.h"

class YMultiParameterParameter : public YLFOParameter
{
public:
    static constexpr int BankCapacity = 33;

    YMultiParameterParameter();

    // The link and its banks.
    void CopyFrom(const YMultiParameterParameter& other);

    double Banks[BankCapacity];
    bool Interpolate = true;
};
