#include "dsp/resampling/YSincInterpolator.h"

#include <array>
#include <cmath>
#include <numbers>

namespace YSincInterpolator
{
namespace
{
// Kaiser-windowed sinc low-pass. The cut-off sits at about 0.83 of the input band, the window
// reaches zero 19.234375 samples out, and the gain puts the peak at the stated value; the
// integer taps of every fraction then sum to 1 within 2e-6.
constexpr double Peak = 0.8314723729548406;
constexpr double Cutoff = 1.0 / 1.2026882171630859375;
constexpr double WindowBeta = 10.08;
constexpr double WindowHalfWidth = 2462.0 / TableResolution;

// Modified Bessel function of the first kind, order 0, by its power series.
double BesselI0(double x)
{
    const double quarterSquare = x * x / 4.0;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; term > sum * 1e-17; ++k)
    {
        term *= quarterSquare / (double(k) * double(k));
        sum += term;
    }
    return sum;
}

double KaiserWindow(double distance)
{
    const double ratio = distance / WindowHalfWidth;
    if (ratio >= 1.0)
        return 0.0;
    return BesselI0(WindowBeta * std::sqrt(1.0 - ratio * ratio)) / BesselI0(WindowBeta);
}

double NormalisedSinc(double x)
{
    if (x == 0.0)
        return 1.0;
    const double angle = std::numbers::pi * x;
    return std::sin(angle) / angle;
}

using KernelTable = std::array<double, TableSize + 1>;

KernelTable BuildTable()
{
    KernelTable table{};
    for (int i = 0; i < TableSize; ++i)
    {
        const double distance = double(i) / TableResolution;
        table[i] = Peak * NormalisedSinc(Cutoff * distance) * KaiserWindow(distance);
    }
    // One zero past the end keeps the interpolation at the last entry inside the table.
    table[TableSize] = 0.0;
    return table;
}

const KernelTable& Table()
{
    static const KernelTable table = BuildTable();
    return table;
}
}

double Kernel(double distance)
{
    const double position = std::fabs(distance) * TableResolution;
    if (!(position <= TableSize - 1))
        return 0.0;
    const KernelTable& table = Table();
    const int index = int(position);
    const double fraction = position - index;
    return table[index] + fraction * (table[index + 1] - table[index]);
}

float SincInterpolate(const float* samples, double fraction)
{
    if (!(fraction > 0.0))
        fraction = 0.0;
    else if (fraction > 1.0)
        fraction = 1.0;
    const KernelTable& table = Table();
    const auto tap = [&table](int index, double between)
    { return table[index] + between * (table[index + 1] - table[index]); };

    // Samples up to the 19th lie whole samples plus the fraction away, the later ones whole
    // samples plus (1 - fraction): two fixed offsets between table entries.
    const double before = fraction * TableResolution;
    const int beforeIndex = int(before);
    const double beforeBetween = before - beforeIndex;
    const double after = (1.0 - fraction) * TableResolution;
    const int afterIndex = int(after);
    const double afterBetween = after - afterIndex;

    double sum = 0.0;
    for (int k = 0; k <= HalfTaps; ++k)
        sum += double(samples[k]) * tap((HalfTaps - k) * TableResolution + beforeIndex, beforeBetween);
    for (int k = HalfTaps + 1; k < Taps; ++k)
        sum += double(samples[k]) * tap((k - HalfTaps - 1) * TableResolution + afterIndex, afterBetween);
    return float(sum);
}
}
