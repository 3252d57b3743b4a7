// The inputs a user of a render tool expects to work, read block by block: a WAV streamed with
// open sizes, a file cut short (rendered as far as it goes, with a warning; RIFF or RF64), 8 kHz FLAC, MP3
// named without its extension, a pipe, a FLAC whose header claims far more than it holds
// (nothing is allocated from that count), a long input resampled without being held whole, and
// files of hundreds or thousands of channels.
#include "tests/foundation/files/YTestFolder.h"
#include "tests/tools/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{
using ToolTest::Quote;

ToolTest::CommandResult Render(const std::string& arguments)
{
    return ToolTest::Run("XDG_DATA_DIRS=" + Quote(YK_DATA_DIRS) + " " + Quote(YK_RENDER_PROGRAM) + " --no-progress " +
                         arguments);
}

class YRenderHostInput : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(ToolTest::Run("sox -D -n -r 48000 -c 2 -b 24 " + File("in.wav") + " synth 0.5 sine 440 sine 660")
                      .ExitStatus,
                  0);
    }

    std::string File(const std::string& name) const { return Quote(Folder.Native(name)); }
    std::string Samples(const std::string& name) const { return ToolTest::Soxi("-s", Folder.Native(name)); }

    // The bytes of a file with a 32-bit little-endian value written at an offset.
    void Patch(const std::string& name, std::size_t offset, std::uint32_t value)
    {
        std::string bytes = Folder.ReadFile(name);
        ASSERT_GE(bytes.size(), offset + 4);
        for (int i = 0; i < 4; ++i)
            bytes[offset + std::size_t(i)] = char((value >> (8 * i)) & 0xff);
        Folder.WriteFile(name, bytes);
    }

    YTestFolder Folder{"yk-render-input"};
};

// A WAV written by a streaming recorder: RIFF and data sizes all bits set. The whole file is
// rendered, exactly as the same file with its sizes filled in.
TEST_F(YRenderHostInput, AStreamedWAVRendersToItsEnd)
{
    Folder.WriteFile("streamed.wav", Folder.ReadFile("in.wav"));
    const std::string bytes = Folder.ReadFile("streamed.wav");
    const std::size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    Patch("streamed.wav", 4, 0xffffffffu);
    Patch("streamed.wav", data + 4, 0xffffffffu);

    const ToolTest::CommandResult result = Render("--dry " + File("streamed.wav") + " " + File("out.wav"));
    ASSERT_EQ(result.ExitStatus, 0) << result.Errors;
    EXPECT_EQ(result.Errors, "");
    ASSERT_EQ(Render("--dry " + File("in.wav") + " " + File("same.wav")).ExitStatus, 0);
    EXPECT_EQ(Samples("out.wav"), "24000");
    EXPECT_EQ(ToolTest::DecodeWithSox(Folder.Native("out.wav")), ToolTest::DecodeWithSox(Folder.Native("same.wav")));
}

