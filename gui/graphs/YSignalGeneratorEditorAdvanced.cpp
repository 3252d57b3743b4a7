/*
 * Builds the signal generator's "Advanced settings" window: a custom sample panel, four shape
 * operations, levels and phases for harmonics 1 to 8, and two transformation envelopes, each with
 * an enable switch. Every control is linked straight to a field of the generator, so an edit
 * writes the value at once. The change handlers then recompute the generator and fire this
 * window's OnChange. Shape edits are also forwarded to the owning editor's AdvancedChanged, and
 * edits of harmonics 2 to 8 to HarmonicChanged. The caption presets act on Edited, and
 * AdvancedPresets::OnPresetLoaded brings the enable switches and the sample panel back in line
 * after a load.
 */
#include "gui/graphs/YSignalGeneratorEditorAdvanced.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAudioFileLoader.h"
#include "dsp/generators/YSignalGenerator.h"
#include "foundation/core/YException.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/graphs/YEnvelopeEditor.h"
#include "gui/graphs/YGraphText.h"
#include "gui/graphs/YSampleAnalyzerPanel.h"
#include "gui/graphs/YSignalGeneratorEditor.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/presets/YPresetCaptionButtons.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YValueUnits.h"
#include "gui/standard/YOkCancelButtonBar.h"

namespace
{
// The translated caption used for labels and buttons throughout the window.
YContent AdvancedText(const char* text)
{
    return YGraphTextContent(YTranslateMessage(text), 24);
}

// A panel with background and a small caption in a new top layout of the parent.
YPanel* AdvancedPanel(YControl* parent, const char* name, const char* caption, const char* help)
{
    auto* panel = new YPanel(parent, name);
    panel->SetText(YTranslateMessage(caption), int(YCaptionType::Small));
    panel->SetHelp(YTranslateMessage(help));
    (new YLayoutTop(parent))->AddControl(panel);
    return panel;
}

// The value is bound to the field through YLinkedValue, so the control reads and writes the
// generator's own double. The minimum is 0 for the sample depth and -1 for the signed amounts, and
// fallback becomes the control's default value.
YValue* AdvancedPercents(double* field, double minimum, double fallback)
{
    auto* value = new YValuePercents(YLinkedValue<double>(field), minimum, 1);
    value->SetDefaultValue(fallback);
    return value;
}

// A degrees control over a field kept in the 0..1 range, with a default of 0; the harmonics'
// phases pass a minimum of 0, the shape's phase passes -1.
YValue* AdvancedDegrees(double* field, double minimum)
{
    auto* value = new YValueDegreesFrom01(YLinkedValue<double>(field), minimum, 1);
    value->SetDefaultValue(0);
    return value;
}
} // namespace

YSignalGeneratorEditorAdvanced::YSignalGeneratorEditorAdvanced(YSignalGenerator& generator,
                                                               YSignalGeneratorEditor* editor, int kind)
    : YWindow(nullptr, "SignalGenerator_AdvancedSettings", YTranslateMessage("Advanced settings")),
      Generator(generator), Editor(editor), Edited(generator, *this)
{
    // Steps 2 and 3: the size, no saved sub-control state, Ok below.
    SetMinimalClientSize({300, 0});
    // The controls show the generator's fields, so neither their state nor the window's state is
    // stored with the window.
    SetFlag(YFlagSaveSubControlState, false);
    SetFlag(YFlagAutoSaveState, false);
    YOkCancelButtonBar bar;
    CreateOkCancelButtonBar(bar, this, false);
    // Ok only closes the window: every control has already written its value into the generator,
    // and no handler here restores earlier values.
    bar.Ok->ClickEvent.AddHandler(this, &YSignalGeneratorEditorAdvanced::OnOkClick);

    // Step 4: the presets in the caption.
    Presets.Attach(&Edited, YAdvancedSettingsPresetBase::PresetManagerName);
    // The presets are attached to Edited before the caption buttons that use them are added.
    YPresetButtons::AddPresetButtons(Presets, this, 1);

    // Steps 5 to 8: the left column (custom sample, shape) and the harmonics on the right.
    auto* left = new YContainer(this, "Left");
    // BuildLeft and BuildHarmonics find these containers by the names "Left" and "Right", so the
    // containers must exist before those calls.
    auto* right = new YContainer(this, "Right");
    auto* columns = new YLayoutTop(this);
    columns->AddControl(left);
    columns->AddControl(right);
    BuildLeft(kind);
    BuildHarmonics(kind);

    // Steps 9 to 11: the transformations, the window's client.
    BuildTransformations();
    // Runs last because it uses CustomSample, which BuildLeft sets.
    MarkCustomSample();
}

