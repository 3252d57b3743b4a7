/*
 * Renders the envelope editor and its point menu, the step sequencer, the signal generator editor
 * with its harmonics, type menu, custom shape and step windows, the ADSR editor, the dynamics
 * follower settings and the MIDI reset editor. Each test runs once per product style. Each window
 * is shown, pumped through the offscreen system, captured with Picture and saved as a PNG named by
 * EnvelopeLookPath. The checks are only loose size checks. Each test ends by processing the global
 * events still pending while its windows exist.
 */
#include "../YProductStyleTestSupport.h"

#include "dsp/dynamics/YDynamicsProcessorFollower.h"
#include "dsp/envelopes/YADSR.h"
#include "dsp/generators/YSignalGenerator.h"
#include "gui/equalizer/YEqualizerEditor.h"
#include "gui/graphs/YADSREditor.h"
#include "gui/graphs/YDynamicsProcessorAdvancedSettings.h"
#include "gui/graphs/YEnvelopeEditor.h"
#include "gui/graphs/YEnvelopeGraphMenu.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/graphs/YMIDIResetProcessorEditor.h"
#include "gui/graphs/YSignalGeneratorEditor.h"
#include "gui/graphs/YSignalGeneratorHarmonicsWindow.h"
#include "gui/standard/YMenu.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/graphs/YStepSequencerEditor.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// GetParam gives the style name that the instantiation at the end supplies.
class YEnvelopeLookTest : public YProductStyleGuiTest
{
};

// For example, "adsr_editor" in style "Walnut" becomes <binary
// dir>/tests/gui_adsr_editor_Walnut.png.
std::string EnvelopeLookPath(const char* name, const char* style)
{
    return std::string(YK_BINARY_DIR) + "/tests/gui_" + name + "_" + style + ".png";
}
} // namespace

TEST_P(YEnvelopeLookTest, EditorMenuAndStepSequencerRender)
{
    YEnvelope envelope(0, 1, 0, 1);
    envelope.AppendPoint(YEnvelopePoint(0, 0));
    // The middle point uses a point mode, proportional locked sides and wide smoothing, so the
    // picture shows a curved and smoothed segment.
    YEnvelopePoint middle(0.35, 0.9, YEnvelopePoint::LockSides | YEnvelopePoint::Proportional, YPointMode2, 0.4);
    middle.SmoothX1 = middle.SmoothX2 = 0.5;
    envelope.AppendPoint(middle);
    envelope.AppendPoint(
        YEnvelopePoint(0.6, 0.3, YEnvelopePoint::LockSides | YEnvelopePoint::Proportional, YPointSines, 0.5));
    envelope.AppendPoint(YEnvelopePoint(1, 0.7));
    // Point 2 is selected, so the editor picture shows a selected point.
    envelope[2].Flags |= YEnvelopePoint::Selected;
    {
        YEnvelopeEditor editor("Modulator_TransformationShape", "Transformation shape", envelope);
        editor.ShowWindow();
        System->Pump();
        const YBitmap picture = Picture(&editor);
        picture.SavePNG(EnvelopeLookPath("envelope_editor", GetParam()).c_str());
        EXPECT_GE(picture.GetWidth(), 400);

        // The menu is built for points 1 and 2 and opened at (40, 40) in the graph editor.
        std::vector<YEnvelopePoint*> list{&envelope[1], &envelope[2]};
        YEnvelopeGraphMenu menu(*editor.GetGraphEditor(), editor.GetGraph(), {40, 40}, list, true);
        menu.ShowWindow();
        System->Pump();
        const YBitmap menuPicture = Picture(&menu);
        menuPicture.SavePNG(EnvelopeLookPath("envelope_menu", GetParam()).c_str());
        EXPECT_GT(menuPicture.GetHeight(), 100);
        menu.HideWindow();
    }
    // Eight of the 32 step slots are used; the slots past the eighth are zero.
    int32_t count = 8;
    float values[32] = {0.5f, -0.25f, 1, 0, -1, 0.75f, 0.25f, -0.5f};
    YSignalGenerator generator;
    YStepSequencerEditor steps("StepSequencer", "Step sequencer", &count, values, 2, &generator);
    steps.ShowWindow();
    System->Pump();
    Picture(&steps).SavePNG(EnvelopeLookPath("step_sequencer", GetParam()).c_str());
    steps.HideWindow();

    YWindow holder(nullptr, "generator", "Signal generator");
    // Automatic state saving is switched off on every window made here.
    holder.SetFlag(YFlagAutoSaveState, false);
    auto* editor = new YSignalGeneratorEditor(&holder, "editor", &generator, 2, 1);
    editor->SetMinimalClientSize({520, 220});
    (new YLayoutClient(&holder, true))->AddControl(editor);
    holder.ShowWindow();
    System->Pump();
    Picture(editor).SavePNG(EnvelopeLookPath("generator_editor", GetParam()).c_str());
    // Converting to harmonics changes the editor's view, so a second picture is taken without
    // showing the window again.
    editor->ConvertToHarmonics();
    Picture(editor).SavePNG(EnvelopeLookPath("generator_harmonics", GetParam()).c_str());
    editor->OpenHarmonicsGenerator();
    System->Pump();
    Picture(editor->GetHarmonicsWindow()).SavePNG(EnvelopeLookPath("harmonics_generator", GetParam()).c_str());
    YEventProcessor::GetGlobal().ProcessEvents();
}

