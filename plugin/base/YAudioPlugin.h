// The host-facing base of every plug-in built on the framework: channel and bus layout, the
// processing set-up, the block road from the host's buffers to the core's Process, and the three
// locks that order the host's audio thread against everything else. It is a composition of parts
// that keep their state private: the dry path, oversampling, the channel modes, the output stage,
// the difference output, transport and timing and the in-block events (road/), the automation
// adapters, parameter identifiers, smoothing and echo suppression (parameters/), the state chunk
// and the factory presets (state/); the operations the framework
// names stay here and forward to them. Host adapters reach it through YAudioPluginFace. One
// object per host-side instance: the adapter's face owns it; it owns its parts, buffers and owned
// automation adapters.
#pragma once

#include "dsp/midi/YMIDIProcessor.h"
#include "foundation/containers/YArray.h"
#include "foundation/containers/YArrayQueue.h"
#include "foundation/containers/YNameIndexTable.h"
#include "foundation/events/YEvent.h"
#include "foundation/events/YEventTarget.h"
#include "foundation/text/YStringList.h"
#include "foundation/time/YTimer.h"
#include "plugin/base/YAudioPluginAutomation.h"
#include "plugin/base/YAudioPluginEditor.h"
#include "plugin/base/YAudioPluginLocks.h"
#include "plugin/base/YOnItemParams.h"
#include "plugin/base/road/YAudioPluginOutputStage.h"
#include "plugin/base/road/YBlockOversampling.h"
#include "plugin/base/road/YBypassPath.h"
#include "plugin/base/road/YChannelModeStage.h"
#include "plugin/base/road/YDifferenceOutput.h"
#include "plugin/base/road/YInBlockEventScheduler.h"
#include "plugin/base/state/YFactoryPresets.h"
#include "plugin/base/state/YPluginStateChunk.h"
#include "plugin/base/parameters/YAutomationAdapterList.h"
#include "plugin/base/parameters/YAutomationEcho.h"
#include "plugin/base/parameters/YParameterIdentifiers.h"
#include "plugin/base/parameters/YParameterSmoothing.h"

#include <atomic>
#include <cstddef>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

class YAudioBlockView;
class YAudioPluginAdapter;
class YAudioPluginProgress;
class YStream;
class YXmlItem;
struct YXMLStoreContext;

class YAudioPlugin : public YEventTarget, public YAudioPluginAutomation<YMIDIProcessor>, public YTimer
{
public:
    class AutomationAdapter;

    // Channel-pointer arrays: channel c of bus b is entry b x 8 + c; at most 16 buses.
    static constexpr int SlotsPerBus = 8;
    static constexpr int MaxBuses = 16;
    static constexpr int MaxSlots = SlotsPerBus * MaxBuses;
    // Length of the click-free change between the processed and the dry signal, in seconds.
    static constexpr double BypassFadeSeconds = 0.01;

    // The smoothing state of one host parameter (built by BuildParameterTable).
    using InterpolationRecord = YParameterSmoothing::Record;

    static_assert(YAudioPluginOutputStage::MaxChannels >= MaxSlots);
    static_assert(YBypassPath::SlotsPerBus == SlotsPerBus && YBypassPath::MaxSlots == MaxSlots);
    static_assert(YBypassPath::FadeSeconds == BypassFadeSeconds);
    static_assert(YChannelModeStage::SlotsPerBus == SlotsPerBus && YChannelModeStage::MaxSlots == MaxSlots);
    static_assert(YDifferenceOutput::SlotsPerBus == SlotsPerBus && YDifferenceOutput::MaxBuses == MaxBuses);

    // The figures of a finished CPU benchmark.
    struct BenchmarkResult
    {
        double StreamSeconds = 0.0;     // length of the rendered audio
        double ProcessingSeconds = 0.0; // time the processing took
        double CPUPercent = 0.0;        // share of one core
        double Instances = 0.0;         // instances one core can run
    };

    YAudioPlugin();
    ~YAudioPlugin() override;

    // ---- Virtual operations ----

    // Stores or loads the whole state (the core); the base posts a refresh of the editor after a
    // load while the editor exists.
    virtual void Store(YXMLStoreContext& context);
    // Re-lays out the editor after a load; the editor layer fills it.
    virtual void ActualiseGUIAfterStore();
    virtual int GetEffectInputChannels();
    virtual int GetEffectOutputChannels();
    virtual int GetInputChannels();
    virtual int GetOutputChannels();
    virtual int GetInputBusCount();
    virtual int GetOutputBusCount();
    // Forwards a MIDI event to the host adapter.
    virtual void GenerateMIDIEvent(int32_t sampleOffset, const YMIDIMessage& message);
    virtual void SetBypass(bool bypass);
    // Rebuilds the processing state under the three locks.
    virtual void InitProcessing();
    // Main-thread follow-up of a set-up while the editor exists; empty here.
    virtual void InitProcessingGUI();
    // Set-up under the three locks; marks parameter smoothing for a restart.
    virtual void Reinitialize();
    // Switches the active preset on the main thread (the core); empty here.
    virtual void ChangeAHPreset(int program);
    void ProcessProgramChange(int32_t sampleOffset, int channel, int program, double position) override;
    void ProcessPanic() override;
    // Latency and tail of the processing in samples at the processing rate; -1: tail unknown.
    virtual int GetProcessingLatency();
    virtual int GetProcessingTail();
    // Tells the host adapter when the latency changed.
    virtual void UpdateLatency();
    // Magnitude to which oversampled output is clamped; below 0: no clamping.
    virtual double GetOutputClipLevel();
    // Called with every unprocessed output channel of a channel mode after the dry signal was
    // written into it.
    virtual void ProcessDryChannel(float* channel, int frames, bool delayed);
    // One sub-block (the core): the road's buses, a view over the piece's frames; no input bus for
    // a plug-in without input buses.
    virtual void Process(const YAudioBlockView& block);
    // Refreshes live displays from the editor's timer (the core); empty here.
    virtual void ProcessUpdate();
    // Sets the sub-block limits for the block (the core; SetSubBlockLimits).
    virtual void PrepareSubBlockLimits(const YAudioBlockView& block, bool replacing);
    // The longest piece of the coming block, and the piece length while parameters are smoothed.
    int GetMaxSubBlockLength() const { return MaxSubBlockLength; }
    int GetInterpolationBlockLength() const { return InterpolationBlockLength; }
    // Once per host block after the sub-blocks (the core's meters).
    virtual void FinishBlock(const YAudioBlockView& block);
    // Around the pieces of a block that is cut into several (the core): plain when neither an
    // in-block event nor parameter smoothing moves a parameter between them. EndPieces comes
    // after the last piece, before the channel modes finish.
    virtual void BeginPieces(const YAudioBlockView& block, bool plain);
    virtual void EndPieces(const YAudioBlockView& block);
    // The output stage: automatic gain and limiter.
    virtual void PostProcess(float** inputs, float** outputs, int frames);
    // Once per ProcessSubBlocks call before any piece (the core).
    virtual void PrepareForProcessingOnce(const YAudioBlockView& block);
    // The main thread's work that the coming block depends on (updates of the core, reloads),
    // done now on the calling thread; ProcessAudio calls it before every block while the host
    // renders offline. Empty here.
    virtual void RunPendingWork();
    // The changes processing queued for the main thread's next tick (preset steps of triggers and
    // MIDI), made now and reported as the tick reports them. Main thread; empty here.
    virtual void RunQueuedChanges() {}
    // Turns a gain factor into a change of the product's output gain (the core); 0 here.
    virtual int CorrectOutputGain(double* factor);
    // Makes sure the module's GUI system exists through the installed starter.
    virtual bool InitializeYWindows();
    // Called after each smoothing step of the parameters (the core lets the effect update).
    virtual void OnParametersInterpolated();

