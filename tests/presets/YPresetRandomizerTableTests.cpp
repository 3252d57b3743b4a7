// The randomizer-driven preset over one fixture library per case, with a fixed generator state:
// the folder drawn, the result, whether the object loaded and the edit mark of the built preset.
#include "tests/presets/YPresetTestSupport.h"

#include "foundation/core/YRandomState.h"

#include <functional>

namespace
{

// The shared generator worked out by hand: each step x := x * 214013 + 2531011.
struct Generator
{
    std::uint32_t State;
    // The state wraps modulo 2^32; DrawIndex keeps the high 16 bits and takes them modulo n. For
    // seed 0: Next gives 2531011, whose high bits are 38, so DrawIndex(5) = 3.
    std::uint32_t Next() { return State = State * 214013u + 2531011u; }
    std::uint32_t DrawIndex(std::uint32_t n) { return (Next() >> 16) % n; }
};

std::string Preset(int level, const std::string& extra = "")
{
    // The name P<level> and the Level attribute carry the same number, so Synth.Level shows which
    // preset loaded; extra adds attributes such as a weight.
    return "<preset name=\"P" + std::to_string(level) + "\" Level=\"" + std::to_string(level) + "\"" + extra + "/>";
}

std::string Presets(int from, int count, const std::string& extra = "")
{
    // Gives the presets with levels from, from+1, up to from+count-1.
    std::string text;
    for (int level = from; level < from + count; ++level)
        text += Preset(level, extra);
    return text;
}

std::string Library(const std::string& body)
{
    return "<YTestSynthpresets>" + body + "</YTestSynthpresets>";
}

struct Case
{
    const char* Name;
    std::string Tree;
    // The result and, when loaded, the level of the starting preset for a seed, worked out with
    // the hand-made generator; level 0: nothing is loaded.
    std::function<void(Generator&, int& result, int& level)> Expect;
};

} // namespace

