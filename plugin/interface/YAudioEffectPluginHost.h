// The host of an audio effect: connects through the interface function with a call-back that
// hands every message of the effect to OnPluginMessage, and sends the audio messages.
#pragma once

#include "plugin/interface/YPluginHost.h"

class YAudioEffectPluginHost : public YPluginHost
{
public:
    explicit YAudioEffectPluginHost(YPluginInterfaceFunction function);
    ~YAudioEffectPluginHost() override;

    bool Connect() override;
    // Message 105: the effect's tail; -1 without interface function.
    int32_t GetTail();
    // Message 106.
    void SendMessage106();

private:
    static int64_t Forward(void* hostData, int64_t code, YPluginMessage* message);
};
