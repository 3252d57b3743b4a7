// Damaged files made from real ones: cut short, header fields overwritten with extreme
// values, bytes changed at random. Every reader answers with its YException or a plausible
// buffer, never with a crash, a read out of bounds or an allocation sized by a damaged count.
#include "AudioFileTestSupport.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAudioFileData.h"
#include "dsp/files/YAudioFileLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace AudioFileTest;
using YAudioFileData::GetBE32;

namespace
{
using StreamLoader = void (*)(YAudioBuffer&, YStream&);

struct SampleFile
{
    std::string Name;
    // The loader under test, taking a buffer and a stream.
    StreamLoader Load;
    // The whole file as made; each damaged variant is a copy of it.
    Bytes Data;
    size_t HeaderEnd = 0;              // where the samples (or FLAC's frames) begin
    bool Throws = true;                // a truncated file always fails (not so for MPEG audio)
    bool Compressed = false;           // FLAC or MPEG audio: no byte count bounds the frames
    std::vector<std::string> Failures; // every failure's message begins with one of them
};

// Finds the first occurrence of the tag anywhere in the bytes. A missing tag is recorded as a test
// failure, and 0 is returned so the caller still has an offset to use.
size_t FindTag(const Bytes& bytes, const char* tag)
{
    const std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find(tag);
    EXPECT_NE(at, std::string::npos) << tag;
    return at == std::string::npos ? 0 : at;
}

// The end of FLAC's metadata blocks.
size_t FLACMetadataEnd(const Bytes& bytes)
{
    size_t at = 4;
    for (;;)
    {
        const bool last = (bytes[at] & 0x80) != 0;
        at += 4 + (size_t(bytes[at + 1]) << 16 | size_t(bytes[at + 2]) << 8 | bytes[at + 3]);
        if (last)
            return at;
    }
}

// The files, made once for all tests of the suite.
class AudioFileDamageTests : public ::testing::Test
{
protected:
    // Makes each sample file once with sox, and flac for the FLAC files, in a temporary folder
    // shared by every test of the suite. A file whose command fails is skipped, and the count
    // checked in TheFilesLoadWhole then catches that.
    static void SetUpTestSuite()
    {
        Folder = std::make_unique<TempFolder>();
        Files = std::make_unique<std::vector<SampleFile>>();
        // Stereo at 44100 Hz from no input file: 0.02 seconds of a sine and noise, which is 882
        // frames.
        const std::string sox = "sox -D -r 44100 -c 2 -n ";
        const std::string synth = " synth 0.02 sine 300 whitenoise vol 0.9";
        const std::string prefix = "Invalid file contents. ";
        struct Made
        {
            const char* Name;
            std::string Command;
        };
        const Made made[] = {
            {"s16.wav", sox + "-b 16 '" + Folder->File("s16.wav") + "'" + synth},
            {"f32.wav", sox + "-b 32 -e floating-point '" + Folder->File("f32.wav") + "'" + synth},
            {"s24.wav", sox + "-b 24 '" + Folder->File("s24.wav") + "'" + synth},
            {"s16.aiff", sox + "-b 16 '" + Folder->File("s16.aiff") + "'" + synth},
            {"f32.aifc", sox + "-b 32 -e floating-point '" + Folder->File("f32.aifc") + "'" + synth},
            {"s16.flac", sox + "-b 16 '" + Folder->File("s16.flac.wav") + "'" + synth +
                             " && flac -s -f --no-padding --no-seektable -o '" + Folder->File("s16.flac") + "' '" +
                             Folder->File("s16.flac.wav") + "'"},
            {"s24.flac", sox + "-b 24 -t wavpcm '" + Folder->File("s24.flac.wav") + "'" + synth +
                             " && flac -s -f --no-padding --no-seektable -o '" + Folder->File("s24.flac") + "' '" +
                             Folder->File("s24.flac.wav") + "'"},
            {"stereo.mp3", sox + "'" + Folder->File("stereo.mp3") + "'" + synth},
        };
        for (const Made& m : made)
        {
            if (!RunTool(m.Command))
                continue;
            SampleFile file;
            file.Name = m.Name;
            file.Data = ReadBytes(Folder->File(m.Name));
            // The extension is everything after the first dot, so "s16.flac" gives "flac" and
            // "f32.aifc" gives "aifc".
            const std::string extension = file.Name.substr(file.Name.find('.') + 1);
            if (extension == "wav")
            {
                file.Load = YAudioFileLoader::LoadWAV;
                // The samples start after the "data" tag and its 32-bit size.
                file.HeaderEnd = FindTag(file.Data, "data") + 8;
                file.Failures = {prefix, "Invalid source bitrate."};
            }
            else if (extension == "aiff" || extension == "aifc")
            {
                file.Load = YAudioFileLoader::LoadAIFF;
                // The samples start after the tag, the size, the offset and the block size of the
                // sound chunk, 16 bytes in all.
                file.HeaderEnd = FindTag(file.Data, "SSND") + 16;
                file.Failures = {prefix, "Invalid source bitrate.", "Could not read required data from stream."};
            }
            else if (extension == "flac")
            {
                file.Load = YAudioFileLoader::LoadFLAC;
                // The 16 bytes after the metadata reach into the first frame's header, so damage
                // covers the frames as well as the metadata.
                file.HeaderEnd = FLACMetadataEnd(file.Data) + 16;
                file.Failures = {"Could not load flac file."};
                file.Compressed = true;
            }
            else
            {
                file.Load = YAudioFileLoader::LoadMP3;
                // A fixed stretch of 64 bytes stands as the header, and truncated MPEG audio is
                // allowed to load rather than fail.
                file.HeaderEnd = 64;
                file.Throws = false;
                file.Compressed = true;
            }
            Files->push_back(file);
        }

        SampleFile yaf;
        yaf.Name = "yaf";
        yaf.Load = YAudioFileLoader::LoadYAF;
        // The YAF file is made in memory, with no tool, so it is always present.
        yaf.Data = MakeYAF(44100, {{1, -2, 3, 0x7FFFFFFF}, {-5, 6, -7, INT32_MIN}}, 0.5f);
        yaf.HeaderEnd = 60;
        yaf.Failures = {prefix};
        Files->push_back(yaf);
    }

