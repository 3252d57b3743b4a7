// The modulator: its reset, its stored form, its host parameters, one sub-block's evaluation
// (phase, phase-sync groups, targets), the MIDI envelope's note counting and target learning.
#include "dsp/midi/YMIDINoteEvent.h"
#include "modulation/lfo/YModulatorSet.h"
#include "plugin/interface/YPluginContext.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"
#include "tests/modulation/YModulationTestPlugin.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/modulation/YLinkLockProbe.h"
#include "tests/support/YLockHolder.h"

#include "foundation/text/YUnitTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <memory>
#include <vector>
#include <set>
#include <string>

namespace
{
// Gathers an element's attribute names into a sorted set, so tests compare which attributes were
// written regardless of their order.
std::set<std::string> AttributeNames(const YXmlItem& element)
{
    std::set<std::string> names;
    for (const YAttribute* attribute : element.GetAttributes())
        names.insert(attribute->Name.ToStdString());
    return names;
}

std::vector<float> Sine(double hertz, double rate, int frames)
{
    // A half-amplitude sine that starts at phase zero.
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = float(0.5 * std::sin(2 * 3.141592653589793 * hertz * i / rate));
    return samples;
}

// A block of the given length with its other fields at their defaults; tests set Inputs and
// MainChannels where they need audio. With no context there are no phase-sync group records to
// share.
YLFO::Block MakeBlock(int frames, YPluginContext* context = nullptr)
{
    YLFO::Block block;
    block.Frames = frames;
    block.Context = context;
    return block;
}

TEST(YLFO, ANewModulatorIsOffWithOneInactiveLink)
{
    // A plug-in with two target parameters, at indices 0 and 1.
    YModulationTestPlugin plugin({"Level", "Width"});
    YLFO lfo;
    lfo.Owner = &plugin;
    EXPECT_FALSE(lfo.Enabled.AsSwitch.Value);
    EXPECT_EQ(lfo.Mode, LFOModeNormal);
    EXPECT_DOUBLE_EQ(lfo.Frequency.AsFloat.Value, 0.1);
    ASSERT_EQ(lfo.GetCount(), 1);
    EXPECT_FALSE(lfo[0].ParameterEnabled);
    // Even when prepared and evaluated, a modulator that is off and whose only link is inactive
    // writes to neither target.
    lfo.InitProcessing(48000);
    lfo.Evaluate(MakeBlock(32));
    EXPECT_EQ(plugin.At(0).Writes + plugin.At(1).Writes, 0);
}

TEST(YLFO, InitSettingsKeepsOneInactiveLinkAndTheWave)
{
    YModulationTestPlugin plugin({"Level", "Width", "Pan"});
    YLFO lfo;
    lfo.Owner = &plugin;
    // Three links, the first enabled, plus a changed wave, mode and follower mode. The reset must
    // bring the links back to one inactive link and the modes to their defaults, while
    // ShapePosition stays at 9.
    lfo[0].SetParameter(1, plugin);
    lfo[0].ParameterEnabled = true;
    lfo.AddParameter().SetParameter(2, plugin);
    lfo.AddParameter().SetParameter(0, plugin);
    lfo.Signal.ShapePosition = 9;
    lfo.Mode = LFOModeRandom;
    lfo.Follower.FollowerMode = FollowerLinear;
    lfo.InitSettings();
    ASSERT_EQ(lfo.GetCount(), 1);
    EXPECT_FALSE(lfo[0].ParameterEnabled);
    EXPECT_EQ(lfo.Mode, LFOModeNormal);
    EXPECT_EQ(lfo.Follower.FollowerMode, FollowerLogarithmic);
    EXPECT_DOUBLE_EQ(lfo.Signal.ShapePosition, 9);
}

// The storage of a text: a reset that rebuilt the definition would replace it.
const void* TextStorage(const YString& text)
{
    return text.IsLiteral() ? static_cast<const void*>(text.GetLiteral()) : text.GetUnits();
}

TEST(YLFO, InitSettingsPutsTheDefaultValuesBackAndKeepsTheDefinitions)
{
    YLFO lfo;
    // Float, integer and switch definitions of the modulator and of its sources.
    YPluginParameter* definitions[] = {
        &lfo.Frequency,       &lfo.SideChain,         &lfo.RandomSpeed,          &lfo.RandomIntervalSize,
        &lfo.Follower.Attack, &lfo.Follower.LevelMin, &lfo.Envelope.ThresholdOn, &lfo.Pitch.ShiftOctaves,
        &lfo.Pitch.ShiftCents};
    // What each definition must still have after the reset: the storage of its name and format
    // texts, its float range and its curve.
    struct Kept
    {
        const void* Name;
        const void* Format;
        double Min, Max;
        int32_t Curve;
    };
    std::vector<Kept> kept;
    // Every view of the value is pushed to its maximum and the switch is flipped, so whatever the
    // definition's type, the reset has to put its value back.
    for (YPluginParameter* d : definitions)
    {
        kept.push_back({TextStorage(d->Name), TextStorage(d->Format), d->AsFloat.Min, d->AsFloat.Max, d->Curve});
        d->AsFloat.Value = d->AsFloat.Max;
        d->AppliedValue = d->AsFloat.Max;
        d->AsInt.Value = d->AsInt.Max;
        d->AsSwitch.Value = !d->AsSwitch.Default;
    }
    // Both the switch and its applied copy are on, and InitSettings must turn both off.
    lfo.Enabled.AsSwitch.Value = true;
    lfo.EnabledApplied = true;
    lfo.InitSettings();
    EXPECT_FALSE(lfo.Enabled.AsSwitch.Value);
    EXPECT_FALSE(lfo.EnabledApplied);
    for (size_t i = 0; i < std::size(definitions); ++i)
    {
        const YPluginParameter& d = *definitions[i];
        SCOPED_TRACE(d.Name.ToStdString());
        // Only the view that matches the definition's type is checked against its default; any
        // other type fails the test.
        switch (d.Type)
        {
            case YPluginParameter::TypeFloat:
                EXPECT_EQ(d.AsFloat.Value, d.AsFloat.Default);
                EXPECT_EQ(d.AppliedValue, d.AsFloat.Default);
                break;
            case YPluginParameter::TypeInt: EXPECT_EQ(d.AsInt.Value, d.AsInt.Default); break;
            case YPluginParameter::TypeSwitch: EXPECT_EQ(d.AsSwitch.Value, d.AsSwitch.Default); break;
            default: ADD_FAILURE() << "unexpected kind " << d.Type;
        }
        // Equal addresses show the texts were kept, not rebuilt; the range and curve must also be
        // unchanged.
        EXPECT_EQ(TextStorage(d.Name), kept[i].Name);
        EXPECT_EQ(TextStorage(d.Format), kept[i].Format);
        EXPECT_EQ(d.AsFloat.Min, kept[i].Min);
        EXPECT_EQ(d.AsFloat.Max, kept[i].Max);
        EXPECT_EQ(d.Curve, kept[i].Curve);
    }
    // The defaults the constructors gave.
    EXPECT_DOUBLE_EQ(lfo.Frequency.AsFloat.Value, 0.1);
    EXPECT_EQ(lfo.Frequency.Curve, YPluginParameter::CurveFourthPower);
    EXPECT_EQ(lfo.Frequency.Name, YString("Frequency"));
    EXPECT_EQ(lfo.Pitch.ShiftOctaves.Format, YString("{0;+}"));
    EXPECT_DOUBLE_EQ(lfo.Follower.LevelMin.AsFloat.Value, -50);
}

TEST(YLFO, ALinkValueTextOnTheProcessingThreadDoesNotWaitForTheLinkList)
{
    YModulationTestPlugin plugin({"Level", "Width"});
    YLFO lfo;
    lfo.Owner = &plugin;
    lfo[0].SetParameter(1, plugin);
    // The link's Value parameter, whose text names the target's value. With no lock held it asks
    // the target for the name of 0.25.
    YPluginParameter& value = lfo[0].Value;
    value.AsFloat.Value = 0.25;
    YString text;
    value.ValueText(text, value, YString());
    EXPECT_EQ(text, plugin.At(1).GetParameterValueNameFrom01(0, 0.25));

    // The holder keeps LFOLock busy for the calls inside the block that follows.
    YLockHolder holder(LFOLock());
    {
        // With the processing lock held the busy list is not waited for: a plain percentage.
        YAudioPlugin::ProcessingGuard processing(plugin);
        value.ValueText(text, value, YString());
        EXPECT_EQ(text, FormatPercents(0.25));
    }
    // Once the lock is free again, the text comes from the target once more.
    holder.Release();
    value.ValueText(text, value, YString());
    EXPECT_EQ(text, plugin.At(1).GetParameterValueNameFrom01(0, 0.25));
}

TEST(YLFO, AResetModulatorWithOneTargetStoresOnlyWhatDiffersFromTheOmissionDefaults)
{
    YModulationTestPlugin plugin({"Level", "Width"});
    YLFO lfo;
    lfo.Owner = &plugin;
    lfo[0].SetParameter(1, plugin);
    lfo[0].ParameterEnabled = true;
    // The element starts empty and is stored with the full flag, so every attribute found was
    // written by this call.
    YXmlItem element("LFO0");
    YXMLStoreContext context{true, &element};
    lfo.Store(context, true);

    // Only Mode remains on the modulator itself, and each source sub-item carries only the
    // attributes asserted here. A setting that differs from its omission default would show up as
    // an extra name.
    EXPECT_EQ(AttributeNames(element), (std::set<std::string>{"Mode"}));
    EXPECT_EQ(element.FindAttribute("Mode")->Value, YString("Normal"));
    const YXmlItem* follower = element.FindSubItem("Envelope");
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(AttributeNames(*follower), (std::set<std::string>{"FollowerMode", "Project"}));
    EXPECT_EQ(follower->FindAttribute("FollowerMode")->Value, YString("Logarithmic"));
    EXPECT_EQ(follower->FindAttribute("Project")->Value, YString("0"));
    const YXmlItem* audio = element.FindSubItem("AudioEnvelope");
    EXPECT_EQ(AttributeNames(*audio), (std::set<std::string>{"Project", "Threshold"}));
    EXPECT_EQ(audio->FindAttribute("Threshold")->Value, YString("Audio"));
    const YXmlItem* random = element.FindSubItem("Random");
    EXPECT_EQ(AttributeNames(*random), (std::set<std::string>{"Mode", "Project"}));
    EXPECT_EQ(random->FindAttribute("Mode")->Value, YString("Smooth"));
    const YXmlItem* pitch = element.FindSubItem("Pitch");
    EXPECT_EQ(AttributeNames(*pitch),
              (std::set<std::string>{"MaxFrequencyRec", "Speed", "Stabilization", "Threshold"}));
    const YXmlItem* envelope = element.FindSubItem("MIDIEnvelope");
    EXPECT_EQ(envelope->FindAttribute("ActionOn")->Value, YString("Start single"));
    EXPECT_EQ(envelope->FindAttribute("ActionOff")->Value, YString("Stop single"));
    // Exactly one Parameter child, for the one enabled link, naming its target by the plug-in's
    // parameter ID.
    int parameters = 0;
    for (const YXmlItem* child : element.GetSubItems())
        if (child->GetName() == YString("Parameter"))
        {
            ++parameters;
            EXPECT_EQ(child->FindAttribute("ParameterName")->Value, plugin.GetParameterID(1));
            EXPECT_EQ(child->FindAttribute("FullRange")->Value, YString("4"));
        }
    EXPECT_EQ(parameters, 1);
}

TEST(YLFO, StoreAndLoadRoundTrip)
{
    YModulationTestPlugin plugin({"Level", "Width", "Pan"});
    YLFO source;
    source.Owner = &plugin;
    source[0].SetParameter(1, plugin);
    source[0].ParameterEnabled = true;
    source[0].Invert = true;
    // A second link with its own range and range kind, so the load must rebuild two links in
    // order.
    YLFOParameter& second = source.AddParameter();
    second.SetParameter(2, plugin);
    second.Range.AsFloat.Value = 0.25;
    second.FullRange = RangeUpOnly;
    // The switch is set through YStoreValue, and the full load must bring back both it and its
    // applied copy.
    YStoreValue(source.Enabled.AsSwitch.Value, true);
    source.Frequency.AsFloat.Value = 2.5;
    source.Mode = LFOModePitch;
    source.PhaseSyncGroup = 3;
    source.Follower.LevelMin.AsFloat.Value = -40;
    source.Envelope.ActionOn = EnvelopeStartForced;
    source.RandomMode = RandomSteps;
    source.Pitch.ShiftOctaves.AsInt.Value = -2;
    YXmlItem element("LFO0");
    YXMLStoreContext storing{true, &element};
    source.Store(storing, true);

    YLFO copy;
    copy.Owner = &plugin;
    YXMLStoreContext loading{false, &element};
    // Loading uses the same Store call, with a context whose first field is false.
    copy.Store(loading, true);
    EXPECT_TRUE(copy.Enabled.AsSwitch.Value);
    EXPECT_TRUE(copy.EnabledApplied);
    EXPECT_DOUBLE_EQ(copy.Frequency.AsFloat.Value, 2.5);
    EXPECT_EQ(copy.Mode, LFOModePitch);
    EXPECT_EQ(copy.PhaseSyncGroup, 3);
    EXPECT_DOUBLE_EQ(copy.Follower.LevelMin.AsFloat.Value, -40);
    EXPECT_EQ(copy.Envelope.ActionOn, EnvelopeStartForced);
    EXPECT_EQ(copy.RandomMode, RandomSteps);
    EXPECT_EQ(copy.Pitch.ShiftOctaves.AsInt.Value, -2);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy[0].index, 1);
    EXPECT_TRUE(copy[0].Invert);
    EXPECT_EQ(copy[1].index, 2);
    EXPECT_EQ(copy[1].FullRange, RangeUpOnly);
    EXPECT_DOUBLE_EQ(copy[1].Range.AsFloat.Value, 0.25);
    // A loaded link gets LinkValueText as its text callback.
    EXPECT_EQ(copy[1].Value.ValueText, &YParameterToEditContainerBase::LinkValueText);

