// Two copies of the plug-in library in one process (two plug-ins built on the framework, or two
// versions of this one) must not bind to each other's symbols.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>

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
    using GetFactory = void* (*)();
    auto factoryA = reinterpret_cast<GetFactory>(dlsym(a, "GetPluginFactory"));
    auto factoryB = reinterpret_cast<GetFactory>(dlsym(b, "GetPluginFactory"));
    ASSERT_NE(factoryA, nullptr);
    ASSERT_NE(factoryB, nullptr);
    EXPECT_NE(reinterpret_cast<void*>(factoryA), reinterpret_cast<void*>(factoryB));
    EXPECT_EQ(ObjectOf(reinterpret_cast<void*>(factoryB)), second);
    void* objectA = factoryA();
    void* objectB = factoryB();
    ASSERT_NE(objectA, nullptr);
    ASSERT_NE(objectB, nullptr);
    EXPECT_NE(objectA, objectB);
    // Each factory's class table lies in its own copy: the second copy's code made its object with
    // its own classes, not with those of the copy loaded first.
    EXPECT_EQ(ObjectOf(*static_cast<void**>(objectA)), first);
    EXPECT_EQ(ObjectOf(*static_cast<void**>(objectB)), second);
    // The framework's own functions are not visible from outside either copy.
    EXPECT_EQ(dlsym(b, "_ZN7YStringC1EPKc"), nullptr);
    // The factories are reference-counted interfaces: release is the third slot of their table.
    using Release = uint32_t (*)(void*);
    for (void* object : {objectA, objectB})
        (*static_cast<Release**>(object))[2](object);
    dlclose(b);
    dlclose(a);
    std::filesystem::remove_all(folder);
}
