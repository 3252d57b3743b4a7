#include "YDialogTestSupport.h"

#include "foundation/core/YException.h"
#include "foundation/threads/YThread.h"
#include "gui/dialogs/YNoteWindow.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YStatic.h"
#include "streams/xml/YXmlItem.h"
#include "tests/support/YRunUntil.h"
#include "tests/support/YLocalHTTPServer.h"

#include <chrono>
#include <memory>
#include <thread>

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

// The stages a post's OnProgress told, in order.
class StageRecorder : public YEventTarget
{
public:
    void OnProgress(YOnNotePostParams* params) { Seen.push_back(params->stage); }
    std::vector<YNotePostStage> Seen;
};

using Stages = std::vector<YNotePostStage>;

std::string StatusOf(const YNoteWindow& window)
{
    return window.GetStatus()->GetContent().GetText().ToStdString();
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
    // One day for the server and the window, whatever the clock says when the note is sent.
    const YNoteEndpoint::FixedDay day(20000);
    server.SetFile("note.check", endpoint.MakeCheckText(20000).ToStdString());
    std::vector<YString> boxes;
    bool typeNote = true;
    const auto script = [&](YControl* window, int iteration)
    {
        if (auto* note = dynamic_cast<YNoteWindow*>(window))
        {
            if (iteration == 1)
            {
                if (typeNote)
                {
                    TypeText(System, window, "me@example.org");
                    window->FindControl("text")->SetFocus();
                    TypeText(System, window, "Lovely horn.");
                }
                window->FindControl("okbutton")->SetFocus();
                System->InjectKey(window, YKeyReturn, 13);
            }
            // The post runs on a worker: the loop goes on until it ends.
            else if (note->GetPost().IsRunning())
                YWaitFor([&] { return note->GetPost().GetReachedStage() != note->GetPost().GetStage(); });
            return;
        }
        if (iteration == 1)
        {
            boxes.push_back(window->GetCaption());
            window->EndModal(1);
        }
    };
    // The command returns with the window open; the test serves it as a host's loop would.
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    RunContactNote(nullptr, "YKestrane", endpoint, YMessageContent("Tell us what you think."));
    ASSERT_NE(dynamic_cast<YNoteWindow*>(YShownDialogs::GetOpenDialog()), nullptr);
    YServeShownDialog(System, script);
    // The outcome's box shows without a loop once the note window closed.
    YCloseShownDialogs(&boxes);
    EXPECT_EQ(boxes, std::vector<YString>{"Information"});
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Body,
              "email=me%40example%2Eorg&text=Lovely%20horn%2E&subject=YKESTRANE%20%28CONTACT%20FORM%29&hash=" +
                  requests[0].Body.substr(requests[0].Body.find("&hash=") + 6));

    server.SetFile("note.status", "503");
    boxes.clear();
    RunContactNote(nullptr, "YKestrane", endpoint, YContent());
    YServeShownDialog(System, script);
    YCloseShownDialogs(&boxes);
    EXPECT_EQ(boxes, std::vector<YString>{"Error"});
    EXPECT_EQ(server.Requests().size(), 2u);

    // An empty note is refused without a post.
    typeNote = false;
    boxes.clear();
    RunContactNote(nullptr, "YKestrane", endpoint, YContent());
    YServeShownDialog(System, script);
    System->SetModalScript(nullptr);
    YCloseShownDialogs(&boxes);
    EXPECT_EQ(boxes, std::vector<YString>{"Error"});
    EXPECT_EQ(server.Requests().size(), 2u);
}

// A parent that goes while the note is being posted takes the window along: the post ends, no
// outcome is told, and nothing of the parent is touched.
TEST_F(YDialogTest, TheNoteWindowGoesWithItsParentAndEndsItsPost)
{
    YLocalHTTPServer server;
    ASSERT_TRUE(server.Started());
    YNoteEndpoint endpoint{NoteAddress(server), 7};
    const YNoteEndpoint::FixedDay day(20000);
    server.SetFile("note.check", endpoint.MakeCheckText(20000).ToStdString());
    server.SetFile("note.stall", "");
    const int threads = YThread::GetLiveCount();
    auto parent = std::make_unique<YWindow>(nullptr, "Parent", YString());
    parent->ShowWindow();
    RunContactNote(parent.get(), "YKestrane", endpoint, YContent());
    auto* note = dynamic_cast<YNoteWindow*>(YShownDialogs::GetOpenDialog());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetOwner(), parent.get());
    note->GetNoteEdit()->SetText("Lovely horn.");
    note->StartSending();
    YWaitFor([&] { return server.Requests().size() == 1; });
    parent.reset();
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
    YWaitFor([&] { return YThread::GetLiveCount() == threads; });
    System->Pump();
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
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
    // The status line of a post.
    YContent status("", 24);
    status.Edit().SetText("Waiting for the server's answer...");
    window.GetStatus()->SetContent(status);
    SaveDialogPicture(&window, "note");
}

