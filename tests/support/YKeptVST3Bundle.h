// The product's VST 3 bundle of the build tree, opened once and kept loaded to the end of the
// process, as a host keeps a plug-in's library.
#pragma once

#include "hosts/vst3/host/YVST3PluginModule.h"

#include <memory>

inline std::shared_ptr<YVST3PluginModule> YKeptVST3Bundle()
{
    static auto* const kept = new std::shared_ptr<YVST3PluginModule>(YVST3PluginModule::Open(YK_VST3_BUNDLE));
    return *kept;
}
