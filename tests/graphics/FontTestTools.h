// Helpers of the font and text tests: the DejaVu files of the system's font packages, a scratch
// set-up whose font scan and cache file see only the DejaVu files copied into it, and a font with
// fixed advances for layout tables.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/fonts/YFont.h"
#include "graphics/fonts/YTextLineIterator.h"
#include "tests/foundation/files/YTestFolder.h"

// The full path of a DejaVu file ("DejaVuSans.ttf") of the Debian font packages.
std::string DejaVuPath(const std::string& fileName);
// The bytes of a file.
std::vector<uint8_t> ReadBytes(const std::string& path);

// A scratch folder with "fonts" (the only scanned folder), "data" ($XDG_DATA_HOME) and
// "machine" ($XDG_DATA_DIRS) inside; undone at destruction.
class FontTestEnvironment
{
public:
    explicit FontTestEnvironment(const std::vector<std::string>& dejaVuFiles);
    ~FontTestEnvironment();

    // Copies a file into the fonts folder under the name.
    void AddFont(const std::vector<uint8_t>& bytes, const std::string& name) const;
    std::string FontPath(const std::string& name) const { return Folder.Native("fonts/" + name); }
    YString FontFolder() const { return Folder.Path("fonts"); }
    std::string CachePath() const { return Folder.Native("data/Quorvane/SystemFonts.cache"); }
    const YTestFolder& GetFolder() const { return Folder; }

private:
    YTestFolder Folder;
    std::unique_ptr<YScopedEnvironment> DataHome;
    std::unique_ptr<YScopedEnvironment> DataDirs;
};

// A font without a face whose glyphs have given advances (10 pixels unless listed) and whose
// lines are 12 pixels high with an ascent of 9.
class YFixedAdvanceFont : public YFont
{
public:
    explicit YFixedAdvanceFont(std::map<uint32_t, int32_t> advances = {});
    const YGlyph* GetGlyph(uint32_t code) const override;

private:
    std::map<uint32_t, int32_t> Advances;
    mutable std::map<uint32_t, YGlyph> Glyphs;
};

// The font bytes with every family name record (name IDs 1, 16 and 21) renamed away, so that
// FreeType finds no family name.
std::vector<uint8_t> WithoutFamilyName(std::vector<uint8_t> font);
// The font bytes with the text "DejaVu" (8-bit and UTF-16BE) replaced by another of six letters.
std::vector<uint8_t> WithFamilyWord(std::vector<uint8_t> font, const std::string& word);

// One character as the drawing protocol of YTextLineIterator places it: the pen position and
// the index of the line.
struct PlacedCharacter
{
    uint32_t Code;
    int X;
    int Y;
    int Line;
    bool operator==(const PlacedCharacter& other) const = default;
};

// Walks a started iterator through the drawing protocol and lists where each drawn character goes.
std::vector<PlacedCharacter> WalkLines(YTextLineIterator& iterator);

// Draws the text laid out in the box into the bitmap through the drawing protocol, each glyph's
// coverage blended over the pixels in the colour (a stand-in for the text kernels).
void DrawTextInto(YBitmap& bitmap, const YFont& font, const YRectT<int>& box, const YString& text, uint8_t flags,
                  YColor color);
