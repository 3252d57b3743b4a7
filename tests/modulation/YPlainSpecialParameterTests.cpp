// The automation adapters over the effect's own signal generators and envelopes: the full ADSR's
// 21 values, the harmonics window and the shape harmonics, the points of an envelope, and how the
// family tells the effect.
#include "foundation/text/YUnitTexts.h"
#include "modulation/parameters/YEffectObjectAdapters.h"
#include "modulation/parameters/YParameterADSR2T.h"
#include "modulation/parameters/YParameterADSRT.h"
#include "modulation/parameters/YParameterSignalGeneratorT.h"
#include "tests/modulation/YModulationTestPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Records each index passed to ParameterChanged, in call order, so a test can compare the whole
// run of reports with the writes it made.
class YCountingEffect : public YPlugin
{
public:
    void ParameterChanged(int index) override { Changed.push_back(index); }
    std::vector<int> Changed;
};

// The 21-value adapter maps each 0..1 host value onto one ADSR value; the name, text and parse
// calls only read, so the three reports checked at the end come from the three SetParameter calls.
TEST(YParameterADSR2T, MapsEveryValueOfTheEnvelope)
{
    YModulationTestPlugin plugin({});
    YCountingEffect effect;
    YADSR adsr;
    YControl* editor = nullptr;
    YParameterADSR2T<YParameterSpecialBase<YADSR>> adapter;
    adapter.SetUp(&plugin, &effect, &adsr, &editor, "Envelope", "", 5, 21);
    adapter.SetParameter(18, false, 0.75);
    EXPECT_DOUBLE_EQ(adsr.Values[18], 1.0); // 10 Hz
    // The host value reads back as written (0.75), not as the stored 1.0, and parsing "10" returns
    // the same 0.75, so value, text and parse agree for the rate.
    EXPECT_DOUBLE_EQ(adapter.GetParameter(18), 0.75);
    EXPECT_NEAR(adapter.ParseParameterValueName(18, "10"), 0.75, 1e-12);
    adapter.SetParameter(7, false, 0.5);
    EXPECT_EQ(adapter.GetParameterValueName(7), FormatDecibels(0.5));
    // Gain 0.5 is 20·log10(0.5) ≈ -6.0206 dB; parsing that text comes back to 0.5 only within 1e-5
    // because -6.0206 is itself rounded.
    EXPECT_NEAR(adapter.ParseParameterValueName(7, "-6.0206"), 0.5, 1e-5);
    adapter.SetParameter(5, false, 0.5);
    // Host 0.5 at index 5 lands in the tremolo fade-in slot as 0.625, so the stored value need not
    // equal the host value.
    EXPECT_DOUBLE_EQ(adsr.Values[YADSR::IndexTremoloFadeIn], 0.625);
    // Slots 6 and 12 carry placeholder names, while 18 is named after the value it drives.
    EXPECT_EQ(adapter.GetParameterName(6), YString("Reserved 6"));
    EXPECT_EQ(adapter.GetParameterName(12), YString("Reserved 12"));
    EXPECT_EQ(adapter.GetParameterName(18), YString("Tremolo rate"));
    // From01 formats a host value without writing it: 0.25 shows as FormatPercents(-0.5), that is
    // -1 + 2·0.25.
    EXPECT_EQ(adapter.GetParameterValueNameFrom01(15, 0.25), FormatPercents(-0.5));
    // The plain family tells the effect of every change, with index -1.
    EXPECT_EQ(effect.Changed, (std::vector<int>{-1, -1, -1}));
}

