// A modulator reset (what a state load without the modulator does) on one thread while another
// thread reads and sets its definitions and reads its link list, as the host's threads do: the
// texts and ranges stay put, the values move whole, and nothing races (the thread tests also run
// under ThreadSanitizer). The work is a fixed number of rounds on each thread.
#include "modulation/lfo/YLFO.h"

#include "foundation/threads/YLockGuard.h"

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

} // namespace
