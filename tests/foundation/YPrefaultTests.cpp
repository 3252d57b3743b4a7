// Mapping a block's pages ahead of its first write leaves what it holds as it was, on the block's
// own pages and on the pages it shares with its neighbours.
#include "foundation/native/YPrefault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

TEST(Prefault, PagesAreMappedAndKeepWhatTheyHold)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t pages = 8;
    void* mapping = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    auto* bytes = static_cast<unsigned char*>(mapping);
    // Written: the first page and the middle of the fourth; the rest was never touched.
    for (std::size_t i = 0; i < page; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    bytes[3 * page + 100] = 42;

    struct Case
    {
        const char* Name;
        std::size_t From, Bytes;
    };
    const Case cases[] = {
        {"nothing", 10, 0},
        {"inside the written page", 10, 20},
        {"across written and untouched pages", page / 2, 4 * page},
        {"to the mapping's end", 5 * page + 1, 3 * page - 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        YPrefaultPages(bytes + c.From, c.Bytes);
        for (std::size_t i = 0; i < page; ++i)
            ASSERT_EQ(bytes[i], static_cast<unsigned char>(i * 7 + 1)) << i;
        EXPECT_EQ(bytes[3 * page + 100], 42);
        EXPECT_EQ(bytes[2 * page], 0);
    }
    // After the last case every page from the first one's middle on is resident.
    std::vector<unsigned char> resident(pages);
    ASSERT_EQ(mincore(mapping, pages * page, resident.data()), 0);
    for (std::size_t p = 0; p < pages; ++p)
        EXPECT_TRUE(resident[p] & 1) << p;
    YPrefaultPages(nullptr, 100);
    munmap(mapping, pages * page);
}
