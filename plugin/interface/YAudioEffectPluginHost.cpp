/*
 * The host side of an audio effect: it keeps the interface function, connects with Forward as the
 * call-back, and sends the tail and notify messages with empty messages.
 */
#include "plugin/interface/YAudioEffectPluginHost.h"

#include "foundation/core/YException.h"

YAudioEffectPluginHost::YAudioEffectPluginHost(YPluginInterfaceFunction function)
{
    InterfaceFunction = function;
}

YAudioEffectPluginHost::~YAudioEffectPluginHost() = default;

bool YAudioEffectPluginHost::Connect()
{
    return ConnectInterface(&Forward);
}

int32_t YAudioEffectPluginHost::GetTail()
{
    YPluginMessage empty;
    return static_cast<int32_t>(CallInterface(YPluginCode::GetTail, &empty));
}

void YAudioEffectPluginHost::SendMessage106()
{
    YPluginMessage empty;
    CallInterface(YPluginCode::AudioNotify, &empty);
}

int64_t YAudioEffectPluginHost::Forward(void* hostData, int64_t code, YPluginMessage* message)
{
    // The effect calls in here: nothing thrown goes back across the interface.
    try
    {
        // hostData is cast to YPluginHost. A YException becomes -1 without a report; anything else
        // is reported first. Both cases answer -1 to the effect.
        return static_cast<YPluginHost*>(hostData)->OnPluginMessage(code, message);
    }
    catch (const YException&)
    {
        return -1;
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YAudioEffectPluginHost::Forward"));
        return -1;
    }
}
