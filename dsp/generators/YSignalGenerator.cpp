/*
 * Compute builds one period of N values into Table under Lock. In harmonics mode this is an
 * inverse FFT of Magnitudes and Phases; otherwise two base shapes are morphed, the envelope, step
 * sequence and custom sample are mixed in, and the operations, normalisation and amplitude curve
 * follow. A new generator shares one default table until its first Compute gives it a copy through
 * MakeOwnTable. Settings that host threads read without the lock are written by whole-value atomic
 * stores, and ApplyPendingChanges turns the pending flags into a recompute. After each table,
 * FinishTable clears the listener flags and appends two guard values; ComputeSpectrum caches the
 * magnitude spectrum until the next table.
 */
#include "dsp/generators/YSignalGenerator.h"

#include "dsp/envelopes/YEnvelopeComputer.h"
#include "dsp/generators/YSignalGeneratorShapes.h"
#include "dsp/kernels/YVectorOps.h"
#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "foundation/math/YInterpolators.h"
#include "foundation/threads/YLockGuard.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <numbers>

namespace
{
// The settings that the host's threads read without the lock (the automation of the shape,
// steps, transformations and harmonics) are written whole.
template <class T>
void StoreWhole(T& to, T value)
{
    // A relaxed atomic store rules out a torn value but orders nothing against other stores.
    std::atomic_ref<T>(to).store(value, std::memory_order_relaxed);
}

template <class T, size_t N>
void StoreWhole(T (&to)[N], const T (&from)[N])
{
    // Each element is stored separately, so a reader may see a mix of old and new elements.
    for (size_t i = 0; i < N; ++i)
        StoreWhole(to[i], from[i]);
}

template <class T, size_t N>
void FillWhole(T (&to)[N], T value)
{
    for (T& item : to)
        StoreWhole(item, value);
}

constexpr int N = YSignalGenerator::TableSize;
constexpr double Pi = std::numbers::pi;

// The period read at a position (modulo N), interpolated towards the next sample.
float ReadAt(const float* table, double position)
{
    // Negative positions work too: −0.5 gives i = N − 1, next 0 and fraction 0.5, halfway from the
    // last value to the first.
    const double whole = std::floor(position);
    const double fraction = position - whole;
    int i = int(std::fmod(whole, double(N)));
    if (i < 0)
        i += N;
    // The last sample interpolates towards the first, because the table is one period.
    const int next = i + 1 == N ? 0 : i + 1;
    return float(table[i] + fraction * (table[next] - table[i]));
}

// Resamples n values onto m values, first and last kept.
void Stretch(const float* source, int n, float* target, int m)
{
    if (m <= 0)
        return;
    // With one source value or one target slot there is nothing to interpolate.
    if (m == 1 || n == 1)
    {
        YVectorOps::Set(source[0], target, m);
        return;
    }
    // n 3 onto m 5 gives step 0.5; at j 4 the position is 2, i is held at 1 and the fraction 1
    // yields source[2], so the last value is kept.
    const double step = double(n - 1) / (m - 1);
    for (int j = 0; j < m; j++)
    {
        const double position = j * step;
        const int i = std::min(int(position), n - 2);
        target[j] = float(source[i] + (position - i) * (source[i + 1] - source[i]));
    }
}

// The peak absolute value: min −0.8 and max 0.5 give 0.8.
float LargestMagnitude(const float* values, int n)
{
    float low, high;
    YVectorOps::MinMax(values, n, low, high);
    return std::max(-low, high);
}

// One draw of the harmonics generator's own 64-bit process: u in [0, 1).
double Draw(uint64_t& state)
{
    state = state * 214013u + 2531011u;
    // Dividing by 2^64 maps the whole 64-bit state onto [0, 1).
    return double(state) / 18446744073709551616.0;
}

double Jitter(double value, double amount, double low, double high)
{
    // Moves value by a random offset scaled by amount and keeps it within low .. high.
    return std::clamp(value + (YRandomState::Draw() - 16383) / 16384.0 * amount, low, high);
}

// U when a first draw is at most 0.5, else the fallback.
double MaybeDraw(double fallback)
{
    // If the first draw is above 0.5 the setting gets the fallback, which is 0 at every call here.
    if (YRandomState::DrawFraction() <= 0.5)
        return YRandomState::DrawFraction();
    return fallback;
}

long RoundHalfUp(double v)
{
    // Halves round up: 2.5 gives 3 and −2.5 gives −2.
    return long(std::floor(v + 0.5));
}

// A weight per pitch class, indexed by a harmonic's nearest semitone above the fundamental modulo
// 12.
const double Consonance[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};
} // namespace

YSignalGenerator::Operations::Operations() : Transform(0, 1, 0, 1), AmplitudeTransform(-1, 1, -1, 1)
{
    Transform.AddPoints(0, 1);
    AmplitudeTransform.AddPoints(-1, 1);
}

void YSignalGenerator::Operations::Reset()
{
    for (double* value : {&Phase, &Skew, &FullSkew, &Halve})
        StoreWhole(*value, 0.0);
    FillWhole(HarmonicLevels, 0.0);
    FillWhole(HarmonicPhases, 0.0);
    Fundamental = 1;
    TransformEnable = AmplitudeTransformEnable = 0;
}

