// The platform report's question on a real X server, in each product style, over an editor
// embedded in a host's window: it shows its text rendered (no markup), is transient for the
// host's top-level window, keeps "No" when the user clicks it and nothing when Escape closes it.
#include "YEditorX11TestSupport.h"
#include "tests/support/YX11HostWindow.h"

#include "editor/report/YPlatformReport.h"
#include "editor/report/YPlatformReportQuestion.h"
#include "editor/toolbar/YPluginToolbar.h"
#include "foundation/threads/YMainThread.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YStatic.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "plugin/config/YAudioPluginConfiguration.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

class YPlatformReportQuestionX11Test : public YEditorX11Test, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Host.Connection, nullptr) << "No X display.";
        YEditorX11Test::SetUp();
        // The answer goes to the test's user folder; this thread is the library's main thread.
        YLibraryInitialize();
        YMainLoop::Stop();
        YPlatformReport::SetAskingUser(true);
        // The editor opens again now that the user is asked and this thread runs the loop.
        Plugin->DestroyEditor();
        ASSERT_TRUE(Plugin->OpenEditor(GetHostView()));
    }
    void TearDown() override
    {
        YPlatformReport::SetAskingUser(false);
        YEditorX11Test::TearDown();
        YLibraryFinalize();
    }
    const char* GetStyleName() const override { return GetParam(); }
    void* GetHostView() const override { return reinterpret_cast<void*>(Host.Id); }

    static int KeptAnswer()
    {
        bool present = false;
        const int value = YAudioPluginConfiguration::ForModule(*YGetModule())
                              .GetPluginInteger(YPlatformReport::EnabledKey, 0, &present);
        return present ? value : -1;
    }
    YPlatformReportQuestion* Question() { return Editor().GetToolbar().GetQuestion(); }
    // Waits for the question of the editor's opening to show on the screen.
    YMessageDialogWindow* WaitForQuestion()
    {
        PumpUntil([&] { return Question() != nullptr && System->IsVisible(Question()->GetWindow()); });
        return Question()->GetWindow();
    }
    // Where the pictures go: YK_EDITOR_SHOTS when set, else the test's folder.
    std::filesystem::path Shots() const
    {
        const char* shots = std::getenv("YK_EDITOR_SHOTS");
        return shots != nullptr ? std::filesystem::path(shots) : Folder;
    }

    YX11HostWindow Host;
};

} // namespace

TEST_P(YPlatformReportQuestionX11Test, TheQuestionShowsOverTheHostsWindowAndKeepsTheUsersNo)
{
    YMessageDialogWindow* box = WaitForQuestion();
    const Window window = System->GetXWindow(box);
    Window owner = 0;
    ASSERT_TRUE(XGetTransientForHint(Host.Connection, window, &owner));
    EXPECT_EQ(owner, Host.Id);
    // The text is rendered: no tag shows, and the picture has text in several lines.
    EXPECT_TRUE(box->GetMessageControl()->GetContent().GetText().IsEmpty());
    const std::string file = (Shots() / (std::string("platformreport.") + GetParam() + ".png")).string();
    RunScript("until [ \"$(import -window " + Hex(window) + " png:- | identify -format %k -)\" -gt 2 ]; do :; done; " +
              "import -window " + Hex(window) + " '" + file + "'");
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(KeptAnswer(), -1);
    // The user clicks "No" with the pointer.
    Xdotool(ActAt(box, box->GetButton(1)->GetRectInWindow()));
    PumpUntil([&] { return KeptAnswer() == 0; });
    EXPECT_EQ(Question(), nullptr);
    PumpUntil([&] { return !System->IsVisible(box); });
}

TEST_P(YPlatformReportQuestionX11Test, EscapeClosesTheQuestionAndNothingIsKept)
{
    YMessageDialogWindow* box = WaitForQuestion();
    Xdotool("mousemove --window " + Hex(System->GetXWindow(box)) + " 10 10 click 1 key Escape");
    PumpUntil([&] { return Question() == nullptr && !YPlatformReportQuestion::IsOpen(); });
    EXPECT_EQ(KeptAnswer(), -1);
    // No later opening in the process asks again: once the work each opening posts has run
    // (closures run in posting order), no question shows.
    for (int opening = 0; opening < 3; ++opening)
    {
        Plugin->CloseEditor();
        ASSERT_TRUE(Plugin->OpenEditor(GetHostView()));
        bool served = false;
        YMainThread::Post([&served] { served = true; });
        PumpUntil([&] { return served; });
        EXPECT_EQ(Question(), nullptr);
        EXPECT_FALSE(YPlatformReportQuestion::IsOpen());
    }
    EXPECT_EQ(KeptAnswer(), -1);
}

INSTANTIATE_TEST_SUITE_P(Styles, YPlatformReportQuestionX11Test, ::testing::Values("Walnut", "Base"));