YSignalGeneratorEditorAdvanced::~YSignalGeneratorEditorAdvanced() = default;

void YSignalGeneratorEditorAdvanced::BuildLeft(int kind)
{
    YControl* left = FindControl("Left");
    auto* sample = AdvancedPanel(left, "CustomSample", "Custom sample",
                                 "<name>Custom sample panel</name> mixes a loaded sample into the wave. The sample is "
                                 "taken as one period of the waveform, not played as a sampler would; use it for "
                                 "creative effects or to import a waveform of your own. It is stored with limited "
                                 "precision inside the settings, so the file is not needed later, but the settings "
                                 "may grow large; it is stored only while the depth is not 0%.");
    CustomSample = sample;
    // Kind 1 gives four columns and any other kind two; the shape grid below uses kind != 0
    // instead, so kind 2 gets two columns here but four there.
    new YLayoutGrid(sample, kind == 1 ? 4 : 2, 0);
    YControl* depth = sample->CreateValueControl(kind, AdvancedText("Depth"), "Depth",
                                                 AdvancedPercents(&Generator.CustomSampleDepth, 0, 0), true);
    // CreateValueControl may return null; the depth then gets neither its help nor its change
    // handler.
    if (depth != nullptr)
    {
        depth->SetHelp(YTranslateMessage("<name>Depth</name> mixes the sample in: 0% does not use it even when one is "
                                         "loaded; 100% makes it override the basic shape, the custom shape and the "
                                         "step sequencer. The transformations still apply to it."));
        // The depth only recomputes the generator and is not forwarded to the editor, unlike the
        // shape operations.
        depth->OnChange.AddHandler(this, &YSignalGeneratorEditorAdvanced::OnValueChange);
    }
    auto* load = new YCaptionButton("Load", AdvancedText("Load sample"),
                                    YTranslateMessage("<name>Load sample button</name> displays a file selection "
                                                      "window, which lets you select the custom sample file."));
    load->OnClick.AddHandler(this, &YSignalGeneratorEditorAdvanced::OnLoadClick);
    sample->AddCaptionButton(load);

    auto* shape = AdvancedPanel(left, "Shape", "Shape",
                                "<name>Shape panel</name> transforms the shape of the signal. Most of these "
                                "operations cost much CPU: do not automate or modulate the shape while you use them.");
    new YLayoutGrid(shape, kind != 0 ? 4 : 2, 0);
    YSignalGenerator::Operations& ops = Generator.Ops;
    // All four operations are signed amounts with a minimum of -1; the phase is shown in degrees,
    // the others in percents.
    const struct
    {
        const char* Name;
        const char* Caption;
        YValue* Value;
    } settings[] = {
        {"Phase", "Phase", AdvancedDegrees(&ops.Phase, -1)},
        {"Skew", "Skew", AdvancedPercents(&ops.Skew, -1, 0)},
        {"FullSkew", "Full skew", AdvancedPercents(&ops.FullSkew, -1, 0)},
        {"Halve", "Halve", AdvancedPercents(&ops.Halve, -1, 0)},
    };
    for (const auto& s : settings)
    {
        YControl* control = shape->CreateValueControl(kind, AdvancedText(s.Caption), s.Name, s.Value, true);
        if (control != nullptr)
            control->OnChange.AddHandler(this, &YSignalGeneratorEditorAdvanced::OnShapeChange);
    }
}