void YSignalGenerator::HarmonicsGenerator::Reset()
{
    // Restores every generator setting to its default but keeps the seed, so the same random
    // process follows.
    const uint64_t seed = Seed;
    *this = HarmonicsGenerator();
    Seed = seed;
}

YSignalGenerator::YSignalGenerator() : YSignalGenerator(ScratchCopy{})
{
    // Each generator draws its own seed, so their generated harmonics differ.
    Generator.Seed = YRandomState::NextWide();
    // What Reset computes from the settings of a new generator, shared.
    ResetSettings();
    // The default table is what Reset computes for these same settings, so sharing it is the same
    // as computing it.
    Table = GetDefaultTable();
}

float* YSignalGenerator::GetDefaultTable()
{
    // Built once by a scratch generator whose own table is moved out; the static keeps it for the
    // rest of the process.
    static const std::unique_ptr<float[]> table = []
    {
        YSignalGenerator generator{ScratchCopy{}};
        generator.Reset();
        return std::move(generator.OwnTable);
    }();
    return table.get();
}

void YSignalGenerator::MakeOwnTable()
{
    // A generator that already owns a table writes into it.
    if (OwnTable)
        return;
    // N values plus the two guard values FinishTable writes.
    OwnTable = std::make_unique<float[]>(size_t(TableSize + 2));
    // A generator that was sharing keeps showing the same period until its next table replaces it.
    if (Table != nullptr)
        std::copy(Table, Table + TableSize + 2, OwnTable.get());
    Table = OwnTable.get();
}

// Sets up the default envelope (ends fixed in level, points at 0.25 and 0.75), steps alternating 1
// and −1, a smoother of width 1 and the preset binding; the default table's scratch generator gets
// only this.
YSignalGenerator::YSignalGenerator(ScratchCopy) : Envelope(0, 1, -1, 1)
{
    Envelope.AddPoints(0, 0);
    Envelope[0].Flags |= YEnvelopePoint::FixedY;
    Envelope[1].Flags |= YEnvelopePoint::FixedY;
    Envelope.InsertPoint(1, YEnvelopePoint(0.25, 1));
    Envelope.InsertPoint(2, YEnvelopePoint(0.75, -1));
    for (int i = 0; i < MaxSteps; i++)
        StepValues[i] = i % 2 == 0 ? 1.0f : -1.0f;
    Smoother.SetWidth(1);
    Presets.Bind("YSignalGenerator");
}

YRealFFT<float>& YSignalGenerator::GetFFT()
{
    // Created on first use with FFTOrder, the size all the table transforms share.
    if (!FFT)
        FFT = std::make_unique<YRealFFT<float>>(FFTOrder, true);
    return *FFT;
}

YSignalGenerator::~YSignalGenerator() = default;

void YSignalGenerator::Reset()
{
    // The settings first, then a new table from them.
    ResetSettings();
    Compute();
}

void YSignalGenerator::ResetSettings()
{
    {
        // Held only for this inner block.
        YLockGuard guard(Lock);
        Mode = ModeNormal;
        EnvelopeDepth = 0;
        CustomSampleLoaded = 0;
        StoreWhole(CustomSampleDepth, 0.0);
        StoreWhole(Smoothness, 0.0);
        StoreWhole(StepDepth, 0.0);
        StepBaseLowest = 1;
        StepQuantization = 1;
        Count = 32;
        FillWhole(Magnitudes, 0.0f);
        FillWhole(Phases, 0.0f);
        // By default the harmonic content is the fundamental alone.
        StoreWhole(Magnitudes[0], 1.0f);
        // Keeps the seed, as HarmonicsGenerator::Reset does.
        Generator.Reset();
        Ops.Reset();
    }
}

void YSignalGenerator::Compute()
{
    YLockGuard guard(Lock);
    // Runs before the first write, so the shared default table is never changed.
    MakeOwnTable();
    if (Mode == ModeHarmonics)
        ComputeHarmonics();
    else
    {
        // Work space on the stack: the table is computed off the audio thread.
        float source[N];
        // Two tables of N floats: one for the envelope or step source and one for the operations'
        // copy.
        float scratch[N];
        ComputeNormal(source, scratch);
    }
    FinishTable();
}

bool YSignalGenerator::ApplyPendingChanges()
{
    // exchange reads and clears the flag in one step, so each request is served once; a request
    // made after the exchange waits for the next call.
    if (!RecomputePending.exchange(0))
        return false;
    // New harmonics are generated before the table that shows them.
    if (RegenerateHarmonicsPending.exchange(0))
        GenerateHarmonics();
    Compute();
    return true;
}

void YSignalGenerator::ComputeHarmonics()
{
    // Bin j + 1 of the packed spectrum: Re = m² sin 2πφ, Im = −m² cos 2πφ, a sine of phase φ.
    YVectorOps::Zero(Table, N);
    // A Count outside 1 .. MaxHarmonics is clamped.
    const int count = std::clamp(int(Count), 1, MaxHarmonics);
    for (int j = 0; j < count; j++)
    {
        // The bin takes the square of the magnitude, undoing the square root AnalyseWave takes of
        // each amplitude.
        const double m = double(Magnitudes[j]) * Magnitudes[j];
        const double phase = 2 * Pi * Phases[j];
        // Harmonic j + 1 goes to bin j + 1 at indices 2(j + 1) and 2(j + 1) + 1; indices 0 and 1,
        // the DC and Nyquist values in this layout, stay zero.
        Table[2 * (j + 1)] = float(m * std::sin(phase));
        Table[2 * (j + 1) + 1] = float(-m * std::cos(phase));
    }
    SpectrumValid = 0;
    GetFFT().Inverse(Table, Table);
    // A silent table, with a peak of 1e-10 or less, is left unscaled.
    if (Normalize)
    {
        const float largest = LargestMagnitude(Table, N);
        if (largest > 1e-10f)
            YVectorOps::MulConst(1 / largest, Table, N);
    }
}

