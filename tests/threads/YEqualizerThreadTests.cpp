// The equalizer's coefficients change on one thread while another filters: every block is
// filtered with one whole design, never with sections of two, and nothing races (the thread
// tests also run under ThreadSanitizer).
#include "dsp/equalizer/YEqualizerProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int Length = 64;

// Band settings of one of two designs: every band at +6 dB or at -6 dB, at spread frequencies.
void Design(YEqualizerProcessor& eq, bool up)
{
    for (int b = 0; b < YEqualizerBase::BandCount; ++b)
    {
        YEqualizerBase::BandPoint band;
        band.type = b % 2 ? YAudioFilters::Peak : YAudioFilters::BandPass;
        band.Order = 3;
        band.X = 2 + 0.3 * b;
        band.Y = up ? 6 : -6;
        eq.SetBand(b, band);
    }
    eq.UpdateCoefficients();
}

// The impulse response of the sections in force, from silent states.
std::vector<float> Response(YEqualizerProcessor& eq, YAudioFilters::IIRState* states)
{
    eq.FreeProcessingStates(states);
    std::vector<float> impulse(Length, 0.0f), out(Length);
    impulse[0] = 1;
    eq.Process(states, impulse.data(), out.data(), Length);
    return out;
}
}

TEST(YEqualizerThreadTests, EveryBlockIsFilteredWithOneWholeDesign)
{
    auto eq = std::make_unique<YEqualizerProcessor>();
    eq->Prepare(48000);
    auto states = std::make_unique<YAudioFilters::IIRState[]>(YEqualizerBase::StateCount);
    Design(*eq, true);
    const std::vector<float> up = Response(*eq, states.get());
    Design(*eq, false);
    const std::vector<float> down = Response(*eq, states.get());
    ASSERT_NE(up, down);

    std::atomic<bool> done{false};
    std::thread designer(
        [&]
        {
            for (int i = 0; i < 3000; ++i)
                Design(*eq, i % 2 == 0);
            done = true;
        });
    int blocks = 0;
    while (!done || blocks < 100)
    {
        const std::vector<float> out = Response(*eq, states.get());
        ASSERT_TRUE(out == up || out == down) << "block " << blocks;
        ++blocks;
    }
    designer.join();
}
