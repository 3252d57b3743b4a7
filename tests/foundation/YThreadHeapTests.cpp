// A thread's heap grown and mapped ahead: what the thread then allocates, up to the room
// reserved, comes out of that room without growing the heap again or faulting its pages in.
#include "foundation/native/YThreadHeap.h"

#include "tests/support/YSanitizerBuild.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/resource.h>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

TEST(ThreadHeap, ReservedRoomServesLaterAllocations)
{
#if !defined(__GLIBC__) || YK_ADDRESS_SANITIZER
    // mallinfo2 exists only with glibc, and under AddressSanitizer malloc is not served from
    // glibc's arenas.
    GTEST_SKIP() << "glibc's own allocator keeps a heap per thread";
#else
    // The reservation is 1 MiB, and each case stays below it: 48×4000 = 192000, 4096×100 = 409600
    // and 60000×12 = 720000 bytes, before per-block overhead.
    constexpr std::size_t Reserved = std::size_t(1) << 20;
    struct Case
    {
        const char* Name;
        std::size_t Block;
        int Count;
    };
    const Case cases[] = {
        {"small blocks", 48, 4000},
        {"pages", 4096, 100},
        {"large blocks", 60000, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::size_t before = 0, after = 0;
        long faults = 0;
        bool usable = true;
        std::thread thread(
            [&]
            {
                // The reservation is made on the thread that then allocates, and before the first
                // reading, so the growth it causes itself is not counted.
                YReserveThreadHeap(Reserved);
                before = mallinfo2().arena;
                rusage start{};
                getrusage(RUSAGE_THREAD, &start);
                std::vector<char*> blocks;
                blocks.reserve(std::size_t(c.Count));
                for (int i = 0; i < c.Count; ++i)
                {
                    char* block = static_cast<char*>(std::malloc(c.Block));
                    usable = usable && block != nullptr;
                    if (block == nullptr)
                        break;
                    // Writing the first and last byte touches the block's pages, so any page not
                    // yet mapped in shows up as a minor fault.
                    block[0] = block[c.Block - 1] = char(i);
                    blocks.push_back(block);
                }
                rusage end{};
                getrusage(RUSAGE_THREAD, &end);
                // RUSAGE_THREAD limits the count to this thread's own minor faults.
                faults = end.ru_minflt - start.ru_minflt;
                after = mallinfo2().arena;
                for (char* block : blocks)
                    std::free(block);
            });
        thread.join();
        EXPECT_TRUE(usable);
        EXPECT_EQ(after, before);
        // A page or two of the thread's stack may still fault.
        EXPECT_LE(faults, 4);
    }
#endif
}

TEST(ThreadHeap, NothingToReserveChangesNothing)
{
    // A zero reservation on another thread must leave the main thread's malloc working.
    std::thread thread([] { YReserveThreadHeap(0); });
    thread.join();
    void* block = std::malloc(100);
    EXPECT_NE(block, nullptr);
    std::free(block);
}
