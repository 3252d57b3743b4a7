/*
 * Decodes FLAC by driving libFLAC's stream decoder over a YStream. GetFLACFunctions loads the
 * library once, and Decode registers the Callbacks with the reader as client. Metadata records the
 * stream information, and Write hands each block to AppendBlock. After decoding, IsUsable checks
 * the result before Fill converts it to float channels. The 32-bit samples stay in Channels until
 * the reader goes, so a load briefly holds both copies.
 */
#include "dsp/files/YFLACReader.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YCodecLibrary.h"
#include "foundation/core/YException.h"
#include "streams/YStream.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace
{
constexpr uint32_t MinimumRate = 11000;
constexpr uint32_t MaximumRate = 9999999;
// The factor maps 32-bit samples to [-1, 1); for example, 2^30 becomes 0.5.
constexpr double SampleScale = 1.0 / 2147483648.0; // samples fill 32 bits

// libFLAC's decoder functions, loaded with the library at the first FLAC file.
struct YFLACFunctions
{
    decltype(&FLAC__stream_decoder_new) New;
    decltype(&FLAC__stream_decoder_delete) Delete;
    decltype(&FLAC__stream_decoder_set_md5_checking) SetMD5Checking;
    decltype(&FLAC__stream_decoder_init_stream) InitStream;
    decltype(&FLAC__stream_decoder_process_until_end_of_stream) ProcessUntilEndOfStream;
    decltype(&FLAC__stream_decoder_finish) Finish;
};

// Throws YException while the library cannot be loaded (again at the next file).
const YFLACFunctions& GetFLACFunctions()
{
    // If the lambda throws, the static stays uninitialised and the next call tries the library
    // again. The YCodecLibrary object is destroyed, but its handle is not closed, so the bound
    // functions stay callable.
    static const YFLACFunctions functions = []
    {
        const YCodecLibrary library(YK_FLAC_LIBRARY, "FLAC");
        return YFLACFunctions{
            library.Bind<decltype(&FLAC__stream_decoder_new)>("FLAC__stream_decoder_new"),
            library.Bind<decltype(&FLAC__stream_decoder_delete)>("FLAC__stream_decoder_delete"),
            library.Bind<decltype(&FLAC__stream_decoder_set_md5_checking)>("FLAC__stream_decoder_set_md5_checking"),
            library.Bind<decltype(&FLAC__stream_decoder_init_stream)>("FLAC__stream_decoder_init_stream"),
            library.Bind<decltype(&FLAC__stream_decoder_process_until_end_of_stream)>(
                "FLAC__stream_decoder_process_until_end_of_stream"),
            library.Bind<decltype(&FLAC__stream_decoder_finish)>("FLAC__stream_decoder_finish")};
    }();
    return functions;
}

struct YDecoderDeleter
{
    void operator()(FLAC__StreamDecoder* decoder) const { GetFLACFunctions().Delete(decoder); }
};
using YDecoderPointer = std::unique_ptr<FLAC__StreamDecoder, YDecoderDeleter>;

YFLACReader& Reader(void* client)
{
    return *static_cast<YFLACReader*>(client);
}
} // namespace

// Every call-back catches what the stream throws: no exception may cross libFLAC.
struct YFLACReader::Callbacks
{
    static FLAC__StreamDecoderReadStatus Read(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                              void* client)
    {
        // A request for zero bytes aborts; otherwise the code below would report it as the end of
        // the stream.
        if (*bytes == 0)
            return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        try
        {
            // The count is clamped to INT_MAX for YStream::Read, and a result of zero or less is
            // reported as the end of the stream.
            const int count = int(std::min<size_t>(*bytes, INT_MAX));
            const int read = Reader(client).Stream.Read(buffer, count);
            *bytes = read > 0 ? size_t(read) : 0;
        }
        catch (...)
        {
            return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        }
        return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }

    static FLAC__StreamDecoderSeekStatus Seek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* client)
    {
        try
        {
            Reader(client).Stream.Seek(int64_t(offset), YSeekStart);
        }
        catch (...)
        {
            return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
        }
        return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
    }

    static FLAC__StreamDecoderTellStatus Tell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* client)
    {
        try
        {
            *offset = FLAC__uint64(Reader(client).Stream.GetPosition());
        }
        catch (...)
        {
            return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
        }
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__StreamDecoderLengthStatus Length(const FLAC__StreamDecoder*, FLAC__uint64* length, void* client)
    {
        try
        {
            *length = FLAC__uint64(Reader(client).Stream.GetSize());
        }
        catch (...)
        {
            return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
        }
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }

    static FLAC__bool EndOfFile(const FLAC__StreamDecoder*, void* client)
    {
        try
        {
            return Reader(client).Stream.IsEndOfStream();
        }
        catch (...)
        {
            // When the stream cannot answer, the decoder is told it is at the end so that it
            // stops.
            return true;
        }
    }

    static FLAC__StreamDecoderWriteStatus Write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                const FLAC__int32* const buffer[], void* client)
    {
        try
        {
            // A false result, or a throw such as a failed allocation, aborts decoding, and Decode
            // then returns false.
            if (Reader(client).AppendBlock(buffer, int(frame->header.channels), int(frame->header.bits_per_sample),
                                           frame->header.blocksize))
                return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }
        catch (...)
        {
        }
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }

    static void Metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client)
    {
        YFLACReader& reader = Reader(client);
        // Only the first stream information block counts; other metadata types are ignored.
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO || reader.HasStreamInfo)
            return;
        const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
        reader.HasStreamInfo = true;
        reader.TotalSamples = info.total_samples;
        reader.SampleRate = info.sample_rate;
        reader.ChannelCount = info.channels;
        reader.BitsPerSample = info.bits_per_sample;
    }

    // Decoding errors are not reported here. Lost or damaged frames show up as a sample count
    // below TotalSamples or as a failed MD5 check.
    static void Error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
};

