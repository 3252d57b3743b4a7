#include "foundation/threads/YThread.h"

#include "foundation/core/YException.h"
#include "foundation/threads/YDeadline.h"
#include "foundation/threads/YForcedUnwind.h"
#include "foundation/threads/YLockGuard.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

const char* const YThread::PriorityNames[7] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};

namespace
{
struct LiveThread
{
    pthread_t handle;
    // Null once the thread is about to delete or leave its object.
    YThread* object;
};

// The threads created by YThread whose procedure has not returned yet.
struct Registry
{
    // Guards threads.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<LiveThread> threads;
};

// Made with the first thread; freed only by ReleaseRegistry once no thread is left, so that
// threads may still unregister while static destructors run. Written under registryMutex.
constinit std::mutex registryMutex;
constinit std::atomic<Registry*> currentRegistry{nullptr};

// The registry, null while none exists.
Registry* FindRegistry()
{
    return currentRegistry.load(std::memory_order_acquire);
}

Registry& GetRegistry()
{
    if (Registry* registry = FindRegistry())
        return *registry;
    std::lock_guard<std::mutex> hold(registryMutex);
    if (currentRegistry.load() == nullptr)
        currentRegistry.store(new Registry, std::memory_order_release);
    return *currentRegistry.load();
}

LiveThread* FindCurrent(Registry& registry)
{
    const pthread_t self = pthread_self();
    for (LiveThread& live : registry.threads)
        if (pthread_equal(live.handle, self))
            return &live;
    return nullptr;
}
}

// The end of a thread procedure, also when cancellation unwinds it: the registry forgets the
// object, an auto-delete object is deleted, then the thread leaves the registry.
class YThread::Registration
{
public:
    explicit Registration(YThread* thread) : thread(thread) {}
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    ~Registration()
    {
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
        Registry& registry = GetRegistry();
        {
            std::lock_guard<std::mutex> hold(registry.mutex);
            if (LiveThread* live = FindCurrent(registry))
                live->object = nullptr;
        }
        if (deleteObject)
            delete thread;
        std::lock_guard<std::mutex> hold(registry.mutex);
        std::erase_if(registry.threads,
                      [](const LiveThread& live) { return pthread_equal(live.handle, pthread_self()); });
        registry.changed.notify_all();
    }

    bool deleteObject = false;

private:
    YThread* thread;
};

YThread::YThread() = default;

YThread::~YThread()
{
    YLockGuard hold(mutex);
    if (created && !joined && pthread_equal(handle, pthread_self()))
    {
        // An auto-delete thread deleting itself: nobody joins it.
        pthread_detach(handle);
        joined = true;
    }
    Stop();
}

void YThread::Create()
{
    YLockGuard hold(mutex);
    if (created)
        return;
    if (pthread_create(&handle, nullptr, &ThreadProc, this) != 0)
        YThrowTranslated("Could not create thread.");
    created = true;
    // The new thread cannot end before this: it waits for Start or destruction, both under mutex.
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> registryHold(registry.mutex);
    registry.threads.push_back({handle, this});
}

void YThread::Start()
{
    YLockGuard hold(mutex);
    if (joined)
        return;
    Create();
    if (startState.load() != Waiting)
        return;
    // A Terminate before the first Start does not keep the body from running.
    terminateRequested.store(false);
    int32_t expected = Waiting;
    if (startState.compare_exchange_strong(expected, Started))
        startSignal.Unlock();
}

void YThread::Terminate()
{
    terminateRequested.store(true);
    stopSignal.Unlock();
    if (terminateAction)
        terminateAction();
}

void YThread::Abandon()
{
    int32_t expected = Waiting;
    if (startState.compare_exchange_strong(expected, Abandoned))
        startSignal.Unlock();
}

void YThread::Stop()
{
    YLockGuard hold(mutex);
    if (!created || joined)
        return;
    Abandon();
    Terminate();
    // The thread itself (an auto-delete object being deleted) can only be asked.
    if (pthread_equal(handle, pthread_self()))
        return;
    pthread_join(handle, nullptr);
    joined = true;
}

