// A modulator reset (what a state load without the modulator does) on one thread while another
// thread reads and sets its definitions and reads its link list, as the host's threads do: the
// texts and ranges stay put, the values move whole, and nothing races (the thread tests also run
// under ThreadSanitizer). Likewise a modulator's wave and envelope loaded while their automated
// settings are read. The work is a fixed number of rounds on each thread.
#include "modulation/lfo/YLFO.h"

#include "foundation/threads/YLockGuard.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

TEST(YModulatorThreads, AResetLeavesTheDefinitionsToTheHostsThreads)
{
    YLFO lfo;
    YPluginParameter* floats[] = {&lfo.Frequency,          &lfo.RandomSpeed,          &lfo.Follower.Attack,
                                  &lfo.Follower.LevelMin,  &lfo.Envelope.ThresholdOn, &lfo.Pitch.ShiftCents,
                                  &lfo.Pitch.MinFrequency, &lfo.RandomIntervalSize};
    YPluginParameter* integers[] = {&lfo.Pitch.ShiftOctaves, &lfo.Pitch.ShiftSemitones};
    YPluginParameter* switches[] = {&lfo.Enabled, &lfo.SideChain};

    std::thread state(
        [&]
        {
            for (int round = 0; round < 200; ++round)
            {
                {
                    YLockGuard guard(LFOLock());
                    lfo.AddParameter();
                }
                lfo.InitSettings();
            }
        });
    long outside = 0, lengths = 0;
    for (int round = 0; round < 200; ++round)
    {
        for (YPluginParameter* d : floats)
        {
            lengths += d->Name.GetLength() + d->Format.GetLength();
            const double v = YLoadValue(d->AsFloat.Value);
            outside += v < d->AsFloat.Min || v > d->AsFloat.Max ? 1 : 0;
            YStoreValue(d->AsFloat.Value, d->AsFloat.Max);
        }
        for (YPluginParameter* d : integers)
        {
            lengths += d->Name.GetLength() + d->Format.GetLength();
            const int32_t v = YLoadValue(d->AsInt.Value);
            outside += v < d->AsInt.Min || v > d->AsInt.Max ? 1 : 0;
            YStoreValue(d->AsInt.Value, d->AsInt.Min);
        }
        for (YPluginParameter* d : switches)
        {
            lengths += d->Name.GetLength();
            YStoreValue(d->AsSwitch.Value, !YLoadValue(d->AsSwitch.Value));
        }
        // The link values' texts read the first link's target under the list's lock; every link
        // here is unbound (index 0).
        outside += lfo.ReadFirstTarget() != 0 ? 1 : 0;
    }
    state.join();
    EXPECT_EQ(outside, 0);
    EXPECT_GT(lengths, 0);
    EXPECT_EQ(lfo.GetCount(), 1);
    EXPECT_EQ(lfo.Frequency.Name, YString("Frequency"));
}

TEST(YModulatorThreads, AWaveAndEnvelopeLoadMoveTheirAutomatedSettingsWhole)
{
    YLFO lfo;
    YSignalGenerator& wave = lfo.Signal;
    YADSR& adsr = lfo.Envelope.ADSR;
    // Two stored forms to load in turn: every automated setting differs between them.
    YXmlItem waves[2] = {YXmlItem("Wave"), YXmlItem("Wave")};
    YXmlItem envelopes[2] = {YXmlItem("ADSR"), YXmlItem("ADSR")};
    const double shapes[2] = {3, 12}, depths[2] = {0.25, 0.75}, phases[2] = {-0.5, 0.5}, attacks[2] = {0.5, 2};
    const float steps[2] = {-0.25f, 0.5f};
    for (int k = 0; k < 2; ++k)
    {
        wave.ShapePosition = shapes[k];
        wave.StepDepth = depths[k];
        wave.Ops.Phase = phases[k];
        wave.StepValues[3] = steps[k];
        wave.SaveXML(waves[k]);
        adsr.Values[YADSR::IndexAttack] = attacks[k];
        YXMLStoreContext storing{true, &envelopes[k]};
        adsr.Store(storing);
    }

    std::thread state(
        [&]
        {
            for (int round = 0; round < 40; ++round)
            {
                wave.LoadXML(waves[round % 2]);
                YXMLStoreContext loading{false, &envelopes[round % 2]};
                adsr.Store(loading);
            }
        });
    // What the automation reads without the lock: always one of the two stored values.
    auto either = [](double v, const double(&values)[2]) { return v == values[0] || v == values[1]; };
    long torn = 0;
    for (int round = 0; round < 4000; ++round)
    {
        torn += either(YLoadValue(wave.ShapePosition), shapes) ? 0 : 1;
        torn += either(YLoadValue(wave.StepDepth), depths) ? 0 : 1;
        torn += either(YLoadValue(wave.Ops.Phase), phases) ? 0 : 1;
        const float step = YLoadValue(wave.StepValues[3]);
        torn += step == steps[0] || step == steps[1] ? 0 : 1;
        torn += either(YLoadValue(adsr.Values[YADSR::IndexAttack]), attacks) ? 0 : 1;
    }
    state.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(wave.ShapePosition, shapes[1]);
    EXPECT_EQ(adsr.Values[YADSR::IndexAttack], attacks[1]);
}

} // namespace
