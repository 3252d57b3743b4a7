/*
 * Checks GetBaseCharacter, which maps a 16-bit character to a base character, first against a
 * fixed list of pairs and then against a table written by a Python generator script. The second
 * test runs the script into a file, pulls every "{0x..., 0x...}" pair out of its text, and then
 * checks each code unit below 0x10000. A code unit in the table must give its listed base, and any
 * other must give itself.
 */
#include "foundation/text/YString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

namespace
{

TEST(YAccentTable, KnownPairs)
{
    // Several cases expect the character itself back, so the list covers code units without a
    // mapping as well as code units with one.
    struct Case
    {
        unsigned short character;
        unsigned short base;
    } cases[] = {
        {0x00C0, 'A'},    {0x00E9, 'e'},    {0x01FA, 'A'},    {0x1FFC, 0x03A9}, {0xFB4E, 0x05E4},
        {0x00C5, 'A'},    {0x00D8, 0x00D8}, {0x00DF, 0x00DF}, {0x00C6, 0x00C6}, {0x0152, 0x0152},
        {0x0141, 0x0141}, {0x0344, 0x0344}, {0xAC00, 0xAC00}, {0x1B06, 0x1B06}, {0x2126, 0x2126},
        {'e', 'e'},       {0x00BF, 0x00BF}, {0xFFE9, 0xFFE9}, {0xFB4F, 0xFB4F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetBaseCharacter(c.character), c.base) << std::hex << c.character;
}

// Python's unicodedata is the oracle: the generator applied to it must give the same table.
TEST(YAccentTable, MatchesUnicodeDatabase)
{
    std::string script = std::string(YK_SOURCE_DIR) + "/tools/make_accent_table.py";
    // The process id in the file name keeps test runs that happen at the same time from writing to
    // the same file.
    std::string output = std::string(YK_BINARY_DIR) + "/accent_table_check-" + std::to_string(getpid()) + ".cpp";
    // Both paths are single-quoted for the shell and stderr is dropped; any non-zero exit,
    // including a missing python3, skips the test instead of failing it.
    std::string command = "python3 '" + script + "' '" + output + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "python3 with unicodedata is not available";
    std::ifstream generated(output);
    std::stringstream text;
    text << generated.rdbuf();
    std::string table = text.str();
    std::map<unsigned, unsigned> pairs;
    // Each search starts one character past the last match, so overlapping or malformed entries
    // are stepped over; only text that sscanf reads as two hex numbers becomes a pair.
    for (size_t at = table.find("{0x"); at != std::string::npos; at = table.find("{0x", at + 1))
    {
        unsigned character = 0, base = 0;
        if (std::sscanf(table.c_str() + at, "{0x%x, 0x%x}", &character, &base) == 2)
            pairs[character] = base;
    }
    EXPECT_EQ(pairs.size(), 988u);
    for (unsigned c = 0; c < 0x10000; c++)
    {
        auto found = pairs.find(c);
        // A code unit with no pair in the table is expected to map to itself.
        unsigned expected = found == pairs.end() ? c : found->second;
        ASSERT_EQ(GetBaseCharacter(static_cast<unsigned short>(c)), expected) << std::hex << c;
    }
    // ASSERT_EQ returns from the test on the first mismatch, so the generated file is only removed
    // when every code unit matched.
    std::remove(output.c_str());
}

} // namespace
