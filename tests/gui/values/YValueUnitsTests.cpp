/*
 * Tests the unit values (percent, degrees, three frequency kinds, volume, panorama, time, pitch,
 * quantized double, MIDI note, integer with a special value, and signal generator shape) through
 * display texts, parsing, positions and steps. Each UnitType bundles a factory for a fresh value
 * over a fixed range with functions that read and write its number as a double, so one table of
 * cases can drive every type. The central tests check that each shown text parses back to the same
 * text and a nearby number, both at chosen numbers and over fine sweeps of each range.
 */
#include "dsp/generators/YSignalGenerator.h"
#include "foundation/core/YCharFilter.h"
#include "gui/values/YValueFrequency.h"
#include "gui/values/YValueIntegers.h"
#include "gui/values/YValueSignalGeneratorShape.h"
#include "gui/values/YValueUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A one-character string made from code 176, appended to degree texts in the expectations.
const YString Degree(static_cast<unsigned short>(176));

// One unit type: a maker of a fresh value over its range, and how to read and write its number.
struct UnitType
{
    std::string Name;
    std::function<std::unique_ptr<YValue>()> Make;
    std::function<double(const YValue&)> Get;
    std::function<void(YValue&, double)> Set;
};

// V is the value class and S the type its SetNumber takes. The number passes through double both
// ways, so the getter and setter cast to and from double.
template <class V, class S>
UnitType Unit(std::string name, std::function<V*()> make)
{
    return {name, [make] { return std::unique_ptr<YValue>(make()); },
            [](const YValue& value) { return static_cast<double>(static_cast<const V&>(value).GetNumber()); },
            [](YValue& value, double number) { static_cast<V&>(value).SetNumber(static_cast<S>(number)); }};
}

// Each factory sets an initial number and a range. The cases below set their own number on a fresh
// value, so the initial number matters only where parsing fails.
const UnitType Percents =
    Unit<YValuePercents, double>("percents", [] { return new YValuePercents(YLinkedValue<double>(0.7), -1, 1); });
const UnitType PercentsF =
    Unit<YValuePercentsF, float>("percentsF", [] { return new YValuePercentsF(YLinkedValue<float>(0.7f), 0, 1); });
const UnitType Degrees = Unit<YValueDegreesFrom01, double>(
    "degrees", [] { return new YValueDegreesFrom01(YLinkedValue<double>(0.7), -1, 1); });
// The log frequency value holds the base-10 logarithm of the frequency: 20..20000 Hz becomes about
// 1.301..4.301, and 2.0 is 100 Hz.
const UnitType Frequency = Unit<YValueFrequency, double>(
    "frequency", [] { return new YValueFrequency(YLinkedValue<double>(1000.0), 20, 20000); });
const UnitType FrequencyLog = Unit<YValueFrequencyLog, double>(
    "frequencylog",
    [] { return new YValueFrequencyLog(YLinkedValue<double>(2.0), std::log10(20.0), std::log10(20000.0)); });
const UnitType FrequencyLinear = Unit<YValueFrequencyLinear, double>(
    "frequencylinear", [] { return new YValueFrequencyLinear(YLinkedValue<double>(1000.0), 0, 20000); });
const UnitType Volume =
    Unit<YValueVolume, double>("volume", [] { return new YValueVolume(YLinkedValue<double>(0.7), 0, 4); });
const UnitType Pan =
    Unit<YValuePan, double>("panorama", [] { return new YValuePan(YLinkedValue<double>(0.7), -1, 1); });
const UnitType Time =
    Unit<YValueTimeMS, double>("timems", [] { return new YValueTimeMS(YLinkedValue<double>(0.7), 0, 10); });
const UnitType Pitch =
    Unit<YValuePitch, double>("pitch", [] { return new YValuePitch(YLinkedValue<double>(0.7), 0.25, 4); });
const UnitType StepDouble = Unit<YValueStepDouble, double>(
    "stepdouble", [] { return new YValueStepDouble(YLinkedValue<double>(0.7), 0, 100, 0.01); });
const UnitType Note =
    Unit<YValueMIDINote, int>("midinote", [] { return new YValueMIDINote(YLinkedValue<int>(64), 0, 127); });