// The shared generator's next draws (0 .. 32767), without stepping it.
class DrawsAhead
{
public:
    // Starts from the state NextRandomState reports and repeats the generator's step itself, so
    // each Next predicts one draw while the shared generator stays where it is.
    DrawsAhead() : State(YAudioPlugin::NextRandomState()) {}
    int Next()
    {
        // The 32-bit product wraps modulo 2^32; the draw is bits 16..30 of the new state, so it
        // lies in 0..32767.
        State = State * 214013u + 2531011u;
        return int((State >> 16) & 0x7fff);
    }
    // Both ends are reachable: draw 0 gives 0.0, 32767 gives 1.0 and 16384 about 0.500015.
    double Uniform() { return Next() / 32767.0; }
    // The state the generator steps to next.
    uint32_t Following() const { return State * 214013u + 2531011u; }

private:
    uint32_t State;
};

// Both the 11-value and the 21-value adapter draw the shared values in one fixed order, and the
// full one then draws more; the expected values are rebuilt draw by draw, so any change in order
// or count shifts every later check.
TEST(YADSRAdapters, RandomisationDrawsTheEnvelopesValuesInItsFixedOrder)
{
    for (bool full : {false, true})
    {
        SCOPED_TRACE(full);
        YModulationTestPlugin plugin({});
        YCountingEffect effect;
        YADSR adsr;
        adsr.Values[YADSR::IndexDelay] = 0.3;
        adsr.Values[YADSR::IndexHoldLevel] = 0.2;
        YControl* editor = nullptr;
        YParameterADSRT<YParameterSpecialBase<YADSR>> eleven;
        YParameterADSR2T<YParameterSpecialBase<YADSR>> all;
        eleven.SetUp(&plugin, &effect, &adsr, &editor, "Envelope", "", 5, 11);
        all.SetUp(&plugin, &effect, &adsr, &editor, "Envelope", "", 5, 21);
        DrawsAhead draws;
        // The amount scales nothing.
        if (full)
            all.Randomize(0.2);
        else
            eleven.Randomize(0.2);
        const double* v = adsr.Values;
        const auto square = [](double u) { return u * u; };
        // Squaring favours small values: with u ≈ 0.500015 the attack is about 0.0250015 and the
        // release, scaled by 10, about 2.50015.
        EXPECT_DOUBLE_EQ(v[YADSR::IndexAttack], square(draws.Uniform()) * 0.1);
        EXPECT_DOUBLE_EQ(v[YADSR::IndexHold], square(draws.Uniform()) * 0.01);
        EXPECT_DOUBLE_EQ(v[YADSR::IndexDecay], square(draws.Uniform()) * 0.1);
        EXPECT_DOUBLE_EQ(v[YADSR::IndexRelease], square(draws.Uniform()) * 10);
        EXPECT_DOUBLE_EQ(v[YADSR::IndexSustain], draws.Uniform());
        EXPECT_DOUBLE_EQ(v[YADSR::IndexSmoothing], square(draws.Uniform()));
        // Each shape takes two draws: the size first, then a draw whose odd value makes the size
        // negative.
        for (int index : {YADSR::IndexAttackShape, YADSR::IndexDecayShape, YADSR::IndexReleaseShape})
        {
            const double size = square(draws.Uniform());
            EXPECT_DOUBLE_EQ(v[index], draws.Next() % 2 ? -size : size) << index;
        }
        // Randomisation draws nothing for the delay, so the 0.3 set above survives in both
        // adapters.
        EXPECT_EQ(v[YADSR::IndexDelay], 0.3);
        if (full)
        {
            // The full adapter sets the hold level to 1.0 without a draw; the tremolo depth is
            // kept only when the following draw is odd, otherwise it becomes 0.
            EXPECT_EQ(v[YADSR::IndexHoldLevel], 1.0);
            const double depth = square(draws.Uniform());
            EXPECT_DOUBLE_EQ(v[YADSR::IndexTremolo], draws.Next() % 2 ? depth : 0.0);
            EXPECT_DOUBLE_EQ(v[YADSR::IndexTremoloRate], draws.Uniform());
        }
        else
            EXPECT_EQ(v[YADSR::IndexHoldLevel], 0.2);
        // The generator moved by exactly the draws taken.
        EXPECT_EQ(YAudioPlugin::NextRandomState(), draws.Following());
        // A whole randomisation reports once, with -1, not once per value.
        EXPECT_EQ(effect.Changed, (std::vector<int>{-1}));
    }
}

