/*
 * Checks the table that maps single characters to XML entity names, in both directions. A table
 * built from character/name pairs escapes through a lookup covering codes 0 to 255 once
 * BuildLookup has run, and the tests expect the same output after FreeLookup or in a copy that has
 * no lookup. The shared XML table also replaces control characters and non-characters, while
 * Decode turns each known reference back into its character exactly once.
 */
#include "YXmlTestSupport.h"

#include "streams/xml/YXmlEntityTable.h"

namespace
{

const YEntity SixPairs[] = {{'&', "amp"}, {'<', "lt"}, {'>', "gt"}, {'\'', "apos"}, {'"', "quot"}, {'\n', "#10"}};

TEST(YXmlEntityTable, FreshLookupEscapesNothing)
{
    YXmlEntityTable::Lookup lookup;
    for (int c = 0; c < 256; c++)
    {
        EXPECT_FALSE(lookup.IsEscaped(static_cast<unsigned short>(c)));
        EXPECT_TRUE(lookup.GetText(static_cast<unsigned char>(c)).IsEmpty());
    }
    // A default Lookup flags no character and has no text for any, so Escape returns its input
    // unchanged.
    EXPECT_EQ(lookup.Escape("a<b & c\n"), "a<b & c\n");
}

TEST(YXmlEntityTable, BuiltLookupFlagsExactlyThePairs)
{
    YXmlEntityTable table(SixPairs, 6, false);
    table.BuildLookup();
    const YXmlEntityTable::Lookup* first = table.GetLookup();
    ASSERT_NE(first, nullptr);
    for (int c = 0; c < 256; c++)
    {
        // The codes are those of the six pairs: newline 10, double quote 34, ampersand 38,
        // apostrophe 39, less-than 60 and greater-than 62; every other code up to 255 must stay
        // unflagged.
        const bool expected = c == 10 || c == 34 || c == 38 || c == 39 || c == 60 || c == 62;
        EXPECT_EQ(first->IsEscaped(static_cast<unsigned short>(c)), expected) << c;
    }
    EXPECT_EQ(table.Escape("x<y&z\n"), "x&lt;y&amp;z&#10;");
    // Non-ASCII text and a tab, which has no pair, pass through unchanged.
    EXPECT_EQ(table.Escape(FromUTF8("\xe2\x82\xac\t\xc3\xa9")), FromUTF8("\xe2\x82\xac\t\xc3\xa9"));
    // Building again over an existing lookup still escapes as before.
    table.BuildLookup();
    EXPECT_EQ(table.Escape("&"), "&amp;");
    table.FreeLookup();
    EXPECT_EQ(table.GetLookup(), nullptr);
    // With the lookup freed, Escape still finds each pair, so results do not depend on the lookup.
    EXPECT_EQ(table.Escape("'\"&"), "&apos;&quot;&amp;");
}

TEST(YXmlEntityTable, XmlTableEscapesControlsAndNonCharacters)
{
    YString text("a");
    // Traced per input: 0, 1 and 31 become U+FFFD, as do the non-characters FFFE and FFFF; 9, 10
    // and 13 become numeric references; FFFD itself and 20AC are kept.
    for (unsigned short c : {0, 1, 9, 10, 13, 31, 0xFFFE, 0xFFFF, 0xFFFD, 0x20AC})
        text += c;
    YString expected("a");
    expected += static_cast<unsigned short>(0xFFFD);
    expected += static_cast<unsigned short>(0xFFFD);
    expected += "&#9;&#10;&#13;";
    for (unsigned short c : {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x20AC})
        expected += c;
    EXPECT_EQ(YXmlEntityTable::GetXmlTable().Escape(text), expected);
    EXPECT_EQ(EscapeXmlText(text), expected);
    // The same result without a lookup.
    YXmlEntityTable copy(YXmlEntityTable::GetXmlTable());
    EXPECT_EQ(copy.GetLookup(), nullptr);
    EXPECT_EQ(copy.Escape(text), expected);
}

TEST(YXmlEntityTable, DecodeMatchesNamesWithoutCaseAndNeverTwice)
{
    const YXmlEntityTable& table = YXmlEntityTable::GetXmlTable();
    // Traced: "&AMP;lt;" decodes only its first reference, giving "&lt;"; names match ignoring
    // case, so "&Lt;" becomes "<"; the newline, tab and return references decode, while "&#65;",
    // the unknown "&nbsp;" and "&amp" without a semicolon stay as written.
    EXPECT_EQ(table.Decode("&AMP;lt; &Lt; &#10;&#9;&#13; &#65; &nbsp; &amp"), "&lt; < \n\t\r &#65; &nbsp; &amp");
    EXPECT_EQ(table.Decode("plain"), "plain");
    EXPECT_EQ(table.Decode("&"), "&");
}

} // namespace