    // A preset of one modulator (no full flag) keeps the targets and the switch.
    YLFO preset;
    preset.Owner = &plugin;
    preset[0].SetParameter(2, plugin);
    preset[0].ParameterEnabled = true;
    YXMLStoreContext partial{false, &element};
    // Without the full flag the stored switch stays off, and the link the preset already had, to
    // parameter 2, is kept. The mode is still taken from the element.
    preset.Store(partial, false);
    EXPECT_FALSE(preset.Enabled.AsSwitch.Value);
    EXPECT_EQ(preset[0].index, 2);
    EXPECT_EQ(preset.Mode, LFOModePitch);
}

TEST(YLFO, OlderFormsAndOmissionDefaultsOnLoading)
{
    YModulationTestPlugin plugin({"Level", "Width"});
    YXmlItem element("LFO0");
    // An element in the older form: the target and its value sit on the modulator itself, with an
    // enabled Envelope sub-item and an empty Pitch.
    element.SetAttribute("ParameterName", plugin.GetParameterID(1));
    element.SetAttribute("Value", "0.2");
    element.GetOrAddSubItem("Envelope")->SetAttribute("Enabled", "1");
    element.GetOrAddSubItem("Pitch");
    element.SetAttribute("SideChain", "1");
    YLFO lfo;
    lfo.Owner = &plugin;
    YXMLStoreContext loading{false, &element};
    lfo.Store(loading, true);
    // The Envelope sub-item's Enabled switch becomes Envelope mode, and the old root attributes
    // become the single link, with the up-and-down range.
    EXPECT_EQ(lfo.Mode, LFOModeEnvelope);
    // An empty Pitch item leaves Speed at its omission default of 1.0.
    EXPECT_DOUBLE_EQ(lfo.Pitch.Speed.AsFloat.Value, 1.0);
    EXPECT_TRUE(lfo.Follower.Project);
    EXPECT_EQ(lfo.Follower.FollowerMode, FollowerLinear);
    ASSERT_EQ(lfo.GetCount(), 1);
    EXPECT_EQ(lfo[0].index, 1);
    EXPECT_DOUBLE_EQ(lfo[0].Value.AsFloat.Value, 0.2);
    EXPECT_EQ(lfo[0].FullRange, RangeUpAndDown);
    // No side-chain inputs: the stored switch is ignored.
    EXPECT_FALSE(lfo.SideChain.AsSwitch.Value);
}

