/*
 * Builds the editor window of one modulator and keeps it in step with that modulator. The
 * constructor builds the caption buttons, the parameters panel and the five mode pages, then
 * places the mode container and the parameters panel side by side. Most controls bind directly to
 * the modulator's fields through linked values. Settings of the selected target parameter go
 * through editor-side values instead, such as RangeModeValue, InvertState and UseFirstRangeState,
 * whose change handlers carry them on. Value controls are gathered in ValueControls, and sync
 * changes reach the window through OnActualiseRequest.
 */
#include "editor/modulators/YLFOEditor.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/bars/YEditorPresetBars.h"
#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YWindows.h"
#include "gui/graphs/YADSREditor.h"
#include "gui/graphs/YDynamicsProcessorAdvancedSettings.h"
#include "gui/graphs/YEnvelopeEditor.h"
#include "gui/graphs/YGraphText.h"
#include "gui/graphs/YSignalGeneratorEditor.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutOccupyBorder.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/lists/YStringListBox.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YContainerWithTabSet.h"
#include "gui/standard/YSelector.h"
#include "gui/values/YValueFrequency.h"
#include "gui/values/YValueList.h"
#include "modulation/lfo/YLFO.h"
#include "module/YModule.h"
#include "presets/YPresetManagerBase.h"

namespace
{
// Graph-text content used for the labels, captions and tab names of this window.
YContent LFOEditorText(const YString& text)
{
    return YGraphTextContent(text, 24);
}

// The same text with a standard icon, used for caption buttons.
YContent LFOEditorTextIcon(const YString& text, YStdIcon icon)
{
    YContent content = YGraphTextContent(text, 24);
    content.Edit().SetStdIcon(icon);
    return content;
}

// Content with an icon and no text, used for the copy, paste, add and delete buttons.
YContent LFOEditorIcon(YStdIcon icon)
{
    YContent content;
    content.Edit().SetStdIcon(icon);
    return content;
}

// Gives an empty help text when there is no window manager or no module, instead of failing.
YString LFOEditorDocumentation(const char* key)
{
    YWindows* windows = YWindows::Get();
    return windows && windows->Module ? windows->Module->LoadDocumentation(key) : YString();
}

// Appends the number to the text; for example, "Modulator_Editor_" and 3 give
// "Modulator_Editor_3".
YString LFOEditorNumbered(const YString& text, int number)
{
    return (YStringFormatter("{0}{1}") << text << number).GetResult();
}

// Entry 0 means no group and is translated. Entries 1-4 are group numbers and are shown as they
// are.
const char* const LFOSyncGroupNames[5] = {"Disabled", "1", "2", "3", "4"};
} // namespace

