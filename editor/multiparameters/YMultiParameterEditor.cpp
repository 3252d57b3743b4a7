/*
 * Builds and runs the floating settings window of one multiparameter. The constructor lays out
 * three areas: the behaviour panel (mode tabs, speed, switch time, value mode), the information
 * panel (name, group, screen placement), and the targets panel (a list of linked parameters plus
 * either the normal range page or the banks page). Controls are bound to editor-side copies such
 * as TargetValue, Banks and ModeShown. Change handlers write those copies back into the
 * multiparameter under MultiParameterLock, then call ActualiseParameterPanel or ActualiseMode to
 * rebuild what depends on them. Caption refreshes go through CaptionRefresher, which Install sets
 * to ActualiseCaptions, so every multiparameter panel in the plug-in's editor follows each change.
 */
#include "editor/multiparameters/YMultiParameterEditor.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/YPluginEditorFace.h"
#include "editor/bars/YEditorPresetBars.h"
#include "editor/parameters/YMultiParameterPanel.h"
#include "foundation/core/YException.h"
#include "foundation/core/YGuarded.h"
#include "foundation/threads/YLockGuard.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YDocumentation.h"
#include "gui/controls/YWaitCursor.h"
#include "gui/controls/YWindows.h"
#include "gui/dialogs/YEditTextDialog.h"
#include "gui/graphs/YEnvelopeEditor.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/dialogs/YProgressWindow.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutOccupyBorder.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/layouts/YLayoutSwitch.h"
#include "gui/lists/YStringListBox.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YTabSet.h"
#include "gui/values/YValueList.h"
#include "gui/values/YValueNumber.h"
#include "gui/values/YValueScale.h"
#include "gui/values/YValueUnits.h"
#include "modulation/multi/YMultiParameter.h"
#include "modulation/parameters/YParameterBaseCustom.h"
#include "module/YModule.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/base/YAudioPluginProgress.h"
#include "presets/YPresetManagerBase.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using YMultiEditorNames = YValueList<const char*, const char* const*, int>;
using YMultiEditorNumber = YValueNumber<double, double, 0, 0>;
using YMultiEditorInteger = YValueNumber<int, int, 1, 0>;

// The tab index is stored straight into Multi.Mode and compared with the MultiParameter mode
// constants, so this order must follow those values.
const char* const MultiEditorModes[4] = {"Normal", "Switch", "Trigger", "Banks"};
// Index 0 or 1 of the value-mode switcher, stored as Multi.ValueMode; BuildBehaviour clamps the
// stored value into this range.
const char* const MultiEditorValueModes[2] = {"Percents", "By first parameter"};
// The switcher's index becomes the link's FullRange and is compared with RangeInterval, so the
// order follows the FullRange values; TakeTargetCopies and WriteTargetCopies clamp it to 0..4 to
// match these five names.
const char* const MultiEditorRangeModes[5] = {"Up and down", "Full range", "Up only", "Down only", "Interval"};

// A documentation text of the module's data folder; empty without one.
YString MultiEditorDocumentation(const char* key)
{
    // Without a windows singleton or a module there is nothing to load from, and help stays empty.
    YWindows* windows = YWindows::Get();
    return windows && windows->Module ? windows->Module->LoadDocumentation(key) : YString();
}

// Unlike MultiEditorPlain, the text goes through YTranslateMessage; both give 24-unit content.
YContent MultiEditorText(const char* text)
{
    YContent content("", 24);
    content.Edit().SetText(YTranslateMessage(text));
    return content;
}

YContent MultiEditorPlain(const YString& text)
{
    YContent content("", 24);
    content.Edit().SetText(text);
    return content;
}

// The text is optional: with none, the content carries only the icon, as with the list's add and
// delete buttons.
YContent MultiEditorIcon(YStdIcon icon, const char* text = nullptr)
{
    YContent content("", 24);
    if (text != nullptr)
        content.Edit().SetText(YTranslateMessage(text));
    content.Edit().SetStdIcon(icon);
    return content;
}

// A progress over the editor's progress window.
class YMultiEditorProgress : public YAudioPluginProgress
{
public:
    // Passes the progress reports of the gain measurement to the modeless progress window shown by
    // AutoGain.
    explicit YMultiEditorProgress(YProgressWindow& window) : Window(window) {}
    // Begin and End have nothing to do: AutoGain sets up the window's range and advances its step
    // itself.
    void Begin(const YString&, double) override {}
    // Each progress report from the measurement only polls the window's cancel state; the fraction
    // reported is ignored.
    void SetProgress(double) override { Window.CheckCancelled(); }
    void End() override {}

private:
    YProgressWindow& Window;
};

// Registered by Install as the multiparameter's editor maker; index is the zero-based
// multiparameter number used for the window's name and title.
YMultiParameterEditorLink* MakeMultiParameterEditor(YAudioPlugin& plugin, YMultiParameter& multi, int index)
{
    // Only the adapter core offers the calls the editor needs, so any other plug-in type is
    // refused with an exception and no window is made.
    auto* core = dynamic_cast<YAudioEffectPluginToAudioPluginAdapter*>(&plugin);
    if (core == nullptr)
        throw YException(YString("The multiparameter editor needs the plug-in core."));
    return new YMultiParameterEditor(*core, multi, index);
}
} // namespace

// The text of a target's value (a bank value, or the selected target's Value and MaxValue): the
// target parameter's own text of the value; a typed text is parsed by that parameter.
class YMultiParameterEditor::TargetValueText : public YObject
{
public:
    // A target below 0 follows the selected target.
    TargetValueText(YMultiParameterEditor& editor, int target) : Editor(editor), Target(target) {}

    // The text callback shared by the value, maximum and bank buttons. An empty text asks for the
    // display string of the current 0..1 number. A non-empty text is typed input: the target
    // parameter converts it to a 0..1 number, which is written back into the value.
    static YString& Call(YString& output, const YValue& value, const YString& text)
    {
        // The attached object was given with SetTextCallback and holds the editor and the fixed
        // target, or -1 to follow the selection.
        auto* self = static_cast<TargetValueText*>(value.GetAttached());
        YMultiParameterEditor& editor = self->Editor;
        const int target = self->Target < 0 ? editor.Selected : self->Target;
        // A target index beyond the current links (for example a bank button left after a
        // deletion) gets the text echoed unchanged.
        if (target >= editor.Multi.GetCount())
            return output = text;
        // The link's index is the plug-in parameter whose own formatting and parsing are used.
        const int parameter = editor.Multi[target].index;
        auto* number = const_cast<YMultiEditorNumber*>(static_cast<const YMultiEditorNumber*>(&value));
        if (text.IsEmpty())
            return output = editor.Plugin.GetParameterValueNameFrom01(parameter, number->GetNumber());
        number->SetNumber(editor.Plugin.ReadParameterText(parameter, text));
        return output = text;
    }

private:
    YMultiParameterEditor& Editor;
    int Target;
};

// Must run once before any multiparameter editor is requested: it sets the factory used by
// YMultiParameter and the caption refresher used by RefreshCaptions.
void YMultiParameterEditor::Install()
{
    YMultiParameter::SetEditorMaker(&MakeMultiParameterEditor);
    CaptionRefresher = &ActualiseCaptions;
}

// Finds every multiparameter panel under the plug-in editor's top control and rebuilds each one.
// It returns at once when the plug-in has no editor or the editor has no control yet.
void YMultiParameterEditor::ActualiseCaptions(YAudioEffectPluginToAudioPluginAdapter& plugin)
{
    auto* editor = YPluginEditorFace::Of(plugin);
    YControl* top = editor != nullptr ? editor->GetControl() : nullptr;
    if (top == nullptr)
        return;
    // The panels first: a rebuilt panel's new controls need no visit.
    std::vector<YMultiParameterPanel*> panels;
    // An explicit stack makes this a depth-first walk with no recursion; a panel's children are
    // not pushed, so nested panels are never visited.
    std::vector<YControl*> pending{top};
    while (!pending.empty())
    {
        YControl* control = pending.back();
        pending.pop_back();
        if (auto* panel = dynamic_cast<YMultiParameterPanel*>(control))
            panels.push_back(panel);
        else
            for (int i = 0; i < control->GetChildCount(); ++i)
                pending.push_back(control->GetChild(i));
    }
    // Each panel is rebuilt, re-measured and re-laid out in that order, so the layout uses the
    // sizes of the new controls.
    for (YMultiParameterPanel* panel : panels)
    {
        panel->Rebuild();
        panel->ComputeMinimalSizes();
        panel->Relayout();
    }
}

