// Two copies of the plug-in library in one process (two plug-ins built on the framework, or two
// versions of this one) must not bind to each other's symbols.
#include "hosts/vst3/sdk/YVST3Factory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// A renamed copy of the built library in a folder of the test's own.
std::string CopyLibrary(const std::filesystem::path& folder, const char* name)
{
    std::filesystem::path target = folder / name;
    std::filesystem::copy_file(YK_PLUGIN_LIBRARY, target, std::filesystem::copy_options::overwrite_existing);
    return target.string();
}

// The file of the loaded object that holds the address.
std::string ObjectOf(const void* address)
{
    Dl_info info{};
    return dladdr(address, &info) && info.dli_fname ? info.dli_fname : "";
}

} // namespace

TEST(SymbolIsolation, TwoRenamedCopiesKeepTheirOwnFactories)
{
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("yk_isolation_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string first = CopyLibrary(folder, "YKestraneFirst.so");
    const std::string second = CopyLibrary(folder, "YKestraneSecond.so");
    // The first copy's symbols are global: the worst case for the second copy's bindings.
    void* a = dlopen(first.c_str(), RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(a, nullptr) << dlerror();
    void* b = dlopen(second.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(b, nullptr) << dlerror();
    auto factoryA = reinterpret_cast<vst3::GetFactoryProc>(dlsym(a, "GetPluginFactory"));
    auto factoryB = reinterpret_cast<vst3::GetFactoryProc>(dlsym(b, "GetPluginFactory"));
    ASSERT_NE(factoryA, nullptr);
    ASSERT_NE(factoryB, nullptr);
    EXPECT_NE(reinterpret_cast<void*>(factoryA), reinterpret_cast<void*>(factoryB));
    EXPECT_EQ(ObjectOf(reinterpret_cast<void*>(factoryB)), second);
    vst3::IPluginFactory* objectA = factoryA();
    vst3::IPluginFactory* objectB = factoryB();
    ASSERT_NE(objectA, nullptr);
    ASSERT_NE(objectB, nullptr);
    EXPECT_NE(objectA, objectB);
    // Each factory's class table lies in its own copy: the second copy's code made its object with
    // its own classes, not with those of the copy loaded first.
    EXPECT_EQ(ObjectOf(*reinterpret_cast<void**>(objectA)), first);
    EXPECT_EQ(ObjectOf(*reinterpret_cast<void**>(objectB)), second);
    // The framework's own functions are not visible from outside either copy.
    EXPECT_EQ(dlsym(b, "_ZN7YStringC1EPKc"), nullptr);
    for (vst3::IPluginFactory* object : {objectA, objectB})
        object->release();
    dlclose(b);
    dlclose(a);
    std::filesystem::remove_all(folder);
}
