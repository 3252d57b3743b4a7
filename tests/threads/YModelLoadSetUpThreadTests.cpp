// A model's sets load on the message thread while the host plays blocks or sets the processing up
// again on its own thread, at the same rate or another one. The load is held once it has reset the
// rotors of the bank it fills: blocks played meanwhile render the sets in use, never dry; a set-up
// leaves every bank alone until the load has prepared that bank and handed it over, and the
// product then plays as one that loaded and set up one after the other. Progress, not time, paces
// the threads.
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "effect/YKestraneAudioEffectPlugin.h"

#include "tests/threads/YThreadTestProduct.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Effect = YKestraneAudioEffectPlugin;

constexpr int LoadFrames = 256;

Effect& EffectOf(YQuorvaneAudioEffectPlugin& plugin)
{
    return *static_cast<Effect*>(plugin.GetEffect());
}

// The left output of blocks over a fixed tone, from block first on.
std::vector<float> Play(YQuorvaneAudioEffectPlugin& plugin, int first, int blocks)
{
    std::vector<float> left(LoadFrames), right(LoadFrames), out;
    float* inputs[YAudioPlugin::MaxSlots] = {left.data(), right.data()};
    float* outputs[YAudioPlugin::MaxSlots] = {left.data(), right.data()};
    for (int block = first; block < first + blocks; ++block)
    {
        for (int j = 0; j < LoadFrames; ++j)
        {
            left[size_t(j)] = float(0.3 * std::sin(0.07 * (block * LoadFrames + j)));
            right[size_t(j)] = float(0.2 * std::sin(0.013 * (block * LoadFrames + j)));
        }
        plugin.ProcessAudio(inputs, outputs, LoadFrames, 1);
        out.insert(out.end(), left.begin(), left.end());
    }
    return out;
}

// Holds the first load that fills a bank until a set-up waits for it or the test releases it, and
// notes the rotors in use at that moment.
struct HeldLoad
{
    Effect* Target = nullptr;
    std::atomic<bool> Held{false}, SetUpWaits{false}, Released{false};
    double AngleAtRelease = 0;

    static void Observe(void* context, Effect::LoadPoint point)
    {
        auto& self = *static_cast<HeldLoad*>(context);
        if (point == Effect::LoadPoint::SetUpWaitsForLoad)
            self.SetUpWaits.store(true);
        else if (point == Effect::LoadPoint::SpareBankReset && !self.Held.exchange(true))
        {
            while (!self.SetUpWaits.load() && !self.Released.load())
                std::this_thread::yield();
            self.AngleAtRelease = self.Target->GetHornState(0).Angle;
        }
    }

    // Model 1 loading on a thread of its own, held at its spare bank when this returns.
    std::thread LoadModelOne(Effect& effect)
    {
        Target = &effect;
        effect.GetParameters()[Effect::Model].AsEnum.Value = 1;
        effect.ObserveLoads(&HeldLoad::Observe, this);
        std::thread loader([&effect] { effect.LoadIRs(); });
        while (!Held.load())
            std::this_thread::yield();
        return loader;
    }
};

TEST(YModelLoadThreads, BlocksPlayedWhileAModelLoadsRenderTheSetsInUse)
{
    auto plugin = MakeThreadTestProduct("yk-model-load-tests-", LoadFrames);
    ASSERT_NE(plugin, nullptr);
    Effect& effect = EffectOf(*plugin);
    ASSERT_GE(effect.GetModelCount(), 2);
    Play(*plugin, 0, 4);
    const int64_t dry = plugin->GetDryBlockCount();

    HeldLoad held;
    std::thread loader = held.LoadModelOne(effect);
    Play(*plugin, 4, 4);
    EXPECT_EQ(plugin->GetDryBlockCount(), dry) << "blocks passed dry while a model loaded";
    held.Released.store(true);
    loader.join();
    effect.ObserveLoads(nullptr, nullptr);
    EXPECT_EQ(effect.GetLoadedModel(), 1);
    // The next blocks take the loaded bank and cross-fade to it.
    Play(*plugin, 8, 4);
    EXPECT_EQ(plugin->GetDryBlockCount(), dry);
}

TEST(YModelLoadThreads, ASetUpLeavesTheBanksAloneUntilALoadUnderWayHasHandedItsBankOver)
{
    const double rates[] = {44100, 48000};
    for (const double rate : rates)
    {
        SCOPED_TRACE(rate);
        auto plugin = MakeThreadTestProduct("yk-model-load-tests-", LoadFrames);
        auto reference = MakeThreadTestProduct("yk-model-load-tests-", LoadFrames);
        ASSERT_NE(plugin, nullptr);
        ASSERT_NE(reference, nullptr);
        Effect& effect = EffectOf(*plugin);
        ASSERT_GE(effect.GetModelCount(), 2);
        // The rotors turn, so that a set-up's reset shows.
        Play(*plugin, 0, 8);
        Play(*reference, 0, 8);
        const double angle = effect.GetHornState(0).Angle;
        ASSERT_NE(angle, 0.0);

        // The reference loads and then sets up, on one thread.
        EffectOf(*reference).GetParameters()[Effect::Model].AsEnum.Value = 1;
        EffectOf(*reference).LoadIRs();
        reference->SetSampleRate(rate);
        reference->InitProcessing();

        HeldLoad held;
        std::thread loader = held.LoadModelOne(effect);
        std::thread host(
            [&]
            {
                plugin->SetSampleRate(rate);
                plugin->InitProcessing();
                held.Released.store(true);
            });
        loader.join();
        host.join();
        effect.ObserveLoads(nullptr, nullptr);

        EXPECT_TRUE(held.SetUpWaits.load());
        EXPECT_EQ(held.AngleAtRelease, angle) << "a set-up reset the rotors while a load prepared a bank";
        EXPECT_EQ(effect.GetLoadedModel(), 1);
        EXPECT_EQ(Play(*plugin, 8, 8), Play(*reference, 8, 8));
    }
}
}
