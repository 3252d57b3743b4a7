/*
 * Builds and runs the sample analyzer panel of a signal generator. It has a sample-ratio,
 * averaging and detection-mode row, a Load file button, a read-only report and two graphs: the
 * sample with a draggable position line, and the analysed period. Changing the averaging, the mode
 * or the position triggers Analyse. Analyse has the generator analyse the sample, regenerate
 * harmonics and recompute, then refreshes the panel and fires HarmonicsChanged and OnChange.
 * Changing the ratio skips the analysis. A file-wide chooser hook, set once for the program,
 * decides whether files can be loaded at all. The same file installs the generator's pitch
 * detector when none is set.
 */
#include "gui/graphs/YSampleAnalyzerPanel.h"

#include "dsp/analysis/YPitchDetectorFFT.h"
#include "dsp/files/YAudioFileLoader.h"
#include "foundation/core/YException.h"
#include "foundation/threads/YLockGuard.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/graphs/YGraphText.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YSelector.h"
#include "gui/values/YValueList.h"
#include "gui/values/YValueNumber.h"
#include "gui/values/YValueUnits.h"

#include <algorithm>
#include <memory>

namespace
{
// Empty until SetFileChooser is called; while it is empty, the Load file button is hidden and
// OnLoadFile does nothing.
YSampleAnalyzerPanel::FileChooser AnalyzerFileChooser; // main thread

// Item texts for the generator's DetectionMode index 0..2, in that order.
const char* const AnalyzerDetectionModes[3] = {"Quick", "Accurate by detection", "Accurate by pitch"};

// The generators' pitch detector: the FFT detector run over the samples from the minimum
// frequency up.
double AnalyzerDetectPitch(const float* samples, int count, double sampleRate, double minimumFrequency)
{
    // A fresh detector for each call, so no state carries over between analyses.
    auto detector = std::make_unique<YPitchDetectorFFT>();
    detector->SampleRate = sampleRate;
    detector->Init();
    // The minimum frequency is set after Init and takes effect through UpdateBinRange; it is never
    // below 20 Hz.
    detector->MinimumFrequency = std::max(minimumFrequency, 20.0);
    detector->UpdateBinRange();
    detector->Process(samples, count);
    return detector->Pitch;
}

YContent AnalyzerText(const char* text)
{
    return YGraphTextContent(YTranslateMessage(text), 24);
}
} // namespace

void YSampleAnalyzerPanel::SetFileChooser(FileChooser chooser)
{
    AnalyzerFileChooser = std::move(chooser);
}

const YSampleAnalyzerPanel::FileChooser& YSampleAnalyzerPanel::GetFileChooser()
{
    return AnalyzerFileChooser;
}

