/*
 * Tests the enumeration values that show, store and parse a fixed set of named members, each held
 * as an int index. ExpectNamesParseBack checks every member of many enumerations by name. The
 * tests then drive YValueEnum through XML store and load, the definition element read by LoadXML,
 * 0..1 positions, steps and typed text. Each value is built over a YLinkedValue, which either
 * holds its own initial number or points at a caller's int; the last tests write numbers outside
 * the members into that int directly.
 */
#include "foundation/text/YLocaleNames.h"
#include "gui/values/YValueEnum.h"
#include "gui/values/YValueFollowerMode.h"
#include "tests/gui/values/YValueTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace
{

using YFollowerMode = YDynamicsProcessorFollower::YAttackReleaseProcessor::Mode;

// Every member's name parses back to the member, through the enumeration's own parser.
template <class T>
void ExpectNamesParseBack(const char* what)
{
    using Traits = YValueEnumTraits<T>;
    // Index i is the member, and GetName(i) must parse back to i; the label and the name in the
    // failure message show which enumeration and member broke.
    for (int i = 0; i < Traits::Count; i++)
        EXPECT_EQ(Traits::Parse(Traits::GetName(i)), i) << what << " " << Traits::GetName(i);
}

} // namespace

TEST(YValueEnum, NamesAndParsersAgreeForEveryMember)
{
    ExpectNamesParseBack<YCheckBoxState>("checkboxstate");
    ExpectNamesParseBack<YModalValue>("modalvalue");
    ExpectNamesParseBack<YCaptionType>("captiontype");
    ExpectNamesParseBack<YControlType>("controltype");
    ExpectNamesParseBack<YThread::Priority>("threadpriority");
    ExpectNamesParseBack<YLocaleCountry>("country");
    ExpectNamesParseBack<YLocaleLanguage>("language");
    ExpectNamesParseBack<YVerticalObjectLayout>("verticalobjectlayout");
    ExpectNamesParseBack<YHorizontalObjectLayout>("horizontalobjectlayout");
    ExpectNamesParseBack<YStdColor>("stdcolor");
    ExpectNamesParseBack<YStdFont>("stdfont");
    ExpectNamesParseBack<YStdCursor>("stdcursor");
    ExpectNamesParseBack<YStdBitmap>("stdbitmap");
    ExpectNamesParseBack<YStdIcon>("stdicon");
    ExpectNamesParseBack<YFollowerMode>("follower mode");
    // The language and country member counts must also equal YLanguageCount and YCountryCount, so
    // a member added to one and not the other fails here.
    EXPECT_EQ(YLanguageCount, YValueEnumTraits<YLocaleLanguage>::Count);
    EXPECT_EQ(YCountryCount, YValueEnumTraits<YLocaleCountry>::Count);
}

TEST(YValueEnum, CheckBoxStateStoresAndLoadsByName)
{
    // An own initial number of 2 also becomes the default. Storing writes the member's name, not
    // its index, under the attribute named by SetName.
    YValueEnum<YCheckBoxState> value{YLinkedValue<int>(2)};
    value.SetName("State");
    YXmlItem element(YString("settings"));
    value.Store(element);
    EXPECT_EQ(element.GetAttributeWithDefault("State", ""), "grayed");
    const struct
    {
        const char* Text;
        int Expected;
    } loads[] = {{"ON", 1}, {"grayed", 2}, {"", 0}, {"maybe", 0}};
    for (const auto& c : loads)
    {
        auto stored = Element({{"State", c.Text}});
        value.Load(*stored);
        EXPECT_EQ(value.GetNumber(), c.Expected) << c.Text;
    }
    // With the attribute missing, Load falls back to the default of 2; SetNumber(1) comes first so
    // that the change is visible.
    auto missing = Element({});
    value.SetNumber(1);
    value.Load(*missing);
    EXPECT_EQ(value.GetNumber(), 2); // the default
}

