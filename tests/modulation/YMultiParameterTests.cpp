// Multiparameters over a small plug-in: value application in every mode, banks, smoothing and
// switch motion, the value texts and their parsing, the settings element with its clamps, the
// target revalidation and the load aside.
#include "foundation/threads/YLockGuard.h"
#include "modulation/multi/YMultiParameter.h"
#include "modulation/targets/YModulationNames.h"
#include "streams/xml/YXMLStoreContext.h"
#include "tests/modulation/YModulationTestPlugin.h"
#include "tests/support/YLockHolder.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace
{
void SetUnit(YPluginParameter& definition, double value)
{
    YStoreValue(definition.AsFloat.Value, value);
}

// A multiparameter bound to the named parameters of the plug-in, one link each.
void Bind(YMultiParameter& multi, YAudioPlugin& plugin, std::initializer_list<int> targets)
{
    multi.Owner = &plugin;
    multi.SampleRate = 1000.0;
    bool first = true;
    for (int target : targets)
    {
        YMultiParameterParameter& link = first ? multi[0] : multi.AddParameter();
        if (!first)
            link.Interpolate = true;
        link.SetParameter(target, plugin);
        link.ParameterEnabled = true;
        link.FullRange = RangeInterval;
        SetUnit(link.Value, 0.0);
        SetUnit(link.MaxValue, 1.0);
        first = false;
    }
}

std::string Text(const YString& text)
{
    return text.ToStdString();
}

TEST(YMultiParameter, NewMultiParameterHasOneDisabledTargetAndDefaults)
{
    YMultiParameter multi;
    ASSERT_EQ(multi.GetCount(), 1);
    EXPECT_FALSE(multi[0].ParameterEnabled);
    // Bank 32, the highest index used here, starts at 0.5.
    EXPECT_TRUE(multi[0].Interpolate);
    EXPECT_DOUBLE_EQ(multi[0].Banks[32], 0.5);
    EXPECT_DOUBLE_EQ(multi.Value.AsFloat.Value, 0.5);
    EXPECT_DOUBLE_EQ(multi.Speed.AsFloat.Value, 0.2);
    EXPECT_DOUBLE_EQ(multi.SwitchTime.AsFloat.Value, 1.0);
    EXPECT_EQ(multi.GetBankCount(), 4);
    EXPECT_FALSE(multi.HasTargets());
    // The edit table's first entry points at the first link's value definition, which the reset,
    // validation and load-aside tests check is kept.
    EXPECT_EQ(multi.EditTable[0][0], &multi[0].Value);
}

TEST(YMultiParameter, AppliesThroughEachLinksRangeShapeAndInvert)
{
    YModulationTestPlugin plugin({"A", "B", "C"});
    YMultiParameter multi;
    Bind(multi, plugin, {0, 1, 2});
    SetUnit(multi.Speed, 0.0);
    // Link 2 takes the first range but inverts; link 3 swings 0.9 up and down by 0.1.
    multi[1].UseFirstRange = true;
    multi[1].Invert = true;
    multi[2].FullRange = RangeUpAndDown;
    SetUnit(multi[2].Value, 0.9);
    SetUnit(multi.Value, 0.25);
    // Value 0.25: link 0 maps it to 0.25; link 1 takes link 0's range inverted, 0.75; link 2
    // swings from 0.8 to 1.0 around 0.9, and a quarter of that swing is 0.85.
    multi.ApplyValue(false);
    EXPECT_DOUBLE_EQ(plugin.At(0).Value, 0.25);
    EXPECT_DOUBLE_EQ(plugin.At(1).Value, 0.75);
    EXPECT_NEAR(plugin.At(2).Value, 0.85, 1e-12);
    // A disabled link is left alone; learning applies nothing.
    multi[0].ParameterEnabled = false;
    SetUnit(multi.Value, 1.0);
    multi.ApplyValue(false);
    EXPECT_DOUBLE_EQ(plugin.At(0).Value, 0.25);
    // Value 1 inverted on link 1 gives 0.0, while disabled link 0 keeps its 0.25.
    EXPECT_DOUBLE_EQ(plugin.At(1).Value, 0.0);
    multi.Learning = true;
    SetUnit(multi.Value, 0.0);
    multi.ApplyValue(false);
    EXPECT_DOUBLE_EQ(plugin.At(1).Value, 0.0);
    // Learning leaves link 2 at 1.0 from the previous application rather than moving it to the
    // value 0 would give.
    EXPECT_NEAR(plugin.At(2).Value, 1.0, 1e-12);
}

TEST(YMultiParameter, BanksInterpolateOrTakeTheNearest)
{
    YModulationTestPlugin plugin({"A", "B"});
    YMultiParameter multi;
    Bind(multi, plugin, {0, 1});
    multi.Mode = MultiParameterBanks;
    SetUnit(multi.Speed, 0.0);
    const double banks[4] = {0.1, 0.2, 0.6, 0.9};
    for (int i = 0; i < 4; ++i)
        multi[0].Banks[i] = multi[1].Banks[i] = banks[i];
    multi[1].Interpolate = false;
    // With four banks, value 0.5 is position 0.5*3 = 1.5: the interpolating link gets 0.2 +
    // 0.5*(0.6-0.2) = 0.4, the other takes bank 2, 0.6.
    SetUnit(multi.Value, 0.5); // position 1.5
    multi.ApplyValue(false);
    EXPECT_NEAR(plugin.At(0).Value, 0.4, 1e-12);
    EXPECT_DOUBLE_EQ(plugin.At(1).Value, 0.6);
    SetUnit(multi.Value, 1.0);
    multi.ApplyValue(false);
    EXPECT_DOUBLE_EQ(plugin.At(0).Value, 0.9);
    EXPECT_DOUBLE_EQ(plugin.At(1).Value, 0.9);
    // In bank mode the text is the position plus one with two decimals: position 3 reads "4.00",
    // 1.5 reads "2.50".
    EXPECT_EQ(Text(multi.FormatValue()), "4.00");
    SetUnit(multi.Value, 0.5);
    EXPECT_EQ(Text(multi.FormatValue()), "2.50");
}

TEST(YMultiParameter, SpeedGlidesAcrossTheRangeInItsTime)
{
    YModulationTestPlugin plugin({"A"});
    YMultiParameter multi;
    Bind(multi, plugin, {0});
    SetUnit(multi.Speed, 1.0);
    multi.CurrentValue = 0.0;
    SetUnit(multi.Value, 1.0);
    int blocks = 0;
    while (multi.CurrentValue < 1.0 && blocks < 1000)
    {
        // At speed 1 the glide from 0 to 1 takes 1000 samples at the 1 kHz rate Bind set, so ten
        // steps of 100 are needed.
        multi.Step(100); // a tenth of a second at 1 kHz
        ++blocks;
    }
    EXPECT_EQ(blocks, 10);
    EXPECT_DOUBLE_EQ(plugin.At(0).Value, 1.0);
    // Steps that move the value raise ValueChanged; exchange also clears it.
    EXPECT_TRUE(multi.ValueChanged.exchange(false));
    // Speed 0 follows at once.
    SetUnit(multi.Speed, 0.0);
    SetUnit(multi.Value, 0.3);
    multi.Step(1);
    EXPECT_DOUBLE_EQ(plugin.At(0).Value, 0.3);
}

TEST(YMultiParameter, SwitchAndTriggerMotions)
{
    YModulationTestPlugin plugin({"A"});
    YMultiParameter multi;
    Bind(multi, plugin, {0});
    multi.Mode = MultiParameterSwitch;
    SetUnit(multi.SwitchTime, 1.0);
    // The value rising past 0.5 starts the switch; it reaches 1 after one second and stops.
    SetUnit(multi.Value, 0.8);
    // Starting the switch sets the value to its goal, 1; five 100-sample steps of a one-second
    // switch reach half-way.
    EXPECT_TRUE(multi.CheckTransition());
    EXPECT_DOUBLE_EQ(multi.Value.AsFloat.Value, 1.0);
    for (int i = 0; i < 5; ++i)
        multi.Step(100);
    EXPECT_NEAR(plugin.At(0).Value, 0.5, 1e-12);
    // A second press half-way reverses it.
    multi.Press();
    // The press reverses the goal to 0; 600 ms covers the remaining 500 and the motion stops.
    EXPECT_DOUBLE_EQ(multi.Value.AsFloat.Value, 0.0);
    for (int i = 0; i < 6; ++i)
        multi.Step(100);
    EXPECT_FALSE(multi.Moving);
    EXPECT_DOUBLE_EQ(plugin.At(0).Value, 0.0);

    // A trigger runs up, turns at 1 and runs back; a press while rising changes nothing.
    multi.Mode = MultiParameterTrigger;
    SetUnit(multi.Value, 1.0);
    // A trigger start resets the value to 0; after 300 samples it is still rising, so the press
    // leaves the direction up.
    EXPECT_TRUE(multi.CheckTransition());
    EXPECT_DOUBLE_EQ(multi.Value.AsFloat.Value, 0.0);
    multi.Step(300);
    multi.Press();
    EXPECT_GT(multi.Direction, 0.0);
    multi.Step(800);
    // 300 + 800 samples pass the one-second run, so the position stops at 1 and the direction
    // turns down.
    EXPECT_DOUBLE_EQ(multi.Position, 1.0);
    EXPECT_LT(multi.Direction, 0.0);
    multi.Step(500);
    multi.Press(); // falling: rises again
    EXPECT_GT(multi.Direction, 0.0);
    // Switch time 0 finishes within the next block.
    multi.Mode = MultiParameterSwitch;
    SetUnit(multi.SwitchTime, 0.0);
    multi.Moving = false;
    multi.Position = 0.0;
    // With switch time 0 a single one-sample step completes the motion.
    multi.Press();
    multi.Step(1);
    EXPECT_DOUBLE_EQ(multi.Position, 1.0);
    EXPECT_FALSE(multi.Moving);
}

TEST(YMultiParameter, ValueTextsAndParsing)
{
    YModulationTestPlugin plugin({"A"});
    YMultiParameter multi;
    Bind(multi, plugin, {0});
    YString text;
    SetUnit(multi.Value, 0.5);
    EXPECT_EQ(Text(multi.FormatValue()), "50.0%");
    multi.SetValueFromText("50");
    EXPECT_DOUBLE_EQ(multi.Value.AsFloat.Value, 0.5);
    // Percents: "50" reads as 50%, and "250" is clamped to 1.0.
    multi.SetValueFromText("250");
    EXPECT_DOUBLE_EQ(multi.Value.AsFloat.Value, 1.0);
    // Its own text, with or without the unit; anything else leaves the value.
    for (const char* typed : {"50.0%", "50 %", "50"})
    {
        SetUnit(multi.Value, 0.9);
        multi.SetValueFromText(typed);
        EXPECT_DOUBLE_EQ(multi.Value.AsFloat.Value, 0.5) << typed;
    }
    // Each of these texts is refused, leaving 0.5 from the last accepted one.
    for (const char* typed : {"50 dB", "50%x", "0x10", "half"})
    {
        multi.SetValueFromText(typed);
        EXPECT_DOUBLE_EQ(multi.Value.AsFloat.Value, 0.5) << typed;
    }
    // The definition's value text reads into the record it is given (a reader's copy), never
    // into the multiparameter.
    YPluginParameter copy;
    // The copy starts at 0.1; parsing "30" sets only the copy to 0.3.
    CopyRecordWithValue(copy, multi.Value, 0.1);
    copy.ValueText(text, copy, "30");
    EXPECT_DOUBLE_EQ(copy.AsFloat.Value, 0.3);
    EXPECT_DOUBLE_EQ(multi.Value.AsFloat.Value, 0.5);
    SetUnit(multi.Value, 1.0);

    // By first parameter: the target's own text at the mapped value, and back by bisection.
    multi.ValueMode = MultiParameterByFirstParameter;
    SetUnit(multi[0].Value, 0.2);
    SetUnit(multi[0].MaxValue, 0.6);
    multi.Value.ValueText(text, multi.Value, YString());
    // By first parameter, value 1 maps through link 0's range 0.2 to 0.6 to 0.6, printed by the
    // test plug-in's own text.
    EXPECT_EQ(Text(text), "v=0.600");
    multi.SetValueFromText("400"); // the test plug-in reads 400 as 0.4
    // The plug-in reads 400 as 0.4; bisection finds the value whose mapping gives 0.4: 0.2 +
    // 0.5*0.4, so 0.5.
    EXPECT_NEAR(multi.Value.AsFloat.Value, 0.5, 1e-8);
    // A text no value reaches leaves the value.
    multi.SetValueFromText("900");
    // 0.9 lies outside 0.2 to 0.6, so no value reaches it.
    EXPECT_NEAR(multi.Value.AsFloat.Value, 0.5, 1e-8);

    // Banks by first parameter: between the neighbouring banks that hold the value.
    multi.Mode = MultiParameterBanks;
    const double banks[4] = {0.0, 0.2, 0.6, 0.9};
    std::copy(banks, banks + 4, multi[0].Banks);
    multi.SetValueFromText("400");
    // 0.4 lies half-way between bank 1 (0.2) and bank 2 (0.6), position 1.5, which is 1.5/3 of
    // four banks.
    EXPECT_NEAR(multi.Value.AsFloat.Value, 1.5 / 3.0, 1e-12);
    multi.ValueMode = MultiParameterPercents;
    multi.SetValueFromText("3");
    // In bank mode the percent text reads a bank number counted from 1: "3" is position 2, value
    // 2/3.
    EXPECT_NEAR(multi.Value.AsFloat.Value, 2.0 / 3.0, 1e-12);
}

TEST(YMultiParameter, ValueTextsInsideABlockNeverWaitForTheLinks)
{
    YModulationTestPlugin plugin({"A"});
    YMultiParameter multi;
    Bind(multi, plugin, {0});
    multi.ValueMode = MultiParameterByFirstParameter;
    SetUnit(multi[0].Value, 0.2);
    SetUnit(multi[0].MaxValue, 0.6);
    SetUnit(multi.Value, 0.5);
    // Another thread changes the links (it holds their lock) while a block asks for the texts.
    YLockHolder holder(MultiParameterLock);
    YString text;
    {
        YAudioPlugin::ProcessingGuard processing(plugin);
        multi.Value.ValueText(text, multi.Value, YString());
        // Inside the block the text falls back to the mode's own form instead of waiting for the
        // links: percent in normal mode, bank position in bank mode.
        EXPECT_EQ(Text(text), "50.0%");
        multi.Mode = MultiParameterBanks;
        multi.Value.ValueText(text, multi.Value, YString());
        EXPECT_EQ(Text(text), "2.50");
        multi.Mode = MultiParameterNormal;
    }
    holder.Release();
    // Once the lock is free the first target answers again.
    YAudioPlugin::ProcessingGuard processing(plugin);
    multi.Value.ValueText(text, multi.Value, YString());
    // With the lock free, value 0.5 maps to 0.2 + 0.5*0.4 = 0.4, printed by the target.
    EXPECT_EQ(Text(text), "v=0.400");
}

TEST(YMultiParameter, AnApplicationInsideABlockLeavesBusyLinksToTheNextStep)
{
    YModulationTestPlugin plugin({"A"});
    YMultiParameter multi;
    Bind(multi, plugin, {0});
    SetUnit(multi.Speed, 0.0);
    SetUnit(multi.Value, 0.25);
    multi.ApplyValue(false);
    ASSERT_DOUBLE_EQ(plugin.At(0).Value, 0.25);
    YLockHolder holder(MultiParameterLock);
    {
        YAudioPlugin::ProcessingGuard processing(plugin);
        SetUnit(multi.Value, 0.75);
        // The links are busy, so the application is deferred: the target keeps 0.25 and
        // ApplyPending is raised.
        multi.ApplyValue(false);
        EXPECT_DOUBLE_EQ(plugin.At(0).Value, 0.25);
        EXPECT_TRUE(multi.ApplyPending.load());
    }
    holder.Release();
    // The next step after the lock is released carries out the pending application and clears the
    // flag.
    multi.Step(32);
    EXPECT_DOUBLE_EQ(plugin.At(0).Value, 0.75);
    EXPECT_FALSE(multi.ApplyPending.load());
}

TEST(YMultiParameter, ResetRestoresValuesAndKeepsTheDefinitionsAndTheFirstLink)
{
    YModulationTestPlugin plugin({"A", "B", "C"});
    YMultiParameter multi;
    Bind(multi, plugin, {0, 1, 2});
    multi.Value.Name = "MultiParameter 1";
    multi.Mode = MultiParameterBanks;
    multi.ValueMode = MultiParameterByFirstParameter;
    multi.SetBankCount(9);
    multi.Name = "Named";
    SetUnit(multi.Value, 0.9);
    multi.Value.AsFloat.Default = 0.7;
    YMultiParameterParameter* first = &multi[0];
    {
        // Reset is called while holding MultiParameterLock.
        YLockGuard guard(MultiParameterLock);
        multi.Reset();
    }
    ASSERT_EQ(multi.GetCount(), 1);
    EXPECT_EQ(&multi[0], first);
    EXPECT_FALSE(multi[0].ParameterEnabled);
    // The first link's value text hooks point at LinkValueText with the multiparameter as data
    // again.
    EXPECT_EQ(multi[0].Value.ValueText, &YParameterToEditContainerBase::LinkValueText);
    EXPECT_EQ(multi[0].Value.ValueTextData, &multi);
    EXPECT_TRUE(multi.IsAtDefaults());
    EXPECT_EQ(multi.Mode, MultiParameterNormal);
    EXPECT_EQ(multi.GetBankCount(), 4);
    // The value returns to 0.5 even though the definition's Default was set to 0.7.
    EXPECT_DOUBLE_EQ(multi.Value.AsFloat.Value, 0.5);
    // The definitions keep what the plug-in gave them.
    EXPECT_EQ(Text(multi.Value.Name), "MultiParameter 1");
    EXPECT_DOUBLE_EQ(multi.Value.AsFloat.Max, 1.0);
    EXPECT_DOUBLE_EQ(multi.SwitchTime.AsFloat.Max, 60.0);
}

TEST(YMultiParameter, StoresOnlyWhatDiffersAndLoadsItBack)
{
    YModulationTestPlugin plugin({"Level", "Width", "Speed"});
    YMultiParameter multi;
    Bind(multi, plugin, {0, 2});
    multi.Name = "Drive";
    multi.GUISize = false;
    SetUnit(multi.Value, 0.7);
    SetUnit(multi[1].Range, 0.25);
    multi[1].ShapeEnabled = true;
    YXmlItem element("MultiParameter0");
    YXMLStoreContext store{true, &element};
    // Only settings that differ from the defaults are stored.
    multi.Store(store);
    // Normal mode: no bank count, no interpolation switch, no bank text.
    EXPECT_EQ(element.FindAttribute("BankCount"), nullptr);
    // Mode and value mode are stored as words, GUISize as 0; the untouched speed has no attribute.
    EXPECT_EQ(Text(element.GetAttributeWithDefault("Mode", "")), "Normal");
    EXPECT_EQ(Text(element.GetAttributeWithDefault("ValueMode", "")), "Percents");
    EXPECT_EQ(Text(element.GetAttributeWithDefault("GUISize", "")), "0");
    EXPECT_EQ(element.FindAttribute("Speed"), nullptr);
    int links = 0;
    for (int i = 0; i < element.GetSubItemCount(); ++i)
    {
        YXmlItem& link = *element.GetSubItemAt(i);
        ++links;
        EXPECT_EQ(link.FindAttribute("Interpolate"), nullptr);
        EXPECT_TRUE(link.GetValue().IsEmpty());
        // Every link gets a Shape child, not only the one with its shape enabled, while normal
        // mode writes no bank text and no interpolation attribute.
        EXPECT_NE(link.FindSubItem("Shape"), nullptr);
    }
    EXPECT_EQ(links, 2);

    YMultiParameter loaded;
    loaded.Owner = &plugin;
    YXMLStoreContext load{false, &element};
    loaded.Store(load);
    ASSERT_EQ(loaded.GetCount(), 2);
    // Targets are found again by name: the second link binds to index 2, "Speed".
    EXPECT_EQ(loaded[0].index, 0);
    EXPECT_EQ(loaded[1].index, 2);
    EXPECT_EQ(Text(loaded[1].ParameterName), "Speed");
    EXPECT_TRUE(loaded[1].ShapeEnabled);
    EXPECT_DOUBLE_EQ(loaded[1].Range.AsFloat.Value, 0.25);
    // ParameterRanges starts at the second link, so its entry 0 mirrors link 1's range.
    EXPECT_DOUBLE_EQ(loaded.ParameterRanges[0].AsFloat.Value, 0.25);
    EXPECT_DOUBLE_EQ(loaded.Value.AsFloat.Value, 0.7);
    EXPECT_EQ(Text(loaded.Name), "Drive");
    EXPECT_FALSE(loaded.GUISize);
    EXPECT_DOUBLE_EQ(loaded.Position, 1.0);
    YXmlItem again("MultiParameter0");
    YXMLStoreContext restore{true, &again};
    loaded.Store(restore);
    // Storing the loaded copy gives as many attributes as the first store, so nothing was added or
    // lost on the way.
    EXPECT_EQ(again.GetAttributeCount(), element.GetAttributeCount());
}

TEST(YMultiParameter, BankCountAndBankTextsLoadWithinRange)
{
    YModulationTestPlugin plugin({"A"});
    YXmlItem element("MultiParameter0");
    element.SetAttribute("Mode", "Banks");
    // A bank count of 1000 loads as MaxBankCount.
    element.SetAttribute("BankCount", "1000");
    YXmlItem* link = element.AddSubItem("Parameter");
    link->SetAttribute("ParameterName", "A");
    // 33 floats of 2.0: every bank the text holds is clamped to 1.
    float values[33];
    std::fill(values, values + 33, 2.0f);
    // The bank text is binary: 33 floats of 2.0, each clamped to 1 on load.
    link->SetBinaryValueFromMemory(values, int(sizeof(values)), false);
    YMultiParameter multi;
    multi.Owner = &plugin;
    YXMLStoreContext load{false, &element};
    multi.Store(load);
    EXPECT_EQ(multi.GetBankCount(), YMultiParameter::MaxBankCount);
    for (int i = 0; i < YMultiParameter::MaxBankCount; ++i)
        ASSERT_DOUBLE_EQ(multi[0].Banks[i], 1.0) << i;
    // Bank 32 lies beyond MaxBankCount and keeps its 0.5.
    EXPECT_DOUBLE_EQ(multi[0].Banks[32], 0.5); // beyond the used banks: untouched
    EXPECT_TRUE(multi[0].Interpolate);

    // Four banks from 8 bytes: banks 1 and 2 read, 3 and 4 zero; "FullRange" missing is Up and down.
    element.SetAttribute("BankCount", "4");
    link->SetAttribute("Interpolate", "0");
    const float two[2] = {0.25f, 0.75f};
    // Eight bytes hold two floats: banks 0 and 1 are read, banks 2 and 3 become 0.
    link->SetBinaryValueFromMemory(two, 8, false);
    YMultiParameter four;
    four.Owner = &plugin;
    four.Store(load);
    EXPECT_EQ(four.GetBankCount(), 4);
    EXPECT_DOUBLE_EQ(four[0].Banks[0], 0.25);
    EXPECT_DOUBLE_EQ(four[0].Banks[1], 0.75);
    EXPECT_DOUBLE_EQ(four[0].Banks[2], 0.0);
    EXPECT_DOUBLE_EQ(four[0].Banks[3], 0.0);
    EXPECT_FALSE(four[0].Interpolate);
    // Without a FullRange attribute the link gets RangeUpAndDown, unlike Bind's RangeInterval.
    EXPECT_EQ(four[0].FullRange, RangeUpAndDown);
    element.SetAttribute("BankCount", "-5");
    four.Store(load);
    // A negative count loads as MinBankCount.
    EXPECT_EQ(four.GetBankCount(), YMultiParameter::MinBankCount);

    // Stored back: the bank text holds exactly the used banks.
    YXmlItem stored("MultiParameter0");
    YXMLStoreContext store{true, &stored};
    four.SetBankCount(3);
    four.Store(store);
    EXPECT_EQ(Text(stored.GetAttributeWithDefault("BankCount", "")), "3");
    // Exactly three 4-byte floats at two text characters per byte: 24.
    EXPECT_EQ(stored.FindSubItem("Parameter")->GetValue().GetLength(), 3 * 4 * 2);
}

TEST(YMultiParameter, OlderSingleTargetLayoutAndPresetNames)
{
    YModulationTestPlugin plugin({"A", "B"});
    YXmlItem element("MultiParameter1");
    // The older layout names a single target on the element itself; it loads as one enabled link.
    element.SetAttribute("ParameterName", "B");
    element.SetAttribute("CurrentPresetID", "Folder~Warm");
    YMultiParameter multi;
    multi.Owner = &plugin;
    YXMLStoreContext load{false, &element};
    multi.Store(load);
    ASSERT_EQ(multi.GetCount(), 1);
    EXPECT_EQ(multi[0].index, 1);
    EXPECT_TRUE(multi[0].ParameterEnabled);
    // The preset name is the part of the ID after '~'.
    EXPECT_EQ(Text(multi.CurrentPreset.Name), "Warm");
    // An unknown target keeps its name and its settings but binds to nothing.
    element.SetAttribute("ParameterName", "Gone");
    multi.Store(load);
    // An unknown target binds to index -1 but keeps its name; applying the value then does
    // nothing.
    EXPECT_EQ(multi[0].index, -1);
    EXPECT_EQ(Text(multi[0].ParameterName), "Gone");
    multi.ApplyValue(false); // ignored, no crash
}

TEST(YMultiParameter, ListStoresMultiParametersWithTargetsOrChangesAndResetsMissingOnes)
{
    YModulationTestPlugin plugin({"A", "B"});
    YMultiParameter first, second, third;
    Bind(first, plugin, {0, 1});
    // The second multiparameter has no target and no changes, so it gets no element.
    second.Owner = third.Owner = &plugin;
    // The third has no target but a host moved its speed: it keeps that.
    YStoreValue(third.Speed.AsFloat.Value, 3.0);
    YStoreValue(third.ParameterRanges[1].AsFloat.Value, 0.25);
    YMultiParameter* list[3] = {&first, &second, &third};
    YXmlItem element("MultiParameters");
    // A leftover element for a multiparameter that is no longer stored must be removed by the
    // store.
    element.AddSubItem("MultiParameter1"); // left over from an earlier store
    YXMLStoreContext store{true, &element};
    YMultiParameter::StoreList(store, list, 3, "MultiParameter", 0);
    EXPECT_NE(element.FindSubItem("MultiParameter0"), nullptr);
    EXPECT_EQ(element.FindSubItem("MultiParameter1"), nullptr);
    ASSERT_NE(element.FindSubItem("MultiParameter2"), nullptr);
    // ParameterRanges entry 1 belongs to the third link and is stored as "Parameter3Range".
    EXPECT_EQ(Text(element.FindSubItem("MultiParameter2")->GetAttributeWithDefault("Parameter3Range", "")), "0.25");

    second.Name = "Kept?";
    // Name and link are set before loading to show that a missing element resets them.
    Bind(second, plugin, {1});
    YMultiParameter loadedThird;
    loadedThird.Owner = &plugin;
    YMultiParameter* loadList[3] = {&first, &second, &loadedThird};
    YXMLStoreContext load{false, &element};
    YMultiParameter::StoreList(load, loadList, 3, "MultiParameter", 0);
    EXPECT_EQ(first.GetCount(), 2);
    // No element for the second position: the load resets it to defaults, clearing its name and
    // targets.
    EXPECT_TRUE(second.Name.IsEmpty());
    EXPECT_FALSE(second.HasTargets());
    EXPECT_TRUE(second.IsAtDefaults());
    EXPECT_DOUBLE_EQ(loadedThird.Speed.AsFloat.Value, 3.0);
    EXPECT_DOUBLE_EQ(loadedThird.ParameterRanges[1].AsFloat.Value, 0.25);
    EXPECT_FALSE(loadedThird.HasTargets());
}

TEST(YMultiParameter, ValidationPromotesTheSecondTargetWhenTheFirstIsGone)
{
    YModulationTestPlugin plugin({"A", "B", "C"});
    YMultiParameter multi;
    Bind(multi, plugin, {0, 2});
    multi[1].Invert = true;
    multi[1].Banks[3] = 0.125;
    multi[1].Interpolate = false;
    // Renaming the first target makes its stored name unresolvable, so validation drops that link.
    plugin.Rename(0, "Renamed");
    {
        YLockGuard guard(MultiParameterLock);
        // Validation runs under MultiParameterLock.
        multi.ValidateTargets(plugin);
    }
    ASSERT_EQ(multi.GetCount(), 1);
    EXPECT_EQ(multi[0].index, 2);
    EXPECT_EQ(Text(multi[0].ParameterName), "C");
    // The promoted second link keeps its own invert, banks and interpolation settings.
    EXPECT_TRUE(multi[0].Invert);
    EXPECT_DOUBLE_EQ(multi[0].Banks[3], 0.125);
    EXPECT_FALSE(multi[0].Interpolate);
    EXPECT_EQ(multi.EditTable[0][0], &multi[0].Value);
}

TEST(YMultiParameter, LoadAsideSwapsUnderTheLocks)
{
    YModulationTestPlugin plugin({"A", "B"});
    YMultiParameter source, target;
    Bind(source, plugin, {0, 1});
    source.Name = "Moved";
    source.Mode = MultiParameterBanks;
    source.SetBankCount(6);
    SetUnit(source[1].MaxValue, 0.3);
    YXmlItem element("MultiParameter0");
    YXMLStoreContext store{true, &element};
    source.Store(store);

    target.Owner = &plugin;
    target.SampleRate = 1000.0;
    // The plug-in is busy (the test holds its processing lock): the swap waits for it, the load
    // itself not.
    std::optional<YAudioPlugin::ProcessingGuard> busy(std::in_place, plugin);
    std::atomic<bool> done{false};
    std::thread loader(
        [&]
        {
            target.LoadAside(element);
            done = true;
        });
    EXPECT_FALSE(done.load());
    // Until the swap the target keeps its single original link.
    EXPECT_EQ(target.GetCount(), 1);
    YMultiParameterParameter* first = &target[0];
    busy.reset();
    loader.join();
    EXPECT_TRUE(done.load());
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(Text(target.Name), "Moved");
    EXPECT_EQ(target.GetBankCount(), 6);
    EXPECT_DOUBLE_EQ(target[1].MaxValue.AsFloat.Value, 0.3);
    // ParameterMaxValues starts at the second link, so entry 0 mirrors link 1's maximum.
    EXPECT_DOUBLE_EQ(target.ParameterMaxValues[0].AsFloat.Value, 0.3);
    // The first link stays the same object: the host's adapters edit its definitions.
    EXPECT_EQ(&target[0], first);
    EXPECT_EQ(target[0].index, 0);
    EXPECT_EQ(target.EditTable[0][0], &target[0].Value);
}

TEST(YMultiParameter, StepsAllocateNothingAndSkipWhenTheLockIsTaken)
{
    YModulationTestPlugin plugin({"A", "B"});
    YMultiParameter multi;
    Bind(multi, plugin, {0, 1});
    SetUnit(multi.Speed, 1.0);
    multi.CurrentValue = 0.0;
    SetUnit(multi.Value, 1.0);
    {
        YAllocationCounter counter;
        for (int i = 0; i < 5; ++i)
            multi.Step(32);
        // Five steps of a moving glide must not allocate.
        EXPECT_EQ(counter.GetCount(), 0);
    }
    const double moved = multi.CurrentValue;
    EXPECT_GT(moved, 0.0);
    // Another thread holds the lock: the block skips the step instead of waiting.
    YLockHolder holder(MultiParameterLock);
    // With the lock held elsewhere the step returns without moving, rather than waiting.
    multi.Step(32);
    EXPECT_DOUBLE_EQ(multi.CurrentValue, moved);
    holder.Release();
}
}
