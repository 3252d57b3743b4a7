// The contents that values hand to controls: texts of the display, of positions and of steps, and
// the per-choice contents of content lists.
#include "gui/values/YValueEnum.h"
#include "gui/values/YValueList.h"
#include "gui/values/YValueNumber.h"
#include "gui/values/YValueScale.h"
#include "tests/gui/values/YValueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// The three choices used by the list values; a value's number is an index into them.
const char* const Switch[] = {"Off", "On", "Auto"};

// Answers only display requests, which come with an empty text, using a fixed text. Typed text
// leaves output unchanged.
YString& Shown(YString& output, const YValue&, const YString& text)
{
    if (text.IsEmpty())
        output = "shown by the owner";
    return output;
}

// A content with its own text and the standard Ok icon. The tests tell contents apart by the
// address of their shared data.
YContent Picture(const char* text)
{
    YContent content("", 25);
    content.Edit().SetText(text);
    content.Edit().SetStdIcon(YStdIcon::Ok);
    return content;
}

// Every text content the values make must carry text flags 24 as well as the expected text.
void ExpectText(const YContent& content, const YString& text)
{
    EXPECT_EQ(content.GetText(), text);
    EXPECT_EQ(content.GetData().TextFlags, 24);
}

} // namespace

TEST(YValueContent, TextContentsOfTheDisplayPositionsAndSteps)
{
    YValueTextList list(YLinkedValue<int>(1), Switch, 3);
    ExpectText(list.GetContent(), "On");
    // Position 1.0 reads the last choice, and formatting steps or positions leaves the number at
    // 1.
    ExpectText(list.FormatFrom01(1.0), "Auto");
    ExpectText(list.FormatStep(0), "Off");
    EXPECT_EQ(list.GetNumber(), 1);

    YValueEnum<YCheckBoxState> state{YLinkedValue<int>(0)};
    ExpectText(state.FormatStep(1), state.FormatStepText(1));

    YValueNumber<int, int, 1, 0> number(YLinkedValue<int>(5), 0, 10);
    // For the enum and number values, the content's text equals what the matching text method
    // returns.
    ExpectText(number.GetContent(), number.FormatValue());
    ExpectText(number.FormatFrom01(0.5), number.FormatFrom01Text(0.5));
}

TEST(YValueContent, TheDisplayContentPassesThroughTheTextCallback)
{
    YValueTextList list(YLinkedValue<int>(0), Switch, 3);
    // The context is null with the owning flag false, since Shown reads no context.
    list.SetTextCallback(&Shown, nullptr, false);
    ExpectText(list.GetContent(), "shown by the owner");
    // The steps and the stored text stay the choices' own.
    ExpectText(list.FormatStep(2), "Auto");
    EXPECT_EQ(list.GetAsText(), "Off");
}

TEST(YValueContent, AScaledValueShowsItsInnerValuesContents)
{
    // The inner list starts at 2, so the scaled value shows "Auto" and its steps read the inner
    // list's choices.
    YValueScaleSqr scaled(new YValueTextList(YLinkedValue<int>(2), Switch, 3), true);
    ExpectText(scaled.GetContent(), "Auto");
    ExpectText(scaled.FormatStep(1), "On");
}

TEST(YValueContent, AContentListSharesTheOwnersContents)
{
    std::vector<YContent> contents{Picture("Off"), Picture("On"), Picture("Auto")};
    YValueContentTextList value(YLinkedValue<int>(1), Switch, 3, &contents);

    YContent shown = value.GetContent();
    // The shown content shares its data with the owner's vector entry instead of holding a
    // separate copy.
    EXPECT_EQ(&shown.GetData(), &contents[1].GetData());
    EXPECT_EQ(&value.FormatStep(2).GetData(), &contents[2].GetData());
    EXPECT_EQ(&value.FormatFrom01(0.0).GetData(), &contents[0].GetData());
    // 0.74 of the way across three positions lands on the middle one.
    EXPECT_EQ(&value.FormatFrom01(0.74).GetData(), &contents[1].GetData());
    // Shared until somebody changes it.
    shown.Edit().SetText("changed");
    EXPECT_EQ(contents[1].GetText(), YString("On"));

    // The texts stay the stored and typed form.
    YXmlItem element("state");
    value.Store(element);
    EXPECT_EQ(element.GetAttributeWithDefault("value", ""), "On");
    // Parsing matches "Auto" without regard to case and moves the display to the third content.
    EXPECT_TRUE(value.ParseValue("auto"));
    EXPECT_EQ(&value.GetContent().GetData(), &contents[2].GetData());
}

TEST(YValueContent, AContentListWithoutContentsShowsEmptyTexts)
{
    YStringList choices;
    choices.Add("A");
    choices.Add("B");
    std::vector<YContent> none;
    // With number 1 and no contents, the display is an empty text, while Store still writes the
    // choice "B".
    YValueContentStringList empty(YLinkedValue<int>(1), choices, 2, &none);
    ExpectText(empty.GetContent(), "");
    ExpectText(empty.FormatStep(0), "");
    YXmlItem element("state");
    empty.Store(element);
    EXPECT_EQ(element.GetAttributeWithDefault("value", ""), "B");

    // A null contents pointer gives the same empty text as the empty vector.
    YValueContentStringList absent(YLinkedValue<int>(0), choices, 2, nullptr);
    ExpectText(absent.GetContent(), "");
}

TEST(YValueContent, NumbersAndIndicesOutsideTheChoicesReadTheNearestEntry)
{
    std::vector<YContent> contents{Picture("Off"), Picture("On")};
    int setting = 0;
    // Three choices but only two contents: the third shows an empty text.
    YValueContentTextList value(YLinkedValue<int>(&setting), Switch, 3, &contents);
    // 99 reads the nearest choice, the third, which has no content, hence the empty text. -4 reads
    // the first.
    setting = 99; // set by the owner, outside the choices
    ExpectText(value.GetContent(), "");
    setting = -4;
    EXPECT_EQ(&value.GetContent().GetData(), &contents[0].GetData());
    EXPECT_EQ(&value.FormatStep(-1).GetData(), &contents[0].GetData());
    EXPECT_EQ(&value.FormatStep(1).GetData(), &contents[1].GetData());
    ExpectText(value.FormatStep(7), "");
    // Positions below 0, and NaN, both read the first content.
    EXPECT_EQ(&value.FormatFrom01(-3.0).GetData(), &contents[0].GetData());
    EXPECT_EQ(&value.FormatFrom01(std::nan("")).GetData(), &contents[0].GetData());
}
