/*
 * Tests the parameter record: how it is built by its Init calls, clamped, assigned, reset and
 * randomised, and how the standard value-text call-backs show a value and read one back. One
 * call-back serves both directions: an empty input text asks for the shown text, and any other
 * input is read into the record's float value. Randomisation tests seed the shared generator in
 * YRandomState before drawing, so their counts and the checks on the generator state depend on
 * that call order. The last test drives the typed-number readers, which throw YException for any
 * text they refuse.
 */
#include "plugin/interface/YPluginParameter.h"

#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "foundation/text/YStringList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// Passing an empty input selects the showing direction, and the function's return value is the
// text shown for the record's current value.
YString TextOf(YValueTextFunction function, YPluginParameter& record)
{
    YString result;
    return function(result, record, YString());
}

// The result is pre-filled so the check below proves that reading clears it rather than leaving it
// untouched.
void Read(YValueTextFunction function, YPluginParameter& record, const char* text)
{
    YString result("unchanged");
    function(result, record, YString(text));
    EXPECT_TRUE(result.IsEmpty()) << "reading returns an empty text";
}

// Gives a float record with empty help and format, so only the call-back and the range decide what
// is shown and read.
YPluginParameter& MakeFloat(YPluginParameter& record, YValueTextFunction function, double min, double max, double value)
{
    record.InitFloat("Value", "value", "", "", function, min, max, value);
    return record;
}

} // namespace

TEST(YPluginParameter, FreshRecordIsExposedAndRandomised)
{
    YPluginParameter record;
    // Pins the whole default flag word, so adding or dropping any default flag fails here as well
    // as in the three single-bit checks below.
    EXPECT_EQ(record.Flags, 0x03640561u);
    EXPECT_TRUE(record.Flags & YPluginParameter::FlagExposed);
    EXPECT_TRUE(record.Flags & YPluginParameter::FlagRandomized);
    EXPECT_TRUE(record.Flags & YPluginParameter::FlagNeedsUpdate);
    EXPECT_EQ(record.Type, YPluginParameter::TypeNone);
    EXPECT_EQ(record.Span[0], 1);
    EXPECT_EQ(record.Layout[2], 0);
}

TEST(YPluginParameter, InitFloatTakesEverythingUnchecked)
{
    YPluginParameter record;
    // Min 5 is above max 1 and value 9 is outside both, which shows that InitFloat stores what it
    // is given without clamping or swapping.
    record.InitFloat("Gain", "gain", "help", "{0} dB", &ValueTextDecibels, 5, 1, 9);
    EXPECT_EQ(record.Type, YPluginParameter::TypeFloat);
    EXPECT_EQ(record.AsFloat.Min, 5);
    EXPECT_EQ(record.AsFloat.Max, 1);
    EXPECT_EQ(record.AsFloat.Value, 9);
    // AppliedValue starts equal to the initial value.
    EXPECT_EQ(record.AppliedValue, 9);
    EXPECT_EQ(record.ValueText, &ValueTextDecibels);
    EXPECT_EQ(record.Format, YString("{0} dB"));
}

// Texts shown for a value, and values read from a text, for the standard call-backs.
struct ValueTextCase
{
    const char* Name;
    YValueTextFunction Function;
    double Min, Max, Value;
    const char* ExpectedText; // UTF-8
    const char* Input;
    // A NAN here marks the input as refused, which the test checks by comparing against the case's
    // own Value instead.
    double ExpectedValue; // NAN: the value must stay as it was
};

class YValueTexts : public testing::TestWithParam<ValueTextCase>
{
};

TEST_P(YValueTexts, ShowAndRead)
{
    const ValueTextCase& c = GetParam();
    YPluginParameter record;
    MakeFloat(record, c.Function, c.Min, c.Max, c.Value);
    YString expected;
    expected.SetUTF8(c.ExpectedText);
    EXPECT_EQ(TextOf(c.Function, record), expected);
    Read(c.Function, record, c.Input);
    // A refused text must leave both the stored value and AppliedValue exactly as MakeFloat set
    // them.
    if (std::isnan(c.ExpectedValue))
    {
        EXPECT_EQ(record.AsFloat.Value, c.Value);
        EXPECT_EQ(record.AppliedValue, c.Value);
    }
    else
    {
        EXPECT_NEAR(record.AsFloat.Value, c.ExpectedValue, 1e-6);
        // An accepted text moves AppliedValue along with the value, so the two stay equal after
        // reading.
        EXPECT_EQ(record.AppliedValue, record.AsFloat.Value);
    }
}

