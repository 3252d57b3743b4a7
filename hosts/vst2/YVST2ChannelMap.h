// Maps a VST 2.4 host's flat channel arrays onto the plug-in's buses: consecutive buses take
// consecutive host channels. The arrays are the host's; nothing is copied or owned.
#pragma once

#include "plugin/base/road/YAudioBlockView.h"

namespace YVST2ChannelMap
{
constexpr int MaxBuses = YAudioBlockView::MaxBuses;
constexpr int MaxChannelsPerBus = YAudioBlockView::MaxChannelsPerBus;
// Channel c of bus b is Buses[b][c].
using Buses = float* [MaxBuses][MaxChannelsPerBus];

// Fills the first perBus channels of buses buses from hostChannels host channels (the rest of
// the table null). A bus narrower than the host gives repeats the last host channel, and a bus
// for which the host gives no channel (or a null one) stays null. host may be null.
void BuildBuses(float** host, int hostChannels, int buses, int perBus, Buses& table);
} // namespace YVST2ChannelMap