// The window's name and title number from 1: index 0 gives "MultiParameter_Settings_1" and the
// title "Multiparameter 1".
YMultiParameterEditor::YMultiParameterEditor(YAudioEffectPluginToAudioPluginAdapter& plugin, YMultiParameter& multi,
                                             int index)
    : YWindow(nullptr, "MultiParameter_Settings_" + YString::FromInteger(index + 1),
              YTranslateMessage("Multiparameter ") + YString::FromInteger(index + 1), 1),
      Plugin(plugin), Multi(multi), Index(index)
{
    // The editor mode is captured once; every value control in this window is created in that
    // style, and BuildNormalPage checks it for the knob layout.
    EditorMode = int(YWindows::EditorMode);
    SetFlag(YFlagAutoSaveState, false);
    SetMinimalClientSize({700, 0});
    SetHelp(MultiEditorDocumentation("F_MultiParameter"));
    // Randomizer and GainMeasurer are member callables that RandomBank and AutoGain call, so those
    // steps reach the plug-in through one place.
    Randomizer = [this] { Plugin.GenerateRandomSettingsDispatch(GetKeyboardModifiers()); };
    GainMeasurer = [this](YAudioPluginProgress& progress) { Plugin.ComputeOptimalOutputGain(&progress); };
    AddPresetBars();
    YContent menu("", 24);
    menu.Edit().SetStdIcon(YStdIcon::Menu);
    auto* menuButton =
        new YCaptionButton("menu", menu, YTranslateMessage("<name>Menu</name> reorders the multiparameters."));
    menuButton->OnClick.AddHandler(this, &YMultiParameterEditor::OnMenuClick);
    AddCaptionButton(menuButton);

    // The behaviour and information panels are added to this container's first layout, the top
    // layout made on the next lines, so both must exist before BuildBehaviour and BuildInfo.
    auto* global = new YContainer(this, "global");
    (new YLayoutTop(this))->AddControl(global);
    new YLayoutTop(global);
    BuildBehaviour(global);
    BuildInfo(global);
    // BuildParameters makes the controls that ActualiseParameterPanel and ActualiseMode use, so it
    // must come before them.
    BuildParameters();
    ActualiseParameterPanel();
    ActualiseMode();
}

// The menus and the information dialog go first. The shape window is closed through
// CloseShapeWindow so its handlers on this editor are removed before it is destroyed.
YMultiParameterEditor::~YMultiParameterEditor()
{
    Information.reset();
    BankMenu.reset();
    WindowMenu.reset();
    CloseShapeWindow();
}

// ---- Construction ----

void YMultiParameterEditor::AddPresetBars()
{
    // The presets and clipboard bars of the multiparameter's preset manager; every load refreshes
    // the window.
    YAddEditorPresetBars(Multi.Presets, this, YEditorBarPresets | YEditorBarClipboard, this,
                         &YMultiParameterEditor::OnPresetLoaded);
}

// Builds the behaviour panel: mode tabs in a top layout, then a four-column grid for speed, switch
// time and value mode, then a bottom row with the default button.
void YMultiParameterEditor::BuildBehaviour(YControl* global)
{
    auto* panel = new YPanel(global, "Behaviour", true);
    panel->SetText(YTranslateMessage("Behaviour"), int(YCaptionType::Normal));
    // GetLayouts()[0] is the top layout made on the global container in the constructor.
    static_cast<YLayoutTop*>(global->GetLayouts()[0])->AddControl(panel);

    auto* top = new YLayoutTop(panel);
    ModeTabs = new YTabSet(panel, "Mode", true);
    ModeTabs->SetFont(int(YStdFont::Large1));
    for (const char* mode : MultiEditorModes)
        ModeTabs->AddTab(MultiEditorPlain(mode), nullptr);
    // The tabs bind to ModeShown, a copy of the atomic Mode; OnModeChange reads the selected tab
    // and ChangeMode stores it.
    ModeShown = YLoadValue(Multi.Mode);
    ModeTabs->BindSelected(YLinkedValue<int>(&ModeShown), false);
    ModeTabs->SetHelp(MultiEditorDocumentation("F_MultiParameterMode"));
    ModeTabs->OnChange.AddHandler(this, &YMultiParameterEditor::OnModeChange);
    top->AddControl(ModeTabs);

    new YLayoutGrid(panel, 4, 0);
    // Speed is edited in milliseconds from 0 to 10 on a square-root scale, default 0.2.
    auto* speed = new YValueTimeMS(YLinkedValue<double>(&Multi.Speed.AsFloat.Value), 0, 10);
    speed->SetDefaultValue(0.2);
    speed->SetName("value");
    SpeedControl =
        panel->CreateValueControl(EditorMode, MultiEditorText("Speed"), "Speed", new YValueScaleSqr(speed, true), true);
    SpeedControl->SetHelp(YTranslateMessage(
        "<name>Speed</name> is the interpolation time of the multiparameter: at zero a change reaches its targets at "
        "once; otherwise the targets glide, the time being that of a travel from minimum to maximum."));
    // Switch time ranges from 0 to 60 with default 1.0, also on a square-root scale.
    auto* switchTime = new YValueTimeMS(YLinkedValue<double>(&Multi.SwitchTime.AsFloat.Value), 0, 60);
    switchTime->SetDefaultValue(1.0);
    switchTime->SetName("value");
    SwitchTimeControl = panel->CreateValueControl(EditorMode, MultiEditorText("Switch time"), "SwitchTime",
                                                  new YValueScaleSqr(switchTime, true), true);
    SwitchTimeControl->SetHelp(
        YTranslateMessage("<name>Switch time</name> is the time needed to switch from the minimum value to the "
                          "maximum or back; used only in the switch and trigger modes."));
    // A stored value outside 0..1 is clamped and written back, so the multiparameter and the
    // switcher agree from the start; for example a stored 3 becomes 1.
    ValueModeShown = std::clamp(int(YLoadValue(Multi.ValueMode)), 0, 1);
    YStoreValue(Multi.ValueMode, int32_t(ValueModeShown));
    ValueModeSwitcher = new YSwitcher(
        panel, "ValueMode", new YMultiEditorNames(YLinkedValue<int>(&ValueModeShown), MultiEditorValueModes, 2), true);
    panel->AddLabeledControl(MultiEditorText("Value mode"), ValueModeSwitcher);
    // Layout index 1 is the four-column grid made above; the switcher spans three columns next to
    // its label.
    static_cast<YLayoutGrid*>(panel->GetLayouts()[1])->SetSpan(ValueModeSwitcher, 3, true);
    ValueModeSwitcher->SetHelp(
        YTranslateMessage("<name>Value mode</name>: \"Percents\" shows 0% to 100% on the multiparameter; \"By first "
                          "parameter\" shows the first target's value in that parameter's own units."));
    // Value mode shares the name and group handler, which writes all the information fields
    // together.
    ValueModeSwitcher->OnChange.AddHandler(this, &YMultiParameterEditor::OnNameGroupChange);

    auto* bottom = new YLayoutTop(panel);
    auto* setDefault = new YButton(panel, "SetDefault", MultiEditorText("Set current value as default"));
    setDefault->SetHelp(YTranslateMessage("<name>Set current value as default</name> stores the current value as the "
                                          "multiparameter's default, which a right-click on its control restores."));
    setDefault->ClickEvent.AddHandler(this, &YMultiParameterEditor::OnSetDefaultClick);
    bottom->AddControl(setDefault);
}

// Builds the information panel: a two-column grid with name and group edits, a row of two
// placement check boxes, and a button for the help text.
void YMultiParameterEditor::BuildInfo(YControl* global)
{
    auto* panel = new YPanel(global, "Info", true);
    panel->SetText(YTranslateMessage("Information"), int(YCaptionType::Small));
    static_cast<YLayoutTop*>(global->GetLayouts()[0])->AddControl(panel);

    new YLayoutGrid(panel, 2, 0);
    NameEdit = new YEdit(panel, "Name", Multi.Name);
    panel->AddLabeledControl(MultiEditorText("Name"), NameEdit);
    NameEdit->SetHelp(YTranslateMessage("<name>Name</name> is shown on the multiparameter's button; a name whose first "
                                        "character is \"*\" hides the parameter."));
    NameEdit->OnChange.AddHandler(this, &YMultiParameterEditor::OnNameGroupChange);
    GroupEdit = new YEdit(panel, "Group", Multi.Group);
    panel->AddLabeledControl(MultiEditorText("Group"), GroupEdit);
    GroupEdit->SetHelp(
        YTranslateMessage("<name>Group</name>: multiparameters of one group share a panel of the active presets."));
    GroupEdit->OnChange.AddHandler(this, &YMultiParameterEditor::OnNameGroupChange);

    auto* checks = new YLayoutTop(panel);
    // The check boxes bind to uint8_t copies of the multiparameter's bool flags; OnNameGroupChange
    // converts them back.
    BigControl = Multi.GUISize ? 1 : 0;
    SameRow = Multi.GUISameRow ? 1 : 0;
    auto* big = new YCheckBox(panel, "GUI.Size", MultiEditorPlain("Big control"), YLinkedValue<uint8_t>(&BigControl));
    big->SetHelp(YTranslateMessage("Show the parameter with big knobs or buttons on the easy screen."));
    big->OnChange.AddHandler(this, &YMultiParameterEditor::OnNameGroupChange);
    auto* same = new YCheckBox(panel, "GUI.SameRow", MultiEditorPlain("Same row"), YLinkedValue<uint8_t>(&SameRow));
    same->SetHelp(YTranslateMessage("Place the parameter next to the previous one on the easy screen."));
    same->OnChange.AddHandler(this, &YMultiParameterEditor::OnNameGroupChange);
    checks->AddControl(big);
    checks->AddControl(same);

    auto* bottom = new YLayoutTop(panel);
    auto* info = new YButton(panel, "Info", MultiEditorText("Edit information about the multiparameter"));
    info->ClickEvent.AddHandler(this, &YMultiParameterEditor::OnInfoClick);
    bottom->AddControl(info);
}