// Worked pairs: ratio shows 2 to the power of the value (-1 gives 0.50x) and reads "4" as 2; Log10
// shows 3 as 1000 Hz; decibels show 0.5 as -6.02 dB and read -6 as 10^(-6/20), about 0.50119; the
// squared form halves that exponent to 10^(-6/40), about 0.70795. The name lambda turns each
// case's Name into its test name, so names must stay unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Standard, YValueTexts,
    testing::Values(ValueTextCase{"PercentReads", &ValueTextPercent, 0, 1, 0.5, "50.0%", "25", 0.25},
                    ValueTextCase{"MillisecondsRead", &ValueTextMilliseconds, 0, 1, 0.25, "250 ms", "40", 0.04},
                    ValueTextCase{"RatioOfZeroIsOne", &ValueTextRatio, -2, 2, 0, "1.00x", "2", 1},
                    ValueTextCase{"RatioHalf", &ValueTextRatio, -2, 2, -1, "0.50x", "4", 2},
                    ValueTextCase{"RatioRefusesZero", &ValueTextRatio, -2, 2, 1, "2.00x", "0", NAN},
                    ValueTextCase{"RatioRefusesNegative", &ValueTextRatio, -2, 2, 1, "2.00x", "-3", NAN},
                    ValueTextCase{"RatioRefusesNotANumber", &ValueTextRatio, -2, 2, 1, "2.00x", "nan", NAN},
                    ValueTextCase{"Degrees", &ValueTextDegrees, 0, 1, 0.25, "90\xc2\xb0 (25.0%)", "180", 0.5},
                    ValueTextCase{"Log10", &ValueTextFrequencyLog10, 1, 4, 3, "1000 Hz", "100", 2},
                    ValueTextCase{"Log10IgnoresOff", &ValueTextFrequencyLog10, 1, 4, 3, "1000 Hz", "Off", NAN},
                    ValueTextCase{"Log10IgnoresNegative", &ValueTextFrequencyLog10, 1, 4, 3, "1000 Hz", "-20", NAN},
                    ValueTextCase{"OffAtMin", &ValueTextFrequencyLog10OffAtMin, 1, 4, 1 + 1e-7, "Off", "1000", 3},
                    ValueTextCase{"AboveMinIsFrequency", &ValueTextFrequencyLog10OffAtMin, 1, 4, 2, "100 Hz", "Off",
                                  NAN},
                    ValueTextCase{"OffAtMax", &ValueTextFrequencyLog10OffAtMax, 1, 4, 4, "Off", "10", 1},
                    ValueTextCase{"Log2", &ValueTextFrequencyLog2, 0, 14, 10, "1024 Hz", "512", 9},
                    ValueTextCase{"Frequency", &ValueTextFrequency, 0, 20000, 440, "440 Hz", "880", 880},
                    ValueTextCase{"FrequencyIgnoresZero", &ValueTextFrequency, 0, 20000, 440, "440 Hz", "0", NAN},
                    ValueTextCase{"Decibels", &ValueTextDecibels, 0, 4, 0.5, "-6.02 dB", "-6", 0.50118723362727224},
                    ValueTextCase{"DecibelsSquared", &ValueTextDecibelsSquared, 0, 2, 0.70710678118654757, "-6.02 dB",
                                  "-6", 0.70794578438413791},
                    ValueTextCase{"DecibelsRefuseOverflow", &ValueTextDecibels, 0, 4, 0.5, "-6.02 dB", "1e308", NAN}),
    [](const testing::TestParamInfo<ValueTextCase>& info) { return std::string(info.param.Name); });

// Float Clamp returns the clamped value. For other types it returns its argument unchanged while
// still clamping the stored value in place.
TEST(YPluginParameter, ClampByType)
{
    YPluginParameter number;
    MakeFloat(number, nullptr, 0, 10, 15);
    EXPECT_EQ(number.Clamp(), 10);
    number.AsFloat.Value = -1;
    EXPECT_EQ(number.Clamp(), 0);

    YPluginParameter whole;
    // Min 2, max 4, value 9, so clamping brings the value down to 4.
    whole.InitInt("n", "n", "", "", 2, 4, 9);
    whole.Clamp();
    EXPECT_EQ(whole.AsInt.Value, 4);
    whole.AsInt.Value = -3;
    EXPECT_EQ(whole.Clamp(7.5), 7.5) << "other types answer the argument";
    // The argument 7.5 came back untouched, yet the stored -3 was raised to the minimum 2.
    EXPECT_EQ(whole.AsInt.Value, 2);

    YPluginParameter choice;
    choice.Type = YPluginParameter::TypeEnum;
    choice.AsEnum.Count = 0;
    choice.AsEnum.Value = 5;
    choice.Clamp();
    EXPECT_EQ(choice.AsEnum.Value, 0) << "an enum without names clamps to 0";
    choice.AsEnum.Count = 3;
    choice.AsEnum.Value = 7;
    choice.Clamp();
    // With three names the top valid index is Count - 1, so 7 becomes 2.
    EXPECT_EQ(choice.AsEnum.Value, 2);
}