    // ---- Editor (main thread) ----

    // Installs the maker of the plug-in's editor and the size its editors open with before a kept
    // size (the editor layer, process-wide, at load).
    static void SetEditorMaker(YAudioPluginEditorMaker maker, int openingWidth = 0, int openingHeight = 0)
    {
        EditorMaker = maker;
        EditorOpeningSize[0] = openingWidth;
        EditorOpeningSize[1] = openingHeight;
    }
    // Installs the check whether an editor could be shown at all (a display named to connect
    // to), which neither starts the window system nor loads its libraries (the host layer).
    static void SetEditorAvailability(bool (*available)()) { EditorAvailable = available; }
    // Installs the check whether a display server listens where an editor would show, which
    // loads no library either (the host layer); none: no editor is made for its size.
    static void SetDisplayListening(bool (*listening)()) { DisplayListening = listening; }
    // The smallest size an editor's contents allowed and the work area of the screen it showed
    // on (the editor layer, when it builds an editor): a size that a state or the configuration
    // brings is held between them before an editor exists.
    static void NoteEditorLimits(int minimalWidth, int minimalHeight, int screenWidth, int screenHeight);
    // Makes and builds the editor when there is none, under EditorLock, after the window system
    // started; true when the editor exists afterwards. A build that fails deletes what it made,
    // so the next call builds again.
    bool CreateEditor();
    // Builds the editor's contents anew (or makes the editor when there is none).
    bool RecreateEditor();
    // The editor in a host's window (an X11 window id), shown; false when it cannot be made.
    bool OpenEditor(void* hostView);
    // Hides the editor and takes it out of the host's window; the editor stays for the next open.
    void CloseEditor();
    // Deletes the editor (BeforeDestroyEditor first), under EditorLock; failures are dropped.
    void DestroyEditor();
    // The editor, null while there is none.
    YAudioPluginEditor* GetEditor() const { return Editor.get(); }
    // Asks the host adapter to give the editor's window the size the editor took; false without
    // an editor or when the host refuses.
    bool ChangeEditorSize(int width, int height);
    // Keeps the editor's size as the size new editors of this plug-in open with (the plug-in's
    // configuration file); nothing without an editor or a module.
    void StoreEditorSizeAsDefault();
    // The size stored by StoreEditorSizeAsDefault, (0, 0) when none; the width at most the
    // desktop's (when above 0) minus 32.
    void GetStoredEditorSize(int desktopWidth, int& width, int& height);
    // The editor's size, or without an editor the size it would open with, without making it: the
    // opening size of the maker and the plug-in's default, the stored size before them and a
    // loaded state's size before all, held between the smallest size an editor allowed (the
    // default before any) and the screen (a 4K screen while no editor told it). False when no
    // editor can be made.
    bool GetEditorSizeWithoutMaking(int& width, int& height);
    // The size a host is told before it opens the editor: GetEditorSizeWithoutMaking, except that
    // while no editor of the process told its smallest size and its screen, a kept size (a loaded
    // state's or the stored one) is held to them by making the editor, when a display listens:
    // the size answered is the one the editor opens with.
    bool GetEditorSizeForHost(int& width, int& height);
    // Whether an editor exists or could be made (a maker installed and, by the installed check,
    // a display to show it on), without making it.
    bool CanMakeEditor() const;
    // The editor size a loaded state brought, which the next editor opens with, left for it;
    // false here.
    virtual bool GetLoadedEditorSize(int& width, int& height);
    // The editor through the installed maker (the product's editor); null without a maker.
    virtual YAudioPluginEditor* CreateEditorControl();
    // Before DestroyEditor deletes the editor (the core drops its pointers into it); empty here.
    virtual void BeforeDestroyEditor();
    // After the editor was shown or hidden (the core tells the effect); empty here.
    virtual void OnEditorVisibilityChanged(bool visible);
    // The period of the plug-in timer while the editor exists.
    static constexpr int EditorTimerMs = 100;

