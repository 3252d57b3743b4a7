// Hands blocks of float channels to a YWAVFileWriter on a thread of its own, in order, so that
// converting and writing the samples overlap the rendering of the next blocks. Blocks are copied
// into one of a few slots of SlotFrames frames, which the thread takes when full (and Finish when
// partly filled); Write waits while all of them are taken. A failure of the writer (YException
// or another exception) is thrown by the next Write or by Finish. Given the stream the writer
// writes to, the thread also syncs it to the disk after every SyncBytes of samples, so that the
// sync when the file is closed has little left to wait for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class YStream;
class YWAVFileWriter;

class YWAVWriterThread
{
public:
    // Blocks of channelCount channels. Without a thread to start, Write writes them at once.
    // disk, when given, is the writer's stream, synced (YStream::Flush) on the thread.
    YWAVWriterThread(YWAVFileWriter& writer, int channelCount, YStream* disk = nullptr);
    // Stops the thread; blocks not yet written are dropped (the caller discards the file).
    ~YWAVWriterThread();
    YWAVWriterThread(const YWAVWriterThread&) = delete;
    YWAVWriterThread& operator=(const YWAVWriterThread&) = delete;

    // Queues count frames, one pointer per channel.
    void Write(const float* const* channels, int count);
    // Waits until every queued block is written, then completes the file (YWAVFileWriter::Finish).
    void Finish();

    // The slots hold what renders while the thread waits for a sync.
    static constexpr int SlotCount = 4;
    static constexpr int SlotFrames = 16384;
    static constexpr std::int64_t SyncBytes = 2 << 20;

private:
    void Run();
    void ThrowFailure();
    void Stop();
    // Hands the slot being filled to the thread.
    void QueueFilling();

    YWAVFileWriter& Writer;
    YStream* Disk;
    int ChannelCount;
    std::unique_ptr<float[]> Samples;       // SlotCount slots of ChannelCount x SlotFrames values
    std::vector<const float*> SlotChannels; // the thread's pointers into the slot it writes
    int Counts[SlotCount] = {};             // frames in each slot
    int Filling = -1;                       // the slot Write fills, not yet queued
    unsigned Mapped = 0;                    // bit s: slot s's pages are mapped
    // Under Mutex: the slots First .. First + Queued - 1 (modulo SlotCount) wait for the thread.
    std::mutex Mutex;
    std::condition_variable Changed;
    int First = 0;
    int Queued = 0;
    bool Stopping = false;
    std::exception_ptr Failure; // kept: every later call throws it again
    std::thread Worker;
};
