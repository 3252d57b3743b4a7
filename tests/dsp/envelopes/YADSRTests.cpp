// The ADSR: the curve its settings make, the tremolo rate, starting, retriggering and releasing
// notes, its XML form, and that advancing notes allocates nothing.
#include "dsp/envelopes/YADSR.h"

#include "dsp/generators/YSignalGenerator.h"
#include "foundation/core/YRandomState.h"
#include "streams/xml/YXMLStoreContext.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Copies each point's x and y out of the pointers in GetEnvelope().Points, so a whole curve can be
// compared against a plain list.
std::vector<std::pair<double, double>> Points(const YADSR& adsr)
{
    std::vector<std::pair<double, double>> points;
    for (const YEnvelopePoint* point : adsr.GetEnvelope().Points)
        points.emplace_back(point->x, point->y);
    return points;
}

void ExpectPoints(const YADSR& adsr, const std::vector<std::pair<double, double>>& expected)
{
    const auto points = Points(adsr);
    // ASSERT rather than EXPECT, so a count mismatch ends the check before the loop indexes past
    // the shorter vector.
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); i++)
    {
        EXPECT_DOUBLE_EQ(points[i].first, expected[i].first) << "point " << i;
        EXPECT_DOUBLE_EQ(points[i].second, expected[i].second) << "point " << i;
    }
}
} // namespace

// Each segment spans 300 positions here, and the sustain runs 1500 (600 to 2100). The sustain's
// last point sits 1e-10 before SustainEnd, and the release falls from there to 0 at 3600. So
// FadeOutStep is 1/(3600 - 2100).
TEST(YADSR, DefaultCurveAtRate30000)
{
    auto adsr = std::make_unique<YADSR>();
    EXPECT_DOUBLE_EQ(adsr->AttackEnd, 300);
    EXPECT_DOUBLE_EQ(adsr->HoldEnd, 300);
    EXPECT_DOUBLE_EQ(adsr->DecayEnd, 600);
    EXPECT_DOUBLE_EQ(adsr->SustainEnd, 2100);
    EXPECT_DOUBLE_EQ(adsr->ReleaseEnd, 3600);
    ExpectPoints(*adsr, {{0, 0}, {300, 1}, {600, 0.5}, {2100 - 1e-10, 0.5}, {3600, 0}});
    EXPECT_DOUBLE_EQ(adsr->FadeOutStep, 1.0 / 1500); // over the release
}

TEST(YADSR, SustainLevelsShapeTheCurve)
{
    auto adsr = std::make_unique<YADSR>();
    adsr->Values[YADSR::IndexSustain] = 1;
    adsr->Compute();
    // With sustain at 1 the decay target equals the peak, so no (600, ...) point appears and the
    // list has four points.
    ExpectPoints(*adsr, {{0, 0}, {300, 1}, {2100 - 1e-10, 1}, {3600, 0}});
    YEnvelopeComputer computer(adsr->GetEnvelope());
    EXPECT_DOUBLE_EQ(computer.GetValue(1000), 1);

    // Delay and hold of 0.01 each add a 300-long segment, shifting the later ends by 600: 2100 +
    // 600 = 2700 and 3600 + 600 = 4200.
    adsr->Values[YADSR::IndexSustain] = 0;
    adsr->Values[YADSR::IndexDelay] = 0.01;
    adsr->Values[YADSR::IndexHold] = 0.01;
    adsr->Compute();
    ExpectPoints(*adsr, {{0, 0}, {300, 0}, {600, 1}, {900, 1}, {1200, 0}, {2700 - 1e-10, 0}, {2700, 0.5}, {4200, 0}});
}

