// Target links and their containers: the range modes, the stored names of the modulation
// settings, the list operations, the value texts in the first target's units and the
// revalidation after the parameter list changed.
#include "foundation/core/YException.h"
#include "foundation/text/YUnitTexts.h"
#include "modulation/targets/YController.h"
#include "modulation/targets/YModulationNames.h"
#include "modulation/targets/YModulationRange.h"
#include "modulation/targets/YParameterToEditContainer.h"
#include "tests/modulation/YModulationTestPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One row of the table: the arguments for ApplyModulationRange and the result it must give.
struct RangeCase
{
    // A plain int rather than the range constants, so rows can pass the unknown modes 7 and -1.
    int Mode;
    bool Invert;
    // MaxValue is only read by the interval rows. The unknown-mode rows set it to 0.9 to show it
    // is ignored there.
    double Value, MaxValue, Range, X, Expected;
};

TEST(ApplyModulationRange, MapsEveryModeAsItsFormulaSays)
{
    // Full range with r = 0.1 and v = 0.9 keeps the centre at max(0.05, min(0.9, 0.95)) = 0.9, so
    // x = 1 reaches 0.95. Down only with r = 0.3 and x = 1 gives 0.9 - 0.3 = 0.6.
    const RangeCase cases[] = {
        // Up and down: v + x min(r/2, v, 1 - v); v = 0.9 swings between 0.8 and 1.0.
        {RangeUpAndDown, false, 0.9, 0, 1, -1, 0.8},
        {RangeUpAndDown, false, 0.9, 0, 1, 1, 1.0},
        {RangeUpAndDown, false, 0.5, 0, 0.4, 0.5, 0.6},
        // Full range: centred at max(r/2, min(v, 1 - r/2)); v = 0.9, r = 1 covers 0..1 around 0.5.
        {RangeFullRange, false, 0.9, 0, 1, -1, 0.0},
        {RangeFullRange, false, 0.9, 0, 1, 0, 0.5},
        {RangeFullRange, false, 0.9, 0, 1, 1, 1.0},
        {RangeFullRange, false, 0.9, 0, 0.1, 1, 0.95},
        // Up only and down only move by a = (x + 1) / 2.
        {RangeUpOnly, false, 0.9, 0, 1, -1, 0.9},
        {RangeUpOnly, false, 0.9, 0, 1, 1, 1.0},
        {RangeUpOnly, false, 0.2, 0, 0.5, 0, 0.45},
        {RangeDownOnly, false, 0.9, 0, 1, -1, 0.9},
        {RangeDownOnly, false, 0.9, 0, 1, 1, 0.0},
        {RangeDownOnly, false, 0.9, 0, 0.3, 1, 0.6},
        // Interval: from Value to MaxValue.
        {RangeInterval, false, 0.2, 0.6, 1, -1, 0.2},
        {RangeInterval, false, 0.2, 0.6, 1, 0, 0.4},
        {RangeInterval, false, 0.2, 0.6, 1, 1, 0.6},
        {RangeInterval, false, 0.5, 0.5, 1, 0.7, 0.5},
        // Invert negates x first.
        {RangeInterval, true, 0.2, 0.6, 1, 1, 0.2},
        {RangeUpAndDown, true, 0.9, 0, 1, -1, 1.0},
        {RangeDownOnly, true, 0.9, 0, 1, -1, 0.0},
        // An unknown mode leaves the value.
        {7, false, 0.3, 0.9, 1, 1, 0.3},
        {-1, false, 0.3, 0.9, 1, -1, 0.3},
    };
    // The loop cannot name the failing row, so the streamed message identifies it by mode, invert
    // flag, value and x.
    for (const RangeCase& c : cases)
        EXPECT_NEAR(ApplyModulationRange(c.Value, c.MaxValue, c.Range, c.Mode, c.Invert, c.X), c.Expected, 1e-12)
            << "mode " << c.Mode << " invert " << c.Invert << " v " << c.Value << " x " << c.X;
}

