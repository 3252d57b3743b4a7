// The product behind the VST 2.4 adapter, with the test's thread as the main thread and an audio
// thread of its own: host automation of every parameter between blocks, host MIDI and blocks
// through processReplacing neither allocate nor wait on a lock on the audio thread, and what the
// host set reaches the effect.
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/threads/YMainLoop.h"
#include "foundation/threads/YSpinLock.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst2/sdk/YVST2Effect.h"
#include "hosts/vst2/sdk/YVST2Events.h"
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/vst3adapter/YVST3AdapterTestFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{

using namespace vst2;

constexpr int Frames = 256;

IntPtr HostCallback(Effect*, Int32 opcode, Int32, IntPtr, void*, float)
{
    return opcode == kHostVersion ? 2400 : 0;
}

class VST2ProductAutomation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        YVST3AdapterTestFactory::UseProductDataFolders();
        YVST3AdapterTestFactory::NextIsProduct = true;
        Adapter = new YAudioPluginVSTAdapter(HostCallback);
        Record = Adapter->getAeffect();
        Core = dynamic_cast<YQuorvaneAudioEffectPlugin*>(Adapter->GetPlugin());
        ASSERT_NE(Core, nullptr);
        Effect = dynamic_cast<YKestraneAudioEffectPlugin*>(Core->GetEffect());
        ASSERT_NE(Effect, nullptr);
        ASSERT_GE(Effect->GetModelCount(), 2);
        Record->Dispatcher(Record, kEffectSetSampleRate, 0, 0, nullptr, 44100.0f);
        Record->Dispatcher(Record, kEffectSetBlockSize, 0, Frames, nullptr, 0.0f);
        Record->Dispatcher(Record, kEffectMainsChanged, 0, 1, nullptr, 0.0f);
        // Every channel the product declares: the stereo pair, then silent ones.
        Inputs.assign(size_t(std::max(2, int(Record->InputCount))), std::vector<float>(Frames, 0.0f));
        Outputs.assign(size_t(std::max(2, int(Record->OutputCount))), std::vector<float>(Frames, 0.0f));
        for (auto& channel : Inputs)
            InPointers.push_back(channel.data());
        for (auto& channel : Outputs)
            OutPointers.push_back(channel.data());
    }

    void TearDown() override
    {
        if (Record != nullptr)
            Record->Dispatcher(Record, kEffectClose, 0, 0, nullptr, 0.0f);
    }

    // One block of a tone.
    void Process(long block)
    {
        for (int j = 0; j < Frames; ++j)
        {
            const double t = double(block * Frames + j) / 44100.0;
            Inputs[0][size_t(j)] = float(0.4 * std::sin(2 * M_PI * 440 * t));
            Inputs[1][size_t(j)] = float(0.4 * std::sin(2 * M_PI * 660 * t));
        }
        Record->ProcessReplacing(Record, InPointers.data(), OutPointers.data(), Frames);
    }

    // The host index of a parameter by its short title; -1 when there is none.
    int FindParameter(const char* shortName)
    {
        for (int i = 0; i < Core->GetParameterCount(); ++i)
            if (Core->GetParameterShortName(i) == YString(shortName))
                return i;
        return -1;
    }

    YAudioPluginVSTAdapter* Adapter = nullptr;
    vst2::Effect* Record = nullptr;
    YQuorvaneAudioEffectPlugin* Core = nullptr;
    YKestraneAudioEffectPlugin* Effect = nullptr;
    std::vector<std::vector<float>> Inputs, Outputs;
    std::vector<float*> InPointers, OutPointers;
};

TEST_F(VST2ProductAutomation, AutomatingEveryParameterNeitherAllocatesNorWaitsOnTheAudioThread)
{
    constexpr long warmUp = 4, blocks = 120;
    const float values[] = {0.0f, 1.0f, 0.37f, 0.81f, 0.5f, 0.12f};
    const int count = Record->ParameterCount;
    ASSERT_GT(count, 0);
    // A note-on and note-off from the host in every block.
    MidiEvent notes[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        notes[i].Type = kEventMidi;
        notes[i].ByteSize = sizeof(MidiEvent);
        notes[i].DeltaFrames = 20 + i * 100;
        notes[i].MidiData[0] = char(i == 0 ? 0x90 : 0x80);
        notes[i].MidiData[1] = 60;
        notes[i].MidiData[2] = 90;
    }
    struct
    {
        Int32 EventCount;
        IntPtr Reserved;
        Event* List[2];
    } list = {2, 0, {reinterpret_cast<Event*>(&notes[0]), reinterpret_cast<Event*>(&notes[1])}};

    std::atomic<bool> finished{false};
    long allocations = 0, waits = 0;
    std::thread audio(
        [&]
        {
            for (long block = 0; block < warmUp + blocks; ++block)
            {
                const int64_t locksBefore = YSpinLock::GetWaitingLockCount();
                long counted = 0;
                {
                    YAllocationCounter counter;
                    // Every parameter moves before the block, as hosts play automation on the audio
                    // thread.
                    for (int k = 0; k < count; ++k)
                        Record->SetParameter(Record, k, values[size_t(k + block) % 6]);
                    Record->Dispatcher(Record, kEffectProcessEvents, 0, 0, &list, 0.0f);
                    Process(block);
                    counted = counter.GetCount();
                }
                if (block < warmUp)
                    continue;
                allocations += counted;
                waits += YSpinLock::GetWaitingLockCount() - locksBefore;
            }
            finished = true;
        });
    // The main thread meanwhile runs what the automation asked of it (updates, reloads).
    while (!finished.load())
        YMainLoop::Pump(2);
    audio.join();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(Adapter->GetDroppedIncomingEvents(), 0);

    // What the host set last reaches the effect once the main thread has run.
    const int model = Effect->GetModelCount() - 1;
    const int modelId = FindParameter("Model");
    const int eqId = FindParameter("EqEnabled");
    ASSERT_GE(modelId, 0);
    ASSERT_GE(eqId, 0);
    Record->SetParameter(Record, modelId, 1.0f);
    Record->SetParameter(Record, eqId, 1.0f);
    long block = warmUp + blocks;
    // Waits for progress: each pass runs the main loop once and one block.
    for (int pass = 0; pass < 100000 && !(Effect->GetLoadedModel() == model && Effect->IsEqualizerActive()); ++pass)
    {
        YMainLoop::Pump(5);
        Process(block++);
    }
    EXPECT_EQ(Effect->GetLoadedModel(), model);
    EXPECT_TRUE(Effect->IsEqualizerActive());
    for (float sample : Outputs[0])
        EXPECT_TRUE(std::isfinite(sample));
}

} // namespace
