/*
 * Builds the editor of a signal generator. A left column holds Randomize, Normal, Convert and
 * Harmonics buttons. A switch shows either the normal page (shape values, custom shape, step
 * sequencer, smoothness and a viewer) or the harmonics page (harmonic count and magnitude and
 * phase bars). The four shape values are edited as plain copies: OnValuesChange writes them into
 * the generator and recomputes, and Actualise reads them back. Side windows (advanced settings,
 * harmonics generator, custom shape, step sequencer) and the type menu are owned through unique
 * pointers, created on demand and refreshed through the Invalidate methods. Presets sit in the
 * caption, and every preset change comes back through OnPresetChanged.
 */
#include "gui/graphs/YSignalGeneratorEditor.h"

#include "dsp/generators/YSignalGeneratorShapes.h"
#include "foundation/core/YException.h"
#include "gui/controls/YDocumentation.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YWindows.h"
#include "gui/graphs/YEnvelopeEditor.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/graphs/YGraphText.h"
#include "gui/graphs/YSignalGeneratorEditorAdvanced.h"
#include "gui/graphs/YSignalGeneratorHarmonicsWindow.h"
#include "gui/graphs/YSignalGeneratorViewer.h"
#include "gui/graphs/YStepSequencerEditor.h"
#include "gui/presets/YPresetCaptionButtons.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/layouts/YLayoutSwitch.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YValueNumber.h"
#include "gui/values/YValueSignalGeneratorShape.h"
#include "gui/values/YValueUnits.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "gui/controls/YStyle.h"
#include "module/YModule.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>

namespace
{
YContent GeneratorText(const char* text)
{
    return YGraphTextContent(YTranslateMessage(text), 24);
}

// A documentation text of the module's data, empty without one.
YString GeneratorDocumentation(const char* key)
{
    // Without a window manager or module, the text is empty.
    YWindows* windows = YWindows::Get();
    return windows != nullptr && windows->Module != nullptr ? windows->Module->LoadDocumentation(key) : YString();
}

YContent GeneratorIconText(const char* text, YStdIcon icon)
{
    YContent content = GeneratorText(text);
    content.Edit().SetStdIcon(icon);
    return content;
}
} // namespace

YSignalGeneratorEditor::YSignalGeneratorEditor(YControl* parent, const YString& name, YSignalGenerator* generator,
                                               int kind, int wide)
    : YControl(parent, name), Generator(generator != nullptr ? generator : &OwnGenerator)
{
    // A kind outside 0..2 takes the global editor mode; if that is outside 0..2 as well, it falls
    // back to 2.
    Kind = kind < 0 || kind > 2 ? int(YWindows::EditorMode) : kind;
    if (Kind < 0 || Kind > 2)
        Kind = 2;
    // The controls edit these copies, not the generator; OnValuesChange writes them through.
    Shape = Generator->ShapePosition;
    EnvelopeDepth = Generator->EnvelopeDepth;
    StepDepth = Generator->StepDepth;
    Smoothness = Generator->Smoothness;

    // The mode column.
    auto* column = new YLayoutLeft(this);
    auto* randomize = new YButton(this, "Randomize", GeneratorIconText("", YStdIcon::Randomize));
    randomize->SetHelp(YTranslateMessage("<name><img icon=randomize> Randomize button</name> generates random "
                                         "settings."));
    randomize->ClickEvent.AddHandler(this, &YSignalGeneratorEditor::OnRandomize);
    ModeButtons[0] = new YButton(this, "ModeShape", GeneratorText("Normal"));
    ModeButtons[0]->SetHelp(YTranslateMessage("<name>Normal button</name> switches the generator into the normal "
                                              "mode, which lets you edit the shape of the oscillator."));
    Convert = new YButton(this, "ConvertToHarmonics", GeneratorIconText("", YStdIcon::DownThick));
    Convert->SetHelp(YTranslateMessage("<name><img icon=downthick> Convert button</name> converts the current shape "
                                       "into harmonic-based representation. Note that since the number of harmonics "
                                       "is limited, the result will not perfectly resemble the original shape."));
    Convert->ClickEvent.AddHandler(this, &YSignalGeneratorEditor::OnConvert);
    ModeButtons[1] = new YButton(this, "ModeHarmonics", GeneratorText("Harmonics"));
    ModeButtons[1]->SetHelp(YTranslateMessage("<name>Harmonics button</name> switches the generator into the "
                                              "harmonics mode, which lets you edit the levels and phases of "
                                              "individual harmonics."));
    for (YButton* button : {randomize, ModeButtons[0], Convert, ModeButtons[1]})
        column->AddControl(button);
    // Both mode buttons are switchable, and UpdateModeControls keeps exactly one of them switched.
    for (YButton* button : ModeButtons)
    {
        button->SetSwitchable(true);
        button->ClickEvent.AddHandler(this, &YSignalGeneratorEditor::OnModeButton);
    }

    PageSwitch = new YLayoutSwitch(this);
    // The pages come first, because the label and mode updates use Pages, BarEditors and
    // PageSwitch.
    BuildNormalPage(wide);
    BuildHarmonicsPage();
    UpdateHarmonicLabels();
    UpdateModeControls();

    // The generator's presets in the caption.
    Presets.Attach(*Generator);
    YPresetButtons::AddPresetButtons(Presets, this, 1);
    Presets.OnPresetChanged.AddHandler(this, &YSignalGeneratorEditor::OnPresetChanged);
}

