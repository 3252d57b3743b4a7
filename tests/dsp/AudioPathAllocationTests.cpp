// The audio-thread operations of the DSP classes allocate nothing once they are set up: every
// heap allocation of the test program is counted while the blocks run.
#include "dsp/analysis/YAGCProcessor.h"
#include "dsp/analysis/YAudioLoudnessComputers.h"
#include "dsp/delay/YDelay.h"
#include "dsp/filters/YAudioFilters.h"
#include "dsp/oversampling/YOversampler.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
TEST(AudioPathAllocation, BlocksAfterSetUpAllocateNothing)
{
    // 512-frame blocks at 48000 Hz, so the loop below runs int(10*48000/512) = 937 blocks.
    constexpr int Block = 512;
    constexpr double Rate = 48000;
    std::vector<float> left(Block), right(Block), outL(Block), outR(Block);
    for (int i = 0; i < Block; ++i)
        left[size_t(i)] = right[size_t(i)] = float(0.3 * std::sin(0.07 * i));

    // Set-up.
    auto firOversampler = std::make_unique<YOversampler>();
    auto iirOversampler = std::make_unique<YOversampler>();
    firOversampler->Set(4, true, Rate);
    iirOversampler->Set(4, false, Rate);
    auto firChannel = std::make_unique<YOversampler::Channel>();
    auto iirChannel = std::make_unique<YOversampler::Channel>();
    firOversampler->ResetChannel(*firChannel);
    iirOversampler->ResetChannel(*iirChannel);
    // Reserving for the block size before counting lets each oversampler run a 512-frame block
    // without growing its storage inside the counted loop.
    firOversampler->Reserve(*firChannel, Block);
    iirOversampler->Reserve(*iirChannel, Block);

    auto agc = std::make_unique<YAGCProcessor>();
    agc->SetLatency(384);
    agc->Init(2, Rate);
    // The AGC gets its latency, channel count and block size here, outside the counted region.
    agc->Reserve(Block);

    auto integrated = std::make_unique<YAudioIntegratedLoudnessComputer>();
    auto range = std::make_unique<YAudioLoudnessRangeComputer>();
    // Both computers are cast to the shared base type so one list can hold them and one loop can
    // set up both.
    for (YAudioLoudnessBlockProcessor* computer :
         {(YAudioLoudnessBlockProcessor*)integrated.get(), (YAudioLoudnessBlockProcessor*)range.get()})
    {
        computer->SetChannelCount(2);
        computer->SetSampleRate(Rate);
        computer->Reset();
    }

    YAudioFilters::FilterCascade<2> eq;
    eq.Sections[0].Set(YAudioFilters::Peak, 6, 1000, Rate, 2);
    eq.Sections[1].Set(YAudioFilters::HighShelf, -3, 8000, Rate, 0.7);
    eq.Count = 2;
    YAudioFilters::IIRState eqStates[2];
    YAudioFilters::Delay<float> delay;
    delay.SetDelay(1000);

    // Ten seconds of blocks.
    long allocations = 0;
    {
        // Only allocations made while this counter exists are counted, and the count is read
        // before it is destroyed.
        YAllocationCounter counting;
        for (int b = 0; b < int(10 * Rate / Block); ++b)
        {
            // Both oversamplers read the same left input, each with its own Channel state.
            firOversampler->Upsample(*firChannel, left.data(), Block);
            firOversampler->Downsample(*firChannel, outL.data(), Block, false);
            iirOversampler->Upsample(*iirChannel, left.data(), Block);
            iirOversampler->Downsample(*iirChannel, outR.data(), Block, true);

            const float* inputs[2] = {left.data(), right.data()};
            agc->MeasureInput(inputs, Block, 2);
            YAudioFilters::FilterBlock(eq, eqStates, left.data(), outL.data(), Block);
            delay.Process(outL.data(), outL.data(), Block);
            for (int i = 0; i < Block; ++i)
                outR[size_t(i)] = 0.5f * right[size_t(i)];
            float* outputs[2] = {outL.data(), outR.data()};
            agc->ApplyGain(outputs, Block, 2);

            const float* meters[2] = {outL.data(), outR.data()};
            integrated->Process(meters, Block);
            range->Process(meters, Block);
        }
        allocations = counting.GetCount();
    }
    EXPECT_EQ(allocations, 0);
    // The meters must have seen blocks and power, which shows that the count of zero comes from
    // processing that really ran.
    EXPECT_GT(range->GetBlockCount(), 0);
    EXPECT_GT(integrated->GetIntegratedPower(), 0);
}
}
