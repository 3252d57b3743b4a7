/*
 * Renders one 480 x 320 scene that exercises most of the drawing calls and checks it two ways.
 * RenderScene draws through a forwarding YDrawer offset by 4 pixels onto a YDrawerToYBitmap. Only
 * the background and the edge pixels are drawn on the back drawer directly. One test compares the
 * scene with a stored golden PNG. The other writes it as PNG and, when ImageMagick is present,
 * checks that identify accepts it and decodes the same RGBA bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "dsp/buffers/YAudioBuffer.h"
#include "graphics/bitmaps/YAudioWaveform.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "graphics/drawing/YStyleRectangle.h"
#include "graphics/fonts/YFont.h"
#include "graphics/fonts/YTextLineIterator.h"
#include "tests/graphics/FontTestTools.h"
#include "tests/graphics/PictureTestTools.h"

namespace
{

// The golden picture is found under the source tree through the YK_SOURCE_DIR macro, so the test
// does not depend on the working folder.
const std::string GoldenPath = std::string(YK_SOURCE_DIR) + "/tests/graphics/data/DrawerScene.png";

// Loads a font file from the test font folder into the given font and sets its size.
void LoadFont(YFont& font, const char* file, double size)
{
    YFontDescriptor descriptor;
    descriptor.Path.SetUTF8(DejaVuPath(file).c_str());
    font.LoadFromFile(descriptor);
    font.SetSize(size, 0);
}

// A 16 x 16 frame picture: a dark border of 4 pixels with light corners, a soft middle.
YBitmap FramePicture()
{
    YBitmap picture(YVector2DT<int>(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // The 4-pixel border matches the {4, 4} border passed to PaintBitmapBorders below, so
            // corners, edges and middle each stretch as separate regions.
            const bool border = x < 4 || y < 4 || x > 11 || y > 11;
            const bool corner = (x < 4 || x > 11) && (y < 4 || y > 11);
            picture.GetRow(y)[x] = corner   ? YColor(240, 200, 60, 255)
                                   : border ? YColor(60, 70, 90, 255)
                                            : YColor(200, 220, 240, 160);
        }
    return picture;
}

// A 6 x 4 picture of colour steps to stretch.
YBitmap StepPicture()
{
    YBitmap picture(YVector2DT<int>(6, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            picture.GetRow(y)[x] = YColor(uint8_t(40 * x + 30), uint8_t(255 - 60 * y), uint8_t(120 + 20 * x), 255);
    return picture;
}

// Everything the bitmap drawer draws, through a forwarding drawer that shifts by 4 pixels.
YBitmap RenderScene()
{
    YBitmap scene(YVector2DT<int>(480, 320));
    YDrawerToYBitmap back(&scene);
    YDrawer drawer;
    // The forwarding drawer shifts everything by (4, 4), so its coordinates 0 to 471 land on scene
    // columns 4 to 475.
    drawer.SetTarget(&back);
    drawer.SetOrigin({4, 4});
    // The background goes straight onto the back drawer with Copy, covering the whole scene before
    // anything is blended over it.
    back.FillGradient({0, 0, 479, 319}, YColor(20, 30, 60, 255), YColor(40, 110, 120, 255), YGradientType::Vertical,
                      YColorOp::Copy);
    drawer.FillGradient({0, 0, 471, 27}, YColor(90, 60, 140, 255), YColor(180, 120, 60, 255),
                        YGradientType::HorizontalDouble, YColorOp::Alphablend);

    // Text: a shadowed title, a justified paragraph, a right-aligned line in the mono face.
    YFont title, body, mono;
    LoadFont(title, "DejaVuSans-Bold.ttf", 15);
    LoadFont(body, "DejaVuSans.ttf", 11);
    LoadFont(mono, "DejaVuSansMono.ttf", 10);
    // Only the title gets a shadow; the alpha is reset to 0 before the other texts.
    drawer.SetTextShadowAlpha(200);
    drawer.AlignedTextOut(&title, {0, 2, 471, 25}, "YKestrane bitmap drawer", YTextCenter | YTextVCenter,
                          YColor(255, 250, 230, 255), YColorOp::Alphablend);
    drawer.SetTextShadowAlpha(0);
    drawer.AlignedTextOut(&body, {8, 36, 230, 130},
                          "A rotary speaker spins a horn above and a drum below. Two microphones hear them "
                          "come and go, and the sound swirls. Slow, fast, and the ramp between them.",
                          YTextJustify, YColor(235, 240, 250, 255), YColorOp::Alphablend);
    drawer.AlignedTextOut(&mono, {8, 134, 230, 150}, "0x80A00 = 8.10", YTextRight, YColor(250, 220, 120, 255),
                          YColorOp::Overlay);

    // Style rectangles with the four corner types.
    YStyleRectangle box;
    box.OutlineColor = YColor(250, 250, 250, 220);
    box.FillColor = YColor(60, 140, 200, 200);
    box.SecondFillColor = YColor(20, 40, 90, 200);
    box.GradientType = YGradientType::Vertical;
    box.CornerSize = 8;
    const YCornerType corners[] = {YCornerType::Round, YCornerType::RoundExterior, YCornerType::Triangle,
                                   YCornerType::TriangleExterior};
    // Four boxes 51 x 41 pixels in size, 57 pixels apart, pair each corner type with line widths 1
    // to 4.
    for (int i = 0; i < 4; ++i)
    {
        box.Rect = {244 + i * 57, 36, 294 + i * 57, 76};
        box.CornerType = corners[i];
        box.LineWidth = 1 + i;
        drawer.PaintStyleRectangle(box);
    }

    // A bordered picture, a tiled pattern and stretched pictures.
    const YBitmap frame = FramePicture();
    drawer.PaintBitmapBorders({244, 86, 363, 135}, &frame, {0, 0, 15, 15}, {4, 4}, YBitmapFill::Stretch,
                              YBitmapFill::Stretch, YBitmapFill::Stretch, 255, YColorOp::Alphablend);
    // Tiles the source region 2 to 9 of the frame at alpha 180.
    drawer.PaintBitmapFill({372, 86, 471, 135}, &frame, {2, 2, 9, 9}, YBitmapFill::Pattern, 180, YColorOp::Alphablend);
    const YBitmap steps = StepPicture();
    drawer.StretchBlt({244, 144, 303, 183}, &steps, {0, 0, 5, 3}, 255, YColorOp::Alphablend);
    drawer.StretchBltH({312, 144, 371, 183}, &steps, {0, 1, 5, 2}, 255, YColorOp::Copy);
    drawer.StretchBltV({380, 144, 439, 183}, &steps, {1, 0, 4, 3}, 200, YColorOp::Alphablend);
    // Flags 0 means no stretching or side placement, so the 6 x 4 picture is placed within the 28
    // x 40 box.
    drawer.BitBltFitted({444, 144, 471, 183}, &steps, {0, 0, 5, 3}, 0, 255, YColorOp::Copy);

    // Shapes: anti-aliased discs and rings, rounded rectangles, a star and a triangle.
    drawer.FillCircle({40, 190}, 26, YColor(230, 80, 60, 230), YColorOp::Alphablend);
    drawer.FillCircle({70, 200}, 22, YColor(60, 200, 90, 255), YColorOp::Add);
    drawer.Circle({40, 190}, 30, YColor(255, 255, 255, 255), YColorOp::Alphablend);
    drawer.FillRoundRectangle({104, 164, 180, 214}, 12, YColor(250, 250, 250, 90), YColorOp::Alphablend);
    drawer.RoundRectangle({104, 164, 180, 214}, 12, YColor(255, 255, 255, 255), YColorOp::Alphablend);
    YPointFArray star;
    for (int i = 0; i < 5; ++i)
    {
        // The angle steps by 4π/5, every second vertex of a pentagon, so the five points trace a
        // self-crossing five-pointed star. It starts at -π/2, which puts the first point straight
        // above the centre given by the offset {214, 192}.
        const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
        star.Append(YPointF(28 * std::cos(angle), 28 * std::sin(angle)));
    }
    drawer.FillPolygon(star, YColor(255, 210, 60, 255), YColorOp::Modulate, {214, 192});
    drawer.FillTriangle({190, 160}, {238, 160}, {214, 222}, YColor(200, 200, 255, 110), YColorOp::Alphablend);

    // A graph over a baseline, its line, and a line sequence.
    YPointFArray curve;
    for (int i = 0; i <= 40; ++i)
        curve.Append(YPointF(i * 5.5, 30 + 18 * std::sin(i * 0.35)));
    drawer.PaintHorizontalGraph(curve, 60, YColor(120, 220, 255, 110), YColorOp::Alphablend, {8, 228});
    YPen pen;
    pen.Color = YColor(200, 250, 255, 255);
    drawer.PaintHorizontalPolyLine(curve, pen, {8, 228});
    pen.Color = YColor(255, 120, 160, 255);
    // Thirteen points zigzag between y = 196 and 220, and EndLineTo ends the sequence so a later
    // LineTo would start fresh.
    for (int i = 0; i <= 12; ++i)
        drawer.LineTo({244 + i * 18, i % 2 == 0 ? 196 : 220}, pen);
    drawer.EndLineTo();
    drawer.Rectangle({242, 192, 462, 224}, YColor(255, 255, 255, 160), YColorOp::Alphablend);

    // A waveform picture blended in.
    YAudioBuffer audio;
    // Two channels of 2000 samples: channel 0 is a decaying sine, channel 1 a slower steady one.
    audio.Allocate(2, 2000);
    for (int i = 0; i < 2000; ++i)
    {
        audio.GetChannel(0)[i] = float(0.8 * std::sin(i * 0.05) * std::exp(-i / 900.0));
        audio.GetChannel(1)[i] = float(0.5 * std::sin(i * 0.013 + 1.0));
    }
    YBitmap waveform(YVector2DT<int>(220, 70));
    // A transparent background means only the painted traces show when the picture is blended in.
    waveform.Fill(YColor(255, 255, 255, 0));
    const YColor even(255, 140, 60, 255), odd(80, 160, 255, 255);
    PaintAudioWaveform(audio, waveform, false, 0, 1999, &odd, -1, 1, &even, YWaveformTransform::Linear);
    // The 220 x 70 picture fills the destination 244 to 463 by 234 to 303 exactly, one pixel for
    // one.
    drawer.BitBlt({244, 234, 463, 303}, &waveform, {0, 0}, 255, YColorOp::Alphablend);

    // The pixels along the scene's edge, one by one.
    for (int x = 0; x < 480; x += 3)
        back.SetPixel({x, 319}, YColor(255, 255, 255, 255));
    return scene;
}

TEST(YDrawerSceneTest, SceneMatchesTheGoldenPicture)
{
    ExpectGoldenPNG(RenderScene(), GoldenPath);
}

TEST(YDrawerSceneTest, ImageMagickReadsTheScene)
{
    // Runs the identify command; a nonzero status means it could not run, and the test is skipped.
    if (std::system("identify -version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick is not installed.";
    ScratchFolder folder;
    const std::string path = folder.Path("scene.png");
    const YBitmap scene = RenderScene();
    WriteFileBytes(path, WritePNGBytes(scene));
    // -regard-warnings makes warnings count as failure, so the PNG must decode cleanly.
    EXPECT_EQ(std::system(("identify -regard-warnings '" + path + "' >/dev/null 2>&1").c_str()), 0);
    // ImageMagick decodes the same pixels.
    ASSERT_TRUE(RunSteps({{ImageMagickRGBACommand({path})}}, folder.Path("")));
    // The RGBA file written by the ImageMagick step must match the scene's own pixels byte for
    // byte.
    EXPECT_EQ(ReadFileBytes(path + ".rgba"), BitmapRGBA(scene));
}

} // namespace
