// Several instances of the product in one process, over the build's data file, each render what
// they render alone, to the bit, for every model, quality and speed, while the instances of one
// model share its response sets.
#include "tests/core/YCoreTestSupport.h"

#include "effect/YKestraneAudioEffectPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double InstancesRate = 48000;
constexpr int InstancesBlock = 512;
// 24 blocks of 512 make 12288 frames, about 0.26 s at 48 kHz, and a whole number of blocks.
constexpr int InstancesFrames = 24 * InstancesBlock;
// The modulation wheel switches the "switch" cases to fast at this frame.
constexpr int SwitchFrame = 8 * InstancesBlock + 100;

struct InstanceCase
{
    int Model;
    int Quality;
    const char* Speed; // "slow", "fast" or "switch"

    std::string Name() const { return std::to_string(Model) + "/" + std::to_string(Quality) + "/" + Speed; }
};

// 3 models × 2 qualities × 3 speeds give 18 cases. The model is the outermost loop, so the cases
// of model m start at index 6m, and the test below relies on that order.
std::vector<InstanceCase> AllInstanceCases()
{
    std::vector<InstanceCase> cases;
    for (int model = 0; model < 3; ++model)
        for (int quality = 0; quality < 2; ++quality)
            for (const char* speed : {"slow", "fast", "switch"})
                cases.push_back({model, quality, speed});
    return cases;
}

// One instance with its input and output.
struct Instance
{
    InstanceCase Case;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
    std::vector<float> Input[2];
    std::vector<float> Output[2];

    // If Initialize fails, Plugin is reset and the constructor returns before filling the buffers,
    // so callers must check Plugin before rendering.
    explicit Instance(const InstanceCase& c) : Case(c)
    {
        UseProductDataFolders();
        Plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
        if (!Plugin->Initialize("YKestrane", "YKestrane", "YKestrane", "Quorvane", &YKestraneAudioEffectPluginInterface,
                                YVector2DT<int>(100, 100)))
        {
            Plugin.reset();
            return;
        }
        auto* effect = static_cast<YKestraneAudioEffectPlugin*>(Plugin->GetEffect());
        YPluginParameter* parameters = effect->GetParameters();
        parameters[YKestraneAudioEffectPlugin::Model].AsEnum.Value = c.Model;
        parameters[YKestraneAudioEffectPlugin::Quality].AsEnum.Value = c.Quality;
        // A "switch" case starts slow like "slow"; only the scheduled controller message in
        // RenderBlock turns it fast.
        parameters[YKestraneAudioEffectPlugin::Fast].AsSwitch.Value = std::string(c.Speed) == "fast";
        Plugin->SetMaxBlockLength(InstancesBlock);
        Plugin->SetSampleRate(InstancesRate);
        Plugin->InitProcessing();
        // Noise and tones, another signal for every case.
        unsigned seed = 12345u + 977u * unsigned(c.Model * 6 + c.Quality * 3 + int(std::string(c.Speed).size()));
        for (int ch = 0; ch < 2; ++ch)
        {
            Input[ch].resize(InstancesFrames);
            Output[ch].assign(InstancesFrames, 0.0f);
            for (int i = 0; i < InstancesFrames; ++i)
            {
                // A linear congruential step: the top 24 bits of the state, divided by 2^24 and
                // offset by 0.5, give noise in [-0.5, 0.5).
                seed = seed * 1664525u + 1013904223u;
                const float noise = float(seed >> 8) / float(1 << 24) - 0.5f;
                // The peak magnitude is at most 0.2 × 0.5 + 0.3 × 2 = 0.7.
                Input[ch][size_t(i)] = 0.2f * noise + 0.3f * float(std::sin(0.13 * i + ch) + std::sin(0.0131 * i));
            }
        }
    }

    void RenderBlock(int start)
    {
        // n clips the last block at the end of the buffers; InstancesFrames is a multiple of the
        // block, so here it is always 512.
        const int n = std::min(InstancesBlock, InstancesFrames - start);
        // The controller message lands only in the block that holds SwitchFrame, at its offset
        // within it: frame 4196 is in the block starting at 4096, at offset 100.
        if (std::string(Case.Speed) == "switch" && SwitchFrame >= start && SwitchFrame < start + n)
            Plugin->ScheduleMIDIEvent(SwitchFrame - start, YMIDIMessage{0xb0, 1, 127, 0});
        float* inputs[YAudioPlugin::MaxSlots] = {};
        float* outputs[YAudioPlugin::MaxSlots] = {};
        std::vector<float> silence(size_t(n), 0.0f);
        for (int ch = 0; ch < 2; ++ch)
        {
            // Processing is in place: this block of input is first copied into Output, and both
            // pointers address that copy, so Output ends up holding the processed signal.
            std::memcpy(Output[ch].data() + start, Input[ch].data() + start, sizeof(float) * size_t(n));
            inputs[ch] = Output[ch].data() + start;
            outputs[ch] = Output[ch].data() + start;
        }
        // Slots 8 and 9 point at a silent buffer of this block's length; every other slot beyond
        // the first two stays null.
        inputs[8] = inputs[9] = silence.data();
        Plugin->ProcessAudio(inputs, outputs, n, 1);
    }
};

TEST(ProductInstances, EachOfSeveralRendersWhatItRendersAlone)
{
    const std::vector<InstanceCase> cases = AllInstanceCases();
    // alone[ch][k] holds channel ch of case k from an instance that ran by itself. Each Instance
    // is destroyed at the end of its iteration, before the next one is built.
    std::vector<std::vector<float>> alone[2];
    for (const InstanceCase& c : cases)
    {
        Instance instance(c);
        ASSERT_NE(instance.Plugin, nullptr) << c.Name();
        for (int start = 0; start < InstancesFrames; start += InstancesBlock)
            instance.RenderBlock(start);
        for (int ch = 0; ch < 2; ++ch)
            alone[ch].push_back(instance.Output[ch]);
    }

    // All together, block by block in turn.
    std::vector<std::unique_ptr<Instance>> together;
    for (const InstanceCase& c : cases)
    {
        together.push_back(std::make_unique<Instance>(c));
        ASSERT_NE(together.back()->Plugin, nullptr) << c.Name();
    }
    // Every instance renders block b before any of them renders block b + 1, so all 18 run
    // interleaved in one process.
    for (int start = 0; start < InstancesFrames; start += InstancesBlock)
        for (auto& instance : together)
            instance->RenderBlock(start);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].Name());
        auto* effect = static_cast<YKestraneAudioEffectPlugin*>(together[i]->Plugin->GetEffect());
        // The first case of the same model, at index 6 × Model by the case order.
        auto* first =
            static_cast<YKestraneAudioEffectPlugin*>(together[size_t(cases[i].Model) * 6]->Plugin->GetEffect());
        // The same address for set 0 shows that the instances of one model hold one shared
        // response set, not copies of it.
        EXPECT_EQ(&effect->GetSet(0), &first->GetSet(0));
        double level = 0;
        for (int ch = 0; ch < 2; ++ch)
        {
            // memcmp requires bitwise identity with the lone render, not closeness.
            EXPECT_EQ(std::memcmp(together[i]->Output[ch].data(), alone[ch][i].data(), sizeof(float) * InstancesFrames),
                      0);
            for (float v : alone[ch][i])
                level += double(v) * v;
        }
        // Keeps the comparison from passing on silence: the summed squared samples of both
        // channels must exceed 1.
        EXPECT_GT(level, 1.0);
    }
}
}
