/*
 * Tests YString, a string of 16-bit units that either points at a narrow literal it was given or
 * owns a reference-counted block copied on write. Editing, searching, comparing, case and accent
 * folding, number and buffer conversions, and entity decoding are checked against fixed expected
 * texts. Narrow bytes widen with their sign and narrow back to the same bytes. The last test
 * checks that lengths past MaximumLength throw before memory is touched and leave the string
 * unchanged.
 */
#include "foundation/text/YString.h"

#include "foundation/core/YCharFilter.h"
#include "foundation/core/YException.h"
#include "foundation/text/YStringList.h"
#include "foundation/text/YUTF8.h"
#include "tests/foundation/YExceptionTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace
{

YString Wide(const char16_t* text)
{
    return YString(text);
}

std::string Bytes(const YCHARBuffer& buffer)
{
    // Takes GetCount bytes, so an embedded zero or a missing terminator does not cut the text.
    return std::string(buffer.GetItems(), buffer.GetCount());
}

TEST(YString, EmptyFormsAreEqual)
{
    YString byDefault;
    YString fromNull(static_cast<const char*>(nullptr));
    YString fromNullWide(static_cast<const unsigned short*>(nullptr));
    YString cleared("abc");
    cleared.Clear();
    // Default, null narrow, null wide and cleared strings are all literals of length 0 and equal
    // to the empty text.
    for (const YString* s : {&byDefault, &fromNull, &fromNullWide, &cleared})
    {
        EXPECT_EQ(s->GetLength(), 0);
        EXPECT_TRUE(s->IsLiteral());
        EXPECT_EQ(YString::Compare(*s, ""), 0);
        EXPECT_EQ(*s, YString(""));
    }
}

TEST(YString, LiteralIsReferredNotCopied)
{
    static const char text[] = "Gain";
    YString s(text);
    EXPECT_TRUE(s.IsLiteral());
    // The literal is used through its pointer, and copies keep that same pointer. No count is kept
    // for it, so the reference count is 0.
    EXPECT_EQ(s.GetLiteral(), text);
    YString copy(s);
    EXPECT_EQ(copy.GetLiteral(), text);
    EXPECT_EQ(s.GetReferenceCount(), 0);
}

TEST(YString, ModifyingCopyOfLiteralLeavesLiteral)
{
    YString literal("Gain");
    YString copy(literal);
    // Appending gives the copy its own block, and the literal it came from is untouched.
    copy += " dB";
    EXPECT_EQ(copy, "Gain dB");
    EXPECT_EQ(literal, "Gain");
    EXPECT_TRUE(literal.IsLiteral());
    EXPECT_FALSE(copy.IsLiteral());
}

TEST(YString, CopyOnWriteOfSharedBlock)
{
    YString a = YString::InitCopy("shared text");
    YString b(a);
    EXPECT_EQ(a.GetUnits(), b.GetUnits());
    EXPECT_EQ(a.GetReferenceCount(), 2);
    // Writing to b while the block has two owners gives b a new block, and each count drops to 1.
    b += "!";
    EXPECT_EQ(a, "shared text");
    EXPECT_EQ(b, "shared text!");
    EXPECT_NE(a.GetUnits(), b.GetUnits());
    EXPECT_EQ(a.GetReferenceCount(), 1);
    EXPECT_EQ(b.GetReferenceCount(), 1);
}

TEST(YString, SignedByteWideningRoundTrip)
{
    static const char text[] = "\xE9";
    YString s(text);
    EXPECT_EQ(s.GetLength(), 1);
    // 0xE9 as a signed char is -23, which widens to 0xFFE9; ToCHARBuffer(false) narrows it back to
    // that one byte.
    EXPECT_EQ(s[0], 0xFFE9);
    EXPECT_EQ(Bytes(s.ToCHARBuffer(false)), "\xE9");

    // Every byte through an owned copy and back.
    std::string all;
    for (int b = 1; b < 256; b++)
        all += static_cast<char>(b);
    YString owned = YString::InitCopy(all.c_str());
    EXPECT_FALSE(owned.IsLiteral());
    for (int b = 1; b < 256; b++)
        EXPECT_EQ(owned[b - 1], static_cast<unsigned short>(static_cast<signed char>(b)));
    EXPECT_EQ(Bytes(owned.ToCHARBuffer(false)), all);
}

TEST(YString, BlockSizeAndGrowth)
{
    // Block sizes are powers of two of at least 16; a length of 5 already needs 32, and 100 needs
    // 256.
    EXPECT_EQ(YString::GetBlockSize(1), 16);
    EXPECT_EQ(YString::GetBlockSize(4), 16);
    EXPECT_EQ(YString::GetBlockSize(5), 32);
    EXPECT_EQ(YString::GetBlockSize(100), 256);
    YString s;
    for (int i = 0; i < 1000; i++)
        s += static_cast<unsigned short>('a' + i % 26);
    EXPECT_EQ(s.GetLength(), 1000);
    EXPECT_EQ(s[999], 'a' + 999 % 26);
    // Index 1000 reads the zero unit the block keeps after the text.
    EXPECT_EQ(s[1000], 0);
}

TEST(YString, AppendAndInsert)
{
    YString s("ab");
    // AppendBytes takes only 2 of the 4 bytes, and AppendWide only 1 unit, so the zero after x is
    // never reached.
    s.AppendBytes("cdef", 2);
    EXPECT_EQ(s, "abcd");
    const unsigned short units[] = {'x', 0, 'y'};
    s.AppendWide(units, 1);
    EXPECT_EQ(s, "abcdx");
    s.AppendRepeated('-', 3);
    EXPECT_EQ(s, "abcdx---");
    s.AppendNewLine();
    EXPECT_EQ(s[s.GetLength() - 1], 0x0A);
    YString t("world");
    t.Insert(0, "hello ");
    EXPECT_EQ(t, "hello world");
    // Insert clamps its index: 100 appends at the end, and -3 inserts at the front.
    t.Insert(100, "!");
    EXPECT_EQ(t, "hello world!");
    t.InsertCharacter(5, ',');
    EXPECT_EQ(t, "hello, world!");
    t.InsertCharacter(-3, '>');
    EXPECT_EQ(t, ">hello, world!");
}

TEST(YString, AppendToItself)
{
    YString s = YString::InitCopy("abc");
    // The source is the string's own block, which these calls may grow. The doubled results show
    // the whole text was taken.
    s += s;
    EXPECT_EQ(s, "abcabc");
    s.AppendWide(s.GetUnits(), s.GetLength());
    EXPECT_EQ(s, "abcabcabcabc");
    // Inserting 12 units at 3 gives 24 in all.
    s.Insert(3, s);
    EXPECT_EQ(s.GetLength(), 24);
    EXPECT_EQ(s.Mid(0, 6), "abcabc");
}

TEST(YString, Delete)
{
    struct Case
    {
        int index, count;
        const char* expected;
    } cases[] = {
        {0, 2, "cdef"}, {4, 10, "abcd"}, {-1, 2, "abcdef"}, {6, 1, "abcdef"}, {2, 0, "abcdef"}, {0, 6, ""},
    };
    // Starts of -1 or 6 and a count of 0 delete nothing, and a count past the end stops at the
    // end.
    for (const Case& c : cases)
    {
        YString s("abcdef");
        s.Delete(c.index, c.count);
        EXPECT_EQ(s, c.expected) << c.index << "," << c.count;
    }
    YString shared = YString::InitCopy("abcdef");
    YString other(shared);
    // Deleting from a shared block leaves the other owner's text intact.
    other.Delete(1, 2);
    EXPECT_EQ(other, "adef");
    EXPECT_EQ(shared, "abcdef");
}

TEST(YString, Replace)
{
    YString s("One one ONE");
    // Case is ignored and the inserted text is not searched again, so three matches give three
    // "one two". An empty search text replaces nothing.
    EXPECT_EQ(s.ReplaceNoCase("one", "one two"), 3);
    EXPECT_EQ(s, "one two one two one two");
    YString path("a/b/c");
    // Each '/' becomes '//', and the return counts the 2 places replaced.
    EXPECT_EQ(path.ReplaceCharacter('/', "//"), 2);
    EXPECT_EQ(path, "a//b//c");
    EXPECT_EQ(path.ReplaceNoCase("", "x"), 0);
}

TEST(YString, Mid)
{
    YString s = YString::InitCopy("abcdef");
    // An empty result comes from a negative start, a start at the length or a zero count. A count
    // past the end is cut at the end, and the whole range shares the original block.
    EXPECT_EQ(s.Mid(-1, 3), "");
    EXPECT_EQ(s.Mid(6, 3), "");
    EXPECT_EQ(s.Mid(2, 0), "");
    EXPECT_EQ(s.Mid(2, 2), "cd");
    EXPECT_EQ(s.Mid(4, 100), "ef");
    YString whole = s.Mid(0, 6);
    EXPECT_EQ(whole.GetUnits(), s.GetUnits());
    // With one argument, Mid runs to the end.
    EXPECT_EQ(YString("literal").Mid(3), "eral");
}

TEST(YString, Trimming)
{
    YString s(" \t ab c \n");
    YString left(s), right(s), both(s), none(s), blanks(s);
    left.TrimLeft();
    right.TrimRight();
    both.Trim();
    none.RemoveWhiteSpace();
    EXPECT_EQ(left, "ab c \n");
    EXPECT_EQ(right, " \t ab c");
    EXPECT_EQ(both, "ab c");
    EXPECT_EQ(none, "abc");
    // Tab and newline become spaces, and the call returns 9, the length of the text.
    EXPECT_EQ(blanks.BlankControlCharacters(), 9);
    EXPECT_EQ(blanks, "   ab c  ");
    YString allBlank("   ");
    allBlank.Trim();
    EXPECT_EQ(allBlank, "");
}

TEST(YString, FilterAndIdentifier)
{
    YString s("Band 2 Gain_(dB)");
    YString unchanged(s);
    // AllFilter keeps every character.
    unchanged.Filter(YCharFilter::AllFilter);
    EXPECT_EQ(unchanged, s);
    s.MakeIdentifier();
    // Spaces, underscore, brackets and, below, the accented letter are dropped, while letters and
    // digits stay.
    EXPECT_EQ(s, "Band2GaindB");
    YString accented(u"Pegel\u00E4");
    accented.MakeIdentifier();
    EXPECT_EQ(accented, "Pegel");
}

TEST(YString, CaseAndAccents)
{
    EXPECT_EQ(YString("Mixed Case 1").ToUpper(), "MIXED CASE 1");
    EXPECT_EQ(YString("Mixed Case 1").ToLower(), "mixed case 1");
    // ToLower leaves the non-ASCII capital unchanged.
    EXPECT_EQ(Wide(u"\u00C4rger").ToLower(), Wide(u"\u00C4rger"));
    YString folded(u"Cr\u00E8me Br\u00FBl\u00E9e \u01FA");
    folded.FoldAccents();
    // Each accented letter, the last one included, becomes its base letter.
    EXPECT_EQ(folded, "Creme Brulee A");
    EXPECT_TRUE(YString("0123").IsDigitsOnly());
    // An empty text counts as digits only.
    EXPECT_TRUE(YString("").IsDigitsOnly());
    EXPECT_FALSE(YString("12a").IsDigitsOnly());
}

TEST(YString, Capitalize)
{
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"  volume", "Volume"}, {"HIGH PASS", "High pass"}, {"eQ", "Eq"}, {"dB", "Db"}, {"  ", ""}, {"x", "X"},
        {"a 1B", "A 1b"},       {"low Cut", "Low Cut"},
    };
    // Per the rows, leading and trailing blanks are trimmed, the first letter is raised and the
    // rest of the first word lowered.
    for (const Case& c : cases)
        EXPECT_EQ(YString(c.text).Capitalize(), c.expected) << c.text;
}

