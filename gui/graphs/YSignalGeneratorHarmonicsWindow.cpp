/*
 * Builds the harmonics-generator window from two tables of percent settings bound straight to the
 * generator's harmonics-generator fields, plus a seed button and the sample analyzer panel. A
 * change in the generator or post-processor panel goes through OnValueChange to Regenerate, which
 * regenerates the harmonics, recomputes the wave, fires the editor's HarmonicsChanged, repaints
 * the editor and posts the window's OnChange. An analyzer change only repaints the editor. A
 * preset load relayouts the window and then fires the same editor notifications from
 * HarmonicsPresets::OnPresetLoaded. The presets are attached to the edited object before the
 * caption's preset buttons are given them.
 */
#include "gui/graphs/YSignalGeneratorHarmonicsWindow.h"

#include "dsp/generators/YSignalGenerator.h"
#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "gui/graphs/YGraphText.h"
#include "gui/graphs/YSampleAnalyzerPanel.h"
#include "gui/graphs/YSignalGeneratorEditor.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/presets/YPresetCaptionButtons.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YValueUnits.h"

YSignalGeneratorHarmonicsWindow::YSignalGeneratorHarmonicsWindow(YSignalGenerator& generator,
                                                                 YSignalGeneratorEditor& editor, int kind)
    : YWindow(nullptr, "SignalGenerator_Harmonics_Generator", YTranslateMessage("Harmonics generator")),
      Generator(generator), Editor(editor), Edited(generator, *this)
{
    SetFlag(YFlagAutoSaveState, false);
    Presets.Attach(&Edited, YHarmonicsGeneratorPresetBase::PresetManagerName);
    YPresetButtons::AddPresetButtons(Presets, this, 1);
    auto* close = new YButton(this, "closebutton", 2);
    close->ClickEvent.AddHandler(this, &YSignalGeneratorHarmonicsWindow::OnClose);
    (new YLayoutBottom(this))->AddControl(close);

    // Every Setting below points into this struct, so each control writes the generator's own
    // field and nothing needs copying back.
    YSignalGenerator::HarmonicsGenerator& settings = generator.Generator;
    // One percent control: its control name, caption, the field it edits, its minimum and its
    // default; the maximum is always 1, as passed when the value is made.
    struct Setting
    {
        const char* Name;
        const char* Caption;
        double* Field;
        double Minimum, Default;
        const char* Help;
    };
    // Row 0 fills the generator panel and row 1 the post-processor; the first row has only four
    // settings, so its fifth entry is all null and the loop skips it.
    const Setting panels[2][5] = {
        {{"Harmonicity", "Harmonicity", &settings.Harmonicity, -1, 0.5,
          "<name>Harmonicity</name> controls how harmonic the timbre is. Octaves are the most natural harmonics, the "
          "third and the fifth harmonics a little less; higher ones sound disharmonic and ringing. At 100% only "
          "octaves are allowed, lower values admit more and more disharmonic harmonics, 0% allows all frequencies "
          "and values below 0% prefer the disharmonic ones."},
         {"Slope", "Slope", &settings.Slope, -1, -0.5,
          "<name>Slope</name> controls the levels of the higher harmonics. At 0% they have the levels of the lower "
          "ones; below 0% they are attenuated, making the sound darker, above 0% they are raised, making it "
          "brighter."},
         {"Fullness", "Fullness", &settings.Fullness, 0, 0.5,
          "<name>Fullness</name> controls the number of harmonics. Around 0% there are only a few of them, giving a "
          "clear sound; higher values add more and more harmonics, giving a rich timbre."},
         {"FundamentalMinimum", "Fundamental", &settings.FundamentalMinimum, 0, 0.75,
          "<name>Fundamental</name> controls the minimum level of the fundamental (1st harmonic). Most sounds have "
          "the fundamental very strong as it carries the pitch."},
         {nullptr, nullptr, nullptr, 0, 0, nullptr}},
        {{"Sharpen", "Sharpen", &settings.Sharpen, -1, 0,
          "<name>Sharpen</name> is a sort of soft compression/expanding unit. Values below 0% increase the level of "
          "silent harmonics, while values above 0% increase their level."},
         {"Noise", "Noise", &settings.Noise, 0, 0,
          "<name>Noise</name> defines amount of noise added to the timbre. Noise can make the results dirty "
          "providing much richer timbres."},
         {"Clean", "Clean", &settings.Clean, 0, 0,
          "<name>Clean</name> controls the threshold of a gate. It basically attenuates or removes harmonics below "
          "this level making the output cleaner."},
         {"Compress", "Compress", &settings.Compress, 0, 0,
          "<name>Compress</name> smallers dynamic range of the harmonics by increasing levels of the silent ones, but "
          "keeping levels of the loud ones."},
         {"Harmonize", "Harmonize", &settings.Harmonize, 0, 0,
          "<name>Harmonize</name> creates additional higher harmonics from existing ones. This is especially useful "
          "to transform rich dirty disharmonic timbres into similarly rich but more harmonic timbres."}}};
    // Per panel: the panel's control name, its caption and its help text.
    const char* const titles[2][3] = {
        {"Generator", "Generator",
         "<name>Generator panel</name> holds the parameters of the harmonics generator. Touching any of them "
         "changes the harmonics, but only the <reference>Random seed button</reference> changes their structure "
         "completely; the "
         "others tweak the result."},
        {"PostProcessor", "Post-processor",
         "<name>Post-processor panel</name> transforms the harmonics further. The generator and the sample analyzer "
         "first create their harmonics, which are mixed by the <reference>Sample ratio</reference>; the post-processor "
         "then "
         "works on the mixture."}};
    SetHelp(YTranslateMessage("<name>Harmonics generator</name> is a powerful tool, that can generate various "
                              "harmonics-based timbres and even analyze a sample file and extract harmonics from it."));
    SetFlag(YFlagSaveSubControlState, false);
    for (int p = 0; p < 2; ++p)
    {
        auto* panel = new YPanel(this, titles[p][0]);
        panel->SetText(YTranslateMessage(titles[p][1]), int(YCaptionType::Small));
        panel->SetHelp(YTranslateMessage(titles[p][2]));
        (new YLayoutTop(this))->AddControl(panel);
        new YLayoutGrid(panel, 4, 0);
        for (const Setting& s : panels[p])
        {
            if (s.Name == nullptr)
                continue;
            // The range runs from Minimum to 1 shown as percents, so Harmonicity, Slope and
            // Sharpen span -100% .. 100% and the others 0% .. 100%.
            auto* value = new YValuePercents(YLinkedValue<double>(s.Field), s.Minimum, 1);
            value->SetDefaultValue(s.Default);
            // The control kind comes from the constructor's kind; a null result gets neither the
            // change handler nor the help text.
            YControl* control = panel->CreateValueControl(kind, YGraphTextContent(YTranslateMessage(s.Caption), 24),
                                                          s.Name, value, true);
            if (control != nullptr)
            {
                control->OnChange.AddHandler(this, &YSignalGeneratorHarmonicsWindow::OnValueChange);
                control->SetHelp(YTranslateMessage(s.Help));
            }
        }
        // Only the generator panel gets the seed button, added with an empty caption beside it.
        if (p == 0)
        {
            YContent content = YGraphTextContent(YTranslateMessage("Random seed"), 24);
            content.Edit().SetStdIcon(YStdIcon::Randomize);
            auto* seed = new YButton(panel, "NewSeed", content);
            seed->SetHelp(YTranslateMessage("<name>Random seed button</name> generates a new series of harmonics. "
                                            "Pressing this button will create a whole new timbre."));
            seed->ClickEvent.AddHandler(this, &YSignalGeneratorHarmonicsWindow::OnNewSeed);
            panel->AddLabeledControl(YGraphTextContent("", 24), seed);
        }
    }
    // The analyzer fills the space left by the panels; its OnChange goes to the same handler as
    // the settings, which tells it apart by sender.
    Analyzer = new YSampleAnalyzerPanel(this, generator, kind);
    Analyzer->OnChange.AddHandler(this, &YSignalGeneratorHarmonicsWindow::OnValueChange);
    (new YLayoutClient(this, true))->AddControl(Analyzer);
}

