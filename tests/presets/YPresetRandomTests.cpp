// Random words and names from the word list, and presets drawn at random.
#include "tests/presets/YPresetTestSupport.h"

#include "foundation/core/YRandomState.h"
#include "streams/memory/YMemoryStream.h"

#include <set>

namespace
{

// The word that a draw from the 64-bit state gives from the list, worked out on the bytes: the
// line after the one the drawn position falls in (the second line after the last), up to "/".
std::string ExpectedWord(const std::string& list, std::uint64_t& state)
{
    // The step works on 64 bits and wraps modulo 2^64. Position = state % size picks a byte, and
    // the word is taken from the line after the one holding that byte.
    state = state * 214013u + 2531011u;
    const std::size_t position = static_cast<std::size_t>(state % list.size());
    std::vector<std::string> lines;
    std::vector<std::size_t> starts;
    // Each line includes its "\n" in the byte count. For "amber/x\ndelta\nfox\n" (18 bytes),
    // positions 0-7 give delta, 8-13 give fox, and 14-17 (the last line) wrap to lines[1], delta.
    for (std::size_t start = 0; start < list.size();)
    {
        std::size_t end = list.find('\n', start);
        if (end == std::string::npos)
            end = list.size();
        starts.push_back(start);
        lines.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    std::size_t line = 0;
    while (line + 1 < starts.size() && starts[line + 1] <= position)
        ++line;
    // Wrapping to lines[1] rather than lines[0] is why the first line can never be drawn; a longer
    // line takes more positions, so the line after it is drawn more often.
    const std::string& word = line + 1 < lines.size() ? lines[line + 1] : lines[1];
    return word.substr(0, word.find('/'));
}

// The 64-bit random state as it is now (one draw is spent to read it).
std::uint64_t WideState()
{
    // Reading the state advances it once, and the caller's copy then predicts each later draw by
    // stepping the same way.
    return YRandomState::NextWide();
}

class YPresetRandomTest : public YPresetTest
{
protected:
    // Writes to the user-folder location that GetWordListPath reports.
    void WriteWordList(const std::string& content) { Root.WriteFile("user/Quorvane/!wordlist.txt", content); }
};

} // namespace

TEST(YPresetRandomWordTests, FirstLineIsNeverDrawnAndSlashesCutTheWord)
{
    struct Case
    {
        std::string list;
        std::set<std::string> words;
    };
    const Case cases[] = {
        {"amber/x\ndelta\nfox\n", {"delta", "fox"}},
        {"amber/x\ndelta\nfox", {"delta", "fox"}},
        {"header\namber/x\nzulu/y/z\r\n", {"amber", "zulu"}},
        {"header\r\nshort\r\na-much-longer-last-line-that-takes-most-draws\r\n",
         {"short", "a-much-longer-last-line-that-takes-most-draws"}},
    };
    for (const Case& test : cases)
    {
        YMemoryStream stream;
        stream.SetData(test.list.data(), static_cast<int>(test.list.size()));
        std::uint64_t state = WideState();
        std::set<std::string> drawn;
        for (int i = 0; i < 200; ++i)
        {
            std::string expected = ExpectedWord(test.list, state);
            // ExpectedWord keeps a "\r" from CRLF lines; the reader returns the word without it,
            // so the prediction drops it before comparing.
            if (!expected.empty() && expected.back() == '\r')
                expected.pop_back();
            const std::string word = Utf8(YPresetManagerBase::ReadRandomWord(stream));
            ASSERT_EQ(expected, word) << test.list;
            drawn.insert(word);
        }
        // The set of drawn words must equal the expected set exactly, which proves the header line
        // never came up in 200 draws.
        EXPECT_EQ(test.words, drawn) << test.list;
    }
}

TEST(YPresetRandomWordTests, ListsThatCannotGiveAWordThrow)
{
    struct Case
    {
        std::string list;
        const char* message;
    };
    const Case cases[] = {
        {"", "The word list is empty."},
        {"lonely\n", "The word list needs at least two lines."},
        {"no line end", "The word list needs at least two lines."},
    };
    for (const Case& test : cases)
    {
        YMemoryStream stream;
        stream.SetData(test.list.data(), static_cast<int>(test.list.size()));
        EXPECT_EQ(test.message, ThrownMessage([&] { YPresetManagerBase::ReadRandomWord(stream); })) << test.list;
    }
}

TEST(YPresetRandomWordTests, MakeLowerCaseChangesOnlyAToZ)
{
    const std::pair<const char*, const char*> cases[] = {
        {"DELTA FOX", "delta fox"}, {"Mixed-CASE 123", "mixed-case 123"}, {"ÄÖÜ É", "ÄÖÜ É"}, {"", ""}};
    for (const auto& [input, expected] : cases)
    {
        YString text = Text(input);
        MakeLowerCase(text);
        EXPECT_EQ(expected, Utf8(text));
    }
}

TEST_F(YPresetRandomTest, NameIsTwoWordsLowerCaseWithACapitalFirstLetter)
{
    // Of the 38 bytes, only the 6 positions in "DELTA\n" lead to FOX; the other 32 give DELTA (the
    // header's 17 directly, the last line's 15 by wrapping).
    const std::string list = "HEADER/not drawn\nDELTA\nFOX/the animal\n";
    WriteWordList(list);
    std::uint64_t state = WideState();
    // Draws until both orders of the two words have come (each has a chance of about 1 in 8 a
    // draw, so a fixed count of draws would miss one now and then).
    std::set<std::string> names;
    for (int i = 0; i < 2000 && !(names.count("Delta fox") && names.count("Fox delta")); ++i)
    {
        std::string first = ExpectedWord(list, state);
        std::string second = ExpectedWord(list, state);
        std::string expected = first + " " + second;
        // The whole name is lowered first and only then is its first character raised, so the
        // second word always stays in lower case.
        for (char& c : expected)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        expected[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(expected[0])));
        const std::string name = Utf8(Manager.GenerateRandomName());
        ASSERT_EQ(expected, name);
        names.insert(name);
    }
    EXPECT_TRUE(names.count("Delta fox") == 1);
    EXPECT_TRUE(names.count("Fox delta") == 1);
}

