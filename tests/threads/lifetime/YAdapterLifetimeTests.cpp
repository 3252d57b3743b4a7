// The product behind every host format adapter, made through the entry its hosts use, automated
// with its modulators on, processed and deleted while the library's message thread runs the
// plug-in's timers. The timers follow the main loop's manual clock: they tick when a test moves it,
// and every deletion moves it at the moment a tick used to reach a half-deleted adapter, with
// reports of the modulators waiting for the host. One instance per format alone, then instances of
// every format on several threads at once, then deletions on the message thread itself.
#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "foundation/threads/YMainLoop.h"
#include "foundation/threads/YMainThread.h"
#include "foundation/time/YTimer.h"
#include "hosts/common/YAudioPluginFace.h"
#include "hosts/common/YPluginFactory.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst2/sdk/YVST2Events.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "module/YLibrary.h"
#include "modulation/lfo/YModulatorSet.h"
#include "tests/auaax/YAAXTestHost.h"
#include "tests/auaax/YAUTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" vst3::IPluginFactory* GetPluginFactory();
extern "C" bool ModuleEntry(void*);
extern "C" bool ModuleExit();

namespace
{

constexpr int Frames = 256;
// The plug-in core's timer period.
constexpr int TimerPeriodMs = 100;

std::atomic<int> Deletions{0};

// The deletion hook: leaves reports of every modulator for the host, as the audio thread leaves
// them, and makes the timers due now.
void TickDuringDeletion(YAudioPlugin& plugin)
{
    if (auto* core = dynamic_cast<YAudioEffectPluginToAudioPluginAdapter*>(&plugin))
        if (YModulatorSet* modulators = core->GetModulators())
            for (int i = 0; i < modulators->GetCount(); ++i)
            {
                (*modulators)[i].AutomatedValuePending.store(true);
                (*modulators)[i].EnabledEchoPending.store(true);
            }
    YMainLoop::AdvanceClock(TimerPeriodMs);
    ++Deletions;
}

// One instance as a host of its format drives it.
class FormatHost
{
public:
    virtual ~FormatHost() = default;
    // A value of a parameter by its index, as the host sets it.
    virtual void Automate(int index, double value) = 0;
    // One block of a tone with the modulation wheel moved at offset 10.
    virtual void Process(int wheel) = 0;
    // What the plug-in reported to the host so far.
    virtual int GetReports() const = 0;
    virtual YAudioPlugin& GetPlugin() = 0;
};

// ---- VST 2.4: the adapter made as the library's VSTPluginMain makes it, driven through its record ----

class VST2Host : public FormatHost
{
public:
    VST2Host()
    {
        Adapter = new YAudioPluginVSTAdapter(&Callback);
        Record = Adapter->getAeffect();
        Record->User = this;
        Dispatch(vst2::kEffectOpen);
        Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 44100.0f);
        Dispatch(vst2::kEffectSetBlockSize, 0, Frames);
        Dispatch(vst2::kEffectMainsChanged, 0, 1);
        Inputs.assign(size_t(Record->InputCount), Tone.data());
        Outputs.assign(size_t(Record->OutputCount), Output.data());
    }
    ~VST2Host() override
    {
        Dispatch(vst2::kEffectMainsChanged, 0, 0);
        Dispatch(vst2::kEffectClose);
    }
    void Automate(int index, double value) override { Record->SetParameter(Record, index, float(value)); }
    void Process(int wheel) override
    {
        vst2::MidiEvent event{
            vst2::kEventMidi, sizeof(vst2::MidiEvent), 10, 0, 0, 0, {char(0xB0), 1, char(wheel), 0}, 0, 0, 0, 0};
        vst2::Events events{1, 0, {reinterpret_cast<vst2::Event*>(&event), nullptr}};
        Dispatch(vst2::kEffectProcessEvents, 0, 0, &events);
        Record->ProcessReplacing(Record, Inputs.data(), Outputs.data(), Frames);
    }
    int GetReports() const override { return Reports.load(); }
    YAudioPlugin& GetPlugin() override { return *Adapter->GetPlugin(); }

private:
    vst2::IntPtr Dispatch(vst2::Int32 opcode, vst2::Int32 index = 0, vst2::IntPtr value = 0, void* pointer = nullptr,
                          float option = 0.0f)
    {
        return Record->Dispatcher(Record, opcode, index, value, pointer, option);
    }
    static vst2::IntPtr Callback(vst2::Effect* effect, vst2::Int32 opcode, vst2::Int32, vst2::IntPtr, void*, float)
    {
        if (opcode == vst2::kHostVersion)
            return 2400;
        VST2Host* host = effect != nullptr && effect->User != nullptr ? static_cast<VST2Host*>(effect->User) : nullptr;
        if (opcode == vst2::kHostAutomate && host != nullptr)
            ++host->Reports;
        return 0;
    }

