// A list of 30 shown rows on the offscreen window system with 100, 1,000 and 10,000 items: a full
// repaint of the list and a change of the selected row by one key. Both cost the same whatever
// the number of items, as only the shown rows are laid out and painted.
#include <benchmark/benchmark.h>

#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YWindows.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/lists/YListBox.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"

#include <cstdlib>
#include <filesystem>

namespace
{

// A shown window with a list of the given number of items, 30 rows high.
struct ListBoxBenchWindow
{
    explicit ListBoxBenchWindow(int items)
    {
        Folder = std::filesystem::temp_directory_path() / "yk_bench_lists";
        std::filesystem::create_directories(Folder);
        ::setenv("XDG_DATA_HOME", Folder.c_str(), 1);
        auto system = std::make_unique<YWindowSystemOffscreen>();
        Offscreen = system.get();
        Windows = std::make_unique<YWindows>(std::move(system));
        Window = std::make_unique<YWindow>(nullptr, "lists", "Lists");
        Window->SetFlag(YFlagAutoSaveState, false);
        List = new YListBox(Window.get(), "list");
        List->SetItemHeight(18);
        List->SetMinimalClientSize({240, 30 * 18});
        List->SetLayoutRatio({0, 0});
        (new YLayoutTop(Window.get()))->AddControl(List);
        List->CreateItemList();
        for (int i = 0; i < items; i++)
            List->GetItemList()->Append(
                new YListBoxItem(YMakeRowTextContent(YString("Preset ") + YString::FromInteger(i))));
        Window->ShowWindow();
        List->SetFocus();
        Offscreen->Pump();
    }
    ~ListBoxBenchWindow()
    {
        Window.reset();
        YEventProcessor::GetGlobal().ProcessEvents();
        Windows.reset();
        std::filesystem::remove_all(Folder);
    }

    std::filesystem::path Folder;
    YWindowSystemOffscreen* Offscreen = nullptr;
    std::unique_ptr<YWindows> Windows;
    std::unique_ptr<YWindow> Window;
    YListBox* List = nullptr;
};

void BM_ListBoxFullRepaint(benchmark::State& state)
{
    ListBoxBenchWindow bench(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        bench.List->Invalidate();
        bench.Offscreen->Pump();
    }
    state.counters["rows"] = bench.List->GetVisibleItems();
}

void BM_ListBoxSelectNextRow(benchmark::State& state)
{
    ListBoxBenchWindow bench(static_cast<int>(state.range(0)));
    int key = YKeyDown;
    for (auto _ : state)
    {
        // Down and up within the shown rows: two rows repaint each time.
        bench.Offscreen->InjectKey(bench.Window.get(), key);
        bench.Offscreen->Pump();
        key = key == YKeyDown ? YKeyUp : YKeyDown;
    }
}

} // namespace

BENCHMARK(BM_ListBoxFullRepaint)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListBoxSelectNextRow)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
