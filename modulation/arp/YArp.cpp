/*
 * Arpeggiates held notes. ProcessNote tracks note-on and note-off events, and Process, called once
 * per audio block, advances a pattern position measured in quarter notes. For each step that falls
 * inside the block, Process reads five step matrices: note rows choose keys from the held keys
 * through RowKeys, and the octave, velocity, length and probability matrices scale the result
 * before EmitNote sends the on and off events. Store both writes and reads the settings and
 * matrices through one XML context, clamping values on load. Preset loading and matrix
 * randomisation take ProcessingLock because the audio thread reads the same state.
 */
#include "modulation/arp/YArp.h"

#include "dsp/midi/YMIDIProcessor.h"
#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "foundation/math/YNumberLimits.h"
#include "foundation/threads/YLock.h"
#include "foundation/threads/YLockGuard.h"
#include "modulation/store/YModulationAttributes.h"
#include "presets/managers/YPresetNamePrompt.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The names pair a straight rate with its triplet. StepsPerQuarter maps index 4, "1/16", to 4
// steps per quarter.
const char* const RateNames[YArp::RateCount] = {"1/4",    "1/4 T", "1/8",    "1/8 T", "1/16",
                                                "1/16 T", "1/32",  "1/32 T", "1/64",  "1/64 T"};

// The upper half of the shared generator's next state (0 to 65535).
uint32_t NextDraw()
{
    // Each draw advances the shared generator, so the order of draws changes the pattern.
    return YRandomState::Next() >> 16;
}

// v rounded to the nearest integer, halves up.
double ArpNearest(double v)
{
    // Halves round up: 2.5 gives 3 and −2.5 gives −2.
    return std::floor(v + 0.5);
}

int ClampInt(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

// An integer definition with a default, clamped when loaded.
void StoreIntDefinition(YXMLStoreContext& context, const char* name, YPluginParameter& definition)
{
    // The current value is the starting point in both directions. Storing writes it unchanged; a
    // loaded value is clamped to Min..Max before it is stored back.
    int32_t value = YLoadValue(definition.AsInt.Value);
    YModulationAttributes::StoreInt(context, name, value, definition.AsInt.Default);
    if (!context.Storing)
        YStoreValue(definition.AsInt.Value, ClampInt(value, definition.AsInt.Min, definition.AsInt.Max));
}

void StoreFloatDefinition(YXMLStoreContext& context, const char* name, YPluginParameter& definition)
{
    double value = YLoadValue(definition.AsFloat.Value);
    YModulationAttributes::StoreDouble(context, name, value, definition.AsFloat.Default);
    if (!context.Storing)
        YStoreValue(definition.AsFloat.Value,
                    YClampNumber(value, definition.AsFloat.Min, definition.AsFloat.Max, definition.AsFloat.Default));
}
}

// Steps runs from 1 to Columns with a default of 8. Rate defaults to index 4, Octaves runs from 1
// to 5, Note length from 0 to 1 with a default of 1, and Shuffle from 0 to 2 with a default of 0.
// Every matrix then gets its default pattern, and the runtime state is reset.
YArp::YArp()
{
    Name = "Arpeggiator";
    Enabled.InitSwitch("Enabled", "Enabled", YString(), false);
    Steps.InitInt("Steps", "Steps", YString(), YString(), 1, Columns, 8);
    Rate.InitEnum("Rate", "Rate", YString(), RateNames, RateCount, 4, nullptr, nullptr);
    Octaves.InitInt("Octaves", "Octaves", YString(), YString(), 1, 5, 1);
    NoteLength.InitFloat("Note length", "NoteLength", YString(), YString(), ValueTextPercent, 0.0, 1.0, 1.0);
    Shuffle.InitFloat("Shuffle", "Shuffle", YString(), YString(), ValueTextPercent, 0.0, 2.0, 0.0);
    SequenceLength.InitInt("Sequence length", "SequenceLength", YString(), YString(), 1, Columns, Columns);
    for (int m = 0; m < MatrixCount; ++m)
        SetDefaultMatrix(Matrix(m));
    // This points the preset manager at the record that Store saves through
    // StoreCurrentPresetInfo.
    Presets.SetCurrentPresetRecord(&CurrentPreset);
    ResetProcessing();
}

