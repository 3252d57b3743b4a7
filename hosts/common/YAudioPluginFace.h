// The one narrow face through which every host format adapter (VST 2.4, VST 3, and the Audio
// Unit and AAX adapters to come) reaches its plug-in: creation and deletion, set-up, one block
// with its events, parameter changes and transport, the state, the parameters, latency and tail,
// and the editor size. The face owns the plug-in and the adapter owns the face through a
// YAudioPluginFaceHolder; an adapter holds no plug-in field or lock of its own. The plug-in's
// call-backs reach the adapter only between Connect and the start of the face's deletion. Threads:
// the block operations run on the host's audio thread, the rest on the thread the host calls
// from, as the plug-in's operations document.
#pragma once

#include "dsp/midi/YMIDIOutBase.h"
#include "dsp/midi/YMIDIState.h"
#include "foundation/text/YStringList.h"
#include "plugin/base/road/YAudioBlockView.h"

#include <cstdint>

class YAudioPlugin;
class YAudioPluginAdapter;
class YStream;

class YAudioPluginFace
{
public:
    // Where the plug-in is made and deleted: on the calling thread (deletion on the library's
    // message thread while nothing of the plug-in runs), or wholly on the library's message thread.
    enum class Threading
    {
        CallingThread,
        MessageThread,
    };

    // Starts the library, creates and initialises the plug-in for an adapter of a host format
    // ("VST", "VST3", "AU", "AAX") and counts the instance. A failure is a YException and leaves
    // nothing started or counted. The plug-in's call-backs reach nothing until Connect.
    YAudioPluginFace(YAudioPluginAdapter* adapter, const char* hostFormat, Threading threading);
    // Disconnects, then deletes the plug-in and releases the library.
    ~YAudioPluginFace();
    YAudioPluginFace(const YAudioPluginFace&) = delete;
    YAudioPluginFace& operator=(const YAudioPluginFace&) = delete;

    // Lets the plug-in's call-backs (automation, latency, MIDI output) reach the adapter; the
    // adapter calls it once it is whole, at the end of its construction.
    void Connect();
    // Stops the plug-in's timer and its call-backs to the adapter, on the message thread between
    // two of its ticks: a tick that runs there now ends first, and none runs afterwards (on the
    // message thread itself, as from inside a tick, it waits for nothing). Repeating it does nothing.
    void Disconnect();

    // For tests: called on the deleting thread once the face is disconnected, before the plug-in
    // goes (the moment a tick that reached a half-deleted adapter used to run).
    static void (*DeletionHook)(YAudioPlugin& plugin);

    // ---- Identity and layout ----

    YString GetName() const;
    YString GetVendorName() const;
    int32_t GetVersionNumber() const;
    void SetHostName(const YString& name);
    bool AcceptsMIDIInput() const;
    bool GeneratesMIDIOutput() const;
    const YStringList& GetInputChannelNames() const;
    const YStringList& GetOutputChannelNames() const;
    int GetChannelsPerBus() const;
    int GetInputBusCount() const;
    int GetOutputBusCount() const;
    // Two channels per bus and two outputs at most (hosts before VST 2.3).
    void ReduceToStereoBuses();

    // ---- Set-up (not on the audio thread) ----

    // Channel counts per bus given by the host.
    void SetChannelCounts(int inputs, int outputs);
    void SetSampleRate(double rate);
    double GetSampleRate() const;
    // The longest block the host will send.
    void SetMaxBlockLength(int frames);
    // Whether the host renders offline (not in real time); any thread.
    void SetOfflineRendering(bool offline);
    // Rebuilds the processing state after a change of the set-up.
    void InitProcessing();

    // ---- One block (audio thread) ----

    // Queue a MIDI event or a parameter change of the coming block, before ProcessBlock. The host's
    // forms only try the plug-in's locks: what arrives while it is busy applies at the start of
    // its next processed block.
    void ScheduleMIDIEvent(int offset, const YMIDIMessage& message);
    void ScheduleHostMIDIEvent(int offset, const YMIDIMessage& message);
    void ScheduleHostParameterChange(int offset, int index, double value);
    // The transport of the coming block: both validity flags are raised, and read(record) fills
    // the record (which still holds the previous block's values) when the plug-in follows the host's
    // time.
    template <class Read>
    void ReadTransport(Read&& read)
    {
        YHostTimeInfo& record = GetTransportRecord();
        record.PositionValid = record.TempoValid = true;
        if (UsesHostTime())
            read(record);
    }
    // The block: replacing writes the outputs, otherwise the processed signal is added to them.
    void ProcessBlock(const YAudioBlockView& block, bool replacing);

    // The changes processing queued for the plug-in's next timer tick (preset steps), made now on
    // the plug-in's main thread; their reports reach the adapter there.
    void RunQueuedChanges();

    // ---- Bypass ----

    void SetBypass(bool bypass);
    bool IsBypassed() const;

    // ---- State (not on the audio thread) ----

    // The state document "settings", compressed.
    void SaveState(YStream& stream);
    // False, and the state as it was, when the bytes hold no state document.
    bool LoadState(const void* data, int64_t size);

    // ---- Parameters ----

