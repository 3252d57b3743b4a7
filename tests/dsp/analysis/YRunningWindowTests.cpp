/*
 * Checks YRunningWindow, a ring of the last GetLength values that keeps their RunningSum.
 * SetLength truncates to a whole length of at least 1 and stores InverseLength for GetMean.
 * AddBlock and Push add values, and WriteIndex is the next ring slot. A SetLength that truncates
 * to the current length keeps the content, while any other length or Clear empties the ring.
 */
#include "dsp/analysis/YRunningWindow.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
TEST(YRunningWindow, LengthIsTruncatedAndAtLeastOne)
{
    YRunningWindow w;
    EXPECT_EQ(w.GetLength(), 1);
    w.SetLength(19200.9);
    EXPECT_EQ(w.GetLength(), 19200);
    // GetMean multiplies by this stored reciprocal rather than dividing.
    EXPECT_DOUBLE_EQ(w.InverseLength, 1.0 / 19200);
    w.SetLength(0.3);
    EXPECT_EQ(w.GetLength(), 1);
    w.SetLength(-4);
    EXPECT_EQ(w.GetLength(), 1);
}

TEST(YRunningWindow, KeepsTheSumOfTheLastValues)
{
    YRunningWindow w;
    w.SetLength(4);
    const float values[] = {1, 2, 3, 4, 5, 6};
    w.AddBlock(values, 3);
    EXPECT_EQ(w.RunningSum, 6);
    w.AddBlock(values + 3, 3); // 3, 4, 5, 6 remain
    EXPECT_EQ(w.RunningSum, 18);
    EXPECT_DOUBLE_EQ(w.GetMean(), 4.5);
    // Six values written into a ring of 4 leave the write position at 6 mod 4 = 2.
    EXPECT_EQ(w.WriteIndex, 2);

    // A block as long as the window or longer refills it.
    std::vector<float> block(10);
    std::iota(block.begin(), block.end(), 1.0f);
    w.AddBlock(block.data(), 10);
    EXPECT_EQ(w.RunningSum, 7 + 8 + 9 + 10);
    // Only the block's last four values are kept, and ten writes from slot 2 end at (2 + 10) mod 4
    // = 0.
    EXPECT_EQ(w.WriteIndex, 0);
    w.Push(values, 1); // 8, 9, 10, 1
    EXPECT_EQ(w.RunningSum, 28);
}

TEST(YRunningWindow, SameLengthKeepsTheContentClearEmptiesIt)
{
    YRunningWindow w;
    w.SetLength(3);
    const float values[] = {1, 1, 1};
    w.AddBlock(values, 3);
    // 3.5 truncates to 3, the current length, so the sum of 3 survives; a change to 5 resets it.
    w.SetLength(3.5);
    EXPECT_EQ(w.RunningSum, 3);
    w.SetLength(5);
    EXPECT_EQ(w.RunningSum, 0);
    w.AddBlock(values, 2);
    w.Clear();
    EXPECT_EQ(w.RunningSum, 0);
    EXPECT_EQ(w.WriteIndex, 0);
    for (float v : w.Ring)
        EXPECT_EQ(v, 0);
}
}