    // Host parameters, answered by the automation adapter that owns each index. Failures answer
    // the neutral value (0, empty text, type 1, default 0.5). A value that is not a number
    // changes nothing.
    int GetParameterCount() override;
    void SetParameter(int index, bool internal, double value) override;
    // Sets the value only when it is more than 1e-7 away from the current one.
    void SetParameterIfChanged(int index, bool internal, double value) override;
    // A host value applied at once when the processing locks are free, without waiting; false
    // when a block or a set-up holds them, or when records the host gave while the plug-in was
    // busy still wait (the value is newer and must not be overwritten by them), and the caller
    // must keep the value for its next block (any thread).
    bool TrySetHostParameter(int index, double value);
    // Whether records the host gave while the plug-in was busy wait for the next processed block
    // (any thread): a value set at once now would be overwritten by an older one of them.
    bool HasWaitingHostEvents() const { return EventsWaiting.load(); }
    // Whether every saved state holds the parameter's value (false for a modulator's, and for an
    // index without a parameter).
    bool IsParameterInEveryState(int index);
    double GetParameter(int index) override;
    YString GetParameterName(int index) override;
    YString GetParameterShortName(int index) override;
    YString GetParameterValueName(int index) override;
    YString GetParameterValueNameFrom01(int index, double x) override;
    double ParseParameterValueName(int index, const YString& text) override;
    YString GetParameterUnitsName(int index) override;
    YString GetParameterValueUnit(int index) override;
    // The normalised value of a text the parameter shows, read by the parameter's own reading
    // (its texts in any letter case, numbers with or without their unit), clamped to 0..1;
    // false, and value untouched, for a text that is none of its values.
    bool ParseParameterText(int index, const YString& text, double& value);
    // The same reading for a text the user typed: a YException that names the parameter refuses
    // a text that is none of its values.
    double ReadParameterText(int index, const YString& text);
    int GetParameterType(int index) override;
    double GetParameterDefaultValue(int index) override;
    int GetParameterStepCount(int index) override;

    // MIDI output of the processor part goes to the host adapter.
    void SendMIDIEvent(int32_t sampleOffset, const YMIDIMessage& message) override;

    // ---- The block road (audio thread) ----

    // The block entry of every host adapter. replacing 1: the outputs receive the processed
    // signal; 0: it is added to them. The processing locks are only tried: while one is held
    // elsewhere, or after a YException in the block, the input passes through dry, delayed by the
    // latency. While the host renders offline the block instead runs the pending work and waits
    // for the locks, so that the result does not depend on the main thread's timing.
    void ProcessAudio(float** inputs, float** outputs, int frames, uint8_t replacing);
    // The same for a block the host adapter hands over as a view of its buses (the adapters' form).
    void ProcessAudio(const YAudioBlockView& block, bool replacing);
    // Blocks that passed through dry since the plug-in was made (any thread).
    int64_t GetDryBlockCount() const { return DryBlocks.load(std::memory_order_relaxed); }
    // Blocks that met an exchange of prepared settings and waited for it (any thread).
    int64_t GetExchangeWaitCount() const { return ExchangeWaits.load(std::memory_order_relaxed); }
    // Whether an exchange holds, or is about to try, the locks: a block now waits for it (any thread).
    bool IsExchangeUnderWay() const { return Exchanges.load() > 0; }
    // Calls an observer after each try or wait for SetupLock or ProcessingLock (see
    // YAudioPluginLocks::ObserveAcquire): for tests, which run or hold back a block there.
    void ObserveLockAcquire(YAudioPluginLocks::AcquireObserver observer, void* context)
    {
        Locks.ObserveAcquire(observer, context);
    }
    // One host block; the caller holds SetupLock and ProcessingLock.
    void ProcessBlock(float** inputs, float** outputs, int frames, uint8_t replacing);
    // Cuts a block at queued events and sub-block limits and calls Process per piece; frames at
    // the processing rate. May rearrange the entries of both arrays during the call.
    void ProcessSubBlocks(float** inputs, float** outputs, int frames);
    // Makes every needed entry of a channel-pointer array point at a buffer: missing inputs read
    // silence or repeat the channel before them, missing outputs write into a discard buffer.
    void FixAudioBuffers(float** buffers, int given, int slots, int buses, bool isInput, int frames);
    // The dry path: inputs through the bypass delay lines into the outputs (added to them when
    // add); output buses without inputs are silent.
    void ProcessBypass(float** inputs, float** outputs, int frames, bool add = false);
    // Sizes ScratchBuffers and points ScratchChannels at them.
    void PrepareScratchBuffers(int frames);

    // Queue (or, at offset 0 or with sample-accurate events off, perform at once) a MIDI event or
    // a parameter change of the coming block. Called by the adapters before ProcessAudio. What is
    // performed at once comes after the records kept while the plug-in was busy, which apply first.
    void ScheduleMIDIEvent(int offset, const YMIDIMessage& message);
    void ScheduleParameterChange(int offset, uint32_t index, double value);
    // The same for the host's own changes and events on the audio thread: the processing locks are
    // only tried, and while the plug-in is busy the record waits in the queue and applies at the
    // start of the next processed block, so that no change is lost.
    void ScheduleHostParameterChange(int offset, uint32_t index, double value);
    void ScheduleHostMIDIEvent(int offset, const YMIDIMessage& message);
    // The transport record for the core; without a running transport the positions read -1.
    void GetTimeInfo(YHostTimeInfo* record) const;

    // Parameter smoothing across a block; the first returns 1 when smoothing is under way.
    int InterpolationPrepare(int frames);
    void InterpolationProcess(int frames);
    void InterpolationFinish();

    // ---- Locks ----

    // Three locks order the threads around the plug-in, always taken in this order: SetupLock
    // (set-ups and exchanges of settings), EditorLock (the editor's view of the settings),
    // ProcessingLock (the block road and what it reads). A thread never waits for a lock while it
    // holds a later one; YAudioPluginLocks takes them all and checks the rule. The audio thread
    // only tries SetupLock and ProcessingLock: while another thread holds either, its blocks pass
    // through dry. The guards wait without limit; none is for the audio thread.

    // Holds the three locks for a scope: a set-up, or a change of what set-ups and blocks read.
    class SetupGuard : private YAudioPluginLocks::Guard
    {
    public:
        explicit SetupGuard(YAudioPlugin& plugin) : Guard(&plugin.Locks, YAudioPluginLocks::All) {}
    };
    // Holds EditorLock: the editor's reads of the settings, which no set-up changes meanwhile.
    class EditorGuard : private YAudioPluginLocks::Guard
    {
    public:
        explicit EditorGuard(YAudioPlugin& plugin) : Guard(&plugin.Locks, YAudioPluginLocks::Editor) {}
    };
    // Holds ProcessingLock: a short change that a block must not see half-done. Without a
    // plug-in it holds nothing.
    class ProcessingGuard : private YAudioPluginLocks::Guard
    {
    public:
        explicit ProcessingGuard(YAudioPlugin& plugin) : Guard(&plugin.Locks, YAudioPluginLocks::Processing) {}
        explicit ProcessingGuard(YAudioPlugin* plugin)
            : Guard(plugin != nullptr ? &plugin->Locks : nullptr, YAudioPluginLocks::Processing)
        {
        }
    };
    // Whether the calling thread holds ProcessingLock (in a block, a set-up or a ProcessingGuard).
    bool HoldsProcessingLock() const { return Locks.IsHeld(YAudioPluginLocks::Processing); }

