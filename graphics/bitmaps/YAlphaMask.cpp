/*
 * Implements the coverage mask: a buffer of one byte per pixel, plus two derived views of it, the
 * run list and the bitmap cached for one colour. SetSize always frees first, so any resize drops
 * the views and the texture, and Fill drops the views as well. The stream format is five
 * little-endian 32-bit integers (magic, width, height and two words written as zero and skipped on
 * read), followed by width x height coverage bytes, row by row. Read checks the size before
 * allocating and frees the mask if the stream ends before every byte is in.
 */
#include "graphics/bitmaps/YAlphaMask.h"

#include <algorithm>
#include <cstring>

#include "foundation/core/YException.h"
#include "graphics/bitmaps/YBitmap.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/YStream.h"

namespace
{

size_t ByteCount(int width, int height)
{
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

int32_t ReadInt32(YStream& stream)
{
    uint8_t bytes[4];
    if (stream.Read(bytes, 4) != 4)
        YStream::ThrowStreamReadError();
    // Byte 0 is the lowest; for example the bytes 01 02 00 00 give 0x0201 = 513.
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                uint32_t(bytes[3]) << 24);
}

void WriteInt32(YStream& stream, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    stream.Write(bytes, 4);
}

// Throws the stream's read error when the stream tells that fewer than count bytes are left.
void ExpectBytes(YStream& stream, int64_t count)
{
    int64_t remaining;
    try
    {
        // A stream that cannot tell its size or position throws here, and the check is skipped;
        // the read loop in Read still catches a short stream.
        remaining = stream.GetSize() - stream.GetPosition();
    }
    catch (const YException&)
    {
        return;
    }
    if (remaining < count)
        YStream::ThrowStreamReadError();
}

[[noreturn]] void ThrowInvalidMask()
{
    throw YException("", YTranslateMessage("Alphamask stream content is invalid."), 0);
}

} // namespace

YAlphaMask::YAlphaMask() = default;

YAlphaMask::~YAlphaMask()
{
    Free();
}

void YAlphaMask::Free()
{
    Data.reset();
    RunList.reset();
    ColoredBitmap.reset();
    DeleteTexture();
    // Leaves the empty size and the empty clip (0, 0, -1, -1), so callers see IsEmpty.
    SetDimensions(0, 0);
}

void YAlphaMask::SetSize(const YVector2DT<int>& size)
{
    Free();
    // A zero or negative side leaves an empty mask with null Data.
    if (size.x <= 0 || size.y <= 0)
        return;
    Data.reset(new uint8_t[ByteCount(size.x, size.y)]);
    SetDimensions(size.x, size.y);
}

void YAlphaMask::Fill(uint8_t coverage)
{
    // An empty mask has no bytes to fill, but the cached views are still dropped.
    if (Data)
        std::memset(Data.get(), coverage, ByteCount(Width, Height));
    RunList.reset();
    ColoredBitmap.reset();
}

void YAlphaMask::Read(YStream& stream)
{
    if (static_cast<uint32_t>(ReadInt32(stream)) != StreamMagic)
        ThrowInvalidMask();
    const int32_t width = ReadInt32(stream);
    const int32_t height = ReadInt32(stream);
    // The two reserved words are skipped; Write always stores 0 in them.
    ReadInt32(stream);
    ReadInt32(stream);
    // A stored size must be one a picture may have; 0 stands for an empty mask.
    if (width < 0 || height < 0 || width > YBitmap::MaxPictureSide || height > YBitmap::MaxPictureSide ||
        int64_t(width) * height > YBitmap::MaxPicturePixels)
        ThrowInvalidMask();
    // Checked before SetSize allocates, so a forged size cannot reserve memory the stream cannot
    // fill.
    ExpectBytes(stream, int64_t(width) * height);
    SetSize(YVector2DT<int>(width, height));
    // The count comes from the stored dimensions, so a 0 x 5 mask becomes empty and reads no
    // bytes.
    const size_t count = ByteCount(Width, Height);
    size_t done = 0;
    while (done < count)
    {
        // Each Read gets at most 2^30 bytes, so the length fits its int32 argument.
        const int32_t chunk = static_cast<int32_t>(std::min<size_t>(count - done, 1 << 30));
        const int32_t got = stream.Read(Data.get() + done, chunk);
        if (got <= 0)
        {
            // A stream that ends early leaves no half-filled mask behind.
            Free();
            YStream::ThrowStreamReadError();
        }
        done += static_cast<size_t>(got);
    }
}

void YAlphaMask::ReadFromMemory(const uint8_t* bytes, int32_t length)
{
    YMemoryStream stream;
    stream.SetData(bytes, length);
    Read(stream);
}

void YAlphaMask::Write(YStream& stream) const
{
    WriteInt32(stream, static_cast<int32_t>(StreamMagic));
    WriteInt32(stream, Width);
    WriteInt32(stream, Height);
    WriteInt32(stream, 0);
    WriteInt32(stream, 0);
    // An empty mask writes only the header with 0 x 0, which Read turns back into an empty mask.
    if (Data)
        stream.Write(Data.get(), static_cast<int32_t>(ByteCount(Width, Height)));
}

YBitmap* YAlphaMask::GetColoredBitmap(YColor color)
{
    if (ColoredBitmap && ColoredBitmapColor == color)
        return ColoredBitmap.get();
    auto bitmap = std::make_unique<YBitmap>(GetSize());
    if (Data)
    {
        const size_t count = ByteCount(Width, Height);
        YColor* pixels = bitmap->GetPixels();
        for (size_t i = 0; i < count; ++i)
            pixels[i] = YColor(color.R, color.G, color.B, static_cast<uint8_t>(((color.A + 1) * Data[i]) >> 8));
    }
    ColoredBitmap = std::move(bitmap);
    ColoredBitmapColor = color;
    return ColoredBitmap.get();
}

void YAlphaMask::BuildRunList()
{
    auto runs = std::make_unique<std::vector<YAlphaMaskRun>>();
    for (int y = 0; y < Height; ++y)
    {
        const uint8_t* row = GetRow(y);
        int x = 0;
        while (x < Width)
        {
            if (row[x] == 0)
            {
                ++x;
                continue;
            }
            const int first = x;
            while (x < Width && row[x] != 0)
                ++x;
            // For example the row 0 5 7 0 9 gives the runs {y, 1, 2} and {y, 4, 4}.
            runs->push_back(YAlphaMaskRun{y, first, x - 1});
        }
    }
    // An empty mask gets an empty list, not null, so GetRunList then tells that a list was built.
    RunList = std::move(runs);
}

void YAlphaMask::RotateClockwise(YAlphaMask& destination) const
{
    destination.SetSize(YVector2DT<int>(Height, Width));
    if (!Data)
        return;
    for (int y = 0; y < Height; ++y)
    {
        const uint8_t* row = GetRow(y);
        for (int x = 0; x < Width; ++x)
            destination.GetRow(x)[Height - 1 - y] = row[x];
    }
}
