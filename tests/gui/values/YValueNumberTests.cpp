/*
 * Tests YValueNumber, a numeric value kept between a minimum and a maximum, in the instantiations
 * declared below. Their third template argument is 1 for the integer types, and the fourth is 1
 * only for YValueLogStep. Construction clamps, derives a step and a large step from the range, and
 * takes the initial number as the default. The tests then cover steps and accelerated steps, 0..1
 * positions, the LoadXML definition element with its format pattern, parsing of typed and unusual
 * texts, and XML storage texts. They also cover YValueScale wrappers that map positions through a
 * power of an inner value.
 */
#include "gui/values/YValueNumber.h"
#include "gui/values/YValueScale.h"
#include "tests/gui/values/YValueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using YValueDouble = YValueNumber<double, double, 0, 0>;
using YValueFloat = YValueNumber<float, double, 0, 0>;
using YValueInt = YValueNumber<int, int, 1, 0>;
using YValueShort = YValueNumber<short, int, 1, 0>;
using YValueInt64 = YValueNumber<long long, long long, 1, 0>;
using YValueLogStep = YValueNumber<double, double, 0, 1>;

} // namespace

// A caller's variable of 2 over 0..1 is clamped to 1 at construction, and the default is the
// clamped 1. An own initial 2 is clamped in the number but kept as the default.
TEST(YValueNumber, ConstructionClampsACallersVariableButKeepsAnOwnInitialDefault)
{
    double variable = 2;
    YValueDouble bound(YLinkedValue<double>(&variable), 0, 1);
    EXPECT_EQ(variable, 1);
    EXPECT_EQ(bound.GetDefaultValue(), 1);

    YValueDouble own(YLinkedValue<double>(2.0), 0, 1);
    EXPECT_EQ(own.GetNumber(), 1);
    EXPECT_EQ(own.GetDefaultValue(), 2);
    EXPECT_TRUE(own.SetDefault()); // 1 differed from 2; the clamp brings it back to 1
    EXPECT_EQ(own.GetNumber(), 1);
}

// Step and large step derived from the range for integer and double values. In every case the
// large step is ten times the step, and a range of no width still gets 1 and 10.
TEST(YValueNumber, StepsFollowTheRange)
{
    struct Case
    {
        double Minimum, Maximum, Step, LargeStep;
        bool Integer;
    };
    const Case cases[] = {
        {0, 100, 1, 10, true},
        {0, 10000, 5, 50, true},
        {0, 100, 0.05, 0.5, false},
        {3, 3, 1, 10, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Minimum << ".." << c.Maximum << (c.Integer ? " int" : " double"));
        if (c.Integer)
        {
            YValueInt value(YLinkedValue<int>(0), int(c.Minimum), int(c.Maximum));
            EXPECT_EQ(value.GetIncrement(), c.Step);
            EXPECT_EQ(value.GetLargeIncrement(), c.LargeStep);
        }
        else
        {
            YValueDouble value(YLinkedValue<double>(0.0), c.Minimum, c.Maximum);
            EXPECT_DOUBLE_EQ(value.GetIncrement(), c.Step);
            EXPECT_DOUBLE_EQ(value.GetLargeIncrement(), c.LargeStep);
        }
    }
}

// On 0..100 with step 1, Step(n) moves by n/4 truncated, but at least one in n's direction. So 7
// moves 1, 8 moves 2, -4 moves -1, and 0 moves nothing and returns false.
TEST(YValueNumber, IntegerStepMovesAQuarterOfTheStepsAndAtLeastOne)
{
    const struct
    {
        int Steps;
        int Expected;
    } cases[] = {{1, 51}, {3, 51}, {7, 51}, {8, 52}, {-4, 49}, {0, 50}};
    for (const auto& c : cases)
    {
        YValueInt value(YLinkedValue<int>(50), 0, 100);
        EXPECT_EQ(value.Step(c.Steps), c.Expected != 50) << c.Steps;
        EXPECT_EQ(value.GetNumber(), c.Expected) << c.Steps;
    }
}

