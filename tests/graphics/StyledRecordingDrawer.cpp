/*
 * Implements a test font that builds its glyphs lazily, and a drawer that answers style queries
 * from maps the test fills. For each drawing primitive, the drawer appends one Call record and
 * then passes the primitive on to the base YDrawer. The drawer owns its fonts, icons and bitmaps
 * through unique_ptr maps. The Add methods return raw pointers that stay valid until that entry is
 * replaced or the drawer is destroyed. Tests read Calls directly or filter it by name with
 * CallsNamed.
 */
#include "tests/graphics/StyledRecordingDrawer.h"

YSizedTestFont::YSizedTestFont(int32_t lineHeight, int32_t ascent, std::map<uint32_t, int32_t> advances)
    : Advances(std::move(advances))
{
    LineHeight = lineHeight;
    Ascent = ascent;
    // Descent is the part of the line height below the ascent: a height of 12 with ascent 9 gives
    // 3.
    Descent = lineHeight - ascent;
}

const YGlyph* YSizedTestFont::GetGlyph(uint32_t code) const
{
    // operator[] default-constructs the entry on first use, and Valid shows whether it has been
    // filled in; Glyphs is mutable, so this const method can cache.
    YGlyph& glyph = Glyphs[code];
    if (!glyph.Valid)
    {
        glyph.Valid = true;
        auto found = Advances.find(code);
        glyph.AdvanceX = found != Advances.end() ? found->second : 10;
        // Space and control codes get no mask, so they move the pen without drawing anything.
        if (code > 32)
        {
            glyph.Mask = std::make_unique<YAlphaMask>();
            glyph.Mask->SetSize({2, 3});
            glyph.Mask->Fill(255);
            glyph.LeftBearing = 1;
            glyph.TopOffset = 2;
        }
    }
    // std::map never moves its elements, so the returned pointer stays valid as more glyphs are
    // added.
    return &glyph;
}

StyledRecordingDrawer::StyledRecordingDrawer()
{
    // Indices -1 through 7 give nine default fonts, each 12 high with ascent 9 and no advance
    // overrides.
    for (int32_t index = -1; index <= 7; index++)
        Fonts[index] = std::make_unique<YSizedTestFont>(12, 9);
}

void StyledRecordingDrawer::SetFont(int32_t index, std::unique_ptr<YFont> font)
{
    // Replacing an entry destroys the previous font, so pointers that GetStdFont returned earlier
    // for that index are no longer valid.
    Fonts[index] = std::move(font);
}

YAlphaMask* StyledRecordingDrawer::AddIcon(YStdIcon icon, int width, int height)
{
    // Filled with 255, so the icon is fully opaque everywhere it is drawn.
    auto mask = std::make_unique<YAlphaMask>();
    mask->SetSize({width, height});
    mask->Fill(255);
    YAlphaMask* result = mask.get();
    Icons[icon] = std::move(mask);
    return result;
}

YBitmap* StyledRecordingDrawer::AddBitmap(YStdBitmap bitmap, int width, int height)
{
    // The bitmap stays as the constructor left it; the test can paint into it through the returned
    // pointer.
    auto picture = std::make_unique<YBitmap>(YVector2DT<int>(width, height));
    YBitmap* result = picture.get();
    Bitmaps[bitmap] = std::move(picture);
    return result;
}

std::vector<StyledRecordingDrawer::Call> StyledRecordingDrawer::CallsNamed(const std::string& name) const
{
    std::vector<Call> calls;
    for (const Call& call : Calls)
        if (call.Name == name)
            calls.push_back(call);
    return calls;
}

YFont* StyledRecordingDrawer::GetStdFont(YStdFont font)
{
    // The lookup uses the enum's integer value, so SetFont indices and YStdFont values share one
    // key space; a font that was never set gives nullptr.
    auto found = Fonts.find(static_cast<int32_t>(font));
    return found != Fonts.end() ? found->second.get() : nullptr;
}

