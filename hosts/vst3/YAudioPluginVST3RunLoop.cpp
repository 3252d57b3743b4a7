/*
 * Adds the library's main loop to the host's run loop and takes it out again. HandOver takes the
 * frame's run-loop reference together with the loop itself. Register attaches one handler per loop
 * descriptor plus one timer handler. Detach undoes both, and it is also what the destructor and a
 * failed Register run.
 */
#include "hosts/vst3/YAudioPluginVST3RunLoop.h"

#include "foundation/core/YGuarded.h"
#include "foundation/threads/YMainLoop.h"
#include "hosts/vst3/sdk/YVST3Object.h"

#include <atomic>

// What the host calls: one pass of the main loop while registered, nothing afterwards.
class YAudioPluginVST3RunLoop::Handler : public YVST3Object<vst3::IEventHandler, vst3::ITimerHandler>
{
public:
    void onFDIsSet(vst3::FileDescriptor) override { Pass(); }
    void onTimer() override { Pass(); }
    void Disable() { Live.store(false); }

private:
    void Pass()
    {
        if (Live.load())
            YGuarded("YAudioPluginVST3RunLoop::Pass", [] { YMainLoop::RunHostPass(); });
    }

    std::atomic<bool> Live{true}; // atomic: a host may call from another thread
};

YAudioPluginVST3RunLoop::~YAudioPluginVST3RunLoop()
{
    Detach();
}

bool YAudioPluginVST3RunLoop::HandOver(vst3::IPlugFrame* frame)
{
    // A second call while the loop is handed over answers true without querying again; a null
    // frame answers false.
    if (RunLoop != nullptr || frame == nullptr)
        return RunLoop != nullptr;
    void* found = nullptr;
    // On success queryInterface hands out a reference, which RunLoop keeps or which is released
    // when the main loop cannot be handed over.
    if (frame->queryInterface(vst3::IRunLoop::iid.Bytes, &found) != vst3::kResultOk || found == nullptr)
        return false;
    auto* runLoop = static_cast<vst3::IRunLoop*>(found);
    if (!YMainLoop::HandOverToHost())
    {
        runLoop->release();
        return false;
    }
    RunLoop = runLoop;
    return true;
}

bool YAudioPluginVST3RunLoop::Register()
{
    if (RunLoop == nullptr)
        return false;
    bool registered = true;
    for (int descriptor : YMainLoop::GetHostDescriptors())
    {
        auto* handler = new Handler;
        EventHandlers.push_back(handler);
        // After the first refusal the && skips the later registrations, but each handler is still
        // kept in EventHandlers so that Detach releases it.
        registered = registered && RunLoop->registerEventHandler(handler, descriptor) == vst3::kResultOk;
    }
    TimerHandler = new Handler;
    registered = registered && RunLoop->registerTimer(TimerHandler, TimerMilliseconds) == vst3::kResultOk;
    // Any refusal undoes everything, including the hand-over, so false leaves the loop with the
    // message thread.
    if (!registered)
        Detach();
    return registered;
}

void YAudioPluginVST3RunLoop::Detach()
{
    if (RunLoop == nullptr)
        return;
    for (Handler* handler : EventHandlers)
    {
        // Disabling comes before unregistering, so a call the host already has under way does no
        // pass.
        handler->Disable();
        RunLoop->unregisterEventHandler(handler);
        handler->release();
    }
    EventHandlers.clear();
    if (TimerHandler != nullptr)
    {
        TimerHandler->Disable();
        RunLoop->unregisterTimer(TimerHandler);
        TimerHandler->release();
        TimerHandler = nullptr;
    }
    RunLoop->release();
    RunLoop = nullptr;
    // The loop is taken back only after every handler is gone, so no host call pumps it once the
    // message thread owns it again.
    YMainLoop::TakeBackFromHost();
}
