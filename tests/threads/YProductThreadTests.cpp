// The product on the threads a host uses at once: an audio thread with host automation of every
// parameter, a thread that saves and loads the state and runs the main loop, and a thread that
// sets and reads parameters. Under ThreadSanitizer this finds the data races among them; in
// every build the product keeps working and its output stays finite. The work is a fixed number
// of rounds on each thread, or lasts while another thread's rounds run.
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/threads/YMainLoop.h"
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include "tests/threads/YThreadTestProduct.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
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

// The product's state as a plain "settings" document, the fold of its collapsable groups set.
std::vector<char> StateWithGroupsFolded(YQuorvaneAudioEffectPlugin& plugin, bool folded)
{
    YXmlItem settings("settings");
    YXMLStoreContext store{true, &settings};
    plugin.Store(store);
    for (const char* group : {"parameterEqEnabledCollapsed", "parameterAmpEnabledCollapsed"})
    {
        EXPECT_NE(settings.FindAttribute(group), nullptr) << group;
        settings.SetAttribute(group, folded ? "1" : "0");
    }
    YMemoryStream stream;
    settings.SaveToStream(stream, false, "utf-8");
    stream.Seek(0, 0);
    return std::vector<char>(stream.GetCurrentData(), stream.GetCurrentData() + stream.GetSize());
}

// The groups' fold as the product's state stores it now.
std::vector<YString> StoredFolds(YQuorvaneAudioEffectPlugin& plugin)
{
    YXmlItem settings("settings");
    YXMLStoreContext store{true, &settings};
    plugin.Store(store);
    return {settings.GetAttributeWithDefault("parameterEqEnabledCollapsed", "missing"),
            settings.GetAttributeWithDefault("parameterAmpEnabledCollapsed", "missing")};
}

TEST(YProductThreads, StatesThatFoldAGroupLoadWhileAnotherThreadSetsParameters)
{
    // Each load flips the fold of the equalizer's and the amp's groups while a host thread sets
    // and reads every parameter, the groups' switches among them.
    auto plugin = MakeProduct();
    ASSERT_NE(plugin, nullptr);
    const int parameters = plugin->GetParameterCount();
    const std::vector<char> states[2] = {StateWithGroupsFolded(*plugin, false), StateWithGroupsFolded(*plugin, true)};

    // The host thread keeps setting until the last state is loaded, so every load meets it.
    std::atomic<long> loaded{0};
    std::atomic<bool> loading{true};
    std::thread state(
        [&]
        {
            for (int round = 0; round < 16; ++round)
            {
                const std::vector<char>& chunk = states[(round + 1) % 2];
                loaded += plugin->LoadState(chunk.data(), int64_t(chunk.size())) ? 1 : 0;
                YMemoryStream saved;
                plugin->SaveState(saved);
                YMainLoop::Pump(0);
            }
            loading = false;
        });
    std::thread host(
        [&]
        {
            for (int round = 0; loading; ++round)
                for (int i = 0; i < parameters; ++i)
                {
                    plugin->SetParameter(i, false, ((i + round) % 3) / 2.0);
                    plugin->GetParameter(i);
                }
        });
    state.join();
    host.join();
    EXPECT_EQ(loaded.load(), 16);

    // The last load left the groups unfolded; each state's fold is stored as it was loaded.
    EXPECT_EQ(StoredFolds(*plugin), (std::vector<YString>{"0", "0"}));
    ASSERT_TRUE(plugin->LoadState(states[1].data(), int64_t(states[1].size())));
    EXPECT_EQ(StoredFolds(*plugin), (std::vector<YString>{"1", "1"}));
}

} // namespace
