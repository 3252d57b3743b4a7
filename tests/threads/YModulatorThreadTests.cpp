// A modulator reset (what a state load without the modulator does) on one thread while another
// thread reads and sets its definitions and reads its link list, as the host's threads do: the
// texts and ranges stay put, the values move whole, and nothing races (the thread tests also run
// under ThreadSanitizer). Likewise a modulator's wave and envelope loaded while their automated
// settings are read, and a mode switched while the modulator runs. The work is a fixed number of
// rounds on each thread, or waits for the other thread's progress.
#include "modulation/lfo/YLFO.h"

#include "foundation/threads/YLockGuard.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"
#include "tests/support/YRunUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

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

// The editor switches a running modulator to "Pitch" mode and then to "Envelope" mode with its
// side-chain band on: the audio thread goes on evaluating, takes each mode's part once it is
// published and follows the tone's pitch, then its level.
TEST(YModulatorThreads, AModeSwitchedWhileTheModulatorRunsPublishesItsPartsWhole)
{
    YLFO lfo;
    lfo.InitProcessing(48000, 256);
    YStoreValue(lfo.Enabled.AsSwitch.Value, true);
    lfo.Follower.BandPassMin.AsFloat.Value = 2.0;
    constexpr int Frames = 256;
    std::vector<float> tone(96000); // whole periods: the loop over it stays one tone
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.5 * std::sin(2 * 3.141592653589793 * 440 * double(i) / 48000));
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<double> pitch{0}, level{0};
    std::thread audio(
        [&]
        {
            const float* inputs[16] = {};
            YLFO::Block block;
            block.Frames = Frames;
            block.Inputs = inputs;
            block.MainChannels = 1;
            for (size_t offset = 0; !stop.load(); offset = (offset + Frames) % tone.size())
            {
                inputs[0] = tone.data() + offset;
                lfo.Evaluate(block);
                pitch.store(lfo.PitchOutput);
                level.store(lfo.FollowerLevel);
                blocks.fetch_add(1);
            }
        });
    const auto waitFor =
        [&](const std::function<bool()>& condition, const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        YRunUntil(
            condition, [] { std::this_thread::yield(); }, {}, file, line);
    };
    waitFor([&] { return blocks.load() > 8; });
    const double target = lfo.Pitch.MapFrequency(440);
    lfo.SetMode(LFOModePitch);
    waitFor([&] { return std::fabs(pitch.load() - target) < 0.002; });
    lfo.SetMode(LFOModeEnvelope);
    waitFor([&] { return level.load() > 0.1; });
    stop.store(true);
    audio.join();
    EXPECT_NE(lfo.Pitch.GetDetector(), nullptr);
    EXPECT_TRUE(lfo.Follower.HasChannelStates());
}

} // namespace
