/*
 * Shows and edits the plug-in's MIDI controller records, note controller records and preset-switch
 * settings on tab pages, and offers MIDI learn and controller presets. The fields of the current
 * row are copies (ControllerShown, NoteShown) linked to the controls. Actualise reads the records
 * into the copies and refreshes the controls while Reading is set. Any later change event goes
 * through OnFieldChanged to WriteFields, which stores the copies back into the records at once.
 * The MIDI events of the plug-in drive learning. The parameter chooser and the value-text
 * callbacks are static; each reaches the window through a captured this or through a ParameterTag.
 */
#include "editor/midi/YControllerEditor.h"

#include "editor/bars/YEditorPresetBars.h"
#include "editor/midi/YControllerValueTypes.h"
#include "editor/settings/YEditorTexts.h"
#include "foundation/core/YException.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YWindows.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YContainerWithTabSet.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YValueIntegers.h"
#include "gui/values/YValueNumber.h"
#include "gui/values/YValueUnits.h"
#include "gui/standard/YOkCancelButtonBar.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>

namespace
{
// One chooser shared by every window of the module; it stays null until SetParameterChooser is
// called, and ChooseParameter then shows a message instead.
YControllerEditor::ParameterChooser MIDISettingsParameterChooser = nullptr;

// Every label goes through translation before it becomes editor text content.
YContent MIDISettingsLabel(const char* text)
{
    return YEditorTextContent(YTranslateMessage(text));
}

// The fields a parameter value's text reads and writes.
enum MIDISettingsField
{
    // The field picks the record's Value (minimum) or MaxValue when formatting or parsing a
    // value's text.
    FieldMinimum = 0,
    FieldMaximum = 1,
};
} // namespace

void YControllerEditor::SetParameterChooser(ParameterChooser chooser)
{
    // Replaces any chooser set before.
    MIDISettingsParameterChooser = chooser;
}

// ---- Construction ----

YControllerEditor::YControllerEditor(YAudioEffectPluginToAudioPluginAdapter& plugin, int row, bool learn)
    : YWindow(nullptr, "MIDI_Settings", YTranslateMessage("MIDI settings")), Plugin(plugin)
{
    SetHelp(YTranslateMessage(
        "<name>MIDI settings window</name> lets you configure, how the plugin reacts to various MIDI messages. You can "
        "use MIDI controllers, MIDI notes and you can also configure a controller to switch between presets, which is "
        "especially useful for realtime performances."));
    SetFlag(YFlagSaveSubControlState, false);
    // 600 wide; a height of 0 leaves the height to the layout.
    SetMinimalClientSize({600, 0});

    // MIDI learn hears what the plug-in receives.
    Plugin.OnControllerReceived.AddHandler(this, &YControllerEditor::OnMIDIControllerReceived);
    Plugin.OnNoteReceived.AddHandler(this, &YControllerEditor::OnNoteReceived);
    // The listener count is paired with RemoveMIDIActivityListener in the destructor.
    Plugin.AddMIDIActivityListener();

    // The presets of the controller assignments; their current preset travels with the plug-in.
    PresetManager.Attach(this, GetPresetIdentifier(Plugin));
    // The current preset record is the plug-in's ControllersPreset, so the window reads and
    // updates the plug-in's record.
    PresetManager.SetCurrentPresetRecord(&Plugin.ControllersPreset);
    YAddEditorPresetBars(PresetManager, this, YEditorBarPresets | YEditorBarClipboard);

    // The controller names must exist before the controllers and preset-switch pages, whose
    // switchers list them.
    ControllerNames = YControllerNames::MakeList();

    // OK only closes the window: every edit is in effect already.
    YOkCancelButtonBar bar;
    CreateOkCancelButtonBar(bar, this, false);
    // The OK button is kept; the bar is built with false as its third argument.
    OkButton = bar.Ok;

    Pages = new YContainerWithTabSet(this, "ControllerTypes");
    SetClientControl(Pages);
    Pages->GetTabSet()->SetFont(int(YStdFont::Large1));

    // The editor mode becomes the value-control kind, clamped to 0..2. Kind 1 also adds grid
    // layouts to the value panels.
    const int kind = std::clamp(int(YWindows::EditorMode), 0, 2);
    // A page is built only when its records or feature exist. Otherwise its pointers stay null,
    // and every later use checks for that.
    if (YAudioEffectPluginToAudioPluginAdapter::ControllerCount > 0)
        BuildControllersPage(kind);
    if (YAudioEffectPluginToAudioPluginAdapter::NoteControllerCount > 0)
        BuildNotesPage(kind);
    if (Plugin.PresetTriggerAvailable)
        BuildPresetSwitchPage();

    // A starting row is selected only when the controllers page exists and the row is valid. Learn
    // is taken from the caller only then; for a row of -1 both are ignored.
    if (Controllers != nullptr && row >= 0 && Controllers->IsItemIndexValid(row))
    {
        Controllers->SetSelected(row, false);
        LearnControllers = learn;
    }
    // Fills the copies and the controls from the selected rows before the window is shown.
    Actualise();
}

