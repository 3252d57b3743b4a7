// A host's preset changes while the product plays: the audio thread plays blocks while the main
// thread loads a state every other block. A load reads the state aside and takes it over in a
// short exchange that a block waits for, so no block passes through dry (the plug-in's own
// counter says so), and a chunk that is refused leaves the state as it was. Under
// ThreadSanitizer this also finds races between a load and the blocks. Progress, not time,
// paces both threads.
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "dsp/meters/YMeters.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/threads/YMainLoop.h"
#include "streams/memory/YMemoryStream.h"

#include "tests/support/YRunUntil.h"
#include "tests/threads/YThreadTestProduct.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// The main loop's timers run when the test moves the clock, and the steady clock is back
// however the test ends.
struct ManualClockScope
{
    ManualClockScope() { YMainLoop::UseManualClock(true); }
    ~ManualClockScope() { YMainLoop::UseManualClock(false); }
    ManualClockScope(const ManualClockScope&) = delete;
    ManualClockScope& operator=(const ManualClockScope&) = delete;
};

constexpr int LoadBlockFrames = 256;

std::unique_ptr<YQuorvaneAudioEffectPlugin> MakeLoadTestProduct()
{
    return MakeThreadTestProduct("yk-state-load-tests-", LoadBlockFrames);
}

std::vector<char> SavedState(YQuorvaneAudioEffectPlugin& plugin)
{
    YMemoryStream stream;
    plugin.SaveState(stream);
    stream.Seek(0, 0);
    return std::vector<char>(stream.GetCurrentData(), stream.GetCurrentData() + stream.GetSize());
}

std::vector<double> Values(YQuorvaneAudioEffectPlugin& plugin)
{
    std::vector<double> values;
    for (int i = 0; i < plugin.GetParameterCount(); ++i)
        values.push_back(plugin.GetParameter(i));
    return values;
}

int FindByName(YQuorvaneAudioEffectPlugin& plugin, const char* name)
{
    for (int i = 0; i < plugin.GetParameterCount(); ++i)
        if (plugin.GetParameterName(i) == YString(name))
            return i;
    return -1;
}

// Every parameter moved, as two presets of a host differ.
void MoveValues(YQuorvaneAudioEffectPlugin& plugin)
{
    for (int i = 0; i < plugin.GetParameterCount(); ++i)
        plugin.SetParameter(i, false, 0.3);
}

// The values, and the multiparameter and controller assignments besides.
void MoveValuesAndAssignments(YQuorvaneAudioEffectPlugin& plugin)
{
    MoveValues(plugin);
    const int width = FindByName(plugin, "Width");
    ASSERT_GE(width, 0);
    YMultiParameter& multi = plugin.GetMultiParameter(0);
    multi[0].SetParameter(width, plugin);
    multi[0].ParameterEnabled = true;
    multi.Name = "Spread";
    YController& controller = plugin.GetController(3);
    controller.ParameterName = plugin.GetParameterID(width);
    controller.RebindParameter();
    controller.Controller = 20;
    YStoreValue(controller.Enabled.AsSwitch.Value, true);
    YNoteController& note = plugin.GetNoteController(2);
    note.ParameterName = plugin.GetParameterID(width);
    note.RebindParameter();
    note.Note = 62;
    YStoreValue(note.Enabled.AsSwitch.Value, true);
}

struct LoadCase
{
    const char* name;
    std::function<void(YQuorvaneAudioEffectPlugin&)> move; // makes the second state
    bool damaged;                                          // every other load is a damaged chunk instead
};

