// Instances of the effect share the response sets of one model at one rate: read once, held by
// every instance that plays them, freed with the last one. What one instance changes (its model,
// quality, dynamics, rate) never reaches another one's output.
#include "effect/rotor/YKestraneSharedSets.h"
#include "foundation/core/YException.h"
#include "streams/resources/YLargeResourceLibrary.h"
#include "tests/effect/YKestraneEffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace YKestraneEffectTest;

// Length of every response written by WriteSharedModels. The tests compare a set's Taps against
// it, so a file rewritten with twice this length shows whether a set was read anew.
constexpr int SharedTaps = 300;
// Frames per Process call. The frame counts and the change point below are multiples of it, so
// every block there is full.
constexpr int SharedBlock = 128;

// Two models of decaying responses that differ per frame, so that the output depends on the
// rotor's angle and history.
YString WriteSharedModels(YKestraneTestData& data, int taps = SharedTaps)
{
    // Models are numbered from 1 in the resource names, and the written names join model, set and
    // rate, such as "2LR44100". The tests then pick a model by index, with 0 for the first and 1
    // for the second.
    data.SetAttribute("ModelCount", "2");
    for (int model = 1; model <= 2; ++model)
        for (const char* set : {"HL", "HR", "LL", "LR"})
        {
            // The level separates the eight responses. For model 2 and set HL it is 0.3 + 0.4 +
            // 0.1 = 0.8, and for model 1 and set LR it is 0.3 + 0.2 = 0.5.
            const float level = 0.3f + 0.2f * float(model) + (set[0] == 'H' ? 0.1f : 0.0f);
            data.AddResource(std::to_string(model) + set + "44100",
                             YKestraneTestData::IRResource(44100, taps, 12,
                                                           [=](int f, int m) {
                                                               // The response falls to 1/e by tap 90. The 0.5 * f
                                                               // phase term makes each frame differ, and the m *
                                                               // model term makes the two models differ in shape.
                                                               return level * std::exp(-float(m) / 90.0f) *
                                                                      std::cos(0.07f * float(m * model) +
                                                                               0.5f * float(f));
                                                           }));
        }
    // The returned path is what instances are built from, and with model and rate it decides which
    // instances share.
    return data.Write();
}

std::vector<std::vector<float>> SharedTone(int frames)
{
    // Both channels are made from fixed formulas, so each call gives the same input bits and
    // separate renders can be compared exactly.
    std::vector<std::vector<float>> channels(2, std::vector<float>(size_t(frames)));
    for (int i = 0; i < frames; ++i)
    {
        channels[0][size_t(i)] = float(0.3 * std::sin(0.029 * i) + 0.1 * std::sin(0.31 * i));
        channels[1][size_t(i)] = float(0.3 * std::sin(0.047 * i + 1));
    }
    return channels;
}

void RenderBlock(Effect& effect, std::vector<std::vector<float>>& channels, int done)
{
    // Input and output pointers are the same, so Process works in place and the channels hold the
    // output afterwards.
    float* pointers[2] = {channels[0].data() + done, channels[1].data() + done};
    // The frame count is the smaller of a block and what remains. For example, with 300 frames and
    // done at 256 it passes 44.
    effect.Process(nullptr, pointers, pointers, std::min(SharedBlock, int(channels[0].size()) - done));
}

// Writes the bytes of the file from over the file to; false when one cannot be opened.
bool CopyFileBytes(const YString& from, const YString& to)
{
    // The whole source is held in memory before the target is opened with "wb", which truncates
    // it.
    std::vector<char> bytes;
    FILE* file = std::fopen(from.ToStdString().c_str(), "rb");
    if (!file)
        return false;
    for (int c; (c = std::fgetc(file)) != EOF;)
        bytes.push_back(char(c));
    std::fclose(file);
    file = std::fopen(to.ToStdString().c_str(), "wb");
    if (!file)
        return false;
    // The target path now holds the source's data under the old name, so instances built on that
    // path afterwards see the new file.
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return true;
}

bool SameBits(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b)
{
    // The comparison is bitwise with memcmp, so -0 and +0 differ and NaNs with equal bits match.
    // It needs b to have at least as many channels as a.
    for (size_t c = 0; c < a.size(); ++c)
        if (a[c].size() != b[c].size() || std::memcmp(a[c].data(), b[c].data(), sizeof(float) * a[c].size()) != 0)
            return false;
    return true;
}