YArp::~YArp()
{
    // The editor's controls refer to this object.
    Editor.reset();
}

// Shared by every instance; while it is null, OpenEditor cannot create an editor.
YArpEditorMaker YArp::EditorMaker = nullptr;

void YArp::SetEditorMaker(YArpEditorMaker maker)
{
    EditorMaker = maker;
}

// With toggle set, an editor that is showing is hidden and the call answers false. Otherwise the
// editor is created on first use and shown; the call answers false only when no maker is set.
bool YArp::OpenEditor(YAudioPlugin& plugin, bool toggle)
{
    if (Editor && Editor->IsEditorShown() && toggle)
    {
        Editor->HideEditor();
        return false;
    }
    if (!Editor)
    {
        if (EditorMaker == nullptr)
            return false;
        Editor.reset(EditorMaker(plugin, *this));
    }
    Editor->ShowEditor();
    return true;
}

void YArp::DetachEditor()
{
    Editor.reset();
}

int YArp::GetStepCountInEffect() const
{
    // The Steps value is clamped to 1..Columns, so an out-of-range stored value still gives a
    // usable count.
    return std::clamp(int(YLoadValue(Steps.AsInt.Value)), 1, Columns);
}

int YArp::GetLastPlayedStep() const
{
    const int steps = GetStepCountInEffect();
    const int position = YLoadValue(StepIndex);
    // StepIndex holds the next step to play, so the last one played is the step before it,
    // wrapping: with 8 steps and position 0 this answers 7. The clamp handles a negative position.
    return std::clamp((position + steps - 1) % steps, 0, steps - 1);
}

void YArp::ClearMatrix(Matrix matrix)
{
    SetDefaultMatrix(matrix);
}

// ---- Matrices ----

uint8_t* YArp::GetMatrix(Matrix matrix)
{
    switch (matrix)
    {
        case MatrixNote: return NoteMatrix;
        case MatrixOctave: return OctaveMatrix;
        case MatrixVelocity: return VelocityMatrix;
        case MatrixLength: return LengthMatrix;
        // Any other value, MatrixProbability included, selects the probability matrix.
        default: return ProbabilityMatrix;
    }
}

int YArp::GetMatrixRows(Matrix matrix)
{
    switch (matrix)
    {
        case MatrixNote: return NoteRows;
        case MatrixOctave: return OctaveRows;
        // The velocity, length and probability matrices share LevelRows rows.
        default: return LevelRows;
    }
}

int YArp::GetMatrixSize(Matrix matrix)
{
    return GetMatrixRows(matrix) * Columns;
}

void YArp::SetDefaultMatrix(Matrix matrix)
{
    uint8_t* cells = GetMatrix(matrix);
    std::memset(cells, 0, size_t(GetMatrixSize(matrix)));
    // Each column gets one set row. Note rows use RowUp, the octave matrix uses row 2, which
    // Process turns into no shift, and the level matrices use row 0, which means full velocity,
    // full length and certain playback.
    const int row = matrix == MatrixNote ? RowUp : matrix == MatrixOctave ? 2 : 0;
    for (int c = 0; c < Columns; ++c)
        cells[row * Columns + c] = 1;
}

int YArp::FirstSetRow(Matrix matrix, int column) const
{
    const uint8_t* cells = GetMatrix(matrix);
    for (int r = 0; r < GetMatrixRows(matrix); ++r)
        if (cells[r * Columns + column] != 0)
            return r;
    // Rows are searched from the top. An empty column answers 0, so a cleared level column plays
    // at full level.
    return 0;
}

