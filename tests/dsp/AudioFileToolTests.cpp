// Files made by sox and flac at test time decode to the samples that sox decodes from them.
#include "AudioFileTestSupport.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAudioFileData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

using namespace AudioFileTest;

namespace
{
enum class Maker
{
    Sox,  // sox writes the file
    Flac, // sox writes a plain WAV, flac encodes it
    Sowt, // sox writes an AIFF-C file, rewritten to little-endian samples ("sowt")
    MP3,  // sox writes the file through LAME
};

struct ToolCase
{
    const char* File; // its extension chooses the reader
    Maker Make;
    const char* Options; // sox's output options
    int Channels;
    int Rate;
    int Bits; // the source's bits per sample as the buffer reports it
    bool FloatingPoint;
    // Integer samples are scaled so that the largest positive value gives 1, sox divides by
    // the next power of two: ours = sox's × gain.
    double Gain;
};

// Each gain is the next power of two over the largest positive value. sox maps 32767 to
// 32767/32768 while the loader maps it to 1, so sox's value × 32768/32767 gives the loader's.
constexpr double Gain8 = 128.0 / 127.0;
constexpr double Gain16 = 32768.0 / 32767.0;
constexpr double Gain24 = 8388608.0 / 8388607.0;
constexpr double Gain32 = 2147483648.0 / 2147483647.0;

// The FLAC and MP3 cases use a gain of 1, so those readers must scale exactly as sox does. The
// ten-channel case checks that only eight channels reach the buffer, and "-t wavpcm" selects sox's
// plain PCM WAV header.
const ToolCase ToolCases[] = {
    {"u8.wav", Maker::Sox, "-b 8", 1, 8000, 8, false, Gain8},
    {"s16.wav", Maker::Sox, "-b 16", 2, 44100, 16, false, Gain16},
    {"s16-3ch.wav", Maker::Sox, "-b 16", 3, 32000, 16, false, Gain16},
    {"s24-extensible.wav", Maker::Sox, "-b 24", 2, 48000, 24, false, Gain24},
    {"s24-plain.wav", Maker::Sox, "-b 24 -t wavpcm", 1, 44100, 24, false, Gain24},
    {"s32.wav", Maker::Sox, "-b 32 -e signed-integer", 2, 44100, 32, false, Gain32},
    {"f32.wav", Maker::Sox, "-b 32 -e floating-point", 2, 44100, 32, true, 1.0},
    {"f64.wav", Maker::Sox, "-b 64 -e floating-point", 1, 96000, 64, true, 1.0},
    {"s16-10ch.wav", Maker::Sox, "-b 16", 10, 44100, 16, false, Gain16},
    {"s8.aiff", Maker::Sox, "-b 8", 1, 22050, 8, false, Gain8},
    {"s16.aiff", Maker::Sox, "-b 16", 2, 44100, 16, false, Gain16},
    {"s24.aiff", Maker::Sox, "-b 24", 2, 48000, 24, false, Gain24},
    {"s32.aif", Maker::Sox, "-b 32", 1, 44100, 32, false, Gain32},
    {"s16.aifc", Maker::Sox, "-b 16", 2, 44100, 16, false, Gain16},
    {"f32.aifc", Maker::Sox, "-b 32 -e floating-point", 2, 44100, 32, true, 1.0},
    {"f64.aifc", Maker::Sox, "-b 64 -e floating-point", 1, 22050, 64, true, 1.0},
    {"sowt16.aifc", Maker::Sowt, "-b 16", 2, 44100, 16, false, Gain16},
    {"sowt24.aifc", Maker::Sowt, "-b 24", 1, 48000, 24, false, Gain24},
    {"s8.flac", Maker::Flac, "-b 8", 1, 22050, 8, false, 1.0},
    {"s16.flac", Maker::Flac, "-b 16", 2, 44100, 16, false, 1.0},
    {"s16-mono.flac", Maker::Flac, "-b 16", 1, 11025, 16, false, 1.0},
    {"s24.flac", Maker::Flac, "-b 24", 2, 96000, 24, false, 1.0},
    {"s32.flac", Maker::Flac, "-b 32", 1, 44100, 32, false, 1.0},
    {"stereo.mp3", Maker::MP3, "", 2, 44100, 16, false, 1.0},
    {"mono.mp3", Maker::MP3, "", 1, 22050, 16, false, 1.0},
};

// One tone or noise per channel, kept below full scale so that float formats do not clip.
std::string Generators(int channels)
{
    static const char* const sounds[] = {"sine 200-4000", "whitenoise",   "square 300", "sine 440",  "triangle 600",
                                         "sine 1000",     "sawtooth 150", "sine 50",    "pinknoise", "sine 7000"};
    std::string text;
    // Sounds repeat every ten channels, and since no case has more than ten channels, each channel
    // gets its own sound.
    for (int c = 0; c < channels; ++c)
        text += std::string(" ") + sounds[c % 10];
    return text;
}

// Rewrites sox's big-endian AIFF-C file ("NONE") to little-endian samples ("sowt").
bool RewriteAsSowt(const std::string& path, int bits)
{
    Bytes bytes = ReadBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    // The compression type sits 26 bytes past COMM: 8 bytes for the tag and size, then 2 for the
    // channels, 4 for the frames, 2 for the bits and 10 for the rate.
    const size_t common = text.find("COMM");
    const size_t sound = text.find("SSND");
    // Only an uncompressed "NONE" file is rewritten. Anything else returns false, and the test's
    // ASSERT on MakeFile fails.
    if (common == std::string::npos || sound == std::string::npos || text.compare(common + 8 + 18, 4, "NONE") != 0)
        return false;
    std::memcpy(bytes.data() + common + 8 + 18, "sowt", 4);
    const size_t size = YAudioFileData::GetBE32(bytes.data() + sound + 4);
    const size_t width = size_t(bits / 8);
    // Samples start 16 bytes into SSND, after the tag, size, offset and block size, and end at the
    // chunk size past its 8-byte head. Each sample's bytes are reversed in place, so the 24-bit
    // sample 12 34 56 becomes 56 34 12.
    for (size_t at = sound + 16; at + width <= sound + 8 + size; at += width)
        std::reverse(bytes.begin() + long(at), bytes.begin() + long(at + width));
    WriteBytes(path, bytes);
    return true;
}

bool MakeFile(const TempFolder& folder, const ToolCase& c)
{
    const std::string path = folder.File(c.File);
    // -n with synth makes sox generate the sound instead of reading input, and -D turns off dither
    // so that no noise is added to the integer samples.
    const std::string source = "sox -D -r " + std::to_string(c.Rate) + " -c " + std::to_string(c.Channels) + " -n ";
    const std::string synth = " synth 0.05" + Generators(c.Channels) + " vol 0.9";
    switch (c.Make)
    {
        case Maker::Sox: return RunTool(source + c.Options + " '" + path + "'" + synth);
        case Maker::Sowt: return RunTool(source + c.Options + " '" + path + "'" + synth) && RewriteAsSowt(path, c.Bits);
        case Maker::Flac:
        {
            // flac encodes the plain WAV written beside the target file.
            const std::string wav = path + ".wav";
            return RunTool(source + c.Options + " -t wavpcm '" + wav + "'" + synth) &&
                   RunTool("flac -s -f -o '" + path + "' '" + wav + "'");
        }
        // There are no options here, and the .mp3 extension selects sox's MP3 writer.
        case Maker::MP3: return RunTool(source + "'" + path + "'" + synth);
    }
    // Reached only for a value outside the enum.
    return false;
}

// Names the case in test listings.
void PrintTo(const ToolCase& c, std::ostream* stream)
{
    *stream << c.File;
}

class AudioFileToolTests : public ::testing::TestWithParam<ToolCase>
{
};
} // namespace