TEST_F(YPresetTest, RandomizerTableFollowsTheDraws)
{
    // Weight attributes: 0 or 100 on a folder or preset, read with the synth's own name in the
    // attribute.
    const std::string w0 = " ProbabilityYTestSynth=\"0\"";
    const std::string w100 = " ProbabilityYTestSynth=\"100\"";
    const Case cases[] = {
        {"sub-folder weights 0/100",
         Library("<Directory Name=\"Randomizer\"><Directory Name=\"A\" Merge=\"0\"" + w0 + ">" + Presets(1, 2) +
                 "</Directory><Directory Name=\"B\" Merge=\"0\"" + w100 + ">" + Presets(3, 2) +
                 "</Directory></Directory>"),
         [](Generator& g, int& result, int& level)
         {
             g.Next(); // the coin: no multiple folder
             // A draw below 100 picks between weights 0 and 100, and only the draw 0 picks the
             // weight-0 folder A.
             const bool first = g.DrawIndex(100) == 0;
             result = 2;
             // Once a folder is chosen, a uniform draw over its two presets picks the starting
             // preset.
             level = (first ? 1 : 3) + int(g.DrawIndex(2));
         }},
        {"sub-folder weights 100/0",
         Library("<Directory Name=\"Randomizer\"><Directory Name=\"A\" Merge=\"0\"" + w100 + ">" + Presets(1, 2) +
                 "</Directory><Directory Name=\"B\" Merge=\"0\"" + w0 + ">" + Presets(3, 2) +
                 "</Directory></Directory>"),
         [](Generator& g, int& result, int& level)
         {
             g.Next();
             g.Next(); // the draw below 100 always lands in A
             result = 2;
             level = 1 + int(g.DrawIndex(2));
         }},
        {"only the multiple folder squares the count",
         Library("<Directory Name=\"Randomizer Multi\" Merge=\"0\">" + Presets(10, 3) + "</Directory>" + Preset(99)),
         [](Generator& g, int& result, int& level)
         {
             // A folder with three presets gives 3 * 3 = 9 here; the root preset P99 lies outside
             // the randomizer folder and does not count.
             result = 9; // no coin without a "Randomizer" folder
             // Without a "Randomizer" folder no coin is drawn, so the first draw already picks the
             // preset.
             level = 10 + int(g.DrawIndex(3));
         }},
        {"a first candidate without a weight draws the start uniformly",
         Library("<Directory Name=\"Randomizer\" Merge=\"0\">" + Preset(1) + Presets(2, 2, w0) + "</Directory>"),
         [](Generator& g, int& result, int& level)
         {
             g.Next();
             result = 3;
             // The first candidate has no weight, so the start is drawn uniformly over all three,
             // and no draw below 100 is spent.
             level = 1 + int(g.DrawIndex(3));
         }},
        {"weighted candidates: weight 0 before 100",
         Library("<Directory Name=\"Randomizer\" Merge=\"0\">" + Preset(1, w0) + Preset(2, w100) + "</Directory>"),
         [](Generator& g, int& result, int& level)
         {
             g.Next();
             result = 2;
             // A weight-0 candidate comes before the weight-100 one, so P1 starts only when the
             // draw below 100 is 0.
             level = g.DrawIndex(100) == 0 ? 1 : 2;
         }},
        {"Merge 0 loads the start alone",
         Library("<Directory Name=\"Randomizer\" Merge=\"0\">" + Presets(1, 5) + "</Directory>"),
         [](Generator& g, int& result, int& level)
         {
             g.Next();
             result = 5;
             level = 1 + int(g.DrawIndex(5));
         }},
        {"Iterations 0 loads the start alone",
         Library("<Directory Name=\"Randomizer\" Iterations=\"0\">" + Presets(1, 4) + "</Directory>"),
         [](Generator& g, int& result, int& level)
         {
             g.Next();
             result = 4;
             level = 1 + int(g.DrawIndex(4));
         }},
        {"Iterations beyond the pool mixes every preset", //
         Library("<Directory Name=\"Randomizer\" Iterations=\"1000\">" + Presets(1, 4) + "</Directory>"),
         [](Generator&, int& result, int& level)
         {
             result = 4;
             // With Iterations past the four presets every one is mixed in, so the level is only
             // checked to be at least 1.
             level = -1; // loaded; the mixture is not worked out
         }},
        {"a top-level folder in capitals is the randomizer folder; one below the top is not",
         Library("<Directory Name=\"RANDOMIZER\" Merge=\"0\">" + Presets(1, 2) +
                 "</Directory><Directory Name=\"Sub\"><Directory Name=\"Randomizer\">" + Presets(50, 3) +
                 "</Directory></Directory>"),
         [](Generator& g, int& result, int& level)
         {
             g.Next();
             result = 2;
             // Only the top-level "RANDOMIZER" counts, and the Sub~Randomizer presets (levels 50
             // to 52) are never candidates.
             level = 1 + int(g.DrawIndex(2));
         }},
        {"n = 0", Library("<Directory Name=\"Randomizer\"/>" + Presets(1, 3)),
         [](Generator&, int& result, int& level)
         {
             // An empty randomizer folder gives result 0 and loads nothing, even though the root
             // holds three presets.
             result = 0;
             level = 0;
         }},
        {"n = 1", Library("<Directory Name=\"Randomizer\">" + Preset(1) + "</Directory>" + Presets(2, 3)),
         [](Generator&, int& result, int& level)
         {
             // A single candidate gives result 1 and still loads nothing.
             result = 1;
             level = 0;
         }},
        {"n = 2 without a randomizer folder mixes the tree", Library(Presets(1, 2)),
         [](Generator&, int& result, int& level)
         {
             // Without a randomizer folder, the root presets form the pool and are mixed.
             result = 2;
             level = -1;
         }},
    };

    struct Counter : YEventTarget
    {
        void OnRandomized(YPresetNotifyParams*) { ++Randomized; }
        int Randomized = 0;
    } counter;
    Manager.OnRandomized.AddHandler(&counter, &Counter::OnRandomized);

    for (const Case& c : cases)
    {
        WritePresetFile(c.Tree);
        for (std::uint32_t seed : {0u, 1u, 2u, 7u, 12345u, 0xdeadbeefu})
        {
            Generator generator{seed};
            int result = 0, level = 0;
            c.Expect(generator, result, level);
            // The current ID and Name are set and the level is set to -99, so the checks below can
            // see that they are cleared and whether a load happened.
            Manager.GetCurrentPreset().ID = "P1";
            Manager.GetCurrentPreset().Name = "P1";
            Synth.Level = -99;
            const int loads = Synth.LoadCount;
            const int randomized = counter.Randomized;
            // The manager is seeded only after Expect has stepped its own copy, so both start from
            // the same state.
            YRandomState::Seed(seed);
            EXPECT_EQ(Manager.LoadRandomPresetWithRandomizer(), result) << c.Name << " seed " << seed;
            // OnRandomized is raised once per call even when nothing loads.
            EXPECT_EQ(counter.Randomized, randomized + 1) << c.Name;
            // The current preset's ID and Name are cleared in every case, because the built preset
            // is no stored one.
            EXPECT_TRUE(Manager.GetCurrentPreset().ID.IsEmpty()) << c.Name;
            EXPECT_TRUE(Manager.GetCurrentPreset().Name.IsEmpty()) << c.Name;
            if (level == 0)
            {
                EXPECT_EQ(Synth.LoadCount, loads) << c.Name;
                EXPECT_EQ(Synth.Level, -99) << c.Name;
                continue;
            }
            EXPECT_EQ(Synth.LoadCount, loads + 1) << c.Name;
            if (level > 0)
                EXPECT_EQ(Synth.Level, level) << c.Name << " seed " << seed;
            else
                EXPECT_GE(Synth.Level, 1) << c.Name;
            // The loaded preset must carry an ActivePreset item whose Edit mark is "1".
            YXmlItem* active = Synth.LastLoaded.FindSubItem("ActivePreset");
            ASSERT_NE(active, nullptr) << c.Name;
            EXPECT_EQ(Utf8(active->GetAttributeWithDefault("Edit", "")), "1") << c.Name;
        }
    }
}

