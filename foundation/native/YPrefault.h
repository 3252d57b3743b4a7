// Pages of a large block mapped in one call: a table of megabytes built at set-up otherwise takes
// one page fault per 4 KB page as it is first written, which on some systems (virtual machines
// above all) costs more than the writing itself.
#pragma once

#include <cstddef>

// Maps every page of [block, block + bytes) for writing, as its first write would, without
// changing what it holds. Does nothing where the system cannot; the block stays as it was.
void YPrefaultPages(void* block, std::size_t bytes);

// Below this size a block's pages fault as they are written about as cheaply as the call that maps
// them: callers that size blocks of any length map only those at least this large.
constexpr std::size_t YPrefaultWorthwhileBytes = std::size_t(64) << 10;