// A file cut short renders what it holds, says so on stderr and succeeds, with a RIFF or an RF64
// header.
TEST_F(YRenderHostInput, ATruncatedFileRendersAsFarAsItGoesWithAWarning)
{
    const std::string riff = Folder.ReadFile("in.wav");
    for (const std::string& bytes : {riff, ToolTest::ToRF64(riff)})
    {
        SCOPED_TRACE(bytes.substr(0, 4));
        const std::size_t header = bytes.find("data") + 8;
        Folder.WriteFile("cut.wav", bytes.substr(0, header + 6000 * 6 + 4)); // 6000 frames and a piece
        const ToolTest::CommandResult result = Render("--dry --tail 0.01 " + File("cut.wav") + " " + File("out.wav"));
        ASSERT_EQ(result.ExitStatus, 0) << result.Errors;
        EXPECT_EQ(result.Errors,
                  "ykrender: warning: The input file \"" + Folder.Native("cut.wav") +
                      "\" ends after 6000 of the 24000 frames its header announces; rendered what it holds.\n");
        EXPECT_EQ(Samples("out.wav"), std::to_string(6000 + 480));

        // Without a tail the render stops at the file's last frame, and says so all the same.
        const ToolTest::CommandResult exact = Render("--dry " + File("cut.wav") + " " + File("exact.wav"));
        ASSERT_EQ(exact.ExitStatus, 0) << exact.Errors;
        EXPECT_EQ(exact.Errors, result.Errors);
        EXPECT_EQ(Samples("exact.wav"), "6000");

        // Resampled, the warning counts the file's own frames.
        const ToolTest::CommandResult resampled = Render("--dry -r 24000 " + File("cut.wav") + " " + File("24k.wav"));
        ASSERT_EQ(resampled.ExitStatus, 0) << resampled.Errors;
        EXPECT_EQ(resampled.Errors, result.Errors);
        EXPECT_EQ(Samples("24k.wav"), "3000");

        // From a pipe, the same: an RF64 file's size is in its ds64 chunk.
        const ToolTest::CommandResult piped =
            ToolTest::Run("cat " + File("cut.wav") + " | XDG_DATA_DIRS=" + Quote(YK_DATA_DIRS) + " " +
                          Quote(YK_RENDER_PROGRAM) + " --no-progress --dry /dev/stdin " + File("piped.wav"));
        ASSERT_EQ(piped.ExitStatus, 0) << piped.Errors;
        EXPECT_EQ(piped.Errors, "ykrender: warning: The input file \"/dev/stdin\" ends after 6000 of the 24000 "
                                "frames its header announces; rendered what it holds.\n");
        EXPECT_TRUE(Folder.ReadFile("piped.wav") == Folder.ReadFile("exact.wav")) << "the renders differ";
    }
}

// Formats beyond WAV: 8 kHz FLAC and MP3 found by content without an extension, through the
// plug-in.
TEST_F(YRenderHostInput, FLACAndMP3WithoutExtensionRender)
{
    ASSERT_EQ(ToolTest::Run("sox -D -n -r 8000 -c 1 " + File("low.flac") + " synth 0.3 sine 300").ExitStatus, 0);
    ASSERT_EQ(ToolTest::Run("sox -D -n -r 44100 -c 2 " + File("song.mp3") + " synth 0.3 sine 300 && mv " +
                            File("song.mp3") + " " + File("song"))
                  .ExitStatus,
              0);
    const std::string bundle = "-b " + Quote(YK_VST3_BUNDLE) + " ";

    const ToolTest::CommandResult flac = Render(bundle + File("low.flac") + " " + File("flac.wav"));
    ASSERT_EQ(flac.ExitStatus, 0) << flac.Errors;
    EXPECT_EQ(ToolTest::Soxi("-r", Folder.Native("flac.wav")), "8000");
    EXPECT_EQ(Samples("flac.wav"), "2400");

    const ToolTest::CommandResult mp3 = Render(bundle + File("song") + " " + File("mp3.wav"));
    ASSERT_EQ(mp3.ExitStatus, 0) << mp3.Errors;
    EXPECT_EQ(mp3.Errors, "");
    EXPECT_EQ(ToolTest::Soxi("-r", Folder.Native("mp3.wav")), "44100");
    const int frames = std::stoi(Samples("mp3.wav"));
    // The encoder's delay and padding aside, up to two frames of 1152 samples.
    EXPECT_GE(frames, 13230 - 1152);
    EXPECT_LE(frames, 13230 + 2 * 1152);
    std::vector<float> samples = ToolTest::DecodeWithSox(Folder.Native("mp3.wav"));
    float peak = 0;
    for (float v : samples)
        peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.05f);
}

