// The product's effect: a rotary speaker simulation. Each rotor (horn and bass rotor) is heard
// through a left and a right microphone by convolving the signal with the impulse response of
// the rotor's current angle, read from the product's data file "YKestraneData.dat"; around the
// rotors sit a three-band equalizer, an amplifier simulation, a crossover, an economy resampler
// and the slow/fast speed control with tempo sync and a MIDI switch. The plug-in core creates
// the effect through YKestraneAudioEffectPluginInterface and drives it through the YPlugin
// messages; the effect owns its parameter definitions, data file, sets, rotors and filters.
//
// Threads: construction, Update, set-up, reloading and destruction run on the main thread;
// Process and the MIDI switch on the audio thread, where the host's parameter changes may arrive
// too. Everything Process reads is guarded by the effect's lock (YPlugin::Lock, which the core
// points at its processing lock); Process only tries it once and passes the block through when
// it is held. Update never takes that lock: it designs the equalizer aside and hands it over
// through UpdateLock, which Process also only tries. A model or rate change reads the responses
// and prepares their rotors aside, in a bank the blocks do not use, and hands the bank over
// through BankLock, which Process also only tries: the block that takes it renders the outgoing
// bank on and cross-fades to the new one, so that a change neither passes a block dry nor clicks.
// The sets of a bank are shared with the process's other instances that play the same model at
// the same rate (YKestraneSharedSets); each instance has rotors of its own and plays the sets with
// its own quality and dynamics.
#pragma once

#include "effect/YKestraneSpeedControl.h"
#include "effect/amp/YKestraneRotaryAmp.h"
#include "effect/filters/YKestraneCrossover.h"
#include "effect/filters/YKestraneEconomyResampler.h"
#include "effect/midi/YKestraneMIDIProcessor.h"
#include "effect/rotor/YKestraneFrameGroupRotor.h"
#include "effect/rotor/YKestraneIRSet.h"
#include "effect/rotor/YKestraneSharedSets.h"
#include "foundation/containers/YArray.h"
#include "foundation/events/YEvent.h"
#include "foundation/text/YStringList.h"
#include "graphics/bitmaps/YBitmap.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "streams/resources/YLargeResourceLibrary.h"

#include <atomic>
#include <cstdint>

struct YHostTimeInfo;

class YKestraneAudioEffectPlugin : public YAudioEffectPlugin
{
public:
    using IRSet = YKestraneIRSet;
    using RotorState = YKestraneFrameGroupRotor;
    using RotaryAmp = YKestraneRotaryAmp;
    using Crossover = YKestraneCrossover;
    using EconomyResampler = YKestraneEconomyResampler;
    using MIDIProcessorType = YKestraneMIDIProcessor;

    // Readies, once per loaded library, what the making, initialisation and first set-up of
    // every instance need: room in the calling thread's heap, its pages mapped (a heap otherwise
    // faults its pages in one by one as they are first written), and, while the host goes on
    // making the instance, on the library's message thread the same in its heap (grown in a few
    // steps rather than by each allocation) and the FFT planner (the set-up then plans the rotors'
    // transforms quickly). The message thread's part only when called from another thread while
    // the library runs that thread.
    static void PrepareAhead();

    // The parameter definitions, in index order.
    enum Parameter
    {
        Gain,
        Width,
        Balance,
        Dynamics,
        Absorption,
        Model,
        Fast,
        MIDIGroup,
        ModulationWheel,
        SustainPedal,
        SustainPedalToggle,
        AdvancedGroup,
        Quality,
        IncreaseSeparation,
        Economy,
        ReverseBass,
        ReverseHorn,
        SingleChannelBass,
        SingleChannelHorn,
        EqGroup,
        EqBass,
        EqMids,
        EqTreble,
        EqColor,
        AmpGroup,
        AmpType,
        AmpDrive,
        AmpCharacter,
        Oversampling,
        SpeedGroup,
        RateSlow,
        RateSlowBass,
        SyncSlow,
        RateFast,
        RateFastBass,
        SyncFast,
        Acceleration,
        AccelerationBass,
        SyncAcceleration,
        ParameterCount
    };

    // The four impulse-response sets: horn and bass rotor at the left and the right microphone.
    enum SetIndex
    {
        HornLeft,  // "HL"
        HornRight, // "HR"
        BassLeft,  // "LL"
        BassRight, // "LR"
        SetCount
    };
    static const char* const SetNames[SetCount];

