// A thread's heap grown and mapped ahead. glibc gives each new thread a heap of its own, grows it
// by exactly what an allocation lacks (one mprotect call each time) and maps its pages one fault
// at a time as they are first written: a thread that builds many objects at once (the message
// thread, as a host makes and sets up an instance) otherwise pays hundreds of both.
#pragma once

#include <cstddef>

// Gives the calling thread's heap about bytes of free room, its pages mapped, that later
// allocations take without growing the heap or faulting; the room stays with the heap (a block
// of a few bytes that keeps it apart from the heap's free end stays until the library or program
// that holds this code goes).
// Does nothing where the allocator keeps no heap per thread.
void YReserveThreadHeap(std::size_t bytes) noexcept;
