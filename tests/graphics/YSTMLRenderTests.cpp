#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/content/YContent.h"
#include "graphics/stml/YSTML.h"
#include "tests/graphics/StyledRecordingDrawer.h"

namespace {

using Rect = YRectT<int>;

// The style of the recording drawer with DejaVu fonts, painting its primitives into a bitmap
// (plain source-over blending; a stand-in for the bitmap drawer).
class PaintingDrawer : public StyledRecordingDrawer {
public:
    explicit PaintingDrawer(YVector2DT<int> size) : Surface(size)
    {
        Surface.Fill(YColor(255, 255, 255, 255));
        Clip = Rect(0, 0, size.x - 1, size.y - 1);
        SetFont(-1, Load("DejaVuSans.ttf", 13, false));
        SetFont(0, Load("DejaVuSans.ttf", 13, false));
        SetFont(1, Load("DejaVuSans-Bold.ttf", 13, false));
        SetFont(2, Load("DejaVuSans.ttf", 13, true));
        SetFont(3, Load("DejaVuSans.ttf", 10, false));
        SetFont(4, Load("DejaVuSerif.ttf", 20, false));
        SetFont(5, Load("DejaVuSerif.ttf", 17, false));
        SetMetric(YStdMetric::XBorderInYContent, 4);
        SetMetric(YStdMetric::YBorderInYContent, 4);
        for (YStdIcon icon : {YStdIcon::Presets, YStdIcon::Bullet1, YStdIcon::Bullet2})
            Disc(*AddIcon(icon, 11, 11));
    }

    void FillRectangle(YRectT<int> rect, const YColor& color, YColorOp op) override
    {
        StyledRecordingDrawer::FillRectangle(rect, color, op);
        for (int y = rect.y1; y <= rect.y2; y++)
            for (int x = rect.x1; x <= rect.x2; x++)
                Blend(x, y, color, 255);
    }
    void Rectangle(YRectT<int> rect, const YColor& color, YColorOp op) override
    {
        StyledRecordingDrawer::Rectangle(rect, color, op);
        for (int x = rect.x1; x <= rect.x2; x++) {
            Blend(x, rect.y1, color, 255);
            if (rect.y2 != rect.y1)
                Blend(x, rect.y2, color, 255);
        }
        for (int y = rect.y1 + 1; y < rect.y2; y++) {
            Blend(rect.x1, y, color, 255);
            if (rect.x2 != rect.x1)
                Blend(rect.x2, y, color, 255);
        }
    }
    void FillRectangleGradient(YRectT<int> rect, const YColor& from, const YColor& to, int orientation,
                               YColorOp op) override
    {
        StyledRecordingDrawer::FillRectangleGradient(rect, from, to, orientation, op);
        const int steps = std::max(1, rect.y2 - rect.y1);
        for (int y = rect.y1; y <= rect.y2; y++) {
            const int w = (y - rect.y1) * 256 / steps;
            auto mix = [w](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * (256 - w) + b * w) >> 8); };
            const YColor color(mix(from.R, to.R), mix(from.G, to.G), mix(from.B, to.B), mix(from.A, to.A));
            for (int x = rect.x1; x <= rect.x2; x++)
                Blend(x, y, color, 255);
        }
    }
    void AlphaMask(YRectT<int> dest, const YAlphaMask* mask, YPoint source, const YColor& color, YColorOp op) override
    {
        StyledRecordingDrawer::AlphaMask(dest, mask, source, color, op);
        for (int y = dest.y1; y <= dest.y2; y++)
            for (int x = dest.x1; x <= dest.x2; x++) {
                const int mx = source.x + x - dest.x1;
                const int my = source.y + y - dest.y1;
                if (mx < mask->GetWidth() && my < mask->GetHeight())
                    Blend(x, y, color, mask->GetRow(my)[mx]);
            }
    }

    YBitmap Surface;

private:
    static std::unique_ptr<YFont> Load(const char* file, int pixels, bool italic)
    {
        auto font = std::make_unique<YFont>();
        YFontDescriptor descriptor;
        descriptor.Path.SetUTF8(DejaVuPath(file).c_str());
        font->LoadFromFile(descriptor);
        font->SetSyntheticStyle(false, italic);
        font->SetSize(-pixels, 0);
        return font;
    }
    static void Disc(YAlphaMask& mask)
    {
        for (int y = 0; y < mask.GetHeight(); y++)
            for (int x = 0; x < mask.GetWidth(); x++) {
                const int dx = 2 * x - 10;
                const int dy = 2 * y - 10;
                mask.GetRow(y)[x] = dx * dx + dy * dy <= 100 ? 255 : 0;
            }
    }
    void Blend(int x, int y, const YColor& color, int coverage)
    {
        if (x < Clip.x1 || x > Clip.x2 || y < Clip.y1 || y > Clip.y2)
            return;
        if (x < 0 || y < 0 || x >= Surface.GetWidth() || y >= Surface.GetHeight())
            return;
        const int a = ((color.A + 1) * coverage) >> 8;
        YColor& pixel = Surface.GetRow(y)[x];
        pixel.R = static_cast<uint8_t>((color.R * a + pixel.R * (255 - a)) / 255);
        pixel.G = static_cast<uint8_t>((color.G * a + pixel.G * (255 - a)) / 255);
        pixel.B = static_cast<uint8_t>((color.B * a + pixel.B * (255 - a)) / 255);
    }
};

// A help page with user tags, an inline icon, a table, a list, an indicator and three fonts,
// painted through a content record (stml-help-page.png in the build folder, to be looked at).
TEST(YSTMLRenderTest, AHelpPagePaintsInsideItsBox)
{
    const char* markup =
        "<tagset name=\"name\"><b><cred></tagset><tagset name=\"control\"><cgreen></tagset>"
        "<header1>Rotary speaker</header1>"
        "<name><img icon=presets /> Presets button</name> displays a window where you can load and manage "
        "available presets. Hold <control>Ctrl</control> to load a random preset instead."
        "<hline>"
        "<tr cellspaces=4><td width=30% border=1 fillalpha=30><b>Speed</b></td>"
        "<td border=1 valign=center><i>Slow and fast rotor speeds</i> with <ci>inverted</ci> text.</td></tr>"
        "<li size=1>First item of a list</li><li>Second item, <s>in the small font</s></li>"
        "<indicator value=0.75 width=100% height=12 color=3080F0>"
        "<center><l2>Centred large text</center>";
    PaintingDrawer drawer({360, 330});
    YContent content;
    content.Edit().SetSTMLText(markup);
    const Rect box(0, 0, 359, 329);
    content.Paint(drawer, box);
    drawer.Surface.SavePNG(YString(YK_BINARY_DIR "/stml-help-page.png"));

    // The indicator bar: blue from the left edge of the inner box to three quarters of it.
    const auto indicator = drawer.CallsNamed("Gradient");
    bool bar = false;
    for (const auto& call : indicator) {
        if (call.Color == YColor(0x30, 0x80, 0xF0, 255)) {
            bar = true;
            EXPECT_EQ(call.Rect.x1, 4);
            EXPECT_EQ(call.Rect.x2, 4 + (351 * 3) / 4);
        }
    }
    EXPECT_TRUE(bar);
    // All text stays inside the borders.
    for (const auto& call : drawer.CallsNamed("AlphaMask")) {
        EXPECT_GE(call.Rect.x1, 4);
        EXPECT_LE(call.Rect.x2, 355);
        EXPECT_LE(call.Rect.y2, 325);
    }
}

} // namespace