YControllerEditor::~YControllerEditor()
{
    // Undoes the three registrations made by the constructor.
    Plugin.RemoveMIDIActivityListener();
    Plugin.OnControllerReceived.RemoveHandlersOf(this);
    Plugin.OnNoteReceived.RemoveHandlersOf(this);
}

YPanel* YControllerEditor::AddPage(const char* name, const char* caption, const char* help, bool framed)
{
    // Framed pages get a normal caption. The help and the tab label are translated.
    auto* page = new YPanel(Pages->GetPageContainer(), name, framed);
    if (framed)
        page->SetCaptionType(int(YCaptionType::Normal));
    page->SetHelp(YTranslateMessage(help));
    Pages->AddPage(MIDISettingsLabel(caption), page);
    return page;
}

YCaptionButtonEnable* YControllerEditor::AddEnableButton(YControl* page, bool* flag)
{
    YContent content = MIDISettingsLabel("Enable");
    content.Edit().SetStdIcon(YStdIcon::Enable);
    // The button is linked straight to the plug-in's flag. Every click re-applies all enable
    // buttons through OnEnableClick.
    auto* button = new YCaptionButtonEnable(YLinkedValue<bool>(flag), page, 1, content);
    button->SetSeparate(true);
    button->OnClick.AddHandler(this, &YControllerEditor::OnEnableClick);
    page->AddCaptionButton(button);
    return button;
}

YCaptionButton* YControllerEditor::AddLearnButton(YControl* panel, bool* flag)
{
    auto* learn = new YCaptionButton("Learn", MIDISettingsLabel("Learn"),
                                     YTranslateMessage("<name>Learn</name> enables or disables MIDI learn."));
    // The switched state writes the learn flag, and Actualise sets the state back from the flag.
    learn->BindSwitched(YLinkedValue<bool>(flag));
    panel->AddCaptionButton(learn);
    return learn;
}

YButton* YControllerEditor::AddParameterButton(YControl* page, void (YControllerEditor::*handler)(YOnClickParams*))
{
    // Starts with empty content; ShowTargets and SetParameter fill in the target's name.
    auto* button = new YButton(page, "Parameter", YEditorTextContent(YString()));
    button->ClickEvent.AddHandler(this, handler);
    button->SetHelp(YTranslateMessage("<name>Parameter button</name> lets you choose the parameter being controlled. "
                                      "The set contains all automatable parameters."));
    (new YLayoutTop(page))->AddControl(button);
    return button;
}

void YControllerEditor::AddParameterValue(YControl* panel, int kind, const char* label, const char* name, double* field,
                                          YValue::TextCallback callback, const YString& help)
{
    // The value is normalised to 0..1. The ParameterTag lets ParameterValueText show and read it
    // in the target parameter's own units.
    auto* value = new YValueNumber<double, double, 0, 0>(YLinkedValue<double>(field), 0.0, 1.0);
    value->SetTextCallback(callback, new ParameterTag(&Plugin, this), true);
    YControl* control = panel->CreateValueControl(kind, MIDISettingsLabel(label), name, value, true);
    // CreateValueControl may give no control; the value is then neither watched nor refreshed.
    if (control == nullptr)
        return;
    control->SetHelp(help);
    WatchChange(control);
    // Controls in ValueControls are refreshed by Actualise after each read.
    ValueControls.push_back(control);
}

void YControllerEditor::WatchChange(YControl* control)
{
    control->OnChange.AddHandler(this, &YControllerEditor::OnFieldChanged);
}

