#include "foundation/time/YTimer.h"

#include "foundation/threads/YMainThread.h"

YTimer::~YTimer()
{
    StopTimer();
}

void YTimer::StartTimer(int32_t periodMs)
{
    StopTimer();
    // A start that raced with this one on another thread may have installed meanwhile.
    if (const uint64_t raced = installed.exchange(YMainThread::InstallTimer(this, periodMs)))
        YMainThread::RemoveTimer(raced);
}

void YTimer::StopTimer()
{
    if (const uint64_t id = installed.exchange(0))
        YMainThread::RemoveTimer(id);
}

void YTimer::OnTimer()
{
    YOnNotifyParams params;
    params.sender = this;
    TickEvent.Execute(params);
}
