// YArpEditor: the window in which the user edits the plug-in's arpeggiator: its switch, its six
// numeric parameters, the Monophonic and Ignore velocity options and the five step matrices (the
// note generators of every step, and per step an octave, a velocity, a length and a
// probability). The matrices edit the arpeggiator's bytes in place; the parameters go through
// their definitions, and the host hears of every edit through the parameters' automation. Steps
// past the step count are inactive in all five matrices; a marker follows the step played last.
// The arpeggiator owns the window (through the link it declares); main thread only.
#pragma once

#include "foundation/time/YTimer.h"
#include "gui/controls/YFrameworkControls.h"
#include "modulation/arp/YArpEditorLink.h"

#include <cstdint>
#include <vector>

class YArp;
class YAudioEffectPluginToAudioPluginAdapter;
class YCaptionButton;
class YCaptionButtonEnable;
class YCheckGrid;
struct YOnClickParams;
struct YOnNotifyParams;
struct YPresetNotifyParams;
struct YPluginParameter;

class YArpEditor : public YWindow, public YArpEditorLink, public YTimer
{
public:
    YArpEditor(YAudioEffectPluginToAudioPluginAdapter& plugin, YArp& arp);
    ~YArpEditor() override;

    // Registers the maker of this window with the arpeggiators (the plug-in library, at load).
    static void Install();

    // --- YArpEditorLink ---
    void ShowEditor() override;
    void HideEditor() override;
    bool IsEditorShown() const override;
    void Refresh() override;

    // The step count, the one-per-step mode of the sequencer and the marker, then the controls.
    void Actualise() override;
    // The marker on the step played last, in all five matrices.
    void UpdateStepMarker();
    // The step notifications of the arpeggiator, read at the module timer's rate.
    void OnTimer() override;
    // The Enable switch: the arpeggiator's "Enabled" under the processing lock, then the host.
    void ApplyEnable(bool on);

    YCheckGrid* GetMatrix(int matrix) const { return Matrices[matrix]; }
    YControl* GetParameterControl(int i) const { return ParameterControls[size_t(i)]; }
    int GetMarker() const { return Marker; }

private:
    void BuildParameters();
    void BuildMatrices();
    void AddPresetBars();
    YControl* CreateParameterControl(YPluginParameter& definition);
    // The automation of a definition to the host.
    void SendAutomation(const YPluginParameter& definition);

    void OnPresetLoaded(YPresetNotifyParams* params);
    void OnMonophonicClick(YOnClickParams* params);
    void OnEnableClick(YOnClickParams* params);
    void OnParameterChange(YOnNotifyParams* params);
    void OnMatrixButton(YOnClickParams* params);

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    YArp& Arp;
    YCheckGrid* Matrices[5] = {}; // by YArp::Matrix
    YCaptionButtonEnable* EnableButton = nullptr;
    std::vector<YControl*> ParameterControls;     // owned by the tree
    std::vector<YPluginParameter*> ParameterList; // the definitions of ParameterControls
    bool EnableShown = false;
    int Marker = 0;
    uint32_t StepsSeen = 0;
};
