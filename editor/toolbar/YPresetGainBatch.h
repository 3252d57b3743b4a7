// YPresetGainBatch: the maintenance run of the AGC "Set" button over every preset of the
// whole-plug-in preset manager (Shift, Control and Alt held): each preset is loaded, its
// multiparameters settled on their stored values, the target links it leaves disabled removed,
// its MIDI controllers checked (a preset without controllers of its own takes the MIDI settings'
// first preset), its output gain measured and corrected with the automatic gain on the host's
// audio over windows of 3 s, its multiparameters' and its own name capitalised, and its settings stored back. The
// preset file is written once, at the end, through the manager's safe save; a cancel or the first
// failure writes nothing. The presets that keep controllers of their own are named on the
// clipboard and in a message at the end. Runs on the main thread behind a progress window; the
// object lives for one run.
#pragma once

#include "plugin/base/YAudioPluginProgress.h"

#include <functional>
#include <memory>

class YAudioEffectPluginToAudioPluginAdapter;
class YControl;
class YProgressWindow;
class YPresetBatchControllerPresets;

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
    // The automatic gain's window for the run, in seconds; it stays after the run.
    static constexpr double MeasurementWindow = 3.0;
    // The controller numbers that the first eight MIDI controllers have by default, in two sets;
    // number 1 (the modulation wheel) counts as a default at every position too.
    static constexpr int DefaultControllerPositions = 8;
    static constexpr int DefaultControllerNumbers[2][DefaultControllerPositions] = {{11, 74, 71, 91, 75, 76, 77, 78},
                                                                                    {1, 11, 12, 13, 75, 76, 77, 78}};

    // The default measurer waits on the host's audio with the automatic gain on.
    YPresetGainBatch(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl* owner);
    ~YPresetGainBatch();

    void SetMeasurer(Measurer measurer) { Measure = std::move(measurer); }

    // Runs over every preset outside the randomizer folders. Answers the number of presets
    // written back; 0 when there were none, on a cancel and after a failure, which is shown in
    // an error box over the owner.
    int Run();

    // The names of the presets that kept MIDI controllers of their own, joined by ", ".
    const YString& GetReport() const { return Report; }
    // Whether controller i, enabled, holds a number that no default set gives its position.
    static bool IsPredefinedController(int i, bool enabled, int number);

private:
    // The loop over the presets and the single save; throws on a cancel or a failure.
    int ProcessPresets();
    // The named multiparameters: their values settled on the stored value their mode applies
    // (applied to the targets at once), their names capitalised, their links that are not enabled
    // removed (the only one stays).
    void TidyMultiParameters();
    // The MIDI controllers of the loaded preset: with note controllers on they stay; otherwise
    // every controller before the first predefined one resets them, and a predefined one puts the
    // preset's name into the report. With controllers off they are reset once.
    void CheckControllers(const YString& presetName);
    // The MIDI settings' first preset into the plug-in's controllers (none: nothing).
    void ResetControllers();
    // The report on the clipboard and in a message, when a preset kept its controllers.
    void ShowReport();
    // Every modulator's links that are not enabled removed (the only one stays).
    void TidyModulators();
    // The automatic gain on for the run, measuring over MeasurementWindow, as the measurement
    // needs it.
    void EnableAutomaticGain();
    // After the run: a plug-in without inputs switches the automatic gain off again.
    void RestoreAutomaticGain();

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    YControl* Owner;
    Measurer Measure;
    YString Report;
    // The MIDI settings' presets, reached without their window; made at the first reset.
    std::unique_ptr<YPresetBatchControllerPresets> ControllerPresets;
};