TEST(KestraneSharedSets, InstancesOfOneModelAndRateShareTheirSets)
{
    YKestraneTestData data;
    const YString path = WriteSharedModels(data);
    Effect a(path), b(path), otherModel(path), otherRate(path);
    // The model is chosen before StartProcessing, so that instance reads the second model's sets
    // instead of joining those of a and b.
    otherModel.GetParameters()[Effect::Model].AsEnum.Value = 1;
    StartProcessing(a, 2, 44100);
    StartProcessing(b, 2, 44100);
    StartProcessing(otherModel, 2, 44100);
    StartProcessing(otherRate, 2, 48000);
    for (int s = 0; s < Effect::SetCount; ++s)
    {
        SCOPED_TRACE(s);
        // A set with frames proves something was read, so the address checks below cannot pass on
        // empty sets.
        ASSERT_GT(a.GetSet(s).FrameCount, 0);
        // Equal addresses show that both instances hold one set and not two equal copies.
        EXPECT_EQ(&a.GetSet(s), &b.GetSet(s));
        EXPECT_NE(&a.GetSet(s), &otherModel.GetSet(s));
        EXPECT_NE(&a.GetSet(s), &otherRate.GetSet(s));
    }
    // The registry keeps one entry for each model and rate in use, and three such pairs are
    // playing here.
    EXPECT_TRUE(YKestraneSharedSets::IsShared(path, 0, 44100));
    EXPECT_TRUE(YKestraneSharedSets::IsShared(path, 1, 44100));
    EXPECT_TRUE(YKestraneSharedSets::IsShared(path, 0, 48000));
}

TEST(KestraneSharedSets, TheLastInstanceToLetGoFreesTheSets)
{
    YKestraneTestData data;
    const YString path = WriteSharedModels(data);
    auto a = std::make_unique<Effect>(path);
    auto b = std::make_unique<Effect>(path);
    StartProcessing(*a, 2, 44100);
    StartProcessing(*b, 2, 44100);
    // Deleting one of two holders must leave the sets in the registry, and b's set still has its
    // full length.
    a.reset();
    EXPECT_TRUE(YKestraneSharedSets::IsShared(path, 0, 44100));
    EXPECT_EQ(b->GetSet(Effect::HornLeft).Taps, SharedTaps);
    b.reset();
    // The second and last holder is gone, so the entry is released.
    EXPECT_FALSE(YKestraneSharedSets::IsShared(path, 0, 44100));
    // The next instance reads them again.
    Effect c(path);
    StartProcessing(c, 2, 44100);
    EXPECT_TRUE(YKestraneSharedSets::IsShared(path, 0, 44100));
    EXPECT_EQ(c.GetSet(Effect::HornLeft).Taps, SharedTaps);
}

TEST(KestraneSharedSets, AFileWrittenAnewIsReadAnew)
{
    YKestraneTestData data;
    const YString path = WriteSharedModels(data);
    Effect old(path);
    StartProcessing(old, 2, 44100);
    ASSERT_EQ(old.GetSet(Effect::HornLeft).Taps, SharedTaps);

    // The same path with longer responses while the first instance holds the old ones.
    YKestraneTestData longer;
    const YString rewritten = WriteSharedModels(longer, 2 * SharedTaps);
    // The file is replaced while old still holds the sets read from its first contents.
    ASSERT_TRUE(CopyFileBytes(rewritten, path));
    Effect fresh(path);
    StartProcessing(fresh, 2, 44100);
    // The new instance gets the longer responses, so the held sets of the same path, model and
    // rate are not reused for the changed file.
    EXPECT_EQ(fresh.GetSet(Effect::HornLeft).Taps, 2 * SharedTaps);
    // The earlier instance keeps what it read, and the rewrite does not reach it.
    EXPECT_EQ(old.GetSet(Effect::HornLeft).Taps, SharedTaps);
}

