/*
 * Builds and runs the arpeggiator's editor window. The window has preset bars, an enable caption
 * button, a grid of six parameter controls and two switch buttons. It also has a sequencer matrix
 * with four smaller matrices docked inside it. Install registers MakeArpEditor with YArp, and
 * ShowEditor, HideEditor and Refresh are how the arpeggiator drives the window afterwards.
 * Controls bind directly to the arpeggiator's values; edits go out as automation through the
 * matching custom adapter, and preset loads, step-count changes and the monophonic switch rebuild
 * the shown state through Refresh. A timer polls the arpeggiator's step counter to move the
 * played-step marker across every matrix.
 */
#include "editor/arpeggiator/YArpEditor.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/YPluginEditorFace.h"
#include "editor/bars/YEditorPresetBars.h"
#include "foundation/core/YException.h"
#include "foundation/core/YGuarded.h"
#include "foundation/text/YStringFormatter.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YWindows.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutOccupyBorder.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckGrid.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YValueList.h"
#include "gui/values/YValueNumber.h"
#include "gui/values/YValueUnits.h"
#include "modulation/arp/YArp.h"
#include "modulation/parameters/YParameterBaseCustom.h"
#include "module/YModule.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "presets/YPresetManagerBase.h"

#include <algorithm>

namespace
{
using YArpEditorNames = YValueList<const char*, const char* const*, int>;
using YArpEditorInteger = YValueNumber<int, int, 1, 0>;

// Wraps text as YContent for labels and buttons; the icon-only buttons call it with an empty
// string.
YContent ArpEditorText(const YString& text)
{
    YContent content("", 24);
    content.Edit().SetText(text);
    return content;
}

YString ArpEditorDocumentation(const char* key)
{
    YWindows* windows = YWindows::Get();
    // Gives an empty help text when there is no window system or no module.
    return windows && windows->Module ? windows->Module->LoadDocumentation(key) : YString();
}

YArpEditorLink* MakeArpEditor(YAudioPlugin& plugin, YArp& arp)
{
    // Only the adapter type can host the editor; any other plug-in makes the maker throw instead
    // of returning null.
    auto* core = dynamic_cast<YAudioEffectPluginToAudioPluginAdapter*>(&plugin);
    if (core == nullptr)
        throw YException(YString("The arpeggiator editor needs the plug-in core."));
    return new YArpEditor(*core, arp);
}

// The matrices in the order of YArp::Matrix, with their names, help keys and row captions.
struct ArpMatrixKind
{
    const char* Name;
    const char* Help;
    const char* Word; // of the buttons' help
};
// Indexed by the matrix number, so the entries must stay in YArp::Matrix order; BuildMatrices and
// its buttons' help read them by that index.
const ArpMatrixKind ArpMatrixKinds[5] = {{"Matrix", "F_ArpMatrix", "sequencer"},
                                         {"OctaveMatrix", "F_ArpOctaveMatrix", "octave"},
                                         {"VelocityMatrix", "F_ArpVelocityMatrix", "velocity"},
                                         {"LengthMatrix", "F_ArpLengthMatrix", "length"},
                                         {"ProbabilityMatrix", "F_ArpProbabilityMatrix", "probability"}};
// One caption per sequencer row, from the top row (index 0) down; the array has exactly
// YArp::NoteRows entries.
const char* const ArpNoteRowCaptions[YArp::NoteRows] = {"+12 semitones",
                                                        "+11 semitones",
                                                        "+10 semitones",
                                                        "+9 semitones",
                                                        "+8 semitones",
                                                        "+7 semitones",
                                                        "+6 semitones",
                                                        "+5 semitones",
                                                        "+4 semitones",
                                                        "+3 semitones",
                                                        "+2 semitones",
                                                        "+1 semitone",
                                                        "A",
                                                        "B",
                                                        "C",
                                                        "D",
                                                        "E",
                                                        "Random",
                                                        "Up",
                                                        "Up by 2",
                                                        "Down",
                                                        "Down by 2",
                                                        "Up/down",
                                                        "Up/down 2",
                                                        "All"};
// Indexed by m - MatrixVelocity, so velocity, length and probability must follow one another in
// YArp::Matrix, as ArpMatrixKinds lists them.
const char* const ArpLevelFormats[3] = {"Vel {0}%", "Length {0}%", "Prob {0}%"};
} // namespace