    static constexpr const char* DataFileName = "YKestraneData.dat";
    // The longest run of frames rendered at once; longer blocks are rendered in runs.
    static constexpr int ChunkFrames = 2048;
    // Speeds stay constant over pieces of this many frames, counted from the start of processing,
    // so that the host's block length does not change the output.
    static constexpr int PieceFrames = 256;
    // The fixed output factor of the gain stage.
    static constexpr double OutputScale = 0.7;
    // Time in which the responses of the filters around the rotors (equalizer, crossover,
    // resampler, and the amplifier with its 20 Hz DC blocker, the slowest) fall below -120 dB.
    static constexpr double FilterDecaySeconds = 0.25;
    // The cross-fade from the rotors of the outgoing sets to the new ones. Before it the new
    // rotors run unheard for their response length (at most MaxWarmFrames) so that they fade in
    // with their whole history.
    static constexpr double FadeSeconds = 0.015;
    static constexpr int MaxWarmFrames = 8192;
    // Banks of sets and rotors: the one in use, the outgoing one of a fade and one to load into.
    static constexpr int BankCount = 3;

    // Captions of the editor's slow/fast button (rich text): the active mode at full opacity.
    static constexpr const char* SlowCaption =
        "<tr><center><td width=100><l2>SLOW</td><td width=100><alpha value=50>FAST</alpha></td>";
    static constexpr const char* FastCaption =
        "<tr><center><td width=100><l2><alpha value=50>SLOW</alpha></td><td width=100>FAST</td>";
    // The module's global resources holding the pictures of the amplifier types (TGA).
    static const char* const AmpPictureResources[3];
    static const char* const AmpTypeNames[3];

    // Reads the model list from "YKestraneData.dat" in the folder "Data" of the machine-wide
    // data folder.
    YKestraneAudioEffectPlugin();
    // The same from another data file.
    explicit YKestraneAudioEffectPlugin(const YString& dataFilePath);
    ~YKestraneAudioEffectPlugin() override;

    // YPlugin
    // "Economy mode" re-runs the processing set-up.
    void ParameterChanged(int index) override;
    // Designs the equalizer for the audio thread, which takes it at its next block, and asks for
    // the impulse responses of a changed model or rate to be loaded on the main thread (the reload
    // event, coalesced); while the host renders offline they are loaded at once.
    void Update() override;

    // YAudioEffectPlugin
    int SetupProcessing(int channels, double sampleRate) override;
    // The main bus's first one or two channels; three or more pass through unchanged.
    void Process(const YHostTimeInfo* timeInfo, const YAudioBlockView& block) override;
    using YAudioEffectPlugin::Process;
    // "Width", "Balance" and "Gain" move inside a block: the microphones' offset in the rotors'
    // terms, the balance and the widening per run of frames, the gain ramp per segment.
    int GetSegmentParameters(const int32_t** indices) override;
    void ProcessSegments(const YHostTimeInfo* timeInfo, const YAudioBlockView& block,
                         const YParameterSegments& segments) override;
    void OnMessage106() override;
    int OnMessage102() override;
    void OnMessage104(int value) override;
    int GetLatency() override;
    // The rotors' response length plus the filters' decay, in samples at the rate; -1 before the
    // processing set-up. Reads the sets a provisional set-up deferred (main thread).
    int GetTail() override;

    // SetupProcessing with the stored channel count and rate, then Update, under the set-up lock
    // and the effect's lock; a deferred reading stays deferred. Nothing before the first set-up.
    void ResetupProcessing();
    // Loads the four sets of the selected model for the processing rate when the model or the
    // rounded rate changed. The sets are read and their rotors prepared in a bank the blocks do
    // not use (they go on with the sets in use meanwhile); the bank is handed to the audio thread,
    // whose next block cross-fades to it, only when all four were read and the model and rate
    // are still wanted. A bank handed over but not yet taken is taken back by the next load. A
    // failure keeps the sets in use and leaves the model unloaded so that the next request tries
    // again. Nothing while a provisional set-up deferred the reading. Never takes the set-up lock
    // or the effect's lock (a set-up waits for a load under way instead); never throws.
    void LoadIRs();
    // The reload event's handler (main thread).
    void OnReloadIRs(YOnNotifyParams* params);

