#include "module/YLibrary.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "module/YGlobalResources.h"
#include "module/YModule.h"
#include "foundation/threads/YLock.h"
#include "foundation/threads/YLockGuard.h"
#include "foundation/threads/YMainThread.h"
#include "foundation/threads/YThread.h"
#include "foundation/threads/YMainLoop.h"

#include <atomic>
#include <cstdlib>

namespace
{

// Serialises creating and deleting the module. Constant-initialised and trivially destroyed, so
// it works before any static constructor and after every static destructor.
constinit YLock libraryLock;
// The module; written under libraryLock, read by any thread.
constinit std::atomic<YModule*> currentModule{nullptr};
// YLibraryInitialize calls not yet matched by YLibraryFinalize; guarded by libraryLock.
constinit int userCount = 0;
// Guarded by libraryLock.
constinit YModuleFactory moduleFactory = nullptr;
constinit bool exitHandlerRegistered = false;
// Set by the exit handler; afterwards no module is created.
constinit std::atomic<bool> processEnding{false};

// Stops the message thread unless the caller runs on it.
void StopMessageThread()
{
    if (YMainLoop::IsRunning() && YMainThread::IsCurrent())
        return;
    YMainLoop::Stop();
}

// How long library release waits for the library's worker threads to end.
constexpr int32_t ThreadEndWaitMs = 10000;

// Asks every worker thread of the library to end and waits for them, so that none runs the
// library's code after its release.
void EndWorkerThreads()
{
    YThread::TerminateAll();
    YThread::WaitForAll(ThreadEndWaitMs);
}

// Ends the worker threads, deletes the module, then stops the message thread, which the
// module's destructor may still need. Called with libraryLock held.
void DeleteModule()
{
    EndWorkerThreads();
    YModule* module = currentModule.exchange(nullptr);
    try
    {
        delete module;
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YLibraryFinalize"));
    }
    StopMessageThread();
}

// Runs at process exit, or when the library is unloaded (a shared library's at-exit handlers
// run when it is closed). It is registered after the first module was made and the message
// thread started, so it runs before the static objects made earlier are destroyed and before
// the main loop's own exit handler. Nothing of the library may stay behind: the message loop,
// the global event processor and the thread registry go too.
void ExitHandler()
{
    processEnding.store(true);
    try
    {
        YLockGuard hold(libraryLock);
        userCount = 0;
        DeleteModule();
        if (!YMainThread::IsCurrent())
        {
            YMainLoop::Release();
            YEventProcessor::ReleaseGlobal();
            YThread::ReleaseRegistry();
        }
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YLibraryExitHandler"));
    }
}

void RegisterExitHandler()
{
    if (!exitHandlerRegistered)
        exitHandlerRegistered = std::atexit(ExitHandler) == 0;
}

} // namespace

void YSetModuleFactory(YModuleFactory factory)
{
    try
    {
        YLockGuard hold(libraryLock);
        moduleFactory = factory;
    }
    catch (const YException&)
    {
    }
}

YModule* YCreateModuleInstance()
{
    try
    {
        return moduleFactory != nullptr ? moduleFactory() : new YModule;
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YCreateModuleInstance"));
    }
    return nullptr;
}

void YLibraryInitialize()
{
    try
    {
        YLockGuard hold(libraryLock);
        if (processEnding.load())
            return;
        ++userCount;
        if (currentModule.load() != nullptr)
            return;
        YMainLoop::Start();
        YModule* module = YCreateModuleInstance();
        if (module == nullptr)
        {
            StopMessageThread();
            return;
        }
        currentModule.store(module);
        RegisterExitHandler();
        YLoadGlobalResources();
        module->Initialize();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YLibraryInitialize"));
    }
}

void YLibraryFinalize()
{
    try
    {
        YLockGuard hold(libraryLock);
        if (userCount > 0)
            --userCount;
        if (userCount == 0)
            DeleteModule();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YLibraryFinalize"));
    }
}

YModule* YGetModule()
{
    return currentModule.load();
}
