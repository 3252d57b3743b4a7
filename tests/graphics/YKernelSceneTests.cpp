/*
 * Renders a 256 × 192 scene through the blit, line, polygon, rectangle, shape, stretch and mask
 * kernels under many colour operations, then compares it with a stored PNG. Later kernels blend
 * over earlier results, so the drawing order and every kernel's output decide the pixels the
 * golden file must match. A second test writes the scene as a PNG and checks that ImageMagick
 * accepts it without warnings and decodes the same RGBA bytes. It skips when identify is not
 * available.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/kernels/YBlitKernels.h"
#include "graphics/kernels/YGlyphLineKernel.h"
#include "graphics/kernels/YLineKernels.h"
#include "graphics/kernels/YPolygonKernels.h"
#include "graphics/kernels/YRectangleKernels.h"
#include "graphics/kernels/YShapeKernels.h"
#include "graphics/kernels/YStretchBltKernel.h"
#include "tests/graphics/KernelTestTools.h"
#include "tests/graphics/PictureTestTools.h"

namespace
{

const std::string GoldenPath = std::string(YK_SOURCE_DIR) + "/tests/graphics/data/KernelScene.png";

// A 4 x 4 picture of coloured squares with a transparent corner, to be stretched.
YBitmap Picture()
{
    YBitmap picture(YVector2DT<int>(4, 4));
    const YColor colors[] = {YColor(230, 40, 40, 255), YColor(40, 200, 60, 255), YColor(40, 80, 230, 255),
                             YColor(250, 220, 40, 255)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            picture.GetRow(y)[x] = colors[(x / 2) + 2 * (y / 2)];
    // The top-left pixel is fully transparent, so the blended stretch shows the background there.
    picture.GetRow(0)[0] = YColor(255, 255, 255, 0);
    return picture;
}

// A soft disc as an alpha mask with its run list, like a glyph.
void DiscMask(YAlphaMask& mask, int size)
{
    mask.SetSize(YVector2DT<int>(size, size));
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
            // Coverage rises by 96 per pixel inside the radius and is clamped, so pixel centres
            // past the edge get 0. In a 20-pixel disc, pixel (9,9) lies 0.71 from the centre and
            // is clamped to 255.
            mask.GetRow(y)[x] = uint8_t(std::clamp((r - d) * 96.0, 0.0, 255.0));
        }
    // The run list is built after the bytes are written, as for a glyph mask.
    mask.BuildRunList();
}

// Lines, circles, rounded rectangles, polygons, blits and several colour operations.
YBitmap RenderScene()
{
    YBitmap scene(YVector2DT<int>(256, 192));
    // A background of horizontal bands and a chequered pattern strip.
    for (int y = 0; y < 192; ++y)
        scene.SetRectangle(YRectT<int>(0, y, 255, y), YColor(uint8_t(40 + y / 3), uint8_t(50 + y / 4), 90, 255));
    YBitmap tile(YVector2DT<int>(2, 2));
    tile.GetRow(0)[0] = tile.GetRow(1)[1] = YColor(255, 255, 255, 255);
    tile.GetRow(0)[1] = tile.GetRow(1)[0] = YColor(0, 0, 0, 255);
    // A 2 × 2 black and white checker, blended at alpha 60 over the bottom 16 rows.
    PatBltKernel<YColorOp::Alphablend>(scene, YRectT<int>(0, 176, 255, 191), tile, YRectT<int>(0, 0, 1, 1),
                                       YColor(255, 255, 255, 60), 0, 176);

    // Rounded rectangles: filled with blending, an outline, an inverted fill.
    FillRoundRectangleKernel<YColorOp::Alphablend>(scene, {8, 8}, {120, 70}, 14, YColor(250, 250, 250, 200));
    // The outline uses the same corners and radius, drawn over the blended fill.
    RoundRectangleKernel<YColorOp::Copy>(scene, {8, 8}, {120, 70}, 14, YColor(20, 20, 20, 255));
    FillRoundRectangleKernel<YColorOp::Invert>(scene, {20, 40}, {60, 62}, 6, YColor(0, 0, 0, 255));
    FillRoundRectangleKernel<YColorOp::Darken>(scene, {70, 40}, {110, 62}, 9, YColor(60, 60, 60, 255));

    // Circles: filled with Add, Overlay and Color, outlines with Alphablend and Subtract.
    FillCircleKernel<YColorOp::Add>(scene, {160, 40}, 28, YColor(120, 30, 0, 255));
    FillCircleKernel<YColorOp::Color>(scene, {200, 40}, 24, YColor(0, 200, 255, 255));
    FillCircleKernel<YColorOp::Overlay>(scene, {230, 90}, 16, YColor(255, 255, 0, 160));
    // Outlines with radii 32 and 27 lie just outside the filled discs of 28 and 24.
    CircleKernel<YColorOp::Alphablend>(scene, {160, 40}, 32, YColor(255, 255, 255, 255));
    CircleKernel<YColorOp::Subtract>(scene, {200, 40}, 27, YColor(255, 255, 255, 255));

    // Lines: a fan of integer lines and floating lines.
    for (int i = 0; i <= 8; ++i)
    {
        // Nine lines fan out from (10,180) to points 14 apart along y = 84.
        LineKernel<YColorOp::Alphablend>(scene, {10, 180}, {10 + i * 14, 84}, YColor(255, 240, 200, 255));
        // Fractional endpoints exercise the floating-point line kernel.
        LineFKernel<YColorOp::Lighten>(scene, {140.0 + i * 0.4, 186.0}, {130.0 + i * 12.3, 96.5},
                                       YColor(0, 90, 0, 255));
    }
    YArray<YVector2DT<int>> zigzag;
    for (int i = 0; i < 9; ++i)
        zigzag.Append(YVector2DT<int>(i * 12, i % 2 == 0 ? 0 : 14));
    PolyLineKernel<YColorOp::Copy>(scene, zigzag, {140, 150}, YColor(255, 80, 80, 255));

    // Polygons: a pentagram and a triangle.
    YArray<YVector2DT<double>> star;
    for (int i = 0; i < 5; ++i)
    {
        // Stepping by 4π/5 visits every second pentagon vertex, starting at the top, so the
        // outline crosses itself. The inner pentagon therefore shows how the kernel fills
        // overlapping regions.
        const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
        star.Append(YVector2DT<double>(30 * std::cos(angle), 30 * std::sin(angle)));
    }
    FillPolygonKernel<YColorOp::Modulate>(scene, star, {200, 140}, YColor(255, 160, 60, 255));
    const YVector2DT<int> triangle[] = {{100, 90}, {128, 140}, {72, 140}};
    FillTriangleKernel<YColorOp::DecContrast>(scene, triangle, YColor(40, 40, 40, 255));
    // A rectangle outline drawn around the triangle's area.
    RectangleKernel<YColorOp::AddAndOverflow>(scene, YRectT<int>(68, 86, 132, 144), YColor(90, 90, 90, 255));

    // Stretched picture, its rows repeated, and a mask painted like a glyph.
    const YBitmap picture = Picture();
    // The whole 4 × 4 picture, source corners (0,0) to (3,3), is stretched into 48 × 48 pixels.
    StretchBltKernel<YColorOp::Alphablend>(scene, {8, 84}, {55, 131}, picture, YColor(255, 255, 255, 255), 0, 0, 3, 3);
    StretchBltHKernel<YColorOp::Copy>(scene, {8, 136}, {55, 170}, picture, 1, 2, 0.0f, 3.0f,
                                      YColor(255, 255, 255, 255));
    YAlphaMask disc;
    DiscMask(disc, 20);
    // Each disc is 20 pixels wide and they step by 16, so neighbours overlap by 4 pixels and blend
    // there.
    for (int i = 0; i < 4; ++i)
        AlphaMaskKernel<YColorOp::Alphablend>(scene, YRectT<int>(60 + i * 16, 150, 79 + i * 16, 169), disc,
                                              YVector2DT<int>(0, 0), YColor(255, uint8_t(60 * i), 200, 255));
    return scene;
}

TEST(YKernelSceneTest, SceneMatchesTheGoldenPicture)
{
    ExpectGoldenPNG(RenderScene(), GoldenPath);
}

TEST(YKernelSceneTest, ImageMagickReadsTheScene)
{
    // A non-zero exit status means identify could not run.
    if (std::system("identify -version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick is not installed.";
    ScratchFolder folder;
    const std::string path = folder.Path("scene.png");
    WriteFileBytes(path, WritePNGBytes(RenderScene()));
    // -regard-warnings makes any warning fail the command; the path is single-quoted for the
    // shell.
    EXPECT_EQ(std::system(("identify -regard-warnings '" + path + "' >/dev/null 2>&1").c_str()), 0);
    // ImageMagick decodes the same pixels.
    ASSERT_TRUE(RunSteps({{ImageMagickRGBACommand({path})}}, folder.Path("")));
    // The scene is rendered again, so rendering must give identical bytes each time.
    EXPECT_EQ(ReadFileBytes(path + ".rgba"), BitmapRGBA(RenderScene()));
}

} // namespace