TEST(YStateLoadDryBlocks, StatesLoadedWhileBlocksPlayPassNoBlockDry)
{
    const LoadCase cases[] = {
        {"values", MoveValues, false},
        {"values and assignments", MoveValuesAndAssignments, false},
        {"refused chunks between", MoveValues, true},
    };
    for (const LoadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto plugin = MakeLoadTestProduct();
        ASSERT_NE(plugin, nullptr);
        const std::vector<char> first = SavedState(*plugin);
        const std::vector<double> firstValues = Values(*plugin);
        c.move(*plugin);
        const std::vector<char> second = SavedState(*plugin);
        const std::vector<double> secondValues = Values(*plugin);
        ASSERT_NE(firstValues, secondValues);
        // A chunk cut short: its compressed stream ends early.
        const std::vector<char> damaged(second.begin(), second.begin() + long(second.size() / 2));
        ASSERT_TRUE(plugin->LoadState(first.data(), int64_t(first.size())));

        constexpr long blocks = 400;
        std::atomic<long> played{0};
        // Main thread rounds: the audio thread plays one block per round, so the loads fall among
        // the blocks however fast either thread runs.
        std::atomic<long> rounds{0};
        std::atomic<long> nonFinite{0};
        const int64_t dryBefore = plugin->GetDryBlockCount();
        const int64_t waitsBefore = plugin->GetExchangeWaitCount();
        std::thread audio(
            [&]
            {
                std::vector<float> left(LoadBlockFrames), right(LoadBlockFrames), outLeft(LoadBlockFrames),
                    outRight(LoadBlockFrames);
                float* inputs[YAudioPlugin::MaxSlots] = {left.data(), right.data()};
                float* outputs[YAudioPlugin::MaxSlots] = {outLeft.data(), outRight.data()};
                for (long block = 0; block < blocks; ++block)
                {
                    for (int j = 0; j < LoadBlockFrames; ++j)
                    {
                        left[size_t(j)] = float(0.3 * std::sin(0.05 * double(block * LoadBlockFrames + j)));
                        right[size_t(j)] = left[size_t(j)];
                    }
                    plugin->ProcessAudio(inputs, outputs, LoadBlockFrames, 1);
                    for (float sample : outLeft)
                        nonFinite += std::isfinite(sample) ? 0 : 1;
                    played.store(block + 1);
                    for (const long seen = rounds.load(); rounds.load() == seen;)
                        std::this_thread::yield();
                }
            });
        // The main thread: a state every second block, and the main loop's work in between.
        long loads = 0, refused = 0, wrongRefusals = 0, changedByRefusal = 0;
        for (long next = 2; played.load() < blocks; next = played.load() + 2)
        {
            while (played.load() < next && played.load() < blocks)
            {
                YMainLoop::Pump(0);
                ++rounds;
            }
            const bool bad = c.damaged && loads % 2 == 1;
            const bool even = (loads / (c.damaged ? 2 : 1)) % 2 == 0;
            const std::vector<char>& chunk = bad ? damaged : even ? second : first;
            const std::vector<double> before = bad ? Values(*plugin) : std::vector<double>();
            const bool accepted = plugin->LoadState(chunk.data(), int64_t(chunk.size()));
            refused += accepted ? 0 : 1;
            wrongRefusals += accepted == bad ? 1 : 0;
            if (!accepted && Values(*plugin) != before)
                ++changedByRefusal;
            ++loads;
            ++rounds;
        }
        audio.join();
        const int64_t dry = plugin->GetDryBlockCount() - dryBefore;
        std::printf("%s: dry blocks: %lld of %ld blocks, %ld state loads, %lld blocks waited for a load\n", c.name,
                    static_cast<long long>(dry), blocks, loads,
                    static_cast<long long>(plugin->GetExchangeWaitCount() - waitsBefore));
        EXPECT_EQ(dry, 0);
        EXPECT_EQ(nonFinite.load(), 0);
        EXPECT_EQ(wrongRefusals, 0);
        EXPECT_EQ(changedByRefusal, 0);
        EXPECT_EQ(refused, c.damaged ? loads / 2 : 0);
        EXPECT_GT(loads, 100);
    }
}

// Plays a block on its own thread at every point where the main thread takes SetupLock or
// ProcessingLock, and waits until that block either ended or waits for an exchange: so every
// hold of a load and of the main loop's work meets a block, whatever the threads' speed.
class BlockAtEveryLock
{
public:
    explicit BlockAtEveryLock(YQuorvaneAudioEffectPlugin& plugin)
        : Plugin(plugin), Main(std::this_thread::get_id()), Audio([this] { Play(); })
    {
        Plugin.ObserveLockAcquire(&BlockAtEveryLock::Observe, this);
    }
    ~BlockAtEveryLock() { Stop(); }
    BlockAtEveryLock(const BlockAtEveryLock&) = delete;
    BlockAtEveryLock& operator=(const BlockAtEveryLock&) = delete;

