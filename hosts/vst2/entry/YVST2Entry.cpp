// The exported entry of the VST 2.4 interface: a host loads the library and calls
// VSTPluginMain (older Linux hosts look for "main") with its call-back for every instance.
#include "foundation/core/YException.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"

namespace
{
// A new adapter with its plug-in, or null when it cannot be made.
YAudioPluginVSTAdapter* YCreateVSTInstance(vst2::HostCallback host)
{
    try
    {
        return new YAudioPluginVSTAdapter(host);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("VST Plugin main"));
    }
    return nullptr;
}
} // namespace

extern "C" __attribute__((visibility("default"))) vst2::Effect* VSTPluginMain(vst2::HostCallback host)
{
    // A host that tells no VST version gets no instance.
    if (host == nullptr || host(nullptr, vst2::kHostVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    YAudioPluginVSTAdapter* adapter = YCreateVSTInstance(host);
    return adapter != nullptr ? adapter->getAeffect() : nullptr;
}

// The same entry under the name older hosts look up; C++ reserves the name, so only the symbol
// is called "main".
extern "C" __attribute__((visibility("default"))) vst2::Effect*
YVST2LegacyMain(vst2::HostCallback host) __asm__("main");

vst2::Effect* YVST2LegacyMain(vst2::HostCallback host)
{
    return VSTPluginMain(host);
}
