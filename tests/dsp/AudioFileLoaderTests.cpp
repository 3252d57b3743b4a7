// Choosing the reader by the file name's extension, trying the readers in turn for other
// names, and the loader's own failures.
#include "AudioFileTestSupport.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAudioFileLoader.h"
#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace AudioFileTest;

namespace
{
// Three stereo frames of 16-bit samples, shared by the hand-made WAV and AIFF fixtures so that
// both decode to two channels at 22050 Hz.
const std::vector<int16_t> Samples = {1000, -1000, 2000, -2000, 3000, -3000};

class AudioFileLoaderTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixtures are built again for each test, and a failing tool ends the test during
        // set-up through the ASSERTs.
        Wav = MakeWAV16(2, 22050, Samples);
        Aiff = MakeAIFF16(2, 22050, Samples);
        // Two planes of three 32-bit samples, one plane per channel, so the YAF fixture also
        // reports two channels at 22050 Hz.
        Yaf = MakeYAF(22050, {{1 << 20, 2 << 20, 3 << 20}, {-(1 << 20), -(2 << 20), -(3 << 20)}}, 1.0f);
        WriteBytes(Folder.File("source.wav"), Wav);
        // The FLAC fixture is the WAV fixture encoded by flac, read back so that tests can write
        // it under any name.
        ASSERT_TRUE(RunTool("flac -s -f -o '" + Folder.File("source.flac") + "' '" + Folder.File("source.wav") + "'"));
        Flac = ReadBytes(Folder.File("source.flac"));
        ASSERT_TRUE(SoxHasMP3()) << "sox cannot write MP3: install libsox-fmt-mp3 (scripts/deps.sh)";
        // Two sine generators give one tone per channel in a 0.05 second stereo MP3, and -D turns
        // off sox's dither.
        ASSERT_TRUE(
            RunTool("sox -D -r 22050 -c 2 -n '" + Folder.File("source.mp3") + "' synth 0.05 sine 400 sine 800"));
        Mp3 = ReadBytes(Folder.File("source.mp3"));
        // Stereo 16-bit with two bytes of data: not one whole frame.
        EmptyWav = MakeWAV16(2, 22050, {7});
    }

    // Writes the bytes under the name and loads them.
    LoadOutcome LoadAs(YAudioBuffer& buffer, const std::string& name, const Bytes& bytes)
    {
        // Names such as "folder.wav/file" hold a subfolder, which must exist before the bytes can
        // be written.
        const std::string path = Folder.File(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteBytes(path, bytes);
        return LoadFile(buffer, path);
    }

    TempFolder Folder;
    Bytes Wav, Aiff, Yaf, Flac, Mp3, EmptyWav;
};
} // namespace

TEST_F(AudioFileLoaderTests, ExtensionsChooseTheirReader)
{
    const std::string prefix = "Invalid file contents. ";
    struct Case
    {
        const char* Name;
        const Bytes& Data;
        std::string Message; // empty when the file loads
    };
    // Extensions match in any letter case, and a known extension commits to its reader, so wrong
    // contents fail with that reader's own message instead of falling back to another. The MPEG
    // reader reports WAV bytes, which hold no frames, as an empty file. A stereo 16-bit WAV with
    // two data bytes holds no whole four-byte frame, so it loads zero frames and fails the same
    // way.
    const Case cases[] = {
        {"a.WAV", Wav, ""},
        {"a.Wav", Aiff, prefix + "The stream is not a RIFF standard file."},
        {"a.aiff", Aiff, ""},
        {"a.AIFC", Aiff, ""},
        {"a.aif", Aiff, ""},
        {"a.aif", Wav, prefix + "The stream is not an AIFF standard file."},
        {"a.yaf", Yaf, ""},
        {"a.yaf", Wav, prefix + "No YAF header found."},
        {"a.yaf", Flac, prefix + "Invalid YAF header."},
        {"a.FLAC", Flac, ""},
        {"a.flac", Wav, "Could not load flac file."},
        {"a.mp3", Mp3, ""},
        {"a.Mp3", Wav, "Empty audio file."},
        {"a.wav", EmptyWav, "Empty audio file."},
    };
    for (const Case& c : cases)
    {
        YAudioBuffer buffer;
        const LoadOutcome outcome = LoadAs(buffer, c.Name, c.Data);
        EXPECT_EQ(outcome.Message, c.Message) << c.Name;
        // Each file that loads must report the fixtures' two channels and rate and at least one
        // frame.
        if (c.Message.empty())
        {
            EXPECT_EQ(buffer.GetChannelCount(), 2) << c.Name;
            EXPECT_EQ(buffer.GetSampleRate(), 22050.0) << c.Name;
            EXPECT_GT(buffer.GetLength(), 0) << c.Name;
        }
    }
}