void YArpEditor::Install()
{
    // From here on, YArp builds its editor through MakeArpEditor.
    YArp::SetEditorMaker(&MakeArpEditor);
}

YArpEditor::YArpEditor(YAudioEffectPluginToAudioPluginAdapter& plugin, YArp& arp)
    : YWindow(nullptr, "Arp_Editor", YTranslateMessage("Arpeggiator"), 1), Plugin(plugin), Arp(arp)
{
    SetFlag(YFlagAutoSaveState, false);
    SetHelp(ArpEditorDocumentation("F_Arp"));
    AddPresetBars();

    // EnableShown is a local copy of the switch that the button edits; OnEnableClick then writes
    // the copy back to the arpeggiator.
    EnableShown = YLoadValue(Arp.Enabled.AsSwitch.Value);
    YContent enable = ArpEditorText(YTranslateMessage("Enable"));
    enable.Edit().SetStdIcon(YStdIcon::Enable);
    EnableButton = new YCaptionButtonEnable(YLinkedValue<bool>(&EnableShown), nullptr, 0, enable);
    EnableButton->OnClick.AddHandler(this, &YArpEditor::OnEnableClick);
    AddCaptionButton(EnableButton);

    // Parameters are built before the matrices; the sequencer then becomes the client control.
    BuildParameters();

    auto* mono = new YCaptionButton(
        "Monophonic", ArpEditorText(YTranslateMessage("Monophonic")),
        YTranslateMessage("<name>Monophonic button</name> only changes the editor's behaviour: when on, each edited "
                          "step keeps one generator; when off steps may hold several and the output is polyphonic."));
    // The button toggles Arp.Monophonic itself; its click handler only refreshes, so the
    // sequencer's one-per-column rule follows the switch.
    mono->SetSwitchable(true, &Arp.Monophonic);
    mono->OnClick.AddHandler(this, &YArpEditor::OnMonophonicClick);
    AddCaptionButton(mono);
    auto* velocity = new YCaptionButton(
        "IgnoreVelocity", ArpEditorText(YTranslateMessage("Ignore velocity")),
        YTranslateMessage("<name>Ignore velocity button</name>: when on, the output velocity comes only from the "
                          "velocity matrix; when off the input velocity still matters."));
    // This switch is bound straight to the arpeggiator and has no handler, so toggling it changes
    // nothing else in the window.
    velocity->SetSwitchable(true, &Arp.IgnoreVelocity);
    AddCaptionButton(velocity);

    BuildMatrices();
    // Must follow BuildMatrices, since Actualise dereferences every entry of Matrices.
    Actualise();
    // The counter is sampled before the timer starts, so OnTimer reacts only to steps played from
    // now on.
    StepsSeen = Arp.StepCount.load(std::memory_order_relaxed);
    StartTimer(25);
}

YArpEditor::~YArpEditor()
{
    StopTimer();
}

void YArpEditor::AddPresetBars()
{
    // The random preset, presets, copy and paste buttons of the arpeggiator's preset manager;
    // every load refreshes the window.
    YAddEditorPresetBars(Arp.Presets, this, YEditorBarRandom | YEditorBarPresets | YEditorBarClipboard, this,
                         &YArpEditor::OnPresetLoaded);
}

YControl* YArpEditor::CreateParameterControl(YPluginParameter& definition)
{
    // In knob mode, the parameters are shown as value buttons instead.
    const int kind = int(YWindows::EditorMode);
    YValue* value = nullptr;
    switch (definition.Type)
    {
        case YPluginParameter::TypeInt:
        {
            auto* number = new YArpEditorInteger(YLinkedValue<int>(&definition.AsInt.Value), definition.AsInt.Min,
                                                 definition.AsInt.Max);
            number->SetDefaultValue(definition.AsInt.Default);
            value = number;
            break;
        }
        // Enumerations return a switcher directly and skip NewValueControl, so the mode choice
        // above does not apply to them.
        case YPluginParameter::TypeEnum:
            return new YSwitcher(this, definition.Id,
                                 new YArpEditorNames(YLinkedValue<int>(&definition.AsEnum.Value),
                                                     definition.AsEnum.Names, definition.AsEnum.Count),
                                 true);
        default:
        {
            auto* number = new YValuePercents(YLinkedValue<double>(&definition.AsFloat.Value), definition.AsFloat.Min,
                                              definition.AsFloat.Max);
            number->SetDefaultValue(definition.AsFloat.Default);
            value = number;
            break;
        }
    }
    return NewValueControl(kind == YValueControlKnob ? YValueControlValueButton : kind, definition.Id, value, true);
}

