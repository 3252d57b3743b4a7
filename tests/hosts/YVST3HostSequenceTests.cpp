// What a validating host does to the built bundle, in the orders it may choose: random parameter
// values through the controller and the block's queues, values set from another thread while
// blocks run, automation at offsets inside blocks; then the state is taken and given to a fresh
// instance, which must answer every parameter as the first one does.
#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "hosts/vst3/sdk/YVST3MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace vst3;

constexpr int BlockLength = 256;

// One instance with the buffers of its blocks and a generator for the host's choices.
class Host
{
public:
    explicit Host(unsigned seed) : Instance(std::make_unique<YVST3PluginLoader>(YK_VST3_BUNDLE)), Random(seed)
    {
        Instance->Prepare(44100.0, BlockLength);
        for (int i = 0; i < Instance->GetParameterCount(); ++i)
        {
            const YVST3PluginLoader::Parameter parameter = Instance->GetParameter(i);
            const bool automatable = (parameter.Flags & ParameterInfo::kCanAutomate) != 0;
            // The modulators' parameters are left alone: a modulator keeps its settings in the state
            // only while it has a target, and some of them are its output or mirror its links.
            const bool modulator = parameter.Title.ToStdString().rfind("LFO ", 0) == 0;
            // The preset triggers are commands, not settings: a rise loads a preset of the library
            // (the shipped ones) at the message thread's next tick, after any state a test takes.
            const bool trigger = parameter.Title.ToStdString().rfind("Preset trigger", 0) == 0;
            if (automatable && (parameter.Flags & ParameterInfo::kIsBypass) == 0 && !modulator && !trigger)
                Automatable.push_back(parameter.Id);
        }
        Inputs.assign(static_cast<size_t>(Instance->GetChannelCount(kInput)), std::vector<float>(BlockLength));
        Outputs.assign(static_cast<size_t>(Instance->GetChannelCount(kOutput)), std::vector<float>(BlockLength));
    }

    double Value() { return std::uniform_real_distribution<double>(0.0, 1.0)(Random); }
    ParamID AnyParameter()
    {
        return Automatable[std::uniform_int_distribution<size_t>(0, Automatable.size() - 1)(Random)];
    }

    // A block of noise with whatever was queued.
    void Block()
    {
        for (auto& channel : Inputs)
            for (float& sample : channel)
                sample = static_cast<float>(Value() - 0.5);
        std::vector<const float*> in;
        std::vector<float*> out;
        for (auto& channel : Inputs)
            in.push_back(channel.data());
        for (auto& channel : Outputs)
            out.push_back(channel.data());
        ASSERT_EQ(Instance->Process(in.data(), out.data(), BlockLength), kResultOk);
        for (const auto& channel : Outputs)
            for (float sample : channel)
                ASSERT_TRUE(std::isfinite(sample));
    }

    // Every parameter gets random values through the controller and the next block, several
    // times; the last round is left without a block.
    void Fuzz()
    {
        for (int round = 0; round < 3; ++round)
        {
            for (ParamID id : Automatable)
                ASSERT_TRUE(Instance->SetParameter(id, Value()));
            Block();
        }
        for (ParamID id : Automatable)
            Instance->GetController()->setParamNormalized(id, Value());
    }

    // Another thread sets and reads values through the controller while blocks run here.
    void SetFromAnotherThread()
    {
        std::atomic<bool> done{false};
        std::vector<std::pair<ParamID, double>> choices;
        for (int i = 0; i < 400; ++i)
            choices.emplace_back(AnyParameter(), Value());
        IEditController* controller = Instance->GetController();
        std::thread other(
            [&]
            {
                for (const auto& [id, value] : choices)
                {
                    controller->setParamNormalized(id, value);
                    controller->getParamNormalized(id);
                }
                done.store(true);
            });
        for (int blocks = 0; blocks < 4 || !done.load(); ++blocks)
        {
            ASSERT_TRUE(Instance->QueueParameterChange(AnyParameter(), 0, Value()));
            Block();
        }
        other.join();
    }