void YControllerEditor::BuildControllersPage(int kind)
{
    YPanel* page = AddPage("Controllers", "Controllers",
                           "<name>Controllers panel</name> contains settings of MIDI controllers.", true);
    ControllersPage = page;
    // EnableButtons has fixed slots: 0 controllers, 1 notes, 2 preset switch, 3 program change.
    // Slots of pages not built stay null.
    EnableButtons[0] = AddEnableButton(page, &Plugin.ControllersEnabled);
    auto* keep = new YCaptionButton(
        "DoNotLoadFromPresets", YEditorTextContent("Do not load from presets"),
        YTranslateMessage(
            "<name>Do not load from presets button</name> disables loading the controllers from presets. This may get "
            "handy if you configure specific MIDI controllers with target parameters and you want to browse the "
            "presets without need to configure them every time. Note that some presets may rely on specific "
            "controllers though. For example, if a preset requires a velocity controller to provide "
            "velocity-dependent response, this option will avoid loading it, so the preset won't be complete."));
    // Linked straight to the plug-in's flag, with no change watch, so it never goes through
    // WriteFields.
    keep->BindSwitched(YLinkedValue<bool>(&Plugin.DoNotLoadFromPresets));
    page->AddCaptionButton(keep);

    // The records, each with the identifier of its parameter.
    for (int i = 0; i < YAudioEffectPluginToAudioPluginAdapter::ControllerCount; ++i)
    {
        // A record with no parameter name gets the identifier of its parameter index, so the list
        // and the target text name it.
        YController& record = Plugin.GetController(i);
        if (record.ParameterName.IsEmpty())
            record.ParameterName = Plugin.GetParameterID(record.index);
    }
    // The list is created after the names are filled in.
    Controllers =
        new YControllerListBox(page, "Controllers", Plugin, YAudioEffectPluginToAudioPluginAdapter::ControllerCount);
    (new YLayoutLeft(page))->AddControl(Controllers);
    // Selecting a row reloads the copies for that row through OnRowChanged.
    Controllers->OnSelectionChange.AddHandler(this, &YControllerEditor::OnRowChanged);
    Controllers->OnDoubleClick.AddHandler(this, &YControllerEditor::OnControllerDoubleClick);

    ControllerParameter = AddParameterButton(page, &YControllerEditor::OnSelectControllerParameter);

    // Where the controller comes from.
    auto* midi = new YPanel(page, "MIDI");
    midi->SetText(YTranslateMessage("MIDI"), int(YCaptionType::Small));
    (new YLayoutTop(page))->AddControl(midi);
    ControllerLearn = AddLearnButton(midi, &LearnControllers);
    new YLayoutGrid(midi, 4, 0);
    auto* channel = new YSwitcher(midi, "Channel",
                                  new YValueTextList(YLinkedValue<int>(&ControllerShown.Channel),
                                                     YControllerNames::ChannelNames, YControllerNames::ChannelCount),
                                  true);
    // A horizontal ratio of 0 keeps the channel switcher at its own width.
    channel->SetLayoutRatio({0, channel->GetLayoutRatio().y});
    channel->SetHelp(YTranslateMessage("<name>Channel</name> defines controller MIDI channel."));
    midi->AddLabeledControl(MIDISettingsLabel("Channel"), channel);
    WatchChange(channel);
    auto* number = new YSwitcher(midi, "Controller",
                                 new YValueStringList(YLinkedValue<int>(&ControllerShown.Controller), ControllerNames,
                                                      ControllerNames.GetCount()),
                                 true);
    number->SetHelp(YTranslateMessage("<name>Controller</name> defines source controller."));
    midi->AddLabeledControl(MIDISettingsLabel("Controller"), number);
    WatchChange(number);

    // What the controller does to its parameter.
    auto* values = new YPanel(page, "Values");
    values->SetText(YTranslateMessage("Values"), int(YCaptionType::Small));
    (new YLayoutTop(page))->AddControl(values);
    // For kind 1, a six-column grid holds value, max value and depth. A two-column grid then holds
    // range mode and invert.
    if (kind == 1)
        new YLayoutGrid(values, 6, 0);
    AddParameterValue(values, kind, "Value", "Value", &ControllerShown.Value, &ControllerValueText,
                      YEditorDocumentation("F_RangeMode_Value"));
    AddParameterValue(values, kind, "Max value", "MaxValue", &ControllerShown.MaxValue, &ControllerMaxValueText,
                      YEditorDocumentation("F_RangeMode_MaxValue"));
    // Depth is shown as a percentage of 0..1 with the default text, not through a parameter's
    // value text.
    auto* depth = new YValuePercents(YLinkedValue<double>(&ControllerShown.Range), 0.0, 1.0);
    if (YControl* control = values->CreateValueControl(kind, MIDISettingsLabel("Depth"), "Depth", depth, true))
    {
        control->SetHelp(YEditorDocumentation("F_RangeMode_Depth"));
        WatchChange(control);
        ValueControls.push_back(control);
    }
    if (kind == 1)
        new YLayoutGrid(values, 2, 0);
    auto* mode =
        new YSwitcher(values, "Range mode", new YValueRangeMode(YLinkedValue<int>(&ControllerShown.RangeMode)), true);
    mode->SetHelp(YEditorDocumentation("F_RangeMode"));
    values->AddLabeledControl(MIDISettingsLabel("Range mode"), mode);
    WatchChange(mode);
    ValueControls.push_back(mode);
    InvertBox =
        new YCheckBox(values, "Invert", MIDISettingsLabel("Invert"), YLinkedValue<uint8_t>(&ControllerShown.Invert));
    InvertBox->SetHelp(YTranslateMessage(
        "<name>Invert</name> checkbox inverts the controller shape, so minimum becomes maximum etc."));
    (new YLayoutTop(values))->AddControl(InvertBox);
    WatchChange(InvertBox);
    ValueControls.push_back(InvertBox);
    // Channel and controller are added here, after the values, so Actualise refreshes them too.
    ValueControls.push_back(channel);
    ValueControls.push_back(number);
}