TEST_F(YPresetTest, RandomizerSubFolderWithWeightZeroFirstIsDrawnOnlyByTheDrawZero)
{
    // The seed whose second draw below 100 is 0 takes the first sub-folder (weights 0/100).
    std::uint32_t seed = 0;
    // The loop stops at the first seed whose draw after the coin is 0 in a draw below 100.
    for (;; ++seed)
    {
        Generator generator{seed};
        generator.Next();
        if (generator.DrawIndex(100) == 0)
            break;
    }
    WritePresetFile(Library(
        "<Directory Name=\"Randomizer\"><Directory Name=\"A\" Merge=\"0\" ProbabilityYTestSynth=\"0\">" +
        Presets(1, 2) + "</Directory><Directory Name=\"B\" Merge=\"0\">" + Presets(3, 2) + "</Directory></Directory>"));
    YRandomState::Seed(seed);
    EXPECT_EQ(Manager.LoadRandomPresetWithRandomizer(), 2);
    // That draw picks folder A, whose presets have levels 1 and 2.
    EXPECT_LE(Synth.Level, 2);
}

TEST(YPresetMergePasses, DefaultPassesFollowTheRemainingPresets)
{
    struct Row
    {
        int Remaining;
        int Single;
        int Multi;
    } rows[] = {
        {1, 1, 1},  {2, 1, 2},  {5, 1, 3},  {6, 2, 3},  {8, 2, 4},  {15, 2, 7},  {16, 3, 8},  {31, 3, 8},
        {32, 4, 8}, {55, 4, 8}, {56, 5, 8}, {88, 5, 8}, {89, 6, 8}, {129, 6, 8}, {130, 7, 8}, {1000, 7, 8},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(YPresetManagerBase::GetMergePasses(row.Remaining, false), row.Single) << row.Remaining;
        EXPECT_EQ(YPresetManagerBase::GetMergePasses(row.Remaining, true), row.Multi) << row.Remaining;
    }
}

TEST_F(YPresetTest, UniformRandomPresetsPassOverTheTopLevelRandomizerFoldersOnly)
{
    // The uniform draw skips only the top-level "RANDOMIZER" folder, so the three presets in
    // Sub~Randomizer are the only candidates.
    WritePresetFile(Library("<Directory Name=\"RANDOMIZER\">" + Presets(1, 2) +
                            "</Directory><Directory Name=\"Sub\"><Directory Name=\"Randomizer\">" + Presets(50, 3) +
                            "</Directory></Directory>"));
    for (std::uint32_t seed = 0; seed < 12; ++seed)
    {
        Generator generator{seed};
        // One draw modulo 3 picks among them. For seed 0: the high bits are 38 and 38 % 3 = 2,
        // giving Level 52.
        const int expected = 50 + int(generator.DrawIndex(3));
        YRandomState::Seed(seed);
        ASSERT_TRUE(Manager.LoadRandomPreset(nullptr));
        EXPECT_EQ(Synth.Level, expected) << seed;
    }
}
