// The PNG reader and writer on pictures made with libpng directly, and the JPEG reader's errors.
#include <gtest/gtest.h>

#include <png.h>

#include <zlib.h>

#include <algorithm>

#include "PictureTestTools.h"
#include "foundation/core/YException.h"
#include "streams/memory/YMemoryStream.h"

namespace
{

// The defaults describe a 2 x 2 RGBA picture with 8 bits per channel, so a test only needs to fill
// rows.
struct PngPicture
{
    int width = 2;
    int height = 2;
    int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    std::vector<png_color> palette;
    std::vector<png_byte> transparency;
    Bytes rows; // packed rows as libpng takes them
};

// libpng calls this write callback with each piece of encoded output, and the io pointer is the
// Bytes passed to png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, size_t count)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Encodes the picture with libpng; the test's own pictures never fail.
Bytes EncodePng(const PngPicture& p)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, p.width, p.height, p.bitDepth, p.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!p.palette.empty())
        png_set_PLTE(png, info, p.palette.data(), static_cast<int>(p.palette.size()));
    if (!p.transparency.empty())
        png_set_tRNS(png, info, p.transparency.data(), static_cast<int>(p.transparency.size()), nullptr);
    png_write_info(png, info);
    // The row length comes from the total size, so rows must hold height rows of equal length.
    const size_t stride = p.rows.size() / p.height;
    for (int y = 0; y < p.height; ++y)
        png_write_row(png, p.rows.data() + y * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

YBitmap LoadPng(const Bytes& bytes)
{
    YBitmap bitmap;
    LoadPicture(bitmap, PictureFormat::PNG, bytes);
    return bitmap;
}

// Looks for the four letters of the chunk type anywhere in the encoded bytes.
bool HasChunk(const Bytes& png, const char* type)
{
    return std::search(png.begin(), png.end(), type, type + 4) != png.end();
}

TEST(YBitmapPNGTest, RGBAPixelsLoadInFileOrder)
{
    PngPicture p;
    // Four bytes per pixel in R, G, B, A order, rows top to bottom.
    p.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const YBitmap b = LoadPng(EncodePng(p));
    EXPECT_FALSE(b.IsPaletteMode());
    EXPECT_EQ(b.GetPixel(0, 0), YColor(1, 2, 3, 4));
    EXPECT_EQ(b.GetPixel(1, 0), YColor(5, 6, 7, 8));
    EXPECT_EQ(b.GetPixel(0, 1), YColor(9, 10, 11, 12));
    EXPECT_EQ(b.GetPixel(1, 1), YColor(13, 14, 15, 16));
}

TEST(YBitmapPNGTest, RGBLoadsOpaque)
{
    PngPicture p;
    p.colorType = PNG_COLOR_TYPE_RGB;
    p.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const YBitmap b = LoadPng(EncodePng(p));
    // Without an alpha channel, every pixel loads with alpha 255.
    EXPECT_EQ(b.GetPixel(1, 1), YColor(10, 11, 12, 255));
}

TEST(YBitmapPNGTest, OneBitGreyLoadsAsAPaletteImage)
{
    PngPicture p;
    p.colorType = PNG_COLOR_TYPE_GRAY;
    p.bitDepth = 1;
    // 0x80 sets only the first bit, so pixel 0 is white and pixel 1 is black; 0x40 sets the second
    // bit, so the second row is reversed.
    p.rows = {0x80, 0x40}; // row 0: white, black; row 1: black, white
    const YBitmap b = LoadPng(EncodePng(p));
    ASSERT_TRUE(b.IsPaletteMode());
    EXPECT_EQ(b.GetPixel(0, 0), YColor(255, 255, 255, 255));
    EXPECT_EQ(b.GetPixel(1, 0), YColor(0, 0, 0, 255));
    EXPECT_EQ(b.GetPixel(1, 1), YColor(255, 255, 255, 255));
}

TEST(YBitmapPNGTest, PaletteTransparencyCoversItsEntriesOnly)
{
    PngPicture p;
    p.colorType = PNG_COLOR_TYPE_PALETTE;
    p.palette = {{10, 11, 12}, {20, 21, 22}, {30, 31, 32}, {40, 41, 42}};
    // The tRNS chunk has three values, so only entries 0 to 2 get them; entry 3 stays opaque.
    p.transparency = {0, 100, 200};
    p.rows = {0, 1, 2, 3};
    const YBitmap b = LoadPng(EncodePng(p));
    ASSERT_TRUE(b.IsPaletteMode());
    EXPECT_EQ(b.GetPalette()[0], YColor(10, 11, 12, 0));
    EXPECT_EQ(b.GetPalette()[2], YColor(30, 31, 32, 200));
    EXPECT_EQ(b.GetPalette()[3], YColor(40, 41, 42, 255));
    // Entries past the four that PLTE defines load as opaque white.
    EXPECT_EQ(b.GetPalette()[4], YColor(255, 255, 255, 255));
    EXPECT_EQ(b.GetPixel(1, 0), YColor(20, 21, 22, 100));
}

TEST(YBitmapPNGTest, GreyTransparencyBecomesAlpha)
{
    PngPicture p;
    p.colorType = PNG_COLOR_TYPE_GRAY;
    p.rows = {0, 100, 200, 100};
    Bytes png = EncodePng(p);
    // Re-encode with a tRNS chunk that makes grey 100 transparent.
    png_structp s = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(s);
    Bytes out;
    png_set_write_fn(s, &out, AppendBytes, nullptr);
    png_set_IHDR(s, info, 2, 2, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // For grey images, tRNS names one grey level instead of a table, so only pixels with the value
    // 100 get alpha 0.
    png_color_16 grey = {};
    grey.gray = 100;
    png_set_tRNS(s, info, nullptr, 0, &grey);
    png_write_info(s, info);
    png_write_row(s, p.rows.data());
    png_write_row(s, p.rows.data() + 2);
    png_write_end(s, info);
    png_destroy_write_struct(&s, &info);
    const YBitmap b = LoadPng(out);
    EXPECT_FALSE(b.IsPaletteMode());
    EXPECT_EQ(b.GetPixel(0, 0), YColor(0, 0, 0, 255));
    EXPECT_EQ(b.GetPixel(1, 0), YColor(100, 100, 100, 0));
    EXPECT_EQ(b.GetPixel(0, 1), YColor(200, 200, 200, 255));
}

TEST(YBitmapPNGTest, WriterChunksFollowTheImageKind)
{
    std::vector<YColor> palette(256, YColor(1, 2, 3, 255));
    YBitmap opaque;
    opaque.SetSizePalette(YVector2DT<int>(3, 1), palette.data());
    std::fill(opaque.GetIndices(), opaque.GetIndices() + 3, 0);
    const Bytes opaquePng = WritePNGBytes(opaque);
    EXPECT_TRUE(HasChunk(opaquePng, "PLTE"));
    EXPECT_FALSE(HasChunk(opaquePng, "tRNS"));
    // Byte 25 is the colour type in the IHDR chunk: 8 bytes of signature, 8 of chunk length and
    // type, then width, height, bit depth and colour type.
    EXPECT_EQ(opaquePng[25], PNG_COLOR_TYPE_PALETTE);

    // One palette entry with alpha below 255 is enough to make the writer add a tRNS chunk, and
    // its alpha survives a round trip.
    palette[7].A = 9;
    YBitmap translucent;
    translucent.SetSizePalette(YVector2DT<int>(3, 1), palette.data());
    std::fill(translucent.GetIndices(), translucent.GetIndices() + 3, 7);
    const Bytes translucentPng = WritePNGBytes(translucent);
    EXPECT_TRUE(HasChunk(translucentPng, "tRNS"));
    EXPECT_EQ(LoadPng(translucentPng).GetPixel(2, 0), YColor(1, 2, 3, 9));

    const Bytes rgba = WritePNGBytes(YBitmap(YVector2DT<int>(2, 2)));
    // Byte 24 is the bit depth: an RGBA image is written with 8 bits per channel.
    EXPECT_EQ(rgba[24], 8);
    EXPECT_EQ(rgba[25], PNG_COLOR_TYPE_RGB_ALPHA);
}

TEST(YBitmapPNGTest, EmptyImageCannotBeWritten)
{
    YMemoryStream stream;
    try
    {
        YBitmap().WritePNG(stream);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), YString("Empty image cannot be saved to PNG."));
    }
    // The failure comes before any byte reaches the stream.
    EXPECT_EQ(stream.GetSize(), 0);
}