void YControllerEditor::BuildNotesPage(int kind)
{
    YPanel* page = AddPage("Notes", "Notes",
                           "<name>Notes panel</name> contains settings of MIDI note controllers, thus if you want to "
                           "control parameters using MIDI keys.",
                           true);
    NotesPage = page;
    // Slot 1 of EnableButtons belongs to the notes page.
    EnableButtons[1] = AddEnableButton(page, &Plugin.NoteControllersEnabled);
    for (int i = 0; i < YAudioEffectPluginToAudioPluginAdapter::NoteControllerCount; ++i)
    {
        YNoteController& record = Plugin.GetNoteController(i);
        if (record.ParameterName.IsEmpty())
            record.ParameterName = Plugin.GetParameterID(record.index);
    }
    NoteControllers = new YNoteControllerListBox(page, "NoteControllers", Plugin,
                                                 YAudioEffectPluginToAudioPluginAdapter::NoteControllerCount);
    (new YLayoutLeft(page))->AddControl(NoteControllers);
    NoteControllers->OnSelectionChange.AddHandler(this, &YControllerEditor::OnRowChanged);

    NoteParameter = AddParameterButton(page, &YControllerEditor::OnSelectNoteControllerParameter);

    auto* midi = new YPanel(page, "MIDI");
    midi->SetText(YTranslateMessage("MIDI"), int(YCaptionType::Small));
    (new YLayoutTop(page))->AddControl(midi);
    NoteLearn = AddLearnButton(midi, &LearnNotes);
    new YLayoutGrid(midi, 4, 0);
    auto* channel = new YSwitcher(midi, "Channel",
                                  new YValueTextList(YLinkedValue<int>(&NoteShown.Channel),
                                                     YControllerNames::ChannelNames, YControllerNames::ChannelCount),
                                  true);
    channel->SetHelp(YTranslateMessage("<name>Channel</name> defines controller MIDI channel."));
    midi->AddLabeledControl(MIDISettingsLabel("Channel"), channel);
    WatchChange(channel);
    // The note is limited to MIDI notes 0..127.
    auto* note = new YSwitcher(midi, "Note", new YValueMIDINote(YLinkedValue<int>(&NoteShown.Note), 0, 127), true);
    note->SetHelp(
        YTranslateMessage("<name>Note</name> defines controller's target MIDI note. It is used only in On/off mode."));
    midi->AddLabeledControl(MIDISettingsLabel("Note"), note);
    WatchChange(note);

    auto* values = new YPanel(page, "Values");
    values->SetText(YTranslateMessage("Values"), int(YCaptionType::Small));
    (new YLayoutTop(page))->AddControl(values);
    auto* mode = new YSwitcher(values, "Mode", new YValueNoteControllerMode(YLinkedValue<int>(&NoteShown.Mode)), true);
    mode->SetHelp(YTranslateMessage(
        "<name>Mode</name> controls how the controller works. <value>Logarithmic</value> scale is useful for "
        "oscillator frequencies, however may not be useful for general parameters. <value>On/off</value> modes react "
        "only to single notes and can be used for triggers. <value>Switch</value> modes are similar, but only "
        "recognize when a note is pressed. In all octaves mode it doesn't matter which octave is used. So this is "
        "useful, when you for example want use any note C to switch something on and off."));
    values->AddLabeledControl(MIDISettingsLabel("Mode"), mode);
    WatchChange(mode);
    // For kind 1, a four-column grid holds the min and max values.
    if (kind == 1)
        new YLayoutGrid(values, 4, 0);
    AddParameterValue(values, kind, "Min value", "MinValue", &NoteShown.Value, &NoteControllerMinValueText,
                      YTranslateMessage("<name>Min value</name> defines minimum value for the target parameter."));
    AddParameterValue(values, kind, "Max value", "MaxValue", &NoteShown.MaxValue, &NoteControllerMaxValueText,
                      YTranslateMessage("<name>Max value</name> defines maximum value for the target parameter."));
    ValueControls.push_back(channel);
    ValueControls.push_back(note);
    ValueControls.push_back(mode);
}

