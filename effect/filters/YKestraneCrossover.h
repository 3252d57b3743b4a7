// The band splitter between the rotary effect's bass rotor and horn: a Linkwitz–Riley crossover
// built from Butterworth cascades (two passes of each), or a second-order form with one section
// per split. The effect owns one crossover with room for two bands (one split) and one Channel
// per audio channel; design runs in the processing set-up, processing on the audio thread, both
// under the effect's lock.
#pragma once

#include "dsp/filters/YAudioFilters.h"

#include <cstdint>

class YKestraneCrossover
{
public:
    static constexpr int MaxBands = 2;
    static constexpr int MaxSplits = MaxBands - 1;
    static constexpr int MaxSections = 5;

    // The filter memory of one channel: every band, stage, split, pass and section has its own.
    struct Channel
    {
        static constexpr int StateCount = MaxBands * 3 * MaxSplits * 2 * MaxSections;
        YAudioFilters::IIRState States[StateCount];

        void Reset();
    };

    // bands (1 .. MaxBands) split at frequencies[0 .. bands - 2]; row 0: one second-order section
    // per split (Q 0.5), else that row of the Butterworth table (1 .. MaxSections sections).
    // Throws YException for a band count or row outside these ranges.
    void Design(int bands, const double* frequencies, int row, double sampleRate);
    // Writes one band of count input samples into output (input unchanged when they differ).
    void ProcessBand(Channel& channel, int band, const float* input, float* output, int count) const;

    int GetBandCount() const { return Bands; }
    int GetRow() const { return Row; }

private:
    enum Stage
    {
        HighPassStage = 0,
        LowPassStage = 1,
        AllPassStage = 2,
    };

    static YAudioFilters::IIRState* StatesOf(Channel& channel, int band, Stage stage, int split, int pass);

    std::int32_t Bands = 0;
    YAudioFilters::FilterCascade<MaxSections> HighPass[MaxSplits];
    YAudioFilters::FilterCascade<MaxSections> LowPass[MaxSplits];
    YAudioFilters::FilterCascade<MaxSections> AllPass[MaxBands];
    std::int32_t Row = 0;
};