// Input from a pipe: the same output as from the file, and controller times are checked once
// the pipe ended.
TEST_F(YRenderHostInput, APipeRendersAsTheFileDoes)
{
    const ToolTest::CommandResult piped =
        ToolTest::Run("cat " + File("in.wav") + " | XDG_DATA_DIRS=" + Quote(YK_DATA_DIRS) + " " +
                      Quote(YK_RENDER_PROGRAM) + " --no-progress --dry --tail 0.1 /dev/stdin " + File("piped.wav"));
    ASSERT_EQ(piped.ExitStatus, 0) << piped.Errors;
    ASSERT_EQ(Render("--dry --tail 0.1 " + File("in.wav") + " " + File("file.wav")).ExitStatus, 0);
    EXPECT_EQ(Samples("piped.wav"), "28800");
    EXPECT_EQ(ToolTest::DecodeWithSox(Folder.Native("piped.wav")), ToolTest::DecodeWithSox(Folder.Native("file.wav")));

    const ToolTest::CommandResult late = ToolTest::Run(
        "cat " + File("in.wav") + " | XDG_DATA_DIRS=" + Quote(YK_DATA_DIRS) + " " + Quote(YK_RENDER_PROGRAM) +
        " --no-progress -b " + Quote(YK_VST3_BUNDLE) + " --cc 1=127@2 /dev/stdin " + File("late.wav"));
    EXPECT_EQ(late.ExitStatus, 2);
    EXPECT_EQ(late.Errors, "ykrender: The time of --cc \"1=127@2\" lies past the end of the render (0.50 s).\n");
    EXPECT_EQ(ToolTest::ListFolder(Folder.GetPath()), (std::vector<std::string>{"file.wav", "in.wav", "piped.wav"}));
}

// Every layout of WAV file the host's own reader knows, RIFF and RF64, from a pipe and from a
// FIFO: the render is the file's, byte for byte (libsndfile read an RF64 stream eight bytes
// late). A chunk before the samples is passed over as in the file; an RF64 layout the reader
// leaves to others is refused from a pipe, and a RIFF one goes to libsndfile whole.
TEST_F(YRenderHostInput, EveryWAVLayoutFromAPipeRendersAsTheFile)
{
    const char* const encodings[] = {"-b 8 -e unsigned-integer", "-b 16", "-b 24", "-b 32", "-b 32 -e floating-point",
                                     "-b 64 -e floating-point"};
    auto pipeRender = [&](const std::string& source, const std::string& output)
    {
        return ToolTest::Run("cat " + File(source) + " | XDG_DATA_DIRS=" + Quote(YK_DATA_DIRS) + " " +
                             Quote(YK_RENDER_PROGRAM) + " --no-progress --dry /dev/stdin " + File(output));
    };
    for (const char* encoding : encodings)
        for (int channels : {1, 2, 6})
        {
            SCOPED_TRACE(std::string(encoding) + ", " + std::to_string(channels) + " channels");
            std::string sines;
            for (int c = 0; c < channels; ++c)
                sines += " sine " + std::to_string(300 + 110 * c);
            ASSERT_EQ(ToolTest::Run("sox -D -n -r 8000 -c " + std::to_string(channels) + " " + encoding + " " +
                                    File("riff.wav") + " synth 0.2" + sines + " gain -1")
                          .ExitStatus,
                      0);
            Folder.WriteFile("rf64.wav", ToolTest::ToRF64(Folder.ReadFile("riff.wav")));
            for (const char* layout : {"riff.wav", "rf64.wav"})
            {
                SCOPED_TRACE(layout);
                const ToolTest::CommandResult file = Render("--dry " + File(layout) + " " + File("file.wav"));
                ASSERT_EQ(file.ExitStatus, 0) << file.Errors;
                const ToolTest::CommandResult piped = pipeRender(layout, "piped.wav");
                ASSERT_EQ(piped.ExitStatus, 0) << piped.Errors;
                EXPECT_EQ(piped.Errors, "");
                EXPECT_TRUE(Folder.ReadFile("piped.wav") == Folder.ReadFile("file.wav")) << "the renders differ";
            }
        }

    // The file through a FIFO and through the plug-in: 24-bit stereo RF64, a chunk of
    // its own between the format and the samples.
    ASSERT_EQ(
        ToolTest::Run("sox -D -n -r 48000 -c 2 -b 24 " + File("riff.wav") + " synth 0.3 sine 440 gain -20").ExitStatus,
        0);
    std::string rf64 = ToolTest::ToRF64(Folder.ReadFile("riff.wav"));
    const std::size_t data = rf64.find("data");
    rf64.insert(data, "LIST" + ToolTest::LittleBytes(6, 4) + "INFOab");
    Folder.WriteFile("rf64.wav", rf64);
    ASSERT_EQ(::mkfifo(Folder.Native("in.fifo").c_str(), 0600), 0);
    const std::string bundle = "-b " + Quote(YK_VST3_BUNDLE) + " ";
    ASSERT_EQ(Render(bundle + File("rf64.wav") + " " + File("file.wav")).ExitStatus, 0);
    const ToolTest::CommandResult fifo =
        ToolTest::Run("cat " + File("rf64.wav") + " > " + File("in.fifo") + " & XDG_DATA_DIRS=" + Quote(YK_DATA_DIRS) +
                      " " + Quote(YK_RENDER_PROGRAM) + " --no-progress " + bundle + File("in.fifo") + " " +
                      File("piped.wav") + "; status=$?; wait; exit $status");
    ASSERT_EQ(fifo.ExitStatus, 0) << fifo.Errors;
    EXPECT_EQ(fifo.Errors, "");
    EXPECT_TRUE(Folder.ReadFile("piped.wav") == Folder.ReadFile("file.wav")) << "the renders differ";

    // An extensible header of a sub-format the reader does not know: refused as RF64, read by
    // libsndfile as RIFF (which then refuses it with its own reason, as for the file).
    const std::string riff = Folder.ReadFile("riff.wav");
    const std::size_t format = riff.find("fmt ");
    ASSERT_EQ(riff.substr(format + 8, 2), std::string("\xFE\xFF", 2)); // sox writes 24 bits as extensible
    std::string foreign = riff;
    foreign[format + 8 + 24] = '\x02'; // ADPCM
    Folder.WriteFile("foreign.wav", foreign);
    Folder.WriteFile("foreign64.wav", ToolTest::ToRF64(foreign));
    const ToolTest::CommandResult refused = pipeRender("foreign64.wav", "out.wav");
    EXPECT_EQ(refused.ExitStatus, 1);
    EXPECT_EQ(refused.Errors,
              "ykrender: The input file \"/dev/stdin\" cannot be read: This RF64 file cannot be read from a pipe (only "
              "8, 16, 24 and 32-bit integer and 32 and 64-bit float samples of up to 256 channels, with their size "
              "given, can); name the file itself instead.\n");
    const ToolTest::CommandResult handed = pipeRender("foreign.wav", "out.wav");
    const ToolTest::CommandResult named = Render("--dry " + File("foreign.wav") + " " + File("out.wav"));
    EXPECT_EQ(handed.ExitStatus, named.ExitStatus) << handed.Errors;
    EXPECT_FALSE(Folder.Exists("out.wav"));
}