void YSignalGenerator::ComputeNormal(float* source, float* scratch)
{
    // 1. The morph between two neighbouring base shapes.
    // Written back only when out of range, and whole: the host's threads read it without the lock.
    const double position = std::clamp(ShapePosition, 0.0, MaxShapePosition);
    if (position != ShapePosition)
        StoreWhole(ShapePosition, position);
    int b = int(position);
    double f = position - b;
    // A position of 15 is read as shape 15 in full from the pair 14 and 15, so GetShape is never
    // asked for 16.
    if (b >= 15)
    {
        b = 14;
        f = 1;
    }
    // At a whole position the next shape adds only zeros: it is neither built nor read.
    if (f == 0)
        YVectorOps::Copy(YSignalGeneratorShapes::GetShape(b), Table, N);
    else
    {
        // Position 2.25 gives 0.75 of shape 2 plus 0.25 of shape 3.
        YVectorOps::MulConst(YSignalGeneratorShapes::GetShape(b), float(1 - f), Table, N);
        YVectorOps::AddProductConst(YSignalGeneratorShapes::GetShape(b + 1), float(f), Table, N);
    }

    // 2. The mix of morph, envelope, step sequence and custom sample.
    const double dE = EnvelopeDepth, dS = StepDepth, dC = CustomSampleLoaded ? CustomSampleDepth : 0;
    // A full custom depth replaces everything before it; a full step depth does the same when no
    // custom sample is loaded.
    if (dC >= 0.99999)
        YVectorOps::Copy(MakeCustom(), Table, N);
    else if (dS >= 0.99999 && !CustomSampleLoaded)
        BuildStepSequence(Table, dS);
    else
    {
        // Each stage crossfades the running table with its own source by its depth and is skipped
        // below 1e-5; a full envelope depth copies the envelope over the morph.
        if (dE >= 1e-5)
        {
            YEnvelopeComputer computer(Envelope);
            // The envelope is sampled across the period into source.
            computer.FillFloat(source, N, 0, 1.0 / N);
            if (dE >= 0.99999)
                YVectorOps::Copy(source, Table, N);
            else
            {
                YVectorOps::MulConst(float(1 - dE), Table, N);
                YVectorOps::AddProductConst(source, float(dE), Table, N);
            }
        }
        if (dS >= 1e-5)
        {
            BuildStepSequence(source, dS);
            YVectorOps::MulConst(float(1 - dS), Table, N);
            YVectorOps::AddProductConst(source, float(dS), Table, N);
        }
        // The custom sample is mixed in last, so its depth scales the envelope and steps already
        // mixed.
        if (dC >= 1e-5)
        {
            YVectorOps::MulConst(float(1 - dC), Table, N);
            YVectorOps::AddProductConst(MakeCustom(), float(dC), Table, N);
        }
    }

    // 3. The operations.
    ApplyOperations(scratch);

    // 4. Normalisation; the divisor is at least 0.1.
    if (Normalize)
        YVectorOps::MulConst(float(1 / std::max(0.1, double(LargestMagnitude(Table, N)))), Table, N);

    // 5. The amplitude transfer curve.
    if (Ops.AmplitudeTransformEnable)
    {
        YEnvelopeComputer computer(Ops.AmplitudeTransform);
        for (int i = 0; i < N; i++)
        {
            computer.Rewind(Table[i]);
            Table[i] = float(computer.GetValue(Table[i]));
        }
    }
    SpectrumValid = 0;
    // Until ComputeSpectrum has measured the table, every bin counts as significant.
    SignificantBins = 0x7fffffff;
}