TEST(YPluginParameter, EnumNamesFromTableOrList)
{
    static const char* const names[] = {"One", "Two"};
    YPluginParameter record;
    EXPECT_TRUE(record.GetEnumName(0).IsEmpty()) << "no names";
    // Initialising from a name table turns on StoreByName.
    record.InitEnum("e", "e", "", names, 2, 1, nullptr, nullptr);
    EXPECT_TRUE(record.AsEnum.StoreByName);
    EXPECT_EQ(record.AsEnum.Value, 1);
    EXPECT_EQ(record.GetEnumName(1), YString("Two"));

    YStringList list;
    list.Add("Left");
    list.Add("Right");
    // With the table cleared, names come from the string list instead, and an index past its end
    // gives an empty name.
    record.AsEnum.Names = nullptr;
    record.AsEnum.NameList = &list;
    EXPECT_EQ(record.GetEnumName(0), YString("Left"));
    EXPECT_TRUE(record.GetEnumName(2).IsEmpty());
}

TEST(YPluginParameter, AssignCopiesValueButNotRangeHelpOrFlags)
{
    YPluginParameter source;
    source.InitFloat("Gain", "gain", "source help", "{0}", &ValueTextDecibels, 0, 100, 42);
    source.Status = 3;
    YPluginParameter target;
    target.InitFloat("Other", "other", "target help", "", nullptr, -1, 1, 0);
    target.Flags = 0x40;
    target.Status = 5;
    // Assign takes identity, call-back and value from the source but keeps the target's help,
    // range and flags. Status ends at 0, matching neither the source's 3 nor the target's 5.
    target.Assign(source);
    EXPECT_EQ(target.Name, YString("Gain"));
    EXPECT_EQ(target.Id, YString("gain"));
    EXPECT_EQ(target.ValueText, &ValueTextDecibels);
    EXPECT_EQ(target.AsFloat.Value, 42);
    EXPECT_EQ(target.Help, YString("target help"));
    EXPECT_EQ(target.AsFloat.Min, -1);
    EXPECT_EQ(target.AsFloat.Max, 1);
    EXPECT_EQ(target.Flags, 0x40u);
    EXPECT_EQ(target.Status, 0);

    bool on = true;
    bool off = false;
    YPluginParameter groupSource;
    groupSource.InitGroup("g", "", false, "g", &on);
    YPluginParameter groupTarget;
    groupTarget.InitGroup("g", "", true, "g", &off);
    groupTarget.Assign(groupSource);
    // The source's enable value (true) is written through the target's pointer into off, while the
    // two pointers stay different.
    EXPECT_TRUE(off) << "the enable flag is copied through the pointers";
}

TEST(YPluginParameter, ResetValuePutsTheDefaultBackAndKeepsTheDefinition)
{
    static const char* const names[] = {"Low", "Mid", "High"};
    YPluginParameter gain, steps, band, bypass, note;
    gain.InitFloat("Gain", "gain", "", "{0} dB", &ValueTextDecibels, -12, 12, 3);
    steps.InitInt("Steps", "steps", "", "{0}", 1, 16, 4);
    band.InitEnum("Band", "band", "", names, 3, 1, nullptr, nullptr);
    bypass.InitSwitch("Bypass", "bypass", "", true);
    note.InitText("Note", "note", "", "kept");
    gain.AsFloat.Value = gain.AppliedValue = 11;
    steps.AsInt.Value = 16;
    band.AsEnum.Value = 2;
    bypass.AsSwitch.Value = false;
    // Each record is reset after its value was moved away from the default given at init.
    for (YPluginParameter* record : {&gain, &steps, &band, &bypass, &note})
        record->ResetValue();
    EXPECT_EQ(gain.AsFloat.Value, 3);
    EXPECT_EQ(gain.AppliedValue, 3);
    EXPECT_EQ(steps.AsInt.Value, 4);
    EXPECT_EQ(band.AsEnum.Value, 1);
    EXPECT_TRUE(bypass.AsSwitch.Value);
    // The text record was never changed, so this only shows that ResetValue leaves its text as it
    // was.
    EXPECT_EQ(note.Text, YString("kept"));
    // Names, formats and ranges are left alone.
    EXPECT_EQ(gain.Name, YString("Gain"));
    EXPECT_EQ(gain.Format, YString("{0} dB"));
    EXPECT_EQ(gain.AsFloat.Min, -12);
    EXPECT_EQ(gain.AsFloat.Max, 12);
    EXPECT_EQ(steps.AsInt.Max, 16);
    EXPECT_EQ(band.AsEnum.Count, 3);
}

