// The product's meters area at the editor's size, fed with music through the plug-in: the cost on
// the main thread of one module tick (the meters read their sources, the changed bars repaint
// through the window's bitmap renderer), and that cost at the tick rate of 40 per second as a
// share of one core. Rendering the audio is not counted. The bars and the time graphs are
// measured apart.
#include <benchmark/benchmark.h>

#include "core/YQuorvaneAudioEffectPlugin.h"
#include "editor/meters/YPluginMetersArea.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YWindows.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/meters/YMeterViews.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
constexpr double Rate = 44100;
constexpr int Block = 512;
constexpr int TickFrames = 1102; // 25 ms
constexpr double TicksPerSecond = 40;
// The size the area is shown at: the editor's meters area, as the tests picture it.
constexpr int AreaWidth = 720;
constexpr int AreaHeight = 400;

// A few seconds of plucked chords on two channels, a little apart.
std::vector<float> Music(int channel, int frames)
{
    std::vector<float> music(static_cast<size_t>(frames));
    const double notes[] = {110, 164.8, 277.2, 329.6};
    for (int i = 0; i < frames; ++i)
    {
        const double t = double(i) / Rate;
        const double beat = std::fmod(t, 0.5);
        double sample = 0;
        for (double note : notes)
            sample += std::sin(2 * M_PI * note * (channel ? 1.003 : 1.0) * t) * std::exp(-4 * beat);
        music[size_t(i)] = float(0.2 * sample);
    }
    return music;
}

void RunMetersArea(benchmark::State& state, bool timeGraphs)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "yk_bench_meters";
    std::filesystem::create_directories(folder);
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    ::setenv("XDG_DATA_DIRS", YK_DATA_DIRS, 1);
    auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
    if (!plugin->Initialize("YKestrane", "YKestrane", "YKestrane", "Quorvane", &YKestraneAudioEffectPluginInterface,
                            YVector2DT<int>(100, 100)))
    {
        state.SkipWithError("The plug-in did not initialise.");
        return;
    }
    plugin->SetMaxBlockLength(Block);
    plugin->SetSampleRate(Rate);
    plugin->InitProcessing();

    auto system = std::make_unique<YWindowSystemOffscreen>();
    YWindowSystemOffscreen* offscreen = system.get();
    auto windows = std::make_unique<YWindows>(std::move(system));
    const int frames = int(Rate * 4);
    const std::vector<float> left = Music(0, frames), right = Music(1, frames);
    std::vector<float> outLeft(Block), outRight(Block);
    {
        YWindow window(nullptr, "editor", "Editor");
        window.SetFlag(YFlagAutoSaveState, false);
        auto* host = new YContainer(&window, "MetersHost");
        window.SetClientControl(host);
        YPluginMetersArea area(*plugin, host);
        if (timeGraphs)
        {
            for (auto role : {YPluginMeters::InputPeak, YPluginMeters::OutputPeak, YPluginMeters::StereoWidth})
                area.GetView(role)->SetActive(true);
            area.GetSet().SetTimeGraphMode(true);
        }
        window.ShowWindow();
        window.SetSize({AreaWidth, AreaHeight});
        offscreen->Pump();

        int position = 0;
        double measured = 0;
        int64_t ticks = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            // 25 ms of music through the plug-in's block entry.
            for (int done = 0; done < TickFrames;)
            {
                const int n = std::min(Block, TickFrames - done);
                if (position + n > frames)
                    position = 0;
                float* inputs[YAudioPlugin::MaxSlots] = {const_cast<float*>(left.data() + position),
                                                         const_cast<float*>(right.data() + position)};
                float* outputs[YAudioPlugin::MaxSlots] = {outLeft.data(), outRight.data()};
                plugin->ProcessAudio(inputs, outputs, n, 1);
                position += n;
                done += n;
            }
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            area.OnTimer();
            offscreen->Pump();
            measured += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ticks++;
        }
        const YSize size = window.GetSize();
        state.counters["width"] = size.x;
        state.counters["height"] = size.y;
        if (ticks > 0)
            state.counters["core_percent"] = measured / double(ticks) * TicksPerSecond * 100;
    }
    YEventProcessor::GetGlobal().ProcessEvents();
    windows.reset();
    plugin.reset();
    std::filesystem::remove_all(folder);
}

void BM_MetersAreaBarsTick(benchmark::State& state)
{
    RunMetersArea(state, false);
}

void BM_MetersAreaTimeGraphsTick(benchmark::State& state)
{
    RunMetersArea(state, true);
}

} // namespace

BENCHMARK(BM_MetersAreaBarsTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MetersAreaTimeGraphsTick)->Unit(benchmark::kMicrosecond);
