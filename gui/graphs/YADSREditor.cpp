/*
 * Builds the envelope editor for one YADSR. It has caption buttons for custom shape, immediate
 * release and presets, and it switches between two pages: a normal page of value controls with a
 * read-only preview graph, and a custom page where the attack and release envelopes are drawn.
 * Value controls are linked straight to ADSR.Values, so their change handlers only recompute,
 * notify and call Actualise. Actualise is the shared refresh path: it rebuilds Preview from the
 * current values, picks the page from CustomShape and points CustomGraph at the envelope chosen by
 * CustomPage.
 */
#include "gui/graphs/YADSREditor.h"

#include "foundation/core/YException.h"
#include "foundation/threads/YLockGuard.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/graphs/YADSRTremoloShapeSettings.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/graphs/YGraphText.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/layouts/YLayoutSwitch.h"
#include "gui/presets/YPresetCaptionButtons.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YValueFrequency.h"
#include "gui/values/YValueScale.h"
#include "gui/values/YValueUnits.h"

#include <algorithm>
#include <cmath>

namespace
{
YContent ADSRText(const char* text)
{
    // Each caption and label is translated and shown as graph text with the same size argument.
    return YGraphTextContent(YTranslateMessage(text), 24);
}
} // namespace

YADSREditor::YADSREditor(YControl* parent, const YString& name, YADSR& adsr, int kind, YControl* captions)
    : YContainer(parent, name), ADSR(adsr)
{
    // These bool copies of the ADSR flags are bound to the switchable caption buttons below, and
    // the click handlers read them as the buttons' new state.
    CustomShape = adsr.CustomShape != 0;
    ImmediateRelease = adsr.ImmediateRelease != 0;
    const int valueKind = kind == 0 ? 0 : 2; // never knobs
    Kind = valueKind;
    // Caption buttons go to the given control when one is passed, and otherwise to this container.
    YControl* captionOwner = captions != nullptr ? captions : this;
    YContent custom = ADSRText("Custom shape");
    custom.Edit().SetStdIcon(YStdIcon::Graph);
    auto* customButton = new YCaptionButton(
        "CustomShape", custom,
        YTranslateMessage("<name><img icon=graph> Custom shape button</name> lets you draw the attack and release "
                          "stages with the envelope system; both parts are joined automatically into the resulting "
                          "envelope."));
    customButton->SetSwitchable(true, &CustomShape);
    customButton->OnClick.AddHandler(this, &YADSREditor::OnCustomShapeClick);
    captionOwner->AddCaptionButton(customButton);
    auto* immediate = new YCaptionButton(
        "ImmediateRelease", ADSRText("Immediate release"),
        YTranslateMessage("<name>Immediate release button</name> switches to the release stage at once on note-off; "
                          "when off, the release does not start before the whole attack/decay stage has finished."));
    immediate->SetSwitchable(true, &ImmediateRelease);
    immediate->OnClick.AddHandler(this, &YADSREditor::OnImmediateReleaseClick);
    captionOwner->AddCaptionButton(immediate);
    Presets.Attach(adsr);
    YPresetButtons::AddPresetButtons(Presets, captionOwner, 1);
    Presets.OnPresetChanged.AddHandler(this, &YADSREditor::OnPresetChanged);

    // Page 0 holds the normal grid and the preview, and page 1 holds the custom envelope editor;
    // both are built here, and Actualise shows one of them.
    PageSwitch = new YLayoutSwitch(this);
    Pages[0] = new YContainer(this, "EditorNormal");
    Pages[1] = new YContainer(this, "EditorCustom");
    PageSwitch->AddControl(Pages[0]);
    PageSwitch->AddControl(Pages[1]);
    BuildNormal(Pages[0], valueKind);
    BuildCustom(Pages[1], valueKind);
    Actualise();
}

YADSREditor::~YADSREditor()
{
    // The tremolo window is destroyed first, and both graphs are unregistered before the editor's
    // members go.
    TremoloWindow.reset();
    CustomGraph.Unregister();
    PreviewGraph.Unregister();
}

