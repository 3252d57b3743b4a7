// The VST 2.4 face of one plug-in instance: answers the host's dispatcher calls by forwarding
// them to the plug-in, runs the host's audio blocks through the plug-in's block entry, carries the
// state chunk and passes the plug-in's reports (automation, MIDI, latency) back to the host. The
// adapter owns the plug-in; the host deletes the adapter through the close opcode. The plug-in is
// made, set up, stored, loaded and deleted on the library's message thread (the framework's main
// thread), the host waiting meanwhile. The editor opcodes show the plug-in's editor in the host's
// X11 window (YAudioPluginVSTEditor).
#pragma once

#include "foundation/core/YBuffer.h"
#include "hosts/common/YAudioPluginFace.h"
#include "hosts/vst2/YVST2EditReports.h"
#include "hosts/vst2/YVST2EventQueue.h"
#include "hosts/vst2/YVST2Transport.h"
#include "hosts/vst2/sdk/YVST2AudioEffect.h"
#include "plugin/base/YAudioPluginAdapter.h"

#include <atomic>
#include <cstdint>
#include <memory>

class YAudioPluginVSTAdapter : public YVST2AudioEffect, public YAudioPluginAdapter
{
public:
    // The effect's unique identifier, 'YKst'.
    static const vst2::Int32 UniqueID;
    // Longest parameter name, value and unit text given to a host, in bytes.
    static constexpr int ParameterTextLength = 24;

    // Starts the library and creates the plug-in (a YException when that fails: no instance).
    // Later failures of the set-up leave the instance in place.
    explicit YAudioPluginVSTAdapter(vst2::HostCallback host);
    ~YAudioPluginVSTAdapter() override;

    // The plug-in behind the face (tests).
    YAudioPlugin* GetPlugin() const { return &Face->GetPlugin(); }
    // MIDI events dropped so far because a queue was full: from the host before a block, of the
    // plug-in within one block.
    int64_t GetDroppedIncomingEvents() const { return IncomingEvents.GetDroppedCount(); }
    int64_t GetDroppedOutgoingEvents() const { return OutgoingEvents.GetDroppedCount(); }

    // ---- Dispatcher operations (host main thread unless noted) ----

    // Every opcode; on the delivering thread (the editor's, else the host's main thread) what
    // the plug-in reported meanwhile goes out after the call.
    vst2::IntPtr dispatcher(vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value, void* pointer,
                            float option) override;

    void suspend() override {}
    void resume() override;
    void setSampleRate(float rate) override;
    void setBlockSize(vst2::Int32 frames) override;
    bool getEffectName(char* text) override;
    bool getProductString(char* text) override;
    bool getVendorString(char* text) override;
    vst2::Int32 getVendorVersion() override;
    vst2::Int32 canDo(char* text) override;
    // The state document "settings", compressed; the bytes stay valid until the next call.
    vst2::Int32 getChunk(void** data, bool isPreset) override;
    // 1 when the bytes held a compressed or plain state document and it was loaded; 0 leaves the
    // plug-in as it was.
    vst2::Int32 setChunk(void* data, vst2::Int32 size, bool isPreset) override;
    bool getInputProperties(vst2::Int32 index, vst2::PinProperties* properties) override;
    bool getOutputProperties(vst2::Int32 index, vst2::PinProperties* properties) override;
    bool setSpeakerArrangement(vst2::SpeakerArrangement* input, vst2::SpeakerArrangement* output) override;
    void getParameterName(vst2::Int32 index, char* text) override;
    void getParameterDisplay(vst2::Int32 index, char* text) override;
    void getParameterLabel(vst2::Int32 index, char* text) override;
    // Any host thread (host automation plays on the audio thread).
    void setParameter(vst2::Int32 index, float value) override;
    float getParameter(vst2::Int32 index) override;
    // Any host thread.
    vst2::Int32 processEvents(vst2::Events* events) override;

