// The call-backs through which a plug-in talks to the host adapter that holds it. Every host
// format adapter implements them and registers itself as the plug-in's HostAdapter; the plug-in
// never owns its adapter.
#pragma once

#include "dsp/midi/YMIDIOutBase.h"

#include <cstdint>

class YAudioPluginAdapter
{
public:
    virtual ~YAudioPluginAdapter() = default;

    // Reports the normalised value of one host parameter.
    virtual void SendAutomation(int index, double value) = 0;
    // Reports the current value of every host parameter.
    virtual void SendAllAutomation() = 0;
    // A user's edit of a host parameter begins and ends (the pointer takes a control and lets it
    // go): the reports of the parameter between the two belong to one gesture of the host. A report
    // outside a gesture is a gesture of its own. Main thread; the calls pair up per parameter.
    virtual void BeginAutomationGesture(int) {}
    virtual void EndAutomationGesture(int) {}
    // NoteParameterChange's index for every host parameter.
    static constexpr int AllParameters = -1;
    // Tells that the value of a host parameter (or of any, AllParameters) changed, before or
    // without a report of its own. Any thread, the audio thread included: allocates nothing and
    // never waits. Adapters that ask the plug-in for every value anyway ignore it.
    virtual void NoteParameterChange(int) {}
    // Reports the plug-in's bypass state.
    virtual void SendBypassAutomation() = 0;
    // Sends a MIDI event to the host at a frame offset of the current block.
    virtual void GenerateMIDIEvent(int32_t sampleOffset, const YMIDIMessage& message) = 0;
    // Tells the host that the latency changed; the host then asks the plug-in's GetLatency.
    virtual void ReportLatency() = 0;
    // Asks the host to give the editor another size; answers whether it agrees.
    virtual bool ChangeEditorSize(int width, int height) = 0;
    // Whether the editor's window takes the size the host gives the window that holds it; false
    // where the host's window follows the editor's size instead.
    virtual bool EditorFollowsHostWindow() const { return true; }
};
