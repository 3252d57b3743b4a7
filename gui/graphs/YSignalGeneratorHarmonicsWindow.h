// YSignalGeneratorHarmonicsWindow: the window of a signal generator's harmonics generator: the
// musical settings and the random seed that invent a spectrum, the post-processor that reshapes
// it, and the sample analyzer that takes one from an audio file. Every control edits the
// generator's field itself; each change regenerates the harmonics, recomputes the wave and fires
// the editor's HarmonicsChanged (the automation listens to it). The harmonics-generator presets
// sit in the caption. The signal-generator editor owns the window. Main thread.
#pragma once

#include "gui/controls/YFrameworkControls.h"
#include "presets/YPresetManagerT.h"
#include "presets/managers/YHarmonicsGeneratorPresetBase.h"

class YSampleAnalyzerPanel;
class YSignalGenerator;
class YSignalGeneratorEditor;

class YSignalGeneratorHarmonicsWindow : public YWindow
{
public:
    YSignalGeneratorHarmonicsWindow(YSignalGenerator& generator, YSignalGeneratorEditor& editor, int kind);

    // New harmonics from the settings, a new wave, HarmonicsChanged and OnChange.
    void Regenerate();
    // A new random seed, then Regenerate.
    void NewSeed();

    YSampleAnalyzerPanel* GetAnalyzer() const { return Analyzer; }
    // The harmonics-generator presets, whose buttons the caption shows.
    YPresetManagerBase& GetPresets() { return Presets; }

private:
    // The presets' edited object: a load shows the settings and tells the editor.
    class HarmonicsPresets : public YHarmonicsGeneratorPresetBase
    {
    public:
        HarmonicsPresets(YSignalGenerator& generator, YSignalGeneratorHarmonicsWindow& window)
            : YHarmonicsGeneratorPresetBase(generator), Window(window)
        {
        }

    protected:
        void OnPresetLoaded() override;

    private:
        YSignalGeneratorHarmonicsWindow& Window;
    };

    void OnValueChange(YOnNotifyParams* params);
    void OnNewSeed(YOnClickParams* params);
    void OnClose(YOnClickParams* params);

    YSignalGenerator& Generator;
    YSignalGeneratorEditor& Editor;
    YSampleAnalyzerPanel* Analyzer = nullptr;
    HarmonicsPresets Edited;
    // Goes first, before the caption buttons, which then forget it.
    YPresetManagerT<YHarmonicsGeneratorPresetBase> Presets;
};