// Over 1..100, the number 1 shows as "Off" in the cases below.
const UnitType Special = Unit<YValueIntWithSpecialValue0, int>(
    "special", [] { return new YValueIntWithSpecialValue0(YLinkedValue<int>(50), 1, 100, 1, "Off"); });
const UnitType Shape = Unit<YValueSignalGeneratorShape, double>(
    "shape", [] { return new YValueSignalGeneratorShape(YLinkedValue<double>(3.3), 0, 15); });

// A unit type, a number to set, and the display text expected for that number.
struct Shown
{
    const UnitType* Type;
    double Number;
    const char* Text;
};

} // namespace

// Volume is a gain factor shown in dB, with 20*log10(0.5) = -6.02 and 0 shown as "silence".
// Frequency 12000 shows as 12.0 kHz. Time numbers are seconds shown in ms, with fewer decimals as
// they grow. MIDI note 60 is C5.
TEST(YValueUnits, DisplayTexts)
{
    const Shown cases[] = {
        {&Volume, 0.5, "-6.02 dB"},
        {&Volume, 0, "silence"},
        {&Volume, 1, "0.00 dB"},
        {&Volume, 0.1, "-20.0 dB"},
        {&Frequency, 440, "440 Hz"},
        {&Frequency, 12000, "12.0 kHz"},
        {&FrequencyLinear, 5, "5.00 Hz"},
        {&FrequencyLinear, 20, "20.0 Hz"},
        {&FrequencyLog, std::log10(12000.0), "12.0 kHz"},
        {&Note, 127, "G10"},
        {&Note, 60, "C5"},
        {&Note, 61, "C#5"},
        {&Note, 0, "C0"},
        {&Time, 0.00005, "0.050 ms"},
        {&Time, 0.0005, "0.50 ms"},
        {&Time, 0.005, "5.0 ms"},
        {&Time, 0.5, "500 ms"},
        {&Time, 0, "0 ms"},
        {&Pan, -0.5, "50% left"},
        {&Pan, 0, "center"},
        {&Pan, 0.25, "25% right"},
        {&Percents, 0.5, "50.0%"},
        {&Percents, 0.005, "0.50%"},
        {&Pitch, 1, "+1.00"},
        {&Special, 1, "Off"},
        {&Special, 2, "2"},
        {&Shape, 5, "Sine"},
        {&Shape, 5.3, "70% Sine, 30% Harmonics"},
    };
    for (const Shown& c : cases)
    {
        auto value = c.Type->Make();
        c.Type->Set(*value, c.Number);
        EXPECT_EQ(value->FormatValue(), c.Text) << c.Type->Name << " " << c.Number;
    }
    // Degrees show the number times 360 together with the percentage, so 0.5 gives 180 and 50.0%.
    auto degrees = Degrees.Make();
    Degrees.Set(*degrees, 0.5);
    EXPECT_EQ(degrees->FormatValue(), "180" + Degree + " (50.0%)");
    Degrees.Set(*degrees, 0);
    EXPECT_EQ(degrees->FormatValue(), "0" + Degree + " (0%)");
}