void YADSREditor::BuildNormal(YControl* panel, int kind)
{
    struct Field
    {
        const char* Name;
        int Index;
        int Kind; // 0 time, 1 volume, 2 percent -1..1, 3 percent 0..1, 4 rate, 5 depth
    };
    // Rows of the grid: labels, then the main values, then the curvatures, then the rest.
    const char* const labels[7] = {"Delay", "Attack", "Hold", "Decay", "Sustain", "Tremolo", "Release"};
    // rows[r][c] sits under label c, and a null Name leaves an empty cell; row 1 column 0 is
    // replaced by the Smoothness label, which stands above the Smoothing value in row 2.
    const Field rows[3][7] = {{{"Delay", YADSR::IndexDelay, 0},
                               {"Attack", YADSR::IndexAttack, 0},
                               {"Hold", YADSR::IndexHold, 0},
                               {"Decay", YADSR::IndexDecay, 0},
                               {"Sustain", YADSR::IndexSustain, 1},
                               {"Tremolo", YADSR::IndexTremolo, 5},
                               {"Release", YADSR::IndexRelease, 0}},
                              {{nullptr, 0, 0},
                               {"AttackShape", YADSR::IndexAttackShape, 2},
                               {"HoldLevel", YADSR::IndexHoldLevel, 1},
                               {"DecayShape", YADSR::IndexDecayShape, 2},
                               {nullptr, 0, 0},
                               {"TremoloRate", YADSR::IndexTremoloRate, 4},
                               {"ReleaseShape", YADSR::IndexReleaseShape, 2}},
                              {{"Smoothing", YADSR::IndexSmoothing, 3},
                               {nullptr, 0, 0},
                               {nullptr, 0, 0},
                               {nullptr, 0, 0},
                               {nullptr, 0, 0},
                               {"TremoloFadeIn", YADSR::IndexTremoloFadeIn, 0},
                               {nullptr, 0, 0}}};
    // Reset values are indexed by the YADSR value index; only the time and volume kinds use them,
    // while the percent and depth kinds reset to 0.
    const double defaults[YADSR::ValueCount] = {0, 0.01, 0, 0.01, 0.05,           0, 0, 0.5, 0, 1, 0, 0, 0, 0,
                                                0, 0,    0, 0,    std::log10(6.0)};
    // With seven columns, the labels fill the first row and each rows[r] fills one more, giving
    // four rows of seven cells.
    auto* grid = new YLayoutGrid(panel, 7, 0);
    for (const char* label : labels)
    {
        if (YString(label) != YString("Tremolo"))
        {
            grid->AddControl(new YStatic(panel, YString(label) + "Label", ADSRText(label)));
            continue;
        }
        // The tremolo's label with the button of its window filling the rest of the cell.
        auto* head = new YContainer(panel, "TremoloHead");
        auto* text = new YStatic(head, "TremoloLabel", ADSRText(label));
        YContent icon;
        icon.Edit().SetStdIcon(YStdIcon::Settings);
        auto* settings = new YButton(head, "TremoloSettings", icon);
        settings->SetHelp(YTranslateMessage("<name><img icon=settings> button</name> opens the tremolo settings."));
        settings->ClickEvent.AddHandler(this, &YADSREditor::OnTremoloSettingsClick);
        settings->OnGenerateDoc.AddHandler(this, &YADSREditor::OnTremoloSettingsDoc);
        (new YLayoutLeft(head))->AddControl(text);
        (new YLayoutClient(head, true))->AddControl(settings);
        grid->AddControl(head);
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 7; ++c)
        {
            const Field& f = rows[r][c];
            if (r == 1 && c == 0)
            {
                grid->AddControl(new YStatic(panel, "SmoothnessLabel", ADSRText("Smoothness")));
                continue;
            }
            if (f.Name == nullptr)
            {
                grid->AddControl(new YSpacer(panel, "empty"));
                continue;
            }
            // Each control writes straight into ADSR.Values through this pointer.
            double* field = &ADSR.Values[f.Index];
            YValue* value = nullptr;
            switch (f.Kind)
            {
                case 0:
                {
                    // Times range from 0 to 10 and are wrapped in the power scale, and the control
                    // edits that wrapper.
                    auto* time = new YValueTimeMS(YLinkedValue<double>(field), 0, 10);
                    time->SetDefaultValue(defaults[f.Index]);
                    time->SetName("value");
                    value = new YValueScalePower<4>(time, true);
                    break;
                }
                case 1:
                {
                    auto* volume = new YValueVolume(YLinkedValue<double>(field), 0, 1);
                    volume->SetDefaultValue(defaults[f.Index]);
                    value = volume;
                    break;
                }
                case 2:
                case 3:
                {
                    // Kind 2, the shapes, spans -1 to 1, and kind 3, the smoothing, spans 0 to 1.
                    auto* percent = new YValuePercents(YLinkedValue<double>(field), f.Kind == 2 ? -1 : 0, 1);
                    percent->SetDefaultValue(0);
                    value = percent;
                    break;
                }
                case 4:
                {
                    // The rate is a log value from -2 to 2.
                    auto* rate = new YValueFrequencyLog(YLinkedValue<double>(field), -2, 2);
                    rate->SetDefaultValue(std::log10(6.0));
                    value = rate;
                    break;
                }
                default:
                {
                    auto* depth = new YValuePercents(YLinkedValue<double>(field), 0, 1);
                    depth->SetDefaultValue(0);
                    depth->SetName("value");
                    value = new YValueScaleSqr(depth, true);
                    break;
                }
            }
            // NewValueControl builds a control of the editor's kind, which is 0 or 2; keeping it
            // in Controls lets Actualise refresh it after recomputes and presets.
            YControl* control = panel->NewValueControl(kind, f.Name, value, true);
            control->OnChange.AddHandler(this, &YADSREditor::OnValueChange);
            grid->AddControl(control);
            Controls.push_back(control);
        }
    // The preview envelope is built before the graph is attached, so the graph starts with valid
    // points.
    BuildPreview();
    PreviewEditor = new YGraphEditor(panel, "ADSRGraphView");
    PreviewEditor->SetMinimalClientSize({250, 80});
    for (int flag :
         {YGraphEditor::FlagXZoom, YGraphEditor::FlagYZoom, YGraphEditor::FlagYLabels, YGraphEditor::FlagAxisLines})
        PreviewEditor->SetGraphFlag(flag, false);
    PreviewGraph.SetEnvelope(&Preview, false);
    // Disabled, so the preview only shows the shape and takes no edits.
    PreviewGraph.SetFlag(YGraph::Enabled, false);
    PreviewEditor->AddGraph(&PreviewGraph, true);
    PreviewEditor->XFormatter = &YGraphEditor::FormatMillisecondsLabel;
    (new YLayoutClient(panel, true))->AddControl(PreviewEditor);
}

