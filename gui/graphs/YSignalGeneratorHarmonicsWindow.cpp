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
    : YWindow(nullptr, "SignalGeneratorHarmonicsGenerator", YTranslateMessage("Harmonics generator")),
      Generator(generator), Editor(editor), Edited(generator, *this)
{
    SetFlag(YFlagAutoSaveState, false);
    Presets.Attach(&Edited, YHarmonicsGeneratorPresetBase::PresetManagerName);
    YPresetButtons::AddPresetButtons(Presets, this, 1);
    auto* close = new YButton(this, "closebutton", 2);
    close->ClickEvent.AddHandler(this, &YSignalGeneratorHarmonicsWindow::OnClose);
    (new YLayoutBottom(this))->AddControl(close);

    YSignalGenerator::HarmonicsGenerator& settings = generator.Generator;
    struct Setting
    {
        const char* Name;
        const char* Caption;
        double* Field;
        double Minimum, Default;
    };
    const Setting panels[2][5] = {{{"Harmonicity", "Harmonicity", &settings.Harmonicity, -1, 0.5},
                                   {"Slope", "Slope", &settings.Slope, -1, -0.5},
                                   {"Fullness", "Fullness", &settings.Fullness, 0, 0.5},
                                   {"FundamentalMinimum", "Fundamental", &settings.FundamentalMinimum, 0, 0.75},
                                   {nullptr, nullptr, nullptr, 0, 0}},
                                  {{"Sharpen", "Sharpen", &settings.Sharpen, -1, 0},
                                   {"Noise", "Noise", &settings.Noise, 0, 0},
                                   {"Clean", "Clean", &settings.Clean, 0, 0},
                                   {"Compress", "Compress", &settings.Compress, 0, 0},
                                   {"Harmonize", "Harmonize", &settings.Harmonize, 0, 0}}};
    const char* const titles[2][2] = {{"Generator", "Generator"}, {"PostProcessor", "Post-processor"}};
    for (int p = 0; p < 2; ++p)
    {
        auto* panel = new YPanel(this, titles[p][0]);
        panel->SetText(YTranslateMessage(titles[p][1]), int(YCaptionType::Small));
        (new YLayoutTop(this))->AddControl(panel);
        new YLayoutGrid(panel, 4, 0);
        for (const Setting& s : panels[p])
        {
            if (s.Name == nullptr)
                continue;
            auto* value = new YValuePercents(YLinkedValue<double>(s.Field), s.Minimum, 1);
            value->SetDefaultValue(s.Default);
            YControl* control = panel->CreateValueControl(kind, YGraphTextContent(YTranslateMessage(s.Caption), 24),
                                                          s.Name, value, true);
            if (control != nullptr)
                control->OnChange.AddHandler(this, &YSignalGeneratorHarmonicsWindow::OnValueChange);
        }
        if (p == 0)
        {
            YContent content = YGraphTextContent(YTranslateMessage("Random seed"), 24);
            content.Edit().SetStdIcon(YStdIcon::Randomize);
            auto* seed = new YButton(panel, "NewSeed", content);
            seed->SetHelp(YTranslateMessage("<name>Random seed button</name> makes a new random spectrum with the "
                                            "same settings."));
            seed->ClickEvent.AddHandler(this, &YSignalGeneratorHarmonicsWindow::OnNewSeed);
            panel->AddLabeledControl(YGraphTextContent("", 24), seed);
        }
    }
    Analyzer = new YSampleAnalyzerPanel(this, generator, kind);
    Analyzer->OnChange.AddHandler(this, &YSignalGeneratorHarmonicsWindow::OnValueChange);
    (new YLayoutClient(this, true))->AddControl(Analyzer);
}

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
    Generator.Generator.Seed = YRandomState::NextWide();
    Regenerate();
}

void YSignalGeneratorHarmonicsWindow::OnValueChange(YOnNotifyParams* params)
{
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
