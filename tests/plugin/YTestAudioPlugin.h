// A small effect on the plug-in base for the tests: a gain per channel slot times one "Level"
// parameter (and, when asked, spare parameters that only hold their values), a latency that it really delays by, a tone while a note is held when it has no
// inputs, and records of what the block road called. Records live in fixed arrays, so recording
// never allocates.
#pragma once

#include "plugin/base/YAudioPlugin.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"

#include <functional>
#include <vector>

// The effect's one parameter; continuous when asked.
class YTestLevelAdapter : public YAudioPlugin::AutomationAdapter
{
public:
    explicit YTestLevelAdapter(bool continuous) : Continuous(continuous) {}

    void SetParameter(int, bool, double value) override { Value = value; }
    double GetParameter(int) override { return Value; }
    bool IsParameterContinuous(int) override { return Continuous; }
    void SetParameterInterpolating(int, bool on) override
    {
        Interpolating = on;
        InterpolatingChanges++;
    }
    YString GetParameterName(int) override { return YString("Level"); }

    double Value = 1.0;
    bool Continuous;
    bool Interpolating = false;
    int InterpolatingChanges = 0;
};

// Parameters that do nothing but hold their values, after the level.
class YTestSpareAdapter : public YAudioPlugin::AutomationAdapter
{
public:
    explicit YTestSpareAdapter(int count) : Values(size_t(count), 0.0) { Count = count; }

    void SetParameter(int sub, bool, double value) override { Values[size_t(sub)] = value; }
    double GetParameter(int sub) override { return Values[size_t(sub)]; }
    YString GetParameterName(int sub) override { return YString("Spare ") + YString::FromInteger(sub + 1); }

    std::vector<double> Values;
};

class YTestAudioPlugin : public YAudioPlugin
{
public:
    struct Layout
    {
        int Channels = 2;   // per bus
        int InputBuses = 1; // 0: an instrument without inputs
        int OutputBuses = 1;
        int Latency = 0; // processing samples
        bool ContinuousLevel = false;
        int SpareParameters = 0; // host indexes 1 … SpareParameters
    };

    explicit YTestAudioPlugin(const Layout& layout);
    YTestAudioPlugin() : YTestAudioPlugin(Layout()) {}

    // Runs the set-up with a new latency and channel mode.
    void Configure(int latency, int channelMode);
    // Runs change holding the three locks, as a plug-in core changes what its set-up takes over.
    template <class Change>
    void ChangeSettings(Change change)
    {
        SetupGuard setup(*this);
        change();
    }

    int GetProcessingLatency() override { return Latency; }
    int GetProcessingTail() override { return Tail; }
    void InitProcessing() override;
    void Process(const YAudioBlockView& block) override;
    void PrepareSubBlockLimits(const YAudioBlockView& block, bool replacing) override;
    void PrepareForProcessingOnce(const YAudioBlockView& block) override;
    void ProcessNote(YMIDINoteEvent* event) override;
    int CorrectOutputGain(double* factor) override;
    void ChangeAHPreset(int program) override { Presets.push_back(program); }
    void Reinitialize() override
    {
        ReinitializeCount++;
        ReinitializedAnyPlugin++;
        YAudioPlugin::Reinitialize();
    }

    // Makes PrepareForProcessingOnce (and so the processing) fail with a YException.
    bool FailProcessing = false;

    float Gains[SlotsPerBus] = {1, 1, 1, 1, 1, 1, 1, 1};
    int Latency = 0;
    int Tail = -1;
    // The sub-block limits of every block.
    int PieceLimit = INT32_MAX;
    int InterpolationLimit = 256;
    YTestLevelAdapter* Level = nullptr;
    YTestSpareAdapter* Spares = nullptr; // null without spare parameters
    // Run once in every block, on the audio thread, before its pieces.
    std::function<void()> InBlock;

    static constexpr int MaxRecords = 8192;
    int PieceLengths[MaxRecords] = {};
    double PiecePositions[MaxRecords] = {};
    double PieceLevels[MaxRecords] = {};
    int PieceCount = 0;
    int BlockCount = 0;
    int SubBlockCalls = 0;
    int InitProcessingCount = 0;
    int ReinitializeCount = 0;
    // Reinitializations of every test plug-in of the program (main thread).
    static inline int ReinitializedAnyPlugin = 0;
    int NotesHeld = 0;
    int NoteChanges = 0;
    int NoteKeys[16] = {};   // key of each note change
    int NoteBlocks[16] = {}; // SubBlockCalls when each note changed
    int GainCorrections = 0;
    double LastGainFactor = 0.0;
    std::vector<int> Presets;

    void ClearRecords();

private:
    std::vector<float> Delays[MaxSlots]; // rings of Latency + 1 samples
    int DelayPosition = 0;
    double TonePhase = 0.0;
};