TEST(YBitmapPNGTest, BrokenPicturesThrowTheLoadError)
{
    PngPicture p;
    p.rows = Bytes(16, 7);
    const Bytes good = EncodePng(p);
    // Cases: no bytes, only the 8-byte signature, a cut inside the first chunks, a file missing
    // its last 20 bytes, and bytes that only repeat the signature's first value.
    const Bytes cases[] = {
        Bytes(),
        Bytes(good.begin(), good.begin() + 8),
        Bytes(good.begin(), good.begin() + 40),
        Bytes(good.begin(), good.end() - 20),
        Bytes(40, 0x89),
    };
    for (const Bytes& bytes : cases)
    {
        YBitmap b;
        try
        {
            LoadPicture(b, PictureFormat::PNG, bytes);
            ADD_FAILURE() << "no exception for " << bytes.size() << " bytes";
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.GetMessage(), YString("Error loading a PNG file."));
        }
    }
    // A damaged header CRC.
    Bytes badCrc = good;
    // Byte 17 lies inside the IHDR width, so flipping one bit there no longer matches the stored
    // CRC.
    badCrc[17] ^= 1;
    YBitmap b;
    EXPECT_THROW(LoadPicture(b, PictureFormat::PNG, badCrc), YException);
}

// A stream that fails after some bytes, as a full disk or a lost connection does.
class YFailingStream : public YMemoryStream
{
public:
    // Room caps both the total written and the read position, in bytes.
    explicit YFailingStream(int64_t room) : Room(room) {}
    void Write(const void* bytes, int count) override
    {
        // Write throws only when the bytes already stored plus the new ones would exceed Room.
        if (GetSize() + count > Room)
            throw YException("The disk is full.");
        YMemoryStream::Write(bytes, count);
    }
    int Read(void* buffer, int count) override
    {
        // Read throws instead of returning a short count once a read would go past Room.
        if (GetPosition() + count > Room)
            throw YException("The connection was lost.");
        return YMemoryStream::Read(buffer, count);
    }

private:
    int64_t Room;
};

