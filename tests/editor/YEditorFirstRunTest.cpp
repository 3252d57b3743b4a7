// The first start of the plug-in's editor over the offscreen window system: the style wizard that
// a first start asks for shows with the first editor without a modal loop, and is saved when it
// is finished; the first editor is made to fit the screen once; the editor's caption and help and
// the online exchange switch written when absent.
#include "YEditorWindowsTestSupport.h"

#include "editor/shell/YEditorFirstRun.h"
#include "editor/toolbar/YPluginToolbar.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/standard/YButton.h"
#include "plugin/config/YAudioPluginConfiguration.h"

#include <filesystem>
#include <memory>
#include <string>

namespace
{

class YEditorFirstRunTest : public YEditorWindowsTest
{
protected:
    void SetUp() override
    {
        YEditorWindowsTest::SetUp();
        YMainLoop::Stop();
        System->SetModalScript(
            [this](YControl* window, int)
            {
                ModalRuns++;
                System->AbortModal(window, 2);
            });
    }
    void TearDown() override
    {
        YWindows::StyleWizardFactory = nullptr;
        YWindows::EditorMode = YEditorMode::Buttons;
        YEditorWindowsTest::TearDown();
    }
    YPluginToolbar& Toolbar() { return Editor().GetToolbar(); }
    static YAudioPluginConfiguration Configuration() { return YAudioPluginConfiguration::ForModule(*YGetModule()); }

    int ModalRuns = 0;
};

} // namespace

TEST_F(YEditorFirstRunTest, TheRequestedWizardShowsWithTheEditorAndFinishingItSavesTheStyle)
{
    const YScopedTestLibrary library(Folder);
    struct Case
    {
        const char* Button;
        bool Saved;
    };
    for (const Case& c : {Case{"Cancel", false}, Case{"Ok", true}})
    {
        const std::filesystem::path shared = Windows->GetStyleSettingsPath(0).ToStdString();
        std::filesystem::remove(shared);
        Plugin->CloseEditor();
        Windows->RequestStyleWizard();
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        // The host's call returned without a wizard: it shows soon afterwards, served by the
        // loop that runs the editor.
        EXPECT_EQ(Toolbar().GetStyleWizard(), nullptr);
        // A rebuilt container is told from this one by a mark only this one carries (an address
        // would not do: the new container may take the old one's memory).
        new YControl(Toolbar().GetContainer(), "FirstRunMark");
        RunMainThread();
        YStyleWizardRun* run = Toolbar().GetStyleWizard();
        ASSERT_NE(run, nullptr) << c.Button;
        YControl* wizard = run->GetWindow();
        EXPECT_TRUE(System->IsVisible(wizard));
        EXPECT_FALSE(Windows->IsStyleWizardRequested());
        EXPECT_EQ(ModalRuns, 0);
        ClickCentre(wizard, wizard->FindControl(c.Button));
        EXPECT_FALSE(System->IsVisible(wizard)) << c.Button;
        EXPECT_EQ(Toolbar().GetStyleWizard(), nullptr);
        EXPECT_EQ(std::filesystem::exists(shared), c.Saved) << c.Button;
        // Finished, the editor is built again in the chosen style.
        EXPECT_EQ(Toolbar().GetContainer()->FindControl("FirstRunMark") == nullptr, c.Saved) << c.Button;
        EXPECT_EQ(ModalRuns, 0);
    }
    // Asked once: the next opening shows none.
    Plugin->CloseEditor();
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    RunMainThread();
    EXPECT_EQ(Toolbar().GetStyleWizard(), nullptr);
}

TEST_F(YEditorFirstRunTest, AWizardStillShowingClosesWithTheEditor)
{
    const auto wizardWindows = [this]
    {
        int count = 0;
        for (YControl* window : Windows->GetWindowList())
            count += window->GetName() == YString("StyleWizard") ? 1 : 0;
        return count;
    };
    for (bool destroy : {false, true})
    {
        Plugin->CloseEditor();
        Windows->RequestStyleWizard();
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        RunMainThread();
        ASSERT_NE(Toolbar().GetStyleWizard(), nullptr);
        EXPECT_EQ(wizardWindows(), 1);
        // The host closes the editor, or deletes it: the wizard goes with it.
        if (destroy)
            Plugin->DestroyEditor();
        else
            Plugin->CloseEditor();
        RunMainThread();
        EXPECT_EQ(wizardWindows(), 0) << destroy;
        if (destroy)
        {
            ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        }
    }
}

