// YPluginSettingsWindow: the plug-in's settings window, opened from the settings menu. Its
// switches take effect when clicked: the online preset exchange (with a button that runs an
// exchange now), confirmations for destructive actions and tablet mode (kept in the maker's
// shared configuration file), sample-accurate events and the protection of automation and
// modulation (the longest sub-block while modulation runs; both kept with the plug-in's state).
// The switches are read once, when the window is built. The plug-in outlives the window; main
// thread only.
#pragma once

#include "gui/controls/YFrameworkControls.h"
#include "gui/standard/YCheckBox.h"

#include <cstdint>

class YAudioEffectPluginToAudioPluginAdapter;
class YAudioPluginConfiguration;

class YPluginSettingsWindow : public YWindow
{
public:
    // The protection choices: their captions and the longest sub-block in frames.
    static constexpr int ProtectionCount = 5;
    static const char* const ProtectionNames[ProtectionCount];
    static const int32_t ProtectionBlockSizes[ProtectionCount];

    explicit YPluginSettingsWindow(YAudioEffectPluginToAudioPluginAdapter& plugin);
    ~YPluginSettingsWindow() override;

    YCheckBox* GetOnlinePresetExchangeBox() const { return OnlinePresetExchange; }
    YCheckBox* GetConfirmationsBox() const { return Confirmations; }
    YCheckBox* GetSampleAccurateEventsBox() const { return SampleAccurate; }
    YCheckBox* GetTabletModeBox() const { return TabletMode; }
    YCheckBox* GetProtectionBox(int index) const { return ProtectionBoxes[index]; }
    const YRadioGroup& GetProtectionGroup() const { return Protection; }

private:
    // The configuration files of the running module; throws when there is no module.
    static YAudioPluginConfiguration GetConfiguration();
    YCheckBox* AddCheckBox(YControl* parent, const char* name, const char* caption, const char* help, uint8_t* state,
                           void (YPluginSettingsWindow::*handler)(YOnNotifyParams*));

    void OnOnlinePresetExchangeChange(YOnNotifyParams* params);
    void OnExchangeNow(YOnClickParams* params);
    void OnShowConfirmationsChange(YOnNotifyParams* params);
    void OnSampleAccurateEventsChange(YOnNotifyParams* params);
    void OnTabletModeChange(YOnNotifyParams* params);
    void OnProtectionChange(YOnNotifyParams* params);

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    YCheckBox* Confirmations = nullptr;
    YCheckBox* OnlinePresetExchange = nullptr;
    YCheckBox* SampleAccurate = nullptr;
    YCheckBox* TabletMode = nullptr;
    YCheckBox* ProtectionBoxes[ProtectionCount] = {};
    YRadioGroup Protection;
    // The boxes' states (the switches themselves live in the plug-in and the files).
    uint8_t ExchangeState = 0, ConfirmationState = 0, SampleAccurateState = 0, TabletState = 0;
    uint8_t ProtectionStates[ProtectionCount] = {};
};