YSampleAnalyzerPanel::YSampleAnalyzerPanel(YControl* parent, YSignalGenerator& generator, int kind)
    : YPanel(parent, "SampleAnalyzer"), Generator(generator)
{
    // Installed only when the generator has no detector yet, so one assigned earlier is kept.
    if (YSignalGenerator::PitchDetector == nullptr)
        YSignalGenerator::PitchDetector = &AnalyzerDetectPitch;
    SetText(YTranslateMessage("Sample analyzer"), int(YCaptionType::Small));
    SetHelp(YTranslateMessage("<name>Sample analyzer panel</name> analyses one period of a loaded sample at the "
                              "marked position and produces a set of harmonics, which <reference>Sample "
                              "ratio</reference> combines with the generator's. Only the sample's path and the "
                              "analysed harmonics are stored: where the file is missing the analysis cannot be "
                              "changed, but the last analysed harmonics are still used."));
    // Six columns, that is three label and control pairs per row.
    new YLayoutGrid(this, 6, 0);
    // The ratio edits the generator's field directly, from 0 to 1 (0 % to 100 %).
    auto* ratio = new YValuePercents(YLinkedValue<double>(&generator.Generator.SampleRatio), 0, 1);
    ratio->SetDefaultValue(1);
    Controls[0] = CreateValueControl(kind, AnalyzerText("Sample ratio"), "SampleRatio", ratio, true);
    Controls[0]->SetHelp(YTranslateMessage("<name>Sample ratio</name> controls the ratio between the harmonics "
                                           "generator and the sample analyzer. When this is 0% the sample analyzer "
                                           "is disabled. When this is 100% the harmonics generator is disabled."));
    auto* averaging =
        new YValueNumber<double, double, 0, 0>(YLinkedValue<double>(&generator.Generator.SampleAveraging), 1, 256);
    averaging->SetDefaultValue(1);
    averaging->SetFormat("{0.1}x");
    Controls[1] = CreateValueControl(kind, AnalyzerText("Averaging"), "SampleAveraging", averaging, true);
    Controls[1]->SetHelp(YTranslateMessage("<name>Averaging</name> is the number of periods averaged when the "
                                           "harmonics are extracted: one period carries too little information, "
                                           "more of them diminish the errors (at a cost while analysing only)."));
    auto* mode = new YSwitcher(
        this, "DetectionMode",
        new YValueTextList(YLinkedValue<int>(&generator.Generator.DetectionMode), AnalyzerDetectionModes, 3), true);
    mode->SetHelp(YTranslateMessage("<name>Detection mode</name> is the algorithm that detects the signal's "
                                    "properties: <value>Quick</value> costs the least and is the least accurate; "
                                    "the other modes cost alike and differ in harmonic accuracy."));
    AddLabeledControl(AnalyzerText("Detection mode"), mode);
    Controls[2] = mode;
    // All three controls go to OnValueChange, which tells the ratio apart from the other two.
    for (YControl* control : Controls)
        control->OnChange.AddHandler(this, &YSampleAnalyzerPanel::OnValueChange);

    auto* load = new YButton(this, "File", AnalyzerText("Load file"));
    load->SetHelp(YTranslateMessage("<name>Load file button</name> lets you select a sample file to analyze."));
    load->ClickEvent.AddHandler(this, &YSampleAnalyzerPanel::OnLoadFile);
    (new YLayoutTop(this))->AddControl(load);
    LoadButton = load;

    Log = new YMultiLineEdit(this, "Log");
    Log->SetReadOnly(true);
    // A minimum height of 34 keeps room for the report even when the layout is short.
    Log->SetMinimalClientSize({0, 34});
    (new YLayoutBottom(this))->AddControl(Log);

    Levels.AddPercentItems(-100, 100, 50);
    auto* graphs = new YLayoutHorizontal(this);
    SampleEditor = new YGraphEditor(this, "Sample");
    PeriodEditor = new YGraphEditor(this, "SamplePeriod");
    // The position line edits the generator's SamplePosition directly; dragging it runs
    // OnPositionChange.
    Position.Value = &generator.Generator.SamplePosition;
    Position.ColorIndex = 2;
    Position.ChangeEvent.AddHandler(this, &YSampleAnalyzerPanel::OnPositionChange);
    SampleEditor->AddGraph(&Position, true);
    SampleEditor->AddGraph(&SampleImage, false);
    PeriodEditor->AddGraph(&PeriodImage, true);
    SampleEditor->SetHelp(YTranslateMessage("<name>Sample graph</name> shows the analysed sample with a position "
                                            "mark where the harmonics are extracted; drag the line to move it."));
    PeriodEditor->SetHelp(YTranslateMessage("<name>Period graph</name> shows the image of one period of the "
                                            "analyzed signal."));
    for (YGraphEditor* editor : {SampleEditor, PeriodEditor})
    {
        editor->SetMinimalClientSize({250, 150});
        // Both graphs share one level axis over -1..1 and show no X labels.
        editor->YRenderer = &Levels;
        editor->YRange = {-1, 1};
        editor->SetGraphFlag(YGraphEditor::FlagXLabels, false);
        graphs->AddControl(editor);
    }
    // After a preset load, only the path and harmonics are present, so the sample is reread from
    // the stored path. If that fails, the sample stays empty and UpdateSampleAnalyzer hides the
    // analysis controls.
    if (Generator.Sample.GetLength() == 0)
        ReloadSample();
    UpdateSampleAnalyzer();
}

YSampleAnalyzerPanel::~YSampleAnalyzerPanel()
{
    // The graphs are members whose addresses were given to the editors, so they are detached here
    // before they are destroyed.
    Position.Unregister();
    SampleImage.Unregister();
    PeriodImage.Unregister();
}

