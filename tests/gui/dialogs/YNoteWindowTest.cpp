#include "YDialogTestSupport.h"

#include "foundation/core/YException.h"
#include "gui/dialogs/YNoteWindow.h"
#include "gui/standard/YEdit.h"
#include "streams/xml/YXmlItem.h"
#include "tests/support/YLocalHTTPServer.h"

#include <chrono>

namespace
{

// The note endpoint on the local server: the address without its scheme.
YString NoteAddress(const YLocalHTTPServer& server)
{
    return YString::InitCopy(server.URL("/submitnoteprog.php").substr(std::string("http://").size()).c_str());
}

// The message a post throws, or "" when it succeeded.
std::string PostOutcome(const YLocalHTTPServer& server, const YString& email, const YString& check = "738040")
{
    try
    {
        PostNote(NoteAddress(server), "YKESTRANE (CONTACT FORM)", check, "The horn is too loud.", email);
        return "";
    }
    catch (const YException& error)
    {
        return error.GetMessage().ToStdString();
    }
}

} // namespace

TEST_F(YDialogTest, ANoteSucceedsOnlyOnATwoHundredReplyWithoutText)
{
    YLocalHTTPServer server;
    ASSERT_TRUE(server.Started());
    server.SetFile("note.check", "738040");
    struct Case
    {
        const char* status;
        const char* body;
        const char* outcome;
    };
    for (const Case& c : {Case{"200", "", ""}, Case{"204", "", ""}, Case{"200", "\r\r", ""},
                          Case{"404", "", "The server answered with the status 404."},
                          Case{"500", "", "The server answered with the status 500."},
                          Case{"200", "Too many notes today.", "Too many notes today."}, Case{"200", "\n", "\n"},
                          Case{"500", "Database down", "Database down"}})
    {
        server.SetFile("note.status", c.status);
        server.SetFile("note.reply", c.body);
        EXPECT_EQ(PostOutcome(server, "player@example.org"), c.outcome) << c.status << " " << c.body;
    }
}

TEST_F(YDialogTest, TheNoteSendsItsFieldsInOrderWithTheCheckHash)
{
    YLocalHTTPServer server;
    ASSERT_TRUE(server.Started());
    server.SetFile("note.check", "738040");
    // The server checks the order and the hash with hashlib; an empty e-mail still enters the hash.
    EXPECT_EQ(PostOutcome(server, ""), "");
    EXPECT_EQ(PostOutcome(server, "player@example.org"), "");
    EXPECT_NE(PostOutcome(server, "player@example.org", "738041"), "");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Head.rfind("POST /submitnoteprog.php HTTP/1.0\r\n", 0), 0u) << requests[0].Head;
    EXPECT_NE(requests[0].Head.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_EQ(requests[0].Body.rfind("email=&text=The%20horn", 0), 0u) << requests[0].Body;
    // The check text itself never travels.
    for (const auto& request : requests)
        EXPECT_EQ(request.Body.find("738040"), std::string::npos);

    // An attachment follows the hash: as hexadecimal text, or as it is.
    for (bool hex : {true, false})
    {
        PostNote(NoteAddress(server), "S", "738040", "T", "", "report.xml", "3C3E", hex);
        std::string body = server.Requests().back().Body;
        std::string tail = hex ? "&attachementname=report%2Exml&attachementhex=3C3E"
                               : "&attachementname=report%2Exml&attachement=3C3E";
        EXPECT_EQ(body.substr(body.size() - tail.size()), tail) << body;
    }
}

TEST_F(YDialogTest, AnEmptyNoteIsRefusedAndSpacesCount)
{
    YNoteWindow window(nullptr, "note", YString(), YContent());
    EXPECT_EQ(window.GetCaption(), YString("Enter your note"));
    EXPECT_EQ(window.FindControl("info"), nullptr);
    try
    {
        window.Send("127.0.0.1:9/submitnoteprog.php", "S", "1");
        ADD_FAILURE() << "an empty note was sent";
    }
    catch (const YException& error)
    {
        EXPECT_EQ(error.GetMessage(), YString("You did not specify any note."));
    }
    YLocalHTTPServer server;
    ASSERT_TRUE(server.Started());
    server.SetFile("note.check", "5");
    window.GetNoteEdit()->SetText("   ");
    EXPECT_NO_THROW(window.Send(NoteAddress(server), "S", "5"));
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(YDialogTest, TheNoteEndpointComesFromTheConfigurationAndGivesTheDaysCheckText)
{
    YXmlItem empty("YPluginConfiguration");
    EXPECT_THROW(YNoteEndpoint::FromConfiguration(empty), YException);
    YXmlItem configured("YPluginConfiguration");
    configured.SetAttribute("NoteAddress", "notes.example.org/submitnoteprog.php");
    configured.SetAttribute("NoteCheckMultiplier", "13");
    YNoteEndpoint endpoint = YNoteEndpoint::FromConfiguration(configured);
    EXPECT_EQ(endpoint.Address, YString("notes.example.org/submitnoteprog.php"));
    EXPECT_EQ(endpoint.MakeCheckText(20000), YString("260000"));
    try
    {
        YNoteEndpoint::FromConfiguration(empty);
    }
    catch (const YException& error)
    {
        EXPECT_EQ(error.GetMessage(), YString("The contact form is not configured."));
    }
}

TEST_F(YDialogTest, TheContactCommandSendsTheTypedNoteAndReportsTheOutcome)
{
    YLocalHTTPServer server;
    ASSERT_TRUE(server.Started());
    YNoteEndpoint endpoint{NoteAddress(server), 7};
    auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()).time_since_epoch().count();
    server.SetFile("note.check", endpoint.MakeCheckText(days).ToStdString());
    std::vector<YString> boxes;
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            if (window->GetName() == YString("note"))
            {
                if (iteration == 1)
                {
                    TypeText(System, window, "me@example.org");
                    window->FindControl("text")->SetFocus();
                    TypeText(System, window, "Lovely horn.");
                    window->FindControl("buttonok")->SetFocus();
                    System->InjectKey(window, YKeyReturn, 13);
                }
                return;
            }
            if (iteration == 1)
            {
                boxes.push_back(window->GetCaption());
                window->EndModal(1);
            }
        });
    RunContactNote(nullptr, "YKestrane", endpoint, YMessageContent("Tell us what you think."));
    EXPECT_EQ(boxes, std::vector<YString>{"Information"});
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Body,
              "email=me%40example%2Eorg&text=Lovely%20horn%2E&subject=YKESTRANE%20%28CONTACT%20FORM%29&hash=" +
                  requests[0].Body.substr(requests[0].Body.find("&hash=") + 6));

    server.SetFile("note.status", "503");
    boxes.clear();
    RunContactNote(nullptr, "YKestrane", endpoint, YContent());
    EXPECT_EQ(boxes, std::vector<YString>{"Error"});
}

TEST_P(YStyledDialogTest, TheNoteWindowRendersInTheStyle)
{
    YNoteWindow window(nullptr, "note", YString(),
                       YMessageContent("Tell us what you think of the rotary speaker, or report a problem. Leave "
                                       "your e-mail address if you want an answer."));
    window.SetFlag(YFlagAutoSaveState, false);
    window.GetEmailEdit()->SetText("player@example.org");
    window.GetNoteEdit()->SetText("The slow horn could be a little slower.");
    window.ShowWindow();
    SaveDialogPicture(&window, "note");
}
