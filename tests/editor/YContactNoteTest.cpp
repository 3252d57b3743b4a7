// The contact menu's "Contact support" over the product's editor: the note window posts the typed
// note to the endpoint that "YPluginConfiguration.xml" names and tells the outcome; without an
// endpoint the mail program opens, as before.
#include "YEditorWindowsTestSupport.h"

#include "editor/shell/YPluginContactMenu.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/dialogs/YNoteWindow.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "plugin/config/YAudioPluginConfiguration.h"
#include "tests/support/YLocalHTTPServer.h"
#include "tests/support/YRunUntil.h"

#include <chrono>
#include <string>
#include <vector>

namespace
{

class YContactNoteTest : public YEditorWindowsTest
{
protected:
    void SetUp() override
    {
        YEditorWindowsTest::SetUp();
        // The configuration files are the module's; this thread stays the main thread.
        YLibraryInitialize();
        YMainLoop::Stop();
        ASSERT_NE(YGetModule(), nullptr);
    }
    void TearDown() override
    {
        YEditorWindowsTest::TearDown();
        // The module goes with the test: the tests after it find their own folders.
        YLibraryFinalize();
    }
    // Writes the endpoint into the plug-in's shared configuration file.
    static void ConfigureNote(const YString& address, const YString& multiplier)
    {
        YAudioPluginConfiguration configuration = YAudioPluginConfiguration::ForModule(*YGetModule());
        YXmlItem root;
        configuration.LoadPluginConfiguration(root);
        root.SetAttribute("NoteAddress", address);
        root.SetAttribute("NoteCheckMultiplier", multiplier);
        configuration.SavePluginConfiguration(root);
    }
};

} // namespace

TEST_F(YContactNoteTest, ContactSupportPostsTheTypedNoteToTheConfiguredEndpointOrOpensTheMailProgram)
{
    YPluginContactMenu& contact = *Editor().GetContactMenu();
    std::vector<std::string> done;
    contact.OpenMail = [&](const YString& address, const YString& subject)
    { done.push_back("mail " + address.ToStdString() + " " + subject.ToStdString()); };

    // Not configured: the mail program with the contact form's subject.
    contact.OnCommand(YPluginContactMenu::ContactSupport);
    EXPECT_EQ(done, std::vector<std::string>{"mail support@quorvane.com YKESTRANE (CONTACT FORM)"});

    YLocalHTTPServer server;
    ASSERT_TRUE(server.Started());
    const std::string url = server.URL("/submitnoteprog.php");
    const YString address = YString::InitCopy(url.substr(std::string("http://").size()).c_str());
    ConfigureNote(address, "7");
    // One day for the server and the window, whatever the clock says when the note is sent.
    const YNoteEndpoint::FixedDay day(20000);
    server.SetFile("note.check", YNoteEndpoint{address, 7}.MakeCheckText(20000).ToStdString());
    std::vector<YString> boxes;
    const auto script = [&](YControl* window, int iteration)
    {
        if (auto* note = dynamic_cast<YNoteWindow*>(window))
        {
            const YNotePost& post = note->GetPost();
            if (iteration == 1)
            {
                note->GetNoteEdit()->SetText("The horn is lovely.");
                dynamic_cast<YButton*>(note->FindControl("okbutton"))->Click(0, 0);
            }
            // The post runs on a worker while the window's loop goes on: wait for its reports.
            else if (post.IsRunning())
                YWaitFor([&] { return post.GetReachedStage() != post.GetStage(); }, "the note's post reports");
            return;
        }
        if (iteration != 1)
            return;
        boxes.push_back(window->GetCaption());
        window->EndModal(1);
    };
    done.clear();
    // The command returns with the note window open; the test serves it as a host's loop would.
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    contact.OnCommand(YPluginContactMenu::ContactSupport);
    ASSERT_NE(dynamic_cast<YNoteWindow*>(YShownDialogs::GetOpenDialog()), nullptr);
    YServeShownDialog(System, script);
    System->SetModalScript(nullptr);
    EXPECT_TRUE(done.empty());
    // The box after the note window shows without a loop too.
    EXPECT_TRUE(boxes.empty());
    YCloseShownDialogs(&boxes);
    EXPECT_EQ(boxes, std::vector<YString>{"Information"});
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Body.rfind("email=&text=The%20horn%20is%20lovely%2E&subject=YKESTRANE%20%28CONTACT%20FORM%29"
                                     "&hash=",
                                     0),
              0u)
        << requests[0].Body;
}