TEST(YADSR, TremoloRates)
{
    auto adsr = std::make_unique<YADSR>();
    // A Values entry of 0.01 spanning 300 positions puts the default rate at 30000. SetRate(48000)
    // makes each increment below cycles per second divided by 48000.
    adsr->SetRate(48000);
    adsr->Values[YADSR::IndexTremolo] = 0.5;
    adsr->TempoSync = 15; // "1/4"
    adsr->Compute();
    // At 120 beats per minute a quarter note lasts 0.5 s, giving 2 cycles per second. The quarter
    // triplet in "1/4 T" lasts 1/3 s, giving 3.
    adsr->UpdateTremolo(120);
    EXPECT_DOUBLE_EQ(adsr->GetTremoloIncrement(), 2.0 / 48000);
    adsr->TempoSync = 16; // "1/4 T"
    adsr->UpdateTremolo(120);
    EXPECT_DOUBLE_EQ(adsr->GetTremoloIncrement(), 3.0 / 48000);
    // With TempoSync 0 the increment stops following the tempo; the test expects 6 cycles per
    // second.
    adsr->TempoSync = 0;
    adsr->UpdateTremolo(120);
    EXPECT_DOUBLE_EQ(adsr->GetTremoloIncrement(), 6.0 / 48000);
    EXPECT_STREQ(YADSR::TempoSyncNames[15], "1/4");
}

TEST(YADSR, RetriggerInTheDecayRestartsAtTheReachedLevel)
{
    auto adsr = std::make_unique<YADSR>();
    // At rate 1000 a Values entry of 1 spans 1000 samples, so attack and decay each take 1000
    // Advance(1) calls.
    adsr->SetRate(1000);
    adsr->Values[YADSR::IndexAttack] = 1; // 1000 samples, linear
    adsr->Values[YADSR::IndexDecay] = 1;
    adsr->Values[YADSR::IndexSustain] = 0.4;
    adsr->Compute();
    YADSR::NoteState note;
    adsr->StartNote(note, 0);
    double value = 0;
    for (int i = 0; i < 1000; i++)
        value = adsr->Advance(note, 1);
    // The value returned by the 1000th call is 0.999 (999/1000), one sample short of the peak.
    EXPECT_NEAR(value, 0.999, 1e-12);
    // Into the decay down to 0.7.
    for (int i = 0; i < 500; i++)
        value = adsr->Advance(note, 1);
    // Halfway down the decay from 1 to 0.4: 1 - 0.6 × 0.5 = 0.7.
    EXPECT_NEAR(value, 0.7, 1e-3);
    // LastValue is set by hand so the restart level is exact. StartNote then puts Position where
    // the attack reaches that level: 0.7 × 1000 = 700 on the linear attack.
    note.LastValue = 0.7;
    adsr->StartNote(note, 0);
    EXPECT_NEAR(note.Position, 700, 1e-9);

    // With a curved attack the restart position is found by bisection.
    adsr->Values[YADSR::IndexAttackShape] = 0.5;
    adsr->Compute();
    // The note is put back into the decay before retriggering, so the curved-attack search starts
    // from the same state.
    note.Position = 1500;
    note.LastValue = 0.7;
    adsr->StartNote(note, 0);
    YEnvelopeComputer computer(adsr->GetEnvelope());
    EXPECT_NEAR(computer.GetValue(note.Position), 0.7, 1e-5);
}

TEST(YADSR, ReleaseWaitsForTheDecayUnlessImmediate)
{
    // After 100 samples the note is at 100, so a non-immediate release waits 600 - 100 = 500
    // samples for the decay to end.
    auto adsr = std::make_unique<YADSR>(); // attack ends at 300, decay at 600
    for (uint8_t immediate : {0, 1})
    {
        adsr->ImmediateRelease = immediate;
        YADSR::NoteState note;
        adsr->StartNote(note, 0);
        for (int i = 0; i < 100; i++)
            adsr->Advance(note, 1);
        adsr->Release(note, true, 0);
        EXPECT_TRUE(note.ReleaseRequested);
        EXPECT_DOUBLE_EQ(note.ReleaseCountdown, immediate ? 0 : 500);
        int steps = 0;
        // One more Advance than the countdown is needed before Released is set, giving 1 or 501
        // steps. The 5000 cap stops a countdown that never ends from hanging the test.
        while (!note.Released && steps < 5000)
        {
            adsr->Advance(note, 1);
            steps++;
        }
        EXPECT_EQ(steps, immediate ? 1 : 501);
        // The release runs from the level reached down to 0, then the note is finished.
        double value = 1;
        while (!note.Finished && steps < 10000)
        {
            value = adsr->Advance(note, 1);
            steps++;
        }
        EXPECT_TRUE(note.Finished);
        EXPECT_NEAR(value, 0, 1e-3);
    }
}

