#include "tools/kestranedata/YRotorResponse.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>

using namespace YKestraneModels;

namespace
{

constexpr double Pi = 3.14159265358979323846;
// Half the length of the fractional-delay kernel in taps at 44100 Hz; the same time at every
// rate, so that a path's low-pass has the same slope everywhere.
constexpr int KernelHalf = 24;
// Time over which the tail rises, and over which every frame fades out at its end, in seconds.
constexpr double TailRise = 0.0015;
constexpr double EndFade = 0.0015;
// The highest cut-off of a path's low-pass, as a fraction of the rate.
constexpr double HighestCutoff = 0.45;
// The tail is a sum of this many modes between TailLowest and the highest cut-off at 44100 Hz:
// the same signal at every rate.
constexpr int TailModes = 400;
constexpr double TailLowest = 20.0;

// One second-order section (Bristow-Johnson's formulas), run over a frame from rest.
class YBiquad
{
public:
    enum class Type
    {
        LowPass,
        HighPass,
        Peak
    };

    YBiquad(Type type, double frequency, double q, double gainDB, int rate)
    {
        const double w = 2.0 * Pi * frequency / rate;
        const double cosine = std::cos(w);
        const double alpha = std::sin(w) / (2.0 * q);
        double a0 = 1.0 + alpha;
        A1 = -2.0 * cosine;
        A2 = 1.0 - alpha;
        switch (type)
        {
            case Type::LowPass:
                B0 = B2 = (1.0 - cosine) / 2.0;
                B1 = 1.0 - cosine;
                break;
            case Type::HighPass:
                B0 = B2 = (1.0 + cosine) / 2.0;
                B1 = -(1.0 + cosine);
                break;
            case Type::Peak:
            {
                const double a = std::pow(10.0, gainDB / 40.0);
                B0 = 1.0 + alpha * a;
                B1 = -2.0 * cosine;
                B2 = 1.0 - alpha * a;
                a0 = 1.0 + alpha / a;
                A2 = 1.0 - alpha / a;
                break;
            }
        }
        B0 /= a0;
        B1 /= a0;
        B2 /= a0;
        A1 /= a0;
        A2 /= a0;
    }

    void Run(std::vector<double>& samples) const
    {
        double state1 = 0.0;
        double state2 = 0.0;
        for (double& sample : samples)
        {
            const double input = sample;
            const double output = B0 * input + state1;
            state1 = B1 * input - A1 * output + state2;
            state2 = B2 * input - A2 * output;
            sample = output;
        }
    }

private:
    double B0, B1, B2, A1, A2;
};

// The Q values of the two sections of a fourth-order Butterworth filter.
constexpr double ButterworthQ4[2] = {0.54119610014619698, 1.3065629648763766};
// Q of the second-order low-pass of the bass driver's sound through the cabinet.
constexpr double LeakQ = 0.7;

double Blackman(double x)
{
    return 0.42 + 0.5 * std::cos(Pi * x) + 0.08 * std::cos(2.0 * Pi * x);
}

double Sinc(double x)
{
    return std::abs(x) < 1e-12 ? 1.0 : std::sin(Pi * x) / (Pi * x);
}

} // namespace

YRotorResponse::YRotorResponse(const YKestraneModels::Rotor& rotor, Kind kind, int microphone, double preDelay,
                               unsigned seed)
    : Description(rotor), RotorKind(kind), MicrophoneIndex(microphone), PreDelay(preDelay), Seed(seed)
{
    // The left microphone stands at azimuth 0 (+x), the right one at azimuth pi (-x).
    MicrophoneAzimuth = microphone == 0 ? 0.0 : Pi;
    Microphone = {std::cos(MicrophoneAzimuth) * rotor.MicDistance, 0.0, rotor.MicHeight};
    NearestDistance = GetNearestDistance(rotor);
}

double YRotorResponse::GetNearestDistance(const YKestraneModels::Rotor& rotor)
{
    return std::hypot(rotor.MicDistance - rotor.Radius, rotor.MicHeight);
}

