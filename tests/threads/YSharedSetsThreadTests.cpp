// Instances of the product made, run and deleted on several threads at once, as hosts do when
// they load a project: the instances of one model share its response sets, which the first one
// reads while the others wait for them, and the last one frees. Each instance renders what an
// instance renders alone, to the bit.
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "effect/YKestraneAudioEffectPlugin.h"

#include "tests/threads/YThreadTestProduct.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int SharedFrames = 128;
constexpr int SharedBlocks = 12;

std::unique_ptr<YQuorvaneAudioEffectPlugin> MakeModelProduct(int model)
{
    auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
    if (!plugin->Initialize("YKestrane", "YKestrane", "YKestrane", "Quorvane", &YKestraneAudioEffectPluginInterface,
                            YVector2DT<int>(100, 100)))
        return nullptr;
    auto* effect = static_cast<YKestraneAudioEffectPlugin*>(plugin->GetEffect());
    effect->GetParameters()[YKestraneAudioEffectPlugin::Model].AsEnum.Value = model;
    plugin->SetMaxBlockLength(SharedFrames);
    plugin->SetSampleRate(44100);
    plugin->InitProcessing();
    return plugin;
}

// The left output of the product's blocks over a fixed tone.
std::vector<float> RenderModelProduct(YQuorvaneAudioEffectPlugin& plugin)
{
    std::vector<float> left(SharedFrames), right(SharedFrames), out;
    float* inputs[YAudioPlugin::MaxSlots] = {left.data(), right.data()};
    float* outputs[YAudioPlugin::MaxSlots] = {left.data(), right.data()};
    for (int block = 0; block < SharedBlocks; ++block)
    {
        for (int j = 0; j < SharedFrames; ++j)
        {
            left[size_t(j)] = float(0.3 * std::sin(0.07 * (block * SharedFrames + j)));
            right[size_t(j)] = float(0.2 * std::sin(0.011 * (block * SharedFrames + j)));
        }
        plugin.ProcessAudio(inputs, outputs, SharedFrames, 1);
        out.insert(out.end(), left.begin(), left.end());
    }
    return out;
}

TEST(YSharedSetsThreads, InstancesMadeAndDeletedOnSeveralThreadsRenderAsAlone)
{
    // The data folders are set once, before the threads start.
    auto first = MakeThreadTestProduct("yk-shared-sets-", SharedFrames);
    ASSERT_NE(first, nullptr);
    first.reset();
    constexpr int Models = 2;
    std::vector<float> alone[Models];
    for (int model = 0; model < Models; ++model)
    {
        auto plugin = MakeModelProduct(model);
        ASSERT_NE(plugin, nullptr);
        alone[model] = RenderModelProduct(*plugin);
    }

    constexpr int Threads = 4;
    constexpr int Rounds = 2;
    std::atomic<int> made{0}, same{0};
    // Every round's instances live at once: made together, rendered together, deleted together.
    std::barrier<> together(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < Rounds; ++round)
                {
                    const int model = (t + round) % Models;
                    auto plugin = MakeModelProduct(model);
                    together.arrive_and_wait();
                    if (plugin)
                    {
                        ++made;
                        const std::vector<float> out = RenderModelProduct(*plugin);
                        if (out.size() == alone[model].size() &&
                            std::memcmp(out.data(), alone[model].data(), sizeof(float) * out.size()) == 0)
                            ++same;
                    }
                    together.arrive_and_wait();
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(made.load(), Threads * Rounds);
    EXPECT_EQ(same.load(), Threads * Rounds);
}
}