TEST(YString, Abbreviate)
{
    struct Case
    {
        const char* text;
        int maximum;
        const char* expected;
    } cases[] = {
        {"Gain", 8, "Gain"},           {"Input gain", 9, "InputGain"},
        {"Input gain", 8, "InpuGain"}, {"Input gain level", 5, "InpuGainLeve"},
        {"a b c d e f", 3, "ABC"},     {"ab cd ef", 5, "AbCdE"},
    };
    // Words are capitalised and joined without spaces. When they do not fit, each is cut to four
    // letters, as in InpuGain for 8, and single letters are kept only up to the maximum, as in ABC
    // for 3.
    for (const Case& c : cases)
        EXPECT_EQ(YString(c.text).Abbreviate(c.maximum), c.expected) << c.text << " " << c.maximum;
}

TEST(YString, FindCharacter)
{
    YString s("abcabc");
    EXPECT_EQ(s.FindCharacter('b'), 1);
    // The start index is included, so from 2 the next b is at 4; a start at the length finds
    // nothing.
    EXPECT_EQ(s.FindCharacter('b', 2), 4);
    EXPECT_EQ(s.FindCharacter('b', 6), -1);
    EXPECT_EQ(s.FindCharacter('x'), -1);
    EXPECT_EQ(s.FindLastCharacter('a'), 3);
    // The search runs backwards from its start, which is clamped to the last index; a negative
    // start gives -1.
    EXPECT_EQ(s.FindLastCharacter('a', 2), 0);
    EXPECT_EQ(s.FindLastCharacter('a', -1), -1);
    EXPECT_EQ(s.FindLastCharacter('c', 100), 5);
}