// An instance renders alone, and again beside one that shares its sets and changes something
// half-way: both renders are the same to the bit.
TEST(KestraneSharedSets, ANeighboursChangesLeaveTheOutputAsItIs)
{
    YKestraneTestData data;
    const YString path = WriteSharedModels(data);
    // The run has 40 blocks, and the neighbour changes before block 15, at frame 1920.
    const int frames = 40 * SharedBlock;
    const int at = 15 * SharedBlock;
    struct Case
    {
        const char* Name;
        std::function<void(Effect&)> Change;
    };
    // Each case changes the neighbour in one way. A null Change stands for deleting the neighbour.
    const Case cases[] = {
        {"model", [](Effect& e) { SetEnum(e, Effect::Model, 1); }},
        {"quality", [](Effect& e) { SetEnum(e, Effect::Quality, 1); }},
        {"dynamics", [](Effect& e) { SetFloat(e, Effect::Dynamics, 0.0); }},
        {"rate", [](Effect& e) { StartProcessing(e, 2, 48000); }},
        {"set-up again", [](Effect& e) { SetSwitch(e, Effect::Economy, false); }},
        {"deletion", nullptr},
    };
    // Both quality values are run, and each gets its own reference render.
    for (int quality = 0; quality < 2; ++quality)
    {
        // Alone.
        std::vector<std::vector<float>> alone = SharedTone(frames);
        {
            Effect effect(path);
            // Quality is set before StartProcessing so the sets are prepared for it.
            effect.GetParameters()[Effect::Quality].AsEnum.Value = quality;
            StartProcessing(effect, 2, 44100);
            for (int done = 0; done < frames; done += SharedBlock)
                RenderBlock(effect, alone, done);
        }
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.Name) + " quality " + std::to_string(quality));
            Effect effect(path);
            effect.GetParameters()[Effect::Quality].AsEnum.Value = quality;
            auto neighbour = std::make_unique<Effect>(path);
            neighbour->GetParameters()[Effect::Quality].AsEnum.Value = quality;
            // The neighbour starts first, so effect joins the sets the neighbour already holds, as
            // the assertion below requires.
            StartProcessing(*neighbour, 2, 44100);
            StartProcessing(effect, 2, 44100);
            ASSERT_EQ(&effect.GetSet(0), &neighbour->GetSet(0));
            std::vector<std::vector<float>> shared = SharedTone(frames);
            // The neighbour renders into its own buffer, so only the shared sets link the two
            // instances.
            std::vector<std::vector<float>> other = SharedTone(frames);
            for (int done = 0; done < frames; done += SharedBlock)
            {
                // The change comes before either instance renders block 15, so all later blocks of
                // effect run after it.
                if (done == at)
                {
                    if (c.Change)
                        c.Change(*neighbour);
                    else
                        neighbour.reset();
                }
                if (neighbour)
                    RenderBlock(*neighbour, other, done);
                // In each block, effect renders after the neighbour, so anything the neighbour
                // leaves in the shared sets would reach effect's output.
                RenderBlock(effect, shared, done);
            }
            // The shared render must match the reference to the bit, not within a tolerance.
            EXPECT_TRUE(SameBits(shared, alone));
        }
    }
}
}

// Instances of one data file take its model names from the first one's reading, and a file
// written anew at the same path gives its own.
TEST(KestraneSharedSets, InstancesTakeTheModelNamesOfTheFileAsItIs)
{
    YKestraneTestData data;
    data.SetAttribute("ModelName1", "Amber");
    data.SetAttribute("ModelName2", "Birch");
    const YString path = WriteSharedModels(data);
    // The names are checked without StartProcessing, so they are available once an instance is
    // constructed.
    Effect first(path), second(path);
    for (Effect* effect : {&first, &second})
    {
        ASSERT_EQ(effect->GetModelCount(), 2);
        EXPECT_EQ(effect->GetModelNames()[0], "Amber");
        EXPECT_EQ(effect->GetModelNames()[1], "Birch");
    }

    YKestraneTestData other;
    other.SetAttribute("ModelName1", "Cedar");
    other.SetAttribute("ModelName2", "Ebony tall");
    const YString rewritten = WriteSharedModels(other);
    // The rewritten file has the same model count and other names, so the third instance's names
    // show which contents it read.
    ASSERT_TRUE(CopyFileBytes(rewritten, path));
    Effect third(path);
    ASSERT_EQ(third.GetModelCount(), 2);
    EXPECT_EQ(third.GetModelNames()[0], "Cedar");
    EXPECT_EQ(third.GetModelNames()[1], "Ebony tall");
    // The first instance keeps the names it read before the rewrite.
    EXPECT_EQ(first.GetModelNames()[1], "Birch");
}