TEST(YModulatorSet, ListOmitsModulatorsWithoutTargetsAndResetsThemOnLoading)
{
    YModulationTestPlugin plugin({"Level", "Width"});
    YModulatorSet set;
    set.Attach(plugin);
    // The second modulator has an enabled target. The first has only a changed mode, which does
    // not count as a target.
    set[1][0].SetParameter(1, plugin);
    set[1][0].ParameterEnabled = true;
    set[0].Mode = LFOModeRandom;
    set.Enabled = false;
    YXmlItem settings("settings");
    set.StoreLFO(settings, true);
    const YXmlItem* lfos = settings.FindSubItem("LFOs");
    ASSERT_NE(lfos, nullptr);
    // There is no LFO0 element, because a modulator without targets is left out of the list; the
    // set's switch is written on the list as 0.
    EXPECT_EQ(lfos->FindSubItem("LFO0"), nullptr);
    EXPECT_NE(lfos->FindSubItem("LFO1"), nullptr);
    EXPECT_EQ(lfos->FindAttribute("Enabled")->Value, YString("0"));

    YModulatorSet other;
    other.Attach(plugin);
    other[0].Mode = LFOModePitch;
    // On loading into another set, the missing LFO0 is reset, losing its Pitch mode, while LFO1
    // brings back its link to parameter 1.
    other.StoreLFO(settings, false);
    EXPECT_EQ(other[0].Mode, LFOModeNormal);
    EXPECT_EQ(other[0].GetCount(), 1);
    EXPECT_FALSE(other[0][0].ParameterEnabled);
    EXPECT_EQ(other[1][0].index, 1);
    EXPECT_FALSE(other.Enabled);
}

TEST(YModulatorSet, RegistersOneHundredFortyHostParametersPerModulator)
{
    YModulationTestPlugin plugin({});
    YModulatorSet set;
    set.Attach(plugin);
    // With no parameters of its own, the plug-in's table holds only the modulators' parameters:
    // 140 each, with IDs starting "LFO 1 - " or "LFO 2 - ".
    set.RegisterLFOAutomation(plugin);
    plugin.BuildParameterTable();
    EXPECT_EQ(plugin.GetAutomationAdapters().GetCount(), 2 * YModulatorSet::AdaptersPerModulator);
    EXPECT_EQ(plugin.GetParameterCount(), 280);
    EXPECT_EQ(plugin.GetParameterID(0), YString("LFO 1 - Enabled"));
    int first = 0, second = 0;
    for (int i = 0; i < plugin.GetParameterCount(); ++i)
    {
        const YString id = plugin.GetParameterID(i);
        if (id.Find("LFO 1 - ") == 0)
            ++first;
        else if (id.Find("LFO 2 - ") == 0)
            ++second;
    }
    EXPECT_EQ(first, 140);
    EXPECT_EQ(second, 140);
    // Sample IDs from the frequency, a link range, the follower's shapes and the step sequencer,
    // so a renamed or dropped parameter breaks the counts or these lookups.
    EXPECT_GE(plugin.FindParameterIndexByExactID("LFO 2 - Frequency"), 0);
    EXPECT_GE(plugin.FindParameterIndexByExactID("LFO 1 - Parameter 3 Range"), 0);
    EXPECT_GE(plugin.FindParameterIndexByExactID("LFO 1 - Envelope - Attack shape"), 0);
    EXPECT_GE(plugin.FindParameterIndexByExactID("LFO 2 - Shape - Step sequencer - Value 32"), 0);

    // The host switches a modulator on and off: its targets are backed up and restored.
    YModulationTestAdapter& width = plugin.Add("Width");
    width.Value = 0.3;
    set[0][0].SetParameter(plugin.FindParameterIndexByExactID("Width"), plugin);
    set[0][0].ParameterEnabled = true;
    const int enabled = plugin.FindParameterIndexByExactID("LFO 1 - Enabled");
    // The host turns LFO 1 on. The switch is applied, and the target's value at that moment, 0.3,
    // becomes the backup.
    plugin.SetParameter(enabled, false, 1.0);
    EXPECT_TRUE(set[0].EnabledApplied);
    EXPECT_DOUBLE_EQ(set[0][0].ValueBackup, 0.3);
    width.Value = 0.9;
    // Turning it off writes the backup back over the 0.9 the target was given in between.
    plugin.SetParameter(enabled, false, 0.0);
    EXPECT_DOUBLE_EQ(width.Value, 0.3);
    EXPECT_FALSE(set[0].EnabledApplied);
}

TEST(YLFO, AChangedFollowerSettingRePreparesBothModulators)
{
    YModulationTestPlugin plugin({"Level"});
    YModulatorSet set;
    set.Attach(plugin);
    set.InitProcessing(48000, 512);
    // Both modulators have run for a while.
    const auto run = [&set]
    {
        for (int m = 0; m < 2; ++m)
        {
            // These values stand in for a modulator having run; a re-preparation puts them back to
            // zero.
            set[m].RandomClock = 1.5;
            set[m].PitchOutput = 0.25;
        }
    };
    YLFOFollower& follower = set[1].Follower;
    YPluginParameter* settings[] = {&follower.Attack, &follower.LevelMin, &follower.BandPassQ, &follower.LFOAmount};
    for (YPluginParameter* setting : settings)
    {
        SCOPED_TRACE(testing::Message() << setting->Name);
        run();
        set.ApplyPendingChanges(); // nothing moved: nothing is reset
        EXPECT_EQ(set[0].RandomClock, 1.5);
        // Halving and adding 0.01 always moves the value, even from zero. The change is in the
        // second modulator's follower, yet both modulators must be reset.
        YStoreValue(setting->AsFloat.Value, YLoadValue(setting->AsFloat.Value) * 0.5 + 0.01);
        set.ApplyPendingChanges();
        for (int m = 0; m < 2; ++m)
        {
            EXPECT_EQ(set[m].RandomClock, 0.0);
            EXPECT_EQ(set[m].PitchOutput, 0.0);
        }
    }
}

// The set attached to the plug-in at 48 kHz, its first modulator on at a rate, writing "Width".
YLFO& FirstOnWidth(YModulatorSet& set, YModulationTestPlugin& plugin, double hertz)
{
    set.Attach(plugin);
    set.InitProcessing(48000, 512);
    YLFO& lfo = set[0];
    YStoreValue(lfo.Enabled.AsSwitch.Value, true);
    lfo.Frequency.AsFloat.Value = hertz;
    // Index 1 is "Width" in the plug-ins these tests make.
    lfo[0].SetParameter(1, plugin);
    lfo[0].ParameterEnabled = true;
    return lfo;
}

TEST(YLFO, ASineAdvancesItsPhaseBySubBlock)
{
    YModulationTestPlugin plugin({"Level", "Width"});
    YModulatorSet set;
    YLFO& lfo = FirstOnWidth(set, plugin, 1.0);
    // The link maps the wave's -1..1 onto the target's 0..1.
    lfo[0].Value.AsFloat.Value = 0.0;
    lfo[0].MaxValue.AsFloat.Value = 1.0;
    // The wave is computed before evaluating, so ReadWave below reads the same wave the modulator
    // evaluates.
    lfo.Signal.Compute();
    for (bool grouped : {false, true})
    {
        YPluginContext context;
        // The same run with the modulator alone and in group 2. A fresh context in each round
        // starts the group records empty.
        lfo.PhaseSyncGroup = grouped ? 2 : 0;
        lfo.Phase = 0;
        for (int call = 1; call <= 100; ++call)
        {
            set.Evaluate(MakeBlock(32, &context));
            // The phase advances by rate × frames / sample rate. At 1 Hz, 32 frames at 48 kHz add
            // 1/1500, so after 100 calls the phase is 1/15.
            EXPECT_NEAR(lfo.Phase, call * 32.0 / 48000.0, 1e-12) << "grouped " << grouped;
        }
        // The target follows the wave read at the phase before the step.
        const double x = lfo.ReadWave(99 * 32.0 / 48000.0);
        EXPECT_NEAR(plugin.At(1).Value, (x + 1) / 2, 1e-9);
    }
}

TEST(YLFO, PhaseSyncGroupMembersFollowTheFirst)
{
    YModulationTestPlugin plugin({"Level"});
    YModulatorSet set;
    set.Attach(plugin);
    set.InitProcessing(48000, 512);
    for (int i = 0; i < 2; ++i)
    {
        YStoreValue(set[i].Enabled.AsSwitch.Value, true);
        set[i].PhaseSyncGroup = 1;
    }
    // The members are given different rates and a head start for the second; grouping overrides
    // both.
    set[0].Frequency.AsFloat.Value = 1.0;
    set[1].Frequency.AsFloat.Value = 7.0;
    set[1].Phase = 0.4;
    YPluginContext context;
    for (int call = 1; call <= 10; ++call)
    {
        set.Evaluate(MakeBlock(32, &context));
        EXPECT_NEAR(set[0].Phase, call * 32.0 / 48000.0, 1e-12);
        // From the first pass on, the second member's phase is the first's, whatever its own rate
        // or start.
        EXPECT_NEAR(set[1].Phase, set[0].Phase, 1e-12);
    }
}

// A member whose rate changes hands it to its group: the first member, which leads the phase,
// takes it at the next sub-block, and the group keeps it while the other member's own rate stays
// as it was.
TEST(YLFO, AChangedRateIsHandedToThePhaseSyncGroup)
{
    for (const int changer : {1, 0})
    {
        YModulationTestPlugin plugin({"Level"});
        YModulatorSet set;
        set.Attach(plugin);
        set.InitProcessing(48000, 512);
        for (int i = 0; i < 2; ++i)
        {
            YStoreValue(set[i].Enabled.AsSwitch.Value, true);
            set[i].PhaseSyncGroup = 1;
            set[i].Frequency.AsFloat.Value = 1.0;
        }
        YPluginContext context;
        // One sub-block's phase step at 1 Hz.
        const double step = 32.0 / 48000.0;
        for (int call = 0; call < 3; ++call)
            set.Evaluate(MakeBlock(32, &context));
        const double start = 3 * step;
        for (int i = 0; i < 2; ++i)
            ASSERT_NEAR(set[i].Phase, start, 1e-12);

        // Changer 1 is the later member and changer 0 the one that leads.
        set[changer].Frequency.AsFloat.Value = 3.0;
        set.Evaluate(MakeBlock(32, &context));
        // In the pass of the change, members before the changer still move at 1 Hz and the rest at
        // 3 Hz. With changer 1, member 0 adds one step and member 1 adds three; with changer 0,
        // both add three.
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(set[i].Phase, start + (i < changer ? 1.0 : 3.0) * step, 1e-12) << changer << " member " << i;
        // From the next sub-block on both run at the new rate from the first member's phase.
        double phase = set[0].Phase;
        for (int call = 0; call < 5; ++call)
        {
            set.Evaluate(MakeBlock(32, &context));
            phase += 3.0 * step;
            for (int i = 0; i < 2; ++i)
                EXPECT_NEAR(set[i].Phase, phase, 1e-12) << changer << " member " << i << " call " << call;
        }
        // The hand-over has finished, so the group's record is no longer active.
        EXPECT_FALSE(context.PhaseSyncGroups[0].Active);
    }
}

// Members that leave their group, during a rate's hand-over or after it, leave its records as
// advancing them at every pass would: the passes without a member may skip the advance.
TEST(YLFO, AGroupWithoutMembersKeepsTheRecordsOfEveryPassAdvancing)
{
    // Every leave point, 0 to 2 passes after the change, is combined with every length of absence.
    for (const int leaveAfter : {0, 1, 2})
        for (const int absent : {1, 2, 3, 5})
        {
            YModulationTestPlugin plugin({"Level"});
            YModulatorSet set;
            set.Attach(plugin);
            set.InitProcessing(48000, 512);
            for (int i = 0; i < 2; ++i)
            {
                YStoreValue(set[i].Enabled.AsSwitch.Value, true);
                set[i].PhaseSyncGroup = 1;
                set[i].Frequency.AsFloat.Value = 1.0;
            }
            YPluginContext context;
            for (int call = 0; call < 3; ++call)
                set.Evaluate(MakeBlock(32, &context));
            // The second member's new rate starts a hand-over.
            set[1].Frequency.AsFloat.Value = 3.0;
            for (int call = 0; call <= leaveAfter; ++call)
                set.Evaluate(MakeBlock(32, &context));
            if (leaveAfter == 0)
            {
                ASSERT_TRUE(context.PhaseSyncGroups[0].Active) << "the leave falls into the hand-over";
            }
            // A copy of the records at the moment of leaving; from then on the copy is advanced by
            // hand, once per pass.
            YPluginContext reference;
            for (int g = 0; g < YPluginContext::PhaseSyncGroupCount; ++g)
                reference.PhaseSyncGroups[g] = context.PhaseSyncGroups[g];
            for (int i = 0; i < 2; ++i)
                set[i].PhaseSyncGroup = 0;
            for (int call = 0; call < absent; ++call)
            {
                set.Evaluate(MakeBlock(32, &context));
                // Each pass without members must leave every field as one call to
                // AdvancePhaseSyncGroups leaves the copy.
                YLFO::AdvancePhaseSyncGroups(reference);
                for (int g = 0; g < YPluginContext::PhaseSyncGroupCount; ++g)
                {
                    const YPluginContext::PhaseSyncGroup& a = context.PhaseSyncGroups[g];
                    const YPluginContext::PhaseSyncGroup& b = reference.PhaseSyncGroups[g];
                    const std::string where = "leave after " + std::to_string(leaveAfter) + ", pass " +
                                              std::to_string(call) + ", group " + std::to_string(g);
                    EXPECT_EQ(a.Active, b.Active) << where;
                    EXPECT_EQ(a.Calls, b.Calls) << where;
                    EXPECT_EQ(a.Snapshot, b.Snapshot) << where;
                    EXPECT_EQ(a.PhaseAtStart, b.PhaseAtStart) << where;
                    EXPECT_EQ(a.NextPhase, b.NextPhase) << where;
                    EXPECT_EQ(a.Rate, b.Rate) << where;
                }
            }
        }
}

// Three members joining by hand: the ones after the changer take its rate and phase in the same
// pass; a second change met during the hand-over is handed over at the next pass.
TEST(YLFO, PhaseSyncHandOverReachesTheLaterMembersAtOnce)
{
    YLFO members[3];
    YPluginContext context;
    // A reference to the first group's record, read at the end to check that the hand-over
    // finished.
    const YPluginContext::PhaseSyncGroup& group = context.PhaseSyncGroups[0];
    const double slow = 1e-4, fast = 3e-4, faster = 5e-4;
    double phases[3] = {0.1, 0.1, 0.1};
    // The rate each member was given in the last pass; JoinPhaseSyncGroup writes it and the phase
    // back through its arguments.
    double taken[3] = {};
    // One pass: each member joins with its own rate and advances by the rate it was given.
    auto pass = [&](double a, double b, double c)
    {
        const double own[3] = {a, b, c};
        // The group records are advanced once per pass, before any member joins.
        YLFO::AdvancePhaseSyncGroups(context);
        for (int i = 0; i < 3; ++i)
        {
            taken[i] = own[i];
            members[i].JoinPhaseSyncGroup(context.PhaseSyncGroups[0], phases[i], taken[i], 32);
            // Each member then moves by 32 frames at the rate it was given.
            phases[i] += 32 * taken[i];
        }
    };
    auto expectTaken = [&](double a, double b, double c, const char* when)
    {
        EXPECT_DOUBLE_EQ(taken[0], a) << when;
        EXPECT_DOUBLE_EQ(taken[1], b) << when;
        EXPECT_DOUBLE_EQ(taken[2], c) << when;
    };
    pass(slow, slow, slow);
    pass(slow, slow, slow);
    expectTaken(slow, slow, slow, "steady");
    // Member 1 changes to fast and member 2 to faster in the same pass. Member 2, later in the
    // pass, takes member 1's rate and phase, while member 0 keeps slow.
    pass(slow, fast, faster);
    expectTaken(slow, fast, fast, "second member changes");
    EXPECT_DOUBLE_EQ(phases[2], phases[1]);
    // Member 2's own change, met during the hand-over, is handed over now: members 0 and 1 take
    // fast, and member 2 runs at faster.
    pass(slow, fast, faster);
    expectTaken(fast, fast, faster, "third member's change follows");
    pass(slow, fast, faster);
    expectTaken(faster, faster, faster, "the group runs at the last change");
    EXPECT_DOUBLE_EQ(phases[1], phases[0]);
    EXPECT_DOUBLE_EQ(phases[2], phases[0]);
    EXPECT_FALSE(group.Active);
    // The members still ask for their own rates, yet the group holds faster.
    pass(slow, fast, faster);
    expectTaken(faster, faster, faster, "and keeps it");
}

