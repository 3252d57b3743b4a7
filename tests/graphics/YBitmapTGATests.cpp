// The TGA reader on small files built byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "PictureTestTools.h"
#include "foundation/core/YException.h"
#include "tests/foundation/YExceptionTestSupport.h"

namespace
{

// The defaults describe an uncompressed true-colour picture (type 2) of 1 x 1 pixels at 24 bits,
// with descriptor 0x20 for rows stored top to bottom.
struct TgaHeader
{
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 2;
    uint16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    uint16_t width = 1;
    uint16_t height = 1;
    uint8_t depth = 24;
    uint8_t descriptor = 0x20;
};

Bytes Tga(const TgaHeader& h, const Bytes& data)
{
    // The 18-byte TGA header has little-endian 16-bit fields; the colour map start and the image
    // origin are always written as zero.
    const uint8_t header[] = {h.idLength,
                              h.colorMapType,
                              h.imageType,
                              0,
                              0,
                              uint8_t(h.colorMapLength),
                              uint8_t(h.colorMapLength >> 8),
                              h.colorMapEntrySize,
                              0,
                              0,
                              0,
                              0,
                              uint8_t(h.width),
                              uint8_t(h.width >> 8),
                              uint8_t(h.height),
                              uint8_t(h.height >> 8),
                              h.depth,
                              h.descriptor};
    // Sized once: GCC 12 takes a growing insert after the header for a write past its end.
    Bytes b(std::size(header) + data.size());
    std::copy(data.begin(), data.end(), std::copy(std::begin(header), std::end(header), b.begin()));
    return b;
}

YBitmap Load(const Bytes& bytes)
{
    YBitmap bitmap;
    LoadPicture(bitmap, PictureFormat::TGA, bytes);
    return bitmap;
}

std::string LoadError(const Bytes& bytes)
{
    return MessageOf([&] { Load(bytes); });
}

// TGA stores true-colour pixels as B, G, R, so Red reads 0, 0, 255 from the file and Blue reads
// 255, 0, 0.
const YColor Red(255, 0, 0, 255);
const YColor Blue(0, 0, 255, 255);

TEST(YBitmapTGATest, ShortHeaderThrowsOneMessage)
{
    // 17 bytes are one short of the 18-byte header and give the same message as no bytes at all.
    EXPECT_EQ(LoadError(Bytes(17, 0)), "Invalid file contents. No TGA header present.");
    EXPECT_EQ(LoadError(Bytes()), "Invalid file contents. No TGA header present.");
}

TEST(YBitmapTGATest, RowOrderFollowsTheDescriptor)
{
    TgaHeader h;
    h.height = 2;
    h.descriptor = 0;
    const Bytes data = {255, 0, 0, 0, 0, 255}; // blue, then red (B, G, R)
    // With descriptor 0, rows go bottom-up, so the first stored pixel (blue) lands in the last
    // row; a loaded bitmap is not marked modified.
    YBitmap bottomUp = Load(Tga(h, data));
    EXPECT_EQ(bottomUp.GetPixel(0, 0), Red);
    EXPECT_EQ(bottomUp.GetPixel(0, 1), Blue);
    EXPECT_FALSE(bottomUp.IsModified());
    h.descriptor = 0x20;
    YBitmap topDown = Load(Tga(h, data));
    EXPECT_EQ(topDown.GetPixel(0, 0), Blue);
    EXPECT_EQ(topDown.GetPixel(0, 1), Red);
}

TEST(YBitmapTGATest, SixteenBitPixels)
{
    struct Case
    {
        uint16_t word;
        uint8_t descriptor;
        YColor color;
    };
    // Bit 15 gives alpha 128 or 0, and each 5-bit field is shifted left by 3: 0x7C00 has red 31,
    // giving 248, and 0x0010 has blue 16, giving 128.
    const Case cases[] = {
        {0xFFFF, 0x20, YColor(248, 248, 248, 128)}, {0x7FFF, 0x20, YColor(248, 248, 248, 0)},
        {0x7FFF, 0x21, YColor(248, 248, 248, 0)}, // the descriptor's alpha bits are not read
        {0x7C00, 0x20, YColor(248, 0, 0, 0)},       {0x83E0, 0x20, YColor(0, 248, 0, 128)},
        {0x0010, 0x20, YColor(0, 0, 128, 0)},
    };
    for (const Case& c : cases)
    {
        TgaHeader h;
        h.depth = 16;
        h.descriptor = c.descriptor;
        EXPECT_EQ(Load(Tga(h, {uint8_t(c.word), uint8_t(c.word >> 8)})).GetPixel(0, 0), c.color) << std::hex << c.word;
    }
}

TEST(YBitmapTGATest, RunLengthPackets)
{
    TgaHeader h;
    h.imageType = 10;
    h.width = 2;
    h.height = 2;
    // 0x83 has the run bit set and a count of 3 + 1, so one red pixel fills all four places.
    YBitmap run = Load(Tga(h, {0x83, 0, 0, 255}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(run.GetPixel(i % 2, i / 2), Red);
    // 0x01 is a raw packet of 2 pixels (blue, red), and 0x81 repeats green for the last 2.
    YBitmap mixed = Load(Tga(h, {0x01, 255, 0, 0, 0, 0, 255, 0x81, 0, 255, 0}));
    EXPECT_EQ(mixed.GetPixel(0, 0), Blue);
    EXPECT_EQ(mixed.GetPixel(1, 0), Red);
    EXPECT_EQ(mixed.GetPixel(1, 1), YColor(0, 255, 0, 255));
    // Packets that would store past the last pixel do not fit the picture.
    EXPECT_EQ(LoadError(Tga(h, {0x84, 0, 0, 255})),
              "Invalid file contents. The TGA run-length data does not fit the picture.");
    // 0x82 covers only 3 of the 4 pixels, so reading the next packet runs out of data.
    EXPECT_EQ(LoadError(Tga(h, {0x82, 0, 0, 255})), "Could not read required data from stream.");
}

TEST(YBitmapTGATest, EmptyPicturesLoadWithoutError)
{
    TgaHeader h;
    h.width = 0;
    // A picture with a zero width empties a bitmap that already had a size.
    YBitmap bitmap(YVector2DT<int>(3, 3));
    LoadPicture(bitmap, PictureFormat::TGA, Tga(h, {}));
    EXPECT_EQ(bitmap.GetSize(), YVector2DT<int>(0, 0));
    h.width = 0x8000; // read as negative
    EXPECT_EQ(Load(Tga(h, {})).GetSize(), YVector2DT<int>(0, 0));
}

TEST(YBitmapTGATest, ColourMappedPictures)
{
    TgaHeader h;
    h.colorMapType = 1;
    h.imageType = 1;
    h.colorMapLength = 2;
    h.colorMapEntrySize = 32;
    h.width = 3;
    h.depth = 8;
    h.idLength = 2;
    // Two ID bytes are skipped, then two 32-bit map entries in B, G, R, A order, then the indices
    // 1, 0 and 7.
    const Bytes data = {'i', 'd', 10, 20, 30, 40, 50, 60, 70, 80, 1, 0, 7};
    const YBitmap b = Load(Tga(h, data));
    ASSERT_TRUE(b.IsPaletteMode());
    EXPECT_EQ(b.GetPixel(0, 0), YColor(70, 60, 50, 80));
    EXPECT_EQ(b.GetPixel(1, 0), YColor(30, 20, 10, 40));
    // Index 7 lies past the two map entries.
    EXPECT_EQ(b.GetPixel(2, 0), YColor(255, 255, 255, 255)); // past the map: white

    h.colorMapEntrySize = 24;
    h.idLength = 0;
    // 24-bit entries (1, 2, 3) and (4, 5, 6) read as B, G, R, followed by the indices 1, 1, 0.
    const YBitmap c = Load(Tga(h, {1, 2, 3, 4, 5, 6, 1, 1, 0}));
    EXPECT_EQ(c.GetPixel(0, 0), YColor(6, 5, 4, 255));
    EXPECT_EQ(c.GetPixel(2, 0), YColor(3, 2, 1, 255));
    // The index data must be there in full.
    EXPECT_EQ(LoadError(Tga(h, {1, 2, 3, 4, 5, 6, 1})), "Could not read required data from stream.");
}

TEST(YBitmapTGATest, ColourMapInFrontOfATrueColourPictureIsSkipped)
{
    TgaHeader h;
    h.colorMapType = 1;
    h.colorMapLength = 2;
    h.colorMapEntrySize = 24;
    // The six map bytes are skipped, so the pixel read is 255, 0, 0 in B, G, R order: blue.
    const YBitmap b = Load(Tga(h, {9, 9, 9, 9, 9, 9, 255, 0, 0}));
    EXPECT_FALSE(b.IsPaletteMode());
    EXPECT_EQ(b.GetPixel(0, 0), Blue);
}

TEST(YBitmapTGATest, GreyPictures)
{
    TgaHeader h;
    h.imageType = 3;
    h.width = 2;
    h.depth = 8;
    const YBitmap grey = Load(Tga(h, {0, 200}));
    EXPECT_EQ(grey.GetPixel(1, 0), YColor(200, 200, 200, 255));
    h.depth = 16;
    // At 16 bits, each grey pixel is a value byte followed by an alpha byte.
    const YBitmap greyAlpha = Load(Tga(h, {10, 20, 30, 40}));
    EXPECT_EQ(greyAlpha.GetPixel(1, 0), YColor(30, 30, 30, 40));
}

TEST(YBitmapTGATest, InvalidHeaders)
{
    const std::string invalid = "Invalid file contents. Invalid TGA header.";
    TgaHeader h;
    h.colorMapType = 1;
    h.imageType = 1;
    h.depth = 8;
    h.colorMapEntrySize = 24;
    // A map of 257 entries is refused even when its data is there in full.
    h.colorMapLength = 257;
    EXPECT_EQ(LoadError(Tga(h, Bytes(257 * 3 + 1, 0))), invalid);
    h.colorMapLength = 2;
    // Only entry sizes of 24 and 32 bits pass here.
    for (uint8_t size : {16, 23, 25, 31, 40})
    {
        h.colorMapEntrySize = size;
        EXPECT_EQ(LoadError(Tga(h, Bytes(20, 0))), invalid) << int(size);
    }
    h.colorMapEntrySize = 24;
    h.colorMapLength = 0x8000; // negative
    EXPECT_EQ(LoadError(Tga(h, Bytes(20, 0))), invalid);
    h.colorMapLength = 2;
    h.depth = 16; // indices of two bytes are not read
    EXPECT_EQ(LoadError(Tga(h, Bytes(20, 0))), invalid);

    TgaHeader t;
    // Each of these image types is refused.
    for (uint8_t type : {0, 4, 32, 33, 0x42})
    {
        t.imageType = type;
        EXPECT_EQ(LoadError(Tga(t, Bytes(3, 0))), invalid) << int(type);
    }
    t.imageType = 2;
    // Each of these depths is refused for a true-colour picture.
    for (uint8_t depth : {0, 1, 12, 31, 64})
    {
        t.depth = depth;
        EXPECT_EQ(LoadError(Tga(t, Bytes(8, 0))), invalid) << int(depth);
    }
}

TEST(YBitmapTGATest, HugePicturesAreRefusedBeforeAllocation)
{
    TgaHeader h;
    h.width = 0x7FFF;
    h.height = 0x7FFF;
    // The size check fails before any pixel memory is taken, and the message names both
    // dimensions.
    EXPECT_EQ(LoadError(Tga(h, {1, 2, 3})), "The picture of 32767 x 32767 pixels is too large to load.");
    // Within the limits, but far more pixels than the data can hold, raw or run-length encoded.
    h.width = 8000;
    h.height = 8000;
    EXPECT_EQ(LoadError(Tga(h, {1, 2, 3})), "Could not read required data from stream.");
    h.imageType = 10;
    // Each 0xFF packet is a run of 128 pixels in 4 bytes, so 1000 bytes reach 250 packets, or
    // 32000 of the 64 million pixels.
    EXPECT_EQ(LoadError(Tga(h, Bytes(1000, 0xFF))), "Could not read required data from stream.");
}

TEST(YBitmapTGATest, TruncatedPixelDataThrowsTheStreamReadError)
{
    TgaHeader h;
    h.width = 4;
    // Four 24-bit pixels need 12 bytes, but 11 are given.
    EXPECT_EQ(LoadError(Tga(h, Bytes(11, 0))), "Could not read required data from stream.");
    h.idLength = 200;
    // The 200 ID bytes cannot even be skipped in 20 bytes of data.
    EXPECT_EQ(LoadError(Tga(h, Bytes(20, 0))), "Could not read required data from stream.");
}

} // namespace