// On double 0..100 the step is 0.05 and the large step 0.5. Power 3 moves 0.05*8 = 0.4, reaching
// 10.4. Power 4 would move 0.8 but is held to 0.5, reaching 10.9.
TEST(YValueNumber, AcceleratedStepsGrowWithThePowerUpToTheLargeStep)
{
    YValueDouble value(YLinkedValue<double>(10.0), 0, 100);
    EXPECT_TRUE(value.StepAccelerated(1, 3));
    EXPECT_NEAR(value.GetNumber(), 10.4, 1e-12);
    value.StepAccelerated(1, 4);
    EXPECT_NEAR(value.GetNumber(), 10.9, 1e-12);
    // On integer 0..100 the step is 1 and the large step 10, so 2^40 is held to 10, and two steps
    // down move 20, from 50 to 30.
    YValueInt integer(YLinkedValue<int>(50), 0, 100);
    EXPECT_FALSE(integer.StepAccelerated(1, -1)); // trunc(2^-1) = 0
    EXPECT_TRUE(integer.StepAccelerated(-2, 40)); // capped at the large step
    EXPECT_EQ(integer.GetNumber(), 30);
}

TEST(YValueNumber, PositionsMapToTheRange)
{
    YValueInt integer(YLinkedValue<int>(0), 0, 3);
    // On 0..3, position 0.5 maps to 1.5, which rounds to 2 and reads back as 2/3.
    EXPECT_TRUE(integer.Set01(0.5));
    EXPECT_EQ(integer.GetNumber(), 2);
    EXPECT_NEAR(integer.Get01(), 2.0 / 3, 1e-12);

    // A range of no width reads as position 0.
    YValueDouble flat(YLinkedValue<double>(5.0), 5, 5);
    EXPECT_EQ(flat.Get01(), 0);

    YValueDouble atMaximum(YLinkedValue<double>(1.0), 0, 1);
    EXPECT_TRUE(atMaximum.Set01(1.5)); // the result does not look at the clamp
    EXPECT_EQ(atMaximum.GetNumber(), 1);
    // NaN sets the minimum and still reports a change.
    EXPECT_TRUE(atMaximum.Set01(std::nan("")));
    EXPECT_EQ(atMaximum.GetNumber(), 0);

    // With the last template argument 1, three steps move 50 to 50.3.
    YValueLogStep logarithmic(YLinkedValue<double>(50.0), 0, 100);
    EXPECT_TRUE(logarithmic.Step(3));
    EXPECT_NEAR(logarithmic.GetNumber(), 50.3, 1e-9);
}

// With the minimum above the maximum, Clamp turns 3 into the minimum, 5.
TEST(YValueNumber, MinimumAboveMaximumClampsToTheMinimum)
{
    YValueDouble value(YLinkedValue<double>(0.0), 5, 1);
    value.SetNumber(3);
    value.Clamp();
    EXPECT_EQ(value.GetNumber(), 5);
}

// On 5..9 there are five steps: step i shows 5+i, and SetStep(3) sets 8.
TEST(YValueNumber, IntegerStepTextsShowMinimumPlusIndex)
{
    YValueInt value(YLinkedValue<int>(5), 5, 9);
    EXPECT_EQ(value.GetStepCount(), 5);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(value.FormatStepText(i), YString::FromInteger(5 + i));
    EXPECT_TRUE(value.SetStep(3));
    EXPECT_EQ(value.GetNumber(), 8);
}

TEST(YValueNumber, DefinitionElement)
{
    YValueDouble valueOnly(YLinkedValue<double>(0.0), 0, 100);
    // "value" alone sets both the number and the default.
    valueOnly.LoadXML(*Element({{"value", "40"}}));
    EXPECT_EQ(valueOnly.GetNumber(), 40);
    EXPECT_EQ(valueOnly.GetDefaultValue(), 40);

    YValueDouble both(YLinkedValue<double>(0.0), 0, 100);
    // "default" and "value" are read separately, "id" becomes the name, and "format" is the
    // display pattern, with {0;.1} showing one decimal.
    both.LoadXML(*Element({{"default", "20"}, {"value", "30"}, {"id", "Level"}, {"format", "{0;.1} dB"}}));
    EXPECT_EQ(both.GetNumber(), 30);
    EXPECT_EQ(both.GetDefaultValue(), 20);
    EXPECT_EQ(both.GetName(), "Level");
    EXPECT_EQ(both.FormatValue(), "30.0 dB");

    // Without "maxinc" a larger "inc" raises the large step; a new range keeps the old steps.
    YValueDouble steps(YLinkedValue<double>(0.0), 0, 100);
    // The range 0..100 gave steps of 0.05 and 0.5. "inc" 2 replaces the step and lifts the large
    // step to 2, and the new "min" and "max" do not recompute either step.
    steps.LoadXML(*Element({{"inc", "2"}, {"min", "-1000"}, {"max", "1000"}}));
    EXPECT_EQ(steps.GetIncrement(), 2);
    EXPECT_EQ(steps.GetLargeIncrement(), 2);
    EXPECT_EQ(steps.GetMinimum(), -1000);

    YValueInt integer(YLinkedValue<int>(0), 0, 100);
    // The unparsable "x" loads as a maximum of 0, and LoadXML does not clamp the "value" 250 to
    // it.
    integer.LoadXML(*Element({{"max", "x"}, {"value", "250"}}));
    EXPECT_EQ(integer.GetMaximum(), 0);
    EXPECT_EQ(integer.GetNumber(), 250); // no clamp
}

