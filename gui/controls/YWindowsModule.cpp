/*
 * Runs each library's GUI from its module: every tick handles timer events, the global event
 * processor's posted events and then the installed GUI object's own tick, with one library at a
 * time under a lock they all share. A library that loads this one can hand its GUI object over
 * through a service, and this module adopts it unless it made its own.
 */
#include "gui/controls/YWindowsModule.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "module/YDynamicLibrary.h"
#include "module/YServiceParameters.h"
#include "foundation/threads/YLock.h"
#include "foundation/threads/YLockGuard.h"
#include "gui/controls/YWindows.h"

namespace
{

// Serialises the module ticks of every window module of the library; nothing else takes it.
YLock TickLock;

} // namespace

YWindowsModule::~YWindowsModule()
{
    // Stopping first keeps any tick from reaching the GUI object during or after its deletion.
    StopTimer();
    if (CreatedGlobalWindows && YWindows::Get())
    {
        // Only the module that made the object deletes it; an adopted object stays with the
        // library that made it.
        CreatedGlobalWindows = false;
        delete YWindows::Get();
    }
}

void YWindowsModule::Initialize()
{
    YModule::Initialize();
    RegisterService("YWindowsConfiguration", &YWindowsModule::ServiceConfiguration);
    RegisterService("YWindowsCreateStyle", &YWindowsModule::ServiceCreateStyle);
    RegisterService("YWindowsRegisterStyle", &YWindowsModule::ServiceRegisterStyle);
    StartTimer(TickMilliseconds);
}

void YWindowsModule::DLLLoaded(YDynamicLibrary& library)
{
    YModule::DLLLoaded(library);
    try
    {
        if (YWindows* windows = YWindows::Get())
        {
            YServiceParameters parameters;
            parameters.SetPointer(0, windows);
            library.CallService("YWindowsConfiguration", parameters);
        }
    }
    catch (const YException&)
    {
        // A library without service access keeps its own GUI.
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YWindowsModule::DLLLoaded"));
    }
}

void YWindowsModule::OnTimer()
{
    // A nonzero answer means the lock was not taken within 10 ms; this tick is dropped and the
    // next one comes 25 ms later.
    if (TickLock.Lock(10) != 0)
        return;
    YHeldLock hold(TickLock);
    try
    {
        // Posted events run before the GUI object's tick, so the areas they invalidate reach the
        // native windows in the same tick.
        YTimer::OnTimer();
        YEventProcessor::GetGlobal().ProcessEvents();
        if (YWindows* windows = YWindows::Get())
            windows->OnTimer();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YWindowsModule::OnTimer"));
    }
}

YStyle* YWindowsModule::CreateStyle(const char*)
{
    return nullptr;
}

void YWindowsModule::RegisterStyle() {}

std::int64_t YWindowsModule::ServiceConfiguration(YServiceParameters& parameters)
{
    // The library that loaded this one shares its GUI object; this module never deletes it.
    if (!CreatedGlobalWindows)
        YWindows::Adopt(static_cast<YWindows*>(parameters.Get(0).Address));
    return 0;
}

std::int64_t YWindowsModule::ServiceCreateStyle(YServiceParameters& parameters)
{
    // The style pointer travels back as the integer answer; this module answers 0.
    return reinterpret_cast<std::int64_t>(CreateStyle(parameters.GetText(0)));
}

std::int64_t YWindowsModule::ServiceRegisterStyle(YServiceParameters&)
{
    RegisterStyle();
    return 0;
}
