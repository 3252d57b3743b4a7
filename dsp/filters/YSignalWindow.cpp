/*
 * Generate checks the type and then fills Values with the chosen shape through Fill. Hann windows
 * are first looked up in a process-wide cache of the last four lengths and added to it after
 * filling. Generate ends by computing Sum and Energy. KaiserBeta and BesselI0 supply the Kaiser
 * shape from Attenuation. The cache is the only shared state, and it is used under its mutex.
 */
#include "dsp/filters/YSignalWindow.h"

#include "dsp/kernels/YVectorOps.h"
#include "foundation/core/YException.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

namespace
{
// The Hann windows made lately in the process, which every analyser of an instance makes at its
// length: the next ones copy them instead of taking a cosine per value.
struct HannWindowCache
{
    // When the cache is full, the oldest window is dropped to make room.
    static constexpr std::size_t Lengths = 4;
    std::mutex Lock;
    std::vector<std::vector<float>> Windows; // guarded by Lock; the latest last

    bool Find(float* w, int length)
    {
        // Analysers on different threads may look up and add windows at the same time.
        std::lock_guard<std::mutex> hold(Lock);
        for (const std::vector<float>& window : Windows)
            if (window.size() == std::size_t(length))
            {
                // The found window has exactly length values, so the copy fills w completely.
                std::copy(window.begin(), window.end(), w);
                return true;
            }
        return false;
    }

    void Keep(const float* w, int length)
    {
        std::lock_guard<std::mutex> hold(Lock);
        if (Windows.size() == Lengths)
            Windows.erase(Windows.begin());
        Windows.emplace_back(w, w + length);
    }
};

HannWindowCache& GetHannWindowCache()
{
    // A function-local static is initialised once, even when several threads call.
    static HannWindowCache cache;
    return cache;
}
}

double YSignalWindow::KaiserBeta(double attenuation)
{
    // The default attenuation of 170 dB gives beta = 0.1102 × 161.3 ≈ 17.78; below 20 dB beta is
    // 0, and since I0(0) = 1 the window is all ones.
    return attenuation >= 20 ? 0.1102 * (attenuation - 8.7) : 0.0;
}

double YSignalWindow::BesselI0(double x)
{
    // Sums (x/2)^(2k) / (k!)^2, starting from the k = 0 term 1.
    double sum = 1, term = 1;
    for (int k = 1; k <= 25; ++k)
    {
        term *= (x / 2) / k;
        const double square = term * term;
        sum += square;
        if (square < 1e-8 * sum)
            break;
    }
    return sum;
}

void YSignalWindow::Generate(int length, int type)
{
    if (length < 0)
        length = 0;
    Type = type;
    Length = length;
    // Type and Length already hold the rejected arguments when the exception leaves.
    if (type < YSignalWindowRectangular || type > YSignalWindowKaiser)
    {
        Values.SetCount(length);
        throw YException("Unknown signal window type.", YErrorBadArgument);
    }
    // Every branch below writes all length values, so they need no initialising.
    Values.SetCountForOverwrite(length);
    float* w = Values.GetItems();
    // Fill divides by length − 1, so the single point is set here.
    if (length == 1)
        w[0] = 1; // every shape is 1 at a single point
    else if (type != YSignalWindowHann)
        Fill(w, length, type, Attenuation);
    else if (!GetHannWindowCache().Find(w, length))
    {
        Fill(w, length, type, Attenuation);
        GetHannWindowCache().Keep(w, length);
    }
    // Energy is the sum of squares.
    Sum = YVectorOps::Sum(w, length);
    Energy = YVectorOps::Dot(w, w, length);
}

void YSignalWindow::Fill(float* w, int length, int type, double attenuation)
{
    const double pi = std::numbers::pi;
    // The values run from i = 0 to i = length − 1, so the symmetric shapes reach the same value at
    // both ends.
    const double last = double(length - 1);
    switch (type)
    {
        case YSignalWindowRectangular: YVectorOps::Set(1.0f, w, length); break;
        case YSignalWindowHamming:
            for (int i = 0; i < length; ++i)
                w[i] = float(0.53836 - 0.46164 * std::cos(2 * pi * i / last));
            break;
        case YSignalWindowHann:
            // Starts from ones for WinHann to shape in place.
            YVectorOps::Set(1.0f, w, length);
            YVectorOps::WinHann(w, length);
            break;
        case YSignalWindowBlackman:
            YVectorOps::Set(1.0f, w, length);
            YVectorOps::WinBlackman(w, length);
            break;
        case YSignalWindowSine:
            for (int i = 0; i < length; ++i)
                w[i] = float(std::sin(pi * i / last));
            break;
        case YSignalWindowSinc:
            for (int i = 0; i < length; ++i)
            {
                // x runs from −1 to 1, so the ends are sin(1) ≈ 0.841, a gentle taper; the 1e-20
                // test gives the centre value of an odd length as 1.
                const double x = 2 * i / last - 1;
                w[i] = std::fabs(x) < 1e-20 ? 1.0f : float(std::sin(x) / x);
            }
            break;
        case YSignalWindowBartlett:
            YVectorOps::Set(1.0f, w, length);
            YVectorOps::WinBartlett(w, length);
            break;
        case YSignalWindowGaussian:
        {
            // The spread is 0.4 c, so the ends, 2.5 spreads out, are exp(−3.125) ≈ 0.044.
            const double c = (length - 1) / 2.0;
            for (int i = 0; i < length; ++i)
            {
                const double r = (i - c) / (0.4 * c);
                w[i] = float(std::exp(-0.5 * r * r));
            }
            break;
        }
        case YSignalWindowKaiser:
        {
            const double beta = KaiserBeta(attenuation);
            const double scale = 1 / BesselI0(beta);
            // r runs from −1 at i = 0 upwards; max keeps the square root real at the edge.
            const double centre = length / 2.0;
            for (int i = 0; i < length; ++i)
            {
                const double r = 2 * (i - centre) / length;
                w[i] = float(BesselI0(beta * std::sqrt(std::max(0.0, 1 - r * r))) * scale);
            }
            break;
        }
    }
}