TEST_F(AudioFileLoaderTests, OtherNamesTryTheReadersInTurn)
{
    struct Case
    {
        const char* Name;
        const Bytes& Data;
        bool Loads;
        int Bits; // tells the reader that won
    };
    // Names without a recognised extension make the loader try the readers one after another, and
    // Bits shows which reader won, since only the YAF fixture reports 32 bits. A ".wav" in a
    // folder name does not count as the file's extension. ".mpeg" and ".MPG" choose the MPEG
    // reader as ".mp3" does, while MP3 bytes under ".bin" are refused, so the readers tried in
    // turn leave out the MPEG one.
    const Case cases[] = {
        {"a.bin", Wav, true, 16},         {"a.snd", Aiff, true, 16},
        {"a.raw", Yaf, true, 32},         {"a.dat", Flac, true, 16},
        {"no-extension", Flac, true, 16}, {"folder.wav/file", Aiff, true, 16},
        {"a.mpeg", Mp3, true, 16},        {"a.MPG", Mp3, true, 16},
        {"a.bin", Mp3, false, 0},         {"a.mpeg", Bytes(100, 0), false, 0},
    };
    for (const Case& c : cases)
    {
        YAudioBuffer buffer;
        const LoadOutcome outcome = LoadAs(buffer, c.Name, c.Data);
        if (!c.Loads)
        {
            // An MPEG name lets the MPEG reader succeed with no frames.
            const bool mpeg = std::string(c.Name).find("mpeg") != std::string::npos;
            // The unknown-format message carries the full path as the loader was given it.
            EXPECT_EQ(outcome.Message, mpeg ? "Empty audio file." : "Unknown audio format " + Folder.File(c.Name) + ".")
                << c.Name;
            continue;
        }
        EXPECT_FALSE(outcome.Failed) << c.Name << ": " << outcome.Message;
        EXPECT_EQ(buffer.BitsPerSample, c.Bits) << c.Name;
        EXPECT_EQ(buffer.GetChannelCount(), 2) << c.Name;
    }

    YAudioBuffer buffer;
    // Found by trial rather than by extension, a WAV without a whole frame still fails as an empty
    // file, not as an unknown format.
    EXPECT_EQ(LoadAs(buffer, "a.bin", EmptyWav).Message, "Empty audio file.");
}

TEST_F(AudioFileLoaderTests, MissingFiles)
{
    YAudioBuffer buffer;
    const std::string chosen = Folder.File("missing.wav");
    // A missing file under a known extension fails when the chosen reader opens it, and the error
    // carries the stream-open code.
    const LoadOutcome direct = LoadFile(buffer, chosen);
    EXPECT_EQ(direct.Message, "File \"" + chosen + "\" could not be open. Make sure it exists.");
    EXPECT_EQ(direct.Code, YErrorStreamOpen);

    const std::string tried = Folder.File("missing.xyz");
    // Under an unknown extension, a missing file is reported as an unknown format with code 0, not
    // as a failure to open.
    EXPECT_EQ(LoadFile(buffer, tried).Message, "Unknown audio format " + tried + ".");
    EXPECT_EQ(LoadFile(buffer, tried).Code, 0);
}

TEST_F(AudioFileLoaderTests, TheUnknownFormatMessageIsTranslatedBeforeThePathGoesIn)
{
    // The path holds a literal "{0}". The expected text puts the hook's brackets around the whole
    // message and leaves the path unchanged inside, which holds only when the message is
    // translated first and the path is then inserted without being expanded again.
    const std::string path = Folder.File("{0} odd.xyz");
    WriteBytes(path, Bytes(10, 1));
    YTranslationHook = [](const YString& text, const YString&) { return YString("<") + text + ">"; };
    YAudioBuffer buffer;
    const LoadOutcome outcome = LoadFile(buffer, path);
    // The hook is global, so it is cleared before the checks and later tests run without it.
    YTranslationHook = nullptr;
    EXPECT_EQ(outcome.Message, "<Unknown audio format " + path + ".>");
}

TEST_F(AudioFileLoaderTests, FileVariantsLoadAndAlwaysCloseTheirFile)
{
    using PathLoader = void (*)(YAudioBuffer&, const YString&);
    struct Case
    {
        PathLoader Load;
        const Bytes& Data;
        const Bytes& Other; // a file of another format
    };
    // Each path loader is paired with its own format, which must load, and with another format,
    // which makes it throw.
    const Case cases[] = {
        {YAudioFileLoader::LoadWAV, Wav, Aiff}, {YAudioFileLoader::LoadAIFF, Aiff, Wav},
        {YAudioFileLoader::LoadYAF, Yaf, Wav},  {YAudioFileLoader::LoadFLAC, Flac, Wav},
        {YAudioFileLoader::LoadMP3, Mp3, Wav},
    };
    // Counts this process's open descriptors through Linux's /proc. The iterator's own descriptor
    // is counted the same way in both measurements.
    const auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = openFiles();
    for (const Case& c : cases)
    {
        WriteBytes(Folder.File("good"), c.Data);
        YAudioBuffer buffer;
        EXPECT_NO_THROW(c.Load(buffer, ToYString(Folder.File("good"))));
        EXPECT_EQ(buffer.GetChannelCount(), 2);
        // A file of another format makes the reader throw (the MPEG reader finds no frame).
        WriteBytes(Folder.File("bad"), c.Other);
        // Five failed loads per reader mean that a descriptor left open when the reader throws
        // shows up as a difference of at least five in the final count.
        for (int i = 0; i < 5; ++i)
        {
            try
            {
                c.Load(buffer, ToYString(Folder.File("bad")));
            }
            catch (const YException&)
            {
            }
        }
    }
    EXPECT_EQ(openFiles(), before);
}