    // Holds the three locks for a short exchange of settings prepared aside (a state load): a
    // block that arrives meanwhile waits for the exchange instead of passing through dry. The
    // locks are only tried, so that a block never waits behind another set-up; once they are
    // held, the holder only assigns and swaps what it prepared (no file access, no set-up).
    // AsSetUp turns the hold into an ordinary set-up, during which blocks pass through dry
    // again. Re-entrant on one thread, like the locks.
    class Exchange
    {
    public:
        explicit Exchange(YAudioPlugin& plugin);
        ~Exchange();
        Exchange(const Exchange&) = delete;
        Exchange& operator=(const Exchange&) = delete;

        // From here on, blocks pass through dry while the locks are held.
        void AsSetUp();

    private:
        // Leaves the count of exchanges, raising ExchangeEnds first.
        void Leave();

        YAudioPlugin& Plugin;
        bool Waited = true;
    };

    // ---- Set-up (host and main threads) ----

    // The settings the next set-up takes over. They are written holding SetupLock (a SetupGuard
    // or an Exchange), so that no set-up reads them half-changed, and read on the main thread or
    // holding SetupLock.
    int GetRequestedChannelMode() const { return RequestedChannelMode; }
    void SetRequestedChannelMode(int mode);
    // Whether a channel (0 to 7) takes part in the surround mode; another channel throws.
    bool IsSurroundChannelRequested(int channel) const;
    void SetSurroundChannelRequested(int channel, bool on);
    int GetOversamplingFactor() const { return OversamplingFactor; }
    void SetOversamplingFactor(int factor);
    // Linear-phase oversampling filters (true), or filters that add no delay.
    bool GetOversamplingQuality() const { return OversamplingQuality; }
    void SetOversamplingQuality(bool linearPhase);
    bool IsAutomaticGainEnabled() const { return AutomaticGainEnabled; }
    void SetAutomaticGainEnabled(bool enabled);
    // The automatic gain's measuring window in seconds (0.4 unless set); a length outside
    // [YAutoGainAnalyser::MinWindowLength, MaxWindowLength] or not a number throws.
    double GetAutomaticGainWindow() const { return AutomaticGainWindow; }
    void SetAutomaticGainWindow(double seconds);
    bool IsLimiterEnabled() const { return LimiterEnabled; }
    void SetLimiterEnabled(bool enabled);
    bool IsDifferenceOutputEnabled() const { return DifferenceOutput; }
    void SetDifferenceOutputEnabled(bool enabled);
    // The host's sample rate (SetSampleRate).
    double GetHostSampleRate() const { return HostSampleRate; }

    // With full, (re)designs the oversampler and the channel states under ProcessingLock.
    void SetUpOversampling(bool full);
    // Delay of the oversampling filters in host samples.
    int GetOversamplingLatency();
    // The oversampler as the last set-up designed it (read on the main thread or holding
    // ProcessingLock).
    const YOversampler& GetOversampler() const { return Oversampling.GetOversampler(); }
    // The latency the host is told, in host samples.
    int GetLatency();
    // The latency the host was last told (UpdateLatency).
    int GetReportedLatency() const { return ReportedLatency; }
    // The tail the host is told, in host samples; -1 when unknown.
    int GetTailLength();
    // Takes SetupLock and ProcessingLock; the processing rate follows the oversampling factor.
    void SetSampleRate(double rate);
    // Channel counts per bus given by the host; a new larger count runs the set-up.
    void SetChannelCounts(int inputs, int outputs);
    // The longest block the host will send; the set-up sizes every buffer for it so that the
    // audio thread does not allocate.
    void SetMaxBlockLength(int frames);
    int GetMaxBlockLength() const { return MaxBlockLength; }
    // Makes a delay line hold length zeros.
    static void ResetDelayLine(YArrayQueue<float>& line, int length);

    // The whole state for a host: Store into a "settings" element, written zlib-compressed.
    void SaveState(YStream& stream);
    // The most a state chunk may hold, compressed or inflated.
    static constexpr int MaximumStateSize = YPluginStateChunk::MaximumSize;
    // A host's state chunk: a compressed or a plain "settings" document, loaded through Store.
    // False, and the state untouched, when the chunk is no such document or it, or the
    // document it inflates to, passes MaximumStateSize.
    bool LoadState(const void* data, int64_t size);

    // Whether the shared plug-in configuration enables surround layouts; false without a module.
    bool IsSurroundEnabled();
    // Loads the stored default settings through Store; false when there are none.
    bool LoadDefaultSettings();

    // Replaces the factory presets by the "preset" elements of a document; a document that cannot
    // be read leaves the presets as they were and throws.
    void LoadFactoryPresetsFromStream(YStream& stream);
    // The same from a file; a missing file changes nothing, a YException ends the operation.
    void LoadFactoryPresets(const YString& path);
    int GetFactoryPresetCount() const { return FactoryPresets.GetCount(); }
    YXmlItem* GetFactoryPreset(int index) const { return FactoryPresets.At(index); }
    const YXmlItem& GetFactoryPresetsDocument() const { return FactoryPresets.GetDocument(); }

    // ---- Output gain and benchmark (main thread) ----

