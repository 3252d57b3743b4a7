/*
 * Fills a fixed bus table from the host's flat channel pointers: the table is cleared, the counts
 * are clamped to its size, and each bus starts where the one before ended.
 */
#include "hosts/vst2/YVST2ChannelMap.h"

#include <algorithm>

void YVST2ChannelMap::BuildBuses(float** host, int hostChannels, int buses, int perBus, Buses& table)
{
    for (auto& bus : table)
        std::fill(std::begin(bus), std::end(bus), nullptr);
    buses = std::clamp(buses, 0, MaxBuses);
    perBus = std::clamp(perBus, 1, MaxChannelsPerBus);
    int next = 0; // the next host channel
    for (int b = 0; b < buses; ++b)
    {
        float** bus = table[b];
        if (host == nullptr || next >= hostChannels || host[next] == nullptr)
        {
            // A bus without a first channel stays null but still uses up perBus host channels.
            next += perBus;
            continue;
        }
        int last = next;
        for (int c = 0; c < perBus; ++c)
        {
            // Past the host's last channel that channel repeats: with 3 host channels and perBus
            // 2, bus 1 gets channels 2 and 2.
            const int channel = std::min(next + c, hostChannels - 1);
            // A missing channel inside a bus repeats the one before it.
            if (host[channel] != nullptr)
                last = channel;
            bus[c] = host[last];
        }
        next = std::min(next + perBus - 1, hostChannels - 1) + 1;
    }
}
