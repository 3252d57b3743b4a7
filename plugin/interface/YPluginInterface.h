// The interface function of an effect class: a null handle creates a new effect first, code 8
// answers the effect, every other code goes to its Dispatch. Nothing thrown leaves it.
#pragma once

#include "plugin/interface/YPlugin.h"

// Runs one message on the effect; a YException or any other exception answers -1.
int64_t YDispatchPluginMessage(YPlugin* plugin, int64_t code, YPluginMessage* message);

template <class Effect>
int64_t YEffectInterfaceFunction(void* handle, int64_t code, YPluginMessage* message)
{
    YPlugin* plugin = static_cast<YPlugin*>(handle);
    if (plugin == nullptr)
    {
        try
        {
            plugin = new Effect();
        }
        catch (...)
        {
            return 0;
        }
    }
    if (code == 8)
        return static_cast<int64_t>(reinterpret_cast<intptr_t>(plugin));
    return YDispatchPluginMessage(plugin, code, message);
}