void YControllerEditor::BuildPresetSwitchPage()
{
    // An unframed page with empty help; its two panels carry their own captions and help.
    YPanel* page = AddPage("PresetSwitch", "Preset switch", "", false);

    TriggerPanel = new YPanel(page, "PresetSwitchTrigger");
    TriggerPanel->SetText(YTranslateMessage("Preset switch trigger"), int(YCaptionType::Normal));
    TriggerPanel->SetHelp(YTranslateMessage(
        "<name>Preset switch trigger panel</name> lets you select a MIDI controller, which will switch presets. It "
        "provides the same action as clicking the arrows next to the main preset button. When the controller value "
        "gets below 33%, previous preset is loaded. When the controller value gets above 66%, next preset is "
        "loaded."));
    (new YLayoutTop(page))->AddControl(TriggerPanel);
    EnableButtons[2] = AddEnableButton(TriggerPanel, &Plugin.PresetSwitchEnabled);
    // Preset-switch learn always starts off when the window is built.
    LearnPresetSwitch = false;
    AddLearnButton(TriggerPanel, &LearnPresetSwitch);
    // These switchers link straight to the plug-in's fields, not to a copy, and have no change
    // watch: edits go straight into the plug-in.
    auto* channel = new YSwitcher(TriggerPanel, "Channel",
                                  new YValueTextList(YLinkedValue<int>(&Plugin.PresetSwitchChannel),
                                                     YControllerNames::ChannelNames, YControllerNames::ChannelCount),
                                  true);
    channel->SetHelp(YTranslateMessage("<name>Channel</name> defines controller MIDI channel."));
    TriggerPanel->AddLabeledControl(MIDISettingsLabel("Channel"), channel);
    auto* number = new YSwitcher(TriggerPanel, "Controller",
                                 new YValueStringList(YLinkedValue<int>(&Plugin.PresetSwitchController),
                                                      ControllerNames, ControllerNames.GetCount()),
                                 true);
    number->SetHelp(YTranslateMessage("<name>Controller</name> defines source controller."));
    TriggerPanel->AddLabeledControl(MIDISettingsLabel("Controller"), number);
    // Kept in ValueControls so that learning a preset-switch controller, which writes the
    // plug-in's fields, shows on refresh.
    ValueControls.push_back(channel);
    ValueControls.push_back(number);

    auto* program = new YPanel(page, "ProgramChange");
    program->SetText(YTranslateMessage("Program change in presets"), int(YCaptionType::Normal));
    program->SetHelp(YTranslateMessage(
        "<name>Program change in presets panel</name> enables the MIDI program change processing. If disabled, the "
        "plugin follows program change messages by changing A-H presets. The obvious disadvantage is that this way "
        "there are just 8 programs. By enabling this feature the plugin stops selecting A-H presets and rather loads "
        "different presets from specified preset folder, including all subfolders. The default folder called "
        "Programs means that to use it, you simply need to create a preset folder called Programs and put the "
        "presets into it. Note that the order matters of course."));
    (new YLayoutTop(page))->AddControl(program);
    EnableButtons[3] = AddEnableButton(program, &Plugin.ProgramChangeEnabled);
    // The edit starts with the current folder; OnFolderChanged copies each change back.
    FolderEdit = new YEdit(program, "Folder", Plugin.ProgramChangeFolder);
    FolderEdit->SetHelp(YTranslateMessage("<name>Folder</name> controls the preset folder from which the presets for "
                                          "program-change MIDI messages are taken."));
    program->AddLabeledControl(MIDISettingsLabel("Folder"), FolderEdit);
    FolderEdit->OnChange.AddHandler(this, &YControllerEditor::OnFolderChanged);
}

// ---- Rows and fields ----

int YControllerEditor::GetControllerRow() const
{
    // Gives -1 when there is no list or its current index is not a valid item.
    return Controllers != nullptr && Controllers->IsItemIndexValid(Controllers->GetCurrentIndex())
               ? Controllers->GetCurrentIndex()
               : -1;
}