TEST_P(AudioFileToolTests, DecodesTheSamplesThatSoxDecodes)
{
    const ToolCase& c = GetParam();
    // Only the MP3 cases need sox's MP3 module, and the other cases run without it.
    if (c.Make == Maker::MP3)
    {
        ASSERT_TRUE(SoxHasMP3()) << "sox cannot write MP3: install libsox-fmt-mp3 (scripts/deps.sh)";
    }
    TempFolder folder;
    ASSERT_TRUE(MakeFile(folder, c));
    const std::string path = folder.File(c.File);

    YAudioBuffer buffer;
    const LoadOutcome outcome = LoadFile(buffer, path);
    ASSERT_FALSE(outcome.Failed) << outcome.Message;
    // The loader keeps at most eight channels, so the ten-channel case checks only the first
    // eight.
    const int kept = std::min(c.Channels, 8);
    ASSERT_EQ(buffer.GetChannelCount(), kept);
    EXPECT_EQ(buffer.GetSampleRate(), double(c.Rate));
    EXPECT_EQ(buffer.BitsPerSample, c.Bits);
    EXPECT_EQ(buffer.FloatingPoint, c.FloatingPoint);

    const std::vector<float> reference = DecodeWithSox(path);
    // sox's output is interleaved over all source channels, so frames are counted with the full
    // channel count.
    const size_t frames = reference.size() / size_t(c.Channels);
    ASSERT_GT(frames, 0u);
    double tolerance = 1e-6;
    if (c.Make == Maker::MP3)
    {
        // libmad decodes the last frame too when guard bytes follow it; sox stops earlier.
        tolerance = 1e-4;
        EXPECT_GE(size_t(buffer.GetLength()), frames);
        // At most two extra frames of 1152 samples are allowed.
        EXPECT_LE(size_t(buffer.GetLength()), frames + 2 * 1152);
    }
    else
    {
        EXPECT_EQ(size_t(buffer.GetLength()), frames);
    }

    // Only the frames that both decoders produced are compared.
    const size_t compared = std::min(frames, size_t(buffer.GetLength()));
    int mismatches = 0;
    for (int ch = 0; ch < kept; ++ch)
        for (size_t i = 0; i < compared; ++i)
        {
            // Each reference value is rescaled by the case's gain, so for 16 bits sox's
            // 16384/32768 becomes 16384/32767.
            const double expected = reference[i * size_t(c.Channels) + size_t(ch)] * c.Gain;
            const double actual = buffer.GetChannel(ch)[i];
            // Every mismatch is counted, but only the first five are reported, which keeps the log
            // short.
            if (std::fabs(actual - expected) > tolerance && ++mismatches <= 5)
                ADD_FAILURE() << c.File << " channel " << ch << " frame " << i << ": " << actual << " instead of "
                              << expected;
        }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, AudioFileToolTests, ::testing::ValuesIn(ToolCases),
                         [](const ::testing::TestParamInfo<ToolCase>& info)
                         {
                             // Test names allow only letters, digits and underscores, so
                             // "s16-3ch.wav" becomes "s16_3ch_wav".
                             std::string name = info.param.File;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });
