// A window function of any length in one of nine shapes, with its sum and energy. The FFT
// analysers window their frames with it and the FIR design tapers its kernels with it. The
// window owns its values.
#pragma once

#include "foundation/containers/YArray.h"

#include <cstdint>

enum YSignalWindowType : std::int32_t
{
    YSignalWindowRectangular = 0,
    YSignalWindowHamming = 1, // 0.53836 - 0.46164 cos(2 pi i / (L-1))
    YSignalWindowHann = 2,
    YSignalWindowBlackman = 3,
    YSignalWindowSine = 4, // sin(pi i / (L-1))
    YSignalWindowSinc = 5, // sin(x) / x, x from -1 to 1
    YSignalWindowBartlett = 6,
    YSignalWindowGaussian = 7, // exp(-0.5 ((i - c) / (0.4 c))^2), c = (L-1) / 2
    YSignalWindowKaiser = 8,   // I0(beta sqrt(1 - (2 (i - L/2) / L)^2)) / I0(beta)
};

class YSignalWindow
{
public:
    // Fills the window with length values of the type and computes sum and energy. A window of
    // length 1 is the single value 1. A type outside 0 .. 8 throws "Unknown signal window type."
    // after the values have been resized.
    void Generate(int length, int type);

    const float* GetValues() const { return Values.GetItems(); }
    int GetType() const { return Type; }
    int GetLength() const { return Length; }
    float GetSum() const { return Sum; }
    float GetEnergy() const { return Energy; }
    // The Kaiser parameter A in dB; beta = 0.1102 (A - 8.7) for A >= 20, else 0.
    double GetAttenuation() const { return Attenuation; }
    void SetAttenuation(double attenuation) { Attenuation = attenuation; }

    static double KaiserBeta(double attenuation);
    // The modified Bessel function I0 as the window sums it: the series of squared terms
    // t(k) = t(k-1) (x/2) / k, stopped after the first term whose square is below 1e-8 times the
    // sum, or after term 25.
    static double BesselI0(double x);

private:
    // The values of a window of length 2 or more.
    static void Fill(float* w, int length, int type, double attenuation);

    YArray<float> Values;
    std::int32_t Type = YSignalWindowHann;
    std::int32_t Length = 0;
    float Sum = 0;
    float Energy = 0;
    double Attenuation = 170;
};
