// The render host's WAV reader against libsndfile, which read these files before it: the same
// samples, bit for bit, for every encoding sox writes (plain, extensible and RF64 headers), and
// for damaged headers a YException or the file left to the other readers, never a crash.
#include "tests/foundation/files/YTestFolder.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/render/YWAVFileReader.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using ToolTest::Quote;
using ToolTest::ToRF64;

using ToolTest::LittleBytes;

// The samples of a file as the render host has always made them from libsndfile's reads:
// integers divided by the largest positive value, floats as they are.
std::vector<float> ReadWithLibsndfile(const std::string& path, int& channels)
{
    // Reference reader: the file's samples, interleaved, converted the way the expected values are
    // defined.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // A file libsndfile cannot open is recorded as a failure, and the empty result then fails the
    // size comparison in the caller.
    if (file == nullptr)
    {
        ADD_FAILURE() << "libsndfile refuses " << path << ": " << sf_strerror(nullptr);
        return {};
    }
    channels = info.channels;
    // libsndfile counts frames, so the interleaved value count is frames times channels.
    const std::size_t values = std::size_t(info.frames) * std::size_t(info.channels);
    std::vector<float> samples(values);
    const int sub = info.format & SF_FORMAT_SUBMASK;
    // Float and double files are read straight as floats.
    if (sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE)
    {
        EXPECT_EQ(sf_readf_float(file, samples.data(), info.frames), info.frames);
    }
    else
    {
        // libsndfile's int reads scale every integer encoding to the full 32-bit range, so the
        // shifts below restore the file's own width; for example, a 16-bit 32767 reads as
        // 0x7FFF0000 and, shifted right by 16, gives 32767, which maps to 1.0f.
        std::vector<int> integers(values);
        EXPECT_EQ(sf_readf_int(file, integers.data(), info.frames), info.frames);
        for (std::size_t i = 0; i < values; ++i)
            switch (sub)
            {
                case SF_FORMAT_PCM_U8: samples[i] = float(integers[i] >> 24) * (1.0f / 127.0f); break;
                case SF_FORMAT_PCM_16: samples[i] = float(integers[i] >> 16) * (1.0f / 32767.0f); break;
                case SF_FORMAT_PCM_24: samples[i] = float(integers[i] >> 8) * (1.0f / 8388607.0f); break;
                // 32-bit samples are scaled in double and only then rounded to float.
                default: samples[i] = float(double(integers[i]) * (1.0 / 2147483647.0)); break;
            }
    }
    sf_close(file);
    return samples;
}

// Everything the reader reads, in reads of an odd size.
std::vector<float> ReadAll(YWAVFileReader& reader)
{
    std::vector<float> samples;
    // Room for 1000 interleaved frames; 2205 frames are then read as 1000, 1000 and 205.
    std::vector<float> piece(std::size_t(1000) * std::size_t(reader.GetChannelCount()));
    // Read takes and returns a count of frames, so the samples appended are n times the channel
    // count.
    for (int n; (n = reader.Read(piece.data(), 1000)) > 0;)
        samples.insert(samples.end(), piece.begin(), piece.begin() + std::ptrdiff_t(n) * reader.GetChannelCount());
    return samples;
}

// A pipe that holds the bytes and ends after them: the read end, the test's to close.
int PipeOf(const std::string& bytes)
{
    int ends[2] = {-1, -1};
    EXPECT_EQ(::pipe(ends), 0);
    // Nothing reads the pipe while it is being filled, so a larger write could block.
    EXPECT_LE(bytes.size(), 65536u); // the pipe holds them all
    EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(ends[1]);
    return ends[0];
}

class YWAVFileReaderTest : public testing::Test
{
protected:
    // Each test gets its own folder for the files it writes.
    YTestFolder Folder{"yk-wav-reader"};
};

