// The render host's stream resampler against the whole-buffer resampling it stands in for: the
// same values, bit for bit, and the same count, whatever the rates, the length and the pieces in
// which the output is read.
#include "tools/render/YStreamResampler.h"

#include "dsp/buffers/YAudioBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// The streaming resampler pulls its source through a callback and is read in pieces of any size;
// its output is compared with YAudioBuffer::Resample run on the whole signal at once.
TEST(YStreamResampler, GivesWhatTheWholeBufferResamplingGives)
{
    // One conversion: the two rates, the source length in frames, the channel count and the piece
    // size used when reading.
    struct Case
    {
        double From;
        double To;
        int Length;
        int Channels;
        int ReadPiece; // frames asked of the resampler at a time
    };
    // The cases cover down- and up-sampling, rates one hertz apart, the extremes of 768000 and
    // 1000 Hz, three channels, pieces of 1 and 3 frames, and lengths from 0 up to just past two
    // blocks (2067 = 1024 + 1043).
    const Case cases[] = {
        {48000, 44100, 48000, 2, 512},
        {44100, 48000, 44100, 2, 1000},
        {44100, 96000, 30000, 1, 4096},
        {96000, 44100, 30000, 2, 3},
        {48000, 47999, 20000, 2, 1024},
        {768000, 1000, 1600000, 1, 65536},
        {1000, 768000, 300, 2, 65536},
        {22050, 44100, 22050, 3, 777},
        {44100, 48000, 5000, 2, 1},
        // Lengths around the block of 1024 frames and the window of 1043.
        {48000, 44100, 0, 2, 512},
        {48000, 44100, 1, 2, 512},
        {44100, 48000, 1023, 2, 512},
        {44100, 48000, 1024, 2, 512},
        {44100, 48000, 1042, 2, 512},
        {44100, 48000, 1043, 2, 512},
        {44100, 48000, 1044, 2, 512},
        {48000, 44100, 2067, 2, 512},
    };
    // A fixed seed keeps every run the same; the one generator runs on through all the cases, so
    // each case's noise depends on the cases before it.
    std::mt19937 random(67);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.From) + " Hz to " + std::to_string(c.To) + " Hz, " + std::to_string(c.Length) +
                     " frames, read in pieces of " + std::to_string(c.ReadPiece));
        YAudioBuffer whole;
        whole.SetFormat(c.Channels, c.Length, true, c.From);
        for (int channel = 0; channel < c.Channels; ++channel)
            std::generate_n(whole.GetChannel(channel), c.Length, [&] { return noise(random); });
        // The source is copied before Resample replaces the whole buffer's contents with the
        // resampled signal.
        YAudioBuffer source;
        source.CopyFrom(whole);
        whole.Resample(true, false, c.To);

        std::int64_t given = 0;
        // The callback copies up to count frames of the source into the channel pointers it is
        // given and returns how many it copied: fewer than count at the end, and 0 once the source
        // is used up.
        YStreamResampler resampler(c.Channels, c.From, c.To,
                                   [&](float* const* channels, int count)
                                   {
                                       // For example, with Length 1 and a request of 1024 frames,
                                       // the first call gives 1 frame and every later call gives
                                       // 0.
                                       const int n = int(std::min<std::int64_t>(count, c.Length - given));
                                       for (int channel = 0; channel < c.Channels; ++channel)
                                           std::memcpy(channels[channel], source.GetChannel(channel) + given,
                                                       sizeof(float) * std::size_t(n));
                                       given += n;
                                       return n;
                                   });
        // The length is predicted from the source length and the rates before anything is read,
        // and must match what the whole-buffer resampling produced.
        EXPECT_EQ(YStreamResampler::GetResampledLength(c.Length, c.From, c.To), whole.GetLength());

        std::vector<std::vector<float>> read(std::size_t(c.Channels));
        std::vector<std::vector<float>> piece(std::size_t(c.Channels), std::vector<float>(std::size_t(c.ReadPiece)));
        std::vector<float*> pointers(std::size_t(c.Channels));
        // Reads until a piece comes back short; when the output length is an exact multiple of
        // ReadPiece, the last read returns 0 frames.
        for (int n;;)
        {
            for (int channel = 0; channel < c.Channels; ++channel)
                pointers[std::size_t(channel)] = piece[std::size_t(channel)].data();
            // Read returns the number of frames written into the pieces, and only those n frames
            // are appended.
            n = resampler.Read(pointers.data(), c.ReadPiece);
            for (int channel = 0; channel < c.Channels; ++channel)
                read[std::size_t(channel)].insert(read[std::size_t(channel)].end(), piece[std::size_t(channel)].begin(),
                                                  piece[std::size_t(channel)].begin() + n);
            if (n < c.ReadPiece)
                break;
        }
        // After the end, further reads keep returning 0.
        EXPECT_EQ(resampler.Read(pointers.data(), c.ReadPiece), 0);
        // The resampler must have pulled exactly the whole source, no more and no fewer frames.
        EXPECT_EQ(resampler.GetSourceFramesRead(), c.Length);
        for (int channel = 0; channel < c.Channels; ++channel)
        {
            ASSERT_EQ(read[std::size_t(channel)].size(), std::size_t(whole.GetLength()));
            // For an empty result, memcmp is not called on the empty vector's data pointer.
            if (whole.GetLength() > 0)
            {
                // A byte comparison, so the two results must agree bit for bit, not just within a
                // tolerance.
                EXPECT_EQ(std::memcmp(read[std::size_t(channel)].data(), whole.GetChannel(channel),
                                      sizeof(float) * std::size_t(whole.GetLength())),
                          0)
                    << "channel " << channel;
            }
        }
    }
}
}