// The 11-value adapter reports writes to its live values but not to its reserved one.
TEST(YParameterADSRT, ThePlainFamilyTellsTheEffect)
{
    YModulationTestPlugin plugin({});
    YCountingEffect effect;
    YADSR adsr;
    YControl* editor = nullptr;
    YParameterADSRT<YParameterSpecialBase<YADSR>> adapter;
    adapter.SetUp(&plugin, &effect, &adsr, &editor, "Envelope", "", 5, 11);
    adapter.SetParameter(1, false, 0.5);
    EXPECT_DOUBLE_EQ(adsr.Values[YADSR::IndexAttack], 0.625);
    EXPECT_EQ(effect.Changed.size(), 1u);
    adapter.SetParameter(10, false, 0.25); // the reserved value is only kept
    EXPECT_EQ(effect.Changed.size(), 1u);
}

// Three points at x 0, 0.3 and 1 over x 0..1 and y -1..1: the adapters over the envelope itself
// and over a holder of it answer alike.
class YParameterEnvelopeTest : public testing::Test
{
protected:
    // The points are added before SetUp so both adapters start from them; the holder points at the
    // same envelope, so a write through either adapter moves the same points.
    void SetUp() override
    {
        envelope.AppendPoint(YEnvelopePoint(0.0, -1.0));
        envelope.AppendPoint(YEnvelopePoint(0.3, 0.0));
        envelope.AppendPoint(YEnvelopePoint(1.0, 1.0));
        holder.Envelope = &envelope;
        // Twenty values are five points of four components each (X, Y, curvature, smoothness):
        // index = 4·(point - 1) + component, so only points 1 to 3 are backed here.
        direct.SetUp(&plugin, &effect, &envelope, &editor, "Curve", "", 5, 20);
        held.SetUp(&plugin, &effect, &holder, &editor, "Curve", "", 5, 20);
    }

    YModulationTestPlugin plugin{{}};
    YCountingEffect effect;
    YEnvelope envelope{0, 1, -1, 1};
    YEnvelopeHolder holder;
    YControl* editor = nullptr;
    YParameterEnvelopeT<YParameterEnvelopeBaseEnvelope> direct;
    YParameterEnvelopeT<YParameterEnvelopeBaseHolder> held;
};

TEST_F(YParameterEnvelopeTest, PointsMapOntoTheRanges)
{
    // Index 6 = 4·1 + 2 is point 2's curvature; 19 = 4·4 + 3 is point 5's smoothness, which is
    // named although point 5 does not exist.
    EXPECT_EQ(direct.GetParameterName(0), YString("Point 1 X"));
    EXPECT_EQ(direct.GetParameterName(6), YString("Point 2 curvature"));
    EXPECT_EQ(held.GetParameterName(19), YString("Point 5 smoothness"));
    // x spans 0..1 here, so point 2's x reads back unchanged as 0.3.
    EXPECT_DOUBLE_EQ(direct.GetParameter(4), 0.3);
    EXPECT_DOUBLE_EQ(held.GetParameter(5), 0.5); // y 0 in -1..1
    // Y maps as y = -1 + 2·v, so host 0.75 stores y 0.5.
    direct.SetParameter(5, false, 0.75);
    EXPECT_DOUBLE_EQ(envelope[1].y, 0.5);
    // Curvature maps the same way: host 0.25 stores -0.5, shown as -50 %.
    held.SetParameter(6, false, 0.25);
    EXPECT_DOUBLE_EQ(envelope[1].c, -0.5);
    EXPECT_EQ(held.GetParameterValueName(6), FormatPercents(-0.5));
    EXPECT_EQ(direct.GetParameterValueNameFrom01(6, 0.25), FormatPercents(-0.5));
    // Parsing goes by each index's own text: "-50" on the curvature gives 0.25, while "75" on Y
    // gives 0.75.
    EXPECT_DOUBLE_EQ(direct.ParseParameterValueName(6, "-50"), 0.25);
    EXPECT_DOUBLE_EQ(direct.ParseParameterValueName(5, "75"), 0.75);
    // One smoothness value sets both smoothing fields of the point.
    direct.SetParameter(7, false, 0.4);
    EXPECT_DOUBLE_EQ(envelope[1].SmoothX1, 0.4);
    EXPECT_DOUBLE_EQ(envelope[1].SmoothX2, 0.4);
    // Three reports for the three writes; reads, formatting and parsing report nothing.
    EXPECT_EQ(effect.Changed, (std::vector<int>{-1, -1, -1}));
}

