// Randomizer-driven random presets: pools from the randomizer folders, weights, mixing, and a
// load that the edited object refuses.
#include "tests/presets/YPresetTestSupport.h"

#include "foundation/core/YRandomState.h"

namespace
{

// The shared generator worked out by hand: each step x := x * 214013 + 2531011.
struct Generator
{
    // The tests seed this copy and YRandomState with the same value and expect the manager's
    // choices to follow this copy's draws, so each test must draw here in the manager's own order.
    std::uint32_t State;
    // Unsigned arithmetic wraps modulo 2^32; seed 0 gives 2531011 as the first state.
    std::uint32_t Next() { return State = State * 214013u + 2531011u; }
    // Uses the high 16 bits of the new state, modulo n, so n must be nonzero. For seed 0 the
    // second state is 505908858, whose high half 7719 gives DrawIndex(100) = 19.
    std::uint32_t DrawIndex(std::uint32_t n) { return (Next() >> 16) % n; }
    // Tests bit 16 of the new state; for seed 0 the first high half is 38, so the coin is false.
    bool Coin() { return ((Next() >> 16) & 1) != 0; }
};

struct Listener : YEventTarget
{
    // Keeps the event's value so a test can check it against the manager's address.
    void OnRandomized(YPresetNotifyParams* params) { randomized.push_back(params->value); }
    void OnChanged(YPresetNotifyParams*) { ++changed; }
    std::vector<void*> randomized;
    int changed = 0;
};

// The handlers are added in the constructor, so every test sees events from its first call on.
class YPresetRandomizerTest : public YPresetTest
{
protected:
    YPresetRandomizerTest()
    {
        Manager.OnRandomized.AddHandler(&Events, &Listener::OnRandomized);
        Manager.OnPresetChanged.AddHandler(&Events, &Listener::OnChanged);
    }

    // A folder of presets P<level> with the levels given.
    static std::string Presets(std::initializer_list<int> levels, const std::string& extra = "")
    {
        // Each level becomes one preset named P<level> with a matching Level attribute, and extra
        // goes inside each tag; Presets({1, 2}) gives P1 at Level 1 and P2 at Level 2.
        std::string text;
        for (int level : levels)
            text += "<preset name=\"P" + std::to_string(level) + "\" Level=\"" + std::to_string(level) + "\"" + extra +
                    "/>";
        return text;
    }

    Listener Events;
};

} // namespace

TEST_F(YPresetRandomizerTest, SubFolderWeightsPickByTheDraw)
{
    // Weights 0, 0 and 100: a draw of 0 takes the first folder, every other draw the third.
    // The chosen sub-folder is the pool: its "Merge" 0 loads the starting preset alone.
    WritePresetFile("<YTestSynthpresets><Directory Name=\"Randomizer\">"
                    "<Directory Name=\"A\" Merge=\"0\" ProbabilityYTestSynth=\"0\">" +
                    Presets({1, 2}) +
                    "</Directory>"
                    "<Directory Name=\"B\" Merge=\"0\" ProbabilityYTestSynth=\"0\">" +
                    Presets({3, 4}) +
                    "</Directory>"
                    "<Directory Name=\"C\" Merge=\"0\" ProbabilityYTestSynth=\"100\" ProbabilityOther=\"0\">" +
                    Presets({5, 6}) + "</Directory></Directory></YTestSynthpresets>");
    int firstFolder = 0;
    // Runs at least 20 seeds, then continues up to 2000 only until one draw of 0 has picked the
    // first folder.
    for (std::uint32_t seed = 0; seed < 2000 && (firstFolder == 0 || seed < 20); ++seed)
    {
        Generator generator{seed};
        generator.Coin(); // "Randomizer" exists: the coin is drawn, and no multiple folder exists
        const std::uint32_t r = generator.DrawIndex(100);
        // The second draw picks the starting preset among the chosen folder's two.
        const int start = static_cast<int>(generator.DrawIndex(2));
        // Folder A starts at level 1 and C at level 5; B has weight 0 and is never expected.
        const int expected = (r == 0 ? 1 : 5) + start;
        YRandomState::Seed(seed);
        // The result is the size of the chosen pool, two presets here.
        ASSERT_EQ(Manager.LoadRandomPresetWithRandomizer(), 2) << seed;
        ASSERT_EQ(Synth.Level, expected) << seed;
        firstFolder += r == 0 ? 1 : 0;
    }
    // Proves that the zero-weight first folder really was reached by a draw of 0.
    EXPECT_GT(firstFolder, 0);
}

