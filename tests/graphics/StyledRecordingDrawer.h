// A drawer for layout tests: a style of fixed-advance fonts, colours, metrics, icons and
// bitmaps set by the test, and a record of every primitive it receives. The primitives go on to
// the target drawer when one is set (a bitmap drawer, to look at the picture).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawer.h"
#include "tests/graphics/FontTestTools.h"

// A fixed-advance font of a given line height and ascent (advances 10 unless listed). Glyphs
// of codes above 32 have a 2 x 3 mask one pixel right of the pen and two below the line top.
class YSizedTestFont : public YFont
{
public:
    YSizedTestFont(int32_t lineHeight, int32_t ascent, std::map<uint32_t, int32_t> advances = {});
    const YGlyph* GetGlyph(uint32_t code) const override;

private:
    std::map<uint32_t, int32_t> Advances;
    mutable std::map<uint32_t, YGlyph> Glyphs;
};

class StyledRecordingDrawer : public YDrawer
{
public:
    struct Call
    {
        std::string Name;
        YRectT<int> Rect;
        YColor Color;
        const void* Picture = nullptr;
        // The second colour of a gradient.
        YColor Color2;
        // The text of a text call.
        YString Text;
    };

    // Every standard font 12 high (ascent 9) with advances of 10, except as replaced; text
    // (10, 20, 30), shape (40, 50, 60, 200), red, green, blue; all metrics 0.
    StyledRecordingDrawer();

    // The font answered for the index (-1 included).
    void SetFont(int32_t index, std::unique_ptr<YFont> font);
    void SetMetric(YStdMetric metric, int value) { Metrics[metric] = value; }
    // A standard icon (a mask of the size) or standard bitmap; returns it.
    YAlphaMask* AddIcon(YStdIcon icon, int width, int height);
    YBitmap* AddBitmap(YStdBitmap bitmap, int width, int height);

    // The recorded calls of one name, in order.
    std::vector<Call> CallsNamed(const std::string& name) const;

    int GetWidth() override { return 1000; }
    int GetHeight() override { return 1000; }
    YFont* GetStdFont(YStdFont font) override;
    YColor GetStdColor(YStdColor color) override;
    YAlphaMask* GetStdIcon(YStdIcon icon) override;
    YBitmap* GetStdBitmap(YStdBitmap bitmap) override;
    int GetStdMetric(YStdMetric metric) override;
    YRectT<int> GetClipRectangle() override { return Clip; }
    void SetClipRectangle(const YRectT<int>& rect) override;
    void FillRectangle(YRectT<int> rect, const YColor& color, YColorOp op) override;
    void Rectangle(YRectT<int> rect, const YColor& color, YColorOp op) override;
    void FillRectangleGradient(YRectT<int> rect, const YColor& from, const YColor& to, int orientation,
                               YColorOp op) override;
    void BitBlt(YRectT<int> dest, const YBitmap* bitmap, YPoint source, uint8_t alpha, YColorOp op) override;
    void StretchBlt(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op) override;
    void AlphaMask(YRectT<int> dest, const YAlphaMask* mask, YPoint source, const YColor& color, YColorOp op) override;

    std::vector<Call> Calls;
    YRectT<int> Clip{0, 0, 999, 999};

protected:
    void DrawAlignedText(const YFont* font, YRectT<int> box, const YString& text, uint8_t flags, const YColor& color,
                         YColorOp op) override;

private:
    std::map<int32_t, std::unique_ptr<YFont>> Fonts;
    std::map<YStdMetric, int> Metrics;
    std::map<YStdIcon, std::unique_ptr<YAlphaMask>> Icons;
    std::map<YStdBitmap, std::unique_ptr<YBitmap>> Bitmaps;
};