void YSignalGenerator::ApplyOperations(float* scratch)
{
    // Values within 1e-20 of zero count as off.
    const auto active = [](double value) { return std::fabs(value) >= 1e-20; };
    // Every operation reads the table before it from scratch, which copy fills.
    const auto copy = [this, scratch] { YVectorOps::Copy(Table, scratch, N); };

    if (active(Ops.Phase))
    {
        // The shift in samples, folded into 0 .. N − 1: Phase −0.25 gives −N/4, and adding N gives
        // 3N/4, the same as a quarter-period advance.
        long t = RoundHalfUp(N * Ops.Phase) % N;
        if (t < 0)
            t += N;
        if (t >= 1)
        {
            copy();
            // Table[k] takes the sample t places earlier, so the waveform moves later by t
            // samples.
            for (int k = 0; k < N; k++)
                Table[k] = scratch[(k - t + N) % N];
        }
    }
    if (active(Ops.Skew))
    {
        // k = 3^Skew, so Skew 1 gives 3 and −1 gives 1/3; the cubic reshapes the read positions
        // between 0 and 1.
        const double k = std::pow(3.0, Ops.Skew);
        YCubicInterpolator curve;
        curve.Init(0, 0, k, 1, 1, k);
        copy();
        for (int i = 0; i < N; i++)
            Table[i] = ReadAt(scratch, (N - 1) * curve.Evaluate(i / double(N - 1)));
    }
    if (active(Ops.FullSkew))
    {
        // e = 10^|FullSkew|: FullSkew 0.5 gives e ≈ 3.16, so the middle of the output reads from
        // 0.5^3.16 ≈ 0.11 of the period; negative values mirror this from the end.
        const double e = std::pow(10.0, std::fabs(Ops.FullSkew));
        copy();
        for (int i = 0; i < N; i++)
        {
            const double u = i / double(N - 1);
            const double v = Ops.FullSkew > 0 ? std::pow(u, e) : 1 - std::pow(1 - u, e);
            Table[i] = ReadAt(scratch, (N - 1) * v);
        }
    }
    if (active(Ops.Halve))
    {
        // The first half is resampled onto N/2 + t values and the second onto the N/2 − t left,
        // which moves the midpoint by t samples; a positive Halve widens the first half.
        const int t = std::clamp(int(4094 * Ops.Halve), -4094, 4094);
        if (t != 0)
        {
            copy();
            Stretch(scratch, N / 2, Table, N / 2 + t);
            Stretch(scratch + N / 2, N / 2, Table + N / 2 + t, N / 2 - t);
        }
    }
    bool added = false;
    // The harmonics stage runs only if at least one level is on.
    for (double level : Ops.HarmonicLevels)
        added = added || active(level);
    if (added)
    {
        copy();
        // The fundamental's gain is applied only when harmonics are added.
        if (Ops.Fundamental != 1)
            YVectorOps::MulConst(float(Ops.Fundamental), Table, N);
        for (int h = 0; h < AddedHarmonics; h++)
        {
            const double level = Ops.HarmonicLevels[h];
            if (!active(level))
                continue;
            // Entry h is harmonic h + 2, so entry 0 is the second harmonic.
            const int n = h + 2;
            const double q = Ops.HarmonicPhases[h] - std::floor(Ops.HarmonicPhases[h]);
            // A whole-turn phase reads the table n times per period at integer positions, so no
            // interpolation is needed.
            if (q < 1e-20)
                for (int k = 0; k < N; k++)
                    Table[k] += float(level * scratch[(n * k) % N]);
            else
            {
                // The phase is N q samples. The whole part joins the index before the modulo, with
                // long holding n k without overflow, and the fraction goes to ReadAt.
                const double offset = std::trunc(N * q), fraction = N * q - offset;
                for (int k = 0; k < N; k++)
                    Table[k] += float(level * ReadAt(scratch, double((long(offset) + long(n) * k) % N) + fraction));
            }
        }
    }
    if (Ops.TransformEnable)
    {
        YEnvelopeComputer computer(Ops.Transform);
        copy();
        // The curve maps output time to read position; a value of 1 gives position N, which ReadAt
        // wraps to 0.
        for (int i = 0; i < N; i++)
            Table[i] = ReadAt(scratch, N * computer.GetValue(i / double(N - 1)));
    }
    if (active(Smoothness))
    {
        // Smoothness 0.5 gives width 128, radius 128 and so the FFT path; Smooth works in place.
        Smoother.SetWidth(256 * Smoothness);
        Smoother.Smooth(Table, Table, N, true);
    }
}

void YSignalGenerator::FinishTable()
{
    // The flags are set to 0 on every new table; each listener owns its flag and must remove it
    // before the flag goes away.
    for (uint8_t* flag : Listeners)
        *flag = 0;
    // The guard values repeat the first two samples, so the period continues past its end.
    Table[N] = Table[0];
    Table[N + 1] = Table[1];
}

double YSignalGenerator::Render(float* out, int count, double phase, double increment) const
{
    // The test also catches NaN, which restarts at 0 like the infinities; other values keep their
    // fractional part, so −0.25 becomes 0.75.
    if (!(phase >= 0 && phase < 1))
        phase = std::isfinite(phase) ? phase - std::floor(phase) : 0;
    for (int i = 0; i < count; i++)
    {
        out[i] = GetValue(phase);
        phase += increment;
        // Either way round the period; a phase that rounds up to 1 starts it again.
        if (phase >= 1 || phase < 0)
        {
            phase -= std::floor(phase);
            // floor can leave exactly 1: −1e-17 minus its floor gives 1 − 1e-17, which rounds to
            // 1.0.
            if (phase >= 1)
                phase = 0;
        }
    }
    return phase;
}

void YSignalGenerator::AddListener(uint8_t* flag)
{
    // Null and duplicate flags are ignored, so each flag is cleared once per table.
    if (flag != nullptr && Listeners.IndexOf(flag) < 0)
        Listeners.Append(flag);
}

void YSignalGenerator::RemoveListener(uint8_t* flag)
{
    Listeners.Remove(flag);
}

