/*
 * Tests of YAlphaMask covering colouring into cached bitmaps, the run list of non-zero bytes and
 * how Fill clears it, sizing with no pixels, and the binary stream format with its error messages.
 * MaskStream builds a stream by hand from the magic, four 32-bit header values and filler data.
 * ReadError returns the exception text of a failed read and also checks that the mask was left
 * empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/core/YException.h"
#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "streams/memory/YMemoryStream.h"

namespace
{

TEST(YAlphaMaskTest, ColouredBitmapIsCachedPerColour)
{
    YAlphaMask mask;
    mask.SetSize(YVector2DT<int>(2, 1));
    mask.GetData()[0] = 0;
    mask.GetData()[1] = 255;
    YBitmap* red = mask.GetColoredBitmap(YColor(255, 0, 0, 255));
    ASSERT_NE(red, nullptr);
    // A mask byte of 0 gives the colour with alpha 0, and the RGB is kept.
    EXPECT_EQ(red->GetPixel(0, 0), YColor(255, 0, 0, 0));
    EXPECT_EQ(red->GetPixel(1, 0), YColor(255, 0, 0, 255));
    // Asking again for the same colour returns the same pointer, so the result is cached.
    EXPECT_EQ(mask.GetColoredBitmap(YColor(255, 0, 0, 255)), red);
    YBitmap* translucent = mask.GetColoredBitmap(YColor(255, 0, 0, 127));
    // The mask scales the colour's alpha: mask 255 with colour alpha 127 gives 127.
    EXPECT_EQ(translucent->GetPixel(1, 0), YColor(255, 0, 0, 127));
}

TEST(YAlphaMaskTest, RunListCoversExactlyTheNonZeroBytes)
{
    YAlphaMask mask;
    mask.SetSize(YVector2DT<int>(5, 2));
    // Row 0 is 0 1 2 0 3 and row 1 is 4 0 0 0 0, so the runs are columns 1 to 2 and column 4 of
    // row 0, and column 0 of row 1.
    const uint8_t bytes[] = {0, 1, 2, 0, 3, 4, 0, 0, 0, 0};
    std::copy(bytes, bytes + 10, mask.GetData());
    // No run list exists until BuildRunList is called.
    EXPECT_EQ(mask.GetRunList(), nullptr);
    mask.BuildRunList();
    ASSERT_NE(mask.GetRunList(), nullptr);
    const auto& runs = *mask.GetRunList();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].Row, 0);
    EXPECT_EQ(runs[0].First, 1);
    EXPECT_EQ(runs[0].Last, 2);
    EXPECT_EQ(runs[1].First, 4);
    EXPECT_EQ(runs[1].Last, 4);
    EXPECT_EQ(runs[2].Row, 1);
    EXPECT_EQ(runs[2].First, 0);
    EXPECT_EQ(runs[2].Last, 0);
    mask.Fill(9);
    // Fill drops the run list, since the list would no longer match the data.
    EXPECT_EQ(mask.GetRunList(), nullptr);
    EXPECT_EQ(mask.GetData()[7], 9);
}

TEST(YAlphaMaskTest, SetSizeWithoutPixelsGivesAnEmptyMask)
{
    YAlphaMask mask;
    // A negative width gives no pixels, so both sides become 0 and the clip is empty, with right
    // and bottom at -1.
    mask.SetSize(YVector2DT<int>(-2, 4));
    EXPECT_EQ(mask.GetSize(), YVector2DT<int>(0, 0));
    EXPECT_EQ(mask.GetClip(), YRectT<int>(0, 0, -1, -1));
    EXPECT_EQ(mask.GetData(), nullptr);
    // Filling a mask that has no data must simply return.
    mask.Fill(3);
}

std::vector<uint8_t> MaskStream(int32_t width, int32_t height, size_t dataBytes)
{
    std::vector<uint8_t> bytes = {'M', 'A', 'S', 'K'};
    // Width, height and two zero words, each stored least significant byte first, so the header is
    // 20 bytes including the magic.
    for (int32_t value : {width, height, 0, 0})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
    for (size_t i = 0; i < dataBytes; ++i)
        bytes.push_back(uint8_t(i * 7));
    return bytes;
}

std::string ReadError(const std::vector<uint8_t>& bytes)
{
    YAlphaMask mask;
    try
    {
        mask.ReadFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    catch (const YException& e)
    {
        // A failed read must leave the mask empty.
        EXPECT_EQ(mask.GetSize(), YVector2DT<int>(0, 0));
        return e.GetMessage().ToStdString();
    }
    return "no exception";
}

TEST(YAlphaMaskTest, StreamRoundTrip)
{
    YAlphaMask mask;
    mask.SetSize(YVector2DT<int>(24, 12));
    for (int i = 0; i < 24 * 12; ++i)
        mask.GetData()[i] = uint8_t(i * 13);
    YMemoryStream stream;
    mask.Write(stream);
    // 20 header bytes plus 24 * 12 = 288 data bytes make 308.
    ASSERT_EQ(stream.GetSize(), 308);
    const auto* bytes = static_cast<const uint8_t*>(stream.GetBuffer().GetData());
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 20), std::vector<uint8_t>(MaskStream(24, 12, 0)));

    YAlphaMask copy;
    copy.ReadFromMemory(bytes, 308);
    ASSERT_EQ(copy.GetSize(), YVector2DT<int>(24, 12));
    // The clip is inclusive and covers the whole mask: right 23, bottom 11.
    EXPECT_EQ(copy.GetClip(), YRectT<int>(0, 0, 23, 11));
    EXPECT_TRUE(std::equal(copy.GetData(), copy.GetData() + 288, mask.GetData()));
}

TEST(YAlphaMaskTest, StreamErrors)
{
    const std::string invalid = "Alphamask stream content is invalid.";
    const std::string readError = "Could not read required data from stream.";
    std::vector<uint8_t> wrongMagic = MaskStream(2, 2, 4);
    wrongMagic[0] = 'N';
    EXPECT_EQ(ReadError(wrongMagic), invalid);
    // Three bytes cannot hold the four-byte magic, so reading fails before any check.
    EXPECT_EQ(ReadError({'M', 'A', 'S'}), readError);
    std::vector<uint8_t> shortHeader = MaskStream(2, 2, 0);
    // 18 bytes cut the last header word short by two bytes.
    shortHeader.resize(18);
    EXPECT_EQ(ReadError(shortHeader), readError);
    // 287 data bytes are one fewer than the 288 that a 24 x 12 mask needs.
    EXPECT_EQ(ReadError(MaskStream(24, 12, 287)), readError);
    EXPECT_EQ(ReadError(MaskStream(-1, 12, 0)), invalid);
    EXPECT_EQ(ReadError(MaskStream(4, -12, 0)), invalid);
    // These give "invalid" rather than a read error, even though no data follows, so the size is
    // checked before the data is read.
    EXPECT_EQ(ReadError(MaskStream(0x7FFFFFFF, 0x7FFFFFFF, 0)), invalid);
    EXPECT_EQ(ReadError(MaskStream(65536, 65536, 0)), invalid);
}

TEST(YAlphaMaskTest, EmptyMaskStream)
{
    YAlphaMask mask;
    const std::vector<uint8_t> bytes = MaskStream(0, 5, 0);
    mask.ReadFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Zero width with a non-zero height reads as an empty mask without throwing.
    EXPECT_EQ(mask.GetSize(), YVector2DT<int>(0, 0));
}

} // namespace
