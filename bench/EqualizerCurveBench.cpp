// Dragging an equalizer band: each mouse move redesigns the six bands and recomputes the response
// curve over the graph's width (600 and 1,200 pixel columns), as the editor does at the pointer's
// rate. One drag step must stay well under a millisecond.
#include <benchmark/benchmark.h>

#include "dsp/equalizer/YEqualizerProcessor.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YWindows.h"
#include "gui/equalizer/YEqualizerEditor.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace
{
void BM_EqualizerDragStep(benchmark::State& state)
{
    const int width = int(state.range(0));
    // XDG_DATA_HOME points at a temporary folder that is removed at the end, so anything the
    // framework writes under that variable lands there.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "yk_bench_eqcurve";
    std::filesystem::create_directories(folder);
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    auto system = std::make_unique<YWindowSystemOffscreen>();
    // The raw pointer is kept for Pump before ownership moves into YWindows. It is only valid
    // until windows.reset().
    YWindowSystemOffscreen* offscreen = system.get();
    auto windows = std::make_unique<YWindows>(std::move(system));
    {
        YEqualizerProcessor equalizer;
        equalizer.Prepare(48000);
        for (int i = 0; i < YEqualizerBase::BandCount; ++i)
        {
            YEqualizerBase::BandPoint band;
            // Bands sit at log10 of 60 * 3^i Hz, e.g. i = 0 gives about 1.78 (60 Hz) and i = 3
            // about 3.21 (1620 Hz). Even bands get -6 and odd bands +6.
            band.X = std::log10(60.0 * std::pow(3.0, i));
            band.Y = i % 2 ? 6 : -6;
            equalizer.SetBand(i, band);
        }
        YWindow window(nullptr, "eq", "Equalizer");
        window.SetFlag(YFlagAutoSaveState, false);
        auto* editor = new YEqualizerEditor(&window, equalizer);
        (new YLayoutClient(&window, true))->AddControl(editor);
        window.ShowWindow();
        offscreen->Pump();
        const YRect area = editor->GetGraphArea();
        // After a Pump lays the window out, the window is widened by the difference between the
        // requested width and the graph's width. For example, a 400 pixel graph with width 600
        // grows the window by 200.
        window.SetSize({window.GetSize().x + width - area.GetWidth(), window.GetSize().y});
        offscreen->Pump();
        YEqShapeGraph& curve = editor->GetResponseGraph();
        double gain = 0;
        for (auto _ : state)
        {
            // The gain ramps by 0.5 from 0 up to 12.5, then jumps back to -12, so every step
            // changes band 2.
            gain = gain > 12 ? -12 : gain + 0.5;
            editor->GetBand(2).Y = gain;
            editor->CommitBand(2, 1, 0);
            curve.TakeSnapshot();
            // The curve is recomputed across the graph area's current x range, one point per
            // column.
            curve.ComputeCurve(*editor, editor->GetGraphArea().x1, editor->GetGraphArea().x2);
            benchmark::DoNotOptimize(curve.GetPoints()[0].y);
        }
        // The reported column count confirms the width that the resizing reached.
        state.counters["columns"] = double(curve.GetPoints().GetCount());
    }
    // Events queued by the destroyed window are processed before the window system goes away.
    YEventProcessor::GetGlobal().ProcessEvents();
    windows.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EqualizerDragStep)->Arg(600)->Arg(1200)->Unit(benchmark::kMicrosecond);
} // namespace