TEST_P(YEnvelopeLookTest, ADSREditorAndFollowerSettingsRender)
{
    YADSR adsr;
    adsr.Values[YADSR::IndexAttack] = 0.05;
    adsr.Values[YADSR::IndexDecay] = 0.2;
    adsr.Values[YADSR::IndexSustain] = 0.6;
    adsr.Values[YADSR::IndexRelease] = 0.3;
    adsr.Values[YADSR::IndexAttackShape] = 0.4;
    // Compute runs after the values are set and before the editor reads the ADSR.
    adsr.Compute();
    YWindow holder(nullptr, "adsr", "ADSR");
    holder.SetFlag(YFlagAutoSaveState, false);
    auto* editor = new YADSREditor(&holder, "adsr", adsr, 2);
    editor->SetMinimalClientSize({560, 260});
    (new YLayoutClient(&holder, true))->AddControl(editor);
    holder.ShowWindow();
    System->Pump();
    Picture(editor).SavePNG(EnvelopeLookPath("adsr_editor", GetParam()).c_str());

    // The seam is registered before the follower window is made and cleared at the end, after the
    // window's block closes.
    YEqualizerEditor::RegisterSeam();
    YDynamicsProcessorFollower::Settings settings;
    settings.ReleaseMode = YDynamicsProcessorFollower::YAttackReleaseProcessor::Custom;
    auto follower = std::make_unique<YDynamicsProcessorFollower>();
    follower->GetEqualizer().Prepare(48000);
    // Both envelopes span y 0 to 4: attack rises from 0 to 4 and release falls from 4 to 0.
    YEnvelope attack(0, 1, 0, 4), release(0, 1, 0, 4);
    attack.AddPoints(0, 4);
    release.AddPoints(4, 0);
    {
        YDynamicsProcessorAdvancedSettings window(settings, *follower, attack, release, "Follower", nullptr);
        window.ShowWindow();
        System->Pump();
        Picture(&window).SavePNG(EnvelopeLookPath("follower_settings", GetParam()).c_str());
    }
    YEqualizerProcessor::SetEditorSeam(nullptr);
    YEventProcessor::GetGlobal().ProcessEvents();
}

TEST_P(YEnvelopeLookTest, GeneratorWindowsTypeMenuAndMIDIResetRender)
{
    YSignalGenerator generator;
    YWindow holder(nullptr, "generator", "Signal generator");
    holder.SetFlag(YFlagAutoSaveState, false);
    auto* editor = new YSignalGeneratorEditor(&holder, "editor", &generator, 2, 1);
    editor->SetMinimalClientSize({520, 220});
    (new YLayoutClient(&holder, true))->AddControl(editor);
    holder.ShowWindow();
    System->Pump();

    // The type menu only exists after ShowTypeMenu, hence the null check before it is shown.
    editor->ShowTypeMenu();
    ASSERT_NE(editor->GetTypeMenu(), nullptr);
    editor->GetTypeMenu()->ShowWindow();
    System->Pump();
    Picture(editor->GetTypeMenu()).SavePNG(EnvelopeLookPath("generator_type_menu", GetParam()).c_str());
    editor->GetTypeMenu()->HideWindow();
    editor->OpenCustomShape();
    ASSERT_NE(editor->GetCustomShapeWindow(), nullptr);
    editor->GetCustomShapeWindow()->ShowWindow();
    System->Pump();
    Picture(editor->GetCustomShapeWindow()).SavePNG(EnvelopeLookPath("generator_custom_shape", GetParam()).c_str());
    editor->GetCustomShapeWindow()->HideWindow();
    editor->OpenStepSequencer();
    ASSERT_NE(editor->GetStepSequencerWindow(), nullptr);
    editor->GetStepSequencerWindow()->ShowWindow();
    System->Pump();
    Picture(editor->GetStepSequencerWindow()).SavePNG(EnvelopeLookPath("generator_steps", GetParam()).c_str());
    editor->GetStepSequencerWindow()->HideWindow();

    // Trigger does nothing, so the processor only serves as data for the editor.
    struct LookResetProcessor : YMIDIResetProcessor
    {
        void Trigger(YMIDINoteEvent*) override {}
    } processor;
    processor.MinNote = 36;
    YWindow modulator(nullptr, "modulator", "Modulator");
    modulator.SetFlag(YFlagAutoSaveState, false);
    auto* reset = new YMIDIResetProcessorEditor(&modulator, processor, 2);
    (new YLayoutClient(&modulator, true))->AddControl(reset);
    modulator.ShowWindow();
    System->Pump();
    Picture(reset).SavePNG(EnvelopeLookPath("midi_reset", GetParam()).c_str());
    modulator.HideWindow();
    YEventProcessor::GetGlobal().ProcessEvents();
}

// Every test in the suite runs once for "Base" and once for "Walnut".
INSTANTIATE_TEST_SUITE_P(Styles, YEnvelopeLookTest, ::testing::Values("Base", "Walnut"));