void YSignalGenerator::ComputeSpectrum()
{
    YLockGuard guard(Lock);
    // Cached until ComputeNormal, ComputeHarmonics or Assign marks it stale.
    if (SpectrumValid)
        return;
    float spectrum[N];
    GetFFT().Forward(Table, spectrum);
    YVectorOps::AddConst(1e-15f, spectrum, N);
    float largest = 0;
    // Bins 1 .. N/2 go to Spectrum[0 .. N/2 − 1]; the DC bin is left out.
    for (int k = 1; k <= N / 2; k++)
    {
        // The packed layout keeps the real Nyquist value at index 1.
        const float re = k == N / 2 ? spectrum[1] : spectrum[2 * k];
        const float im = k == N / 2 ? 0.0f : spectrum[2 * k + 1];
        Spectrum[k - 1] = std::sqrt(re * re + im * im);
        largest = std::max(largest, Spectrum[k - 1]);
    }
    SignificantBins = 0;
    // Scanning down, the first bin above a millionth of the peak (−120 dB) sets the count; a
    // silent table gives 0.
    for (int k = N / 2 - 1; k >= 0; k--)
        if (Spectrum[k] > largest * 1e-6f)
        {
            SignificantBins = k + 1;
            break;
        }
    SpectrumValid = 1;
}

void YSignalGenerator::Assign(const YSignalGenerator& other)
{
    // Copying onto itself is skipped before the lock is taken.
    if (&other == this)
        return;
    YLockGuard guard(Lock);
    Mode = other.Mode;
    Normalize = other.Normalize;
    StoreWhole(ShapePosition, other.ShapePosition);
    Envelope.CopyFrom(other.Envelope);
    EnvelopeDepth = other.EnvelopeDepth;
    CustomSampleLoaded = other.CustomSampleLoaded;
    StoreWhole(CustomSampleDepth, other.CustomSampleDepth);
    StoreWhole(Smoothness, other.Smoothness);
    StoreWhole(StepValues, other.StepValues);
    StoreWhole(StepTypes, other.StepTypes);
    StepItemCount = other.StepItemCount;
    StoreWhole(StepDepth, other.StepDepth);
    StepBaseLowest = other.StepBaseLowest;
    StepQuantization = other.StepQuantization;
    StoreWhole(Ops.Phase, other.Ops.Phase);
    StoreWhole(Ops.Skew, other.Ops.Skew);
    StoreWhole(Ops.FullSkew, other.Ops.FullSkew);
    StoreWhole(Ops.Halve, other.Ops.Halve);
    StoreWhole(Ops.HarmonicLevels, other.Ops.HarmonicLevels);
    StoreWhole(Ops.HarmonicPhases, other.Ops.HarmonicPhases);
    Ops.Fundamental = other.Ops.Fundamental;
    Ops.TransformEnable = other.Ops.TransformEnable;
    Ops.AmplitudeTransformEnable = other.Ops.AmplitudeTransformEnable;
    Ops.Transform.CopyFrom(other.Ops.Transform);
    Ops.AmplitudeTransform.CopyFrom(other.Ops.AmplitudeTransform);
    Count = other.Count;
    StoreWhole(Magnitudes, other.Magnitudes);
    StoreWhole(Phases, other.Phases);
    Generator = other.Generator;
    SampleFilePath = other.SampleFilePath;
    Sample.CopyFrom(other.Sample);
    AnalysedPeriod.CopyFrom(other.AnalysedPeriod);
    SampleAvailable = other.SampleAvailable;
    std::copy(std::begin(other.SampleMagnitudes), std::end(other.SampleMagnitudes), SampleMagnitudes);
    std::copy(std::begin(other.SamplePhases), std::end(other.SamplePhases), SamplePhases);
    Status = other.Status;
    // The pending flags are copied, so the copy recomputes on its own next ApplyPendingChanges.
    RecomputePending = other.RecomputePending.load();
    RegenerateHarmonicsPending = other.RegenerateHarmonicsPending.load();
    // A generator that shares the default table keeps sharing it while the other does too.
    if (other.OwnTable || (OwnTable && other.Table != nullptr))
    {
        // The other's values are copied when it owns a table, or when this one owns a table and
        // the other has one. Otherwise a non-owning generator takes the other's pointer, and an
        // owning one keeps its values when the other has no table.
        MakeOwnTable();
        std::copy(other.Table, other.Table + TableSize + 2, Table);
    }
    else if (!OwnTable)
        Table = other.Table;
    // The custom sample goes into this generator's own buffer, or is dropped when the other has
    // none.
    if (other.Custom)
        std::copy(other.Custom.get(), other.Custom.get() + N, MakeCustom());
    else
        Custom.reset();
    if (other.SpectrumValid)
        std::copy(std::begin(other.Spectrum), std::end(other.Spectrum), Spectrum);
    SpectrumValid = other.SpectrumValid;
    SignificantBins = other.SignificantBins;
    Presets.Assign(other.Presets);
    // This generator's listeners learn that its table changed.
    for (uint8_t* flag : Listeners)
        *flag = 0;
}

// Harmonics