// The name and caption use index + 1, so modulator 0 appears as "Modulator 1". Kind starts from
// the window manager's editor mode.
YLFOEditor::YLFOEditor(int index, YLFO& lfo, YAudioEffectPluginToAudioPluginAdapter& plugin)
    : YWindow(nullptr, LFOEditorNumbered("Modulator_Editor_", index + 1),
              LFOEditorNumbered(YTranslateMessage("Modulator "), index + 1)),
      Plugin(&plugin), LFO(&lfo), Index(index), Kind(int(YWindows::EditorMode))
{
    // A kind outside 0-2 falls back to the value-button kind, so every value control below gets
    // one of the three kinds.
    if (Kind < 0 || Kind > 2)
        Kind = YValueControlValueButton;

    SetHelp(LFOEditorDocumentation("F_Modulator"));
    SetFlag(YFlagSaveSubControlState, false);
    SetMinimalClientSize({300, 0});

    // The caption and parameters panel come first, because the row below places ParametersPanel
    // and the mode pages need ModeContainer.
    BuildCaption();
    BuildParametersPanel();

    ModeContainer = new YContainerWithTabSet(this, "LFOMode", false, true);
    YTabSet* tabs = ModeContainer->GetTabSet();
    tabs->SetFont(int(YStdFont::Large1));
    tabs->SetHelp(YTranslateMessage(
        "<name>Mode</name> selects what drives the target parameters: <b>Normal</b> an oscillator, "
        "<b>Follower</b> the input level, <b>Envelope</b> an envelope from MIDI notes or the input level, "
        "<b>Random</b> a randomised output that is the same on every rendering, <b>Pitch</b> the detected input "
        "pitch."));
    // The order of these calls sets the tab indices. ModeTab takes its value from LFO->Mode, so
    // this order must follow the mode numbering.
    BuildNormalPage();
    BuildFollowerPage();
    BuildEnvelopePage();
    BuildRandomPage();
    BuildPitchPage();

    auto* row = new YLayoutHorizontal(this);
    row->AddControl(ModeContainer);
    row->AddControl(ParametersPanel);
    ParametersPanel->SetLayoutRatio({0, 100});

    // The tab set is bound to the copy ModeTab, not to LFO->Mode itself, and tab changes are
    // reported to OnModeChange.
    ModeTab = LFO->Mode;
    tabs->BindSelected(YLinkedValue<int>(&ModeTab), false);
    tabs->OnChange.AddHandler(this, &YLFOEditor::OnModeChange);

    // Fills the parameter panel and then the rest of the window from the modulator's current
    // state.
    ActualiseParameterPanel(true);
    Actualise();
}

YLFOEditor::~YLFOEditor()
{
    // The advanced settings window refers to the modulator's follower only.
    Advanced.reset();
    // Closes the shape window, then empties every part of RandomSnapshot: its attributes, its
    // sub-items and its value.
    CloseShapeWindow();
    RandomSnapshot.RemoveAllAttributes();
    RandomSnapshot.RemoveAllSubItems();
    RandomSnapshot.SetValue(YString());
}

void YLFOEditor::BuildCaption()
{
    // Bound to the modulator's Enabled switch value, and OnEnableClick also runs on each click.
    EnableButton = new YCaptionButtonEnable(YLinkedValue<bool>(&LFO->Enabled.AsSwitch.Value), nullptr, 1,
                                            LFOEditorTextIcon(YTranslateMessage("Enable"), YStdIcon::Enable));
    EnableButton->OnClick.AddHandler(this, &YLFOEditor::OnEnableClick);
    AddCaptionButton(EnableButton);

    auto* random = new YCaptionButton(
        "random", LFOEditorTextIcon(YTranslateMessage("Random"), YStdIcon::Randomize),
        YTranslateMessage("<name><img icon=randomize/> Random button</name> generates random settings. Unlike copy "
                          "and paste, presets and randomization leave the set of target parameters alone. Hold "
                          "<control>Shift</control> to undo the previous randomization."));
    random->SetSeparate(true);
    random->OnClick.AddHandler(this, &YLFOEditor::OnRandom);
    AddCaptionButton(random);

    // Starts false when the window is built, before any randomization has taken place in it.
    RandomSnapshotValid = false;
    // There may be no presets for this index, and AddPresetsBar then adds no bar to the caption.
    YModulatorPresetManagers* presets = Plugin->GetModulatorPresets(Index);
    AddPresetsBar(this, presets != nullptr ? &presets->SettingsManager : nullptr);

    auto* copy = new YCaptionButton("ModulatorCopy", LFOEditorIcon(YStdIcon::ClipboardCopy));
    copy->OnClick.AddHandler(this, &YLFOEditor::OnCopy);
    AddCaptionButton(copy);
    auto* paste = new YCaptionButton("ModulatorPaste", LFOEditorIcon(YStdIcon::ClipboardPaste));
    paste->SetSeparate(true);
    paste->OnClick.AddHandler(this, &YLFOEditor::OnPaste);
    AddCaptionButton(paste);

    auto* read = new YCaptionButton(
        "AutomationR", LFOEditorText(" R "),
        YTranslateMessage("<name>R button</name> reads automation: the recorded modulator value, possibly edited "
                          "afterwards, overrides the modulator's own behaviour. The results may sound worse and "
                          "react slower than the modulator itself."));
    // R and W are switch buttons bound straight to the modulator's AutomationR and AutomationW
    // flags.
    read->BindSwitched(YLinkedValue<bool>(&LFO->AutomationR));
    AddCaptionButton(read);
    auto* write = new YCaptionButton("AutomationW", LFOEditorText(" W "),
                                     YTranslateMessage("<name>W button</name> writes automation: the modulator's "
                                                       "value is recorded as host automation."));
    write->BindSwitched(YLinkedValue<bool>(&LFO->AutomationW));
    AddCaptionButton(write);
}

