/*
 * Checks the painting helpers of YDrawer: bitmap fills, nine-region bordered bitmaps, gradients
 * and style rectangles. A subclass overrides the primitives so that each call is logged with its
 * rectangles, colours and one integer, and each case compares that log with an expected list.
 * Every case builds a fresh recorder so logs never mix. The last two tests draw on a real bitmap
 * through YDrawerToYBitmap and check pixels, including that the clip is put back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/core/YException.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "graphics/drawing/YStyleRectangle.h"
#include "tests/graphics/KernelTestTools.h"

namespace
{

// A drawer that records the primitives the painting operations call, with their rectangles.
class RecordingDrawer : public YDrawer
{
public:
    // One logged primitive. Value holds whichever integer the primitive carries: alpha for blits,
    // orientation for gradients, radius for round shapes and circles, point count for polygons.
    // The defaulted == compares every field, so whole vectors of calls can be compared at once.
    struct Call
    {
        std::string Name;
        YRectT<int> Dest{};
        YRectT<int> Source{};
        YColor First{};
        YColor Second{};
        int Value = 0;
        bool operator==(const Call& other) const = default;
    };

    // The surface is a fixed 100 x 100, and Clip starts as all of it.
    int GetWidth() override { return 100; }
    int GetHeight() override { return 100; }
    YRectT<int> GetClipRectangle() override { return Clip; }
    void SetClipRectangle(const YRectT<int>& rect) override
    {
        Clip = rect;
        // Clip changes go into the log too, so a test can see them interleaved with drawing, as
        // the round exterior corners need.
        Calls.push_back({"Clip", rect});
    }
    void PatBlt(YRectT<int> dest, const YBitmap*, YRectT<int> source, uint8_t alpha, YColorOp) override
    {
        Calls.push_back({"PatBlt", dest, source, {}, {}, alpha});
    }
    void BitBlt(YRectT<int> dest, const YBitmap*, YPoint source, uint8_t alpha, YColorOp) override
    {
        // BitBlt gets only a source point, so it is stored as a degenerate rectangle (x, y, x, y)
        // to fit the Source field.
        Calls.push_back({"BitBlt", dest, {source.x, source.y, source.x, source.y}, {}, {}, alpha});
    }
    void StretchBlt(YRectT<int> dest, const YBitmap*, YRectT<int> source, uint8_t alpha, YColorOp) override
    {
        Calls.push_back({"StretchBlt", dest, source, {}, {}, alpha});
    }
    void StretchBltH(YRectT<int> dest, const YBitmap*, YRectT<int> source, uint8_t alpha, YColorOp) override
    {
        Calls.push_back({"StretchBltH", dest, source, {}, {}, alpha});
    }
    void StretchBltV(YRectT<int> dest, const YBitmap*, YRectT<int> source, uint8_t alpha, YColorOp) override
    {
        Calls.push_back({"StretchBltV", dest, source, {}, {}, alpha});
    }
    void FillRectangleGradient(YRectT<int> rect, const YColor& from, const YColor& to, int orientation,
                               YColorOp) override
    {
        Calls.push_back({"Gradient", rect, {}, from, to, orientation});
    }
    void FillRectangle(YRectT<int> rect, const YColor& color, YColorOp) override
    {
        Calls.push_back({"FillRectangle", rect, {}, color});
    }
    void Rectangle(YRectT<int> rect, const YColor& color, YColorOp) override
    {
        Calls.push_back({"Rectangle", rect, {}, color});
    }
    void RoundRectangle(YRectT<int> rect, int radius, const YColor& color, YColorOp) override
    {
        Calls.push_back({"RoundRectangle", rect, {}, color, {}, radius});
    }
    void FillRoundRectangle(YRectT<int> rect, int radius, const YColor& color, YColorOp) override
    {
        Calls.push_back({"FillRoundRectangle", rect, {}, color, {}, radius});
    }
    void FillCircle(YPoint centre, int radius, const YColor& color, YColorOp) override
    {
        // The centre is stored as a degenerate Dest rectangle and the radius goes in Value.
        Calls.push_back({"FillCircle", {centre.x, centre.y, centre.x, centre.y}, {}, color, {}, radius});
    }
    void FillPolygon(const YPointArray& points, const YColor& color, YColorOp, const YPoint&) override
    {
        Calls.push_back({"FillPolygon", {}, {}, color, {}, points.GetCount()});
        // The points themselves are kept so a test can check vertex order, not just the count.
        Polygons.emplace_back(points.begin(), points.end());
    }
    void PolyLine(const YPointArray& points, const YPen& pen, const YPoint&) override
    {
        Calls.push_back({"PolyLine", {}, {}, pen.Color, {}, points.GetCount()});
        Polygons.emplace_back(points.begin(), points.end());
    }

    std::vector<Call> Calls;
    std::vector<std::vector<YPoint>> Polygons;
    // This default is what the round exterior case expects the clip to be restored to: {0, 0, 99,
    // 99}.
    YRectT<int> Clip{0, 0, 99, 99};
};

using Call = RecordingDrawer::Call;

const YColor Red(255, 0, 0, 255);
const YColor Blue(0, 0, 255, 255);

// Modes 0 to 3 map to StretchBlt, StretchBltV, StretchBltH and PatBlt. Modes 4 to 7 draw nothing
// and raise nothing. Mode 8 throws.
TEST(YDrawerPaintingTest, BitmapFillsPickTheirBlitByMode)
{
    const YBitmap picture(YVector2DT<int>(8, 8));
    const YRectT<int> dest(1, 2, 30, 40), source(0, 0, 7, 7);
    struct Case
    {
        int Mode;
        const char* Expected;
    } cases[] = {{0, "StretchBlt"}, {1, "StretchBltV"}, {2, "StretchBltH"}, {3, "PatBlt"},
                 {4, nullptr},      {5, nullptr},       {6, nullptr},       {7, nullptr}};
    for (const Case& c : cases)
    {
        RecordingDrawer drawer;
        // Dest, source and alpha (77) must reach the chosen blit unchanged.
        drawer.PaintBitmapFill(dest, &picture, source, static_cast<YBitmapFill>(c.Mode), 77, YColorOp::Alphablend);
        if (c.Expected == nullptr)
        {
            EXPECT_TRUE(drawer.Calls.empty()) << c.Mode;
        }
        else
        {
            ASSERT_EQ(drawer.Calls.size(), 1u) << c.Mode;
            EXPECT_EQ(drawer.Calls[0], (Call{c.Expected, dest, source, {}, {}, 77})) << c.Mode;
        }
    }
    RecordingDrawer drawer;
    try
    {
        drawer.PaintBitmapFill(dest, &picture, source, static_cast<YBitmapFill>(8), 255, YColorOp::Alphablend);
        FAIL() << "mode 8 was accepted";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), YString("Invalid bitmap layout flags specified for processing."));
    }
    // An empty picture is not looked at.
    const YBitmap empty;
    // Mode 8 normally throws. Here the test expects no throw and no call, so the empty picture is
    // rejected before the mode is looked at.
    drawer.PaintBitmapFill(dest, &empty, source, static_cast<YBitmapFill>(8), 255, YColorOp::Alphablend);
    EXPECT_TRUE(drawer.Calls.empty());
}

TEST(YDrawerPaintingTest, BorderedBitmapsDrawNineRegionsInOrder)
{
    const YBitmap picture(YVector2DT<int>(12, 10));
    const YRectT<int> source(0, 0, 11, 9);
    {
        RecordingDrawer drawer;
        // The destination is 12 x 10, exactly the picture's size. The expected result is then one
        // BitBlt of the whole picture, whatever the three fill modes say.
        drawer.PaintBitmapBorders({5, 5, 16, 14}, &picture, source, {3, 2}, YBitmapFill::Stretch, YBitmapFill::HPattern,
                                  YBitmapFill::VPattern, 200, YColorOp::Alphablend);
        EXPECT_EQ(drawer.Calls, (std::vector<Call>{{"BitBlt", {5, 5, 16, 14}, {0, 0, 0, 0}, {}, {}, 200}}));
    }
    {
        RecordingDrawer drawer;
        // The border is 3 columns by 2 rows. Corners are 3 x 2 blocks: the bottom-left one is read
        // from row 10 - 2 = 8, and the right-hand ones from column 12 - 3 = 9. Edges run from x =
        // 10 + 3 = 13 to 59 - 3 = 56 and are read from columns 3 to 8. Sides run from y = 22 to 47
        // and are read from rows 2 to 7. The order is top and bottom edges, the corners (top-left,
        // bottom-left, top-right, bottom-right), left and right sides, then the centre.
        drawer.PaintBitmapBorders({10, 20, 59, 49}, &picture, source, {3, 2}, YBitmapFill::Stretch,
                                  YBitmapFill::HPattern, YBitmapFill::VPattern, 200, YColorOp::Alphablend);
        const std::vector<Call> expected = {
            {"StretchBltV", {13, 20, 56, 21}, {3, 0, 8, 1}, {}, {}, 200},
            {"StretchBltV", {13, 48, 56, 49}, {3, 8, 8, 9}, {}, {}, 200},
            {"BitBlt", {10, 20, 12, 21}, {0, 0, 0, 0}, {}, {}, 200},
            {"BitBlt", {10, 48, 12, 49}, {0, 8, 0, 8}, {}, {}, 200},
            {"BitBlt", {57, 20, 59, 21}, {9, 0, 9, 0}, {}, {}, 200},
            {"BitBlt", {57, 48, 59, 49}, {9, 8, 9, 8}, {}, {}, 200},
            {"StretchBltH", {10, 22, 12, 47}, {0, 2, 2, 7}, {}, {}, 200},
            {"StretchBltH", {57, 22, 59, 47}, {9, 2, 11, 7}, {}, {}, 200},
            {"StretchBlt", {13, 22, 56, 47}, {3, 2, 8, 7}, {}, {}, 200},
        };
        EXPECT_EQ(drawer.Calls, expected);
    }
    {
        // No side borders: the edges run across the full width, no corners.
        RecordingDrawer drawer;
        // With a border of 0 columns and 3 rows, the bottom edge reads rows 10 - 3 = 7 to 9. The
        // first fill mode (Pattern) is the one used for the centre, which is drawn with PatBlt
        // from rows 3 to 6.
        drawer.PaintBitmapBorders({0, 0, 39, 29}, &picture, source, {0, 3}, YBitmapFill::Pattern, YBitmapFill::Stretch,
                                  YBitmapFill::Stretch, 255, YColorOp::Alphablend);
        const std::vector<Call> expected = {
            {"StretchBlt", {0, 0, 39, 2}, {0, 0, 11, 2}, {}, {}, 255},
            {"StretchBlt", {0, 27, 39, 29}, {0, 7, 11, 9}, {}, {}, 255},
            {"PatBlt", {0, 3, 39, 26}, {0, 3, 11, 6}, {}, {}, 255},
        };
        EXPECT_EQ(drawer.Calls, expected);
    }
}

// Vertical types pass orientation 2 and horizontal types pass 1. Inverted swaps the two colours.
// Double types cut the rectangle at (0 + 9) / 2 = 4, giving halves 0 to 4 and 5 to 9, where the
// second half runs back to the first colour. The unknown type 8 draws nothing.
TEST(YDrawerPaintingTest, GradientTypesChooseDirectionOrderAndHalves)
{
    const YRectT<int> rect(0, 0, 9, 9);
    struct Case
    {
        YGradientType Type;
        std::vector<Call> Expected;
    } cases[] = {
        {YGradientType::Vertical, {{"Gradient", rect, {}, Red, Blue, 2}}},
        {YGradientType::VerticalInverted, {{"Gradient", rect, {}, Blue, Red, 2}}},
        {YGradientType::VerticalDouble,
         {{"Gradient", {0, 0, 9, 4}, {}, Red, Blue, 2}, {"Gradient", {0, 5, 9, 9}, {}, Blue, Red, 2}}},
        {YGradientType::VerticalDoubleInverted,
         {{"Gradient", {0, 0, 9, 4}, {}, Blue, Red, 2}, {"Gradient", {0, 5, 9, 9}, {}, Red, Blue, 2}}},
        {YGradientType::Horizontal, {{"Gradient", rect, {}, Red, Blue, 1}}},
        {YGradientType::HorizontalInverted, {{"Gradient", rect, {}, Blue, Red, 1}}},
        {YGradientType::HorizontalDouble,
         {{"Gradient", {0, 0, 4, 9}, {}, Red, Blue, 1}, {"Gradient", {5, 0, 9, 9}, {}, Blue, Red, 1}}},
        {YGradientType::HorizontalDoubleInverted,
         {{"Gradient", {0, 0, 4, 9}, {}, Blue, Red, 1}, {"Gradient", {5, 0, 9, 9}, {}, Red, Blue, 1}}},
        {static_cast<YGradientType>(8), {}},
    };
    for (const Case& c : cases)
    {
        RecordingDrawer drawer;
        drawer.FillGradient(rect, Red, Blue, c.Type, YColorOp::Alphablend);
        EXPECT_EQ(drawer.Calls, c.Expected) << int(c.Type);
    }
    // The cut truncates toward zero: rows -3 to 0 split after row -1.
    RecordingDrawer drawer;
    // Here the midpoint (-3 + 0) / 2 is -1.5, which integer division makes -1; flooring would have
    // given -2.
    drawer.FillGradientDouble({0, -3, 9, 0}, Red, Blue, 2, YColorOp::Alphablend);
    EXPECT_EQ(drawer.Calls, (std::vector<Call>{{"Gradient", {0, -3, 9, -1}, {}, Red, Blue, 2},
                                               {"Gradient", {0, 0, 9, 0}, {}, Blue, Red, 2}}));
}

// Builds a 40 x 30 box at the origin. SecondFillColor equals FillColor, so the fill stays solid
// until a test changes it.
YStyleRectangle Box(YCornerType type, int width, int corner, YColor outline, YColor fill)
{
    YStyleRectangle box;
    box.Rect = {0, 0, 39, 29};
    box.CornerType = type;
    box.LineWidth = width;
    box.CornerSize = corner;
    box.OutlineColor = outline;
    box.FillColor = fill;
    box.SecondFillColor = fill;
    return box;
}

TEST(YDrawerPaintingTest, StyleRectanglesDrawFillThenOutlineByCornerType)
{
    // Colours with alpha 0 are skipped entirely: the "nothing" case expects an empty log.
    const YColor none(0, 0, 0, 0);
    struct Case
    {
        const char* Name;
        YStyleRectangle Box;
        std::vector<Call> Expected;
    } cases[] = {
        {"nothing", Box(YCornerType::Round, 2, 5, none, none), {}},
        {"plain thin",
         Box(YCornerType::Round, 1, 0, Red, Blue),
         {{"FillRectangle", {1, 1, 38, 28}, {}, Blue}, {"Rectangle", {0, 0, 39, 29}, {}, Red}}},
        {"plain thick",
         Box(YCornerType::Triangle, 3, 0, Red, none),
         {{"FillRectangle", {0, 0, 2, 29}, {}, Red},
          {"FillRectangle", {37, 0, 39, 29}, {}, Red},
          {"FillRectangle", {3, 0, 36, 2}, {}, Red},
          {"FillRectangle", {3, 27, 36, 29}, {}, Red}}},
        {"plain fill only", Box(YCornerType::Round, 3, 0, none, Blue), {{"FillRectangle", {0, 0, 39, 29}, {}, Blue}}},
        {"round",
         Box(YCornerType::Round, 3, 6, Red, Blue),
         {{"FillRoundRectangle", {0, 0, 39, 29}, {}, Blue, {}, 6}, {"RoundRectangle", {0, 0, 39, 29}, {}, Red, {}, 6}}},
        {"round outline only",
         Box(YCornerType::Round, 1, 6, Red, none),
         {{"RoundRectangle", {0, 0, 39, 29}, {}, Red, {}, 6}}},
        // A one-pixel exterior rounding is a plain rectangle.
        {"round exterior thin",
         Box(YCornerType::RoundExterior, 1, 6, Red, Blue),
         {{"FillRectangle", {1, 1, 38, 28}, {}, Blue}, {"Rectangle", {0, 0, 39, 29}, {}, Red}}},
        {"round exterior",
         Box(YCornerType::RoundExterior, 4, 6, Red, Blue),
         {{"FillRectangle", {4, 4, 35, 25}, {}, Blue},
          {"Clip", {0, 0, 3, 3}},
          {"FillCircle", {4, 4, 4, 4}, {}, Red, {}, 4},
          {"Clip", {0, 26, 3, 29}},
          {"FillCircle", {4, 25, 4, 25}, {}, Red, {}, 4},
          {"Clip", {36, 26, 39, 29}},
          {"FillCircle", {35, 25, 35, 25}, {}, Red, {}, 4},
          {"Clip", {36, 0, 39, 3}},
          {"FillCircle", {35, 4, 35, 4}, {}, Red, {}, 4},
          {"Clip", {0, 0, 99, 99}},
          {"FillRectangle", {0, 4, 3, 25}, {}, Red},
          {"FillRectangle", {36, 4, 39, 25}, {}, Red},
          {"FillRectangle", {4, 0, 35, 3}, {}, Red},
          {"FillRectangle", {4, 26, 35, 29}, {}, Red}}},
        // A line as wide as the corner size: drawn as the exterior triangle.
        {"triangle as exterior",
         Box(YCornerType::Triangle, 2, 2, Red, none),
         {{"FillRectangle", {1, 0, 38, 0}, {}, Red},
          {"FillRectangle", {1, 29, 38, 29}, {}, Red},
          {"FillRectangle", {0, 1, 39, 1}, {}, Red},
          {"FillRectangle", {0, 28, 39, 28}, {}, Red},
          {"FillRectangle", {0, 2, 1, 27}, {}, Red},
          {"FillRectangle", {38, 2, 39, 27}, {}, Red}}},
        {"triangle thick",
         Box(YCornerType::Triangle, 2, 6, Red, Blue),
         {{"FillPolygon", {}, {}, Blue, {}, 8},
          {"FillPolygon", {}, {}, Red, {}, 4},
          {"FillPolygon", {}, {}, Red, {}, 4},
          {"FillPolygon", {}, {}, Red, {}, 4},
          {"FillPolygon", {}, {}, Red, {}, 4},
          {"FillRectangle", {0, 7, 1, 22}, {}, Red},
          {"FillRectangle", {38, 7, 39, 22}, {}, Red},
          {"FillRectangle", {7, 0, 32, 1}, {}, Red},
          {"FillRectangle", {7, 28, 32, 29}, {}, Red}}},
        {"triangle thin",
         Box(YCornerType::Triangle, 1, 6, Red, Blue),
         {{"FillPolygon", {}, {}, Blue, {}, 8}, {"PolyLine", {}, {}, Red, {}, 9}}},
        {"unknown corner", Box(static_cast<YCornerType>(4), 2, 6, Red, Blue), {}},
    };
    // For reference, "plain thick" splits the 3-pixel outline so the full-height side strips own
    // the corners and the top and bottom strips run only from x = 3 to 36. In "round exterior" the
    // discs have radius 4, the line width rather than the corner size of 6. Each disc is clipped
    // to its 4 x 4 corner square and centred on that square's inner corner (4, 4), (4, 25), (35,
    // 25) or (35, 4), and the side strips come after the clip is restored.
    for (const Case& c : cases)
    {
        RecordingDrawer drawer;
        drawer.PaintStyleRectangle(c.Box);
        EXPECT_EQ(drawer.Calls, c.Expected) << c.Name;
    }
    // The thin triangle's octagon, closed for the outline.
    RecordingDrawer drawer;
    drawer.PaintStyleRectangle(Box(YCornerType::Triangle, 1, 6, Red, Blue));
    // The corners are cut by the corner size of 6: 23 = 29 - 6 and 33 = 39 - 6. The walk starts at
    // the top of the left edge and goes down.
    const std::vector<YPoint> octagon = {{0, 6}, {0, 23}, {6, 29}, {33, 29}, {39, 23}, {39, 6}, {33, 0}, {6, 0}};
    EXPECT_EQ(drawer.Polygons[0], octagon);
    std::vector<YPoint> closed = octagon;
    closed.push_back(octagon[0]);
    EXPECT_EQ(drawer.Polygons[1], closed);
}

TEST(YDrawerPaintingTest, StyleRectangleFillsBecomeGradientsWhenTheColoursDiffer)
{
    // The outline is transparent and the two fill colours differ, so the whole box becomes one
    // gradient without the triangle shape. HorizontalInverted gives Blue to Red with orientation
    // 1.
    YStyleRectangle box = Box(YCornerType::TriangleExterior, 1, 4, YColor(0, 0, 0, 0), Red);
    box.SecondFillColor = Blue;
    box.GradientType = YGradientType::HorizontalInverted;
    RecordingDrawer drawer;
    drawer.PaintStyleRectangle(box);
    EXPECT_EQ(drawer.Calls, (std::vector<Call>{{"Gradient", {0, 0, 39, 29}, {}, Blue, Red, 1}}));
}

// The exterior triangle's rows on real pixels: rows 0, 1, 2 span x = 2 to 7, 1 to 8 and 0 to
// 9; the side strips cover rows 3 to 6.
TEST(YDrawerPaintingTest, ExteriorTriangleOutlineRowsStepInward)
{
    // White background, black outline copied, transparent fill: only outline pixels change.
    YBitmap bitmap = FilledBitmap(10, 10, YColor(255, 255, 255, 255));
    YDrawerToYBitmap drawer(&bitmap);
    YStyleRectangle box = Box(YCornerType::TriangleExterior, 3, 0, YColor(0, 0, 0, 255), YColor(0, 0, 0, 0));
    box.Rect = {0, 0, 9, 9};
    box.OutlineOperation = YColorOp::Copy;
    drawer.PaintStyleRectangle(box);
    const char* const rows[] = {"..######..", ".########.", "##########", "###....###", "###....###",
                                "###....###", "###....###", "##########", ".########.", "..######.."};
    for (int y = 0; y < 10; ++y)
    {
        std::string row;
        for (int x = 0; x < 10; ++x)
            row += bitmap.GetPixel(x, y).R == 0 ? '#' : '.';
        EXPECT_EQ(row, rows[y]) << y;
    }
}

TEST(YDrawerPaintingTest, RoundExteriorCornersShowQuarterDiscsInsideTheirSquares)
{
    YBitmap bitmap = FilledBitmap(20, 20, YColor(255, 255, 255, 255));
    YDrawerToYBitmap drawer(&bitmap);
    // Line width 4 with corner size 0 on a 20 x 20 box.
    YStyleRectangle box = Box(YCornerType::RoundExterior, 4, 0, YColor(0, 0, 0, 255), YColor(0, 0, 0, 0));
    box.Rect = {0, 0, 19, 19};
    // The clip stops at x = 15, which hides the right strip (x 16 to 19) and the right-hand corner
    // squares.
    drawer.SetClipRectangle({0, 0, 15, 19});
    drawer.PaintStyleRectangle(box);
    // The clip is back as it was.
    EXPECT_EQ(drawer.GetClipRectangle(), YRectT<int>(0, 0, 15, 19));
    // The square's outer corner stays white, its inner corner is covered.
    EXPECT_EQ(bitmap.GetPixel(0, 0), YColor(255, 255, 255, 255));
    // The disc is centred at (4, 4) with radius 4. (3, 3) lies at distance about 1.4 and is
    // covered, while (0, 0) lies at about 5.7 and stays white.
    EXPECT_EQ(bitmap.GetPixel(3, 3), YColor(0, 0, 0, 255));
    EXPECT_EQ(bitmap.GetPixel(0, 19), YColor(255, 255, 255, 255));
    // The bottom-left disc is centred at (4, 19 - 4 = 15). (3, 16) is inside it, and (0, 19) is
    // about 5.7 away.
    EXPECT_EQ(bitmap.GetPixel(3, 16), YColor(0, 0, 0, 255));
    // Nothing beyond the four squares' corners and the straight strips.
    EXPECT_EQ(bitmap.GetPixel(5, 5), YColor(255, 255, 255, 255));
    // The right-hand corners lie outside the clip.
    EXPECT_EQ(bitmap.GetPixel(16, 3), YColor(255, 255, 255, 255));
}

} // namespace
