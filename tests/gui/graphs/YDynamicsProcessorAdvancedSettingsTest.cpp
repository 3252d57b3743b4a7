/*
 * Builds the dynamics processor's advanced follower settings window over a settings struct, a
 * follower and attack and release envelopes. It checks that each shape editor is enabled only for
 * a custom mode, that the attack mode switcher writes the settings and enables its editor at once,
 * and that the side-chain equalizer editor comes from the seam YEqualizerEditor::RegisterSeam
 * installs. It also destroys the follower before the window and checks that the editor is left
 * without an equalizer. The seam is cleared at the end so later tests do not pick it up.
 */
#include "../YGuiTestSupport.h"

#include "dsp/dynamics/YDynamicsProcessorFollower.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/equalizer/YEqualizerEditor.h"
#include "gui/graphs/YDynamicsProcessorAdvancedSettings.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/standard/YSelector.h"

#include <memory>

namespace
{
struct YFollowerChangeCounter : YEventTarget
{
    int Count = 0;
    void OnChange(YOnNotifyParams*) { ++Count; }
};
} // namespace

TEST_F(YGuiTest, FollowerSettingsEnableTheShapeEditorsOfCustomModes)
{
    // The seam must be in place before the window is built, since the window gets its equalizer
    // editor through it.
    YEqualizerEditor::RegisterSeam();
    YDynamicsProcessorFollower::Settings settings;
    auto follower = std::make_unique<YDynamicsProcessorFollower>();
    YEnvelope attack(0, 1, 0, 4), release(0, 1, 0, 4);
    attack.AddPoints(0, 4);
    release.AddPoints(4, 0);
    // Fast is not a custom mode and Custom is, which fixes the enabled states checked right after
    // the window is built.
    settings.AttackMode = YDynamicsProcessorFollower::YAttackReleaseProcessor::Fast;
    settings.ReleaseMode = YDynamicsProcessorFollower::YAttackReleaseProcessor::Custom;
    YFollowerChangeCounter changes;
    {
        YDynamicsProcessorAdvancedSettings window(settings, *follower, attack, release, "Follower", nullptr);
        window.OnChange.AddHandler(&changes, &YFollowerChangeCounter::OnChange);
        EXPECT_FALSE(window.GetAttackEditor()->IsEnabled());
        EXPECT_TRUE(window.GetReleaseEditor()->IsEnabled());
        // The attack switcher to "Custom (logarithmic)": its editor is enabled at once.
        auto* mode = dynamic_cast<YSwitcher*>(window.FindControl("AttackMode"));
        ASSERT_NE(mode, nullptr);
        // SetStep then ExecuteOnChange stands in for the user picking the mode in the switcher.
        mode->GetValue()->SetStep(YDynamicsProcessorFollower::YAttackReleaseProcessor::CustomLogarithmic);
        mode->ExecuteOnChange();
        EXPECT_EQ(settings.AttackMode, YDynamicsProcessorFollower::YAttackReleaseProcessor::CustomLogarithmic);
        EXPECT_TRUE(window.GetAttackEditor()->IsEnabled());
        EXPECT_GE(changes.Count, 1);

        // The side-chain equalizer's editor came through the seam; its switch turns the equalizer on.
        ASSERT_NE(window.GetEqualizerEditor(), nullptr);
        EXPECT_EQ(window.GetEqualizerEditor()->GetName(), YString("EqEditor"));
        EXPECT_FALSE(follower->SideChainEqEnabled);
        YCaptionButton* button = window.GetEqualizerPanel()->GetCaptionButton(0);
        button->Click();
        // The follower's flag is read only after the global event queue has run.
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_TRUE(follower->SideChainEqEnabled);
        // The follower goes before the window: its equalizer detaches the editor.
        follower.reset();
        EXPECT_EQ(static_cast<YEqualizerEditor*>(window.GetEqualizerEditor())->GetEqualizer(), nullptr);
    }
    // Events posted while the window closed are delivered before the seam is cleared.
    YEventProcessor::GetGlobal().ProcessEvents();
    YEqualizerProcessor::SetEditorSeam(nullptr);
}