    YAudioPluginVSTAdapter* Adapter = nullptr; // deletes itself on close
    vst2::Effect* Record = nullptr;
    std::atomic<int> Reports{0};
    std::vector<float> Tone = std::vector<float>(Frames, 0.25f), Output = Tone;
    std::vector<float*> Inputs, Outputs; // every channel of a direction reads or writes one buffer
};

// ---- VST 3: the library's factory linked into the program, driven by the in-repository host ----

class VST3Host : public FormatHost
{
public:
    explicit VST3Host(const std::shared_ptr<YVST3PluginModule>& module) : Instance(module)
    {
        Instance.Prepare(44100.0, Frames);
    }
    void Automate(int index, double value) override { Instance.SetParameter(vst3::ParamID(index), value, 3); }
    void Process(int wheel) override
    {
        Instance.QueueController(10, 0, 1, wheel / 127.0);
        const std::vector<const float*> inputs(size_t(Instance.GetChannelCount(vst3::kInput)), Tone.data());
        const std::vector<float*> outputs(size_t(Instance.GetChannelCount(vst3::kOutput)), Output.data());
        Instance.Process(inputs.data(), outputs.data(), Frames);
        OutputChanges += int(Instance.GetOutputParameterChanges().size());
    }
    // Changes made in processing come as output changes of the blocks.
    int GetReports() const override { return OutputChanges + int(Instance.GetComponentHandler().GetCalls().size()); }
    YAudioPlugin& GetPlugin() override
    {
        return static_cast<YAudioPluginVST3Adapter*>(Instance.GetProcessor())->GetPlugin();
    }

private:
    YVST3PluginLoader Instance;
    int OutputChanges = 0;
    std::vector<float> Tone = std::vector<float>(Frames, 0.25f), Output = Tone;
};

// ---- Audio Unit and AAX: the test hosts over the adapters' entries ----

class AUHost : public FormatHost
{
public:
    AUHost()
    {
        Host.Open();
        Host.Initialize(44100.0);
        Host.Unit().SetEventListener([this](au::EventType, const au::ParameterAddress&) { ++Reports; });
        for (auto& bus : Host.Input)
            for (auto& channel : bus)
                channel.assign(Frames, 0.25f);
    }
    void Automate(int index, double value) override { Host.SetParameter(au::UInt32(index), float(value), 3); }
    void Process(int wheel) override
    {
        Host.MIDIEvent(0xB0, 1, au::UInt32(wheel), 10);
        Host.Render(Frames);
    }
    int GetReports() const override { return Reports.load(); }
    YAudioPlugin& GetPlugin() override { return Host.Unit().GetPlugin(); }

private:
    std::atomic<int> Reports{0}; // before the host: it counts until the unit is gone
    YAUTestHost Host;
};

class AAXHost : public FormatHost
{
public:
    AAXHost()
    {
        // Reports are recorded, not written back: the instance goes while they may arrive.
        Host.EchoValues = false;
        Host.Open(44100.0);
        Host.Input.assign(2, std::vector<float>(Frames, 0.25f));
    }
    void Automate(int index, double value) override
    {
        Host.Parameters().SetParameterNormalizedValue(std::to_string(index).c_str(), value);
    }
    void Process(int wheel) override
    {
        Host.MIDIIn.Packets.assign(1, {10, 3, {0xB0, 1, uint8_t(wheel), 0}, false});
        Host.Process(Frames);
        Host.MIDIIn.Packets.clear();
    }
    // The record grows on the message thread, where the plug-in's timer reports.
    int GetReports() const override
    {
        int reports = 0;
        YMainThread::RunAndWait([&] { reports = int(Host.AutomationCalls.size()); });
        return reports;
    }
    YAudioPlugin& GetPlugin() override { return Host.Effect().GetPlugin(); }

private:
    YAAXTestHost Host;
};

enum class Format
{
    VST2,
    VST3,
    AU,
    AAX
};

constexpr Format Formats[] = {Format::VST2, Format::VST3, Format::AU, Format::AAX};

const char* NameOf(Format format)
{
    switch (format)
    {
        case Format::VST2: return "VST 2.4";
        case Format::VST3: return "VST 3";
        case Format::AU: return "Audio Unit";
        default: return "AAX";
    }
}

