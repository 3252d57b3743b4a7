// The user's consent to the platform report, asked through the framework's question box the first
// time an editor shows: the answer is kept in the settings and asked no more; on "No" nothing is
// posted to the (local) report server, on "Yes" the report goes out; where editors are built
// without a user nothing is asked and nothing is sent.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/report/YPlatformReport.h"
#include "editor/toolbar/YPluginToolbar.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/dialogs/YDialogs.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "plugin/config/YAudioPluginConfiguration.h"
#include "streams/xml/YXmlItem.h"
#include "tests/support/YLocalHTTPServer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class YPlatformReportConsentTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        // The framework's question box, as the plug-in library's GUI object has it.
        YInstallDialogs(*Windows);
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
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
        System->SetModalScript(nullptr);
        Plugin.reset();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        YUninstallDialogs();
        YGuiTest::TearDown();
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
    YPluginToolbar& Toolbar() { return static_cast<YPluginEditor*>(Plugin->GetEditor())->GetToolbar(); }

    // Builds and opens a fresh editor and runs what its building left for the main thread; a
    // question box is answered with the button given.
    void OpenEditor(YModalValue answer)
    {
        Plugin->DestroyEditor();
        System->SetModalScript(
            [this, answer](YControl* window, int)
            {
                auto* box = dynamic_cast<YMessageDialogWindow*>(window);
                ASSERT_NE(box, nullptr);
                ++Questions;
                window->EndModal(int(answer));
            });
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        System->Pump();
        YMainLoop::Pump(0);
        System->SetModalScript(nullptr);
    }
    // Joins the report thread that the answer started, if any.
    void WaitForReport()
    {
        if (YPlatformReportThread* report = Toolbar().GetPlatformReport())
            ASSERT_TRUE(report->Join());
    }

    YLocalHTTPServer Server;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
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
    System->SetModalScript(
        [this](YControl* window, int)
        {
            ++Questions;
            window->EndModal(int(YModalValue::Yes));
        });
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    // The editor goes before the main thread runs the question it posted.
    Plugin->DestroyEditor();
    YMainLoop::Pump(0);
    EXPECT_EQ(Questions, 0);
    EXPECT_EQ(KeptAnswer(), -1);
    EXPECT_TRUE(Server.Requests().empty());
}
