// The "Set" button under the toolbar's AGC switch: with the automatic gain running on the host's
// audio, a click takes the gain it reached into the effect's output gain, which the host hears.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"

#include "editor/YPluginEditor.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YWindowMessage.h"
#include "plugin/interface/YAudioEffectPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

class YAGCSetButtonTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0, 512);
        ASSERT_NE(Plugin, nullptr);
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        System->Pump();
    }
    void TearDown() override
    {
        Plugin.reset();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        YGuiTest::TearDown();
    }

    YControl* Find(const char* name)
    {
        return static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl()->FindControl(name);
    }
    void Click(const char* name)
    {
        YControl* control = Find(name);
        ASSERT_NE(control, nullptr) << name;
        YControl* top = static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl();
        const YRect rect = control->GetRectInWindow();
        const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
        System->InjectMouse(top, YMsgLeftDown, x, y);
        System->InjectMouse(top, YMsgLeftUp, x, y);
        YEventProcessor::GetGlobal().ProcessEvents();
    }
    // The effect's output gain in decibels.
    double OutputGain()
    {
        YAudioEffectPlugin* effect = Plugin->GetEffect();
        for (int i = 0; i < effect->GetParameterCount(); ++i)
        {
            const YPluginParameter& parameter = effect->GetParameters()[i];
            if (parameter.Type == YPluginParameter::TypeFloat && (parameter.Flags & YPluginParameter::FlagOutputGain))
                return parameter.AsFloat.Value;
        }
        ADD_FAILURE() << "The effect has no output gain.";
        return 0.0;
    }

    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};

} // namespace

TEST_F(YAGCSetButtonTest, SetTakesTheAutomaticGainIntoTheOutputGain)
{
    ASSERT_NE(Find("SetAGC"), nullptr);
    Click("AGC");
    ASSERT_TRUE(Plugin->IsAutomaticGainEnabled());

    // Four seconds of a tone: past the first two, when the gain may only attenuate, the automatic
    // gain matches the output to the input's loudness.
    const int frames = 4 * 44100;
    std::vector<float> left(frames), right(frames);
    for (int i = 0; i < frames; ++i)
        left[i] = right[i] = 0.05f * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / 44100.0f);
    RenderStereo(*Plugin, left, right, 512);
    const double gain = Plugin->GetOutputStage().GetAutomaticGain();
    ASSERT_GT(gain, 0.0);
    ASSERT_GT(std::fabs(20.0 * std::log10(gain)), 0.01);

    const double before = OutputGain();
    Click("SetAGC");
    EXPECT_NEAR(OutputGain(), before + 20.0 * std::log10(gain), 1e-6);
}
