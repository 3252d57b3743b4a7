#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "graphics/fonts/YFont.h"
#include "graphics/fonts/YTextLineIterator.h"
#include "tests/foundation/files/YTestFolder.h"
#include "tests/graphics/FontTestTools.h"
#include "tests/opengl/OpenGLDrawerTest.h"

namespace
{

class OpenGLDrawerPaintTest : public OpenGLDrawerTest
{
};

TEST_F(OpenGLDrawerPaintTest, TheFrameBufferTextureTakesPowerOfTwoSizes)
{
    YDrawerOpenGL::SetNonPowerOfTwoTextures(false);
    YDrawerOpenGL offScreen;
    ASSERT_TRUE(offScreen.Setup(true));
    ASSERT_NE(offScreen.GetFrameBuffer(), 0u) << "Mesa offers frame-buffer objects";
    YDrawerOpenGL::SetNonPowerOfTwoTextures(false);

    offScreen.BeginPaint(YPoint(300, 200));
    EXPECT_FALSE(offScreen.NeedsFullRepaint());
    EXPECT_EQ(offScreen.GetFrameBufferTextureSize(), YPoint(512, 256));
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, offScreen.GetFrameBufferTexture());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 256);

    // The paint lands in the window the right way up, and only the paint's part of the texture
    // is copied.
    const YColor top(250, 200, 30, 255), corner(40, 220, 120, 255);
    offScreen.FillRectangle(YRectT<int>(0, 0, 299, 199), Background, YColorOp::Copy);
    offScreen.FillRectangle(YRectT<int>(0, 0, 299, 9), top, YColorOp::Copy);
    offScreen.FillRectangle(YRectT<int>(290, 190, 299, 199), corner, YColorOp::Copy);
    offScreen.EndPaint();
    YBitmap window;
    offScreen.GetScreenShot(window);
    ASSERT_EQ(window.GetSize(), YVector2DT<int>(300, 200));
    EXPECT_EQ(window.GetPixel(150, 0), top);
    EXPECT_EQ(window.GetPixel(150, 9), top);
    EXPECT_EQ(window.GetPixel(150, 10), Background);
    EXPECT_EQ(window.GetPixel(299, 199), corner);
    EXPECT_EQ(window.GetPixel(289, 199), Background);

    // Within the same power-of-two sizes the texture is kept.
    offScreen.BeginPaint(YPoint(290, 180));
    EXPECT_EQ(offScreen.GetFrameBufferTextureSize(), YPoint(512, 256));
    offScreen.EndPaint();
}

TEST_F(OpenGLDrawerPaintTest, ThePaintWithoutAFrameBufferAsksForWholeViews)
{
    EXPECT_EQ(Drawer().GetFrameBuffer(), 0u);
    EXPECT_TRUE(Drawer().NeedsFullRepaint());
}

TEST_F(OpenGLDrawerPaintTest, TheClipBecomesTheScissorBoxOnce)
{
    EXPECT_FALSE(Drawer().IsScissorDirty());
    Drawer().SetClipRectangle(Drawer().GetClipRectangle());
    EXPECT_FALSE(Drawer().IsScissorDirty());
    Drawer().SetClipRectangle(YRectT<int>(20, 30, 39, 44));
    EXPECT_TRUE(Drawer().IsScissorDirty());
    Drawer().FillRectangle(YRectT<int>(0, 0, 99, 99), YColor(200, 10, 10, 255), YColorOp::Copy);
    EXPECT_FALSE(Drawer().IsScissorDirty());
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 20);
    EXPECT_EQ(box[1], TestWindowHeight - 44 - 1);
    EXPECT_EQ(box[2], 20);
    EXPECT_EQ(box[3], 15);

    const YBitmap window = Finish();
    EXPECT_EQ(window.GetPixel(20, 30), YColor(200, 10, 10, 255));
    EXPECT_EQ(window.GetPixel(39, 44), YColor(200, 10, 10, 255));
    EXPECT_EQ(window.GetPixel(19, 30), Background);
    EXPECT_EQ(window.GetPixel(39, 45), Background);
}

