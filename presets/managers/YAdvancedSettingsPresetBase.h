// The presets of the signal generator's advanced-settings editor: the shape operations, added
// harmonics, transfer curves and the custom sample (YSignalGenerator::StoreAdvancedSettings). A
// preset whose custom sample is not one table of floats does not load and leaves the generator
// as it was.
#pragma once

class YControl;
class YSignalGenerator;
class YXmlItem;

class YAdvancedSettingsPresetBase
{
public:
    static constexpr const char* PresetManagerName = "YSignalGenerator_AdvancedSettings";

    explicit YAdvancedSettingsPresetBase(YSignalGenerator& generator) : Generator(generator) {}
    virtual ~YAdvancedSettingsPresetBase() = default;
    YAdvancedSettingsPresetBase(const YAdvancedSettingsPresetBase&) = delete;
    YAdvancedSettingsPresetBase& operator=(const YAdvancedSettingsPresetBase&) = delete;

    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    // Recomputes the generator; a malformed custom sample throws and changes nothing.
    bool LoadPreset(YXmlItem& preset, YControl* sender);

    YSignalGenerator& GetGenerator() const { return Generator; }

protected:
    // The editor's refresh (the custom-sample panel follows CustomSampleLoaded).
    virtual void OnPresetLoaded() {}

private:
    YSignalGenerator& Generator;
};
