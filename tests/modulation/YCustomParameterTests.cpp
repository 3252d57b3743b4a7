// The automation adapters over the modulators' own values: the value templates of the custom
// family (their change event and editor refresh), the ADSR's eleven and the signal generator's
// blocks of sub-parameters with their mappings, texts and randomisation.
#include "foundation/text/YUnitTexts.h"
#include "modulation/parameters/YParameterADSRT.h"
#include "modulation/parameters/YParameterSignalGeneratorT.h"
#include "modulation/parameters/YParameterValueTemplates.h"
#include "plugin/interface/YPluginParameter.h"
#include "tests/modulation/YModulationTestPlugin.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Counts each notification passed to the handler bound with BindChange or BindRefresh.
class YChangeCounter : public YEventTarget
{
public:
    void OnChange(YOnNotifyParams*) { ++Changes; }
    int Changes = 0;
};

// The adapter maps a 0..1 value through the definition's curve onto its range. Every write fires
// the bound change handler. Only writes without the flag, and only while an editor exists, queue
// an editor update.
TEST(YParameterBaseCustom, EveryWriteRunsTheChangeEventAndNeverTellsAnEffect)
{
    YModulationTestPlugin plugin({});
    YPluginParameter definition;
    definition.InitFloat("Frequency", "Frequency", "", "", nullptr, 0.0, 10.0, 1.0);
    definition.Curve = YPluginParameter::CurveSquared;
    YParameterFloatT<YParameterBaseCustom> adapter;
    adapter.SetUp(&plugin, &definition, "LFO 1", 7);
    EXPECT_EQ(adapter.IdPrefix, YString("LFO 1"));
    EXPECT_EQ(adapter.OrderKey, 7);
    EXPECT_EQ(adapter.GetParameterName(0), YString("Frequency"));
    YChangeCounter counter;
    adapter.BindChange(&counter, &YChangeCounter::OnChange);
    adapter.SetParameter(0, false, 0.5);
    // CurveSquared over 0..10: 0.5 becomes 10 × 0.5² = 2.5, and GetParameter maps it back to 0.5.
    EXPECT_DOUBLE_EQ(definition.AsFloat.Value, 2.5);
    EXPECT_DOUBLE_EQ(adapter.GetParameter(0), 0.5);
    adapter.SetParameter(0, true, 1.0);
    // The write with the flag set still fires the change handler, so both writes are counted.
    EXPECT_EQ(counter.Changes, 2);
    // No editor: no refresh is queued, whatever is bound.
    adapter.BindRefresh(&counter, &YChangeCounter::OnChange);
    adapter.SetParameter(0, false, 0.2);
    EXPECT_EQ(plugin.GetPendingEditorUpdateCount(), 0);
    plugin.SetEditorCreated(true);
    adapter.SetParameter(0, false, 0.3);
    EXPECT_EQ(plugin.GetPendingEditorUpdateCount(), 1);
    // The same write with the flag set queues no further editor update.
    adapter.SetParameter(0, true, 0.3);
    EXPECT_EQ(plugin.GetPendingEditorUpdateCount(), 1);
    plugin.SetEditorCreated(false);
}

// Each randomisation goes through SetParameter, so each one fires exactly one change and keeps the
// value inside the definition's range of 0..1.
TEST(YParameterBaseCustom, RandomisationMovesTheValueThroughSetParameter)
{
    YModulationTestPlugin plugin({});
    YPluginParameter definition;
    definition.InitFloat("Rate", "Rate", "", "", nullptr, 0.0, 1.0, 0.5);
    YParameterFloatT<YParameterBaseCustom> adapter;
    adapter.SetUp(&plugin, &definition, "LFO 1", 0);
    YChangeCounter counter;
    adapter.BindChange(&counter, &YChangeCounter::OnChange);
    EXPECT_TRUE(adapter.IsRandomizable());
    for (int i = 0; i < 20; ++i)
    {
        adapter.Randomize(0.1);
        EXPECT_GE(definition.AsFloat.Value, 0.0);
        EXPECT_LE(definition.AsFloat.Value, 1.0);
    }
    EXPECT_EQ(counter.Changes, 20);
    // Clearing the definition's randomised flag is what turns IsRandomizable off.
    definition.Flags &= ~YPluginParameter::FlagRandomized;
    EXPECT_FALSE(adapter.IsRandomizable());
}