void YSampleAnalyzerPanel::LoadSampleFile(const YString& path)
{
    // Read aside: a file that fails leaves the generator's sample as it was.
    YAudioBuffer loaded;
    // Throws before the lock is taken, so a failed read changes neither the sample nor the path.
    YAudioFileLoader::LoadFile(loaded, path);
    {
        // The sample and path are swapped under the generator's lock, against its other users; the
        // analysis runs after the lock is released.
        YLockGuard guard(Generator.GetLock());
        Generator.Sample.Adopt(loaded, loaded.GetLength());
        Generator.SampleFilePath = path;
    }
    Analyse();
}

bool YSampleAnalyzerPanel::ReloadSample()
{
    // With no stored path, there is nothing to reload.
    if (Generator.SampleFilePath.IsEmpty())
        return false;
    try
    {
        YAudioBuffer loaded;
        YAudioFileLoader::LoadFile(loaded, Generator.SampleFilePath);
        YLockGuard guard(Generator.GetLock());
        // Only the sample is restored; there is no Analyse, so the stored harmonics stay as they
        // were.
        Generator.Sample.Adopt(loaded, loaded.GetLength());
        return true;
    }
    catch (const YException&)
    {
        // Read errors are swallowed: the caller only learns false.
        return false;
    }
}

void YSampleAnalyzerPanel::Analyse()
{
    // Order matters: the harmonics come from the fresh analysis, and Compute rebuilds the
    // generator from those harmonics before the panel shows them.
    Generator.AnalyseSample();
    Generator.GenerateHarmonics();
    Generator.Compute();
    UpdateSampleAnalyzer();
    YOnNotifyParams params;
    params.sender = this;
    HarmonicsChanged.Execute(params);
    ExecuteOnChange();
}

void YSampleAnalyzerPanel::UpdateSampleAnalyzer()
{
    const bool loaded = Generator.Sample.GetLength() > 0;
    // Sample ratio (Controls[0]) stays visible, so a preset's stored harmonics can still be mixed
    // when the file is missing.
    for (YControl* control :
         {Controls[1], Controls[2], static_cast<YControl*>(SampleEditor), static_cast<YControl*>(PeriodEditor)})
        control->SetVisible(loaded);
    LoadButton->SetVisible(bool(AnalyzerFileChooser));
    SampleImage.SetBuffer(loaded ? &Generator.Sample : nullptr);
    // The period graph is empty until an analysis has produced a period.
    PeriodImage.SetBuffer(Generator.AnalysedPeriod.GetLength() > 0 ? &Generator.AnalysedPeriod : nullptr);
    Log->SetText(Generator.Status);
    SampleEditor->OnViewChanged();
    PeriodEditor->OnViewChanged();
    Relayout();
}

void YSampleAnalyzerPanel::OnValueChange(YOnNotifyParams* params)
{
    // The ratio only changes the mix of generated and analysed harmonics, so the costly analysis
    // is skipped.
    if (params->sender == Controls[0])
    {
        Generator.GenerateHarmonics();
        Generator.Compute();
        YOnNotifyParams forwarded;
        forwarded.sender = this;
        HarmonicsChanged.Execute(forwarded);
        ExecuteOnChange();
        return;
    }
    Analyse();
}

void YSampleAnalyzerPanel::OnPositionChange(YOnNotifyParams*)
{
    Analyse();
}

void YSampleAnalyzerPanel::OnLoadFile(YOnClickParams*)
{
    if (!AnalyzerFileChooser)
        return;
    // The chooser returns at once. Its handler may run after this panel is gone, so it holds only
    // a weak reference to Alive and does nothing once that reference has expired.
    AnalyzerFileChooser(GetWindow(), YTranslateMessage("Analyse audio file"),
                        [this, alive = std::weak_ptr<int>(Alive)](const YString& path)
                        {
                            if (alive.expired())
                                return;
                            try
                            {
                                LoadSampleFile(path);
                            }
                            catch (const YException& e)
                            {
                                // A failed load is reported, and the panel is refreshed either
                                // way; the generator keeps its previous sample.
                                ShowErrorDialog(e.GetMessage(), this, YString());
                            }
                            UpdateSampleAnalyzer();
                        });
}
