// Blocks of pages for large tables: zero-filled, at least as large as asked, the pages asked for
// mapped at once, and blocks of some megabytes placed on huge-page boundaries.
#include "foundation/native/YPageBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

TEST(PageBlock, BlocksAreZeroedMappedAndPlacedForTheirSize)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t sizes[] = {
        1, page - 1, page + 1, YPageBlock::HugeFrom - 1, YPageBlock::HugeFrom, 3 * YPageBlock::HugePage + 5};
    for (const std::size_t size : sizes)
    {
        SCOPED_TRACE(size);
        YPageBlock block(size);
        ASSERT_NE(block.GetBytes(), nullptr);
        ASSERT_GE(block.GetSize(), size);
        const bool huge = size >= YPageBlock::HugeFrom;
        EXPECT_EQ(block.AskedForHugePages(), huge);
        const auto start = reinterpret_cast<std::uintptr_t>(block.GetBytes());
        EXPECT_EQ(start % (huge ? YPageBlock::HugePage : page), 0u);
        EXPECT_EQ(block.GetSize() % (huge ? YPageBlock::HugePage : page), 0u);
        // The pages of the bytes asked for are mapped before they are touched.
        std::vector<unsigned char> resident((size + page - 1) / page);
        ASSERT_EQ(mincore(block.GetBytes(), resident.size() * page, resident.data()), 0);
        for (std::size_t p = 0; p < resident.size(); ++p)
            ASSERT_TRUE(resident[p] & 1) << p;
        for (std::size_t i = 0; i < block.GetSize(); ++i)
            ASSERT_EQ(block.GetBytes()[i], 0) << i;
        // Every byte is the block's to write.
        for (std::size_t i = 0; i < block.GetSize(); i += page / 2)
            block.GetBytes()[i] = char(i / page + 1);
        block.GetBytes()[block.GetSize() - 1] = 7;
        EXPECT_EQ(block.GetBytes()[block.GetSize() - 1], 7);
    }
    const YPageBlock none(0);
    EXPECT_EQ(none.GetBytes(), nullptr);
    EXPECT_EQ(none.GetSize(), 0u);
}