// Does nothing for a null manager, so callers can pass a missing preset manager as it is.
void YLFOEditor::AddPresetsBar(YControl* control, YPresetManagerBase* manager)
{
    // The window follows every load of the library.
    if (manager != nullptr)
        YAddEditorPresetBars(*manager, control, YEditorBarPresets, this, &YLFOEditor::OnPresetLoaded);
}

void YLFOEditor::BuildParametersPanel()
{
    ParametersPanel = new YPanel(this, "LFOParameters");
    ParametersPanel->SetLayoutRatio({0, ParametersPanel->GetLayoutRatio().y});
    ParametersPanel->SetText(YTranslateMessage("Parameters"), int(YCaptionType::Normal));
    ParametersPanel->SetHelp(YTranslateMessage(
        "<name>Parameters panel</name> configures how the modulator assignes values to the target parameters."));
    YModulatorPresetManagers* presets = Plugin->GetModulatorPresets(Index);
    // The panel's bar uses the targets manager, while the caption's bar uses the settings manager.
    AddPresetsBar(ParametersPanel, presets != nullptr ? &presets->TargetsManager : nullptr);

    auto* top = new YLayoutTop(ParametersPanel);
    auto* restore =
        new YCheckBox(ParametersPanel, "RestoreWhenDisabled", LFOEditorText("Restore original values when disabled"),
                      YLinkedValue<uint8_t>(reinterpret_cast<uint8_t*>(&LFO->RestoreWhenDisabled)));
    restore->SetHelp("<name>Restore original values when disabled</name> gives the target parameters back the "
                     "values they had before the modulator drove them when automation or modulation disables the "
                     "modulator. A manual disable always does this.");
    top->AddControl(restore);

    // A checked list of target parameters. Selection, check and double-click each go to their own
    // handler.
    ParameterList = new YStringListBox(ParametersPanel, "ParameterList");
    ParameterList->SetMinimalClientSize({250, ParameterList->GetMinimalClientSize().y});
    ParameterList->SetLayoutRatio({ParameterList->GetLayoutRatio().x, 0});
    ParameterList->SetItemChecks(true);
    ParameterList->SetMinimalVisibleRows(8);
    ParameterList->OnSelectionChange.AddHandler(this, &YLFOEditor::OnParameterSelected);
    ParameterList->OnItemCheck.AddHandler(this, &YLFOEditor::OnParameterCheck);
    ParameterList->OnDoubleClick.AddHandler(this, &YLFOEditor::OnParameterDoubleClick);
    // The add and delete buttons sit in a top layout inside the list control itself.
    auto* buttons = new YLayoutTop(ParameterList);
    auto* add = new YButton(ParameterList, "add", LFOEditorIcon(YStdIcon::Add));
    add->SetHelp(YTranslateMessage("<name><img icon=add> button</name> adds a parameter to the list of controlled "
                                   "parameters. You can also right-click the modulator button in the main editor "
                                   "and learn the parameters by moving them."));
    add->OnClick.AddHandler(this, &YLFOEditor::OnAddParameter);
    buttons->AddControl(add);
    auto* remove = new YButton(ParameterList, "delete", LFOEditorIcon(YStdIcon::Delete));
    remove->SetHelp(YTranslateMessage("<name><img icon=delete> button</name> deletes the selected parameter from the "
                                      "list of controlled parameters."));
    remove->OnClick.AddHandler(this, &YLFOEditor::OnDeleteParameter);
    buttons->AddControl(remove);

    auto* column = new YLayoutVertical(ParametersPanel);
    column->AddControl(ParameterList);
    auto* settings = new YContainer(ParametersPanel, "ParameterSettings");
    settings->SetLayoutRatio({settings->GetLayoutRatio().x, 0});
    column->AddControl(settings);

    // A two-column grid of labels and controls for the settings of the selected target parameter.
    new YLayoutGrid(settings, 2, 0);
    auto* parameter = new YButton(settings, "Parameter", LFOEditorText(YString()));
    parameter->SetHelp(YTranslateMessage("<name>Parameter</name> defines target parameter being modulated. The set "
                                         "contains all automatable parameters."));
    parameter->OnClick.AddHandler(this, &YLFOEditor::OnChooseParameter);
    settings->AddLabeledControl(LFOEditorText(YTranslateMessage("Parameter")), parameter);
    ParameterButton = parameter;

    // Shows the editor's own RangeModeValue, and OnRangeModeChange receives its changes.
    RangeModeSwitcher = new YSwitcher(settings, "RangeMode", &RangeModeValue, false, true);
    RangeModeSwitcher->SetHelp(LFOEditorDocumentation("F_RangeMode"));
    RangeModeSwitcher->OnChange.AddHandler(this, &YLFOEditor::OnRangeModeChange);
    settings->AddLabeledControl(LFOEditorText(YTranslateMessage("Range mode")), RangeModeSwitcher);

    // With the knob kind, a further six-column grid is laid over the settings for the three
    // controls that follow.
    if (Kind == YValueControlKnob)
        new YLayoutGrid(settings, 6, 0);
    struct Knob
    {
        const char* Name;
        const char* Caption;
        const char* Help;
        YValue* Value;
        YControl** Control;
    };
    // Each entry gives the control's identifier, its caption, its documentation key, the editor
    // value it shows, and the member that receives the control.
    const Knob knobs[] = {{"Value", "Value", "F_RangeMode_Value", &RangeValue, &ValueControl},
                          {"MaxValue", "Maximal value", "F_RangeMode_MaxValue", &RangeMaxValue, &MaxValueControl},
                          {"Depth", "Depth", "F_RangeMode_Depth", &RangeDepth, &DepthControl}};
    // Each control is added to ValueControls and stored through its member pointer, and its
    // changes go to OnTargetValueChange.
    for (int sub = 0; sub < 3; ++sub)
    {
        const Knob& k = knobs[sub];
        YControl* control =
            settings->CreateValueControl(Kind, LFOEditorText(YTranslateMessage(k.Caption)), k.Name, k.Value, false);
        ValueControls.push_back(control);
        control->SetHelp(LFOEditorDocumentation(k.Help));
        control->OnChange.AddHandler(this, &YLFOEditor::OnTargetValueChange);
        *k.Control = control;
    }

    auto* boxes = new YLayoutTop(settings);
    // Bound to the editor copy InvertState, and OnInvertChange receives its changes.
    // UseFirstRangeBox works the same way with UseFirstRangeState.
    InvertBox = new YCheckBox(settings, "Invert", LFOEditorText(YTranslateMessage("Invert")),
                              YLinkedValue<uint8_t>(&InvertState));
    InvertBox->OnChange.AddHandler(this, &YLFOEditor::OnInvertChange);
    InvertBox->SetHelp(YTranslateMessage("<name>Invert</name> checkbox inverts target parameter's range, so that "
                                         "minimum becomes maximum."));
    boxes->AddControl(InvertBox);
    UseFirstRangeBox =
        new YCheckBox(settings, "UseFirstRange", LFOEditorText(YTranslateMessage("Use first parameter's range")),
                      YLinkedValue<uint8_t>(&UseFirstRangeState));
    UseFirstRangeBox->SetHelp(YTranslateMessage(
        "<name>Use first parameter's range</name> makes the parameter use the same range as the first parameter in "
        "the list. This way you can apply one range to several parameters."));
    UseFirstRangeBox->OnChange.AddHandler(this, &YLFOEditor::OnUseFirstRangeChange);
    boxes->AddControl(UseFirstRangeBox);

    // A border gap of 8 above the shape button.
    new YLayoutOccupyBorder(settings, 0, 8, 0, 0);
    auto* shapeRow = new YLayoutTop(settings);
    auto* shape = new YButton(settings, "Shape", LFOEditorText(YTranslateMessage("Show transformation shape")));
    shape->SetHelp(YTranslateMessage(
        "<name>Show transformation shape button</name> opens the graph editor of the curve that maps the incoming "
        "value (X axis) onto the result (Y axis) for the selected parameter. The curve costs processing time and "
        "works only when switched on by the <b>Enable</b> button in that editor's caption."));
    shape->OnClick.AddHandler(this, &YLFOEditor::OnShowTransformationShape);
    shapeRow->AddControl(shape);
}