// Lookups ignore letter case but do not trim spaces, so "Banks " fails where "Banks" gives 3. A
// failed lookup gives 0, the same number as the first name in each table.
TEST(ModulationNames, LookUpIgnoringCaseAndGiveZeroForUnknownNames)
{
    EXPECT_EQ(ParseRangeMode("uP OnLy"), 2);
    EXPECT_EQ(ParseRangeMode("Interval"), 4);
    EXPECT_EQ(ParseMultiParameterMode("Banks"), 3);
    EXPECT_EQ(ParseMultiParameterMode("Banks "), 0);
    EXPECT_EQ(ParseLFOMode("midi envelope"), 2);
    EXPECT_EQ(ParseNoteControllerMode("Switch (all octaves)"), 5);
    EXPECT_EQ(ParseLFOEnvelopeAction("Ignore"), 5);
    EXPECT_EQ(ParseLFOFollowerMode("Direct"), 3);
    EXPECT_EQ(ParseLFOEnvelopeMode("Audio"), 1);
    EXPECT_EQ(ParseLFORandomMode("Steps"), 1);
    EXPECT_EQ(ParseMultiParameterValueMode("By first parameter"), 1);
    // The braced list only compiles because all nine parsers share the signature int32_t(const
    // YString&).
    for (auto parse :
         {ParseRangeMode, ParseLFOFollowerMode, ParseLFOEnvelopeMode, ParseLFOEnvelopeAction, ParseLFORandomMode,
          ParseMultiParameterMode, ParseMultiParameterValueMode, ParseLFOMode, ParseNoteControllerMode})
    {
        // An empty string is treated like any unknown name and gives 0.
        EXPECT_EQ(parse(YString()), 0);
        EXPECT_EQ(parse("no such name"), 0);
    }
}

TEST(ModulationNames, EveryNameReadsBackAsItsPosition)
{
    // Each name table is paired with its parser, so every stored name must parse back to its own
    // position.
    const std::pair<const YModulationNameTable*, int32_t (*)(const YString&)> tables[] = {
        {&RangeModeNames, ParseRangeMode},
        {&LFOFollowerModeNames, ParseLFOFollowerMode},
        {&LFOEnvelopeModeNames, ParseLFOEnvelopeMode},
        {&LFOEnvelopeActionNames, ParseLFOEnvelopeAction},
        {&LFORandomModeNames, ParseLFORandomMode},
        {&MultiParameterModeNames, ParseMultiParameterMode},
        {&MultiParameterValueModeNames, ParseMultiParameterValueMode},
        {&LFOModeNames, ParseLFOMode},
        {&NoteControllerModeNames, ParseNoteControllerMode},
    };
    // These counts follow the order of the tables above, and the loop bound of 9 matches both
    // arrays.
    const int counts[] = {5, 4, 2, 6, 2, 4, 2, 5, 6};
    for (int t = 0; t < 9; ++t)
    {
        EXPECT_EQ(tables[t].first->Count, counts[t]);
        for (int i = 0; i < tables[t].first->Count; ++i)
            EXPECT_EQ(tables[t].second(tables[t].first->GetName(i)), i);
        // Asking for the name one past the end gives an empty string rather than failing.
        EXPECT_TRUE(tables[t].first->GetName(tables[t].first->Count).IsEmpty());
    }
}