void YSignalGenerator::GenerateHarmonics()
{
    YLockGuard guard(Lock);
    const HarmonicsGenerator& g = Generator;
    // 1. The analysed sample first, mixed below by SampleRatio.
    double a = 1;
    // a is the weight of the generated harmonics against the analysed sample: SampleRatio 0.3
    // gives a = 0.7.
    if (SampleAvailable)
    {
        std::copy(std::begin(SampleMagnitudes), std::end(SampleMagnitudes), Magnitudes);
        std::copy(std::begin(SamplePhases), std::end(SamplePhases), Phases);
        a = 1 - g.SampleRatio;
    }
    // 2. The seeded process.
    uint64_t s = g.Seed * (g.Seed * 0xABCDEF12ull + 0xABCDEF12ull);
    // 3. The random harmonics, weighted by pitch class, presence and tilt.
    if (std::fabs(a) >= 1e-20)
    {
        float generated[MaxHarmonics];
        // s starts from Seed on every call, so the same seed and settings give the same harmonics;
        // the fundamental's magnitude lies in [FundamentalMinimum, 1).
        generated[0] = float(Draw(s) * (1 - g.FundamentalMinimum) + g.FundamentalMinimum);
        // The fundamental's phase is not drawn; only the sample's share of it remains.
        Phases[0] = float(Phases[0] * (1 - a));
        // k = (1 − Fullness)^10 decides how many harmonics survive the clamp below.
        const double k = std::pow(1 - g.Fullness, 10);
        const double H = g.Harmonicity;
        for (int n = 2; n <= MaxHarmonics; n++)
        {
            Phases[n - 1] = float(Phases[n - 1] * (1 - a) + Draw(s) * a);
            // c is the harmonic's distance above the fundamental in semitones, and r is the
            // nearest semitone.
            const double c = 12 * std::log2(double(n));
            const long r = RoundHalfUp(c);
            // For harmonic 3, c ≈ 19.02 and r = 19; class 7 weighs 0.8, less (0.04)^2, so m ≈
            // 0.798; detuned harmonics lose weight.
            const double m = std::max(0.0, Consonance[r % 12] - std::pow(2 * (c - r), 2));
            double w;
            // H 1 gives m^5, favouring consonant harmonics; 0.5 gives m; 0 gives 1 for all; −0.5
            // gives 1 − m; and −1 gives (1 − m)^5, favouring dissonant ones.
            if (H >= 0.5)
                w = std::pow(m, (H - 0.5) * 8 + 1);
            else if (H >= 0)
                w = 2 * H * m + (1 - 2 * H);
            else if (H > -0.5)
                w = 1 + 2 * H * m;
            else
                w = std::pow(1 - m, (-0.5 - H) * 8 + 1);
            const double u2 = Draw(s);
            // With Fullness 1, k is 0 and v is the draw itself; with Fullness 0, v = 1201 u −
            // 1000, which is positive only for u above about 0.83.
            const double v = std::clamp(u2 * (200 * k + 1) + (1 - u2) * (-1000 * k), 0.0, 1.0);
            const double q = (n - 1) / 256.0;
            // Slope 0 gives exponent 0 and t = 1 for every harmonic; positive slopes rise towards
            // high harmonics as q^e, and negative ones fall as (1 − q)^e.
            const double e = 10 * g.Slope * g.Slope;
            const double t = g.Slope >= 0 ? std::pow(q, e) : std::pow(1 - q, e);
            generated[n - 1] = float(w * v * t);
        }
        // a = 1 replaces Magnitudes outright.
        if (std::fabs(a - 1) < 1e-20)
            std::copy(std::begin(generated), std::end(generated), Magnitudes);
        else
            for (int i = 0; i < MaxHarmonics; i++)
                Magnitudes[i] = float(Magnitudes[i] * (1 - a) + generated[i] * a);
    }
    // 5. Largest magnitude 1.
    const float largest = YVectorOps::Max(Magnitudes, MaxHarmonics);
    // An all-zero set is left as it is.
    if (largest > 1e-10f)
        YVectorOps::MulConst(1 / largest, Magnitudes, MaxHarmonics);
    // 6. Post-processing.
    bool processed = false;
    if (std::fabs(g.Sharpen) >= 1e-20)
    {
        // Sharpen 1 raises magnitudes to the 4th power, thinning weak harmonics; −1 takes the
        // fourth root, lifting them.
        const double exponent = std::pow(4.0, g.Sharpen);
        for (float& m : Magnitudes)
            m = float(std::pow(double(m), exponent));
        processed = true;
    }
    if (g.Noise > 1e-5)
    {
        for (int i = 1; i < MaxHarmonics; i++)
        {
            Draw(s);
            // Each Draw advances s, and s / 2^63 − 1 lies in [−1, 1); the fundamental, index 0, is
            // left alone.
            const double deviation = double(s) / 9223372036854775808.0 - 1;
            Magnitudes[i] = float(std::clamp(Magnitudes[i] + deviation * g.Noise, 0.0, 1.0));
        }
        processed = true;
    }
    if (g.Clean > 1e-5)
    {
        // With Clean 0.5, magnitudes below 0.45 are cut, those from 0.45 to 0.5 are stretched onto
        // 0 .. 0.5 (0.475 becomes 0.25), and those above 0.5 stay.
        const double gate = 0.9 * g.Clean;
        for (float& m : Magnitudes)
            if (m < gate)
                m = 0;
            else if (m <= g.Clean)
                m = float(g.Clean * (m - gate) / (g.Clean - gate));
        processed = true;
    }
    if (g.Compress > 1e-5)
    {
        // Values below the knee scale onto 0 .. 1 − knee and the rest onto 1 − knee .. 1; Compress
        // 1 gives a knee of 0.001, so 0.001 becomes 0.999.
        const double knee = 0.5 - 0.499 * g.Compress;
        for (float& m : Magnitudes)
            m = m < knee ? float(m * (1 - knee) / knee) : float((m - knee) * knee / (1 - knee) + (1 - knee));
        processed = true;
    }
    if (g.Harmonize > 1e-5)
    {
        // Working from the top down, each harmonic spreads its value before any lower harmonic has
        // added to it.
        for (int i = 127; i >= 0; i--)
        {
            double e = Magnitudes[i];
            const int n = i + 1;
            // Harmonic n feeds 2n, 4n and so on, each octave Harmonize times weaker, until the
            // value falls below 1e-5 or the target passes MaxHarmonics.
            for (int target = 2 * n; e >= 1e-5 && target <= MaxHarmonics; target *= 2)
            {
                e *= g.Harmonize;
                Magnitudes[target - 1] = float(Magnitudes[target - 1] + e);
            }
        }
        processed = true;
    }
    // Post-processing can leave magnitudes outside 0 .. 1, so they are clamped back.
    if (processed)
        for (float& m : Magnitudes)
            m = std::clamp(m, 0.0f, 1.0f);
}