TEST_F(OpenGLDrawerPaintTest, OperationsBecomeBlendFunctions)
{
    const YColor half(200, 100, 0, 128);
    Drawer().FillRectangle(YRectT<int>(0, 0, 9, 9), half, YColorOp::None);
    Drawer().FillRectangle(YRectT<int>(10, 0, 19, 9), half, YColorOp::Alphablend);
    Drawer().FillRectangle(YRectT<int>(20, 0, 29, 9), half, YColorOp::Copy);
    Drawer().FillRectangle(YRectT<int>(30, 0, 39, 9), half, YColorOp::Add);
    Drawer().FillRectangle(YRectT<int>(40, 0, 49, 9), YColor(128, 255, 0, 255), YColorOp::Modulate);
    const YBitmap window = Finish();
    // None draws as alpha blending on this drawer.
    EXPECT_EQ(window.GetPixel(5, 5), window.GetPixel(15, 5));
    EXPECT_LE(ChannelDifference(window.GetPixel(15, 5), YColor(110, 70, 30, 255)), 1);
    EXPECT_EQ(window.GetPixel(25, 5), YColor(200, 100, 0, 255));
    EXPECT_LE(ChannelDifference(window.GetPixel(35, 5), YColor(120, 90, 60, 255)), 1);
    EXPECT_LE(ChannelDifference(window.GetPixel(45, 5), YColor(10, 40, 0, 255)), 1);
}

TEST_F(OpenGLDrawerPaintTest, LineSequencesAreOneStrip)
{
    const YPen pen{YColor(255, 255, 255, 255), YColorOp::Alphablend, 1};
    Drawer().LineTo(YPoint(10, 10), pen);
    Drawer().LineTo(YPoint(60, 10), pen);
    Drawer().LineTo(YPoint(60, 40), pen);
    Drawer().EndLineTo();
    Drawer().LineToF(YPointF(100, 20), pen);
    Drawer().LineToF(YPointF(150, 20), pen);
    Drawer().EndLineTo();
    const YBitmap window = Finish();
    EXPECT_GT(window.GetPixel(35, 10).R, 200);
    EXPECT_GT(window.GetPixel(60, 25).R, 200);
    EXPECT_GT(window.GetPixel(125, 20).R, 200);
    // No segment between the two sequences.
    EXPECT_EQ(window.GetPixel(80, 30), Background);
}

// Four columns of two rows, each pixel its own colour.
YBitmap Blocks()
{
    YBitmap picture(YVector2DT<int>(4, 2));
    const YColor colors[8] = {{250, 20, 20, 255},  {20, 250, 20, 255},  {20, 20, 250, 255},   {250, 250, 20, 255},
                              {20, 250, 250, 255}, {250, 20, 250, 255}, {130, 130, 130, 255}, {250, 250, 250, 255}};
    for (int i = 0; i < 8; ++i)
        picture.GetRow(i / 4)[i % 4] = colors[i];
    return picture;
}

// Stretched pictures scale one way and repeat the other. Texels map edge to edge onto the
// destination (the bitmap drawer's kernels map the first and last pixel centres, a smooth ramp
// when enlarging), so near a block's centre the source pixel shows, with a few per cent of its
// neighbour from linear filtering.
TEST_F(OpenGLDrawerPaintTest, StretchedPicturesScaleAndRepeat)
{
    const YBitmap picture = Blocks();
    Drawer().StretchBlt(YRectT<int>(0, 0, 79, 39), &picture, YRectT<int>(0, 0, 3, 1), 255, YColorOp::Copy);
    Drawer().StretchBltH(YRectT<int>(100, 0, 179, 9), &picture, YRectT<int>(0, 0, 3, 1), 255, YColorOp::Copy);
    Drawer().StretchBltV(YRectT<int>(200, 0, 219, 79), &picture, YRectT<int>(0, 0, 3, 1), 255, YColorOp::Copy);
    Drawer().PatBlt(YRectT<int>(300, 0, 309, 9), &picture, YRectT<int>(1, 0, 2, 1), 255, YColorOp::Copy);
    const YBitmap window = Finish();
    const auto expectBlock = [&](int x, int y, int column, int row)
    { EXPECT_LE(ChannelDifference(window.GetPixel(x, y), picture.GetPixel(column, row)), 16) << x << ", " << y; };
    // Scaled 20 x 20.
    expectBlock(10, 10, 0, 0);
    expectBlock(50, 10, 2, 0);
    expectBlock(70, 30, 3, 1);
    // Scaled 20 x across, the two rows repeated down.
    expectBlock(110, 0, 0, 0);
    expectBlock(110, 1, 0, 1);
    expectBlock(150, 2, 2, 0);
    expectBlock(170, 9, 3, 1);
    // The four columns repeated across, the rows scaled 40 x down.
    expectBlock(200, 20, 0, 0);
    expectBlock(205, 20, 1, 0);
    expectBlock(207, 60, 3, 1);
    expectBlock(219, 60, 3, 1);
    // A 2 x 2 pattern tiled from the corner.
    expectBlock(300, 0, 1, 0);
    expectBlock(301, 0, 2, 0);
    expectBlock(302, 1, 1, 1);
    expectBlock(309, 9, 2, 1);
}