// Every text a unit type shows reads back as the value it shows: the same text again, a number
// within the text's precision, and the shown text confirmed in the prompt changes nothing.
TEST(YValueUnits, EveryDisplayTextParsesBackToItsValue)
{
    struct Case
    {
        const UnitType* Type;
        double Number;
        double Tolerance;
    };
    // The tolerance is 0 where the text holds the number exactly, and otherwise about half the
    // last shown digit, such as 0.0005 for a percent shown in tenths.
    const Case cases[] = {
        {&Percents, -1, 0},
        {&Percents, 0, 0},
        {&Percents, 0.00004, 0.00005},
        {&Percents, 0.005, 1e-12},
        {&Percents, 0.123456, 0.0005},
        {&Percents, -0.5, 1e-12},
        {&Percents, 1, 0},
        {&PercentsF, 0, 0},
        {&PercentsF, 0.333333f, 0.0005},
        {&PercentsF, 1, 0},
        {&Degrees, 0, 0},
        {&Degrees, 0.12351, 0.0005},
        {&Degrees, 0.25, 1e-12},
        {&Degrees, -0.3, 1e-12},
        {&Degrees, 0.999, 1e-12},
        {&Degrees, 1, 0},
        {&Frequency, 20, 0},
        {&Frequency, 20.55, 0.0501},
        {&Frequency, 440, 0},
        {&Frequency, 632.4555, 0.5},
        {&Frequency, 1234.4, 0.5},
        {&Frequency, 12000, 0},
        {&Frequency, 12345, 50},
        {&Frequency, 20000, 0},
        {&FrequencyLog, std::log10(20.0), 1e-12},
        {&FrequencyLog, std::log10(440.0), 1e-12},
        {&FrequencyLog, std::log10(12345.0), 0.002},
        {&FrequencyLog, std::log10(20000.0), 1e-12},
        {&FrequencyLinear, 0, 0},
        {&FrequencyLinear, 0.5, 0},
        {&FrequencyLinear, 5, 0},
        {&FrequencyLinear, 99.44, 0.05},
        {&FrequencyLinear, 12000, 0},
        {&FrequencyLinear, 20000, 0},
        {&Volume, 0, 0},
        {&Volume, 1e-21, 1e-20},
        {&Volume, 0.001, 1e-6},
        {&Volume, 0.1, 1e-12},
        {&Volume, 0.5, 1e-4},
        {&Volume, 0.7071, 1e-3},
        {&Volume, 1, 0},
        {&Volume, 2, 1e-3},
        {&Volume, 4, 0.05},
        {&Pan, -1, 0},
        {&Pan, -0.5, 0},
        {&Pan, -0.123, 0.01},
        {&Pan, -0.004, 0.01},
        {&Pan, 0, 0},
        {&Pan, 0.004, 0.01},
        {&Pan, 0.25, 0},
        {&Pan, 1, 0},
        {&Time, 0, 0},
        {&Time, 0.00005, 1e-12},
        {&Time, 0.00012345, 5e-6},
        {&Time, 0.0012345, 5e-5},
        {&Time, 0.0123, 0.0005},
        {&Time, 0.5, 0},
        {&Time, 10, 0},
        {&Pitch, 0.25, 0},
        {&Pitch, 1, 0},
        {&Pitch, 1.234, 0.005},
        {&Pitch, 4, 0},
        {&StepDouble, 0, 0},
        {&StepDouble, 12.34, 1e-9},
        {&StepDouble, 100, 0},
        {&Note, 0, 0},
        {&Note, 60, 0},
        {&Note, 61, 0},
        {&Note, 70, 0},
        {&Note, 127, 0},
        {&Special, 1, 0},
        {&Special, 2, 0},
        {&Special, 100, 0},
        {&Shape, 0, 0},
        {&Shape, 5, 0},
        {&Shape, 5.3333, 0.005},
        {&Shape, 7.5, 1e-12},
        {&Shape, 11.01, 1e-12},
        {&Shape, 14.99, 1e-12},
        {&Shape, 15, 0},
        // Just below a threshold of the display: the number read back stays on the shown side.
        {&Percents, 0.0099999, 1e-6},
        {&Percents, -0.0099999, 1e-6},
        {&PercentsF, 0.0099999f, 1e-6},
        {&Degrees, -0.0004, 0.0005},
        {&Degrees, 0.0004, 0.0005},
        {&Frequency, 99.9999, 0.001},
        {&Frequency, 9999.9, 0.5},
        {&FrequencyLinear, 0.99999, 1e-4},
        {&Volume, 0.99999, 1e-4},
        {&Volume, 0.31625, 1e-3},
        {&Volume, 3.16, 0.01},
        {&Pan, -0.58, 0.01},
        {&Pan, -0.589, 0.01},
        {&Pan, 0.29, 0.01},
        {&Pan, 0.57, 0.01},
        {&Time, 2e-7, 1e-6},
        {&Time, 9.9999e-5, 1e-6},
        {&Time, 0.00099999, 1e-5},
        {&Time, 0.0099999, 1e-4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Type->Name << " " << c.Number);
        auto shown = c.Type->Make();
        c.Type->Set(*shown, c.Number);
        // The number is read back after Set because a type may store it differently, as the float
        // type does.
        double number = c.Type->Get(*shown);
        YString text = shown->FormatValue();

        auto typed = c.Type->Make();
        // The shown text is parsed into a second fresh value, which must show the same text and
        // hold a number within the case's tolerance.
        typed->ParseValue(text);
        EXPECT_EQ(typed->FormatValue(), text);
        EXPECT_NEAR(c.Type->Get(*typed), number, c.Tolerance);
        // Confirming the shown text at the prompt must leave the number exactly as it was, even
        // where the text holds a rounder number.
        auto prompt = c.Type->Make();
        c.Type->Set(*prompt, c.Number);
        prompt->SetFromUserText(prompt->GetText());
        EXPECT_EQ(c.Type->Get(*prompt), number);
    }
}

