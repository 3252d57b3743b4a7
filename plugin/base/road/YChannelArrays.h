// The road's channel-pointer arrays: channel c of bus b is entry b x SlotsPerBus + c. Taking a
// host's arrays and repairing the entries the host left empty; nothing is copied but pointers.
#pragma once

#include "foundation/containers/YArray.h"
#include "plugin/base/road/YAudioBlockView.h"

#include <algorithm>

namespace YChannelArrays
{
constexpr int SlotsPerBus = 8;
constexpr int MaxBuses = 16;
constexpr int MaxSlots = SlotsPerBus * MaxBuses;

// Clears target (MaxSlots entries) and copies the first given channels of each of buses buses
// (slots when given is below 0) from source, which may be null.
void Take(float** source, float** target, int buses, int given, int slots);
// Makes every needed entry point at a buffer: missing inputs read silence or repeat the channel
// before them, missing outputs write into the stand-in, which grows to frames (zeroed for
// inputs).
void Fix(float** buffers, int given, int slots, int buses, bool isInput, int frames, YArray<float>& substitute);
// A view of the arrays' buses (SlotsPerBus channels each; null inputs: no input bus) over frames.
inline YAudioBlockView MakeView(float* const* inputs, float* const* outputs, int inputBuses, int outputBuses,
                                int frames)
{
    return YAudioBlockView::OfSlots(inputs, inputBuses, outputs, outputBuses, SlotsPerBus, frames);
}
}