YColor StyledRecordingDrawer::GetStdColor(YStdColor color)
{
    switch (color)
    {
        case YStdColor::Text: return YColor(10, 20, 30, 255);
        case YStdColor::Shape: return YColor(40, 50, 60, 200);
        case YStdColor::Red: return YColor(255, 0, 0, 255);
        case YStdColor::Green: return YColor(0, 255, 0, 255);
        case YStdColor::Blue: return YColor(0, 0, 255, 255);
    }
    // A colour not handled by the switch gives a default-constructed YColor.
    return YColor();
}

YAlphaMask* StyledRecordingDrawer::GetStdIcon(YStdIcon icon)
{
    auto found = Icons.find(icon);
    return found != Icons.end() ? found->second.get() : nullptr;
}

YBitmap* StyledRecordingDrawer::GetStdBitmap(YStdBitmap bitmap)
{
    auto found = Bitmaps.find(bitmap);
    return found != Bitmaps.end() ? found->second.get() : nullptr;
}

int StyledRecordingDrawer::GetStdMetric(YStdMetric metric)
{
    auto found = Metrics.find(metric);
    // A metric that was never set answers 0.
    return found != Metrics.end() ? found->second : 0;
}

void StyledRecordingDrawer::SetClipRectangle(const YRectT<int>& rect)
{
    // Clip is stored here because GetClipRectangle answers from this member and not from the base
    // class.
    Clip = rect;
    // Fields are filled in declaration order: name, rectangle, colour, picture, second colour,
    // text; the unused ones stay at their defaults.
    Calls.push_back({"SetClipRectangle", rect, {}, nullptr, {}, {}});
    YDrawer::SetClipRectangle(rect);
}

void StyledRecordingDrawer::FillRectangle(YRectT<int> rect, const YColor& color, YColorOp op)
{
    Calls.push_back({"FillRectangle", rect, color, nullptr, {}, {}});
    YDrawer::FillRectangle(rect, color, op);
}

void StyledRecordingDrawer::Rectangle(YRectT<int> rect, const YColor& color, YColorOp op)
{
    Calls.push_back({"Rectangle", rect, color, nullptr, {}, {}});
    YDrawer::Rectangle(rect, color, op);
}

void StyledRecordingDrawer::FillRectangleGradient(YRectT<int> rect, const YColor& from, const YColor& to,
                                                  int orientation, YColorOp op)
{
    // The start colour goes in Color and the end colour in Color2; the orientation is not
    // recorded.
    Calls.push_back({"Gradient", rect, from, nullptr, to, {}});
    YDrawer::FillRectangleGradient(rect, from, to, orientation, op);
}

void StyledRecordingDrawer::BitBlt(YRectT<int> dest, const YBitmap* bitmap, YPoint source, uint8_t alpha, YColorOp op)
{
    // The alpha is carried in the alpha channel of Color, with black RGB; the source point is not
    // recorded.
    Calls.push_back({"BitBlt", dest, YColor(0, 0, 0, alpha), bitmap, {}, {}});
    YDrawer::BitBlt(dest, bitmap, source, alpha, op);
}

void StyledRecordingDrawer::StretchBlt(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha,
                                       YColorOp op)
{
    Calls.push_back({"StretchBlt", dest, YColor(0, 0, 0, alpha), bitmap, {}, {}});
    YDrawer::StretchBlt(dest, bitmap, source, alpha, op);
}

void StyledRecordingDrawer::AlphaMask(YRectT<int> dest, const YAlphaMask* mask, YPoint source, const YColor& color,
                                      YColorOp op)
{
    // The mask pointer fills Picture, so a test can compare it with the pointer returned by
    // AddIcon.
    Calls.push_back({"AlphaMask", dest, color, mask, {}, {}});
    YDrawer::AlphaMask(dest, mask, source, color, op);
}

void StyledRecordingDrawer::DrawAlignedText(const YFont* font, YRectT<int> box, const YString& text, uint8_t flags,
                                            const YColor& color, YColorOp op)
{
    // The font pointer takes the Picture slot and the text goes in Text; the flags are not
    // recorded.
    Calls.push_back({"Text", box, color, font, {}, text});
    YDrawer::DrawAlignedText(font, box, text, flags, color, op);
}