TEST(YValueNumber, PatternParsing)
{
    YValueDouble value(YLinkedValue<double>(0.0), 0, 1000);
    value.SetFormat("{0} Hz");
    // Under the "{0} Hz" pattern, surrounding spaces and the unit are accepted. 5000 is clamped to
    // the maximum, and an empty text fails.
    EXPECT_TRUE(value.ParseValue(" 440 Hz "));
    EXPECT_EQ(value.GetNumber(), 440);
    EXPECT_TRUE(value.ParseValue("5000"));
    EXPECT_EQ(value.GetNumber(), 1000);
    EXPECT_FALSE(value.ParseValue(""));

    YValueInt integer(YLinkedValue<int>(7), 0, 100);
    // Text without digits fails and keeps 7, and a lone "-" reads as 0. A number beyond int range
    // is held to the maximum, 100.
    EXPECT_FALSE(integer.ParseValue("abc"));
    EXPECT_EQ(integer.GetNumber(), 7);
    EXPECT_TRUE(integer.ParseValue("-"));
    EXPECT_EQ(integer.GetNumber(), 0);
    EXPECT_TRUE(integer.ParseValue("99999999999999999999"));
    EXPECT_EQ(integer.GetNumber(), 100);
}

TEST(YValueNumber, UnusualNumberTextsNeverGiveNotANumber)
{
    // Through ParseValue, each text must leave a number within 0..1; through SetFromText it only
    // has to avoid NaN.
    for (const char* text : {"nan", "NAN", "inf", "-infinity", "0x10", "1e99999", ".", "-.e5"})
    {
        YValueDouble value(YLinkedValue<double>(0.5), 0, 1);
        value.ParseValue(text);
        EXPECT_FALSE(std::isnan(value.GetNumber())) << text;
        EXPECT_GE(value.GetNumber(), 0) << text;
        EXPECT_LE(value.GetNumber(), 1) << text;
        value.SetFromText(text);
        EXPECT_FALSE(std::isnan(value.GetNumber())) << text;
    }
    // Numbers beyond the storage type are held to its finite range.
    YValueFloat single(YLinkedValue<float>(0.5f), 0, 1);
    // SetFromText does not clamp to 0..1 here, so 1e300 is held to the float maximum; ParseValue
    // clamps -1e300 to the minimum.
    single.SetFromText("1e300");
    EXPECT_EQ(single.GetNumber(), std::numeric_limits<float>::max());
    EXPECT_TRUE(single.ParseValue("-1e300"));
    EXPECT_EQ(single.GetNumber(), 0);
    YValueDouble wide(YLinkedValue<double>(0.5), 0, 1);
    wide.SetFromText("1e99999");
    EXPECT_EQ(wide.GetNumber(), std::numeric_limits<double>::max());
    YValueDouble hex(YLinkedValue<double>(0.5), 0, 100);
    hex.SetFromText("0x10");
    EXPECT_EQ(hex.GetNumber(), 0); // the leading "0"
}

TEST(YValueNumber, AnUnfinishedPatternShowsThePlainNumberAndParsesNothing)
{
    YValueDouble value(YLinkedValue<double>(0.5), 0, 1);
    // Without its closing brace the pattern is not used: the number shows with four decimals and
    // no text parses.
    value.SetFormat("{0;.2");
    EXPECT_EQ(value.FormatValue(), "0.5000");
    EXPECT_FALSE(value.ParseValue("0.25"));
}

