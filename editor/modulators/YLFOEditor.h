// YLFOEditor: the window in which the user edits one modulator of the plug-in: its switch, its
// random settings, copy and paste of the whole modulator, the recording and playback of its output
// as host automation, the target parameters with the range of each, and the settings of its five
// modes (Normal, Follower, Envelope, Random, Pitch). The modulator makes it through its editor
// seam and keeps it; the controls write the modulator's fields directly, structural changes take
// the plug-in's processing lock and then the modulators' lock, and every change of an automated
// value is sent to the host through its automation adapter. Main thread only.
#pragma once

#include "editor/modulators/YModulationValues.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/values/YValueUnits.h"
#include "plugin/base/YAudioPlugin.h"
#include "streams/xml/YXmlItem.h"

#include <functional>
#include <memory>
#include <vector>

class YAudioEffectPluginToAudioPluginAdapter;
struct YPresetNotifyParams;
template <class T>
struct YOnListItemParams;
class YStringListBoxItem;
class YCaptionButton;
class YCaptionButtonEnable;
class YCheckBox;
class YContainerWithTabSet;
class YDynamicsProcessorAdvancedSettings;
class YLFO;
class YLFOParameter;
class YEnvelopeEditor;
class YPresetManagerBase;
class YStringListBox;
class YSwitcher;
class YTabSet;
struct YPluginParameter;

class YLFOEditor : public YWindow
{
public:
    // The clipboard format of a copied modulator.
    static constexpr const char* ClipboardFormat = "QuorvaneModulator";

    // Chooses a parameter of the plug-in in a window over the parent without a modal loop: returns
    // at once, the handler getting the chosen index (never when the user cancelled or the parent
    // went).
    using ParameterSelector = void (*)(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl* parent, int current,
                                       std::function<void(int chosen)> chosen);

    // Builds the whole window for the modulator of that index (0-based), hidden.
    YLFOEditor(int index, YLFO& lfo, YAudioEffectPluginToAudioPluginAdapter& plugin);
    ~YLFOEditor() override;

    // Registers the modulators' editor seam and the host synchronisation's panel (the editor
    // layer, at start-up).
    static void RegisterSeam();
    // The selector of target parameters that "Parameter", the list's double click and "add" open;
    // without one they tell the user it is not available.
    static void SetParameterSelector(ParameterSelector selector);
    static ParameterSelector GetParameterSelector();

    // Shows modulator i's editor over the plug-in's editor, made once and kept by the modulator.
    // A learning modulator ends its learning instead; with toggle a shown editor is hidden. The
    // window shown, or null.
    static YControl* Open(YAudioEffectPluginToAudioPluginAdapter& plugin, int index, bool toggle);
    // The plug-in timer's tick: every shown modulator editor follows what changed elsewhere.
    static void FollowAll(YAudioEffectPluginToAudioPluginAdapter& plugin);
    // Deletes every modulator's editor window (the plug-in's editor is hidden or goes).
    static void DestroyAll(YAudioEffectPluginToAudioPluginAdapter& plugin);
    // The texts of the modulators' buttons in the plug-in's editor: "Mod " and the number, or
    // "REC" in the bold font while the modulator learns.
    static void ActualiseCaptions(YAudioEffectPluginToAudioPluginAdapter& plugin);

    // The shown values, the rate tab from the tempo sync, the envelope level controls' enabling and
    // the switched-on looks of the projection and auto-tune panels.
    void Actualise() override;
    // Refills the target list when asked, selects the selected target and points the target
    // settings at it.
    void ActualiseParameterPanel(bool rebuild);
    // After settings were loaded into the modulator: the whole window again.
    void ActualiseAll();
    // Shows what host automation or a load changed since the last look: the target list, the
    // selected target's settings, the mode, the rate tab and the value controls whose value moved;
    // nothing is repainted when nothing changed.
    void FollowModulator();