// The stream's own error passes on once libpng has let go, for reading and for writing.
TEST(YBitmapPNGTest, AFailingStreamGivesItsOwnError)
{
    PngPicture p;
    p.rows = Bytes(16, 7);
    const Bytes png = EncodePng(p);
    // The source holds only the first 40 bytes of a valid PNG, so the reader hits the limit
    // mid-file and must pass on the stream's message, not the generic PNG load error.
    YFailingStream source(40);
    source.Write(png.data(), 40);
    source.Seek(0, 0);
    YBitmap b;
    try
    {
        b.LoadPNG(source);
        ADD_FAILURE() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), YString("The connection was lost."));
    }

    YBitmap picture(YVector2DT<int>(4, 4));
    // 30 bytes of room run out while the 4 x 4 picture is being written.
    YFailingStream target(30);
    try
    {
        picture.WritePNG(target);
        ADD_FAILURE() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), YString("The disk is full."));
    }
}

TEST(YBitmapPNGTest, HugeDimensionsAreRefused)
{
    PngPicture p;
    p.rows = Bytes(16, 7);
    Bytes png = EncodePng(p);
    // Width 100000 with a correct header CRC: beyond the size a picture may have.
    png[16] = 0;
    png[17] = 1;
    png[18] = 0x86;
    png[19] = 0xA0;
    // The CRC covers the chunk type and the 13 data bytes, 17 bytes from offset 12, and is stored
    // big-endian right after them at bytes 29 to 32.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + 12, 17));
    png[29] = uint8_t(crc >> 24);
    png[30] = uint8_t(crc >> 16);
    png[31] = uint8_t(crc >> 8);
    png[32] = uint8_t(crc);
    YBitmap b;
    EXPECT_THROW(LoadPicture(b, PictureFormat::PNG, png), YException);
}

TEST(YBitmapJPEGTest, EmptyInputGivesLibjpegsMessage)
{
    YBitmap b;
    try
    {
        LoadPicture(b, PictureFormat::JPEG, Bytes());
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        // The message is the fixed prefix followed by libjpeg's own text, and the code stays 0.
        EXPECT_EQ(e.GetMessage(), YString("Error loading JPEG file - Empty input file"));
        EXPECT_EQ(e.GetCode(), 0);
    }
}

TEST(YBitmapJPEGTest, OtherDataGivesLibjpegsMessage)
{
    YBitmap b;
    try
    {
        LoadPicture(b, PictureFormat::JPEG, Bytes(100, 'x'));
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        // The bytes are 'x', 0x78, which libjpeg shows in its message.
        EXPECT_EQ(e.GetMessage(), YString("Error loading JPEG file - Not a JPEG file: starts with 0x78 0x78"));
    }
}

} // namespace
