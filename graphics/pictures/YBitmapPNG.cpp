// YBitmap::LoadPNG and WritePNG through libpng. libpng reports errors by a long jump back into
// the function that armed it; the frames it jumps over are libpng's own and the plain call-backs
// below, which hold no objects with destructors. Failures become YException after the libpng
// structures are destroyed.

#include <csetjmp>
#include <cstring>
#include <optional>

#include "foundation/core/YException.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/pictures/YPictureLibraries.h"
#include "foundation/files/YSafeSave.h"
#include "streams/YStream.h"
#include "streams/memory/YMemoryStream.h"

namespace
{

// What the call-backs share with the code that armed the jump.
struct PngIo
{
    YStream* Stream = nullptr;
    // A YException raised by the stream, passed on after libpng has been cleaned up.
    std::optional<YException> StreamError;
};

void OnPngError(png_structp png, png_const_charp)
{
    YPNG().png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Runs a stream operation for libpng: false when it fails (a YException of the stream is kept
// for after the clean-up), as no exception may cross libpng's frames.
template <class F>
bool StreamOperation(PngIo& io, F operation)
{
    try
    {
        return operation(*io.Stream);
    }
    catch (const YException& e)
    {
        io.StreamError = e;
    }
    catch (...)
    {
    }
    return false;
}

// The largest piece one stream call moves.
size_t Piece(size_t count)
{
    return count < (1u << 30) ? count : (1u << 30);
}

// Reads exactly count bytes; false on a short read or a failing stream.
bool ReadExactly(PngIo& io, png_bytep data, size_t count)
{
    return StreamOperation(io,
                           [&](YStream& stream)
                           {
                               while (count > 0)
                               {
                                   const int32_t got = stream.Read(data, static_cast<int32_t>(Piece(count)));
                                   if (got <= 0)
                                       return false;
                                   data += got;
                                   count -= static_cast<size_t>(got);
                               }
                               return true;
                           });
}

bool WriteAll(PngIo& io, png_bytep data, size_t count)
{
    return StreamOperation(io,
                           [&](YStream& stream)
                           {
                               while (count > 0)
                               {
                                   const size_t piece = Piece(count);
                                   stream.Write(data, static_cast<int32_t>(piece));
                                   data += piece;
                                   count -= piece;
                               }
                               return true;
                           });
}

bool FlushStream(PngIo& io)
{
    return StreamOperation(io,
                           [](YStream& stream)
                           {
                               stream.Flush();
                               return true;
                           });
}

void OnPngRead(png_structp png, png_bytep data, size_t count)
{
    if (!ReadExactly(*static_cast<PngIo*>(YPNG().png_get_io_ptr(png)), data, count))
        YPNG().png_error(png, "read error");
}

void OnPngWrite(png_structp png, png_bytep data, size_t count)
{
    if (!WriteAll(*static_cast<PngIo*>(YPNG().png_get_io_ptr(png)), data, count))
        YPNG().png_error(png, "write error");
}

void OnPngFlush(png_structp png)
{
    if (!FlushStream(*static_cast<PngIo*>(YPNG().png_get_io_ptr(png))))
        YPNG().png_error(png, "flush error");
}

[[noreturn]] void ThrowTranslated(const char* message)
{
    throw YException("", YTranslateMessage(message), 0);
}

// The read and info structures of one load, destroyed on every way out (none were made when
// libpng could not be loaded).
struct PngReader
{
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    ~PngReader()
    {
        if (Png != nullptr)
            YPNG().png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr);
    }
};

struct PngWriter
{
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    ~PngWriter()
    {
        if (Png != nullptr)
            YPNG().png_destroy_write_struct(&Png, Info ? &Info : nullptr);
    }
};

// 16-bit samples become 8-bit ones the way ImageMagick scales them: colours round down
// (v * 255 / 65535), alpha rounds up, so that only a fully transparent sample becomes 0. Runs as
// libpng's last transformation, before interlaced rows are combined.
void ScaleSamplesTo8Bits(png_structp, png_row_infop row, png_bytep data)
{
    if (row->bit_depth != 16)
        return;
    const size_t channels = row->channels;
    const size_t samples = static_cast<size_t>(row->width) * channels;
    for (size_t i = 0; i < samples; ++i)
    {
        const unsigned value = (data[2 * i] << 8) | data[2 * i + 1];
        const bool alpha = channels == 4 && i % 4 == 3;
        data[i] = static_cast<png_byte>(alpha ? (value + 256) / 257 : value / 257);
    }
    row->bit_depth = 8;
    row->pixel_depth = static_cast<png_byte>(8 * channels);
    row->rowbytes = samples;
}

// How the decoded rows land in the bitmap.
enum class PngLayout
{
    Rgba,
    Palette,
    PaletteTooLarge,
    Unexpected
};

// Reads the header and sets the transformations. Every picture becomes 8-bit RGBA rows, except
// greyscale without transparency and palette pictures, which become one index byte per pixel.
// Interlaced pictures arrive in several passes over the same rows.
PngLayout SetUpTransforms(png_structp png, png_infop info, YColor* palette, int& passes)
{
    YPNG().png_read_info(png, info);
    const png_byte colorType = YPNG().png_get_color_type(png, info);
    const png_byte bitDepth = YPNG().png_get_bit_depth(png, info);
    const bool hasTransparency = YPNG().png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    if (bitDepth == 16)
    {
        YPNG().png_set_read_user_transform_fn(png, ScaleSamplesTo8Bits);
        YPNG().png_set_user_transform_info(png, nullptr, 8, 0);
    }
    passes = YPNG().png_set_interlace_handling(png);

    PngLayout layout = PngLayout::Rgba;
    if (colorType == PNG_COLOR_TYPE_PALETTE)
    {
        layout = PngLayout::Palette;
        if (bitDepth < 8)
            YPNG().png_set_packing(png);
        png_colorp entries = nullptr;
        int count = 0;
        if (YPNG().png_get_PLTE(png, info, &entries, &count) != PNG_INFO_PLTE)
            count = 0;
        if (count > 256)
            return PngLayout::PaletteTooLarge;
        for (int i = 0; i < count; ++i)
            palette[i] = YColor(entries[i].red, entries[i].green, entries[i].blue, 255);
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        if (YPNG().png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) & PNG_INFO_tRNS)
        {
            for (int i = 0; i < alphaCount && i < 256; ++i)
                palette[i].A = alphas[i];
        }
    }
    else if (colorType == PNG_COLOR_TYPE_GRAY && !hasTransparency)
    {
        layout = PngLayout::Palette;
        if (bitDepth < 8)
            YPNG().png_set_expand_gray_1_2_4_to_8(png);
        for (int i = 0; i < 256; ++i)
            palette[i] = YColor(uint8_t(i), uint8_t(i), uint8_t(i), 255);
    }
    else
    {
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        {
            if (bitDepth < 8)
                YPNG().png_set_expand_gray_1_2_4_to_8(png);
            YPNG().png_set_gray_to_rgb(png);
        }
        if (hasTransparency)
            YPNG().png_set_tRNS_to_alpha(png);
        else
            YPNG().png_set_filler(png, 0xFFFF, PNG_FILLER_AFTER);
    }
    YPNG().png_read_update_info(png, info);

    const size_t width = YPNG().png_get_image_width(png, info);
    const size_t bytesPerPixel = layout == PngLayout::Rgba ? 4 : 1;
    if (YPNG().png_get_rowbytes(png, info) != width * bytesPerPixel || YPNG().png_get_bit_depth(png, info) != 8)
        return PngLayout::Unexpected;
    return layout;
}

// Decodes the picture into a fresh bitmap; false for a picture this reader does not take.
bool DecodeRows(png_structp png, png_infop info, YBitmap& picture, bool& paletteTooLarge)
{
    YPNG().png_set_user_limits(png, YBitmap::MaxPictureSide, YBitmap::MaxPictureSide);
    // Text, colour profiles and suggested palettes are not used: libpng skips them without
    // buffering, and no other chunk may make it allocate more than a few megabytes.
    static const png_byte ignored[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf";
    YPNG().png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, ignored, 6);
    YPNG().png_set_chunk_malloc_max(png, 4u << 20);

    YColor palette[256];
    std::memset(static_cast<void*>(palette), 0xFF, sizeof(palette));
    int passes = 1;
    const PngLayout layout = SetUpTransforms(png, info, palette, passes);
    if (layout == PngLayout::PaletteTooLarge)
    {
        paletteTooLarge = true;
        return false;
    }
    if (layout == PngLayout::Unexpected)
        return false;

    const int width = static_cast<int>(YPNG().png_get_image_width(png, info));
    const int height = static_cast<int>(YPNG().png_get_image_height(png, info));
    YBitmap::CheckPictureSize(width, height);
    const YVector2DT<int> size(width, height);
    if (layout == PngLayout::Palette)
        picture.SetSizePalette(size, palette);
    else
        picture.SetSize(size);

    for (int pass = 0; pass < passes; ++pass)
    {
        for (int y = 0; y < height; ++y)
        {
            png_bytep row = layout == PngLayout::Palette ? picture.GetIndices() + static_cast<size_t>(y) * width
                                                         : reinterpret_cast<png_bytep>(picture.GetRow(y));
            YPNG().png_read_row(png, row, nullptr);
        }
    }
    return true;
}

bool EncodeRows(png_structp png, png_infop info, const YBitmap& bitmap, int compressionLevel)
{
    YPNG().png_set_compression_level(png, compressionLevel);
    const bool palette = bitmap.IsPaletteMode();
    YPNG().png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.GetWidth()),
                        static_cast<png_uint_32>(bitmap.GetHeight()), 8,
                        palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette)
    {
        png_color entries[256];
        png_byte alphas[256];
        bool opaque = true;
        for (int i = 0; i < 256; ++i)
        {
            const YColor c = bitmap.GetPalette()[i];
            entries[i].red = c.R;
            entries[i].green = c.G;
            entries[i].blue = c.B;
            alphas[i] = c.A;
            opaque = opaque && c.A == 255;
        }
        YPNG().png_set_PLTE(png, info, entries, 256);
        if (!opaque)
            YPNG().png_set_tRNS(png, info, alphas, 256, nullptr);
    }
    YPNG().png_write_info(png, info);
    for (int y = 0; y < bitmap.GetHeight(); ++y)
    {
        const void* row =
            palette ? static_cast<const void*>(bitmap.GetIndices() + static_cast<size_t>(y) * bitmap.GetWidth())
                    : static_cast<const void*>(bitmap.GetRow(y));
        YPNG().png_write_row(png, static_cast<png_const_bytep>(row));
    }
    YPNG().png_write_end(png, info);
    return true;
}

