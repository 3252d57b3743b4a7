// The analysis core of the FFT pitch detector for frames of up to MaxFrame samples: the
// autocorrelation estimate of the period (through a zero-padded FFT of the raw frame), the
// phase-vocoder frequency of every analysed bin (from the phase advance between two frames) and
// the climb from a seed bin to the nearest spectral peak. The detector derives from it and owns
// it; every array is sized at construction or by Prepare, so the per-frame calls allocate nothing.
#pragma once

#include "dsp/filters/YAudioFilters.h"
#include "dsp/kernels/YFFT.h"
#include "dsp/kernels/YVectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

template <int MaxFrame>
class YPitchFFTBase
{
public:
    static constexpr int MaxBins = MaxFrame / 2;

    // Makes the autocorrelation transform for frames of frameSize samples (off the audio thread).
    void Prepare(int frameSize)
    {
        int m = 1, order = 0;
        while (m < 2 * frameSize)
        {
            m *= 2;
            ++order;
        }
        if (AutocorrelationSize == m && Autocorrelation)
            return;
        Autocorrelation = std::make_unique<YRealFFT<float>>(order, DivideInverse);
        // Written before it is read (FindPeriod): its pages take memory once the detector runs.
        Padded = std::make_unique_for_overwrite<float[]>(size_t(m));
        AutocorrelationSize = m;
    }

    // The period in samples of the frame by autocorrelation, and PeakBin = n / period; -1 for a
    // silent frame (energy at lag 0 not above 1e-5).
    int FindPeriod(int n, const float* frame)
    {
        Prepare(n);
        const int m = AutocorrelationSize;
        float* r = Padded.get();
        YVectorOps::Copy(frame, r, n);
        YVectorOps::Zero(r + n, m - n);
        // Power spectrum in the packed layout, then back: the autocorrelation.
        Autocorrelation->Forward(r, r);
        YVectorOps::AddConst(YAudioFilters::AntiDenormalFloat, r, m);
        r[0] *= r[0];
        r[1] *= r[1];
        for (int i = 2; i < m; i += 2)
        {
            r[i] = r[i] * r[i] + r[i + 1] * r[i + 1];
            r[i + 1] = 0;
        }
        Autocorrelation->Inverse(r, r);
        if (std::fabs(OutputScale - 1.0f) >= 1e-20f)
            YVectorOps::MulConst(OutputScale, r, m);
        if (r[0] <= 1e-5f)
        {
            PeakBin = -1;
            return -1;
        }
        // Past the first negative lobe, the largest correlation marks the period.
        int g = 1;
        while (g < n && r[g] >= 0)
            ++g;
        int i = g;
        while (i < n && r[i] <= 0)
            ++i;
        int lag = i;
        for (int k = i + 1; k < n; ++k)
            if (r[k] > r[lag])
                lag = k;
        PeakBin = lag > 0 ? n / lag : -1;
        return lag;
    }

    // Phases, phase-vocoder frequencies (first bin .. min(last bin, n/2) - 1) and magnitudes of the
    // spectrum in the packed layout.
    void AnalyseSpectrum(int n, const float* spectrum)
    {
        ClearAnalysis();
        const int pairs = n / 2;
        for (int i = 0; i < pairs; ++i)
            Phases[i] = std::atan2(spectrum[2 * i + 1], spectrum[2 * i]);
        constexpr double Pi = std::numbers::pi;
        const int end = LastBin < pairs ? LastBin : pairs;
        for (int i = FirstBin < 0 ? 0 : FirstBin; i < end; ++i)
        {
            double d = Phases[i] - PreviousPhase[i] - i * ExpectedPhaseStep;
            const int k = (int(std::fabs(d) / Pi) + 1) / 2;
            d = d > 0 ? d - 2 * Pi * k : d + 2 * Pi * k;
            BinFrequency[i] = (i + HopRatio / (2 * Pi) * d) * BinWidth;
            PreviousPhase[i] = Phases[i];
        }
        for (int i = 0; i < pairs; ++i)
            Magnitudes[i] = std::hypot(spectrum[2 * i], spectrum[2 * i + 1]);
    }

    // From PeakBin, climbs towards the larger neighbour while it grows; the bin reached, clamped to
    // first .. min(last, n/2).
    int FindPeakBin(int n, int first, int last) const
    {
        const int upper = last < n / 2 ? last : n / 2;
        int i = PeakBin;
        while (first < i && i < upper)
        {
            if (Magnitudes[i + 1] > Magnitudes[i - 1])
            {
                if (Magnitudes[i + 1] > Magnitudes[i])
                    ++i;
                else
                    break;
            }
            else if (Magnitudes[i - 1] > Magnitudes[i])
                --i;
            else
                break;
        }
        return i < first ? first : (i > upper ? upper : i);
    }

    double HopRatio = 2; // frame size / hop
    std::int32_t FirstBin = 0;
    std::int32_t LastBin = 0;
    // Zeros from the first analysed spectrum on (ClearAnalysis): the pages of a detector that
    // never runs take no memory.
    float Magnitudes[MaxBins];
    float Phases[MaxBins];
    double BinFrequency[MaxBins]; // Hz
    double PreviousPhase[MaxBins];
    // Zeros the analysis arrays the first time; afterwards, with phases set, the previous phases.
    // Before the first spectrum the phases need nothing: that spectrum zeros every array first.
    void ClearAnalysis(bool phases = false)
    {
        if (AnalysisCleared)
        {
            if (phases)
                std::fill(PreviousPhase, PreviousPhase + MaxBins, 0.0);
            return;
        }
        if (phases)
            return;
        std::fill(Magnitudes, Magnitudes + MaxBins, 0.0f);
        std::fill(Phases, Phases + MaxBins, 0.0f);
        std::fill(BinFrequency, BinFrequency + MaxBins, 0.0);
        std::fill(PreviousPhase, PreviousPhase + MaxBins, 0.0);
        AnalysisCleared = true;
    }
    double ExpectedPhaseStep = 0; // 2 pi hop / frame size
    double BinWidth = 0;          // Hz
    std::int32_t PeakBin = -1;

    // The autocorrelation transform of the zero-padded frame.
    std::int32_t AutocorrelationSize = 0;
    bool DivideInverse = true;
    float OutputScale = 1.0f;
    bool AnalysisCleared = false;
    std::unique_ptr<YRealFFT<float>> Autocorrelation;
    std::unique_ptr<float[]> Padded;
};
