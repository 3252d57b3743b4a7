// The bundle loaded and unloaded again and again by a program that has no FFTW of its own, as a
// host that does no signal processing itself: each unload takes FFTW with it, and the heap the
// library used is given back every time.
#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "tests/support/YSanitizerBuild.h"
#include "tests/support/YVST3LibraryCycle.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <string>

#if YK_ADDRESS_SANITIZER
// The sanitizer's count of the bytes its allocator hands out.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{

// Bytes the program holds on the heap now.
size_t HeapInUse()
{
#if YK_ADDRESS_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

TEST(VST3Unload, EveryUnloadGivesBackTheHeapOfTheSignalProcessing)
{
    char pattern[] = "/tmp/yk_unload_userXXXXXX";
    const std::string user = mkdtemp(pattern);
    setenv("XDG_DATA_DIRS", YK_DATA_DIRS, 1);
    setenv("XDG_DATA_HOME", user.c_str(), 1);
    ASSERT_FALSE(YIsLibraryLoaded("libfftw3f.so.3")) << "the program itself holds FFTW";
    // The first cycle loads what the process keeps after it (system libraries and their caches).
    YRunOneVST3Instance(YK_VST3_BUNDLE);
    ASSERT_FALSE(YIsLibraryLoaded("libfftw3f.so.3")) << "FFTW stays after the library";
    const size_t before = HeapInUse();
    constexpr int cycles = 10;
    for (int cycle = 0; cycle < cycles; ++cycle)
        YRunOneVST3Instance(YK_VST3_BUNDLE);
    const size_t after = HeapInUse();
    // FFTW's planner alone left some 119 KB per cycle behind.
    EXPECT_LT(after, before + cycles * 8 * 1024) << "grew by " << (after - before) << " bytes";
    std::filesystem::remove_all(user);
}

} // namespace
