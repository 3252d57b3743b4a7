/*
 * Tests YStringScanner, which matches a text against a formatter-style pattern and captures a part
 * for each place, by index. Parts are read out with operator>> in index order. Literal text must
 * match, a space matches any run of white space, and a place reads up to the literal after it, or
 * to white space or the end. When a literal is not found the scan stops, and GetCount gives the
 * parts taken so far. Integer reads use the place's radix and keep only the bits the target can
 * hold. The last tests read back, through the same pattern, values YStringFormatter wrote.
 */
#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YStringScanner.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct MatchCase
{
    const char* Pattern;
    const char* Text;
    // Parts[i] is the text for place index i, not for the i-th place in pattern order.
    std::vector<const char*> Parts; // by argument index
};

class ScannerMatches : public testing::TestWithParam<MatchCase>
{
};

TEST_P(ScannerMatches, CapturesTheParts)
{
    const MatchCase& c = GetParam();
    YStringScanner scanner(c.Pattern, c.Text);
    EXPECT_EQ(scanner.GetCount(), static_cast<int>(c.Parts.size())) << c.Pattern << " on " << c.Text;
    for (int i = 0; i < static_cast<int>(c.Parts.size()); i++)
        EXPECT_EQ(scanner.GetPart(i), c.Parts[i]) << c.Pattern << " on " << c.Text << ", part " << i;
}

// The rows show several matching rules. Two spaces in the pattern match one space in the text, and
// white space includes tab and newline. '{{' and '}}' match literal braces, width and precision
// options do not change matching, and a lone '}' outside a place is skipped. A literal missing
// from the text leaves the rest in the last part, as "640;480" shows. A mismatch at the start, an
// empty text or an empty pattern captures nothing, while "{0}x" on "x" captures one empty part.
const MatchCase MatchCases[] = {
    {"{0}x{1}", "12x34", {"12", "34"}},
    {"{0} {1}", "12    34", {"12", "34"}},
    {"{0} {1}", "12\t \n34", {"12", "34"}},
    {"{0}  {1}", "12 34", {"12", "34"}},
    {"{0}", "a b", {"a"}},
    {"{0},{1}", "640,480", {"640", "480"}},
    {"{0},{1}", "640;480", {"640;480"}},
    {"{0};{1}", "640;480", {"640", "480"}},
    {"{1}x{0}", "5x6", {"6", "5"}},
    {"{0}x", "x", {""}},
    {"{{{0}}}", "{7}", {"7"}},
    {"{0:02}:{1:02}:{2:02}.{3}", "01:02:03.45", {"01", "02", "03", "45"}},
    {"{0;.2} dB", "-3.14 dB", {"-3.14"}},
    {"{0}-{1}", "abc-5", {"abc", "5"}},
    {"{0} {1}", "12x34", {"12x34"}},
    {"{0} {1}", "12  ", {"12"}},
    {"a{0}", "b1", {}},
    {"{0}", "", {}},
    {"", "12", {}},
    {"x{0}y", "x12z", {"12z"}},
    {"{0}}y{1}", "1y2", {"1", "2"}},
};

INSTANTIATE_TEST_SUITE_P(Patterns, ScannerMatches, testing::ValuesIn(MatchCases));

TEST(YStringScanner, ReadsIntegersInIndexOrder)
{
    int a = 0;
    int b = 0;
    // Reads take parts in index order, whatever order the places have in the pattern.
    YStringScanner("{0}x{1}", "12x34") >> a >> b;
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 34);

    YStringScanner reversed("{1}x{0}", "5x6");
    // For places 0 and 1 GetHighest gives 2, a count rather than the top index.
    EXPECT_EQ(reversed.GetHighest(), 2);
    reversed >> a >> b;
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 5);
}

TEST(YStringScanner, HexadecimalPlacesReadInRadix16)
{
    int a = 0;
    long long b = 0;
    // The x option makes place 0 read ff as 255; place 1 has no x, so "10" reads as decimal ten.
    YStringScanner("{0x}:{1}", "ff:10") >> a >> b;
    EXPECT_EQ(a, 255);
    EXPECT_EQ(b, 10);
}

TEST(YStringScanner, AnIntegerWithoutDigitsEndsTheScan)
{
    int a = -1;
    int b = -1;
    YStringScanner scanner("{0}-{1}", "abc-5");
    // abc has no digit, so a keeps -1. The read into b then does nothing, and GetCount drops to 0.
    scanner >> a >> b;
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(scanner.GetCount(), 0);

    short s = 7;
    char c = 7;
    // 1 goes into s, but x has no digit, so c keeps 7.
    YStringScanner("{0},{1}", "1,x") >> s >> c;
    EXPECT_EQ(s, 1);
    EXPECT_EQ(c, 7);
}