YSignalGeneratorEditor::~YSignalGeneratorEditor()
{
    // The menu and the windows were given this editor or its generator, so they are released here
    // explicitly.
    TypeMenu.reset();
    AdvancedWindow.reset();
    HarmonicsWindow.reset();
    StepsWindow.reset();
    CustomShapeWindow.reset();
    // The bars are members registered with their graph editors, so they are detached before the
    // members go away.
    MagnitudeBars.Unregister();
    PhaseBars.Unregister();
}

void YSignalGeneratorEditor::BuildNormalPage(int wide)
{
    auto* page = new YContainer(this, "ModeNormal");
    Pages[0] = page;
    page->SetHelp(GeneratorDocumentation("F_SignalGenerator_Normal"));
    PageSwitch->AddControl(page);
    auto* trackers = new YContainer(page, "Trackers");
    auto* top = new YLayoutTop(page);
    top->AddControl(trackers);
    auto* advanced = new YButton(trackers, "Advanced", GeneratorText("Advanced"));
    advanced->SetHelp(YTranslateMessage("<name>Advanced button</name> displays an additional window with more "
                                        "advanced settings for post-processing the signal shape, such as harmonics "
                                        "or custom transformations."));
    advanced->ClickEvent.AddHandler(this, &YSignalGeneratorEditor::OnAdvancedButton);
    advanced->OnGenerateDoc.AddHandler(this, &YSignalGeneratorEditor::OnAdvancedDoc);
    (new YLayoutRight(trackers))->AddControl(advanced);
    // A positive wide forces five columns and a negative one forces two; 0 chooses five columns
    // only for Kind 2.
    const bool fiveColumns = wide > 0 || (wide == 0 && Kind == 2);
    // Rows of label and control pairs: three pairs side by side in the wide layout, one otherwise.
    new YLayoutGrid(trackers, fiveColumns ? 6 : 2, 0);

    // The shape position runs from 0 to 15 and defaults to 5; the arrow increments are 0.01 and
    // 0.1.
    auto* shape = new YValueSignalGeneratorShape(YLinkedValue<double>(&Shape), 0, 15);
    shape->SetDefaultValue(5);
    shape->SetIncrements(0.01, 0.1);
    ShapeControl = trackers->CreateValueControl(Kind, GeneratorText("Main shape"), "Shape", shape, true);
    ShapeControl->SetHelp(YTranslateMessage("<name>Main shape</name> controls the main shape used by the signal "
                                            "generator. There are several predefined shapes, such as sine, triangle "
                                            "or rectangle, which you can choose from or even interpolate between "
                                            "using this control."));
    ShapeControl->OnDoubleClick.AddHandler(this, &YSignalGeneratorEditor::OnShapeDoubleClick);
    // Custom shape, step sequencer and smoothness are all percentages over 0..1 of their copy
    // fields.
    auto percent = [](double* field) { return new YValuePercents(YLinkedValue<double>(field), 0, 1); };
    YControl* custom = trackers->CreateValueControl(Kind, GeneratorText("Custom shape"), "EnvelopeDepth",
                                                    percent(&EnvelopeDepth), true);
    custom->SetHelp(YTranslateMessage("<name>Custom shape</name> controls the amount of custom shape blended to the "
                                      "main shape."));
    auto* customEdit = new YButton(trackers, "edit", GeneratorIconText("Edit", YStdIcon::Graph));
    customEdit->SetHelp(YTranslateMessage("<name><img icon=graph> Edit button</name> shows the custom shape editor."));
    customEdit->ClickEvent.AddHandler(this, &YSignalGeneratorEditor::OnCustomShapeButton);
    customEdit->OnGenerateDoc.AddHandler(this, &YSignalGeneratorEditor::OnCustomShapeDoc);
    // An empty label fills the pair's label cell, so the edit button lines up in the grid.
    trackers->AddLabeledControl(GeneratorText(""), customEdit);
    YControl* steps =
        trackers->CreateValueControl(Kind, GeneratorText("Step sequencer"), "StepDepth", percent(&StepDepth), true);
    steps->SetHelp(YTranslateMessage("<name>Step sequencer</name> controls the amount of step sequencer shape "
                                     "blended to the main shape (which has already been blended with the custom "
                                     "shape)."));
    auto* stepsEdit = new YButton(trackers, "edit", GeneratorIconText("Edit", YStdIcon::Analyse));
    stepsEdit->SetHelp(YTranslateMessage("<name><img icon=analyse> Edit button</name> shows the step sequencer "
                                         "editor."));
    stepsEdit->ClickEvent.AddHandler(this, &YSignalGeneratorEditor::OnStepsButton);
    stepsEdit->OnGenerateDoc.AddHandler(this, &YSignalGeneratorEditor::OnStepSequencerDoc);
    trackers->AddLabeledControl(GeneratorText(""), stepsEdit);
    YControl* smooth =
        trackers->CreateValueControl(Kind, GeneratorText("Smoothness"), "Smoothness", percent(&Smoothness), true);
    smooth->SetHelp(YTranslateMessage("<name>Smoothness</name> controls the amount of smoothing. Shapes, above all "
                                      "step sequences, have rough edges that click when they modulate parameters; "
                                      "smoothing the whole shape removes them."));
    // Values keeps the controls in the order that Actualise refreshes them.
    Values[0] = ShapeControl;
    Values[1] = custom;
    Values[2] = steps;
    Values[3] = smooth;
    for (YControl* control : Values)
        control->OnChange.AddHandler(this, &YSignalGeneratorEditor::OnValuesChange);

    auto* viewer = new YSignalGeneratorViewer(page, "Viewer", Generator);
    viewer->ChangeEvent.AddHandler(this, &YSignalGeneratorEditor::OnViewerChange);
    viewer->OnRightClick.AddHandler(this, &YSignalGeneratorEditor::OnViewerRightClick);
    (new YLayoutClient(page, true))->AddControl(viewer);
}

