// The product's editor over the offscreen window system in the product style: opening it (made,
// built, shown and painted whole for the first time), a full repaint through the bitmap drawer at
// its default size in each product style and editor mode (with the style's stretched pictures
// kept, and stretched anew on every paint), and the
// main thread's cost of an open editor per second (the module ticks at 40 per second and the
// plug-in timer at 10) while idle and while music moves its meters, as a share of one core
// (counted in the thread's processor time).
// Rendering the audio is not counted.
#include <benchmark/benchmark.h>

#include "core/YQuorvaneAudioEffectPlugin.h"
#include "editor/YPluginEditor.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YWindows.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXmlItem.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

namespace
{
constexpr double Rate = 44100;
constexpr int Block = 512;
constexpr int TickFrames = 1102; // 25 ms
constexpr double TicksPerSecond = 40;
constexpr int TicksPerPluginTimer = 4; // the plug-in timer every 100 ms

// A plug-in, the GUI object over the offscreen window system in the product style, and music.
constexpr const char* Styles[] = {"Walnut", "Base"};

struct EditorBench
{
    explicit EditorBench(const char* styleName = "Walnut", YEditorMode mode = YEditorMode::Buttons)
    {
        YWindows::EditorMode = mode;
        Folder = std::filesystem::temp_directory_path() / "yk_bench_editor";
        std::filesystem::create_directories(Folder);
        ::setenv("XDG_DATA_HOME", Folder.c_str(), 1);
        ::setenv("XDG_DATA_DIRS", YK_DATA_DIRS, 1);
        Plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
        Ready = Plugin->Initialize("YKestrane", "YKestrane", "YKestrane", "Quorvane",
                                   &YKestraneAudioEffectPluginInterface, YVector2DT<int>(100, 100));
        Plugin->SetMaxBlockLength(Block);
        Plugin->SetSampleRate(Rate);
        Plugin->InitProcessing();
        auto system = std::make_unique<YWindowSystemOffscreen>();
        Offscreen = system.get();
        Windows = std::make_unique<YWindows>(std::move(system));
        auto style = std::make_unique<YTexturedStyle>();
        style->SetStylesFolder(YString(YK_DATA_DIRS "/Quorvane/YTexturedStyles"));
        YXmlItem settings("StyleConfiguration");
        settings.SetAttribute("Style", styleName);
        style->LoadSettings(settings);
        style->LoadStyleDefinition(Windows.get());
        Style = style.get();
        Windows->SetDefaultStyle(std::move(style));
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        const int frames = int(Rate * 4);
        for (int channel = 0; channel < 2; ++channel)
        {
            Music[channel].resize(size_t(frames));
            const double notes[] = {110, 164.8, 277.2, 329.6};
            for (int i = 0; i < frames; ++i)
            {
                const double t = double(i) / Rate;
                double sample = 0;
                for (double note : notes)
                    sample +=
                        std::sin(2 * M_PI * note * (channel ? 1.003 : 1.0) * t) * std::exp(-4 * std::fmod(t, 0.5));
                Music[channel][size_t(i)] = float(0.2 * sample);
            }
        }
    }
    ~EditorBench()
    {
        Plugin->DestroyEditor();
        YEventProcessor::GetGlobal().ProcessEvents();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        Plugin.reset();
        Windows.reset();
        YWindows::EditorMode = YEditorMode::Buttons;
        std::filesystem::remove_all(Folder);
    }

    YControl* Top() { return static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl(); }

    // 25 ms of music (or silence) through the plug-in's block entry.
    void Render(bool music)
    {
        float silence[Block] = {};
        for (int done = 0; done < TickFrames;)
        {
            const int n = std::min(Block, TickFrames - done);
            if (Position + n > int(Music[0].size()))
                Position = 0;
            float* inputs[YAudioPlugin::MaxSlots] = {music ? Music[0].data() + Position : silence,
                                                     music ? Music[1].data() + Position : silence};
            float* outputs[YAudioPlugin::MaxSlots] = {Out[0], Out[1]};
            Plugin->ProcessAudio(inputs, outputs, n, 1);
            Position += n;
            done += n;
        }
    }

