/*
 * Implements the shared K-weighted block power and gating and the two computers built on it. Each
 * Init picks the block length from the sample rate. InitGeometry then resets filter and hop ring,
 * and the base Init sizes the buffers. ProcessBlock receives pre-filtered blocks, takes their
 * power, applies the absolute gate and recomputes the relative-gated result after every block.
 */
#include "dsp/analysis/YAudioLoudnessComputers.h"

#include "dsp/kernels/YVectorOps.h"

#include <algorithm>

namespace
{
// Block powers kept ready for the range computer: an hour of 375 ms steps.
constexpr int RangeReserve = 9600;
}

YAudioLoudnessBlockProcessor::YAudioLoudnessBlockProcessor()
{
    Prefilter.Count = 2;
}

void YAudioLoudnessBlockProcessor::InitGeometry(int blockLength, int overlap)
{
    SetLoudnessPrefilter(Prefilter, SampleRate);
    for (auto& channel : States)
        YAudioFilters::IIRState::DestroyArray(channel, 2);
    BlockLength = blockLength;
    InverseBlockLength = blockLength > 0 ? 1.0 / blockLength : 0.0;
    Overlap = overlap;
    const int hop = blockLength - overlap;
    // At 48 kHz the integrated block is 19200 samples with hop 4800 (4 hops) and the range block
    // 144000 with hop 18000 (8 hops). At 44.1 kHz the range block 132300 with overlap 115762 gives
    // hop 16538, which does not divide it, so HopCount is 0 and every block is measured whole.
    HopCount = hop > 0 && blockLength % hop == 0 && blockLength / hop <= MaxHops ? blockLength / hop : 0;
    HopIndex = 0;
    // The next BlockPower then measures every hop of its block.
    HopsKnown = false;
}

void YAudioLoudnessBlockProcessor::PreFilter(float* const* channels, int start, int count)
{
    for (int c = 0; c < ChannelCount; ++c)
    {
        float* samples = channels[c] + start;
        YAudioFilters::FilterBlock(Prefilter, States[c], samples, samples, count);
    }
}

double YAudioLoudnessBlockProcessor::BlockPower(float* const* channels)
{
    auto power = [&](int start, int length)
    {
        double sum = 0;
        for (int c = 0; c < ChannelCount; ++c)
            sum += ChannelWeight(c) * YVectorOps::DotWide(channels[c] + start, channels[c] + start, length) *
                   InverseBlockLength;
        return sum;
    };
    if (HopCount == 0)
        return power(0, BlockLength);
    const int hop = BlockLength / HopCount;
    if (!HopsKnown)
    {
        for (int j = 0; j < HopCount; ++j)
            HopPowers[j] = power(j * hop, hop);
        HopIndex = 0;
        HopsKnown = true;
    }
    else
    {
        // Only the newest hop is new; it replaces the oldest.
        HopPowers[HopIndex] = power(BlockLength - hop, hop);
        // After the write, HopIndex points at the hop that is now the oldest.
        HopIndex = (HopIndex + 1) % HopCount;
    }
    double sum = 0;
    for (int j = 0; j < HopCount; ++j)
        sum += HopPowers[j];
    return sum;
}

void YAudioLoudnessBlockProcessor::Gate(double power)
{
    if (power > AbsoluteGate)
    {
        GatedSum += power;
        ++GatedCount;
    }
}

YAudioIntegratedLoudnessComputer::YAudioIntegratedLoudnessComputer() : History(HistoryLength, 0.0)
{
    Reset();
}

void YAudioIntegratedLoudnessComputer::Init()
{
    const int length = int(0.4 * SampleRate) / 4 * 4;
    InitGeometry(length, length * 3 / 4);
    YAudioBlockProcessor::Init();
}

void YAudioIntegratedLoudnessComputer::Reset()
{
    // Init comes first so filter, geometry and buffers match the current rate and channel count
    // before the results are cleared.
    Init();
    std::fill(History.begin(), History.end(), 0.0);
    WriteIndex = 0;
    StoredCount = 0;
    GatedSum = 0;
    GatedCount = 0;
    IntegratedPower = 0;
}

void YAudioIntegratedLoudnessComputer::ProcessBlock(float* const* channels)
{
    const double z = BlockPower(channels);
    History[size_t(WriteIndex)] = z;
    WriteIndex = (WriteIndex + 1) % HistoryLength;
    // StoredCount stops at HistoryLength; the loop below visits every stored slot, so the ring's
    // order does not matter.
    StoredCount = std::min(StoredCount + 1, HistoryLength);
    Gate(z);

    // Relative gate 8 LU below the mean of the gated blocks.
    const double threshold = GatedCount > 0 ? GatedSum * 0.15848931924611134 / GatedCount : 0.0;
    double sum = 0;
    int count = 0;
    for (int i = 0; i < StoredCount; ++i)
        if (History[size_t(i)] > threshold)
        {
            sum += History[size_t(i)];
            ++count;
        }
    IntegratedPower = count > 0 ? sum / count : 0.0;
}

YAudioLoudnessRangeComputer::YAudioLoudnessRangeComputer()
{
    Reset();
}

void YAudioLoudnessRangeComputer::Init()
{
    // At 48 kHz this is 144000 samples, with an overlap of 126000.
    const int length = int(3 * SampleRate);
    InitGeometry(length, length * 7 / 8);
    YAudioBlockProcessor::Init();
}

void YAudioLoudnessRangeComputer::Reset()
{
    Init();
    SortedPowers.Clear(true);
    SortedPowers.Reserve(RangeReserve);
    GatedSum = 0;
    GatedCount = 0;
    LowPower = 0;
    HighPower = 0;
}

void YAudioLoudnessRangeComputer::ProcessBlock(float* const* channels)
{
    const double z = BlockPower(channels);
    // Before the first power e with e - z >= -1e-20.
    double* first = SortedPowers.begin();
    double* at =
        std::lower_bound(first, SortedPowers.end(), z, [](double e, double value) { return e - value < -1e-20; });
    SortedPowers.InsertAt(int(at - first), z);
    Gate(z);

    // Relative gate 20 LU below the mean of the gated blocks.
    const double threshold = GatedCount > 0 ? GatedSum * 0.01 / GatedCount : 0.0;
    const int n = SortedPowers.GetCount();
    const double* sorted = SortedPowers.GetItems();
    // c is the index of the first block above the threshold; blocks before it are gated out.
    const int c = int(std::upper_bound(sorted, sorted + n, threshold) - sorted);
    if (c < n)
    {
        // The percentiles are taken by truncated index over the n - c gated blocks: with 20 of
        // them, the offsets are 2 and 19.
        LowPower = sorted[c + (n - c) / 10];
        HighPower = sorted[c + (n - c) * 95 / 100];
    }
    else
        LowPower = HighPower = 0;
}