// The post runs on a worker: Start returns while the server holds the request, the main thread
// learns each stage when it delivers posted events, and Cancel ends the post at once.
TEST_F(YDialogTest, ANotePostWaitsOnAWorkerAndCancelEndsItWhileTheServerStalls)
{
    YLocalHTTPServer server;
    ASSERT_TRUE(server.Started());
    server.SetFile("note.check", "738040");
    server.SetFile("note.stall", "");
    const int threads = YThread::GetLiveCount();
    StageRecorder recorder;
    YNotePost post;
    post.OnProgress.AddHandler(&recorder, &StageRecorder::OnProgress);
    ASSERT_TRUE(post.Start(NoteAddress(server), "S", "738040", "The horn is too loud.", ""));
    EXPECT_TRUE(post.IsRunning());
    EXPECT_EQ(post.GetStage(), YNotePostStage::Connecting);
    EXPECT_FALSE(post.Start(NoteAddress(server), "S", "738040", "Another note.", ""));

    YWaitFor([&] { return server.Requests().size() == 1 && post.GetReachedStage() == YNotePostStage::Waiting; });
    EXPECT_TRUE(recorder.Seen.empty());
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(post.GetStage(), YNotePostStage::Waiting);
    EXPECT_EQ(recorder.Seen, Stages{YNotePostStage::Waiting});

    post.Cancel();
    EXPECT_FALSE(post.IsRunning());
    EXPECT_EQ(post.GetStage(), YNotePostStage::Cancelled);
    EXPECT_EQ(recorder.Seen, (Stages{YNotePostStage::Waiting, YNotePostStage::Cancelled}));
    // The worker leaves by itself and tells nothing more.
    YWaitFor([&] { return YThread::GetLiveCount() == threads; });
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(recorder.Seen.size(), 2u);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(YDialogTest, ANotePostTellsItsOutcomeOnTheMainThread)
{
    YLocalHTTPServer server;
    ASSERT_TRUE(server.Started());
    server.SetFile("note.check", "738040");
    struct Case
    {
        const char* status;
        const char* body;
        YNotePostStage outcome;
        const char* error;
    };
    for (const Case& c : {Case{"200", "", YNotePostStage::Succeeded, ""},
                          Case{"503", "", YNotePostStage::Failed, "The server answered with the status 503."},
                          Case{"200", "Too many notes today.", YNotePostStage::Failed, "Too many notes today."}})
    {
        server.SetFile("note.status", c.status);
        server.SetFile("note.reply", c.body);
        StageRecorder recorder;
        YNotePost post;
        post.OnProgress.AddHandler(&recorder, &StageRecorder::OnProgress);
        ASSERT_TRUE(post.Start(NoteAddress(server), "S", "738040", "The horn is too loud.", "me@example.org"));
        YWaitFor([&] { return post.GetReachedStage() == c.outcome; });
        // Nothing reaches the main thread's side before it delivers.
        EXPECT_EQ(post.GetStage(), YNotePostStage::Connecting);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(post.GetStage(), c.outcome) << c.status << " " << c.body;
        EXPECT_EQ(recorder.Seen, (Stages{YNotePostStage::Waiting, c.outcome})) << c.status << " " << c.body;
        EXPECT_EQ(post.GetError().ToStdString(), c.error);
        EXPECT_FALSE(post.IsRunning());
    }
    // A refused connection fails as well.
    YNotePost refused;
    ASSERT_TRUE(refused.Start("127.0.0.1:1/submitnoteprog.php", "S", "1", "T", ""));
    YWaitFor([&] { return refused.GetReachedStage() == YNotePostStage::Failed; });
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(refused.GetStage(), YNotePostStage::Failed);
    EXPECT_FALSE(refused.GetError().IsEmpty());
}

// A post destroyed while its worker waits, while its reports wait for delivery, or right after its
// start, neither waits for the worker nor is reached by it (the sanitizer sees every access).
TEST_F(YDialogTest, DestroyingANotePostMidwayReachesNothing)
{
    YLocalHTTPServer server;
    ASSERT_TRUE(server.Started());
    server.SetFile("note.check", "738040");
    server.SetFile("note.stall", "");
    const int threads = YThread::GetLiveCount();
    enum class When
    {
        Waiting,
        ReportsQueued,
        Started,
    };
    for (When when : {When::Waiting, When::ReportsQueued, When::Started})
    {
        const std::size_t requests = server.Requests().size();
        StageRecorder recorder;
        auto post = std::make_unique<YNotePost>();
        post->OnProgress.AddHandler(&recorder, &StageRecorder::OnProgress);
        ASSERT_TRUE(post->Start(NoteAddress(server), "S", "738040", "The horn is too loud.", ""));
        if (when != When::Started)
            YWaitFor([&] { return server.Requests().size() > requests; });
        if (when == When::Waiting)
            YEventProcessor::GetGlobal().ProcessEvents();
        post.reset();
        YWaitFor([&] { return YThread::GetLiveCount() == threads; });
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_LE(recorder.Seen.size(), 1u);
    }
}

// Library release asks the library's workers to end: a post waiting for a stalled server ends at
// once as cancelled (its time-outs alone would end it as failed).
TEST_F(YDialogTest, LibraryReleaseEndsARunningPostAtOnce)
{
    YLocalHTTPServer server;
    ASSERT_TRUE(server.Started());
    server.SetFile("note.check", "738040");
    server.SetFile("note.stall", "");
    // No other worker of the library runs here, so that ending them all ends only the post's.
    ASSERT_EQ(YThread::GetLiveCount(), 0);
    YNotePost post;
    ASSERT_TRUE(post.Start(NoteAddress(server), "S", "738040", "The horn is too loud.", ""));
    YWaitFor([&] { return server.Requests().size() == 1 && post.GetReachedStage() == YNotePostStage::Waiting; });
    YThread::TerminateAll();
    EXPECT_TRUE(YThread::WaitForAll(YWaitForever));
    EXPECT_EQ(post.GetReachedStage(), YNotePostStage::Cancelled);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(post.GetStage(), YNotePostStage::Cancelled);
}

// The contact command with a stalled server: "Ok" returns to the window's loop, which shows how far
// the post is with the fields locked; "Cancel" ends the post and keeps the note, a second "Cancel"
// closes the window. Escape during a post closes the window and ends the post with it.
TEST_F(YDialogTest, TheNoteWindowShowsThePostsProgressAndCancelEndsIt)
{
    YLocalHTTPServer server;
    ASSERT_TRUE(server.Started());
    YNoteEndpoint endpoint{NoteAddress(server), 7};
    // One day for the server and the window, whatever the clock says when the note is sent.
    const YNoteEndpoint::FixedDay day(20000);
    server.SetFile("note.check", endpoint.MakeCheckText(20000).ToStdString());
    server.SetFile("note.stall", "");
    const int threads = YThread::GetLiveCount();
    for (bool escape : {false, true})
    {
        const std::size_t requests = server.Requests().size();
        std::vector<std::string> seen, boxes;
        const auto script = [&](YControl* window, int iteration)
        {
            auto* note = dynamic_cast<YNoteWindow*>(window);
            if (note == nullptr)
            {
                boxes.push_back(window->GetCaption().ToStdString());
                window->EndModal(1);
                return;
            }
            auto* ok = dynamic_cast<YButton*>(note->FindControl("okbutton"));
            auto* cancel = dynamic_cast<YButton*>(note->FindControl("cancelbutton"));
            const YNotePost& post = note->GetPost();
            if (iteration == 1)
            {
                note->GetNoteEdit()->SetText("Lovely horn.");
                // "Ok" (delivered by the loop) or the call it makes, which tells the first stage
                // before it returns.
                if (escape)
                {
                    note->StartSending();
                    EXPECT_EQ(StatusOf(*note), "Connecting to the server...");
                }
                else
                    ok->Click(0, 0);
                return;
            }
            const std::string status = StatusOf(*note);
            if (seen.empty() || seen.back() != status)
            {
                seen.push_back(status);
                if (post.GetStage() == YNotePostStage::Waiting)
                {
                    EXPECT_FALSE(ok->IsEnabled());
                    EXPECT_FALSE(note->GetNoteEdit()->IsEnabled());
                    // The server holds the request.
                    YWaitFor([&] { return server.Requests().size() > requests; });
                    if (escape)
                        System->InjectKey(note, YKeyEscape, 27);
                    else
                        cancel->Click(0, 0);
                    return;
                }
                if (post.GetStage() == YNotePostStage::Cancelled)
                {
                    EXPECT_TRUE(ok->IsEnabled());
                    EXPECT_EQ(note->GetNoteEdit()->GetText(), YString("Lovely horn."));
                    cancel->Click(0, 0);
                    return;
                }
            }
            // The loop goes on while the worker works; wait for its next report.
            if (post.IsRunning())
                YWaitFor([&] { return post.GetReachedStage() != post.GetStage(); });
        };
        System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
        RunContactNote(nullptr, "YKestrane", endpoint, YContent());
        YServeShownDialog(System, script);
        System->SetModalScript(nullptr);
        YCloseShownDialogs();
        // The worker may be waiting already when the loop first shows the window again.
        std::erase(seen, "Connecting to the server...");
        if (escape)
            EXPECT_EQ(seen, (std::vector<std::string>{"", "Waiting for the server's answer..."}));
        else
            EXPECT_EQ(seen, (std::vector<std::string>{"", "Waiting for the server's answer...",
                                                      "Sending has been cancelled."}));
        EXPECT_TRUE(boxes.empty());
        YWaitFor([&] { return YThread::GetLiveCount() == threads; });
    }
    EXPECT_EQ(server.Requests().size(), 2u);
}
