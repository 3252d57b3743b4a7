// The effect's audio path allocates nothing after set-up: every heap allocation of the test
// program is counted while blocks run, with every stage of the path switched on.
#include "tests/effect/YKestraneEffectTestSupport.h"

#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace YKestraneEffectTest;

// Each configuration is built and set up before the counter exists, so only the Process calls and
// the parameter change inside the counter's scope are measured.
TEST(KestraneAllocation, BlocksAfterSetUpAllocateNothing)
{
    struct Case
    {
        double Rate;
        bool Everything; // equalizer, amplifier with oversampling, separation, high quality
    };
    // The 96000 Hz case with every stage also runs the economy resampler at factor 2, besides the
    // equalizer, oversampled amplifier and separation.
    for (const Case& c : {Case{48000, false}, Case{48000, true}, Case{96000, true}})
    {
        YKestraneTestData data;
        auto effect = MakeImpulseEffect(data);
        if (c.Everything)
        {
            *effect->GetParameters()[Effect::EqGroup].AsGroup.Enable = true;
            *effect->GetParameters()[Effect::AmpGroup].AsGroup.Enable = true;
            effect->GetParameters()[Effect::Oversampling].AsSwitch.Value = true;
            effect->GetParameters()[Effect::IncreaseSeparation].AsSwitch.Value = true;
            effect->GetParameters()[Effect::Quality].AsEnum.Value = 1;
            // A width above 1 and a nonzero balance make the widening and balance arithmetic run
            // as well.
            effect->GetParameters()[Effect::Width].AsFloat.Value = 1.7;
            effect->GetParameters()[Effect::Balance].AsFloat.Value = 0.2;
        }
        StartProcessing(*effect, 2, c.Rate);
        std::vector<float> left(4096), right(4096);
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = float(0.3 * std::sin(0.05 * double(i)));
        YHostTimeInfo time;
        // The lengths include a single frame, an odd 333 and the whole 4096-frame buffer, which is
        // processed in place every time.
        const int blocks[] = {512, 64, 4096, 1, 333};

        long allocations = 0;
        {
            YAllocationCounter counting;
            for (int b = 0; b < 60; ++b)
            {
                const int n = blocks[b % 5];
                float* channels[2] = {left.data(), right.data()};
                effect->Process(&time, channels, channels, n);
                // Switching to the fast speed partway through means the speed change is also done
                // without allocating.
                if (b == 20)
                    effect->GetParameters()[Effect::Fast].AsSwitch.Value = true;
            }
            // The count is read before the counter leaves its scope.
            allocations = counting.GetCount();
        }
        EXPECT_EQ(allocations, 0) << c.Rate << (c.Everything ? " with every stage" : "");
    }
}
}