// An x write keeps the point strictly between its neighbours, 1e-10 away: with point 1 moved to
// 0.1, asking x 0 gives 0.1 + 1e-10, and asking x 1 with point 3 at 1.0 gives 1.0 - 1e-10.
TEST_F(YParameterEnvelopeTest, XStaysBetweenTheNeighbours)
{
    envelope[0].x = 0.1;
    direct.SetParameter(4, false, 0.0); // point 2 to x 0: just right of point 1
    EXPECT_DOUBLE_EQ(envelope[1].x, 0.1 + 1e-10);
    held.SetParameter(4, false, 1.0);
    EXPECT_DOUBLE_EQ(envelope[1].x, 1.0 - 1e-10);
    // Clamping x neither adds nor removes points.
    ASSERT_EQ(envelope.GetCount(), 3);
}

TEST_F(YParameterEnvelopeTest, MissingPointsAndFixedComponentsStayUntouched)
{
    // Points 4 and 5 do not exist: they read 0 and ignore writes without telling anyone.
    for (int i = 12; i < 20; ++i)
    {
        // Index 12 = 4·3 is the first value of point 4, so 12..19 cover the two missing points.
        direct.SetParameter(i, false, 0.7);
        EXPECT_EQ(direct.GetParameter(i), 0.0);
        EXPECT_EQ(held.GetParameterValueName(i), YString());
    }
    EXPECT_TRUE(effect.Changed.empty());
    // Point 1 is fixed in x; point 3 locked whole. The effect still hears of the writes.
    envelope[0].Flags |= YEnvelopePoint::FixedX;
    envelope[2].Flags |= YEnvelopePoint::Locked;
    // FixedX keeps point 1 at x 0 although the write asks for 0.5.
    direct.SetParameter(0, false, 0.5);
    EXPECT_EQ(envelope[0].x, 0.0);
    // Indices 8..11 are all four components of point 3, and Locked keeps every one of them.
    for (int i = 8; i < 12; ++i)
        direct.SetParameter(i, false, 0.2);
    EXPECT_EQ(envelope[2].x, 1.0);
    EXPECT_EQ(envelope[2].y, 1.0);
    EXPECT_EQ(envelope[2].c, 0.0);
    EXPECT_EQ(envelope[2].SmoothX1, 0.0);
    // One report for point 1's x plus four for point 3 make 5, although no value changed.
    EXPECT_EQ(effect.Changed.size(), 5u);
    // A holder without an envelope answers nothing.
    holder.Envelope = nullptr;
    // With no envelope, reads give 0, writes change nothing and no index counts as continuous.
    EXPECT_EQ(held.GetParameter(4), 0.0);
    held.SetParameter(4, false, 0.5);
    EXPECT_FALSE(held.IsParameterContinuous(0));
    EXPECT_EQ(envelope[1].x, 0.3);
}

using Plain = YSignalGeneratorPlainBase;