    // What the main thread does now, named in the report of a dry block.
    void SetPhase(const char* phase) { Phase = phase; }
    // Waits for the block under way, which no lock of the main thread holds back any more.
    void Settle()
    {
        while (Finished.load() != Requested.load())
            std::this_thread::yield();
    }
    void Stop()
    {
        if (!Audio.joinable())
            return;
        Settle();
        Stopping.store(true);
        Audio.join();
        Plugin.ObserveLockAcquire(nullptr, nullptr);
    }

    // One step of the main thread under phase, then a pass of the main loop and its timers, each
    // settled.
    template <typename Work>
    void Step(const char* phase, const Work& work)
    {
        SetPhase(phase);
        work();
        Settle();
        SetPhase("main loop pass");
        YMainLoop::Pump(0);
        Settle();
        SetPhase("main loop timers");
        YMainLoop::AdvanceClock(1000);
        Settle();
    }
    // The dry points in one line, for a failure's message.
    std::string DescribeDryPoints() const
    {
        std::string points;
        for (const std::string& point : DryPoints)
            points += point + "; ";
        return points;
    }

    // Blocks played at a hold of the main thread.
    long Probes = 0;
    // Where blocks went dry: the main thread's phase and the locks it had just taken.
    std::vector<std::string> DryPoints;
    // Non-finite output samples; read after Stop.
    long GetNonFinite() const { return NonFiniteSeen.load(); }

private:
    static void Observe(void* context, uint8_t set, bool taken)
    {
        if (taken)
            static_cast<BlockAtEveryLock*>(context)->Probe(set);
    }

    void Probe(uint8_t set)
    {
        if (std::this_thread::get_id() != Main)
            return;
        if (Finished.load() != Requested.load())
        {
            // The block before waits for an exchange that is still under way.
            if (Plugin.IsExchangeUnderWay())
                return;
            Settle();
        }
        const int64_t dry = Plugin.GetDryBlockCount(), waits = Plugin.GetExchangeWaitCount();
        ++Probes;
        const long request = Requested.fetch_add(1) + 1;
        while (Finished.load() != request && Plugin.GetExchangeWaitCount() == waits)
            std::this_thread::yield();
        if (Plugin.GetDryBlockCount() != dry)
            DryPoints.push_back(std::string(Phase) + " (locks " + std::to_string(set) + ")");
    }

    void Play()
    {
        std::vector<float> left(LoadBlockFrames), right(LoadBlockFrames), outLeft(LoadBlockFrames),
            outRight(LoadBlockFrames);
        float* inputs[YAudioPlugin::MaxSlots] = {left.data(), right.data()};
        float* outputs[YAudioPlugin::MaxSlots] = {outLeft.data(), outRight.data()};
        long played = 0, nonFinite = 0;
        for (;;)
        {
            while (Requested.load() == played)
            {
                if (Stopping.load())
                {
                    NonFiniteSeen.store(nonFinite);
                    return;
                }
                std::this_thread::yield();
            }
            for (int j = 0; j < LoadBlockFrames; ++j)
            {
                left[size_t(j)] = float(0.3 * std::sin(0.05 * double(played * LoadBlockFrames + j)));
                right[size_t(j)] = left[size_t(j)];
            }
            Plugin.ProcessAudio(inputs, outputs, LoadBlockFrames, 1);
            for (float sample : outLeft)
                nonFinite += std::isfinite(sample) ? 0 : 1;
            Finished.store(++played);
        }
    }

    YQuorvaneAudioEffectPlugin& Plugin;
    const std::thread::id Main;
    const char* Phase = "";
    std::atomic<long> Requested{0}, Finished{0}, NonFiniteSeen{0};
    std::atomic<bool> Stopping{false};
    std::thread Audio;
};