void YArpEditor::BuildParameters()
{
    // Six columns hold three label-control pairs per row.
    auto* grid = new YLayoutGrid(this, 6, 0);
    const struct
    {
        YPluginParameter* Definition;
        const char* Help;
    } parameters[6] = {
        {&Arp.Steps, "<name>Step count</name> is the number of steps of the sequencer."},
        {&Arp.Rate, "<name>Rate</name> is the sequencer's speed, always in sync with the host; the default 1/16 "
                    "makes each step a sixteenth."},
        {&Arp.Octaves, "<name>Octaves</name>: how many octaves can be produced; 1 plays only the held notes."},
        {&Arp.NoteLength, "<name>Note length</name>: 100% is legato, lower values staccato."},
        {&Arp.Shuffle, "<name>Shuffle</name>: 100% shuffle, 200% dotted."},
        {&Arp.SequenceLength, "<name>Sequencer length</name> is the longest sequence of the up/down-type "
                              "generators, for rhythm."},
    };
    // ParameterControls and ParameterList grow together, so control i edits definition i;
    // OnParameterChange relies on that pairing.
    for (const auto& p : parameters)
    {
        YControl* control = CreateParameterControl(*p.Definition);
        control->SetHelp(YTranslateMessage(p.Help));
        auto* label =
            new YLabel(this, p.Definition->Id + "Label", ArpEditorText(YTranslateMessage(p.Definition->Name)));
        control->SetLinkedLabel(label);
        grid->AddControl(label);
        grid->AddControl(control);
        control->OnChange.AddHandler(this, &YArpEditor::OnParameterChange);
        ParameterControls.push_back(control);
        ParameterList.push_back(p.Definition);
    }
}