YGraphEditor* YSignalGeneratorEditor::BuildBars(YControl* page, const char* name, const char* title,
                                                YBarGraph<BarsBase>& bars, float* values)
{
    auto* editor = new YGraphEditor(page, name);
    auto* label = new YStatic(editor, "GraphName", GeneratorText(title));
    (new YLayoutLeft(editor))->AddControl(label);
    // Zoom is fixed; the bar positions are labelled by HarmonicLabels instead.
    editor->SetGraphFlag(YGraphEditor::FlagXZoom, false);
    editor->SetGraphFlag(YGraphEditor::FlagYZoom, false);
    editor->SetGraphFlag(YGraphEditor::FlagXLabels, false);
    editor->XSubdivisions = 0;
    bars.Values = values;
    // The bar count points at the generator's own Count, so the bars follow count changes without
    // being rebuilt.
    bars.Count = &Generator->Count;
    editor->AddGraph(&bars, true);
    return editor;
}

void YSignalGeneratorEditor::BuildHarmonicsPage()
{
    auto* page = new YContainer(this, "ModeHarmonics");
    Pages[1] = page;
    page->SetHelp(GeneratorDocumentation("F_SignalGenerator_Harmonics"));
    PageSwitch->AddControl(page);
    auto* left = new YLayoutLeft(page);
    auto* countValue =
        new YValueNumber<int, int, 1, 0>(YLinkedValue<int>(&Generator->Count), 1, YSignalGenerator::MaxHarmonics);
    countValue->SetDefaultValue(32);
    countValue->SetIncrements(1, 10);
    countValue->SetFormat("{0}");
    YControl* count = page->NewValueControl(YValueControlValueButton, "Harmonics", countValue, true);
    count->OnChange.AddHandler(this, &YSignalGeneratorEditor::OnHarmonicsCount);
    left->AddControl(new YStatic(page, "HarmonicsLabel", GeneratorText("Harmonics")));
    left->AddControl(count);
    YContent generatorContent = GeneratorText("Generator");
    generatorContent.Edit().SetStdIcon(YStdIcon::Settings);
    auto* generatorButton = new YButton(page, "Generator", generatorContent);
    generatorButton->SetHelp(YTranslateMessage("<name><img icon=process> button</name> shows a powerful harmonics "
                                               "generator, which can create unlimited number of various timbres and "
                                               "even analyze a sample and extract harmonics from it."));
    generatorButton->ClickEvent.AddHandler(this, &YSignalGeneratorEditor::OnHarmonicsGeneratorButton);
    generatorButton->OnGenerateDoc.AddHandler(this, &YSignalGeneratorEditor::OnHarmonicsGeneratorDoc);
    left->AddControl(generatorButton);
    auto* random = new YButton(page, "Random", GeneratorIconText("Randomize", YStdIcon::Randomize));
    random->SetHelp(YTranslateMessage("<name>Randomize button</name> selects random parameters for the harmonics "
                                      "generator, so you can use it to instantly get a random sound character. Hold "
                                      "<control>Ctrl</control> to slightly modify existing generator settings "
                                      "instead of completely changing them."));
    random->ClickEvent.AddHandler(this, &YSignalGeneratorEditor::OnRandomHarmonics);
    left->AddControl(random);
    auto* graphs = new YLayoutVertical(page);
    BarEditors[0] = BuildBars(page, "Magnitudes", "Level", MagnitudeBars, Generator->Magnitudes);
    BarEditors[1] = BuildBars(page, "Phases", "Phase", PhaseBars, Generator->Phases);
    BarEditors[0]->SetHelp(YTranslateMessage("<name>Magnitudes graph</name> contains levels of the individual "
                                             "harmonics."));
    BarEditors[1]->SetHelp(YTranslateMessage("<name>Phases graph</name> contains phases of the individual "
                                             "harmonics."));
    graphs->AddControl(BarEditors[0]);
    graphs->AddControl(BarEditors[1]);
    MagnitudeBars.BarChanged.AddHandler(this, &YSignalGeneratorEditor::OnMagnitude);
    PhaseBars.BarChanged.AddHandler(this, &YSignalGeneratorEditor::OnPhase);
}