TEST_F(OpenGLDrawerPaintTest, GradientsRunLikeTheBitmapDrawers)
{
    YBitmap software(YVector2DT<int>(TestWindowWidth, TestWindowHeight));
    YDrawerToYBitmap bitmapDrawer(&software);
    const YColor from(10, 200, 40, 255), to(240, 20, 160, 255);
    for (YDrawer* drawer : {static_cast<YDrawer*>(&Drawer()), static_cast<YDrawer*>(&bitmapDrawer)})
    {
        drawer->FillRectangleGradient(YRectT<int>(0, 0, 199, 19), from, to, 1, YColorOp::Copy);
        drawer->FillRectangleGradient(YRectT<int>(0, 30, 19, 229), from, to, 2, YColorOp::Copy);
        drawer->FillRectangleGradient(YRectT<int>(30, 30, 29, 229), from, to, 2, YColorOp::Copy);
    }
    const YBitmap window = Finish();
    // OpenGL interpolates between the pixel edges, the bitmap drawer between the first and the
    // last pixel's centres: a few levels apart along the way.
    for (int i = 0; i < 200; i += 13)
    {
        EXPECT_LE(ChannelDifference(window.GetPixel(i, 10), software.GetPixel(i, 10)), 4) << i;
        EXPECT_LE(ChannelDifference(window.GetPixel(10, 30 + i), software.GetPixel(10, 30 + i)), 4) << i;
    }
    // An empty rectangle draws nothing.
    EXPECT_EQ(window.GetPixel(30, 100), Background);
}

// Smoothed lines carry their coverage in the alpha, which copying ignores: a copied outline was
// painted three pixels thick. Operations that do not weigh by alpha draw unsmoothed lines.
TEST_F(OpenGLDrawerPaintTest, CopiedOutlinesStayOnePixelThick)
{
    const YColor white(255, 255, 255, 255);
    Drawer().Rectangle(YRectT<int>(10, 10, 30, 20), white, YColorOp::Copy);
    Drawer().Line(YPoint(40, 15), YPoint(80, 15), YPen{white, YColorOp::Copy, 1});
    const YBitmap window = Finish();
    for (const auto& [x, y] : {std::pair{20, 10}, {20, 20}, {10, 15}, {30, 15}, {60, 15}})
        EXPECT_EQ(window.GetPixel(x, y), white) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{20, 9}, {20, 11}, {20, 19}, {20, 21}, {9, 15}, {11, 15}, {60, 14}, {60, 16}})
        EXPECT_EQ(window.GetPixel(x, y), Background) << x << ", " << y;
}