std::vector<float> YRotorResponse::Render(int rate, int frames) const
{
    const int taps = TapsAt(rate);
    std::vector<double> tail[3];
    MakeTail(rate, tail);
    const std::vector<double> leak = MakeLeak(rate);
    const double slatDelay = 2.0 * Description.SlatDepth / SpeedOfSound * rate;
    const int fadeTaps = static_cast<int>(EndFade * rate);
    const double level = static_cast<double>(rate) / BaseRate;

    std::vector<float> data(static_cast<size_t>(frames) * taps);
    std::vector<double> frame(taps);
    Path paths[PathCount];
    for (int f = 0; f < frames; f++)
    {
        const double angle = 2.0 * Pi * f / frames;
        std::fill(frame.begin(), frame.end(), 0.0);
        // Direct path and reflections, each with its slat echo.
        GetPaths(angle, paths);
        for (const Path& path : paths)
        {
            const double delay = (path.Length / SpeedOfSound - PreDelay) * rate;
            AddImpulse(frame, delay, path.Gain, path.Cutoff, rate);
            AddImpulse(frame, delay + slatDelay, path.SlatGain, path.Cutoff, rate);
        }
        // The diffuse tail: a fixed part and a part that turns with the rotor.
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        for (int n = 0; n < taps; n++)
            frame[n] += tail[0][n] + c * tail[1][n] + s * tail[2][n] + leak[n];
        // Driver band, fade at the end, level of the rate.
        FilterDriver(frame, rate);
        for (int n = 0; n < fadeTaps; n++)
            frame[taps - fadeTaps + n] *= 0.5 + 0.5 * std::cos(Pi * (n + 1) / fadeTaps);
        float* row = data.data() + static_cast<size_t>(f) * taps;
        for (int n = 0; n < taps; n++)
            row[n] = static_cast<float>(frame[n] * level);
    }
    return data;
}

void YRotorResponse::GetPaths(double angle, Path (&paths)[PathCount]) const
{
    // The mouth turns around the z axis, measured from the microphone's azimuth.
    const double azimuth = MicrophoneAzimuth + angle;
    const Vector axis{std::cos(azimuth), std::sin(azimuth), 0.0};
    const Vector mouth{Description.Radius * axis.X, Description.Radius * axis.Y, 0.0};
    paths[0] = MakePath(mouth, axis, 1.0);
    // First-order image sources: mouth and axis mirrored in the far side wall, the front, the
    // back, the top and the floor. The side wall facing the microphone is the louvre the sound
    // leaves through; it reflects nothing towards the microphone.
    const double farSide = Microphone.X > 0.0 ? -Description.HalfWidth : Description.HalfWidth;
    paths[1] =
        MakePath({2.0 * farSide - mouth.X, mouth.Y, mouth.Z}, {-axis.X, axis.Y, axis.Z}, Description.Reflection[0]);
    paths[2] = MakePath({mouth.X, 2.0 * Description.HalfDepth - mouth.Y, mouth.Z}, {axis.X, -axis.Y, axis.Z},
                        Description.Reflection[1]);
    paths[3] = MakePath({mouth.X, -2.0 * Description.HalfDepth - mouth.Y, mouth.Z}, {axis.X, -axis.Y, axis.Z},
                        Description.Reflection[2]);
    paths[4] = MakePath({mouth.X, mouth.Y, 2.0 * Description.Top - mouth.Z}, {axis.X, axis.Y, -axis.Z},
                        Description.Reflection[3]);
    paths[5] = MakePath({mouth.X, mouth.Y, -2.0 * Description.Bottom - mouth.Z}, {axis.X, axis.Y, -axis.Z},
                        Description.Reflection[4]);
}

YRotorResponse::Path YRotorResponse::MakePath(const Vector& position, const Vector& axis, double reflection) const
{
    const Vector way{Microphone.X - position.X, Microphone.Y - position.Y, Microphone.Z - position.Z};
    const double length = std::sqrt(way.X * way.X + way.Y * way.Y + way.Z * way.Z);
    // Directivity and beaming of the mouth.
    const double facing = (1.0 + (axis.X * way.X + axis.Y * way.Y + axis.Z * way.Z) / length) / 2.0;
    const double directivity = Description.Rear + (1.0 - Description.Rear) * std::pow(facing, Description.Beam);
    const double cutoff = Description.CutoffRear + (Description.CutoffAxis - Description.CutoffRear) * facing * facing;
    // Louvres on the microphone's side: incidence measured from the side wall's normal.
    const double incidence = way.X / length;
    const double cosine2 = incidence * incidence;
    const double louvre = Description.LouvreOpen + (1.0 - Description.LouvreOpen) * cosine2;
    // Spherical spreading relative to the nearest direct path.
    const double spreading = NearestDistance / length;
    const double gain = reflection * directivity * louvre * spreading;
    return {length, gain, cutoff, gain * Description.SlatEcho * (0.5 + (1.0 - cosine2))};
}

