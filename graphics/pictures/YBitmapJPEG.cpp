// YBitmap::LoadJPEG through libjpeg. libjpeg's fatal errors jump back into the function that
// armed the jump; the frames in between are libjpeg's and the plain call-backs below, which hold
// no objects with destructors. Every failure becomes "Error loading JPEG file - {0}" with
// libjpeg's message once the decompressor is destroyed.
#include "graphics/pictures/YPictureLibraries.h"

#include <jerror.h>

#include <csetjmp>
#include <cstring>
#include <optional>

#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"
#include "graphics/bitmaps/YBitmap.h"
#include "streams/YStream.h"

namespace
{

// The most memory libjpeg may take for one picture (progressive pictures keep all coefficients).
constexpr long MaxDecoderMemory = 1L << 30;

struct JpegError
{
    jpeg_error_mgr Manager; // first, so that the library's pointer is also this record's
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

struct JpegSource
{
    jpeg_source_mgr Manager; // first, as above
    YStream* Stream = nullptr;
    bool StartOfFile = true;
    // Set when the stream ended before the end marker (a fake one was handed to libjpeg).
    bool ReachedEnd = false;
    std::optional<YException> StreamError;
    JOCTET Buffer[4096];
};

void OnJpegError(j_common_ptr cinfo)
{
    JpegError* error = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->Message);
    std::longjmp(error->Jump, 1);
}

// Warnings are not shown; the one that says a scan needed data that was not there (cut or
// damaged picture data) is an error.
void OnJpegMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_HIT_MARKER)
        (*cinfo->err->error_exit)(cinfo);
}

// Up to count bytes from the stream; -1 when the stream failed.
int32_t ReadFromStream(JpegSource& source)
{
    try
    {
        return source.Stream->Read(source.Buffer, static_cast<int32_t>(sizeof(source.Buffer)));
    }
    catch (const YException& e)
    {
        source.StreamError = e;
    }
    catch (...)
    {
    }
    return -1;
}

void OnInitSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<JpegSource*>(cinfo->src)->StartOfFile = true;
}

