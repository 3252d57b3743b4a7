/*
 * Keeps a 32-bit and a 64-bit linear congruential state, each made on first use by its own
 * accessor. Every draw comes from one atomic step of the narrow state, except NextWide, which
 * steps the wide one.
 */
#include "foundation/core/YRandomState.h"

#include <atomic>
#include <chrono>

namespace
{

std::uint32_t ClockMilliseconds()
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::atomic<std::uint32_t>& State()
{
    static std::atomic<std::uint32_t> state{ClockMilliseconds()};
    return state;
}

std::atomic<std::uint64_t>& WideState()
{
    // The wide state starts from the same 32-bit clock value, so its upper half begins at zero.
    static std::atomic<std::uint64_t> state{ClockMilliseconds()};
    return state;
}

// One atomic step x := x * 214013 + 2531011 in the width of the state; returns the new state.
template <typename T>
T Advance(std::atomic<T>& state)
{
    T x = state.load(std::memory_order_relaxed);
    T next;
    do
    {
        next = x * 214013u + 2531011u;
    } while (!state.compare_exchange_weak(x, next, std::memory_order_relaxed));
    return next;
}

// Seeds both states while the library loads.
const bool Seeded = (State(), WideState(), true);

} // namespace

std::uint32_t YRandomState::Next()
{
    return Advance(State());
}

int YRandomState::Draw()
{
    // Example: a new state 0x12345678 gives 0x1234, that is 4660.
    return static_cast<int>((Next() >> 16) & 0x7fff);
}

double YRandomState::DrawFraction()
{
    return Draw() / 32767.0;
}

std::uint32_t YRandomState::DrawIndex(std::uint32_t n)
{
    return n == 0 ? 0 : (Next() >> 16) % n;
}

bool YRandomState::DrawCoin()
{
    return (Next() & 0x10000u) != 0;
}

std::uint64_t YRandomState::NextWide()
{
    return Advance(WideState());
}

void YRandomState::Seed(std::uint32_t seed)
{
    State().store(seed, std::memory_order_relaxed);
    WideState().store(seed, std::memory_order_relaxed);
}

std::uint32_t YRandomState::GetState()
{
    return State().load(std::memory_order_relaxed);
}