void YSignalGeneratorEditor::Recompute()
{
    // Recomputes the generator from its current settings, then repaints the editor.
    Generator->Compute();
    Invalidate();
}

void YSignalGeneratorEditor::OnValuesChange(YOnNotifyParams*)
{
    // Copies all four values together, whichever control changed.
    Generator->ShapePosition = Shape;
    Generator->EnvelopeDepth = EnvelopeDepth;
    Generator->StepDepth = StepDepth;
    Generator->Smoothness = Smoothness;
    Recompute();
    YOnNotifyParams params;
    params.sender = this;
    // ShapeValuesChanged fires before the generic OnChange.
    ShapeValuesChanged.Execute(params);
    ExecuteOnChange();
}

void YSignalGeneratorEditor::UpdateModeControls()
{
    // Any mode other than ModeHarmonics shows the normal page.
    const int mode = Generator->Mode == YSignalGenerator::ModeHarmonics ? 1 : 0;
    for (int i = 0; i < 2; ++i)
        ModeButtons[i]->SetSwitched(i == mode);
    PageSwitch->Select(Pages[mode], true);
    // Conversion only makes sense from the normal mode.
    Convert->SetEnabled(mode == 0);
}

void YSignalGeneratorEditor::UpdateHarmonicLabels()
{
    // The renderer is detached while its label list is rebuilt, then attached again.
    for (YGraphEditor* editor : BarEditors)
        editor->XRenderer = nullptr;
    HarmonicLabels.Clear();
    // With Count 4, five labels "0".."4" are placed at 0, 0.25, 0.5, 0.75 and 1; a count below 1
    // is treated as 1.
    const int n = std::max(1, int(Generator->Count));
    for (int i = 0; i <= n; ++i)
        HarmonicLabels.AddItem(YGraphTextContent(YString::FromInteger(i), 24), double(i) / n);
    for (YGraphEditor* editor : BarEditors)
        editor->XRenderer = &HarmonicLabels;
    Invalidate();
}