TEST(YPluginParameter, InitGroupSetsOptionFlagsAndLayout)
{
    bool enabled = true;
    YPluginParameter record;
    // Passing true as the option argument sets FlagGroupOption and records it as the group's
    // default.
    record.InitGroup("Group", "help", true, "group", &enabled);
    EXPECT_EQ(record.Flags & YPluginParameter::FlagGroupOption,
              static_cast<uint32_t>(YPluginParameter::FlagGroupOption));
    EXPECT_TRUE(record.AsGroup.Default);
    // InitGroup fills the layout with 1, 2, 2.
    EXPECT_EQ(record.Layout[0], 1);
    EXPECT_EQ(record.Layout[1], 2);
    EXPECT_EQ(record.Layout[2], 2);
    // Initialising again with false and no enable pointer clears the option flag, so InitGroup
    // sets the flag rather than only adding to it.
    record.InitGroup("Group", "help", false, "group", nullptr);
    EXPECT_EQ(record.Flags & YPluginParameter::FlagGroupOption, 0u);
    EXPECT_FALSE(record.AsGroup.Default);
}

TEST(YPluginParameter, DestructorDeletesOwner)
{
    // The owner counts its destruction through a reference, so the count can be read after the
    // record's scope ends.
    struct Owner : YPluginParameterOwner
    {
        explicit Owner(int& count) : Count(count) {}
        ~Owner() override { Count++; }
        void StoreCurrentPresetInfo(YXMLStoreContext&) override {}
        void RefreshPresetCaption() override {}
        void LoadRandomPresetWithRandomizer() override {}
        int& Count;
    };
    int destroyed = 0;
    {
        YPluginParameter record;
        // The record takes ownership of this heap owner. The check below expects exactly one
        // destruction when the record goes out of scope.
        record.Owner = new Owner(destroyed);
    }
    EXPECT_EQ(destroyed, 1);
}

// Randomisation ------------------------------------------------------------------------------------

TEST(YPluginParameterRandomize, SkipsRecordsThatAreNotRandomisedUnlessForced)
{
    YPluginParameter record;
    MakeFloat(record, nullptr, 0, 1, 0.5);
    // With FlagRandomized cleared, an unforced call must neither change the value nor draw from
    // the generator, which the unchanged state of 1 proves. Forcing it does draw.
    record.Flags &= ~static_cast<uint32_t>(YPluginParameter::FlagRandomized);
    YRandomState::Seed(1);
    EXPECT_EQ(record.Randomize(false, 1), 1);
    EXPECT_EQ(record.AsFloat.Value, 0.5);
    EXPECT_EQ(YRandomState::GetState(), 1u) << "no draw";
    record.Randomize(true, 1);
    EXPECT_NE(YRandomState::GetState(), 1u);
}

TEST(YPluginParameterRandomize, FullIntCoversRangeWithHalfChanceAtEnds)
{
    YPluginParameter record;
    record.InitInt("n", "n", "", "", 0, 4, 2);
    int counts[5] = {};
    YRandomState::Seed(12345);
    for (int i = 0; i < 20000; i++)
    {
        record.Randomize(false, 1);
        ASSERT_GE(record.AsInt.Value, 0);
        ASSERT_LE(record.AsInt.Value, 4);
        counts[record.AsInt.Value]++;
    }
    // Over 0..4 at full amount, each inner value is expected about a quarter of the time and each
    // end about an eighth, which sums to 3/4 + 2/8 = 1.
    for (int v = 1; v <= 3; v++)
        EXPECT_NEAR(counts[v] / 20000.0, 0.25, 0.02) << v;
    EXPECT_NEAR(counts[0] / 20000.0, 0.125, 0.02);
    EXPECT_NEAR(counts[4] / 20000.0, 0.125, 0.02);
}

