// The meters area reads the product's meters while an audio thread renders: the time graphs copy
// their histories and repaint on the main thread without taking the processing lock, so no block
// passes through dry; under ThreadSanitizer the copies and the audio thread's writes do not race.
// The work is a fixed number of blocks on the audio thread.
#include "editor/meters/YPluginMetersArea.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YWindows.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/meters/YMeterViews.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"

#include "tests/threads/YThreadTestProduct.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
constexpr int MeterFrames = 256;
}

TEST(YMeterReadingThreads, TimeGraphsRepaintWhileAudioRunsWithoutDryBlocks)
{
    auto plugin = MakeThreadTestProduct("yk-meter-reading-", MeterFrames);
    ASSERT_NE(plugin, nullptr);
    auto system = std::make_unique<YWindowSystemOffscreen>();
    YWindowSystemOffscreen* offscreen = system.get();
    auto windows = std::make_unique<YWindows>(std::move(system));
    {
        YWindow window(nullptr, "editor", "Editor");
        window.SetFlag(YFlagAutoSaveState, false);
        auto* host = new YContainer(&window, "MetersHost");
        window.SetClientControl(host);
        YPluginMetersArea area(*plugin, host);
        YMeterSetControls& set = area.GetSet();
        for (auto role : {YPluginMeters::InputPeak, YPluginMeters::OutputPeak, YPluginMeters::StereoWidth})
            area.GetView(role)->SetActive(true);
        set.SetTimeGraphMode(true);
        window.ShowWindow();
        window.SetSize({700, 360});
        offscreen->Pump();
        // The histories have their length now; the first paint sized them.
        const int width = set.GetTimeGraphEditor()->GetGraphArea().GetWidth();
        ASSERT_EQ(plugin->GetMeters()
                      .GetSourceAs<YMeters::YSourceWaveform>(YPluginMeters::OutputWaveform)
                      ->GetHistoryLength(),
                  width);
        const int64_t dryBefore = plugin->GetDryBlockCount();

        std::atomic<bool> done{false};
        std::thread audio(
            [&]
            {
                std::vector<float> left(MeterFrames), right(MeterFrames), outLeft(MeterFrames), outRight(MeterFrames);
                float* inputs[YAudioPlugin::MaxSlots] = {left.data(), right.data()};
                float* outputs[YAudioPlugin::MaxSlots] = {outLeft.data(), outRight.data()};
                for (int block = 0; block < 400; ++block)
                {
                    for (int j = 0; j < MeterFrames; ++j)
                    {
                        left[size_t(j)] = float(0.4 * std::sin(0.03 * (block * MeterFrames + j)));
                        right[size_t(j)] = -left[size_t(j)];
                    }
                    plugin->ProcessAudio(inputs, outputs, MeterFrames, 1);
                }
                done = true;
            });
        int repaints = 0;
        while (!done.load())
        {
            area.OnTimer();
            set.GetTimeGraphEditor()->Invalidate();
            offscreen->Pump();
            ++repaints;
        }
        audio.join();
        EXPECT_GT(repaints, 0);
        EXPECT_EQ(plugin->GetDryBlockCount(), dryBefore);
        // What the audio thread measured reached the graphs.
        offscreen->Pump();
        area.OnTimer();
        set.GetTimeGraphEditor()->Invalidate();
        offscreen->Pump();
        const YArray<float>& wave =
            area.GetView(YPluginMeters::OutputWaveform)->GetTimeGraph()->GetArrayGraph().GetUpperValues();
        float highest = 0;
        for (int i = 0; i < wave.GetCount(); ++i)
            highest = std::max(highest, wave[i]);
        EXPECT_GT(highest, 0.55f);
    }
    YEventProcessor::GetGlobal().ProcessEvents();
}
