// Text conversion between YString and the interface's UTF-16 and 8-bit fields.
#include "hosts/vst3/sdk/YVST3String.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace vst3;

TEST(VST3String, String128RoundTripsText)
{
    const YString cases[] = {"", "Bypass", "Controller 130", YString(u"Stärke \u00b0C"), YString(u"\U0001F3B9 keys")};
    for (const YString& text : cases)
    {
        String128 field;
        YVST3String::ToString128(text, field);
        EXPECT_EQ(YVST3String::FromString128(field), text) << text;
    }
}

TEST(VST3String, LongTextIsCutTo127UnitsAndTerminated)
{
    const YString text = YString::InitCopy(std::string(300, 'a').c_str());
    String128 field;
    YVST3String::ToString128(text, field);
    EXPECT_EQ(field[127], 0);
    EXPECT_EQ(YVST3String::FromString128(field).GetLength(), 127);
}

TEST(VST3String, ASurrogatePairIsNeverCutInHalf)
{
    // 126 letters then a two-unit character: the pair does not fit into the last unit.
    YString text = YString::InitCopy(std::string(126, 'b').c_str());
    text += YString(u"\U0001F3B9");
    String128 field;
    YVST3String::ToString128(text, field);
    EXPECT_EQ(YVST3String::FromString128(field).GetLength(), 126);
}

TEST(VST3String, AnUnterminatedFieldIsReadUpToItsSize)
{
    String128 field;
    for (TChar& unit : field)
        unit = u'x';
    EXPECT_EQ(YVST3String::FromString128(field).GetLength(), 128);
    EXPECT_EQ(YVST3String::FromUTF16(nullptr, 10), YString());
    EXPECT_EQ(YVST3String::FromUTF16(u"abcdef", 3), YString("abc"));
}

TEST(VST3String, CharFieldsHoldUTF8CutAtACharacterBoundary)
{
    char field[6];
    YVST3String::ToCharField("Quorvane", field, sizeof field);
    EXPECT_STREQ(field, "Quorv");
    // "aää" is 5 bytes in UTF-8; a 5-byte field holds 4 bytes and must not split the second ä.
    char small[5];
    YVST3String::ToCharField(YString(u"a\u00e4\u00e4"), small, sizeof small);
    EXPECT_STREQ(small, "a\xc3\xa4");
    char one[1] = {'z'};
    YVST3String::ToCharField("text", one, 1);
    EXPECT_EQ(one[0], 0);
}

} // namespace
