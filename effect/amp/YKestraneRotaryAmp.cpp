/*
 * Processes one channel's block in pieces that fit the scratch. With oversampling, each piece is
 * zero-stuffed to eight times its length, low-passed, shaped, low-passed again and decimated;
 * without it, the piece is shaped in place in the output. The compensation gain, the DC blocker
 * and a tiny anti-denormal offset follow. SetParameters derives the mix, the harmonic weights and
 * the gain the shaping reads, and Setup designs the filters for the rate before processing.
 */
#include "effect/amp/YKestraneRotaryAmp.h"

#include "dsp/filters/YFFTFIRFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void YKestraneRotaryAmp::Channel::Reset()
{
    for (YAudioFilters::IIRState& state : States)
        state.Free();
}

YKestraneRotaryAmp::YKestraneRotaryAmp()
{
    // This is the same curve SetParameters chooses for Vintage1, the default type.
    Curve.Set(5, 0);
}

void YKestraneRotaryAmp::Setup(double sampleRate)
{
    SampleRate = sampleRate;
    DCBlocker.SetButterworth(YAudioFilters::HighPass, 2, 20.0, sampleRate);
    // Designed at the oversampled rate, so that its cutoff at 20000 Hz or the original Nyquist
    // attenuates the images of the zero stuffing and the shaper's products above that band before
    // decimation.
    LowPass.SetButterworth(YAudioFilters::LowPass, LowPassSections, std::min(20000.0, sampleRate / 2),
                           OversamplingFactor * sampleRate);
}

void YKestraneRotaryAmp::Reserve(int frames)
{
    // Reserve only grows the scratch, so a later call for fewer frames keeps the larger one.
    if (ScratchCount < OversamplingFactor * frames)
    {
        // Left uninitialised: the upsampling writes every element a piece uses before it is read.
        Scratch = std::make_unique_for_overwrite<float[]>(std::size_t(OversamplingFactor) * std::size_t(frames));
        ScratchCount = OversamplingFactor * frames;
    }
}

void YKestraneRotaryAmp::SetParameters(int type, bool oversampling, double drive, double character)
{
    AmpType = type;
    Oversampling = oversampling;
    Curve.Set(type == Vintage1 ? 5 : 6, 0);
    // A drive of 0.5 gives d = 0.25: a quarter shaped signal and three quarters dry.
    const double d = drive * drive;
    const double c = character;
    Wet = d;
    Dry = 1 - d;
    Even = 2 * c + 1;
    Harmonics[0] = 1;
    Harmonics[1] = 1;
    Harmonics[2] = 0;
    Harmonics[3] = -d * c;
    Harmonics[4] = 0;
    Harmonics[5] = type == Modern ? 1.2 * d : d;
    // The level the shaping adds, in dB, fitted over the drive.
    const double p = ((17.5264136643 * d - 46.6135516388) * d + 47.040933354) * d + 0.0649834137338;
    const double q = (-0.00296672684567 * d + 0.036371507976) * d + 1.07280905924;
    // At d = 0, p is about 0.065, giving a gain near 0.99. At d = 1 and c = 0, p is about 18.0,
    // giving a gain near 0.126.
    CompensationGain = float(std::pow(10.0, -0.05 * p * (q * c + 1 - c)));
}

double YKestraneRotaryAmp::Shape(double x) const
{
    const double a = std::fabs(x);
    const double s = a >= 1 ? 1.0 : Curve.Shape(a) * Curve.GetNormalisingGain();
    return x < 0 ? -s : s;
}

void YKestraneRotaryAmp::Process(Channel& channel, const float* input, float* output, int count)
{
    // Blocks longer than the scratch are processed in pieces that fit it; without a reserved
    // scratch it is made for this block.
    if (Oversampling && ScratchCount < OversamplingFactor)
        Reserve(count);
    const int piece = Oversampling ? ScratchCount / OversamplingFactor : count;
    for (int done = 0; done < count;)
    {
        const int n = std::min(piece, count - done);
        ProcessPiece(channel, input + done, output + done, n);
        done += n;
    }
}

