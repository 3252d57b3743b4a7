/*
 * Hands planar float frames to a YWAVFileWriter on a worker thread through a ring of SlotCount
 * slots, each holding SlotFrames frames per channel. The caller's Write fills one slot at a time
 * and queues it when it is full. Run takes queued slots in order from First, writes them and, when
 * a disk stream is given, flushes the writer and the disk every SyncBytes. Queued, First, Stopping
 * and Failure are shared under Mutex and signalled through Changed. Finish must come last: it
 * queues the partial slot and waits for the queue to empty before the writer completes the header.
 */
#include "tools/render/YWAVWriterThread.h"

#include "tools/render/YWAVFileWriter.h"
#include "foundation/native/YPrefault.h"
#include "streams/YStream.h"

#include <algorithm>
#include <system_error>

YWAVWriterThread::YWAVWriterThread(YWAVFileWriter& writer, int channelCount, YStream* disk)
    : Writer(writer), Disk(disk), ChannelCount(std::max(1, channelCount))
{
    // Written before it is read: each slot's pages are mapped in one call when it is first filled.
    Samples.reset(new float[std::size_t(SlotCount) * std::size_t(ChannelCount) * std::size_t(SlotFrames)]);
    SlotChannels.resize(std::size_t(ChannelCount));
    // The thread then allocates nothing: it never takes an arena of the allocator of its own.
    Writer.Reserve(SlotFrames);
    // When no thread can be started, Worker stays unjoinable, and Write and Finish then call the
    // writer directly on the caller's thread.
    try
    {
        Worker = std::thread(&YWAVWriterThread::Run, this);
    }
    catch (const std::system_error&)
    {
    }
}

YWAVWriterThread::~YWAVWriterThread()
{
    Stop();
}

void YWAVWriterThread::Stop()
{
    {
        std::lock_guard<std::mutex> hold(Mutex);
        Stopping = true;
    }
    Changed.notify_all();
    if (Worker.joinable())
        Worker.join();
}

void YWAVWriterThread::ThrowFailure()
{
    if (Failure)
        std::rethrow_exception(Failure);
}

void YWAVWriterThread::Write(const float* const* channels, int count)
{
    if (count <= 0)
        return;
    if (!Worker.joinable())
    {
        Writer.Write(channels, count);
        return;
    }
    for (int done = 0; done < count;)
    {
        if (Filling < 0)
        {
            std::unique_lock<std::mutex> hold(Mutex);
            // Waits for a free slot. The filling slot is the one just after the queued ones: with
            // SlotCount 4, First 3 and Queued 2, it is (3+2)%4 = slot 1.
            Changed.wait(hold, [this] { return Queued < SlotCount || Failure; });
            ThrowFailure();
            Filling = (First + Queued) % SlotCount;
            Counts[Filling] = 0;
            // Mapped holds one bit per slot, so each slot's pages are prefaulted only the first
            // time it is filled.
            if (!(Mapped & 1u << Filling))
            {
                YPrefaultPages(Samples.get() +
                                   std::size_t(Filling) * std::size_t(ChannelCount) * std::size_t(SlotFrames),
                               sizeof(float) * std::size_t(ChannelCount) * std::size_t(SlotFrames));
                Mapped |= 1u << Filling;
            }
        }
        // The slot being filled is not the thread's until it is queued.
        const int n = std::min(count - done, SlotFrames - Counts[Filling]);
        float* target = Samples.get() + std::size_t(Filling) * std::size_t(ChannelCount) * std::size_t(SlotFrames);
        for (int c = 0; c < ChannelCount; ++c)
            std::copy_n(channels[c] + done, n, target + std::size_t(c) * std::size_t(SlotFrames) + Counts[Filling]);
        Counts[Filling] += n;
        done += n;
        // A full slot is queued at once; a partial one waits for more frames or for Finish.
        if (Counts[Filling] == SlotFrames)
            QueueFilling();
    }
}

void YWAVWriterThread::QueueFilling()
{
    if (Filling < 0)
        return;
    Filling = -1;
    {
        std::lock_guard<std::mutex> hold(Mutex);
        ++Queued;
    }
    Changed.notify_all();
}

void YWAVWriterThread::Finish()
{
    if (Worker.joinable())
    {
        QueueFilling();
        {
            std::unique_lock<std::mutex> hold(Mutex);
            // Waits until the worker has written every queued slot, so that Writer.Finish sees all
            // frames; a failure on the worker is rethrown here instead.
            Changed.wait(hold, [this] { return Queued == 0 || Failure; });
            ThrowFailure();
        }
        Stop();
    }
    Writer.Finish();
}

void YWAVWriterThread::Run()
{
    const float** channels = SlotChannels.data();
    const std::int64_t frameBytes = std::int64_t(ChannelCount) * Writer.GetBytesPerSample();
    std::int64_t unsynced = 0;
    std::unique_lock<std::mutex> hold(Mutex);
    for (;;)
    {
        // Stopping is checked before the queue, so slots still queued when Stop is called are not
        // written; Finish empties the queue first.
        Changed.wait(hold, [this] { return Queued > 0 || Stopping; });
        if (Stopping)
            return;
        const int slot = First;
        // The lock is released while writing. The caller does not touch a queued slot until First
        // moves past it under the lock.
        hold.unlock();
        const float* source = Samples.get() + std::size_t(slot) * std::size_t(ChannelCount) * std::size_t(SlotFrames);
        for (int c = 0; c < ChannelCount; ++c)
            channels[c] = source + std::size_t(c) * std::size_t(SlotFrames);
        std::exception_ptr failure;
        try
        {
            Writer.Write(channels, Counts[slot]);
            // Counts the bytes handed to the writer since the last flush of the disk.
            unsynced += Counts[slot] * frameBytes;
            if (Disk != nullptr && unsynced >= SyncBytes)
            {
                unsynced = 0;
                Writer.Flush();
                Disk->Flush();
            }
        }
        catch (...)
        {
            failure = std::current_exception();
        }
        hold.lock();
        First = (First + 1) % SlotCount;
        --Queued;
        if (failure)
        {
            // Nothing more is written after a failure.
            Failure = failure;
            // Clearing Queued frees every slot, so a caller waiting for room wakes up and rethrows
            // the failure.
            Queued = 0;
            Changed.notify_all();
            return;
        }
        Changed.notify_all();
    }
}