    std::filesystem::path Folder;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
    bool Ready = false;
    YWindowSystemOffscreen* Offscreen = nullptr;
    std::unique_ptr<YWindows> Windows;
    YTexturedStyle* Style = nullptr;
    std::vector<float> Music[2];
    float Out[2][Block] = {};
    int Position = 0;
};

void BM_EditorOpen(benchmark::State& state)
{
    EditorBench bench;
    if (!bench.Ready)
    {
        state.SkipWithError("The plug-in did not initialise.");
        return;
    }
    for (auto _ : state)
    {
        bench.Plugin->OpenEditor(nullptr);
        bench.Offscreen->Pump();
        state.PauseTiming();
        bench.Plugin->DestroyEditor();
        state.ResumeTiming();
    }
}

// A full repaint at the editor's default size in the style and mode of the arguments; keep: the
// style keeps its pictures stretched for their sizes, or stretches every one on every paint.
void RunFullRepaint(benchmark::State& state, bool keep)
{
    const int styleIndex = int(state.range(0));
    const auto mode = YEditorMode(state.range(1));
    state.SetLabel(std::string(Styles[styleIndex]) + " " + YWindows::GetEditorModeName(mode));
    EditorBench bench(Styles[styleIndex], mode);
    if (!bench.Ready || !bench.Plugin->OpenEditor(nullptr))
    {
        state.SkipWithError("The editor did not open.");
        return;
    }
    if (!keep)
        bench.Style->GetStretchedPictures().SetPixelLimit(0);
    bench.Offscreen->Pump();
    for (auto _ : state)
    {
        bench.Top()->Invalidate();
        bench.Offscreen->Pump();
    }
    state.counters["width"] = bench.Top()->GetSize().x;
    state.counters["height"] = bench.Top()->GetSize().y;
    state.counters["kept_pixels"] = double(bench.Style->GetStretchedPictures().GetPixelCount());
    state.counters["kept_count"] = double(bench.Style->GetStretchedPictures().GetCount());
    state.counters["made"] = double(bench.Style->GetStretchedPictures().GetMadeCount());
}

void BM_EditorFullRepaint(benchmark::State& state)
{
    RunFullRepaint(state, true);
}

void BM_EditorFullRepaintStretchingEveryPicture(benchmark::State& state)
{
    RunFullRepaint(state, false);
}

// The processor time of this thread, so that other work on the machine does not count.
double ThreadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The main thread's work of an open editor per module tick, with the plug-in timer every fourth.
void RunOpenEditor(benchmark::State& state, bool music)
{
    EditorBench bench;
    if (!bench.Ready || !bench.Plugin->OpenEditor(nullptr))
    {
        state.SkipWithError("The editor did not open.");
        return;
    }
    auto& editor = *static_cast<YPluginEditor*>(bench.Plugin->GetEditor());
    bench.Offscreen->Pump();
    double measured = 0;
    int64_t ticks = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        bench.Render(music);
        state.ResumeTiming();
        const double start = ThreadSeconds();
        editor.Tick();
        if (ticks % TicksPerPluginTimer == 0)
            bench.Plugin->OnTimer();
        bench.Windows->OnTimer();
        bench.Offscreen->Pump();
        measured += ThreadSeconds() - start;
        ticks++;
    }
    if (ticks > 0)
        state.counters["core_percent"] = measured / double(ticks) * TicksPerSecond * 100;
}

void BM_EditorOpenIdle(benchmark::State& state)
{
    RunOpenEditor(state, false);
}

void BM_EditorOpenMetersMoving(benchmark::State& state)
{
    RunOpenEditor(state, true);
}

} // namespace

BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond);
// Every product style in every editor mode.
void StylesAndModes(benchmark::internal::Benchmark* benchmark)
{
    for (int style = 0; style < int(std::size(Styles)); ++style)
        for (YEditorMode mode : {YEditorMode::Buttons, YEditorMode::Knobs, YEditorMode::Sliders})
            benchmark->Args({style, int(mode)});
}

BENCHMARK(BM_EditorFullRepaint)->Apply(StylesAndModes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFullRepaintStretchingEveryPicture)->Apply(StylesAndModes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorOpenIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorOpenMetersMoving)->Unit(benchmark::kMicrosecond);