bool YThread::Join(int32_t timeoutMs)
{
    const YDeadline deadline(timeoutMs);
    // The body cannot wait for its own end; asked before the lock, which another joiner may hold
    // until the body ends. Started is stored after the handle was set.
    if (startState.load() == Started && pthread_equal(handle, pthread_self()))
        return false;
    YLockGuard hold(mutex);
    if (!created || joined)
        return true;
    if (startState.load() != Started)
        return false;
    int error = 0;
    if (deadline.IsForever())
        error = pthread_join(handle, nullptr);
    else if (deadline.IsNoWait())
        error = pthread_tryjoin_np(handle, nullptr);
    else
    {
        const timespec end = deadline.ToTimespec();
        error = pthread_clockjoin_np(handle, nullptr, CLOCK_MONOTONIC, &end);
    }
    if (error != 0)
        return false;
    joined = true;
    return true;
}

bool YThread::WaitForTerminate(int32_t timeoutMs)
{
    if (IsTerminateRequested())
        return true;
    return stopSignal.Lock(timeoutMs) == 0 || IsTerminateRequested();
}

int32_t YThread::Run()
{
    return 0;
}

void YThread::Finished() {}

bool YThread::WaitForStart()
{
    for (;;)
    {
        startSignal.Lock(YWaitForever);
        const int32_t state = startState.load();
        if (state != Waiting)
            return state == Started;
    }
}

void YThread::RunBody()
{
    YOnThreadNotifyParams params;
    params.sender = this;
    try
    {
        OnRun.Execute(params);
        result.store(Run());
    }
    catch (const YException&)
    {
        result.store(0);
    }
    Finished();
    if (YEventProcessor* processor = eventProcessor.load())
        OnFinished.Post(processor, params);
}

YK_CATCHES_FORCED_UNWIND void* YThread::ThreadProc(void* argument)
{
    YThread* thread = static_cast<YThread*>(argument);
    Registration registration(thread);
    int32_t exitValue = 0;
    try
    {
        if (thread->WaitForStart())
        {
            // From Start on, an auto-delete object belongs to its thread.
            registration.deleteObject = thread->autoDelete.load();
            if (thread->IsTerminateRequested())
                thread->result.store(0);
            else
                thread->RunBody();
            exitValue = thread->result.load();
        }
        else
            thread->result.store(0);
    }
    catch (abi::__forced_unwind&)
    {
        // Cancellation must unwind to its end; the registration still cleans up.
        thread->result.store(0);
        throw;
    }
    catch (...)
    {
        thread->result.store(0);
        ReportSystemException(MakeSystemExceptionText("YThreadProc"));
    }
    return reinterpret_cast<void*>(static_cast<intptr_t>(exitValue));
}

void YThread::TerminateAll()
{
    Registry* found = FindRegistry();
    if (found == nullptr)
        return;
    Registry& registry = *found;
    std::lock_guard<std::mutex> hold(registry.mutex);
    for (LiveThread& live : registry.threads)
    {
        if (!live.object)
            continue;
        live.object->Terminate();
        live.object->Abandon();
    }
}

bool YThread::WaitForAll(int32_t timeoutMs)
{
    Registry* found = FindRegistry();
    if (found == nullptr)
        return true;
    Registry& registry = *found;
    const YDeadline deadline(timeoutMs);
    std::unique_lock<std::mutex> hold(registry.mutex);
    const auto none = [&registry]
    {
        return std::all_of(registry.threads.begin(), registry.threads.end(),
                           [](const LiveThread& live) { return pthread_equal(live.handle, pthread_self()); });
    };
    if (deadline.IsForever())
    {
        registry.changed.wait(hold, none);
        return true;
    }
    return registry.changed.wait_until(hold, deadline.GetEnd(), none);
}

int32_t YThread::GetLiveCount()
{
    Registry* registry = FindRegistry();
    if (registry == nullptr)
        return 0;
    std::lock_guard<std::mutex> hold(registry->mutex);
    return static_cast<int32_t>(registry->threads.size());
}

bool YThread::ReleaseRegistry()
{
    std::lock_guard<std::mutex> hold(registryMutex);
    Registry* registry = currentRegistry.load();
    if (registry == nullptr)
        return true;
    {
        std::lock_guard<std::mutex> threadsHold(registry->mutex);
        if (!registry->threads.empty())
            return false;
    }
    delete currentRegistry.exchange(nullptr);
    return true;
}
