// The render host's input, read block by block: a WAV file through the host's own reader (also
// from a pipe), another sound file through libsndfile (AIFF, FLAC, MP3 and what else it reads,
// found by content; also from a pipe; loaded only for such a file), or a buffer held whole (the
// demo chord, or a file only the framework's own loader reads); resampled to another rate as it
// is read. Reading a file keeps a few blocks in memory whatever its length, and nothing is
// allocated from a count in its header. A thread of its own reads the file ahead from Open on,
// so that decoding overlaps the set-up and the rendering. A pipe, a FIFO or a device is read
// once, through a copy that waits with poll, so that a signal (YRenderWaits::Wake) ends a read
// that waits for data. An RF64 file from a pipe that the host's reader leaves to others is
// refused: libsndfile would read its samples shifted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class YAudioBuffer;
class YStreamResampler;

class YRenderInput
{
public:
    YRenderInput();
    ~YRenderInput();
    YRenderInput(const YRenderInput&) = delete;
    YRenderInput& operator=(const YRenderInput&) = delete;

    // Opens a file to be read in blocks. A regular file neither the WAV reader nor libsndfile
    // reads goes to the framework's loader, read whole. Throws YException with the loader's
    // reason when none reads it, or naming the count of a WAV file of more channels than the
    // loader keeps; an input that is no regular file is never opened twice.
    void Open(const std::string& path);
    // Reads from a buffer held whole.
    void SetBuffer(std::unique_ptr<YAudioBuffer> buffer);
    // Reads the input resampled to the rate from then on, as YAudioBuffer::Resample converts a
    // buffer, value for value; the length and the frames read are those at the new rate.
    void Resample(double sampleRate);

    int GetChannelCount() const { return ChannelCount; }
    double GetSampleRate() const { return SampleRate; }
    // The frames the input holds, or -1 when only its end tells (a pipe, a WAV streamed with an
    // open size, MP3, whose count is an estimate).
    std::int64_t GetLength() const { return Length; }
    // Reads up to count frames into one array per channel; answers the frames read, 0 at the end.
    // Throws YException when the file fails to read.
    int Read(float* const* channels, int count);
    // Whether the file ended before the frames its header announces, or broke off where its
    // decoder could go no further (a FLAC file cut short), known once its last frame is read.
    bool EndedEarly() const { return Truncated; }
    // Why the decoder could not read the file to its end (libsndfile's words); empty when it
    // could.
    const std::string& GetBreakReason() const { return BrokeOff; }
    // The frames the file held and those its header announced, when it ended early, at the
    // file's own rate.
    std::int64_t GetFileFrames() const { return FileFrames; }
    std::int64_t GetAnnouncedLength() const { return Announced; }
    // The frames read so far.
    std::int64_t GetFramesRead() const { return FramesRead; }

private:
    struct SoundFile;
    struct ReadAhead;
    struct Feed;
    // Stops the copy of a stream and the reading thread, and closes the file.
    void CloseFile();
    // Starts reading the file just opened.
    void BeginReading();
    // Decides from the WAV reader or libsndfile's header report whether the length is known.
    void ReadHeaderReport();
    // Takes the next block the thread read.
    void Fill();
    // Reads from the file or the buffer at its own rate.
    int ReadSource(float* const* channels, int count);
    static constexpr int ReadAheadValues = 65536;

    std::unique_ptr<Feed> Stream; // copies an input that is no regular file for File to read
    std::unique_ptr<Feed> Relay;  // for libsndfile: what the WAV reader took of Stream, then the rest
    std::unique_ptr<SoundFile> File;
    std::unique_ptr<ReadAhead> Ahead; // reads File; stopped before File closes
    std::unique_ptr<YAudioBuffer> Buffer;
    std::unique_ptr<YStreamResampler> Resampler; // reads through ReadSource
    int ChannelCount = 0;
    double SampleRate = 0.0;
    std::int64_t Length = -1; // the frames Read gives, -1 when unknown
    std::int64_t Announced = -1;
    std::int64_t FramesRead = 0;
    std::int64_t SourceLength = -1; // the file's or the buffer's frames at their own rate
    std::int64_t SourceRead = 0;
    std::int64_t FileFrames = 0;
    bool Truncated = false;
    std::string BrokeOff;          // why the decoder could not read the file to its end
    const float* Planar = nullptr; // frames read ahead from Start on, Held of them, per channel
    int PlanarStride = 0;          // from one channel's values to the next's
    int Start = 0;
    int Held = 0;
    bool FileEnded = false;
};