TEST(YValueEnum, EveryMemberRoundTripsThroughXmlText)
{
    YXmlItem element(YString("settings"));
    // All 145 icon members are stored under the names icon0..icon144 and read back from the
    // ThroughText copy, so every name must survive the XML writer and reader and parse back to its
    // index.
    for (int i = 0; i < 145; i++)
    {
        YValueEnum<YStdIcon> value{YLinkedValue<int>(i)};
        value.SetName(YString("icon") + YString::FromInteger(i));
        value.Store(element);
    }
    auto copy = ThroughText(element);
    for (int i = 0; i < 145; i++)
    {
        YValueEnum<YStdIcon> value{YLinkedValue<int>(0)};
        value.SetName(YString("icon") + YString::FromInteger(i));
        value.Load(*copy);
        EXPECT_EQ(value.GetNumber(), i);
    }
}

// Empty and unknown texts both give member 3, and parsing still reports success; names match
// regardless of case.
TEST(YValueEnum, FollowerModeFallsBackToFast)
{
    YValueFollowerMode value{YLinkedValue<int>(0)};
    EXPECT_TRUE(value.ParseValue(""));
    EXPECT_EQ(value.GetNumber(), 3);
    value.ParseValue("Custom (logarithmic)");
    EXPECT_EQ(value.GetNumber(), 7);
    value.ParseValue("CUSTOM (LOGARITHMIC)");
    EXPECT_EQ(value.GetNumber(), 7);
    value.ParseValue("quick");
    EXPECT_EQ(value.GetNumber(), 3);

    // Bound to a caller's variable, construction rewrites the out-of-range 9 to 7 and takes 7 as
    // the default.
    int attackMode = 9;
    YValueFollowerMode bound{YLinkedValue<int>(&attackMode)};
    EXPECT_EQ(attackMode, 7);
    EXPECT_EQ(bound.GetDefaultValue(), 7);
}

// LoadXML reads "value" as the number and, when "default" is absent, as the default too. "id"
// becomes the name, and an empty element leaves both the number and the default as they were.
TEST(YValueEnum, ModalValueDefinition)
{
    YValueEnum<YModalValue> valueOnly{YLinkedValue<int>(0)};
    valueOnly.LoadXML(*Element({{"value", "yes"}}));
    EXPECT_EQ(valueOnly.GetNumber(), 3);
    EXPECT_EQ(valueOnly.GetDefaultValue(), 3);

    YValueEnum<YModalValue> both{YLinkedValue<int>(0)};
    both.LoadXML(*Element({{"default", "no"}, {"value", "ok"}, {"id", "Result"}}));
    EXPECT_EQ(both.GetNumber(), 1);
    EXPECT_EQ(both.GetDefaultValue(), 4);
    EXPECT_EQ(both.GetName(), "Result");
    EXPECT_TRUE(both.SetDefault());
    EXPECT_EQ(both.GetNumber(), 4);

    YValueEnum<YModalValue> neither{YLinkedValue<int>(2)};
    neither.LoadXML(*Element({}));
    EXPECT_EQ(neither.GetNumber(), 2);
    EXPECT_EQ(neither.GetDefaultValue(), 2);
}

TEST(YValueEnum, PositionsOfTheControlType)
{
    YValueEnum<YControlType> value{YLinkedValue<int>(2)};
    EXPECT_DOUBLE_EQ(value.Get01(), 2.0 / 21);
    const struct
    {
        double Position;
        int Expected;
    } cases[] = {{0.5, 11}, {0.49, 10}, {1.0, 21}, {0.0, 0}, {-3, 0}, {7, 21}};
    for (const auto& c : cases)
    {
        value.Set01(c.Position);
        EXPECT_EQ(value.GetNumber(), c.Expected) << c.Position;
    }
    value.Set01(std::nan(""));
    EXPECT_EQ(value.GetNumber(), 0);
    // FormatFrom01Text shows the member name at a position without changing the value.
    EXPECT_EQ(value.FormatFrom01Text(0.5), "knob");
}

