// YFont: a rasterising font. It opens a TrueType or OpenType face through FreeType, renders each
// character once into a YAlphaMask with its metrics and keeps it in its glyph cache, and answers
// the measuring questions of text layout. The owner (a style) loads, sizes and sets the spacing
// options; drawers, the text line iterator and the text kernels read glyphs. Main thread only:
// the glyph cache fills while text is drawn or measured.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/containers/YVector2DT.h"
#include "graphics/fonts/YFontDescriptor.h"
#include "graphics/fonts/YGlyph.h"

class YFont : public YFontDescriptor
{
public:
    YFont();
    ~YFont() override;
    YFont(const YFont&) = delete;
    YFont& operator=(const YFont&) = delete;

    // Loading. Each frees the current face first. A failed load throws YException "Invalid
    // file contents. " followed by "Unknown font file format." or "Invalid font file format.",
    // or "Invalid font family name.", and leaves the font unloaded.

    // Opens the face from a copy of the bytes; name and flags come from the face.
    virtual void LoadFromMemory(const void* data, int32_t size);
    // Opens the regular file descriptor.Path (face 0); name and flags come from the face.
    virtual void LoadFromFile(const YFontDescriptor& descriptor);
    // Loads an installed font by family name and style (see YSystemFonts.h), then fakes the
    // styles that the face lacks (SetSyntheticStyle).
    virtual void LoadSystemFont(const YString& name, bool bold, bool italic, bool allowOtherStyle);
    // Scans the font folders into the system font list (see YSystemFonts.h).
    static void ReScanSystemFonts();
    // Every glyph goes, then the face is closed; the descriptor fields stay.
    virtual void Free();
    virtual void ClearGlyphCache();
    bool IsLoaded() const { return Face != nullptr; }

    // Sizes and styles (both clear the glyph cache).

    // height and width of at least 0: a nominal size in points at 72 dpi (a width of 0 takes the
    // height); a negative value: an exact pixel size of -height (and -width, 0 taking the
    // height). Throws "Unable to accept required font size." when the face refuses the size or
    // a value lies beyond 10000 (or is no number); the previous metrics then stay.
    virtual void SetSize(double height, double width);
    // A missing italic becomes a slant of a quarter of the height, a missing bold a horizontal
    // stretch by a quarter; styles the face has are left alone.
    virtual void SetSyntheticStyle(bool bold, bool italic);

    // Glyphs.

    // The cached glyph of a character (a UTF-16 code unit), rendered on first use; never null.
    // The record stays valid until the cache is cleared.
    virtual const YGlyph* GetGlyph(uint32_t code) const;
    // Fills one record from FreeType's 8-bit anti-aliased rendering (render, forced auto-hint).
    virtual void RenderGlyph(uint32_t code, YGlyph& glyph) const;

    // Measuring (texts read one code unit per character; 8-bit texts one byte).

    // The sum of every character's advance, control characters and line feeds included.
    int32_t GetTextWidth(const YString& text) const;
    // Width of the widest line and the sum of the line heights, lines ending at line feeds only.
    YVector2DT<int> GetTextSize(const YString& text) const;
    // Where the first line of the text wrapped at maxWidth ends: after its last blank, tab,
    // control character or line feed when the text goes on, else the characters that fit.
    // width (may be null) receives that line's width without the break character.
    int32_t FindLineBreak(const YString& text, int32_t maxWidth, int32_t* width) const;
    // How many characters of the first line fit into maxWidth; width receives their width.
    int32_t GetFittingCharCount(const YString& text, int32_t maxWidth, int32_t* width) const;

    // The character at index i of a text: a code unit, or one byte of an 8-bit text.
    static uint32_t CharacterAt(const YString& text, int i)
    {
        const char* literal = text.GetLiteral();
        return literal != nullptr ? static_cast<unsigned char>(literal[i]) : text.GetUnits()[i];
    }

    // Metrics of the current size (0 until a size is set).
    int32_t GetAscent() const { return Ascent; }
    int32_t GetDescent() const { return Descent; }
    int32_t GetLineHeight() const { return LineHeight; }
    double GetHeight() const { return Height; }
    double GetWidth() const { return Width; }
    // The face's FreeType handle, null when nothing is loaded.
    struct FT_FaceRec_* GetFace() const { return Face; }

    // Options set by the owner; all 0 for a new font. Changing CharacterSpacing, VerticalShift or
    // VerticalSpace after glyphs were rendered needs ClearGlyphCache; UpperCase folds the code
    // before the look-up and may change at any time.

    // Pixels added to every glyph's advance before its ceiling is taken.
    float CharacterSpacing = 0;
    // Pixels by which glyphs are drawn higher.
    int32_t VerticalShift = 0;
    // Extra pixels between lines; half of it moves every glyph down.
    int32_t VerticalSpace = 0;
    // Letters a to z are drawn and measured as A to Z.
    bool UpperCase = false;

protected:
    // Set by SetSize (and by fonts that measure without a face).
    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t LineHeight = 0;

private:
    // Opens the face or throws the loading error; the font is unloaded before.
    void OpenFace(const void* data, int32_t size, const char* path);
    void ThrowLoadError(int error);

    struct FT_FaceRec_* Face = nullptr;
    std::vector<uint8_t> MemoryData;
    double Height = 0;
    double Width = 0;

    // Glyphs of the codes 0 to 255 by index; all others in 64 buckets (code mod 64) sorted by
    // code. Filled lazily by GetGlyph, hence mutable.
    mutable std::array<YGlyph, 256> Table;
    mutable std::array<std::vector<std::pair<uint32_t, std::unique_ptr<YGlyph>>>, 64> Map;
    mutable int32_t MapCount = 0;
};