// A FLAC whose header claims 600 million frames of 8 channels (9 GB as floats) holds a tenth of
// a second: a dry run renders that much with a warning, the plug-in refuses 8 channels, and
// neither allocates from the count.
TEST_F(YRenderHostInput, AHeaderCountAllocatesNothing)
{
    ASSERT_EQ(ToolTest::Run("sox -D -n -r 48000 -c 8 -b 16 " + File("wide.flac") + " synth 0.1 sine 300").ExitStatus,
              0);
    std::string bytes = Folder.ReadFile("wide.flac");
    ASSERT_EQ(bytes.substr(0, 4), "fLaC");
    // STREAMINFO: the low 36 bits of the 8 bytes at 18 are the total frame count.
    std::uint64_t fields = 0;
    for (int i = 0; i < 8; ++i)
        fields = fields << 8 | std::uint8_t(bytes[18 + std::size_t(i)]);
    fields = (fields & ~((std::uint64_t(1) << 36) - 1)) | 600000000u;
    for (int i = 7; i >= 0; --i, fields >>= 8)
        bytes[18 + std::size_t(i)] = char(fields & 0xff);
    Folder.WriteFile("wide.flac", bytes);

    const ToolTest::CommandResult dry =
        ToolTest::Run("/usr/bin/time -f %M " + Quote(YK_RENDER_PROGRAM) + " --no-progress --dry " + File("wide.flac") +
                      " " + File("wide.wav"));
    ASSERT_EQ(dry.ExitStatus, 0) << dry.Errors;
    EXPECT_NE(dry.Errors.find("ykrender: warning: The input file \"" + Folder.Native("wide.flac") +
                              "\" ends after 4800 of the 600000000 frames its header announces"),
              std::string::npos)
        << dry.Errors;
    const long kilobytes = std::stol(dry.Errors.substr(dry.Errors.rfind('\n', dry.Errors.size() - 2) + 1));
    EXPECT_LT(kilobytes, 400 * 1024); // sanitizer builds included
    EXPECT_EQ(ToolTest::Soxi("-c", Folder.Native("wide.wav")), "8");
    EXPECT_EQ(Samples("wide.wav"), "4800");

    const ToolTest::CommandResult render =
        Render("-b " + Quote(YK_VST3_BUNDLE) + " " + File("wide.flac") + " " + File("out.wav"));
    EXPECT_EQ(render.ExitStatus, 1);
    EXPECT_EQ(render.Errors, "ykrender: The file has 8 channels; the plug-in takes mono or stereo input.\n");
}

