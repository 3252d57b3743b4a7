/*
 * Set chooses one curve as a member-function pointer and folds the drive into inputGain and
 * outputGain, so Shape is a single indirect call with no branch on the type. The drive scales the
 * input by 1 / (1 − amount) and the output by 1 − amount, and each curve then adds its own
 * factors. The normalising gain is computed last, from the chosen curve itself.
 */
#include "foundation/math/YShaper.h"

#include <cmath>
#include <numbers>

YShaper::YShaper()
{
    // Starts as the line at amount 0, whose normalising gain is 1 / (1 + 0) = 1.
    Set(-1, 0);
}

void YShaper::Set(int32_t type, double amount)
{
    constexpr double pi = std::numbers::pi;
    this->amount = amount;
    const double d = 1 - amount;
    // At amount 1 the drive would divide by zero, so inputGain stays 1 and outputGain becomes 0.
    inputGain = amount != 1 ? 1 / d : 1;
    outputGain = d;
    switch (type)
    {
        case 0:
            curve = &YShaper::Sine;
            inputGain *= pi / 2;
            outputGain *= 2 / pi;
            break;
        case 1:
            curve = &YShaper::SoftPolynomial;
            inputGain *= 1.1941918983186133;
            outputGain = d * 0.837386354243376;
            break;
        case 2:
            curve = &YShaper::Parabola;
            outputGain = 0.5 * d;
            break;
        case 3: curve = &YShaper::Reciprocal; break;
        case 4:
            curve = &YShaper::HyperbolicTangent;
            inputGain *= pi;
            outputGain *= 1 / pi;
            break;
        case 5:
            curve = &YShaper::RationalTangent;
            inputGain *= 3;
            outputGain *= 1.0 / 3;
            break;
        case 6:
            curve = &YShaper::ArcTangent;
            inputGain *= 2 * pi;
            outputGain *= 1 / (2 * pi);
            break;
        default: curve = &YShaper::Line; break;
    }
    // Example, sine at amount 0.5: inputGain = 2·π/2 = π and outputGain = 0.5·2/π = 1/π. Then
    // Shape(0.5) = sin(π/2)/π ≈ 0.318, so normalisingGain = 1 / (0.318 + 0.5) ≈ 1.22.
    normalisingGain = 1 / (Shape(d) + amount);
}

double YShaper::Sine(double x) const
{
    return std::sin(x * inputGain) * outputGain;
}

double YShaper::SoftPolynomial(double x) const
{
    const double t = x * inputGain;
    return (t - 0.15 * t * t - 0.15 * t * t * t) * outputGain;
}

double YShaper::Parabola(double x) const
{
    const double t = x * inputGain - 1;
    return (1 - t * t) * outputGain;
}

double YShaper::Reciprocal(double x) const
{
    const double t = x * inputGain;
    return x / (t * t + 1);
}

double YShaper::HyperbolicTangent(double x) const
{
    return std::tanh(x * inputGain) * outputGain;
}

double YShaper::RationalTangent(double x) const
{
    const double t = x * inputGain;
    return t * (t * t + 27) / (9 * t * t + 27) * outputGain;
}

double YShaper::ArcTangent(double x) const
{
    return std::atan(x * inputGain) * outputGain;
}

double YShaper::Line(double x) const
{
    return x;
}
