/*
 * Loads DejaVu faces into YFont from files or memory, sets sizes, and compares each rendered
 * glyph's mask, bearing, top offset and advance with what FreeType itself produces for the same
 * face, size and transform. DirectFace opens a second face on the same file through the engine's
 * FreeType library. RenderDirectly renders a character on that face, so the two results can be
 * compared byte for byte. Other tests cover face naming, metrics, refused sizes, and the messages
 * and state left by failed loads. They also cover the glyph cache and upper-case folding, spacing
 * and synthetic styles, and line breaking with a fixed-advance test font.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <sys/stat.h>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "foundation/core/YException.h"
#include "graphics/fonts/YFont.h"
#include "graphics/fonts/YFontEngine.h"
#include "tests/graphics/FontTestTools.h"

namespace
{

// Only Path is set; every other descriptor field keeps its default.
YFontDescriptor FileDescriptor(const std::string& path)
{
    YFontDescriptor descriptor;
    descriptor.Path.SetUTF8(path.c_str());
    return descriptor;
}

// A face opened directly through FreeType, closed at the end of the scope.
class DirectFace
{
public:
    explicit DirectFace(const std::string& path)
    {
        // A failure to open is recorded by EXPECT_EQ and does not stop the test.
        EXPECT_EQ(FT_New_Face(YFontEngine::GetLibrary(), path.c_str(), 0, &Face), 0);
    }
    // Closes the face in the same FreeType library that YFontEngine provides to YFont.
    ~DirectFace() { FT_Done_Face(Face); }
    FT_Face operator->() const { return Face; }
    FT_Face Get() const { return Face; }

private:
    FT_Face Face = nullptr;
};

// The glyph's mask bytes, row by row, or nothing for a glyph without a mask.
std::vector<uint8_t> MaskBytes(const YGlyph& glyph)
{
    // For example the space glyph, which has no ink.
    if (!glyph.Mask)
        return {};
    const uint8_t* data = glyph.Mask->GetData();
    // Copies width × height bytes from the start of the data, so the mask rows are read as packed
    // with no padding between them.
    return std::vector<uint8_t>(data, data + glyph.Mask->GetWidth() * glyph.Mask->GetHeight());
}

// FreeType's own rendering of the loaded outline: load with forced auto-hinting, then
// FT_Render_Glyph in the normal (8-bit anti-aliased) mode.
std::vector<uint8_t> RenderDirectly(FT_Face face, uint32_t code, int& left, int& top, int& width, int& rows)
{
    // YFont must produce the same bytes, so this load flag and the normal render mode are the
    // reference it has to match.
    EXPECT_EQ(FT_Load_Char(face, code, FT_LOAD_FORCE_AUTOHINT), 0);
    EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    left = face->glyph->bitmap_left;
    top = face->glyph->bitmap_top;
    width = static_cast<int>(bitmap.width);
    rows = static_cast<int>(bitmap.rows);
    std::vector<uint8_t> bytes;
    for (int y = 0; y < rows; ++y)
        bytes.insert(bytes.end(), bitmap.buffer + y * bitmap.pitch, bitmap.buffer + y * bitmap.pitch + width);
    return bytes;
}

// A positive Height is a character size handed to FT_Set_Char_Size, and a negative one is a pixel
// height. A Width of 0 lets FreeType use the height for the width.
struct GlyphCase
{
    const char* File;
    double Height;
    double Width;
    bool SyntheticBold;
    bool SyntheticItalic;
};

class YFontGlyphTest : public ::testing::TestWithParam<GlyphCase>
{
};

TEST_P(YFontGlyphTest, MasksEqualFreeTypesOwnRenderingByteForByte)
{
    const GlyphCase& c = GetParam();
    const std::string path = DejaVuPath(c.File);
    YFont font;
    font.LoadFromFile(FileDescriptor(path));
    font.SetSize(c.Height, c.Width);
    font.SetSyntheticStyle(c.SyntheticBold, c.SyntheticItalic);

    DirectFace face(path);
    // Sizes are converted to 26.6 fixed point with default resolution. A negative height such as
    // -16 becomes a 16-pixel size instead.
    if (c.Height >= 0)
        ASSERT_EQ(FT_Set_Char_Size(face.Get(), static_cast<FT_F26Dot6>(c.Width * 64),
                                   static_cast<FT_F26Dot6>(c.Height * 64), 0, 0),
                  0);
    else
        ASSERT_EQ(FT_Set_Pixel_Sizes(face.Get(), 0, static_cast<FT_UInt>(-c.Height)), 0);
    // FT_Matrix holds 16.16 fixed-point values, so synthetic bold widens by 1.25 and synthetic
    // italic shears by 0.25. YFont's synthetic styles must give the same pixels.
    FT_Matrix matrix = {c.SyntheticBold ? 0x14000 : 0x10000, c.SyntheticItalic ? 0x4000 : 0, 0, 0x10000};
    FT_Set_Transform(face.Get(), &matrix, nullptr);

    // Covers ascenders, descenders, punctuation, digits, an accented letter, the euro sign, omega,
    // and a space that must render empty.
    const uint32_t codes[] = {'A', 'g', 'W', 'j', '@', '0', ',', 0xE9, 0x20AC, 0x03A9, ' '};
    for (uint32_t code : codes)
    {
        int left = 0, top = 0, width = 0, rows = 0;
        const std::vector<uint8_t> expected = RenderDirectly(face.Get(), code, left, top, width, rows);
        const YGlyph* glyph = font.GetGlyph(code);
        SCOPED_TRACE(code);
        ASSERT_TRUE(glyph->Valid);
        // Only the space may render as an empty bitmap.
        EXPECT_EQ(expected.empty(), code == ' ');
        EXPECT_EQ(MaskBytes(*glyph), expected);
        if (glyph->Mask)
        {
            EXPECT_EQ(glyph->Mask->GetWidth(), width);
            EXPECT_EQ(glyph->Mask->GetHeight(), rows);
            // Every glyph that has a mask must also carry its run list.
            ASSERT_NE(glyph->Mask->GetRunList(), nullptr);
        }
        EXPECT_EQ(glyph->LeftBearing, left);
        // YFont measures the top offset down from its ascent, so it equals ascent minus FreeType's
        // bitmap_top.
        EXPECT_EQ(glyph->TopOffset, font.GetAscent() - top);
        // The advance is in 26.6 units, rounded up to whole pixels; for example 461 / 64 = 7.2
        // becomes 8.
        EXPECT_EQ(glyph->AdvanceX, static_cast<int32_t>(std::ceil(face->glyph->advance.x / 64.0)));
        EXPECT_EQ(glyph->AdvanceY, 0);
    }
}

// Covers point and pixel sizes, a fractional size, a separate width on the monospaced face, both
// synthetic styles together, and bold alone.
INSTANTIATE_TEST_SUITE_P(DejaVu, YFontGlyphTest,
                         ::testing::Values(GlyphCase{"DejaVuSans.ttf", 12, 0, false, false},
                                           GlyphCase{"DejaVuSans.ttf", -16, 0, false, false},
                                           GlyphCase{"DejaVuSans-Bold.ttf", 9.5, 0, false, false},
                                           GlyphCase{"DejaVuSansMono.ttf", 20, 14, false, false},
                                           GlyphCase{"DejaVuSans.ttf", 14, 0, true, true},
                                           GlyphCase{"DejaVuSerif.ttf", 11, 0, true, false}));

TEST(YFontTest, LoadsNameAndStyleFromTheFace)
{
    YFont font;
    font.LoadFromFile(FileDescriptor(DejaVuPath("DejaVuSans-Bold.ttf")));
    EXPECT_TRUE(font.IsLoaded());
    // Name holds the family, and bold comes from the face's own style.
    EXPECT_EQ(font.Name, YString("DejaVu Sans"));
    EXPECT_TRUE(font.IsBold());
    EXPECT_FALSE(font.IsItalic());
    EXPECT_EQ(font.Path.ToStdString(), DejaVuPath("DejaVuSans-Bold.ttf"));
}

// The expected names keep only the style words that the flags do not express. Bold is dropped
// under StyleBold, but Condensed and ExtraLight stay. Bold stays when the flags lack it, Book is
// dropped even without flags, and an empty style gives the family alone.
TEST(YFontTest, FaceNamesKeepOnlyStyleWordsTheFlagsDoNotSay)
{
    struct Case
    {
        const char* Family;
        const char* Style;
        uint8_t Flags;
        const char* Name;
    } cases[] = {
        {"DejaVu Sans", "Book", 0, "DejaVu Sans"},
        {"DejaVu Sans", "Bold", YFontDescriptor::StyleBold, "DejaVu Sans"},
        {"DejaVu Sans", "Bold Oblique", YFontDescriptor::StyleBold | YFontDescriptor::StyleItalic, "DejaVu Sans"},
        {"DejaVu Serif", "Bold Italic", YFontDescriptor::StyleBold | YFontDescriptor::StyleItalic, "DejaVu Serif"},
        {"DejaVu Sans", "Condensed Bold", YFontDescriptor::StyleBold, "DejaVu Sans Condensed"},
        {"DejaVu Sans", "ExtraLight", 0, "DejaVu Sans ExtraLight"},
        {"Odd", "Bold", 0, "Odd Bold"},
        {"Plain", "", 0, "Plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeFontFaceName(c.Family, c.Style, c.Flags), YString(c.Name)) << c.Family << " " << c.Style;
}

TEST(YFontTest, SizeSetsTheMetrics)
{
    YFont font;
    font.LoadFromFile(FileDescriptor(DejaVuPath("DejaVuSans.ttf")));
    // Covers both point and pixel heights; GetHeight must return the value as passed, sign
    // included.
    for (double height : {12.0, -12.0, 7.0, 30.0})
    {
        font.SetSize(height, 0);
        EXPECT_GT(font.GetAscent(), 0);
        EXPECT_GE(font.GetDescent(), 0);
        EXPECT_LE(font.GetAscent() + font.GetDescent(), font.GetLineHeight());
        EXPECT_EQ(font.GetHeight(), height);
    }
    DirectFace face(DejaVuPath("DejaVuSans.ttf"));
    // A 12-pixel reference face, so the -12 size must give the same ascender and descender in
    // whole pixels. FreeType's descender is negative, while YFont reports it as positive.
    FT_Set_Pixel_Sizes(face.Get(), 0, 12);
    font.SetSize(-12, 0);
    EXPECT_EQ(font.GetAscent(), face->size->metrics.ascender / 64);
    EXPECT_EQ(font.GetDescent(), -(face->size->metrics.descender / 64));
}

TEST(YFontTest, RefusedSizesThrowAndKeepTheMetrics)
{
    YFont font;
    font.LoadFromFile(FileDescriptor(DejaVuPath("DejaVuSans.ttf")));
    font.SetSize(12, 0);
    const int32_t lineHeight = font.GetLineHeight();
    // Refused sizes are widths of the opposite sign to the height, huge magnitudes, and NaN in
    // either place.
    const double refused[][2] = {{12, -5}, {-12, 5}, {1e300, 0}, {-1e300, 0}, {std::nan(""), 0}, {12, std::nan("")}};
    for (const auto& size : refused)
    {
        try
        {
            font.SetSize(size[0], size[1]);
            ADD_FAILURE() << size[0] << " x " << size[1];
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.GetMessage(), YString("Unable to accept required font size."));
        }
        // Each refusal leaves the metrics from the 12-point size unchanged.
        EXPECT_EQ(font.GetLineHeight(), lineHeight);
    }
    YFont unloaded;
    // A font that has not been loaded refuses any size.
    EXPECT_THROW(unloaded.SetSize(12, 0), YException);
}

TEST(YFontTest, GlyphCacheKeepsRecordsAndFoldsUpperCase)
{
    YFont font;
    font.LoadFromFile(FileDescriptor(DejaVuPath("DejaVuSans.ttf")));
    font.SetSize(12, 0);
    const YGlyph* a = font.GetGlyph('a');
    // A second lookup returns the same record pointer, so the cache keeps records rather than
    // rebuilding them; 'A' has its own record.
    EXPECT_EQ(font.GetGlyph('a'), a);
    EXPECT_NE(font.GetGlyph('A'), a);
    const YGlyph* omega = font.GetGlyph(0x03A9);
    const YGlyph* euro = font.GetGlyph(0x20AC);
    EXPECT_EQ(font.GetGlyph(0x03A9), omega);
    EXPECT_EQ(font.GetGlyph(0x20AC), euro);
    EXPECT_NE(omega->Mask, nullptr);
    const YGlyph* space = font.GetGlyph(' ');
    EXPECT_GT(space->AdvanceX, 0);
    EXPECT_EQ(space->Mask, nullptr);

    // With UpperCase set, lower-case letters are served by the upper-case letter's record.
    font.UpperCase = true;
    EXPECT_EQ(font.GetGlyph('a'), font.GetGlyph('A'));
    EXPECT_EQ(font.GetGlyph('z'), font.GetGlyph('Z'));
}

TEST(YFontTest, CharacterSpacingEntersTheAdvanceBeforeTheCeiling)
{
    YFont font;
    font.LoadFromFile(FileDescriptor(DejaVuPath("DejaVuSansMono.ttf")));
    font.SetSize(-12, 0);
    DirectFace face(DejaVuPath("DejaVuSansMono.ttf"));
    FT_Set_Pixel_Sizes(face.Get(), 0, 12);
    // The reference advance of 'm' in fractional pixels.
    FT_Load_Char(face.Get(), 'm', FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT);
    const double advance = face->glyph->advance.x / 64.0;
    EXPECT_EQ(font.GetGlyph('m')->AdvanceX, static_cast<int>(std::ceil(advance)));
    // Spacing joins the float advance before rounding up: 7.2 gives ceil(7.7) = 8, while 7.6 gives
    // ceil(8.1) = 9. Clearing the cache is needed because cached glyphs keep their old advance.
    font.CharacterSpacing = 0.5f;
    font.ClearGlyphCache();
    EXPECT_EQ(font.GetGlyph('m')->AdvanceX, static_cast<int>(std::ceil(static_cast<float>(advance) + 0.5f)));
    font.VerticalShift = 2;
    font.VerticalSpace = 4;
    // 'x' is first loaded after both settings, so plain already reflects them, and the rebuild
    // after ClearGlyphCache must give the same offset.
    const int32_t plain = font.GetGlyph('x')->TopOffset;
    font.ClearGlyphCache();
    EXPECT_EQ(font.GetGlyph('x')->TopOffset, plain - 2 + 2);
}

TEST(YFontTest, SyntheticStylesOnlyAddWhatTheFaceLacks)
{
    YFont font;
    font.LoadFromFile(FileDescriptor(DejaVuPath("DejaVuSans.ttf")));
    // The regular face has neither style, so both synthetic flags are reported.
    font.SetSyntheticStyle(true, true);
    EXPECT_TRUE(font.IsBold());
    EXPECT_TRUE(font.IsItalic());

    YFont bold;
    bold.LoadFromFile(FileDescriptor(DejaVuPath("DejaVuSans-Bold.ttf")));
    bold.SetSize(-20, 0);
    const std::vector<uint8_t> before = MaskBytes(*bold.GetGlyph('H'));
    // The face is already bold, so synthetic bold leaves the mask unchanged.
    bold.SetSyntheticStyle(true, false);
    EXPECT_EQ(MaskBytes(*bold.GetGlyph('H')), before);
    // The face lacks italic, so the shear is applied and the mask changes.
    bold.SetSyntheticStyle(false, true);
    EXPECT_TRUE(bold.IsItalic());
    EXPECT_NE(MaskBytes(*bold.GetGlyph('H')), before);
}

TEST(YFontTest, MeasuringFollowsTheBreakRules)
{
    // These assertions treat each printable character as 10 pixels wide and each line as 12 high.
    YFixedAdvanceFont font;
    int32_t width = -1;
    // "hello world" at the width of "hello wor": the line ends after the blank.
    EXPECT_EQ(font.FindLineBreak("hello world", 90, &width), 6);
    // The break count 6 includes the blank, but the width of 50 leaves it out.
    EXPECT_EQ(width, 50);
    // A line feed ends the line; the count includes the feed, the width does not.
    EXPECT_EQ(font.FindLineBreak("abc\ndef", 1000, &width), 4);
    EXPECT_EQ(width, 30);
    // Unlike FindLineBreak, the fitting count stops before the feed.
    EXPECT_EQ(font.GetFittingCharCount("abc\ndef", 1000, &width), 3);
    EXPECT_EQ(width, 30);
    // When nothing fits, both the count and the width are 0.
    EXPECT_EQ(font.FindLineBreak("abc", 5, &width), 0);
    EXPECT_EQ(width, 0);
    // Text without a blank breaks after the last character that fits.
    EXPECT_EQ(font.FindLineBreak("abcdef", 35, &width), 3);
    EXPECT_EQ(width, 30);
    // A null width pointer is accepted.
    EXPECT_EQ(font.FindLineBreak("abc", 1000, nullptr), 3);
    // The control character takes no width, so "ab", \x01 and "c" fit in 35 for four characters
    // and 30 pixels.
    EXPECT_EQ(font.GetFittingCharCount("ab\x01"
                                       "cd",
                                       35, &width),
              4);
    EXPECT_EQ(width, 30);
    // Line feeds and control characters count in the plain width, not in the text size.
    EXPECT_EQ(font.GetTextWidth("ab\ncd"), 50);
    // Two lines of two characters each: 20 wide and two line heights tall.
    EXPECT_EQ(font.GetTextSize("ab\ncd"), YVector2DT<int>(20, 24));
    // Empty text measures 0 high, not one line height.
    EXPECT_EQ(font.GetTextSize(""), YVector2DT<int>(0, 0));
}

TEST(YFontTest, LoadingANonFontThrowsTheFormatMessage)
{
    YTestFolder folder("yk-fontfile");
    // A text file with a font extension must be rejected as an unknown format.
    folder.WriteFile("notes.ttf", "This is a text file and no font.\n");
    YFont font;
    try
    {
        font.LoadFromFile(FileDescriptor(folder.Native("notes.ttf")));
        FAIL();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), YString("Invalid file contents. Unknown font file format."));
    }
    EXPECT_FALSE(font.IsLoaded());
    // A missing file and a folder give the other format message.
    for (const std::string& path : {folder.Native("missing.ttf"), folder.GetPath()})
    {
        try
        {
            font.LoadFromFile(FileDescriptor(path));
            FAIL();
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.GetMessage(), YString("Invalid file contents. Invalid font file format."));
        }
    }
    // Null memory with zero length throws.
    EXPECT_THROW(font.LoadFromMemory(nullptr, 0), YException);
}

TEST(YFontTest, APipeIsRefusedWithoutBlocking)
{
    YTestFolder folder("yk-fontfile");
    // Opening a FIFO for reading waits for a writer, so the test only finishes if LoadFromFile
    // refuses the pipe.
    ASSERT_EQ(::mkfifo(folder.Native("pipe.ttf").c_str(), 0600), 0);
    YFont font;
    EXPECT_THROW(font.LoadFromFile(FileDescriptor(folder.Native("pipe.ttf"))), YException);
}

TEST(YFontTest, AFaceWithoutFamilyNameIsClosedAndTheFontStaysUnloaded)
{
    const std::vector<uint8_t> nameless = WithoutFamilyName(ReadBytes(DejaVuPath("DejaVuSans.ttf")));
    YFont font;
    // A working font is loaded and sized first, so the failed load has to discard it.
    font.LoadFromFile(FileDescriptor(DejaVuPath("DejaVuSansMono.ttf")));
    font.SetSize(12, 0);
    try
    {
        font.LoadFromMemory(nameless.data(), static_cast<int32_t>(nameless.size()));
        FAIL();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), YString("Invalid font family name."));
    }
    EXPECT_FALSE(font.IsLoaded());
    // After the failure GetGlyph still returns a record, with no advance and no mask.
    EXPECT_EQ(font.GetGlyph('A')->AdvanceX, 0);
    EXPECT_EQ(font.GetGlyph('A')->Mask, nullptr);
    // The font loads again afterwards.
    font.LoadFromFile(FileDescriptor(DejaVuPath("DejaVuSans.ttf")));
    EXPECT_TRUE(font.IsLoaded());
}

TEST(YFontTest, MemoryFontsKeepTheirOwnCopy)
{
    std::vector<uint8_t> bytes = ReadBytes(DejaVuPath("DejaVuSans.ttf"));
    YFont font;
    font.LoadFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
    // The caller's buffer is wiped and freed before any glyph is rendered, so the rendering below
    // works only from YFont's own copy.
    std::fill(bytes.begin(), bytes.end(), 0);
    bytes.clear();
    bytes.shrink_to_fit();
    font.SetSize(12, 0);
    EXPECT_NE(font.GetGlyph('Q')->Mask, nullptr);
    EXPECT_EQ(font.Name, YString("DejaVu Sans"));
    // A font loaded from memory has no path.
    EXPECT_TRUE(font.Path.IsEmpty());
}

} // namespace
