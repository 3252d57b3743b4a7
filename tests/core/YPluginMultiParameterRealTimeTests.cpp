// The multiparameters, MIDI controller and note-controller assignments and an arpeggiator on an
// audio thread of their own while the test's thread runs the main loop: host automation of every
// one of their parameters, controllers, notes and pitch bend inside the blocks, smoothing and a
// running switch neither allocate nor wait on a lock on the audio thread.
#include "foundation/threads/YMainLoop.h"
#include "foundation/threads/YSpinLock.h"
#include "tests/core/YCoreTestSupport.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
std::unique_ptr<YQuorvaneAudioEffectPlugin> MakeRecorderWithArp()
{
    return MakeRecorderPlugin(44100, 512, {},
                              [](YQuorvaneAudioEffectPlugin& plugin) { plugin.SetArp(std::make_unique<YArp>()); });
}

bool IsModulationControl(const YString& id)
{
    for (const char* prefix : {"MultiParameter", "MIDI controllers", "MIDI note controllers", "Arpeggiator"})
        if (id.Find(prefix) == 0)
            return true;
    return false;
}

TEST(YPluginMultiParametersRealTime, AutomationMIDIAndMotionNeitherAllocateNorWait)
{
    auto plugin = MakeRecorderWithArp();
    ASSERT_NE(plugin, nullptr);
    constexpr int Frames = 512;
    const int level = FindParameter(*plugin, "Level");
    ASSERT_GE(level, 0);
    plugin->ControllersEnabled = true;
    plugin->NoteControllersEnabled = true;
    plugin->ModulationBlockSize = 32;

    // Both multiparameters drive targets: one smooths, one switches.
    for (int m = 0; m < 2; ++m)
    {
        YMultiParameter& multi = plugin->GetMultiParameter(m);
        multi[0].SetParameter(level, *plugin);
        multi[0].ParameterEnabled = true;
        YMultiParameterParameter& second = multi.AddParameter();
        second.SetParameter(FindParameter(*plugin, "Mode"), *plugin);
    }
    plugin->GetMultiParameter(1).Mode = MultiParameterSwitch;
    YStoreValue(plugin->GetMultiParameter(1).SwitchTime.AsFloat.Value, 0.05);
    // Controllers on controller 74, aftertouch and pitch bend; note controllers of every mode.
    const int controllerNumbers[] = {74, 128, 129, 130, 131};
    for (int i = 0; i < 5; ++i)
    {
        YController& controller = plugin->GetController(i);
        controller.ParameterName = i % 2 ? "MultiParameter 1" : plugin->GetParameterID(level);
        controller.RebindParameter();
        controller.Controller = controllerNumbers[i];
    }
    for (int i = 0; i < 6; ++i)
    {
        YNoteController& note = plugin->GetNoteController(i);
        note.ParameterName = plugin->GetParameterID(level);
        note.RebindParameter();
        note.Mode = i;
        note.Note = 60;
    }
    std::vector<int> indexes;
    for (int i = 0; i < plugin->GetParameterCount(); ++i)
        if (IsModulationControl(plugin->GetParameterID(i)))
            indexes.push_back(i);
    // 15 per multiparameter, 5 per controller, 3 per note controller, 7 of the arpeggiator.
    ASSERT_EQ(indexes.size(), size_t(2 * 15 + 32 * 5 + 32 * 3 + 7));

    // The recording effect's own lists hold their entries without growing.
    YRecordingEffect& effect = *YRecordingEffect::Last;
    effect.Blocks.reserve(100000);
    effect.MIDI.Values.reserve(100000);
    effect.MIDI.Keys.reserve(100000);
    effect.MIDI.Controllers.reserve(100000);
    std::vector<float> inL(Frames, 0.1f), inR(Frames, -0.1f), outL(Frames), outR(Frames);
    float* inputs[YAudioPlugin::MaxSlots] = {inL.data(), inR.data()};
    float* outputs[YAudioPlugin::MaxSlots] = {outL.data(), outR.data()};
    const double values[] = {0.0, 1.0, 0.37, 0.81, 0.5, 0.12};
    constexpr long warmUp = 4, blocks = 60;
    std::atomic<bool> finished{false};
    long allocations = 0, waits = 0;
    std::thread audio(
        [&]
        {
            for (long block = 0; block < warmUp + blocks; ++block)
            {
                const int64_t locksBefore = YSpinLock::GetWaitingLockCount();
                YAllocationCounter counter;
                for (size_t k = 0; k < indexes.size(); ++k)
                {
                    const int first = int((k * 7 + size_t(block) * 13) % (Frames / 2));
                    plugin->ScheduleHostParameterChange(first, uint32_t(indexes[k]), values[(k + size_t(block)) % 6]);
                    plugin->ScheduleHostParameterChange(first + Frames / 2 - 1, uint32_t(indexes[k]),
                                                        values[(k + size_t(block) + 1) % 6]);
                }
                const uint8_t key = uint8_t(48 + block % 24);
                plugin->ScheduleHostMIDIEvent(3, YMIDIMessage{0xB0, 74, uint8_t(block * 5 % 128), 0});
                plugin->ScheduleHostMIDIEvent(40, YMIDIMessage{0x90, key, 100, 0});
                plugin->ScheduleHostMIDIEvent(90, YMIDIMessage{0xE0, 0, uint8_t(block * 3 % 128), 0});
                plugin->ScheduleHostMIDIEvent(200, YMIDIMessage{0xD0, 64, 0, 0});
                plugin->ScheduleHostMIDIEvent(400, YMIDIMessage{0x80, key, 0, 0});
                plugin->ProcessAudio(inputs, outputs, Frames, 1);
                if (block >= warmUp)
                {
                    allocations += counter.GetCount();
                    waits += YSpinLock::GetWaitingLockCount() - locksBefore;
                }
            }
            finished = true;
        });
    // The main thread meanwhile runs its timers (refreshes of the multiparameters' controls).
    while (!finished.load())
        YMainLoop::Pump(2);
    audio.join();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(waits, 0);
    // The blocks did reach the effect, cut into pieces while a motion ran.
    EXPECT_GT(YRecordingEffect::Last->Blocks.size(), size_t(warmUp + blocks));
}
}