// The harmonics are generated before Compute so that the recomputed wave is built from the new
// harmonics; only then are the editor and the window's listeners told, with this window as the
// sender.
void YSignalGeneratorHarmonicsWindow::Regenerate()
{
    Generator.GenerateHarmonics();
    Generator.Compute();
    YOnNotifyParams params;
    params.sender = this;
    Editor.HarmonicsChanged.Execute(params);
    Editor.Invalidate();
    ExecuteOnChange();
}

void YSignalGeneratorHarmonicsWindow::NewSeed()
{
    // Only the seed changes; every other setting stays, and Regenerate rebuilds the whole spectrum
    // from it.
    Generator.Generator.Seed = YRandomState::NextWide();
    Regenerate();
}

void YSignalGeneratorHarmonicsWindow::OnValueChange(YOnNotifyParams* params)
{
    // An analyzer change gets only an editor repaint here: no Regenerate, no HarmonicsChanged and
    // no OnChange.
    if (params->sender == Analyzer)
    {
        Editor.Invalidate();
        return;
    }
    Regenerate();
}

void YSignalGeneratorHarmonicsWindow::OnNewSeed(YOnClickParams*)
{
    NewSeed();
}

void YSignalGeneratorHarmonicsWindow::OnClose(YOnClickParams*)
{
    Close();
}

// The same notifications as Regenerate, with the window as sender, but without regenerating or
// recomputing; Relayout comes first so the window's controls show the loaded values.
void YSignalGeneratorHarmonicsWindow::HarmonicsPresets::OnPresetLoaded()
{
    // The settings are loaded and the harmonics regenerated: the window and the editor follow.
    Window.Relayout();
    YOnNotifyParams params;
    params.sender = &Window;
    Window.Editor.HarmonicsChanged.Execute(params);
    Window.Editor.Invalidate();
    Window.ExecuteOnChange();
}
