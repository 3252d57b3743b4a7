#include "plugin/base/road/YChannelArrays.h"

#include "dsp/kernels/YVectorOps.h"

#include <algorithm>
#include <cstring>

void YChannelArrays::Take(float** source, float** target, int buses, int given, int slots)
{
    std::memset(target, 0, sizeof(float*) * MaxSlots);
    if (!source)
        return;
    const int readable = std::min(given < 0 ? slots : given, SlotsPerBus);
    for (int b = 0; b < buses; ++b)
        for (int c = 0; c < readable; ++c)
            target[b * SlotsPerBus + c] = source[b * SlotsPerBus + c];
}

void YChannelArrays::Fix(float** buffers, int given, int slots, int buses, bool isInput, int frames,
                         YArray<float>& substitute)
{
    slots = std::min(slots, SlotsPerBus);
    if (buses <= 0 || slots <= 0)
        return;
    if (substitute.GetCount() < frames)
    {
        substitute.SetCount(frames);
        if (isInput)
            YVectorOps::Zero(substitute.GetItems(), frames);
    }
    float* standIn = substitute.GetItems();
    const int known = given > 0 && given < slots ? given : slots;
    for (int b = 0; b < buses; ++b)
    {
        float** bus = buffers + b * SlotsPerBus;
        if (given == 0 || !bus[0])
        {
            // A bus without any buffer reads silence or writes into the discard buffer.
            for (int c = 0; c < slots; ++c)
                bus[c] = standIn;
            continue;
        }
        // Missing inputs repeat the channel before them; missing outputs are discarded, so that
        // no channel writes over another.
        for (int c = 1; c < known; ++c)
            if (!bus[c])
                bus[c] = isInput ? bus[c - 1] : standIn;
        // Channels the host does not give: a mono input feeds every channel, other inputs are
        // silent.
        for (int c = known; c < slots; ++c)
            bus[c] = isInput && known == 1 ? bus[0] : standIn;
    }
}
