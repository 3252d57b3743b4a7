// Model changes while blocks run: the new sets load aside, the next block takes them and the
// rotors cross-fade from the outgoing sets to the new ones. Each render is compared with
// effects that ran one model from the start.
#include "tests/effect/YKestraneEffectTestSupport.h"

#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace YKestraneEffectTest;

constexpr double Rate = 44100;
constexpr int Taps = 500;
constexpr int Block = 100;

// Three models of decaying responses that differ in level, colour and per frame, so that a
// rotor's output depends on its history for the whole response.
YString WriteModels(YKestraneTestData& data)
{
    data.SetAttribute("ModelCount", "3");
    for (int model = 1; model <= 3; ++model)
        for (const char* set : {"HL", "HR", "LL", "LR"})
        {
            const float level = 0.4f + 0.3f * float(model) * (set[0] == 'H' ? 1.0f : 0.5f);
            const float turn = 0.05f * float(model);
            data.AddResource(std::to_string(model) + set + "44100",
                             YKestraneTestData::IRResource(44100, Taps, 8,
                                                           [=](int f, int m) {
                                                               return level * std::exp(-float(m) / 120.0f) *
                                                                      std::cos(turn * float(m) + 0.4f * float(f));
                                                           }));
        }
    return data.Write();
}

std::vector<std::vector<float>> Tone(int frames)
{
    std::vector<std::vector<float>> channels(2, std::vector<float>(size_t(frames)));
    for (int i = 0; i < frames; ++i)
    {
        channels[0][size_t(i)] = float(0.3 * std::sin(0.031 * i) + 0.1 * std::sin(0.23 * i));
        channels[1][size_t(i)] = float(0.3 * std::sin(0.043 * i + 1));
    }
    return channels;
}

// Renders frames of the tone in blocks, the model set before the block at each frame listed.
std::vector<std::vector<float>> RenderWithChanges(Effect& effect, int frames,
                                                  const std::vector<std::pair<int, int>>& changes)
{
    std::vector<std::vector<float>> channels = Tone(frames);
    for (int done = 0; done < frames; done += Block)
    {
        for (const auto& change : changes)
            if (change.first == done)
                SetEnum(effect, Effect::Model, change.second);
        float* pointers[2] = {channels[0].data() + done, channels[1].data() + done};
        effect.Process(nullptr, pointers, pointers, std::min(Block, frames - done));
    }
    return channels;
}

std::vector<std::vector<float>> RenderModel(const YString& path, int model, int frames)
{
    Effect effect(path);
    effect.GetParameters()[Effect::Model].AsEnum.Value = model;
    StartProcessing(effect, 2, Rate);
    return RenderWithChanges(effect, frames, {});
}

TEST(KestraneModelChange, CrossFadesFromTheOutgoingRotorsToTheNewOnes)
{
    YKestraneTestData data;
    const YString path = WriteModels(data);
    const int frames = 8000;
    const int at = 3000; // a block boundary, inside a speed piece
    const auto first = RenderModel(path, 0, frames);
    const auto second = RenderModel(path, 1, frames);

    Effect effect(path);
    StartProcessing(effect, 2, Rate);
    std::vector<std::vector<float>> changed = Tone(frames);
    long allocations = 0;
    for (int done = 0; done < frames; done += Block)
    {
        if (done == at)
        {
            SetEnum(effect, Effect::Model, 1);
            // Loaded aside: the blocks take the sets.
            EXPECT_EQ(effect.GetLoadedModel(), 1);
            EXPECT_TRUE(effect.IsChangingSets());
        }
        float* pointers[2] = {changed[0].data() + done, changed[1].data() + done};
        YAllocationCounter counting;
        effect.Process(nullptr, pointers, pointers, Block);
        allocations += counting.GetCount();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_FALSE(effect.IsChangingSets());

    // The new rotors run unheard for their response, then fade in over FadeSeconds.
    const int fadeStart = at + Taps;
    const int fadeEnd = fadeStart + int(std::lround(Effect::FadeSeconds * Rate));
    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE(c);
        float largestStep = 0, ownStep = 0;
        for (int i = 1; i < frames; ++i)
        {
            const float a = first[size_t(c)][size_t(i)];
            const float b = second[size_t(c)][size_t(i)];
            const float out = changed[size_t(c)][size_t(i)];
            if (i < fadeStart)
                ASSERT_NEAR(out, a, 1e-5) << i;
            else if (i >= fadeEnd)
                ASSERT_NEAR(out, b, 1e-5) << i;
            else
            {
                ASSERT_GE(out, std::min(a, b) - 1e-5f) << i;
                ASSERT_LE(out, std::max(a, b) + 1e-5f) << i;
            }
            float& largest = i >= at && i < fadeEnd ? largestStep : ownStep;
            largest = std::max(largest, std::fabs(out - changed[size_t(c)][size_t(i - 1)]));
        }
        EXPECT_LE(largestStep, ownStep);
    }
}