    // Sets the output gain to the value that makes the output as loud as the input (live, on the
    // host's audio, while blocks run) or, without inputs, to a fixed K-weighted level (offline).
    // Cancelling through the progress throws; automatic gain returns to its setting on every exit.
    void ComputeOptimalOutputGain(YAudioPluginProgress* progress = nullptr);
    // Renders 30 s of noise (or a held note) on a worker thread and answers the figures; a run
    // that failed throws a YException that says so.
    BenchmarkResult RunBenchmark();
    // The result text of the benchmark window (rich-text markup).
    static YString FormatBenchmarkResults(const BenchmarkResult& result);
    // The figures of the last run: its processing time in seconds (-1 before a run and after a
    // failed one) and its progress from 0 to 1; written by the worker thread.
    double GetBenchmarkTime() const { return BenchmarkTime.load(); }
    double GetBenchmarkProgress() const { return BenchmarkProgress.load(); }

    // The automatic gain and limiter of the block road (guarded by ProcessingLock).
    const YAudioPluginOutputStage& GetOutputStage() const { return OutputStage; }

    // ---- Automation adapters (minimal; the parameter interface builds on them) ----

    // Appends an adapter whose Count, Plugin, OrderKey, Owned and Temporary are set.
    void AddAutomationAdapter(AutomationAdapter* adapter);
    // The adapter that owns a host index; throws "Undefined automation adapter." without any.
    AutomationAdapter* GetAutomationAdapter(int index) const;
    // Orders the adapters, numbers their sub-parameters and builds the smoothing records.
    void BuildParameterTable();
    // The lowest order key of a host parameter: BuildParameterTable raises lower ones to it.
    int GetMinimumOrderKey() const { return MinimumOrderKey; }
    void SetMinimumOrderKey(int key) { MinimumOrderKey = key; }
    // The adapters in host order (changed only under the three locks).
    const YAutomationAdapterList<AutomationAdapter>& GetAutomationAdapters() const { return AutomationAdapters; }
    // Sub-parameters of all adapters, temporary ones included.
    int GetSubParameterCount() const { return AutomationAdapters.GetSubParameterCount(); }

    // ---- Identifiers, host echo and randomisation ----

    // Identifier text of a host index: prefix, full name and sub-parameter name joined by " - ".
    YString GetParameterID(int index);
    // Index of an identifier (letter case and accents ignored, "Band 1 " may be missing); 0 for an
    // empty identifier, -1 when unknown.
    int FindParameterIndexByExactID(const YString& id);
    // As above, tolerant of identifiers written by older versions: never fails. May rewrite id
    // ("Gain (Low)" becomes "Low Gain"); matched receives the identifier found unless exact.
    int FindParameterIndexByID(YString& id, YString* matched = nullptr);
    // Queues the adapter's editor controls for a refresh on the next timer tick (any thread).
    void NeedUpdateEditor(AutomationAdapter* adapter);
    int GetPendingEditorUpdateCount() { return AutomationAdapters.GetEditorUpdateCount(); }
    // The plug-in timer's tick: its own handlers, then the queued editor refreshes.
    void OnTimer() override;
    // Removes every adapter, last to first, deleting the owned ones.
    void ReleaseAutomationAdapters();
    // Removes the temporary adapters (deleting the owned ones) before they are rebuilt.
    void DestroyTemporaryAutomationAdapters();
    // a + " - " + b when both are non-empty, else whichever is.
    static YString JoinParameterNames(const YString& a, const YString& b);
    // The same for three parts: JoinParameterNames(JoinParameterNames(a, b), c).
    static YString JoinParameterNames(const YString& a, const YString& b, const YString& c);

    // Reports one value to the host unless this thread suppresses the echo. Derived plug-ins see
    // every value they report (learning) and call this first.
    virtual void SendAutomation(int index, double value);
    // Reports every value to the host.
    void SendAllAutomation();
    // One edit of the user in the editor (a drag, a wheel burst, a click) opens a gesture: every
    // parameter reported on the main thread until EndEditGesture is one gesture of the host, begun
    // at its first report or here when the edited parameter is known (index, else -1). A gesture
    // that is open already takes the index in. Main thread, outside the reports of changes made
    // in processing; elsewhere nothing happens.
    void BeginEditGesture(int index = -1);
    // Ends the gesture of every parameter the open one took in; nothing when none is open.
    void EndEditGesture();
    // Main thread.
    bool IsEditGestureOpen() const { return EditGestureOpen; }

    // A gesture for its scope, unless one is open already (edits that report several values).
    class EditGestureScope
    {
    public:
        explicit EditGestureScope(YAudioPlugin& plugin);
        ~EditGestureScope();
        EditGestureScope(const EditGestureScope&) = delete;
        EditGestureScope& operator=(const EditGestureScope&) = delete;

    private:
        YAudioPlugin& Plugin;
        bool Opened = false;
    };
    // Tells the host adapter that a value changed (a host index, or YAudioPluginAdapter's
    // AllParameters), before any report of it; SetParameter does so itself. Any thread.
    void NoteParameterChange(int index);
    // Raised around every call into the host that may call back, and around bulk changes. Only the
    // raising thread is affected: values of the host arriving on another thread (the audio thread)
    // meanwhile still count, and only this thread's echoes are dropped.
    void BeginSuppressAutomation();
    void EndSuppressAutomation();
    // The raises in effect on all threads.
    int GetAutomationSuppressionCount() const { return AutomationEcho.GetRaiseCount(); }
    // Whether the calling thread currently suppresses automation of this plug-in.
    bool IsAutomationSuppressed() const;
    // Whether the values the calling thread reports now are changes made in processing, passed on
    // by the plug-in timer (switches the effect flipped from MIDI, modulators, preset triggers): a
    // host format that hears of them with the block that made them leaves these reports out.
    bool IsReportingProcessingChanges() const;

    // Marks the reports of the calling thread as changes made in processing, for its scope.
    class ProcessingReports
    {
    public:
        explicit ProcessingReports(YAudioPlugin& plugin);
        ~ProcessingReports();
        ProcessingReports(const ProcessingReports&) = delete;
        ProcessingReports& operator=(const ProcessingReports&) = delete;

    private:
        YAudioPlugin& Plugin;
        uint32_t Outer;
    };

    // Whether the adapter owning the index takes part in randomisation.
    bool IsParameterRandomizable(int index);
    // Whether the plug-in lets the index be picked at random.
    virtual bool CanPickRandomParameter(int) { return true; }
    // A random randomisable host index whose identifier contains none of the excluded texts; -1.
    int PickRandomParameter(const YStringList& excluded);
    // Steps the process-wide generator (state * 214013 + 2531011) and answers the new state.
    static uint32_t NextRandomState();

