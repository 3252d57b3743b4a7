/*
 * Behaviour of the test plug-in on the plug-in base. The constructor names one bus channel per
 * slot, registers the level adapter and, if asked, the spare adapter, builds the parameter table
 * and runs the set-up. InitProcessing resizes the delay rings under the set-up guard and then
 * calls the base. Process writes each sample into a ring of Latency + 1 entries and outputs the
 * oldest one times gain and level. Without input buses it uses a 440 Hz tone while a note is held,
 * and it records each piece up to MaxRecords. The note and gain hooks only count.
 */
#include "YTestAudioPlugin.h"

#include "foundation/core/YException.h"
#include "plugin/base/road/YAudioBlockView.h"

#include <cmath>

YTestAudioPlugin::YTestAudioPlugin(const Layout& layout)
{
    YStringList inputs, outputs;
    // One name per channel of each bus; e.g. one input bus of two channels gives two "In" names.
    for (int b = 0; b < layout.InputBuses; ++b)
        for (int c = 0; c < layout.Channels; ++c)
            inputs.Append(YString("In"));
    for (int b = 0; b < layout.OutputBuses; ++b)
        for (int c = 0; c < layout.Channels; ++c)
            outputs.Append(YString("Out"));
    SetBuses(inputs, outputs, layout.Channels, 0);
    Level = new YTestLevelAdapter(layout.ContinuousLevel);
    Level->Plugin = this;
    AddAutomationAdapter(Level);
    if (layout.SpareParameters > 0)
    {
        Spares = new YTestSpareAdapter(layout.SpareParameters);
        Spares->Plugin = this;
        Spares->OrderKey = 1;
        AddAutomationAdapter(Spares);
    }
    BuildParameterTable();
    // Set before InitProcessing, which sizes the rings from it.
    Latency = layout.Latency;
    SetGainMeasurementStepMs(1);
    InitProcessing();
}

void YTestAudioPlugin::Configure(int latency, int channelMode)
{
    Latency = latency;
    // The channel mode changes under the three locks, and then the set-up runs again with the new
    // latency.
    ChangeSettings([&] { SetRequestedChannelMode(channelMode); });
    InitProcessing();
}

void YTestAudioPlugin::InitProcessing()
{
    // As a plug-in core does: its own set-up under the three locks, the base's inside it.
    SetupGuard setup(*this);
    InitProcessingCount++;
    for (std::vector<float>& line : Delays)
        line.assign(size_t(Latency) + 1, 0.0f);
    DelayPosition = 0;
    YAudioPlugin::InitProcessing();
}

void YTestAudioPlugin::PrepareSubBlockLimits(const YAudioBlockView&, bool)
{
    BlockCount++;
    // Every block sets its sub-block limits from the public fields, then runs the optional InBlock
    // callback.
    SetSubBlockLimits(PieceLimit, InterpolationLimit);
    if (InBlock)
        InBlock();
}

void YTestAudioPlugin::PrepareForProcessingOnce(const YAudioBlockView&)
{
    SubBlockCalls++;
    if (FailProcessing)
        throw YException(YString("The test effect failed."));
}

void YTestAudioPlugin::Process(const YAudioBlockView& block)
{
    const int frames = block.GetFrameCount();
    const bool inputs = block.GetInputBusCount() > 0;
    // Past MaxRecords pieces are still processed but no longer recorded, so recording never grows
    // an array.
    if (PieceCount < MaxRecords)
    {
        PieceLengths[PieceCount] = frames;
        PiecePositions[PieceCount] = TimeInfo.PositionPPQ;
        PieceLevels[PieceCount] = Level->Value;
        PieceCount++;
    }
    const int size = Latency + 1;
    const float level = float(Level->Value);
    // Phase step per sample for 440 Hz; at 44100 Hz it is about 0.0627 radians.
    const double toneStep = 2.0 * 3.141592653589793 * 440.0 / SampleRate;
    for (int j = 0; j < frames; ++j)
    {
        const int write = (DelayPosition + j) % size;
        // E.g. Latency 2 gives size 3, and writing slot 0 reads slot 1, which was written two
        // samples ago.
        const int read = (write + 1) % size; // the oldest sample: Latency behind
        const float tone = NotesHeld > 0 ? float(0.5 * std::sin(TonePhase)) : 0.0f;
        // The phase advances on every frame, with or without a note, so the tone has no phase
        // jump.
        TonePhase += toneStep;
        for (int c = 0; c < GetProcessingChannels().EffectOutputChannels; ++c)
        {
            std::vector<float>& line = Delays[c];
            line[size_t(write)] = inputs ? block.GetInput(0, c)[size_t(j)] : tone;
            // A Latency of 0 reads the sample just written, giving no delay.
            block.GetOutput(0, c)[size_t(j)] = Gains[c] * level * line[size_t(Latency == 0 ? write : read)];
        }
    }
    // The ring position moves on by the block's frames modulo the ring size, so the next block
    // continues the delay.
    DelayPosition = (DelayPosition + frames) % size;
}

void YTestAudioPlugin::ProcessNote(YMIDINoteEvent* event)
{
    // Only the first 16 changes keep a key and sub-block count, while NoteChanges counts all of
    // them.
    if (NoteChanges < 16)
    {
        NoteKeys[NoteChanges] = event->Key;
        NoteBlocks[NoteChanges] = SubBlockCalls;
    }
    NoteChanges++;
    if (event->Kind == YMIDINoteEvent::NoteOn)
        NotesHeld++;
    else if (event->Kind == YMIDINoteEvent::NoteOff && NotesHeld > 0)
        NotesHeld--;
}

int YTestAudioPlugin::CorrectOutputGain(double* factor)
{
    GainCorrections++;
    // Keeps the factor and returns 0 without changing it.
    LastGainFactor = *factor;
    return 0;
}

void YTestAudioPlugin::ClearRecords()
{
    // Resets only the piece and block records; note, set-up and gain counters stay.
    PieceCount = 0;
    BlockCount = 0;
    SubBlockCalls = 0;
}
