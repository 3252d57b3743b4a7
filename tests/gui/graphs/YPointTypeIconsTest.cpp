#include "../YGuiTestSupport.h"

#include "dsp/envelopes/YEnvelopePoint.h"
#include "graphics/bitmaps/YAlphaMask.h"
#include "gui/graphs/YPointTypeIcons.h"

#include <cstring>

TEST(YPointTypeIcons, EveryTypeRunsFromTheLowerLeftToTheUpperRightInItsOwnShape)
{
    YAlphaMask icons[YPointTypeIcons::TypeCount];
    for (int type = 0; type < YPointTypeIcons::TypeCount; ++type)
    {
        YAlphaMask& mask = icons[type];
        YPointTypeIcons::Draw(mask, type);
        ASSERT_EQ(mask.GetWidth(), 48);
        ASSERT_EQ(mask.GetHeight(), 48);
        // Ink near the start (3, 45) and the end (45, 3), none in the border rows.
        int start = 0, end = 0;
        for (int y = 40; y < 48; ++y)
            for (int x = 0; x < 8; ++x)
                start += mask.GetRow(y)[x];
        for (int y = 0; y < 8; ++y)
            for (int x = 40; x < 48; ++x)
                end += mask.GetRow(y)[x];
        EXPECT_GT(start, 200) << type;
        EXPECT_GT(end, 200) << type;
        for (int x = 0; x < 48; ++x)
            EXPECT_EQ(mask.GetRow(47)[x], 0) << type;
    }
    // The types look different from each other; the two smooth types shape a segment by its
    // neighbours, so alone they draw the same curve.
    for (int a = 0; a < YPointTypeIcons::TypeCount; ++a)
        for (int b = a + 1; b < YPointTypeIcons::TypeCount; ++b)
            if (!(a == YPointSmooth1 && b == YPointSmooth2))
            {
                EXPECT_NE(std::memcmp(icons[a].GetData(), icons[b].GetData(), 48 * 48), 0) << a << " " << b;
            }
}
