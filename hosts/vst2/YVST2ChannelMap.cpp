#include "hosts/vst2/YVST2ChannelMap.h"

#include <algorithm>

void YVST2ChannelMap::BuildSlots(float** host, int hostChannels, int buses, int perBus, float** slots)
{
  std::fill(slots, slots + MaxSlots, nullptr);
  buses = std::clamp(buses, 0, MaxBuses);
  perBus = std::clamp(perBus, 1, SlotsPerBus);
  int next = 0; // the next host channel
  for (int bus = 0; bus < buses; ++bus)
  {
    float** busSlots = slots + bus * SlotsPerBus;
    if (host == nullptr || next >= hostChannels || host[next] == nullptr)
    {
      next += perBus;
      continue;
    }
    int last = next;
    for (int c = 0; c < perBus; ++c)
    {
      const int channel = std::min(next + c, hostChannels - 1);
      // A missing channel inside a bus repeats the one before it.
      if (host[channel] != nullptr)
        last = channel;
      busSlots[c] = host[last];
    }
    for (int c = perBus; c < SlotsPerBus; ++c)
      busSlots[c] = host[last];
    next = std::min(next + perBus - 1, hostChannels - 1) + 1;
  }
}
