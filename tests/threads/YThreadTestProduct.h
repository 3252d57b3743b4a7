// The product plug-in of the thread tests: the build's data file, a per-user folder of its own
// under the temporary folder, set up for blocks of the given length at 44.1 kHz.
#pragma once

#include "core/YQuorvaneAudioEffectPlugin.h"
#include "effect/YKestraneAudioEffectPlugin.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

inline std::unique_ptr<YQuorvaneAudioEffectPlugin> MakeThreadTestProduct(const std::string& folder, int frames)
{
    setenv("XDG_DATA_DIRS", YK_DATA_DIRS, 1);
    const std::filesystem::path home = std::filesystem::temp_directory_path() / (folder + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    // The data homes go when the process ends.
    static std::set<std::string> made;
    if (made.empty())
        std::atexit(
            []
            {
                std::error_code error;
                for (const std::string& folder : made)
                    std::filesystem::remove_all(folder, error);
            });
    made.insert(home.string());
    auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
    if (!plugin->Initialize("YKestrane", "YKestrane", "YKestrane", "Quorvane", &YKestraneAudioEffectPluginInterface,
                            YVector2DT<int>(100, 100)))
        return nullptr;
    plugin->SetMaxBlockLength(frames);
    plugin->SetSampleRate(44100);
    plugin->InitProcessing();
    return plugin;
}