void YSignalGenerator::RandomizeHarmonicsGenerator(double amount)
{
    YLockGuard guard(Lock);
    HarmonicsGenerator& g = Generator;
    // Amounts below 1 nudge the current settings and keep the seed; 1 or more draws a new
    // generator.
    if (amount < 1)
    {
        g.Harmonicity = Jitter(g.Harmonicity, amount, -1, 1);
        g.Slope = Jitter(g.Slope, amount, -1, 1);
        g.Fullness = Jitter(g.Fullness, amount, 0, 1);
        g.FundamentalMinimum = Jitter(g.FundamentalMinimum, amount, 0, 1);
        g.Sharpen = Jitter(g.Sharpen, amount, -1, 1);
        g.Noise = Jitter(g.Noise, amount, 0, 1);
        g.Clean = Jitter(g.Clean, amount, 0, 1);
        g.Compress = Jitter(g.Compress, amount, 0, 1);
        g.Harmonize = Jitter(g.Harmonize, amount, 0, 1);
        g.SampleRatio = Jitter(g.SampleRatio, amount, 0, 1);
        return;
    }
    // The square roots and the square lean Harmonicity and FundamentalMinimum towards 1 and Slope
    // towards −1.
    g.Harmonicity = 2 * std::sqrt(YRandomState::DrawFraction()) - 1;
    const double u = YRandomState::DrawFraction();
    g.Slope = 2 * u * u - 1;
    g.Fullness = YRandomState::DrawFraction();
    g.FundamentalMinimum = std::sqrt(YRandomState::DrawFraction());
    g.Seed = YRandomState::NextWide();
    // Sharpen is random half the time and otherwise −1.
    g.Sharpen = YRandomState::DrawFraction() <= 0.5 ? 2 * YRandomState::DrawFraction() - 1 : -1;
    g.Noise = MaybeDraw(0);
    g.Clean = MaybeDraw(0);
    g.Compress = MaybeDraw(0);
    g.Harmonize = MaybeDraw(0);
    g.SampleRatio = MaybeDraw(0);
}

void YSignalGenerator::RandomizeHarmonics()
{
    // Outside harmonics mode nothing changes.
    if (Mode != ModeHarmonics)
        return;
    RandomizeHarmonicsGenerator(1);
    GenerateHarmonics();
    Compute();
}

// Step sequence, custom sample, analysis

void YSignalGenerator::BuildStepSequence(float* out, double depth) const
{
    // At least one step and at most MaxSteps.
    const int n = std::clamp(int(StepItemCount), 1, MaxSteps);
    int start = 0;
    for (int i = 0; i < n; i++)
    {
        // Step boundaries fall at floor((i + 1) N / n), so lengths differ by at most one and the
        // last step ends at N; int64_t keeps the product from overflowing.
        const int end = int((int64_t(i) + 1) * N / n);
        const int length = end - start;
        const double v = StepValues[i] * depth;
        // Step types past the last shape use the last shape.
        const int type = std::min(int(StepTypes[i]), YSignalGeneratorShapes::StepShapeCount - 1);
        if (type == 0)
            YVectorOps::Set(float(v), out + start, length);
        else
        {
            const float* shape = YSignalGeneratorShapes::GetStepShape(type);
            const int size = YSignalGeneratorShapes::StepShapeSize;
            for (int k = 0; k < length; k++)
            {
                const double t = shape[int64_t(size) * k / length];
                // With the base lowest, a shape value of 0 maps to −1 and 1 maps to v; otherwise 0
                // maps to 0.
                out[start + k] = float(StepBaseLowest ? t * (v + 1) - 1 : t * v);
            }
        }
        start = end;
    }
}

void YSignalGenerator::LoadCustomSample(const YAudioBuffer& sample)
{
    const int frames = sample.GetLength();
    const float* channel = sample.GetChannel(0);
    // Throws before locking, so the generator is unchanged.
    if (frames <= 0 || channel == nullptr)
        YThrowTranslated("Specified sample is empty");
    YLockGuard guard(Lock);
    float* custom = MakeCustom();
    for (int k = 0; k < N; k++)
        custom[k] = channel[int64_t(k) * frames / N];
    const float largest = LargestMagnitude(custom, N);
    // Scaled to peak 1 unless the sample is nearly silent.
    if (largest > 1e-8f)
        YVectorOps::MulConst(1 / largest, custom, N);
    CustomSampleLoaded = 1;
}

float* YSignalGenerator::MakeCustom()
{
    if (!Custom)
        Custom = std::make_unique<float[]>(N);
    return Custom.get();
}

