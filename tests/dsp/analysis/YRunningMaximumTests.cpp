/*
 * Checks that YRunningMaximum returns the largest of the last Length values it was given. The
 * first test pins the start state and how SetLength turns a fractional length into a whole one of
 * at least 1. The second test runs two maxima side by side and compares both with a brute-force
 * maximum over a history vector. One is fed one value at a time through Add. The other is fed
 * through Process, which overwrites a block with its running maxima in place. Both must also end
 * with the same LastValue.
 */
#include "dsp/analysis/YRunningMaximum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
TEST(YRunningMaximum, LengthIsTruncatedAndAtLeastOne)
{
    YRunningMaximum m;
    EXPECT_EQ(m.Length, 1);
    EXPECT_EQ(m.QueueCount, 1);
    EXPECT_EQ(m.LastValue, -3.4e38f);
    // The first Add returns the value itself, even a negative one, so the start state holds no
    // candidate that could win.
    EXPECT_EQ(m.Add(-2.0f), -2.0f);
    // 4.9 truncates to 4 and 0.2 to 1; lengths are never rounded up.
    m.SetLength(4.9);
    EXPECT_EQ(m.Length, 4);
    m.SetLength(0.2);
    EXPECT_EQ(m.Length, 1);
}

TEST(YRunningMaximum, GivesTheLargestOfTheLastValuesAddedOneByOneOrInBlocks)
{
    for (int length : {1, 2, 3, 17, 200})
    {
        SCOPED_TRACE(length);
        YRunningMaximum single, blocks;
        single.SetLength(length);
        blocks.SetLength(length);
        // The window starts empty (the zeroed ring holds no candidate); the values include
        // negative ones.
        std::vector<float> history;
        std::mt19937 generator{unsigned(length)};
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        int block = 1;
        // Block sizes run 1, 6, 11, and so on, wrapping through block % 97 + 5, so they stay
        // between 1 and 101. Blocks shorter than, equal to and longer than each window length all
        // occur.
        for (int done = 0; done < 3000; done += block, block = block % 97 + 5)
        {
            std::vector<float> values(static_cast<size_t>(block));
            for (float& v : values)
                v = value(generator);
            std::vector<float> maxima = values;
            // Process works on a copy of the values because it replaces each value with the
            // maximum of the window ending there.
            blocks.Process(maxima.data(), block);
            for (int i = 0; i < block; ++i)
            {
                history.push_back(values[size_t(i)]);
                // The history keeps only the last length values, so its max_element is the exact
                // expected window maximum.
                if (int(history.size()) > length)
                    history.erase(history.begin());
                const float expected = *std::max_element(history.begin(), history.end());
                ASSERT_EQ(single.Add(values[size_t(i)]), expected) << done + i;
                ASSERT_EQ(maxima[size_t(i)], expected) << done + i;
            }
            EXPECT_EQ(blocks.LastValue, single.LastValue);
        }
    }
}
}