TEST_F(YPresetRandomTest, FirstCharacterThatIsNoLetterAToZStays)
{
    // Every drawable line is "1abc", so the result does not depend on the state; the leading digit
    // has no capital form and stays as it is.
    WriteWordList("h\n1abc\n1abc\n");
    EXPECT_EQ("1abc 1abc", Utf8(Manager.GenerateRandomName()));
    // Bytes are characters one for one: 0xC9 is É and stays as it is.
    WriteWordList("h\n\xC9T\xC9\n\xC9T\xC9\n");
    const YString name = Manager.GenerateRandomName();
    // "ÉTÉ ÉTÉ" is 7 characters with the space at 3, and the "T" at 1 is lowered to "t" like any
    // other A-Z letter.
    ASSERT_EQ(7, name.GetLength());
    EXPECT_EQ(0xC9, name[0]);
    EXPECT_EQ('t', name[1]);
    EXPECT_EQ(' ', name[3]);
}

TEST_F(YPresetRandomTest, WordListComesFromTheUserFolderOrTheMachineCopy)
{
    EXPECT_EQ(UserFolder("!wordlist.txt"), Utf8(Manager.GetWordListPath()));
    EXPECT_FALSE(Root.Exists("user/Quorvane/!wordlist.txt"));
    // With no user copy, the list is read from the global folder and then copied into the user
    // folder.
    Root.WriteFile("global/Quorvane/!wordlist.txt", "factory\nsolar\nsolar\n");
    EXPECT_EQ("Solar solar", Utf8(Manager.GenerateRandomName()));
    EXPECT_TRUE(Root.Exists("user/Quorvane/!wordlist.txt"));
}

TEST_F(YPresetRandomTest, CreateAddsAPresetWithARandomNameOrShowsTheError)
{
    YOnNotifyParams click;
    // With no word list anywhere, the create fails with an error naming "!wordlist.txt", and no
    // preset file is written.
    Manager.OnCreatePreset(&click);
    ASSERT_EQ(1u, Manager.Errors.size());
    EXPECT_NE(std::string::npos, Manager.Errors[0].find("!wordlist.txt")) << Manager.Errors[0];
    EXPECT_FALSE(Root.Exists("user/Quorvane/YTestSynthpresets.xml"));

    WriteWordList("");
    Manager.OnCreatePreset(&click);
    ASSERT_EQ(2u, Manager.Errors.size());
    // The reader's own message for an empty list reaches the error list unchanged.
    EXPECT_EQ("The word list is empty.", Manager.Errors[1]);

    // Both drawable lines are "moon", so the new preset's name must be "Moon moon".
    WriteWordList("x\nmoon\nmoon");
    Synth.Level = 8;
    Manager.OnCreatePreset(&click);
    EXPECT_EQ(2u, Manager.Errors.size());
    YXmlItem* preset = YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "Moon moon");
    ASSERT_NE(nullptr, preset);
    Synth.Level = 0;
    // Level 8 was captured at creation; loading the found preset restores it over the 0 set just
    // before.
    ASSERT_TRUE(Manager.LoadPreset(*preset, nullptr));
    EXPECT_EQ(8, Synth.Level);
}