// Resampling reads the input as it renders: two minutes of silence (46 MB as floats, held whole
// when it was resampled as one buffer) are rendered at another rate in a few blocks of memory.
TEST_F(YRenderHostInput, AResampledInputIsNotHeldWhole)
{
    using ToolTest::LittleBytes;
    const std::uint32_t frames = 48000 * 120;
    const std::uint32_t bytes = frames * 4;
    Folder.WriteFile("long.wav", "RIFF" + LittleBytes(36 + bytes, 4) + "WAVEfmt " + LittleBytes(16, 4) +
                                     LittleBytes(1, 2) + LittleBytes(2, 2) + LittleBytes(48000, 4) +
                                     LittleBytes(48000 * 4, 4) + LittleBytes(4, 2) + LittleBytes(16, 2) + "data" +
                                     LittleBytes(bytes, 4));
    std::filesystem::resize_file(Folder.Native("long.wav"), 44 + std::uintmax_t(bytes)); // sparse: no disk space

    const ToolTest::CommandResult result =
        ToolTest::Run("/usr/bin/time -f %M " + Quote(YK_RENDER_PROGRAM) + " --no-progress --dry -r 44100 " +
                      File("long.wav") + " /dev/null");
    ASSERT_EQ(result.ExitStatus, 0) << result.Errors;
    EXPECT_EQ(result.Output, "Wrote /dev/null (120.00 s, 44100 Hz, 2 channels, 32-bit float).\n");
    const long kilobytes = std::stol(result.Errors);
    EXPECT_LT(kilobytes, 100 * 1024); // sanitizer builds included
}

// A 16-bit WAV file of frames frames of the channels, with a RIFF or an RF64 header.
std::string WideWAV(std::uint32_t channels, std::uint32_t frames, bool rf64)
{
    using ToolTest::LittleBytes;
    const std::uint32_t frameBytes = 2 * channels;
    const std::string data(std::size_t(frames) * frameBytes, '\x01');
    const std::string wav = "RIFF" + LittleBytes(36 + data.size(), 4) + "WAVEfmt " + LittleBytes(16, 4) +
                            LittleBytes(1, 2) + LittleBytes(channels, 2) + LittleBytes(8000, 4) +
                            LittleBytes(8000 * frameBytes, 4) + LittleBytes(frameBytes, 2) + LittleBytes(16, 2) +
                            "data" + LittleBytes(data.size(), 4) + data;
    return rf64 ? ToolTest::ToRF64(wav) : wav;
}

// A file of more channels than ykrender's own reader takes is read through libsndfile with all
// of them; one that libsndfile refuses too fails with its count, never read as its first eight.
TEST_F(YRenderHostInput, EveryChannelIsReadOrTheFileRefusedWithItsCount)
{
    for (bool rf64 : {false, true})
    {
        SCOPED_TRACE(rf64 ? "RF64" : "RIFF");
        Folder.WriteFile("300.wav", WideWAV(300, 100, rf64));
        const ToolTest::CommandResult read = Render("--dry " + File("300.wav") + " " + File("out.wav"));
        ASSERT_EQ(read.ExitStatus, 0) << read.Errors;
        EXPECT_EQ(ToolTest::Soxi("-c", Folder.Native("out.wav")), "300");

        Folder.WriteFile("2000.wav", WideWAV(2000, 10, rf64));
        const ToolTest::CommandResult refused = Render("--dry " + File("2000.wav") + " " + File("wide.wav"));
        EXPECT_EQ(refused.ExitStatus, 1);
        EXPECT_EQ(refused.Errors, "ykrender: The input file \"" + Folder.Native("2000.wav") +
                                      "\" cannot be read: The file has 2000 channels, more than ykrender reads.\n");
        EXPECT_EQ(refused.Output, "");
        EXPECT_FALSE(Folder.Exists("wide.wav"));
    }
}

