// The preset buttons of the graph editors: every editor carries its manager's buttons in its
// caption, and a copy pasted back through them restores what the editor edits.
#include "../YGuiTestSupport.h"

#include "dsp/envelopes/YADSR.h"
#include "dsp/generators/YSignalGenerator.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/graphs/YADSREditor.h"
#include "gui/graphs/YEnvelopeEditor.h"
#include "gui/graphs/YSignalGeneratorEditor.h"
#include "gui/graphs/YSignalGeneratorHarmonicsWindow.h"
#include "gui/graphs/YStepSequencerEditor.h"
#include "gui/presets/YPresetCaptionButtons.h"

#include <string>
#include <vector>

namespace
{

// Keeps the caption order and skips caption buttons that are not preset command buttons.
std::vector<std::string> PresetButtonNames(const YControl& control)
{
    std::vector<std::string> names;
    for (int i = 0; i < control.GetCaptionButtonCount(); ++i)
        if (dynamic_cast<YPresetCommandButton*>(control.GetCaptionButton(i)) != nullptr)
            names.push_back(control.GetCaptionButton(i)->GetName().ToStdString());
    return names;
}

// Runs the first caption button with the given name. The cast assumes that button is a preset
// command button, and a missing name fails the test with that name.
void RunPresetButton(YControl& control, const char* name)
{
    for (int i = 0; i < control.GetCaptionButtonCount(); ++i)
        if (control.GetCaptionButton(i)->GetName() == YString(name))
        {
            static_cast<YPresetCommandButton*>(control.GetCaptionButton(i))->Run(&control);
            return;
        }
    ADD_FAILURE() << name;
}

// Listed in the order the editors place them in their captions; the comparisons below depend on
// that order.
const std::vector<std::string> AllButtons = {"Random",       "PresetsButton", "PresetPrevious", "PresetNext",
                                             "PresetRandom", "Copy",          "Paste"};

} // namespace

TEST_F(YGuiTest, EveryGraphEditorCarriesItsPresetButtons)
{
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    YADSR adsr;
    YSignalGenerator generator;
    YEnvelope envelope(0, 1, 0, 1);
    auto* adsrEditor = new YADSREditor(&window, "adsr", adsr, 2);
    auto* generatorEditor = new YSignalGeneratorEditor(&window, "generator", &generator, 2);
    // The envelope control and envelope window are the two editors whose sets differ from
    // AllButtons.
    auto* envelopeControl = new YEnvelopeEditorControl(&window, "envelope", &envelope, 100);
    YEnvelopeEditor envelopeWindow("EnvelopeWindow", "Envelope", envelope);
    YSignalGeneratorHarmonicsWindow harmonics(generator, *generatorEditor, 2);
    int32_t count = 8;
    float values[32] = {};
    YStepSequencerEditor steps("Steps", "Steps", &count, values, 2, nullptr);

    EXPECT_EQ(PresetButtonNames(*adsrEditor), AllButtons);
    EXPECT_EQ(PresetButtonNames(*generatorEditor), AllButtons);
    EXPECT_EQ(PresetButtonNames(harmonics), AllButtons);
    EXPECT_EQ(PresetButtonNames(steps), AllButtons);
    // The embedded envelope control has no Random, Copy or Paste; the envelope window below lacks
    // only Random.
    EXPECT_EQ(PresetButtonNames(*envelopeControl),
              (std::vector<std::string>{"PresetsButton", "PresetPrevious", "PresetNext", "PresetRandom"}));
    EXPECT_EQ(
        PresetButtonNames(envelopeWindow),
        (std::vector<std::string>{"PresetsButton", "PresetPrevious", "PresetNext", "PresetRandom", "Copy", "Paste"}));
    // Each editor keeps its presets under its own identifier; the harmonics window has one apart
    // from the generator editor.
    EXPECT_EQ(adsrEditor->GetPresets().GetIdentifier(), YString("YADSR"));
    EXPECT_EQ(generatorEditor->GetPresets().GetIdentifier(), YString("YSignalGenerator"));
    EXPECT_EQ(harmonics.GetPresets().GetIdentifier(), YString("YSignalGenerator_HarmonicGenerator"));
    EXPECT_EQ(steps.GetPresets().GetIdentifier(), YString("YStepSequence"));
}

TEST_F(YGuiTest, APastedStepSequenceComesBackIntoTheEditorsSteps)
{
    // Five steps set to 0.1, 0.2, 0.3, 0.4 and 0.5.
    int32_t count = 5;
    float values[32] = {};
    for (int i = 0; i < 5; ++i)
        values[i] = 0.1f * float(i + 1);
    YStepSequencerEditor steps("Steps", "Steps", &count, values, 2, nullptr);
    struct Listener : YEventTarget
    {
        void OnChange(YOnNotifyParams*) { ++Changes; }
        int Changes = 0;
    } listener;
    steps.OnChange.AddHandler(&listener, &Listener::OnChange);
    RunPresetButton(steps, "Copy");
    // Count and values are overwritten after Copy, so the later checks only pass if Paste restores
    // them.
    count = 9;
    std::fill(values, values + 32, -0.5f);
    RunPresetButton(steps, "Paste");
    EXPECT_EQ(count, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(values[i], 0.1 * (i + 1), 1e-6) << i;
    // The paste fires exactly one OnChange.
    EXPECT_EQ(listener.Changes, 1);
}
