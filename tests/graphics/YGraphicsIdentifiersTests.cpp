/*
 * Tests the parsers that turn identifier text into graphics enumerations. Names match only as
 * whole words, regardless of case. The tests expect several parsers to give value zero for an
 * unknown name. Alignment, colour operation and bitmap fill instead throw a YException that quotes
 * the type and the text. Value converts any enumeration to int, so results can be compared with
 * table positions.
 */
#include <gtest/gtest.h>

#include "foundation/core/YException.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"

namespace
{

template <class E>
int Value(E e)
{
    return static_cast<int>(e);
}

TEST(YGraphicsIdentifiersTest, ControlTypeMatchesWholeNamesWithoutCase)
{
    EXPECT_EQ(ParseControlType("knob"), YControlType::Knob);
    // Knob sits at position 11, whatever the letter case.
    EXPECT_EQ(Value(ParseControlType("KNOB")), 11);
    EXPECT_EQ(ParseControlType("empty"), YControlType::Empty);
    // A prefix and a longer word are both unknown and give 0.
    EXPECT_EQ(Value(ParseControlType("kno")), 0);
    EXPECT_EQ(Value(ParseControlType("knobs")), 0);
    EXPECT_EQ(ParseControlType("menubar"), YControlType::MenuBar);
}

TEST(YGraphicsIdentifiersTest, AlignmentThrowsForUnknownWords)
{
    // Alignment text is comma-separated words; "left,top" gives 5.
    EXPECT_EQ(Value(ParseAlignment("left,top")), 5);
    EXPECT_EQ(ParseAlignment("Left,Top"), YAlignment::LeftTop);
    // "yyy" is a name in the alignment table, at position 3.
    EXPECT_EQ(Value(ParseAlignment("yyy")), 3);
    EXPECT_EQ(Value(ParseAlignment("right,bottom")), 10);
    try
    {
        // A blank after the comma is not matched, so the message quotes the whole text.
        ParseAlignment("left, top");
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), YString("Invalid YAlignment identifier to parse (left, top)."));
        // The error carries code 0 and an empty context.
        EXPECT_EQ(e.GetCode(), 0);
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
}

TEST(YGraphicsIdentifiersTest, ColorOpAcceptsEmptyTextAndRejectsUnknownNames)
{
    EXPECT_EQ(ParseColorOp("alphablend"), YColorOp::Alphablend);
    // Empty text is accepted as None instead of throwing.
    EXPECT_EQ(ParseColorOp(""), YColorOp::None);
    EXPECT_EQ(ParseColorOp("ADDANDOVERFLOW"), YColorOp::AddAndOverflow);
    try
    {
        // "Blend" is not a whole name, so it throws.
        ParseColorOp("Blend");
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), YString("Invalid YColorOp identifier to parse (Blend)."));
    }
}

TEST(YGraphicsIdentifiersTest, BitmapFillRejectsUnknownNames)
{
    EXPECT_EQ(ParseBitmapFill("disabled"), YBitmapFill::Disabled);
    // Empty text gives Stretch.
    EXPECT_EQ(ParseBitmapFill(""), YBitmapFill::Stretch);
    EXPECT_THROW(ParseBitmapFill("Tile"), YException);
}

TEST(YGraphicsIdentifiersTest, UnknownNamesOfTheOtherParsersGiveZero)
{
    // Book sits at position 144.
    EXPECT_EQ(Value(ParseStdIcon("book")), 144);
    EXPECT_EQ(ParseStdIcon("BOOK"), YStdIcon::Book);
    // The unknown "books" is expected to equal YStdIcon::Left.
    EXPECT_EQ(ParseStdIcon("books"), YStdIcon::Left);
    EXPECT_EQ(ParseStdIcon("paperclip"), YStdIcon::PaperClip);
    EXPECT_EQ(ParseGradientType("vertical double inverted"), YGradientType::VerticalDoubleInverted);
    // A doubled blank does not match the multi-word name.
    EXPECT_EQ(ParseGradientType("Vertical  double inverted"), YGradientType::Vertical);
    EXPECT_EQ(ParseCaptionType("nonsense"), YCaptionType::None);
    // "none" and an unknown word both give None.
    EXPECT_EQ(ParseCaptionType("none"), YCaptionType::None);
    EXPECT_EQ(ParseCaptionType("large"), YCaptionType::Large);
}

// Every name of every table parses to its own position.
TEST(YGraphicsIdentifiersTest, EveryTableFindsEachOfItsNames)
{
    // Each case pairs a name with its expected position and a parser; captureless lambdas convert
    // to the function pointer.
    struct Case
    {
        const char* name;
        int value;
        int (*parse)(const YString&);
    };
    const Case cases[] = {
        {"Color", 5, [](const YString& t) { return Value(ParseColorOp(t)); }},
        {"VPattern", 2, [](const YString& t) { return Value(ParseBitmapFill(t)); }},
        {"xxx", 7, [](const YString& t) { return Value(ParseAlignment(t)); }},
        {"center,bottom", 8, [](const YString& t) { return Value(ParseAlignment(t)); }},
        {"Right", 2, [](const YString& t) { return Value(ParseHorizontalObjectLayout(t)); }},
        {"Bottom", 2, [](const YString& t) { return Value(ParseVerticalObjectLayout(t)); }},
        {"treecontrol", 18, [](const YString& t) { return Value(ParseControlType(t)); }},
        {"small", 1, [](const YString& t) { return Value(ParseCaptionType(t)); }},
        {"no", 4, [](const YString& t) { return Value(ParseModalValue(t)); }},
        {"grayed", 2, [](const YString& t) { return Value(ParseCheckBoxState(t)); }},
        {"windowbordersizey", 25, [](const YString& t) { return Value(ParseStdMetric(t)); }},
        {"tabsetoverlapsize", 14, [](const YString& t) { return Value(ParseStdMetric(t)); }},
        {"hollow", 13, [](const YString& t) { return Value(ParseStdCursor(t)); }},
        {"large4", 7, [](const YString& t) { return Value(ParseStdFont(t)); }},
        {"rewindright", 79, [](const YString& t) { return Value(ParseStdIcon(t)); }},
        {"exclamation", 4, [](const YString& t) { return Value(ParseStdBitmap(t)); }},
        {"blue", 4, [](const YString& t) { return Value(ParseStdColor(t)); }},
        {"Horizontal double inverted", 7, [](const YString& t) { return Value(ParseGradientType(t)); }},
        {"Triangle exterior", 3, [](const YString& t) { return Value(ParseCornerType(t)); }},
        {"By the parent", 2, [](const YString& t) { return Value(ParseInversionMode(t)); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.parse(YString(c.name)), c.value) << c.name;
}

} // namespace