TEST(YStateLoadDryBlocks, ABlockAtEveryLockTheMainThreadTakesWhileStatesLoadPassesNotDry)
{
    const LoadCase cases[] = {
        {"values", MoveValues, false},
        {"values and assignments", MoveValuesAndAssignments, false},
        {"refused chunks between", MoveValues, true},
    };
    const ManualClockScope clock;
    for (const LoadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto plugin = MakeLoadTestProduct();
        ASSERT_NE(plugin, nullptr);
        const std::vector<char> first = SavedState(*plugin);
        c.move(*plugin);
        const std::vector<char> second = SavedState(*plugin);
        const std::vector<char> damaged(second.begin(), second.begin() + long(second.size() / 2));
        ASSERT_TRUE(plugin->LoadState(first.data(), int64_t(first.size())));
        // The main loop's follow-up of that load, before the blocks start.
        YMainLoop::Pump(0);
        YMainLoop::AdvanceClock(1000);

        const int64_t dryBefore = plugin->GetDryBlockCount();
        BlockAtEveryLock blocks(*plugin);
        int accepted = 0;
        for (int load = 0; load < 6; ++load)
        {
            const bool bad = c.damaged && load % 2 == 1;
            accepted += bad ? 0 : 1;
            const bool even = (load / (c.damaged ? 2 : 1)) % 2 == 0;
            const std::vector<char>& chunk = bad ? damaged : even ? second : first;
            blocks.Step("state load", [&] { EXPECT_EQ(plugin->LoadState(chunk.data(), int64_t(chunk.size())), !bad); });
        }
        blocks.Stop();
        const std::string points = blocks.DescribeDryPoints();
        EXPECT_EQ(plugin->GetDryBlockCount() - dryBefore, 0) << points;
        EXPECT_TRUE(blocks.DryPoints.empty()) << points;
        // Every accepted load takes the locks at least once.
        EXPECT_GE(blocks.Probes, accepted);
        EXPECT_EQ(blocks.GetNonFinite(), 0);
    }
}

// A host stores the state and the A/B slots switch while the product plays: a store only reads,
// and a switch stores the slot it leaves and loads the other one in an exchange, so a block at
// every lock the main thread takes passes not dry, the first switch to an empty slot and every
// switch back to a slot stored while blocks ran alike.
TEST(YStateLoadDryBlocks, ABlockAtEveryLockWhileStatesAreStoredAndSlotsSwitchPassesNotDry)
{
    const ManualClockScope clock;
    auto plugin = MakeLoadTestProduct();
    ASSERT_NE(plugin, nullptr);
    const int width = FindByName(*plugin, "Width");
    ASSERT_GE(width, 0);
    plugin->SetParameter(width, false, 0.3);
    YMainLoop::Pump(0);
    YMainLoop::AdvanceClock(1000);

    const int64_t dryBefore = plugin->GetDryBlockCount();
    BlockAtEveryLock blocks(*plugin);
    blocks.Step("state store", [&] { SavedState(*plugin); });
    blocks.Step("switch to the empty slot B", [&] { plugin->ChangeAHPreset(1); });
    blocks.Step("a value in B", [&] { plugin->SetParameter(width, false, 0.6); });
    for (int round = 0; round < 3; ++round)
    {
        blocks.Step("switch back to A", [&] { plugin->ChangeAHPreset(0); });
        blocks.Step("state store in A", [&] { SavedState(*plugin); });
        blocks.Step("switch back to B", [&] { plugin->ChangeAHPreset(1); });
    }
    blocks.Stop();
    const std::string points = blocks.DescribeDryPoints();
    EXPECT_EQ(plugin->GetDryBlockCount() - dryBefore, 0) << points;
    EXPECT_TRUE(blocks.DryPoints.empty()) << points;
    EXPECT_NEAR(plugin->GetParameter(width), 0.6, 1e-9);
    EXPECT_EQ(blocks.GetNonFinite(), 0);
}

// The meters' views store their part of the meter settings beside the set's own (axes, each
// meter's view state), as the open editor's meters area does.
class ViewSettingsPart : public YMeters::YSettingsPart
{
public:
    void StoreSettings(YXmlItem& element, bool storing) override
    {
        if (storing)
        {
            element.SetAttribute("Axis1", Axis);
            element.GetOrAddSubItem("MViewState")->SetAttribute("Peak", "1");
        }
        else if (const YAttribute* axis = element.FindAttribute("Axis1"))
            Axis = axis->Value;
        else
            Axis = "-60dB";
        Loads += storing ? 0 : 1;
    }
    YString Axis = "-80dB";
    int Loads = 0;
};

