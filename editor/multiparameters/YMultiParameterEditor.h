// YMultiParameterEditor: the window in which the user edits one multiparameter: its behaviour
// (mode, speed, switch time, value mode, default value), its presentation (name, group, the easy
// screen's hints, the information text), its targets with the range of each, and in the Banks mode
// up to 32 banks of target values with the operations on them. The controls never point into the
// links: the window shows copies it keeps and writes an edit back into the selected link, so a
// link that a load or another window deletes is never reached. The multiparameter owns the window
// (through the link it declares); everything runs on the main thread.
#pragma once

#include "gui/controls/YFrameworkControls.h"
#include "modulation/multi/YMultiParameterEditorLink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class YAudioEffectPluginToAudioPluginAdapter;
class YAudioPluginProgress;
class YButton;
class YCheckBox;
class YColorBox;
class YEdit;
class YEditTextDialog;
class YEnvelopeEditor;
class YLayoutSwitch;
class YMenu;
class YScroller;
class YStringListBox;
class YStringListBoxItem;
class YSwitcher;
class YTabSet;
class YMultiParameter;
class YDocumentationContext;
struct YOnClickParams;
struct YOnNotifyParams;
struct YPresetNotifyParams;
template <class T>
struct YOnListItemParams;

class YMultiParameterEditor : public YWindow, public YMultiParameterEditorLink
{
public:
    static constexpr int BankColumns = 32;

    // The places other parts of the editor fill in (each may stay unset): the choice of a plug-in
    // parameter (shown without a modal loop, the handler getting the choice; never after a cancel
    // or once the parent went); the refresh of the multiparameters' captions on the plug-in's
    // editor after a rename, a new mode, new targets or a load (Install sets ActualiseCaptions).
    static inline void (*ParameterSelector)(YControl* parent, YAudioEffectPluginToAudioPluginAdapter& plugin,
                                            int current, std::function<void(int chosen)> chosen) = nullptr;
    static inline void (*CaptionRefresher)(YAudioEffectPluginToAudioPluginAdapter& plugin) = nullptr;
    // The MIDI settings window on a controller record with MIDI learn on.
    static inline void (*MIDISettingsOpener)(YAudioEffectPluginToAudioPluginAdapter& plugin, int controller) = nullptr;

    YMultiParameterEditor(YAudioEffectPluginToAudioPluginAdapter& plugin, YMultiParameter& multi, int index);
    ~YMultiParameterEditor() override;

    // Registers the maker of these windows with the multiparameters and the refresh of their
    // captions (the plug-in library, at load).
    static void Install();
    // The multiparameters' captions on the plug-in's open editor: every multiparameter panel of
    // its tree is built again from the names and modes.
    static void ActualiseCaptions(YAudioEffectPluginToAudioPluginAdapter& plugin);

    // --- YMultiParameterEditorLink ---
    void ShowEditor() override;
    void HideEditor() override;
    bool IsEditorShown() const override;
    void OnSettingsLoaded() override;
    void ActualiseBanks() override;

    // --- YControl ---
    void Actualise() override;
    // Documentation shows the Normal mode; the multiparameter keeps its own mode and bank count.
    void PrepareForDocumentation() override;
    void GenerateDoc(YDocumentationContext& context) override;

    // Refills the target list and the bank values and binds the target settings to the selected
    // target.
    void ActualiseParameterPanel();
    // The mode's tab, enabling, page and bank columns.
    void ActualiseMode();

    // --- Actions (the controls' handlers call them) ---
    void SelectTarget(int index);
    void ChangeMode(int mode);
    void SetCurrentAsDefault();
    void AddTarget(int parameter);
    void DeleteTarget();
    void ChooseTarget(int parameter);
    void SortBanks(bool descending);
    void ReverseBanks();
    void LoadBank(int bank);
    void SaveBank(int bank);
    // Random values of the targets into one bank: every other setting of the plug-in comes back,
    // also when the randomisation fails.
    void RandomBank(int bank);
    // The output gain that the automatic gain finds for every bank, stored into the banks; the
    // automatic gain, the wait cursor and the progress window are put back on every exit.
    void AutoGain();
    // The bank menu of a bank's "Process" button and the move it offers.
    void ShowBankMenu(int bank);
    void MoveBank(int to);

    // The curve of the selected target in a window over the editor, with the switch that applies
    // it; shown without a modal loop (the call returns at once).
    void ShowTransformationShape();
    // The shape window while it shows, else null.
    YControl* GetShapeWindow() const;

    // The window's menu: "Attach MIDI controller" (command 10), "Lock" (11), then one "Reorder"
    // item per multiparameter (its own disabled), command 20 + k, which moves this
    // multiparameter's settings to place k.
    YMenu& BuildWindowMenu();
    void RunMenuCommand(int command);
    YMenu* GetWindowMenu() const { return WindowMenu.get(); }

    // Binds a MIDI controller record to the parameter of the identifier (without regard to case):
    // the record already bound to it, else the first disabled one; with controller processing off
    // it is switched on and every record disabled first. Throws when every record is in use.
    // Answers the record's index.
    static int AttachMIDIController(YAudioEffectPluginToAudioPluginAdapter& plugin, const YString& parameter);

    // What RandomBank randomises (tests replace it); by default the keys the editor reads.
    std::function<void()> Randomizer;
    // How AutoGain measures one bank (tests replace it); by default the plug-in's own measurement.
    std::function<void(YAudioPluginProgress&)> GainMeasurer;