void YArp::RandomizeNoteMatrix()
{
    std::memset(NoteMatrix, 0, sizeof(NoteMatrix));
    // Monophonic mode sets one note row per column; otherwise there are 1 to 4 draws per column,
    // and repeated rows mean fewer distinct notes.
    const int perStep = Monophonic ? 1 : int(NextDraw() % 4) + 1;
    const bool wide = (NextDraw() & 1) != 0;
    const int first = wide ? RowLowest : RowUp;
    // A wide draw includes the rows from RowLowest upward; otherwise only rows from RowUp to
    // RowUpDownRepeated can be chosen.
    const int size = RowUpDownRepeated - first + 1;
    for (int c = 0; c < Columns; ++c)
        for (int k = 0; k < perStep; ++k)
            NoteMatrix[(first + int(NextDraw() % uint32_t(size))) * Columns + c] = 1;
}

void YArp::RandomizeOctaveMatrix()
{
    std::memset(OctaveMatrix, 0, sizeof(OctaveMatrix));
    for (int c = 0; c < Columns; ++c)
    {
        const double u = double(NextDraw() % 9);
        // u is 0 to 8, and the cubic maps it to an octave row. u = 0 gives 4.09, so row 4, a shift
        // of −24 semitones; u = 4 gives 1.99, so row 2, no shift; u = 8 gives −0.12, so row 0,
        // +24.
        const double row = -0.0291311221215 * u * u * u + 0.349580668818 * u * u - 1.45887476974 * u + 4.09486225942;
        OctaveMatrix[ClampInt(int(ArpNearest(row)), 0, OctaveRows - 1) * Columns + c] = 1;
    }
}

void YArp::RandomizeMatrix(Matrix matrix)
{
    // The note and octave matrices have their own randomisers, so this leaves them unchanged.
    if (matrix == MatrixNote || matrix == MatrixOctave)
        return;
    uint8_t* cells = GetMatrix(matrix);
    std::memset(cells, 0, size_t(GetMatrixSize(matrix)));
    for (int c = 0; c < Columns; ++c)
    {
        int row = 0;
        // About two draws in three keep row 0; the rest pick a row from 0 to 3 using two bits.
        if (NextDraw() % 3 == 0)
            row = int(NextDraw() & 3);
        cells[row * Columns + c] = 1;
    }
}

// ---- Settings ----

void YArp::Store(YXMLStoreContext& context, bool includeEnabled)
{
    // Store works both ways: with context.Storing it writes the current values, and otherwise it
    // reads values and applies them through the same locals. Presets pass false so Enabled is left
    // out; loading Enabled also sets EnabledCopy.
    if (includeEnabled)
    {
        bool enabled = YLoadValue(Enabled.AsSwitch.Value);
        YModulationAttributes::StoreSwitch(context, "Enabled", enabled, false);
        if (!context.Storing)
        {
            YStoreValue(Enabled.AsSwitch.Value, enabled);
            EnabledCopy = enabled;
        }
    }
    StoreIntDefinition(context, "Steps", Steps);
    {
        int32_t rate = YLoadValue(Rate.AsEnum.Value);
        YModulationAttributes::StoreInt(context, "Rate", rate, Rate.AsEnum.Default);
        if (!context.Storing)
            YStoreValue(Rate.AsEnum.Value, ClampInt(rate, 0, RateCount - 1));
    }
    StoreIntDefinition(context, "Octaves", Octaves);
    StoreFloatDefinition(context, "NoteLength", NoteLength);
    StoreFloatDefinition(context, "Shuffle", Shuffle);
    StoreIntDefinition(context, "SequenceLength", SequenceLength);
    // These two are exchanged in place, with defaults of false and true.
    YModulationAttributes::StoreSwitch(context, "Monophonic", Monophonic, false);
    YModulationAttributes::StoreSwitch(context, "IgnoreVelocity", IgnoreVelocity, true);

    static const char* const MatrixNames[MatrixCount] = {"Matrix", "OctaveMatrix", "VelocityMatrix", "LengthMatrix",
                                                         "ProbabilityMatrix"};
    for (int m = 0; m < MatrixCount; ++m)
    {
        const Matrix matrix = Matrix(m);
        const int size = GetMatrixSize(matrix);
        YXmlItem* child = context.Element->GetOrAddSubItem(MatrixNames[m]);
        YXMLStoreContext inner{context.Storing, child};
        // The whole matrix is exchanged as binary with zero fill; on load, read gives the number
        // of bytes found.
        const int read = inner.ExchangeBinary(GetMatrix(matrix), size, true, YXmlItem::BinaryZeroFill);
        if (context.Storing)
            continue;
        // The note matrix keeps whatever was read; the others need all of their cells.
        if ((matrix == MatrixNote && read <= 0) || (matrix != MatrixNote && read < size))
            SetDefaultMatrix(matrix);
    }
    // Saves or restores the current preset's record along with the settings.
    YModulationAttributes::StoreCurrentPresetInfo(CurrentPreset, context);
}

