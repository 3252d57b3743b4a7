/*
 * Manages an element's single block of floats, laid out channel after channel with MaxFrames
 * floats each, and points the buffer list into it; PullInput fills it from the host's call-back.
 */
#include "hosts/au/sdk/YAUElement.h"

#include <algorithm>

void YAUElement::Allocate(au::UInt32 maxFrames)
{
    MaxFrames = maxFrames;
    // Channels are capped at AudioBufferList::MaxBuffers; 2 channels at 4096 frames give 8192
    // zeroed floats.
    Memory.assign(size_t(maxFrames) * std::min(Format.ChannelsPerFrame, au::AudioBufferList::MaxBuffers), 0.0f);
    PrepareBuffer(0);
}

void YAUElement::Deallocate()
{
    Memory.clear();
    Memory.shrink_to_fit();
    MaxFrames = 0;
    Buffers = {};
}

void YAUElement::PrepareBuffer(au::UInt32 frames)
{
    const au::UInt32 channels = std::min(Format.ChannelsPerFrame, au::AudioBufferList::MaxBuffers);
    Buffers.NumberBuffers = channels;
    for (au::UInt32 c = 0; c < channels; ++c)
    {
        Buffers.Buffers[c].NumberChannels = 1;
        Buffers.Buffers[c].DataByteSize = frames * sizeof(float);
        // Channel c starts c times MaxFrames floats in; before Allocate, Data is null.
        Buffers.Buffers[c].Data = Memory.empty() ? nullptr : Memory.data() + size_t(c) * MaxFrames;
    }
}

au::OSStatus YAUElement::PullInput(au::UInt32& actionFlags, const au::TimeStamp& timeStamp, au::UInt32 bus,
                                   au::UInt32 frames)
{
    if (Callback == nullptr)
        return au::kErr_NoConnection;
    if (frames > MaxFrames)
        return au::kErr_Generic;
    PrepareBuffer(frames);
    return Callback(CallbackRef, &actionFlags, &timeStamp, bus, frames, &Buffers);
}
