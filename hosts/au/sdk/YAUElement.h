// One input or output bus of an Audio Unit: its name, stream format, the host's connection (input
// buses) and the element's own buffer memory, made when the unit is initialised.
#pragma once

#include "hosts/au/sdk/YAUTypes.h"

#include <string>
#include <vector>

class YAUElement
{
public:
    std::string Name;
    au::StreamFormat Format;

    // The host's render call-back feeding an input element (null: unconnected).
    au::RenderCallback Callback = nullptr;
    void* CallbackRef = nullptr;

    // Own memory for every channel of the format at up to maxFrames frames.
    void Allocate(au::UInt32 maxFrames);
    void Deallocate();
    // Points the buffer list at the element's own memory for frames frames.
    void PrepareBuffer(au::UInt32 frames);
    // Points the buffer list at other buffers (in-place processing).
    void UseBuffers(const au::AudioBufferList& buffers) { Buffers = buffers; }
    bool HasInput() const { return Callback != nullptr; }
    // Asks the host for frames frames of input into the element's own memory.
    au::OSStatus PullInput(au::UInt32& actionFlags, const au::TimeStamp& timeStamp, au::UInt32 bus, au::UInt32 frames);

    au::AudioBufferList& GetBufferList() { return Buffers; }
    float* GetChannel(au::UInt32 channel) const
    {
        return channel < Buffers.NumberBuffers ? static_cast<float*>(Buffers.Buffers[channel].Data) : nullptr;
    }
    au::UInt32 GetChannelCount() const { return Format.ChannelsPerFrame; }

private:
    std::vector<float> Memory;
    au::UInt32 MaxFrames = 0;
    au::AudioBufferList Buffers;
};