bool YArp::SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet)
{
    // quiet skips the name prompt; a declined prompt answers false and writes nothing.
    if (!quiet && !YPresetNamePrompt::Ask(preset, presetCount, parent))
        return false;
    YXMLStoreContext context{true, &preset};
    Store(context, false);
    return true;
}

bool YArp::LoadPreset(YXmlItem& preset, YControl*)
{
    // The lock covers the backup, the load and any restore, so the audio thread never sees a
    // half-loaded set. Only a YException triggers the restore.
    YLockGuard guard(ProcessingLock);
    // The settings as they were, put back when the preset does not read.
    YXmlItem backup("Arp");
    YXMLStoreContext saving{true, &backup};
    Store(saving, false);
    try
    {
        YXMLStoreContext loading{false, &preset};
        Store(loading, false);
        return true;
    }
    catch (const YException&)
    {
        YXMLStoreContext restoring{false, &backup};
        Store(restoring, false);
        return false;
    }
}

void YArp::RandomizeMatrices()
{
    RandomizeNoteMatrix();
    RandomizeOctaveMatrix();
    RandomizeMatrix(MatrixVelocity);
    RandomizeMatrix(MatrixLength);
    // Half of the time the probability matrix is randomised; otherwise every column gets row 0,
    // meaning always play.
    if (YRandomState::DrawCoin())
        RandomizeMatrix(MatrixProbability);
    else
    {
        std::memset(ProbabilityMatrix, 0, sizeof(ProbabilityMatrix));
        std::fill(ProbabilityMatrix, ProbabilityMatrix + Columns, uint8_t(1));
    }
}

void YArp::PostProcessRandomPreset()
{
    // The audio thread reads the matrices while it processes.
    YLockGuard guard(ProcessingLock);
    // Randomising happens under the same lock that LoadPreset takes.
    RandomizeMatrices();
}

void YArp::LoadRandomPreset(YSynchronizer& processingLock)
{
    // Takes the lock passed in by the caller, not ProcessingLock.
    YLockGuard guard(processingLock);
    Presets.LoadRandomPresetWithRandomizer();
}

// ---- Note input ----

void YArp::ProcessNote(YMIDINoteEvent* event)
{
    // Negative keys are dropped because the key indexes the per-key arrays.
    if (event == nullptr || event->Key < 0)
        return;
    const int key = event->Key;
    if (event->Kind == YMIDINoteEvent::NoteOn)
    {
        NoteVelocities[key] = event->Value;
        ++NoteCounts[key];
        // A new note-on makes the next Process start the pattern again from step 0 on the rate
        // grid.
        Realign = true;
    }
    else if (event->Kind == YMIDINoteEvent::NoteOff)
        --NoteCounts[key];
}