    // Where a test may hold a thread while another one loads or sets up (ObserveLoads).
    enum class LoadPoint
    {
        // A load put its sets into the spare bank and reset its rotors, whose preparation
        // follows (the loading thread, holding the data file).
        SpareBankReset,
        // A set-up finds a load holding the data file and is about to wait for it.
        SetUpWaitsForLoad,
    };
    using LoadObserver = void (*)(void* context, LoadPoint point);
    // Called on the calling thread at each point. Set while no other thread uses the effect;
    // null (the default) calls nothing.
    void ObserveLoads(LoadObserver observer, void* context);
    // Controller 1 (modulation wheel) and 64 (sustain pedal) move the slow/fast switch when their
    // mapping is on: momentarily, or for the pedal as a toggle with hysteresis.
    void ApplyMIDISpeedSwitch(int controller, double value);
    // Tells the host that the effect changed a parameter itself.
    void SendParameterChanged(int index);

    MIDIProcessorType& GetMIDIProcessor() { return MIDIProcessor; }

    const YStringList& GetModelNames() const { return ModelNames; }
    int GetModelCount() const { return ModelCount; }
    // Each model's picture (resource "Image" + model number); empty when it cannot be read.
    // Decoded at the first call, which only an editor makes (main thread).
    const YList<YBitmap>& GetModelPictures();
    // The pictures of the amplifier types from the module's global resources; empty without a
    // module or when unreadable. Decoded at the first call (main thread).
    const YList<YBitmap>& GetAmpPictures();
    // The model whose sets were loaded last (the blocks may still be about to take them); -1
    // before the first successful load.
    int GetLoadedModel() const { return LoadedModel.load(); }
    // The sets and rotors loaded last (main thread). The sets are shared with the other instances
    // of the process that play the same model at the same rate.
    const IRSet& GetSet(int index) const { return Banks[GetNewestBank()].GetSet(index); }
    const RotorState& GetHornState(int microphone) const { return Banks[GetNewestBank()].HornStates[microphone]; }
    const RotorState& GetBassState(int microphone) const { return Banks[GetNewestBank()].BassStates[microphone]; }
    // The interpolation and dynamics the rotors played the sets with in the last block (read it
    // between blocks).
    IRSet::Playing GetPlaying() const { return Banks[CurrentBank.load()].Playing; }
    // Whether a loaded bank waits for a block or a cross-fade runs.
    bool IsChangingSets() const { return PendingBank.load() >= 0 || OutgoingBank.load() >= 0; }
    const YKestraneSpeedControl& GetSpeedControl() const { return Speed; }
    const EconomyResampler& GetResampler() const { return Resampler; }
    double GetSampleRate() const { return SampleRate; }
    bool IsEqualizerActive() const { return EqualizerActive; }
    bool IsSustainToggleArmed() const { return SustainToggleArmed; }
    const YString& GetDataFilePath() const { return DataFilePath; }
    // Why the data file gave no models, or why the last load of a model's sets failed (naming
    // where the file was looked for); empty when it was read and the last load succeeded.
    YString GetDataFileError();

private:
    void Construct();
    void InitParameters();
    void ReadModelList();
    // The processing set-up, after a load under way; with deferLoad the sets are not read (a
    // provisional set-up).
    int SetUp(int channels, double sampleRate, bool deferLoad);
    // Reads the sets a provisional set-up left unread and installs them, under the set-up lock
    // and the effect's lock.
    void FinishDeferredLoad();
    // Takes DataFileLock for a set-up, waiting for a load that holds it; the caller gives it back.
    void WaitForDataFile();
    void NotifyLoadObserver(LoadPoint point)
    {
        if (Observer != nullptr)
            Observer(ObserverContext, point);
    }
    // Designs the three sections of the equalizer (main thread, under UpdateLock).
    void DesignEqualizer(YAudioFilters::Filter<double> (&sections)[3]);
    // Takes the equalizer that Update handed over, when there is one and UpdateLock is free
    // (audio thread, under the effect's lock).
    void TakeUpdate();
    // The sets of one model at one rate with the rotors that render them.
    struct Bank
    {
        YKestraneSharedSets::Handle Sets; // null: no sets
        RotorState HornStates[2];         // left and right microphone
        RotorState BassStates[2];
        IRSet::Playing Playing; // this instance's interpolation and dynamics (audio thread)
        int Model = -1;         // -1: no sets
        double Rate = 0;