TEST(YLFO, AutomationWriteAndRead)
{
    YModulationTestPlugin plugin({"Level"});
    YLFO lfo;
    lfo.Owner = &plugin;
    lfo.InitProcessing(48000);
    lfo.Signal.Compute();
    // When writing, the output v in -1..1 is stored as (1 + v) / 2.
    lfo.AutomationW = true;
    lfo.Phase = 0.25;
    const double v = lfo.Evaluate(MakeBlock(16));
    EXPECT_NEAR(lfo.AutomatedValue.AsFloat.Value, (1 + v) / 2, 1e-12);
    lfo.AutomationW = false;
    // When reading, the stored 0.75 gives 2 × 0.75 − 1 = 0.5, and the phase is left where it was.
    lfo.AutomationR = true;
    lfo.AutomatedValue.AsFloat.Value = 0.75;
    const double phase = lfo.Phase;
    EXPECT_DOUBLE_EQ(lfo.Evaluate(MakeBlock(16)), 0.5);
    EXPECT_DOUBLE_EQ(lfo.Phase, phase);
}

TEST(YLFO, RandomStepsAreReproducibleAndQuantised)
{
    YLFO lfo;
    lfo.RandomMode = RandomSteps;
    // At full smoothness, 5.2 and 5.9 fall in the same step and read the same value.
    lfo.RandomSmoothness.AsFloat.Value = 1.0;
    EXPECT_DOUBLE_EQ(lfo.RandomValue(5.2), lfo.RandomValue(5.9));
    // At low smoothness, every step from 0 to 199 lands on a multiple of a quarter within 0..1.
    lfo.RandomSmoothness.AsFloat.Value = 0.05;
    for (int k = 0; k < 200; ++k)
    {
        const double u = lfo.RandomValue(k);
        EXPECT_NEAR(u * 4, std::round(u * 4), 1e-12);
        EXPECT_GE(u, 0.0);
        EXPECT_LE(u, 1.0);
    }
}

TEST(YLFOFollower, MapsLevelsByItsModes)
{
    YLFOFollower follower;
    follower.LevelMin.AsFloat.Value = -50;
    follower.LevelMax.AsFloat.Value = -60; // used as -49 dB
    follower.FollowerMode = FollowerLogarithmic;
    // In logarithmic mode, 0 dB, above the -49 dB top, reads 1, and -49.5 dB, halfway between -50
    // and -49, reads 0.5.
    EXPECT_DOUBLE_EQ(follower.MapLevel(1.0), 1.0);
    EXPECT_NEAR(follower.MapLevel(std::pow(10.0, -49.5 / 20)), 0.5, 1e-9);
    follower.FollowerMode = FollowerSquared;
    EXPECT_DOUBLE_EQ(follower.MapLevel(0.0), 0.0);
    follower.FollowerMode = FollowerDirect;
    follower.LevelMin.AsFloat.Value = 0;
    follower.LevelMax.AsFloat.Value = 0;
    // In direct mode with both limits at 0, the level 0.5 maps to 1.5 / (10^0.05 + 1) ≈ 0.707.
    EXPECT_NEAR(follower.MapLevel(0.5), (0.5 + 1) / (std::pow(10.0, 0.05) + 1), 1e-12);
}

TEST(YLFOPitch, MapsFrequenciesAndFallsBackToTheFullRange)
{
    YLFOPitch pitch;
    // At the defaults, 20 kHz reads 1 and 10 Hz, below the range, reads -1.
    EXPECT_DOUBLE_EQ(pitch.MapFrequency(20000), 1.0);
    EXPECT_DOUBLE_EQ(pitch.MapFrequency(10), -1.0);
    // A maximum below the minimum falls back to the full range, whose geometric middle, √(20 ×
    // 20000) ≈ 632 Hz, reads 0.
    pitch.MinFrequency.AsFloat.Value = 3;
    pitch.MaxFrequency.AsFloat.Value = 2;
    EXPECT_NEAR(pitch.MapFrequency(std::sqrt(20.0 * 20000.0)), 0.0, 1e-12);
    // Shifting up one octave makes 10 kHz read as 20 kHz, the top of the range.
    pitch.ShiftOctaves.AsInt.Value = 1;
    EXPECT_NEAR(pitch.MapFrequency(10000), 1.0, 1e-12);
}

TEST(YLFOPitch, TheAccuracySetsHowFarTheDetectorsFramesOverlap)
{
    YLFOPitch pitch;
    pitch.Prepare(48000);
    pitch.MakeDetector();
    const std::vector<float> tone(4096, 0.0f);
    // Accuracy 1 gives 0.995 and 0 gives 0.7, while 0.8 gives 0.995 − 0.295 × 0.04 ≈ 0.983.
    const struct
    {
        double Accuracy, Overlap;
    } cases[] = {{0.8, 0.995 - 0.295 * 0.04}, {1.0, 0.995}, {0.0, 0.7}};
    for (const auto& c : cases)
    {
        pitch.Accuracy.AsFloat.Value = c.Accuracy;
        YAllocationCounter allocations; // on the audio thread
        // The changed accuracy is applied inside Process, with nothing allocated.
        pitch.Process(tone.data(), 32, 0);
        EXPECT_EQ(allocations.GetCount(), 0);
        EXPECT_DOUBLE_EQ(pitch.GetDetector()->Overlap, c.Overlap);
        // The overlap in use is the set overlap rounded down to a multiple of 1/4096.
        EXPECT_EQ(pitch.GetDetector()->GetActualOverlap(), std::floor(c.Overlap * 4096) / 4096);
    }
}

TEST(YLFOPitch, WithoutADetectorTheFollowerKeepsThePreviousValueAndMakesTheDetectorOnce)
{
    YLFOPitch pitch;
    pitch.Prepare(44100);
    EXPECT_EQ(pitch.GetDetector(), nullptr);
    const std::vector<float> tone = Sine(440, 44100, 4096);
    {
        YAllocationCounter allocations; // on the audio thread
        // Without a detector, Process returns the previous value it is given, here 0.25, and
        // allocates nothing.
        EXPECT_EQ(pitch.Process(tone.data(), 4096, 0.25), 0.25);
        EXPECT_EQ(allocations.GetCount(), 0);
    }
    // MakeDetector builds the detector at the prepared rate, and a second call keeps the same one.
    pitch.MakeDetector();
    YPitchDetectorFFT* detector = pitch.GetDetector();
    ASSERT_NE(detector, nullptr);
    EXPECT_EQ(detector->SampleRate, 44100);
    pitch.MakeDetector();
    EXPECT_EQ(pitch.GetDetector(), detector);
    // A new rate prepares the detector it has.
    pitch.Prepare(96000);
    EXPECT_EQ(pitch.GetDetector(), detector);
    EXPECT_EQ(detector->SampleRate, 96000);
}

