// The product behind the VST 3 adapter while the host switches "Model" every half second of a
// ten-second render, in real time (the main loop run between blocks until the new model is
// loaded) and offline (the adapter loads it before the block): no sample leaves dry and the
// switches add no step larger than the signal's own sample-to-sample change.
#include "effect/YKestraneAudioEffectPlugin.h"
#include "hosts/common/YPluginFactory.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "hosts/vst3/sdk/YVST3HostApplication.h"
#include "hosts/vst3/sdk/YVST3ParameterChangeList.h"
#include "foundation/threads/YMainLoop.h"
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "tests/support/YRunUntil.h"
#include "tests/support/YVST3StereoBlock.h"
#include "tests/vst3adapter/YVST3AdapterTestFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace vst3;

constexpr double Rate = 44100;
constexpr int Frames = 256;
constexpr double Seconds = 10;
constexpr double SwitchSeconds = 0.5;

using YVST3AdapterTestFactory::UseProductDataFolders;

// The input: two low tones per channel, so that a hard switch or a dry block stands far above
// the signal's own steps.
float Input(int channel, long frame)
{
    const double t = double(frame) / Rate;
    const double f = channel == 0 ? 110 : 165;
    return float(0.3 * std::sin(2 * M_PI * f * t) + 0.2 * std::sin(2 * M_PI * 2.5 * f * t + channel));
}

struct Rendered
{
    std::vector<float> In[2];
    std::vector<float> Out[2];
    int Switches = 0;
};

class VST3ProductModelSwitch : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        UseProductDataFolders();
        Offline = GetParam();
        YVST3AdapterTestFactory::NextIsProduct = true;
        FUnknown* instance = YCreateVST3Instance(nullptr);
        ASSERT_NE(instance, nullptr);
        Adapter = static_cast<YAudioPluginVST3Adapter*>(static_cast<IAudioProcessor*>(instance));
        Core = dynamic_cast<YQuorvaneAudioEffectPlugin*>(&Adapter->GetPlugin());
        ASSERT_NE(Core, nullptr);
        Effect = dynamic_cast<YKestraneAudioEffectPlugin*>(Core->GetEffect());
        ASSERT_NE(Effect, nullptr);
        ASSERT_GE(Effect->GetModelCount(), 2);
        ASSERT_EQ(Adapter->initialize(static_cast<IHostApplication*>(Application)), kResultOk);
        ProcessSetup setup{Offline ? kOffline : kRealtime, kSample32, Frames, Rate};
        ASSERT_EQ(Adapter->setupProcessing(setup), kResultOk);
        ASSERT_EQ(Adapter->setActive(1), kResultOk);
        for (int32 i = 0; i < Adapter->getParameterCount(); ++i)
        {
            ParameterInfo info{};
            ASSERT_EQ(Adapter->getParameterInfo(i, info), kResultOk);
            Ids.push_back(info.id);
        }
        Changes = new YVST3ParameterChangeList(static_cast<int>(Ids.size()), 4);
        ModelIndex = FindParameter("Model");
        ASSERT_GE(ModelIndex, 0);
    }

    void TearDown() override
    {
        if (Adapter != nullptr)
        {
            Adapter->setActive(0);
            Adapter->terminate();
            static_cast<IAudioProcessor*>(Adapter)->release();
        }
        if (Changes != nullptr)
            Changes->release();
        static_cast<IHostApplication*>(Application)->release();
    }

    int FindParameter(const char* shortName)
    {
        for (int i = 0; i < Core->GetParameterCount(); ++i)
            if (Core->GetParameterShortName(i) == YString(shortName))
                return i;
        return -1;
    }

    // One block of the input at frame start into the render, with the changes listed for it.
    void Process(Rendered& render, long start)
    {
        std::vector<float> in[2], out[2];
        for (int c = 0; c < 2; ++c)
        {
            in[c].resize(Frames);
            out[c].assign(Frames, 0.0f);
            for (int j = 0; j < Frames; ++j)
                in[c][size_t(j)] = Input(c, start + j);
        }
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        YVST3StereoBlock block(inputs, outputs, Frames, Offline ? kOffline : kRealtime);
        block.Data.inputParameterChanges = Changes;
        ASSERT_EQ(static_cast<IAudioProcessor*>(Adapter)->process(block.Data), kResultOk);
        for (int c = 0; c < 2; ++c)
        {
            render.In[c].insert(render.In[c].end(), in[c].begin(), in[c].end());
            render.Out[c].insert(render.Out[c].end(), out[c].begin(), out[c].end());
        }
    }

    // The render, the model moving to the next one every half second at an offset inside the
    // block. In real time the main loop runs after such a block until the effect has loaded the
    // model (waiting for progress, as the module timer would deliver the update).
    void Render(Rendered& render)
    {
        const int count = Effect->GetModelCount();
        const long total = long(Seconds * Rate);
        const long every = long(SwitchSeconds * Rate);
        int model = 0;
        for (long start = 0; start < total; start += Frames)
        {
            Changes->Clear();
            const long at = (start + Frames - 1) / every * every;
            const bool switching = at > 0 && at >= start && at < total;
            if (switching)
            {
                // The previous switch has taken effect.
                ASSERT_EQ(Effect->GetLoadedModel(), model) << "at " << start;
                model = (model + 1) % count;
                int32 index = 0;
                if (IParamValueQueue* queue = Changes->addParameterData(Ids[size_t(ModelIndex)], index))
                    queue->addPoint(int32(at - start), double(model) / (count - 1), index);
                ++render.Switches;
            }
            Process(render, start);
            if (switching && !Offline)
                YRunUntil([&] { return Effect->GetLoadedModel() == model; }, [] { YMainLoop::Pump(5); },
                          "model " + std::to_string(model) + " loads");
        }
        ASSERT_EQ(Effect->GetLoadedModel(), model);
    }

    bool Offline = false;
    YAudioPluginVST3Adapter* Adapter = nullptr;
    YQuorvaneAudioEffectPlugin* Core = nullptr;
    YKestraneAudioEffectPlugin* Effect = nullptr;
    YVST3HostApplication* Application = new YVST3HostApplication("Test Host");
    YVST3ParameterChangeList* Changes = nullptr;
    std::vector<ParamID> Ids;
    int ModelIndex = -1;
};