void YArpEditor::BuildMatrices()
{
    // The sequencer matrix fills the window; the four smaller ones sit below its rows inside it.
    auto* sequencer = new YCheckGrid(this, "Matrix", {YArp::Columns, YArp::NoteRows}, false);
    // The sequencer has a 400 by 400 minimum, and the smaller grids are laid out inside it.
    sequencer->SetMinimalClientSize({400, 400});
    sequencer->SetGridFlags(YCheckGrid::FlagMaySwitchOff | YCheckGrid::FlagSquareCells | YCheckGrid::FlagNoGaps);
    SetClientControl(sequencer);
    Matrices[YArp::MatrixNote] = sequencer;
    // Each in a strip of its own along the bottom, 10 pixels apart: from the bottom up probability,
    // length, octave and velocity.
    for (YArp::Matrix m : {YArp::MatrixProbability, YArp::MatrixLength, YArp::MatrixOctave, YArp::MatrixVelocity})
    {
        // Each smaller grid is a child of the sequencer, which lets OnMatrixButton find its matrix
        // from a button's parent grid.
        auto* grid = new YCheckGrid(sequencer, ArpMatrixKinds[m].Name, {YArp::Columns, YArp::GetMatrixRows(m)}, true);
        grid->SetGridFlags(YCheckGrid::FlagOnePerColumn | YCheckGrid::FlagSquareCells | YCheckGrid::FlagNoGaps);
        grid->SetLayoutRatio({grid->GetLayoutRatio().x, 0});
        Matrices[m] = grid;
        (new YLayoutBottom(sequencer))->AddControl(grid);
        // After each grid, a 10-pixel border is reserved at the bottom, which spaces the strips
        // apart.
        new YLayoutOccupyBorder(sequencer, 0, 0, 0, 10);
    }

    for (int m = 0; m < YArp::MatrixCount; ++m)
    {
        YCheckGrid* grid = Matrices[m];
        grid->SetHelp(ArpEditorDocumentation(ArpMatrixKinds[m].Help));
        const int rows = YArp::GetMatrixRows(YArp::Matrix(m));
        uint8_t* cells = Arp.GetMatrix(YArp::Matrix(m));
        for (int r = 0; r < rows; ++r)
        {
            for (int c = 0; c < YArp::Columns; ++c)
                grid->BindCell(c, r, &cells[r * YArp::Columns + c]);
            YString caption;
            if (m == YArp::MatrixNote)
                caption = ArpNoteRowCaptions[r];
            else if (m == YArp::MatrixOctave)
                caption = YString(2 - r >= 0 ? "+" : "-") + YString::FromInteger(std::abs(2 - r)) + " oct";
            else
                caption = YStringFormatter(ArpLevelFormats[m - YArp::MatrixVelocity]) << 100 - 25 * r;
            grid->SetRowLabel(r, caption);
        }
        // Only the sequencer shows step numbers, counted from 1.
        if (m == YArp::MatrixNote)
            for (int c = 0; c < YArp::Columns; ++c)
                grid->SetColumnLabel(c, YString::FromInteger(c + 1));
    }
    // All five line up their steps.
    for (YArp::Matrix m : {YArp::MatrixOctave, YArp::MatrixVelocity, YArp::MatrixLength, YArp::MatrixProbability})
        Matrices[m]->LinkTo(sequencer);

    for (int m = 0; m < YArp::MatrixCount; ++m)
    {
        YCheckGrid* grid = Matrices[m];
        // Both buttons of every grid share the names "Randomize" and "Clear", so the handler tells
        // them apart by the parent grid and the name.
        auto* left = new YLayoutLeft(grid);
        YContent randomize = ArpEditorText(YString());
        randomize.Edit().SetStdIcon(YStdIcon::Randomize);
        auto* random = new YButton(grid, "Randomize", randomize);
        random->SetHelp(YStringFormatter(YTranslateMessage("<name><img icon=randomize> Randomize button</name> "
                                                           "generates a random {0} matrix."))
                        << ArpMatrixKinds[m].Word);
        random->ClickEvent.AddHandler(this, &YArpEditor::OnMatrixButton);
        YContent clear = ArpEditorText(YString());
        clear.Edit().SetStdIcon(YStdIcon::Delete);
        auto* clearButton = new YButton(grid, "Clear", clear);
        clearButton->SetHelp(YStringFormatter(YTranslateMessage("<name><img icon=delete> Clear button</name> sets "
                                                                "the {0} matrix to defaults."))
                             << ArpMatrixKinds[m].Word);
        clearButton->ClickEvent.AddHandler(this, &YArpEditor::OnMatrixButton);
        for (YButton* button : {random, clearButton})
        {
            // A zero ratio keeps the buttons at their own size in the left strip.
            button->SetLayoutRatio({0, 0});
            left->AddControl(button);
        }
    }
}

// ---- The link with the arpeggiator ----

void YArpEditor::ShowEditor()
{
    // Refreshes the shown state before showing, since edits may have happened while the window was
    // hidden.
    Actualise();
    // Owned by the plug-in's editor: its edits are the editor's gestures, and it hides and goes
    // with the editor's window.
    if (auto* editor = YPluginEditorFace::Of(Plugin))
        if (YControl* top = editor->GetControl(); top != nullptr && top->GetWindow() != nullptr)
            SetOwner(top->GetWindow());
    // Without the plug-in editor's window, it is shown with no owner.
    ShowWindow();
    BringToFront();
}

void YArpEditor::HideEditor()
{
    HideWindow();
}

bool YArpEditor::IsEditorShown() const
{
    return IsVisible();
}

void YArpEditor::Refresh()
{
    // Reloads the enable copy before Actualise, so the button shows the arpeggiator's current
    // switch.
    EnableShown = YLoadValue(Arp.Enabled.AsSwitch.Value);
    Actualise();
    Relayout();
}

void YArpEditor::Actualise()
{
    const int steps = Arp.GetStepCountInEffect();
    YCheckGrid* sequencer = Matrices[YArp::MatrixNote];
    // The one-per-column flag is cleared first and then set only when monophonic, so turning the
    // switch off also removes it.
    uint32_t flags = sequencer->GetGridFlags() & ~uint32_t(YCheckGrid::FlagOnePerColumn);
    if (Arp.Monophonic)
        flags |= YCheckGrid::FlagOnePerColumn;
    sequencer->SetGridFlags(flags);
    for (int m = 0; m < YArp::MatrixCount; ++m)
        Matrices[m]->SetActiveRange(0, 0, steps - 1, Matrices[m]->GetRowCount() - 1);
    UpdateStepMarker();
    for (YControl* control : ParameterControls)
        control->Actualise();
    YControl::Actualise();
}

