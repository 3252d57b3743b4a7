// YBitmap::LoadTGA: the program's own TGA decoder (colour-mapped, true-colour and grey pictures,
// raw or run-length encoded).
#include <algorithm>
#include <cstring>

#include "foundation/core/YException.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/pictures/YPictureReader.h"
#include "streams/YStream.h"

namespace
{

// The header fields this decoder uses, taken from the 18-byte TGA header; the colour-map start,
// the X and Y origin and the colour-map origin bytes are not kept.
struct TgaHeader
{
    uint8_t IdLength;
    uint8_t ColorMapType;
    uint8_t ImageType;
    int16_t ColorMapLength;
    uint8_t ColorMapEntrySize;
    int16_t Width;
    int16_t Height;
    uint8_t PixelDepth;
    uint8_t Descriptor;

    bool IsRunLength() const { return (ImageType & 8) != 0; }
    int Kind() const { return ImageType & 7; } // 1 colour-mapped, 2 true-colour, 3 grey
    // Bit 0x20 of the descriptor marks rows stored top first; any other file is flipped after
    // decoding.
    bool IsTopDown() const { return (Descriptor & 0x20) != 0; }
};

[[noreturn]] void ThrowInvalidFile(const char* detail)
{
    YString message = YTranslateMessage("Invalid file contents. ");
    message += YTranslateMessage(detail);
    throw YException("", message, 0);
}

TgaHeader ReadHeader(YPictureReader& reader)
{
    uint8_t b[18];
    if (reader.ReadSome(b, sizeof(b)) != sizeof(b))
        ThrowInvalidFile("No TGA header present.");
    // A little-endian signed 16-bit word, so bytes 0x00 0x01 give 256; a side above 32767 comes
    // out negative and the picture is then treated as empty.
    const auto word = [&](int offset) { return static_cast<int16_t>(b[offset] | b[offset + 1] << 8); };
    TgaHeader h;
    h.IdLength = b[0];
    h.ColorMapType = b[1];
    h.ImageType = b[2];
    h.ColorMapLength = word(5);
    h.ColorMapEntrySize = b[7];
    h.Width = word(12);
    h.Height = word(14);
    h.PixelDepth = b[16];
    h.Descriptor = b[17];
    return h;
}

// Only pictures this decoder reads completely pass.
void CheckHeader(const TgaHeader& h)
{
    // Masking out bits 0, 1 and 3 leaves only types 1 to 3 and their run-length forms 9 to 11;
    // Kind() != 0 then refuses types 0 and 8.
    const bool knownType = (h.ImageType & ~0x0B) == 0 && h.Kind() != 0;
    bool valid = knownType;
    if (valid && h.Kind() == 1)
    {
        // A colour-mapped picture needs a map of at most 256 entries of 24 or 32 bits and one
        // index byte per pixel, so the 256-entry palette below cannot overflow.
        valid = h.ColorMapType == 1 && h.ColorMapLength >= 0 && h.ColorMapLength <= 256 &&
                (h.ColorMapEntrySize == 24 || h.ColorMapEntrySize == 32) && h.PixelDepth == 8;
    }
    else if (valid && h.Kind() == 2)
    {
        valid =
            h.PixelDepth == 8 || h.PixelDepth == 15 || h.PixelDepth == 16 || h.PixelDepth == 24 || h.PixelDepth == 32;
    }
    else if (valid && h.Kind() == 3)
    {
        valid = h.PixelDepth == 8 || h.PixelDepth == 16;
    }
    if (!valid)
        ThrowInvalidFile("Invalid TGA header.");
}

// Reads width x height values of size bytes, raw or run-length encoded, and hands each
// value's bytes to store in file order.
template <class Store>
void ReadValues(YPictureReader& reader, const TgaHeader& h, size_t total, int size, Store store)
{
    uint8_t value[4];
    size_t done = 0;
    if (!h.IsRunLength())
    {
        uint8_t row[4096];
        // Raw values are read in whole-value chunks of the 4096-byte buffer, for example 1365
        // values of 3 bytes.
        const size_t perChunk = sizeof(row) / size;
        while (done < total)
        {
            const size_t count = std::min(perChunk, total - done);
            reader.Read(row, count * size);
            for (size_t i = 0; i < count; ++i)
                store(done + i, row + i * size);
            done += count;
        }
        return;
    }
    while (done < total)
    {
        const uint8_t packet = reader.ReadByte();
        // The low seven bits give 1 to 128 values; a set top bit means one value repeated count
        // times, a clear one means count values follow. A packet running past the last pixel
        // throws instead of writing beyond the bitmap.
        const size_t count = (packet & 0x7F) + 1u;
        if (count > total - done)
            ThrowInvalidFile("The TGA run-length data does not fit the picture.");
        if (packet & 0x80)
        {
            reader.Read(value, size);
            for (size_t i = 0; i < count; ++i)
                store(done + i, value);
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
            {
                reader.Read(value, size);
                store(done + i, value);
            }
        }
        done += count;
    }
}

// A 5-bit channel spread over 0 to 255.
uint8_t Expand5(unsigned c)
{
    // The top bits are copied into the low ones so that 31 becomes 255 and 16 becomes 132.
    return static_cast<uint8_t>((c << 3) | (c >> 2));
}

YColor DecodePixel(const TgaHeader& h, const uint8_t* v)
{
    switch (h.PixelDepth)
    {
        case 32: return YColor(v[2], v[1], v[0], v[3]);
        case 24: return YColor(v[2], v[1], v[0], 255);
        case 16:
        {
            if (h.Kind() == 3)
                return YColor(v[0], v[0], v[0], v[1]);
            // Each 5-bit channel times 8 (white is 248); the top bit is alpha 128, a clear bit 0.
            const unsigned w = v[0] | v[1] << 8;
            return YColor(static_cast<uint8_t>((w >> 7) & 0xF8), static_cast<uint8_t>((w >> 2) & 0xF8),
                          static_cast<uint8_t>((w << 3) & 0xFF), static_cast<uint8_t>((w >> 8) & 0x80));
        }
        case 15:
        {
            const unsigned w = v[0] | v[1] << 8;
            return YColor(Expand5((w >> 10) & 31), Expand5((w >> 5) & 31), Expand5(w & 31), 255);
        }
        // 8-bit values, grey or true-colour, become grey pixels.
        default: return YColor(v[0], v[0], v[0], 255);
    }
}

// Decodes the picture into a fresh bitmap.
void ReadPicture(YStream& stream, YBitmap& picture)
{
    YPictureReader reader(stream);
    const TgaHeader h = ReadHeader(reader);
    reader.Skip(h.IdLength);
    CheckHeader(h);

    // A colour map in front of a true-colour or grey picture is not used.
    if (h.Kind() != 1 && h.ColorMapType != 0)
        reader.Skip(static_cast<size_t>(static_cast<uint16_t>(h.ColorMapLength)) * ((h.ColorMapEntrySize + 7u) / 8u));
    // A zero or negative side leaves the picture empty, with nothing read past the header, ID
    // field and unused colour map.
    if (h.Width < 1 || h.Height < 1)
        return;
    YBitmap::CheckPictureSize(h.Width, h.Height);
    const YVector2DT<int> size(h.Width, h.Height);
    const size_t total = static_cast<size_t>(h.Width) * static_cast<size_t>(h.Height);
    // The least data the pixels take: raw values, or packets of at most 128 values.
    const uint64_t valueSize = h.Kind() == 1 ? 1 : (h.PixelDepth + 7) / 8;
    const uint64_t paletteSize = h.Kind() == 1 ? uint64_t(h.ColorMapLength) * (h.ColorMapEntrySize / 8) : 0;
    reader.Expect(paletteSize + (h.IsRunLength() ? (total + 127) / 128 * (1 + valueSize) : total * valueSize));

    if (h.Kind() == 1)
    {
        YColor palette[256];
        // Entries beyond the file's colour map keep every byte 0xFF.
        std::memset(static_cast<void*>(palette), 0xFF, sizeof(palette));
        const int entrySize = h.ColorMapEntrySize / 8;
        for (int i = 0; i < h.ColorMapLength; ++i)
        {
            uint8_t e[4];
            reader.Read(e, entrySize);
            // Map entries are stored blue, green, red and, for 32 bits, alpha.
            palette[i] = YColor(e[2], e[1], e[0], entrySize == 4 ? e[3] : 255);
        }
        picture.SetSizePalette(size, palette);
        uint8_t* indices = picture.GetIndices();
        ReadValues(reader, h, total, 1, [indices](size_t i, const uint8_t* v) { indices[i] = v[0]; });
    }
    else
    {
        picture.SetSize(size);
        YColor* pixels = picture.GetPixels();
        ReadValues(reader, h, total, (h.PixelDepth + 7) / 8,
                   [pixels, &h](size_t i, const uint8_t* v) { pixels[i] = DecodePixel(h, v); });
    }
    // Bottom-up files are turned the right way up.
    if (!h.IsTopDown())
        picture.FlipVertical();
}

} // namespace

// Decoding goes into a separate bitmap that is taken over only when it succeeds, so a thrown error
// leaves this bitmap as it was.
void YBitmap::LoadTGA(YStream& stream)
{
    YBitmap picture;
    ReadPicture(stream, picture);
    TakeOver(picture);
}