void YSignalGeneratorEditorAdvanced::BuildHarmonics(int kind)
{
    YControl* right = FindControl("Right");
    auto* harmonics = AdvancedPanel(right, "Harmonics", "Harmonics",
                                    "<name>Harmonics panel</name> lets you add separate harmonics of the original "
                                    "signal.");
    auto* grid = new YLayoutGrid(harmonics, 3, 0);
    // A slider for the slider kind, else a value button, with its label as one grid row.
    const auto compact = [&](const YString& name, YValue* value, bool labelled) -> YControl*
    {
        // Kind 0 gets a slider; any other kind gets a value button.
        YControl* control = kind == 0 ? static_cast<YControl*>(new YTracker(harmonics, name, value, true))
                                      : static_cast<YControl*>(new YValueButton(harmonics, name, value, true));
        if (labelled)
        {
            auto* label = new YLabel(harmonics, name + "Label", YGraphTextContent(name, 24));
            grid->AddControl(label);
        }
        grid->AddControl(control);
        return control;
    };
    YSignalGenerator::Operations& ops = Generator.Ops;
    // The fundamental defaults to 100% and goes through OnValueChange only. It is not in
    // HarmonicControls, so HarmonicChanged never fires for it.
    compact("1", AdvancedPercents(&ops.Fundamental, -1, 1), true)
        ->OnChange.AddHandler(this, &YSignalGeneratorEditorAdvanced::OnValueChange);
    // The grid has three columns (label, level, phase); the fundamental has no phase control, so a
    // spacer fills its third cell.
    grid->AddControl(new YSpacer(harmonics, "1phase", {1, 1}));
    for (int n = 2; n <= 8; ++n)
    {
        const YString number = YString::FromInteger(n);
        // Harmonic n is stored at index n - 2, so harmonics 2 .. 8 use indices 0 .. 6.
        YControl* level = compact(number, AdvancedPercents(&ops.HarmonicLevels[n - 2], -1, 0), true);
        YControl* phase = compact(number + "phase", AdvancedDegrees(&ops.HarmonicPhases[n - 2], 0), false);
        for (YControl* control : {level, phase})
        {
            control->OnChange.AddHandler(this, &YSignalGeneratorEditorAdvanced::OnHarmonicChange);
            // Each level is pushed before its phase, so the level of harmonic n has tag 2(n - 2)
            // and its phase 2(n - 2) + 1; for example, the phase of harmonic 3 is tag 3.
            HarmonicControls.push_back(control);
        }
    }
}

void YSignalGeneratorEditorAdvanced::BuildTransformations()
{
    YSignalGenerator::Operations& ops = Generator.Ops;
    auto* panel = new YPanel(this, "Transformations");
    panel->SetText(YTranslateMessage("Transformations"), int(YCaptionType::Small));
    panel->SetFlag(YFlagCollapsable);
    Transformations = panel;
    // The transformations panel is the window's client, below the two columns.
    SetClientControl(panel);
    auto* row = new YLayoutTop(panel);
    // The enable buttons need bool fields to link to, so the generator's integer flags are copied
    // here; OnEnableClick writes them back.
    TransformEnabled = ops.TransformEnable != 0;
    AmplitudeTransformEnabled = ops.AmplitudeTransformEnable != 0;
    const struct
    {
        const char* Name;
        const char* Caption;
        YEnvelope* Envelope;
        bool* Enabled;
        const char* Help;
    } editors[] = {
        {"Transform", "Shape", &ops.Transform, &TransformEnabled,
         "<name>Shape transformation graph</name> modifies the shape in time: Y gives the position in the source "
         "signal for each position in the target signal. Trying it shows best what it does."},
        {"AmplitudeTransform", "Amplitude", &ops.AmplitudeTransform, &AmplitudeTransformEnabled,
         "<name>Amplitude transformation graph</name> modifies the level: X is the source value, Y the resulting "
         "value. Trying it shows best what it does."},
    };
    for (const auto& e : editors)
    {
        auto* editor = new YEnvelopeEditorControl(panel, e.Name, e.Envelope, 220);
        // Framed, so that its caption shows the presets and the switch.
        editor->SetControlType(static_cast<int>(YControlType::Panel));
        editor->SetFlag(YFlagUseParentHelp, false);
        editor->SetText(YTranslateMessage(e.Caption), int(YCaptionType::Small));
        editor->SetHelp(YTranslateMessage(e.Help));
        editor->OnChange.AddHandler(this, &YSignalGeneratorEditorAdvanced::OnValueChange);
        YContent enable = AdvancedText("Enable");
        enable.Edit().SetStdIcon(YStdIcon::Enable);
        auto* button = new YCaptionButtonEnable(YLinkedValue<bool>(e.Enabled), editor, 1, enable);
        button->SetHelp(YTranslateMessage("<name><img icon=enable> button</name> enables or disables the feature."));
        button->OnClick.AddHandler(this, &YSignalGeneratorEditorAdvanced::OnEnableClick);
        editor->AddCaptionButton(button);
        row->AddControl(editor);
        (e.Enabled == &TransformEnabled ? ShapeTransform : AmplitudeTransform) = editor;
    }
    // The panel starts collapsed only when both transformations are disabled.
    if (!TransformEnabled && !AmplitudeTransformEnabled)
        panel->SetCollapsed(true);
}

