// A worker thread of the library with start and finish handshakes: created ahead of time,
// started once, asked to stop, then joined by its owner's delete or, when auto-delete is set,
// deleted by itself after the body. Every thread that runs library code is counted in a
// registry, so that library release can ask them to stop and wait for them.
#pragma once

#include "foundation/core/YObject.h"
#include "foundation/events/YEvent.h"
#include "foundation/threads/YMutex.h"
#include "foundation/threads/YSemaphore.h"
#include "foundation/threads/YSynchronizer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <pthread.h>

class YThread;

struct YOnThreadNotifyParams : YEventParams
{
    YThread* sender = nullptr;
};

class YThread : public YObject
{
public:
    // The value type "threadpriority" of the control loader; the thread keeps no priority.
    enum Priority : int32_t
    {
        Idle,
        Lowest,
        Low,
        Normal,
        High,
        Highest,
        Critical
    };
    static const char* const PriorityNames[7];

    // The result while the body has not returned.
    static constexpr int32_t NotFinished = INT32_MIN;

    YThread();
    // Asks the thread to stop and joins it (an auto-delete thread deleting itself detaches
    // instead). The join comes after derived destructors: a subclass whose body uses its own
    // members calls Stop in its destructor.
    ~YThread() override;
    YThread(const YThread&) = delete;
    YThread& operator=(const YThread&) = delete;

    // Creates the OS thread, which waits for Start; a second call does nothing. Throws when the
    // thread cannot be created.
    void Create();
    // Lets the body run (creating the thread first when needed). The body runs at most once:
    // a Start after the first does nothing.
    void Start();
    // Asks the body to end: sets the flag that IsTerminateRequested reports and signals the stop
    // signal. A thread not started yet still runs its body on a later Start.
    void Terminate();
    // Terminate, then wait until the thread has ended; a thread never started leaves without
    // running its body. On the thread itself it only asks.
    void Stop();
    // Waits up to timeoutMs (YWaitForever: without limit; 0: only looks) for the started body to
    // return and the thread to end, without asking it to, and joins it. True once the thread has
    // been joined or when there is none; false on time-out, for a thread not started yet (nothing
    // would end it) and on the thread itself. Not for an auto-delete thread.
    bool Join(int32_t timeoutMs = YWaitForever);

    // For the body: whether termination was asked, and a wait that ends early when it is.
    bool IsTerminateRequested() const { return terminateRequested.load(); }
    // Waits up to timeoutMs for Terminate; true when it was asked.
    bool WaitForTerminate(int32_t timeoutMs);

    // NotFinished until the body returned, then its value (0 after a failure or a skipped body).
    int32_t GetResult() const { return result.load(); }
    // Set before Start; the owner must not touch the object after Start then.
    void SetAutoDelete(bool autoDelete) { this->autoDelete.store(autoDelete); }
    // The processor that OnFinished is posted to; set before Start.
    void SetEventProcessor(YEventProcessor* processor) { eventProcessor.store(processor); }
    // Run by every Terminate (also library release's) after the flag is set, on the calling
    // thread: wakes a body that waits on something other than WaitForTerminate, such as a socket.
    // Must not block or throw; set before Create and Start.
    void SetTerminateAction(std::function<void()> action) { terminateAction = std::move(action); }

    // Executed on the new thread just before the body, with this thread as sender.
    YEvent<YOnThreadNotifyParams> OnRun;
    // Posted to the event processor after the body, with this thread as sender.
    YEvent<YOnThreadNotifyParams> OnFinished;

    // Registry of the threads that run library code, for library release. Terminates them all;
    // threads not started yet leave without running their bodies.
    static void TerminateAll();
    // Waits up to timeoutMs until none is left but the calling thread; true when none is.
    static bool WaitForAll(int32_t timeoutMs);
    static int32_t GetLiveCount();
    // Frees the registry when no thread is left in it (the library's unload); false, and the
    // registry kept, while one is.
    static bool ReleaseRegistry();

protected:
    // The body; the base returns 0.
    virtual int32_t Run();
    // Called after the body, also when it failed with a YException.
    virtual void Finished();

private:
    class Registration;

    static void* ThreadProc(void* argument);
    // Waits for Start; false when the thread was abandoned before it.
    bool WaitForStart();
    void RunBody();
    // Lets a thread that was never started leave without running its body.
    void Abandon();

    // Serialises Create, Start and destruction (recursive, so Start may Create).
    YMutex mutex;
    // Guarded by mutex.
    pthread_t handle{};
    bool created = false;
    bool joined = false;

    // Released by Start (and by the destructor, to let an unstarted thread leave).
    YSemaphore startSignal{0x7fffffff, 0};
    // Released by Terminate.
    YSemaphore stopSignal{0x7fffffff, 0};

    // Whether the new thread may run its body: Waiting until Start makes it Started, or until
    // destruction or library release make it Abandoned; it changes once.
    enum StartState : int32_t
    {
        Waiting,
        Started,
        Abandoned
    };
    std::atomic<int32_t> startState{Waiting};
    std::atomic<bool> terminateRequested{false};
    std::atomic<bool> autoDelete{false};
    std::atomic<YEventProcessor*> eventProcessor{nullptr};
    // Set before Start, read by Terminate.
    std::function<void()> terminateAction;
    // Written by the thread, polled by the owner.
    std::atomic<int32_t> result{NotFinished};
};
