// The step arpeggiator: a MIDI processor that collects the held notes and, driven by the host
// tempo, emits a generated note sequence described by step matrices. Settings and matrices are
// changed on the main thread under the plug-in's processing lock; the note input and Process run
// on the audio thread under the same lock. The owner (the plug-in core) keeps the object alive and
// hands it the processor that receives the generated notes.
#pragma once

#include "dsp/generators/YCurrentPreset.h"
#include "dsp/midi/YMIDIProcessorBase.h"
#include "dsp/midi/YMIDIState.h"
#include "modulation/arp/YArpEditorLink.h"
#include "plugin/interface/YPluginParameter.h"
#include "presets/YPresetManagerT.h"

#include <atomic>
#include <cstdint>
#include <memory>

class YControl;
class YLock;
class YMIDIProcessor;
struct YXMLStoreContext;

class YArp : public YMIDIProcessorBase
{
public:
    static constexpr int Columns = 32;
    static constexpr int NoteRows = 25;
    static constexpr int OctaveRows = 5;
    static constexpr int LevelRows = 4; // velocity, length and probability matrices
    static constexpr int RateCount = 10;
    // Note matrix rows with a generator of their own.
    enum NoteRow : int
    {
        RowLowestPlus12 = 0, // rows 0-12: the lowest held key + (12 - row) semitones
        RowLowest = 12,
        RowHeldNote2 = 13, // rows 13-16: the held key (row - 12) mod h
        RowRandom = 17,
        RowUp = 18,
        RowUpByTwo = 19,
        RowDown = 20,
        RowDownByTwo = 21,
        RowUpDown = 22,
        RowUpDownRepeated = 23,
        RowChord = 24,
    };
    // The matrices, row after row (row r, column c at r x 32 + c), cells 0 or 1.
    enum Matrix : int
    {
        MatrixNote,
        MatrixOctave,
        MatrixVelocity,
        MatrixLength,
        MatrixProbability,
        MatrixCount
    };

    YArp();
    ~YArp() override;

    // Stores or loads the settings; includeEnabled for the plug-in's settings, not for presets.
    void Store(YXMLStoreContext& context, bool includeEnabled);
    // Note input (through the note counting): a note-on records its velocity and count and asks
    // the pattern to start again; a note-off lowers the count.
    void ProcessNote(YMIDINoteEvent* event) override;

    // The state processing set-up brings back: positions, counts, velocities, counters, and the
    // MIDI processor part.
    void ResetProcessing();
    // One sub-block of n frames at the processing rate: the steps that fall inside it emit their
    // notes to the sink's children, the sink's note counting and the sink's MIDI output. time may
    // be null (no host transport). Nothing while Enabled is off. Allocates nothing.
    void Process(int frames, double sampleRate, const YHostTimeInfo* time, YMIDIProcessor& sink);

    // The randomisers of the editor's buttons and the random preset.
    void RandomizeNoteMatrix();
    void RandomizeOctaveMatrix();
    void RandomizeMatrix(Matrix matrix); // velocity, length or probability
    // All five matrices in turn; the probability matrix by a coin: randomised, or the first row
    // in every step. The settings stay.
    void RandomizeMatrices();
    // The random preset's last step: RandomizeMatrices under the processing lock.
    void PostProcessRandomPreset();
    // A random preset of the "Randomizer" folders, under the plug-in's processing lock.
    void LoadRandomPreset(YSynchronizer& processingLock);

    // ---- Editor (main thread) ----

    // Installs the editor layer's maker of the editor window (process-wide, at load).
    static void SetEditorMaker(YArpEditorMaker maker);
    // Opens the editor, made once and kept; toggle hides a shown one. False when no window shows
    // afterwards (no maker, hidden).
    bool OpenEditor(YAudioPlugin& plugin, bool toggle);
    // Deletes the editor window (the plug-in's editor was hidden, or settings load).
    void DetachEditor();
    YArpEditorLink* GetEditor() const { return Editor.get(); }
    // Whether the active columns of step s are within the step count in effect.
    int GetStepCountInEffect() const;
    // The step played last, for the editor's marker: (position + steps - 1) mod steps.
    int GetLastPlayedStep() const;

    // The preset manager's operations on this object.
    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    bool LoadPreset(YXmlItem& preset, YControl* sender);

    // The cells of one matrix and their count.
    uint8_t* GetMatrix(Matrix matrix);
    const uint8_t* GetMatrix(Matrix matrix) const { return const_cast<YArp*>(this)->GetMatrix(matrix); }
    static int GetMatrixSize(Matrix matrix);
    static int GetMatrixRows(Matrix matrix);
    // The first set row of a column, or 0 when none is set.
    int FirstSetRow(Matrix matrix, int column) const;
    // Steps per quarter note of a rate position: 2^(rate div 2), times 1.5 for odd positions.
    static double StepsPerQuarter(int rate);
    // The delay of the odd steps in steps (0 without shuffle).
    static double ShuffleDelay(double shuffle);

    // The settings (the seven automatable definitions).
    YPluginParameter Enabled, Steps, Rate, Octaves, NoteLength, Shuffle, SequenceLength;
    bool EnabledCopy = false; // the last Enabled the change handler saw
    bool Monophonic = false;
    bool IgnoreVelocity = true;
    YCurrentPreset CurrentPreset;
    YPresetManagerT<YArp> Presets;
    // The owner's processing lock, held while a preset loads (none: no lock).
    YSynchronizer* ProcessingLock = nullptr;

    uint8_t NoteMatrix[NoteRows * Columns];
    uint8_t OctaveMatrix[OctaveRows * Columns];
    uint8_t VelocityMatrix[LevelRows * Columns];
    uint8_t LengthMatrix[LevelRows * Columns];
    uint8_t ProbabilityMatrix[LevelRows * Columns];

    // Steps processed so far; the editor follows its step cursor by it (any thread reads).
    std::atomic<uint32_t> StepCount{0};

    // Running state (audio thread).
    double Position = -10.0; // beats at the end of the last block
    double NextStep = -10.0; // beats of the next step
    int32_t StepIndex = 0;
    int32_t Counters[6] = {0, 0, 0, 0, 0, 0}; // rows 18 to 23
    bool Realign = false;
    int32_t NoteCounts[Keys];
    double NoteVelocities[Keys];

    // Every cell of a matrix off, then its default row on in all 32 steps (the editor's Clear).
    void ClearMatrix(Matrix matrix);

private:
    static YArpEditorMaker EditorMaker;
    std::unique_ptr<YArpEditorLink> Editor;

    void SetDefaultMatrix(Matrix matrix);
    // The keys of one note row for the held keys; writes keys and their source keys, answers the
    // count (at most Keys).
    int RowKeys(int row, const int* held, int heldCount, int* keys, int* sources);
    void EmitNote(YMIDIProcessor& sink, int offset, double position, int key, bool on, double velocity);
};
