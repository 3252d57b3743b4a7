// YDynamicsProcessorAdvancedSettings: the window of a dynamics follower's less common settings:
// the level detector's switches, the attack and release shape modes with their custom shapes
// (envelope graphs over the owner's curves), and the side-chain equalizer's editor, made through
// the equalizer's editor seam. Every change is passed on through the window's OnChange; the owner
// reconfigures the follower. The curves and the follower belong to the owner and outlive the
// window. Main thread.
#pragma once

#include "dsp/dynamics/YDynamicsProcessorFollower.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/graphs/YEnvelopeGraph.h"

class YCaptionButton;
class YGraphEditor;
class YPanel;

class YDynamicsProcessorAdvancedSettings : public YWindow
{
public:
    YDynamicsProcessorAdvancedSettings(YDynamicsProcessorFollower::Settings& settings,
                                       YDynamicsProcessorFollower& sideChain, YEnvelope& attackShape,
                                       YEnvelope& releaseShape, const YString& name, YControl* owner);
    ~YDynamicsProcessorAdvancedSettings() override;

    // The shape editors are enabled only while their mode is a custom one.
    void UpdateShapeEditors();

    YGraphEditor* GetAttackEditor() const { return AttackEditor; }
    YGraphEditor* GetReleaseEditor() const { return ReleaseEditor; }
    YControl* GetEqualizerEditor() const { return EqualizerEditor; }
    YPanel* GetEqualizerPanel() const { return EqualizerPanel; }
    // After the side-chain equalizer's switch changed.
    void OnEqualizerSwitch(YOnClickParams* params = nullptr);

private:
    void OnSettingChange(YOnNotifyParams* params);
    void OnModeChange(YOnNotifyParams* params);

    YDynamicsProcessorFollower::Settings& Settings;
    YDynamicsProcessorFollower& SideChain;
    YEnvelopeGraph AttackGraph;
    YEnvelopeGraph ReleaseGraph;
    YGraphEditor* AttackEditor = nullptr;
    YGraphEditor* ReleaseEditor = nullptr;
    YPanel* EqualizerPanel = nullptr;
    YControl* EqualizerEditor = nullptr;
    uint8_t TrueRMS = 0, TrueHold = 0, Psycho = 0, ThreePhase = 0;
    bool EqualizerOn = false;
};
