/*
 * Tests the step sequencer editor, which edits the caller's step count, step values and the
 * generator's step types in place. FillEnvelope turns step values into flat stair points in an
 * envelope. Restore puts back every edit made since the editor opened and sends one change
 * notification. RandomValues keeps values in [-1, 1] and, when the generator has a step
 * quantization, on its levels.
 */
#include "../meters/YMeterTestSupport.h"

#include "dsp/generators/YSignalGenerator.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/graphs/YStepSequencerEditor.h"

#include <cmath>
#include <vector>

namespace
{
// Counts change notifications so the Restore test can check that exactly one is sent.
struct YStepChangeCounter : YEventTarget
{
    int Count = 0;
    void OnChange(YOnNotifyParams*) { ++Count; }
};
} // namespace

TEST_F(YGuiTest, StepSequencerStepsBecomeFlatEnvelopeSteps)
{
    YEnvelope envelope(0, 1, 0, 1);
    // The envelope already holds points, so the count of 2 below shows that FillEnvelope replaces
    // them rather than appending.
    envelope.AddPoints(0, 1);
    // Only the first two of the 32 slots are set, and the count argument of 2 limits which are
    // read; step i starts at x = i / count, which gives 0 and 0.5.
    const float values[32] = {0.25f, 0.75f};
    YStepSequencerEditor::FillEnvelope(envelope, nullptr, 2, values);
    ASSERT_EQ(envelope.GetCount(), 2);
    EXPECT_EQ(envelope[0].x, 0);
    EXPECT_EQ(envelope[1].x, 0.5);
    EXPECT_EQ(envelope[0].y, 0.25);
    EXPECT_EQ(envelope[1].y, 0.75);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(envelope[i].Type, YPointStairs);
        EXPECT_EQ(envelope[i].Flags, YEnvelopePoint::LockSides | YEnvelopePoint::Proportional);
    }
    EXPECT_NEAR(envelope.GetValue(0.45), 0.25, 1e-9); // flat until the next step
}

TEST_F(YGuiTest, StepSequencerCancelRestoresTheStepsExactly)
{
    // The count, the values and the generator belong to the test, so they can be checked after the
    // editor in the inner block is destroyed.
    int32_t count = 5;
    float values[32];
    for (int i = 0; i < 32; ++i)
        values[i] = float(i) / 40;
    YSignalGenerator generator;
    generator.StepTypes[3] = 7;
    YStepChangeCounter counter;
    {
        YStepSequencerEditor editor("StepSequencer", "Step sequencer", &count, values, 0, &generator);
        editor.OnChange.AddHandler(&counter, &YStepChangeCounter::OnChange);
        editor.ShowWindow();
        System->Pump();
        // Drawing with a shape selected, more steps, random values and shapes: all in place.
        editor.GetGraph().SelectedType = 12;
        editor.GetGraph().SetBarValue(3, -0.5);
        EXPECT_EQ(values[3], -0.5f);
        EXPECT_EQ(generator.StepTypes[3], 12);
        // Setting the count directly stands for adding steps; Restore must bring back the original
        // 5.
        count = 9;
        editor.RandomValues();
        editor.RandomShapes();
        // Taken after the random edits so that only Restore's notification is counted.
        const int before = counter.Count;
        editor.Restore();
        EXPECT_EQ(counter.Count, before + 1);
    }
    EXPECT_EQ(count, 5);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(values[i], float(i) / 40) << i;
    EXPECT_EQ(generator.StepTypes[3], 7);
}

TEST_F(YGuiTest, StepSequencerRandomValuesFollowTheQuantization)
{
    struct Case
    {
        int Quantization;
        bool Levels;
    };
    // Quantization 1 only checks the range; with 5 levels over [-1, 1] the spacing is 0.5, so v +
    // 1 must be a multiple of 0.5.
    for (const Case& c : {Case{1, false}, Case{5, true}})
    {
        int32_t count = 32;
        float values[32] = {};
        YSignalGenerator generator;
        generator.StepQuantization = c.Quantization;
        YStepSequencerEditor editor("StepSequencer", "Step sequencer", &count, values, 0, &generator);
        editor.RandomValues();
        for (float v : values)
        {
            ASSERT_GE(v, -1.0f);
            ASSERT_LE(v, 1.0f);
            if (c.Levels)
            {
                EXPECT_NEAR(std::fmod(v + 1, 0.5f), 0, 1e-6) << v;
            }
        }
    }
}
