// The presets window of the whole plug-in while a host's audio thread runs: the window loads
// presets through the plug-in's own preset path, and every block meanwhile comes back with sound.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"

#include "editor/presets/YPresetWindow.h"
#include "editor/presets/YPresetsEditor.h"
#include "foundation/threads/YMainLoop.h"
#include "module/YLibrary.h"
#include "plugin/base/YAudioPlugin.h"
#include "tests/support/YRunUntil.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{

class YPresetWindowAudioTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        Plugin = MakeProductPlugin(44100.0, 256);
        ASSERT_NE(Plugin, nullptr);
        // This thread is the main thread: it delivers the posted events itself.
        YLibraryInitialize();
        YMainLoop::Stop();
        YInstallPresetsEditor();
    }
    void TearDown() override
    {
        if (Plugin)
            Plugin->PresetManager.ClosePresetWindow();
        Plugin.reset();
        YSetPresetManagerEditor(nullptr);
        YGuiTest::TearDown();
        YLibraryFinalize();
    }

    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};

} // namespace

TEST_F(YPresetWindowAudioTest, AudioKeepsFlowingWhileTheWindowLoadsPresets)
{
    const int width = FindParameter(*Plugin, "Width");
    ASSERT_GE(width, 0);
    YPresetManagerT<YAudioEffectPluginToAudioPluginAdapter>& manager = Plugin->PresetManager;
    // Two presets of the whole plug-in that differ in width, in a folder of their own.
    manager.LoadXML();
    ASSERT_TRUE(manager.ChangePresets(
        [](YXmlItem& root)
        {
            root.AddSubItem("Directory")->SetAttribute("Name", "Window test");
            return true;
        }));
    for (const double value : {0.2, 0.8})
    {
        Plugin->SetParameter(width, false, value);
        ASSERT_TRUE(manager.AddPreset(value < 0.5 ? "Narrow" : "Wide"));
    }
    ASSERT_TRUE(manager.ChangePresets(
        [](YXmlItem& root)
        {
            YXmlItem* folder = root.FindSubItemByAttribute("Directory", "Name", "Window test");
            for (const char* name : {"Narrow", "Wide"})
                root.FindSubItemByAttribute("preset", "name", name)->SetParent(folder);
            return true;
        }));
    auto* window = dynamic_cast<YPresetWindow*>(manager.ShowPresetWindow(nullptr, false));
    ASSERT_NE(window, nullptr);
    window->SetFlag(YFlagAutoSaveState, false);
    YEventProcessor::GetGlobal().ProcessEvents();
    System->Pump();
    window->SelectPreset(window->GetManager()
                             .GetPresetTree()
                             .FindSubItemByAttribute("Directory", "Name", "Window test")
                             ->FindSubItemByAttribute("preset", "name", "Narrow"));
    ASSERT_EQ(window->GetList()->GetItemCount(), 2);

    // The host's audio thread: a tone in blocks of 256 frames, without end until told.
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<int> silent{0};
    std::thread audio(
        [&]
        {
            const int n = 256;
            std::vector<float> inL(n), inR(n), outL(n), outR(n), zero(n, 0.0f);
            float* inputs[YAudioPlugin::MaxSlots] = {};
            float* outputs[YAudioPlugin::MaxSlots] = {};
            inputs[0] = inL.data();
            inputs[1] = inR.data();
            inputs[8] = zero.data();
            inputs[9] = zero.data();
            outputs[0] = outL.data();
            outputs[1] = outR.data();
            long frame = 0;
            while (!stop.load())
            {
                for (int i = 0; i < n; ++i, ++frame)
                    inL[size_t(i)] = inR[size_t(i)] = 0.3f * std::sin(0.05f * float(frame));
                Plugin->ProcessAudio(inputs, outputs, n, 1);
                float energy = 0.0f;
                for (int i = 0; i < n; ++i)
                    energy += outL[size_t(i)] * outL[size_t(i)] + outR[size_t(i)] * outR[size_t(i)];
                // The first blocks fill the effect's latency.
                if (blocks.load() >= 16 && !(energy > 0.0f))
                    silent.fetch_add(1);
                blocks.fetch_add(1);
            }
        });
    YRunUntil([&] { return blocks.load() >= 16; }, [] { std::this_thread::yield(); },
              "the audio thread plays 16 blocks");

    // The window loads the two presets by turns; after each load the audio thread goes on.
    for (int round = 0; round < 12; ++round)
    {
        window->GetList()->SetSelected(round % 2, false);
        window->OnLoad(nullptr);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_NEAR(Plugin->GetParameter(width), round % 2 == 0 ? 0.2 : 0.8, 1e-6) << round;
        const int seen = blocks.load();
        YRunUntil([&] { return blocks.load() >= seen + 2; }, [] { std::this_thread::yield(); },
                  "the audio thread goes on after the load");
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(silent.load(), 0);
    EXPECT_EQ(manager.GetCurrentPreset().ID, YString("Window test~Wide"));
}
