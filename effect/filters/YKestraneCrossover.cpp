/*
 * Splits one channel into bands. For each band it runs the all-passes of the lower splits, the
 * high-pass of the split below and the low-passes of every split above, each Butterworth cascade
 * twice. Design must run first and fixes both the sections and their count. Each stage, split and
 * pass reads its own slice of the Channel's states, so one Channel serves every band of an audio
 * channel.
 */
#include "effect/filters/YKestraneCrossover.h"

#include "foundation/core/YException.h"

#include <cstring>

void YKestraneCrossover::Channel::Reset()
{
    for (YAudioFilters::IIRState& state : States)
        state.Free();
}

void YKestraneCrossover::Design(int bands, const double* frequencies, int row, double sampleRate)
{
    if (bands < 1 || bands > MaxBands)
        throw YException("The crossover band count is out of range.", YErrorBadArgument);
    if (row < 0 || row > MaxSections)
        throw YException("The crossover order is out of range.", YErrorBadArgument);
    Row = row;
    Bands = bands;
    for (int s = 0; s < bands - 1; ++s)
    {
        const double frequency = frequencies[s];
        if (row == 0)
        {
            // Row 0 uses one section per split at Q 0.5, run once: the second-order Linkwitz–Riley
            // split.
            HighPass[s].Sections[0].Set(YAudioFilters::HighPass, 0, frequency, sampleRate, 0.5);
            LowPass[s].Sections[0].Set(YAudioFilters::LowPass, 0, frequency, sampleRate, 0.5);
            AllPass[s].Sections[0].Set(YAudioFilters::AllPass6, 0, frequency, sampleRate, 0.5);
            HighPass[s].Count = LowPass[s].Count = AllPass[s].Count = 1;
            continue;
        }
        for (int i = 0; i < row; ++i)
        {
            const double q = YAudioFilters::GetButterworthQ(row, i);
            HighPass[s].Sections[i].Set(YAudioFilters::HighPass, 0, frequency, sampleRate, q);
            LowPass[s].Sections[i].Set(YAudioFilters::LowPass, 0, frequency, sampleRate, q);
            AllPass[s].Sections[i].Set(YAudioFilters::AllPass, 0, frequency, sampleRate, q);
        }
        // Row sections of Butterworth Q, run twice by ProcessBand, give a Linkwitz–Riley response
        // of twice the order.
        HighPass[s].Count = LowPass[s].Count = AllPass[s].Count = row;
    }
}

YAudioFilters::IIRState* YKestraneCrossover::StatesOf(Channel& channel, int band, Stage stage, int split, int pass)
{
    // Each slot holds MaxSections states. Band 1, low-pass, split 0, pass 1 gives ((1 x 3 + 1) x 1
    // + 0) x 2 + 1 = 9, so states 45 .. 49 of 60.
    const int index = (((band * 3 + stage) * MaxSplits + split) * 2 + pass) * MaxSections;
    return channel.States + index;
}

void YKestraneCrossover::ProcessBand(Channel& channel, int band, const float* input, float* output, int count) const
{
    // The first stage reads the input, later stages work in place on the output.
    const float* source = input;
    auto run = [&](const YAudioFilters::FilterCascade<MaxSections>& cascade, Stage stage, int split, int pass)
    {
        YAudioFilters::FilterBlock(cascade, StatesOf(channel, band, stage, split, pass), source, output, count);
        source = output;
    };

    // Phase alignment with the lower bands.
    for (int s = 0; s + 1 < band; ++s)
        run(AllPass[s], AllPassStage, s, 0);
    const int passes = Row == 0 ? 1 : 2;
    if (band > 0)
        for (int pass = 0; pass < passes; ++pass)
            run(HighPass[band - 1], HighPassStage, band - 1, pass);
    // With two bands, band 0 is the low-pass of split 0 and band 1 its high-pass, with no
    // all-pass.
    for (int s = band; s < Bands - 1; ++s)
        for (int pass = 0; pass < passes; ++pass)
            run(LowPass[s], LowPassStage, s, pass);

    // When no stage ran (a single band), the input is copied unchanged.
    if (source == input && input != output && count > 0)
        std::memmove(output, input, sizeof(float) * size_t(count));
    // The second-order form inverts the polarity of every other band.
    if (Row == 0 && band % 2 == 1)
        for (int i = 0; i < count; ++i)
            output[i] = -output[i];
}