void YADSREditor::BuildCustom(YControl* panel, int kind)
{
    auto* top = new YLayoutTop(panel);
    Selector = new YSelector(panel, "Selector");
    for (const char* item : {"Preview", "Attack", "Release"})
        Selector->AddItem(ADSRText(item));
    // The selector writes CustomPage directly, and OnSelectorChange then applies it.
    Selector->BindSelected(YLinkedValue<int32_t>(&CustomPage), false);
    Selector->SetHelp(YTranslateMessage("<name>Selector</name> chooses the stage: <value>Preview</value> shows the "
                                        "resulting envelope, <value>Attack</value> edits the attack part and "
                                        "<value>Release</value> the release part."));
    Selector->OnChange.AddHandler(this, &YADSREditor::OnSelectorChange);
    top->AddControl(Selector);
    auto* times = new YContainer(panel, "times");
    top->AddControl(times);
    new YLayoutGrid(times, 4, 0);
    // The custom page repeats the attack and release times, linked to the same values as the
    // normal page.
    for (const auto& [name, index] : {std::pair<const char*, int>{"Attack", YADSR::IndexAttack},
                                      std::pair<const char*, int>{"Release", YADSR::IndexRelease}})
    {
        auto* time = new YValueTimeMS(YLinkedValue<double>(&ADSR.Values[index]), 0, 10);
        time->SetName("value");
        YControl* control =
            times->CreateValueControl(kind, ADSRText(name), name, new YValueScalePower<4>(time, true), true);
        control->OnChange.AddHandler(this, &YADSREditor::OnValueChange);
        Controls.push_back(control);
    }
    YContent tremolo = ADSRText("Tremolo");
    tremolo.Edit().SetStdIcon(YStdIcon::Settings);
    auto* tremoloButton = new YButton(times, "Tremolo", tremolo);
    tremoloButton->SetHelp(YTranslateMessage("<name>Tremolo button</name> opens the tremolo settings."));
    tremoloButton->ClickEvent.AddHandler(this, &YADSREditor::OnTremoloSettingsClick);
    tremoloButton->OnGenerateDoc.AddHandler(this, &YADSREditor::OnTremoloSettingsDoc);
    times->AddLabeledControl(ADSRText(""), tremoloButton);
    CustomEditor = new YGraphEditor(panel, "ADSRCustomEnvelope");
    CustomEditor->SetMinimalClientSize({250, 80});
    CustomEditor->SetHelp(YTranslateMessage("<name>Envelope graph</name> contains the preview/attack/release stages. "
                                            "Use this to edit your custom ADSR envelope."));
    // Drawing on this graph takes the ADSR lock, the same lock that SetCustomShape takes.
    CustomGraph.Lock = ADSR.GetLock();
    CustomGraph.OnChange.AddHandler(this, &YADSREditor::OnCustomGraphChange);
    CustomEditor->AddGraph(&CustomGraph, true);
    (new YLayoutClient(panel, true))->AddControl(CustomEditor);
}