TEST(YADSR, NotesWaitForTheirOffset)
{
    auto adsr = std::make_unique<YADSR>();
    YADSR::NoteState note;
    // An offset of 5 starts the note 5 samples early, at Position -5.
    adsr->StartNote(note, 5);
    EXPECT_DOUBLE_EQ(note.Position, -5);
    std::vector<float> out(8);
    adsr->Render(note, out.data(), 8);
    // Samples 0 to 5 cover positions -5 to 0 and stay 0. Sample 6 is position 1 of the 300-long
    // attack, giving 1/300.
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[5], 0);
    EXPECT_NEAR(out[6], 1.0 / 300, 1e-7);
}

TEST(YADSR, XmlRoundTripAndClampedLoad)
{
    auto adsr = std::make_unique<YADSR>();
    adsr->Values[YADSR::IndexDelay] = 0.2;
    adsr->Values[YADSR::IndexHoldLevel] = 0.8;
    adsr->Values[YADSR::IndexTremolo] = 0.3;
    adsr->TempoSync = 16;
    adsr->ImmediateRelease = 0;
    adsr->TremoloRandomPhase = 1;
    adsr->GetTremoloShape().ShapePosition = 13;
    adsr->GetTremoloShape().Compute();
    YXmlItem element("ADSR");
    // The true flag makes Store write the settings into element. The same call with false reads
    // them back, as loadBad does below.
    YXMLStoreContext store{true, &element};
    adsr->Store(store);
    // TempoSync 16 is written as its name, not its index.
    EXPECT_EQ(element.GetAttributeWithDefault("TempoSync", "").ToStdString(), "1/4 T");
    EXPECT_EQ(element.GetAttributeWithDefault("ImmediateRelease", "").ToStdString(), "0");
    EXPECT_FALSE(element.HasAttribute("TremoloRate"));
    EXPECT_NE(element.FindSubItem("TremoloShape"), nullptr);

    auto loaded = std::make_unique<YADSR>();
    EXPECT_TRUE(loaded->LoadPreset(element, nullptr));
    for (int i = 0; i < YADSR::ValueCount; i++)
        EXPECT_DOUBLE_EQ(loaded->Values[i], adsr->Values[i]) << "value " << i;
    EXPECT_EQ(loaded->TempoSync, 16);
    EXPECT_EQ(loaded->ImmediateRelease, 0);
    EXPECT_EQ(loaded->TremoloRandomPhase, 1);
    EXPECT_DOUBLE_EQ(loaded->GetTremoloShape().ShapePosition, 13);
    EXPECT_TRUE(loaded->IsTremoloActive());

    YXmlItem bad("ADSR");
    bad.SetAttribute("Attack", "-4");
    bad.SetAttribute("Sustain", "9");
    bad.SetAttribute("TempoSync", "1/3");
    // Attack -4 clamps to 0, Sustain 9 clamps to 1, and the unknown name "1/3" sets TempoSync to
    // 0.
    YXMLStoreContext loadBad{false, &bad};
    loaded->Store(loadBad);
    EXPECT_DOUBLE_EQ(loaded->Values[YADSR::IndexAttack], 0);
    EXPECT_DOUBLE_EQ(loaded->Values[YADSR::IndexSustain], 1);
    EXPECT_EQ(loaded->TempoSync, 0);
    EXPECT_DOUBLE_EQ(loaded->Values[YADSR::IndexTremolo], 0); // missing: its default
}

TEST(YADSR, CustomShapeJoinsAttackAndRelease)
{
    auto adsr = std::make_unique<YADSR>();
    // With the custom shape the decay ends at 300 instead of 600, so the sustain and release ends
    // each move 300 earlier: 1800 and 3300.
    adsr->CustomShape = 1;
    adsr->Compute();
    // Attack (0, 0), (150, 1), (300, 0.5); release from 0.5 at 1800 down to 0 at 3300.
    ExpectPoints(*adsr, {{0, 0}, {150, 1}, {300, 0.5}, {1800, 0.5}, {3300, 0}});
}