    // ---- Identity and host link (main thread) ----

    // The names the plug-in goes by and the product's version, set while it is made.
    const YString& GetName() const { return Name; }
    const YString& GetEditorName() const { return EditorName; }
    const YString& GetVendorName() const { return VendorName; }
    const YString& GetVersion() const { return Version; }
    int32_t GetVersionNumber() const { return VersionNumber; }
    const YString& GetProductPage() const { return ProductPage; }
    // The product's version text and number, and its web page (the product's factory).
    void SetVersion(const YString& text, int32_t number);
    void SetProductPage(const YString& page) { ProductPage = page; }
    // Whether the plug-in takes MIDI input and makes MIDI output; set before a host adapter asks.
    bool AcceptsMIDIInput() const { return MIDIInput; }
    bool GeneratesMIDIOutput() const { return MIDIOutput; }
    void SetAcceptsMIDIInput(bool accepts) { MIDIInput = accepts; }
    void SetGeneratesMIDIOutput(bool generates) { MIDIOutput = generates; }
    // The size the editor opens with, in pixels.
    void GetDefaultEditorSize(int& width, int& height) const;

    // The format the host adapter speaks ("VST", "VST3", "AU", "AAX"), set when it attaches the
    // plug-in, and the host's name as the host tells it.
    const YString& GetHostFormat() const { return HostFormat; }
    void SetHostFormat(const YString& format) { HostFormat = format; }
    // 0 "VST", 1 "VST3", 2 "AU" (case ignored); -1 for anything else.
    int GetHostFormatIndex() const;
    const YString& GetHostName() const { return HostName; }
    void SetHostName(const YString& name) { HostName = name; }
    // The host adapter the plug-in calls (not owned): set by the adapter's face while nothing of
    // the plug-in runs on the main thread, before processing; read on any thread.
    YAudioPluginAdapter* GetHostAdapter() const { return HostAdapter; }
    void SetHostAdapter(YAudioPluginAdapter* adapter) { HostAdapter = adapter; }

    // Installs the starter of the module's GUI system (the window layer, process-wide, at load).
    // The second form is given the style configuration of the plug-in that starts the system.
    static void SetWindowSystemStarter(bool (*starter)())
    {
        WindowSystemStarter = starter;
        ConfiguredWindowSystemStarter = nullptr;
    }
    static void SetWindowSystemStarter(std::nullptr_t)
    {
        WindowSystemStarter = nullptr;
        ConfiguredWindowSystemStarter = nullptr;
    }
    static void SetWindowSystemStarter(bool (*starter)(YXmlItem* defaultStyleConfiguration))
    {
        ConfiguredWindowSystemStarter = starter;
        WindowSystemStarter = nullptr;
    }
    // The style configuration the GUI system starts from when no stored one can be read; null:
    // the style's own.
    virtual YXmlItem* GetDefaultStyleConfiguration() { return nullptr; }

    // ---- Buses and channels ----

    // The channel names of the buses (their counts tell the buses), the channels per bus and the
    // input channels of the main bus (the rest are side-chains); set while the plug-in is made.
    const YStringList& GetInputChannelNames() const { return InputChannelNames; }
    const YStringList& GetOutputChannelNames() const { return OutputChannelNames; }
    int GetChannelsPerBus() const { return ChannelsPerBus; }
    int GetMainInputChannels() const { return MainInputChannels; }
    // Keeps stereo buses only, for a host that knows no other layout: two channels per bus, the
    // input buses and one output bus.
    void ReduceToStereoBuses();
    // The channel counts per bus that the host gave (SetChannelCounts; -1: not given) and the
    // larger of the two (any thread).
    int GetHostInputChannels() const { return HostInputChannels.load(); }
    int GetHostOutputChannels() const { return HostOutputChannels.load(); }
    int GetHostMaxChannels() const { return HostMaxChannels.load(); }

    // The channel mode and the channel counts per bus that the last set-up put in force.
    struct ProcessingChannels
    {
        int32_t ChannelMode = 0;
        // The channels of the surround mode and their count.
        bool SurroundChannels[8] = {true, true, true, true, true, true, true, true};
        int32_t SurroundChannelCount = 0;
        // The mode's own effect and buffer channels, before the host's count limits them.
        int32_t ModeEffectChannels = 0, ModeChannels = 0;
        int32_t EffectInputChannels = 0, EffectOutputChannels = 0, InputChannels = 0, OutputChannels = 0;
    };
    // Written by the set-up under the three locks; read holding one of them, or on the audio thread.
    const ProcessingChannels& GetProcessingChannels() const { return InForce; }

    // ---- Switches (any thread; atomic) ----

    // Whether the block road gives the dry signal (SetBypass); it follows with a short cross-fade.
    bool IsBypassed() const { return Bypass.load(); }
    // Whether the transport follows the host's; the adapters read it on the audio thread before
    // each block.
    bool UsesHostTime() const { return FollowsHostTime.load(); }
    void SetUsesHostTime(bool uses) { FollowsHostTime.store(uses); }
    // Whether queued MIDI events and parameter changes apply at their sample of the block; the
    // adapters' scheduling reads it on the audio thread.
    bool HasSampleAccurateEvents() const { return SampleAccurateEvents.load(); }
    void SetSampleAccurateEvents(bool on) { SampleAccurateEvents.store(on); }
    // Whether the host renders offline, not in real time (the host adapter); see ProcessAudio.
    bool IsOfflineRendering() const { return OfflineRendering.load(); }
    void SetOfflineRendering(bool offline) { OfflineRendering.store(offline); }
    // Whether a set-up runs at a rate of the host adapter's own, before the host gives one (the
    // host adapter, around that set-up).
    bool IsProvisionalSetup() const { return ProvisionalSetup.load(); }
    void SetProvisionalSetup(bool provisional) { ProvisionalSetup.store(provisional); }
    // Whether parameter smoothing starts afresh: set by Reinitialize and by changes that move the
    // values at once (loads, presets), cleared by the next block's InterpolationPrepare.
    bool IsReinitialized() const { return Reinitialized.load(); }
    void SetReinitialized(bool reinitialized) { Reinitialized.store(reinitialized); }
    // Whether the editor exists and shows (set by the editor layer on the main thread).
    bool IsEditorCreated() const { return EditorCreated.load(); }
    void SetEditorCreated(bool created) { EditorCreated.store(created); }
    bool IsEditorVisible() const { return EditorVisible.load(); }
    void SetEditorVisible(bool visible) { EditorVisible.store(visible); }

protected:
    // The names, set by the product's initialisation.
    void SetNames(const YString& name, const YString& editorName, const YString& vendorName);
    void SetDefaultEditorSize(int width, int height);
    // The buses: the channel names of each, the channels per bus and the input channels of the
    // main bus; set while the plug-in is made.
    void SetBuses(const YStringList& inputNames, const YStringList& outputNames, int channelsPerBus,
                  int mainInputChannels);
    // The sub-block limits of the coming block, from PrepareSubBlockLimits (holding ProcessingLock).
    void SetSubBlockLimits(int maxLength, int interpolationLength);