TEST_P(VST3ProductModelSwitch, SwitchesWithoutADrySampleOrAClick)
{
    Rendered render;
    Render(render);
    ASSERT_EQ(render.Switches, int(Seconds / SwitchSeconds) - 1);
    const size_t length = render.Out[0].size();
    // The rotors' response has built up after this many samples of the first block.
    const size_t settled = 4096;
    // A switch's span: from the block that takes the change past the new rotors' warm-up and
    // the fade; the rest of the render is the steady signal.
    const size_t every = size_t(SwitchSeconds * Rate);
    const size_t span = every / 2;
    std::vector<bool> switching(length, false);
    for (size_t at = every; at < length; at += every)
        for (size_t i = at - at % Frames; i < std::min(length, at - at % Frames + span); ++i)
            switching[i] = true;
    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE(c == 0 ? "left" : "right");
        const std::vector<float>& in = render.In[c];
        const std::vector<float>& out = render.Out[c];
        // A dry sample equals its input; the wet signal meets it only by chance, never for long.
        size_t run = 0, longestRun = 0, largestAt = 0;
        float ownStep = 0, largest = 0;
        for (size_t i = settled; i < length; ++i)
        {
            run = out[i] == in[i] ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
            ASSERT_TRUE(std::isfinite(out[i])) << i;
            const float step = std::fabs(out[i] - out[i - 1]);
            if (!switching[i])
                ownStep = std::max(ownStep, step);
            else if (step > largest)
            {
                largest = step;
                largestAt = i;
            }
        }
        EXPECT_LT(longestRun, 4u);
        // The signal's own steps vary a little from stretch to stretch; a click or a dry block
        // is many times larger.
        EXPECT_GT(ownStep, 0.0f);
        EXPECT_LE(largest, 1.1f * ownStep) << "at sample " << largestAt;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, VST3ProductModelSwitch, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return std::string(info.param ? "Offline" : "Realtime"); });

} // namespace