    // --- Handlers (public for the tests, which drive them as the controls do) ---
    void OnRandom(YOnClickParams* params = nullptr);
    void OnCopy(YOnClickParams* params = nullptr);
    void OnPaste(YOnClickParams* params = nullptr);
    void OnParameterSelected(YOnNotifyParams* params = nullptr);
    void OnChooseParameter(YOnClickParams* params = nullptr);
    void OnAddParameter(YOnClickParams* params = nullptr);
    void OnDeleteParameter(YOnClickParams* params = nullptr);
    void OnShowTransformationShape(YOnClickParams* params = nullptr);
    void OnAdvancedSettings(YOnClickParams* params = nullptr);

    YLFO& GetLFO() const { return *LFO; }
    int GetIndex() const { return Index; }
    int GetSelectedParameter() const { return SelectedParameter; }
    YStringListBox* GetParameterList() const { return ParameterList; }
    YContainerWithTabSet* GetModeContainer() const { return ModeContainer; }
    YContainerWithTabSet* GetRateContainer() const { return RateContainer; }
    YDynamicsProcessorAdvancedSettings* GetAdvancedSettings() const { return Advanced.get(); }
    // The transformation shape window of the selected link while it shows (without a modal
    // loop), else null.
    YControl* GetShapeWindow() const;
    // Closes and deletes the shape window.
    void CloseShapeWindow();
    const std::vector<YControl*>& GetValueControls() const { return ValueControls; }
    bool IsRandomSnapshotValid() const { return RandomSnapshotValid; }

private:
    // A row of a value control on a mode page.
    struct ValueRow;
    // The Value or MaxValue of the selected target, shown and typed in the target's units. The
    // target settings keep numbers of their own, copied from the selected link when the panel
    // follows the selection and into it when a control changes them, so that no control points
    // into a link that a load or a deletion takes away.
    class TargetValue : public YValueNumber<double, double, 0, 0>
    {
    public:
        TargetValue(YLFOEditor& editor, int sub);
        YString FormatValue() const override;
        YString FormatFrom01Text(double position) const override;
        bool ParseValue(const YString& text) override;

    private:
        YLFOEditor& Editor;
        int Sub;
    };

    // --- Building ---
    void BuildCaption();
    void BuildParametersPanel();
    void BuildNormalPage();
    void BuildSyncPage(YControl* page);
    void BuildFollowerPage();
    void BuildEnvelopePage();
    void BuildRandomPage();
    void BuildPitchPage();
    // Where the presets bar of a preset library joins a caption (the presets bars' maker).
    void AddPresetsBar(YControl* control, YPresetManagerBase* manager);
    // A page of the mode container: a container without background, its tab and its help.
    YControl* AddModePage(const char* name, const YString& help);
    // A sub-panel with background below a gap, placed from the top of the page.
    YControl* AddSubPanel(YControl* page, const char* name, const char* caption, int captionType, const YString& help);
    // A gap of 10 units from the top of the page.
    static void AddGap(YControl* page, int units = 10);
    // A value control over a definition of the modulator, with its automation link.
    YControl* AddValueControl(YControl* parent, const ValueRow& row);
    // A switcher over an enumeration value as a labelled row.
    YControl* AddSwitcher(YControl* parent, const char* name, const char* caption, YValue* value, const YString& help);
    // The "Use side-chain" check box at the top of a page, when the plug-in has a side-chain input.
    void CreateSideChainPanel(YControl* page);
    // The "Project" panel of a mode: its Enable button and its Phase and Interval knobs.
    YControl* CreateProjectionPanel(YControl* page, bool& project, YPluginParameter& phase, YPluginParameter& interval);
    // Keeps an automation adapter on the control and sends its automation on every change.
    void BindAutomation(YControl* control, YPluginParameter& definition);