// sox writes each encoding for one, two and three channels, and the same samples are also read
// from an RF64 copy of each file.
TEST_F(YWAVFileReaderTest, ReadsEveryEncodingAsLibsndfileDoes)
{
    struct Case
    {
        const char* Options; // sox's
        YWAVFileReader::Encoding Encoding;
    };
    // Each set of sox options paired with the encoding the reader must report for it.
    const Case cases[] = {
        {"-b 8 -e unsigned-integer", YWAVFileReader::Encoding::Unsigned8},
        {"-b 16 -e signed-integer", YWAVFileReader::Encoding::Integer16},
        {"-b 24 -e signed-integer", YWAVFileReader::Encoding::Integer24},
        {"-b 32 -e signed-integer", YWAVFileReader::Encoding::Integer32},
        {"-b 32 -e floating-point", YWAVFileReader::Encoding::Float32},
        {"-b 64 -e floating-point", YWAVFileReader::Encoding::Float64},
    };
    for (const Case& c : cases)
        for (int channels : {1, 2, 3})
        {
            SCOPED_TRACE(std::string(c.Options) + ", " + std::to_string(channels) + " channels");
            // One name per channel count; the RF64 copy always goes to the same rf64.wav and
            // replaces the previous one.
            const std::string name = "in" + std::to_string(channels) + ".wav";
            // Noise over the whole range with clipped peaks, so that both ends of the scale occur.
            ASSERT_EQ(ToolTest::Run("sox -D -R -n -r 44100 -c " + std::to_string(channels) + " " + c.Options + " " +
                                    Quote(Folder.Native(name)) + " synth 0.05 whitenoise gain 3")
                          .ExitStatus,
                      0);
            // The same file rewritten with an RF64 header, so both header kinds carry identical
            // samples.
            Folder.WriteFile("rf64.wav", ToRF64(Folder.ReadFile(name)));
            for (const std::string& file : {name, std::string("rf64.wav")})
            {
                SCOPED_TRACE(file);
                int expectedChannels = 0;
                const std::vector<float> expected = ReadWithLibsndfile(Folder.Native(file), expectedChannels);
                YWAVFileReader reader(Folder.Native(file));
                ASSERT_TRUE(reader.ReadHeader());
                EXPECT_EQ(reader.GetEncoding(), c.Encoding);
                EXPECT_EQ(reader.GetChannelCount(), expectedChannels);
                EXPECT_EQ(reader.GetSampleRate(), 44100);
                // 0.05 s at 44100 Hz is 2205 frames.
                EXPECT_EQ(reader.GetLength(), 2205);
                // For a complete file, the length in the header and the frames actually present
                // agree.
                EXPECT_EQ(reader.GetAnnouncedLength(), 2205);
                const std::vector<float> samples = ReadAll(reader);
                ASSERT_EQ(samples.size(), expected.size());
                // Bit for bit equal to libsndfile's values.
                EXPECT_EQ(std::memcmp(samples.data(), expected.data(), samples.size() * sizeof(float)), 0);
                std::vector<float> after(std::size_t(10) * std::size_t(expectedChannels));
                // Once everything has been read, a further read gives 0 frames.
                EXPECT_EQ(reader.Read(after.data(), 10), 0);
            }
        }
}

// A 16-bit stereo WAV of four frames, built from its parts so that each can be damaged.
struct WAVParts
{
    // The four bytes that open the file.
    std::string Kind = "RIFF";
    std::string Before; // chunks before the format chunk
    std::string FormatId = "fmt ";
    // The declared size of the format chunk; Build pads or cuts the format bytes to exactly this
    // many.
    std::uint32_t FormatSize = 16;
    std::uint32_t Tag = 1;
    std::uint32_t Channels = 2;
    std::uint32_t Rate = 48000;
    // Bytes per frame: 2 channels of 2 bytes.
    std::uint32_t BlockAlign = 4;
    std::uint32_t Bits = 16;
    std::string FormatTail; // after the 16 plain bytes
    std::string Between;    // chunks between the format and the data
    // The declared data size, kept apart from Samples so that the two can disagree.
    std::uint32_t DataSize = 16;
    // Four frames of 4 bytes; each 16-bit sample is 0x0101.
    std::string Samples = std::string(16, '\x01');

    // The byte rate is derived as Rate times BlockAlign, and the RIFF size is always the true body
    // size; for the default parts the body is 52 bytes and the file 60.
    std::string Build() const
    {
        std::string format = LittleBytes(Tag, 2) + LittleBytes(Channels, 2) + LittleBytes(Rate, 4) +
                             LittleBytes(Rate * BlockAlign, 4) + LittleBytes(BlockAlign, 2) + LittleBytes(Bits, 2) +
                             FormatTail;
        // Zero bytes fill the format out to FormatSize, and substr then cuts it to FormatSize, so
        // 14 drops the bits field and 40 keeps a 24-byte tail.
        format.resize(std::max<std::size_t>(format.size(), FormatSize), '\0');
        const std::string body = "WAVE" + Before + FormatId + LittleBytes(FormatSize, 4) +
                                 format.substr(0, FormatSize) + Between + "data" + LittleBytes(DataSize, 4) + Samples;
        return Kind + LittleBytes(body.size(), 4) + body;
    }
};

