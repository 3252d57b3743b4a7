// libFuzzer target: arbitrary bytes as rich-text markup. Whatever parses is copied, measured and
// painted on a drawer that answers with fixed-advance fonts and a few standard pictures; nothing
// may crash, and every rejection must be a YException.
#include "foundation/core/YException.h"
#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/fonts/YFont.h"
#include "graphics/stml/YSTML.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

namespace
{

// A font without a face: every character 7 pixels wide, lines 11 pixels high.
class FixedFont : public YFont
{
public:
    FixedFont()
    {
        Ascent = 8;
        Descent = 3;
        LineHeight = 11;
    }
    const YGlyph* GetGlyph(uint32_t code) const override
    {
        YGlyph& glyph = Glyphs[code];
        glyph.Valid = true;
        glyph.AdvanceX = 7;
        return &glyph;
    }

private:
    mutable std::map<uint32_t, YGlyph> Glyphs;
};

// A style with fonts, colours, metrics, the bullet icons and one standard bitmap; primitives
// draw nothing.
class StyleDrawer : public YDrawer
{
public:
    StyleDrawer() : Bitmap(YVector2DT<int>(9, 5))
    {
        Icon.SetSize({6, 6});
        Icon.Fill(255);
    }
    int GetWidth() override { return 400; }
    int GetHeight() override { return 300; }
    YFont* GetStdFont(YStdFont) override { return &Font; }
    YColor GetStdColor(YStdColor color) override { return YColor(20, 40, 60, color == YStdColor::Shape ? 180 : 255); }
    YAlphaMask* GetStdIcon(YStdIcon icon) override { return static_cast<int>(icon) % 2 == 0 ? &Icon : nullptr; }
    YBitmap* GetStdBitmap(YStdBitmap) override { return &Bitmap; }
    int GetStdMetric(YStdMetric metric) override { return static_cast<int>(metric) + 1; }
    YRectT<int> GetClipRectangle() override { return Clip; }
    void SetClipRectangle(const YRectT<int>& rect) override { Clip = rect; }

private:
    FixedFont Font;
    YAlphaMask Icon;
    YBitmap Bitmap;
    YRectT<int> Clip{0, 0, 399, 299};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // Documents are small: labels, help texts and menu rows.
    if (size > 16384)
        return 0;
    StyleDrawer drawer;
    YBitmap picture(YVector2DT<int>(4, 3));
    const YString markup = YString::InitCopy(reinterpret_cast<const char*>(data), static_cast<int>(size));
    for (bool singleLine : {false, true})
    {
        std::unique_ptr<YSTML> document;
        try
        {
            document = std::make_unique<YSTML>(markup, singleLine);
        }
        catch (const YException&)
        {
            continue;
        }
        document->AddImage(0, &picture);
        YSTML copy(*document);
        for (YSTML* measured : {document.get(), &copy})
        {
            YSTML& target = *measured;
            int used = 0;
            target.GetHeightForWidth(drawer, 150, &used, 0);
            target.GetWidthForHeight(drawer, 40, -1);
            target.GetNaturalHeight(drawer, 1);
            target.GetMinimalWidth(drawer, 2);
            target.Paint(drawer, YRectT<int>(3, 4, 302, 203), false, 0, YColor());
            target.Paint(drawer, YRectT<int>(0, 0, 9, 9), true, -1, YColor(1, 2, 3, 4));
        }
    }
    return 0;
}
