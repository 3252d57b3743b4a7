// Boxes shown over the editor go with it: an "Error" box the help viewer showed because the
// documentation could not be written closes when the host closes the editor, and opening the
// editor again shows no box.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"
#include "editor/YPluginEditor.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/dialogs/YDialogs.h"
#include "gui/dialogs/YHelpViewer.h"

#include <filesystem>
#include <cstdlib>
#include <fstream>

namespace
{

class YEditorErrorBoxTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        YInstallDialogs(*Windows);
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
        Plugin->SetHostAdapter(&Host);
    }
    void TearDown() override
    {
        YHelpViewer::DeleteAll();
        Plugin.reset();
        if (!Blocker.empty())
            std::filesystem::remove(Blocker);
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        YUninstallDialogs();
        YGuiTest::TearDown();
    }

    YControl* Top() { return static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl(); }
    // The windows shown over the editor's window that are on screen.
    int VisibleOwnedWindows()
    {
        int visible = 0;
        for (YControl* window : Top()->GetOwnedWindows())
            visible += System->IsVisible(window) ? 1 : 0;
        return visible;
    }
    // Shows the help viewer's "Error" box over the editor: the documentation folder cannot be made.
    YControl* ShowErrorBox()
    {
        // The product's plug-in may have set the user's data folder of the whole run.
        const std::filesystem::path user = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Quorvane";
        std::filesystem::create_directories(user);
        Blocker = user / "Documentations";
        std::ofstream(Blocker) << "not a folder";
        Windows->OpenDocumentation(Top());
        return YHelpViewer::GetOpenViewer();
    }
    static void Deliver()
    {
        for (int i = 0; i < 4; ++i)
            YEventProcessor::GetGlobal().ProcessEvents();
    }

    std::filesystem::path Blocker;
    YRecordingHostAdapter Host;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};

} // namespace

TEST_F(YEditorErrorBoxTest, AnErrorBoxOverTheEditorClosesWithItAndDoesNotComeBack)
{
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    YControl* box = ShowErrorBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCaption(), YString("Error"));
    EXPECT_EQ(box->GetOwner(), Top());
    EXPECT_EQ(VisibleOwnedWindows(), 1);

    // The host closes the editor: the box closes at once, with no loop waiting on it.
    Plugin->CloseEditor();
    EXPECT_EQ(YHelpViewer::GetOpenViewer(), nullptr);
    EXPECT_EQ(VisibleOwnedWindows(), 0);
    Deliver();
    EXPECT_EQ(YHelpViewer::GetOpenViewer(), nullptr);

    // Opened again, the editor shows no box.
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    Deliver();
    EXPECT_EQ(YHelpViewer::GetOpenViewer(), nullptr);
    EXPECT_EQ(VisibleOwnedWindows(), 0);
    Plugin->CloseEditor();
    Plugin->DestroyEditor();
}

TEST_F(YEditorErrorBoxTest, AnErrorBoxOverTheEditorGoesWhenTheEditorIsDestroyed)
{
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    YControl* box = ShowErrorBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCaption(), YString("Error"));
    Plugin->DestroyEditor();
    Deliver();
    EXPECT_EQ(YHelpViewer::GetOpenViewer(), nullptr);
}