YFLACReader::YFLACReader(YStream& stream) : Stream(stream) {}

void YFLACReader::Load(YAudioBuffer& buffer, YStream& stream)
{
    // The channels are released first, so a failed load leaves the buffer empty.
    buffer.FreeChannels();
    YFLACReader reader(stream);
    if (!reader.Decode() || !reader.IsUsable())
        throw YException("Could not load flac file.");
    reader.Fill(buffer);
}

bool YFLACReader::Decode()
{
    const YFLACFunctions& flac = GetFLACFunctions();
    // The deleter frees the decoder on every exit, including the throws below.
    YDecoderPointer decoder(flac.New());
    if (decoder == nullptr)
        throw YException("Error allocating flac decoder.");
    flac.SetMD5Checking(decoder.get(), true);
    const FLAC__StreamDecoderInitStatus status =
        flac.InitStream(decoder.get(), Callbacks::Read, Callbacks::Seek, Callbacks::Tell, Callbacks::Length,
                        Callbacks::EndOfFile, Callbacks::Write, Callbacks::Metadata, Callbacks::Error, this);
    if (status != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        throw YException("Error initializing flac decoder.");

    // Finish runs even when decoding failed, so the decoder is always finished before it is
    // deleted.
    const bool decoded = flac.ProcessUntilEndOfStream(decoder.get());
    // Finishing compares the MD5 signature of the decoded samples with the stream's.
    const bool intact = flac.Finish(decoder.get());
    return decoded && intact;
}

bool YFLACReader::IsUsable() const
{
    // A stream that does not announce its total sample count (0) is rejected, as is one whose
    // decoded count differs from it.
    return HasStreamInfo && BitsPerSample >= 8 && BitsPerSample <= 32 && TotalSamples > 0 &&
           SampleRate >= MinimumRate && SampleRate <= MaximumRate && ChannelCount >= 1 && ChannelCount <= 8 &&
           Channels[0].size() == TotalSamples;
}

// A ChannelCount above 8 is refused before Channels, which holds eight vectors, is indexed. The
// INT_MAX - 2 limit keeps the length within the int that Fill uses.
bool YFLACReader::AppendBlock(const int32_t* const* samples, int blockChannels, int blockBits, uint32_t frames)
{
    // Blocks before the stream information, or beyond what it announced, make the stream
    // unusable; so do blocks of a size the samples cannot be scaled from.
    if (!HasStreamInfo || ChannelCount > 8 || blockBits < 1 || blockBits > 32 ||
        Channels[0].size() + frames > TotalSamples || Channels[0].size() + frames > INT_MAX - 2)
        return false;
    // Limiting blockBits to 1–32 keeps the shift between 0 and 31. For example, 16-bit samples
    // shift by 16, so 16384 becomes 2^30.
    const int shift = 32 - blockBits;
    for (uint32_t c = 0; c < ChannelCount; ++c)
    {
        std::vector<int32_t>& channel = Channels[c];
        if (int(c) >= blockChannels)
        {
            // Channels the block lacks are filled with silence so that all channels keep the same
            // length; block channels beyond ChannelCount are dropped.
            channel.insert(channel.end(), frames, 0);
            continue;
        }
        const int32_t* source = samples[c];
        for (uint32_t i = 0; i < frames; ++i)
            channel.push_back(int32_t(uint32_t(source[i]) << shift));
    }
    return true;
}

void YFLACReader::Fill(YAudioBuffer& buffer) const
{
    // IsUsable has checked that channel 0 holds exactly TotalSamples frames, and AppendBlock keeps
    // all channels the same length.
    const int frames = int(Channels[0].size());
    buffer.BitsPerSample = int32_t(BitsPerSample);
    buffer.FloatingPoint = false;
    buffer.SetFormat(int(ChannelCount), frames, false, double(SampleRate));
    for (uint32_t c = 0; c < ChannelCount; ++c)
    {
        float* target = buffer.GetChannel(int(c));
        for (int i = 0; i < frames; ++i)
            target[i] = float(Channels[c][size_t(i)] * SampleScale);
    }
}
