/*
 * Tests the tempo synchronisation of a modulator: how the sync object fills its four parameter
 * records, turns the chosen length and type into Sync.Length and a per-sample rate, takes a phase
 * from the host position, and stores or loads its settings in an XML element. SyncedModulator
 * binds the object to its records once, and each test edits the records and recomputes before
 * reading results. Further tests cover parsing of tempo-sync names and phase groups, where the
 * first modulator of a block sets a group's rate and phase and later ones adopt them until
 * AdvancePhaseGroups starts the next block.
 */
#include "plugin/interface/YPluginParameter.h"
#include "plugin/sync/YAudioPluginHostSync.h"
#include "plugin/sync/YProcessingValues.h"
#include "plugin/sync/YTempoSync.h"
#include "streams/xml/YXMLStoreContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A modulator's four records with the sync object bound to them.
struct SyncedModulator
{
    // The empty suffix leaves the ids as checked below, and ComputeLength fills Sync.Length from
    // the default length index 9, giving 4.
    SyncedModulator()
    {
        Sync.InitParameters(&Enabled, &Length, &Type, &Phase, "");
        Sync.ComputeLength();
    }
    // Writes both enum records and then recomputes, because the tests read Sync.Length directly
    // and it follows the records through ComputeLength.
    void Select(int length, int type)
    {
        Length.AsEnum.Value = length;
        Type.AsEnum.Value = type;
        Sync.ComputeLength();
    }

    YPluginParameter Enabled, Length, Type, Phase;
    YAudioPluginHostSync Sync;
};

} // namespace

TEST(YAudioPluginHostSync, InitParametersDescribesTheFourRecords)
{
    SyncedModulator m;
    EXPECT_EQ(m.Enabled.Type, YPluginParameter::TypeGroup);
    EXPECT_EQ(m.Enabled.Name, YString("Synchronization"));
    EXPECT_EQ(m.Enabled.Id, YString("sync"));
    EXPECT_EQ(m.Enabled.AsGroup.Enable, &m.Sync.Enabled);
    EXPECT_EQ(m.Enabled.Layout[1], 3);
    EXPECT_EQ(m.Length.Id, YString("synclength__"));
    EXPECT_EQ(m.Length.AsEnum.Count, 15);
    EXPECT_EQ(m.Length.AsEnum.Value, 9);
    EXPECT_EQ(m.Type.Id, YString("synctype"));
    EXPECT_EQ(m.Type.AsEnum.Count, 4);
    EXPECT_EQ(m.Phase.Id, YString("syncphase"));
    EXPECT_EQ(m.Phase.ValueText, &ValueTextDegrees);
    EXPECT_EQ(m.Phase.AsFloat.Value, 0.25);
    EXPECT_EQ(m.Sync.Length, 4) << "\"1 / 4\": four cycles per whole note";

    YPluginParameter a, b, c, d;
    YAudioPluginHostSync other;
    other.InitParameters(&a, &b, &c, &d, "2");
    EXPECT_EQ(b.Id, YString("synclength__2"));
    EXPECT_EQ(d.Help, YString("<name>Phase</name> defines phase offset of the to-host synchronization."));
}

TEST(YAudioPluginHostSync, QuarterNotesAt120BpmAnd48kHz)
{
    SyncedModulator m;
    m.Sync.Enabled = true;
    double phase = -1, rate = -1;
    // At 120 bpm and 48000 Hz one beat lasts 48000 / 2 = 24000 samples, which gives the expected
    // rate of one cycle per 24000 samples. At position 0 the phase equals the default offset 0.25.
    m.Sync.ComputePhase(120, 0, phase, rate, 48000);
    EXPECT_DOUBLE_EQ(rate, 1.0 / 24000);
    EXPECT_DOUBLE_EQ(phase, 0.25);
}

TEST(YAudioPluginHostSync, TypesMultiplyTheRate)
{
    struct Case
    {
        int Type;
        double Factor;
    };
    for (const Case& c : {Case{0, 1.0}, Case{1, 1.5}, Case{2, 4.0 / 3}, Case{3, 1.25}})
    {
        SyncedModulator m;
        m.Sync.Enabled = true;
        m.Select(9, c.Type);
        double phase = 0, rate = 0;
        m.Sync.ComputePhase(120, 0, phase, rate, 48000);
        EXPECT_DOUBLE_EQ(rate, c.Factor / 24000) << YAudioPluginHostSync::TypeNames[c.Type];
    }
}