// A FLAC file cut short, by one byte or by half, renders what its decoder gives before the cut,
// says how far it got on stderr and succeeds, as a WAV file cut short does. The samples are the
// file's own.
TEST_F(YRenderHostInput, AFLACFileCutShortRendersWhatItDecodesWithAWarning)
{
    ASSERT_EQ(ToolTest::Run("flac -s -f -o " + File("in.flac") + " " + File("in.wav")).ExitStatus, 0);
    const std::string whole = Folder.ReadFile("in.flac");
    const std::vector<float> original = ToolTest::DecodeWithSox(Folder.Native("in.wav"));
    for (const std::size_t cut : {std::size_t(1), whole.size() / 2})
    {
        SCOPED_TRACE(cut);
        Folder.WriteFile("cut.flac", whole.substr(0, whole.size() - cut));
        const ToolTest::CommandResult result = Render("--dry " + File("cut.flac") + " " + File("out.wav"));
        ASSERT_EQ(result.ExitStatus, 0) << result.Errors;
        const int frames = std::stoi(Samples("out.wav"));
        EXPECT_GT(frames, 0);
        EXPECT_LT(frames, 24000);
        EXPECT_EQ(result.Errors, "ykrender: warning: The input file \"" + Folder.Native("cut.flac") +
                                     "\" breaks off after " + std::to_string(frames) +
                                     " of the 24000 frames its header announces (flac decoder lost sync); rendered "
                                     "what it holds.\n");
        const std::vector<float> rendered = ToolTest::DecodeWithSox(Folder.Native("out.wav"));
        ASSERT_EQ(rendered.size(), std::size_t(frames) * 2);
        EXPECT_TRUE(std::equal(rendered.begin(), rendered.end(), original.begin())) << "the samples differ";
    }
}

// A chunk of odd size before the samples (a 5-byte LIST, an odd junk between the format and the
// samples) is followed by its pad byte: RIFF and RF64, from the file and from a pipe, render as
// the file without it. A writer that left the pad byte out is read too.
TEST_F(YRenderHostInput, OddSizedChunksBeforeTheSamplesAreReadWithTheirPadByte)
{
    ASSERT_EQ(Render("--dry " + File("in.wav") + " " + File("plain.wav")).ExitStatus, 0);
    const std::string riff = Folder.ReadFile("in.wav");
    const std::size_t format = riff.find("fmt ");
    const std::size_t data = riff.find("data");
    const struct
    {
        const char* Name;
        std::size_t At;
        std::string Chunk;
    } chunks[] = {
        {"a 5-byte LIST before the samples", data,
         "LIST" + ToolTest::LittleBytes(5, 4) + "INFOa" + std::string(1, '\0')},
        {"an odd junk between the format and the samples", data,
         "junk" + ToolTest::LittleBytes(7, 4) + "1234567" + std::string(1, '\0')},
        {"an odd junk before the format", format, "junk" + ToolTest::LittleBytes(3, 4) + "abc" + std::string(1, '\0')},
        {"a LIST without its pad byte", data, "LIST" + ToolTest::LittleBytes(5, 4) + "INFOa"},
    };
    for (const auto& c : chunks)
        for (const bool rf64 : {false, true})
        {
            SCOPED_TRACE(std::string(c.Name) + (rf64 ? ", RF64" : ", RIFF"));
            std::string bytes = riff;
            bytes.insert(c.At, c.Chunk);
            const std::string riffSize = ToolTest::LittleBytes(bytes.size() - 8, 4);
            bytes.replace(4, 4, riffSize);
            Folder.WriteFile("odd.wav", rf64 ? ToolTest::ToRF64(bytes) : bytes);
            const ToolTest::CommandResult file = Render("--dry " + File("odd.wav") + " " + File("file.wav"));
            ASSERT_EQ(file.ExitStatus, 0) << file.Errors;
            EXPECT_EQ(file.Errors, "");
            EXPECT_TRUE(Folder.ReadFile("file.wav") == Folder.ReadFile("plain.wav")) << "the renders differ";
            const ToolTest::CommandResult piped =
                ToolTest::Run("cat " + File("odd.wav") + " | XDG_DATA_DIRS=" + Quote(YK_DATA_DIRS) + " " +
                              Quote(YK_RENDER_PROGRAM) + " --no-progress --dry /dev/stdin " + File("piped.wav"));
            ASSERT_EQ(piped.ExitStatus, 0) << piped.Errors;
            EXPECT_EQ(piped.Errors, "");
            EXPECT_TRUE(Folder.ReadFile("piped.wav") == Folder.ReadFile("plain.wav")) << "the renders differ";
        }
}

