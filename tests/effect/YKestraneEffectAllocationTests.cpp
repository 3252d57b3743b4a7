// The effect's audio path allocates nothing after set-up: every heap allocation of the test
// program is counted while blocks run, with every stage of the path switched on.
#include "tests/effect/YKestraneEffectTestSupport.h"

#include "foundation/core/YAllocate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> Allocations{0};

// Counts the allocations of the framework's allocation table while it is installed.
class CountingAllocationTable
{
public:
  CountingAllocationTable() : Saved(YGetAllocationTable())
  {
    Forward = Saved;
    YAllocationTable& table = YGetAllocationTable();
    table.Allocate = [](std::size_t size) {
      ++Allocations;
      return Forward.Allocate(size);
    };
    table.Reallocate = [](void* block, std::size_t size) {
      ++Allocations;
      return Forward.Reallocate(block, size);
    };
  }
  ~CountingAllocationTable() { YGetAllocationTable() = Saved; }

private:
  static inline YAllocationTable Forward{};
  YAllocationTable Saved;
};
}

// The replaced global allocation functions count every allocation and forward to malloc and free
// (a pairing the compiler cannot see through, hence the silenced warning).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
  ++Allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size))
    return p;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
  return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  ++Allocations;
  return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
  return operator new(size, tag);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace
{
using namespace YKestraneEffectTest;

TEST(KestraneAllocation, BlocksAfterSetUpAllocateNothing)
{
  struct Case
  {
    double Rate;
    bool Everything; // equalizer, amplifier with oversampling, separation, high quality
  };
  for (const Case& c : {Case{48000, false}, Case{48000, true}, Case{96000, true}})
  {
    YKestraneTestData data;
    auto effect = MakeImpulseEffect(data);
    if (c.Everything)
    {
      *effect->GetParameters()[Effect::EqGroup].AsGroup.Enable = true;
      *effect->GetParameters()[Effect::AmpGroup].AsGroup.Enable = true;
      effect->GetParameters()[Effect::Oversampling].AsSwitch.Value = true;
      effect->GetParameters()[Effect::IncreaseSeparation].AsSwitch.Value = true;
      effect->GetParameters()[Effect::Quality].AsEnum.Value = 1;
      effect->GetParameters()[Effect::Width].AsFloat.Value = 1.7;
      effect->GetParameters()[Effect::Balance].AsFloat.Value = 0.2;
    }
    StartProcessing(*effect, 2, c.Rate);
    std::vector<float> left(4096), right(4096);
    for (size_t i = 0; i < left.size(); ++i)
      left[i] = right[i] = float(0.3 * std::sin(0.05 * double(i)));
    YHostTimeInfo time;
    const int blocks[] = {512, 64, 4096, 1, 333};

    Allocations = 0;
    {
      CountingAllocationTable counting;
      for (int b = 0; b < 60; ++b)
      {
        const int n = blocks[b % 5];
        float* channels[2] = {left.data(), right.data()};
        effect->Process(&time, channels, channels, n);
        if (b == 20)
          effect->GetParameters()[Effect::Fast].AsSwitch.Value = true;
      }
    }
    EXPECT_EQ(Allocations.load(), 0) << c.Rate << (c.Everything ? " with every stage" : "");
  }
}
}
