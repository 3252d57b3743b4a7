/*
 * Checks the pixel operations of every colour op. It starts with worked values for each operation,
 * then cross-checks that the span, coverage and row entry points agree with the single-pixel ones.
 * PaintOnce and ForEveryColorOp turn a case's runtime YColorOp into its template instance.
 * RandomPixels supplies repeatable pixels that include fully clear and fully opaque alphas. Whole
 * vectors are compared, so a write outside the painted range also shows. The last test covers the
 * kernel table used to pick an instance at run time.
 */
#include <gtest/gtest.h>

#include <random>

#include "graphics/kernels/YPixelOperation.h"
#include "tests/graphics/KernelTestTools.h"

namespace
{

// A worked value: painting pixel with color under op at coverage weight must give expected.
struct OperationCase
{
    YColorOp op;
    YColor pixel;
    YColor color;
    uint32_t weight;
    YColor expected;
};

// Paints one pixel with the instance of the case's operation.
YColor PaintOnce(const OperationCase& c)
{
    YColor pixel = c.pixel;
    // ForEveryColorOp calls the lambda once per operation, passing the operation as a template
    // argument, and only the instance equal to c.op paints. An op matching no instance would
    // return the pixel unchanged.
    ForEveryColorOp(
        [&]<YColorOp Op>()
        {
            if (Op == c.op)
                YPixelOperation<Op>(c.color).Paint(pixel, c.weight);
        });
    return pixel;
}

TEST(YPixelOperationTest, EffectiveAlphaWeighsTheColoursAlpha)
{
    // Full coverage must return the colour's alpha unchanged for all 256 values, and alpha 0 gives
    // 0 whatever the coverage.
    EXPECT_EQ(EffectiveAlpha(128, 255), 128u);
    EXPECT_EQ(EffectiveAlpha(255, 128), 128u);
    EXPECT_EQ(EffectiveAlpha(128, 128), 64u);
    EXPECT_EQ(EffectiveAlpha(0, 200), 0u);
    for (uint32_t a = 0; a < 256; ++a)
        EXPECT_EQ(EffectiveAlpha(a, 255), a);
}

TEST(YPixelOperationTest, WorkedValuesOfTheSixteenOperations)
{
    using enum YColorOp;
    // Traced values: Add saturates, so 100 + 200 gives 255 and 20 + 100 gives 120, while Subtract
    // stops at 0. A colour alpha or weight of 0 leaves the Add and Subtract pixels untouched. Copy
    // writes the weight as the new alpha. AddAndOverflow wraps each byte: 200 + 100 gives 44, 255
    // + 1 gives 0 and 10 + 255 gives 9.
    const OperationCase cases[] = {
        // Blends shift by 8: an opaque 255 lands as 254, and a = 0 still lowers every channel.
        {Alphablend, YColor(10, 255, 30, 40), YColor(255, 0, 255, 255), 255, YColor(254, 0, 254, 40)},
        {Alphablend, YColor(100, 50, 1, 77), YColor(255, 255, 255, 0), 255, YColor(99, 49, 0, 77)},
        {Alphablend, YColor(100, 50, 1, 77), YColor(255, 255, 255, 255), 0, YColor(99, 49, 0, 77)},
        {Modulate, YColor(200, 255, 0, 9), YColor(128, 128, 77, 255), 255, YColor(99, 127, 0, 9)},
        {Copy, YColor(9, 9, 9, 9), YColor(1, 2, 3, 255), 128, YColor(1, 2, 3, 128)},
        {Copy, YColor(9, 9, 9, 9), YColor(1, 2, 3, 255), 0, YColor(1, 2, 3, 0)},
        {Overlay, YColor(100, 100, 100, 200), YColor(0, 0, 0, 255), 100, YColor(60, 60, 60, 255)},
        {Overlay, YColor(100, 100, 100, 100), YColor(0, 0, 0, 255), 100, YColor(60, 60, 60, 200)},
        {Overlay, YColor(100, 100, 100, 0), YColor(1, 2, 3, 255), 100, YColor(1, 2, 3, 100)},
        {Color, YColor(200, 100, 50, 7), YColor(255, 0, 0, 255), 255, YColor(199, 49, 49, 7)},
        {Color, YColor(0, 255, 0, 7), YColor(255, 0, 0, 255), 255, YColor(254, 0, 0, 7)},
        {Color, YColor(255, 0, 0, 7), YColor(0, 255, 0, 255), 255, YColor(0, 254, 0, 7)},
        {Color, YColor(200, 100, 100, 7), YColor(0, 0, 255, 255), 255, YColor(99, 100, 199, 7)},
        {Color, YColor(128, 128, 128, 7), YColor(0, 0, 255, 255), 255, YColor(127, 127, 127, 7)},
        {Color, YColor(255, 128, 0, 7), YColor(128, 128, 128, 255), 255, YColor(254, 254, 254, 7)},
        {Invert, YColor(0, 255, 100, 7), YColor(1, 2, 3, 255), 255, YColor(254, 0, 154, 7)},
        {Invert, YColor(0, 128, 255, 7), YColor(200, 0, 0, 255), 128, YColor(127, 127, 126, 7)},
        {Add, YColor(100, 20, 200, 7), YColor(200, 100, 100, 255), 255, YColor(255, 120, 255, 7)},
        {Add, YColor(100, 20, 200, 7), YColor(200, 100, 100, 0), 255, YColor(100, 20, 200, 7)},
        {Subtract, YColor(100, 200, 0, 7), YColor(200, 100, 5, 255), 255, YColor(0, 100, 0, 7)},
        {Subtract, YColor(100, 200, 0, 7), YColor(255, 255, 255, 255), 0, YColor(100, 200, 0, 7)},
        {Lighten, YColor(100, 50, 0, 7), YColor(0, 0, 128, 255), 255, YColor(228, 114, 0, 7)},
        {Lighten, YColor(100, 50, 0, 7), YColor(255, 255, 255, 255), 255, YColor(255, 127, 0, 7)},
        {Lighten, YColor(100, 50, 0, 7), YColor(255, 255, 255, 128), 128, YColor(164, 82, 0, 7)},
        {Lighten, YColor(0, 0, 0, 7), YColor(255, 0, 0, 255), 255, YColor(255, 255, 255, 7)},
        {Lighten, YColor(1, 2, 3, 7), YColor(1, 0, 0, 255), 255, YColor(1, 2, 4, 7)},
        {Darken, YColor(100, 50, 0, 7), YColor(200, 0, 0, 255), 255, YColor(45, 22, 0, 7)},
        {Darken, YColor(200, 100, 50, 7), YColor(155, 0, 0, 255), 255, YColor(100, 50, 25, 7)},
        {Darken, YColor(200, 100, 50, 7), YColor(0, 0, 0, 255), 128, YColor(72, 36, 18, 7)},
        {Darken, YColor(200, 100, 50, 7), YColor(255, 255, 255, 255), 255, YColor(200, 100, 50, 7)},
        {Difference, YColor(100, 30, 255, 7), YColor(30, 100, 0, 255), 255, YColor(0, 69, 0, 7)},
        {Difference, YColor(100, 60, 0, 7), YColor(60, 100, 255, 255), 128, YColor(49, 49, 127, 7)},
        {IncContrast, YColor(128, 135, 119, 7), YColor(0, 0, 0, 255), 255, YColor(143, 254, 0, 7)},
        {IncContrast, YColor(126, 128, 200, 7), YColor(128, 128, 128, 255), 255, YColor(118, 134, 254, 7)},
        {IncContrast, YColor(126, 128, 200, 7), YColor(255, 255, 255, 255), 255, YColor(125, 127, 199, 7)},
        {DecContrast, YColor(0, 255, 40, 7), YColor(128, 128, 0, 255), 255, YColor(63, 190, 126, 7)},
        {LightenByContrast, YColor(100, 100, 0, 7), YColor(128, 255, 0, 255), 255, YColor(200, 255, 0, 7)},
        {LightenByContrast, YColor(100, 100, 100, 7), YColor(128, 128, 128, 128), 255, YColor(133, 133, 133, 7)},
        {DarkenByContrast, YColor(200, 100, 77, 7), YColor(128, 128, 255, 255), 255, YColor(145, 0, 77, 7)},
        {DarkenByContrast, YColor(200, 200, 200, 7), YColor(128, 0, 0, 255), 128, YColor(181, 144, 144, 7)},
        {DarkenByContrast, YColor(200, 1, 0, 7), YColor(0, 0, 0, 255), 255, YColor(0, 0, 0, 7)},
        // AddAndOverflow wraps and ignores alpha and weight; the alpha byte stays.
        {AddAndOverflow, YColor(200, 255, 10, 7), YColor(100, 1, 255, 0), 0, YColor(44, 0, 9, 7)},
    };
    // The message names the operation by number and gives the starting pixel as text.
    for (const OperationCase& c : cases)
        EXPECT_EQ(PaintOnce(c), c.expected)
            << "operation " << int(c.op) << ", pixel " << c.pixel.ToText().ToStdString();
}

// Random pixels and colours, every alpha and coverage class.
std::vector<YColor> RandomPixels(size_t n, unsigned seed)
{
    // Each value fills all four channels. Values divisible by 7 get alpha 0 and values divisible
    // by 11 get alpha 255, and the second check wins when both hold. The operations thus meet
    // clear, opaque and partial pixels.
    std::mt19937 random(seed);
    std::vector<YColor> pixels(n);
    for (YColor& p : pixels)
    {
        const uint32_t v = random();
        p = YColor::FromUInt32(v);
        if (v % 7 == 0)
            p.A = 0;
        if (v % 11 == 0)
            p.A = 255;
    }
    return pixels;
}

TEST(YPixelOperationTest, SpansWriteTheSameBytesAsSinglePixels)
{
    const std::vector<YColor> colors = RandomPixels(64, 1);
    const std::vector<YColor> start = RandomPixels(257, 2);
    ForEveryColorOp(
        [&]<YColorOp Op>()
        {
            for (const YColor& color : colors)
            {
                const YPixelOperation<Op> op(color);
                std::vector<YColor> span = start, single = start;
                // The span starts at index 1, so element 0 acts as a guard: comparing whole
                // vectors catches a span that writes before its start. The 256 pixels must match
                // PaintFull applied one at a time.
                op.PaintSpan(span.data() + 1, int(span.size()) - 1);
                for (size_t i = 1; i < single.size(); ++i)
                    op.PaintFull(single[i]);
                // ASSERT returns from this lambda only, so the first mismatch ends the current
                // operation and ForEveryColorOp moves on to the next.
                ASSERT_EQ(span, single) << "operation " << int(Op);
            }
        });
}

TEST(YPixelOperationTest, PaintWithCoverageIsApplyWithTheEffectiveAlpha)
{
    const std::vector<YColor> colors = RandomPixels(40, 3);
    const std::vector<YColor> pixels = RandomPixels(40, 4);
    ForEveryColorOp(
        [&]<YColorOp Op>()
        {
            for (const YColor& color : colors)
                for (uint32_t coverage : {0u, 1u, 100u, 254u, 255u})
                    for (const YColor& pixel : pixels)
                    {
                        YColor painted = pixel, applied = pixel;
                        YPixelOperation<Op>(color).Paint(painted, coverage);
                        // Apply is the static form that takes the alpha directly. Paint with a
                        // coverage must equal Apply with EffectiveAlpha of the colour's alpha and
                        // that coverage, for coverages from 0 to 255.
                        YPixelOperation<Op>::Apply(applied, color, EffectiveAlpha(color.A, coverage));
                        ASSERT_EQ(painted, applied) << "operation " << int(Op);
                    }
        });
}

TEST(YPixelOperationTest, RowsOfSourcesWriteTheSameBytesAsSinglePixels)
{
    const std::vector<YColor> sources = RandomPixels(83, 5);
    const std::vector<YColor> start = RandomPixels(83, 6);
    ForEveryColorOp(
        [&]<YColorOp Op>()
        {
            for (uint32_t g : {0u, 1u, 128u, 254u, 255u})
                for (int count : {0, 1, 3, 4, 5, 8, 11, 80})
                {
                    std::vector<YColor> row = start, single = start;
                    // The target starts at 1 and the sources at 2, so the two arrays are offset
                    // from each other. Counts run from 0 to 80, with several around 4 and 8, and 2
                    // + 80 stays within the 83 sources.
                    YPixelOperation<Op>::ApplyRow(row.data() + 1, sources.data() + 2, count, g);
                    for (int i = 0; i < count; ++i)
                        YPixelOperation<Op>::Apply(single[size_t(i) + 1], sources[size_t(i) + 2],
                                                   EffectiveAlpha(sources[size_t(i) + 2].A, g));
                    ASSERT_EQ(row, single) << "operation " << int(Op) << ", alpha " << g << ", " << count << " pixels";
                }
        });
}

TEST(YPixelOperationTest, ARowOverItsOwnPixelsReadsEachSourceAfterTheWritesBeforeIt)
{
    // The source runs one to three pixels behind the target, so every pixel reads one just written.
    const std::vector<YColor> start = RandomPixels(40, 7);
    for (int lag : {1, 2, 3})
    {
        std::vector<YColor> row = start, single = start;
        // Source and target overlap in one array. The reference loop runs front to back, so
        // ApplyRow must give the same bytes as a strict one-at-a-time pass even when its source
        // was written one to three steps earlier. 36 pixels plus a lag of 3 stays within the 40.
        YPixelOperation<YColorOp::Alphablend>::ApplyRow(row.data() + lag, row.data(), 36, 200);
        for (size_t i = 0; i < 36; ++i)
            YPixelOperation<YColorOp::Alphablend>::Apply(single[i + size_t(lag)], single[i],
                                                         EffectiveAlpha(single[i].A, 200));
        ASSERT_EQ(row, single) << "lag " << lag;
    }
}

TEST(YPixelOperationTest, KernelTablesHoldNoInstanceForNoneAndUnknownOperations)
{
    // The generator is called once per operation. It returns a captureless lambda that unary +
    // turns into a plain function pointer returning the operation's number.
    const auto table = YMakeKernelTable<int (*)()>([]<YColorOp Op>() { return +[]() { return int(Op); }; });
    EXPECT_EQ(YSelectKernel(table, YColorOp::None), nullptr);
    // None, and values outside 1 to 16, must select a null pointer.
    EXPECT_EQ(YSelectKernel(table, static_cast<YColorOp>(17)), nullptr);
    EXPECT_EQ(YSelectKernel(table, static_cast<YColorOp>(-1)), nullptr);
    // Each op from 1 to 16 must map to the instance generated for that same op.
    for (int op = 1; op <= 16; ++op)
        EXPECT_EQ(YSelectKernel(table, static_cast<YColorOp>(op))(), op);
}

} // namespace
