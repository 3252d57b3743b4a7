// A block of memory mapped for values that are written once at set-up and read for long after
// (tables of megabytes): its pages are all mapped in one call, and a block of some megabytes
// lies on huge pages where the system grants them (transparent huge pages on request), so that
// touching it takes a few page-table entries instead of one per 4 KB page. On virtual machines
// that keep page tables of their own for each process, a first touch of a 4 KB page costs more
// than copying it.
#pragma once

#include <cstddef>

class YPageBlock
{
public:
    // A zero-filled block of at least bytes, the pages of those bytes mapped; none (GetBytes
    // null) for 0 or when the system refuses the mapping.
    explicit YPageBlock(std::size_t bytes);
    ~YPageBlock();
    YPageBlock(const YPageBlock&) = delete;
    YPageBlock& operator=(const YPageBlock&) = delete;

    char* GetBytes() const { return Bytes; }
    std::size_t GetSize() const { return Size; }
    // Whether the block asked for huge pages (the system may still give 4 KB pages).
    bool AskedForHugePages() const { return Huge; }

    // Blocks at least this large ask for huge pages.
    static constexpr std::size_t HugeFrom = std::size_t(1) << 20;
    static constexpr std::size_t HugePage = std::size_t(2) << 20;

private:
    char* Bytes = nullptr;
    std::size_t Size = 0;
    void* Mapping = nullptr;
    std::size_t MappingSize = 0;
    bool Huge = false;
};
