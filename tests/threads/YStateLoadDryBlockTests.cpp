// A host's preset changes while the product plays: the audio thread plays blocks while the main
// thread loads a state every other block. A block that meets a state load passes through dry;
// the count of those, taken from the plug-in's own counter, is printed. Under ThreadSanitizer
// this also finds races between a load and the blocks. Progress, not time, paces both threads.
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/threads/YMainLoop.h"
#include "streams/memory/YMemoryStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int Frames = 256;

std::unique_ptr<YQuorvaneAudioEffectPlugin> MakeProduct()
{
    setenv("XDG_DATA_DIRS", YK_DATA_DIRS, 1);
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("yk-state-load-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
    if (!plugin->Initialize("YKestrane", "YKestrane", "YKestrane", "Quorvane", &YKestraneAudioEffectPluginInterface,
                            YVector2DT<int>(100, 100)))
        return nullptr;
    plugin->SetMaxBlockLength(Frames);
    plugin->SetSampleRate(44100);
    plugin->InitProcessing();
    return plugin;
}

std::vector<char> Bytes(YMemoryStream& stream)
{
    stream.Seek(0, 0);
    return std::vector<char>(stream.GetCurrentData(), stream.GetCurrentData() + stream.GetSize());
}

TEST(YStateLoadDryBlocks, StatesLoadedWhileBlocksPlay)
{
    auto plugin = MakeProduct();
    ASSERT_NE(plugin, nullptr);
    // Two states that differ in every parameter, as presets of a host do.
    YMemoryStream first, second;
    plugin->SaveState(first);
    for (int i = 0; i < plugin->GetParameterCount(); ++i)
        plugin->SetParameter(i, false, 0.3);
    plugin->SaveState(second);
    const std::vector<char> states[2] = {Bytes(first), Bytes(second)};

    constexpr long blocks = 400;
    std::atomic<long> played{0};
    // Main thread rounds: the audio thread plays one block per round, so the loads fall among
    // the blocks however fast either thread runs.
    std::atomic<long> rounds{0};
    std::atomic<long> nonFinite{0};
    const int64_t dryBefore = plugin->GetDryBlockCount();
    std::thread audio(
        [&]
        {
            std::vector<float> left(Frames), right(Frames), outLeft(Frames), outRight(Frames);
            float* inputs[YAudioPlugin::MaxSlots] = {left.data(), right.data()};
            float* outputs[YAudioPlugin::MaxSlots] = {outLeft.data(), outRight.data()};
            for (long block = 0; block < blocks; ++block)
            {
                for (int j = 0; j < Frames; ++j)
                {
                    left[size_t(j)] = float(0.3 * std::sin(0.05 * double(block * Frames + j)));
                    right[size_t(j)] = left[size_t(j)];
                }
                plugin->ProcessAudio(inputs, outputs, Frames, 1);
                for (float sample : outLeft)
                    nonFinite += std::isfinite(sample) ? 0 : 1;
                played.store(block + 1);
                for (const long seen = rounds.load(); rounds.load() == seen;)
                    std::this_thread::yield();
            }
        });
    // The main thread: a state every second block, and the main loop's work in between.
    long loads = 0, refused = 0;
    for (long next = 2; played.load() < blocks; next = played.load() + 2)
    {
        while (played.load() < next && played.load() < blocks)
        {
            YMainLoop::Pump(0);
            ++rounds;
        }
        const std::vector<char>& chunk = states[loads % 2];
        refused += plugin->LoadState(chunk.data(), int64_t(chunk.size())) ? 0 : 1;
        ++loads;
        ++rounds;
    }
    audio.join();
    const int64_t dry = plugin->GetDryBlockCount() - dryBefore;
    std::printf("dry blocks: %lld of %ld blocks, %ld state loads\n", static_cast<long long>(dry), blocks, loads);
    RecordProperty("DryBlocks", static_cast<int>(dry));
    EXPECT_EQ(nonFinite.load(), 0);
    EXPECT_EQ(refused, 0);
    EXPECT_GT(loads, 0);
}

} // namespace