// The extensible header's tail: its size, the valid bits, the speaker mask and the sub-format.
std::string ExtensibleTail(std::uint32_t validBits, std::uint32_t subFormat, char guidByte = '\x10')
{
    // 2 + 2 + 4 + 2 + 4 + 1 + 9 = 24 bytes, so with the 16 plain bytes the format chunk is 40;
    // guidByte changes one byte of the sub-format, and '\x11' makes it one the reader does not
    // take.
    return LittleBytes(22, 2) + LittleBytes(validBits, 2) + LittleBytes(3, 4) + LittleBytes(subFormat, 2) +
           std::string("\x00\x00\x00\x00", 4) + guidByte + std::string("\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 9);
}

// ReadHeader returning true is Reads, returning false is LeftToOthers, and throwing a YException
// is Damaged; each case is checked from memory and again from a pipe.
TEST_F(YWAVFileReaderTest, DamagedOrForeignHeadersAreRefusedOrLeftToOthers)
{
    enum Outcome
    {
        Reads,
        LeftToOthers,
        Damaged
    };
    struct Case
    {
        const char* Name;
        std::string Bytes;
        Outcome Expected;
    };
    // Builds the default file with one change applied to its parts.
    auto with = [](auto change)
    {
        WAVParts parts;
        change(parts);
        return parts.Build();
    };
    // The default parts built unchanged; several cases cut this file or splice bytes into it.
    const std::string good = WAVParts().Build();
    const Case cases[] = {
        {"a plain file", good, Reads},
        {"a list chunk before the format", with([](WAVParts& p) { p.Before = "LIST" + LittleBytes(4, 4) + "INFO"; }),
         Reads},
        {"a fact chunk after the format", with([](WAVParts& p) { p.Between = "fact" + LittleBytes(4, 4) + "abcd"; }),
         Reads},
        {"an extensible header",
         with(
             [](WAVParts& p)
             {
                 // The extensible tag, with a 40-byte format chunk: 16 plain bytes and the 24-byte
                 // tail.
                 p.Tag = 0xFFFE;
                 p.FormatSize = 40;
                 p.FormatTail = ExtensibleTail(16, 1);
             }),
         Reads},
        {"nothing", "", LeftToOthers},
        {"eleven bytes", good.substr(0, 11), LeftToOthers},
        {"a big-endian file", with([](WAVParts& p) { p.Kind = "RIFX"; }), LeftToOthers},
        {"an AIFF-like form", "FORM" + good.substr(4), LeftToOthers},
        {"no WAVE form", good.substr(0, 8) + "AVI " + good.substr(12), LeftToOthers},
        {"ADPCM", with([](WAVParts& p) { p.Tag = 2; }), LeftToOthers},
        {"12-bit samples", with([](WAVParts& p) { p.Bits = 12; }), LeftToOthers},
        {"48-bit floats",
         with(
             [](WAVParts& p)
             {
                 // 2 channels of 6 bytes agree with a block of 12, so only the 48-bit float
                 // samples lead to the refusal.
                 p.Tag = 3;
                 p.Bits = 48;
                 p.BlockAlign = 12;
             }),
         LeftToOthers},
        {"a block size that disagrees", with([](WAVParts& p) { p.BlockAlign = 6; }), LeftToOthers},
        {"300 channels",
         with(
             [](WAVParts& p)
             {
                 // 300 channels of 2 bytes agree with a block of 600, so only the channel count
                 // leads to the refusal.
                 p.Channels = 300;
                 p.BlockAlign = 600;
             }),
         LeftToOthers},
        {"a foreign sub-format",
         with(
             [](WAVParts& p)
             {
                 p.Tag = 0xFFFE;
                 p.FormatSize = 40;
                 p.FormatTail = ExtensibleTail(16, 1, '\x11');
             }),
         LeftToOthers},
        {"fewer valid bits than stored",
         with(
             [](WAVParts& p)
             {
                 // 12 valid bits in 16-bit containers.
                 p.Tag = 0xFFFE;
                 p.FormatSize = 40;
                 p.FormatTail = ExtensibleTail(12, 1);
             }),
         LeftToOthers},
        {"a data size left open (0)", with([](WAVParts& p) { p.DataSize = 0; }), LeftToOthers},
        {"a data size left open (all bits)", with([](WAVParts& p) { p.DataSize = 0xFFFFFFFFu; }), LeftToOthers},
        {"an odd chunk before the data, with its pad byte",
         with([](WAVParts& p) { p.Between = "junk" + LittleBytes(3, 4) + "abc" + std::string(1, '\0'); }), Reads},
        {"an odd chunk before the data, its pad byte left out",
         with([](WAVParts& p) { p.Between = "junk" + LittleBytes(3, 4) + "abc"; }), Reads},
        {"the data before the format",
         "RIFF" + LittleBytes(28, 4) + "WAVEdata" + LittleBytes(16, 4) + std::string(16, 'x'), LeftToOthers},
        {"two format chunks",
         with([](WAVParts& p) { p.Between = "fmt " + LittleBytes(16, 4) + std::string(16, '\0'); }), LeftToOthers},
        {"an RF64 file without 64-bit sizes",
         with(
             [](WAVParts& p)
             {
                 // An RF64 form whose data size defers to a 64-bit size, but with no ds64 chunk to
                 // give it.
                 p.Kind = "RF64";
                 p.DataSize = 0xFFFFFFFFu;
             }),
         LeftToOthers},
        {"a header that ends after the form", good.substr(0, 12), Damaged},
        {"a file that ends inside the format chunk", good.substr(0, 30), Damaged},
        {"a format chunk of 14 bytes", with([](WAVParts& p) { p.FormatSize = 14; }), Damaged},
        {"no channels", with([](WAVParts& p) { p.Channels = 0; }), Damaged},
        {"a rate of 0 Hz", with([](WAVParts& p) { p.Rate = 0; }), Damaged},
        {"a short extensible header",
         with(
             [](WAVParts& p)
             {
                 // The extensible tag with an 18-byte format chunk, far short of 40; the two extra
                 // bytes are zeros.
                 p.Tag = 0xFFFE;
                 p.FormatSize = 18;
             }),
         Damaged},
        {"a chunk that runs past the end", with([](WAVParts& p) { p.Before = "LIST" + LittleBytes(0x7FFFFFF0u, 4); }),
         Damaged},
        {"no data chunk", good.substr(0, good.find("data")), Damaged},
        {"a short ds64 chunk",
         "RF64" + LittleBytes(0xFFFFFFFFu, 4) + "WAVEds64" + LittleBytes(8, 4) + std::string(8, '\0'), Damaged},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The reader reads the bytes where they are; c.Bytes lives for the whole loop step.
        YWAVFileReader reader(reinterpret_cast<const std::uint8_t*>(c.Bytes.data()), c.Bytes.size());
        // Starts as Damaged, so it stays so only when ReadHeader throws.
        Outcome outcome = Damaged;
        try
        {
            outcome = reader.ReadHeader() ? Reads : LeftToOthers;
        }
        catch (const YException& error)
        {
            // A refusal as damaged must carry a message.
            EXPECT_FALSE(error.GetMessage().IsEmpty());
        }
        EXPECT_EQ(outcome, c.Expected);

        // From a pipe, the same; what is not read is handed on as the bytes read so far.
        const int stream = PipeOf(c.Bytes);
        // The same bytes again, read from a file descriptor instead of memory.
        YWAVFileReader streamed(YWAVFileReader::Stream{stream});
        Outcome streamOutcome = Damaged;
        try
        {
            streamOutcome = streamed.ReadHeader() ? Reads : LeftToOthers;
        }
        catch (const YException& error)
        {
            EXPECT_FALSE(error.GetMessage().IsEmpty());
        }
        EXPECT_EQ(streamOutcome, c.Expected) << "from a pipe";
        // IsRF64 follows the first four bytes even when the header is refused or damaged, as in
        // the short ds64 case.
        EXPECT_EQ(streamed.IsRF64(), c.Bytes.substr(0, 4) == "RF64");
        // When the header is not read, TakeStreamHead hands back what was consumed from the pipe
        // so far: a prefix of the file, empty only when the file was.
        if (streamOutcome != Reads)
        {
            std::vector<std::uint8_t> head;
            EXPECT_TRUE(streamed.TakeStreamHead(head));
            EXPECT_EQ(head.empty(), c.Bytes.empty());
            EXPECT_EQ(std::string(head.begin(), head.end()), c.Bytes.substr(0, head.size()));
        }
        else
        {
            std::vector<float> samples(10);
            // Five frames are asked for, but the file holds four.
            EXPECT_EQ(streamed.Read(samples.data(), 5), 4);
            // The last sample of the fourth frame: 0x0101 is 257, scaled by 1/32767.
            EXPECT_EQ(samples[7], float(0x0101) * (1.0f / 32767.0f));
        }
        ::close(stream);

        // Only a header that was read is checked further from memory.
        if (outcome != Reads)
            continue;
        EXPECT_EQ(reader.GetChannelCount(), 2);
        EXPECT_EQ(reader.GetLength(), 4);
        std::vector<float> samples(8);
        EXPECT_EQ(reader.Read(samples.data(), 4), 4);
        EXPECT_EQ(samples[7], float(0x0101) * (1.0f / 32767.0f));
    }
}

// A file cut inside its samples holds fewer whole frames than its header announces, with a
// RIFF or an RF64 header; the reads end at the last whole one.
TEST_F(YWAVFileReaderTest, ACutFileReadsItsWholeFramesAndTellsWhatItAnnounced)
{
    // 4000 data bytes at 4 bytes per frame announce 1000 frames.
    WAVParts parts;
    parts.DataSize = 4000;
    parts.Samples = std::string(4000, '\x02');
    const std::string whole = parts.Build();
    const std::string rf64 = ToRF64(whole);
    // The data chunk comes last in both files, so cutting 2998 bytes leaves 1002 data bytes in
    // each: 250 whole frames and 2 bytes of a broken one.
    for (const std::string& bytes : {whole.substr(0, whole.size() - 2998), rf64.substr(0, rf64.size() - 2998)})
    {
        SCOPED_TRACE(bytes.substr(0, 4));
        YWAVFileReader reader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ASSERT_TRUE(reader.ReadHeader());
        // Only the 250 whole frames count as the length.
        EXPECT_EQ(reader.GetLength(), 250);
        // The announced length still comes from the header's data size.
        EXPECT_EQ(reader.GetAnnouncedLength(), 1000);
        std::vector<float> samples(2 * 300);
        // A read of 300 frames stops at the last whole frame, and the broken frame is never
        // returned.
        EXPECT_EQ(reader.Read(samples.data(), 300), 250);
        EXPECT_EQ(reader.Read(samples.data(), 300), 0);
    }
}

// A WAV render never loads libsndfile and its codecs; a FLAC file does, and renders as long.
TEST_F(YWAVFileReaderTest, OnlyAnInputThatIsNoWAVFileLoadsLibsndfile)
{
    // 0.1 s of 24-bit stereo at 48000 Hz, and the same signal converted to FLAC.
    ASSERT_EQ(ToolTest::Run("sox -D -n -r 48000 -c 2 -b 24 " + Quote(Folder.Native("in.wav")) +
                            " synth 0.1 sine 440 && sox " + Quote(Folder.Native("in.wav")) + " " +
                            Quote(Folder.Native("in.flac")))
                  .ExitStatus,
              0);
    for (const char* input : {"in.wav", "in.flac"})
    {
        SCOPED_TRACE(input);
        // LD_DEBUG=files makes the glibc dynamic loader report on stderr each library it loads.
        const ToolTest::CommandResult result =
            ToolTest::Run("LD_DEBUG=files " + Quote(YK_RENDER_PROGRAM) + " --no-progress --dry " +
                          Quote(Folder.Native(input)) + " " + Quote(Folder.Native("out.wav")));
        ASSERT_EQ(result.ExitStatus, 0) << result.Errors;
        // libsndfile appears among the loaded libraries only for the FLAC input.
        EXPECT_EQ(result.Errors.find("libsndfile") != std::string::npos, std::string(input) == "in.flac");
        // Both inputs render to the same 4800 frames, 0.1 s at 48000 Hz.
        EXPECT_EQ(ToolTest::Soxi("-s", Folder.Native("out.wav")), "4800");
    }
}

// A damaged WAV file through the program: one line that names the file, no output file.
TEST_F(YWAVFileReaderTest, ADamagedWAVFileFailsTheRenderWithOneLine)
{
    // No channels is refused as damaged by ReadHeader.
    WAVParts parts;
    parts.Channels = 0;
    Folder.WriteFile("damaged.wav", parts.Build());
    const ToolTest::CommandResult result =
        ToolTest::Run(Quote(YK_RENDER_PROGRAM) + " --no-progress --dry " + Quote(Folder.Native("damaged.wav")) + " " +
                      Quote(Folder.Native("out.wav")));
    // The render fails with exit status 1.
    EXPECT_EQ(result.ExitStatus, 1);
    // The line names the program and the quoted path of the file, then the reason.
    const std::string start = "ykrender: The input file \"" + Folder.Native("damaged.wav") + "\" cannot be read: ";
    EXPECT_EQ(result.Errors.substr(0, start.size()), start) << result.Errors;
    // Exactly one line is written to stderr.
    EXPECT_EQ(std::count(result.Errors.begin(), result.Errors.end(), '\n'), 1) << result.Errors;
    // The folder still holds only the input, so no output file is left behind.
    EXPECT_EQ(ToolTest::ListFolder(Folder.GetPath()), std::vector<std::string>{"damaged.wav"});
}
} // namespace
