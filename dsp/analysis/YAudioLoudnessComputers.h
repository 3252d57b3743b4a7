// Integrated loudness and loudness range after ITU-R BS.1770 / EBU R 128: K-weighted mean-square
// power over overlapping blocks, an absolute gate at -70 LUFS and a relative gate. Both report
// powers (linear mean squares, channel-weighted); the meters turn them into loudness units
// (-0.691 + 10 log10 power). The owner sets channel count and sample rate and calls Init when
// they change, Reset to start a measurement, feeds Process and reads the results, all on one
// thread.
#pragma once

#include "dsp/analysis/YAudioBlockProcessor.h"
#include "dsp/analysis/YLoudnessPrefilter.h"
#include "foundation/containers/YArray.h"

#include <cstdint>
#include <vector>

// The K-weighting and block power shared by the two computers.
class YAudioLoudnessBlockProcessor : public YAudioBlockProcessor
{
public:
    // The power of -70 LUFS.
    static constexpr double AbsoluteGate = 1.1724653045822964e-7;

    // Takes effect at the next Init.
    void SetSampleRate(double sampleRate) { SampleRate = sampleRate; }
    double GetSampleRate() const { return SampleRate; }

    // Both pre-filter sections over each used channel, with the channel's own states.
    void PreFilter(float* const* channels, int start, int count) override;

    // Channel weight of BS.1770: 1 for channels 0 .. 2, 1.41 for the surround channels.
    static double ChannelWeight(int channel) { return channel < 3 ? 1.0 : 1.41; }

protected:
    YAudioLoudnessBlockProcessor();
    // Designs the pre-filter, unloads the states and sets the block geometry.
    void InitGeometry(int blockLength, int overlap);
    // The weighted sum over channels of each block's mean square. When the block is a whole number
    // of hops (the samples between two blocks), it is the sum of the hop powers, and only the
    // newest hop is measured.
    double BlockPower(float* const* channels);
    // Adds a block to the gated sum when it passes the absolute gate.
    void Gate(double power);

    YLoudnessPrefilter Prefilter;
    YAudioFilters::IIRState States[MaxChannels][2];
    double InverseBlockLength = 0;
    static constexpr int MaxHops = 8;
    double HopPowers[MaxHops] = {}; // ring of the weighted hop powers of the current block
    std::int32_t HopCount = 0;      // hops per block; 0 when the block is not whole hops
    std::int32_t HopIndex = 0;
    bool HopsKnown = false; // the ring holds the hops of the last block
    double GatedSum = 0;
    std::int32_t GatedCount = 0;
    double SampleRate = 30000;
};

class YAudioIntegratedLoudnessComputer : public YAudioLoudnessBlockProcessor
{
public:
    static constexpr int HistoryLength = 36000; // one hour of 100 ms steps

    YAudioIntegratedLoudnessComputer();

    // Blocks of 400 ms (rounded down to a multiple of 4 samples) every 100 ms.
    void Init() override;
    void ProcessBlock(float* const* channels) override;
    void Reset() override;

    // The mean power of the blocks above the relative gate (-8 LU below the gated mean); 0 before
    // the first block.
    double GetIntegratedPower() const { return IntegratedPower; }
    int GetStoredBlocks() const { return StoredCount; }

private:
    std::vector<double> History; // ring of block powers
    std::int32_t WriteIndex = 0;
    std::int32_t StoredCount = 0;
    double IntegratedPower = 0;
};

class YAudioLoudnessRangeComputer : public YAudioLoudnessBlockProcessor
{
public:
    YAudioLoudnessRangeComputer();

    // Blocks of 3 s every 375 ms.
    void Init() override;
    void ProcessBlock(float* const* channels) override;
    void Reset() override;

    // The 10th and 95th percentile powers of the blocks above the relative gate (-20 LU below the
    // gated mean); 0 before the first block.
    double GetLowPower() const { return LowPower; }
    double GetHighPower() const { return HighPower; }
    int GetBlockCount() const { return SortedPowers.GetCount(); }

private:
    YArray<double> SortedPowers; // every block since Reset, ascending
    double LowPower = 0;
    double HighPower = 0;
};