// The jump targets: false when libpng reported an error. Exceptions of the bitmap (a picture too
// large, no memory) leave through these frames as usual; libpng is not running then.
bool DecodePng(PngReader& reader, YBitmap& picture, bool& paletteTooLarge)
{
    if (setjmp(*YPNG().png_set_longjmp_fn(reader.Png, longjmp, sizeof(jmp_buf))))
        return false;
    return DecodeRows(reader.Png, reader.Info, picture, paletteTooLarge);
}

bool EncodePng(PngWriter& writer, const YBitmap& bitmap, int compressionLevel)
{
    if (setjmp(*YPNG().png_set_longjmp_fn(writer.Png, longjmp, sizeof(jmp_buf))))
        return false;
    return EncodeRows(writer.Png, writer.Info, bitmap, compressionLevel);
}

} // namespace

void YBitmap::LoadPNG(YStream& stream)
{
    PngIo io;
    io.Stream = &stream;
    PngReader reader;
    reader.Png = YPNG().png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, OnPngError, OnPngWarning);
    if (!reader.Png)
        ThrowTranslated("Could not initialize libpng.");
    reader.Info = YPNG().png_create_info_struct(reader.Png);
    if (!reader.Info)
        ThrowTranslated("Could not initialize libpng info structure.");
    YPNG().png_set_read_fn(reader.Png, &io, OnPngRead);

    YBitmap picture;
    bool paletteTooLarge = false;
    if (!DecodePng(reader, picture, paletteTooLarge))
    {
        if (io.StreamError)
            throw *io.StreamError;
        ThrowTranslated(paletteTooLarge ? "Error loading PNG palette." : "Error loading a PNG file.");
    }
    TakeOver(picture);
}

void YBitmap::WritePNG(YStream& stream, int compressionLevel) const
{
    if (IsEmpty())
        ThrowTranslated("Empty image cannot be saved to PNG.");
    PngIo io;
    io.Stream = &stream;
    PngWriter writer;
    writer.Png = YPNG().png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, OnPngError, OnPngWarning);
    if (!writer.Png)
        ThrowTranslated("Could not initialize libpng.");
    writer.Info = YPNG().png_create_info_struct(writer.Png);
    if (!writer.Info)
        ThrowTranslated("Could not initialize libpng info structure.");
    YPNG().png_set_write_fn(writer.Png, &io, OnPngWrite, OnPngFlush);
    if (!EncodePng(writer, *this, compressionLevel))
    {
        if (io.StreamError)
            throw *io.StreamError;
        ThrowTranslated("Error saving a PNG file.");
    }
}

void YBitmap::SavePNG(const YString& path) const
{
    // The whole file is made in memory first, so a picture that cannot be encoded touches no file.
    YMemoryStream encoded;
    WritePNG(encoded, 6);
    YSafeSave file(path);
    file.Write(encoded.GetBuffer().GetData(), encoded.GetSize());
    file.Commit();
}