// A new link is an interval from 0.5 to 0.5, so every x in -1..1 maps to 0.5 until the user widens
// it.
TEST(YLFOParameter, ANewLinkMapsEverythingToTheMiddle)
{
    YParameterToEditContainer<YLFOParameter> container;
    YLFOParameter& link = container.AddParameter();
    EXPECT_EQ(link.FullRange, RangeInterval);
    EXPECT_DOUBLE_EQ(link.Value.AsFloat.Value, 0.5);
    EXPECT_DOUBLE_EQ(link.MaxValue.AsFloat.Value, 0.5);
    EXPECT_DOUBLE_EQ(link.Range.AsFloat.Value, 1.0);
    EXPECT_TRUE(link.ParameterEnabled);
    EXPECT_FALSE(link.ShapeEnabled);
    EXPECT_FALSE(link.Invert);
    EXPECT_DOUBLE_EQ(link.ValueBackup, -1.0);
    EXPECT_EQ(link.Shape.GetCount(), 2);
    for (double x : {-1.0, -0.3, 0.0, 0.8, 1.0})
        EXPECT_DOUBLE_EQ(container.MapLink(0, x), 0.5);
    // EditTable has one row per link, with columns Value, MaxValue and Range.
    EXPECT_EQ(container.EditTable[0][0], &link.Value);
    // Rows beyond the existing links point into the container's own definition arrays, shifted by
    // one: row 2 is ParameterRanges[1], named for parameter 3.
    EXPECT_EQ(container.EditTable[2][2], &container.ParameterRanges[1]);
    EXPECT_EQ(container.ParameterRanges[1].Name, YString("Parameter 3 Range"));
    EXPECT_EQ(container.ParameterValues[0].Name, YString("Parameter 2 Value"));
    EXPECT_EQ(container.ParameterMaxValues[2].Name, YString("Parameter 4 MaxValue"));
}

// With the interval 0..1, a flat curve at y = 0 sends every x to -1 and so to 0.0. Without the
// curve, x = 0.8 gives a = 0.9 and the value 0.9.
TEST(YLFOParameter, TheTransferCurveShapesTheModulation)
{
    YParameterToEditContainer<YLFOParameter> container;
    YLFOParameter& link = container.AddParameter();
    link.Value.AsFloat.Value = 0.0;
    link.MaxValue.AsFloat.Value = 1.0;
    link.ShapeEnabled = true;
    link.Shape[1].y = 0.0; // a flat curve at 0: every x becomes -1
    // The curve is only used after UpdateShape. Editing a point alone does not change the mapping.
    link.UpdateShape();
    EXPECT_NEAR(container.MapLink(0, 0.8), 0.0, 1e-9);
    link.ShapeEnabled = false;
    EXPECT_NEAR(container.MapLink(0, 0.8), 0.9, 1e-12);
}

// An index equal to the count, or a negative one, throws YException with this exact message and
// leaves both links in place.
TEST(YParameterToEditContainer, DeleteOutsideTheListThrowsAndKeepsIt)
{
    YParameterToEditContainer<YLFOParameter> container;
    container.AddParameter();
    container.AddParameter();
    for (int bad : {2, -1})
    {
        try
        {
            container.DeleteParameter(bad);
            ADD_FAILURE() << "no exception for " << bad;
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.GetMessage(), YString("Index out of range."));
        }
    }
    EXPECT_EQ(container.GetCount(), 2);
    YLFOParameter* second = container.Parameters[1];
    // Deleting the first link moves the second one to position 0. Its EditTable row is rebuilt to
    // point at its own fields.
    container.DeleteParameter(0);
    EXPECT_EQ(container.GetCount(), 1);
    EXPECT_EQ(container.Parameters[0], second);
    EXPECT_EQ(container.EditTable[0][1], &second->MaxValue);
}

// Truncate ignores a size above the count and treats a negative size as zero.
TEST(YParameterToEditContainer, TruncateAndClear)
{
    YParameterToEditContainer<YMultiParameterParameter> container;
    for (int i = 0; i < 5; ++i)
        container.AddParameter();
    container.Truncate(7);
    EXPECT_EQ(container.GetCount(), 5);
    container.Truncate(2);
    EXPECT_EQ(container.GetCount(), 2);
    container.Truncate(-3);
    EXPECT_EQ(container.GetCount(), 0);
    container.AddParameter();
    container.ClearParameters(false, true);
    EXPECT_EQ(container.GetCount(), 0);
    // After clearing, the first EditTable row holds no pointers.
    EXPECT_EQ(container.EditTable[0][0], nullptr);
}

