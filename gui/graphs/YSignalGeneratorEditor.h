// YSignalGeneratorEditor: the control that shapes a signal generator's wave. In the "Normal" mode
// it shows the main shape, the custom-shape, step-sequencer and smoothness amounts with the
// windows that edit the custom shape and the steps, and a viewer of the wave; in the "Harmonics"
// mode the harmonics count and the levels and phases of the harmonics as bars. A column of
// buttons switches the mode, converts the shape into harmonics and loads a random preset; a
// right click on the viewer opens the type menu of the sixteen main shapes. Every change
// recomputes the generator at once and is reported through OnChange and the editor's events,
// which the generator's automation parameters listen to. The editor owns its sub-windows and its
// menu. The caption carries the generator's preset buttons; "Presets" in the type menu opens
// the presets window. Main thread.
#pragma once

#include "dsp/generators/YSignalGenerator.h"
#include "dsp/generators/YSignalGeneratorShapes.h"
#include "gui/controls/YControl.h"
#include "gui/graphs/YAxisRenderer.h"
#include "gui/graphs/YBarGraph.h"
#include "presets/managers/YModelPresetManagerT.h"

#include <memory>

class YButton;
class YContainer;
class YEnvelopeEditor;
class YGraphEditor;
class YLayoutSwitch;
class YMenu;
class YSignalGeneratorEditorAdvanced;
struct YOnGenerateDocParams;
class YSignalGeneratorHarmonicsWindow;
class YStepSequencerEditor;
class YValuePercents;
class YValueStepDouble;

class YSignalGeneratorEditor : public YControl
{
public:
    // The harmonics' levels or phases as bars.
    class BarsBase : public YBarGraphArrayWithCountBase<float, YSignalGenerator::MaxHarmonics>
    {
    };

    // Menu ids of the type menu's commands; 0 .. 15 are the shapes.
    static constexpr int MenuPresets = 100;
    static constexpr int MenuRandomize = 101;
    static constexpr int MenuNormalize = 102;

    // generator null: the editor edits a generator of its own. kind -1: the style's editor mode.
    YSignalGeneratorEditor(YControl* parent, const YString& name, YSignalGenerator* generator = nullptr, int kind = -1,
                           int wide = 1);
    ~YSignalGeneratorEditor() override;

    YSignalGenerator& GetGenerator() { return *Generator; }
    int GetKind() const { return Kind; }

    // Copies the four values into the generator, recomputes, repaints, OnChange.
    void OnValuesChange(YOnNotifyParams* params = nullptr);
    // Mode buttons, pages and the convert button follow the generator's mode.
    void UpdateModeControls();
    // Labels 0 .. n of the harmonics count under both bar graphs.
    void UpdateHarmonicLabels();
    // The shape's wave as harmonics; the mode becomes "Harmonics".
    void ConvertToHarmonics();
    void SetMode(int mode);
    // The type menu; ChooseType carries out a menu id (-1 nothing).
    void ShowTypeMenu();
    void ChooseType(int64_t id);
    // The owned windows, replaced when opened again.
    void OpenCustomShape();
    void OpenStepSequencer();
    void OpenHarmonicsGenerator();
    void OpenAdvancedSettings();
    YSignalGeneratorEditorAdvanced* GetAdvancedWindow() const { return AdvancedWindow.get(); }
    YSignalGeneratorHarmonicsWindow* GetHarmonicsWindow() const { return HarmonicsWindow.get(); }
    YEnvelopeEditor* GetCustomShapeWindow() const { return CustomShapeWindow.get(); }
    YStepSequencerEditor* GetStepSequencerWindow() const { return StepsWindow.get(); }
    YMenu* GetTypeMenu() const { return TypeMenu.get(); }
    // The type menu's picture of a shape: drawn once, with the style in force then, and kept.
    const YBitmap& GetShapeIcon(int shape);
    YControl* GetShapeControl() const { return ShapeControl; }
    // The generator's presets, whose buttons the caption shows.
    YModelPresetManagerT<YSignalGenerator>& GetPresets() { return Presets; }
    // Loads a random preset from the generator presets' randomizer folders; the editor follows.
    void Randomize();
    // After the generator changed from elsewhere (automation, the host): the viewer with the
    // advanced settings and the custom shape, the step sequencer, the harmonics' bars with the
    // harmonics generator repaint, and open windows are relaid out and show its values again.
    void InvalidateShapeEditor();
    void InvalidateStepSequencerEditor();
    void InvalidateHarmonicsGeneratorEditor();
    // Fires StepValueChanged with a step-sequencer window's drawn step.
    void ForwardStepValueChanged(YOnBarChangedParams* params);

