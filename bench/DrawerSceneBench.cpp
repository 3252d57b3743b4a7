// A whole-window repaint in the bitmap drawer: a 1024 x 768 scene of a gradient background,
// 100 anti-aliased filled circles, 50 rounded rectangles, 20 stretched blits, 10 polygons and
// 200 lines of DejaVu Sans, painted again into the same bitmap each iteration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "graphics/fonts/YFont.h"

namespace
{

// A fixed system path. Text painting depends on this font file being present.
const char* const DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Scene
{
    // The 1024 x 768 target that every Paint draws into, and a 64 x 64 source picture for the
    // stretched blits.
    Scene() : Bitmap(YVector2DT<int>(1024, 768)), Picture(YVector2DT<int>(64, 64))
    {
        YFontDescriptor descriptor;
        descriptor.Path = DejaVuSans;
        Font.LoadFromFile(descriptor);
        Font.SetSize(11, 0);
        // The 200 text lines are built once here, so string building stays out of the timed
        // repaints.
        for (int i = 0; i < 200; ++i)
        {
            const std::string line = "Line " + std::to_string(i) + ": the quick brown fox jumps over";
            Lines.emplace_back();
            Lines.back().SetUTF8(line.c_str());
        }
        // Each channel stays within a byte: at x = y = 63 the pixel is (252, 252, 129, 191).
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                Picture.GetRow(y)[x] = YColor(uint8_t(x * 4), uint8_t(y * 4), uint8_t(255 - x * 2), uint8_t(128 + y));
        // Ten stars of ten vertices around the origin. The radius alternates 60 and 25 and the
        // angle steps by pi/5, so ten points close the figure. Star p is rotated by p radians.
        for (int p = 0; p < 10; ++p)
        {
            YPointFArray star;
            for (int i = 0; i < 10; ++i)
            {
                const double radius = i % 2 == 0 ? 60 : 25;
                const double angle = i * M_PI / 5 + p;
                star.Append(YPointF(radius * std::cos(angle), radius * std::sin(angle)));
            }
            Stars.push_back(star);
        }
    }

    void Paint()
    {
        YDrawerToYBitmap drawer(&Bitmap);
        // The gradient spans the whole bitmap, with inclusive corners (0, 0) and (1023, 767).
        drawer.FillGradient({0, 0, 1023, 767}, YColor(20, 30, 60, 255), YColor(60, 120, 140, 255),
                            YGradientType::Vertical, YColorOp::Alphablend);
        // The centres spread by multiplying the index modulo the bitmap size, e.g. i = 11 gives
        // (43, 671), and radii run from 10 to 39. uint8_t(i * 40) wraps, e.g. i = 7 gives red 24.
        for (int i = 0; i < 100; ++i)
            drawer.FillCircle({(i * 97) % 1024, (i * 61) % 768}, 10 + i % 30,
                              YColor(uint8_t(i * 40), uint8_t(200 - i), uint8_t(i * 7), 160), YColorOp::Alphablend);
        for (int i = 0; i < 50; ++i)
        {
            // The modulo keeps each 110 x 70 rectangle inside the bitmap: the largest x is 899 +
            // 110 = 1009 and the largest y is 679 + 70 = 749.
            const int x = (i * 131) % 900, y = (i * 89) % 680;
            drawer.FillRoundRectangle({x, y, x + 110, y + 70}, 12, YColor(250, 250, 250, 80), YColorOp::Alphablend);
        }
        for (int i = 0; i < 20; ++i)
        {
            const int x = (i * 173) % 860, y = (i * 113) % 660;
            // The whole 64 x 64 picture is stretched into a 150 x 100 destination (the corners are
            // inclusive). The widest offset is 859 + 149 = 1008, which is still inside the bitmap.
            drawer.StretchBlt({x, y, x + 149, y + 99}, &Picture, {0, 0, 63, 63}, 220, YColorOp::Alphablend);
        }
        for (int i = 0; i < 10; ++i)
            drawer.FillPolygon(Stars[i], YColor(255, 210, 60, 200), YColorOp::Alphablend,
                               {80 + i * 95, 384 + (i % 2) * 200});
        // The text over the shapes, as controls paint their captions last.
        for (int i = 0; i < 200; ++i)
        {
            // Four columns 256 pixels wide with 50 rows of 15 pixels each. The last row's box
            // spans y 739 to 753.
            const int column = i / 50, row = i % 50;
            drawer.AlignedTextOut(&Font, {8 + column * 256, 4 + row * 15, 255 + column * 256, 18 + row * 15}, Lines[i],
                                  0, YColor(240, 240, 250, 255), YColorOp::Alphablend);
        }
    }

    YBitmap Bitmap;
    YBitmap Picture;
    YFont Font;
    std::vector<YString> Lines;
    std::vector<YPointFArray> Stars;
};

void BM_DrawerSceneRepaint(benchmark::State& state)
{
    Scene scene;
    // One Paint before the loop, so the timed repaints draw over a bitmap that already holds the
    // scene.
    scene.Paint();
    for (auto _ : state)
    {
        scene.Paint();
        benchmark::DoNotOptimize(scene.Bitmap.GetPixels());
    }
    // Items are repaints, one per iteration.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawerSceneRepaint)->Unit(benchmark::kMillisecond);

} // namespace