void YArp::ResetProcessing()
{
    // −10 lies far from any real position, so the first block with a valid transport position
    // counts as a jump and snaps to the grid.
    Position = -10.0;
    NextStep = -10.0;
    YStoreValue(StepIndex, int32_t(0));
    std::fill(std::begin(Counters), std::end(Counters), 0);
    Realign = false;
    std::fill(std::begin(NoteCounts), std::end(NoteCounts), 0);
    std::fill(std::begin(NoteVelocities), std::end(NoteVelocities), 1.0);
    YMIDIProcessorBase::Reset();
}

// ---- Step processing ----

double YArp::StepsPerQuarter(int rate)
{
    rate = ClampInt(rate, 0, RateCount - 1);
    // rate / 2 selects a power of two, and odd indices add the triplet factor 1.5: rate 5, "1/16
    // T", gives 4 × 1.5 = 6 steps per quarter.
    const double steps = double(1 << (rate / 2));
    return rate % 2 ? steps * 1.5 : steps;
}

double YArp::ShuffleDelay(double shuffle)
{
    if (std::fabs(shuffle) < 1e-20)
        return 0.0;
    // The delay is in steps. Shuffle 0..1 maps to 0..1/3 and 1..2 maps to 1/3..1/2, so shuffle 2
    // gives 0.5, and Process then alternates gaps of 1.5 and 0.5 steps.
    return shuffle <= 1.0 ? shuffle / 3.0 : (shuffle - 1.0) / 6.0 + 1.0 / 3.0;
}

// Writes the keys for one note row, each with the held key it came from, and answers how many
// there are. held is ascending with h ≥ 1. Counters keep each moving row's place between steps.
int YArp::RowKeys(int row, const int* held, int h, int* keys, int* sources)
{
    const int octaves = std::max(1, int(YLoadValue(Octaves.AsInt.Value)));
    // For example, 3 held keys over 2 octaves give 6 entries.
    const int total = h * octaves; // T: the octave-expanded note list
    const int sequence = std::max(1, int(YLoadValue(SequenceLength.AsInt.Value)));
    auto expanded = [&](int i, int* key, int* source)
    {
        *source = held[i % h];
        *key = *source + 12 * (i / h);
    };
    // Advances a counter, restarting at its limit.
    auto step = [&](int32_t& counter, int by, int limit)
    {
        limit = std::max(limit, 1);
        counter += by;
        if (counter >= limit)
        {
            // A step of 1 wraps to 0. A step of 2 wraps to 1 from an even overflow and to 0 from
            // an odd one, so alternate passes cover the other half: with a limit of 6 it runs 0,
            // 2, 4, 1, 3, 5, 0.
            if (by == 1)
                counter = 0;
            else
                counter = counter % 2 ? 0 : std::min(total - 1, 1);
        }
    };

    if (row <= RowLowest)
    {
        // The lowest held key is transposed by 12 − row semitones.
        sources[0] = held[0];
        keys[0] = held[0] + (12 - row);
        return 1;
    }
    if (row < RowRandom)
    {
        // These rows pick one held key by position, wrapping: row 13 with h = 3 gives held[1].
        sources[0] = held[(row - 12) % h];
        keys[0] = sources[0];
        return 1;
    }
    switch (row)
    {
        case RowRandom:
        {
            const int r = int(NextDraw() % uint32_t(total));
            expanded(r, &keys[0], &sources[0]);
            return 1;
        }
        case RowUp:
        case RowUpByTwo:
        {
            int32_t& c = Counters[row - RowUp];
            // The clamp matters because the held set may have shrunk since this row last played.
            c = ClampInt(c, 0, total - 1);
            expanded(c, &keys[0], &sources[0]);
            // The limit is the smaller of the list size and SequenceLength: a sequence length of 4
            // over 6 entries replays the first 4.
            step(c, row == RowUp ? 1 : 2, std::min(total, sequence));
            return 1;
        }
        case RowDown:
        case RowDownByTwo:
        {
            int32_t& c = Counters[row - RowUp];
            c = ClampInt(c, 0, total - 1);
            // This mirrors Up, so c = 0 gives the highest held key in the top octave: with 3 keys
            // and 2 octaves that is held[2] + 12.
            sources[0] = held[h - 1 - c % h];
            keys[0] = sources[0] + 12 * (octaves - 1 - c / h);
            step(c, row == RowDown ? 1 : 2, std::min(total, sequence));
            return 1;
        }
        case RowUpDown:
        case RowUpDownRepeated:
        {
            int32_t& c = Counters[row - RowUp];
            const bool repeated = row == RowUpDownRepeated;
            // With 4 entries, up-down runs 0, 1, 2, 3, 2, 1 (a cycle of 6); the repeated form runs
            // 0, 1, 2, 3, 3, 2, 1, 0 (a cycle of 8).
            const int cycle = repeated ? 2 * total : 2 * total - 2;
            c = ClampInt(c, 0, std::max(cycle - 1, 0));
            int i = c < total ? c : (repeated ? total - 1 : total - 2) - (c - total);
            i = ClampInt(i, 0, total - 1);
            expanded(i, &keys[0], &sources[0]);
            step(c, 1, std::min(cycle, sequence));
            return 1;
        }
        default: // the chord
            // The chord row plays every held key at once, unshifted.
            for (int i = 0; i < h; ++i)
                keys[i] = sources[i] = held[i];
            return h;
    }
}