// The page is translated by name for its tab, and pages take tab indices in the order they are
// added.
YControl* YLFOEditor::AddModePage(const char* name, const YString& help)
{
    auto* page = new YContainer(ModeContainer->GetPageContainer(), name);
    ModeContainer->AddPage(LFOEditorText(YTranslateMessage(name)), page);
    page->SetHelp(help);
    return page;
}

// When called with only the page, it uses the default units declared with the method.
void YLFOEditor::AddGap(YControl* page, int units)
{
    new YLayoutOccupyBorder(page, 0, units, 0, 0);
}

// Stacks a gap and then the panel, with its translated caption and any non-empty help, at the top
// of the page. It returns the panel so the caller can fill it.
YControl* YLFOEditor::AddSubPanel(YControl* page, const char* name, const char* caption, int captionType,
                                  const YString& help)
{
    AddGap(page);
    auto* panel = new YPanel(page, name);
    panel->SetText(YTranslateMessage(caption), captionType);
    if (!help.IsEmpty())
        panel->SetHelp(help);
    (new YLayoutTop(page))->AddControl(panel);
    return panel;
}

void YLFOEditor::BuildNormalPage()
{
    YControl* page = AddModePage("Normal", YTranslateMessage("<name>Normal mode</name> makes the modulator work as a "
                                                             "traditional low-frequency oscillator (LFO)."));
    const int kind = Kind;
    // The signal generator edits LFO->Signal directly.
    auto* shape = new YSignalGeneratorEditor(page, "SignalGenerator", &LFO->Signal, kind, 1);
    shape->SetText(YTranslateMessage("Modulator shape"), int(YCaptionType::Normal));
    shape->SetLayoutRatio({shape->GetLayoutRatio().x, 0});
    shape->SetHelp(YTranslateMessage("<name>Signal generator</name> defines modulation LFO shape."));
    (new YLayoutTop(page))->AddControl(shape);
    SignalEditor = shape;

    AddGap(page);
    // RateTab holds the selected rate tab: the first page added is Frequency and the second is
    // Sync. OnFrequencyModeChange handles switches between them.
    RateContainer = new YContainerWithTabSet(page, "FrequencyMode", true, false);
    RateContainer->SetText(YTranslateMessage("Rate"), int(YCaptionType::Normal));
    (new YLayoutTop(page))->AddControl(RateContainer);
    RateContainer->GetTabSet()->BindSelected(YLinkedValue<int>(&RateTab), false);
    RateContainer->GetTabSet()->OnChange.AddHandler(this, &YLFOEditor::OnFrequencyModeChange);

    auto* frequencyPage = new YContainer(RateContainer->GetPageContainer(), "Frequency");
    frequencyPage->SetLayoutRatio({frequencyPage->GetLayoutRatio().x, 0});
    frequencyPage->SetHelp(YTranslateMessage("<name>Frequency panel</name> controls the LFO frequency and is "
                                             "available only when the to-host synchronization is off."));
    RateContainer->AddPage(LFOEditorText("Frequency"), frequencyPage);
    new YLayoutGrid(frequencyPage, 2, 0);
    // The frequency ranges from 0.001 to 100. Its default, 0.1, is set only after the control is
    // made.
    auto* frequency = new YValueFrequency(YLinkedValue<double>(&LFO->Frequency.AsFloat.Value), 0.001, 100.0);
    YControl* frequencyControl = frequencyPage->CreateValueControl(kind, LFOEditorText(YTranslateMessage("Frequency")),
                                                                   "Frequency", frequency, true);
    // Links the control with the Frequency record's automation.
    BindAutomation(frequencyControl, LFO->Frequency);
    ValueControls.push_back(frequencyControl);
    frequency->SetDefaultValue(0.1);
    frequencyControl->SetMinimalClientSize({250, frequencyControl->GetMinimalClientSize().y});
    frequencyControl->SetHelp(YTranslateMessage("<name>Frequency</name> defines modulation speed."));

    auto* group = new YSelector(frequencyPage, "PhaseSyncGroup");
    // The loop runs five times, once for each entry of LFOSyncGroupNames.
    for (int i = 0; i < 5; ++i)
        group->AddItem(LFOEditorText(i == 0 ? YTranslateMessage(LFOSyncGroupNames[0]) : YString(LFOSyncGroupNames[i])));
    // The selection index is PhaseSyncGroup itself, so 0 means disabled and 1-4 are the groups.
    group->BindSelected(YLinkedValue<int32_t>(&LFO->PhaseSyncGroup), false);
    group->SetHelp(YTranslateMessage(
        "<name>Sync group</name> makes modulators of the same group run in step with each other (and with other "
        "parts of the plug-in) without tempo sync. It can be set only while tempo sync is off; within a group the "
        "first modulator leads."));
    frequencyPage->AddLabeledControl(LFOEditorText(YTranslateMessage("Sync group")), group);

    SyncPage = new YContainer(RateContainer->GetPageContainer(), "Sync");
    SyncPage->SetLayoutRatio({SyncPage->GetLayoutRatio().x, 0});
    RateContainer->AddPage(LFOEditorText("Sync"), SyncPage);
    BuildSyncPage(SyncPage);
    // Any change event of the host sync makes the window refresh through OnActualiseRequest.
    LFO->Sync.ChangeEvent.AddHandler(this, &YLFOEditor::OnActualiseRequest);
    SyncPage->SetCaptionType(int(YCaptionType::Small));

    // CreateEditor may return null, and then no MIDI reset section is added.
    MIDIResetEditor = LFO->CreateEditor(page, kind);
    if (MIDIResetEditor != nullptr)
    {
        MIDIResetEditor->SetFlag(YFlagCollapsable, true);
        // The section starts collapsed while the MIDI reset is off.
        if (!LFO->YMIDIResetProcessor::Enabled.load())
            MIDIResetEditor->SetCollapsed(true);
        AddGap(page);
        (new YLayoutTop(page))->AddControl(MIDIResetEditor);
    }
}

void YLFOEditor::BuildSyncPage(YControl* page)
{
    // The host synchronisation's panel without its switch: the rate tab is the switch. Each
    // control of the panel sends its record's automation.
    YAudioPluginHostSync& sync = LFO->Sync;
    sync.CreatePanel(page, false);
    // A control exists only for a non-null record whose panel control set BoundControl, so both
    // are checked before binding.
    for (YPluginParameter* record : {sync.LengthParameter, sync.TypeParameter, sync.PhaseParameter})
        if (record != nullptr && record->BoundControl != nullptr)
            BindAutomation(record->BoundControl, *record);
    // Only the phase tracker joins ValueControls; the length and type switchers do not.
    if (sync.PhaseParameter != nullptr && sync.PhaseParameter->BoundControl != nullptr)
        ValueControls.push_back(sync.PhaseParameter->BoundControl);
}
