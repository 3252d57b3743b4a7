// YPresetGainBatch: the maintenance run of the AGC "Set" button over every preset of the
// whole-plug-in preset manager (Shift, Control and Alt held): each preset is loaded, the target
// links it leaves disabled removed, its output gain measured and corrected with the automatic gain
// on the host's audio, its multiparameters' and its own name capitalised, and its settings stored
// back. The preset file is written once, at
// the end, through the manager's safe save; a cancel or the first failure writes nothing. Runs on
// the main thread behind a progress window; the object lives for one run.
#pragma once

#include "plugin/base/YAudioPluginProgress.h"

#include <functional>

class YAudioEffectPluginToAudioPluginAdapter;
class YControl;
class YProgressWindow;

// The batch's progress window as the measurement of one preset sees it: the measurement's own
// steps move the bar within that preset's share, and a cancel throws from there.
class YPresetBatchProgress : public YAudioPluginProgress
{
public:
    explicit YPresetBatchProgress(YProgressWindow& window) : Window(window) {}

    // The preset the next measurement belongs to (from 0).
    void SetPreset(int index) { Preset = index; }
    YProgressWindow& GetWindow() { return Window; }

    void Begin(const YString& text, double range) override;
    void SetProgress(double position) override;
    void End() override {}

private:
    YProgressWindow& Window;
    int Preset = 0;
    double Range = 1.0;
};

class YPresetGainBatch
{
public:
    // Measures the current settings and corrects their output gain; the automatic gain is on.
    using Measurer = std::function<void(YPresetBatchProgress& progress)>;

    // Steps of the default measurement, each one sleep of the plug-in's measurement step.
    static constexpr int MeasurementSteps = 40;

    // The default measurer waits on the host's audio with the automatic gain on.
    YPresetGainBatch(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl* owner);

    void SetMeasurer(Measurer measurer) { Measure = std::move(measurer); }

    // Runs over every preset outside the randomizer folders. Answers the number of presets
    // written back; 0 when there were none, on a cancel and after a failure, which is shown in
    // an error box over the owner.
    int Run();

private:
    // The loop over the presets and the single save; throws on a cancel or a failure.
    int ProcessPresets();
    // The named multiparameters: their names capitalised, their links that are not enabled
    // removed (the only one stays).
    void TidyMultiParameters();
    // Every modulator's links that are not enabled removed (the only one stays).
    void TidyModulators();
    // The automatic gain on for the run, as the measurement needs it.
    void EnableAutomaticGain();
    // After the run: a plug-in without inputs switches the automatic gain off again.
    void RestoreAutomaticGain();

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    YControl* Owner;
    Measurer Measure;
};
