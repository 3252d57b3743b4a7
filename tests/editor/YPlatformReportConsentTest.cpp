// The user's consent to the platform report, asked in a window of the editor when the editor shows
// and no answer is kept: nothing waits for the answer; the answer is kept in the settings and asked
// no more; on "No" nothing is posted to the (local) report server, on "Yes" the report goes out; a
// question closed without an answer keeps nothing and comes no more in the process; an editor
// that is only built (a host asking for its size) asks nothing; where editors are built without a
// user nothing is asked and nothing is sent.
#include "YEditorWindowsTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/shell/YEditorFirstRun.h"
#include "editor/report/YPlatformReport.h"
#include "editor/toolbar/YPluginToolbar.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/dialogs/YDialogs.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YStatic.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "plugin/config/YAudioPluginConfiguration.h"
#include "streams/xml/YXmlItem.h"
#include "tests/support/YLocalHTTPServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

class YPlatformReportConsentTest : public YProductEditorDialogsTest
{
protected:
    void SetUp() override
    {
        YProductEditorDialogsTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The settings are the module's; this thread runs what the main thread would.
        YLibraryInitialize();
        YMainLoop::Stop();
        ASSERT_NE(YGetModule(), nullptr);
        ASSERT_TRUE(Server.Started());
        Server.SetFile("none.reply", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nOK");
        // The report goes to the local server.
        YXmlItem root("Configuration");
        Configuration().LoadPluginConfiguration(root);
        // A text made from a character pointer keeps the pointer: the address must outlive it.
        static std::string address;
        address = Server.URL("/submitplatformreport.php");
        root.SetAttribute(YPlatformReport::AddressKey, YString(address.c_str()));
        Configuration().SavePluginConfiguration(root);
        YPlatformReport::SetAskingUser(true);
    }
    void TearDown() override
    {
        YPlatformReport::SetAskingUser(false);
        YProductEditorDialogsTest::TearDown();
        YLibraryFinalize();
    }

    static YAudioPluginConfiguration Configuration() { return YAudioPluginConfiguration::ForModule(*YGetModule()); }
    // The answer kept in the settings, -1 while there is none.
    static int KeptAnswer()
    {
        bool present = false;
        const int value = Configuration().GetPluginInteger(YPlatformReport::EnabledKey, 0, &present);
        return present ? value : -1;
    }
    static YPluginToolbar& ToolbarOf(YQuorvaneAudioEffectPlugin& plugin)
    {
        return static_cast<YPluginEditor*>(plugin.GetEditor())->GetToolbar();
    }
    YPluginToolbar& Toolbar() { return ToolbarOf(*Plugin); }
    // Runs what the main thread has been given.
    void RunMainThread()
    {
        System->Pump();
        YMainLoop::Pump(0);
        YEventProcessor::GetGlobal().ProcessEvents();
    }
    // Builds and opens a fresh editor and runs what its opening left for the main thread.
    void OpenFreshEditor()
    {
        Plugin->DestroyEditor();
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        RunMainThread();
    }
    // The question on the screen, null while none shows.
    YPlatformReportQuestion* Question() { return Toolbar().GetQuestion(); }
    // Clicks one of the question's buttons and delivers the click.
    void Click(const char* answer)
    {
        YPlatformReportQuestion* question = Question();
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(System->IsVisible(question->GetWindow()));
        YButton* button = question->GetWindow()->GetButton(std::string(answer) == "Yes" ? 0 : 1);
        ASSERT_NE(button, nullptr);
        button->Click(1, 1);
        RunMainThread();
    }
    // Opens a fresh editor and gives the answer (or none).
    void OpenEditor(YModalValue answer)
    {
        OpenFreshEditor();
        if (Question() == nullptr)
            return;
        ++Questions;
        Click(answer == YModalValue::Yes ? "Yes" : "No");
        EXPECT_EQ(Question(), nullptr);
    }
    // Joins the report thread that the answer started, if any.
    void WaitForReport()
    {
        if (YPlatformReportThread* report = Toolbar().GetPlatformReport())
        {
            ASSERT_TRUE(report->Join());
        }
    }

    YLocalHTTPServer Server;
    int Questions = 0;
};

} // namespace

TEST_F(YPlatformReportConsentTest, NoIsKeptAskedOnceAndNothingIsPosted)
{
    ASSERT_EQ(KeptAnswer(), -1);
    OpenEditor(YModalValue::No);
    EXPECT_EQ(Questions, 1);
    EXPECT_EQ(KeptAnswer(), 0);
    EXPECT_EQ(Toolbar().GetPlatformReport(), nullptr);

    // The next editor asks nothing and sends nothing.
    OpenEditor(YModalValue::Yes);
    EXPECT_EQ(Questions, 1);
    EXPECT_EQ(KeptAnswer(), 0);
    EXPECT_EQ(Toolbar().GetPlatformReport(), nullptr);
    EXPECT_TRUE(Server.Requests().empty());
}