using ADSRAdapter = YParameterADSRT<YParameterSpecialBaseCustom<YADSR>>;

// The ADSR adapter exposes 11 sub-values. Sub 0 takes the block's full name, and sub 10 is
// "Reserved".
TEST(YParameterADSRT, MapsTimesShapesAndTheReservedValue)
{
    YModulationTestPlugin plugin({});
    YADSR adsr;
    YControl* editor = nullptr;
    ADSRAdapter adapter;
    adapter.SetUp(&plugin, &adsr, &editor, "Envelope", "LFO 1", 5, ADSRAdapter::SubCount);
    EXPECT_EQ(adapter.Count, 11);
    EXPECT_EQ(adapter.GetParameterName(1), YString("Attack"));
    EXPECT_EQ(adapter.GetParameterName(10), YString("Reserved"));
    EXPECT_EQ(adapter.GetParameterFullName(0), YString("Envelope"));
    adapter.SetParameter(1, false, 0.5);
    // Times map as 10 × x⁴: 0.5 gives 10 × 0.0625 = 0.625. The text parser reads "625" as that
    // same time, 0.625.
    EXPECT_DOUBLE_EQ(adsr.Values[YADSR::IndexAttack], 0.625);
    EXPECT_DOUBLE_EQ(adapter.GetParameter(1), 0.5);
    EXPECT_EQ(adapter.GetParameterValueName(1), FormatMilliseconds(0.625));
    EXPECT_DOUBLE_EQ(adapter.ParseParameterValueName(1, "625"), 0.5);
    adapter.SetParameter(4, false, 0.0);
    EXPECT_DOUBLE_EQ(adsr.Values[YADSR::IndexRelease], 0.0);
    adapter.SetParameter(4, false, 1.0);
    EXPECT_DOUBLE_EQ(adsr.Values[YADSR::IndexRelease], 10.0);
    // Sub 7 is bipolar: 0.25 maps to 2 × 0.25 − 1 = −0.5 and shows as −50 %.
    EXPECT_EQ(adapter.GetParameterValueNameFrom01(7, 0.25), FormatPercents(-0.5));
    EXPECT_DOUBLE_EQ(adapter.ParseParameterValueName(7, "-50"), 0.25);
    adapter.SetParameter(5, false, 0.3);
    EXPECT_DOUBLE_EQ(adsr.Values[YADSR::IndexSustain], 0.3);
    // The reserved sub-value has no ADSR field. It starts at 0.5 and simply holds what is written.
    EXPECT_DOUBLE_EQ(adapter.GetParameter(10), 0.5);
    adapter.SetParameter(10, false, 0.9);
    EXPECT_DOUBLE_EQ(adapter.GetParameter(10), 0.9);
}

// Outside the processing lock, the write recomputes at once and leaves the pending flag clear.
// Under the lock, it only sets the flag and allocates nothing. The value itself is written either
// way: 10 × 0.75⁴ ≈ 3.164.
TEST(YParameterADSRT, AWriteUnderTheProcessingLockLeavesTheRecomputationToTheOwner)
{
    YModulationTestPlugin plugin({});
    YADSR adsr;
    YControl* editor = nullptr;
    std::atomic<bool> pending{false};
    ADSRAdapter adapter;
    adapter.SetUp(&plugin, &adsr, &editor, "Envelope", "LFO 1", 5, ADSRAdapter::SubCount);
    adapter.ComputePending = &pending;
    adapter.SetParameter(3, false, 0.5); // the main thread recomputes at once
    EXPECT_FALSE(pending.load());
    {
        YAudioPlugin::ProcessingGuard processing(plugin); // as the audio thread holds it
        YAllocationCounter allocations;
        adapter.SetParameter(3, false, 0.75);
        EXPECT_EQ(allocations.GetCount(), 0);
    }
    EXPECT_TRUE(pending.load());
    EXPECT_DOUBLE_EQ(adsr.Values[YADSR::IndexDecay], 10 * 0.75 * 0.75 * 0.75 * 0.75);
}

using Base = YSignalGeneratorCustomBase;