    // The locks as synchronisers, for the parts the product lends them to (the effect's context,
    // the effect, the arpeggiator), which hold one alone for a scope. Taken through the order check.
    YSynchronizer& LendSetupLock() { return Locks.GetSynchronizer(YAudioPluginLocks::Setup); }
    YSynchronizer& LendProcessingLock() { return Locks.GetSynchronizer(YAudioPluginLocks::Processing); }

    // The sleep between the progress steps of the live gain measurement (40 steps).
    void SetGainMeasurementStepMs(int milliseconds) { GainMeasurementStepMs = milliseconds; }

private:
    class BenchmarkThread;

    // The benchmark's thread body: renders under the three locks and sets BenchmarkTime.
    void BenchmarkWorker();

    // The road of one block: the repaired pointer arrays; offline runs (benchmark, measurement)
    // leave bypass, its delay lines and the event queue to the audio thread.
    void RunBlock(float** inputs, float** outputs, int frames, bool replacing, bool offline);
    // The block under the locks, or the dry path while the plug-in is busy.
    void RunGuardedBlock(float** inputs, float** outputs, int frames, uint8_t replacing);
    // The busy path: inputs through the bypass delay lines without the processing locks.
    void PassThroughDry(float** inputs, float** outputs, int frames, bool replacing);
    // Points every input channel that holds a sample that is not a finite number at a copy in
    // which those samples are 0; channels that share a buffer share the copy.
    void GuardInputs(float** inputs, int buses, int channels, int frames);
    // Sets every output sample that is not a finite number to 0.
    static void GuardOutputs(float** outputs, int buses, int channels, int frames);
    static void GrowBuffer(YArray<float>& buffer, int frames);

    // The pieces of a block that is cut at queued events or at the piece length.
    void ProcessPieces(const YAudioBlockView& block, int piece, bool events, bool smoothing);
    // The adapter at a position of the list for the smoothing; null outside it.
    YParameterSmoothing::Parameters* GetSmoothedAdapter(int index) const;
    // Forgets the identifier texts and lookup tables; they are rebuilt on next use.
    void ResetParameterIds();
    // The identifier text of a host index from its adapter (the identifiers' maker).
    YString MakeParameterID(int index) const;

    // Performs one in-block record now; a failure is reported, never thrown.
    void ApplyEvent(const YInBlockEvent& record);
    // Performs the records kept while the plug-in was busy, before a change made at once
    // (audio thread, under the processing locks).
    void ApplyWaitingEvents();
    // Drops the host values that wait from before the last loaded state (under the processing
    // locks).
    void DropValuesBeforeState();
    // Tries SetupLock and then ProcessingLock (waits for them offline); true when both are held.
    bool TryProcessingLocks();
    void ReleaseProcessingLocks();

    void ReserveBlockBuffers();
    int ClampedBusCount(int count) const;
    int GetPerBusChannelCount() const;

    void RunLiveGainMeasurement(YAudioPluginProgress* progress);
    // Turns the automatic-gain analyser's current gain into an output-gain correction.
    void ApplyAnalyserGain();
    void RunOfflineGainMeasurement();

    void HandleInitProcessingGUI(YOnNotifyParams* params);
    void HandleActualiseGUI(YOnNotifyParams* params);
    void HandleReinitialize(YOnNotifyParams* params);
    void HandleChangeAHPreset(YOnItemParams<int>* params);

    // Starts the module's GUI system; installed by the window layer.
    static bool (*WindowSystemStarter)();
    static bool (*ConfiguredWindowSystemStarter)(YXmlItem* defaultStyleConfiguration);
    // Makes the plug-in's editor; installed by the editor layer.
    static YAudioPluginEditorMaker EditorMaker;
    static int EditorOpeningSize[2];
    // What NoteEditorLimits was told: smallest width and height, screen width and height.
    static int EditorLimits[4];
    // Whether an editor could be shown; installed by the host layer, none: it could.
    static bool (*EditorAvailable)();
    // Whether a display server listens; installed by the host layer.
    static bool (*DisplayListening)();

    // The editor (EditorLock, main thread).
    std::unique_ptr<YAudioPluginEditor> Editor;

    // Identity and host link (main thread).
    YString Name, EditorName;
    YString VendorName = "Quorvane";
    YString Version;
    YString ProductPage;
    int32_t VersionNumber = 0;
    bool MIDIInput = false, MIDIOutput = false;
    int32_t DefaultEditorSize[2] = {0, 0};
    YString HostFormat;
    YString HostName;
    YAudioPluginAdapter* HostAdapter = nullptr;
    // The editor's open gesture and the parameters it took in (main thread).
    bool EditGestureOpen = false;
    std::vector<int> EditGestureIndexes;

    // Buses and channels: the names are set while the plug-in is made; the host's counts are
    // atomic because the audio thread's dry path reads them.
    YStringList InputChannelNames, OutputChannelNames;
    int32_t MainInputChannels = 0;
    int32_t ChannelsPerBus = 2;
    std::atomic<int32_t> HostMaxChannels{-1}, HostInputChannels{-1}, HostOutputChannels{-1};
    // The channels in force (written by the set-up under the three locks).
    ProcessingChannels InForce;

