// The render host's input, read block by block: a WAV file through the host's own reader, another
// sound file through libsndfile (AIFF, FLAC, MP3 and what else it reads, found by content; also
// from a pipe; loaded only for such a file), or a buffer held whole
// (the demo chord, a file resampled to another rate, or a file only the framework's own loader
// reads). Reading a file keeps a few blocks in memory whatever its length, and nothing is
// allocated from a count in its header. A thread of its own reads the file ahead from Open on, so
// that decoding overlaps the set-up and the rendering. A pipe, a FIFO or a device is read once,
// through a copy that waits with poll, so that a signal ends a read that waits for data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class YAudioBuffer;

class YRenderInput
{
public:
    YRenderInput();
    ~YRenderInput();
    YRenderInput(const YRenderInput&) = delete;
    YRenderInput& operator=(const YRenderInput&) = delete;

    // Opens a file to be read in blocks. A regular file neither the WAV reader nor libsndfile
    // reads goes to the framework's loader, read whole. Throws YException with the loader's
    // reason when none reads it; an input that is no regular file is never opened twice.
    void Open(const std::string& path);
    // Reads from a buffer held whole.
    void SetBuffer(std::unique_ptr<YAudioBuffer> buffer);
    // Reads the whole input into a buffer resampled to the rate, and reads from that from then
    // on. Throws YException for more channels than a buffer holds.
    void Resample(double sampleRate);

    int GetChannelCount() const { return ChannelCount; }
    double GetSampleRate() const { return SampleRate; }
    // The frames the input holds, or -1 when only its end tells (a pipe, a WAV streamed with an
    // open size, MP3, whose count is an estimate).
    std::int64_t GetLength() const { return Length; }
    // Reads up to count frames into one array per channel; answers the frames read, 0 at the end.
    // Throws YException when the file fails to read.
    int Read(float* const* channels, int count);
    // Whether the file ended before the frames its header announces (known once its last
    // frame is read).
    bool EndedEarly() const { return Truncated; }
    // The frames the file held and those its header announced, when it ended early.
    std::int64_t GetFileFrames() const { return FileFrames; }
    std::int64_t GetAnnouncedLength() const { return Announced; }
    // The frames read so far.
    std::int64_t GetFramesRead() const { return FramesRead; }

    // Makes the pipe through which WakeReads reaches the reads; call once, before the signal
    // handlers that call WakeReads are installed.
    static void PrepareWake();
    // Ends, for good, every wait of an input for data from a pipe, a FIFO or a device: the input
    // then reads as ended. Safe in a signal handler.
    static void WakeReads();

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
    static constexpr int ReadAheadValues = 65536;

    std::unique_ptr<Feed> Stream; // copies an input that is no regular file for File to read
    std::unique_ptr<SoundFile> File;
    std::unique_ptr<ReadAhead> Ahead; // reads File; stopped before File closes
    std::unique_ptr<YAudioBuffer> Buffer;
    int ChannelCount = 0;
    double SampleRate = 0.0;
    std::int64_t Length = -1;
    std::int64_t Announced = -1;
    std::int64_t FramesRead = 0;
    std::int64_t FileFrames = 0;
    bool Truncated = false;
    const float* Planar = nullptr; // frames read ahead from Start on, Held of them, per channel
    int PlanarStride = 0;          // from one channel's values to the next's
    int Start = 0;
    int Held = 0;
    bool FileEnded = false;
};