void YSignalGeneratorEditor::SetMode(int mode)
{
    // Mode 1 selects harmonics; any other value selects the normal mode.
    Generator->Mode = mode == 1 ? YSignalGenerator::ModeHarmonics : YSignalGenerator::ModeNormal;
    Recompute();
    UpdateModeControls();
    Relayout();
    ExecuteOnChange();
}

void YSignalGeneratorEditor::ConvertToHarmonics()
{
    // The wave is copied out of the table, so the analysis reads a fixed copy while it writes the
    // generator's magnitudes and phases.
    std::vector<float> wave(Generator->GetTable(), Generator->GetTable() + YSignalGenerator::TableSize);
    Generator->AnalyseWave(wave.data(), Generator->Magnitudes, Generator->Phases);
    // Switching to harmonics recomputes the generator from the new magnitudes and phases.
    SetMode(1);
}

void YSignalGeneratorEditor::OnModeButton(YOnClickParams* params)
{
    SetMode(params->sender == ModeButtons[1] ? 1 : 0);
}

void YSignalGeneratorEditor::OnConvert(YOnClickParams*)
{
    ConvertToHarmonics();
}

void YSignalGeneratorEditor::OnRandomize(YOnClickParams*)
{
    Randomize();
}

void YSignalGeneratorEditor::Randomize()
{
    // A loaded preset comes back through OnPresetChanged.
    Presets.LoadRandomPresetWithRandomizer();
}

void YSignalGeneratorEditor::GenerateHelp(YXmlItem& element)
{
    // The documentation text of the module is appended only when the control has its own help; an
    // empty result sets no attribute.
    YTreeLockGuard hold(this, false);
    YString help = GetHelp();
    if (!help.IsEmpty())
        help += GeneratorDocumentation("F_SignalGenerator");
    if (!help.IsEmpty())
        element.SetAttribute("info", help);
    ExecuteOnChange();
}

void YSignalGeneratorEditor::PrepareForDocumentation()
{
    YControl::PrepareForDocumentation();
    // Puts the generator into fixed settings before documentation is generated: reset, a quarter
    // custom shape and step depth, and half smoothness.
    Generator->Reset();
    Generator->EnvelopeDepth = 0.25;
    Generator->StepDepth = 0.25;
    Generator->Smoothness = 0.5;
    Actualise();
}

void YSignalGeneratorEditor::GenerateDoc(YDocumentationContext& context)
{
    // The harmonics page is documented with harmonics converted from the current shape, and the
    // editor is then switched back to the normal mode.
    ConvertToHarmonics();
    Actualise();
    if (Pages[1] != nullptr)
        YDocumentation::GenerateDocumentation(Pages[1], context, "#", -1);
    SetMode(0);
    Actualise();
}

void YSignalGeneratorEditor::OnCustomShapeDoc(YOnGenerateDocParams* params)
{
    if (!params->context)
        return;
    // A temporary window is built only to generate its documentation and is closed at once;
    // without a context, nothing is done.
    YSignalGeneratorEnvelopeEditor window(Generator->Envelope);
    YWindow::GenerateDocumentationAndClose(&window, *params->context, YString(), -1);
}

void YSignalGeneratorEditor::OnStepSequencerDoc(YOnGenerateDocParams* params)
{
    if (!params->context)
        return;
    YSignalGeneratorStepSequencerEditor window(*this);
    YWindow::GenerateDocumentationAndClose(&window, *params->context, YString(), -1);
}

void YSignalGeneratorEditor::OnAdvancedDoc(YOnGenerateDocParams* params)
{
    if (!params->context)
        return;
    YSignalGeneratorEditorAdvanced window(*Generator, this, Kind);
    YWindow::GenerateDocumentationAndClose(&window, *params->context, YString(), -1);
}

void YSignalGeneratorEditor::OnHarmonicsGeneratorDoc(YOnGenerateDocParams* params)
{
    if (!params->context)
        return;
    YSignalGeneratorHarmonicsWindow window(*Generator, *this, Kind);
    YWindow::GenerateDocumentationAndClose(&window, *params->context, YString(), -1);
}

void YSignalGeneratorEditor::OnRandomHarmonics(YOnClickParams*)
{
    // The Command modifier gives a small variation (0.1) of the harmonics generator instead of a
    // full randomization (1).
    const bool fine = (GetKeyboardModifiers() & YModCommand) != 0;
    Generator->RandomizeHarmonicsGenerator(fine ? 0.1 : 1);
    Generator->GenerateHarmonics();
    Recompute();
    YOnNotifyParams params;
    params.sender = this;
    HarmonicsChanged.Execute(params);
    ExecuteOnChange();
}

