// The WAV writer on its own thread: the same bytes as the writer called directly, whatever the
// block lengths, and the writer's failures thrown back to the caller.
#include "tools/render/YWAVFileWriter.h"
#include "tools/render/YWAVWriterThread.h"

#include "foundation/core/YException.h"
#include "streams/memory/YMemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
using Format = YWAVFileWriter::Format;

// A memory stream that refuses every write past its first limit bytes.
class YLimitedStream : public YMemoryStream
{
public:
    // Limit counts bytes from the stream's start. A write that would end past it throws before any
    // of its bytes are stored, so the stream never holds more than Limit bytes.
    explicit YLimitedStream(std::int64_t limit) : Limit(limit) {}
    void Write(const void* bytes, int count) override
    {
        // With Limit 200000, position 199990 and count 20, the sum is 200010. That is past the
        // limit, so the call throws.
        if (GetPosition() + count > Limit)
            throw YException("The disk is full.");
        YMemoryStream::Write(bytes, count);
    }

private:
    std::int64_t Limit;
};

// Copies exactly GetSize() bytes, so two streams compare by what was written to them.
std::vector<std::uint8_t> MemoryBytes(YMemoryStream& stream)
{
    const auto* bytes = static_cast<const std::uint8_t*>(stream.GetBuffer().GetData());
    return std::vector<std::uint8_t>(bytes, bytes + stream.GetSize());
}

std::vector<std::vector<float>> Signal(int channels, int frames)
{
    std::vector<std::vector<float>> signal(static_cast<std::size_t>(channels));
    // The fixed seed gives the same signal for the same arguments on every call. The seed runs on
    // from channel to channel, so each channel differs from the others.
    std::uint32_t seed = 7;
    for (auto& channel : signal)
        for (int i = 0; i < frames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits over 2^24 fall in [0, 1). After the shift and scale the samples lie
            // in [-1.05, 1.05), so some are past full scale.
            channel.push_back((float(seed >> 8) / 16777216.0f - 0.5f) * 2.1f);
        }
    return signal;
}

// Writes the signal in blocks of the lengths given in turn.
template <typename Target>
void WriteBlocks(Target& target, const std::vector<std::vector<float>>& signal, const std::vector<int>& lengths)
{
    // Reads signal[0], so the signal needs at least one channel.
    const int frames = int(signal[0].size());
    std::vector<const float*> pointers(signal.size());
    for (int done = 0, k = 0; done < frames; ++k)
    {
        // The lengths repeat in turn, and the last block is cut to the frames left. For 20000
        // frames with {1, 4096, 333, 8192, 9000}, the first four blocks make 12622 frames, so the
        // fifth takes min(9000, 7378) = 7378.
        const int count = std::min(lengths[std::size_t(k) % lengths.size()], frames - done);
        for (std::size_t c = 0; c < signal.size(); ++c)
            pointers[c] = signal[c].data() + done;
        target.Write(pointers.data(), count);
        done += count;
    }
}

TEST(YWAVWriterThread, WritesTheBytesOfTheWriterCalledDirectly)
{
    // The cases cover one-frame blocks, blocks longer than SlotFrames, three channels, and zero
    // frames, where only what Finish writes is compared.
    const struct
    {
        Format SampleFormat;
        int Channels;
        int Frames;
        std::vector<int> Lengths;
    } cases[] = {
        {Format::PCM24, 2, 3 * YWAVWriterThread::SlotFrames * YWAVWriterThread::SlotCount + 77, {512}},
        {Format::PCM24, 1, 20000, {1, 4096, 333, 8192, 9000}},
        {Format::Float32, 2, 30001, {64, 10000}},
        {Format::PCM24, 3, 100, {7}},
        {Format::Float32, 1, 0, {5}},
    };
    for (const auto& c : cases)
    {
        const auto signal = Signal(c.Channels, c.Frames);
        YMemoryStream direct;
        YWAVFileWriter expected(direct, c.Channels, 48000, c.SampleFormat);
        if (c.Frames > 0)
            WriteBlocks(expected, signal, c.Lengths);
        expected.Finish();

        YMemoryStream threaded;
        YWAVFileWriter writer(threaded, c.Channels, 48000, c.SampleFormat);
        {
            YWAVWriterThread writing(writer, c.Channels);
            if (c.Frames > 0)
                WriteBlocks(writing, signal, c.Lengths);
            writing.Finish();
        }
        EXPECT_EQ(MemoryBytes(threaded), MemoryBytes(direct)) << c.Channels << " channels, " << c.Frames << " frames";
        EXPECT_EQ(writer.GetFrameCount(), c.Frames);
    }
}

TEST(YWAVWriterThread, AFailureOfTheWriterIsThrownByTheNextCalls)
{
    const auto signal = Signal(2, 40 * YWAVWriterThread::SlotFrames);
    // PCM24 stereo takes 6 bytes a frame, so at most about 33,333 frames fit into 200000 bytes.
    YLimitedStream stream(200000);
    YWAVFileWriter writer(stream, 2, 48000, Format::PCM24);
    YWAVWriterThread writing(writer, 2);
    // Writing goes on until the failure comes back; then every call throws it.
    EXPECT_THROW(WriteBlocks(writing, signal, {512}), YException);
    const float* pointers[] = {signal[0].data(), signal[1].data()};
    EXPECT_THROW(writing.Write(pointers, 512), YException);
    EXPECT_THROW(writing.Finish(), YException);
}

TEST(YWAVWriterThread, DroppingItUnfinishedStopsTheThread)
{
    const auto signal = Signal(2, 5 * YWAVWriterThread::SlotFrames);
    YMemoryStream stream;
    YWAVFileWriter writer(stream, 2, 48000, Format::Float32);
    {
        YWAVWriterThread writing(writer, 2);
        // The object is dropped without Finish; its destruction has to return.
        WriteBlocks(writing, signal, {1000});
    }
    // Only a bound is checked, since the frames written before the stop are not fixed.
    EXPECT_LE(writer.GetFrameCount(), 5 * YWAVWriterThread::SlotFrames);
}
}
