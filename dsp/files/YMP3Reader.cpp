/*
 * Decodes an MPEG audio stream held wholly in memory by running libmad's synchronous decoder once
 * over it. Load reads the rest of the stream into Data. libmad then calls Input, which hands Data
 * over a single time, and Output for each decoded frame, which AppendFrame turns into float
 * samples in Channels. After the run, Fill copies the gathered channels into the buffer. The
 * libmad entry points are bound on first use and shared by every later load.
 */
#include "dsp/files/YMP3Reader.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAudioFileData.h"
#include "dsp/files/YCodecLibrary.h"
#include "foundation/core/YException.h"

#include <mad.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
// mad_fixed_t samples carry MAD_F_FRACBITS fraction bits, so a value of 1 << MAD_F_FRACBITS scales
// to 1.0 and half of it to 0.5.
constexpr double SampleScale = 1.0 / double(1L << MAD_F_FRACBITS);

YMP3Reader& Reader(void* client)
{
    return *static_cast<YMP3Reader*>(client);
}

// libmad's decoder functions, loaded with the library at the first MP3 file.
struct YMADFunctions
{
    decltype(&mad_stream_buffer) StreamBuffer;
    decltype(&mad_decoder_init) DecoderInit;
    decltype(&mad_decoder_run) DecoderRun;
    decltype(&mad_decoder_finish) DecoderFinish;
};

// Throws YException while the library cannot be loaded (again at the next file).
const YMADFunctions& GetMADFunctions()
{
    // A lambda that throws leaves the static uninitialised, so the next call tries the load again.
    static const YMADFunctions functions = []
    {
        const YCodecLibrary library(YK_MAD_LIBRARY, "MP3");
        return YMADFunctions{library.Bind<decltype(&mad_stream_buffer)>("mad_stream_buffer"),
                             library.Bind<decltype(&mad_decoder_init)>("mad_decoder_init"),
                             library.Bind<decltype(&mad_decoder_run)>("mad_decoder_run"),
                             library.Bind<decltype(&mad_decoder_finish)>("mad_decoder_finish")};
    }();
    return functions;
}

struct YDecoderGuard
{
    mad_decoder* Decoder;
    // Runs on leaving the scope around DecoderRun, so the decoder is finished even when the run
    // throws.
    ~YDecoderGuard() { GetMADFunctions().DecoderFinish(Decoder); }
};
} // namespace

struct YMP3Reader::Callbacks
{
    // Hands the whole block over once, then stops the decoder.
    static mad_flow Input(void* client, mad_stream* stream)
    {
        YMP3Reader& reader = Reader(client);
        // A second call means the whole block has been consumed; stopping ends the run.
        if (reader.DataDelivered)
            return MAD_FLOW_STOP;
        reader.DataDelivered = true;
        // Data must stay unchanged until the run ends, because libmad reads the samples through
        // this pointer.
        GetMADFunctions().StreamBuffer(stream, reader.Data.data(), reader.Data.size());
        return MAD_FLOW_CONTINUE;
    }

    static mad_flow Output(void* client, const mad_header*, mad_pcm* pcm)
    {
        YMP3Reader& reader = Reader(client);
        const mad_fixed_t* samples[2] = {pcm->samples[0], pcm->samples[1]};
        // Exceptions, such as a failed allocation inside AppendFrame, must not pass through
        // libmad's C frames, so any failure sets Failed and breaks off the run instead.
        try
        {
            if (reader.AppendFrame(samples, pcm->channels, pcm->length, int(pcm->samplerate)))
                return MAD_FLOW_CONTINUE;
        }
        catch (...)
        {
        }
        reader.Failed = true;
        return MAD_FLOW_BREAK;
    }

    // Damaged frames are passed over.
    static mad_flow Error(void*, mad_stream*, mad_frame*) { return MAD_FLOW_CONTINUE; }
};

void YMP3Reader::Load(YAudioBuffer& buffer, YStream& stream)
{
    buffer.FreeChannels();
    YMP3Reader reader;
    YAudioFileData::ReadRest(stream, reader.Data);
    // libmad decodes the last frame only when guard bytes follow it.
    reader.Data.insert(reader.Data.end(), MAD_BUFFER_GUARD, 0);

    const YMADFunctions& mad = GetMADFunctions();
    mad_decoder decoder;
    mad.DecoderInit(&decoder, &reader, Callbacks::Input, nullptr, nullptr, Callbacks::Output, Callbacks::Error,
                    nullptr);
    {
        YDecoderGuard guard{&decoder};
        mad.DecoderRun(&decoder, MAD_DECODER_MODE_SYNC);
    }
    // Failed is set only by Output, when AppendFrame refuses a frame or throws.
    if (reader.Failed)
        YThrowTranslated("The audio file holds more samples than a sample buffer can take.");
    reader.Fill(buffer);
}

bool YMP3Reader::AppendFrame(const int32_t* const* samples, int channels, int frames, int sampleRate)
{
    // Besides rejecting channel counts outside 1 .. 2, this keeps the total frame count below the
    // same INT_MAX - 2 limit that ConvertSamples applies.
    if (channels < 1 || channels > 2 || frames < 0 || Channels[0].size() + size_t(frames) > size_t(INT_MAX) - 2)
        return false;
    // Samples of mono frames before the first stereo one play on both sides.
    if (channels == 2 && ChannelCount == 1)
        Channels[1] = Channels[0];
    ChannelCount = std::max(ChannelCount, channels);
    SampleRate = sampleRate;
    for (int c = 0; c < ChannelCount; ++c)
    {
        // Once a stereo frame has been seen, later mono frames still fill two channels: for c = 1
        // the index min(1, 0) picks samples[0].
        const int32_t* source = samples[std::min(c, channels - 1)];
        std::vector<float>& channel = Channels[c];
        for (int i = 0; i < frames; ++i)
            channel.push_back(float(std::clamp(source[i] * SampleScale, -1.0, 1.0)));
    }
    return true;
}

void YMP3Reader::Fill(YAudioBuffer& buffer) const
{
    const int frames = int(Channels[0].size());
    // A stream without any decodable frame leaves the buffer as FreeChannels left it.
    if (frames == 0)
        return;
    buffer.BitsPerSample = 16;
    buffer.FloatingPoint = false;
    // SetFormat sizes the channels, and the float samples are then copied in whole, one channel at
    // a time.
    buffer.SetFormat(ChannelCount, frames, false, SampleRate);
    for (int c = 0; c < ChannelCount; ++c)
        std::memcpy(buffer.GetChannel(c), Channels[c].data(), size_t(frames) * sizeof(float));
}