void YKestraneRotaryAmp::ProcessPiece(Channel& channel, const float* input, float* output, int count)
{
    float* work = output;
    int m = count;
    if (Oversampling)
    {
        m = OversamplingFactor * count;
        work = Scratch.get();
        UpsampleZeroStuffing(input, count, work, OversamplingFactor);
        // States 2-11: the interpolation low-pass that fills in the stuffed zeros.
        YAudioFilters::FilterBlock(LowPass, channel.States + 2, work, work, m);
    }
    else if (input != output)
    {
        // memmove, because the two buffers may overlap.
        std::memmove(output, input, sizeof(float) * size_t(count));
    }

    ShapeBlock(work, m);

    if (Oversampling)
    {
        YAudioFilters::FilterBlock(LowPass, channel.States + 12, work, work, m);
        for (int i = 0; i < count; ++i)
            output[i] = work[OversamplingFactor * i];
    }
    for (int i = 0; i < count; ++i)
        output[i] *= CompensationGain;
    YAudioFilters::FilterBlock(DCBlocker, channel.States, output, output, count);
    for (int i = 0; i < count; ++i)
        output[i] += YAudioFilters::AntiDenormalFloat;
}

void YKestraneRotaryAmp::ShapeBlock(float* work, int count) const
{
    Saturate(work, count);
    AddHarmonics(work, count);
    if (AmpType == Modern)
        for (int i = 0; i < count; ++i)
            work[i] = std::clamp(work[i], -1.0f, 1.0f);
}

// x := x (1 - d) + ((s - x)^2 (2c + 1) + s) d with s the shaped x: the squared difference
// brings even harmonics.
void YKestraneRotaryAmp::Saturate(float* work, int count) const
{
    for (int i = 0; i < count; ++i)
    {
        const double x = work[i];
        const double s = Shape(x);
        const double difference = s - x;
        work[i] = float(x * Dry + (difference * difference * Even + s) * Wet);
    }
}

// Chebyshev polynomials of the input weighted per harmonic; the even ones offset to be 0 at 0.
void YKestraneRotaryAmp::AddHarmonics(float* work, int count) const
{
    // The highest order with a weight above 1e-8 bounds the recurrence. A value of 0 mutes the
    // output, and 1 leaves a plain gain without clamping.
    int highest = 0;
    for (int i = 1; i <= 5; ++i)
        if (std::fabs(Harmonics[i]) > 1e-8)
            highest = i;
    const double gain = Harmonics[0];
    for (int i = 0; i < count; ++i)
    {
        if (highest == 0)
        {
            work[i] = 0;
            continue;
        }
        const double x = work[i] * gain;
        if (highest == 1)
        {
            work[i] = float(x * Harmonics[1]);
            continue;
        }
        // The Chebyshev terms use x clamped to -1 .. 1, where each stays within -1 .. 1; the
        // first-order term keeps the unclamped x.
        const double u = std::clamp(x, -1.0, 1.0);
        double previous = u;            // T1
        double current = 2 * u * u - 1; // T2
        double sum = Harmonics[1] * x + Harmonics[2] * (current + 1);
        for (int k = 3; k <= highest; ++k)
        {
            const double next = 2 * u * current - previous;
            previous = current;
            current = next;
            // T_k(0) is 0 for odd k and alternates -1, 1 for even k.
            const double atZero = k % 2 ? 0.0 : (k % 4 ? -1.0 : 1.0);
            // With x = 0.5 the terms are T2 -0.5, T3 -1, T4 -0.5 and T5 0.5. With weights 1, 1, 0,
            // -0.25, 0, 0.25 the sum is 0.5 + 0.25 + 0.125 = 0.875.
            sum += Harmonics[k] * (current - atZero);
        }
        work[i] = float(sum);
    }
}
