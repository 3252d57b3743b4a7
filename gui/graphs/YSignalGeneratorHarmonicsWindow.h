// YSignalGeneratorHarmonicsWindow: the window of a signal generator's harmonics generator: the
// musical settings and the random seed that invent a spectrum, the post-processor that reshapes
// it, and the sample analyzer that takes one from an audio file. Every control edits the
// generator's field itself; each change regenerates the harmonics, recomputes the wave and fires
// the editor's HarmonicsChanged (the automation listens to it). The signal-generator editor owns
// the window. Main thread.
#pragma once

#include "gui/controls/YFrameworkControls.h"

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

private:
    void OnValueChange(YOnNotifyParams* params);
    void OnNewSeed(YOnClickParams* params);
    void OnClose(YOnClickParams* params);

    YSignalGenerator& Generator;
    YSignalGeneratorEditor& Editor;
    YSampleAnalyzerPanel* Analyzer = nullptr;
};