    // The settings the set-up takes over (written holding SetupLock).
    int32_t RequestedChannelMode = 0;
    bool RequestedSurroundChannels[8] = {true, true, true, true, true, true, true, true};
    int32_t OversamplingFactor = 1;
    bool OversamplingQuality = true;
    bool AutomaticGainEnabled = false, LimiterEnabled = false;
    double AutomaticGainWindow = YAutoGainAnalyser::DefaultWindowLength;
    bool DifferenceOutput = false;
    // Written by SetSampleRate under SetupLock and ProcessingLock.
    double HostSampleRate = 44100.0;

    // Main thread.
    int32_t MinimumOrderKey = 0;
    int32_t ReportedLatency = 0;
    // Set per block by the core's PrepareSubBlockLimits (audio thread, under ProcessingLock).
    int32_t MaxSubBlockLength = INT32_MAX;
    int32_t InterpolationBlockLength = 256;

    // Switches: atomic, as the block road and the adapters on the audio thread read them.
    std::atomic<bool> FollowsHostTime{true};
    std::atomic<bool> SampleAccurateEvents{true};
    // Set by SetBypass from any thread.
    std::atomic<bool> Bypass{false};
    std::atomic<bool> OfflineRendering{false};
    std::atomic<bool> ProvisionalSetup{false};
    std::atomic<bool> Reinitialized{true};
    // Set by the editor layer on the main thread.
    std::atomic<bool> EditorCreated{false}, EditorVisible{false};

    // The thread that reports changes made in processing now (ProcessingReports), 0 for none.
    std::atomic<uint32_t> ProcessingReportThread{0};

    // Posted to the main thread from wherever the request arises.
    YEvent<YOnNotifyParams, YHandlerNoAdditionals> InitProcessingGUIEvent, ActualiseGUIEvent, ReinitializeEvent;
    YEvent<YOnItemParams<int>, YHandlerNoAdditionals> ChangeAHPresetEvent;

    // Echo suppression (any thread; see BeginSuppressAutomation for the per-thread rule that decides
    // what is dropped).
    YAutomationEcho AutomationEcho;

    // Benchmark figures: written by the worker thread.
    std::atomic<double> BenchmarkTime{-1.0}, BenchmarkProgress{0.0};
    // Why the last benchmark failed; written by the worker, read after it was joined.
    YString BenchmarkError;
    // Sleep between the progress steps of the live gain measurement (main thread).
    int32_t GainMeasurementStepMs = 100;

    // SetupLock, EditorLock and ProcessingLock (see SetupGuard).
    YAudioPluginLocks Locks;

    // The channel arrays of the block entry's view and the slots the last block set (audio thread).
    float* EntryInputs[MaxSlots] = {};
    float* EntryOutputs[MaxSlots] = {};
    int32_t EntryInputSlots = 0, EntryOutputSlots = 0;

    // Block buffers of the locked road (audio thread, or an offline run under ProcessingLock).
    float* BlockInputs[MaxSlots] = {};
    float* BlockOutputs[MaxSlots] = {};
    YArray<float> SilentInputBuffer; // zeroed whenever it grows
    YArray<float> DiscardOutputBuffer;
    YArray<float> ScratchBuffers[MaxSlots];
    float* ScratchChannels[MaxSlots] = {};
    YArray<float> GuardedInputs[MaxSlots];     // copies of inputs whose non-finite samples became 0
    YArray<float> AccumulateBuffers[MaxSlots]; // outputs of accumulating calls before they are added
    float* AccumulateChannels[MaxSlots] = {};
    bool InputsShared = false; // the host's first two inputs are one buffer
    int32_t MaxBlockLength = 2048;
    std::atomic<int64_t> DryBlocks{0};
    // Exchanges that hold, or are about to try, the three locks; a block waits while there are any.
    std::atomic<int32_t> Exchanges{0};
    // Raised each time Exchanges falls, just before (an exchange ended, gave up a try, or became
    // a set-up): a block that failed its try and then finds no exchange learns whether one ended
    // meanwhile, and tries again instead of passing through dry.
    std::atomic<int64_t> ExchangeEnds{0};
    std::atomic<int64_t> ExchangeWaits{0};
    int32_t EventScale = 1;         // processing frames per host frame of the current ProcessSubBlocks
    bool OfflineProcessing = false; // guarded by ProcessingLock

    // The bypass delay lines, the cross-fade and the busy pass-through (guarded inside).
    YBypassPath BypassPath;

    // Automatic gain and limiter (ProcessingLock).
    YAudioPluginOutputStage OutputStage;

    // The channel modes and their delay lines (ProcessingLock).
    YChannelModeStage ChannelModes;
    // The difference output (ProcessingLock).
    YDifferenceOutput Difference;

    // Oversampling (ProcessingLock); the factor in force is taken by the set-up.
    YBlockOversampling Oversampling;

    // In-block events (audio thread).
    YInBlockEventScheduler Events{[this](const YInBlockEvent& record) { ApplyEvent(record); }};
    // Records wait in Events since the plug-in was busy: raised by the thread that keeps them or
    // passes a block dry with records queued, lowered once they were applied (any thread reads).
    std::atomic<bool> EventsWaiting{false};
    // States loaded so far: a host value given before the last load is older than the state and
    // never applies after it (any thread reads; the loading thread counts).
    std::atomic<uint32_t> StateLoads{0};

    // Factory presets and the state chunk (main thread).
    YFactoryPresets FactoryPresets;
    YPluginStateChunk StateChunk{[this](YXMLStoreContext& context) { Store(context); }};

    // Automation adapters and the numbering of their sub-parameters; changed only under the three
    // locks. The queue of editor refreshes guards itself.
    YAutomationAdapterList<AutomationAdapter> AutomationAdapters;

    // The smoothing records of the continuous parameters: built under the three locks, run on the
    // audio thread under the processing locks.
    YParameterSmoothing Smoothing{[this](int index) { return GetSmoothedAdapter(index); }};

    // Identifier texts and their lookup tables, built on first use on the main thread; reset with
    // the adapters under the three locks.
    YParameterIdentifiers Identifiers{[this] { return int(AutomationAdapters.GetSubParameterCount()); },
                                      [this](int index) { return MakeParameterID(index); }};
};