    int GetParameterCount() const;
    double GetParameter(int index) const;
    // The values of parameters 0 .. count - 1 as GetParameter gives them, read in one pass over
    // the automation adapters (any thread; allocates nothing).
    void GetParameters(double* values, int count) const;
    // A value of the host; any thread.
    void SetParameter(int index, double value);
    // Without waiting: false when the plug-in is busy, or older values of the host still wait for
    // its next block, and the value was not taken.
    bool TrySetParameter(int index, double value);
    // Whether every saved state holds the parameter's value (a modulator's only while it has a
    // target).
    bool IsParameterInEveryState(int index) const;
    // Whether values or MIDI events the host gave while the plug-in was busy still wait for its
    // next processed block (any thread).
    bool HasWaitingHostEvents() const;
    YString GetParameterID(int index) const;
    YString GetParameterShortName(int index) const;
    YString GetParameterValueName(int index) const;
    YString GetParameterValueNameFrom01(int index, double value) const;
    double ParseParameterValueName(int index, const YString& text) const;
    YString GetParameterUnitsName(int index) const;
    YString GetParameterValueUnit(int index) const;
    // The normalised value of a text the parameter shows; false when it is none of its values.
    bool ParseParameterText(int index, const YString& text, double& value) const;
    // A parameter that steps through a list of values (a switch, names, whole numbers).
    bool IsParameterList(int index) const;
    double GetParameterDefaultValue(int index) const;
    int GetParameterStepCount(int index) const;
    // Whether this thread reports to the host at the moment: a value arriving meanwhile on it is
    // the echo of the plug-in's own report.
    bool IsAutomationSuppressed() const;
    // Whether the values this thread reports now are changes made in processing (see
    // YAudioPlugin::IsReportingProcessingChanges).
    bool IsReportingProcessingChanges() const;

    // Raises the plug-in's echo suppression on this thread for its scope.
    class SuppressedAutomation
    {
    public:
        explicit SuppressedAutomation(YAudioPluginFace& face);
        ~SuppressedAutomation();
        SuppressedAutomation(const SuppressedAutomation&) = delete;
        SuppressedAutomation& operator=(const SuppressedAutomation&) = delete;

    private:
        YAudioPluginFace& Face;
    };

    // ---- Latency, tail and editor ----

    // In host samples; the tail -1 when unknown.
    int GetLatency() const;
    int GetTailLength() const;
    // The editor's size when it opens (0 x 0 without an editor).
    void GetDefaultEditorSize(int& width, int& height) const;

    // ---- Editor (host's main thread; the work runs on the library's message thread) ----

    // Makes the plug-in's editor when there is none; false when it cannot be made (no display).
    bool CreateEditor();
    bool IsEditorCreated() const;
    // Whether an editor exists or could be made, without making it (any thread).
    bool CanMakeEditor() const;
    // Whether the editor shows in a host's window (any thread).
    bool IsEditorVisible() const;
    // The editor in a host's window (an X11 window id), shown; false when it cannot be made.
    bool OpenEditor(void* hostView);
    // Hides the editor and takes it out of the host's window; it stays made for the next open.
    void CloseEditor();
    // Deletes the editor (the plug-in keeps its size); nothing without one.
    void DestroyEditor();
    // The editor's size, or the size it will open with while it is not made (it is not made
    // here, its libraries stay unloaded, unless the first editor of the process alone can hold a
    // kept size to its contents and its screen: YAudioPlugin::GetEditorSizeForHost); false when
    // no editor can be shown.
    bool GetEditorSize(int& width, int& height);
    // The editor's smallest size; false without an editor.
    bool GetEditorMinimalSize(int& width, int& height);
    // The size the editor would take when it were given this one, making the editor first;
    // false when it cannot be made.
    bool ConstrainEditorSize(int& width, int& height);
    // A size the host gives the editor's window; answers the size the editor took.
    void SetEditorSize(int& width, int& height);
    // The editor's refresh from a host's idle call (the live displays).
    void IdleEditor();

    // The plug-in behind the face, for the tests and the editor layer.
    YAudioPlugin& GetPlugin() const { return *Plugin; }

private:
    YHostTimeInfo& GetTransportRecord();
    bool UsesHostTime() const;

    YAudioPlugin* Plugin = nullptr; // owned
    YAudioPluginAdapter* Adapter;   // not owned
    Threading Rule;
};

// How an adapter owns its face: unlike a std::unique_ptr, reset deletes the face while the holder
// still points at it, so a call-back that arrives before the face is disconnected finds the face
// and its plug-in whole. The adapter resets it first thing in its destructor, before any of its
// own members go.
class YAudioPluginFaceHolder
{
public:
    YAudioPluginFaceHolder(YAudioPluginAdapter* adapter, const char* hostFormat, YAudioPluginFace::Threading threading)
        : Face(new YAudioPluginFace(adapter, hostFormat, threading))
    {
    }
    ~YAudioPluginFaceHolder() { reset(); }
    YAudioPluginFaceHolder(const YAudioPluginFaceHolder&) = delete;
    YAudioPluginFaceHolder& operator=(const YAudioPluginFaceHolder&) = delete;

    // Disconnects and deletes the face with its plug-in; null afterwards.
    void reset()
    {
        delete Face;
        Face = nullptr;
    }

    YAudioPluginFace* operator->() const { return Face; }
    YAudioPluginFace& operator*() const { return *Face; }
    explicit operator bool() const { return Face != nullptr; }

private:
    YAudioPluginFace* Face; // owned; null after reset
};
