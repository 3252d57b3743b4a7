/*
 * Drives YStringFormatter through patterns of numbered places, with options for width, fill,
 * hexadecimal, sign and decimals, and checks the text it builds. Arguments are streamed in with
 * operator<< in index order, and each fills the place with that index. GetResult can be read at
 * any point and shows unfilled places as empty. A pattern ending inside a place throws from the
 * constructor. A copy shares a reference-counted body with its source, yet each copy yields its
 * own result.
 */
#include "foundation/core/YException.h"
#include "foundation/text/YFormatPattern.h"
#include "foundation/text/YStringFormatter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <variant>
#include <vector>

namespace
{

using Argument = std::variant<long long, unsigned long long, double, const char*>;

struct FormatCase
{
    const char* Pattern;
    std::vector<Argument> Arguments;
    const char* Expected;
};

YString Format(const YString& pattern, const std::vector<Argument>& arguments)
{
    YStringFormatter formatter(pattern);
    for (const Argument& argument : arguments)
        std::visit([&](auto value) { formatter << value; }, argument);
    return formatter.GetResult();
}

class FormatterPatterns : public testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatterPatterns, FillsThePlaces)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(Format(c.Pattern, c.Arguments), c.Expected) << "pattern " << c.Pattern;
}

// The rows show how places are read. ':', ';' or a space may come before a width, and a leading 0
// pads with zeros. x writes upper-case hexadecimal with the sign before the digits. + marks values
// that print above zero, so 1e-30 at one decimal gets none. .n sets decimals for doubles and is
// ignored for integers, width is ignored for doubles, and doubles default to 4 decimals. An index
// used twice keeps only its last fill, and places without an argument stay empty. '{{' and '}}'
// write single braces, while a lone '}' is dropped.
const FormatCase FormatCases[] = {
    // Width and fill
    {"{0:02}:{1:02}:{2:02}.{3}", {1LL, 2LL, 3LL, 45LL}, "01:02:03.45"},
    {"{0:03}", {-5LL}, "-005"},
    {"{0; 3}", {7LL}, "  7"},
    {"{0 3}|", {12LL}, " 12|"},
    {"{0:02}", {123LL}, "123"},
    // Hexadecimal
    {"{0x;02}{1x;02}{2x;02}{3x;02}", {255LL, 0LL, 16LL, 1LL}, "FF001001"},
    {"{0x}", {-255LL}, "-FF"},
    {"{0x;04}", {0xABCULL}, "0ABC"},
    {"{0x}", {0xFFFFFFFFFFFFFFFFULL}, "FFFFFFFFFFFFFFFF"},
    // Precision of doubles (width applies to integers only, precision to doubles only)
    {"{0;.2} dB", {-3.14159}, "-3.14 dB"},
    {"{0}", {0.5}, "0.5000"},
    {"{0.1}", {2.25}, "2.2"},
    {"{0.02}", {1.0}, "1.00"},
    {"{0;.0}", {2.5}, "2"},
    {"{0.12}", {0.1}, "0.1"},
    {"{0.6},{1.6}", {640LL, 480LL}, "640,480"},
    {"{0:05}", {1.5}, "1.5000"},
    // Sign
    {"{0+}", {2LL}, "+2"},
    {"{0+}", {0LL}, "0"},
    {"{0+}", {-2LL}, "-2"},
    {"{0+}", {5ULL}, "+5"},
    {"{0+}", {0ULL}, "0"},
    {"{0+:03}", {5LL}, "+005"},
    {"{0;.1+}", {1e-30}, "0.0"},
    {"{+0.2} dB", {1.5}, "+1.50 dB"},
    {"{0;+.02}", {-2.0}, "-2.00"},
    {"{0+}", {"text"}, "text"},
    // Order of places
    {"{1} / {0}", {"a", "b"}, "b / a"},
    {"{0}{1}", {"a", "b"}, "ab"},
    {"{1}{0}", {"a", "b"}, "ba"},
    {"{0}{2}{1}", {"a", "b", "c"}, "acb"},
    {"{2}{1}{0}", {"a", "b", "c"}, "cba"},
    {"{1}{2}{0}", {"a", "b", "c"}, "bca"},
    {"<{0}{1}>{2}", {"a", "bb", "c"}, "<abb>c"},
    {"{0} and {0}", {"x"}, " and x"},
    {"Could not rename file \"{0}\" to \"{1}\" (code {2}).",
     {"a.txt", "b.txt", 13LL},
     "Could not rename file \"a.txt\" to \"b.txt\" (code 13)."},
    // Braces
    {"{{0}}", {}, "{0}"},
    {"a}}b", {}, "a}b"},
    {"}x", {}, "x"},
    {"abc}", {}, "abc"},
    {"{0}", {"{1}"}, "{1}"},
    // Missing, surplus and skipped arguments
    {"{0}-{1}", {"a"}, "a-"},
    {"{0}", {"a", "b"}, "a"},
    {"{0}{2}", {"a", "b", "c"}, "ac"},
    {"x{40}y", {"a"}, "xy"},
    {"{10}", {0LL, 1LL, 2LL, 3LL, 4LL, 5LL, 6LL, 7LL, 8LL, 9LL, 10LL}, "10"},
    {"", {"a"}, ""},
};

