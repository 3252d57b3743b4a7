// A seed fixes every later draw, those of the wide state included, so that a test that seeds
// draws the same whatever ran before it.
#include "foundation/core/YRandomState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(YRandomState, ASeedFixesTheNarrowAndTheWideDraws)
{
    const auto draws = []
    {
        std::vector<std::uint64_t> values;
        for (int i = 0; i < 4; ++i)
        {
            values.push_back(YRandomState::Next());
            values.push_back(YRandomState::NextWide());
        }
        return values;
    };
    YRandomState::Seed(20261214);
    const std::vector<std::uint64_t> first = draws();
    // Draws in between, as earlier tests or other callers make them.
    for (int i = 0; i < 7; ++i)
        YRandomState::NextWide();
    YRandomState::Next();
    YRandomState::Seed(20261214);
    EXPECT_EQ(draws(), first);
    // The wide state steps as its rule says from the seed.
    YRandomState::Seed(5);
    EXPECT_EQ(YRandomState::NextWide(), std::uint64_t(5) * 214013u + 2531011u);
}