    // --- Queries ---
    int GetIndex() const { return Index; }
    int GetSelectedTarget() const { return Selected; }
    YMultiParameter& GetMultiParameter() const { return Multi; }
    YStringListBox* GetTargetList() const { return TargetList; }
    YControl* GetBankColumn(int n) const { return Columns[n]; }
    YColorBox* GetBankIndicator(int n) const { return Indicators[n]; }
    YControl* GetBankValues(int n) const { return BankValues[n]; }
    // The value button of target t in bank column n.
    YControl* GetBankValueButton(int t, int n) const
    {
        return static_cast<YControl*>(BankButtons[size_t(t) * BankColumns + size_t(n)]);
    }
    YControl* GetNormalPage() const { return NormalPage; }
    YControl* GetBankPage() const { return BankPage; }
    YMenu* GetBankMenu() const { return BankMenu.get(); }
    bool HasAutoGain() const { return AutoGainButton != nullptr; }

private:
    class TargetValueText;

    void BuildBehaviour(YControl* global);
    void BuildInfo(YControl* global);
    void BuildParameters();
    void BuildNormalPage(YControl* panel);
    void BuildBankPage(YControl* panel);
    void AddPresetBars();
    void RefreshCaptions();
    // Changes the links with the multiparameter at rest under the multiparameter lock, then
    // refreshes the target panel and the captions.
    void EditLinks(const std::function<void()>& change);
    // Asks the parameter selector over the current one; the handler gets the choice while this
    // editor is there (an unavailable selector is told to the user).
    void SelectParameter(int current, std::function<void(int chosen)> chosen);
    // After the banks changed: the captions, then the target panel.
    void ActualiseAfterBanks();
    // The selected link's settings into the copies the controls show, and back.
    void TakeTargetCopies();
    void WriteTargetCopies();
    int BankOf(void* sender) const;

    void OnModeChange(YOnNotifyParams* params);
    void OnNameGroupChange(YOnNotifyParams* params);
    void OnSetDefaultClick(YOnClickParams* params);
    void OnInfoClick(YOnClickParams* params);
    void OnInformationEntered(YOnClickParams* params);
    void OnParameterClick(YOnClickParams* params);
    void OnTargetSelected(YOnNotifyParams* params);
    void OnTargetCheck(YOnListItemParams<YStringListBoxItem*>* params);
    void OnAddClick(YOnClickParams* params);
    void OnDeleteClick(YOnClickParams* params);
    void OnTargetSettingChange(YOnNotifyParams* params);
    void OnTargetValueChange(YOnNotifyParams* params);
    void OnBankCountChange(YOnNotifyParams* params);
    void OnSortClick(YOnClickParams* params);
    void OnReverseClick(YOnClickParams* params);
    void OnAutoGainClick(YOnClickParams* params);
    void OnBankButtonClick(YOnClickParams* params);
    void OnBankValueChange(YOnNotifyParams* params);
    void OnMenuClick(YOnClickParams* params);
    void OnPresetLoaded(YPresetNotifyParams* params);
    void OnShapeClick(YOnClickParams* params);
    void OnShapeChange(YOnNotifyParams* params);
    void OnShapeWindowClose(YOnNotifyParams* params);
    void OnBankMenuClose(YOnNotifyParams* params);
    void OnWindowMenuClose(YOnNotifyParams* params);
    // Closes and deletes the shape window without applying anything more.
    void CloseShapeWindow();

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    YMultiParameter& Multi;
    int Index;
    int EditorMode = 2;
    int Selected = 0;

    // Controls, owned by the tree.
    YEdit* NameEdit = nullptr;
    YEdit* GroupEdit = nullptr;
    YTabSet* ModeTabs = nullptr;
    YSwitcher* ValueModeSwitcher = nullptr;
    YControl* SwitchTimeControl = nullptr;
    YControl* SpeedControl = nullptr;
    YStringListBox* TargetList = nullptr;
    YButton* ParameterButton = nullptr;
    YControl* ParametersPanel = nullptr;
    YControl* NormalPage = nullptr;
    YControl* BankPage = nullptr;
    YLayoutSwitch* PageSwitch = nullptr;
    YSwitcher* RangeModeSwitcher = nullptr;
    YControl* ValueControl = nullptr;
    YControl* MaxValueControl = nullptr;
    YControl* DepthControl = nullptr;
    YCheckBox* InvertCheck = nullptr;
    YCheckBox* UseFirstRangeCheck = nullptr;
    YCheckBox* InterpolateCheck = nullptr;
    YButton* AutoGainButton = nullptr;
    YControl* Columns[BankColumns] = {};
    YColorBox* Indicators[BankColumns] = {};
    YControl* BankValues[BankColumns] = {};
    YScroller* Scroller = nullptr;
    int IndicatorLevels[BankColumns] = {};

    // What the controls show: the multiparameter's mode (a copy), and the selected target's
    // settings and every target's banks (copies written back on an edit).
    int32_t ModeShown = 0;
    int32_t ValueModeShown = 0;
    int32_t BankCountShown = 4;
    double TargetValue = 0.5, TargetMaxValue = 0.5, TargetRange = 1.0;
    int32_t TargetRangeMode = 0;
    uint8_t TargetInvert = 0, TargetUseFirstRange = 0, TargetInterpolate = 1;
    uint8_t BigControl = 1, SameRow = 0;
    std::vector<double> Banks;      // target t, bank j at t x 32 + j
    std::vector<void*> BankButtons; // the value buttons of Banks, in the same order

    int BankMenuSource = 0;
    std::unique_ptr<YMenu> BankMenu;
    std::unique_ptr<YMenu> WindowMenu;
    // The shape window of the last ShowTransformationShape and the target it edits (-1 once it
    // closed).
    std::unique_ptr<YEnvelopeEditor> ShapeWindow;
    int ShapeTarget = -1;
    std::unique_ptr<YEditTextDialog> Information;
};