// MirrorLinkDefinitions copies definition i of each array into link i + 1, for the links that
// exist. Definition 2, meant for link 4, therefore changes nothing, and its last mirrored value
// stays at 0.5.
TEST(YParameterToEditContainer, MirrorsTheDefinitionsOfLinksTwoToFour)
{
    YParameterToEditContainer<YLFOParameter> container;
    for (int i = 0; i < 3; ++i)
        container.AddParameter();
    container.ParameterValues[0].AsFloat.Value = 0.1;
    container.ParameterRanges[1].AsFloat.Value = 0.3;
    container.ParameterMaxValues[2].AsFloat.Value = 0.9; // link 4 does not exist
    container.MirrorLinkDefinitions();
    EXPECT_DOUBLE_EQ(container[1].Value.AsFloat.Value, 0.1);
    EXPECT_DOUBLE_EQ(container[2].Range.AsFloat.Value, 0.3);
    EXPECT_DOUBLE_EQ(container.LastMaxValues[2], 0.5);
    // An edit of the link itself stays until the definition moves again.
    container[1].Value.AsFloat.Value = 0.7;
    container.MirrorLinkDefinitions();
    EXPECT_DOUBLE_EQ(container[1].Value.AsFloat.Value, 0.7);
    container.ParameterValues[0].AsFloat.Value = 0.2;
    container.MirrorLinkDefinitions();
    EXPECT_DOUBLE_EQ(container[1].Value.AsFloat.Value, 0.2);
}

// The second link's value texts are formatted and parsed in the units of the first link's target,
// parameter 1, rather than its own target, parameter 2.
TEST(YParameterToEditContainer, LinkValuesReadInTheUnitsOfTheFirstTarget)
{
    YModulationTestPlugin plugin({"Level", "Width", "Pan"});
    YParameterToEditContainer<YLFOParameter> container;
    container.Owner = &plugin;
    container.AddParameter().SetParameter(1, plugin);
    YLFOParameter& second = container.AddParameter();
    second.SetParameter(2, plugin);
    second.Value.AsFloat.Value = 0.25;
    YString text;
    second.Value.ValueText(text, second.Value, YString());
    EXPECT_EQ(text, plugin.At(1).GetParameterValueNameFrom01(0, 0.25));
    // Parsing goes through the first target too, and fills both copies of the value.
    second.MaxValue.ValueText(text, second.MaxValue, "400");
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_DOUBLE_EQ(second.MaxValue.AsFloat.Value, 0.4);
    EXPECT_DOUBLE_EQ(second.MaxValue.AppliedValue, 0.4);
    // Asked again while a text is being made: a plain percentage instead of recursion.
    container.FormatDepth = 1;
    second.Value.ValueText(text, second.Value, YString());
    EXPECT_EQ(text, FormatPercents(0.25));
    // A non-zero ParseDepth reads "40" as a plain percentage, 0.4. The call leaves FormatDepth as
    // it found it.
    container.ParseDepth = 1;
    second.Value.ValueText(text, second.Value, "40");
    EXPECT_DOUBLE_EQ(second.Value.AsFloat.Value, 0.4);
    EXPECT_EQ(container.FormatDepth, 1);
}

// SetParameter stores the target's identifier and takes a backup of its current value, 0.75.
// Adding a parameter and renaming another does not disturb validation, and the index stays 1.
TEST(YLFOParameter, BindsByIdentifierAndBacksUpTheValue)
{
    YModulationTestPlugin plugin({"Level", "Width"});
    plugin.At(1).Value = 0.75;
    YLFOParameter link;
    link.SetParameter(1, plugin);
    EXPECT_EQ(link.ParameterName, plugin.GetParameterID(1));
    EXPECT_DOUBLE_EQ(link.ValueBackup, 0.75);
    plugin.Add("Balance");
    plugin.Rename(0, "Input");
    EXPECT_TRUE(link.Validate(plugin));
    EXPECT_EQ(link.index, 1);
}