// Builds the targets panel that is the window's client: the target list on the left with add and
// delete buttons, the parameter chooser, and a page switch between the normal page and the bank
// page.
void YMultiParameterEditor::BuildParameters()
{
    auto* panel = new YPanel(this, "MultiParamParameters", true);
    ParametersPanel = panel;
    panel->SetText(YTranslateMessage("Parameters"), int(YCaptionType::Normal));
    panel->SetHelp(YTranslateMessage("<name>Parameters</name> configures how the multiparameter assigns values to the "
                                     "target parameters."));
    panel->SetMinimalClientSize({150, 0});
    SetClientControl(panel);

    auto* left = new YLayoutLeft(panel);
    TargetList = new YStringListBox(panel, "ParameterList");
    // Each row's check box mirrors the link's ParameterEnabled; OnTargetCheck stores it.
    TargetList->SetItemChecks(true);
    TargetList->SetMinimalClientSize({250, 0});
    TargetList->OnSelectionChange.AddHandler(this, &YMultiParameterEditor::OnTargetSelected);
    // Both a selection change and an activation select the target, so keyboard moves and double
    // clicks both load its settings.
    TargetList->OnActivate.AddHandler(this, &YMultiParameterEditor::OnTargetSelected);
    TargetList->OnItemCheck.AddHandler(this, &YMultiParameterEditor::OnTargetCheck);
    left->AddControl(TargetList);
    auto* listButtons = new YLayoutTop(TargetList);
    auto* add = new YButton(TargetList, "add", MultiEditorIcon(YStdIcon::Add));
    add->SetHelp(
        YTranslateMessage("<name><img icon=add> Add</name> adds a parameter to the list of controlled "
                          "parameters; learning by right-clicking the multiparameter's button does the same."));
    add->ClickEvent.AddHandler(this, &YMultiParameterEditor::OnAddClick);
    auto* remove = new YButton(TargetList, "delete", MultiEditorIcon(YStdIcon::Delete));
    remove->SetHelp(YTranslateMessage("<name><img icon=delete> Delete</name> deletes the selected parameter."));
    remove->ClickEvent.AddHandler(this, &YMultiParameterEditor::OnDeleteClick);
    listButtons->AddControl(add);
    listButtons->AddControl(remove);

    new YLayoutGrid(panel, 2, 0);
    ParameterButton = new YButton(panel, "Parameter", MultiEditorPlain(YString()));
    panel->AddLabeledControl(MultiEditorText("Parameter"), ParameterButton);
    ParameterButton->SetHelp(YTranslateMessage("<name>Parameter</name> is the target parameter; the choice offers all "
                                               "automatable parameters."));
    ParameterButton->ClickEvent.AddHandler(this, &YMultiParameterEditor::OnParameterClick);

    // ActualiseMode chooses the page: the bank page in banks mode, the normal page otherwise.
    PageSwitch = new YLayoutSwitch(panel);
    NormalPage = new YContainer(panel, "Normal");
    BankPage = new YContainer(panel, "Bank");
    PageSwitch->AddControl(NormalPage);
    PageSwitch->AddControl(BankPage);
    BuildNormalPage(NormalPage);
    BuildBankPage(BankPage);
}

// Builds the normal page: the range mode switcher, the value, maximum and depth controls bound to
// the selected target's copies, the invert and first-range checks, and the shape button.
void YMultiParameterEditor::BuildNormalPage(YControl* page)
{
    new YLayoutGrid(page, 2, 0);
    RangeModeSwitcher = new YSwitcher(
        page, "RangeMode", new YMultiEditorNames(YLinkedValue<int>(&TargetRangeMode), MultiEditorRangeModes, 5), true);
    page->AddLabeledControl(MultiEditorText("Range mode"), RangeModeSwitcher);
    RangeModeSwitcher->SetHelp(MultiEditorDocumentation("F_RangeMode"));
    RangeModeSwitcher->OnChange.AddHandler(this, &YMultiParameterEditor::OnTargetSettingChange);

    // In knob mode a second, six-column grid is added after the two-column one used by the range
    // switcher.
    if (EditorMode == YValueControlKnob)
        new YLayoutGrid(page, 6, 0);
    // The value and maximum use plain 0..1 numbers whose text comes from the selected target's
    // parameter (TargetValueText with -1); depth uses percents and keeps its own text.
    auto makeNumber = [this](double* field, double fallback, bool percents, bool withText)
    {
        YMultiEditorNumber* value = percents ? new YValuePercents(YLinkedValue<double>(field), 0.0, 1.0)
                                             : new YMultiEditorNumber(YLinkedValue<double>(field), 0.0, 1.0);
        value->SetDefaultValue(fallback);
        value->SetName("value");
        if (withText)
            value->SetTextCallback(&TargetValueText::Call, new TargetValueText(*this, -1), true);
        return value;
    };
    const struct
    {
        YControl** Control;
        const char* Name;
        const char* Label;
        const char* Help;
        double* Field;
        double Default;
        bool Percents;
    } values[3] = {
        {&ValueControl, "Value", "Value", "F_RangeMode_Value", &TargetValue, 0.5, false},
        {&MaxValueControl, "MaxValue", "Maximal value", "F_RangeMode_MaxValue", &TargetMaxValue, 0.5, false},
        {&DepthControl, "Depth", "Depth", "F_RangeMode_Depth", &TargetRange, 1.0, true},
    };
    // Each entry writes its created control through the Control pointer, so ValueControl,
    // MaxValueControl and DepthControl are set here and are used by ActualiseParameterPanel.
    for (const auto& v : values)
    {
        *v.Control = page->CreateValueControl(EditorMode, MultiEditorText(v.Label), v.Name,
                                              makeNumber(v.Field, v.Default, v.Percents, !v.Percents), true);
        (*v.Control)->SetHelp(MultiEditorDocumentation(v.Help));
        (*v.Control)->OnChange.AddHandler(this, &YMultiParameterEditor::OnTargetValueChange);
    }

    auto* checks = new YLayoutTop(page);
    InvertCheck = new YCheckBox(page, "Invert", MultiEditorText("Invert"), YLinkedValue<uint8_t>(&TargetInvert));
    InvertCheck->SetHelp(YTranslateMessage("<name>Invert</name> inverts the target's range."));
    InvertCheck->OnChange.AddHandler(this, &YMultiParameterEditor::OnTargetSettingChange);
    UseFirstRangeCheck = new YCheckBox(page, "UseFirstRange", MultiEditorText("Use first parameter's range"),
                                       YLinkedValue<uint8_t>(&TargetUseFirstRange));
    UseFirstRangeCheck->SetHelp(YTranslateMessage("<name>Use first parameter's range</name>: the target uses the range "
                                                  "of the first target in the list."));
    UseFirstRangeCheck->OnChange.AddHandler(this, &YMultiParameterEditor::OnTargetSettingChange);
    checks->AddControl(InvertCheck);
    checks->AddControl(UseFirstRangeCheck);
    // Leaves a gap of 8 above the shape button's row.
    new YLayoutOccupyBorder(page, 0, 8, 0, 0);
    auto* shape = new YLayoutTop(page);
    auto* shapeButton = new YButton(page, "Shape", MultiEditorText("Show transformation shape"));
    shapeButton->SetHelp(YTranslateMessage("<name>Show transformation shape</name> opens the curve that maps the "
                                           "incoming value to the result for the selected target."));
    shapeButton->ClickEvent.AddHandler(this, &YMultiParameterEditor::OnShapeClick);
    shape->AddControl(shapeButton);
}

