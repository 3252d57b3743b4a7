#include "dsp/kernels/YDenormalGuard.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{
// Kept out of the optimiser's sight so that the products happen at run time.
volatile float Tiny = FLT_MIN;
volatile float Half = 0.5f;

TEST(YDenormalGuard, FlushesInsideTheScopeAndRestoresAfterwards)
{
    ASSERT_FALSE(YDenormalGuard::IsFlushingToZero());
    EXPECT_GT(Tiny * Half, 0.0f); // a denormal result
    {
        YDenormalGuard guard;
        EXPECT_TRUE(YDenormalGuard::IsFlushingToZero());
        EXPECT_EQ(Tiny * Half, 0.0f);
        {
            YDenormalGuard nested;
            EXPECT_TRUE(YDenormalGuard::IsFlushingToZero());
        }
        EXPECT_TRUE(YDenormalGuard::IsFlushingToZero()); // the inner scope restores the outer state
    }
    EXPECT_FALSE(YDenormalGuard::IsFlushingToZero());
    EXPECT_GT(Tiny * Half, 0.0f);
}
}
