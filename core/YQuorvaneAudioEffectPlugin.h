// The plug-in object of every host instance: the plug-in core with the maker's defaults (a
// stereo bus, the modulators' side-chain, MIDI input, parameter order from 711), the
// default-settings element and the eight A-H settings slots, one of which is always the live
// state. The shared factory creates and initialises it; the host adapter owns it.
#pragma once

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "streams/xml/YXmlItem.h"

class YQuorvaneAudioEffectPlugin : public YAudioEffectPluginToAudioPluginAdapter
{
public:
    // The lowest order number of a host parameter: lower ones are raised to it.
    static constexpr int32_t MinimumParameterOrder = 711;
    static constexpr int SlotCount = 8;

    YQuorvaneAudioEffectPlugin();

    // The core's initialisation, then the initial state becomes slot A and the template of every
    // empty slot. Answers whether the plug-in can work.
    bool Initialize(const YString& pluginName, const YString& displayName, const YString& presetsName,
                    const YString& vendorName, YPluginInterfaceFunction function,
                    const YVector2DT<int>& defaultEditorSize);

    // "AGC", "AGCWindow" (the automatic gain's window in seconds, left out at 0.4), "Limiter",
    // "PresetIndex" and the other slots ("Preset0" ...), then the core's keys.
    void Store(YXMLStoreContext& context) override;
    // "SampleAccurateEvents", then the core's settings.
    bool StoreSettings(YXMLStoreContext& context) override;
    // A program change or a slot choice: with "ProgramChange" on a library preset, else slot
    // program mod 8.
    void ChangeAHPreset(int program) override;
    // Switches to PendingIndex: the live state goes into the active slot, the pending slot's
    // settings (or the initial ones for an empty slot) become live and the host hears of them.
    void PerformChangeAHPreset();

    int GetActiveSlot() const { return ActiveIndex; }
    int GetPreviousSlot() const { return PreviousIndex; }
    const YXmlItem& GetSlot(int index) const { return Slots[index]; }

    // "DefSettings": the colour scheme the editor starts with.
    YXmlItem DefaultSettings;
    // "DefSettings" starts the GUI system when no stored style configuration can be read.
    YXmlItem* GetDefaultStyleConfiguration() override { return &DefaultSettings; }
    // The slot to switch to (the editor's A-H selector writes it).
    int32_t PendingIndex = 0;

private:
    // A-H, then the template of an empty slot.
    YXmlItem Slots[SlotCount + 1];
    int32_t ActiveIndex = 0;    // "PresetIndex"
    int32_t PreviousIndex = -1; // before the last switch; -1: none
};
