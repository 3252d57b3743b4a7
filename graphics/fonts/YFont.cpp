/*
 * Loads a FreeType face from a file or a memory copy, sizes it, and turns its glyphs into alpha
 * masks that are cached per character code. OpenFace is shared by every loader, and SetSize must
 * follow it before the metrics and glyphs mean anything. GetGlyph renders lazily into a direct
 * table for low codes and sorted hash buckets for the rest. The text measuring methods
 * (GetTextWidth, FindLineBreak, GetFittingCharCount) all sum the cached glyphs' advances.
 * ClearGlyphCache is called by every step that changes the face, size or style, so stale masks are
 * never reused.
 */
#include "graphics/fonts/YFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/fonts/YFreeTypeFunctions.h"

#include <sys/stat.h>

#include "foundation/core/YException.h"
#include "foundation/files/YPathServices.h"
#include "graphics/fonts/YFontEngine.h"
#include "graphics/fonts/YSystemFonts.h"
#include "graphics/fonts/YTextLineIterator.h"

namespace
{

constexpr FT_Error UnknownFileFormat = 2;
// The largest height or width SetSize passes on, in points or pixels.
constexpr double MaximumSize = 10000;

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Copies FreeType's rendered bitmap into a new mask, or null when it has no pixels or a pixel
// mode that carries no coverage.
std::unique_ptr<YAlphaMask> MakeMask(const FT_Bitmap& bitmap)
{
    // Returns a mask only for gray or mono bitmaps with pixels; mono rows hold one bit per pixel,
    // most significant bit first, so pixel 10 is bit 0x20 of byte 1.
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    if (width <= 0 || rows <= 0 || bitmap.buffer == nullptr)
        return nullptr;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return nullptr;
    auto mask = std::make_unique<YAlphaMask>();
    mask->SetSize(YVector2DT<int>(width, rows));
    const int pitch = bitmap.pitch;
    for (int y = 0; y < rows; ++y)
    {
        // A negative pitch stores the rows from the bottom up.
        const unsigned char* source =
            bitmap.buffer + static_cast<ptrdiff_t>(pitch >= 0 ? y : rows - 1 - y) * std::abs(pitch);
        uint8_t* target = mask->GetRow(y);
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
            std::memcpy(target, source, static_cast<size_t>(width));
        else
            for (int x = 0; x < width; ++x)
                target[x] = (source[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
    }
    mask->BuildRunList();
    return mask;
}

} // namespace

YFont::YFont() = default;

// Free closes the FreeType face before the memory buffer it may read from is released.
YFont::~YFont()
{
    Free();
}

// Table entries are only marked invalid and re-render on the next GetGlyph; map glyphs are
// destroyed, so pointers GetGlyph returned earlier for codes outside the table no longer point at
// live glyphs.
void YFont::ClearGlyphCache()
{
    for (YGlyph& glyph : Table)
    {
        glyph.Valid = false;
        glyph.Mask.reset();
    }
    for (auto& bucket : Map)
        bucket.clear();
    MapCount = 0;
}

void YFont::Free()
{
    ClearGlyphCache();
    // The face is closed before MemoryData is cleared because a memory face reads from that
    // buffer.
    if (Face != nullptr)
    {
        YFreeType().FT_Done_Face(Face);
        Face = nullptr;
    }
    MemoryData.clear();
}

void YFont::ThrowLoadError(int error)
{
    YString message = YTranslateMessage("Invalid file contents. ");
    message +=
        YTranslateMessage(error == UnknownFileFormat ? "Unknown font file format." : "Invalid font file format.");
    throw YException(message);
}

void YFont::OpenFace(const void* data, int32_t size, const char* path)
{
    // Free runs first, so any failure below leaves the font unloaded rather than holding the
    // previous face.
    Free();
    FT_Face face = nullptr;
    FT_Library library = YFontEngine::GetLibrary();
    FT_Error error;
    if (path != nullptr)
    {
        // A folder, pipe or device is no font file (and opening a pipe would block).
        error = IsRegularFile(path) ? YFreeType().FT_New_Face(library, path, 0, &face) : FT_Err_Cannot_Open_Resource;
    }
    else
    {
        if (data == nullptr || size <= 0)
        {
            error = FT_Err_Invalid_Argument;
        }
        else
        {
            // FreeType keeps reading a memory face's buffer, so the bytes are copied into
            // MemoryData, which lives as long as the face.
            MemoryData.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            error = YFreeType().FT_New_Memory_Face(library, MemoryData.data(), size, 0, &face);
        }
    }
    if (error != 0)
    {
        MemoryData.clear();
        ThrowLoadError(error);
    }
    try
    {
        SetFromFace(face);
    }
    catch (...)
    {
        // The face that has no usable name is closed again: the font stays unloaded.
        YFreeType().FT_Done_Face(face);
        MemoryData.clear();
        throw;
    }
    Face = face;
    // The metrics stay 0 until SetSize gives the face a size.
    Ascent = 0;
    Descent = 0;
    LineHeight = 0;
}

void YFont::LoadFromMemory(const void* data, int32_t size)
{
    OpenFace(data, size, nullptr);
    // Path is emptied because a memory font has no file.
    Path = YString();
}

void YFont::LoadFromFile(const YFontDescriptor& descriptor)
{
    const YString path = descriptor.Path;
    OpenFace(nullptr, 0, ToSystemPath(path).c_str());
    // Path is set only after OpenFace returned, so a failed load does not change it.
    Path = path;
}

void YFont::LoadSystemFont(const YString& name, bool bold, bool italic, bool allowOtherStyle)
{
    YFontDescriptor descriptor;
    GetSystemFontDescriptor(name, bold, italic, allowOtherStyle, descriptor);
    try
    {
        LoadFromFile(descriptor);
    }
    catch (const YException&)
    {
        // A remembered answer whose file no longer loads is forgotten and looked up once more.
        if (!ForgetSystemFont(name, bold, italic))
            throw;
        GetSystemFontDescriptor(name, bold, italic, allowOtherStyle, descriptor);
        LoadFromFile(descriptor);
    }
    // Bold or italic the file itself lacks is then synthesised.
    SetSyntheticStyle(bold, italic);
}

void YFont::ReScanSystemFonts()
{
    ScanSystemFonts();
}

void YFont::SetSize(double height, double width)
{
    ClearGlyphCache();
    // Positive values are points and negative values pixels; mixed signs, or any case without a
    // face, keep this error and throw.
    FT_Error error = FT_Err_Invalid_Argument;
    // Sizes beyond any screen (and NaN) are refused before they reach integer conversions.
    const bool plausible = std::fabs(height) <= MaximumSize && std::fabs(width) <= MaximumSize;
    if (Face != nullptr && plausible)
    {
        if (width >= 0 && height >= 0)
        {
            // FreeType sizes are in 26.6 fixed point, so 12 points becomes 768; a resolution of 0
            // selects FreeType's default.
            error = YFreeType().FT_Set_Char_Size(Face, static_cast<FT_F26Dot6>(width * 64),
                                                 static_cast<FT_F26Dot6>(height * 64), 0, 0);
        }
        else if (width <= 0 && height <= 0)
        {
            error = YFreeType().FT_Set_Pixel_Sizes(Face, static_cast<FT_UInt>(-width), static_cast<FT_UInt>(-height));
        }
    }
    // When Face is null the error is still set, so the first test ends the condition before Face
    // is dereferenced.
    if (error != 0 || Face->size == nullptr || Face->size->metrics.height <= 0)
        YThrowTranslated("Unable to accept required font size.");
    const FT_Size_Metrics& metrics = Face->size->metrics;
    // Metrics are 26.6 values and the descender is negative, so an ascender of 768 gives Ascent 12
    // and a descender of -256 gives Descent 4.
    Ascent = static_cast<int32_t>(metrics.ascender / 64);
    Descent = static_cast<int32_t>(-(metrics.descender / 64));
    LineHeight = std::max(static_cast<int32_t>(metrics.height / 64), Ascent + Descent);
    // Height and Width are stored only after FreeType accepted them.
    Height = height;
    Width = width;
}

void YFont::SetSyntheticStyle(bool bold, bool italic)
{
    ClearGlyphCache();
    if (Face == nullptr)
        return;
    // FT_Matrix entries are 16.16 fixed point: 0x10000 is 1.0, 0x14000 widens glyphs by 1.25 for
    // bold, and an xy of 0x4000 slants them by 0.25 for italic.
    FT_Matrix matrix = {0x10000, 0, 0, 0x10000};
    if (italic && !IsItalic())
    {
        SetItalic(true);
        if (bold && !IsBold())
        {
            SetBold(true);
            matrix.xx = 0x14000;
        }
        matrix.xy = 0x4000;
    }
    else if (bold && !IsBold())
    {
        SetBold(true);
        matrix.xx = 0x14000;
    }
    else
    {
        return;
    }
    YFreeType().FT_Set_Transform(Face, &matrix, nullptr);
}

void YFont::RenderGlyph(uint32_t code, YGlyph& glyph) const
{
    // A failed load still leaves a valid glyph with no mask and zero advance, so the character is
    // not loaded again.
    glyph.Valid = true;
    glyph.Mask.reset();
    glyph.AdvanceX = 0;
    glyph.AdvanceY = 0;
    glyph.LeftBearing = 0;
    glyph.TopOffset = 0;
    if (Face == nullptr || YFreeType().FT_Load_Char(Face, code, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0)
        return;
    const FT_GlyphSlot slot = Face->glyph;
    glyph.Mask = MakeMask(slot->bitmap);
    // The 26.6 advance plus CharacterSpacing is rounded up: 448 with spacing 0.5 gives 7.5 and an
    // AdvanceX of 8.
    const float advance = static_cast<float>(static_cast<double>(slot->advance.x) / 64.0) + CharacterSpacing;
    glyph.AdvanceX = static_cast<int32_t>(std::ceil(advance));
    glyph.AdvanceY = static_cast<int32_t>(slot->advance.y / 64);
    glyph.LeftBearing = slot->bitmap_left;
    // TopOffset is the mask's distance below the line top, e.g. Ascent 12 and bitmap_top 9 give 3
    // before the shift and spacing terms.
    glyph.TopOffset = Ascent - slot->bitmap_top - VerticalShift + VerticalSpace / 2;
}

const YGlyph* YFont::GetGlyph(uint32_t code) const
{
    // With UpperCase set, 'a' (97) is looked up as 'A' (65).
    if (UpperCase && code >= 'a' && code <= 'z')
        code -= 32;
    if (code < Table.size())
    {
        YGlyph& glyph = Table[code];
        if (!glyph.Valid)
            RenderGlyph(code, glyph);
        return &glyph;
    }
    // Each bucket is kept sorted by code, so lower_bound both finds an entry and gives the
    // insertion point that keeps the order.
    auto& bucket = Map[code % Map.size()];
    auto place = std::lower_bound(bucket.begin(), bucket.end(), code,
                                  [](const auto& entry, uint32_t value) { return entry.first < value; });
    if (place != bucket.end() && place->first == code)
        return place->second.get();
    auto glyph = std::make_unique<YGlyph>();
    RenderGlyph(code, *glyph);
    // Each glyph is allocated on its own, so the pointer returned survives later insertions that
    // move the bucket's entries.
    place = bucket.emplace(place, code, std::move(glyph));
    ++MapCount;
    return place->second.get();
}

int32_t YFont::GetTextWidth(const YString& text) const
{
    int32_t width = 0;
    // Sums every character's advance, control characters included, as if the text were one line.
    for (int i = 0; i < text.GetLength(); ++i)
        width += GetGlyph(CharacterAt(text, i))->AdvanceX;
    return width;
}

YVector2DT<int> YFont::GetTextSize(const YString& text) const
{
    YStringCursor cursor(text, this);
    YTextLineIterator iterator;
    // The box is practically unbounded, so only the text's own line breaks and the iterator's
    // rules split lines.
    iterator.Start(YRectT<int>(0, 0, YTextLineIterator::LargestCoordinate, YTextLineIterator::LargestCoordinate),
                   cursor, 0);
    return YVector2DT<int>(iterator.GetWidestLine(), iterator.GetTotalHeight());
}

int32_t YFont::FindLineBreak(const YString& text, int32_t maxWidth, int32_t* width) const
{
    int32_t measured = 0;
    int32_t breakPosition = 0;
    int32_t breakWidth = 0;
    int i = 0;
    const int length = text.GetLength();
    while (i < length)
    {
        const uint32_t c = CharacterAt(text, i);
        // Space, tab, newline and other control characters mark a break opportunity after
        // themselves, remembering the width measured before them.
        if (c <= 32)
        {
            breakPosition = i + 1;
            breakWidth = measured;
            if (c == 10)
                break;
            // Control characters other than tab take no width but still count as positions.
            if (c < 32 && c != 9)
            {
                ++i;
                continue;
            }
        }
        const int32_t next = measured + GetGlyph(c)->AdvanceX;
        if (next > maxWidth)
            break;
        measured = next;
        ++i;
    }
    // Text cut off mid-line breaks after the last space: with 5-pixel glyphs, "ab cd" and maxWidth
    // 17 returns 3 with width 10; a newline returns the position after it.
    if (i < length && breakPosition > 0)
    {
        if (width != nullptr)
            *width = breakWidth;
        return breakPosition;
    }
    if (width != nullptr)
        *width = measured;
    // Reached when the whole text fits or no break exists, so the fitting prefix is returned even
    // if it splits a word.
    return i;
}

int32_t YFont::GetFittingCharCount(const YString& text, int32_t maxWidth, int32_t* width) const
{
    int32_t measured = 0;
    int i = 0;
    for (; i < text.GetLength(); ++i)
    {
        const uint32_t c = CharacterAt(text, i);
        // The newline ends the count and is not included in it; unlike FindLineBreak, no word
        // boundary is looked for.
        if (c == 10)
            break;
        if (c < 32 && c != 9)
            continue;
        const int32_t next = measured + GetGlyph(c)->AdvanceX;
        if (next > maxWidth)
            break;
        measured = next;
    }
    if (width != nullptr)
        *width = measured;
    return i;
}
