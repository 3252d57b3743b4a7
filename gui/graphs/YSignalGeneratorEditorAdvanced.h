// YSignalGeneratorEditorAdvanced: the advanced settings window of a signal generator: a custom
// sample taken as one period and mixed in by its depth, the shape operations (phase, skew, full
// skew, halve), the added harmonics 2 to 8 with their phases beside the fundamental's level, and
// the shape and amplitude transformations drawn as envelopes, each with its "Enable" switch.
// Every control edits the generator's field itself; each change fires the window's OnChange,
// and a change of an added harmonic also HarmonicChanged. The window's presets
// ("YSignalGenerator_AdvancedSettings") sit in its caption. The signal-generator editor owns
// the window; the generator outlives it. Main thread.
#pragma once

#include "gui/controls/YFrameworkControls.h"
#include "presets/YPresetManagerT.h"
#include "presets/managers/YAdvancedSettingsPresetBase.h"

#include <vector>

class YEnvelopeEditorControl;
class YSignalGenerator;
class YSignalGeneratorEditor;

class YSignalGeneratorEditorAdvanced : public YWindow
{
public:
    // editor: whose AdvancedChanged hears the shape operations (none: nobody). kind: 0 sliders,
    // 1 knobs, 2 value buttons.
    YSignalGeneratorEditorAdvanced(YSignalGenerator& generator, YSignalGeneratorEditor* editor, int kind);
    ~YSignalGeneratorEditorAdvanced() override;

    // Takes the audio file's first channel as the custom sample, recomputes, marks the panel and
    // posts OnChange. A file that does not load is shown in an error box and changes nothing.
    void LoadCustomSample(const YString& path);
    // 2 (n - 2) for the level control of harmonic n (2 .. 8), one more for its phase; -1 for any
    // other control.
    int GetHarmonicTag(const YControl* control) const;

    YPresetManagerBase& GetPresets() { return Presets; }
    YControl* GetCustomSamplePanel() const { return CustomSample; }
    YControl* GetTransformations() const { return Transformations; }
    YEnvelopeEditorControl* GetShapeTransform() const { return ShapeTransform; }
    YEnvelopeEditorControl* GetAmplitudeTransform() const { return AmplitudeTransform; }

    // Fired with the harmonic's control as sender after a level or phase of harmonics 2 .. 8.
    YNotifyEvent HarmonicChanged;

private:
    // The presets' edited object: a load shows the generator's settings in the window.
    class AdvancedPresets : public YAdvancedSettingsPresetBase
    {
    public:
        AdvancedPresets(YSignalGenerator& generator, YSignalGeneratorEditorAdvanced& window)
            : YAdvancedSettingsPresetBase(generator), Window(window)
        {
        }

    protected:
        void OnPresetLoaded() override;

    private:
        YSignalGeneratorEditorAdvanced& Window;
    };

    void BuildLeft(int kind);
    void BuildHarmonics(int kind);
    void BuildTransformations();
    // The custom-sample panel is marked active while a sample is loaded.
    void MarkCustomSample();
    void OnValueChange(YOnNotifyParams* params);
    void OnShapeChange(YOnNotifyParams* params);
    void OnHarmonicChange(YOnNotifyParams* params);
    void OnEnableClick(YOnClickParams* params);
    void OnLoadClick(YOnClickParams* params);
    void OnOkClick(YOnClickParams* params);

    YSignalGenerator& Generator;
    YSignalGeneratorEditor* Editor;
    YControl* CustomSample = nullptr;
    YControl* Transformations = nullptr;
    YEnvelopeEditorControl* ShapeTransform = nullptr;
    YEnvelopeEditorControl* AmplitudeTransform = nullptr;
    // The level and phase controls of harmonics 2 .. 8, in tag order.
    std::vector<YControl*> HarmonicControls;
    bool TransformEnabled = false;
    bool AmplitudeTransformEnabled = false;
    AdvancedPresets Edited;
    // Goes first, before the caption buttons, which then forget it.
    YPresetManagerT<YAdvancedSettingsPresetBase> Presets;
};