// When every parameter belongs to the modulations, SetRandomParameter keeps the index, clears the
// name and still enables the link. Once "Width" exists, all ten draws pick it, since it is the
// only other choice.
TEST(YLFOParameter, RandomTargetsAvoidTheModulationsOwnParameters)
{
    YModulationTestPlugin plugin({"LFO 1 - Rate", "MultiParameter 1 - Value"});
    YLFOParameter link;
    link.index = 1;
    link.ParameterEnabled = false;
    link.SetRandomParameter(plugin);
    EXPECT_EQ(link.index, 1);
    EXPECT_TRUE(link.ParameterName.IsEmpty());
    EXPECT_TRUE(link.ParameterEnabled);
    plugin.Add("Width");
    for (int i = 0; i < 10; ++i)
    {
        link.SetRandomParameter(plugin);
        EXPECT_EQ(link.index, 2);
    }
}

// ValidateTargets removes links whose identifier is gone. The surviving second link becomes the
// first and keeps its invert flag, curve, mode and range.
TEST(YParameterToEditContainer, ValidationPromotesTheSecondLinkWhenTheFirstIsGone)
{
    YModulationTestPlugin plugin({"Level", "Width", "Pan", "Drive"});
    YParameterToEditContainer<YLFOParameter> container;
    container.Owner = &plugin;
    container.AddParameter().SetParameter(1, plugin);
    YLFOParameter& second = container.AddParameter();
    second.SetParameter(3, plugin);
    second.Invert = true;
    second.FullRange = RangeDownOnly;
    second.ShapeEnabled = true;
    second.Shape[1].y = 0.25;
    second.Range.AsFloat.Value = 0.125;
    container.AddParameter().SetParameter(2, plugin);

    plugin.Rename(1, "Stereo width"); // the first target's identifier is gone
    plugin.Rename(2, "Balance");      // and so is the third's
    container.ValidateTargets(plugin);

    ASSERT_EQ(container.GetCount(), 1);
    YLFOParameter& first = container[0];
    EXPECT_EQ(first.index, 3);
    EXPECT_EQ(first.ParameterName, plugin.GetParameterID(3));
    EXPECT_TRUE(first.Invert);
    EXPECT_TRUE(first.ShapeEnabled);
    EXPECT_EQ(first.FullRange, RangeDownOnly);
    EXPECT_DOUBLE_EQ(first.Range.AsFloat.Value, 0.125);
    EXPECT_DOUBLE_EQ(first.Shape[1].y, 0.25);
    // The promoted link gets the container's value text handler, so its texts now use its own
    // target.
    EXPECT_EQ(first.Value.ValueText, &YParameterToEditContainerBase::LinkValueText);
    // EditTable row 0 is rebuilt to point at the promoted link's fields.
    EXPECT_EQ(container.EditTable[0][2], &first.Range);
}

// A link that is the only one is kept rather than removed. It is disabled and pointed at parameter
// 0, identifier included.
TEST(YParameterToEditContainer, ALoneLinkWhoseTargetIsGoneStaysInactive)
{
    YModulationTestPlugin plugin({"Level", "Width"});
    YParameterToEditContainer<YLFOParameter> container;
    container.AddParameter().SetParameter(1, plugin);
    plugin.Rename(1, "Something else");
    container.ValidateTargets(plugin);
    ASSERT_EQ(container.GetCount(), 1);
    EXPECT_FALSE(container[0].ParameterEnabled);
    EXPECT_EQ(container[0].index, 0);
    EXPECT_EQ(container[0].ParameterName, plugin.GetParameterID(0));
}