    // ---- The block road (audio thread) ----

    void processReplacing(float** inputs, float** outputs, vst2::Int32 frames) override;
    void process(float** inputs, float** outputs, vst2::Int32 frames) override;

    // ---- YAudioPluginAdapter ----

    // Each value of an edit inside its gesture: the one the editor opened, or one of its own.
    void SendAutomation(int index, double value) override;
    void SendAllAutomation() override;
    void BeginAutomationGesture(int index) override;
    void EndAutomationGesture(int index) override;
    // A value the plug-in changed by itself: the host hears it with the next delivery on its
    // thread (any thread; no lock, no allocation).
    void NoteParameterChange(int index) override;
    void SendBypassAutomation() override {}
    // Audio thread, while the plug-in processes a block.
    void GenerateMIDIEvent(int32_t sampleOffset, const YMIDIMessage& message) override;
    void ReportLatency() override;
    // While the editor shows, asks the host to size its window (audioMasterSizeWindow); off the
    // host's thread the request waits for it, and the answer is true.
    bool ChangeEditorSize(int width, int height) override;
    // A VST 2.4 editor decides its size: the host learns it (effEditGetRect, audioMasterSizeWindow)
    // and sizes its window to it.
    bool EditorFollowsHostWindow() const override { return false; }

private:
    // A list of outgoing events laid out as vst2::Events with room for a whole batch.
    struct OutgoingEventList
    {
        vst2::Int32 EventCount = 0;
        vst2::IntPtr Reserved = 0;
        vst2::Event* List[YVST2EventQueue::Capacity] = {};
    };

    // The plug-in's side of construction (on its main thread).
    void SetUp(vst2::Int32 hostVersion, const char* hostName);
    // On the host's thread: the window size and the latency as the host hears them.
    bool SendEditorSize(int width, int height);
    void SendLatency();
    // The host knows the parameters 0 to GetParameterCount() - 1 only.
    bool IsHostParameter(vst2::Int32 index);
    // A host value to the plug-in: at once, or kept for the next block.
    void ApplyHostValue(vst2::Int32 index, float value);
    bool GetPinProperties(vst2::Int32 index, vst2::PinProperties* properties, bool input);
    void PerformProcessing(float** inputs, float** outputs, int frames, bool replacing);
    void ScheduleIncomingEvents(int frames);
    // Host values set off the main thread, handed to the plug-in at the start of a block.
    void SchedulePendingValues();
    // The same on the main thread, before the state is written.
    void ApplyPendingValuesNow();
    void SendOutgoingEvents();

    YAudioPluginFaceHolder Face; // the plug-in behind its face; owned
    // The plug-in's reports on their way to the host's thread.
    YVST2EditReports EditReports{*this, Face->GetPlugin()};

    // The bytes of the last getChunk (host main thread).
    YCHARBuffer Chunk;

    // MIDI from the host until the next block, and MIDI of the plug-in until the end of the block;
    // each queue has fixed room and takes no lock. The taken records and the list belong to the
    // audio thread.
    YVST2EventQueue IncomingEvents, OutgoingEvents;
    vst2::MidiEvent TakenOutgoing[YVST2EventQueue::Capacity] = {};
    OutgoingEventList OutgoingList;

    // Channel counts of the host's speaker arrangements: set on the host's main thread, read by the
    // audio thread (atomic).
    std::atomic<int> HostInputChannels{0}, HostOutputChannels{0};

    // Values the host set off the main thread, one slot per parameter, NaN when none; kept until
    // the next block takes them (atomic, set on any thread, taken by the audio thread). AnyPending
    // spares the block a scan when nothing waits.
    std::unique_ptr<std::atomic<double>[]> PendingValues;
    int PendingValueCount = 0;
    std::atomic<bool> AnyPending{false};

    // The host transport and the positions kept across blocks (audio thread; restarted by resume).
    YVST2Transport Transport;
};