void YSignalGeneratorEditor::OnHarmonicsCount(YOnNotifyParams*)
{
    Recompute();
    // The axis labels follow the new harmonic count.
    UpdateHarmonicLabels();
    ExecuteOnChange();
}

void YSignalGeneratorEditor::OnMagnitude(YOnBarChangedParams* params)
{
    Recompute();
    // The bar's own parameters are forwarded unchanged.
    HarmonicMagnitudeChanged.Execute(*params);
    ExecuteOnChange();
}

void YSignalGeneratorEditor::OnPhase(YOnBarChangedParams* params)
{
    Recompute();
    HarmonicPhaseChanged.Execute(*params);
    ExecuteOnChange();
}

void YSignalGeneratorEditor::OnViewerChange(YOnNotifyParams* params)
{
    // A viewer edit is handled like a value change and is then forwarded to ViewerChanged.
    OnValuesChange(params);
    ViewerChanged.Execute(*params);
}

void YSignalGeneratorEditor::OnViewerRightClick(YOnClickParams*)
{
    ShowTypeMenu();
}

void YSignalGeneratorEditor::OnShapeDoubleClick(YOnClickParams*)
{
    ShowTypeMenu();
}

void YSignalGeneratorEditor::ShowTypeMenu()
{
    // Shape items use ids 0..ShapeCount-1; the command items use the Menu ids that ChooseType
    // tells apart.
    auto menu = std::make_unique<YMenu>(nullptr, "SignalTypeMenu");
    menu->SetColumnCount(2);
    for (int i = 0; i < YSignalGeneratorShapes::ShapeCount; ++i)
    {
        YContent content = YGraphTextContent(YSignalGeneratorShapes::GetShapeName(i), 24);
        content.Edit().SetBitmap(const_cast<YBitmap*>(&GetShapeIcon(i)));
        menu->AddItem(std::make_unique<YMenuItem>(content, i));
    }
    menu->AddSeparator();
    menu->AddSeparator();
    menu->AddItem(std::make_unique<YMenuItem>(YTranslateMessage("Presets"),
                                              YTranslateMessage("Shows preset manager window."), int(YStdIcon::Presets),
                                              MenuPresets));
    menu->AddItem(std::make_unique<YMenuItem>(YTranslateMessage("Randomize"),
                                              YTranslateMessage("Generates random settings using presets."),
                                              int(YStdIcon::Randomize), MenuRandomize));
    // The Normalize item's check box shows the current state when the menu is opened.
    menu->AddItem(std::make_unique<YMenuItem>(YTranslateMessage("Normalize"), YTranslateMessage("Normalize the shape?"),
                                              int(Generator->Normalize ? YStdIcon::CheckBoxOn : YStdIcon::CheckBoxOff),
                                              MenuNormalize));
    menu->OnClose.AddHandler(this, &YSignalGeneratorEditor::OnTypeMenuClosed);
    // The menu lives in TypeMenu until replaced, so a newer menu destroys an older one; the choice
    // arrives through OnTypeMenuClosed.
    TypeMenu = std::move(menu);
    TypeMenu->Show(this);
}

const YBitmap& YSignalGeneratorEditor::GetShapeIcon(int shape)
{
    // A 54 x 25 picture with its zero line on row 12.
    constexpr int Width = 54, Height = 25, Middle = 12;
    // Cached per shape, with the index clamped to the valid range; the colours are taken from the
    // style on first use only.
    std::unique_ptr<YBitmap>& icon = ShapeIcons[std::clamp(shape, 0, YSignalGeneratorShapes::ShapeCount - 1)];
    if (icon != nullptr)
        return *icon;
    // The wave's line in the style's shape colour over columns filled from the centre line in
    // its contrasting colour, on a transparent ground.
    YColor line = GetStyle() != nullptr ? GetStyle()->GetColor(this, YStdColor::Shape, 0) : YColor(0, 0, 0);
    YColor fill = line;
    fill.MakeContrasting();
    line.A = 255;
    icon = std::make_unique<YBitmap>(YVector2DT<int>{Width, Height});
    // Transparent ground in the line's colour, so blending at the edges keeps the hue.
    icon->Fill(YColor(line.R, line.G, line.B, 0));
    YDrawerToYBitmap drawer(icon.get());
    const float* wave = YSignalGeneratorShapes::GetShape(shape);
    YPointFArray points;
    for (int x = 0; x < Width; ++x)
    {
        // Each column samples the shape at x * ShapeSize / 54, scaled by 12 pixels.
        const double v = wave[x * YSignalGeneratorShapes::ShapeSize / Width] * Middle;
        points.Append({double(x), Middle - v});
        const int h = int(v);
        // The fill runs from the zero line towards the value: v = 6 fills rows 6..12, and v = -6
        // fills rows 12..18.
        drawer.FillRectangle(h >= 0 ? YRectT<int>{x, Middle - h, x, Middle} : YRectT<int>{x, Middle, x, Middle - h},
                             fill, YColorOp::Overlay);
    }
    drawer.PolyLineF(points, YPen{line, YColorOp::Overlay, 1}, YPoint(0, 0));
    return *icon;
}

