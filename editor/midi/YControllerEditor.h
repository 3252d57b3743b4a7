// YControllerEditor: the MIDI settings window. Its pages edit the plug-in core's MIDI controller
// and note-controller records, the preset switch controller and program change in presets: every
// control writes into the core at once (there is no working copy and no Cancel; OK only closes
// the window). While a page's "Learn" is on, the next controller (or note) the plug-in receives
// is taken by the current row. The window keeps presets of the controller assignments through
// its own preset manager, whose current preset is the core's.
//
// The controls edit copies of the current rows' fields, written through to the records (whole
// stores, as the audio thread reads them) on every change and read again by Actualise. The core
// outlives the window; the window is main thread only.
#pragma once

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/midi/YControllerListBox.h"
#include "foundation/text/YStringList.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/values/YValue.h"
#include "presets/YPresetManagerT.h"

#include <functional>
#include <vector>

class YButton;
class YCaptionButton;
class YCaptionButtonEnable;
class YCheckBox;
class YContainerWithTabSet;
class YEdit;
class YPanel;

class YControllerEditor : public YWindow
{
public:
    // Lets the user choose one automatable parameter of the plug-in (the parameter selector)
    // without a modal loop: returns at once, the handler getting the chosen index (never after a
    // cancel or once the owner went).
    using ParameterChooser = void (*)(YAudioPlugin& plugin, YControl* owner, int current,
                                      std::function<void(int chosen)> chosen);
    static void SetParameterChooser(ParameterChooser chooser);

    // The object a parameter value's text callback reaches the plug-in and the window through;
    // owned by the value, owns nothing.
    class ParameterTag : public YObject
    {
    public:
        ParameterTag(YAudioEffectPluginToAudioPluginAdapter* plugin, YControllerEditor* window)
            : Plugin(plugin), Window(window)
        {
        }
        YAudioEffectPluginToAudioPluginAdapter* Plugin;
        YControllerEditor* Window;
    };

    // Builds the window (unshown). row: the controller row to select (ignored when negative or
    // without controllers); learn, with a row, switches the controllers' MIDI learn on.
    YControllerEditor(YAudioEffectPluginToAudioPluginAdapter& plugin, int row = -1, bool learn = false);
    ~YControllerEditor() override;

    // Binds the pages' editors to the current rows and refreshes them.
    void Actualise() override;

    // The operations of the window's preset manager: the controller assignments into a preset
    // (without quiet the user names it first; false when cancelled) and back.
    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    bool LoadPreset(YXmlItem& preset, YControl* sender);
    static bool MakePresetIcon(const YXmlItem& preset, YString& content);

    // MIDI received while the window lives (the plug-in timer delivers it).
    void OnMIDIControllerReceived(YAudioEffectPluginToAudioPluginAdapter::MIDIActivityParams* params);
    void OnNoteReceived(YAudioEffectPluginToAudioPluginAdapter::MIDIActivityParams* params);

    YAudioEffectPluginToAudioPluginAdapter& GetPlugin() const { return Plugin; }
    YControllerListBox* GetControllerList() const { return Controllers; }
    YNoteControllerListBox* GetNoteControllerList() const { return NoteControllers; }
    YContainerWithTabSet* GetPages() const { return Pages; }
    YPresetManagerT<YControllerEditor>& GetPresetManager() { return PresetManager; }
    // The identifier of the controller assignments' presets of the plug-in.
    static YString GetPresetIdentifier(YAudioEffectPluginToAudioPluginAdapter& plugin);
    const YStringList& GetControllerNames() const { return ControllerNames; }
    bool IsLearningControllers() const { return LearnControllers; }
    bool IsLearningNotes() const { return LearnNotes; }
    bool IsLearningPresetSwitch() const { return LearnPresetSwitch; }

    // The current rows of the two lists; -1 without rows.
    int GetControllerRow() const;
    int GetNoteControllerRow() const;