TEST(YPluginParameterRandomize, SmallAmountLeavesIntUnchanged)
{
    YPluginParameter record;
    record.InitInt("n", "n", "", "", 0, 4, 3);
    YRandomState::Seed(99);
    // At amount 0.1 the integer never moves off 3 in 1000 draws.
    for (int i = 0; i < 1000; i++)
    {
        record.Randomize(false, 0.1);
        ASSERT_EQ(record.AsInt.Value, 3);
    }
}

TEST(YPluginParameterRandomize, SwitchNeedsHalfAmount)
{
    YPluginParameter record;
    record.InitSwitch("s", "s", "", true);
    YRandomState::Seed(7);
    // Below amount 0.5 the switch never changes. At 0.5 it comes out on roughly half the time,
    // within 400 to 600 of 1000.
    for (int i = 0; i < 100; i++)
    {
        record.Randomize(false, 0.49);
        ASSERT_TRUE(record.AsSwitch.Value);
    }
    int on = 0;
    for (int i = 0; i < 1000; i++)
    {
        record.Randomize(false, 0.5);
        on += record.AsSwitch.Value ? 1 : 0;
    }
    EXPECT_GT(on, 400);
    EXPECT_LT(on, 600);
}

TEST(YPluginParameterRandomize, FloatStaysInRangeFollowsCurveAndRounds)
{
    YPluginParameter record;
    MakeFloat(record, nullptr, 10, 20, 15);
    // The squared curve skews draws toward the minimum: a uniform u squared has mean 1/3, so the
    // expected mean is 10 + 10/3, about 13.33.
    record.Curve = YPluginParameter::CurveSquared;
    YRandomState::Seed(5);
    double sum = 0;
    for (int i = 0; i < 10000; i++)
    {
        const double v = record.Randomize(false, 1);
        ASSERT_GE(v, 10);
        ASSERT_LE(v, 20);
        ASSERT_EQ(record.AppliedValue, v);
        sum += v;
    }
    EXPECT_NEAR(sum / 10000, 10 + 10.0 / 3, 0.15) << "u squared has mean 1/3";

    // FlagWholeRandom makes every draw a whole number, even at a partial amount.
    record.Flags |= YPluginParameter::FlagWholeRandom;
    for (int i = 0; i < 100; i++)
    {
        const double v = record.Randomize(false, 0.3);
        ASSERT_EQ(v, std::floor(v));
    }
}

TEST(YPluginParameterRandomize, PartialFloatMovesAroundTheValue)
{
    YPluginParameter record;
    MakeFloat(record, nullptr, 0, 100, 50);
    YRandomState::Seed(11);
    for (int i = 0; i < 1000; i++)
    {
        // The value is put back to 50 each time because Randomize stores its result, and a later
        // draw would otherwise start from the new value.
        record.AsFloat.Value = 50;
        const double v = record.Randomize(false, 0.1);
        ASSERT_GE(v, 40 - 1e-9);
        // Amount 0.1 of a range of 100 allows a move of up to 10 either way, hence 40 to 60 with a
        // small tolerance.
        ASSERT_LE(v, 60 + 1e-9);
    }
    MakeFloat(record, nullptr, 3, 3, 3);
    // Min equal to max must still give the defined value 3 from a partial draw.
    EXPECT_EQ(record.Randomize(false, 0.5), 3) << "an empty range stays defined";
}

TEST(YPluginParameterRandomize, EnumStaysInRangeAndGroupFlips)
{
    static const char* const names[] = {"a", "b", "c"};
    YPluginParameter record;
    record.InitEnum("e", "e", "", names, 3, 0, nullptr, nullptr);
    bool seen[3] = {};
    YRandomState::Seed(3);
    for (int i = 0; i < 300; i++)
    {
        record.Randomize(false, 1);
        ASSERT_GE(record.AsEnum.Value, 0);
        ASSERT_LT(record.AsEnum.Value, 3);
        seen[record.AsEnum.Value] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);

    bool enabled = false;
    YPluginParameter group;
    group.InitGroup("g", "", false, "g", &enabled);
    int flips = 0;
    for (int i = 0; i < 100; i++)
    {
        const bool before = enabled;
        group.Randomize(false, 1);
        // The group's randomisation writes through its enable pointer, so flips are counted on the
        // local bool.
        flips += before != enabled;
    }
    EXPECT_GT(flips, 20);
}