void YADSREditor::BuildPreview()
{
    // The curve over the stages' times: delay at 0, up over the attack, held, down to the sustain,
    // a fifth of the whole for the sustain, then the release.
    const double* v = ADSR.Values;
    const double delay = v[YADSR::IndexDelay], attack = v[YADSR::IndexAttack], hold = v[YADSR::IndexHold];
    const double decay = v[YADSR::IndexDecay], release = v[YADSR::IndexRelease];
    const double active = delay + attack + hold + decay + release;
    // The sustain lasts a quarter of the active time, at least 0.01: delay 0, attack 0.01, hold 0,
    // decay 0.01 and release 0.5 give active 0.52, sustain 0.13 and total 0.65, so the sustain is
    // a fifth of the whole.
    const double sustainTime = std::max(active * 0.25, 0.01);
    const double total = active + sustainTime;
    const uint8_t flags = YEnvelopePoint::LockSides | YEnvelopePoint::Proportional;
    Preview.Clear();
    Preview.MinX = 0;
    Preview.MaxX = total;
    double x = 0;
    // Seven points are built: start, attack start, peak, hold end at HoldLevel, sustain start,
    // sustain end and release end at 0; the shape values go on the points that open the attack,
    // decay and release segments.
    Preview.AppendPoint(YEnvelopePoint(x, 0, flags, YPointMode2, 0));
    x += delay;
    Preview.AppendPoint(YEnvelopePoint(x, 0, flags, YPointMode2, v[YADSR::IndexAttackShape]));
    x += attack;
    Preview.AppendPoint(YEnvelopePoint(x, 1, flags, YPointMode2, 0));
    x += hold;
    Preview.AppendPoint(YEnvelopePoint(x, v[YADSR::IndexHoldLevel], flags, YPointMode2, v[YADSR::IndexDecayShape]));
    x += decay;
    Preview.AppendPoint(YEnvelopePoint(x, v[YADSR::IndexSustain], flags, YPointMode2, 0));
    x += sustainTime;
    Preview.AppendPoint(YEnvelopePoint(x, v[YADSR::IndexSustain], flags, YPointMode2, v[YADSR::IndexReleaseShape]));
    // The last point is placed at total, which equals x + release.
    Preview.AppendPoint(YEnvelopePoint(total, 0, flags, YPointMode2, 0));
    Preview.Validate();
}