TEST(YLFO, EachModeMakesOnlyThePartsItNeeds)
{
    for (const int32_t mode : {LFOModeNormal, LFOModeMIDIEnvelope, LFOModeRandom, LFOModeEnvelope, LFOModePitch})
    {
        SCOPED_TRACE(mode);
        YLFO lfo;
        // Preparing alone makes neither the follower's channel states nor the pitch detector.
        lfo.InitProcessing(48000, 512);
        EXPECT_FALSE(lfo.Follower.HasChannelStates());
        EXPECT_EQ(lfo.Pitch.GetDetector(), nullptr);
        // Only Envelope mode makes channel states, and only Pitch mode makes a detector.
        lfo.SetMode(mode);
        EXPECT_EQ(lfo.Follower.HasChannelStates(), mode == LFOModeEnvelope);
        EXPECT_EQ(lfo.Pitch.GetDetector() != nullptr, mode == LFOModePitch);
    }
}

// A modulator enters "Pitch" mode by a state load, by a preset and by the editor's mode switch, or
// is in it at the processing set-up: it makes its detector then and follows a tone's pitch with
// nothing allocated while it runs; the modulator in another mode makes none.
TEST(YLFO, AModulatorEnteringPitchModeMakesItsDetectorAndFollowsATone)
{
    // One plug-in serves all cases, and each case attaches a fresh set to it.
    YModulationTestPlugin plugin({"Level"});
    const struct
    {
        const char* Path;
        void (*Enter)(YModulatorSet& set);
    } cases[] = {
        {"state load",
         [](YModulatorSet& set)
         {
             YXmlItem settings("settings");
             YXmlItem& lfo = *settings.GetOrAddSubItem("LFOs")->GetOrAddSubItem("LFO0");
             lfo.SetAttribute("Mode", "Pitch");
             // A state load without the full flag, holding only the first modulator's Mode.
             set.StoreLFO(settings, false);
         }},
        {"preset",
         [](YModulatorSet& set)
         {
             YXmlItem element("LFO");
             element.SetAttribute("Mode", "Pitch");
             YXMLStoreContext loading{false, &element};
             set[0].Store(loading, false);
         }},
        {"editor", [](YModulatorSet& set) { set[0].SetMode(LFOModePitch); }},
        {"processing set-up",
         [](YModulatorSet& set)
         {
             set[0].Mode = LFOModePitch;
             set.InitProcessing(48000, 512);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Path);
        YModulatorSet set;
        set.Attach(plugin);
        // The set is prepared before the mode is entered in every case, so the detector is made by
        // the path under test. The processing set-up case prepares once more after setting Mode
        // directly.
        set.InitProcessing(48000, 512);
        EXPECT_EQ(set[0].Pitch.GetDetector(), nullptr);
        c.Enter(set);
        ASSERT_EQ(set[0].Mode, LFOModePitch);
        ASSERT_NE(set[0].Pitch.GetDetector(), nullptr);
        // The second modulator stays in Normal mode and makes no detector.
        EXPECT_EQ(set[1].Pitch.GetDetector(), nullptr);

        YLFO& lfo = set[0];
        YStoreValue(lfo.Enabled.AsSwitch.Value, true);
        const std::vector<float> tone = Sine(440, 48000, 48000);
        // Sixteen input slots, only the first of them used, with one main channel.
        const float* inputs[16] = {};
        YLFO::Block block = MakeBlock(256);
        block.Inputs = inputs;
        block.MainChannels = 1;
        YAllocationCounter allocations; // on the audio thread
        // One second of 440 Hz in 256-frame blocks, with the counter covering every Evaluate call.
        for (int offset = 0; offset + 256 <= int(tone.size()); offset += 256)
        {
            inputs[0] = tone.data() + offset;
            lfo.Evaluate(block);
        }
        EXPECT_EQ(allocations.GetCount(), 0);
        // The pitch output must settle within 0.002 of the mapped value for 440 Hz.
        EXPECT_NEAR(lfo.PitchOutput, lfo.Pitch.MapFrequency(440), 0.002);
    }
}

// A note on key 60 with value 1, where held is the count of notes held on the channel after the
// event.
YMIDINoteEvent Note(bool on, int held)
{
    YMIDINoteEvent event;
    event.Kind = on ? YMIDINoteEvent::NoteOn : YMIDINoteEvent::NoteOff;
    event.Key = 60;
    event.Value = 1.0;
    event.ChannelHeldCount = held;
    return event;
}

TEST(YLFO, OverlappingNotesStartASingleEnvelopeOnceAndReleaseItAtTheLastNoteOff)
{
    YLFO lfo;
    lfo.InitProcessing(48000);
    YStoreValue(lfo.Enabled.AsSwitch.Value, true);
    lfo.Mode = LFOModeMIDIEnvelope;
    lfo.Envelope.Source = EnvelopeSourceMIDI;
    // Either flag counts as the release having begun.
    auto released = [&] { return lfo.Envelope.NoteState.Released || lfo.Envelope.NoteState.ReleaseRequested; };

    YMIDINoteEvent first = Note(true, 1);
    // Under the default action, the first note starts the envelope and counts one held note.
    lfo.ProcessNote(&first);
    EXPECT_EQ(lfo.Envelope.HeldNotes, 1);
    lfo.Envelope.Advance(4800);
    const double position = lfo.Envelope.NoteState.Position;
    EXPECT_GT(position, 0);
    YMIDINoteEvent second = Note(true, 2);
    lfo.ProcessNote(&second);
    EXPECT_DOUBLE_EQ(lfo.Envelope.NoteState.Position, position); // not started again
    YMIDINoteEvent firstOff = Note(false, 1);
    // A note-off that leaves one note still held does not release.
    lfo.ProcessNote(&firstOff);
    EXPECT_FALSE(released());
    YMIDINoteEvent secondOff = Note(false, 0);
    lfo.ProcessNote(&secondOff);
    EXPECT_TRUE(released());
    EXPECT_EQ(lfo.Envelope.HeldNotes, 0);

    // "Start" restarts with every note and clears the count.
    lfo.Envelope.ActionOn = EnvelopeStart;
    lfo.Envelope.HeldNotes = 3;
    lfo.ProcessNote(&first);
    EXPECT_EQ(lfo.Envelope.HeldNotes, 0);
    // Off: notes are ignored.
    YStoreValue(lfo.Enabled.AsSwitch.Value, false);
    lfo.Envelope.HeldNotes = 5;
    lfo.ProcessNote(&first);
    EXPECT_EQ(lfo.Envelope.HeldNotes, 5);
}

TEST(YLFO, TriggerSetsThePhaseOnlyWhileOn)
{
    YLFO lfo;
    // The processor's stored phase is what a trigger copies into the modulator's phase.
    lfo.YMIDIResetProcessor::Phase.store(0.25);
    lfo.Phase = 0.6;
    // While the modulator is off, the trigger leaves the phase at 0.6.
    lfo.Trigger(nullptr);
    EXPECT_DOUBLE_EQ(lfo.Phase, 0.6);
    YStoreValue(lfo.Enabled.AsSwitch.Value, true);
    lfo.Trigger(nullptr);
    EXPECT_DOUBLE_EQ(lfo.Phase, 0.25);
}

TEST(YModulatorSet, LearningMakesTheMovementTheRange)
{
    YModulationTestPlugin plugin({"Level", "Width"});
    YModulatorSet set;
    set.Attach(plugin);
    set[0].Learning = true;
    // Learning on parameter 1: the first value becomes the start and the highest the maximum,
    // while 0.5 in between changes neither.
    for (double v : {0.3, 0.8, 0.5})
        set.CaptureLearnedParameter(1, v);
    ASSERT_EQ(set[0].GetCount(), 1);
    const YLFOParameter& link = set[0][0];
    EXPECT_EQ(link.index, 1);
    EXPECT_TRUE(link.ParameterEnabled);
    EXPECT_DOUBLE_EQ(link.Value.AsFloat.Value, 0.3);
    EXPECT_DOUBLE_EQ(link.MaxValue.AsFloat.Value, 0.8);
    // The range is the distance moved, 0.8 − 0.3 = 0.5.
    EXPECT_DOUBLE_EQ(link.Range.AsFloat.Value, 0.5);
    EXPECT_EQ(link.FullRange, RangeInterval);
    // A second learned parameter adds a link instead of changing the first.
    set.CaptureLearnedParameter(0, 0.1);
    EXPECT_EQ(set[0].GetCount(), 2);
    EXPECT_EQ(set[1].GetCount(), 1); // not learning
}

TEST(YModulatorSet, RestoreWhenDisabledRunsAtTheNextBlock)
{
    YModulationTestPlugin plugin({"Level", "Width"});
    YModulatorSet set;
    set.Attach(plugin);
    YLFO& lfo = set[0];
    lfo[0].SetParameter(1, plugin);
    lfo[0].ParameterEnabled = true;
    // A backup that can be told apart from the 0.1 the target holds when the modulator is turned
    // off.
    lfo[0].ValueBackup = 0.6;
    YStoreValue(lfo.Enabled.AsSwitch.Value, true);
    // PrepareOnce applies the switch change.
    set.PrepareOnce();
    YStoreValue(lfo.Enabled.AsSwitch.Value, false);
    plugin.At(1).Value = 0.1;
    set.PrepareOnce();
    // Without RestoreWhenDisabled, turning off leaves the target as it is.
    EXPECT_DOUBLE_EQ(plugin.At(1).Value, 0.1);
    lfo.RestoreWhenDisabled = true;
    YStoreValue(lfo.Enabled.AsSwitch.Value, true);
    set.PrepareOnce();
    YStoreValue(lfo.Enabled.AsSwitch.Value, false);
    set.PrepareOnce();
    // With it, turning off writes the backup back.
    EXPECT_DOUBLE_EQ(plugin.At(1).Value, 0.6);
}

TEST(YModulatorSet, RandomisationKeepsTargetsDistinctAndBacksThemUp)
{
    YModulationTestPlugin plugin({"Level", "Width", "Pan", "Drive", "Tone"});
    YModulatorSet set(1);
    set.Attach(plugin);
    for (int round = 0; round < 20; ++round)
    {
        set.RandomizeLFOs();
        EXPECT_FALSE(set[0].Enabled.AsSwitch.Value); // with one modulator n is always 0
    }
    YLFO& lfo = set[0];
    for (int round = 0; round < 20; ++round)
    {
        // Each randomisation makes one to three links, all enabled, to distinct targets, each
        // backed up at its target's current value.
        lfo.Randomize();
        std::set<int> targets;
        for (int i = 0; i < lfo.GetCount(); ++i)
        {
            EXPECT_TRUE(lfo[i].ParameterEnabled);
            EXPECT_TRUE(targets.insert(lfo[i].index).second);
            EXPECT_DOUBLE_EQ(lfo[i].ValueBackup, plugin.GetParameter(lfo[i].index));
        }
        EXPECT_GE(lfo.GetCount(), 1);
        EXPECT_LE(lfo.GetCount(), 3);
    }
}

TEST(YModulatorSet, AnEnabledChangeOnTheAudioThreadNeverWaitsForTheLinkLock)
{
    YModulationTestPlugin plugin({});
    YModulatorSet set;
    set.Attach(plugin);
    set.RegisterLFOAutomation(plugin);
    YModulationTestAdapter& width = plugin.Add("Width");
    width.Value = 0.4;
    set[0][0].SetParameter(plugin.FindParameterIndexByExactID("Width"), plugin);
    set[0][0].ParameterEnabled = true;
    const int enabled = plugin.FindParameterIndexByExactID("LFO 1 - Enabled");

    // The link lock is held while the host turns LFO 1 on.
    YLockHolder holder(LFOLock());
    {
        // As the block road does: the processing lock is held while the host's value arrives.
        YAudioPlugin::ProcessingGuard processing(plugin);
        plugin.SetParameter(enabled, false, 1.0);
        // Under the processing guard the change is not applied while the lock is busy, neither
        // when it arrives nor at PrepareOnce.
        EXPECT_FALSE(set[0].EnabledApplied);
        set.PrepareOnce();
        EXPECT_FALSE(set[0].EnabledApplied);
    }
    holder.Release();
    {
        YAudioPlugin::ProcessingGuard processing(plugin);
        // With the lock free, the next PrepareOnce applies the change and backs up Width's 0.4.
        set.PrepareOnce();
    }
    EXPECT_TRUE(set[0].EnabledApplied);
    EXPECT_DOUBLE_EQ(set[0][0].ValueBackup, 0.4);
    // The host still has to be told about the switch, and that waits for ApplyPendingChanges.
    EXPECT_TRUE(set[0].EnabledEchoPending.load());
    set.ApplyPendingChanges(); // the plug-in timer echoes the switch to the host
    EXPECT_FALSE(set[0].EnabledEchoPending.load());
}

// Sub-blocks that keep the link lock write their targets under the one try of the first, and the
// lock is free again after ReleaseLinks; a first try that finds the lock busy goes without it and
// the next sub-block tries again. Without keeping, every sub-block gives it back.
TEST(YModulatorSet, ALinkLockKeptForTheNextSubBlocksIsGivenBackByReleaseLinks)
{
    YModulationTestPlugin plugin({"Level", "Width"});
    YModulatorSet set;
    FirstOnWidth(set, plugin, 3.0);

    {
        YLockHolder holder(LFOLock());
        // True asks to keep the lock for the following sub-blocks; with the lock busy, this
        // sub-block writes nothing.
        set.Evaluate(MakeBlock(32), true);
        EXPECT_EQ(plugin.At(1).Writes, 0) << "a busy lock: no write";
    }
    for (int sub = 1; sub <= 3; ++sub)
    {
        // The first sub-block after the holder is gone takes the lock and keeps it, and each
        // sub-block writes once.
        set.Evaluate(MakeBlock(32), true);
        EXPECT_EQ(plugin.At(1).Writes, sub);
        EXPECT_FALSE(LinksFreeForAnotherThread()) << "sub-block " << sub;
    }
    set.ReleaseLinks();
    EXPECT_TRUE(LinksFreeForAnotherThread());
    set.ReleaseLinks(); // nothing kept: nothing to give back
    EXPECT_TRUE(LinksFreeForAnotherThread());

    // Without keeping, the sub-block writes and gives the lock back at once.
    set.Evaluate(MakeBlock(32));
    EXPECT_EQ(plugin.At(1).Writes, 4);
    EXPECT_TRUE(LinksFreeForAnotherThread());
}

// A steady input of 0.5 on both channels for the follower and the audio trigger.
struct SteadyInput
{
    // Both channels hold the level for the given frames, and the other fourteen slots stay null.
    explicit SteadyInput(float level, int frames = 32) : Left(size_t(frames), level), Right(size_t(frames), level)
    {
        Channels[0] = Left.data();
        Channels[1] = Right.data();
    }
    std::vector<float> Left, Right;
    float* Channels[16] = {};
};

TEST(YLFO, TheDirectFollowerLagsOneSubBlock)
{
    YLFO lfo;
    lfo.InitProcessing(48000, 256);
    lfo.Mode = LFOModeEnvelope;
    lfo.Follower.FollowerMode = FollowerDirect;
    lfo.Follower.LevelMin.AsFloat.Value = 0;
    lfo.Follower.LevelMax.AsFloat.Value = 0;
    SteadyInput input(0.5f);
    YLFO::Block block = MakeBlock(32);
    block.Inputs = input.Channels;
    // The first sub-block reads the level of none (0), the next the level of the first.
    EXPECT_NEAR(lfo.Evaluate(block), -1.0, 1e-12);
    // The direct mapping of 0.5 with both limits at 0 is about 0.707, and the output maps it to 2w
    // − 1.
    const double w = (0.5 + 1) / (std::pow(10.0, 0.05) + 1);
    EXPECT_NEAR(lfo.FollowerLevel, w, 1e-9);
    EXPECT_NEAR(lfo.Evaluate(block), 2 * w - 1, 1e-9);
    // Half of the wave mixed in.
    lfo.Follower.LFOAmount.AsFloat.Value = 0.5;
    // The wave is read at the phase before the step, which is the value the mixed output uses.
    const double wave = lfo.ReadWave(lfo.Phase);
    EXPECT_NEAR(lfo.Evaluate(block), 0.5 * wave + 0.5 * (2 * w - 1), 1e-6);
}

TEST(YLFO, TheAudioTriggerStartsAndReleasesTheEnvelopeOnceEach)
{
    YLFO lfo;
    lfo.InitProcessing(48000, 256);
    lfo.Mode = LFOModeMIDIEnvelope;
    lfo.Envelope.Source = EnvelopeSourceAudio;
    SteadyInput loud(0.9f), quiet(0.0f);
    YLFO::Block block = MakeBlock(32);
    block.Inputs = loud.Channels;
    // The smoothed level (RMS length 10 ms) needs a few sub-blocks to pass "Threshold on".
    int rising = 0;
    while (!lfo.Envelope.Gate && rising < 1000)
    {
        lfo.Evaluate(block);
        ++rising;
    }
    ASSERT_TRUE(lfo.Envelope.Gate);
    // More than one sub-block is needed: the gate does not open at the first.
    EXPECT_GT(rising, 1);
    EXPECT_FALSE(lfo.Envelope.NoteState.Finished);
    const double position = lfo.Envelope.NoteState.Position;
    for (int i = 0; i < 20; ++i)
        lfo.Evaluate(block);
    EXPECT_GT(lfo.Envelope.NoteState.Position, position); // running, not restarted
    EXPECT_GT(lfo.EnvelopeLevel, 0.0);
    block.Inputs = quiet.Channels;
    int blocks = 0;
    // Silence closes the gate after several sub-blocks, and the envelope enters its release.
    while (lfo.Envelope.Gate && blocks < 10000)
    {
        lfo.Evaluate(block);
        ++blocks;
    }
    EXPECT_FALSE(lfo.Envelope.Gate);
    EXPECT_GT(blocks, 1); // the smoothed level falls over several sub-blocks
    EXPECT_TRUE(lfo.Envelope.NoteState.Released || lfo.Envelope.NoteState.ReleaseRequested);
}

TEST(YLFO, RandomModeFollowsItsOwnClockWithoutAHostPosition)
{
    YLFO lfo;
    lfo.InitProcessing(48000, 256);
    lfo.Mode = LFOModeRandom;
    lfo.RandomMode = RandomSteps;
    lfo.RandomSpeed.AsFloat.Value = 0; // one value per unit of the clock: two per second
    YLFO::Block block = MakeBlock(480);
    const double first = lfo.Evaluate(block);
    // 480 frames at 48 kHz are 0.01 s, which at two units per second move the clock by 0.02.
    EXPECT_NEAR(lfo.RandomClock, 0.02, 1e-12);
    for (int i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(lfo.Evaluate(block), first); // still inside the first step
    // The step's value in 0..1 is mapped to -1..1.
    EXPECT_NEAR(first, 2 * lfo.RandomValue(0.0) - 1, 1e-12);
}

TEST(YLFO, TheFollowersAdvancedSettingsTravelWithTheModulator)
{
    YLFO source;
    // Three advanced settings are moved away from their defaults.
    source.Follower.DetectorSettings.Attack = 0.005;
    source.Follower.DetectorSettings.ReleaseTimeMode = YDynamicsProcessorFollower::Opto;
    source.Follower.CustomAttackShape[1].y = 0.5;
    YXmlItem element("LFO0");
    YXMLStoreContext storing{true, &element};
    source.Store(storing, false);
    // The advanced settings are stored even without the full flag, in an Advanced sub-item of
    // Envelope.
    ASSERT_NE(element.FindSubItem("Envelope")->FindSubItem("Advanced"), nullptr);

    YLFO copy;
    YXMLStoreContext loading{false, &element};
    copy.Store(loading, false);
    EXPECT_DOUBLE_EQ(copy.Follower.DetectorSettings.Attack, 0.005);
    EXPECT_EQ(copy.Follower.DetectorSettings.ReleaseTimeMode, YDynamicsProcessorFollower::Opto);
    EXPECT_DOUBLE_EQ(copy.Follower.CustomAttackShape[1].y, 0.5);

    // A document without it gives the defaults back.
    element.FindSubItem("Envelope")->RemoveSubItems("Advanced");
    YXMLStoreContext again{false, &element};
    copy.Store(again, false);
    YDynamicsProcessorFollower::Settings defaults;
    YDynamicsProcessorFollower::InitSettings(defaults);
    EXPECT_DOUBLE_EQ(copy.Follower.DetectorSettings.Attack, defaults.Attack);
    // The custom attack point also goes back to its default y of 1.
    EXPECT_DOUBLE_EQ(copy.Follower.CustomAttackShape[1].y, 1.0);
}

TEST(YModulatorSet, ButtonCaptionsShowWhichModulatorLearns)
{
    YModulatorSet set;
    set[1].Learning = true;
    // Captions count from 1, and the learning modulator shows REC.
    EXPECT_EQ(set.GetCaption(0), YString("Mod 1"));
    EXPECT_EQ(set.GetCaption(1), YString("REC"));
    set[1].InitSettings(); // a reset ends learning
    EXPECT_EQ(set.GetCaption(1), YString("Mod 2"));
}
}

// A modulator without a target skips reading its output, not the moves of its states: given a
// target later, it writes exactly what a modulator that had one all along writes, in every mode.
TEST(YModulatorSet, AModulatorWithoutATargetKeepsItsStatesMoving)
{
    // Two short channels of differing sines, the same in every pass.
    std::vector<float> left(32), right(32);
    for (int i = 0; i < 32; ++i)
    {
        left[size_t(i)] = float(0.4 * std::sin(0.3 * i));
        right[size_t(i)] = float(0.2 * std::cos(0.7 * i));
    }
    const float* channels[16] = {left.data(), right.data()};
    for (const int32_t mode : {LFOModeNormal, LFOModeEnvelope, LFOModeMIDIEnvelope, LFOModeRandom})
    {
        SCOPED_TRACE(mode);
        // Two identical plug-ins and sets, differing only in whether the first link is enabled.
        YModulationTestPlugin plugins[2] = {YModulationTestPlugin({"Level", "Width"}),
                                            YModulationTestPlugin({"Level", "Width"})};
        std::unique_ptr<YModulatorSet> sets[2];
        for (int s = 0; s < 2; ++s)
        {
            sets[s] = std::make_unique<YModulatorSet>();
            YModulatorSet& set = *sets[s];
            set.Attach(plugins[s]);
            YLFO& lfo = set[0];
            // The mode is set before preparing, so that Envelope mode has its channel states.
            lfo.SetMode(mode);
            set.InitProcessing(48000, 512);
            YStoreValue(lfo.Enabled.AsSwitch.Value, true);
            lfo.Frequency.AsFloat.Value = 3.0;
            // An audio trigger with a low threshold and some wave mixed into the follower, so that
            // each mode's states move with this input.
            lfo.Envelope.Source = EnvelopeSourceAudio;
            lfo.Envelope.ThresholdOn.AsFloat.Value = 0.01;
            lfo.Follower.LFOAmount.AsFloat.Value = 0.3;
            lfo[0].SetParameter(1, plugins[s]);
            lfo[0].Value.AsFloat.Value = 0.0;
            lfo[0].MaxValue.AsFloat.Value = 1.0;
            lfo[0].ParameterEnabled = s == 0;
        }
        YLFO::Block block = MakeBlock(32);
        block.Inputs = channels;
        for (int call = 0; call < 200; ++call)
        {
            // From pass 150 on, the second set has its target too.
            if (call == 150)
                (*sets[1])[0][0].ParameterEnabled = true;
            for (auto& set : sets)
                set->Evaluate(block);
            if (call >= 150)
            {
                // Its writes equal the first set's exactly, so every state kept moving during the
                // 150 passes without a target.
                EXPECT_EQ(plugins[1].At(1).Value, plugins[0].At(1).Value) << "call " << call;
            }
        }
        // Writes come only from passes 150 to 199, which is 50.
        EXPECT_EQ(plugins[1].At(1).Writes, 50);
    }
}