void YSignalGeneratorEditor::OnTypeMenuClosed(YOnNotifyParams* params)
{
    // Close events from any menu other than the current one are ignored.
    if (TypeMenu == nullptr || params->sender != TypeMenu.get())
        return;
    ChooseType(TypeMenu->GetResult());
}

void YSignalGeneratorEditor::ChooseType(int64_t id)
{
    // A negative result means no item was chosen.
    if (id < 0)
        return;
    if (id < YSignalGeneratorShapes::ShapeCount)
    {
        // The copy is changed and its control actualised; OnValuesChange then writes the value
        // into the generator.
        Shape = double(id);
        ShapeControl->Actualise();
        OnValuesChange();
    }
    else if (id == MenuPresets)
        YPresetButtons::ShowPresetWindow(Presets, this);
    else if (id == MenuRandomize)
        OnRandomize(nullptr);
    else if (id == MenuNormalize)
    {
        // Toggles between 0 and 1.
        Generator->Normalize = Generator->Normalize ? 0 : 1;
        Recompute();
        ExecuteOnChange();
    }
}

void YSignalGeneratorEditor::OpenCustomShape()
{
    auto window = std::make_unique<YSignalGeneratorEnvelopeEditor>(Generator->Envelope);
    window->OnChange.AddHandler(this, &YSignalGeneratorEditor::OnCustomShapeChange);
    // Storing the new window destroys any custom shape window opened before.
    CustomShapeWindow = std::move(window);
    CustomShapeWindow->Show(this);
}

void YSignalGeneratorEditor::OnCustomShapeChange(YOnNotifyParams* params)
{
    OnValuesChange(params);
    CustomShapeChanged.Execute(*params);
}

void YSignalGeneratorEditor::OpenStepSequencer()
{
    auto window = std::make_unique<YSignalGeneratorStepSequencerEditor>(*this);
    window->OnChange.AddHandler(this, &YSignalGeneratorEditor::OnValuesChange);
    StepsWindow = std::move(window);
    StepsWindow->Show(this);
}

void YSignalGeneratorEditor::ForwardStepValueChanged(YOnBarChangedParams* params)
{
    StepValueChanged.Execute(*params);
}

void YSignalGeneratorEditor::OpenHarmonicsGenerator()
{
    auto window = std::make_unique<YSignalGeneratorHarmonicsWindow>(*Generator, *this, Kind);
    window->OnChange.AddHandler(this, &YSignalGeneratorEditor::OnValuesChange);
    HarmonicsWindow = std::move(window);
    HarmonicsWindow->Show(this);
}

void YSignalGeneratorEditor::OpenAdvancedSettings()
{
    auto window = std::make_unique<YSignalGeneratorEditorAdvanced>(*Generator, this, Kind);
    window->OnChange.AddHandler(this, &YSignalGeneratorEditor::OnValuesChange);
    window->HarmonicChanged.AddHandler(this, &YSignalGeneratorEditor::OnAdvancedHarmonicChange);
    AdvancedWindow = std::move(window);
    AdvancedWindow->Show(this);
}

void YSignalGeneratorEditor::OnAdvancedHarmonicChange(YOnNotifyParams* params)
{
    if (AdvancedWindow == nullptr || params == nullptr)
        return;
    // A negative tag means the control is not a harmonic control.
    const int tag = AdvancedWindow->GetHarmonicTag(static_cast<const YControl*>(params->sender));
    if (tag < 0)
        return;
    YOnBarChangedParams item;
    item.sender = this;
    // Tags come in level and phase pairs: tag 5 is the phase of harmonic 2, and tag 4 is its
    // level.
    item.item = tag / 2;
    (tag % 2 == 0 ? ShapeHarmonicLevelChanged : ShapeHarmonicPhaseChanged).Execute(item);
}

