// The host's flat channel arrays on the plug-in's buses.
#include "hosts/vst2/YVST2ChannelMap.h"

#include <gtest/gtest.h>

namespace
{

using YVST2ChannelMap::BuildBuses;
using YVST2ChannelMap::Buses;
using YVST2ChannelMap::MaxBuses;
using YVST2ChannelMap::MaxChannelsPerBus;

// Sixteen host channels of four frames, with Pointers[i] pointing at Buffers[i] as in a host's
// flat channel array; tests set entries to null to make channels missing.
struct Channels
{
    float Buffers[16][4] = {};
    float* Pointers[16];
    Channels()
    {
        for (int i = 0; i < 16; ++i)
            Pointers[i] = Buffers[i];
    }
};

TEST(YVST2ChannelMap, StereoBusTakesTheHostPair)
{
    Channels host;
    Buses buses;
    // The arguments read as host array, host channel count, bus count and channels per bus: two
    // host channels fill bus 0's first two slots, and every other slot stays null.
    BuildBuses(host.Pointers, 2, 1, 2, buses);
    EXPECT_EQ(buses[0][0], host.Pointers[0]);
    EXPECT_EQ(buses[0][1], host.Pointers[1]);
    for (int c = 2; c < MaxChannelsPerBus; ++c)
        EXPECT_EQ(buses[0][c], nullptr);
    for (int b = 1; b < MaxBuses; ++b)
        for (int c = 0; c < MaxChannelsPerBus; ++c)
            EXPECT_EQ(buses[b][c], nullptr);
}

TEST(YVST2ChannelMap, MonoHostInputFeedsBothChannelsOfTheBus)
{
    Channels host;
    Buses buses;
    // With one host channel, both slots of the stereo bus get the same pointer.
    BuildBuses(host.Pointers, 1, 1, 2, buses);
    EXPECT_EQ(buses[0][0], host.Pointers[0]);
    EXPECT_EQ(buses[0][1], host.Pointers[0]);
}

TEST(YVST2ChannelMap, SideChainBusWithoutHostChannelsStaysEmpty)
{
    Channels host;
    Buses buses;
    // Both host channels are used by bus 0, so the second bus gets none.
    BuildBuses(host.Pointers, 2, 2, 2, buses);
    EXPECT_EQ(buses[0][0], host.Pointers[0]);
    EXPECT_EQ(buses[0][1], host.Pointers[1]);
    for (int c = 0; c < MaxChannelsPerBus; ++c)
        EXPECT_EQ(buses[1][c], nullptr);
}

TEST(YVST2ChannelMap, SideChainBusTakesTheNextHostPair)
{
    Channels host;
    Buses buses;
    BuildBuses(host.Pointers, 4, 2, 2, buses);
    EXPECT_EQ(buses[1][0], host.Pointers[2]);
    EXPECT_EQ(buses[1][1], host.Pointers[3]);
}

TEST(YVST2ChannelMap, SurroundBusTakesEightHostChannels)
{
    Channels host;
    Buses buses;
    BuildBuses(host.Pointers, 16, 2, 8, buses);
    // Channel s goes to bus s / 8, slot s % 8: channel 11 lands in bus 1, slot 3.
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(buses[s / 8][s % 8], host.Pointers[s]);
}

TEST(YVST2ChannelMap, MissingHostArraysAndChannels)
{
    Channels host;
    Buses buses;
    BuildBuses(nullptr, 2, 1, 2, buses);
    EXPECT_EQ(buses[0][0], nullptr);
    // A null host channel repeats the pointer before it; with the first channel null there is
    // nothing to repeat and the slot stays null.
    host.Pointers[1] = nullptr;
    BuildBuses(host.Pointers, 2, 1, 2, buses);
    EXPECT_EQ(buses[0][0], host.Pointers[0]);
    EXPECT_EQ(buses[0][1], host.Pointers[0]) << "a missing channel repeats the one before it";
    host.Pointers[0] = nullptr;
    BuildBuses(host.Pointers, 2, 1, 2, buses);
    EXPECT_EQ(buses[0][0], nullptr);
    // A count of zero host channels leaves the bus empty even with a valid array.
    BuildBuses(host.Pointers, 0, 1, 2, buses);
    EXPECT_EQ(buses[0][0], nullptr);
}

} // namespace