// A typed number takes nothing after it but its unit, a prefixed form of seconds or hertz, or
// what its value text shows after the number; anything else is refused.
TEST(YPluginParameterTypedText, NumbersTakeOnlyTheirUnit)
{
    const struct
    {
        const char* Unit;
        const char* Text;
        bool Taken;
        double Number;
    } plain[] = {
        {"dB", "-3", true, -3},      {"dB", "-3 dB", true, -3},   {"dB", "-3db", true, -3}, {"dB", "3 Hz", false, 0},
        {"dB", "3xyz", false, 0},    {"dB", "3 dBfoo", false, 0}, {"dB", "3e", false, 0},   {"dB", "3.5.5", false, 0},
        {"dB", "5 dB dB", false, 0}, {"dB", "0x10", false, 0},    {"dB", "0b1", false, 0},  {"dB", "", false, 0},
        {"ms", "2.5 s", true, 2500}, {"ms", "20 ms", true, 20},   {"ms", "2 Hz", false, 0}, {"Hz", "1 kHz", true, 1000},
        {"Hz", "1.5e3", true, 1500}, {"%", "50 %", true, 50},     {"%", "50%%", false, 0},  {"", "7", true, 7},
        {"", "7 %", false, 0},
    };
    for (const auto& c : plain)
    {
        // Labels each failure with its unit and text, since the loop runs every case under a
        // single test.
        SCOPED_TRACE(std::string(c.Unit) + " \"" + c.Text + "\"");
        if (c.Taken)
            EXPECT_NEAR(ReadTypedNumberInUnit(c.Text, c.Unit), c.Number, 1e-9);
        else
            EXPECT_THROW(ReadTypedNumberInUnit(c.Text, c.Unit), YException);
    }

    // A record: its format's unit, its value text's unit or the whole rest of a shown text.
    YPluginParameter gain;
    // The unit dB comes from the text after the placeholder in the format.
    gain.InitFloat("Gain", "Gain", YString(), "{+0.2} dB", nullptr, -24, 24, 0);
    YPluginParameter time;
    // The milliseconds call-back gives this record its unit, and the value is kept in seconds:
    // "2500 ms" and "2.5 s" both read as 2.5.
    time.InitFloat("Time", "Time", YString(), YString(), &ValueTextMilliseconds, 0.001, 30, 3);
    YPluginParameter phase;
    phase.InitFloat("Phase", "Phase", YString(), YString(), &ValueTextDegrees, 0, 1, 0.25);
    const struct
    {
        const YPluginParameter* Record;
        const char* Text;
        bool Taken;
        double Value;
    } typed[] = {
        {&gain, "+3.00 dB", true, 3},  {&gain, "3", true, 3},        {&gain, "3 Hz", false, 0},
        {&gain, "3 dBfoo", false, 0},  {&gain, "0x10", false, 0},    {&time, "2.5 s", true, 2.5},
        {&time, "2500 ms", true, 2.5}, {&time, "2500 Hz", false, 0}, {&time, "2500 ms ms", false, 0},
    };
    for (const auto& c : typed)
    {
        SCOPED_TRACE(c.Record->Name.ToStdString() + " \"" + c.Text + "\"");
        if (c.Taken)
            EXPECT_NEAR(ReadTypedNumber(*c.Record, 0, c.Text), c.Value, 1e-9);
        else
            EXPECT_THROW(ReadTypedNumber(*c.Record, 0, c.Text), YException);
    }
    // A degree's shown text reads back whole and by its unit alone.
    YString shown;
    YPluginParameter copy;
    // The copy carries the value 0.25, so its call-back shows the full degree text, with the
    // percentage in brackets, as in the Degrees case above.
    CopyRecordWithValue(copy, phase, 0.25);
    copy.ValueText(shown, copy, YString());
    // The whole shown text, percentage included, must read back to the same value.
    EXPECT_NEAR(ReadTypedNumber(phase, 0, shown), 0.25, 1e-9) << shown.ToStdString();
    YString degrees;
    // The degree sign is set through SetUTF8 so that its encoded bytes are taken as one character.
    degrees.SetUTF8("90\u00b0");
    EXPECT_NEAR(ReadTypedNumber(phase, 0, degrees), 0.25, 1e-9);
    // Degrees take no other unit, so a hertz suffix is refused.
    EXPECT_THROW(ReadTypedNumber(phase, 0, "90 Hz"), YException);
}