    // Points at offsets inside each block; the controller hears of some of them.
    void Automate()
    {
        for (int block = 0; block < 8; ++block)
        {
            for (int k = 0; k < 4; ++k)
            {
                const ParamID id = AnyParameter();
                double last = 0.0;
                for (int offset : {0, BlockLength / 3, BlockLength - 1})
                {
                    last = Value();
                    ASSERT_TRUE(Instance->QueueParameterChange(id, offset, last));
                }
                if (k % 2 == 0)
                    Instance->GetController()->setParamNormalized(id, last);
            }
            Block();
        }
    }

    // Waits until the plug-in's message thread has run what blocks and value changes posted to
    // it: every processor query below is answered on that thread.
    void Settle()
    {
        for (int pass = 0; pass < 3; ++pass)
            Instance->GetProcessor()->getLatencySamples();
    }

    std::vector<double> Values() const
    {
        std::vector<double> values;
        for (int i = 0; i < Instance->GetParameterCount(); ++i)
            values.push_back(Instance->GetParameterNormalized(Instance->GetParameter(i).Id));
        return values;
    }

    std::unique_ptr<YVST3PluginLoader> Instance;
    std::vector<ParamID> Automatable;

private:
    std::mt19937 Random;
    std::vector<std::vector<float>> Inputs, Outputs;
};

enum class Step
{
    Fuzz,
    Threads,
    Automation
};

const char* Name(Step step)
{
    return step == Step::Fuzz ? "fuzz" : step == Step::Threads ? "threads" : "automation";
}

// The state of a host that ran the steps in this order restores into a fresh instance, given
// as a host restores a project: the component's state and then the controller's.
TEST(VST3HostSequence, StateRestoresAfterAnyOrderOfFuzzThreadsAndAutomation)
{
    std::array<Step, 3> order = {Step::Fuzz, Step::Threads, Step::Automation};
    unsigned seed = 1;
    do
    {
        const std::string name = std::string(Name(order[0])) + ", " + Name(order[1]) + ", " + Name(order[2]);
        SCOPED_TRACE(name);
        Host host(seed++);
        for (Step step : order)
        {
            if (step == Step::Fuzz)
                host.Fuzz();
            else if (step == Step::Threads)
                host.SetFromAnotherThread();
            else
                host.Automate();
        }
        host.Settle();
        const std::vector<uint8_t> state = host.Instance->GetState();
        host.Settle();
        const std::vector<double> expected = host.Values();

        Host fresh(seed++);
        ASSERT_EQ(fresh.Instance->SetState(state), kResultOk);
        auto* stream = new YVST3MemoryStream(state.data(), static_cast<int>(state.size()));
        EXPECT_EQ(fresh.Instance->GetController()->setComponentState(stream), kResultOk);
        stream->release();
        fresh.Settle();
        const std::vector<double> restored = fresh.Values();
        ASSERT_EQ(restored.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(restored[i], expected[i], 1e-6)
                << host.Instance->GetParameter(static_cast<int>(i)).Title.ToStdString();
    } while (std::next_permutation(order.begin(), order.end()));
}

// What the host set through the controller alone is in the state, without a block between.
TEST(VST3HostSequence, StateHoldsValuesTheControllerWasGiven)
{
    Host host(7);
    std::vector<std::pair<ParamID, double>> given;
    for (ParamID id : host.Automatable)
    {
        const YVST3PluginLoader::Parameter parameter = host.Instance->GetParameter(static_cast<int>(id));
        // A value on the parameter's grid, so that it reads back unchanged.
        double value = host.Value();
        if (parameter.StepCount > 0)
            value = std::round(value * parameter.StepCount) / parameter.StepCount;
        ASSERT_EQ(host.Instance->GetController()->setParamNormalized(id, value), kResultOk);
        EXPECT_DOUBLE_EQ(host.Instance->GetParameterNormalized(id), value);
        given.emplace_back(id, value);
    }
    const std::vector<uint8_t> state = host.Instance->GetState();
    Host fresh(8);
    ASSERT_EQ(fresh.Instance->SetState(state), kResultOk);
    for (const auto& [id, value] : given)
        EXPECT_NEAR(fresh.Instance->GetParameterNormalized(id), value, 1e-6)
            << fresh.Instance->GetParameter(static_cast<int>(id)).Title.ToStdString();
}

} // namespace
