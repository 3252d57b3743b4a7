/*
 * Tests the anti-aliased circle, filled circle, round-rectangle and filled round-rectangle kernels
 * by running each through a recording operation that logs, for every pixel touched, the coverages
 * it was painted with. Record draws one shape on a fresh 64 by 64 bitmap under a chosen clip and
 * returns that log. Coverage reads a pixel's first coverage or -1 when untouched, and ExpectRing
 * checks one octant of offsets in all eight mirrored places. The tests check pixel counts, that no
 * pixel is painted twice, exact edge coverages and clipping, and that the ready-made per-operation
 * instances paint what the recording path paints.
 */
#include <gtest/gtest.h>

#include "graphics/kernels/YShapeKernels.h"
#include "tests/graphics/KernelTestTools.h"

namespace
{

// Background and paint colours used to compare each colour operation's instance against the
// recording path.
const YColor Background(200, 100, 50, 180);
const YColor Paint(30, 160, 240, 200);

// The paints of one shape drawn with the recording operation on a 64 x 64 bitmap.
template <class Draw>
PaintLog Record(Draw draw, YRectT<int> clip = YRectT<int>(0, 0, 63, 63))
{
    YBitmap bitmap(YVector2DT<int>(64, 64));
    bitmap.SetClip(clip);
    // The target wraps the bitmap, so the clip set above is what the kernel clips against.
    YKernelTarget t(bitmap);
    PaintLog log;
    // The lambda receives the target and the operation, letting each test pick the kernel and its
    // arguments.
    draw(t, RecordingOperation<>(t, log));
    return log;
}

// The coverage of the pixel's only paint, -1 when it was not painted.
int Coverage(const PaintLog& log, int x, int y)
{
    const auto found = log.find({x, y});
    // A pixel visited with coverage 0 returns 0, not -1; the tests use this to tell edge pixels
    // the kernel walked but left blank from pixels it never reached.
    return found == log.end() ? -1 : found->second.at(0);
}

struct Offset
{
    int dx, dy, coverage;
};

// Checks an octant's offsets in all eight mirror positions around the centre.
void ExpectRing(const PaintLog& log, int cx, int cy, const std::vector<Offset>& octant)
{
    // Each offset is checked with both signs and with dx and dy swapped, so {1, 10} covers (31,
    // 40), (29, 20), (40, 31) and the other mirrors around (30, 30).
    for (const Offset& o : octant)
        for (int sx : {-1, 1})
            for (int sy : {-1, 1})
            {
                EXPECT_EQ(Coverage(log, cx + sx * o.dx, cy + sy * o.dy), o.coverage) << o.dx << "," << o.dy;
                EXPECT_EQ(Coverage(log, cx + sx * o.dy, cy + sy * o.dx), o.coverage) << o.dy << "," << o.dx;
            }
}

TEST(YShapeKernelsTest, CircleOfRadiusTenPaintsEachOf112PixelsOnceWithEveryOperation)
{
    const YVector2DT<int> centre(30, 30);
    const PaintLog log = Record([&](YKernelTarget& t, const auto& op) { CircleKernelWith(t, centre, 10, op); });
    // 112 distinct pixels for radius 10, and no pixel appears twice in the log.
    EXPECT_EQ(PaintCount(log), 112u);
    EXPECT_TRUE(EachPaintedOnce(log));
    // Offsets are from the centre: straight above or below at distance 10 is fully covered, while
    // (6, 9) is visited at 0 and (6, 8) just inside gets 255.
    ExpectRing(log, 30, 30,
               {{0, 10, 255},
                {1, 10, 242},
                {1, 9, 13},
                {4, 10, 42},
                {4, 9, 213},
                {6, 9, 0},
                {6, 8, 255},
                {7, 8, 36},
                {7, 7, 219}});

    // Every instance paints the same pixels; counted through a recording operation around it.
    ForEveryColorOp(
        [&]<YColorOp Op>()
        {
            YBitmap recorded = FilledBitmap(64, 64, Background);
            YBitmap plain = FilledBitmap(64, 64, Background);
            YKernelTarget t(recorded);
            PaintLog counted;
            // The same kernel driven through a recording wrapper around the real pixel operation,
            // against the ready-made instance for that operation; the logged pixels and the
            // resulting bitmap bytes must both match.
            CircleKernelWith(t, centre, 10, RecordingOperation<YPixelOperation<Op>>(t, counted, Paint));
            CircleKernel<Op>(plain, centre, 10, Paint);
            EXPECT_EQ(counted, log) << "operation " << int(Op);
            EXPECT_EQ(BitmapBytes(recorded), BitmapBytes(plain)) << "operation " << int(Op);
        });
}

TEST(YShapeKernelsTest, CircleRingsOfSmallRadii)
{
    struct RingCase
    {
        int radius;
        size_t pixels;
        std::vector<Offset> octant;
    };
    // Radius 6 has a count of 0, so its count is skipped and only its two offsets are checked;
    // radius -5 gives the ring of radius 5 because its square fits inside the clip.
    const RingCase cases[] = {
        {1, 8, {{0, 1, 255}, {1, 1, 0}}},
        {2, 16, {{0, 2, 255}, {1, 2, 186}, {1, 1, 69}}},
        {3, 32, {{0, 3, 255}, {1, 3, 211}, {1, 2, 44}, {2, 3, 60}, {2, 2, 195}}},
        {4, 40, {{0, 4, 255}, {1, 4, 222}, {1, 3, 33}, {2, 4, 118}, {2, 3, 137}, {3, 3, 164}}},
        {5, 56, {{0, 5, 255}, {1, 5, 229}, {1, 4, 26}, {2, 5, 148}, {2, 4, 107}, {3, 5, 0}, {3, 4, 255}, {4, 4, 0}}},
        {6, 0, {{4, 5, 120}, {4, 4, 135}}},
        {-5, 56, {{0, 5, 255}, {1, 5, 229}, {1, 4, 26}, {4, 4, 0}}},
    };
    for (const RingCase& c : cases)
    {
        const PaintLog log = Record(
            [&](YKernelTarget& t, const auto& op) {
                CircleKernelWith(t, {30, 30}, c.radius, op);
            });
        if (c.pixels != 0)
        {
            EXPECT_EQ(PaintCount(log), c.pixels) << c.radius;
        }
        EXPECT_TRUE(EachPaintedOnce(log)) << c.radius;
        ExpectRing(log, 30, 30, c.octant);
    }
}

TEST(YShapeKernelsTest, CircleEdgeCases)
{
    // Radius 0 paints the centre four times.
    PaintLog log = Record([](YKernelTarget& t, const auto& op) { CircleKernelWith(t, {5, 5}, 0, op); });
    // So the log holds one pixel, (5, 5), with four coverages of 255.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(log.at(std::make_pair(5, 5)), std::vector<int>(4, 255));
    // A negative radius needs its whole square inside the clip; a positive one is clipped.
    log = Record([](YKernelTarget& t, const auto& op) { CircleKernelWith(t, {3, 30}, -5, op); });
    // Centre x 3 with radius 5 reaches x -2, outside the clip, so the negative radius draws
    // nothing at all.
    EXPECT_TRUE(log.empty());
    log = Record([](YKernelTarget& t, const auto& op) { CircleKernelWith(t, {3, 30}, 5, op); });
    EXPECT_FALSE(log.empty());
    // The positive radius draws the part inside, so no logged x is below 0.
    for (const auto& entry : log)
        EXPECT_GE(entry.first.first, 0);
    // A ring around a clip rectangle inside its hole paints nothing.
    log = Record(
        [](YKernelTarget& t, const auto& op) {
            CircleKernelWith(t, {30, 30}, 20, op);
        },
        YRectT<int>(25, 25, 35, 35));
    // Clip 25 to 35 lies inside the ring of radius 20 around (30, 30), so no ring pixel falls in
    // it.
    EXPECT_TRUE(log.empty());
}

TEST(YShapeKernelsTest, FillCircleOfRadiusTwoPaints21PixelsWithEdgeCoverage194)
{
    // Radius 2 covers the 5 by 5 square around (10, 10) less its four corners: 25 - 4 = 21 pixels.
    const PaintLog log = Record([](YKernelTarget& t, const auto& op) { FillCircleKernelWith(t, {10, 10}, 2, op); });
    EXPECT_EQ(PaintCount(log), 21u);
    EXPECT_TRUE(EachPaintedOnce(log));
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
        {
            // Corners stay unpainted (-1); pixels with one offset of 2 and the other of 1, such as
            // (12, 11), get 194; the rest, including (12, 10) on an axis, are full.
            int expected = 255;
            if (std::abs(dx) == 2 && std::abs(dy) == 2)
                expected = -1;
            else if ((std::abs(dx) == 2) != (std::abs(dy) == 2) && (std::abs(dx) == 1 || std::abs(dy) == 1))
                expected = 194;
            EXPECT_EQ(Coverage(log, 10 + dx, 10 + dy), expected) << dx << "," << dy;
        }
}

TEST(YShapeKernelsTest, FillCircleRowsOfRadiiOneAndThree)
{
    PaintLog log = Record([](YKernelTarget& t, const auto& op) { FillCircleKernelWith(t, {10, 10}, 1, op); });
    EXPECT_EQ(PaintCount(log), 9u);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_EQ(Coverage(log, 10 + dx, 10 + dy), dx != 0 && dy != 0 ? 149 : 255);
    log = Record([](YKernelTarget& t, const auto& op) { FillCircleKernelWith(t, {10, 10}, 3, op); });
    // Edge rows three above and three below the centre, x from 8 to 12.
    const int edge[] = {100, 213, 255, 213, 100};
    for (int dx = -2; dx <= 2; ++dx)
    {
        EXPECT_EQ(Coverage(log, 10 + dx, 7), edge[dx + 2]);
        EXPECT_EQ(Coverage(log, 10 + dx, 13), edge[dx + 2]);
    }
    // (7, 8) mirrors (8, 7) across the diagonal, so it too is 100.
    EXPECT_EQ(Coverage(log, 7, 8), 100);
    EXPECT_EQ(Coverage(log, 13, 12), 100);
    // Unlike the outline, a filled circle of radius 0 or below draws nothing.
    for (int radius : {0, -3})
        EXPECT_TRUE(Record(
                        [&](YKernelTarget& t, const auto& op) {
                            FillCircleKernelWith(t, {10, 10}, radius, op);
                        })
                        .empty());
}

TEST(YShapeKernelsTest, FillCircleCutByTheClipPaintsOnlyInside)
{
    // The clip cuts the disc of radius 3 around (10, 10) at x 8 and y 11, keeping rows 7 to 11.
    const YRectT<int> clip(8, 5, 40, 11);
    const PaintLog whole = Record([](YKernelTarget& t, const auto& op) { FillCircleKernelWith(t, {10, 10}, 3, op); });
    const PaintLog cut = Record(
        [](YKernelTarget& t, const auto& op) {
            FillCircleKernelWith(t, {10, 10}, 3, op);
        },
        clip);
    EXPECT_TRUE(EachPaintedOnce(cut));
    for (const auto& entry : cut)
        EXPECT_TRUE(clip.Contains({entry.first.first, entry.first.second}));
    // The last visible row is weighted pixel by pixel.
    EXPECT_EQ(Coverage(cut, 8, 11), Coverage(whole, 8, 11));
    EXPECT_EQ(Coverage(cut, 9, 11), Coverage(whole, 9, 11));
    EXPECT_EQ(Coverage(cut, 10, 11), 255);
}

struct RoundRectangleCase
{
    YVector2DT<int> p1, p2;
    int radius;
    size_t pixels;
};

TEST(YShapeKernelsTest, RoundRectangleOutlinesPaintEachPixelOnce)
{
    // Corners are inclusive. The 21 by 21 outline has 4 × 20 = 80 pixels when the radius is 2 or
    // less, zero and negative included, and 96 at radius 5. Degenerate boxes give all their pixels
    // (2 by 11 = 22, a 21-pixel line, a single point), and swapped corners give none.
    const RoundRectangleCase cases[] = {
        {{10, 10}, {30, 30}, 5, 96}, {{10, 10}, {30, 30}, 2, 80},   {{10, 10}, {30, 30}, 1, 80},
        {{10, 10}, {30, 30}, 0, 80}, {{10, 10}, {30, 30}, -3, 80},  {{10, 10}, {11, 20}, 5, 22},
        {{10, 10}, {30, 10}, 4, 21}, {{10, 10}, {10, 10}, 3, 1},    {{10, 10}, {20, 16}, 100, 40},
        {{10, 10}, {20, 20}, 5, 56}, {{10, 10}, {21, 21}, 100, 60}, {{30, 30}, {10, 10}, 5, 0},
    };
    for (const RoundRectangleCase& c : cases)
    {
        const PaintLog log =
            Record([&](YKernelTarget& t, const auto& op) { RoundRectangleKernelWith(t, c.p1, c.p2, c.radius, op); });
        // Failures print the right x and the radius to tell the cases apart.
        EXPECT_EQ(PaintCount(log), c.pixels) << c.p2.x << " " << c.radius;
        EXPECT_TRUE(EachPaintedOnce(log)) << c.p2.x << " " << c.radius;
    }
}

TEST(YShapeKernelsTest, RoundRectangleCornerCoverages)
{
    PaintLog log = Record(
        [](YKernelTarget& t, const auto& op) {
            RoundRectangleKernelWith(t, {10, 10}, {30, 30}, 5, op);
        });
    // The corner arc matches the radius-5 ring around (15, 15): (14, 10) is offset (-1, -5), 229
    // as in the ring test; (13, 10) is (-2, -5) at 148; (11, 13) is (-4, -2) at 107.
    EXPECT_EQ(Coverage(log, 14, 10), 229);
    EXPECT_EQ(Coverage(log, 13, 10), 148);
    EXPECT_EQ(Coverage(log, 12, 10), 0);
    EXPECT_EQ(Coverage(log, 12, 11), 255);
    EXPECT_EQ(Coverage(log, 11, 11), 0);
    EXPECT_EQ(Coverage(log, 11, 12), 255);
    EXPECT_EQ(Coverage(log, 11, 13), 107);
    EXPECT_EQ(Coverage(log, 26, 30), 229); // bottom-right mirror of (14, 10)
    // Radius 2 puts the corner's centre at (12, 12): (11, 10) and (10, 11) are offsets (1, 2)
    // mirrored, at 186, and (11, 11) is (1, 1) at 69, the radius-2 ring's values.
    log = Record([](YKernelTarget& t, const auto& op) { RoundRectangleKernelWith(t, {10, 10}, {30, 30}, 2, op); });
    EXPECT_EQ(Coverage(log, 11, 10), 186);
    EXPECT_EQ(Coverage(log, 10, 11), 186);
    EXPECT_EQ(Coverage(log, 11, 11), 69);
    // Radius 1 leaves the box's own corner pixels at coverage 0, as the radius-1 ring leaves its
    // diagonals.
    log = Record([](YKernelTarget& t, const auto& op) { RoundRectangleKernelWith(t, {10, 10}, {30, 30}, 1, op); });
    EXPECT_EQ(Coverage(log, 10, 10), 0);
    EXPECT_EQ(Coverage(log, 30, 30), 0);
    // An 11-pixel side with radius 5 puts both corner centres at x 15, so the top row reaches 255
    // only there.
    log = Record([](YKernelTarget& t, const auto& op) { RoundRectangleKernelWith(t, {10, 10}, {20, 20}, 5, op); });
    const int row10[] = {0, 148, 229, 255, 229, 148, 0};
    for (int x = 12; x <= 18; ++x)
        EXPECT_EQ(Coverage(log, x, 10), row10[x - 12]);
    // Radius 100 on a 12-pixel side gives the same arc, with two full pixels at 15 and 16 in the
    // top row.
    log = Record([](YKernelTarget& t, const auto& op) { RoundRectangleKernelWith(t, {10, 10}, {21, 21}, 100, op); });
    const int row10Wide[] = {0, 148, 229, 255, 255, 229, 148, 0};
    for (int x = 12; x <= 19; ++x)
        EXPECT_EQ(Coverage(log, x, 10), row10Wide[x - 12]);
    // A clip rectangle leaves the pixels inside with their coverage.
    const PaintLog cut = Record(
        [](YKernelTarget& t, const auto& op) {
            RoundRectangleKernelWith(t, {10, 10}, {30, 30}, 5, op);
        },
        YRectT<int>(0, 0, 12, 40));
    // Clip x 0 to 12 keeps the left edge and the start of the top and bottom edges, and the corner
    // pixels keep their unclipped coverages.
    EXPECT_EQ(PaintCount(cut), 29u);
    EXPECT_EQ(Coverage(cut, 12, 10), 0);
    EXPECT_EQ(Coverage(cut, 11, 13), 107);
}

TEST(YShapeKernelsTest, FillRoundRectangleCornerOfRadiusFivePaints240Pixels)
{
    const PaintLog log = Record(
        [](YKernelTarget& t, const auto& op) {
            FillRoundRectangleKernelWith(t, {3, 2}, {20, 15}, 5, op);
        });
    // The 18 by 14 box has 252 pixels; each corner leaves three untouched (-1 in the table), so
    // 252 - 12 = 240.
    EXPECT_EQ(PaintCount(log), 240u);
    EXPECT_TRUE(EachPaintedOnce(log));
    // Rows y 2 to 7 and columns x 3 to 8 of the top-left corner.
    const int corner[6][6] = {
        {-1, -1, 43, 156, 229, 255},    {-1, 87, 255, 255, 255, 255},   {43, 255, 255, 255, 255, 255},
        {156, 255, 255, 255, 255, 255}, {229, 255, 255, 255, 255, 255}, {255, 255, 255, 255, 255, 255},
    };
    for (int y = 2; y <= 7; ++y)
        for (int x = 3; x <= 8; ++x)
        {
            const int expected = corner[y - 2][x - 3];
            EXPECT_EQ(Coverage(log, x, y), expected) << x << "," << y;
            // The other corners mirror it.
            EXPECT_EQ(Coverage(log, 23 - x, y), expected);
            EXPECT_EQ(Coverage(log, x, 17 - y), expected);
            EXPECT_EQ(Coverage(log, 23 - x, 17 - y), expected);
        }
}

TEST(YShapeKernelsTest, FillRoundRectangleEdgeCases)
{
    struct FillCase
    {
        YVector2DT<int> p1, p2;
        int radius;
        size_t pixels;
    };
    // Radius 0 or below gives the plain 6 by 4 = 24 pixels; one-pixel-wide boxes give a column of
    // 5 or a single point; the 2 by 5 box gives 10; swapping the x or the y corners gives none.
    const FillCase cases[] = {
        {{5, 5}, {10, 8}, 0, 24}, {{5, 5}, {10, 8}, -2, 24}, {{5, 5}, {5, 9}, 4, 5},  {{5, 5}, {5, 5}, 4, 1},
        {{5, 5}, {6, 9}, 4, 10},  {{10, 8}, {5, 5}, 2, 0},   {{5, 8}, {10, 5}, 2, 0},
    };
    for (const FillCase& c : cases)
    {
        const PaintLog log = Record([&](YKernelTarget& t, const auto& op)
                                    { FillRoundRectangleKernelWith(t, c.p1, c.p2, c.radius, op); });
        EXPECT_EQ(PaintCount(log), c.pixels);
        EXPECT_TRUE(EachPaintedOnce(log));
    }
    // Radius 1: the four corner pixels at 149.
    PaintLog log = Record(
        [](YKernelTarget& t, const auto& op) {
            FillRoundRectangleKernelWith(t, {2, 2}, {9, 7}, 1, op);
        });
    EXPECT_EQ(PaintCount(log), 48u);
    for (const auto& entry : log)
    {
        const bool corner =
            (entry.first.first == 2 || entry.first.first == 9) && (entry.first.second == 2 || entry.first.second == 7);
        // The corners of the box (2, 2) to (9, 7) are at 149, the radius-1 disc's diagonal value;
        // every other pixel of the 8 by 6 = 48 is full.
        EXPECT_EQ(entry.second.at(0), corner ? 149 : 255);
    }
    // Radius 4: the end pixels of the second row are visited with coverage 0.
    log = Record([](YKernelTarget& t, const auto& op) { FillRoundRectangleKernelWith(t, {0, 0}, {20, 20}, 4, op); });
    EXPECT_EQ(Coverage(log, 0, 1), 0);
    // (20, 19) mirrors (0, 1) in the box (0, 0) to (20, 20).
    EXPECT_EQ(Coverage(log, 20, 19), 0);
    // A one-pixel clip rectangle paints at most that pixel.
    log = Record(
        [](YKernelTarget& t, const auto& op) {
            FillRoundRectangleKernelWith(t, {3, 2}, {20, 15}, 5, op);
        },
        YRectT<int>(5, 2, 5, 2));
    EXPECT_EQ(PaintCount(log), 1u);
    // Only (5, 2) lies inside, with the 43 from the corner table's first row.
    EXPECT_EQ(Coverage(log, 5, 2), 43);
}

TEST(YShapeKernelsTest, InstancesMarkTheBitmapModifiedAndDrawIntoPaletteImages)
{
    YBitmap bitmap = FilledBitmap(8, 8, YColor(0, 0, 0, 255));
    bitmap.SetModified(false);
    // The AddAndOverflow instance is called with a colour whose alpha is 0.
    GetFillCircleKernel(YColorOp::AddAndOverflow)(bitmap, {3, 3}, 1, YColor(10, 20, 30, 0));
    EXPECT_TRUE(bitmap.IsModified());
    // AddAndOverflow ignores coverage: all nine pixels of the radius-1 disc get the full colour.
    int changed = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (bitmap.GetPixel(x, y) == YColor(10, 20, 30, 255))
                ++changed;
    // Black with alpha 255 plus (10, 20, 30, 0) gives (10, 20, 30, 255).
    EXPECT_EQ(changed, 9);

    std::vector<YColor> palette(256, YColor(1, 2, 3, 255));
    YBitmap indexed;
    indexed.SetSizePalette(YVector2DT<int>(8, 8), palette.data());
    std::fill(indexed.GetIndices(), indexed.GetIndices() + 64, uint8_t(7));
    // Copy with radius 0 over the whole palette image: the image leaves palette mode and takes the
    // colour as given, alpha 9 included.
    GetFillRoundRectangleKernel(YColorOp::Copy)(indexed, {0, 0}, {7, 7}, 0, YColor(9, 9, 9, 9));
    EXPECT_FALSE(indexed.IsPaletteMode());
    EXPECT_EQ(indexed.GetPixel(4, 4), YColor(9, 9, 9, 9));
    // There is no circle instance for YColorOp::None.
    EXPECT_EQ(GetCircleKernel(YColorOp::None), nullptr);
}

} // namespace