TEST(YADSR, RandomPresetSwitchesTheTremoloOffTwiceInThree)
{
    int off = 0;
    for (uint32_t seed = 1; seed <= 300; seed++)
    {
        auto adsr = std::make_unique<YADSR>();
        adsr->Values[YADSR::IndexTremolo] = 0.5;
        YRandomState::Seed(seed);
        adsr->PostProcessRandomPreset();
        // This is one linear congruential step, wrapping modulo 2^32 in uint32_t. The tremolo must
        // be off exactly when bits 16 and up of the result are not a multiple of 3, which is two
        // residues in three.
        const uint32_t next = seed * 214013u + 2531011u;
        EXPECT_EQ(adsr->Values[YADSR::IndexTremolo] == 0, (next >> 16) % 3 != 0);
        off += adsr->Values[YADSR::IndexTremolo] == 0;
    }
    // The loose bound of 150 of 300 seeds only checks that most runs switch the tremolo off.
    EXPECT_GT(off, 150);
}

TEST(YADSR, NotesAllocateNothingOnceTheCurveIsCopied)
{
    auto adsr = std::make_unique<YADSR>();
    adsr->SetRate(48000);
    adsr->Values[YADSR::IndexTremolo] = 0.4;
    adsr->TremoloInDecayStage = 1;
    adsr->Compute();
    YADSR::NoteState note;
    // The counter is created after this first StartNote, so the curve copy made here is not
    // counted.
    adsr->StartNote(note, 0); // copies the curve
    std::vector<float> out(256);
    YAllocationCounter counter;
    for (int block = 0; block < 40; block++)
    {
        // Notes are restarted every 10 blocks (offset 3) and released at blocks 6, 16, 26 and 36
        // (offset 5). The tempo changes every block, so every path runs while counting.
        if (block % 10 == 0)
            adsr->StartNote(note, 3);
        if (block % 10 == 6)
            adsr->Release(note, true, 5);
        adsr->Render(note, out.data(), 256);
        adsr->Advance(note, 64);
        adsr->UpdateTremolo(100 + block);
    }
    EXPECT_EQ(counter.GetCount(), 0);
}

TEST(YADSR, RenderedBlocksEqualFrameByFrameAdvance)
{
    for (double tremolo : {0.0, 0.4})
        for (uint8_t immediate : {0, 1})
        {
            auto adsr = std::make_unique<YADSR>();
            adsr->SetRate(10000);
            adsr->Values[YADSR::IndexDelay] = 0.005;
            adsr->Values[YADSR::IndexHold] = 0.01;
            adsr->Values[YADSR::IndexAttackShape] = 0.6;
            adsr->Values[YADSR::IndexSmoothing] = 0.4;
            adsr->Values[YADSR::IndexTremolo] = tremolo;
            adsr->Values[YADSR::IndexTremoloFadeIn] = 0.01;
            // The chained assignment sets both stage flags to 1 only when the tremolo is on.
            adsr->TremoloInDecayStage = adsr->TremoloInReleaseStage = tremolo > 0;
            adsr->ImmediateRelease = immediate;
            adsr->Compute();
            YADSR::NoteState rendered, stepped;
            std::vector<float> out(2000);
            // Both notes start with the same offset, so each frame of Render must match one
            // Advance(stepped, 1).
            for (YADSR::NoteState* note : {&rendered, &stepped})
                adsr->StartNote(*note, 7);
            for (int block = 0; block < 10; block++)
            {
                if (block == 2)
                {
                    adsr->Release(rendered, true, 13);
                    adsr->Release(stepped, true, 13);
                }
                adsr->Render(rendered, out.data(), 200);
                for (int i = 0; i < 200; i++)
                    ASSERT_NEAR(out[size_t(i)], adsr->Advance(stepped, 1), 1e-6)
                        << "tremolo " << tremolo << " immediate " << int(immediate) << " frame " << block * 200 + i;
            }
            // 2000 frames at rate 10000 must be enough for both notes to finish.
            EXPECT_TRUE(rendered.Finished);
            EXPECT_EQ(rendered.Finished, stepped.Finished);
        }
}