        // A set without frames while the bank has none.
        const IRSet& GetSet(int index) const;
    };
    // What the rotors of both banks share in one call of RenderRotors.
    struct RotorSettings;
    // The values of the segment parameters over one piece of the rotors, in runs of frames: run
    // r from Starts[r] to Starts[r + 1]; the right microphones' rotors take the offset's moves
    // as jumps of their angle (audio thread).
    struct PieceRuns
    {
        int Count = 0;
        int Starts[PieceFrames + 1] = {};
        double Offsets[PieceFrames] = {};
        float BassGains[PieceFrames] = {};
        float HornGains[PieceFrames] = {};
        bool Balanced = false; // some run's balance is not 0
        YKestraneFrameGroupRotor::AngleJump Jumps[PieceFrames] = {};
        int JumpCount = 0;
    };
    // The runs of the frames from .. from + count at the rotors' rate, the block's frames
    // factor times as many (one run of the settings' values outside ProcessSegments).
    void MakePieceRuns(const RotorSettings& settings, int from, int count, int factor);
    // The segment whose frames hold frame; where the segments keep a parameter (-1 outside
    // ProcessSegments or when they do not move it); its value in a segment from that slot (else its
    // own).
    int FindSegment(int frame) const;
    int GetSegmentSlot(int index) const;
    double SlotValue(int segment, int slot, int index) const
    {
        return slot >= 0 ? Segments->GetValue(segment, slot) : Float(index);
    }

    int GetNewestBank() const
    {
        const int pending = PendingBank.load();
        return pending >= 0 ? pending : CurrentBank.load();
    }
    void PrepareRotors(Bank& bank);
    // Frees the sets and rotors of the banks the audio thread neither uses nor is about to take.
    void ReleaseIdleBanks();
    // The bank LoadIRs handed over becomes the one in use at once, without a fade; the others
    // are freed (set-up, under the effect's lock).
    void InstallPendingBank();
    // Takes the bank LoadIRs handed over, when there is one, no fade runs and BankLock is free
    // (audio thread, under the effect's lock); before the first block since the set-up at once,
    // later with a fade.
    void TakeBank();
    // One piece of the rotors of a bank: the bass band through the bass rotors into out, the
    // horn band through the horn rotors (via hornOut) added.
    void RenderBank(Bank& bank, const RotorSettings& settings, const PieceRuns& runs, const float* const* bassBand,
                    const float* const* hornBand, float* const* out, float* const* hornOut, int k);
    // Whether the sets in use are the model's at the rate.
    bool IsLoaded(int model, double rate) const;
    // The frames of a block from offset on.
    void RenderChunk(const YHostTimeInfo* timeInfo, const float* const* inputs, float* const* outputs, int frames,
                     int offset);
    void RenderRotors(const YHostTimeInfo* timeInfo, const float* const* in, float* const* out, int channels,
                      int frames, int offset, int factor);
    void Widen(float* const* outputs, int frames, int offset);
    void ApplySwitchMomentary(double value);
    void ApplySwitchToggle(double value);

    // The host may set a value while the effect reads it: whole reads.
    double Float(int index) const { return YLoadValue(Parameters[index].AsFloat.Value); }
    bool Switch(int index) const { return YLoadValue(Parameters[index].AsSwitch.Value); }
    int Enum(int index) const { return YLoadValue(Parameters[index].AsEnum.Value); }

    // Processing set-up (main thread, under the effect's lock).
    double SampleRate = 0;

    // The definitions; values are written by the core under the effect's lock.
    YPluginParameter Parameters[ParameterCount];

    // Impulse responses and rotors. The audio thread renders CurrentBank and, during a fade,
    // OutgoingBank (under the effect's lock); LoadIRs fills a bank that is neither and hands it
    // over as PendingBank under BankLock, which the audio thread only tries. Only the audio thread
    // changes CurrentBank and OutgoingBank after set-up; only a load or set-up sets PendingBank.
    Bank Banks[BankCount];
    std::atomic<int> CurrentBank{0};
    std::atomic<int> OutgoingBank{-1};
    std::atomic<int> PendingBank{-1};
    YLock BankLock;
    // Frames of the fade rendered (audio thread): negative while the new rotors warm up.
    int FadePosition = 0;
    // Whether a block ran since the set-up (audio thread; cleared by set-up): before the first
    // one there is nothing to fade from.
    bool Rendered = false;
    // The new rotors' share over the fade, per frame at the rotors' rate (set-up).
    YArray<float> FadeGains;

