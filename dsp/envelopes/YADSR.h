// The framework's note envelope: delay, attack, hold, decay, sustain and release with curved
// stages, an optionally drawn attack and release ("custom shape"), corner smoothing and a
// tremolo whose waveform is an owned signal generator. The settings become one envelope over
// time in samples and its computer; every sounding note keeps its own NoteState.
//
// Settings, rate and tempo change on the main thread and end with Compute, which holds the lock
// the owner assigned; the owner's audio processing holds the same lock while it starts, releases
// and advances note states. Advancing allocates nothing; a note started after the curve was
// rebuilt copies the new curve once.
#pragma once

#include "dsp/envelopes/YEnvelope.h"
#include "dsp/envelopes/YEnvelopeComputer.h"
#include "dsp/generators/YPresetBinding.h"

#include <cmath>
#include <cstdint>
#include <memory>

class YControl;
class YSignalGenerator;
class YXmlItem;
class YSynchronizer;
struct YXMLStoreContext;

class YADSR
{
public:
    // Indexes of the value array (those of the automation adapter); the others are reserved.
    enum Index : int
    {
        IndexDelay = 0,   // seconds before the attack
        IndexAttack = 1,  // seconds
        IndexHold = 2,    // seconds
        IndexDecay = 3,   // seconds
        IndexRelease = 4, // seconds
        IndexTremoloFadeIn = 5,
        IndexSustain = 7,      // level 0 .. 1
        IndexSmoothing = 8,    // corner smoothing 0 .. 1
        IndexHoldLevel = 9,    // level at the end of the hold
        IndexTremolo = 10,     // depth 0 .. 1
        IndexAttackShape = 13, // curvatures -1 .. 1
        IndexDecayShape = 14,
        IndexReleaseShape = 15,
        IndexTremoloRate = 18, // log10 of Hz, -2 .. 2
        ValueCount = 21,
    };

    static constexpr int TempoSyncCount = 25;
    static const char* const TempoSyncNames[TempoSyncCount];

    // One sounding note: the stage ends and the curve at its start, and where it is.
    struct NoteState
    {
        double DelayEnd = 0, AttackEnd = 0, HoldEnd = 0, DecayEnd = 0, SustainEnd = 0, ReleaseEnd = 0;
        double FadeInStep = 1, FadeOutStep = 1;
        YEnvelopeComputer Computer;
        uint32_t ComputerVersion = 0; // the ADSR curve the computer holds; 0 = none
        uint8_t Released = 0;
        uint8_t ReleaseRequested = 0;
        uint8_t Finished = 1;
        double Position = -1e50; // samples; negative while the note waits for its start
        double ReleaseCountdown = 1e50;
        double ReleaseScale = 1;
        double TremoloPhase = 0; // cycles
        double TremoloFade = 0;  // 0 .. 1
        double LastValue = 0;
    };

    YADSR();
    virtual ~YADSR();
    YADSR(const YADSR&) = delete;
    YADSR& operator=(const YADSR&) = delete;

    // Rebuilds the stage ends, the curve and its computer from the settings.
    void Compute();
    // The tremolo's increment, depth and fade-in step for a tempo (beats per minute).
    void UpdateTremolo(double tempo);
    void SetRate(double samplesPerSecond) { Rate = samplesPerSecond; }
    // The owner's lock, which also guards the tremolo shape's table.
    void SetLock(YSynchronizer* lock);
    YSynchronizer* GetLock() const { return Lock; }

    // Starts or retriggers a note offset samples into the block; returns the first tremolo fade.
    double StartNote(NoteState& note, int offset);
    // Schedules the release of a note.
    void Release(NoteState& note, bool honourImmediate, int offset);
    // Advances a note by n frames and returns its value (the per-block evaluation).
    double Advance(NoteState& note, int n);
    // count values of a note, as count calls of Advance(note, 1) give them; returns the last.
    double Render(NoteState& note, float* out, int count);

    // Stores or loads the settings; loading ends with Compute.
    virtual void Store(YXMLStoreContext& context);
    // After a random preset: with probability 2/3 the tremolo is switched off.
    virtual void PostProcessRandomPreset();
    // The operations a preset manager calls: write into / apply a preset element.
    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    bool LoadPreset(YXmlItem& preset, YControl* sender);

    double GetRate() const { return Rate; }
    double GetTempo() const { return Tempo; }
    const YEnvelope& GetEnvelope() const { return Working; }
    const YEnvelopeComputer& GetComputer() const { return Computer; }
    bool IsTremoloActive() const { return TremoloActive != 0; }
    double GetTremoloIncrement() const { return TremoloIncrement; }
    YSignalGenerator& GetTremoloShape() { return *TremoloShape; }

    double Values[ValueCount] = {};
    int32_t TempoSync = 0; // 0 "Off", 1 .. 24 the note values of TempoSyncNames
    uint8_t CustomShape = 0;
    uint8_t ImmediateRelease = 1;
    uint8_t TremoloInDecayStage = 0;
    uint8_t TremoloInReleaseStage = 0;
    uint8_t TremoloRandomPhase = 0;
    YEnvelope EnvelopeAttack;  // x 0..1: the drawn attack
    YEnvelope EnvelopeRelease; // x 0..1: the drawn release
    YPresetBinding Presets;

    // Computed stage ends (samples) and tremolo fades (per sample).
    double DelayEnd = 0, AttackEnd = 0, HoldEnd = 0, DecayEnd = 0, SustainEnd = 0, ReleaseEnd = 0;
    double FadeInStep = 1, FadeOutStep = 1;

private:
    void BuildStandard();
    void BuildCustom();
    double TremoloValue(double phase) const;
    // The tremolo's amount at the note's phase for one frame; advances phase and fade.
    double TremoloStep(NoteState& note, double fadeStep) const;
    double LevelAt(NoteState& note);
    // Renders the frames that need no per-frame decision; returns how many (0: none).
    int RenderRun(NoteState& note, float* out, int count);

    YEnvelope Working; // the curve over samples
    YEnvelopeComputer Computer;
    uint32_t ComputerVersion = 1; // raised by every Compute
    double Rate = 30000;
    double Tempo = 120;
    uint8_t TremoloActive = 0;
    double TremoloIncrement = 0;
    double TremoloDepth = 0;
    YSynchronizer* Lock = nullptr; // the owner's; none until set
    std::unique_ptr<YSignalGenerator> TremoloShape;
};