// Step and SetStep return whether the number changed. A step past either end stops at that end, so
// Step(-5) from 2 stops at 0.
TEST(YValueEnum, SteppingStopsAtTheEnds)
{
    YValueEnum<YCheckBoxState> value{YLinkedValue<int>(2)};
    EXPECT_FALSE(value.Step(1));
    EXPECT_EQ(value.GetNumber(), 2);
    EXPECT_TRUE(value.Step(-5));
    EXPECT_EQ(value.GetNumber(), 0);
    // Here the accelerated step moves by one member.
    EXPECT_TRUE(value.StepAccelerated(1, 3));
    EXPECT_EQ(value.GetNumber(), 1);
    EXPECT_FALSE(value.SetStep(1));
    EXPECT_TRUE(value.SetStep(2));
    EXPECT_EQ(value.GetNumber(), 2);

    // Each icon is one step, so the text of the last step, 144, is that member's name.
    YValueEnum<YStdIcon> icon{YLinkedValue<int>(0)};
    EXPECT_EQ(icon.GetStepCount(), 145);
    EXPECT_EQ(icon.FormatStepText(144), "book");
}

// A caller's variable that loaded state or its owner sets outside the members reads as the
// nearest member; writes through the value's own operations land inside.
TEST(YValueEnum, NumbersSetOutOfRangeReadAsTheNearestMember)
{
    // The value reads the caller's int on every call, so writing state directly bypasses any
    // clamp. Each case expects the nearest end, both as text and as position.
    int state = 0;
    YValueEnum<YCheckBoxState> value{YLinkedValue<int>(&state)};
    const struct
    {
        int Number;
        const char* Shown;
        double Position;
    } cases[] = {{99, "grayed", 1.0}, {-7, "off", 0.0}, {INT_MAX, "grayed", 1.0}, {INT_MIN, "off", 0.0}};
    for (const auto& c : cases)
    {
        state = c.Number;
        EXPECT_EQ(value.FormatValue(), c.Shown) << c.Number;
        EXPECT_EQ(value.GetAsText(), c.Shown) << c.Number;
        EXPECT_EQ(value.Get01(), c.Position) << c.Number;
    }
    // A step from INT_MAX starts from the nearest member, 2, and writes it back, so the call
    // reports a change. From INT_MIN the step down lands on 0.
    state = INT_MAX;
    EXPECT_TRUE(value.Step(1));
    EXPECT_EQ(state, 2);
    state = INT_MIN;
    value.Step(-1);
    EXPECT_EQ(state, 0);
    // Step texts clamp as well: -4 shows the first member and 400 the last.
    EXPECT_EQ(value.FormatStepText(-4), "off");
    EXPECT_EQ(value.FormatStepText(400), "grayed");
    EXPECT_TRUE(value.SetStep(1000));
    EXPECT_EQ(state, 2);
    // The out-of-range default of 50 is clamped when SetDefault applies it.
    value.SetDefaultValue(50);
    value.SetDefault();
    EXPECT_EQ(state, 2);
}

TEST(YValueEnum, PromptAndTypedNames)
{
    YValueEnum<YThread::Priority> value{YLinkedValue<int>(3)};
    EXPECT_EQ(value.GetText(), "Normal");
    // Confirming the text already shown changes nothing and returns false. Typed names match
    // regardless of case, so "highest" gives 5.
    EXPECT_FALSE(value.SetFromUserText(value.GetText()));
    EXPECT_TRUE(value.SetFromUserText("highest"));
    EXPECT_EQ(value.GetNumber(), 5);
    YValueEnum<YLocaleLanguage> language{YLinkedValue<int>(0)};
    language.SetFromUserText("german");
    EXPECT_EQ(language.FormatValue(), "German");
}
