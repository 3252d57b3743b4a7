/*
 * Helpers of the font and text tests. FontTestEnvironment makes a scratch folder, points the XDG
 * data variables into it, copies the requested system DejaVu files and sets its fonts folder as
 * the only system font folder until destruction. YFixedAdvanceFont fills glyphs lazily with fixed
 * advances. WithoutFamilyName and WithFamilyWord patch raw font bytes. WalkLines and DrawTextInto
 * drive a started YTextLineIterator through the same loop: characters until the line is empty,
 * then a below-box check, then the next line.
 */
#include "tests/graphics/FontTestTools.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "foundation/text/YStringList.h"
#include "graphics/fonts/YSystemFonts.h"

// A fixed system path; the tests need the fonts installed there.
std::string DejaVuPath(const std::string& fileName)
{
    return "/usr/share/fonts/truetype/dejavu/" + fileName;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file; a file that cannot be opened yields an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

FontTestEnvironment::FontTestEnvironment(const std::vector<std::string>& dejaVuFiles) : Folder("yk-fonts")
{
    Folder.MakeFolder("fonts");
    Folder.MakeFolder("data");
    Folder.MakeFolder("machine");
    // The guards are held through unique_ptr so they can be made after the folders exist. They are
    // destroyed after the destructor body runs.
    DataHome = std::make_unique<YScopedEnvironment>("XDG_DATA_HOME", Folder.Native("data"));
    DataDirs = std::make_unique<YScopedEnvironment>("XDG_DATA_DIRS", Folder.Native("machine"));
    for (const std::string& file : dejaVuFiles)
        AddFont(ReadBytes(DejaVuPath(file)), file);
    YStringList folders;
    folders.Add(FontFolder());
    SetSystemFontFolders(&folders);
}

FontTestEnvironment::~FontTestEnvironment()
{
    // Passes nullptr to undo the folder list set in the constructor, before the member guards
    // restore the variables.
    SetSystemFontFolders(nullptr);
}

void FontTestEnvironment::AddFont(const std::vector<uint8_t>& bytes, const std::string& name) const
{
    // Writes into the fonts folder, replacing any file already under that name.
    std::ofstream(FontPath(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

YFixedAdvanceFont::YFixedAdvanceFont(std::map<uint32_t, int32_t> advances) : Advances(std::move(advances))
{
    // Ascent 9 plus descent 3 gives the line height of 12.
    Ascent = 9;
    Descent = 3;
    LineHeight = 12;
}

const YGlyph* YFixedAdvanceFont::GetGlyph(uint32_t code) const
{
    // operator[] inserts an empty glyph on first request, and Valid marks it as filled. Map nodes
    // do not move, so returned pointers stay valid as more glyphs are added; unlisted codes
    // advance 10.
    YGlyph& glyph = Glyphs[code];
    if (!glyph.Valid)
    {
        glyph.Valid = true;
        auto found = Advances.find(code);
        glyph.AdvanceX = found != Advances.end() ? found->second : 10;
    }
    return &glyph;
}

namespace
{

// Big-endian, as font files store integers; at() throws std::out_of_range on truncated data.
uint32_t Read16(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes.at(at)) << 8 | bytes.at(at + 1);
}

uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at)
{
    return Read16(bytes, at) << 16 | Read16(bytes, at + 2);
}

} // namespace

std::vector<uint8_t> WithoutFamilyName(std::vector<uint8_t> font)
{
    // The table count sits at offset 4, and 16-byte directory entries start at 12. Each entry has
    // its tag first and the table's offset at +8.
    const uint32_t tables = Read16(font, 4);
    for (uint32_t i = 0; i < tables; ++i)
    {
        const size_t entry = 12 + 16 * i;
        if (std::string(font.begin() + static_cast<long>(entry), font.begin() + static_cast<long>(entry) + 4) != "name")
            continue;
        const size_t table = Read32(font, entry + 8);
        const uint32_t count = Read16(font, table + 2);
        for (uint32_t r = 0; r < count; ++r)
        {
            // Name records start 6 bytes into the name table and are 12 bytes each, with the name
            // ID at +6. The family IDs are rewritten to 0x0100 (256), so none of 1, 16 or 21
            // remains.
            const size_t record = table + 6 + 12 * r;
            const uint32_t nameId = Read16(font, record + 6);
            if (nameId == 1 || nameId == 16 || nameId == 21)
            {
                font[record + 6] = 0x01;
                font[record + 7] = 0x00;
            }
        }
    }
    return font;
}

std::vector<uint8_t> WithFamilyWord(std::vector<uint8_t> font, const std::string& word)
{
    // Each search resumes after the bytes just written, so a replacement is never matched again.
    // From and to have the same length, so the font's size is unchanged.
    auto replace = [&font](const std::vector<uint8_t>& from, const std::vector<uint8_t>& to)
    {
        auto at = font.begin();
        while ((at = std::search(at, font.end(), from.begin(), from.end())) != font.end())
            at = std::copy(to.begin(), to.end(), at);
    };
    const std::string original = "DejaVu";
    std::vector<uint8_t> narrowFrom(original.begin(), original.end());
    std::vector<uint8_t> narrowTo(word.begin(), word.end());
    std::vector<uint8_t> wideFrom;
    std::vector<uint8_t> wideTo;
    for (size_t i = 0; i < original.size(); ++i)
    {
        // UTF-16BE puts a zero high byte before each ASCII letter; word.at throws when the word
        // has fewer than six bytes.
        wideFrom.insert(wideFrom.end(), {0, static_cast<uint8_t>(original[i])});
        wideTo.insert(wideTo.end(), {0, static_cast<uint8_t>(word.at(i))});
    }
    // The wide pattern has interleaved zeros that the narrow search never matches, so the two
    // passes touch different bytes.
    replace(narrowFrom, narrowTo);
    replace(wideFrom, wideTo);
    return font;
}

// A character is recorded at the pen before the pen moves. Control codes below 32 other than tab
// are skipped without a place or an advance, and codes up to 32 also take a share of the
// justification.
std::vector<PlacedCharacter> WalkLines(YTextLineIterator& iterator)
{
    std::vector<PlacedCharacter> placed;
    while (iterator.CurrentLine < iterator.GetLineCount())
    {
        while (iterator.HasCharacters())
        {
            const uint32_t code = iterator.NextCharacter();
            if (code < 32 && code != 9)
                continue;
            const YGlyph* glyph = iterator.Cursor->Font->GetGlyph(code);
            placed.push_back({code, iterator.X, iterator.Y, iterator.CurrentLine});
            iterator.X += glyph->AdvanceX + iterator.ExtraPerCharacter;
            if (code <= 32)
                iterator.X += iterator.TakeJustificationShare();
            iterator.Y += glyph->AdvanceY;
        }
        // The box check comes before NextLine; the caller counts CurrentLine itself.
        if (iterator.IsBelowBox())
            break;
        iterator.NextLine();
        ++iterator.CurrentLine;
    }
    return placed;
}

void DrawTextInto(YBitmap& bitmap, const YFont& font, const YRectT<int>& box, const YString& text, uint8_t flags,
                  YColor color)
{
    YStringCursor cursor(text, &font);
    YTextLineIterator iterator;
    iterator.Start(box, cursor, flags);
    // The first line's ascent is taken once at Start and used for every line's glyph top.
    const int lineAscent = iterator.LineAscent;
    while (iterator.CurrentLine < iterator.GetLineCount())
    {
        while (iterator.HasCharacters())
        {
            const uint32_t code = iterator.NextCharacter();
            if (code < 32 && code != 9)
                continue;
            const YGlyph* glyph = font.GetGlyph(code);
            if (glyph->Mask)
            {
                const int left = iterator.X + glyph->LeftBearing;
                // Top is pen Y plus that ascent minus the font's ascent plus the glyph's offset;
                // pixels outside the bitmap are skipped.
                const int top = iterator.Y + lineAscent - font.GetAscent() + glyph->TopOffset;
                for (int y = 0; y < glyph->Mask->GetHeight(); ++y)
                {
                    for (int x = 0; x < glyph->Mask->GetWidth(); ++x)
                    {
                        const int px = left + x;
                        const int py = top + y;
                        if (px < 0 || py < 0 || px >= bitmap.GetWidth() || py >= bitmap.GetHeight())
                            continue;
                        // (A + 1) × coverage >> 8 scales coverage by alpha without division: A 255
                        // and coverage 128 give 128. Only R, G and B are blended, and the pixel's
                        // own alpha is left as it was.
                        const int a = ((color.A + 1) * glyph->Mask->GetRow(y)[x]) >> 8;
                        YColor& pixel = bitmap.GetRow(py)[px];
                        pixel.R = static_cast<uint8_t>((color.R * a + pixel.R * (255 - a)) / 255);
                        pixel.G = static_cast<uint8_t>((color.G * a + pixel.G * (255 - a)) / 255);
                        pixel.B = static_cast<uint8_t>((color.B * a + pixel.B * (255 - a)) / 255);
                    }
                }
            }
            iterator.X += glyph->AdvanceX + iterator.ExtraPerCharacter;
            if (code <= 32)
                iterator.X += iterator.TakeJustificationShare();
            iterator.Y += glyph->AdvanceY;
        }
        if (iterator.IsBelowBox())
            break;
        iterator.NextLine();
        ++iterator.CurrentLine;
    }
}