namespace
{
// Every control of a window shows its value again.
void ActualiseTree(YControl* control)
{
    if (control == nullptr)
        return;
    control->Actualise();
    // Iterates over a copy of the child list.
    const std::vector<YControl*> children = control->GetChildren();
    for (YControl* child : children)
        ActualiseTree(child);
}
} // namespace

// Each method refreshes the main editor and whichever of its windows are open; closed windows are
// skipped.
void YSignalGeneratorEditor::InvalidateShapeEditor()
{
    Invalidate();
    if (AdvancedWindow != nullptr)
    {
        AdvancedWindow->Relayout();
        ActualiseTree(AdvancedWindow.get());
    }
    if (CustomShapeWindow != nullptr)
        CustomShapeWindow->Invalidate();
}

void YSignalGeneratorEditor::InvalidateStepSequencerEditor()
{
    if (StepsWindow != nullptr)
    {
        StepsWindow->Relayout();
        ActualiseTree(StepsWindow.get());
    }
}

void YSignalGeneratorEditor::InvalidateHarmonicsGeneratorEditor()
{
    for (YGraphEditor* editor : BarEditors)
        if (editor != nullptr)
            editor->Invalidate();
    if (HarmonicsWindow != nullptr)
    {
        HarmonicsWindow->Relayout();
        ActualiseTree(HarmonicsWindow.get());
    }
}

void YSignalGeneratorEditor::OnAdvancedButton(YOnClickParams*)
{
    OpenAdvancedSettings();
}

void YSignalGeneratorEditor::OnHarmonicsGeneratorButton(YOnClickParams*)
{
    OpenHarmonicsGenerator();
}

void YSignalGeneratorEditor::OnCustomShapeButton(YOnClickParams*)
{
    OpenCustomShape();
}

void YSignalGeneratorEditor::OnStepsButton(YOnClickParams*)
{
    OpenStepSequencer();
}

void YSignalGeneratorEditor::Actualise()
{
    // The reverse of OnValuesChange: reads the copies back from the generator before their
    // controls show them.
    Shape = Generator->ShapePosition;
    EnvelopeDepth = Generator->EnvelopeDepth;
    StepDepth = Generator->StepDepth;
    Smoothness = Generator->Smoothness;
    for (YControl* control : Values)
        if (control != nullptr)
            control->Actualise();
    // Recomputed before the mode controls and presets button are refreshed.
    Generator->Compute();
    UpdateModeControls();
    Presets.ActualisePresetsButton();
    Invalidate();
}

void YSignalGeneratorEditor::OnPresetChanged(YPresetNotifyParams*)
{
    // Relayout before Actualise, since a preset can change the mode and with it the shown page.
    Relayout();
    Actualise();
    ExecuteOnChange();
}

void YSignalGeneratorEditor::LoadXML(YXmlItem& element)
{
    YControl::LoadXML(element);
    // Without a "type" attribute, only the base settings are loaded.
    if (!element.HasAttribute("type"))
        return;
    const YString type = element.GetAttribute();
    // Shape names match without regard to case; the first match sets the shape position.
    for (int i = 0; i < YSignalGeneratorShapes::ShapeCount; ++i)
        if (type.EqualsNoCase(YSignalGeneratorShapes::GetShapeName(i)))
        {
            Generator->ShapePosition = i;
            Actualise();
            return;
        }
    YString message("There is no signal shape named \"");
    message += type;
    message += "\".";
    // An unknown name throws after the base settings have already been loaded.
    throw YException(message);
}

bool YSignalGeneratorEditor::StoreState(YXmlItem& element)
{
    YControl::StoreState(element);
    // The whole generator is stored under a "value" sub-item, which LoadState reads back.
    Generator->SaveXML(*element.GetOrAddSubItem("value"));
    return true;
}

void YSignalGeneratorEditor::LoadState(YXmlItem& element)
{
    YControl::LoadState(element);
    // A state without "value" leaves the generator as it is.
    if (YXmlItem* value = element.FindSubItem("value"))
    {
        Generator->LoadXML(*value);
        Actualise();
    }
}