int YControllerEditor::GetNoteControllerRow() const
{
    return NoteControllers != nullptr && NoteControllers->IsItemIndexValid(NoteControllers->GetCurrentIndex())
               ? NoteControllers->GetCurrentIndex()
               : -1;
}

YController* YControllerEditor::GetCurrentController() const
{
    const int row = GetControllerRow();
    // Null when no valid row is selected; ReadFields, WriteFields, ShowTargets and learning then
    // skip controllers.
    return row >= 0 ? &Plugin.GetController(row) : nullptr;
}

YNoteController* YControllerEditor::GetCurrentNoteController() const
{
    const int row = GetNoteControllerRow();
    return row >= 0 ? &Plugin.GetNoteController(row) : nullptr;
}

// Reads the current rows into the copies; a page without a valid row keeps its old copy.
void YControllerEditor::ReadFields()
{
    if (YController* record = GetCurrentController())
    {
        ControllerShown.Channel = YLoadValue(record->Channel);
        ControllerShown.Controller = YLoadValue(record->Controller);
        ControllerShown.Value = YLoadValue(record->Value.AsFloat.Value);
        ControllerShown.MaxValue = YLoadValue(record->MaxValue.AsFloat.Value);
        ControllerShown.Range = YLoadValue(record->Range.AsFloat.Value);
        ControllerShown.RangeMode = YLoadValue(record->FullRange);
        ControllerShown.Invert = YLoadValue(record->Invert.AsSwitch.Value) ? 1 : 0;
    }
    if (YNoteController* record = GetCurrentNoteController())
    {
        NoteShown.Channel = YLoadValue(record->Channel);
        NoteShown.Note = YLoadValue(record->Note);
        NoteShown.Mode = YLoadValue(record->Mode);
        NoteShown.Value = YLoadValue(record->Value.AsFloat.Value);
        NoteShown.MaxValue = YLoadValue(record->MaxValue.AsFloat.Value);
    }
}

// Each float value also gets its AppliedValue set to the shown value. Both current rows are
// written back from their copies on any change, so the copies must match the records, which
// Actualise restores after every change made elsewhere.
void YControllerEditor::WriteFields()
{
    if (YController* record = GetCurrentController())
    {
        YStoreValue(record->Channel, ControllerShown.Channel);
        YStoreValue(record->Controller, ControllerShown.Controller);
        YStoreValue(record->Value.AsFloat.Value, ControllerShown.Value);
        record->Value.AppliedValue = ControllerShown.Value;
        YStoreValue(record->MaxValue.AsFloat.Value, ControllerShown.MaxValue);
        record->MaxValue.AppliedValue = ControllerShown.MaxValue;
        YStoreValue(record->Range.AsFloat.Value, ControllerShown.Range);
        record->Range.AppliedValue = ControllerShown.Range;
        YStoreValue(record->FullRange, ControllerShown.RangeMode);
        YStoreValue(record->Invert.AsSwitch.Value, ControllerShown.Invert != 0);
    }
    if (YNoteController* record = GetCurrentNoteController())
    {
        YStoreValue(record->Channel, NoteShown.Channel);
        YStoreValue(record->Note, NoteShown.Note);
        YStoreValue(record->Mode, NoteShown.Mode);
        YStoreValue(record->Value.AsFloat.Value, NoteShown.Value);
        record->Value.AppliedValue = NoteShown.Value;
        YStoreValue(record->MaxValue.AsFloat.Value, NoteShown.MaxValue);
        record->MaxValue.AppliedValue = NoteShown.MaxValue;
    }
}

void YControllerEditor::ShowTargets()
{
    if (YController* record = GetCurrentController())
        ControllerParameter->SetContent(
            YEditorTextContent(YControllerListBoxItem::GetTargetText(record->ParameterName)));
    if (YNoteController* record = GetCurrentNoteController())
        NoteParameter->SetContent(YEditorTextContent(YNoteControllerListBoxItem::GetTargetText(record->ParameterName)));
}

void YControllerEditor::ApplyEnableButtons()
{
    // Null slots, of pages that were not built, are skipped.
    for (YCaptionButtonEnable* button : EnableButtons)
        if (button != nullptr)
            button->Apply(false);
}