// 138 = 10 leading values + 64 level/phase pairs: index 10 + 2·(n - 1) is level n and the next one
// phase n, so 12 is level 2 and 137 phase 64.
TEST(YParameterSignalGeneratorHarmonicsT, NamesAndFlagsOfTheHarmonicsWindow)
{
    YModulationTestPlugin plugin({});
    YCountingEffect effect;
    YSignalGenerator generator;
    YControl* editor = nullptr;
    YParameterSignalGeneratorHarmonicsT<Plain> adapter;
    adapter.SetUp(&plugin, &effect, &generator, &editor, "Wave", "", 5, 138);
    EXPECT_EQ(adapter.GetParameterName(10), YString("Harmonics - Level 1"));
    EXPECT_EQ(adapter.GetParameterName(11), YString("Harmonics - Phase 1"));
    EXPECT_EQ(adapter.GetParameterName(137), YString("Harmonics - Phase 64"));
    EXPECT_EQ(adapter.GetParameterName(5), YString("Post-processor - Sharpen"));
    adapter.SetParameter(1, false, 0.25);
    // Host 0.25 gives slope -0.5 and marks the harmonics for regeneration.
    EXPECT_DOUBLE_EQ(generator.Generator.Slope, -0.5);
    EXPECT_EQ(generator.RegenerateHarmonicsPending, 1);
    EXPECT_EQ(adapter.GetParameterValueName(1), FormatPercents(-0.5));
    // A direct level write stores the magnitude as float, clears the pending regeneration and asks
    // for a recompute instead.
    adapter.SetParameter(12, false, 0.75);
    EXPECT_FLOAT_EQ(generator.Magnitudes[1], 0.75f);
    EXPECT_EQ(generator.RegenerateHarmonicsPending, 0);
    EXPECT_EQ(generator.RecomputePending, 1);
    // Index 0 reads "-50" as a -1..1 percentage (0.25), while index 2 reads "40" as 0.4.
    EXPECT_DOUBLE_EQ(adapter.ParseParameterValueName(0, "-50"), 0.25);
    EXPECT_DOUBLE_EQ(adapter.ParseParameterValueName(2, "40"), 0.4);
    // Two reports for the two writes; formatting and parsing add none.
    EXPECT_EQ(effect.Changed.size(), 2u);
}

// 14 values are seven level/phase pairs, interleaved: index 2·(n - 1) is level n and the next its
// phase, so index 3 is phase 2 and lands in HarmonicPhases[1].
TEST(YParameterSignalGeneratorShapeHarmonicsT, LevelsAndPhasesInSinglePrecision)
{
    YModulationTestPlugin plugin({});
    YCountingEffect effect;
    YSignalGenerator generator;
    YControl* editor = nullptr;
    YParameterSignalGeneratorShapeHarmonicsT<Plain> adapter;
    adapter.SetUp(&plugin, &effect, &generator, &editor, "Wave", "", 5, 14);
    // The full name carries the block's prefix and the group name; the short name carries neither.
    EXPECT_EQ(adapter.GetParameterFullName(0), YString("Wave - Shape harmonics"));
    EXPECT_EQ(adapter.GetParameterName(0), YString("Level 1"));
    EXPECT_EQ(adapter.GetParameterName(13), YString("Phase 7"));
    adapter.SetParameter(0, false, 0.25);
    // Levels span -1..1: host 0.25 stores -0.5.
    EXPECT_DOUBLE_EQ(generator.Ops.HarmonicLevels[0], -0.5);
    adapter.SetParameter(3, false, 0.1);
    // Phases are kept in single precision, so 0.1 reads back as double(0.1f), not 0.1.
    EXPECT_DOUBLE_EQ(generator.Ops.HarmonicPhases[1], double(0.1f));
    EXPECT_DOUBLE_EQ(adapter.GetParameter(0), 0.25);
    EXPECT_DOUBLE_EQ(adapter.ParseParameterValueName(0, "-50"), 0.25);
}