// Builds the bank page: the interpolation check, then a panel with the bank count, sort, reverse
// and optional auto-gain buttons, and a scroller that holds one column per bank slot.
void YMultiParameterEditor::BuildBankPage(YControl* page)
{
    page->SetLayoutRatio({page->GetLayoutRatio().x, 100});
    auto* top = new YLayoutTop(page);
    InterpolateCheck = new YCheckBox(page, "Interpolate", MultiEditorText("Interpolate values"),
                                     YLinkedValue<uint8_t>(&TargetInterpolate));
    InterpolateCheck->SetHelp(YTranslateMessage("<name>Interpolate values</name>: between banks the target's value is "
                                                "interpolated; without it the nearest bank's value is taken."));
    InterpolateCheck->OnChange.AddHandler(this, &YMultiParameterEditor::OnTargetSettingChange);
    top->AddControl(InterpolateCheck);
    new YLayoutOccupyBorder(page, 0, 8, 0, 0);

    auto* banks = new YPanel(page, "Banks", true);
    banks->SetText(YTranslateMessage("Bank control"), int(YCaptionType::Small));
    banks->SetHelp(MultiEditorDocumentation("F_MultiParameter_BanksControl"));
    banks->SetLayoutRatio({banks->GetLayoutRatio().x, 100});
    banks->SetMinimalClientSize({0, 150});
    page->SetClientControl(banks);

    new YLayoutGrid(banks, 2, 0);
    // The current count is passed through SetBankCount before BankCountShown copies it, so the
    // control starts from the value the multiparameter reports after that call.
    Multi.SetBankCount(Multi.GetBankCount());
    BankCountShown = Multi.GetBankCount();
    // The count control is limited to MinBankCount..MaxBankCount, and its default is the count at
    // build time.
    auto* count = new YMultiEditorInteger(YLinkedValue<int>(&BankCountShown), YMultiParameter::MinBankCount,
                                          YMultiParameter::MaxBankCount);
    count->SetDefaultValue(BankCountShown);
    YControl* countControl =
        banks->CreateValueControl(EditorMode, MultiEditorText("Number of banks"), "Banks", count, true);
    countControl->SetHelp(YTranslateMessage("<name>Number of banks</name> is the number of settings that the "
                                            "multiparameter stores for all its targets."));
    countControl->OnChange.AddHandler(this, &YMultiParameterEditor::OnBankCountChange);

    auto* buttons = new YLayoutTop(banks);
    auto* up = new YButton(banks, "SortUp", MultiEditorIcon(YStdIcon::Rotate, "Sort banks (up)"));
    up->SetHelp(YTranslateMessage("<name>Sort banks (up)</name> reorders the banks so that the selected target's "
                                  "values increase."));
    up->ClickEvent.AddHandler(this, &YMultiParameterEditor::OnSortClick);
    auto* down = new YButton(banks, "SortDown", MultiEditorIcon(YStdIcon::Rotate, "Sort banks (down)"));
    down->SetHelp(YTranslateMessage("<name>Sort banks (down)</name> reorders the banks so that the selected target's "
                                    "values decrease."));
    down->ClickEvent.AddHandler(this, &YMultiParameterEditor::OnSortClick);
    auto* reverse = new YButton(banks, "Reverse", MultiEditorIcon(YStdIcon::Rotate, "Reverse"));
    reverse->SetHelp(YTranslateMessage("<name>Reverse</name> reverses the order of the banks."));
    reverse->ClickEvent.AddHandler(this, &YMultiParameterEditor::OnReverseClick);
    buttons->AddControl(up);
    buttons->AddControl(down);
    buttons->AddControl(reverse);
    // The auto-gain only where the effect's output gain can be set (a factor of 1 changes nothing).
    double unity = 1.0;
    // CorrectOutputGain is given a neutral factor of 1, so only its return value, which decides
    // whether the button is offered, matters here.
    if (Plugin.CorrectOutputGain(&unity) != 0)
    {
        AutoGainButton = new YButton(banks, "Auto-gain", MultiEditorIcon(YStdIcon::Normalize, "Auto-gain"));
        AutoGainButton->SetHelp(MultiEditorDocumentation("F_MultiParameter_BanksAutoGain"));
        AutoGainButton->ClickEvent.AddHandler(this, &YMultiParameterEditor::OnAutoGainClick);
        buttons->AddControl(AutoGainButton);
    }
    new YLayoutOccupyBorder(banks, 0, 8, 0, 0);

    Scroller = new YScroller(banks, "Scroller", YScroller::BarHorizontal | YScroller::BarVertical, 0);
    banks->SetClientControl(Scroller);
    YContainer* inner = Scroller->GetContainer();
    auto* row = new YLayoutHorizontal(inner);
    // All BankColumns columns are built at once; ActualiseMode hides those at or beyond the bank
    // count.
    for (int n = 0; n < BankColumns; ++n)
    {
        const YString name = YString::FromInteger(n + 1);
        // The column's name is its 1-based number; BankOf parses it back from a button's parent to
        // find the bank.
        auto* column = new YContainer(inner, name);
        Columns[n] = column;
        row->AddControl(column);
        auto* stack = new YLayoutVertical(column);
        auto* indicator = new YColorBox(column, name, MultiEditorPlain(name), false);
        indicator->SetFont(int(YStdFont::Bold));
        indicator->ExplicitColor = YColor(0, 0, 0, 255);
        // The indicator starts transparent; ActualiseBanks sets its alpha from the bank levels for
        // the current value.
        indicator->Alpha = 0;
        indicator->SetLayoutRatio({indicator->GetLayoutRatio().x, 0});
        Indicators[n] = indicator;
        stack->AddControl(indicator);
        const struct
        {
            const char* Name;
            YStdIcon Icon;
            const char* Help;
        } kinds[4] = {{"Load", YStdIcon::Load, "<name>Load</name> sets every target to its value in this bank."},
                      {"Save", YStdIcon::Save,
                       "<name>Save</name> stores the current value of every target into "
                       "this bank."},
                      {"Random", YStdIcon::Randomize, "F_MultiParameter_BanksRandom"},
                      {"Process", YStdIcon::Menu, "<name>Process</name> offers further options for this bank."}};
        for (const auto& kind : kinds)
        {
            auto* button = new YButton(column, kind.Name, MultiEditorIcon(kind.Icon));
            button->SetLayoutRatio({button->GetLayoutRatio().x, 0});
            // Help entries that start with 'F' are documentation keys, loaded from the module; the
            // rest are translated texts. For example "F_MultiParameter_BanksRandom" is loaded,
            // while the Load text is translated.
            button->SetHelp(kind.Help[0] == 'F' ? MultiEditorDocumentation(kind.Help) : YTranslateMessage(kind.Help));
            // Only the Process button, which opens a menu, gets a minimal width of 24.
            if (kind.Icon == YStdIcon::Menu)
                button->SetMinimalClientSize({24, 0});
            // All four kinds share one handler; OnBankButtonClick tells them apart by the button's
            // name, so the names here must match it.
            button->ClickEvent.AddHandler(this, &YMultiParameterEditor::OnBankButtonClick);
            stack->AddControl(button);
        }
        stack->AddControl(new YSpacer(column, "values", {4, 4}));
        auto* values = new YContainer(column, "values");
        // This per-column container holds one value button per target; ActualiseParameterPanel
        // empties and refills it.
        BankValues[n] = values;
        stack->AddControl(values);
    }
}

// ---- The link with the multiparameter ----

void YMultiParameterEditor::ShowEditor()
{
    // Owned by the plug-in's editor: its edits are the editor's gestures, and it hides and goes
    // with the editor's window.
    if (auto* editor = YPluginEditorFace::Of(Plugin))
        if (YControl* top = editor->GetControl(); top != nullptr && top->GetWindow() != nullptr)
            SetOwner(top->GetWindow());
    // The owner is set only when the editor's top control has a window; otherwise the window is
    // shown without an owner.
    ShowWindow();
    BringToFront();
}

// Hiding keeps the window object and its state; ShowEditor shows the same window again.
void YMultiParameterEditor::HideEditor()
{
    HideWindow();
}

bool YMultiParameterEditor::IsEditorShown() const
{
    return IsVisible();
}

// Refreshes everything loaded settings can change: the shape window, the targets panel, the mode
// and page, the name and group edits, and the captions elsewhere.
void YMultiParameterEditor::OnSettingsLoaded()
{
    // Loaded settings replace the targets whose curve the shape window edits.
    CloseShapeWindow();
    ActualiseParameterPanel();
    ActualiseMode();
    NameEdit->SetText(Multi.Name);
    GroupEdit->SetText(Multi.Group);
    RefreshCaptions();
}

void YMultiParameterEditor::OnPresetLoaded(YPresetNotifyParams*)
{
    // YGuarded wraps the refresh, under the given label, so that a failure in it does not reach
    // the preset manager that sends the notification.
    YGuarded("YMultiParameterEditor::OnPresetLoaded", [&] { OnSettingsLoaded(); });
}

void YMultiParameterEditor::RefreshCaptions()
{
    if (CaptionRefresher != nullptr)
        CaptionRefresher(Plugin);
}

// Only banks mode shows the indicators; in the other modes nothing is computed.
void YMultiParameterEditor::ActualiseBanks()
{
    if (YLoadValue(Multi.Mode) != MultiParameterBanks)
        return;
    const int count = Multi.GetBankCount();
    // ComputeBankLevels fills IndicatorLevels with one level per bank for the current value of the
    // multiparameter, and each becomes the alpha of its bank's number box.
    YMultiParameter::ComputeBankLevels(count, YLoadValue(Multi.Value.AsFloat.Value), IndicatorLevels);
    // Only an indicator whose alpha changes is repainted, so an unchanged value causes no redraws.
    for (int n = 0; n < count; ++n)
        if (Indicators[n]->Alpha != IndicatorLevels[n])
        {
            Indicators[n]->Alpha = uint8_t(IndicatorLevels[n]);
            Indicators[n]->Invalidate();
        }
}

// ---- Refreshing ----

void YMultiParameterEditor::TakeTargetCopies()
{
    // Copies the selected link's settings into the fields the normal and bank page controls are
    // bound to. Callers make sure Selected is in range.
    const YMultiParameterParameter& link = Multi[Selected];
    TargetValue = YLoadValue(link.Value.AsFloat.Value);
    TargetMaxValue = YLoadValue(link.MaxValue.AsFloat.Value);
    TargetRange = YLoadValue(link.Range.AsFloat.Value);
    // FullRange is clamped to the five range mode names, so a stored 7 shows as index 4.
    TargetRangeMode = std::clamp(int(link.FullRange), 0, 4);
    TargetInvert = link.Invert ? 1 : 0;
    TargetUseFirstRange = link.UseFirstRange ? 1 : 0;
    TargetInterpolate = link.Interpolate ? 1 : 0;
}

