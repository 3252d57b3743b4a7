// YSampleAnalyzerPanel: the "Sample analyzer" of a signal generator's harmonics: an audio file is
// loaded, a position mark is dragged over its picture, and the generator averages periods there
// into harmonics, mixed with the generated ones by the sample ratio. The panel shows the sample,
// the averaged period and the analysis report. Only the file's path and the analysed harmonics are
// stored with the generator. A file that cannot be loaded leaves the generator's sample and path
// as they were: the file is read aside and taken over only whole. Main thread.
#pragma once

#include "dsp/generators/YSignalGenerator.h"
#include "gui/graphs/YAudioImageGraph.h"
#include "gui/graphs/YAxisRenderer.h"
#include "gui/graphs/YLineGraph.h"
#include "gui/standard/YStatic.h"

#include <functional>
#include <memory>

class YEdit;
class YGraphEditor;

class YSampleAnalyzerPanel : public YPanel
{
public:
    // Asks the user for an audio file in a window with the title, without a modal loop: returns
    // at once, the handler getting the chosen file's path (never when none was chosen or the
    // owner went). The dialogs area installs it; without one the "Load file" button is hidden.
    using FileChooser =
        std::function<void(YControl* owner, const YString& title, std::function<void(const YString& path)> chosen)>;
    static void SetFileChooser(FileChooser chooser);
    // The chooser set last (empty when none); the generator's other file choices use it too.
    static const FileChooser& GetFileChooser();

    YSampleAnalyzerPanel(YControl* parent, YSignalGenerator& generator, int kind);
    ~YSampleAnalyzerPanel() override;

    // Reads the file into a buffer of its own and, only when that succeeded, makes it the
    // generator's sample and path and analyses it. Throws the reader's YException otherwise.
    void LoadSampleFile(const YString& path);
    // The generator's sample from its stored path (after a preset load); false when it cannot be
    // read (the analyzer's controls are then hidden, the stored harmonics still play).
    bool ReloadSample();
    // Analyses at the current position and settings, then shows the report.
    void Analyse();
    // The analyzer's parts shown only while a sample is loaded; the pictures redrawn.
    void UpdateSampleAnalyzer();

    const YString& GetReport() const { return Generator.Status; }
    YEvent<YOnNotifyParams> HarmonicsChanged;

private:
    void OnValueChange(YOnNotifyParams* params);
    void OnPositionChange(YOnNotifyParams* params);
    void OnLoadFile(YOnClickParams* params);

    YSignalGenerator& Generator;
    YAudioImageGraph SampleImage;
    YAudioImageGraph PeriodImage;
    YLineGraphVertical Position;
    YAxisRendererList Levels;
    YGraphEditor* SampleEditor = nullptr;
    YGraphEditor* PeriodEditor = nullptr;
    YEdit* Log = nullptr;
    YControl* Controls[3] = {};
    YControl* LoadButton = nullptr;
    // Expires with this panel: a file chosen later does not reach it.
    std::shared_ptr<int> Alive = std::make_shared<int>(0);
};
