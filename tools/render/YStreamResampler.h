// Converts a stream of frames to another rate as YAudioBuffer::Resample converts a whole buffer
// with its 37-tap kernel, value for value, while holding only a window of about a thousand
// frames per channel and the outputs of one window: a long input is resampled as it is read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class YStreamResampler
{
public:
    // Reads up to count frames into one array per channel; fewer only at the end.
    using Source = std::function<int(float* const* channels, int count)>;

    YStreamResampler(int channelCount, double fromRate, double toRate, Source source);
    ~YStreamResampler();
    YStreamResampler(const YStreamResampler&) = delete;
    YStreamResampler& operator=(const YStreamResampler&) = delete;

    // The frames that length frames become, as YAudioBuffer::Resample counts them.
    static std::int64_t GetResampledLength(std::int64_t length, double fromRate, double toRate);

    // Reads up to count frames at the new rate; fewer only at the end.
    int Read(float* const* channels, int count);
    // The frames read from the source so far.
    std::int64_t GetSourceFramesRead() const { return SourceRead; }

private:
    // Reads the next window from the source and resamples its block into Outputs.
    void ResampleBlock();

    static constexpr int History = 18;                            // the kernel's samples before a frame
    static constexpr int BlockLength = 1024;                      // input frames resampled at a time
    static constexpr int WindowInput = BlockLength + History + 1; // a block and the samples after it
    static constexpr int WindowLength = History + WindowInput;

    const int ChannelCount;
    const double FromRate;
    const double ToRate;
    const double Step; // input frames per output frame
    Source Input;
    // Per channel: History samples before Offset, then the input from Offset on, Held of them.
    std::vector<std::vector<float>> Windows;
    std::vector<float*> Targets;
    std::int64_t Offset = 0;
    int Held = 0;
    bool SourceEnded = false;
    std::int64_t SourceRead = 0;
    // Outputs resampled and not yet read: those from Next on, Ready of them, per channel.
    std::vector<std::vector<float>> Outputs;
    std::int64_t Produced = 0; // outputs resampled so far
    std::int64_t Delivered = 0;
    int First = 0;
    int Ready = 0;
};