TEST(YAudioPluginHostSync, LengthsCountWholeNotesPerCycle)
{
    SyncedModulator m;
    for (int index = 0; index < 15; index++)
    {
        m.Select(index, 0);
        // Index 7 gives 1 and each step doubles or halves the value: index 9 gives 4, index 0
        // gives 1/128 and index 14 gives 128.
        EXPECT_DOUBLE_EQ(m.Sync.Length, std::exp2(index - 7)) << YAudioPluginHostSync::LengthNames[index];
    }
}

TEST(YAudioPluginHostSync, PhaseFollowsThePosition)
{
    SyncedModulator m;
    m.Sync.Enabled = true;
    m.Select(7, 0); // "1"
    double phase = 0, rate = 0;
    // With Sync.Length 1 and position 2, the expected 0.75 is 2 × 1 / 4 plus the default phase
    // 0.25.
    m.Sync.ComputePhase(100, 2, phase, rate, 44100);
    EXPECT_DOUBLE_EQ(phase, 0.75);
}

TEST(YAudioPluginHostSync, NothingChangesWhenDisabledOrWithoutTempo)
{
    SyncedModulator m;
    double phase = 0.5, rate = 0.001;
    m.Sync.ComputePhase(120, 4, phase, rate, 48000);
    EXPECT_EQ(phase, 0.5);
    EXPECT_EQ(rate, 0.001);
    m.Sync.Enabled = true;
    m.Sync.ComputePhase(-1, 4, phase, rate, 48000);
    EXPECT_EQ(phase, 0.5);
    EXPECT_EQ(rate, 0.001);
    m.Sync.ComputePhase(120, -1, phase, rate, 48000);
    EXPECT_EQ(phase, 0.5) << "no position: the rate alone is set";
    EXPECT_DOUBLE_EQ(rate, 1.0 / 24000);
}

TEST(YAudioPluginHostSync, EverySettingRoundTripsThroughTheElement)
{
    for (int length = 0; length < 15; length++)
    {
        for (int type = 0; type < 4; type++)
        {
            SyncedModulator source;
            // Enabled alternates, and the target starts with the opposite value, so loading has to
            // write it instead of leaving the old one.
            source.Sync.Enabled = (length + type) % 2 == 0;
            source.Select(length, type);
            // The phases 0 to 0.375 include 0.25, the default that storing leaves out, so the
            // round trip also covers reading a default back.
            source.Phase.AsFloat.Value = type * 0.125;
            YXmlItem element("LFO");
            YXMLStoreContext storing{true, &element};
            source.Sync.StoreOrLoad(storing);
            // Length is stored as the index minus 7, so index 7 ("1") is written as 0 and index 9
            // as 2.
            EXPECT_EQ(element.GetAttributeWithDefault("Length", ""), YString::FromInteger(length - 7));

            SyncedModulator target;
            target.Sync.Enabled = !source.Sync.Enabled;
            YXMLStoreContext loading{false, &element};
            target.Sync.StoreOrLoad(loading);
            EXPECT_EQ(target.Sync.Enabled, source.Sync.Enabled);
            EXPECT_EQ(target.Length.AsEnum.Value, length);
            EXPECT_EQ(target.Type.AsEnum.Value, type);
            EXPECT_DOUBLE_EQ(target.Phase.AsFloat.Value, type * 0.125);
            EXPECT_DOUBLE_EQ(target.Sync.Length, source.Sync.Length);
        }
    }
}