class AdapterLifetime : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("XDG_DATA_DIRS", YK_DATA_DIRS, 1);
        const std::filesystem::path home =
            std::filesystem::temp_directory_path() / ("yk-lifetime-tests-" + std::to_string(getpid()));
        std::filesystem::create_directories(home);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        YMainLoop::UseManualClock(true);
        // The library and its message thread stay for the suite, as in a host with other instances.
        YLibraryInitialize();
        YAudioPluginFace::DeletionHook = &TickDuringDeletion;
        Module = std::make_shared<YVST3PluginModule>(&ModuleEntry, &ModuleExit, &GetPluginFactory,
                                                     YString("YKestrane (linked)"));
    }
    static void TearDownTestSuite()
    {
        Module.reset();
        YAudioPluginFace::DeletionHook = nullptr;
        YLibraryFinalize();
        YMainLoop::UseManualClock(false);
    }

    static std::unique_ptr<FormatHost> Make(Format format)
    {
        switch (format)
        {
            case Format::VST2: return std::make_unique<VST2Host>();
            case Format::VST3: return std::make_unique<VST3Host>(Module);
            case Format::AU: return std::make_unique<AUHost>();
            default: return std::make_unique<AAXHost>();
        }
    }

    // The indices of the modulators' on switches and of a few parameters of the effect.
    static std::vector<int> FindModulatorSwitches(YAudioPlugin& plugin)
    {
        std::vector<int> switches;
        for (int i = 0; i < plugin.GetParameterCount(); ++i)
        {
            const std::string id = plugin.GetParameterID(i).ToStdString();
            if (id.rfind("LFO ", 0) == 0 && id.find("Enabled") != std::string::npos)
                switches.push_back(i);
        }
        return switches;
    }

    // Modulators on, some automation and blocks with the wheel up and down, the timers ticking
    // between the blocks; the reports reached the host.
    static void Play(FormatHost& host, int blocks)
    {
        const std::vector<int> switches = FindModulatorSwitches(host.GetPlugin());
        ASSERT_FALSE(switches.empty());
        for (int index : switches)
            host.Automate(index, 1.0);
        for (int block = 0; block < blocks; ++block)
        {
            for (int index = 0; index < 6; ++index)
                host.Automate(index, ((index + block) % 5) / 4.0);
            host.Process(block % 2 == 0 ? 127 : 0);
            YMainLoop::AdvanceClock(TimerPeriodMs);
        }
        // The last block leaves a switch of the effect for the next tick: the deletion's.
        host.Process(127);
        EXPECT_GT(host.GetReports(), 0) << "no report of the plug-in reached the host";
    }

    static inline std::shared_ptr<YVST3PluginModule> Module;
};

TEST_F(AdapterLifetime, EachFormatDeletesItsInstanceWhileATimerIsDue)
{
    for (Format format : Formats)
    {
        SCOPED_TRACE(NameOf(format));
        const int deletions = Deletions.load();
        auto host = Make(format);
        Play(*host, 4);
        host.reset();
        EXPECT_EQ(Deletions.load(), deletions + 1);
        EXPECT_EQ(YPluginInstanceCount.load(), 0);
    }
}

TEST_F(AdapterLifetime, InstancesOfEveryFormatComeAndGoOnSeveralThreadsWhileTimersRun)
{
    constexpr int Threads = 4;
    constexpr int Cycles = 4;
    const int deletions = Deletions.load();
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back(
            [t]
            {
                for (int cycle = 0; cycle < Cycles; ++cycle)
                {
                    auto host = Make(Formats[(t + cycle) % 4]);
                    Play(*host, 2 + cycle % 2);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(Deletions.load(), deletions + Threads * Cycles);
    EXPECT_EQ(YPluginInstanceCount.load(), 0);
}

// A timer of the host's own that deletes an instance in its tick.
class DeletingTimer : public YTimer
{
public:
    ~DeletingTimer() override { StopTimer(); }
    void OnTimer() override
    {
        StopTimer();
        Host.reset();
    }
    std::unique_ptr<FormatHost> Host;
};

TEST_F(AdapterLifetime, AnInstanceDeletedOnTheMessageThreadDoesNotWaitForItself)
{
    for (Format format : Formats)
    {
        SCOPED_TRACE(NameOf(format));
        // In a closure of the message thread.
        auto host = Make(format);
        Play(*host, 1);
        YMainThread::RunAndWait([&] { host.reset(); });
        EXPECT_EQ(YPluginInstanceCount.load(), 0);

        // In a tick of another timer.
        DeletingTimer timer;
        timer.Host = Make(format);
        Play(*timer.Host, 1);
        timer.StartTimer(TimerPeriodMs);
        YMainLoop::AdvanceClock(TimerPeriodMs);
        EXPECT_EQ(timer.Host, nullptr);
        EXPECT_EQ(YPluginInstanceCount.load(), 0);
    }
}

} // namespace
