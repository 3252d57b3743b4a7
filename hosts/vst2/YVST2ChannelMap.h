// Maps a VST 2.4 host's flat channel arrays onto the plug-in's fixed layout of eight channel
// slots per bus (slot 8 x b + c holds channel c of bus b). The arrays are the host's; nothing is
// copied or owned.
#pragma once

namespace YVST2ChannelMap
{
constexpr int SlotsPerBus = 8;
constexpr int MaxBuses = 16;
constexpr int MaxSlots = SlotsPerBus * MaxBuses;

// Fills slots (MaxSlots entries) for buses of perBus channels from hostChannels host channels.
// Consecutive buses take consecutive host channels; a bus narrower than the host gives repeats
// the last host channel, a bus narrower than eight repeats its last channel in the unused slots,
// and a bus for which the host gives no channel (or a null one) stays null. host may be null.
void BuildSlots(float** host, int hostChannels, int buses, int perBus, float** slots);
} // namespace YVST2ChannelMap