// With the editor's meters area open, a slot whose meter settings differ from the live ones only
// in the views' part (an empty slot starts from the settings stored before any editor opened)
// loads that part without setting the meters up again, so no block passes through dry; the
// settings the meters measure by still load.
TEST(YStateLoadDryBlocks, ASlotWhoseMeterSettingsDifferOnlyInTheViewsPassesNotDry)
{
    const ManualClockScope clock;
    auto plugin = MakeLoadTestProduct();
    ASSERT_NE(plugin, nullptr);
    YMeters& meters = plugin->GetMeters().GetMeters();
    ViewSettingsPart views;
    meters.SetSettingsPart(&views);
    YMainLoop::Pump(0);
    YMainLoop::AdvanceClock(1000);

    const int64_t dryBefore = plugin->GetDryBlockCount();
    BlockAtEveryLock blocks(*plugin);
    blocks.SetPhase("switch to the empty slot B");
    plugin->ChangeAHPreset(1);
    blocks.Settle();
    EXPECT_EQ(views.Axis, YString("-60dB"));
    views.Axis = "-100dB";
    blocks.SetPhase("switch back to A");
    plugin->ChangeAHPreset(0);
    blocks.Settle();
    EXPECT_EQ(views.Axis, YString("-80dB"));
    blocks.Stop();
    const std::string points = blocks.DescribeDryPoints();
    EXPECT_EQ(plugin->GetDryBlockCount() - dryBefore, 0) << points;
    EXPECT_EQ(views.Loads, 2);

    // A slot that measures otherwise loads the meters' own settings too.
    const double seconds = meters.GetSecondsPerPixel();
    {
        YAudioPlugin::ProcessingGuard processing(*plugin);
        meters.SetSecondsPerPixel(seconds * 2);
    }
    plugin->ChangeAHPreset(1);
    EXPECT_DOUBLE_EQ(meters.GetSecondsPerPixel(), seconds);
    plugin->ChangeAHPreset(0);
    EXPECT_DOUBLE_EQ(meters.GetSecondsPerPixel(), seconds * 2);
    meters.SetSettingsPart(nullptr);
}

// The block's try of SetupLock fails while an exchange holds it; the observer holds the block
// back until the exchange has ended, before the block looks for one. The block then takes the
// locks and is processed: only a set-up in force leaves it dry.
TEST(YStateLoadDryBlocks, ABlockWhoseTryMeetsAnExchangeThatEndsBeforeItLooksIsProcessed)
{
    struct Meeting
    {
        std::atomic<bool> armed{false}, tried{false}, ended{false};
    };
    const auto observe = [](void* context, uint8_t set, bool taken)
    {
        Meeting& meeting = *static_cast<Meeting*>(context);
        // Only the block fails a try of SetupLock alone here.
        if (taken || set != YAudioPluginLocks::Setup || !meeting.armed.exchange(false))
            return;
        meeting.tried.store(true);
        while (!meeting.ended.load())
            std::this_thread::yield();
    };
    const auto playBlock = [](YQuorvaneAudioEffectPlugin& plugin)
    {
        std::vector<float> left(LoadBlockFrames, 0.1f), right(LoadBlockFrames, 0.1f), outLeft(LoadBlockFrames),
            outRight(LoadBlockFrames);
        float* inputs[YAudioPlugin::MaxSlots] = {left.data(), right.data()};
        float* outputs[YAudioPlugin::MaxSlots] = {outLeft.data(), outRight.data()};
        plugin.ProcessAudio(inputs, outputs, LoadBlockFrames, 1);
    };

    auto plugin = MakeLoadTestProduct();
    ASSERT_NE(plugin, nullptr);
    Meeting meeting;
    plugin->ObserveLockAcquire(observe, &meeting);
    const int64_t dryBefore = plugin->GetDryBlockCount();
    std::thread audio;
    {
        YAudioPlugin::Exchange exchange(*plugin);
        meeting.armed.store(true);
        audio = std::thread([&] { playBlock(*plugin); });
        YRunUntil([&] { return meeting.tried.load(); }, [] { std::this_thread::yield(); },
                  "the block tries the set-up lock");
    }
    meeting.ended.store(true);
    audio.join();
    EXPECT_EQ(plugin->GetDryBlockCount() - dryBefore, 0);

    // An exchange turned into a set-up still leaves the block dry while it holds the locks.
    {
        YAudioPlugin::Exchange exchange(*plugin);
        exchange.AsSetUp();
        std::thread setUp([&] { playBlock(*plugin); });
        setUp.join();
    }
    EXPECT_EQ(plugin->GetDryBlockCount() - dryBefore, 1);
    plugin->ObserveLockAcquire(nullptr, nullptr);
}

} // namespace