void YRotorResponse::AddImpulse(std::vector<double>& frame, double delay, double gain, double cutoff, int rate)
{
    const double band = 2.0 * std::min(cutoff, HighestCutoff * rate) / rate;
    const double half = static_cast<double>(KernelHalf) * rate / BaseRate;
    const int first = std::max(0, static_cast<int>(std::ceil(delay - half)));
    const int last = std::min(static_cast<int>(frame.size()) - 1, static_cast<int>(std::floor(delay + half)));
    if (first > last)
        return;
    std::vector<double> kernel(last - first + 1);
    double sum = 0.0;
    for (int n = first; n <= last; n++)
    {
        const double x = n - delay;
        kernel[n - first] = band * Sinc(band * x) * Blackman(x / half);
        sum += kernel[n - first];
    }
    for (int n = first; n <= last; n++)
        frame[n] += gain * kernel[n - first] / sum;
}

void YRotorResponse::MakeTail(int rate, std::vector<double> (&tail)[3]) const
{
    const int taps = TapsAt(rate);
    const double start = LeadTime + Description.TailStart;
    const double weights[3] = {1.0, Description.TailSpread, Description.TailSpread};
    // The tail is a signal, not a sum of impulses whose taps sum to 1: at other rates it takes
    // the factor 44100 / rate, so that the level factor of Render gives it the same samples.
    const double scale =
        Description.TailLevel / std::sqrt(1.0 + Description.TailSpread * Description.TailSpread) * BaseRate / rate;
    for (int k = 0; k < 3; k++)
    {
        // Random modes, evenly dense over the band: frequency, phase and the one-pole colour.
        // The fixed part is the cabinet's own and the same at both microphones; the turning parts
        // differ between them.
        std::mt19937 random(k == 0 ? Seed * 3 : Seed * 3 + k + 1000 * MicrophoneIndex);
        const auto uniform = [&random] { return random() / 4294967296.0; };
        double frequencies[TailModes];
        double phases[TailModes];
        double amplitudes[TailModes];
        double power = 0.0;
        for (int m = 0; m < TailModes; m++)
        {
            frequencies[m] = TailLowest + (HighestCutoff * BaseRate - TailLowest) * uniform();
            phases[m] = 2.0 * Pi * uniform();
            amplitudes[m] = 1.0 / std::hypot(1.0, frequencies[m] / Description.TailCutoff);
            power += amplitudes[m] * amplitudes[m] / 2.0;
        }
        // The modes at the rate, scaled to unit power and enveloped.
        tail[k].assign(taps, 0.0);
        for (int m = 0; m < TailModes; m++)
        {
            const std::complex<double> step = std::polar(1.0, 2.0 * Pi * frequencies[m] / rate);
            std::complex<double> phasor = std::polar(amplitudes[m] / std::sqrt(power), phases[m]);
            for (int n = 0; n < taps; n++, phasor *= step)
                tail[k][n] += phasor.real();
        }
        for (int n = 0; n < taps; n++)
        {
            const double t = static_cast<double>(n) / rate - start;
            const double rise = t < 0.0 ? 0.0 : t < TailRise ? 0.5 - 0.5 * std::cos(Pi * t / TailRise) : 1.0;
            tail[k][n] *= rise * std::exp(-6.907755278982137 * t / Description.TailDecay) * weights[k] * scale;
        }
    }
}

void YRotorResponse::FilterDriver(std::vector<double>& frame, int rate) const
{
    const bool horn = RotorKind == Kind::Horn;
    const YBiquad::Type crossover = horn ? YBiquad::Type::HighPass : YBiquad::Type::LowPass;
    const YBiquad::Type edge = horn ? YBiquad::Type::LowPass : YBiquad::Type::HighPass;
    YBiquad(crossover, Description.Crossover, ButterworthQ4[0], 0.0, rate).Run(frame);
    YBiquad(crossover, Description.Crossover, ButterworthQ4[1], 0.0, rate).Run(frame);
    YBiquad(edge, Description.BandEdge, Description.BandEdgeQ, 0.0, rate).Run(frame);
    YBiquad(YBiquad::Type::Peak, Description.Colour.Frequency, Description.Colour.Q, Description.Colour.GainDB, rate)
        .Run(frame);
}

std::vector<double> YRotorResponse::MakeLeak(int rate) const
{
    std::vector<double> leak(TapsAt(rate), 0.0);
    if (Description.Leak <= 0.0)
        return leak;
    // From the axis at the rotor plane; the same for every frame and both microphones.
    const double length = std::hypot(Description.MicDistance, Description.MicHeight);
    const double delay = (length / SpeedOfSound - PreDelay) * rate;
    AddImpulse(leak, delay, Description.Leak * NearestDistance / length, HighestCutoff * rate, rate);
    YBiquad(YBiquad::Type::LowPass, Description.LeakCutoff, LeakQ, 0.0, rate).Run(leak);
    return leak;
}
