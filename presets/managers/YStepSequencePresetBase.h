// The step-sequence presets of a step-sequencer editor: the step count, the 32 step values, the
// quantization and, for the step block of a signal generator, the step types. The body is a set
// of attributes of the preset element: "Count", "Quantization" (only when not 1), "Item0" to
// "Item31" (six decimals, all 32), and with a generator "Types<i>" for the steps below the count
// whose type is not 0. Loaded values are held to what the step arrays and the generator take:
// count 1 to 32, quantization 1 to 32 for a generator (1 to 100 otherwise), values -1 to 1,
// types 0 to 36.
#pragma once

#include <cstdint>

class YControl;
class YSignalGenerator;
class YXmlItem;

class YStepSequencePresetBase
{
public:
    static constexpr const char* PresetManagerName = "YStepSequence";
    static constexpr int MaxSteps = 32;
    static constexpr int MaxStepType = 36;
    static constexpr int MaxQuantization = 100;

    // Edits the generator's step block, or without one a free-standing sequence of its own.
    explicit YStepSequencePresetBase(YSignalGenerator* generator = nullptr);
    virtual ~YStepSequencePresetBase() = default;
    YStepSequencePresetBase(const YStepSequencePresetBase&) = delete;
    YStepSequencePresetBase& operator=(const YStepSequencePresetBase&) = delete;

    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    // Always loads; a generator recomputes.
    bool LoadPreset(YXmlItem& preset, YControl* sender);

    YSignalGenerator* GetGenerator() const { return Generator; }
    int32_t& StepCount() { return *Count; }
    float* StepValues() { return Values; }
    int32_t& StepQuantization() { return *Quantization; }
    // Null without a generator.
    uint8_t* StepTypes() { return Types; }

protected:
    // The editor's refresh after a load.
    virtual void OnPresetLoaded() {}

private:
    YSignalGenerator* Generator;
    int32_t OwnCount = 8;
    float OwnValues[MaxSteps] = {};
    int32_t OwnQuantization = 1;
    int32_t* Count;
    float* Values;
    int32_t* Quantization;
    uint8_t* Types;
};