void YSignalGeneratorEditorAdvanced::MarkCustomSample()
{
    // The sample panel's controls are enabled only once the generator reports a loaded sample.
    CustomSample->SetFlag(YFlagChildrenEnabled, Generator.CustomSampleLoaded != 0);
    CustomSample->Invalidate();
}

// Linear search over HarmonicControls; returns -1 for a control that is not one of them, such as
// the fundamental.
int YSignalGeneratorEditorAdvanced::GetHarmonicTag(const YControl* control) const
{
    for (size_t i = 0; i < HarmonicControls.size(); ++i)
        if (HarmonicControls[i] == control)
            return int(i);
    return -1;
}

void YSignalGeneratorEditorAdvanced::LoadCustomSample(const YString& path)
{
    try
    {
        YAudioBuffer sample;
        YAudioFileLoader::LoadFile(sample, path);
        // If loading throws a YException, an error dialog is shown and the method returns before
        // recomputing or marking the panel.
        Generator.LoadCustomSample(sample);
    }
    catch (const YException& exception)
    {
        ShowErrorDialog(exception.GetMessage(), this, YString());
        return;
    }
    Generator.Compute();
    MarkCustomSample();
    Relayout();
    // After a successful load, the panel is re-enabled and relaid out before the change is posted.
    PostOnChange();
}

// The parameters are not read, so OnEnableClick can pass null.
void YSignalGeneratorEditorAdvanced::OnValueChange(YOnNotifyParams*)
{
    Generator.Compute();
    ExecuteOnChange();
}

void YSignalGeneratorEditorAdvanced::OnShapeChange(YOnNotifyParams* params)
{
    OnValueChange(params);
    // Without an owning editor, a shape change reaches only this window's OnChange.
    if (Editor != nullptr)
    {
        // The forwarded parameters carry only the original sender, so listeners can tell which
        // operation changed.
        YOnNotifyParams forwarded;
        forwarded.sender = params->sender;
        Editor->AdvancedChanged.Execute(forwarded);
    }
}

void YSignalGeneratorEditorAdvanced::OnHarmonicChange(YOnNotifyParams* params)
{
    OnValueChange(params);
    YOnNotifyParams forwarded;
    forwarded.sender = params->sender;
    HarmonicChanged.Execute(forwarded);
}

void YSignalGeneratorEditorAdvanced::OnEnableClick(YOnClickParams*)
{
    // The enable buttons have already set the bools through their linked values; here the bools
    // become the generator's 0/1 flags before the recompute.
    Generator.Ops.TransformEnable = TransformEnabled ? 1 : 0;
    Generator.Ops.AmplitudeTransformEnable = AmplitudeTransformEnabled ? 1 : 0;
    OnValueChange(nullptr);
}

void YSignalGeneratorEditorAdvanced::OnLoadClick(YOnClickParams*)
{
    const YSampleAnalyzerPanel::FileChooser& chooser = YSampleAnalyzerPanel::GetFileChooser();
    // No file chooser is registered; an error is shown instead.
    if (!chooser)
    {
        ShowErrorDialog(YTranslateMessage("The file selection window is not available."), this, YString());
        return;
    }
    // Shown over this window without a modal loop: the answer comes only while it is there.
    chooser(this, YTranslateMessage("Load custom sample"), [this](const YString& path) { LoadCustomSample(path); });
}

void YSignalGeneratorEditorAdvanced::OnOkClick(YOnClickParams*)
{
    Close();
}

void YSignalGeneratorEditorAdvanced::AdvancedPresets::OnPresetLoaded()
{
    // The loaded preset has replaced the generator's operations, so the bools are refreshed from
    // the generator first. Apply(false) then makes each enable button show the new bool.
    Window.TransformEnabled = GetGenerator().Ops.TransformEnable != 0;
    Window.AmplitudeTransformEnabled = GetGenerator().Ops.AmplitudeTransformEnable != 0;
    for (YEnvelopeEditorControl* editor : {Window.ShapeTransform, Window.AmplitudeTransform})
        for (int i = 0; i < editor->GetCaptionButtonCount(); ++i)
            if (auto* enable = dynamic_cast<YCaptionButtonEnable*>(editor->GetCaptionButton(i)))
                enable->Apply(false);
    // The preset may change whether a sample is loaded, so the sample panel's enabled state is
    // refreshed before the relayout.
    Window.MarkCustomSample();
    Window.Relayout();
}
