// Boxes shown over the editor go with it: an "Error" box the help viewer showed because the
// documentation could not be written closes when the host closes the editor, and opening the
// editor again shows no box; the "Error" box of a first start's style wizard whose choices cannot
// be saved shows over the editor's window too.
#include "YEditorWindowsTestSupport.h"

#include "editor/shell/YEditorFirstRun.h"
#include "editor/toolbar/YPluginToolbar.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/dialogs/YDialogs.h"
#include "gui/dialogs/YHelpViewer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

class YEditorErrorBoxTest : public YProductEditorDialogsTest
{
protected:
    void TearDown() override
    {
        YHelpViewer::DeleteAll();
        Plugin.reset();
        if (!Blocker.empty())
            std::filesystem::remove_all(Blocker);
        // A first start may have made the editor fit the screen in another mode.
        YWindows::EditorMode = YEditorMode::Buttons;
        YProductEditorDialogsTest::TearDown();
    }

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

TEST_F(YEditorErrorBoxTest, TheStyleWizardsErrorBoxShowsOverTheEditor)
{
    const YScopedTestLibrary library(Folder);
    // The shared style file cannot be written: a folder stands where it goes.
    Blocker = Windows->GetStyleSettingsPath(0).ToStdString();
    std::filesystem::remove(Blocker);
    std::filesystem::create_directories(Blocker);
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    // The plain wizard, which its "Ok" finishes.
    YWindows::StyleWizardFactory = nullptr;
    Windows->RequestStyleWizard();
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    RunMainThread();
    YStyleWizardRun* run = Editor().GetToolbar().GetStyleWizard();
    ASSERT_NE(run, nullptr);
    YControl* wizard = run->GetWindow();
    ClickCentre(wizard, wizard->FindControl("Ok"));
    ASSERT_FALSE(HasFatalFailure());

    // The box shows over the editor's window without a loop.
    YControl* box = YShownDialogs::GetOpenDialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCaption(), YString("Error"));
    EXPECT_EQ(box->GetOwner(), Top());
    EXPECT_EQ(YCloseShownDialogs(), 1);
    Plugin->CloseEditor();
}