TEST(YStringScanner, LoneMinusCountsAsRead)
{
    int a = 5;
    YStringScanner scanner("{0}", "-");
    // A lone minus sign reads as 0 and counts as a read, just as ToInteger reports a count of 1
    // for "-".
    scanner >> a;
    EXPECT_EQ(a, 0);
    EXPECT_EQ(scanner.GetCount(), 1);
}

TEST(YStringScanner, SixtyFourBitReadTakesZeroForAPartWithoutDigits)
{
    long long a = 5;
    long long b = 5;
    YStringScanner scanner("{0}-{1}", "abc-9000000000");
    // A 64-bit read stores 0 for abc and the scan goes on, so b gets a value beyond the int range.
    scanner >> a >> b;
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 9000000000LL);
    EXPECT_EQ(scanner.GetCount(), 2);
}

TEST(YStringScanner, ReadsBeyondThePartsLeaveValuesUnchanged)
{
    int a = 0;
    int b = 42;
    double d = 1.5;
    // Only one part exists, so the reads past it leave b and d as they were.
    YStringScanner("{0}", "3") >> a >> b >> d;
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 42);
    EXPECT_EQ(d, 1.5);
}

TEST(YStringScanner, NarrowIntegersAreCutToTheirWidth)
{
    short s = 0;
    char c = 0;
    // 70000 keeps its low 16 bits as 4464, and 300 keeps its low 8 bits as 44.
    YStringScanner("{0} {1}", "70000 300") >> s >> c;
    EXPECT_EQ(s, static_cast<short>(70000 - 65536));
    EXPECT_EQ(c, static_cast<char>(300 - 256));
}

TEST(YStringScanner, ReadsFloatingPointParts)
{
    double d = 0;
    float f = 0;
    // The exponent form is accepted, so 2.5e3 reads into the float as 2500.
    YStringScanner("{0} dB / {1}", "-3.14 dB / 2.5e3") >> d >> f;
    EXPECT_DOUBLE_EQ(d, -3.14);
    EXPECT_FLOAT_EQ(f, 2500.0f);
}

TEST(YStringScanner, PatternEndingInsideAPlaceThrows)
{
    EXPECT_THROW(YStringScanner("Value {0", "Value 1"), YException);
}

// Texts that the formatter writes read back to the same values through the same pattern.
struct IntegerRoundTrip
{
    const char* Pattern;
    std::vector<int> Values;
};

class ScannerIntegerRoundTrips : public testing::TestWithParam<IntegerRoundTrip>
{
};

TEST_P(ScannerIntegerRoundTrips, ReadsBackWhatTheFormatterWrote)
{
    const IntegerRoundTrip& c = GetParam();
    YStringFormatter formatter(c.Pattern);
    for (int value : c.Values)
        formatter << value;
    YString text = formatter.GetResult();
    // The text is matched against the same pattern that produced it.
    YStringScanner scanner(c.Pattern, text);
    EXPECT_EQ(scanner.GetCount(), static_cast<int>(c.Values.size())) << text;
    for (int expected : c.Values)
    {
        // Starting one off the expected value shows the read really wrote it.
        int value = expected + 1;
        scanner >> value;
        EXPECT_EQ(value, expected) << c.Pattern << " wrote " << text;
    }
}

// Rows cover zero-padded width, hexadecimal with the negative -4096 written as -1000, values
// written with +, reversed indexes and a place between words.
const IntegerRoundTrip IntegerRoundTrips[] = {
    {"{0:02}:{1:02}:{2:02}", {1, 2, 3}},
    {"{0x;02}.{1x;02}.{2x}", {255, 10, -4096}},
    {"{0},{1}", {-640, 480}},
    {"{0+};{1+};{2+}", {5, -3, 0}},
    {"{1} of {0}", {7, 12}},
    {"Band {0} settings", {4}},
};

INSTANTIATE_TEST_SUITE_P(Patterns, ScannerIntegerRoundTrips, testing::ValuesIn(IntegerRoundTrips));

TEST(YStringScanner, DoublesRoundTripAtTheirPrecision)
{
    const double values[] = {1.25, -0.5, 1234.5678, 0.0001};
    for (double value : values)
    {
        // Place 0 writes 4 decimals and place 1 writes 2, so the tolerances are half a unit of the
        // last decimal: 5e-5 and 5e-3.
        YString text = YStringFormatter("{0;.4} dB|{1.2}") << value << -value;
        double a = 0;
        double b = 0;
        YStringScanner("{0;.4} dB|{1.2}", text) >> a >> b;
        EXPECT_NEAR(a, value, 5e-5) << text;
        EXPECT_NEAR(b, -value, 5e-3) << text;
    }
}

} // namespace