TEST(KestraneModelChange, ChangesThatOverlapEndAtTheLastModel)
{
    YKestraneTestData data;
    const YString path = WriteModels(data);
    const int frames = 9000;
    const auto first = RenderModel(path, 0, frames);
    const auto third = RenderModel(path, 2, frames);
    struct Case
    {
        const char* Name;
        std::vector<std::pair<int, int>> Changes;
        const std::vector<std::vector<float>>& Expected;
    };
    const Case cases[] = {
        // A change during a fade waits in the third bank until the fade ends.
        {"during a fade", {{1000, 1}, {1600, 2}}, third},
        // A change before any block took the previous one replaces it.
        {"before a block", {{1000, 1}, {1000, 2}}, third},
        // Back to the sets in use before a block took the new ones: no fade at all.
        {"back", {{1000, 1}, {1000, 0}}, first},
        // Back while a fade runs fades again.
        {"back during a fade", {{1000, 1}, {1600, 0}}, first},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Effect effect(path);
        StartProcessing(effect, 2, Rate);
        const auto out = RenderWithChanges(effect, frames, c.Changes);
        EXPECT_EQ(effect.GetLoadedModel(), c.Changes.back().second);
        EXPECT_FALSE(effect.IsChangingSets());
        // Settled: the last model's output.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = frames - 2000; i < frames; ++i)
                ASSERT_NEAR(out[size_t(ch)][size_t(i)], c.Expected[size_t(ch)][size_t(i)], 1e-5) << i;
        if (std::string(c.Name) == "back")
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < frames; ++i)
                    ASSERT_NEAR(out[size_t(ch)][size_t(i)], first[size_t(ch)][size_t(i)], 1e-5) << i;
        }
    }
}

TEST(KestraneModelChange, BeforeTheFirstBlockTheNewSetsTakeOverAtOnce)
{
    YKestraneTestData data;
    const YString path = WriteModels(data);
    const auto second = RenderModel(path, 1, 3000);
    // Nothing was rendered since the set-up: nothing to fade from.
    Effect effect(path);
    StartProcessing(effect, 2, Rate);
    const auto out = RenderWithChanges(effect, 3000, {{0, 1}});
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ(out[size_t(c)][size_t(i)], second[size_t(c)][size_t(i)]) << i;
}

TEST(KestraneModelChange, SetUpTakesTheNewSetsAtOnce)
{
    YKestraneTestData data;
    const YString path = WriteModels(data);
    Effect effect(path);
    StartProcessing(effect, 2, Rate);
    SetEnum(effect, Effect::Model, 1);
    ASSERT_TRUE(effect.IsChangingSets());
    // A set-up before any block: the waiting sets are in use, nothing fades.
    StartProcessing(effect, 2, Rate);
    EXPECT_FALSE(effect.IsChangingSets());
    EXPECT_EQ(effect.GetLoadedModel(), 1);
    const auto out = RenderWithChanges(effect, 3000, {});
    const auto second = RenderModel(path, 1, 3000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3000; ++i)
            ASSERT_NEAR(out[size_t(c)][size_t(i)], second[size_t(c)][size_t(i)], 1e-5) << i;

    // A set-up during a fade ends it.
    SetEnum(effect, Effect::Model, 2);
    RenderWithChanges(effect, Block, {});
    ASSERT_TRUE(effect.IsChangingSets());
    StartProcessing(effect, 2, Rate);
    EXPECT_FALSE(effect.IsChangingSets());
    EXPECT_EQ(effect.GetLoadedModel(), 2);
    EXPECT_EQ(effect.GetSet(Effect::HornLeft).FrameCount, 8);
}
}