    // --- Handlers ---
    void OnEnableClick(YOnClickParams* params);
    void OnPresetLoaded(YPresetNotifyParams* params);
    void OnModeChange(YOnNotifyParams* params);
    void OnFrequencyModeChange(YOnNotifyParams* params);
    void OnParameterCheck(YOnListItemParams<YStringListBoxItem*>* params);
    void OnParameterDoubleClick(YOnClickParams* params);
    void OnRangeModeChange(YOnNotifyParams* params);
    void OnUseFirstRangeChange(YOnNotifyParams* params);
    void OnInvertChange(YOnNotifyParams* params);
    // The target settings' numbers into the selected link (modulators' lock held).
    void WriteTargetSettings();
    void OnTargetValueChange(YOnNotifyParams* params);
    void OnAutomatedControlChange(YOnNotifyParams* params);
    void OnFollowerTimingChange(YOnNotifyParams* params);
    void OnAdvancedSettingsChange(YOnNotifyParams* params);
    void OnActualiseRequest(YOnNotifyParams* params);
    void OnShapeEnableClick(YOnClickParams* params);
    void OnTransformationShapeChange(YOnNotifyParams* params);
    void OnWindowClosed(YOnNotifyParams* params);

    // Asks the selector for a target parameter; the handler gets the chosen one while this editor
    // is there.
    void SelectParameter(int current, std::function<void(int chosen)> chosen);
    // The steps after a choice of the selector.
    void SetSelectedLinkTarget(int chosen);
    void AddLinkTo(int chosen);
    // Sends the automation of sub-value (0 Value, 1 MaxValue, 2 Depth) of the selected target.
    void SendTargetValueAutomation(int sub);
    // The Value and MaxValue texts: the selected target parameter's own texts of a value 0..1, and
    // its reading of typed text, which refuses (YException) a text that is none of its values;
    // false (and an empty text) without a target.
    YString FormatTargetValue(double value) const;
    bool ParseTargetValue(const YString& text, double& value) const;
    YLFOParameter* GetSelectedLink() const;

    YAudioEffectPluginToAudioPluginAdapter* Plugin;
    YLFO* LFO;
    int32_t Index;
    int32_t Kind; // the editor mode: 0 sliders, 1 knobs, 2 buttons

    YCaptionButtonEnable* EnableButton = nullptr;
    YContainerWithTabSet* RateContainer = nullptr;
    YControl* SyncPage = nullptr;
    YControl* MIDIResetEditor = nullptr;
    YControl* SignalEditor = nullptr;
    YControl* ADSREditor = nullptr;
    YControl* FollowerProjection = nullptr;
    YControl* EnvelopeProjection = nullptr;
    YControl* RandomProjection = nullptr;
    YControl* AutoTunePanel = nullptr;
    YContainerWithTabSet* ModeContainer = nullptr;
    YSwitcher* RangeModeSwitcher = nullptr;
    YControl* ValueControl = nullptr;
    YControl* MaxValueControl = nullptr;
    YControl* DepthControl = nullptr;
    YStringListBox* ParameterList = nullptr;
    YCheckBox* InvertBox = nullptr;
    YCheckBox* UseFirstRangeBox = nullptr;
    YControl* ParametersPanel = nullptr;
    YControl* ParameterButton = nullptr;
    YControl* ThresholdOnControl = nullptr;
    YControl* ThresholdOffControl = nullptr;
    YControl* EnvelopeRMSControl = nullptr;

    int32_t SelectedParameter = 0;
    std::vector<YControl*> ValueControls;
    // The positions the value controls showed at the last look.
    std::vector<double> ShownPositions;
    bool ShownEnabled = false;
    // The automation link of each control over an automated definition.
    std::vector<std::pair<YControl*, YAudioPlugin::AutomationAdapter*>> AutomationLinks;
    TargetValue RangeValue{*this, 0};
    TargetValue RangeMaxValue{*this, 1};
    YValuePercents RangeDepth{YLinkedValue<double>(1.0), 0.0, 1.0};
    YValueRangeMode RangeModeValue{YLinkedValue<int>(0)};
    uint8_t InvertState = 0;
    uint8_t UseFirstRangeState = 0;
    // The selected mode tab, bound to the tab set without notification.
    int32_t ModeTab = 0;
    int32_t RateTab = 0;
    std::unique_ptr<YDynamicsProcessorAdvancedSettings> Advanced;
    std::unique_ptr<YEnvelopeEditor> ShapeWindow;
    YXmlItem RandomSnapshot;
    bool RandomSnapshotValid = false;
};
