// The presets of one modulator's own settings: how it moves (wave, follower, envelopes, pitch,
// random source, MIDI reset, synchronisation), never whether it runs, its targets or its
// target-list preset. A preset holds what YLFO::Store writes without the full state. Loading runs
// under the plug-in's processing lock and makes interpolated parameters jump to their new values;
// a preset that does not read leaves the modulator as it was. Every modulator's manager is
// attached as "YModulator", so all modulators, and every plug-in of the maker, share one file.
#pragma once

class YControl;
class YLFO;
class YXmlItem;

class YLFOPresetBase
{
public:
    static constexpr const char* PresetManagerName = "YModulator";

    explicit YLFOPresetBase(YLFO& lfo) : LFO(lfo) {}
    virtual ~YLFOPresetBase() = default;

    // After a preset was loaded, outside the lock (the modulator buttons' captions).
    virtual void OnPresetLoaded() {}

    // Without quiet the name prompt comes first (false when cancelled).
    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    // Always true when it returns; a preset that does not read throws, the modulator unchanged.
    bool LoadPreset(YXmlItem& preset, YControl* sender);

    YLFO& LFO;
};
