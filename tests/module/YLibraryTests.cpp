/*
 * Tests the library's shared start-up and shut-down. YLibraryInitialize builds the module through
 * the installed factory and starts the message loop on the first call; later calls share that
 * module, and only the YLibraryFinalize that matches the first call deletes it and stops the loop.
 * The YModuleTest fixture resets the test module's counters, installs YCreateTestModule and
 * finalizes any module a test leaves, so each test starts with no module. Further cases cover a
 * throwing factory, an unmatched finalize, concurrent callers, finalizing on the message thread,
 * worker threads and process exit.
 */
#include "module/YLibrary.h"

#include "foundation/core/YException.h"
#include "foundation/files/YPath.h"
#include "foundation/text/YTranslationDictionary.h"
#include "foundation/threads/YMainThread.h"
#include "foundation/threads/YThread.h"
#include "foundation/threads/YThreadId.h"
#include "foundation/threads/YMainLoop.h"
#include "tests/module/YModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace
{

using YLibraryTest = YModuleTest;

// Tells standard error when it goes, and whether the message thread still ran then.
class YReportingModule : public YModule
{
public:
    // The exit test matches this exact text with a pattern anchored at both ends, so any change to
    // the wording breaks that test.
    ~YReportingModule() override
    {
        std::fprintf(stderr, "module deleted, message thread %s\n", YMainLoop::IsRunning() ? "running" : "stopped");
    }
};

YModule* CreateReportingModule()
{
    return new YReportingModule;
}

// The test expects YLibraryInitialize to take this throw without passing it on, and to leave
// neither a module nor a running loop.
YModule* FailingFactory()
{
    throw YException(YString("The module could not be made."));
}

// Trace: two initializes give one construction; the first finalize keeps the module and the loop;
// the second deletes the module and stops the loop; a third initialize builds a second module.
TEST_F(YLibraryTest, InstancesShareOneModuleUntilTheLastFinalize)
{
    EXPECT_EQ(YGetModule(), nullptr);
    EXPECT_FALSE(YMainLoop::IsRunning());

    YLibraryInitialize();
    YModule* first = YGetModule();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(YMainLoop::IsRunning());
    YLibraryInitialize();
    EXPECT_EQ(YGetModule(), first);
    EXPECT_EQ(YTestModule::Constructed, 1);
    EXPECT_EQ(YTestModule::Initialized, 1);

    YLibraryFinalize();
    EXPECT_EQ(YGetModule(), first);
    EXPECT_TRUE(YMainLoop::IsRunning());
    EXPECT_EQ(YTestModule::Destroyed, 0);

    YLibraryFinalize();
    EXPECT_EQ(YGetModule(), nullptr);
    EXPECT_EQ(YTestModule::Destroyed, 1);
    EXPECT_FALSE(YMainLoop::IsRunning());

    // A later instance makes a fresh module and starts the thread again.
    YLibraryInitialize();
    ASSERT_NE(YGetModule(), nullptr);
    EXPECT_EQ(YTestModule::Constructed, 2);
    EXPECT_TRUE(YMainLoop::IsRunning());
    YLibraryFinalize();
    EXPECT_EQ(YTestModule::Destroyed, 2);
    EXPECT_FALSE(YMainLoop::IsRunning());
}

TEST_F(YLibraryTest, InitializeSetsNamesPathAndResources)
{
    YLibraryInitialize();
    YModule* module = YGetModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetModuleName(), "Quorvane YKestrane");
    EXPECT_EQ(module->GetDocumentationFolderName(), "DocEffects");
    // The test expects the module path to be the running test binary, with links resolved the same
    // way canonical resolves /proc/self/exe.
    EXPECT_EQ(module->GetModulePath().ToStdString(), std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_TRUE(module->GetResources().HasResource("Generallogo"));
    // The single service is "Twice", which YTestModule::Initialize registers.
    EXPECT_EQ(module->GetServiceCount(), 1);
    YLibraryFinalize();
}

TEST_F(YLibraryTest, DeletingTheModuleRemovesDictionaryAndHandlers)
{
    YLibraryInitialize();
    auto* module = static_cast<YTestModule*>(YGetModule());
    ASSERT_NE(module, nullptr);
    YEvent<YOnNotifyParams> event;
    event.AddHandler(module, &YTestModule::OnNotify);
    SetTranslationDictionary(new YTranslationDictionary);

    YLibraryFinalize();
    // Deleting the module is expected to remove handlers bound to it from the event, and to drop
    // the translation dictionary that was set.
    EXPECT_EQ(event.GetHandlerCount(), 0);
    EXPECT_EQ(GetTranslationDictionary(), nullptr);
    // With no dictionary set, the message comes back untranslated.
    EXPECT_EQ(YTranslateMessage("Could not acquire lock."), "Could not acquire lock.");
}

TEST_F(YLibraryTest, PlainModuleIsNamedAfterItsBinary)
{
    // With no factory set, the test expects a plain module named after the binary's file name
    // without its extension, using the "Doc" folder.
    YSetModuleFactory(nullptr);
    YLibraryInitialize();
    YModule* module = YGetModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetModuleName(), GetFileNameWithoutExtension(module->GetModulePath()));
    EXPECT_EQ(module->GetModuleName(), "test_module");
    EXPECT_EQ(module->GetDocumentationFolderName(), "Doc");
    YLibraryFinalize();
}