    static void TearDownTestSuite()
    {
        Files.reset();
        Folder.reset();
    }

    // Loads the bytes; a failure must carry the file's prefix, a success a plausible buffer.
    static void Check(const SampleFile& file, const Bytes& bytes, const std::string& what)
    {
        YAudioBuffer buffer;
        const LoadOutcome outcome = LoadBytes(file.Load, buffer, bytes);
        if (outcome.Failed)
        {
            bool known = false;
            for (const std::string& failure : file.Failures)
                known = known || outcome.Message.rfind(failure, 0) == 0;
            EXPECT_TRUE(known) << file.Name << " " << what << ": " << outcome.Message;
            return;
        }
        const int channels = buffer.GetChannelCount();
        EXPECT_GE(channels, 0) << file.Name << " " << what;
        EXPECT_LE(channels, 8) << file.Name << " " << what;
        // A failure returned above; from here the load succeeded and the buffer must be plausible.
        if (buffer.GetLength() > 0)
        {
            // Uncompressed samples take at least a byte each.
            if (!file.Compressed)
            {
                // Without compression, every sample needs at least one byte of input, so a longer
                // buffer would mean a length taken from a damaged count.
                EXPECT_LE(size_t(buffer.GetLength()), bytes.size()) << file.Name << " " << what;
            }
            for (int c = 0; c < channels; ++c)
                ASSERT_NE(buffer.GetChannel(c), nullptr) << file.Name << " " << what;
        }
    }

    // Filled in SetUpTestSuite and emptied in TearDownTestSuite, so every test of the suite sees
    // the same files.
    static std::unique_ptr<TempFolder> Folder;
    static std::unique_ptr<std::vector<SampleFile>> Files;
};

std::unique_ptr<TempFolder> AudioFileDamageTests::Folder;
std::unique_ptr<std::vector<SampleFile>> AudioFileDamageTests::Files;
} // namespace

TEST_F(AudioFileDamageTests, TheFilesLoadWhole)
{
    // Eight files made by tools plus the YAF file; any missing tool drops a file and fails here.
    ASSERT_EQ(Files->size(), 9u);
    for (const SampleFile& file : *Files)
    {
        YAudioBuffer buffer;
        const LoadOutcome outcome = LoadBytes(file.Load, buffer, file.Data);
        EXPECT_FALSE(outcome.Failed) << file.Name << ": " << outcome.Message;
        EXPECT_GT(buffer.GetLength(), 0) << file.Name;
    }
}

TEST_F(AudioFileDamageTests, TruncatedFilesFailWithTheReadersError)
{
    for (const SampleFile& file : *Files)
    {
        // Every cut through the header, then cuts through the samples.
        const size_t step = std::max<size_t>(1, file.Data.size() / 97);
        // Cuts go one byte at a time up to 16 bytes beyond the header end, then by the step. Cut 0
        // is the empty stream.
        for (size_t cut = 0; cut < file.Data.size(); cut += cut < file.HeaderEnd + 16 ? 1 : step)
        {
            const Bytes bytes(file.Data.begin(), file.Data.begin() + long(cut));
            YAudioBuffer buffer;
            const LoadOutcome outcome = LoadBytes(file.Load, buffer, bytes);
            if (!file.Throws)
            {
                EXPECT_LE(buffer.GetChannelCount(), 2);
                continue;
            }
            EXPECT_TRUE(outcome.Failed) << file.Name << " cut at " << cut;
            Check(file, bytes, "cut at " + std::to_string(cut));
        }
    }
}

TEST_F(AudioFileDamageTests, ExtremeHeaderFieldsFailOrLoadWhatIsThere)
{
    // Overwrites four bytes at each even offset within the header.
    const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x0000FFFF, 0xFFFF0000};
    for (const SampleFile& file : *Files)
        for (size_t at = 0; at + 4 <= file.HeaderEnd && at + 4 <= file.Data.size(); at += 2)
            for (uint32_t value : values)
            {
                Bytes bytes = file.Data;
                // Bytes are written low first, so a big-endian field sees the value byte-reversed.
                // For example, 0x0000FFFF lands as FF FF 00 00.
                for (int i = 0; i < 4; ++i)
                    bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
                Check(file, bytes, "value " + std::to_string(value) + " at " + std::to_string(at));
            }
}

TEST_F(AudioFileDamageTests, RandomByteChangesFailOrLoadWhatIsThere)
{
    // A fixed seed makes the 300 variants of each file the same on every run, so a failure can be
    // reproduced by its variant number.
    uint32_t state = 12345;
    auto next = [&state](uint32_t range)
    {
        state = state * 214013u + 2531011u;
        return (state >> 8) % range;
    };
    for (const SampleFile& file : *Files)
        for (int variant = 0; variant < 300; ++variant)
        {
            Bytes bytes = file.Data;
            // Each variant changes one to three bytes.
            const int changes = 1 + int(next(3));
            for (int i = 0; i < changes; ++i)
            {
                // Mostly the header, sometimes anywhere.
                const size_t range = next(4) != 0 ? std::min(file.HeaderEnd, bytes.size()) : bytes.size();
                bytes[next(uint32_t(range))] = uint8_t(next(256));
            }
            Check(file, bytes, "variant " + std::to_string(variant));
        }
}