TEST_F(YPlatformReportConsentTest, YesIsKeptAndTheReportGoesOut)
{
    OpenEditor(YModalValue::Yes);
    EXPECT_EQ(Questions, 1);
    EXPECT_EQ(KeptAnswer(), 1);
    ASSERT_NE(Toolbar().GetPlatformReport(), nullptr);
    WaitForReport();
    EXPECT_TRUE(Toolbar().GetPlatformReport()->WasSent());
    const std::vector<YLocalHTTPServer::Request> requests = Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Head.rfind("POST /submitplatformreport.php", 0), 0u);
    EXPECT_EQ(requests[0].Body.rfind("hw=", 0), 0u);

    // Asked once only: the next editor sends within the week nothing more and asks nothing.
    OpenEditor(YModalValue::No);
    WaitForReport();
    EXPECT_EQ(Questions, 1);
    EXPECT_EQ(Server.Requests().size(), 1u);
}

TEST_F(YPlatformReportConsentTest, EditorsBuiltWithoutAUserAskNothingAndSendNothing)
{
    YPlatformReport::SetAskingUser(false);
    OpenEditor(YModalValue::Yes);
    EXPECT_EQ(Questions, 0);
    EXPECT_EQ(KeptAnswer(), -1);
    EXPECT_EQ(Toolbar().GetPlatformReport(), nullptr);
    EXPECT_TRUE(Server.Requests().empty());
}

TEST_F(YPlatformReportConsentTest, AToolbarGoneBeforeItsQuestionRunsIsNotReached)
{
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    // The editor goes before the main thread runs the question it posted.
    Plugin->DestroyEditor();
    RunMainThread();
    EXPECT_FALSE(YPlatformReportQuestion::IsOpen());
    EXPECT_EQ(KeptAnswer(), -1);
    EXPECT_TRUE(Server.Requests().empty());
}

TEST_F(YPlatformReportConsentTest, AnEditorThatIsOnlyBuiltAsksNothingUntilItShows)
{
    // A host asks for the editor's size: the editor is built, not shown.
    ASSERT_TRUE(Plugin->CreateEditor());
    RunMainThread();
    EXPECT_FALSE(YPlatformReportQuestion::IsOpen());
    EXPECT_EQ(Question(), nullptr);
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    RunMainThread();
    ASSERT_NE(Question(), nullptr);
    EXPECT_TRUE(System->IsVisible(Question()->GetWindow()));
    // Showing it waited for nothing: the editor takes its host's calls meanwhile.
    Plugin->GetEditor()->SetSize(900, 700);
    Plugin->OnTimer();
    EXPECT_EQ(KeptAnswer(), -1);
}

TEST_F(YPlatformReportConsentTest, TheQuestionIsAWindowOfTheEditorThatShowsItsTextRendered)
{
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    RunMainThread();
    ASSERT_NE(Question(), nullptr);
    YMessageDialogWindow* box = Question()->GetWindow();
    EXPECT_EQ(box->GetOwner(), Plugin->GetEditor() != nullptr
                                   ? static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl()
                                   : nullptr);
    // The markup is a document, not text that shows its tags.
    const YContent& message = box->GetMessageControl()->GetContent();
    EXPECT_FALSE(message.IsPlainText());
    EXPECT_TRUE(message.GetText().IsEmpty()) << message.GetText().ToStdString();
    // The window blocks neither the editor nor its owner's loop: no modal run.
    EXPECT_FALSE(box->GetFlag(YFlagModalRun));
    System->Pump();
    const YBitmap* picture = System->GetWindowBitmap(box);
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->GetHeight(), 60);
    const_cast<YBitmap*>(picture)->SavePNG((std::string(YK_BINARY_DIR) + "/tests/platformreport_question.png").c_str());
}

struct ClosingCase
{
    const char* Name;
    // Takes the question away without an answer.
    std::function<void(YQuorvaneAudioEffectPlugin& plugin, YPlatformReportQuestion& question)> Close;
};