TEST(YAudioPluginHostSync, DefaultsAreLeftOutAndReadBack)
{
    SyncedModulator m;
    m.Select(9, 0);
    YXmlItem element("LFO");
    // Stale attributes holding the defaults are set first, so storing has to remove them and not
    // only skip writing them.
    element.SetAttribute("Enabled", "1");
    element.SetAttribute("Type", "2");
    element.SetAttribute("Phase", "0.5");
    YXMLStoreContext storing{true, &element};
    m.Sync.StoreOrLoad(storing);
    EXPECT_TRUE(element.FindAttribute("Enabled") == nullptr);
    EXPECT_TRUE(element.FindAttribute("Type") == nullptr);
    EXPECT_TRUE(element.FindAttribute("Phase") == nullptr);
    EXPECT_EQ(element.GetAttributeWithDefault("Length", ""), YString("2"));

    YXmlItem empty("LFO");
    // The context keeps a pointer to empty, so the second load through the same context sees the
    // attributes set on it later.
    YXMLStoreContext loading{false, &empty};
    m.Phase.AsFloat.Value = 0.9;
    m.Sync.StoreOrLoad(loading);
    EXPECT_EQ(m.Length.AsEnum.Value, 7) << "no \"Length\" selects \"1\", not the constructor's \"1 / 4\"";
    EXPECT_EQ(m.Phase.AsFloat.Value, 0.25);
    EXPECT_EQ(m.Sync.Length, 1);

    // A stored 40 means index 47, beyond the last index 14, and a type of -3 falls below 0.
    empty.SetAttribute("Length", "40");
    empty.SetAttribute("Type", "-3");
    m.Sync.StoreOrLoad(loading);
    EXPECT_EQ(m.Length.AsEnum.Value, 14) << "out-of-range lengths are clamped";
    EXPECT_EQ(m.Type.AsEnum.Value, 0);
}

TEST(YTempoSync, EveryNameParsesToItsIndex)
{
    for (int i = 0; i < YTempoSync::Count; i++)
        EXPECT_EQ(YTempoSync::ParseTempoSync(YTempoSync::Names[i]), i) << YTempoSync::Names[i];
    EXPECT_EQ(YTempoSync::ParseTempoSync("1/4 t"), 16);
    EXPECT_EQ(YTempoSync::ParseTempoSync(""), 0);
    EXPECT_EQ(YTempoSync::ParseTempoSync("1/3"), 0);
}

TEST(YProcessingValues, FirstModulatorSetsTheGroupOthersAdopt)
{
    YProcessingValues values;
    double phaseA = 0.2, rateA = 0.001;
    // The first call of a block holds group 1 with its rate and sets NextPhase to 0.2 + 0.001 ×
    // 100 = 0.3.
    values.SyncPhaseGroup(1, phaseA, rateA, 100);
    const YPhaseGroup& group = values.PhaseGroups[1];
    EXPECT_TRUE(group.Held);
    EXPECT_EQ(group.Rate, 0.001);
    EXPECT_DOUBLE_EQ(group.NextPhase, 0.3);

    double phaseB = 0.7, rateB = 0.005;
    // The group is held, so this modulator gets the group's rate 0.001 and phase 0.2 in place of
    // its own.
    values.SyncPhaseGroup(1, phaseB, rateB, 100);
    EXPECT_EQ(rateB, 0.001) << "held: the second modulator adopts the rate";
    EXPECT_EQ(phaseB, 0.2);

    values.AdvancePhaseGroups();
    EXPECT_DOUBLE_EQ(group.BasePhase, 0.3);
    EXPECT_EQ(group.Calls, 0);
    double phaseC = 0.4, rateC = 0.001;
    values.SyncPhaseGroup(1, phaseC, rateC, 100);
    EXPECT_EQ(phaseC, 0.4) << "the first call of a block with the same rate keeps its phase";
    EXPECT_DOUBLE_EQ(group.BasePhase, 0.4);

    values.AdvancePhaseGroups();
    double phaseD = 0.9, rateD = 0.002;
    // The new rate 0.002 replaces the group's. NextPhase is 0.9 + 0.002 × 100 = 1.1, kept as 0.1.
    values.SyncPhaseGroup(1, phaseD, rateD, 100);
    EXPECT_EQ(group.Rate, 0.002) << "a new rate in a new block takes the group";
    EXPECT_NEAR(group.NextPhase, 0.1, 1e-12) << "whole cycles dropped";
}

TEST(YProcessingValues, NextPhaseDropsWholeCycles)
{
    YProcessingValues values;
    double phase = 0.9, rate = 0.01;
    // 0.9 + 0.01 × 50 = 1.4, of which the fraction 0.4 is kept.
    values.SyncPhaseGroup(0, phase, rate, 50);
    EXPECT_NEAR(values.PhaseGroups[0].NextPhase, 0.4, 1e-12);
    double outside = 0, any = 0;
    values.SyncPhaseGroup(7, outside, any, 10); // no such group: nothing happens
}