// The same over a fine sweep of each type's range, through every display threshold.
TEST(YValueUnits, DisplayTextsOfASweepReadBackAsShown)
{
    // Each sweep sets count+1 evenly spaced numbers from From to To, 20012 points, and requires
    // every shown text to read back as itself.
    const struct
    {
        const UnitType* Type;
        double From, To;
    } sweeps[] = {
        {&Percents, -1, 1},
        {&PercentsF, 0, 1},
        {&Degrees, -1, 1},
        {&Frequency, 20, 20000},
        {&FrequencyLog, std::log10(20.0), std::log10(20000.0)},
        {&FrequencyLinear, 0, 20000},
        {&Volume, 0, 4},
        {&Pan, -1, 1},
        {&Time, 0, 0.02},
        {&Time, 0, 10},
        {&Pitch, 0.25, 4},
        {&Shape, 0, 15},
    };
    const int count = 20011;
    for (const auto& sweep : sweeps)
    {
        auto shown = sweep.Type->Make();
        auto typed = sweep.Type->Make();
        int differing = 0;
        for (int i = 0; i <= count; i++)
        {
            sweep.Type->Set(*shown, sweep.From + (sweep.To - sweep.From) * i / count);
            YString text = shown->FormatValue();
            typed->ParseValue(text);
            // Every mismatch is counted, but only the first three are reported in detail.
            if (typed->FormatValue() != text && differing++ < 3)
                ADD_FAILURE() << sweep.Type->Name << ": \"" << text << "\" reads back as \"" << typed->FormatValue()
                              << "\"";
        }
        EXPECT_EQ(differing, 0) << sweep.Type->Name;
    }
}

TEST(YValueUnits, TypedTextsInTheirUnits)
{
    struct Case
    {
        const UnitType* Type;
        const char* Text;
        double Expected;
    };
    // Bare numbers are read in the type's display unit: "-6" as dB gives 10^(-6/20), "20" as ms
    // gives 0.02 seconds, and "90" as degrees gives 90/360. "2 Hz" clamps to 20, and "1000" for
    // the log value gives log10(1000) = 3. Note names count C5 as 60, so D#4 and Eb4 are both 48+3
    // = 51.
    const Case cases[] = {
        {&Percents, "25", 0.25},
        {&Percents, "25%", 0.25},
        {&Percents, "abc", 0},
        {&Volume, "-6", std::pow(10.0, -0.3)},
        {&Volume, "silence", 0},
        {&Volume, "Silence", 0},
        {&Volume, "-inf dB", 0},
        {&Volume, "words", 1},
        {&Frequency, "12.0 kHz", 12000},
        {&Frequency, "2 kHz", 2000},
        {&Frequency, "2k", 2000},
        {&Frequency, "440", 440},
        {&Frequency, "2 Hz", 20}, // clamped
        {&FrequencyLinear, "1.5 kHz", 1500},
        {&FrequencyLog, "1000", 3},
        {&FrequencyLog, "1 kHz", 3},
        {&Pan, "50% left", -0.5},
        {&Pan, "30% left", -0.3},
        {&Pan, "30% LEFT", -0.3},
        {&Pan, "-30", -0.3},
        {&Pan, "30", 0.3},
        {&Pan, "30% right", 0.3},
        {&Pan, "center", 0},
        {&Time, "20", 0.02},
        {&Time, "20 ms", 0.02},
        {&Time, "1.5 s", 1.5},
        {&Degrees, "90", 0.25},
        {&Note, "D#4", 51},
        {&Note, "eb4", 51},
        {&Note, "B-1", 0}, // clamped
        {&Note, "72", 72},
        {&Special, "off", 1},
        {&Special, "OFF", 1},
        {&Special, "7", 7},
        {&Shape, "Sine", 5},
        {&Shape, "mess", 15},
        {&Shape, "Sine power 8", 2},
        {&Shape, "70% Sine, 30% Harmonics", 5.3},
        {&Shape, "30% Harmonics, 70% Sine", 5.3},
        {&Shape, "Sine, Harmonics", 5.5},
        {&Shape, "7.25", 7.25},
    };
    // Text that is not understood gives a different result for each type: "abc" gives 0 for
    // percents, "words" gives 1 for volume, and "mess" gives 15 for shape. None of these is the
    // factory's initial number.
    for (const Case& c : cases)
    {
        auto value = c.Type->Make();
        value->ParseValue(YString::InitCopy(c.Text));
        EXPECT_NEAR(c.Type->Get(*value), c.Expected, 1e-12) << c.Type->Name << " \"" << c.Text << "\"";
    }
}