TEST_F(YEditorFirstRunTest, TheFirstEditorIsMadeToFitTheScreenOnce)
{
    const YScopedTestLibrary library(Folder);
    int width = 0, height = 0;
    Plugin->GetEditor()->GetMinimalSize(width, height);
    // A kept size and a screen too small for the editor in knobs.
    Plugin->StoreEditorSizeAsDefault();
    Plugin->DestroyEditor();
    YWindows::EditorMode = YEditorMode::Knobs;
    Windows->StyleConfigurationState = 0;
    System->SetDesktopRect({0, 0, width / 2, height / 2});
    ASSERT_TRUE(Plugin->CreateEditor());
    // The check ran once: the editor mode went to Buttons on the way, and nothing fits.
    EXPECT_EQ(Windows->StyleConfigurationState, 1);
    EXPECT_EQ(YWindows::EditorMode, YEditorMode::Buttons);
    int kept = 0, keptHeight = 0;
    Plugin->GetStoredEditorSize(10000, kept, keptHeight);
    EXPECT_GT(kept, 0);

    // On a screen it fits, the kept size is forgotten: the editor opens in its own size.
    Plugin->DestroyEditor();
    Windows->StyleConfigurationState = 0;
    System->SetDesktopRect({0, 0, 4000, 3000});
    ASSERT_TRUE(Plugin->CreateEditor());
    EXPECT_EQ(Windows->StyleConfigurationState, 1);
    Plugin->GetStoredEditorSize(10000, kept, keptHeight);
    EXPECT_EQ(kept, 0);
    // The plug-in's own configuration: no check.
    Plugin->StoreEditorSizeAsDefault();
    Plugin->DestroyEditor();
    ASSERT_TRUE(Plugin->CreateEditor());
    Plugin->GetStoredEditorSize(10000, kept, keptHeight);
    EXPECT_GT(kept, 0);
}

TEST_F(YEditorFirstRunTest, TheCaptionNamesTheProductAndTheExchangeSwitchIsWrittenWhenAbsent)
{
    const YScopedTestLibrary library(Folder);
    bool present = true;
    Configuration().GetPluginInteger("OnlinePresetExchange", 0, &present);
    ASSERT_FALSE(present);
    Plugin->PresetManager.SetExchangeAddress("http://example.org/old.php");
    ASSERT_TRUE(Plugin->RecreateEditor());
    EXPECT_EQ(Configuration().GetPluginInteger("OnlinePresetExchange", 7, &present), 0);
    EXPECT_TRUE(present);
    // Switched off: the preset manager has no exchange address.
    EXPECT_TRUE(Plugin->PresetManager.GetExchangeAddress().IsEmpty());
    // A switch the user set stays, and gives the manager the configured endpoint.
    Configuration().SetPluginInteger("OnlinePresetExchange", 1);
    ASSERT_TRUE(Plugin->RecreateEditor());
    EXPECT_EQ(Configuration().GetPluginInteger("OnlinePresetExchange", 0), 1);
    EXPECT_EQ(Plugin->PresetManager.GetExchangeAddress(), Configuration().GetOnlineExchangeAddress());
    EXPECT_EQ(Plugin->PresetManager.GetExchangeAddress(),
              YString(YAudioPluginConfiguration::DefaultOnlineExchangeAddress));
    // The caption: the product's name and, in its normal font, its version.
    const YContent caption = Editor().GetControl()->GetCaptionContent();
    EXPECT_FALSE(caption.IsPlainText());
    EXPECT_FALSE(caption.IsEmpty());
    EXPECT_EQ(Editor().GetControl()->GetCaption(), YString("YKestrane"));
    EXPECT_EQ(Plugin->GetVersion(), YString("8.10"));
}