    // YControl.
    void LoadXML(YXmlItem& element) override;
    uint8_t GetStretchFlags() override { return 3; }
    void Actualise() override;
    bool HasHelp() override { return true; }
    void GenerateHelp(YXmlItem& element) override;
    // Defaults with some custom shape, steps and smoothing, so that the pictures show them.
    void PrepareForDocumentation() override;
    // Writes the harmonics page of the current shape as converted, then goes back to the normal mode.
    void GenerateDoc(YDocumentationContext& context) override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

    YNotifyEvent ShapeValuesChanged;
    YNotifyEvent ViewerChanged;
    YNotifyEvent CustomShapeChanged;
    YNotifyEvent HarmonicsChanged;
    // Fired after a shape operation of the advanced settings changed (the sender is its control).
    YNotifyEvent AdvancedChanged;
    YEvent<YOnBarChangedParams> StepValueChanged;
    // A step drawn with a shape selected in the step-sequencer window (item: the step).
    YEvent<YOnBarChangedParams> StepTypeChanged;
    YEvent<YOnBarChangedParams> HarmonicMagnitudeChanged;
    YEvent<YOnBarChangedParams> HarmonicPhaseChanged;
    // A level or a phase of the added harmonics 2 .. 8 changed in the advanced settings (the item
    // is 0 for the second harmonic).
    YEvent<YOnBarChangedParams> ShapeHarmonicLevelChanged;
    YEvent<YOnBarChangedParams> ShapeHarmonicPhaseChanged;

private:
    void BuildNormalPage(int wide);
    void BuildHarmonicsPage();
    YGraphEditor* BuildBars(YControl* page, const char* name, const char* title, YBarGraph<BarsBase>& bars,
                            float* values);
    void Recompute();
    void OnModeButton(YOnClickParams* params);
    void OnConvert(YOnClickParams* params);
    void OnRandomize(YOnClickParams* params);
    void OnRandomHarmonics(YOnClickParams* params);
    void OnHarmonicsCount(YOnNotifyParams* params);
    void OnMagnitude(YOnBarChangedParams* params);
    void OnPhase(YOnBarChangedParams* params);
    void OnViewerChange(YOnNotifyParams* params);
    void OnViewerRightClick(YOnClickParams* params);
    void OnShapeDoubleClick(YOnClickParams* params);
    void OnTypeMenuClosed(YOnNotifyParams* params);
    void OnCustomShapeButton(YOnClickParams* params);
    void OnCustomShapeChange(YOnNotifyParams* params);
    void OnStepsButton(YOnClickParams* params);
    void OnHarmonicsGeneratorButton(YOnClickParams* params);
    void OnAdvancedButton(YOnClickParams* params);
    void OnAdvancedHarmonicChange(YOnNotifyParams* params);
    // Documentation events of the buttons: a temporary window of the class the button opens
    // writes its page.
    void OnCustomShapeDoc(YOnGenerateDocParams* params);
    void OnStepSequencerDoc(YOnGenerateDocParams* params);
    void OnAdvancedDoc(YOnGenerateDocParams* params);
    void OnHarmonicsGeneratorDoc(YOnGenerateDocParams* params);
    void OnPresetChanged(YPresetNotifyParams* params);

    int Kind = 2;
    YSignalGenerator OwnGenerator;
    YSignalGenerator* Generator;
    double Shape = 5;
    double EnvelopeDepth = 0;
    double StepDepth = 0;
    double Smoothness = 0;
    YControl* ShapeControl = nullptr;
    YControl* Values[4] = {};
    YContainer* Pages[2] = {};
    YButton* ModeButtons[2] = {};
    YButton* Convert = nullptr;
    YLayoutSwitch* PageSwitch = nullptr;
    YBarGraph<BarsBase> MagnitudeBars;
    YBarGraph<BarsBase> PhaseBars;
    YGraphEditor* BarEditors[2] = {};
    YAxisRendererList HarmonicLabels;
    // Before the menu, whose items show them.
    std::unique_ptr<YBitmap> ShapeIcons[YSignalGeneratorShapes::ShapeCount];
    std::unique_ptr<YMenu> TypeMenu;
    std::unique_ptr<YEnvelopeEditor> CustomShapeWindow;
    std::unique_ptr<YStepSequencerEditor> StepsWindow;
    std::unique_ptr<YSignalGeneratorHarmonicsWindow> HarmonicsWindow;
    std::unique_ptr<YSignalGeneratorEditorAdvanced> AdvancedWindow;
    // Goes before the caption buttons, which then forget it.
    YModelPresetManagerT<YSignalGenerator> Presets;
};
