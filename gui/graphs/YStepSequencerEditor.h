// YStepSequencerEditor: the modal window in which the user draws 2 to 32 steps as bars. It edits
// its owner's count and values in place (and, for a signal generator, the steps' shapes), so
// listeners see each change at once; Cancel puts back the copies taken when the window was built
// and tells the change handlers. The envelope graph menu turns the steps into flat envelope
// steps on Ok (FillEnvelope); the signal generator's window shows the generator's steps with its
// quantization, randomisers, the 37 step shapes to draw with and, in place of the bars, the wave the
// steps make. The step-sequence presets sit in the caption. Main thread.
#pragma once

#include "dsp/envelopes/YEnvelope.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/graphs/YAxisRenderer.h"
#include "gui/graphs/YBarGraph.h"
#include "presets/YPresetManagerT.h"
#include "presets/managers/YStepSequencePresetBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class YBitmap;
class YGraphEditor;
class YSignalGenerator;
class YSignalGeneratorEditor;
class YSynchronizer;

// The bars of the steps; a drawn step takes the selected shape in generator use, which the
// generator editor's StepTypeChanged hears.
class YStepSequencerGraphBase : public YBarGraphArrayWithCountBase<float, 32>
{
public:
    void SetBarValue(int index, double value);

    YSignalGenerator* Generator = nullptr;
    YSignalGeneratorEditor* GeneratorEditor = nullptr;
    int32_t SelectedType = -1; // the shape drawing applies, -1 none
};

class YStepSequencerEditor : public YWindow
{
public:
    static constexpr int MaxSteps = 32;
    static constexpr int TypeCount = 37;

    // count and values are the owner's; generator null gives the envelope use. A generator
    // editor hears every drawn step (StepValueChanged) and shape (StepTypeChanged).
    YStepSequencerEditor(const YString& name, const YString& caption, int32_t* count, float* values, int kind,
                         YSignalGenerator* generator, YSignalGeneratorEditor* generatorEditor = nullptr);
    ~YStepSequencerEditor() override;

    // Puts back the count, the values and the shapes saved at construction; executes OnChange.
    // With a generator editor these, like the random values and shapes, reach it step by step.
    void Restore();
    // Random values (levels of the quantization when it is 2 or more) and random shapes.
    void RandomValues();
    void RandomShapes();
    // Replaces the envelope's points by one flat "Stairs" step per value, under the lock.
    static void FillEnvelope(YEnvelope& envelope, YSynchronizer* lock, int count, const float* values);

    YBarGraph<YStepSequencerGraphBase>& GetGraph() { return Graph; }
    YGraphEditor* GetGraphEditor() const { return Editor; }
    YControl* GetCountControl() const { return CountControl; }
    // The step-sequence presets, whose buttons the caption shows.
    YPresetManagerBase& GetPresets() { return Presets; }
    YControl* GetQuantizationControl() const { return QuantizationControl; }
    // The picture of a step shape (generator use; null otherwise).
    const YBitmap* GetTypePicture(int type) const;
    // Paints the graph area: the bars, or with a generator the wave of its steps.
    virtual void PaintGraph(YGraphEditor& editor, YDrawer& drawer);
    // With a generator, a new layout also follows its settings (after an automation change).
    void ComputeRects() override;

private:
    // The bars, painted by the editor.
    class StepBars : public YBarGraph<YStepSequencerGraphBase>
    {
    public:
        explicit StepBars(YStepSequencerEditor& editor) : Editor(editor) {}
        void Paint(YGraphEditor& editor, YDrawer& drawer) override { Editor.PaintGraph(editor, drawer); }

    private:
        YStepSequencerEditor& Editor;
    };

    // The presets' edited object: it stores the editor's steps and hands loaded ones back.
    class StepPresets : public YStepSequencePresetBase
    {
    public:
        StepPresets(YStepSequencerEditor& editor, YSignalGenerator* generator)
            : YStepSequencePresetBase(generator), Editor(editor)
        {
        }
        bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);

    protected:
        void OnPresetLoaded() override;

    private:
        YStepSequencerEditor& Editor;
    };

    void ActualiseAxis();
    // Runs the change, then tells the generator editor of each step whose value or shape it
    // changed and executes OnChange, all in one edit gesture.
    void ChangeSteps(const std::function<void()>& change);
    void OnCancel(YOnClickParams* params);
    void OnBaseChange(YOnClickParams* params);
    void OnCountChange(YOnNotifyParams* params);
    void OnQuantizationChange(YOnNotifyParams* params);
    void OnBarChanged(YOnBarChangedParams* params);
    void OnRandomValues(YOnClickParams* params);
    void OnRandomShapes(YOnClickParams* params);
    void OnTypeClick(YOnClickParams* params);
    void BuildTypes();
    // A 32 x 32 picture of a step shape: columns up to the shape in the style's contrasting
    // colour under its line in the shape colour, on a transparent ground.
    void MakeTypePicture(int type);

    StepBars Graph;
    int32_t* Count;
    float* Values;
    YSignalGenerator* Generator;
    float SavedValues[MaxSteps] = {};
    uint8_t SavedTypes[MaxSteps] = {};
    int32_t SavedCount = 0;
    bool BaseLowest = false; // the generator's lowest-base flag, as its caption button shows it
    YGraphEditor* Editor = nullptr;
    YControl* CountControl = nullptr;
    YControl* QuantizationControl = nullptr;
    std::unique_ptr<YBitmap> TypePictures[TypeCount];
    std::vector<float> Wave;
    YPointFArray WavePoints;
    YAxisRendererList StepAxis;
    YAxisRendererList LevelAxis;
    StepPresets Edited;
    // Goes first, before the caption buttons, which then forget it.
    YPresetManagerT<StepPresets> Presets;
};

// The step sequencer of a signal generator: its steps, their shapes and its quantization, with
// the generator editor told of every drawn step.
class YSignalGeneratorStepSequencerEditor : public YStepSequencerEditor
{
public:
    explicit YSignalGeneratorStepSequencerEditor(YSignalGeneratorEditor& editor);
};