// FindTarget accepts the older "Gain (Low)" form, matches it to "Low Gain", and rewrites the
// string passed in to the current identifier. Validate finds "Gain (High)" the same way.
TEST(YLFOParameter, AnOlderIdentifierFormIsFoundAndStaysValid)
{
    YModulationTestPlugin plugin({"Level", "Low Gain", "High Gain"});
    YString old = "Gain (Low)";
    EXPECT_EQ(YLFOParameter::FindTarget(plugin, old), 1);
    EXPECT_EQ(old, plugin.GetParameterID(1));
    YLFOParameter link;
    link.ParameterName = "Gain (High)";
    EXPECT_TRUE(link.Validate(plugin));
    EXPECT_EQ(link.index, 2);
    // A closest guess is not a match.
    YString unknown = "Mid Gain";
    EXPECT_EQ(YLFOParameter::FindTarget(plugin, unknown), -1);
}

// Controllers start disabled, as an interval from 0 to 1, on channel 0 with controller 1. Note
// controllers start logarithmic on note 48 with MaxValue 1.
TEST(YControllerRecords, StartAsTheirConstructorsSay)
{
    YController controller;
    EXPECT_EQ(controller.Enabled.Type, YPluginParameter::TypeSwitch);
    EXPECT_FALSE(controller.Enabled.AsSwitch.Value);
    EXPECT_DOUBLE_EQ(controller.Value.AsFloat.Default, 0.0);
    EXPECT_DOUBLE_EQ(controller.MaxValue.AsFloat.Default, 1.0);
    EXPECT_DOUBLE_EQ(controller.Range.AsFloat.Default, 1.0);
    EXPECT_EQ(controller.FullRange, RangeInterval);
    EXPECT_FALSE(controller.Invert.AsSwitch.Value);
    EXPECT_EQ(controller.Channel, 0);
    EXPECT_EQ(controller.Controller, 1);
    YNoteController note;
    EXPECT_EQ(note.Mode, NoteControllerLogarithmic);
    EXPECT_EQ(note.Note, 48);
    EXPECT_DOUBLE_EQ(note.MaxValue.AsFloat.Value, 1.0);
}

TEST(YNoteController, KeyTrackingStaysInsideTheRange)
{
    // MIDI note 10 is about 14.6 Hz, below the scale; a large bend above 20 kHz.
    const double note10 = 440.0 * std::pow(2.0, (10 - 69) / 12.0);
    for (bool logarithmic : {false, true})
    {
        // Both scales clamp, so frequencies below the range, above it, or zero map to 0 or 1.
        EXPECT_DOUBLE_EQ(YNoteController::KeyTracking(note10, logarithmic), 0.0);
        EXPECT_DOUBLE_EQ(YNoteController::KeyTracking(25000, logarithmic), 1.0);
        EXPECT_DOUBLE_EQ(YNoteController::KeyTracking(0, logarithmic), 0.0);
    }
    // These values fit a scale of 20 Hz to 20 kHz: log10(200 / 20) / log10(1000) = 1/3, and (10010
    // - 20) / 19980 = 0.5.
    EXPECT_NEAR(YNoteController::KeyTracking(200, true), 1.0 / 3, 1e-12);
    EXPECT_NEAR(YNoteController::KeyTracking(10010, false), 0.5, 1e-12);
    YNoteController note;
    note.Value.AsFloat.Value = 0.2;
    note.MaxValue.AsFloat.Value = 0.8;
    // The default logarithmic mode gives 1/3 for 200 Hz, which maps into 0.2..0.8 as 0.2 + 0.6 / 3
    // = 0.4. Note 10 tracks to 0 and so gives the lower end, 0.2.
    EXPECT_NEAR(note.KeyTrackingValue(200), 0.4, 1e-12);
    EXPECT_DOUBLE_EQ(note.KeyTrackingValue(note10), 0.2);
}
}
