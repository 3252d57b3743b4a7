// The automation adapters over the effect's own signal generators and envelopes: the full ADSR's
// 21 values, the harmonics window and the shape harmonics, and how the family tells the effect.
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
class YCountingEffect : public YPlugin
{
public:
    void ParameterChanged(int index) override { Changed.push_back(index); }
    std::vector<int> Changed;
};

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
    EXPECT_DOUBLE_EQ(adapter.GetParameter(18), 0.75);
    EXPECT_NEAR(adapter.ParseParameterValueName(18, "10"), 0.75, 1e-12);
    adapter.SetParameter(7, false, 0.5);
    EXPECT_EQ(adapter.GetParameterValueName(7), FormatDecibels(0.5));
    EXPECT_NEAR(adapter.ParseParameterValueName(7, "-6.0206"), 0.5, 1e-5);
    adapter.SetParameter(5, false, 0.5);
    EXPECT_DOUBLE_EQ(adsr.Values[YADSR::IndexTremoloFadeIn], 0.625);
    EXPECT_EQ(adapter.GetParameterName(6), YString("Reserved 6"));
    EXPECT_EQ(adapter.GetParameterName(12), YString("Reserved 12"));
    EXPECT_EQ(adapter.GetParameterName(18), YString("Tremolo rate"));
    EXPECT_EQ(adapter.GetParameterValueNameFrom01(15, 0.25), FormatPercents(-0.5));
    // The plain family tells the effect of every change, with index -1.
    EXPECT_EQ(effect.Changed, (std::vector<int>{-1, -1, -1}));
}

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

using Plain = YSignalGeneratorPlainBase;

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
    EXPECT_DOUBLE_EQ(generator.Generator.Slope, -0.5);
    EXPECT_EQ(generator.RegenerateHarmonicsPending, 1);
    EXPECT_EQ(adapter.GetParameterValueName(1), FormatPercents(-0.5));
    adapter.SetParameter(12, false, 0.75);
    EXPECT_FLOAT_EQ(generator.Magnitudes[1], 0.75f);
    EXPECT_EQ(generator.RegenerateHarmonicsPending, 0);
    EXPECT_EQ(generator.RecomputePending, 1);
    EXPECT_DOUBLE_EQ(adapter.ParseParameterValueName(0, "-50"), 0.25);
    EXPECT_DOUBLE_EQ(adapter.ParseParameterValueName(2, "40"), 0.4);
    EXPECT_EQ(effect.Changed.size(), 2u);
}

TEST(YParameterSignalGeneratorShapeHarmonicsT, LevelsAndPhasesInSinglePrecision)
{
    YModulationTestPlugin plugin({});
    YCountingEffect effect;
    YSignalGenerator generator;
    YControl* editor = nullptr;
    YParameterSignalGeneratorShapeHarmonicsT<Plain> adapter;
    adapter.SetUp(&plugin, &effect, &generator, &editor, "Wave", "", 5, 14);
    EXPECT_EQ(adapter.GetParameterFullName(0), YString("Wave - Shape harmonics"));
    EXPECT_EQ(adapter.GetParameterName(0), YString("Level 1"));
    EXPECT_EQ(adapter.GetParameterName(13), YString("Phase 7"));
    adapter.SetParameter(0, false, 0.25);
    EXPECT_DOUBLE_EQ(generator.Ops.HarmonicLevels[0], -0.5);
    adapter.SetParameter(3, false, 0.1);
    EXPECT_DOUBLE_EQ(generator.Ops.HarmonicPhases[1], double(0.1f));
    EXPECT_DOUBLE_EQ(adapter.GetParameter(0), 0.25);
    EXPECT_DOUBLE_EQ(adapter.ParseParameterValueName(0, "-50"), 0.25);
}

TEST(CreateSubObjectAdapters, TheEffectsGeneratorsAndEnvelopesBecomeHostParameters)
{
    YModulationTestPlugin plugin({});
    YCountingEffect effect;
    YSignalGenerator generator;
    YADSR adsr;
    YSignalGeneratorSubObject wave(&generator, nullptr);
    YADSRSubObject envelope(&adsr, nullptr);
    YPluginSubObjectEntry entries[3];
    entries[0].Kind = YPluginSubObjectEntry::OtherSignalGenerator;
    entries[0].Name = "Wave";
    entries[0].Object = &wave;
    entries[1].Kind = YPluginSubObjectEntry::OtherADSR;
    entries[1].Name = "Env";
    entries[1].Object = &envelope;
    entries[2].Kind = YPluginSubObjectEntry::ADSR; // not an envelope object: nothing
    entries[2].Object = &wave;
    EXPECT_EQ(CreateSubObjectAdapters(plugin, effect, entries[0], "Rotor", 10, false), 6);
    EXPECT_EQ(CreateSubObjectAdapters(plugin, effect, entries[1], "Rotor", 10, false), 1);
    EXPECT_EQ(CreateSubObjectAdapters(plugin, effect, entries[2], "Rotor", 10, false), 0);
    plugin.BuildParameterTable();
    EXPECT_EQ(plugin.GetParameterCount(), 4 + 32 + 32 + 4 + 14 + 138 + 21);
    // The first block keeps the key 10, so it comes before the others raised to 78, and the
    // envelope's at 10 stays with it.
    EXPECT_EQ(plugin.GetParameterID(0), YString("Rotor - Wave - Shape"));
    EXPECT_EQ(plugin.GetParameterID(4), YString("Rotor - Env - Delay"));
    const int level = plugin.FindParameterIndexByExactID("Rotor - Wave - Shape harmonics - Level 1");
    ASSERT_GE(level, 0);
    plugin.SetParameter(level, false, 1.0);
    EXPECT_DOUBLE_EQ(generator.Ops.HarmonicLevels[0], 1.0);
    EXPECT_EQ(effect.Changed, std::vector<int>{-1});
    EXPECT_GE(plugin.FindParameterIndexByExactID("Rotor - Wave - Harmonics - Phase 64"), 0);
    EXPECT_GE(plugin.FindParameterIndexByExactID("Rotor - Env - Tremolo rate"), 0);
}
}
