/*
 * Checks YDynamicLibrary in three ways: each call on an unloaded library throws one message, a
 * loaded library without a module refuses service calls, and a probe library's module and message
 * thread follow its start and stop calls. The probe checks run in a forked child through
 * EXPECT_IN_CHILD. Each check function gathers failure texts in a string, and the child prints it
 * to stderr and leaves with a matching exit code. CountProbeModuleDeletion is passed to the
 * probe's start entry and counts how often the module is deleted.
 */
#include "module/YDynamicLibrary.h"

#include "foundation/core/YException.h"
#include "module/YServiceParameters.h"
#include "foundation/threads/YMainLoop.h"
#include "tests/foundation/YExceptionTestSupport.h"
#include "tests/module/YModuleTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{

// Each entry of /proc/self/task is one thread of this process.
int CountThreads()
{
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// The probe library's entries.
struct Probe
{
    // A missing symbol leaves its pointer null, which IsComplete reports before any entry is
    // called.
    explicit Probe(YDynamicLibrary& library)
        : Start(reinterpret_cast<void (*)(void (*)())>(library.FindSymbol("YProbeStart"))),
          Stop(reinterpret_cast<void (*)()>(library.FindSymbol("YProbeStop"))),
          HasModule(reinterpret_cast<int (*)()>(library.FindSymbol("YProbeHasModule"))),
          IsMessageThreadRunning(reinterpret_cast<int (*)()>(library.FindSymbol("YProbeIsMessageThreadRunning")))
    {
    }
    bool IsComplete() const { return Start && Stop && HasModule && IsMessageThreadRunning; }

    void (*Start)(void (*)());
    void (*Stop)();
    int (*HasModule)();
    int (*IsMessageThreadRunning)();
};

// Reset by each check function; only CountProbeModuleDeletion raises it.
int probeModulesDeleted = 0;
void CountProbeModuleDeletion()
{
    ++probeModulesDeleted;
}

using YDynamicLibraryTest = YModuleTest;

// Every call on a library that was never loaded throws the same message, and a failed load names
// the path it tried and leaves the library unloaded.
TEST_F(YDynamicLibraryTest, NothingLoaded)
{
    YDynamicLibrary library;
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(MessageOf([&] { library.RequireLoaded(); }), "Dynamic link library has not been loaded.");
    EXPECT_EQ(MessageOf([&] { library.FindSymbol("YProbeStart"); }), "Dynamic link library has not been loaded.");
    YServiceParameters parameters;
    EXPECT_EQ(MessageOf([&] { library.CallService("YWindowsConfiguration", parameters); }),
              "Dynamic link library has not been loaded.");
    EXPECT_EQ(MessageOf([&] { library.Load(Text(Root.Native("missing.so"))); }),
              "Could not load dynamic link library \"" + Root.Native("missing.so") + "\".");
    EXPECT_FALSE(library.IsLoaded());
}

TEST_F(YDynamicLibraryTest, LoadedLibraryWithoutModuleOffersNoServices)
{
    YLibraryInitialize();
    YDynamicLibrary library;
    library.Load(YK_MODULE_PROBE);
    ASSERT_TRUE(library.IsLoaded());
    EXPECT_EQ(library.GetModule(), nullptr) << "libraries share no module on this platform";
    EXPECT_EQ(library.FindSymbol("NoSuchSymbol"), nullptr);
    YServiceParameters parameters;
    EXPECT_EQ(MessageOf([&] { library.CallService("YWindowsConfiguration", parameters); }),
              "The library does not support Quorvane service access.");
    library.Unload();
    EXPECT_FALSE(library.IsLoaded());
    // The path stays after unloading.
    EXPECT_EQ(library.GetPath(), YK_MODULE_PROBE);
    YLibraryFinalize();
}

// Runs a check in a child process and expects it to pass. A library unloaded with dlclose
// leaves the main loop's state, which is never freed, unreachable; the child leaves without
// the leak check so that this does not hide the test's own result.
#define EXPECT_IN_CHILD(check) EXPECT_EXIT(FinishChild(check), testing::ExitedWithCode(0), "^$")

// _exit skips static destructors and atexit handlers; the code is 0 only with no failure text, and
// the "^$" matcher also needs stderr empty.
[[noreturn]] void FinishChild(const std::string& failure)
{
    if (!failure.empty())
        std::fprintf(stderr, "%s\n", failure.c_str());
    std::fflush(stderr);
    ::_exit(failure.empty() ? 0 : 1);
}

// Each failed condition adds its text.
#define CHECK(condition)                                                                                               \
    if (!(condition))                                                                                                  \
        failure += "failed: " #condition "\n";

std::string StartAndStopPluginLibrary()
{
    std::string failure;
    const int threadsBefore = CountThreads();
    probeModulesDeleted = 0;
    YDynamicLibrary library;
    library.Load(YK_MODULE_PROBE);
    Probe probe(library);
    if (!probe.IsComplete())
        return "the probe library lacks an entry";

    // Two starts and two stops: the module and its one extra thread live until the second stop, so
    // the library counts starts rather than keeping a flag.
    probe.Start(CountProbeModuleDeletion);
    probe.Start(CountProbeModuleDeletion);
    CHECK(probe.HasModule());
    CHECK(probe.IsMessageThreadRunning());
    CHECK(CountThreads() == threadsBefore + 1);
    CHECK(!YMainLoop::IsRunning()); // the test's own framework has no module

    probe.Stop();
    CHECK(probe.HasModule());
    probe.Stop();
    CHECK(!probe.HasModule());
    CHECK(!probe.IsMessageThreadRunning());
    CHECK(probeModulesDeleted == 1);
    CHECK(CountThreads() == threadsBefore);
    library.Unload();
    // Unloading after the module is gone deletes nothing more.
    CHECK(probeModulesDeleted == 1);
    return failure;
}

std::string UnloadPluginLibraryWithLiveModule()
{
    std::string failure;
    const int threadsBefore = CountThreads();
    probeModulesDeleted = 0;
    {
        YDynamicLibrary library;
        library.Load(YK_MODULE_PROBE);
        Probe probe(library);
        if (!probe.IsComplete())
            return "the probe library lacks an entry";
        probe.Start(CountProbeModuleDeletion);
        CHECK(CountThreads() == threadsBefore + 1);
        // The host forgets to release its instance and closes the library.
    }
    // Closing the library with its module live deleted that module once and ended its thread.
    CHECK(probeModulesDeleted == 1);
    CHECK(CountThreads() == threadsBefore);

    // Loaded again, the library starts from scratch.
    YDynamicLibrary library;
    library.Load(YK_MODULE_PROBE);
    Probe probe(library);
    probe.Start(CountProbeModuleDeletion);
    CHECK(probe.HasModule());
    probe.Stop();
    // The fresh module is the second one deleted, after a single start and stop.
    CHECK(probeModulesDeleted == 2);
    return failure;
}

TEST_F(YDynamicLibraryTest, PluginLibraryStartsAndStopsItsModuleAndThread)
{
    EXPECT_IN_CHILD(StartAndStopPluginLibrary());
}

TEST_F(YDynamicLibraryTest, UnloadingALibraryWithALiveModuleEndsItFirst)
{
    EXPECT_IN_CHILD(UnloadPluginLibraryWithLiveModule());
}

} // namespace
