// The host's flat channel arrays in the plug-in's eight slots per bus.
#include "hosts/vst2/YVST2ChannelMap.h"

#include <gtest/gtest.h>

namespace {

using YVST2ChannelMap::BuildSlots;
using YVST2ChannelMap::MaxSlots;

struct Channels {
    float Buffers[16][4] = {};
    float* Pointers[16];
    Channels()
    {
        for (int i = 0; i < 16; ++i)
            Pointers[i] = Buffers[i];
    }
};

TEST(YVST2ChannelMap, StereoBusTakesTheHostPairAndRepeatsItsLastChannel)
{
    Channels host;
    float* slots[MaxSlots];
    BuildSlots(host.Pointers, 2, 1, 2, slots);
    EXPECT_EQ(slots[0], host.Pointers[0]);
    EXPECT_EQ(slots[1], host.Pointers[1]);
    for (int c = 2; c < 8; ++c)
        EXPECT_EQ(slots[c], host.Pointers[1]);
    for (int s = 8; s < MaxSlots; ++s)
        EXPECT_EQ(slots[s], nullptr);
}

TEST(YVST2ChannelMap, MonoHostInputFeedsBothChannelsOfTheBus)
{
    Channels host;
    float* slots[MaxSlots];
    BuildSlots(host.Pointers, 1, 1, 2, slots);
    EXPECT_EQ(slots[0], host.Pointers[0]);
    EXPECT_EQ(slots[1], host.Pointers[0]);
}

TEST(YVST2ChannelMap, SideChainBusWithoutHostChannelsStaysEmpty)
{
    Channels host;
    float* slots[MaxSlots];
    BuildSlots(host.Pointers, 2, 2, 2, slots);
    EXPECT_EQ(slots[0], host.Pointers[0]);
    EXPECT_EQ(slots[1], host.Pointers[1]);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(slots[8 + c], nullptr);
}

TEST(YVST2ChannelMap, SideChainBusTakesTheNextHostPair)
{
    Channels host;
    float* slots[MaxSlots];
    BuildSlots(host.Pointers, 4, 2, 2, slots);
    EXPECT_EQ(slots[8], host.Pointers[2]);
    EXPECT_EQ(slots[9], host.Pointers[3]);
    EXPECT_EQ(slots[15], host.Pointers[3]);
}

TEST(YVST2ChannelMap, SurroundBusTakesEightHostChannels)
{
    Channels host;
    float* slots[MaxSlots];
    BuildSlots(host.Pointers, 16, 2, 8, slots);
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(slots[s], host.Pointers[s]);
}

TEST(YVST2ChannelMap, MissingHostArraysAndChannels)
{
    Channels host;
    float* slots[MaxSlots];
    BuildSlots(nullptr, 2, 1, 2, slots);
    EXPECT_EQ(slots[0], nullptr);
    host.Pointers[1] = nullptr;
    BuildSlots(host.Pointers, 2, 1, 2, slots);
    EXPECT_EQ(slots[0], host.Pointers[0]);
    EXPECT_EQ(slots[1], host.Pointers[0]) << "a missing channel repeats the one before it";
    host.Pointers[0] = nullptr;
    BuildSlots(host.Pointers, 2, 1, 2, slots);
    EXPECT_EQ(slots[0], nullptr);
    BuildSlots(host.Pointers, 0, 1, 2, slots);
    EXPECT_EQ(slots[0], nullptr);
}

} // namespace