void YSignalGenerator::AnalyseWave(const float* wave, float* magnitudes, float* phases)
{
    {
        YLockGuard guard(Lock);
        float spectrum[N];
        GetFFT().Forward(wave, spectrum);
        YVectorOps::AddConst(1e-15f, spectrum, N);
        double angle[MaxHarmonics];
        float value[MaxHarmonics];
        for (int k = 1; k <= MaxHarmonics; k++)
        {
            const double re = spectrum[2 * k], im = spectrum[2 * k + 1];
            // The square root of the amplitude, which the square in ComputeHarmonics gives back.
            value[k - 1] = float(std::sqrt(std::sqrt(re * re + im * im)));
            angle[k - 1] = std::atan2(im, re);
        }
        float least, greatest;
        // Magnitudes are stretched so the weakest harmonic becomes 0 and the strongest 1;
        // all-equal values are left as they are.
        YVectorOps::MinMax(value, MaxHarmonics, least, greatest);
        if (double(greatest) - least >= 1e-20)
            for (float& v : value)
                v = (v - least) / (greatest - least);
        for (int i = 0; i < MaxHarmonics; i++)
        {
            magnitudes[i] = value[i];
            double phase = 0;
            if (value[i] > 0.001f)
            {
                // ComputeHarmonics writes (sin 2πφ, −cos 2πφ), whose angle is 2πφ − π/2, so adding
                // π/2 and dividing by 2π recovers φ in 0 .. 1.
                phase = std::fmod(angle[i] + Pi / 2 + 2 * Pi, 2 * Pi) / (2 * Pi);
                // A phase within rounding of a whole turn counts as 0; harmonics at 0.001 or below
                // keep phase 0.
                if (phase >= 0.99999)
                    phase = 0;
            }
            phases[i] = float(phase);
        }
        Mode = ModeHarmonics;
    }
    // Compute takes the lock itself, after the block above has released it.
    Compute();
}

// Shape text

YString YSignalGenerator::FormatShape(double position)
{
    position = std::isfinite(position) ? std::clamp(position, 0.0, MaxShapePosition) : 0.0;
    int b = int(position);
    // The upper shape's share in whole percent: 2.25 gives p = 25, so the text reads 75 % of shape
    // 2 and 25 % of shape 3.
    long p = RoundHalfUp(100 * (position - b));
    // Position 15 reads as 100 % of shape 15.
    if (b >= 15)
    {
        b = 14;
        p = 100;
    }
    if (p == 0)
        return YSignalGeneratorShapes::GetShapeName(b);
    // A share that rounds up to 100, as at 2.996, names the upper shape alone.
    if (p == 100)
        return YSignalGeneratorShapes::GetShapeName(b + 1);
    return YString::FromInteger(100 - p) + "% " + YSignalGeneratorShapes::GetShapeName(b) + ", " +
           YString::FromInteger(p) + "% " + YSignalGeneratorShapes::GetShapeName(b + 1);
}

namespace
{
// The shape a name gives; -1 for none.
int ShapeIndex(const YString& name)
{
    for (int k = 0; k < YSignalGeneratorShapes::ShapeCount; ++k)
        if (YString(YSignalGeneratorShapes::GetShapeName(k)).EqualsNoCase(name))
            return k;
    return -1;
}

// "25% Saw": the whole percentage and the shape; false for another text.
bool ParseShapeShare(YString text, long& percent, int& shape)
{
    text.Trim();
    const int sign = text.Find("%");
    // A text with no percent sign, or with nothing before it, is not a share.
    if (sign <= 0)
        return false;
    percent = 0;
    for (int i = 0; i < sign; ++i)
    {
        // A share that has already passed 100 stops the parse, so the number stays small; the sum
        // test rejects anything over 100.
        if (text[i] < '0' || text[i] > '9' || percent > 100)
            return false;
        percent = 10 * percent + (text[i] - '0');
    }
    YString name = text.Mid(sign + 1);
    name.Trim();
    shape = ShapeIndex(name);
    return shape >= 0;
}
} // namespace

bool YSignalGenerator::ParseShape(const YString& text, double& position)
{
    YString typed = text;
    typed.Trim();
    // A bare shape name is its whole position.
    const int whole = ShapeIndex(typed);
    if (whole >= 0)
    {
        position = whole;
        return true;
    }
    const int comma = typed.Find(",");
    if (comma > 0)
    {
        long first = 0, second = 0;
        int a = 0, b = 0;
        // Both parts must parse, name neighbouring shapes in order and add up to 100: 75 % of
        // shape 2 and 25 % of shape 3 give 2.25.
        if (!ParseShapeShare(typed.Left(comma), first, a) || !ParseShapeShare(typed.Mid(comma + 1), second, b) ||
            b != a + 1 || first + second != 100)
            return false;
        position = a + second / 100.0;
        return true;
    }
    // A bare number is the position itself.
    const std::string digits = typed.ToStdString();
    char* end = nullptr;
    const double number = std::strtod(digits.c_str(), &end);
    // The whole text must be a finite number from 0 to MaxShapePosition; an empty text fails.
    if (digits.empty() || end != digits.c_str() + digits.size() || !std::isfinite(number) || number < 0 ||
        number > MaxShapePosition)
        return false;
    position = number;
    return true;
}