boolean OnFillInputBuffer(j_decompress_ptr cinfo)
{
    JpegSource* source = reinterpret_cast<JpegSource*>(cinfo->src);
    int32_t got = ReadFromStream(*source);
    if (got < 0)
        ERREXIT(cinfo, JERR_FILE_READ);
    if (got == 0)
    {
        if (source->StartOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // A fake end marker: a scan that still needs data then reports it (JWRN_HIT_MARKER).
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->ReachedEnd = true;
        source->Buffer[0] = 0xFF;
        source->Buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->Manager.next_input_byte = source->Buffer;
    source->Manager.bytes_in_buffer = static_cast<size_t>(got);
    source->StartOfFile = false;
    return TRUE;
}

void OnSkipInputData(j_decompress_ptr cinfo, long count)
{
    jpeg_source_mgr* manager = cinfo->src;
    if (count <= 0)
        return;
    while (count > static_cast<long>(manager->bytes_in_buffer))
    {
        count -= static_cast<long>(manager->bytes_in_buffer);
        OnFillInputBuffer(cinfo);
    }
    manager->next_input_byte += count;
    manager->bytes_in_buffer -= static_cast<size_t>(count);
}

void OnTermSource(j_decompress_ptr) {}

// The decompressor of one load, destroyed on every way out.
struct JpegDecoder
{
    jpeg_decompress_struct Info;
    JpegError Error;
    JpegSource Source;
    bool Created = false;
    ~JpegDecoder()
    {
        if (Created)
            YJPEG().jpeg_destroy_decompress(&Info);
    }
};

uint8_t Mul255(unsigned a, unsigned b)
{
    return static_cast<uint8_t>((a * b + 127) / 255);
}

// Converts one decoded row (grey, RGB or CMYK) into RGBA pixels.
void ConvertRow(const jpeg_decompress_struct& info, const JSAMPLE* in, YColor* out)
{
    const JDIMENSION width = info.output_width;
    switch (info.out_color_space)
    {
        case JCS_GRAYSCALE:
            for (JDIMENSION x = 0; x < width; ++x)
                out[x] = YColor(in[x], in[x], in[x], 255);
            break;
        case JCS_CMYK:
            // Adobe writes inverted CMYK, where each byte is the amount of light, not of ink.
            for (JDIMENSION x = 0; x < width; ++x, in += 4)
            {
                unsigned c = in[0], m = in[1], y = in[2], k = in[3];
                if (!info.saw_Adobe_marker)
                {
                    c = 255 - c;
                    m = 255 - m;
                    y = 255 - y;
                    k = 255 - k;
                }
                out[x] = YColor(Mul255(c, k), Mul255(m, k), Mul255(y, k), 255);
            }
            break;
        default:
            for (JDIMENSION x = 0; x < width; ++x, in += 3)
                out[x] = YColor(in[0], in[1], in[2], 255);
            break;
    }
}

// Whether every coefficient of every component reached full precision.
bool IsFullyRefined(const jpeg_decompress_struct& info)
{
    for (int c = 0; c < info.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (info.coef_bits[c][k] != 0)
                return false;
    return true;
}

void DecodeScanlines(jpeg_decompress_struct& info, JpegSource& source, YBitmap& picture)
{
    info.mem->max_memory_to_use = MaxDecoderMemory;
    YJPEG().jpeg_read_header(&info, TRUE);
    switch (info.jpeg_color_space)
    {
        case JCS_GRAYSCALE: info.out_color_space = JCS_GRAYSCALE; break;
        case JCS_CMYK:
        case JCS_YCCK: info.out_color_space = JCS_CMYK; break;
        default: info.out_color_space = JCS_RGB; break;
    }
    YJPEG().jpeg_calc_output_dimensions(&info);
    YBitmap::CheckPictureSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    YJPEG().jpeg_start_decompress(&info);
    const int expected = info.out_color_space == JCS_GRAYSCALE ? 1 : info.out_color_space == JCS_CMYK ? 4 : 3;
    if (info.output_components != expected)
        ERREXIT(&info, JERR_CONVERSION_NOTIMPL);

    picture.SetSize(YVector2DT<int>(static_cast<int>(info.output_width), static_cast<int>(info.output_height)));
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height)
    {
        const int y = static_cast<int>(info.output_scanline);
        if (YJPEG().jpeg_read_scanlines(&info, row, 1) != 1)
            ERREXIT(&info, JWRN_JPEG_EOF);
        ConvertRow(info, row[0], picture.GetRow(y));
    }
    // A picture of several scans whose stream ended early may lack whole scans; only a complete
    // progressive refinement shows that none is missing.
    if (source.ReachedEnd && YJPEG().jpeg_has_multiple_scans(&info) && !(info.progressive_mode && IsFullyRefined(info)))
        ERREXIT(&info, JWRN_JPEG_EOF);
    YJPEG().jpeg_finish_decompress(&info);
}

// Creates the decompressor over the stream and decodes the picture into a fresh bitmap.
void Decode(JpegDecoder& decoder, YStream& stream, YBitmap& picture)
{
    YJPEG().jpeg_CreateDecompress(&decoder.Info, JPEG_LIB_VERSION, sizeof(decoder.Info));
    decoder.Created = true;
    JpegSource& source = decoder.Source;
    source.Stream = &stream;
    source.Manager.init_source = OnInitSource;
    source.Manager.fill_input_buffer = OnFillInputBuffer;
    source.Manager.skip_input_data = OnSkipInputData;
    source.Manager.resync_to_restart = YJPEG().jpeg_resync_to_restart;
    source.Manager.term_source = OnTermSource;
    source.Manager.bytes_in_buffer = 0;
    source.Manager.next_input_byte = nullptr;
    decoder.Info.src = &source.Manager;
    DecodeScanlines(decoder.Info, source, picture);
}

// The jump target: false when libjpeg reported a fatal error. Exceptions of the bitmap (a
// picture too large, no memory) leave through this frame as usual; libjpeg is not running then.
bool DecodeJpeg(JpegDecoder& decoder, YStream& stream, YBitmap& picture)
{
    if (setjmp(decoder.Error.Jump))
        return false;
    Decode(decoder, stream, picture);
    return true;
}

} // namespace

void YBitmap::LoadJPEG(YStream& stream)
{
    JpegDecoder decoder;
    decoder.Info.err = YJPEG().jpeg_std_error(&decoder.Error.Manager);
    decoder.Error.Manager.error_exit = OnJpegError;
    decoder.Error.Manager.emit_message = OnJpegMessage;
    decoder.Error.Message[0] = 0;

    YBitmap picture;
    if (!DecodeJpeg(decoder, stream, picture))
    {
        if (decoder.Source.StreamError)
            throw *decoder.Source.StreamError;
        YString message;
        message.AssignCopy(decoder.Error.Message);
        throw YException(
            "", (YStringFormatter(YTranslateMessage("Error loading JPEG file - {0}")) << message).GetResult(), 0);
    }
    TakeOver(picture);
}
