// The advanced generator settings, the tremolo window and the windows with new presets bars in
// the product's styles, written as pictures next to the style sheets.
#include "../YGuiTestSupport.h"
#include "../styles/YGallerySupport.h"
#include "dsp/envelopes/YADSR.h"
#include "dsp/generators/YSignalGenerator.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/graphs/YADSREditor.h"
#include "gui/graphs/YADSRTremoloShapeSettings.h"
#include "gui/graphs/YSignalGeneratorEditor.h"
#include "gui/graphs/YSignalGeneratorEditorAdvanced.h"
#include "gui/graphs/YSignalGeneratorHarmonicsWindow.h"
#include "gui/graphs/YStepSequencerEditor.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/standard/YStandardControls.h"

#include <string>

namespace
{

// Parameterised by style name; each picture file carries that name.
class YGeneratorSettingsGalleryTest : public YGuiTest, public ::testing::WithParamInterface<const char*>
{
protected:
    // The window is invalidated and pumped a second time after showing, so the bitmap is taken
    // after a repaint. An ASSERT here only leaves this helper, not the test.
    void SavePicture(YControl& window, const std::string& name)
    {
        window.ShowWindow();
        System->Pump();
        window.InvalidateVisibleArea();
        System->Pump();
        YBitmap* picture = System->GetWindowBitmap(&window);
        ASSERT_NE(picture, nullptr);
        EXPECT_GT(picture->GetWidth(), 300);
        picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_" + name + "_" + GetParam() + ".png").c_str());
    }
};

} // namespace

TEST_P(YGeneratorSettingsGalleryTest, TheSettingsWindowsRenderInTheProductStyle)
{
    // Standard controls are registered and the gallery style applied before any window is made.
    YRegisterStandardControls();
    UseGalleryStyle(*Windows, GetParam());

    YSignalGenerator generator;
    // Turning on the transform and a harmonic level gives those parts of the advanced window
    // something to show.
    generator.Ops.TransformEnable = 1;
    generator.Ops.HarmonicLevels[1] = 0.5;
    YSignalGeneratorEditorAdvanced advanced(generator, nullptr, 1);
    SavePicture(advanced, "generator_advanced");

    YWindow owner(nullptr, "ADSR", "ADSR");
    owner.SetFlag(YFlagAutoSaveState, false);
    YADSR adsr;
    // A tremolo value is set before the tremolo settings are opened.
    adsr.Values[YADSR::IndexTremolo] = 0.4;
    auto* editor = new YADSREditor(&owner, "adsr", adsr, 2);
    (new YLayoutClient(&owner, true))->AddControl(editor);
    SavePicture(owner, "adsr_editor");
    // The tremolo window exists only after OpenTremoloSettings, hence the null check.
    editor->OpenTremoloSettings();
    ASSERT_NE(editor->GetTremoloSettings(), nullptr);
    SavePicture(*editor->GetTremoloSettings(), "adsr_tremolo");

    // The windows that got their presets bars: the steps and the harmonics generator.
    int32_t count = 6;
    // Six of the 32 step slots are used.
    float values[32] = {0.2f, -0.4f, 0.8f, 0.1f, -0.9f, 0.5f};
    YStepSequencerEditor steps("Steps", "Step sequencer", &count, values, 2, nullptr);
    SavePicture(steps, "step_sequencer");
    YWindow generatorOwner(nullptr, "Generator", "Generator");
    generatorOwner.SetFlag(YFlagAutoSaveState, false);
    auto* generatorEditor = new YSignalGeneratorEditor(&generatorOwner, "generator", &generator, 2);
    (new YLayoutClient(&generatorOwner, true))->AddControl(generatorEditor);
    // The harmonics window needs a generator editor, so one is built in its own holder window that
    // is never pictured.
    YSignalGeneratorHarmonicsWindow harmonics(generator, *generatorEditor, 2);
    SavePicture(harmonics, "harmonics_generator");
}

// Each picture is written once for "Base" and once for "Walnut".
INSTANTIATE_TEST_SUITE_P(Styles, YGeneratorSettingsGalleryTest, ::testing::Values("Base", "Walnut"));