TEST(YValueUnits, DegreesReadTheirSign)
{
    YValueDegreesFrom01 value(YLinkedValue<double>(0.0), 0, 1);
    // 44 degrees with 12.4% reads as a number above 0.1235 but below 44.5/360, so it still shows
    // 44 degrees; 12.4% alone would be 44.64 degrees.
    EXPECT_TRUE(value.ParseValue("90" + Degree));
    EXPECT_DOUBLE_EQ(value.GetNumber(), 0.25);
    // The percentage is finer than the degrees, held within what the degrees show.
    EXPECT_TRUE(value.ParseValue("44" + Degree + " (12.4%)"));
    EXPECT_LT(value.GetNumber() * 360, 44.5);
    EXPECT_GT(value.GetNumber(), 0.1235);
    // The percentage alone, in brackets, is enough.
    EXPECT_TRUE(value.ParseValue("(25%)"));
    EXPECT_DOUBLE_EQ(value.GetNumber(), 0.25);
}

TEST(YValueUnits, PanoramaSidesOfTheCentre)
{
    YValuePan value(YLinkedValue<double>(0.5), -1, 1);
    // "0% left" reads as a small negative number above -0.01, so it shows the same side again;
    // "-0" shows as the centre.
    EXPECT_TRUE(value.ParseValue("0% left"));
    EXPECT_EQ(value.FormatValue(), "0% left");
    EXPECT_LT(value.GetNumber(), 0);
    EXPECT_GT(value.GetNumber(), -0.01);
    value.ParseValue("0% right");
    EXPECT_EQ(value.FormatValue(), "0% right");
    value.ParseValue("-0");
    EXPECT_EQ(value.FormatValue(), "center");
}

TEST(YValueUnits, LogarithmicFrequencyRefusesZeroAndBelow)
{
    YValueFrequencyLog value(YLinkedValue<double>(2.5), std::log10(20.0), std::log10(20000.0));
    // Zero and negative numbers have no logarithm and are refused, as is text without a number, so
    // the stored 2.5 stays.
    EXPECT_FALSE(value.ParseValue("0"));
    EXPECT_FALSE(value.ParseValue("-5"));
    EXPECT_FALSE(value.ParseValue("none"));
    EXPECT_EQ(value.GetNumber(), 2.5);
}

TEST(YValueUnits, FrequencyScaleAndSteps)
{
    // On 20..20000 the step is 1 and the large step 100. Positions are logarithmic, so the
    // geometric mean sqrt(20*20000) ≈ 632.5 sits at 0.5 and shows as "632 Hz".
    YValueFrequency audible(YLinkedValue<double>(1000.0), 20, 20000);
    EXPECT_EQ(audible.GetIncrement(), 1);
    EXPECT_EQ(audible.GetLargeIncrement(), 100);
    audible.SetNumber(std::sqrt(20.0 * 20000.0));
    EXPECT_NEAR(audible.Get01(), 0.5, 1e-12);
    EXPECT_TRUE(audible.Set01(1));
    EXPECT_NEAR(audible.GetNumber(), 20000, 1e-9);
    // A step of -1000 is held at the minimum.
    EXPECT_TRUE(audible.Step(-1000));
    EXPECT_NEAR(audible.GetNumber(), 20, 1e-9);
    EXPECT_EQ(audible.FormatFrom01Text(0.5), "632 Hz");

    // On 10..60 the steps become 0.5 and 5.
    YValueFrequency narrow(YLinkedValue<double>(20.0), 10, 60);
    EXPECT_DOUBLE_EQ(narrow.GetIncrement(), 0.5);
    EXPECT_DOUBLE_EQ(narrow.GetLargeIncrement(), 5);

    // Here a range of no width reads as position 1, unlike the plain number's 0.
    YValueFrequency single(YLinkedValue<double>(50.0), 50, 50);
    EXPECT_EQ(single.Get01(), 1);

    YValueFrequencyLinear linear(YLinkedValue<double>(20.0), 20, 20000);
    EXPECT_EQ(linear.FormatValue(), "20.0 Hz");
    // The linear value's position text is the plain number with four decimals, not the Hz display.
    EXPECT_EQ(linear.FormatFrom01Text(0), "20.0000");
}

