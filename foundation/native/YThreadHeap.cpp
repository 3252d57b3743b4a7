#include "foundation/native/YThreadHeap.h"

#include "foundation/native/YPrefault.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// Keeps the compiler from dropping an allocation whose block nothing reads.
void Keep(void* block)
{
    __asm__ volatile("" : : "r"(block) : "memory");
}

// The blocks that keep reserved room apart from the heaps' free ends, each holding the one
// kept before it.
constinit std::atomic<void*> LastFence{nullptr};

// Frees them when the library or program that holds this code goes, so that loading and
// unloading it again and again leaves nothing behind.
struct FenceRelease
{
    ~FenceRelease()
    {
        void* fence = LastFence.exchange(nullptr);
        while (fence != nullptr)
        {
            void* previous;
            std::memcpy(&previous, fence, sizeof previous);
            std::free(fence);
            fence = previous;
        }
    }
} ReleaseOnUnload;
} // namespace

void YReserveThreadHeap(std::size_t bytes) noexcept
{
#ifdef __GLIBC__
    // Pieces below the size that glibc maps apart (128 KB at least) come from the thread's heap,
    // each growing it once.
    constexpr std::size_t Piece = 120 << 10;
    constexpr int MaxPieces = 64;
    void* pieces[MaxPieces];
    int count = 0;
    for (std::size_t room = 0; room < bytes && count < MaxPieces; room += Piece)
    {
        pieces[count] = std::malloc(Piece);
        if (pieces[count] == nullptr)
            break;
        Keep(pieces[count]);
        ++count;
    }
    if (count < 2)
    {
        while (count > 0)
            std::free(pieces[--count]);
        return;
    }
    // Their pages mapped in one call for each stretch of neighbours (usually one), not one page
    // fault each as the thread first writes them.
    for (int from = 0, to = 1; from < count; from = to++)
    {
        const auto start = reinterpret_cast<std::uintptr_t>(pieces[from]);
        auto end = start + Piece;
        for (; to < count; ++to)
        {
            const auto next = reinterpret_cast<std::uintptr_t>(pieces[to]);
            if (next < end || next - end > 64)
                break;
            end = next + Piece;
        }
        YPrefaultPages(pieces[from], end - start);
    }
    // The last piece shrinks in place to a small block that stays: the rest of it goes back to
    // the heap's free end (too little to be handed back to the system), and the other pieces,
    // freed, join one free stretch before it that the heap keeps, mapped, for later allocations.
    void* fence = std::realloc(pieces[--count], sizeof(void*));
    if (fence == nullptr)
        fence = pieces[count];
    void* previous = LastFence.exchange(fence);
    std::memcpy(fence, &previous, sizeof previous);
    while (count > 0)
        std::free(pieces[--count]);
#else
    (void)bytes;
#endif
}
