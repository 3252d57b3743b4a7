// The editor view's place in a VST 3 host's run loop (the Linux run-loop interface of the host's
// frame): while attached, the library's main loop is handed to the host's GUI thread, and the
// loop's descriptors (its wake-up signal and the X connection) and a timer are registered there,
// so that X events, timers and painting run on the host's thread. Detach unregisters everything
// and gives the loop back to the library's message thread. The handlers the host holds only pump
// the loop and do nothing once unregistered, so a host that calls one late reaches nothing.
// Owned by the view; host GUI thread.
#pragma once

#include "hosts/vst3/sdk/YVST3View.h"

#include <vector>

class YAudioPluginVST3RunLoop
{
public:
    // The period of the timer the host runs the loop's timers on.
    static constexpr vst3::TimerInterval TimerMilliseconds = 10;

    YAudioPluginVST3RunLoop() = default;
    ~YAudioPluginVST3RunLoop();
    YAudioPluginVST3RunLoop(const YAudioPluginVST3RunLoop&) = delete;
    YAudioPluginVST3RunLoop& operator=(const YAudioPluginVST3RunLoop&) = delete;

    // Hands the main loop to the run loop the frame offers, before the editor opens on this
    // thread; false (nothing changed) when the frame offers none.
    bool HandOver(vst3::IPlugFrame* frame);
    // Registers the loop's descriptors and the timer, after the editor opened; false when the
    // host refuses one, and the loop goes back to the message thread.
    bool Register();
    // Unregisters everything and gives the loop back; nothing when it was not handed over.
    void Detach();
    bool IsAttached() const { return RunLoop != nullptr; }

private:
    class Handler;

    vst3::IRunLoop* RunLoop = nullptr;   // one reference while handed over
    std::vector<Handler*> EventHandlers; // one reference each, registered with the host
    Handler* TimerHandler = nullptr;     // one reference, registered with the host
};