    // Opens the data file and its index for one reading, which closes it again (DataFileScope),
    // so that instances keep no file open between loads.
    class DataFileScope
    {
    public:
        explicit DataFileScope(YKestraneAudioEffectPlugin& effect);
        ~DataFileScope();
        DataFileScope(const DataFileScope&) = delete;
        DataFileScope& operator=(const DataFileScope&) = delete;

    private:
        YLargeResourceLibrary& File;
    };

    // The data file (read under DataFileLock: by one load at a time, which also fills and hands
    // over the banks; a set-up holds it while it resets and installs them). DataFile is open only
    // inside a DataFileScope.
    YLock DataFileLock;
    YString DataFilePath;
    YLargeResourceLibrary DataFile;
    // ObserveLoads's call-back.
    LoadObserver Observer = nullptr;
    void* ObserverContext = nullptr;
    bool DataFileValid = false; // the file and its index read; guarded by DataFileLock
    YString DataFileError;      // guarded by DataFileLock
    YStringList ModelNames;
    YList<YBitmap> ModelPictures; // main thread
    bool ModelPicturesRead = false;
    int ModelCount = 0;
    // The model and processing rate of the sets in use: written by a load under the locks, read
    // by the next load before it takes them (atomic).
    std::atomic<int> LoadedModel{-1};
    std::atomic<double> LoadedRate{0.0};
    // The rotors' processing rate of the last set-up (atomic for the same reason).
    std::atomic<double> WantedRate{0.0};
    // Set by a provisional set-up whose sets were not read; cleared by the next set-up or by the
    // reading a tail query makes.
    std::atomic<bool> LoadDeferred{false};

    // Filters and ramps (audio thread and set-up, under the effect's lock).
    EconomyResampler Resampler;
    EconomyResampler::Channel ResamplerStates[2];
    Crossover BandSplitter;
    Crossover::Channel CrossoverStates[2];
    YKestraneSpeedControl Speed;
    // Frames of the current speed piece already rendered (audio thread; reset by the set-up).
    std::int32_t PieceOffset = 0;
    // The block's segments while ProcessSegments renders it, and where they keep each segment
    // parameter (-1: not moved) (audio thread).
    static constexpr int32_t SegmentParameters[3] = {Width, Balance, Gain};
    const YParameterSegments* Segments = nullptr;
    int SegmentSlots[3] = {-1, -1, -1}; // of SegmentParameters
    PieceRuns Runs;

    // The MIDI switch's re-arm flag (audio thread under the effect's lock; cleared by set-up).
    bool SustainToggleArmed = false;
    // The "Eq" group's switch (written with the parameters) and its copy for processing, taken
    // by Update (both under the effect's lock).
    bool EqSwitch = false;
    bool EqualizerActive = false;
    YAudioFilters::Filter<double> EqSections[3]; // low shelf, peak, high shelf
    YAudioFilters::IIRState EqStates[3][2];      // per section: left, right
    // The equalizer Update designed for the audio thread: guarded by UpdateLock, which the audio
    // thread only tries; UpdateReady (atomic) says that one waits.
    YLock UpdateLock;
    bool PendingEqualizerActive = false;
    YAudioFilters::Filter<double> PendingEqSections[3];
    std::atomic<bool> UpdateReady{false};

    // The "Amp" group's switch (written with the parameters, under the effect's lock).
    bool AmpSwitch = false;
    YList<YBitmap> AmpPictures; // main thread
    bool AmpPicturesRead = false;
    RotaryAmp Amp;
    RotaryAmp::Channel AmpStates[2];

    // Scratch per channel (audio thread; sized in set-up).
    YArray<float> ScratchA[2];
    YArray<float> ScratchB[2];

    MIDIProcessorType MIDIProcessor;
    // Posted by Update; its handler loads on the main thread.
    YEvent<YOnNotifyParams, YHandlerNoAdditionals> ReloadEvent;
};

// The effect's interface function: creates the effect for a null handle, answers it for code 8
// and passes every other message to its dispatch. The plug-in library exports it with C linkage
// (hosts/product/YLibraryExports.cpp).
int64_t YKestraneAudioEffectPluginInterface(void* handle, int64_t code, YPluginMessage* message);