void YArpEditor::UpdateStepMarker()
{
    // Every matrix marks the same column, the step played last.
    Marker = Arp.GetLastPlayedStep();
    for (YCheckGrid* grid : Matrices)
        grid->SetMarkedColumns({Marker});
}

void YArpEditor::OnTimer()
{
    // A burst of steps moves the marker once, to the step played last.
    const uint32_t steps = Arp.StepCount.load(std::memory_order_relaxed);
    // An unchanged counter means no step was played since the last tick, so nothing is repainted.
    if (steps == StepsSeen)
        return;
    StepsSeen = steps;
    UpdateStepMarker();
    // Only the sequencer is invalidated; the smaller grids sit inside it.
    Matrices[YArp::MatrixNote]->Invalidate();
}

// ---- Handlers ----

void YArpEditor::SendAutomation(const YPluginParameter& definition)
{
    // Only the first custom adapter whose definition is this one sends; if there is none, nothing
    // is sent.
    const auto& adapters = Plugin.GetAutomationAdapters();
    for (int i = 0; i < adapters.GetCount(); ++i)
        if (auto* custom = dynamic_cast<YParameterBaseCustom*>(adapters[i]))
            if (custom->GetDefinition() == &definition)
            {
                custom->SendAllAutomation();
                return;
            }
}

void YArpEditor::ApplyEnable(bool on)
{
    {
        // The switch is written while the guard is held; the inner block releases the guard before
        // automation goes out.
        YAudioPlugin::ProcessingGuard processing(Plugin);
        YStoreValue(Arp.Enabled.AsSwitch.Value, on);
    }
    EnableShown = on;
    SendAutomation(Arp.Enabled);
}

void YArpEditor::OnEnableClick(YOnClickParams*)
{
    // Handler bodies run inside YGuarded, each labelled with its handler's name.
    YGuarded("YArpEditor::OnEnableClick", [&] { ApplyEnable(EnableShown); });
}

void YArpEditor::OnPresetLoaded(YPresetNotifyParams*)
{
    YGuarded("YArpEditor::OnPresetLoaded", [&] { Refresh(); });
}

void YArpEditor::OnMonophonicClick(YOnClickParams*)
{
    YGuarded("YArpEditor::OnMonophonicClick", [&] { Refresh(); });
}

void YArpEditor::OnParameterChange(YOnNotifyParams* params)
{
    YGuarded("YArpEditor::OnParameterChange",
             [&]
             {
                 // A sender that is not one of the parameter controls is ignored.
                 const auto found = std::find(ParameterControls.begin(), ParameterControls.end(), params->sender);
                 if (found == ParameterControls.end())
                     return;
                 const YPluginParameter& definition = *ParameterList[size_t(found - ParameterControls.begin())];
                 SendAutomation(definition);
                 // The step count changes the active columns at once.
                 if (&definition == &Arp.Steps)
                     Refresh();
             });
}

void YArpEditor::OnMatrixButton(YOnClickParams* params)
{
    YGuarded("YArpEditor::OnMatrixButton",
             [&]
             {
                 auto* button = static_cast<YControl*>(params->sender);
                 const auto* grid = button->GetParent();
                 int m = 0;
                 // The matrix is found by comparing the button's parent with each grid; an unknown
                 // parent does nothing.
                 while (m < YArp::MatrixCount && Matrices[m] != grid)
                     ++m;
                 if (m == YArp::MatrixCount)
                     return;
                 const YArp::Matrix matrix = YArp::Matrix(m);
                 if (button->GetName() == YString("Clear"))
                     Arp.ClearMatrix(matrix);
                 else if (matrix == YArp::MatrixNote)
                     Arp.RandomizeNoteMatrix();
                 else if (matrix == YArp::MatrixOctave)
                     Arp.RandomizeOctaveMatrix();
                 else
                     Arp.RandomizeMatrix(matrix);
                 // Relayout runs after every matrix change, and the sequencer is then repainted.
                 Relayout();
                 Matrices[YArp::MatrixNote]->Invalidate();
             });
}