// An RF64 file whose ds64 chunk announces 2^58 frames holds 4,800: from the file and from a pipe
// alike, what it holds renders with the warning.
TEST_F(YRenderHostInput, AnRF64FileAnnouncingMoreThanARenderHoldsRendersWhatItHoldsFromAPipeToo)
{
    std::string rf64 = ToolTest::ToRF64(Folder.ReadFile("in.wav"));
    const std::size_t ds64 = rf64.find("ds64");
    const std::uint64_t announced = std::uint64_t(1) << 58;
    rf64.replace(ds64 + 16, 8, ToolTest::LittleBytes(announced * 6, 8));
    rf64.resize(rf64.find("data") + 8 + 4800 * 6);
    Folder.WriteFile("huge.wav", rf64);
    const std::string warning = "\" ends after 4800 of the " + std::to_string(announced) +
                                " frames its header announces; rendered what it holds.\n";
    const ToolTest::CommandResult file = Render("--dry " + File("huge.wav") + " " + File("file.wav"));
    ASSERT_EQ(file.ExitStatus, 0) << file.Errors;
    EXPECT_EQ(file.Errors, "ykrender: warning: The input file \"" + Folder.Native("huge.wav") + warning);
    EXPECT_EQ(Samples("file.wav"), "4800");
    const ToolTest::CommandResult piped =
        ToolTest::Run("cat " + File("huge.wav") + " | XDG_DATA_DIRS=" + Quote(YK_DATA_DIRS) + " " +
                      Quote(YK_RENDER_PROGRAM) + " --no-progress --dry /dev/stdin " + File("piped.wav"));
    ASSERT_EQ(piped.ExitStatus, 0) << piped.Errors;
    EXPECT_EQ(piped.Errors, "ykrender: warning: The input file \"/dev/stdin" + warning);
    EXPECT_TRUE(Folder.ReadFile("piped.wav") == Folder.ReadFile("file.wav")) << "the renders differ";
}

// A YAF file of more channels than ykrender reads is refused naming its count, as a WAV file of
// them is, never read as its first eight.
TEST_F(YRenderHostInput, AYAFFileOfMoreChannelsIsRefusedWithItsCount)
{
    for (const std::uint32_t channels : {9u, 12u})
    {
        SCOPED_TRACE(channels);
        const std::uint32_t frames = 10;
        std::string yaf = "YAF1" + std::string(32, '\0') + ToolTest::LittleBytes(48000, 4) +
                          ToolTest::LittleBytes(channels, 4) + ToolTest::LittleBytes(frames, 4);
        const float scale = 1.0f;
        std::uint32_t scaleBits = 0;
        std::memcpy(&scaleBits, &scale, sizeof scaleBits);
        yaf += ToolTest::LittleBytes(scaleBits, 4);
        yaf.resize(60, '\0');
        yaf += std::string(std::size_t(channels) * frames * 4, '\x01');
        Folder.WriteFile("wide.yaf", yaf);
        const ToolTest::CommandResult refused = Render("--dry " + File("wide.yaf") + " " + File("out.wav"));
        EXPECT_EQ(refused.ExitStatus, 1);
        EXPECT_EQ(refused.Errors, "ykrender: The input file \"" + Folder.Native("wide.yaf") +
                                      "\" cannot be read: The file has " + std::to_string(channels) +
                                      " channels, more than ykrender reads.\n");
        EXPECT_FALSE(Folder.Exists("out.wav"));
    }
}
}