// The reverse of TakeTargetCopies, under MultiParameterLock. With no link at Selected nothing is
// written.
void YMultiParameterEditor::WriteTargetCopies()
{
    YLockGuard guard(MultiParameterLock);
    if (Selected >= Multi.GetCount())
        return;
    YMultiParameterParameter& link = Multi[Selected];
    YStoreValue(link.Value.AsFloat.Value, TargetValue);
    YStoreValue(link.MaxValue.AsFloat.Value, TargetMaxValue);
    YStoreValue(link.Range.AsFloat.Value, TargetRange);
    link.FullRange = std::clamp(int(TargetRangeMode), 0, 4);
    link.Invert = TargetInvert != 0;
    link.UseFirstRange = TargetUseFirstRange != 0;
    link.Interpolate = TargetInterpolate != 0;
    // After the link changes, SyncLinkDefinitions is called on the multiparameter.
    Multi.SyncLinkDefinitions();
}

// Rebuilds the targets panel from the links under MultiParameterLock. It refills the bank copies,
// the per-target bank buttons and the list rows, restores the selection, and sets which range
// controls are enabled. It is called after any change to the links or their settings.
void YMultiParameterEditor::ActualiseParameterPanel()
{
    YLockGuard guard(MultiParameterLock);
    const int count = Multi.GetCount();
    // The bank values of every target, and one button per target in each column.
    Banks.assign(size_t(count) * BankColumns, 0.5);
    BankButtons.clear();
    for (int n = 0; n < BankColumns; ++n)
    {
        // Each column's old bank buttons and layout go, and a fresh vertical layout takes the new
        // ones.
        BankValues[n]->DeleteChildren(0);
        BankValues[n]->DeleteLayouts();
        new YLayoutVertical(BankValues[n]);
    }
    TargetList->DeleteAllItems();
    for (int t = 0; t < count; ++t)
    {
        YMultiParameterParameter& link = Multi[t];
        // A link with a parameter index but no name takes the parameter's ID, so the list always
        // shows a name where the index is valid.
        if (link.ParameterName.IsEmpty() && link.index >= 0)
            link.ParameterName = Plugin.GetParameterID(link.index);
        auto* row = new YStringListBoxItem(link.ParameterName);
        row->SetHasCheckBox(true);
        row->SetCheckState(link.ParameterEnabled ? 1 : 0);
        TargetList->AddItem(row);
        // Buttons are pushed target after target and, within a target, bank after bank, so the
        // button at position t*BankColumns+j edits target t, bank j; OnBankValueChange relies on
        // this order.
        for (int j = 0; j < BankColumns; ++j)
        {
            double& copy = Banks[size_t(t) * BankColumns + size_t(j)];
            copy = link.Banks[j];
            auto* value = new YValuePercents(YLinkedValue<double>(&copy), 0.0, 1.0);
            // Each bank button formats its value with its own target t, not the selected one.
            value->SetTextCallback(&TargetValueText::Call, new TargetValueText(*this, t), true);
            auto* button = new YValueButton(BankValues[j], YString::FromInteger(j), value, true);
            BankButtons.push_back(button);
            button->OnChange.AddHandler(this, &YMultiParameterEditor::OnBankValueChange);
            button->ComputeMinimalSizes();
            // The button's minimal width is dropped to 0 and its height kept, so the column sets
            // the width.
            button->SetMinimalSize({0, button->GetMinimalSize().y});
            static_cast<YLayoutVertical*>(BankValues[j]->GetLayouts()[0])->AddControl(button);
        }
    }
    Scroller->Actualise();
    // The selection is clamped into the current targets: with 3 targets and Selected 5 it becomes
    // 2; with none it becomes 0.
    Selected = std::clamp(Selected, 0, std::max(count - 1, 0));
    TargetList->SetSelected(Selected, false);
    TakeTargetCopies();
    const YMultiParameterParameter& link = Multi[Selected];
    ParameterButton->SetContent(MultiEditorPlain(link.ParameterName));
    // Enabling: a target that takes the first range shows none of its own.
    UseFirstRangeCheck->SetEnabled(Selected > 0);
    // Target 0 always uses its own range; any other uses its own unless it takes the first one.
    const bool ownRange = Selected == 0 || !link.UseFirstRange;
    const bool interval = link.FullRange == RangeInterval;
    RangeModeSwitcher->SetEnabled(ownRange);
    ValueControl->SetEnabled(ownRange);
    // In interval mode the target has a value and a maximum and no depth; in every other range
    // mode it has a value and a depth. For example, an interval target with its own range enables
    // Value and Maximal value and disables Depth.
    MaxValueControl->SetEnabled(ownRange && interval);
    DepthControl->SetEnabled(ownRange && !interval);
    // Every bound control re-reads the copies just taken by TakeTargetCopies.
    for (YControl* control : {static_cast<YControl*>(RangeModeSwitcher), ValueControl, MaxValueControl, DepthControl,
                              static_cast<YControl*>(InvertCheck), static_cast<YControl*>(UseFirstRangeCheck),
                              static_cast<YControl*>(InterpolateCheck)})
        control->Actualise();
    ParametersPanel->Relayout();
    ActualiseBanks();
}

// Shows the stored mode: the selected tab, which time control applies, the page, and in banks mode
// one visible column per bank.
void YMultiParameterEditor::ActualiseMode()
{
    const int mode = YLoadValue(Multi.Mode);
    ModeShown = mode;
    // The tabs are bound again to ModeShown, so the new copy shows without raising a change.
    ModeTabs->BindSelected(YLinkedValue<int>(&ModeShown), false);
    // Switch time applies only to the switch and trigger modes, speed only to the normal and banks
    // modes.
    SwitchTimeControl->SetEnabled(mode == MultiParameterSwitch || mode == MultiParameterTrigger);
    SpeedControl->SetEnabled(mode == MultiParameterNormal || mode == MultiParameterBanks);
    BankCountShown = Multi.GetBankCount();
    if (mode == MultiParameterBanks)
    {
        PageSwitch->Select(BankPage, false);
        for (int n = 0; n < BankColumns; ++n)
            Columns[n]->SetVisible(n < BankCountShown);
        Scroller->Actualise();
    }
    else
        PageSwitch->Select(NormalPage, false);
    ActualiseBanks();
    Relayout();
}

// A light refresh: the link values are brought up to date, the selected target's copies are taken
// again, and only the value and time controls re-read them; the list and bank buttons are left as
// they are.
void YMultiParameterEditor::Actualise()
{
    Multi.ActualiseLinkValues();
    if (Selected < Multi.GetCount())
        TakeTargetCopies();
    for (YControl* control : {ValueControl, MaxValueControl, DepthControl, SwitchTimeControl, SpeedControl})
        control->Actualise();
}

// Normal mode is stored only while ActualiseMode runs, then the real mode goes back, so only the
// page shown changes and the stored mode does not.
void YMultiParameterEditor::PrepareForDocumentation()
{
    YControl::PrepareForDocumentation();
    // The pages show the Normal mode for the documentation; the multiparameter keeps its own.
    const int32_t mode = YLoadValue(Multi.Mode);
    YStoreValue(Multi.Mode, int32_t(MultiParameterNormal));
    ActualiseMode();
    YStoreValue(Multi.Mode, mode);
}

// Describes the bank page with four banks, whatever the multiparameter has.
void YMultiParameterEditor::GenerateDoc(YDocumentationContext& context)
{
    // The bank page is described with four banks; the multiparameter keeps its mode and banks.
    const int32_t mode = YLoadValue(Multi.Mode);
    const int count = Multi.GetBankCount();
    // The destructor puts back the mode and bank count and re-shows the mode even if the
    // documentation throws.
    struct Restore
    {
        YMultiParameterEditor& Editor;
        int32_t Mode;
        int Count;
        ~Restore()
        {
            YStoreValue(Editor.Multi.Mode, Mode);
            Editor.Multi.SetBankCount(Count);
            Editor.ActualiseMode();
        }
    } restore{*this, mode, count};
    YStoreValue(Multi.Mode, int32_t(MultiParameterBanks));
    Multi.SetBankCount(4);
    ActualiseMode();
    YDocumentation::GenerateDocumentation(BankPage, context, YString("#"), 1);
}

// ---- Behaviour and information ----

void YMultiParameterEditor::ChangeMode(int mode)
{
    {
        YLockGuard guard(MultiParameterLock);
        // The tab index is clamped to the four modes: 0 Normal, 1 Switch, 2 Trigger, 3 Banks.
        YStoreValue(Multi.Mode, int32_t(std::clamp(mode, 0, 3)));
    }
    ActualiseMode();
    RefreshCaptions();
}

void YMultiParameterEditor::OnModeChange(YOnNotifyParams*)
{
    YGuarded("YMultiParameterEditor::OnModeChange", [&] { ChangeMode(ModeTabs->GetSelected()); });
}

// One handler for name, group, both placement checks and the value mode: all five are written
// together on any of their changes, then every panel's captions follow.
void YMultiParameterEditor::OnNameGroupChange(YOnNotifyParams*)
{
    YGuarded("YMultiParameterEditor::OnNameGroupChange",
             [&]
             {
                 {
                     YLockGuard guard(MultiParameterLock);
                     Multi.Name = NameEdit->GetText();
                     Multi.Group = GroupEdit->GetText();
                     Multi.GUISize = BigControl != 0;
                     Multi.GUISameRow = SameRow != 0;
                     YStoreValue(Multi.ValueMode, int32_t(ValueModeShown));
                 }
                 RefreshCaptions();
             });
}

// The multiparameter's current value becomes its default, and the captions are refreshed.
void YMultiParameterEditor::SetCurrentAsDefault()
{
    YStoreValue(Multi.Value.AsFloat.Default, YLoadValue(Multi.Value.AsFloat.Value));
    RefreshCaptions();
}