TEST_F(YPresetRandomizerTest, AllZeroWeightsTakeTheFirstSubFolder)
{
    WritePresetFile("<YTestSynthpresets><Directory Name=\"Randomizer\">"
                    "<Directory Name=\"A\" Merge=\"0\" ProbabilityYTestSynth=\"0\">" +
                    Presets({1, 2}) +
                    "</Directory>"
                    "<Directory Name=\"B\" Merge=\"0\" ProbabilityYTestSynth=\"0\">" +
                    Presets({3, 4}) +
                    "</Directory>"
                    "</Directory></YTestSynthpresets>");
    for (std::uint32_t seed = 0; seed < 20; ++seed)
    {
        YRandomState::Seed(seed);
        ASSERT_EQ(Manager.LoadRandomPresetWithRandomizer(), 2);
        // With every weight 0, only P1 or P2 from folder A may load.
        EXPECT_LE(Synth.Level, 2) << seed;
    }
}

TEST_F(YPresetRandomizerTest, TheMultipleFolderSquaresThePoolAndStartsByTheDraw)
{
    // Only "Randomizer Multi": no coin is drawn; five presets, loaded alone (Merge 0).
    WritePresetFile("<YTestSynthpresets><Directory Name=\"Randomizer Multi\" Merge=\"0\" SharedAttribute0=\"s\">" +
                    Presets({10, 11, 12, 13, 14}) + "</Directory>" + Presets({99}) + "</YTestSynthpresets>");
    for (std::uint32_t seed : {0u, 1u, 77u, 4242u})
    {
        Generator generator{seed};
        // No coin is drawn here, so the very first draw picks the start among the five presets.
        const int start = static_cast<int>(generator.DrawIndex(5));
        YRandomState::Seed(seed);
        // 25 is the five-preset pool squared.
        EXPECT_EQ(Manager.LoadRandomPresetWithRandomizer(), 25);
        EXPECT_EQ(Synth.Level, 10 + start) << seed;
        // The mixture carries the pool folder's shared attributes and is marked as edited.
        EXPECT_EQ(Utf8(Synth.LastLoaded.GetAttributeWithDefault("SharedAttribute0", "")), "s");
        // The loaded element must carry an "ActivePreset" child whose Edit attribute is "1".
        YXmlItem* active = Synth.LastLoaded.FindSubItem("ActivePreset");
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(Utf8(active->GetAttributeWithDefault("Edit", "")), "1");
    }
}

TEST_F(YPresetRandomizerTest, PresetWeightsChooseTheStartingPreset)
{
    // Weights 0 and 5: the draw 0 (of 0 to 4) takes the first preset, the others the second.
    WritePresetFile("<YTestSynthpresets><Directory Name=\"Randomizer\" Iterations=\"0\">"
                    "<preset name=\"Zero\" Level=\"1\" ProbabilityYTestSynth=\"0\"/>"
                    "<preset name=\"Five\" Level=\"2\" ProbabilityYTestSynth=\"5\"/>"
                    "</Directory></YTestSynthpresets>");
    int zero = 0;
    for (std::uint32_t seed = 0; seed < 60; ++seed)
    {
        Generator generator{seed};
        // The folder is named "Randomizer", so the coin is drawn before the preset draw.
        generator.Coin();
        const int expected = generator.DrawIndex(5) == 0 ? 1 : 2;
        YRandomState::Seed(seed);
        ASSERT_EQ(Manager.LoadRandomPresetWithRandomizer(), 2);
        EXPECT_EQ(Synth.Level, expected) << seed;
        zero += expected == 1 ? 1 : 0;
    }
    // Both branches must occur over the 60 seeds.
    EXPECT_GT(zero, 0);
    EXPECT_LT(zero, 60);
}

