// A saturation curve chosen by type (0 sine, 1 soft polynomial, 2 parabola, 3 x / (x² + 1),
// 4 tanh, 5 rational tanh, 6 atan) with an amount that sets its drive; the owner reads the
// normalising gain that brings the curve's output back to unity at the input 1 − amount.
#pragma once

#include <cstdint>

class YShaper
{
public:
    YShaper();

    // Types outside 0-6 give the straight line y = x.
    void Set(int32_t type, double amount);
    double Shape(double x) const { return (this->*curve)(x); }

    double GetAmount() const { return amount; }
    double GetNormalisingGain() const { return normalisingGain; }

private:
    double Sine(double x) const;
    double SoftPolynomial(double x) const;
    double Parabola(double x) const;
    double Reciprocal(double x) const;
    double HyperbolicTangent(double x) const;
    double RationalTangent(double x) const;
    double ArcTangent(double x) const;
    double Line(double x) const;

    double amount = 0;
    double normalisingGain = 1;
    double inputGain = 1;
    double outputGain = 1;
    double (YShaper::*curve)(double) const = &YShaper::Line;
};
