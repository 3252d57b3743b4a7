// libFuzzer target: arbitrary bytes as a host's state chunk for the product's plug-in, plain or
// compressed. A chunk is either taken (and the state it leaves stores and loads again) or
// refused with the state exactly as it was; nothing may crash.
#include "effect/YKestraneAudioEffectPlugin.h"
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "streams/memory/YMemoryStream.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

std::string StateBytes(YAudioPlugin& plugin)
{
    YMemoryStream bytes;
    plugin.SaveState(bytes);
    bytes.Seek(0, YSeekStart);
    return std::string(bytes.GetCurrentData(), size_t(bytes.GetSize()));
}

YQuorvaneAudioEffectPlugin& Plugin()
{
    static std::unique_ptr<YQuorvaneAudioEffectPlugin> plugin = []
    {
        auto made = std::make_unique<YQuorvaneAudioEffectPlugin>();
        if (!made->Initialize("YKestrane", "YKestrane", "YKestrane", "Quorvane", &YKestraneAudioEffectPluginInterface,
                              YVector2DT<int>(100, 100)))
            std::abort();
        made->SetSampleRate(44100);
        made->InitProcessing();
        return made;
    }();
    return *plugin;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("XDG_DATA_DIRS", YK_DATA_DIRS, 1);
    setenv("XDG_DATA_HOME", "/tmp/yk-fuzz-state-home", 1);
    Plugin();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    YQuorvaneAudioEffectPlugin& plugin = Plugin();
    const std::string before = StateBytes(plugin);
    if (!plugin.LoadState(data, std::int64_t(size)))
    {
        if (StateBytes(plugin) != before)
            std::abort();
        return 0;
    }
    const std::string after = StateBytes(plugin);
    if (!plugin.LoadState(after.data(), std::int64_t(after.size())))
        std::abort();
    return 0;
}