TEST(YString, Find)
{
    YString s("Hello Hello");
    EXPECT_EQ(s.Find("llo"), 2);
    EXPECT_EQ(s.Find("llo", 3), 8);
    EXPECT_EQ(s.Find("LLO"), -1);
    // An empty search text gives -1, and so does a start past the end.
    EXPECT_EQ(s.Find(""), -1);
    EXPECT_EQ(s.Find("lo", 12), -1);
    EXPECT_EQ(s.FindNoCase("LL"), 2);
    EXPECT_EQ(YString("Hello").FindNoCase("LL"), 2);
    EXPECT_EQ(YString("Hello").FindNoCase(""), -1);
    // FindNoCase does not fold accents, so the accented capital E is not found as "e", unlike what
    // CompareNoCase does below.
    EXPECT_EQ(Wide(u"\u00C9t\u00E9").FindNoCase("e"), -1);
}

TEST(YString, Compare)
{
    EXPECT_LT(YString::Compare("abc", "abd"), 0);
    EXPECT_GT(YString::Compare("abc", "ab"), 0);
    EXPECT_LT(YString::Compare("ab", "abc"), 0);
    EXPECT_EQ(YString::Compare("abc", YString::InitCopy("abc")), 0);
    EXPECT_NE(YString::Compare("abc", "ABC"), 0);
    EXPECT_EQ(YString::CompareNoCase("abc", "ABC"), 0);
    EXPECT_EQ(YString::CompareNoCase(Wide(u"\u00C4rger"), "arger"), 0);
    EXPECT_EQ(YString::CompareNoCase(Wide(u"\u00C5"), "a"), 0);
    // Even case-sensitive Compare equates the ring-accented A with A. The five letters in the loop
    // have no base form and match none of the listed letters.
    EXPECT_EQ(YString::Compare(Wide(u"\u00C5"), "A"), 0);
    for (const char16_t* unfoldable : {u"\u00D8", u"\u00DF", u"\u00C6", u"\u0152", u"\u0141"})
        for (const char* base : {"O", "s", "A", "L"})
            EXPECT_NE(YString::CompareNoCase(Wide(unfoldable), base), 0);
    // Compares 4 units from offset 2 against GAIN from offset 0; asking for 5 runs past the end of
    // GAIN, so the texts differ.
    EXPECT_EQ(YString::CompareNoCase("xxGainyy", 2, "GAIN", 0, 4), 0);
    EXPECT_NE(YString::CompareNoCase("xxGainyy", 2, "GAIN", 0, 5), 0);
    EXPECT_EQ(YString::Compare("abc", "abd") < 0, YString::Compare(YString::InitCopy("abc"), "abd") < 0);
}

