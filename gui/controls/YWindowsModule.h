// The module class of every library with a GUI: it drives the 25 ms module tick on the main
// thread (the timer's tick event, the posted events of the global event processor, the moves of
// invalid regions to the native windows), shares the GUI object with other libraries of the
// process through three named services, and deletes the GUI object it created when it goes.
#pragma once

#include "module/YModule.h"
#include "foundation/time/YTimer.h"

class YServiceParameters;
class YStyle;

class YWindowsModule : public YModule, public YTimer
{
public:
    YWindowsModule() = default;
    // Deletes the GUI object when this module created it; stops the tick before that.
    ~YWindowsModule() override;

    // The base initialisation, the services "YWindowsConfiguration", "YWindowsCreateStyle" and
    // "YWindowsRegisterStyle", then the 25 ms tick.
    void Initialize() override;
    // Offers the GUI object to a library loaded afterwards, so that it shares this one.
    void DLLLoaded(YDynamicLibrary& library) override;
    // The module tick, serialised by a lock of its own taken with a 10 ms time-out (a tick that
    // cannot take it is skipped).
    void OnTimer() override;

    // A style by name for another library; none here.
    virtual YStyle* CreateStyle(const char* name);
    virtual void RegisterStyle();

    // Set by YWindows::CreateInstance when this module created the GUI object.
    bool CreatedGlobalWindows = false;

    static constexpr int TickMilliseconds = 25;

private:
    std::int64_t ServiceConfiguration(YServiceParameters& parameters);
    std::int64_t ServiceCreateStyle(YServiceParameters& parameters);
    std::int64_t ServiceRegisterStyle(YServiceParameters& parameters);
};