// The return value counts the adapter blocks each entry yields: six for a signal generator, one
// for an ADSR, envelope or holder, and none when the kind and the object do not match.
TEST(CreateSubObjectAdapters, TheEffectsGeneratorsAndEnvelopesBecomeHostParameters)
{
    YModulationTestPlugin plugin({});
    YCountingEffect effect;
    YSignalGenerator generator;
    YADSR adsr;
    YSignalGeneratorSubObject wave(&generator, nullptr);
    YADSRSubObject envelope(&adsr, nullptr);
    YEnvelope curve(0, 1, 0, 1);
    curve.AddPoints(0, 1);
    YEnvelopeHolder holder{&curve};
    YEnvelopeSubObject curveObject(&curve, nullptr);
    YEnvelopeHolderSubObject holderObject(&holder, nullptr);
    YPluginSubObjectEntry entries[5];
    entries[0].Kind = YPluginSubObjectEntry::OtherSignalGenerator;
    entries[0].Name = "Wave";
    entries[0].Object = &wave;
    entries[1].Kind = YPluginSubObjectEntry::OtherADSR;
    entries[1].Name = "Env";
    entries[1].Object = &envelope;
    entries[2].Kind = YPluginSubObjectEntry::ADSR; // not an envelope object: nothing
    entries[2].Object = &wave;
    entries[3].Kind = YPluginSubObjectEntry::Envelope;
    entries[3].Name = "Curve";
    entries[3].Object = &curveObject;
    entries[4].Kind = YPluginSubObjectEntry::EnvelopeHolder;
    entries[4].Name = "Held";
    entries[4].Object = &holderObject;
    EXPECT_EQ(CreateSubObjectAdapters(plugin, effect, entries[0], "Rotor", 10, false), 6);
    EXPECT_EQ(CreateSubObjectAdapters(plugin, effect, entries[1], "Rotor", 10, false), 1);
    EXPECT_EQ(CreateSubObjectAdapters(plugin, effect, entries[2], "Rotor", 10, false), 0);
    EXPECT_EQ(CreateSubObjectAdapters(plugin, effect, entries[3], "Rotor", 90, false), 1);
    EXPECT_EQ(CreateSubObjectAdapters(plugin, effect, entries[4], "Rotor", 90, false), 1);
    plugin.BuildParameterTable();
    // 4 + 32 + 32 + 4 + 14 + 138 = 224 values from the generator's six blocks, plus 21 for the
    // ADSR and 20 for each envelope: 285 in all.
    EXPECT_EQ(plugin.GetParameterCount(), 4 + 32 + 32 + 4 + 14 + 138 + 21 + 20 + 20);
    // The first block keeps the key 10, so it comes before the others raised to 78, and the
    // envelope's at 10 stays with it.
    EXPECT_EQ(plugin.GetParameterID(0), YString("Rotor - Wave - Shape"));
    EXPECT_EQ(plugin.GetParameterID(4), YString("Rotor - Env - Delay"));
    const int level = plugin.FindParameterIndexByExactID("Rotor - Wave - Shape harmonics - Level 1");
    ASSERT_GE(level, 0);
    // A write through the plugin's table reaches the adapter: host 1.0 puts shape harmonic level 1
    // at the top of its -1..1 range and is reported once.
    plugin.SetParameter(level, false, 1.0);
    EXPECT_DOUBLE_EQ(generator.Ops.HarmonicLevels[0], 1.0);
    EXPECT_EQ(effect.Changed, std::vector<int>{-1});
    EXPECT_GE(plugin.FindParameterIndexByExactID("Rotor - Wave - Harmonics - Phase 64"), 0);
    EXPECT_GE(plugin.FindParameterIndexByExactID("Rotor - Env - Tremolo rate"), 0);
    const int y = plugin.FindParameterIndexByExactID("Rotor - Held - Point 2 Y");
    ASSERT_GE(y, 0);
    // This curve's y spans 0..1, so host 0.25 stores y 0.25 unchanged.
    plugin.SetParameter(y, false, 0.25);
    EXPECT_DOUBLE_EQ(curve[1].y, 0.25);
    EXPECT_GE(plugin.FindParameterIndexByExactID("Rotor - Curve - Point 5 smoothness"), 0);
}
}