TEST(YValueUnits, PositionTexts)
{
    // On a 0..1 shape value, position 0.5 shows the text of shape 7.5, not that of 0.5.
    YValueSignalGeneratorShape shape(YLinkedValue<double>(0.0), 0, 1);
    EXPECT_EQ(shape.FormatFrom01Text(0.5), YSignalGenerator::FormatShape(7.5));
    YValueMIDINote note(YLinkedValue<int>(0), 0, 127);
    // The note's position text is the plain number, while its step texts are note names, empty
    // outside 0..127.
    EXPECT_EQ(note.FormatFrom01Text(60.0 / 127), "60");
    EXPECT_EQ(note.FormatStepText(61), "C#5");
    EXPECT_EQ(note.FormatStepText(128), "");
    EXPECT_EQ(note.FormatStepText(-1), "");
    YValueIntWithSpecialValue0 special(YLinkedValue<int>(5), 1, 100, 1, "Off");
    // Step 0 of the special value is "Off", and step 1 is the number 2.
    EXPECT_EQ(special.FormatStepText(0), "Off");
    EXPECT_EQ(special.FormatStepText(1), "2");
    YValuePan pan(YLinkedValue<double>(0.0), -1, 1);
    // Pan position 0.25 maps linearly onto -1..1, giving -0.5. Volume position 0.5 on 0..1 gives
    // 0.5, which is -6.02 dB.
    EXPECT_EQ(pan.FormatFrom01Text(0.25), "50% left");
    YValueVolume volume(YLinkedValue<double>(0.0), 0, 1);
    EXPECT_EQ(volume.FormatFrom01Text(0.5), "-6.02 dB");
}

TEST(YValueUnits, StepDoubleLandsOnItsGrid)
{
    // Numbers snap to the 0.01 grid: 0.123 goes to 0.12 and 0.125 goes up to 0.13.
    YValueStepDouble value(YLinkedValue<double>(0.0), 0, 1, 0.01);
    value.Set01(0.123);
    EXPECT_NEAR(value.GetNumber(), 0.12, 1e-12);
    value.Set01(0.125);
    EXPECT_NEAR(value.GetNumber(), 0.13, 1e-12);
    // A quantum above a hundredth of the range steps by a hundredth of the range.
    YValueStepDouble coarse(YLinkedValue<double>(0.0), 0, 10, 0.5);
    EXPECT_DOUBLE_EQ(coarse.GetIncrement(), 0.1);
    EXPECT_DOUBLE_EQ(coarse.GetLargeIncrement(), 1);
    // A quantum of 0.25, within a hundredth of 0..100, is itself the step, and the large step is
    // ten times it.
    YValueStepDouble fine(YLinkedValue<double>(0.0), 0, 100, 0.25);
    EXPECT_EQ(fine.GetIncrement(), 0.25);
    EXPECT_EQ(fine.GetLargeIncrement(), 2.5);
    // A grid of no width is ignored.
    YValueStepDouble flat(YLinkedValue<double>(0.37), 0, 1, 0);
    flat.Clamp();
    EXPECT_EQ(flat.GetNumber(), 0.37);
}

TEST(YValueUnits, UnitTypesAcceptTheirUnitWordsWhenTyped)
{
    YValueFrequency frequency(YLinkedValue<double>(1000.0), 20, 20000);
    // The frequency value's character filter accepts the unit letters, the space and the percent
    // sign, while the pitch filter refuses 'k'.
    for (unsigned short c : {u'k', u'H', u'z', u' ', u'%'})
        EXPECT_TRUE(frequency.GetCharFilter().Accept(&c)) << c;
    YValuePitch pitch(YLinkedValue<double>(1.0), 0.25, 4);
    unsigned short letter = 'k';
    EXPECT_FALSE(pitch.GetCharFilter().Accept(&letter));
}
