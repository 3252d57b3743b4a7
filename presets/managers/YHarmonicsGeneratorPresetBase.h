// The presets of a harmonics-generator editor: the generator's harmonics-generator and sample
// analysis settings (YSignalGenerator::StoreHarmonicsGenerator) on the preset element. A load
// regenerates the harmonics; a random preset draws fresh harmonics-generator settings and drops
// the analysed sample (the sample's path and analysis settings stay).
#pragma once

class YControl;
class YSignalGenerator;
class YXmlItem;

class YHarmonicsGeneratorPresetBase
{
public:
    static constexpr const char* PresetManagerName = "YSignalGenerator_HarmonicGenerator";

    explicit YHarmonicsGeneratorPresetBase(YSignalGenerator& generator) : Generator(generator) {}
    virtual ~YHarmonicsGeneratorPresetBase() = default;
    YHarmonicsGeneratorPresetBase(const YHarmonicsGeneratorPresetBase&) = delete;
    YHarmonicsGeneratorPresetBase& operator=(const YHarmonicsGeneratorPresetBase&) = delete;

    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    // Always loads.
    bool LoadPreset(YXmlItem& preset, YControl* sender);
    void PostProcessRandomPreset();

    YSignalGenerator& GetGenerator() const { return Generator; }

protected:
    // The editor's refresh: reload the sample from its path, show the sample controls.
    virtual void OnPresetLoaded() {}

private:
    // Generates the harmonics and recomputes the table.
    void Regenerate();

    YSignalGenerator& Generator;
};