void YMultiParameterEditor::OnSetDefaultClick(YOnClickParams*)
{
    YGuarded("YMultiParameterEditor::OnSetDefault", [&] { SetCurrentAsDefault(); });
}

void YMultiParameterEditor::OnInfoClick(YOnClickParams*)
{
    // The dialog starts with the current help text and edits several lines.
    YGuarded("YMultiParameterEditor::OnEditInformation",
             [&]
             {
                 auto dialog = std::make_unique<YEditTextDialog>(
                     nullptr, MultiEditorText("Specify multiparameter information"), Multi.HelpText, true, YString(),
                     nullptr, false, YEditTextDialog::MultiLine);
                 dialog->GetOkButton()->ClickEvent.AddHandler(this, &YMultiParameterEditor::OnInformationEntered);
                 dialog->ShowWindow();
                 // Kept in Information so it outlives this handler; a new click replaces and
                 // destroys any earlier dialog.
                 Information = std::move(dialog);
             });
}

// Only the OK button leads here; closing the dialog any other way leaves HelpText as it was.
void YMultiParameterEditor::OnInformationEntered(YOnClickParams*)
{
    if (Information)
        Multi.HelpText = Information->GetEditor()->GetText();
}

// ---- Targets ----

void YMultiParameterEditor::SelectTarget(int index)
{
    // Any index is stored, and ActualiseParameterPanel clamps it to the targets.
    Selected = index;
    ActualiseParameterPanel();
}

void YMultiParameterEditor::OnTargetSelected(YOnNotifyParams*)
{
    YGuarded("YMultiParameterEditor::OnParameterSelected", [&] { SelectTarget(TargetList->GetCurrentIndex()); });
}

void YMultiParameterEditor::OnTargetCheck(YOnListItemParams<YStringListBoxItem*>* params)
{
    YGuarded("YMultiParameterEditor::OnParameterCheck",
             [&]
             {
                 // The row is found from the checked item; an item outside the links is ignored.
                 const int row = TargetList->IndexOfItem(params->item);
                 if (row < 0 || row >= Multi.GetCount())
                     return;
                 YLockGuard guard(MultiParameterLock);
                 Multi[row].ParameterEnabled = TargetList->GetItem(row)->GetCheckState() != 0;
             });
}

// Runs a change to the links with the multiparameter switched off under MultiParameterLock, then
// restores its enable state and rebuilds the panel.
void YMultiParameterEditor::EditLinks(const std::function<void()>& change)
{
    {
        // The multiparameter rests while its links change, and runs again as it did.
        YLockGuard guard(MultiParameterLock);
        // Declared after the lock guard, so its destructor runs first: the enable state comes back
        // while the lock is still held, and also if change throws.
        struct Resume
        {
            YMultiParameter& Multi;
            bool Enabled;
            ~Resume() { YStoreValue(Multi.Enabled.AsSwitch.Value, Enabled); }
        } resume{Multi, YLoadValue(Multi.Enabled.AsSwitch.Value)};
        YStoreValue(Multi.Enabled.AsSwitch.Value, false);
        change();
    }
    ActualiseParameterPanel();
    // The first target's text may be what the multiparameter's controls show.
    RefreshCaptions();
}

// A negative parameter means nothing was chosen, and the links stay as they are.
void YMultiParameterEditor::ChooseTarget(int parameter)
{
    if (parameter < 0)
        return;
    EditLinks([&] { Multi[Selected].SetParameter(parameter, Plugin); });
}

// Adds a link to the parameter just after the selected one and selects it. Nothing happens for a
// negative parameter or when MaxLinks links exist.
void YMultiParameterEditor::AddTarget(int parameter)
{
    if (parameter < 0 || Multi.GetCount() >= YMultiParameter::MaxLinks)
        return;
    EditLinks(
        [&]
        {
            // The new link follows the selected one.
            YMultiParameterParameter& link = Multi.AddParameter();
            // A new link starts at 0.5 in every bank and interpolates between banks.
            std::fill(std::begin(link.Banks), std::end(link.Banks), 0.5);
            link.Interpolate = true;
            link.SetParameter(parameter, Plugin);
            Multi.InstallValueText(link.Value);
            Multi.InstallValueText(link.MaxValue);
            // The new link is appended, then moved back to position at. For example, with 3 links
            // and Selected 1, the new link is at 3; at is min(2, 3) = 2, so one swap moves it to
            // 2. With the last link selected, at equals the new last index and no swap is made.
            const int at = std::min(Selected + 1, Multi.GetCount() - 1);
            for (int i = Multi.GetCount() - 1; i > at; --i)
                std::swap(Multi.Parameters[i], Multi.Parameters[i - 1]);
            // at is 0 only when the list was empty before the add, so the new link is the first;
            // FillFirstEditRow is then called.
            if (at == 0)
                Multi.FillFirstEditRow();
            Multi.SyncLinkDefinitions();
            Selected = at;
        });
}

void YMultiParameterEditor::DeleteTarget()
{
    // Deleting the last remaining target is refused with a message.
    if (Multi.GetCount() <= 1)
    {
        ShowInformationDialog(MultiEditorText("There must be at least one parameter for each multiparameter."), this,
                              YString());
        return;
    }
    EditLinks(
        [&]
        {
            // When the first target is deleted, the second is copied into the first link object
            // and index 1 is removed, so the first object itself stays.
            if (Selected < 1)
            {
                // The first link object stays: the host's adapters edit its definitions.
                Multi[0].CopyFrom(Multi[1]);
                // After the copy, the value texts are installed on the first link's own value and
                // maximum.
                Multi.InstallValueText(Multi[0].Value);
                Multi.InstallValueText(Multi[0].MaxValue);
                Multi.DeleteParameter(1);
            }
            else if (Selected < Multi.GetCount())
                Multi.DeleteParameter(Selected);
            Multi.SyncLinkDefinitions();
        });
}

// Asks the installed ParameterSelector for a parameter and passes the answer to chosen; without a
// selector only a message is shown.
void YMultiParameterEditor::SelectParameter(int current, std::function<void(int chosen)> chosen)
{
    if (ParameterSelector == nullptr)
    {
        ShowInformationDialog(MultiEditorText("The parameter selector is not available."), this, YString());
        return;
    }
    // Over this window: the answer comes only while it is there.
    ParameterSelector(this, Plugin, current, std::move(chosen));
}

void YMultiParameterEditor::OnParameterClick(YOnClickParams*)
{
    YGuarded("YMultiParameterEditor::OnChooseParameter",
             [&]
             {
                 // The selector starts at the selected target's parameter. Its answer comes later
                 // through the callback, so that call has its own YGuarded.
                 SelectParameter(Multi[Selected].index, [this](int chosen)
                                 { YGuarded("YMultiParameterEditor::ChooseTarget", [&] { ChooseTarget(chosen); }); });
             });
}

void YMultiParameterEditor::OnAddClick(YOnClickParams*)
{
    YGuarded("YMultiParameterEditor::OnAddParameter",
             [&]
             {
                 // Adding starts the selector at parameter 0.
                 SelectParameter(0, [this](int chosen)
                                 { YGuarded("YMultiParameterEditor::AddTarget", [&] { AddTarget(chosen); }); });
             });
}

void YMultiParameterEditor::OnDeleteClick(YOnClickParams*)
{
    YGuarded("YMultiParameterEditor::OnDeleteParameter", [&] { DeleteTarget(); });
}

// Settings such as the range mode change which controls are enabled, so the panel is rebuilt after
// the write.
void YMultiParameterEditor::OnTargetSettingChange(YOnNotifyParams*)
{
    YGuarded("YMultiParameterEditor::OnTargetSettingChange",
             [&]
             {
                 WriteTargetCopies();
                 ActualiseParameterPanel();
             });
}

// Writes the value and then, for the first four targets, sends the automation of the edited
// sub-value. s picks the column of EditTable: 0 for Value, 1 for Maximal value, 2 for Depth.
void YMultiParameterEditor::OnTargetValueChange(YOnNotifyParams* params)
{
    YGuarded("YMultiParameterEditor::OnTargetValueChange",
             [&]
             {
                 WriteTargetCopies();
                 // The automation of the sub-value of targets 1 to 4.
                 const int s = params->sender == ValueControl ? 0 : params->sender == MaxValueControl ? 1 : 2;
                 if (Selected > 3)
                     return;
                 // The definition is looked up among the automation adapters; only the first
                 // custom adapter with this definition sends.
                 const YPluginParameter* definition = Multi.EditTable[Selected][s];
                 const auto& adapters = Plugin.GetAutomationAdapters();
                 for (int i = 0; i < adapters.GetCount() && definition != nullptr; ++i)
                     if (auto* custom = dynamic_cast<YParameterBaseCustom*>(adapters[i]))
                         if (custom->GetDefinition() == definition)
                         {
                             custom->SendAllAutomation();
                             return;
                         }
             });
}

// ---- Banks ----

int YMultiParameterEditor::BankOf(void* sender) const
{
    auto* control = static_cast<YControl*>(sender);
    const int n = int(control->GetParent()->GetName().ToInteger()) - 1;
    return std::clamp(n, 0, BankColumns - 1);
}