    // The value texts of the parameter values: given a text, it is read in the row's target
    // parameter's units into the field; given none, the field's value in those units.
    static YString& ControllerValueText(YString& output, const YValue& value, const YString& text);
    static YString& ControllerMaxValueText(YString& output, const YValue& value, const YString& text);
    static YString& NoteControllerMinValueText(YString& output, const YValue& value, const YString& text);
    static YString& NoteControllerMaxValueText(YString& output, const YValue& value, const YString& text);

private:
    // What the controls edit of the current rows.
    struct ControllerFields
    {
        int32_t Channel = 0;
        int32_t Controller = 1;
        double Value = 0.0;
        double MaxValue = 1.0;
        double Range = 1.0;
        int32_t RangeMode = RangeInterval;
        uint8_t Invert = 0;
    };
    struct NoteFields
    {
        int32_t Channel = 0;
        int32_t Note = 48;
        int32_t Mode = NoteControllerLinear;
        double Value = 0.0;
        double MaxValue = 1.0;
    };

    void BuildControllersPage(int kind);
    void BuildNotesPage(int kind);
    void BuildPresetSwitchPage();
    // A page of the tab container: a panel with the help, its tab showing the caption.
    YPanel* AddPage(const char* name, const char* caption, const char* help, bool framed);
    YCaptionButtonEnable* AddEnableButton(YControl* page, bool* flag);
    YCaptionButton* AddLearnButton(YControl* panel, bool* flag);
    YButton* AddParameterButton(YControl* page, void (YControllerEditor::*handler)(YOnClickParams*));
    // A parameter value 0..1 whose texts the callback gives, in a value control of the kind.
    void AddParameterValue(YControl* panel, int kind, const char* label, const char* name, double* field,
                           YValue::TextCallback callback, const YString& help);
    void WatchChange(YControl* control);

    YController* GetCurrentController() const;
    YNoteController* GetCurrentNoteController() const;
    // The fields of the current rows into the copies, and back into the records.
    void ReadFields();
    void WriteFields();
    // The Parameter buttons show the current rows' targets.
    void ShowTargets();
    void ApplyEnableButtons();
    // Asks the parameter selector for the current controller's (note: the current note
    // controller's) target; the choice goes to the row current when it comes.
    void ChooseParameter(bool note);
    void SetParameter(int& index, YString& name, YButton* button, int chosen);

    void OnRowChanged(YOnNotifyParams* params);
    void OnFieldChanged(YOnNotifyParams* params);
    void OnSelectControllerParameter(YOnClickParams* params);
    void OnSelectNoteControllerParameter(YOnClickParams* params);
    void OnControllerDoubleClick(YOnClickParams* params);
    void OnFolderChanged(YOnNotifyParams* params);
    void OnEnableClick(YOnClickParams* params);

    // Writes a parameter value typed as a target's text (both the value and the applied value).
    static YString& ParameterValueText(YString& output, const YValue& value, const YString& text, bool note, int field);

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    YContainerWithTabSet* Pages = nullptr;
    YButton* OkButton = nullptr;

    YControllerListBox* Controllers = nullptr;
    YButton* ControllerParameter = nullptr;
    YCaptionButton* ControllerLearn = nullptr;
    YCheckBox* InvertBox = nullptr;
    ControllerFields ControllerShown;

    YNoteControllerListBox* NoteControllers = nullptr;
    YButton* NoteParameter = nullptr;
    YCaptionButton* NoteLearn = nullptr;
    NoteFields NoteShown;

    // Controllers page, notes page, trigger panel, program-change panel (null when absent).
    YCaptionButtonEnable* EnableButtons[4] = {};
    YEdit* FolderEdit = nullptr;
    YPanel* TriggerPanel = nullptr;
    YPanel* ControllersPage = nullptr;
    YPanel* NotesPage = nullptr;

    bool LearnControllers = false;
    bool LearnNotes = false;
    bool LearnPresetSwitch = false;
    // Set while Actualise reads the records into the controls, so that no change writes back.
    bool Reading = false;

    YPresetManagerT<YControllerEditor> PresetManager;
    YStringList ControllerNames;
    // The editors Actualise refreshes.
    std::vector<YControl*> ValueControls;
};