void YControllerEditor::Actualise()
{
    // While Reading is set, change events raised by refreshing the controls do not reach
    // WriteFields. Without it, a refresh could store values back into the records.
    Reading = true;
    ReadFields();
    ShowTargets();
    for (YControl* control : ValueControls)
        control->Actualise();
    Reading = false;
    // The learn buttons show the flags, which the constructor or the buttons may have changed.
    if (ControllerLearn != nullptr)
        ControllerLearn->SetSwitched(LearnControllers);
    if (NoteLearn != nullptr)
        NoteLearn->SetSwitched(LearnNotes);
    ApplyEnableButtons();
    YWindow::Actualise();
}

// ---- Handlers ----

void YControllerEditor::OnRowChanged(YOnNotifyParams*)
{
    // The new row's fields may differ in size, so the window is laid out again.
    Actualise();
    Relayout();
}

void YControllerEditor::OnFieldChanged(YOnNotifyParams*)
{
    if (!Reading)
        WriteFields();
}

void YControllerEditor::OnEnableClick(YOnClickParams*)
{
    ApplyEnableButtons();
}

void YControllerEditor::OnFolderChanged(YOnNotifyParams*)
{
    // The plug-in keeps the folder as a copy of the edit's text after every change.
    Plugin.ProgramChangeFolder = FolderEdit->GetText();
}

void YControllerEditor::ChooseParameter(bool note)
{
    // No chooser is set: an information message is shown and nothing is chosen.
    if (MIDISettingsParameterChooser == nullptr)
    {
        ShowInformationDialog(MIDISettingsLabel("The parameter selector is not available."), this, YString());
        return;
    }
    // The chooser gets the index of the current row's parameter. Without a current row it is not
    // called.
    int current = -1;
    if (note)
    {
        YNoteController* record = GetCurrentNoteController();
        if (record == nullptr)
            return;
        current = record->index;
    }
    else
    {
        YController* record = GetCurrentController();
        if (record == nullptr)
            return;
        current = record->index;
    }
    // Over this window: the answer comes only while it is there, for the row current then.
    MIDISettingsParameterChooser(Plugin, this, current,
                                 [this, note](int chosen)
                                 {
                                     // The answer is applied to the row current when it comes, not
                                     // the one current when asked; with no row then, the answer is
                                     // dropped.
                                     if (note)
                                     {
                                         if (YNoteController* record = GetCurrentNoteController())
                                             SetParameter(record->index, record->ParameterName, NoteParameter, chosen);
                                     }
                                     else if (YController* record = GetCurrentController())
                                         SetParameter(record->index, record->ParameterName, ControllerParameter,
                                                      chosen);
                                 });
}

void YControllerEditor::SetParameter(int& index, YString& name, YButton* button, int chosen)
{
    // A negative choice leaves the parameter as it was.
    if (chosen < 0)
        return;
    // Index, identifier and button text change together; the longer or shorter name needs a new
    // layout.
    YStoreValue(index, chosen);
    name = Plugin.GetParameterID(chosen);
    button->SetContent(YEditorTextContent(name));
    Relayout();
}

void YControllerEditor::OnSelectControllerParameter(YOnClickParams*)
{
    ChooseParameter(false);
}

void YControllerEditor::OnControllerDoubleClick(YOnClickParams* params)
{
    // A double click on a controller row opens the same chooser as the parameter button.
    OnSelectControllerParameter(params);
}

void YControllerEditor::OnSelectNoteControllerParameter(YOnClickParams*)
{
    ChooseParameter(true);
}

void YControllerEditor::OnMIDIControllerReceived(YAudioEffectPluginToAudioPluginAdapter::MIDIActivityParams* params)
{
    // Learning writes the channel and number of the incoming controller into the current row, then
    // re-reads it into the copies and controls.
    if (LearnControllers)
    {
        if (YController* record = GetCurrentController())
        {
            YStoreValue(record->Channel, params->Channel);
            YStoreValue(record->Controller, params->Number);
            Actualise();
            Relayout();
        }
    }
    // Preset-switch learn is checked separately, so one message can set both a controller row and
    // the preset switch.
    if (Plugin.PresetTriggerAvailable && LearnPresetSwitch)
    {
        Plugin.PresetSwitchChannel = params->Channel;
        Plugin.PresetSwitchController = params->Number;
        // The preset-switch switchers link straight to the plug-in's fields, so refreshing the
        // controls is enough; no copy needs reading.
        for (YControl* control : ValueControls)
            control->Actualise();
        if (TriggerPanel != nullptr)
            TriggerPanel->Relayout();
    }
}