// Each type's storage text is written, the variables are zeroed, and the values load back from a
// copy made through the XML writer and reader.
TEST(YValueNumber, StorageTextsRoundTripThroughXml)
{
    YXmlItem element(YString("settings"));
    double a = 0.1;
    double b = 1e-7;
    double c = 123456789.125;
    float d = 0.5f;
    int e = -12345;
    short f = -32768;
    long long g = 9007199254740993LL;
    YValueDouble va(YLinkedValue<double>(&a), -1e9, 1e9);
    YValueDouble vb(YLinkedValue<double>(&b), -1e9, 1e9);
    YValueDouble vc(YLinkedValue<double>(&c), -1e9, 1e9);
    YValueFloat vd(YLinkedValue<float>(&d), 0, 1);
    YValueInt ve(YLinkedValue<int>(&e), -100000, 0);
    YValueShort vf(YLinkedValue<short>(&f), -32768, 0);
    YValueInt64 vg(YLinkedValue<long long>(&g), 0, std::numeric_limits<long long>::max());
    // Through base YValue pointers, every type is stored and loaded the same way.
    YValue* values[] = {&va, &vb, &vc, &vd, &ve, &vf, &vg};
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g"};
    for (int i = 0; i < 7; i++)
    {
        values[i]->SetName(names[i]);
        values[i]->Store(element);
    }
    EXPECT_EQ(element.GetAttributeWithDefault("a", ""), "0.1");
    // Doubles are written in a short form that reads back exactly, and the float is written with
    // six decimals. 9007199254740993 is 2^53+1, which has no exact double, and it is written as an
    // exact integer.
    EXPECT_EQ(element.GetAttributeWithDefault("b", ""), "1e-07");
    EXPECT_EQ(element.GetAttributeWithDefault("c", ""), "123456789.125");
    EXPECT_EQ(element.GetAttributeWithDefault("d", ""), "0.500000");
    EXPECT_EQ(element.GetAttributeWithDefault("g", ""), "9007199254740993");
    a = b = c = 0;
    d = 0;
    e = f = 0;
    g = 0;
    auto copy = ThroughText(element);
    for (YValue* value : values)
        value->Load(*copy);
    EXPECT_EQ(a, 0.1);
    EXPECT_EQ(b, 1e-7);
    EXPECT_EQ(c, 123456789.125);
    EXPECT_EQ(d, 0.5f);
    EXPECT_EQ(e, -12345);
    EXPECT_EQ(f, -32768);
    EXPECT_EQ(g, 9007199254740993LL);
}

// Loading a text without digits keeps 7 for int but gives 0 for long long and for double.
TEST(YValueNumber, LoadOfATextWithoutDigits)
{
    auto element = Element({{"value", "abc"}});
    YValueInt integer(YLinkedValue<int>(7), 0, 100);
    integer.Load(*element);
    EXPECT_EQ(integer.GetNumber(), 7);
    YValueInt64 wide(YLinkedValue<long long>(7), 0, 100);
    wide.Load(*element);
    EXPECT_EQ(wide.GetNumber(), 0);
    YValueDouble real(YLinkedValue<double>(7.0), 0, 100);
    real.Load(*element);
    EXPECT_EQ(real.GetNumber(), 0);
}

// GetAsText gives the storage text: six decimals for a double, plain digits for an int.
TEST(YValueNumber, StorageTextsOfGetAsText)
{
    YValueDouble real(YLinkedValue<double>(0.25), 0, 1);
    EXPECT_EQ(real.GetAsText(), "0.250000");
    YValueInt integer(YLinkedValue<int>(-3), -10, 10);
    EXPECT_EQ(integer.GetAsText(), "-3");
}

// The square scale's position is the square root of the inner number, so 0.25 reads as 0.5 and
// position 0.1 sets 0.01.
TEST(YValueScale, SquareAndFourthPowerPositions)
{
    // inner is allocated with new because the fourth-power scale below is handed it with true; the
    // square scale, given false, lives only within the braces.
    auto* inner = new YValueDouble(YLinkedValue<double>(0.25), 0, 1);
    {
        YValueScaleSqr square(inner, false);
        EXPECT_DOUBLE_EQ(square.Get01(), 0.5);
        EXPECT_TRUE(square.Set01(0.1));
        EXPECT_DOUBLE_EQ(inner->GetNumber(), 0.1 * 0.1);
        // Position texts and the displayed text come from the inner value.
        EXPECT_EQ(square.FormatFrom01Text(0.5), "0.2500");
        EXPECT_EQ(square.FormatValue(), inner->FormatValue());
    }
    YValueScalePower<4> fourth(inner, true); // deletes inner
    inner->SetNumber(0.0625);
    // The fourth-power scale's position is the fourth root of the inner number: 0.0625 reads as
    // 0.5.
    EXPECT_DOUBLE_EQ(fourth.Get01(), 0.5);
    EXPECT_TRUE(fourth.Step(1));
}
