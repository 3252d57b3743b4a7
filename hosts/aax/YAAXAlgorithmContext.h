// The algorithm context of every processing component: one 8-byte field per index, as the
// description declares them and the host fills them for each processing call.
#pragma once

#include "hosts/aax/sdk/YAAXTypes.h"

#include <cstdint>

struct YAAXAlgorithmContext
{
    enum Field
    {
        AudioInput = 0,
        SideChainInput = 1,
        AudioOutput = 2,
        BufferLength = 3,
        BypassPort = 4,
        MIDIInput = 5,
        MIDIOutput = 6,
        PrivateData = 7,
    };

    float* const* Inputs = nullptr;          // the host's input channels (side-chain behind them)
    const int32_t* SideChainIndex = nullptr; // index of the side-chain channel in Inputs, or null
    float* const* Outputs = nullptr;         // the host's output channels
    const int32_t* FrameCount = nullptr;
    const int32_t* BypassPacket = nullptr; // the Master Bypass value packet
    aax::IMIDINode* MIDIInputNode = nullptr;
    aax::IMIDINode* MIDIOutputNode = nullptr;
    void* const* Instance = nullptr; // private data: the instance's address
};
static_assert(sizeof(YAAXAlgorithmContext) == 8 * 8, "one 8-byte field per index");