// The scene that both drawers paint: opaque fills, pictures, shapes and text in three fonts.
YBitmap Ramp(int width, int height)
{
    YBitmap picture(YVector2DT<int>(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.GetRow(y)[x] = YColor(uint8_t(x * 7 + 3), uint8_t(y * 5 + 11), uint8_t((x + y) * 3), 255);
    return picture;
}

void LoadFont(YFont& font, const char* file, double size)
{
    YFontDescriptor descriptor;
    descriptor.Path.SetUTF8(DejaVuPath(file).c_str());
    font.LoadFromFile(descriptor);
    font.SetSize(size, 0);
}

void PaintScene(YDrawer& drawer, const YBitmap& picture, YFont& title, YFont& body, YFont& mono)
{
    drawer.FillRectangle(YRectT<int>(0, 0, 479, 319), YColor(24, 32, 48, 255), YColorOp::Copy);
    drawer.FillRectangle(YRectT<int>(8, 8, 471, 35), YColor(70, 50, 120, 255), YColorOp::Alphablend);
    drawer.SetTextShadowAlpha(200);
    drawer.AlignedTextOut(&title, YRectT<int>(8, 8, 471, 35), "YKestrane OpenGL drawer", YTextCenter | YTextVCenter,
                          YColor(255, 250, 230, 255), YColorOp::Alphablend);
    drawer.SetTextShadowAlpha(0);
    drawer.AlignedTextOut(&body, YRectT<int>(8, 44, 230, 140),
                          "A rotary speaker spins a horn above and a drum below. Two microphones hear them come "
                          "and go, and the sound swirls. Slow, fast, and the ramp between them.",
                          YTextJustify, YColor(235, 240, 250, 255), YColorOp::Alphablend);
    drawer.AlignedTextOut(&mono, YRectT<int>(8, 144, 230, 160), "0x80A00 = 8.10", YTextRight,
                          YColor(250, 220, 120, 255), YColorOp::Alphablend);

    drawer.BitBlt(YRectT<int>(244, 44, 343, 113), &picture, YPoint(0, 0), 255, YColorOp::Copy);
    drawer.PatBlt(YRectT<int>(352, 44, 471, 113), &picture, YRectT<int>(10, 10, 29, 29), 255, YColorOp::Alphablend);
    drawer.FillRectangle(YRectT<int>(244, 122, 343, 160), YColor(30, 160, 200, 255), YColorOp::Alphablend);
    drawer.FillRectangle(YRectT<int>(352, 122, 471, 160), YColor(200, 60, 40, 255), YColorOp::Copy);

    drawer.FillRoundRectangle(YRectT<int>(16, 176, 120, 236), 12, YColor(90, 200, 120, 255), YColorOp::Alphablend);
    drawer.FillCircle(YPoint(170, 206), 28, YColor(230, 90, 60, 255), YColorOp::Alphablend);
    drawer.FillTriangle(YPoint(214, 178), YPoint(262, 178), YPoint(238, 236), YColor(200, 200, 255, 255),
                        YColorOp::Alphablend);
    YPointArray hexagon;
    for (int i = 0; i < 6; ++i)
    {
        const double angle = i * M_PI / 3;
        hexagon.Append(YPoint(int(std::lround(28 * std::cos(angle))), int(std::lround(28 * std::sin(angle)))));
    }
    drawer.FillPolygon(hexagon, YColor(250, 210, 60, 255), YColorOp::Alphablend, YPoint(310, 206));
    drawer.FillRectangle(YRectT<int>(360, 178, 471, 236), YColor(240, 240, 240, 255), YColorOp::Alphablend);
    drawer.AlignedTextOut(&body, YRectT<int>(360, 178, 471, 236), "Dark text on light ground",
                          YTextCenter | YTextVCenter, YColor(20, 20, 30, 255), YColorOp::Alphablend);
    drawer.AlignedTextOut(&title, YRectT<int>(8, 250, 471, 311), "Horn 40 rpm / Drum 342 rpm", YTextCenter,
                          YColor(120, 230, 255, 255), YColorOp::Alphablend);
}

std::string OutputFolder()
{
    const std::string folder = std::string(YK_BINARY_DIR) + "/tests/opengl-scene";
    std::system(("mkdir -p '" + folder + "'").c_str());
    return folder;
}

// How far an OpenGL pixel lies outside the range of the bitmap drawer's pixels around it (3 x 3),
// channel by channel; 0 inside the range.
int OutsideNeighbourhood(const YBitmap& hardware, const YBitmap& software, int x, int y)
{
    const YColor pixel = hardware.GetPixel(x, y);
    int outside = 0;
    for (const auto channel : {&YColor::R, &YColor::G, &YColor::B})
    {
        int low = 255, high = 0;
        for (int j = std::max(0, y - 1); j <= std::min(software.GetHeight() - 1, y + 1); ++j)
            for (int i = std::max(0, x - 1); i <= std::min(software.GetWidth() - 1, x + 1); ++i)
            {
                low = std::min(low, int(software.GetPixel(i, j).*channel));
                high = std::max(high, int(software.GetPixel(i, j).*channel));
            }
        outside = std::max({outside, low - int(pixel.*channel), int(pixel.*channel) - high});
    }
    return outside;
}

// The same scene through both drawers, the OpenGL one read back with glReadPixels. Tolerance:
// 3 levels per channel. Blending rounds differently on the two sides: OpenGL computes
// colour x alpha / 255 with its own rounding, the kernels take the effective alpha
// ((alpha + 1) x coverage) >> 8 and shift by 8, so text and blended fills may differ by 1 or 2
// levels. Shape edges are rasterised by different rules: OpenGL fills polygons through the
// pixel centres and fades a disc over its own one-pixel ring around the radius, the kernels weigh
// the covered area; an edge pixel may therefore take any value between the colours on either side
// of the edge. So: every OpenGL pixel lies within 3 levels of the range of the bitmap drawer's
// pixels in its 3 x 3 neighbourhood; inside the text boxes, which hold no shape edges, every
// pixel is within 3 levels of the bitmap drawer's own pixel; and so are 99 % of all pixels.
TEST_F(OpenGLDrawerPaintTest, TheSceneMatchesTheBitmapDrawer)
{
    constexpr int Tolerance = 3;
    YFont title, body, mono;
    LoadFont(title, "DejaVuSans-Bold.ttf", 15);
    LoadFont(body, "DejaVuSans.ttf", 11);
    LoadFont(mono, "DejaVuSansMono.ttf", 10);
    const YBitmap picture = Ramp(100, 70);

    YBitmap software(YVector2DT<int>(480, 320));
    YDrawerToYBitmap bitmapDrawer(&software);
    PaintScene(bitmapDrawer, picture, title, body, mono);

    Begin(480, 320);
    PaintScene(Drawer(), picture, title, body, mono);
    const YBitmap hardware = Finish();
    ASSERT_EQ(hardware.GetSize(), software.GetSize());

    // Both pictures and their difference (4 x the largest channel difference) for the eye.
    const std::string folder = OutputFolder();
    YBitmap difference(software.GetSize());
    int outside = 0;
    int close = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x)
        {
            const int direct = ChannelDifference(hardware.GetPixel(x, y), software.GetPixel(x, y));
            close += direct <= Tolerance ? 1 : 0;
            outside = std::max(outside, OutsideNeighbourhood(hardware, software, x, y));
            const uint8_t level = uint8_t(std::min(255, direct * 4));
            difference.GetRow(y)[x] = YColor(level, level, level, 255);
        }
    hardware.SavePNG(YString::InitCopy((folder + "/opengl.png").c_str()));
    software.SavePNG(YString::InitCopy((folder + "/bitmap.png").c_str()));
    difference.SavePNG(YString::InitCopy((folder + "/difference.png").c_str()));

    EXPECT_LE(outside, Tolerance);
    EXPECT_GE(close, 480 * 320 * 99 / 100);
    const YRectT<int> textBoxes[] = {
        {8, 8, 471, 35}, {8, 44, 230, 140}, {8, 144, 230, 160}, {360, 178, 471, 236}, {8, 250, 471, 311}};
    for (const YRectT<int>& box : textBoxes)
    {
        int largest = 0;
        for (int y = box.y1; y <= box.y2; ++y)
            for (int x = box.x1; x <= box.x2; ++x)
                largest = std::max(largest, ChannelDifference(hardware.GetPixel(x, y), software.GetPixel(x, y)));
        EXPECT_LE(largest, Tolerance) << "text box at " << box.x1 << ", " << box.y1;
    }
}

} // namespace
