// The product on the threads a host uses at once: an audio thread with host automation of every
// parameter, a thread that saves and loads the state and runs the main loop, and a thread that
// sets and reads parameters. Under ThreadSanitizer this finds the data races among them; in
// every build the product keeps working and its output stays finite. The work is a fixed number
// of rounds on each thread.
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/threads/YMainLoop.h"
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "streams/memory/YMemoryStream.h"

#include "tests/threads/YThreadTestProduct.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int Frames = 128;

std::unique_ptr<YQuorvaneAudioEffectPlugin> MakeProduct()
{
    return MakeThreadTestProduct("yk-thread-tests-", Frames);
}

TEST(YProductThreads, AudioStateAndParameterThreadsShareThePlugIn)
{
    auto plugin = MakeProduct();
    ASSERT_NE(plugin, nullptr);
    const int parameters = plugin->GetParameterCount();
    ASSERT_GT(parameters, 30);

    // A state with other values to load back and forth.
    YMemoryStream defaults, changed;
    plugin->SaveState(defaults);
    for (int i = 0; i < parameters; ++i)
        plugin->SetParameter(i, false, 0.3);
    plugin->SaveState(changed);
    defaults.Seek(0, 0);
    changed.Seek(0, 0);
    const std::vector<char> states[2] = {
        std::vector<char>(defaults.GetCurrentData(), defaults.GetCurrentData() + defaults.GetSize()),
        std::vector<char>(changed.GetCurrentData(), changed.GetCurrentData() + changed.GetSize())};

    std::atomic<long> nonFinite{0}, loaded{0};
    std::thread audio(
        [&]
        {
            std::vector<float> left(Frames), right(Frames), outLeft(Frames), outRight(Frames);
            float* inputs[YAudioPlugin::MaxSlots] = {left.data(), right.data()};
            float* outputs[YAudioPlugin::MaxSlots] = {outLeft.data(), outRight.data()};
            for (int block = 0; block < 300; ++block)
            {
                for (int j = 0; j < Frames; ++j)
                {
                    left[size_t(j)] = float(0.3 * std::sin(0.05 * (block * Frames + j)));
                    right[size_t(j)] = left[size_t(j)];
                }
                for (int i = 0; i < parameters; ++i)
                    plugin->ScheduleHostParameterChange((i * 5 + block) % Frames, uint32_t(i), ((i + block) % 7) / 6.0);
                plugin->ProcessAudio(inputs, outputs, Frames, 1);
                for (float sample : outLeft)
                    nonFinite += std::isfinite(sample) ? 0 : 1;
            }
        });
    std::thread state(
        [&]
        {
            for (int round = 0; round < 24; ++round)
            {
                YMemoryStream saved;
                plugin->SaveState(saved);
                const std::vector<char>& chunk = states[round % 2];
                loaded += plugin->LoadState(chunk.data(), int64_t(chunk.size())) ? 1 : 0;
                YMainLoop::Pump(0);
            }
        });
    std::thread host(
        [&]
        {
            for (int round = 0; round < 40; ++round)
                for (int i = 0; i < parameters; ++i)
                {
                    plugin->SetParameter(i, false, ((i + round) % 5) / 4.0);
                    plugin->GetParameter(i);
                    plugin->GetParameterValueName(i);
                }
        });
    audio.join();
    state.join();
    host.join();
    EXPECT_EQ(nonFinite.load(), 0);
    EXPECT_EQ(loaded.load(), 24);
}

} // namespace
