// The plug-in library as a process sees it from outside: what it exports, and that loading and
// unloading it through the host-side loader again and again leaves nothing behind (open files,
// threads, the library itself).
#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "tests/support/YVST3LibraryCycle.h"
#include "plugin/interface/YPluginMessage.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Entries of a folder of /proc/self: open file descriptors or threads.
int CountEntries(const char* folder)
{
    int count = 0;
    if (DIR* entries = opendir(folder))
    {
        while (dirent* entry = readdir(entries))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(entries);
    }
    return count;
}

std::string BundleLibrary()
{
    return YVST3PluginModule::GetLibraryPath(YK_VST3_BUNDLE).ToStdString();
}

TEST(VST3LibraryLifetime, LoadingAndUnloadingLeavesNothingBehind)
{
    const std::string library = BundleLibrary();
    ASSERT_FALSE(YIsLibraryLoaded(library)) << "another test keeps the library loaded";
    // The first cycle loads what the process keeps after it (system libraries and their caches).
    YRunOneVST3Instance(YK_VST3_BUNDLE);
    const int files = CountEntries("/proc/self/fd");
    const int threads = CountEntries("/proc/self/task");
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        YRunOneVST3Instance(YK_VST3_BUNDLE);
        ASSERT_FALSE(YIsLibraryLoaded(library)) << "cycle " << cycle;
    }
    EXPECT_EQ(CountEntries("/proc/self/fd"), files);
    EXPECT_EQ(CountEntries("/proc/self/task"), threads);
}

// A module told to keep its library (a program about to end) leaves it loaded when it closes, in a
// child process so that this one unloads it as before; the instance is released all the same.
TEST(VST3LibraryLifetime, AModuleThatKeepsItsLibraryLeavesItLoaded)
{
    const std::string library = BundleLibrary();
    ASSERT_FALSE(YIsLibraryLoaded(library)) << "another test keeps the library loaded";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto keep = [&]
    {
        {
            YVST3PluginLoader instance(YK_VST3_BUNDLE);
            instance.GetModule().KeepLoaded();
            instance.Prepare(44100.0, 64);
            if (instance.Process(nullptr, nullptr, 64) != vst3::kResultOk)
                return false;
        }
        return YIsLibraryLoaded(library);
    };
    EXPECT_EXIT(::_exit(keep() ? 0 : 1), testing::ExitedWithCode(0), "");
    YRunOneVST3Instance(YK_VST3_BUNDLE);
    EXPECT_FALSE(YIsLibraryLoaded(library));
}

// Whether a library whose file name starts with prefix is mapped into this process.
bool IsMapped(const std::string& prefix)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/" + prefix) != std::string::npos)
            return true;
    return false;
}

// An instance made and run maps no decoder of audio files (they load when the first such file is
// read), in a child process that has read none.
TEST(VST3LibraryLifetime, AnInstanceMapsNoAudioFileDecoders)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = []
    {
        YRunOneVST3Instance(YK_VST3_BUNDLE);
        return !IsMapped("libFLAC") && !IsMapped("libmad");
    };
    EXPECT_EXIT(::_exit(run() ? 0 : 1), testing::ExitedWithCode(0), "");
}

// The dynamic symbols a library defines, as nm lists them; empty when nm cannot run.
std::set<std::string> ExportedNames(const std::string& library)
{
    std::set<std::string> names;
    FILE* pipe = ::popen(("nm -D --defined-only --format=posix '" + library + "' 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return names;
    std::string output;
    char buffer[512];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, count);
    ::pclose(pipe);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            names.insert(line.substr(0, line.find(' ')));
    return names;
}

TEST(VST3LibraryExports, OnlyTheEntryPointsAreExported)
{
    const std::set<std::string> expected = {"GetPluginFactory",
                                            "ModuleEntry",
                                            "ModuleExit",
                                            "VSTPluginMain",
                                            "main",
                                            "YAudioPluginAUAdapterEntry",
                                            "YAudioPluginAUAdapterFactory",
                                            "GetEffectDescriptions",
                                            "YKestraneAudioEffectPluginInterface",
                                            "YCreateModuleInstance"};
    for (const std::string& library : {std::string(YK_PLUGIN_LIBRARY), BundleLibrary()})
    {
        const std::set<std::string> names = ExportedNames(library);
        if (names.empty())
            GTEST_SKIP() << "nm cannot list " << library;
        EXPECT_EQ(names, expected) << library;
    }
}

TEST(VST3LibraryExports, ProductExportsMakeTheModuleAndTheEffect)
{
    const std::string library = BundleLibrary();
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    using CreateModule = void (*)();
    using Interface = int64_t (*)(void*, int64_t, YPluginMessage*);
    auto createModule = reinterpret_cast<CreateModule>(dlsym(handle, "YCreateModuleInstance"));
    auto effectInterface = reinterpret_cast<Interface>(dlsym(handle, "YKestraneAudioEffectPluginInterface"));
    ASSERT_NE(createModule, nullptr);
    ASSERT_NE(effectInterface, nullptr);
    createModule();
    createModule();

    YPluginMessage empty;
    void* effect = reinterpret_cast<void*>(static_cast<intptr_t>(effectInterface(nullptr, 8, nullptr)));
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effectInterface(effect, YPluginCode::GetInformation, &empty), 0);
    effectInterface(effect, YPluginCode::Release, &empty);

    // The unload ends what the module hook started.
    const int threads = CountEntries("/proc/self/task");
    dlclose(handle);
    EXPECT_FALSE(YIsLibraryLoaded(library));
    EXPECT_LT(CountEntries("/proc/self/task"), threads);
}

} // namespace
