// YModulationPanel: the editor's "MultiLFOContainer", a collapsable panel with one button per
// multiparameter (its value control or switch below its caption, its learn menu behind "Menu"),
// one button per modulator (its enable check box at the left, its learn menu behind "Menu"),
// the arpeggiator's button when the plug-in has one, and "LFOMenu", the modulators menu. A click
// on an object's button opens or closes its editor window, or ends its learning; a right click
// opens its learn menu. The collapsed state follows the plug-in's CollapsedMultiParamLFOPanel.
// The plug-in's editor owns it; the controls belong to the tree and go with each rebuild
// (Forget). Main thread only.
#pragma once

#include "foundation/events/YEventTarget.h"

#include <cstdint>
#include <memory>
#include <vector>

class YAudioEffectPluginToAudioPluginAdapter;
class YButton;
class YCheckBox;
class YControl;
class YLayoutSwitch;
class YMenu;
class YValueButton;
struct YOnClickParams;
struct YOnNotifyParams;

class YModulationPanel : public YEventTarget
{
public:
    explicit YModulationPanel(YAudioEffectPluginToAudioPluginAdapter& plugin);
    ~YModulationPanel() override;

    // Installs the editor layer's seams: the multiparameters' own learn menu items and the
    // modulator-set presets window (at load).
    static void Install();

    // Builds "MultiLFOContainer" as a child of parent, placed by the caller; null when the
    // plug-in has neither multiparameters nor modulators.
    YControl* Build(YControl* parent);
    // The controls went with the tree: every reference to them is dropped.
    void Forget();
    // The plug-in timer: captions, enable check boxes and values follow changes from elsewhere.
    void Refresh();
    // The buttons' captions: the names, "REC" while learning.
    void ActualiseCaptions();

    YControl* GetContainer() const { return Container; }
    YButton* GetMultiParameterButton(int i) const;
    YButton* GetModulatorButton(int i) const;
    YCheckBox* GetModulatorEnable(int i) const;
    YValueButton* GetMultiParameterValue(int i) const;
    // The modulators menu opened last, or null.
    YMenu* GetModulatorsMenu() const { return ModulatorsMenu.get(); }

    // "LFOMenu": builds the modulators menu anew and shows it at the editor.
    void ShowModulatorsMenu();

private:
    class ModulatorsMenuWindow;
    struct MultiControls
    {
        YButton* Button = nullptr;
        YValueButton* Value = nullptr;
        YButton* Switch = nullptr;
        YLayoutSwitch* Layout = nullptr;
        int Shown = 0; // 1 the value control, 2 the switch button
    };
    struct ModulatorControls
    {
        YButton* Button = nullptr;
        YCheckBox* Enable = nullptr;
    };

    void BuildMultiParameters(YControl* parent, int perRow);
    void BuildModulators(YControl* parent, int perRow);
    void BuildArp(YControl* parent);
    // The index of the object a control of the panel belongs to, -1 when none.
    int FindMultiParameter(YControl* control) const;
    int FindModulator(YControl* control) const;
    // Which of the value control and the switch button a multiparameter shows.
    void SelectValueOrSwitch(int i);
    void RunModulatorsMenu(int64_t id);

    void OnMultiParameterClick(YOnClickParams* params);
    void OnMultiParameterMenu(YOnClickParams* params);
    void OnMultiParameterValue(YOnNotifyParams* params);
    void OnMultiParameterSwitch(YOnClickParams* params);
    void OnModulatorClick(YOnClickParams* params);
    void OnModulatorMenu(YOnClickParams* params);
    void OnModulatorEnable(YOnNotifyParams* params);
    void OnModulatorsMenuClick(YOnClickParams* params);
    void OnArpClick(YOnClickParams* params);
    void OnArpRandomize(YOnClickParams* params);
    void OnArpEnable(YOnNotifyParams* params);
    void OnCollapsedChange(YOnNotifyParams* params);

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    YControl* Container = nullptr; // owned by the tree
    std::vector<MultiControls> Multis;
    std::vector<ModulatorControls> Modulators;
    YButton* ArpButton = nullptr;
    YCheckBox* ArpEnable = nullptr;
    // What the controls edit: the multiparameters' values and the enable switches.
    std::vector<double> Values;
    std::vector<uint8_t> Enables;
    uint8_t ArpEnabled = 0;
    std::unique_ptr<YMenu> ModulatorsMenu;
};