TEST_F(YPresetRandomTest, RandomPresetIsDrawnFromTheSeededStateWithEqualChance)
{
    WritePresetFile(R"(<YTestSynthpresets>
      <preset name="P0" Level="0"/><preset name="P1" Level="1"/>
      <Directory Name="Randomizer"><preset name="R" Level="90"/></Directory>
      <Directory Name="Randomizer Multi"><preset name="RM" Level="91"/></Directory>
      <Directory Name="F"><preset name="P2" Level="2"/><preset name="P3" Level="3"/></Directory>
      <preset name="P4" Level="4"/>
    </YTestSynthpresets>)");
    // Flat order without the randomizer folders: P0 P1 P4 P2 P3.
    const int levels[] = {0, 1, 4, 2, 3};
    const char* const ids[] = {"P0", "P1", "P4", "F~P2", "F~P3"};

    struct Listener : YEventTarget
    {
        void OnLoaded(YPresetNotifyParams* params) { values.push_back(params->value); }
        std::vector<void*> values;
    } listener;
    Manager.OnRandomPresetLoaded.AddHandler(&listener, &Listener::OnLoaded);

    std::set<int> seen;
    for (std::uint32_t seed : {0u, 1u, 7u, 12345u, 0xDEADBEEFu, 0xFFFFFFFFu, 99u, 4096u})
    {
        YRandomState::Seed(seed);
        // The generator is seeded and drawn once, and the high 16 bits modulo the 5 candidates
        // pick the index. For seed 0: next = 2531011, 2531011 >> 16 = 38, 38 % 5 = 3, so the
        // result is F~P2 with Level 2.
        const std::uint32_t next = seed * 214013u + 2531011u;
        const int index = static_cast<int>((next >> 16) % 5u);
        ASSERT_TRUE(Manager.LoadRandomPreset(nullptr));
        EXPECT_EQ(levels[index], Synth.Level) << seed;
        EXPECT_EQ(ids[index], Utf8(Manager.GetCurrentPreset().ID)) << seed;
        seen.insert(Synth.Level);
    }
    EXPECT_EQ(8u, listener.values.size());
    // The event's value is the manager itself, cast to its base class.
    EXPECT_EQ(static_cast<YPresetManagerBase*>(&Manager), listener.values[0]);
    // Levels 90 and 91 belong to the randomizer folders, so they must never appear.
    EXPECT_EQ(0u, seen.count(90) + seen.count(91));
    // The last caption shown must equal the loaded preset's name.
    EXPECT_EQ(Manager.Captions.back(), Utf8(Manager.GetCurrentPreset().Name));
}

TEST_F(YPresetRandomTest, SinglePresetBesideTheRandomizerFoldersIsAlwaysDrawn)
{
    // "randomizer multi" in lower case is still left out, because the folder name is matched
    // without regard to case.
    WritePresetFile(R"(<YTestSynthpresets>
      <Directory Name="Randomizer"><preset name="R1" Level="90"/><preset name="R2" Level="92"/></Directory>
      <Directory Name="randomizer multi"><preset name="RM" Level="91"/></Directory>
      <Directory Name="Keys"><preset name="Only" Level="5"/></Directory>
    </YTestSynthpresets>)");
    for (int i = 0; i < 30; ++i)
    {
        Synth.Level = -1;
        // Only one candidate remains, so every draw must land on it, whatever the state.
        ASSERT_TRUE(Manager.LoadRandomPreset(nullptr));
        EXPECT_EQ(5, Synth.Level);
    }
    EXPECT_EQ("Keys~Only", Utf8(Manager.GetCurrentPreset().ID));
}

TEST_F(YPresetRandomTest, RandomPresetThatFailsLeavesTheCurrentPreset)
{
    WritePresetFile(
        R"(<YTestSynthpresets><preset name="A" Level="1"/><preset name="B" Level="2"/></YTestSynthpresets>)");
    // Makes A the current preset before the random loads start.
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    struct Listener : YEventTarget
    {
        void OnLoaded(YPresetNotifyParams*) { ++count; }
        int count = 0;
    } listener;
    Manager.OnRandomPresetLoaded.AddHandler(&listener, &Listener::OnLoaded);
    // With loading refused, each random load must fail, keep A as current and not raise the event.
    Synth.RefuseLoad = true;
    for (std::uint32_t seed = 0; seed < 4; ++seed)
    {
        YRandomState::Seed(seed);
        EXPECT_FALSE(Manager.LoadRandomPreset(nullptr));
    }
    EXPECT_EQ("A", Utf8(Manager.GetCurrentPreset().ID));
    EXPECT_EQ(0, listener.count);
}
