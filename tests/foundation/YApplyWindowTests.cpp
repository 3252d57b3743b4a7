/*
 * Tests ApplyWindow, which multiplies a centred stretch of a block by window values that it builds
 * through a callback and keeps in a YWindowValues cache. BuildRamp is that callback. It fills
 * value i with type + i + 1 and counts its calls in builds, which lets the tests see both where
 * each product came from and when the cache was rebuilt.
 */
#include "foundation/core/YException.h"
#include "foundation/math/YApplyWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Shared by every test in this file; a test that counts rebuilds must reset it first.
int builds = 0;

// A window whose value i is type + i + 1, so every product shows where it came from.
void BuildRamp(YWindowValues& window, int32_t length, int32_t type)
{
    ++builds;
    window.values.assign(static_cast<size_t>(length), 0.0f);
    for (int32_t i = 0; i < length; ++i)
        window.values[static_cast<size_t>(i)] = static_cast<float>(type + i + 1);
    window.length = length;
    window.type = type;
}
}

TEST(YApplyWindowTests, WindowCoversTheCentreOfTheBlock)
{
    struct Case
    {
        int32_t blockLength, windowLength, firstTouched;
    };
    // The first touched sample is (block - window) / 2 with integer division: {9, 4} gives 5 / 2 =
    // 2, and {8, 0} touches nothing at all.
    const Case cases[] = {{8, 8, 0}, {8, 4, 2}, {9, 4, 2}, {8, 0, 4}, {1, 1, 0}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.blockLength << " / " << test.windowLength);
        std::vector<float> block(static_cast<size_t>(test.blockLength), 2.0f);
        YWindowValues window;
        ApplyWindow(block.data(), test.blockLength, test.windowLength, window, 0, BuildRamp);
        for (int32_t i = 0; i < test.blockLength; ++i)
        {
            const bool touched = i >= test.firstTouched && i < test.firstTouched + test.windowLength;
            // With type 0 the ramp value at offset j is j + 1, so a touched sample becomes 2 * (i
            // - first + 1); every other sample keeps its 2.
            EXPECT_EQ(block[static_cast<size_t>(i)],
                      touched ? 2.0f * static_cast<float>(i - test.firstTouched + 1) : 2.0f)
                << "sample " << i;
        }
    }
}

TEST(YApplyWindowTests, RebuildsOnlyWhenLengthOrTypeChanges)
{
    std::vector<float> block(16, 1.0f);
    YWindowValues window;
    builds = 0;
    // The same length 8 and type 2 on the second call reuse the cache (1 build), length 12
    // rebuilds (2), and type 3 with the same length rebuilds again (3).
    ApplyWindow(block.data(), 16, 8, window, 2, BuildRamp);
    ApplyWindow(block.data(), 16, 8, window, 2, BuildRamp);
    EXPECT_EQ(builds, 1);
    ApplyWindow(block.data(), 16, 12, window, 2, BuildRamp);
    EXPECT_EQ(builds, 2);
    ApplyWindow(block.data(), 16, 12, window, 3, BuildRamp);
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(window.length, 12);
    EXPECT_EQ(window.type, 3);
}

TEST(YApplyWindowTests, WindowLongerThanTheBlockIsRefused)
{
    std::vector<float> block(4, 1.0f);
    YWindowValues window;
    // The window is longer than the block, so the call throws before any sample is written and the
    // block stays all ones.
    EXPECT_THROW(ApplyWindow(block.data(), 4, 5, window, 0, BuildRamp), YException);
    EXPECT_EQ(block, std::vector<float>(4, 1.0f));
}