// The sets read with their layouts made side by side come out as those made one after the other,
// spline frames included; a set that cannot be read, wherever it stands, fails the whole reading
// with its own message once the other layouts have ended.
TEST(KestraneSharedSets, SetsLaidOutSideBySideEqualThoseLaidOutInTurn)
{
    const auto value = [](int s)
    {
        return [s](int frame, int tap)
        {
            // The angle completes one turn every 24 frames, and the + s offsets make each set's
            // frames vary differently.
            const double angle = 2 * M_PI * frame / 24;
            return float(std::exp(-tap / 300.0) *
                         (std::sin(0.05 * tap * (s + 1)) + 0.5 * std::cos(angle + s) * std::sin(0.011 * tap)));
        };
    };
    const auto same = [](const auto& a, const auto& b)
    {
        // Items are compared as raw bits after the counts, so a count mismatch fails before memcmp
        // reads past the shorter one.
        return a.GetCount() == b.GetCount() &&
               std::memcmp(a.GetItems(), b.GetItems(), sizeof(float) * size_t(a.GetCount())) == 0;
    };
    const auto sameLayout = [&](const YKestraneIRSet& a, const YKestraneIRSet& b)
    {
        return a.Partitions == b.Partitions && a.Rank == b.Rank && a.FarPartitions == b.FarPartitions &&
               same(a.HeadRows, b.HeadRows) && same(a.Spectra, b.Spectra) && same(a.FarWeights, b.FarWeights) &&
               same(a.FarTaps, b.FarTaps) && same(a.FarSpectra, b.FarSpectra) && same(a.Gains, b.Gains);
    };
    const char* const names[YKestraneSharedSets::SetCount] = {"HL", "HR", "LL", "LR"};
    // Bits 0 and 1 ask for spline frames on sets 0 and 1, HL and HR. LL and LR get none.
    const unsigned spline = 1u << 0 | 1u << 1;
    // The value -1 is the run with no broken set. Values 0 to 3 break each set in turn, so a
    // failure is tested at every position.
    for (int broken = -1; broken < YKestraneSharedSets::SetCount; ++broken)
    {
        SCOPED_TRACE(broken);
        YKestraneTestData data;
        data.SetAttribute("ModelCount", "1");
        for (int s = 0; s < YKestraneSharedSets::SetCount; ++s)
            data.AddResource(std::string("1") + names[s] + "48000",
                             s == broken
                                 ? YKestraneTestData::IRResource(
                                       48000, 900, 24, [](int f, int m) { return f == 3 && m == 7 ? NAN : 0.0f; })
                                 : YKestraneTestData::IRResource(48000, 900, 24, value(s)));
        const YString path = data.Write();
        YLargeResourceLibrary library;
        library.Open(path);
        library.BuildIndex();
        YKestraneSharedSets::Sets inTurn, sideBySide;
        if (broken >= 0)
        {
            // Both readers must refuse the broken set and report the same message.
            for (auto read : {&YKestraneSharedSets::ReadSets, &YKestraneSharedSets::ReadSetsInTurn})
            {
                YKestraneSharedSets::Sets sets;
                try
                {
                    read(library, "1", names, 48000, sets, spline);
                    ADD_FAILURE() << "the broken set was taken";
                }
                catch (const YException& e)
                {
                    // Refused, the set falls back on the 44100 Hz resource, which the file lacks.
                    EXPECT_EQ(e.GetMessage().ToStdString(),
                              std::string("Resource \"1") + names[broken] + "44100\" does not exist.");
                }
            }
            // A failed reading leaves nothing to compare, so the layout checks run only when no
            // set is broken.
            continue;
        }
        YKestraneSharedSets::ReadSetsInTurn(library, "1", names, 48000, inTurn, spline);
        YKestraneSharedSets::ReadSets(library, "1", names, 48000, sideBySide, spline);
        for (int s = 0; s < YKestraneSharedSets::SetCount; ++s)
        {
            const YKestraneIRSet& a = inTurn.Items[s];
            const YKestraneIRSet& b = sideBySide.Items[s];
            ASSERT_TRUE(a.HasSpectra()) << s;
            EXPECT_GT(a.Rank, 0) << s;
            EXPECT_TRUE(sameLayout(a, b)) << s;
            // The side-by-side reading leaves Data with no capacity, yet every layout field
            // matches the reading done in turn.
            EXPECT_EQ(b.Data.GetCapacity(), 0) << s;
            // The expected flag comes from the mask. For s = 1 it gives 3 >> 1 & 1 = 1, and for s
            // = 2 it gives 0.
            ASSERT_EQ(bool(a.SplineFrames), bool(spline >> s & 1)) << s;
            ASSERT_EQ(bool(b.SplineFrames), bool(a.SplineFrames)) << s;
            if (a.SplineFrames)
            {
                // Spline frames are compared with the same fields as their parent set.
                EXPECT_TRUE(sameLayout(*a.SplineFrames, *b.SplineFrames)) << s;
            }
        }
    }
}