TEST_F(YLibraryTest, FailedConstructionLeavesNoModuleAndNoThread)
{
    YSetModuleFactory(FailingFactory);
    YLibraryInitialize();
    // The failed factory leaves the library where a later initialize builds the module again, as
    // the second half shows.
    EXPECT_EQ(YGetModule(), nullptr);
    EXPECT_FALSE(YMainLoop::IsRunning());
    YLibraryFinalize();

    // The next user tries again.
    YSetModuleFactory(YCreateTestModule);
    YLibraryInitialize();
    EXPECT_NE(YGetModule(), nullptr);
    YLibraryFinalize();
    EXPECT_EQ(YGetModule(), nullptr);
}

// A finalize with nothing started must not unbalance the count: the next initialize still builds a
// module, and one finalize still deletes it.
TEST_F(YLibraryTest, UnmatchedFinalizeDoesNoHarm)
{
    YLibraryFinalize();
    EXPECT_EQ(YGetModule(), nullptr);
    YLibraryInitialize();
    EXPECT_NE(YGetModule(), nullptr);
    YLibraryFinalize();
    EXPECT_EQ(YGetModule(), nullptr);
    EXPECT_EQ(YTestModule::Destroyed, 1);
}

// Eight threads race on the first initialize; only one module is built and initialized. Eight
// finalizes then delete it once and stop the loop.
TEST_F(YLibraryTest, ConcurrentFirstInstancesCreateOneModule)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([] { YLibraryInitialize(); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(YTestModule::Constructed, 1);
    EXPECT_EQ(YTestModule::Initialized, 1);

    threads.clear();
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([] { YLibraryFinalize(); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(YGetModule(), nullptr);
    EXPECT_EQ(YTestModule::Destroyed, 1);
    EXPECT_FALSE(YMainLoop::IsRunning());
}

TEST_F(YLibraryTest, MessageThreadRunsWhileTheModuleExists)
{
    YLibraryInitialize();
    uint32_t mainThread = 0;
    // RunAndWait runs the lambda on the message thread and returns after it ends, so the recorded
    // id is non-zero and differs from this thread's id.
    YMainThread::RunAndWait([&mainThread] { mainThread = YGetCurrentThreadId(); });
    EXPECT_NE(mainThread, 0u);
    EXPECT_NE(mainThread, YGetCurrentThreadId());
    // The test expects pumping from this thread, which is not the message thread, to throw.
    EXPECT_THROW(YMainLoop::Pump(0), YException);
    YLibraryFinalize();
}

TEST_F(YLibraryTest, FinalizeOnTheMessageThreadLeavesTheThreadToALaterFinalize)
{
    YLibraryInitialize();
    // A finalize run on the message thread deletes the module but leaves the loop running; the
    // next initialize and finalize pair from this thread stops it.
    YMainThread::RunAndWait([] { YLibraryFinalize(); });
    EXPECT_EQ(YGetModule(), nullptr);
    EXPECT_EQ(YTestModule::Destroyed, 1);
    EXPECT_TRUE(YMainLoop::IsRunning());

    YLibraryInitialize();
    EXPECT_NE(YGetModule(), nullptr);
    YLibraryFinalize();
    EXPECT_FALSE(YMainLoop::IsRunning());
}

// A worker of the library that runs until it is asked to end.
class YWaitingThread : public YThread
{
protected:
    // Blocks until termination is requested; the result 7 only serves to differ from NotFinished.
    int32_t Run() override
    {
        WaitForTerminate(YWaitForever);
        return 7;
    }
};

// Finalize must end the worker: afterwards it has a result and no YThread is still alive, whereas
// Run alone would wait forever.
TEST_F(YLibraryTest, ReleaseEndsTheLibrarysWorkerThreadsFirst)
{
    YLibraryInitialize();
    YWaitingThread worker;
    worker.Start();
    YLibraryFinalize();
    EXPECT_NE(worker.GetResult(), YThread::NotFinished);
    EXPECT_EQ(YThread::GetLiveCount(), 0);
}

// The child process initializes and exits without a finalize; the expected output shows the left
// module deleted at exit while the loop still ran.
TEST_F(YLibraryTest, ProcessExitDeletesALeftModuleBeforeTheThreadStops)
{
    YSetModuleFactory(CreateReportingModule);
    EXPECT_EXIT(
        {
            YLibraryInitialize();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^module deleted, message thread running\n$");
}

} // namespace