void YControllerEditor::OnNoteReceived(YAudioEffectPluginToAudioPluginAdapter::MIDIActivityParams* params)
{
    // Notes are learned only while note learn is on, into the current note row.
    if (!LearnNotes)
        return;
    if (YNoteController* record = GetCurrentNoteController())
    {
        YStoreValue(record->Channel, params->Channel);
        YStoreValue(record->Note, params->Number);
        Actualise();
        Relayout();
    }
}

// ---- Value texts ----

YString& YControllerEditor::ParameterValueText(YString& output, const YValue& value, const YString& text, bool note,
                                               int field)
{
    // The window and plug-in come from the value's attached tag. Without a tag or window, the
    // value's own formatting is used.
    auto* tag = dynamic_cast<ParameterTag*>(value.GetAttached());
    if (tag == nullptr || tag->Window == nullptr)
        return output = value.FormatValue();
    YControllerEditor& window = *tag->Window;
    YAudioEffectPluginToAudioPluginAdapter& plugin = *tag->Plugin;
    YPluginParameter* record = nullptr;
    double* shown = nullptr;
    int target = -1;
    // Picks the record and copy of the field for the current note row or controller row; target is
    // the parameter index the row controls.
    if (note)
    {
        if (YNoteController* row = window.GetCurrentNoteController())
        {
            record = field == FieldMinimum ? &row->Value : &row->MaxValue;
            shown = field == FieldMinimum ? &window.NoteShown.Value : &window.NoteShown.MaxValue;
            target = YLoadValue(row->index);
        }
    }
    else if (YController* row = window.GetCurrentController())
    {
        record = field == FieldMinimum ? &row->Value : &row->MaxValue;
        shown = field == FieldMinimum ? &window.ControllerShown.Value : &window.ControllerShown.MaxValue;
        target = YLoadValue(row->index);
    }
    // The target counts as known only when its index is one of the plug-in's parameters.
    const bool known = target >= 0 && target < plugin.GetParameterCount();
    if (record == nullptr)
        return output = value.FormatValue();
    // Empty text asks for display: the shown 0..1 value is named in the target's units when the
    // target is known.
    if (text.IsEmpty())
        return output = known ? plugin.GetParameterValueNameFrom01(target, *shown) : value.FormatValue();
    // With an unknown target, typed text is kept as the output, and nothing is parsed or stored.
    if (!known)
        return output = text;
    // Typed text is read in the target's units. The result goes to the copy, the record's value
    // and its applied value, and the typed text is returned.
    const double parsed = plugin.ReadParameterText(target, text);
    *shown = parsed;
    YStoreValue(record->AsFloat.Value, parsed);
    record->AppliedValue = parsed;
    return output = text;
}

YString& YControllerEditor::ControllerValueText(YString& output, const YValue& value, const YString& text)
{
    return ParameterValueText(output, value, text, false, FieldMinimum);
}

YString& YControllerEditor::ControllerMaxValueText(YString& output, const YValue& value, const YString& text)
{
    return ParameterValueText(output, value, text, false, FieldMaximum);
}

YString& YControllerEditor::NoteControllerMinValueText(YString& output, const YValue& value, const YString& text)
{
    return ParameterValueText(output, value, text, true, FieldMinimum);
}

YString& YControllerEditor::NoteControllerMaxValueText(YString& output, const YValue& value, const YString& text)
{
    return ParameterValueText(output, value, text, true, FieldMaximum);
}

// ---- Presets ----

YString YControllerEditor::GetPresetIdentifier(YAudioEffectPluginToAudioPluginAdapter& plugin)
{
    // The plug-in's preset identifier with "Controllers" appended, so the controller presets are
    // kept apart from the plug-in's own.
    return plugin.PresetManager.GetIdentifier() + "Controllers";
}

bool YControllerEditor::MakePresetIcon(const YXmlItem& preset, YString& content)
{
    return YAudioEffectPluginToAudioPluginAdapter::CreatePresetNameContent(preset, content);
}

bool YControllerEditor::SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet)
{
    // If entering the new preset's name does not succeed, nothing is stored and false is returned.
    if (!Plugin.EnterNewPresetName(preset, presetCount, parent, quiet))
        return false;
    // StoreControllers serves both directions: true here writes the controllers into the preset,
    // false in LoadPreset reads them from it.
    YXMLStoreContext context{true, &preset};
    Plugin.StoreControllers(context);
    return true;
}

bool YControllerEditor::LoadPreset(YXmlItem& preset, YControl*)
{
    YXMLStoreContext context{false, &preset};
    Plugin.StoreControllers(context);
    // After loading, the copies and controls are read again from the changed records.
    Actualise();
    Relayout();
    return true;
}
