// A full repaint of a panel of 60 standard controls (knobs, trackers, buttons, check boxes, value
// buttons, labels) through the window's bitmap renderer on the offscreen window system, and of
// the gallery of every standard control in the product's Walnut style.
#include <benchmark/benchmark.h>

#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YWindows.h"
#include "gui/standard/YControlGallery.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXmlItem.h"

#include <cstdlib>
#include <filesystem>

namespace
{

void BM_StandardControlsPanelFullRepaint(benchmark::State& state)
{
    // A private data folder set as XDG_DATA_HOME keeps anything the window system writes out of
    // the user's data; it is removed at the end.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "yk_bench_controls";
    std::filesystem::create_directories(folder);
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    auto system = std::make_unique<YWindowSystemOffscreen>();
    // A raw pointer is kept before YWindows takes ownership; it is used for pumping and paint
    // counts and stays valid only while windows lives.
    YWindowSystemOffscreen* offscreen = system.get();
    auto windows = std::make_unique<YWindows>(std::move(system));
    {
        YControlGallery panel(6);
        panel.ShowWindow();
        // The first show and paint are pumped before timing starts.
        offscreen->Pump();
        int64_t paints = 0;
        // The baseline counts only the paints done inside the loop.
        const int before = offscreen->GetPaintCount(&panel);
        for (auto _ : state)
        {
            // Every control's cached picture is painted again, then the window.
            panel.Invalidate();
            for (YControl* control : panel.GetChildren())
                control->Invalidate();
            offscreen->Pump();
            paints++;
        }
        state.counters["controls"] = static_cast<double>(panel.GetChildCount());
        // Each iteration must reach the window with exactly one paint; any other count marks the
        // run as failed.
        if (offscreen->GetPaintCount(&panel) - before != paints)
            state.SkipWithError("A repaint did not reach the window.");
    }
    // Queued events are handled while the windows still exist; then the windows are destroyed, and
    // only after that is the folder removed.
    YEventProcessor::GetGlobal().ProcessEvents();
    windows.reset();
    std::filesystem::remove_all(folder);
}

// Marks a control and everything in it for painting again.
void InvalidateTree(YControl* control)
{
    // This recurses into nested controls, whereas the panel benchmark invalidates only direct
    // children.
    control->Invalidate();
    for (YControl* child : control->GetChildren())
        InvalidateTree(child);
}

void BM_GalleryFullRepaintInWalnut(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "yk_bench_gallery";
    std::filesystem::create_directories(folder);
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    auto system = std::make_unique<YWindowSystemOffscreen>();
    YWindowSystemOffscreen* offscreen = system.get();
    auto windows = std::make_unique<YWindows>(std::move(system));
    {
        // The Walnut style is loaded and made the default before the gallery is constructed.
        auto style = std::make_unique<YTexturedStyle>();
        style->SetStylesFolder(YString(YK_STYLES_FOLDER));
        YXmlItem settings("StyleConfiguration");
        settings.SetAttribute("Style", "Walnut");
        style->LoadSettings(settings);
        style->LoadStyleDefinition(windows.get());
        windows->SetDefaultStyle(std::move(style));
        YControlGallery gallery;
        gallery.ShowWindow();
        offscreen->Pump();
        int64_t paints = 0;
        const int before = offscreen->GetPaintCount(&gallery);
        for (auto _ : state)
        {
            InvalidateTree(&gallery);
            offscreen->Pump();
            paints++;
        }
        const YSize size = gallery.GetSize();
        // The counter reports the gallery's area in pixels for each repaint.
        state.counters["pixels"] = static_cast<double>(size.x) * size.y;
        if (offscreen->GetPaintCount(&gallery) - before != paints)
            state.SkipWithError("A repaint did not reach the window.");
    }
    YEventProcessor::GetGlobal().ProcessEvents();
    windows.reset();
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_StandardControlsPanelFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GalleryFullRepaintInWalnut)->Unit(benchmark::kMillisecond);