// The count control edits BankCountShown; the multiparameter takes it, and ActualiseMode shows or
// hides the columns.
void YMultiParameterEditor::OnBankCountChange(YOnNotifyParams*)
{
    YGuarded("YMultiParameterEditor::OnBankCountChange",
             [&]
             {
                 Multi.SetBankCount(BankCountShown);
                 ActualiseMode();
             });
}

// The banks are reordered by the selected target's values.
void YMultiParameterEditor::SortBanks(bool descending)
{
    Multi.SortBanks(Selected, descending);
    // ApplyValue(false) is called after the reorder; the captions and the panel are then refreshed
    // from the multiparameter.
    Multi.ApplyValue(false);
    ActualiseAfterBanks();
}

void YMultiParameterEditor::ReverseBanks()
{
    Multi.ReverseBanks();
    Multi.ApplyValue(false);
    ActualiseAfterBanks();
}

// Loading changes the targets' values but not the stored banks, so only the captions and
// indicators are refreshed and the bank buttons stay.
void YMultiParameterEditor::LoadBank(int bank)
{
    Multi.SelectBank(bank);
    RefreshCaptions();
    ActualiseBanks();
}

void YMultiParameterEditor::ActualiseAfterBanks()
{
    RefreshCaptions();
    ActualiseParameterPanel();
}

// Saving changes the bank values, so the bank buttons are rebuilt.
void YMultiParameterEditor::SaveBank(int bank)
{
    Multi.StoreBank(bank);
    ActualiseParameterPanel();
}

// Fills one bank with random values and puts everything else back. It snapshots the plug-in's
// settings and the multiparameter's own, randomises, reloads the multiparameter's snapshot, and
// stores bank n from the randomised targets. The snapshot is then replaced with one holding the
// new bank, so when the plug-in and multiparameter are restored, only bank n differs from before.
void YMultiParameterEditor::RandomBank(int bank)
{
    YXmlItem settings("Settings"), own("MultiParameter");
    {
        // The plug-in's settings and the multiparameter's own come back however the
        // randomisation ends; only bank n keeps the random values.
        struct Restore
        {
            YMultiParameterEditor& Editor;
            YXmlItem& Settings;
            YXmlItem& Own;
            bool Stored = false;
            ~Restore()
            {
                // Nothing is restored unless both snapshots were taken, so a failure while taking
                // them leaves the state as it stands.
                if (!Stored)
                    return;
                // Contexts made with false load from the snapshot items, and those made with true
                // store into them; the restore runs under YGuarded so a failure in it does not
                // leave the destructor.
                YGuarded("YMultiParameterEditor::RandomBank",
                         [&]
                         {
                             YXMLStoreContext plugin{false, &Settings};
                             Editor.Plugin.StoreSettings(plugin);
                             YXMLStoreContext multi{false, &Own};
                             Editor.Multi.Store(multi);
                         });
            }
        } restore{*this, settings, own};
        YXMLStoreContext storePlugin{true, &settings};
        Plugin.StoreSettings(storePlugin);
        YXMLStoreContext storeMulti{true, &own};
        Multi.Store(storeMulti);
        restore.Stored = true;
        try
        {
            Randomizer();
            // The multiparameter's own settings as before, then bank n from the random targets.
            YXMLStoreContext load{false, &own};
            // The multiparameter's own settings are reloaded over the random ones before
            // StoreBank, so only the targets' random values go into bank n.
            Multi.Store(load);
            Multi.StoreBank(bank);
            YXmlItem fresh("MultiParameter");
            YXMLStoreContext again{true, &fresh};
            Multi.Store(again);
            // own now holds the new bank, and the restore at the end of the scope loads it.
            own.Assign(fresh);
        }
        catch (const YException&)
        {
            // The settings come back all the same; the bank keeps what it had.
        }
    }
    // After the restore the new bank is selected, so the targets take its values.
    Multi.SelectBank(bank);
    ActualiseAfterBanks();
}

// Measures an output gain for each bank in turn with the plug-in's automatic gain switched on, and
// stores it into that bank. The automatic gain setting is put back afterwards.
void YMultiParameterEditor::AutoGain()
{
    struct AutomaticGainScope
    {
        YAudioEffectPluginToAudioPluginAdapter& Plugin;
        bool Was;
        // The earlier setting is recorded before switching on, and the destructor restores it even
        // if the measurement throws.
        explicit AutomaticGainScope(YAudioEffectPluginToAudioPluginAdapter& plugin)
            : Plugin(plugin), Was(plugin.IsAutomaticGainEnabled())
        {
            Set(true);
        }
        ~AutomaticGainScope()
        {
            YGuarded("YMultiParameterEditor::AutoGain", [&] { Set(Was); });
        }
        // Each switch is made under the plug-in's setup guard, and processing is initialised again
        // after it.
        void Set(bool enabled)
        {
            {
                YAudioPlugin::SetupGuard setup(Plugin);
                Plugin.SetAutomaticGainEnabled(enabled);
            }
            Plugin.InitProcessing();
        }
    } automaticGain(Plugin);
    YWaitCursor wait;
    const int count = Multi.GetBankCount();
    YString title;
    // The progress runs from 0 to the number of banks, one step per bank.
    YProgressWindow progress(MultiEditorText("Computing optimal output gain using AGC"), this, true, 1, title, 0.0,
                             double(count), 0.0);
    progress.ShowModeless();
    YMultiEditorProgress reporter(progress);
    for (int i = 0; i < count; ++i)
    {
        // Each bank is selected, measured with GainMeasurer, and stored, in that order, so the
        // bank's stored settings include the gain just found.
        Multi.SelectBank(i);
        GainMeasurer(reporter);
        Multi.StoreBank(i);
        progress.SetStepProgress(0, 1.0);
    }
    ActualiseAfterBanks();
}

// Builds the Process menu of one bank: one item per bank whose result is that bank's index. The
// source bank's own item is disabled.
void YMultiParameterEditor::ShowBankMenu(int bank)
{
    BankMenuSource = bank;
    BankMenu = std::make_unique<YMenu>(this, "PresetProcessMenu");
    for (int i = 0; i < Multi.GetBankCount(); ++i)
    {
        auto item = std::make_unique<YMenuItem>(YTranslateMessage("Move to bank ") + YString::FromInteger(i + 1),
                                                int(YStdIcon::Rotate), i);
        item->Enabled = i != bank;
        BankMenu->AddItem(std::move(item));
    }
}

// Moves the menu's source bank to position to and selects it; a to outside 0..99 is ignored.
void YMultiParameterEditor::MoveBank(int to)
{
    if (to < 0 || to > 99)
        return;
    Multi.MoveBank(BankMenuSource, to);
    Multi.SelectBank(to);
    ActualiseAfterBanks();
}

void YMultiParameterEditor::OnSortClick(YOnClickParams* params)
{
    // Both sort buttons share this handler; the button named "SortDown" sorts descending and the
    // other ascending.
    YGuarded("YMultiParameterEditor::OnSortBanks",
             [&] { SortBanks(static_cast<YControl*>(params->sender)->GetName() == YString("SortDown")); });
}

void YMultiParameterEditor::OnReverseClick(YOnClickParams*)
{
    YGuarded("YMultiParameterEditor::OnReverseBanks", [&] { ReverseBanks(); });
}

void YMultiParameterEditor::OnAutoGainClick(YOnClickParams*)
{
    // Unlike the other handlers, the YException from the measurement is shown to the user as an
    // error dialog.
    try
    {
        AutoGain();
    }
    catch (const YException& failure)
    {
        ShowErrorDialog(failure.GetMessage(), this, YString());
    }
}

void YMultiParameterEditor::OnBankButtonClick(YOnClickParams* params)
{
    YGuarded("YMultiParameterEditor::OnBankButton",
             [&]
             {
                 auto* button = static_cast<YControl*>(params->sender);
                 const int bank = BankOf(button);
                 const YString& kind = button->GetName();
                 // The kind is the button's name given in BuildBankPage: Load, Save and Random act
                 // at once, and anything else is the Process menu.
                 if (kind == YString("Load"))
                     LoadBank(bank);
                 else if (kind == YString("Save"))
                     SaveBank(bank);
                 else if (kind == YString("Random"))
                     RandomBank(bank);
                 else
                 {
                     // Without a modal loop (a host's loop goes on): the move comes with the
                     // menu's close.
                     ShowBankMenu(bank);
                     // The handler is added to the new menu; BankMenu replaces any earlier menu,
                     // with its handler.
                     BankMenu->OnClose.AddHandler(this, &YMultiParameterEditor::OnBankMenuClose);
                     BankMenu->Show(this);
                 }
             });
}

void YMultiParameterEditor::OnBankMenuClose(YOnNotifyParams*)
{
    YGuarded("YMultiParameterEditor::OnBankMenuClose",
             [&]
             {
                 // A menu closed without a choice has no chosen item, and no bank moves.
                 if (BankMenu && BankMenu->GetChosenItem() != nullptr)
                     MoveBank(int(BankMenu->GetResult()));
             });
}

