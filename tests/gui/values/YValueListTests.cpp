/*
 * Tests list values that choose one of a fixed set of texts by index: YValueTextList works over a
 * C array and YValueStringList over a YStringList, each given an explicit choice count. Storing
 * writes the chosen text, and loading and parsing find a text regardless of case. Positions, steps
 * and step texts map onto the indices. The tests also cover an empty list, a count longer than the
 * list, and a caller's variable set outside the choices.
 */
#include "gui/values/YValueList.h"
#include "tests/gui/values/YValueTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Three choices shared by the YValueTextList tests.
const char* const SwitchTexts[] = {"Off", "On", "Auto"};

YStringList MakeList(std::initializer_list<const char*> texts)
{
    YStringList list;
    for (const char* text : texts)
        list.Add(text);
    return list;
}

} // namespace

TEST(YValueList, StoresTheChoiceTextAndLoadsItBack)
{
    // Store writes the chosen text, "Auto" for index 2, under the name set here.
    YValueTextList value(YLinkedValue<int>(2), SwitchTexts, 3);
    value.SetName("Mode");
    value.SetDefaultValue(1);
    YXmlItem element(YString("settings"));
    value.Store(element);
    EXPECT_EQ(element.GetAttributeWithDefault("Mode", ""), "Auto");

    // Loading matches "on" to "On" regardless of case. An unknown text leaves the number unchanged
    // instead of resetting it, and ParseValue reports it as a failure.
    auto on = Element({{"Mode", "on"}});
    value.Load(*on);
    EXPECT_EQ(value.GetNumber(), 1);
    auto unknown = Element({{"Mode", "Sometimes"}});
    value.SetNumber(2);
    value.Load(*unknown);
    EXPECT_EQ(value.GetNumber(), 2);
    EXPECT_FALSE(value.ParseValue("Sometimes"));
    // A missing attribute loads the default set above, 1.
    auto missing = Element({});
    value.Load(*missing);
    EXPECT_EQ(value.GetNumber(), 1);

    // The element stored first still holds "Auto", which reads back as 2 after the XML round trip.
    auto copy = ThroughText(element);
    value.Load(*copy);
    EXPECT_EQ(value.GetNumber(), 2);
}

TEST(YValueList, TheFirstEqualChoiceWins)
{
    // "A" and "a" both match regardless of case, and the first match, index 0, is taken.
    YStringList list = MakeList({"A", "B", "a"});
    YValueStringList value(YLinkedValue<int>(1), list, 3);
    EXPECT_TRUE(value.ParseValue("a"));
    EXPECT_EQ(value.GetNumber(), 0);
}

TEST(YValueList, NoChoices)
{
    YStringList list;
    // With a count of 0 the initial 5 reads as 0, and every text, position and step query gives an
    // empty text or zero.
    YValueStringList value(YLinkedValue<int>(5), list, 0);
    EXPECT_EQ(value.GetNumber(), 0);
    EXPECT_EQ(value.FormatValue(), "");
    value.Clamp();
    EXPECT_EQ(value.GetNumber(), 0);
    EXPECT_EQ(value.GetStepCount(), 0);
    EXPECT_FALSE(value.ParseValue("x"));
    EXPECT_EQ(value.Get01(), 0);
    EXPECT_EQ(value.FormatFrom01Text(0.5), "");
    EXPECT_EQ(value.FormatStepText(3), "");
}

TEST(YValueList, PositionsAndSteps)
{
    YStringList list = MakeList({"1", "2", "3", "4"});
    YValueStringList value(YLinkedValue<int>(0), list, 4);
    // Four choices spread indices 0..3 over positions 0..1: 0.5*3 = 1.5 rounds to 2, and index 3
    // reads as 1.0.
    EXPECT_TRUE(value.Set01(0.5));
    EXPECT_EQ(value.GetNumber(), 2);
    value.SetNumber(3);
    EXPECT_EQ(value.Get01(), 1.0);
    // Stepping past the last choice keeps 3 and reports no change; the accelerated step down moves
    // by one.
    EXPECT_FALSE(value.Step(2));
    EXPECT_EQ(value.GetNumber(), 3);
    EXPECT_TRUE(value.StepAccelerated(-1, 5));
    EXPECT_EQ(value.GetNumber(), 2);
    // Position 1/3 is index 1, whose text is "2".
    EXPECT_EQ(value.FormatFrom01Text(1.0 / 3), "2");
    EXPECT_EQ(value.FormatStepText(0), "1");
}

TEST(YValueList, DefinitionReadsOnlyTheId)
{
    YValueTextList value(YLinkedValue<int>(0), SwitchTexts, 3);
    // LoadXML reads only "id" here: "default" and "value" are ignored, so the number and the
    // default stay 0.
    value.LoadXML(*Element({{"default", "Auto"}, {"value", "On"}, {"id", "Sync"}}));
    EXPECT_EQ(value.GetNumber(), 0);
    EXPECT_EQ(value.GetDefaultValue(), 0);
    EXPECT_EQ(value.GetName(), "Sync");
}

// A caller's variable set outside the choices, or a list shorter than the count it was given,
// reads as the nearest choice (or nothing) instead of beyond the choices.
TEST(YValueList, NumbersAndListsOutOfRangeAreReadWithinTheChoices)
{
    int setting = 7;
    YValueTextList value(YLinkedValue<int>(&setting), SwitchTexts, 3);
    EXPECT_EQ(setting, 2); // clamped at construction
    // Direct writes after construction are not clamped, but texts and positions read them as the
    // nearest choice.
    setting = 40;
    EXPECT_EQ(value.FormatValue(), "Auto");
    EXPECT_EQ(value.Get01(), 1.0);
    setting = -40;
    EXPECT_EQ(value.FormatValue(), "Off");
    EXPECT_EQ(value.FormatStepText(99), "Auto");
    // SetStep clamps 99 to the last index and writes 2.
    EXPECT_TRUE(value.SetStep(99));
    EXPECT_EQ(setting, 2);
    EXPECT_EQ(value.FormatFrom01Text(5), "Auto");

    YStringList shorter = MakeList({"x", "y"});
    // A count of 4 over two texts: index 3 shows nothing, and parsing searches only the texts
    // present, so "Y" matches "y" at index 1.
    YValueStringList longer(YLinkedValue<int>(3), shorter, 4);
    EXPECT_EQ(longer.FormatValue(), "");
    EXPECT_FALSE(longer.ParseValue("z"));
    EXPECT_TRUE(longer.ParseValue("Y"));
    EXPECT_EQ(longer.GetNumber(), 1);
}

TEST(YValueList, PromptTextConfirmedChangesNothing)
{
    YValueTextList value(YLinkedValue<int>(1), SwitchTexts, 3);
    // Confirming the shown text returns false; typed text matches regardless of case.
    EXPECT_FALSE(value.SetFromUserText(value.GetText()));
    EXPECT_TRUE(value.SetFromUserText("auto"));
    EXPECT_EQ(value.GetNumber(), 2);
}