void YADSREditor::Actualise()
{
    BuildPreview();
    if (PreviewEditor != nullptr)
    {
        // The preview axis follows the envelope's new length.
        PreviewEditor->XRange = {0, Preview.MaxX};
        PreviewEditor->OnViewChanged();
    }
    CustomShape = ADSR.CustomShape != 0;
    ImmediateRelease = ADSR.ImmediateRelease != 0;
    PageSwitch->Select(Pages[CustomShape ? 1 : 0], false);
    // Page 1 edits the attack envelope, page 2 edits the release envelope, and page 0 shows the
    // Preview built above.
    YEnvelope* shown = CustomPage == 1 ? &ADSR.EnvelopeAttack : CustomPage == 2 ? &ADSR.EnvelopeRelease : &Preview;
    CustomGraph.SetEnvelope(shown, false);
    CustomGraph.SetFlag(YGraph::Enabled, CustomPage != 0);
    // Only the attack and release pages are editable and locked; the preview belongs to this
    // editor, so it takes no lock.
    CustomGraph.Lock = CustomPage != 0 ? ADSR.GetLock() : nullptr;
    if (CustomEditor != nullptr)
        CustomEditor->OnViewChanged();
    for (YControl* control : Controls)
        control->Actualise();
    // The current preset may have come with a loaded state.
    Presets.ActualisePresetsButton();
    Invalidate();
}

void YADSREditor::SelectCustomPage(int page)
{
    // Out-of-range pages are clamped, so 5 selects Release.
    CustomPage = std::clamp(page, 0, 2);
    Actualise();
}

void YADSREditor::SetCustomShape(bool on)
{
    {
        // Only the flag write is under the lock, and Compute runs after the guard is released.
        YLockGuard guard(ADSR.GetLock());
        ADSR.CustomShape = on ? 1 : 0;
    }
    ADSR.Compute();
    ExecuteOnChange();
    Actualise();
    // Relayout is needed because the visible page changes.
    Relayout();
}

void YADSREditor::OnValueChange(YOnNotifyParams*)
{
    // Linked controls have already written ADSR.Values, so this only notifies, recomputes and
    // refreshes the preview and the controls.
    ExecuteOnChange();
    ADSR.Compute();
    Actualise();
}

void YADSREditor::OnCustomShapeClick(YOnClickParams*)
{
    // CustomShape already holds the button's new state.
    SetCustomShape(CustomShape);
}

void YADSREditor::OnImmediateReleaseClick(YOnClickParams*)
{
    // Only the flag is copied; nothing is recomputed or redrawn.
    ADSR.ImmediateRelease = ImmediateRelease ? 1 : 0;
}

void YADSREditor::OnSelectorChange(YOnNotifyParams*)
{
    SelectCustomPage(Selector->GetSelected());
}

void YADSREditor::OnCustomGraphChange(YOnNotifyParams*)
{
    // Recomputes from the edited envelope and notifies; unlike OnValueChange, it does not call
    // Actualise.
    ADSR.Compute();
    ExecuteOnChange();
}

void YADSREditor::OnPresetChanged(YPresetNotifyParams*)
{
    // A preset may change CustomShape, so the layout is rebuilt as well.
    ExecuteOnChange();
    Actualise();
    Relayout();
}

void YADSREditor::OpenTremoloSettings()
{
    // Any open tremolo window is destroyed before the new one is made, so at most one exists.
    TremoloWindow.reset();
    TremoloWindow = std::make_unique<YADSRTremoloShapeSettings>(*this, ADSR, Kind);
    TremoloWindow->Show(this);
}

void YADSREditor::OnTremoloSettingsDoc(YOnGenerateDocParams* params)
{
    if (!params->context)
        return;
    // A temporary window on the stack provides the documentation page.
    YADSRTremoloShapeSettings window(*this, ADSR, Kind);
    YWindow::GenerateDocumentationAndClose(&window, *params->context, YString(), -1);
}

void YADSREditor::OnTremoloSettingsClick(YOnClickParams*)
{
    OpenTremoloSettings();
}

void YADSREditor::OnTremoloValueChange(YOnNotifyParams* params)
{
    // Tremolo edits take the same path as the grid's values.
    OnValueChange(params);
}