TEST_F(YPresetRandomizerTest, PoolsBelowTwoPresetsLoadNothing)
{
    struct Case
    {
        std::string Tree;
        int Result;
    } cases[] = {
        {"<YTestSynthpresets/>", 0},
        {"<YTestSynthpresets>" + Presets({1}) + "</YTestSynthpresets>", 1},
        {"<YTestSynthpresets><Directory Name=\"Randomizer Multi\">" + Presets({1}) + "</Directory></YTestSynthpresets>",
         1},
        {"<YTestSynthpresets><Directory Name=\"Randomizer Multi\"/>" + Presets({1, 2}) + "</YTestSynthpresets>", 0},
    };
    for (const Case& c : cases)
    {
        WritePresetFile(c.Tree);
        // Each case rewrites the file, so it is read again before the call.
        Manager.LoadXML();
        // A current preset is set so that the clearing checked below can be seen.
        Manager.GetCurrentPreset().ID = "P1";
        Manager.GetCurrentPreset().Name = "P1";
        const int loads = Synth.LoadCount;
        const std::size_t randomized = Events.randomized.size();
        EXPECT_EQ(Manager.LoadRandomPresetWithRandomizer(), c.Result) << c.Tree;
        // None of these pools loads a preset.
        EXPECT_EQ(Synth.LoadCount, loads);
        // Yet each call still raises exactly one Randomized event.
        EXPECT_EQ(Events.randomized.size(), randomized + 1);
        EXPECT_TRUE(Manager.GetCurrentPreset().ID.IsEmpty());
    }
}

// Without any randomizer folder the whole tree's two presets form the pool, and the current
// preset's ID is cleared after the load.
TEST_F(YPresetRandomizerTest, TwoPresetsWithoutRandomizerFoldersMixTheTree)
{
    WritePresetFile("<YTestSynthpresets>" + Presets({1, 2}) + "</YTestSynthpresets>");
    Manager.GetCurrentPreset().ID = "P1";
    YRandomState::Seed(5);
    EXPECT_EQ(Manager.LoadRandomPresetWithRandomizer(), 2);
    EXPECT_EQ(Synth.LoadCount, 1);
    EXPECT_TRUE(Synth.Level == 1 || Synth.Level == 2);
    EXPECT_TRUE(Manager.GetCurrentPreset().ID.IsEmpty());
    ASSERT_EQ(Events.randomized.size(), 1u);
    // The event's value is the manager, seen through its base class.
    EXPECT_EQ(Events.randomized[0], static_cast<YPresetManagerBase*>(&Manager));
    EXPECT_EQ(Events.changed, 1);
}

TEST_F(YPresetRandomizerTest, ARefusedOrFailedLoadCountsAsNotLoaded)
{
    WritePresetFile("<YTestSynthpresets><Directory Name=\"Randomizer\">" + Presets({1, 2, 3}) +
                    "</Directory></YTestSynthpresets>");
    // The current preset must survive both failures unchanged.
    Manager.GetCurrentPreset().ID = "Randomizer~P1";
    Manager.GetCurrentPreset().Name = "P1";
    for (int refusal = 0; refusal < 2; ++refusal)
    {
        // The first round refuses the load and the second throws YException from LoadPreset; the
        // manager is expected to catch the throw and return 0.
        Synth.RefuseLoad = refusal == 0;
        Synth.ThrowOnLoad = refusal == 1;
        EXPECT_EQ(Manager.LoadRandomPresetWithRandomizer(), 0);
    }
    EXPECT_EQ(Utf8(Manager.GetCurrentPreset().ID), "Randomizer~P1");
    // A failed load raises neither a Randomized nor a change event.
    EXPECT_TRUE(Events.randomized.empty());
    EXPECT_EQ(Events.changed, 0);
}