// Copies an edited bank button's value into its link's bank.
void YMultiParameterEditor::OnBankValueChange(YOnNotifyParams* params)
{
    YGuarded("YMultiParameterEditor::OnBankValueChange",
             [&]
             {
                 const auto found = std::find(BankButtons.begin(), BankButtons.end(), params->sender);
                 if (found == BankButtons.end())
                     return;
                 // Buttons were made target after target, bank after bank.
                 const size_t at = size_t(found - BankButtons.begin());
                 // The position in BankButtons gives the target and bank: with a column count of
                 // 8, position 19 gives target 2, bank 3.
                 const int t = int(at / BankColumns), j = int(at % BankColumns);
                 YLockGuard guard(MultiParameterLock);
                 if (t < Multi.GetCount())
                     Multi[t].Banks[j] = double(float(Banks[at]));
             });
}

// ---- The window's menu ----

YMenu& YMultiParameterEditor::BuildWindowMenu()
{
    // Item results: 10 attaches a MIDI controller, 11 toggles the lock, and 20+k reorders this
    // multiparameter to position k; RunMenuCommand reads the same numbers.
    WindowMenu = std::make_unique<YMenu>(this, "MultiParameterMenu");
    WindowMenu->AddItem(std::make_unique<YMenuItem>(
        YTranslateMessage("Attach MIDI controller"),
        YTranslateMessage("Opens MIDI settings, selects a free parameter and activates MIDI learn.<p>Click this and "
                          "then move the MIDI controller you want to assign."),
        int(YStdIcon::Midi), 10));
    WindowMenu->AddItem(std::make_unique<YMenuItem>(
        YTranslateMessage("Lock"),
        YTranslateMessage("Avoids the multiparameter settings from being displayed.<p>This setting is not stored and "
                          "is shared between all multiparameters."),
        int(YMultiParameter::SettingsLocked ? YStdIcon::Lock : YStdIcon::Unlock), 11));
    WindowMenu->AddSeparator();
    for (int k = 0; k < YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount; ++k)
    {
        YString text = YTranslateMessage("Reorder -> Multiparameter ") + YString::FromInteger(k + 1);
        const YString& name = Plugin.GetMultiParameter(k).Name;
        if (!name.IsEmpty())
            text += " ( " + name + " )";
        auto item = std::make_unique<YMenuItem>(text, int(YStdIcon::Rotate), 20 + k);
        // This multiparameter's own position is disabled.
        item->Enabled = k != Index;
        WindowMenu->AddItem(std::move(item));
    }
    return *WindowMenu;
}

void YMultiParameterEditor::RunMenuCommand(int command)
{
    // The lock is a static shared by all multiparameters and is only toggled here.
    if (command == 11)
    {
        YMultiParameter::SettingsLocked = !YMultiParameter::SettingsLocked;
        return;
    }
    if (command == 10)
    {
        try
        {
            // The controller is bound to this multiparameter's name, "Multiparameter " plus its
            // 1-based number; the MIDI settings are then opened on it if an opener is installed.
            const int controller =
                AttachMIDIController(Plugin, YString("Multiparameter ") + YString::FromInteger(Index + 1));
            if (MIDISettingsOpener != nullptr)
                MIDISettingsOpener(Plugin, controller);
            else
                ShowInformationDialog(MultiEditorText("The MIDI settings window is not available."), this, YString());
        }
        catch (const YException& failure)
        {
            ShowErrorDialog(failure.GetMessage(), this, YString());
        }
        return;
    }
    // Results outside 20..20+MultiParameterCount-1 are ignored.
    if (command < 20 || command >= 20 + YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount)
        return;
    YMultiParameter* list[YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount];
    for (int k = 0; k < YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount; ++k)
        list[k] = &Plugin.GetMultiParameter(k);
    // Reorder gets every multiparameter of the plug-in, moves this one from Index to the chosen
    // position, and then the captions follow.
    YMultiParameter::Reorder(list, YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount, Index, command - 20);
    RefreshCaptions();
}

void YMultiParameterEditor::OnMenuClick(YOnClickParams*)
{
    YGuarded("YMultiParameterEditor::OnMenuClick",
             [&]
             {
                 // Without a modal loop: the command comes with the menu's close.
                 YMenu& menu = BuildWindowMenu();
                 menu.OnClose.AddHandler(this, &YMultiParameterEditor::OnWindowMenuClose);
                 menu.Show(this);
             });
}

void YMultiParameterEditor::OnWindowMenuClose(YOnNotifyParams*)
{
    YGuarded("YMultiParameterEditor::OnWindowMenuClose",
             [&]
             {
                 if (WindowMenu && WindowMenu->GetChosenItem() != nullptr)
                     RunMenuCommand(int(WindowMenu->GetResult()));
             });
}

// Returns the index of a controller record bound to the named parameter, or throws when all are in
// use. A record already bound to that name (compared without case) is reused; otherwise the first
// disabled one is taken.
int YMultiParameterEditor::AttachMIDIController(YAudioEffectPluginToAudioPluginAdapter& plugin,
                                                const YString& parameter)
{
    const int count = YAudioEffectPluginToAudioPluginAdapter::ControllerCount;
    int chosen = -1;
    for (int i = 0; i < count && chosen < 0; ++i)
        if (plugin.GetController(i).ParameterName.EqualsNoCase(parameter))
            chosen = i;
    // When controllers are first switched on, every record is disabled before the free one is
    // searched, so any record can be taken.
    if (!plugin.ControllersEnabled)
    {
        // Controller processing starts with every record off.
        plugin.ControllersEnabled = true;
        for (int i = 0; i < count; ++i)
            YStoreValue(plugin.GetController(i).Enabled.AsSwitch.Value, false);
    }
    for (int i = 0; i < count && chosen < 0; ++i)
        if (!YLoadValue(plugin.GetController(i).Enabled.AsSwitch.Value))
            chosen = i;
    if (chosen < 0)
        throw YException(YTranslateMessage("Sorry, all controllers are already in use."));
    YController& controller = plugin.GetController(chosen);
    // The record is filled under the plug-in's processing guard: value 0 to maximum 1 in interval
    // mode, channel 0, controller 1, not inverted, enabled.
    YAudioPlugin::ProcessingGuard processing(plugin);
    controller.ParameterName = parameter;
    YString identifier = parameter;
    // The parameter index is looked up from the same name.
    controller.index = plugin.FindParameterIndexByID(identifier);
    YStoreValue(controller.Value.AsFloat.Value, 0.0);
    YStoreValue(controller.MaxValue.AsFloat.Value, 1.0);
    controller.Channel = 0;
    controller.Controller = 1;
    YStoreValue(controller.Invert.AsSwitch.Value, false);
    controller.FullRange = RangeInterval;
    YStoreValue(controller.Enabled.AsSwitch.Value, true);
    return chosen;
}

// ---- The transformation shape ----

void YMultiParameterEditor::ShowTransformationShape()
{
    if (Selected >= Multi.GetCount())
        return;
    YMultiParameterParameter& link = Multi[Selected];
    CloseShapeWindow();
    auto window = std::make_unique<YEnvelopeEditor>("MultiParameter_TransformationShape",
                                                    YTranslateMessage("Transformation shape"), link.Shape);
    YContent enable("", 24);
    enable.Edit().SetText(YTranslateMessage("Enable"));
    enable.Edit().SetStdIcon(YStdIcon::Enable);
    // The curve costs processing time: it applies only once switched on here.
    auto* button = new YCaptionButtonEnable(YLinkedValue<bool>(&link.ShapeEnabled), nullptr, 0, enable);
    window->AddCaptionButton(button);
    window->OnChange.AddHandler(this, &YMultiParameterEditor::OnShapeChange);
    window->OnClose.AddHandler(this, &YMultiParameterEditor::OnShapeWindowClose);
    // Shown without a modal loop (a host's loop goes on); kept by this editor, so it goes with it,
    // and closed when the targets it edits change under it.
    ShapeWindow = std::move(window);
    // ShapeTarget records which target the window was opened for; -1 means no window is open.
    ShapeTarget = Selected;
    ShapeWindow->Show(this);
}

// On closing, the last edit is applied once more and the window is marked closed; the window
// object stays until CloseShapeWindow or the editor's destructor.
void YMultiParameterEditor::OnShapeWindowClose(YOnNotifyParams*)
{
    if (ShapeTarget < 0)
        return;
    OnShapeChange(nullptr);
    ShapeTarget = -1;
}

// A closed shape window is reported as none, even though its object may still exist.
YControl* YMultiParameterEditor::GetShapeWindow() const
{
    return ShapeTarget >= 0 ? ShapeWindow.get() : nullptr;
}

// The handlers on this editor are removed before the window is destroyed, so its destruction
// cannot call back into the editor.
void YMultiParameterEditor::CloseShapeWindow()
{
    ShapeTarget = -1;
    if (ShapeWindow)
    {
        ShapeWindow->OnClose.RemoveHandlersOf(this);
        ShapeWindow->OnChange.RemoveHandlersOf(this);
    }
    ShapeWindow.reset();
}

// The shape edits the link's Shape, and UpdateShape is called on the link at Selected under
// MultiParameterLock, when that link exists.
void YMultiParameterEditor::OnShapeChange(YOnNotifyParams*)
{
    YGuarded("YMultiParameterEditor::OnTransformationShapeChange",
             [&]
             {
                 YLockGuard guard(MultiParameterLock);
                 if (Selected < Multi.GetCount())
                     Multi[Selected].UpdateShape();
             });
}

void YMultiParameterEditor::OnShapeClick(YOnClickParams*)
{
    YGuarded("YMultiParameterEditor::OnShowTransformationShape", [&] { ShowTransformationShape(); });
}