TEST(YString, HashNoCase)
{
    EXPECT_EQ(YString("Gain").GetHashNoCase(), YString("GAIN").GetHashNoCase());
    EXPECT_EQ(YString("").GetHashNoCase(), 0u);
    std::string a(40, 'a'), b(40, 'b');
    b[0] = 'a';
    b[4] = 'a';
    // The two 40-unit texts share only the units at 0 and 4, yet hash alike, so the hash reads
    // only part of a long text.
    EXPECT_EQ(YString::InitCopy(a.c_str()).GetHashNoCase(), YString::InitCopy(b.c_str()).GetHashNoCase());
    EXPECT_NE(YString("Gain").GetHashNoCase(), YString("Gaim").GetHashNoCase());
    // Strings that CompareNoCase finds equal hash alike, accents included.
    EXPECT_EQ(Wide(u"\u00C4rger").GetHashNoCase(), YString("ARGER").GetHashNoCase());
    // A single unit hashes to its own value, and the empty text to 0.
    EXPECT_EQ(YString("a").GetHashNoCase(), 'a');
}

TEST(YString, SplitAndSplitAt)
{
    YStringList parts;
    // SplitString drops empty fields. SplitAt keeps inner empty fields but not a trailing one,
    // matches its separator without case, and gives an empty first part when the text starts with
    // the separator.
    SplitString(",a,,b,", ',', parts);
    ASSERT_EQ(parts.GetCount(), 2);
    EXPECT_EQ(parts[0], "a");
    EXPECT_EQ(parts[1], "b");

    YStringList at;
    YString("a;;b;").SplitAt(";", at);
    ASSERT_EQ(at.GetCount(), 3);
    EXPECT_EQ(at[0], "a");
    EXPECT_EQ(at[1], "");
    EXPECT_EQ(at[2], "b");

    YStringList none;
    YString("").SplitAt(";", none);
    EXPECT_EQ(none.GetCount(), 0);

    YStringList leading;
    YString("AND1and2").SplitAt("and", leading);
    ASSERT_EQ(leading.GetCount(), 3);
    EXPECT_EQ(leading[0], "");
    EXPECT_EQ(leading[2], "2");

    YStringList words;
    // Any run of white space separates words, and blanks at either end add no empty word.
    SplitWords(" one\ttwo \n three ", words);
    ASSERT_EQ(words.GetCount(), 3);
    EXPECT_EQ(words[2], "three");
}