void YArp::EmitNote(YMIDIProcessor& sink, int offset, double position, int key, bool on, double velocity)
{
    YMIDINoteEvent event;
    event.SampleOffset = offset;
    event.Position = position;
    event.Channel = 0;
    // Process has already checked that key lies in 0..Keys − 1 before narrowing it.
    event.Key = int8_t(key);
    event.Kind = on ? YMIDINoteEvent::NoteOn : YMIDINoteEvent::NoteOff;
    event.Value = velocity;
    // The event reaches the child processors, then the sink's own core, and is then sent out at
    // its sample offset.
    sink.ProcessChildrenNotePerform(&event);
    sink.ProcessNotePerformCore(&event, true);
    sink.SendNote(offset, 0, key, on, velocity);
}

void YArp::Process(int frames, double sampleRate, const YHostTimeInfo* time, YMIDIProcessor& sink)
{
    // A NaN sample rate also fails the > test and returns here.
    if (!YLoadValue(Enabled.AsSwitch.Value) || frames <= 0 || !(sampleRate > 0.0))
        return;
    const double perQuarter = StepsPerQuarter(YLoadValue(Rate.AsEnum.Value));
    // With no valid tempo, 120 BPM is assumed: at 48000 Hz one beat is 24000 samples.
    const double tempo = time && time->TempoValid && time->Tempo > 0.0 ? time->Tempo : 120.0;
    const double beat = sampleRate * 60.0 / tempo; // samples per beat
    const double z = ShuffleDelay(YLoadValue(Shuffle.AsFloat.Value));
    const int steps = std::max(1, int(YLoadValue(Steps.AsInt.Value)));

    // The block start; a start or a jump of the transport moves the pattern with it.
    double start = Position;
    if (time && time->PositionValid)
    {
        start = time->PositionPPQ;
        if (std::fabs(start - Position) >= 1.0)
        {
            Position = start;
            // After a jump of at least a quarter, the next step snaps up to the grid: with 4 steps
            // per quarter and a start of 2.1, ceil(8.4) = 9 gives 2.25.
            NextStep = std::ceil(perQuarter * start) / perQuarter;
        }
    }
    // Advancing by the block length lets the next block continue when the host gives no position.
    Position += frames / beat;

    // The held keys of the first channel, ascending.
    int held[Keys];
    int h = 0;
    // The held keys come from channel 0 only, in ascending order.
    for (int key = 0; key < Keys; ++key)
        if (GetHeldCount(0, key) > 0)
            held[h++] = key;

    bool processed = false;
    // At most 100 steps are handled per block.
    for (int n = 0; n < 100; ++n)
    {
        // With shuffle, realigning waits for an even step so that shuffled pairs stay whole. k is
        // the first grid step at or after start, unless that is more than 0.9 step away, in which
        // case the one just passed is used: start 2.02 at 4 per quarter gives 8 and NextStep 2.0,
        // at offset 0.
        if (Realign && (z == 0.0 || StepIndex % 2 == 0))
        {
            double k = std::ceil(perQuarter * start);
            if (k - perQuarter * start > 0.9)
                k -= 1.0;
            if (z != 0.0)
                k = 2.0 * std::floor(k / 2.0);
            NextStep = k / perQuarter;
            YStoreValue(StepIndex, int32_t(0));
            std::fill(std::begin(Counters), std::end(Counters), 0);
            Realign = false;
        }
        // A step on a sample boundary is not moved a sample early by rounding.
        const int offset = std::max(int((NextStep - start) * beat + 1e-6), 0);
        // A step at or past the block end waits for a later block, keeping NextStep.
        if (offset >= frames)
            break;
        // An even step schedules the odd step that follows it z late; an odd step removes z and
        // lands back on the grid. With 4 per quarter and z = 0.25, 2.0 leads to 2.3125 and then to
        // 2.5.
        const double following = StepIndex % 2 ? (ArpNearest(perQuarter * NextStep - z) + 1.0) / perQuarter
                                               : (ArpNearest(perQuarter * NextStep) + 1.0 + z) / perQuarter;

        if (h > 0)
        {
            const int column = StepIndex % Columns;
            // Octave row 2 gives no shift; each row away from it moves the notes by 12 semitones.
            const int shift = (2 - FirstSetRow(MatrixOctave, column)) * 12;
            // Level row r scales by 1 − 0.25 r: row 1 gives 0.75.
            const double velocityFactor = 1.0 - 0.25 * FirstSetRow(MatrixVelocity, column);
            const double lengthFactor = 1.0 - 0.25 * FirstSetRow(MatrixLength, column);
            // A note plays when a draw mod 5 is at most 4 − row: row 0 always plays, row 2 plays 3
            // times in 5 and row 4 once in 5.
            const uint32_t level = uint32_t(4 - FirstSetRow(MatrixProbability, column));
            const double end = NextStep + (following - NextStep) * lengthFactor * YLoadValue(NoteLength.AsFloat.Value);
            // The length is in samples, two short of the gap and at least 1: a gap of 0.25 at
            // 24000 samples per beat gives 5998.
            const int length = std::max(int((end - NextStep) * beat) - 2, 1);
            for (int row = 0; row < NoteRows; ++row)
            {
                if (NoteMatrix[row * Columns + column] == 0)
                    continue;
                int keys[Keys], sources[Keys];
                const int count = RowKeys(row, held, h, keys, sources);
                for (int i = 0; i < count; ++i)
                {
                    const int key = keys[i] + shift;
                    // Keys pushed out of range by the octave shift are skipped.
                    if (key < 0 || key >= Keys)
                        continue;
                    if (NextDraw() % 5 > level)
                        continue;
                    const double velocity =
                        IgnoreVelocity ? velocityFactor : NoteVelocities[sources[i]] * velocityFactor;
                    EmitNote(sink, offset, NextStep, key, true, velocity);
                    // The note-off offset can lie past the end of this block; it is passed on
                    // unchanged.
                    EmitNote(sink, offset + length, end, key, false, velocity);
                }
            }
        }
        // The step advances even when no keys are held, so the pattern keeps time.
        NextStep = following;
        // The editor reads the position from the main thread.
        YStoreValue(StepIndex, int32_t((StepIndex + 1) % steps));
        processed = true;
    }
    // StepCount counts blocks that played at least one step, not the steps themselves.
    if (processed)
        StepCount.fetch_add(1, std::memory_order_relaxed);
}
