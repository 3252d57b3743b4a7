// libFuzzer target: arbitrary bytes as a host's state chunk for the product's plug-in, plain or
// compressed. A chunk is either taken or refused with the state exactly as it was; a taken one
// is followed by a few blocks (with whatever modulators and multiparameters it switched on),
// which must stay finite, and the state it leaves stores and loads again to the same bytes.
// Nothing may crash.
#include "effect/YKestraneAudioEffectPlugin.h"
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "streams/memory/YMemoryStream.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int Frames = 256;
constexpr int Blocks = 4;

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

// A few blocks of a tone through the plug-in; aborts on an output sample that is not finite.
void ProcessBlocks(YAudioPlugin& plugin)
{
    static std::vector<float> in(size_t(Frames) * YAudioPlugin::MaxSlots), out(in.size());
    float* inputs[YAudioPlugin::MaxSlots];
    float* outputs[YAudioPlugin::MaxSlots];
    for (int c = 0; c < YAudioPlugin::MaxSlots; ++c)
    {
        inputs[c] = in.data() + size_t(c) * Frames;
        outputs[c] = out.data() + size_t(c) * Frames;
    }
    for (int block = 0; block < Blocks; ++block)
    {
        for (int i = 0; i < Frames; ++i)
            inputs[0][i] = inputs[1][i] = float(0.5 * std::sin(0.05 * (block * Frames + i)));
        plugin.ProcessAudio(inputs, outputs, Frames, 1);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < Frames; ++i)
                if (!std::isfinite(outputs[c][i]))
                    std::abort();
    }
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
    ProcessBlocks(plugin);
    const std::string after = StateBytes(plugin);
    if (!plugin.LoadState(after.data(), std::int64_t(after.size())))
        std::abort();
    if (StateBytes(plugin) != after)
        std::abort();
    return 0;
}
