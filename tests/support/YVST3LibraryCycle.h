// What the load and unload tests repeat: whether the process holds a library, and one instance of
// a bundle made, prepared, run for a block and released with its module.
#pragma once

#include "hosts/vst3/host/YVST3PluginLoader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

inline bool YIsLibraryLoaded(const std::string& library)
{
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

inline void YRunOneVST3Instance(const char* bundle)
{
    YVST3PluginLoader instance(bundle);
    instance.Prepare(44100.0, 64);
    ASSERT_EQ(instance.Process(nullptr, nullptr, 64), vst3::kResultOk);
}
