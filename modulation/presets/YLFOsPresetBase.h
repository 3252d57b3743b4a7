// The presets of the whole set of modulators ("YModulators"): a preset holds one child "LFO"
// followed by the index for every modulator, each with the modulator's full state (settings,
// "Enabled", targets and "ParameterListPreset"). Loading a preset without a modulator's child
// resets that modulator; children beyond the set are ignored. The modulator menu's commands
// live here too: switching all modulators on and off, randomising them, and the presets window.
// The plug-in core points Modulators and Plugin at its own once its modulator panel is built.
#pragma once

class YAudioPlugin;
class YControl;
class YModulatorSet;
class YXmlItem;

class YLFOsPresetBase
{
public:
    static constexpr const char* PresetManagerName = "YModulators";

    // The commands of the modulator menu, in the numbers the menu records.
    enum MenuCommand
    {
        MenuPresets = 0,
        MenuRandomize = 2,
        MenuRandomizeEnabled = 3,
        MenuEnableModulators = 5,
    };

    YLFOsPresetBase() = default;
    YLFOsPresetBase(YModulatorSet* modulators, YAudioPlugin* plugin) : Modulators(modulators), Plugin(plugin) {}
    virtual ~YLFOsPresetBase() = default;

    // Without quiet the name prompt comes first (false when cancelled). False without modulators.
    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    // Under the plug-in's processing lock. Always true when it returns, false without
    // modulators; a preset that does not read throws, every modulator as it was.
    bool LoadPreset(YXmlItem& preset, YControl* sender);

    // The modulator menu's choice (-1: closed without one); other numbers do nothing.
    void ExecuteMenuCommand(int command);
    // Flips the switch of all modulators; switched off, the driven parameters of the enabled
    // modulators go back to their stored values.
    void ToggleModulatorsEnabled();
    // Random settings for every enabled modulator (they stay enabled and running); parameters
    // jump to their new values at the next block.
    void RandomizeEnabledModulators();
    // Random settings for a random number of the first modulators, the others off.
    void RandomizeModulators();

    // Seams of the editor layer: after a preset was loaded (outside the lock: the modulator
    // buttons' captions), after a randomisation (the editor's layout), and the presets window.
    virtual void OnPresetLoaded() {}
    virtual void OnRandomized() {}
    // Without an override the presets window comes from the editor layer's opener, when one is
    // installed (process-wide, at load).
    virtual void ShowPresets()
    {
        if (PresetsOpener != nullptr)
            PresetsOpener(*this);
    }
    static inline void (*PresetsOpener)(YLFOsPresetBase& set) = nullptr;

    YModulatorSet* Modulators = nullptr;
    YAudioPlugin* Plugin = nullptr;
};