TEST(YString, IntegerToText)
{
    struct Case
    {
        long long value;
        int radix, width;
        char fill;
        const char* expected;
    } cases[] = {
        {-5, 10, 3, '0', "-005"},
        {0, 10, 0, ' ', "0"},
        {255, 16, 4, '0', "00FF"},
        {7, 10, 3, ' ', "  7"},
        {12345, 10, 2, '0', "12345"},
        {5, 2, 0, ' ', "101"},
        {LLONG_MIN, 10, 0, ' ', "-9223372036854775808"},
        {-7, 10, 3, ' ', "-  7"},
    };
    // Padding goes between the minus sign and the digits with either fill ("-005", "-  7"). A
    // width below the digit count is ignored, and LLONG_MIN prints in full.
    for (const Case& c : cases)
        EXPECT_EQ(YString::FromInteger(c.value, c.radix, c.width, c.fill), c.expected) << c.value;
    EXPECT_EQ(YString::FromUnsigned(0xFFFFFFFFFFFFFFFFull, 16), "FFFFFFFFFFFFFFFF");
}

TEST(YString, TextToInteger)
{
    struct Case
    {
        const char* text;
        int radix;
        long long value;
        int count;
    } cases[] = {
        {"", 10, 0, 0},      {"-", 10, 0, 1},  {"12ab", 10, 12, 2}, {"ff", 16, 255, 2}, {"0x1F", 16, 0, 1},
        {"-42", 10, -42, 3}, {"+1", 10, 0, 0}, {" 1", 10, 0, 0},    {"129", 8, 10, 2},  {"FFz", 16, 255, 2},
    };
    // count gets the number of characters used. A lone '-' counts 1 with value 0, while '+' or a
    // leading space stops at once. A digit at or above the radix ends the number, so "129" in
    // octal reads "12" as 10.
    for (const Case& c : cases)
    {
        int count = -1;
        EXPECT_EQ(YString(c.text).ToInteger(c.radix, &count), c.value) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
    // Values past 64 bits wrap: 18446744073709551617 is 2^64 + 1 and yields 1.
    EXPECT_EQ(YString("18446744073709551617").ToInteger(), 1);
}

TEST(YString, DoubleConversions)
{
    // Up to 9 the precision is the number of decimals. At 12 the results match 12 significant
    // digits, with trailing zeros dropped and exponent form for 1e30.
    EXPECT_EQ(YString::FromDouble(3.14159265358979, 2), "3.14");
    EXPECT_EQ(YString::FromDouble(3.14159265358979, 0), "3");
    EXPECT_EQ(YString::FromDouble(2.5, 9), "2.500000000");
    EXPECT_EQ(YString::FromDouble(2.5, 12), "2.5");
    EXPECT_EQ(YString::FromDouble(3.14159265358979, 12), "3.14159265359");
    EXPECT_EQ(YString::FromDouble(1e30, 12), "1e+30");
    EXPECT_DOUBLE_EQ(YString(" -1.5e2x").ToDouble(), -150.0);
    EXPECT_DOUBLE_EQ(YString("abc").ToDouble(), 0.0);
    EXPECT_DOUBLE_EQ(YString::InitCopy("0.25").ToDouble(), 0.25);
}

TEST(YString, Printf)
{
    EXPECT_EQ(YString::Printf("%d-%s-%.1f", 7, "x", 0.25), "7-x-0.2");
    std::string longText(9000, 'q');
    YString cut = YString::Printf("%s", longText.c_str());
    // The result is cut to 8190 characters.
    EXPECT_EQ(cut.GetLength(), 8190);
}

TEST(YString, HexDigitValue)
{
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('9'), 9);
    EXPECT_EQ(HexDigitValue('a'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
    try
    {
        // 'g' is not a hex digit, so the call throws with code 0 and an empty context.
        HexDigitValue('g');
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Invalid character to be converted to a number.");
        EXPECT_EQ(e.GetCode(), 0);
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
}

TEST(YString, BufferConversions)
{
    static const char literal[] = "abc";
    YString s(literal);
    YCHARBuffer bytes = s.ToCHARBuffer(true);
    // With true, the buffer is attached to the literal's own bytes, whose size of 4 counts the
    // zero.
    EXPECT_TRUE(bytes.IsAttached());
    EXPECT_EQ(bytes.GetItems(), literal);
    EXPECT_EQ(bytes.GetSize(), 4);

    YString owned(u"caf\u00E9 \u20AC");
    // Narrowing folds the accented e to e and keeps only the low byte of 0x20AC, which is 0xAC.
    EXPECT_EQ(Bytes(owned.ToCHARBuffer(false)), std::string("cafe \xAC"));

    YWCHARBuffer units = owned.ToWCHARBuffer(true);
    EXPECT_TRUE(units.IsAttached());
    EXPECT_EQ(units.GetItems(), owned.GetUnits());
    // The attached buffer uses the string's units, with its size in bytes including the zero:
    // (length + 1) * 2.
    EXPECT_EQ(units.GetSize(), (owned.GetLength() + 1) * 2);

    YWCHARBuffer widened = YString("ab").ToWCHARBuffer(false);
    // With false, the buffer is a separate copy holding the widened units.
    EXPECT_FALSE(widened.IsAttached());
    ASSERT_EQ(widened.GetCount(), 2);
    EXPECT_EQ(widened.GetItems()[1], 'b');

    YString back;
    back.FromWCHARBuffer(units);
    EXPECT_EQ(back, owned);
    YCHARBuffer withZero("ab\0cd", 5);
    // FromCHARBuffer stops at an embedded zero, and a buffer without a final zero is bounded by
    // its count.
    back.FromCHARBuffer(withZero);
    EXPECT_EQ(back, "ab");
    YCHARBuffer noTerminator("xyz", 3);
    back.FromCHARBuffer(noTerminator);
    EXPECT_EQ(back, "xyz");
}

TEST(YString, DecodeEntities)
{
    const YEntity table[] = {{'&', "amp"}, {'<', "lt"}, {'>', "gt"}, {'\'', "apos"}, {'"', "quot"}, {'\n', "#10"}};
    YString s("a &lt;b&GT; &amp;amp; &quot;q&quot;&#10;&unknown; &amp");
    // Names match without case, as "&GT;" shows, and "&amp;amp;" is decoded once, to "&amp;". An
    // unknown name, or a name without ';', is left as written.
    s.DecodeEntities(table, 6);
    EXPECT_EQ(s, "a <b> &amp; \"q\"\n&unknown; &amp");
}

TEST(YString, StdStringAndPrinting)
{
    YString s(u"\u00C4 \U0001F600");
    // ToStdString writes UTF-8, with the character above U+FFFF as four bytes, and SetUTF8 reads
    // that text back to an equal string.
    EXPECT_EQ(s.ToStdString(), "\xC3\x84 \xF0\x9F\x98\x80");
    YString t;
    t.SetUTF8("\xC3\x84 \xF0\x9F\x98\x80");
    EXPECT_EQ(t, s);
}

} // namespace

namespace
{

// Every size computation of a string is checked before memory is touched: a length past the
// limit throws and leaves the string as it was. The counts below lie far beyond the units the
// calls are handed, which are never read.
TEST(YString, LengthsPastTheLimitAreRefused)
{
    const unsigned short units[4] = {'x', 'y', 'z', 0};
    const char bytes[4] = "xyz";
    const struct
    {
        const char* Name;
        std::function<void(YString&)> Action;
    } cases[] = {
        {"block size", [](YString&) { YString::GetBlockSize(1073741845); }},
        {"block size at the limit", [](YString&) { YString::GetBlockSize(YString::MaximumLength + 2); }},
        {"reserve", [](YString& s) { s.Reserve(INT_MAX); }},
        {"set length", [](YString& s) { s.SetLength(INT_MAX); }},
        {"append repeated", [](YString& s) { s.AppendRepeated('x', INT_MAX); }},
        {"append repeated past the limit", [](YString& s) { s.AppendRepeated('x', YString::MaximumLength - 2); }},
        {"append wide", [&](YString& s) { s.AppendWide(units, INT_MAX - 1); }},
        {"append bytes", [&](YString& s) { s.AppendBytes(bytes, INT_MAX); }},
        {"copy", [&](YString&) { YString::InitCopy(bytes, INT_MAX); }},
        {"UTF-8 decoding", [&](YString&) { YEncoding::UTF8Codec::Decode(bytes, INT_MAX); }},
    };
    for (const auto& c : cases)
    {
        // The += gives text its own block, so the check that it is still abcd covers an owned
        // string, not a literal.
        YString text("abc");
        text += "d";
        EXPECT_EQ(MessageOf([&] { c.Action(text); }), "The text is too long.") << c.Name;
        EXPECT_EQ(text, "abcd") << c.Name;
    }
    // MaximumLength + 1 is still accepted and gives a block of 2^30, while + 2 throws, so the
    // limit sits exactly between them.
    EXPECT_EQ(YString::GetBlockSize(YString::MaximumLength + 1), 1 << 30);
}

} // namespace
