// The process-wide pseudo-random state of every random choice: x := x * 214013 + 2531011
// (modulo 2^32) per draw, seeded from the clock (milliseconds) when the library loads. Draws
// are atomic steps, so callers on different threads never corrupt the state.
#pragma once

#include <cstdint>

class YRandomState
{
public:
    // Advances the state; returns the new state.
    static std::uint32_t Next();
    // A 15-bit draw: (x >> 16) & 0x7fff of the new state.
    static int Draw();
    // Draw() / 32767, from 0 to 1 inclusive.
    static double DrawFraction();
    // (x >> 16) mod n of the new state; 0 for n 0.
    static std::uint32_t DrawIndex(std::uint32_t n);
    // Bit 16 of the new state.
    static bool DrawCoin();
    // The 64-bit state (x := x * 214013 + 2531011 modulo 2^64); returns the new state.
    static std::uint64_t NextWide();

    // Sets both states to seed, so that every later draw, narrow or wide, follows from it.
    static void Seed(std::uint32_t seed);
    static std::uint32_t GetState();
};
