#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/content/YContent.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "graphics/stml/YSTML.h"
#include "tests/graphics/StyledRecordingDrawer.h"

namespace
{

using Rect = YRectT<int>;

// The style of the recording drawer with DejaVu fonts, painting through the bitmap drawer.
class PaintingDrawer : public StyledRecordingDrawer
{
public:
    explicit PaintingDrawer(YVector2DT<int> size) : Surface(size), Back(&Surface)
    {
        Surface.Fill(YColor(255, 255, 255, 255));
        SetTarget(&Back);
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

    YBitmap Surface;
    YDrawerToYBitmap Back;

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
            for (int x = 0; x < mask.GetWidth(); x++)
            {
                const int dx = 2 * x - 10;
                const int dy = 2 * y - 10;
                mask.GetRow(y)[x] = dx * dx + dy * dy <= 100 ? 255 : 0;
            }
    }
};

// The middle row of the indicator bar, from its recorded gradient.
int indicatorRow(const StyledRecordingDrawer& drawer)
{
    for (const auto& call : drawer.CallsNamed("Gradient"))
        if (call.Color == YColor(0x30, 0x80, 0xF0, 255))
            return call.Rect.y2;
    return -1;
}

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
    for (const auto& call : indicator)
    {
        if (call.Color == YColor(0x30, 0x80, 0xF0, 255))
        {
            bar = true;
            EXPECT_EQ(call.Rect.x1, 4);
            EXPECT_EQ(call.Rect.x2, 4 + (351 * 3) / 4);
        }
    }
    EXPECT_TRUE(bar);
    // All text stays inside the borders.
    for (const auto& call : drawer.CallsNamed("AlphaMask"))
    {
        EXPECT_GE(call.Rect.x1, 4);
        EXPECT_LE(call.Rect.x2, 355);
        EXPECT_LE(call.Rect.y2, 325);
    }
    // The bar's pixels: blue at the left end and at three quarters, white just after.
    const int barRow = indicatorRow(drawer);
    ASSERT_GT(barRow, 0);
    EXPECT_GT(drawer.Surface.GetPixel(6, barRow).B, 200);
    EXPECT_LT(drawer.Surface.GetPixel(6, barRow).R, 100);
    EXPECT_GT(drawer.Surface.GetPixel(4 + (351 * 3) / 4, barRow).B, 200);
    EXPECT_EQ(drawer.Surface.GetPixel(4 + (351 * 3) / 4 + 2, barRow), YColor(255, 255, 255, 255));
}

} // namespace