INSTANTIATE_TEST_SUITE_P(Patterns, FormatterPatterns, testing::ValuesIn(FormatCases));

TEST(YStringFormatter, PatternEndingInsideAPlaceThrows)
{
    // Each pattern stops before its closing brace. In "{{{0" the escaped pair is text, and the
    // place after it is left open.
    for (const char* pattern : {"Value {0", "{", "{0;.2", "{{{0"})
    {
        try
        {
            // The throw comes from the constructor, so the pattern is parsed before any argument
            // arrives.
            YStringFormatter formatter{YString(pattern)};
            ADD_FAILURE() << "no exception for " << pattern;
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.GetMessage(), YFormatUnfinishedPlaceMessage);
            EXPECT_EQ(e.GetCode(), 0);
            EXPECT_TRUE(e.GetContext().IsEmpty());
        }
    }
}

TEST(YStringFormatter, WidthIsHeldToTheLimitOfTheIntegerConversion)
{
    // A width of 99 yields only 62 characters, so 7 sits at index 61 behind 61 zeros.
    YString text = YStringFormatter("{0:099}") << 7;
    EXPECT_EQ(text.GetLength(), 62);
    EXPECT_EQ(text[61], '7');
    EXPECT_EQ(text[0], '0');
}

TEST(YStringFormatter, TakesEveryIntegerType)
{
    std::int64_t big = -9000000000LL;
    unsigned int u = 4000000000u;
    short s = -3;
    unsigned char b = 200;
    // Every integer type is widened to a number, so an unsigned char of 200 prints as 200 and not
    // as a character.
    YString text = YStringFormatter("{0} {1} {2} {3} {4x}") << big << u << s << b << 10;
    EXPECT_EQ(text, "-9000000000 4000000000 -3 200 A");
}

TEST(YStringFormatter, ReadsUTF16PatternsAndArguments)
{
    YString pattern(u"{0} \u00E9t\u00E9 {1}");
    YString text = YStringFormatter(pattern) << 2 << YString(u"\u20AC");
    EXPECT_EQ(text, YString(u"2 \u00E9t\u00E9 \u20AC"));
}

TEST(YStringFormatter, ResultCanBeReadBeforeAllArguments)
{
    YStringFormatter formatter("{0}:{1}");
    // Before any argument both places are empty, leaving only the literal colon.
    EXPECT_EQ(formatter.GetResult(), ":");
    formatter << 1;
    EXPECT_EQ(formatter.GetResult(), "1:");
    formatter << 2;
    EXPECT_EQ(formatter.GetResult(), "1:2");
}

TEST(YStringFormatter, CopiesAreIndependentValues)
{
    YStringFormatter first("[{0}]");
    YStringFormatter second(first);
    // The copy shares one body with its source, hence the count of 2. After each takes a different
    // argument, the results below stay separate.
    EXPECT_EQ(first.GetReferenceCount(), 2);
    second << "b";
    first << "a";
    EXPECT_EQ(first.GetResult(), "[a]");
    EXPECT_EQ(second.GetResult(), "[b]");
}

TEST(YStringFormatter, NextArgumentSkipsAPlace)
{
    YStringFormatter formatter("{0}/{1}");
    // The call with 0 moves on from place 0 without writing it, so the next value fills place 1.
    formatter.NextArgument(0);
    formatter << 5;
    EXPECT_EQ(formatter.GetResult(), "/5");
}

} // namespace