TEST(YParameterSignalGeneratorT, ShapeValuesMarkTheGeneratorForItsOwner)
{
    YModulationTestPlugin plugin({});
    YSignalGenerator generator;
    YControl* editor = nullptr;
    YParameterSignalGeneratorT<Base> shape;
    // Sub 0 maps 0..1 onto a shape position of 0..15, so 0.5 gives 7.5. A write sets
    // RecomputePending for the generator's owner.
    shape.SetUp(&plugin, &generator, &editor, "Shape", "LFO 1", 5, 4);
    generator.RecomputePending = 0;
    shape.SetParameter(0, false, 0.5);
    EXPECT_DOUBLE_EQ(generator.ShapePosition, 7.5);
    EXPECT_DOUBLE_EQ(shape.GetParameter(0), 0.5);
    EXPECT_EQ(shape.GetParameterValueName(0), YSignalGenerator::FormatShape(7.5));
    EXPECT_EQ(generator.RecomputePending, 1);
    shape.SetParameter(2, false, 0.25);
    EXPECT_DOUBLE_EQ(generator.StepDepth, 0.25);
    EXPECT_DOUBLE_EQ(shape.ParseParameterValueName(3, "40"), 0.4);
    // Randomising keeps the step-sequencer amount an amount.
    for (double start : {0.0, 1.0})
        for (int i = 0; i < 30; ++i)
        {
            generator.StepDepth = start;
            shape.Randomize(0.5);
            EXPECT_GE(generator.StepDepth, 0.0);
            EXPECT_LE(generator.StepDepth, 1.0);
            EXPECT_GE(generator.ShapePosition, 0.0);
            EXPECT_LE(generator.ShapePosition, 15.0);
        }
}

TEST(YParameterSignalGeneratorT, StepsAndTransformations)
{
    YModulationTestPlugin plugin({});
    YSignalGenerator generator;
    YControl* editor = nullptr;
    YParameterSignalGeneratorStepSequencerTypesT<Base> types;
    types.SetUp(&plugin, &generator, &editor, "Shape", "LFO 1", 78, 32);
    // A step type is stepped: 0.5 gives type 18, and parsing "18" gives 0.5 back. Parsing "40" is
    // held at 1.0.
    types.SetParameter(3, false, 0.5);
    EXPECT_EQ(generator.StepTypes[3], 18);
    EXPECT_EQ(types.GetParameterValueNameFrom01(0, 0.5), YString("Saw down"));
    EXPECT_DOUBLE_EQ(types.ParseParameterValueName(0, "18"), 0.5);
    EXPECT_DOUBLE_EQ(types.ParseParameterValueName(0, "40"), 1.0);
    EXPECT_EQ(types.GetParameterName(0), YString("Shape 1"));
    EXPECT_EQ(types.GetParameterFullName(0), YString("Shape - Step sequencer"));

    YParameterSignalGeneratorStepSequencerT<Base> values;
    values.SetUp(&plugin, &generator, &editor, "Shape", "LFO 1", 78, 32);
    values.SetParameter(0, false, 0.25);
    // Step values are bipolar: 0.25 gives −0.5, shown as −50 %. Names count from 1, so index 31 is
    // "Value 32".
    EXPECT_FLOAT_EQ(generator.StepValues[0], -0.5f);
    EXPECT_EQ(values.GetParameterValueName(0), FormatPercents(-0.5));
    EXPECT_DOUBLE_EQ(values.ParseParameterValueName(0, "-50"), 0.25);
    EXPECT_EQ(values.GetParameterName(31), YString("Value 32"));

    YParameterSignalGeneratorTransformationsT<Base> transformations;
    transformations.SetUp(&plugin, &generator, &editor, "Shape", "LFO 1", 78, 4);
    transformations.SetParameter(2, false, 0.75);
    // Skew is bipolar as well: 0.75 gives 0.5.
    EXPECT_DOUBLE_EQ(generator.Ops.FullSkew, 0.5);
    EXPECT_DOUBLE_EQ(transformations.GetParameter(2), 0.75);
    EXPECT_EQ(transformations.GetParameterName(3), YString("Halve"));
    EXPECT_EQ(transformations.GetParameterFullName(0), YString("Shape - Transformations"));
    // Randomising moves no value, but the wave is rebuilt and its users hear of it.
    YChangeCounter counter;
    transformations.BindChange(&counter, &YChangeCounter::OnChange);
    generator.RecomputePending = 0;
    transformations.Randomize(1.0);
    EXPECT_DOUBLE_EQ(generator.Ops.FullSkew, 0.5);
    EXPECT_NE(generator.RecomputePending.load(), 0);
    EXPECT_EQ(counter.Changes, 1);
}
}