TEST_F(YPlatformReportConsentTest, AQuestionClosedWithoutAnAnswerKeepsNothingAndIsNotAskedAgainInTheProcess)
{
    const ClosingCase cases[] = {
        {"the host closes the editor",
         [](YQuorvaneAudioEffectPlugin& plugin, YPlatformReportQuestion&) { plugin.CloseEditor(); }},
        {"the user closes the question",
         [](YQuorvaneAudioEffectPlugin&, YPlatformReportQuestion& question) { question.GetWindow()->Close(); }},
        {"the editor is deleted",
         [](YQuorvaneAudioEffectPlugin& plugin, YPlatformReportQuestion&) { plugin.DestroyEditor(); }},
    };
    for (const ClosingCase& closing : cases)
    {
        SCOPED_TRACE(closing.Name);
        // A new process of the plug-in library.
        YPlatformReport::SetAskingUser(true);
        OpenFreshEditor();
        ASSERT_NE(Question(), nullptr);
        closing.Close(*Plugin, *Question());
        RunMainThread();
        EXPECT_FALSE(YPlatformReportQuestion::IsOpen());
        if (Plugin->GetEditor() != nullptr)
        {
            EXPECT_EQ(Question(), nullptr);
        }
        EXPECT_EQ(KeptAnswer(), -1);
        // No later opening in the process asks again, of this editor, a new one or another plug-in's.
        auto other = MakeProductPlugin(44100.0);
        ASSERT_NE(other, nullptr);
        int asked = 0;
        for (int opening = 0; opening < 19; ++opening)
        {
            YQuorvaneAudioEffectPlugin& plugin = opening % 3 == 2 ? *other : *Plugin;
            plugin.CloseEditor();
            if (opening % 3 == 1)
                plugin.DestroyEditor();
            ASSERT_TRUE(plugin.OpenEditor(nullptr));
            RunMainThread();
            asked += ToolbarOf(plugin).GetQuestion() != nullptr || YPlatformReportQuestion::IsOpen() ? 1 : 0;
        }
        EXPECT_EQ(asked, 0);
        other.reset();
        Plugin->CloseEditor();
        RunMainThread();
        EXPECT_EQ(KeptAnswer(), -1);
    }
    EXPECT_TRUE(Server.Requests().empty());
    // The next process asks again, nothing having been kept.
    YPlatformReport::SetAskingUser(true);
    OpenEditor(YModalValue::No);
    EXPECT_EQ(Questions, 1);
    EXPECT_EQ(KeptAnswer(), 0);
}

TEST_F(YPlatformReportConsentTest, TwoEditorsShowOneQuestionAndItsAnswerHoldsForBoth)
{
    auto other = MakeProductPlugin(44100.0);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    ASSERT_TRUE(other->OpenEditor(nullptr));
    RunMainThread();
    ASSERT_NE(Question(), nullptr);
    EXPECT_EQ(ToolbarOf(*other).GetQuestion(), nullptr);
    Click("No");
    EXPECT_EQ(KeptAnswer(), 0);
    other->CloseEditor();
    ASSERT_TRUE(other->OpenEditor(nullptr));
    RunMainThread();
    EXPECT_EQ(ToolbarOf(*other).GetQuestion(), nullptr);
    EXPECT_FALSE(YPlatformReportQuestion::IsOpen());
    other.reset();
}

// At a first start the style wizard takes the editor's input: a question shown beside it could not
// be answered (a click on it brought the wizard forward). It waits until the wizard closes, however
// the wizard ends, and can then be answered.
TEST_F(YPlatformReportConsentTest, TheQuestionWaitsForTheFirstStartsStyleWizard)
{
    struct Ending
    {
        const char* Name;
        YModalValue Result;
    };
    for (const Ending& ending : {Ending{"Cancel", YModalValue::Cancel}, Ending{"Finish", YModalValue::Ok}})
    {
        SCOPED_TRACE(ending.Name);
        // A new process of the plug-in library.
        YPlatformReport::SetAskingUser(true);
        Plugin->DestroyEditor();
        Windows->RequestStyleWizard();
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        RunMainThread();
        YStyleWizardRun* run = Toolbar().GetStyleWizard();
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(Question(), nullptr);
        EXPECT_FALSE(YPlatformReportQuestion::IsOpen());

        YControl* wizard = run->GetWindow();
        // What its Cancel and its last page's Finish do.
        wizard->EndModal(int(ending.Result));
        RunMainThread();
        RunMainThread();
        EXPECT_EQ(Toolbar().GetStyleWizard(), nullptr);
        YPlatformReportQuestion* question = Question();
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(question->GetWindow()->IsInputAllowed());
        Plugin->CloseEditor();
        RunMainThread();
        EXPECT_EQ(KeptAnswer(), -1);
    }
    // Answered in the next process, whose opening has no wizard.
    YPlatformReport::SetAskingUser(true);
    OpenEditor(YModalValue::No);
    EXPECT_EQ(Questions, 1);
    EXPECT_EQ(KeptAnswer(), 0);
}
