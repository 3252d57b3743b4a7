// Up to eight channels of float samples of one length, with the sample rate and the format of
// the source they came from. Every owned channel carries one zero guard sample before and one
// after its samples. The buffer owns its channel memory unless it borrowed it; it belongs to
// one owner and is used from one thread at a time.
#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YStream;

class YAudioBuffer
{
public:
    static constexpr int MaxChannels = 8;

    YAudioBuffer();
    ~YAudioBuffer();
    YAudioBuffer(const YAudioBuffer&) = delete;
    YAudioBuffer& operator=(const YAudioBuffer&) = delete;

    // Channels of length samples (channels clamped to 8); keeps the memory when the channel
    // count and the length are unchanged and no reallocation was asked for. Samples are not
    // cleared. Throws YException for a negative length or when memory runs out.
    void Allocate(int channels, int length);
    // As Allocate, also storing the rate; a changed rate reallocates too. Zeroes on request.
    void SetFormat(int channels, int length, bool zero, double sampleRate);
    void Zero();
    // Releases the channels (unless borrowed); the channel count and the rate stay.
    void FreeChannels();
    // A copy of the source's channels, rate and source format (not the name).
    void CopyFrom(const YAudioBuffer& source);
    // Takes over the source's channel memory, at most maximumLength frames of it; the source
    // is left empty.
    void Adopt(YAudioBuffer& source, int maximumLength);
    // Uses channel memory that belongs to the caller (no guard samples); freeing the channels
    // then frees nothing.
    void Borrow(float* const* channels, int channelCount, int length, double sampleRate);

    // Replaces the contents with a YAF file read from the stream's position: a 60-byte header
    // and 32-bit integer samples, channel after channel; channels past the eighth are not
    // read. Throws the readers' YException for a damaged file; the buffer is then empty.
    void LoadYAF(YStream& stream);
    // The audio file readers' error: "Invalid file contents. " followed by the reason, each
    // part translated on its own.
    [[noreturn]] static void ThrowInvalidFileContents(const char* reason);

    // Converts the whole contents to another rate: with the 37-tap kernel, or by cubic
    // interpolation scaled by old rate / new rate when keepGain is set. Nothing happens when
    // both rates round to the same integer. Throws YException for a rate that is not positive
    // or a result too long for the buffer.
    void Resample(bool kernelMethod, bool keepGain, double newSampleRate);
    // Writes count cubic-interpolated values of a channel at start, start + step, ...; answers
    // the position after the last one.
    double InterpolateCubic(int channel, float* output, int count, double start, double step) const;
    // Fills count frames from firstFrame on with the source read at start, start + step, ...
    // times gain; frames past the source's last sample get 0.
    void RenderResampled(int firstFrame, int count, const YAudioBuffer& source, double start, double step, double gain);

    float* GetChannel(int channel) const; // null when not allocated or out of range
    float* const* GetChannels() const { return Channels; }
    int GetChannelCount() const { return ChannelCount; }
    int GetLength() const { return Length; }
    int GetAllocatedLength() const { return AllocatedLength; }
    double GetSampleRate() const { return SampleRate; }
    void SetSampleRate(double sampleRate) { SampleRate = sampleRate; }
    bool IsBorrowed() const { return Borrowed; }

    // Source format, set by the audio file readers.
    float LevelScale = 0.0f;
    int32_t BitsPerSample = 16;
    bool FloatingPoint = true;
    // Set to make the next Allocate or SetFormat reallocate even for an unchanged format.
    bool Reallocate = false;
    YString Name;

private:
    bool HoldsOwnChannels(int channels, int length) const;
    void ResampleWithKernel(const float* input, float* output, int outputLength, double step) const;

    float* Channels[MaxChannels] = {};    // first sample of each channel
    float* Allocations[MaxChannels] = {}; // owned allocation (guard sample first), or null
    int Length = 0;
    double SampleRate = 44100.0;
    int ChannelCount = 1;
    int AllocatedLength = 0;
    bool Borrowed = false;
};
