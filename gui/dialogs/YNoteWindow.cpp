#include "gui/dialogs/YNoteWindow.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YUTF8.h"
#include "foundation/threads/YThread.h"
#include "gui/controls/YCursorOverrideSuspend.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YOkCancelButtonBar.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YStatic.h"
#include "streams/hash/YMD5Stream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/network/YHTTPStream.h"
#include "streams/network/YNetworkCancel.h"
#include "streams/xml/YXmlItem.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace
{

// The longest reply body a note post reads.
constexpr int64_t MaximalNoteReplyBytes = 65536;

// The reply body as text: zero bytes become line feeds, other control characters but tab and line
// feed go.
YString ReadNoteReply(YHTTPStream& stream)
{
    std::string bytes;
    char piece[4096];
    for (;;)
    {
        int got = stream.Read(piece, sizeof piece);
        if (got <= 0)
            break;
        bytes.append(piece, static_cast<size_t>(got));
        if (static_cast<int64_t>(bytes.size()) > MaximalNoteReplyBytes)
            break;
    }
    std::string kept;
    for (char c : bytes)
    {
        auto u = static_cast<unsigned char>(c);
        if (u == 0)
            kept += '\n';
        else if (u >= 32 || u == '\t' || u == '\n')
            kept += c;
    }
    return YEncoding::UTF8Codec::Decode(kept.data(), static_cast<int>(kept.size()));
}

// A worker thread that runs one closure.
class ClosureThread : public YThread
{
public:
    explicit ClosureThread(std::function<void()> body) : Body(std::move(body)) {}

protected:
    int32_t Run() override
    {
        Body();
        return 1;
    }

private:
    std::function<void()> Body;
};

YContent StatusText(const YString& text)
{
    YContent content("", 24);
    content.Edit().SetText(text);
    return content;
}

} // namespace

YNoteEndpoint YNoteEndpoint::FromConfiguration(const YXmlItem& configuration)
{
    YNoteEndpoint endpoint;
    endpoint.Address = configuration.GetAttributeWithDefault("NoteAddress", YString());
    YString multiplier = configuration.GetAttributeWithDefault("NoteCheckMultiplier", YString());
    endpoint.Address.Trim();
    multiplier.Trim();
    if (endpoint.Address.IsEmpty() || multiplier.IsEmpty())
        YThrowTranslated("The contact form is not configured.");
    endpoint.CheckMultiplier = multiplier.ToInteger();
    return endpoint;
}

YString YNoteEndpoint::MakeCheckText(int64_t daysSinceEpoch) const
{
    return YString::FromInteger(daysSinceEpoch * CheckMultiplier);
}

namespace
{
int64_t FixedNoteDay = -1;
}

int64_t YNoteEndpoint::GetDay()
{
    if (FixedNoteDay >= 0)
        return FixedNoteDay;
    return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()).time_since_epoch().count();
}

YNoteEndpoint::FixedDay::FixedDay(int64_t day) : Previous(FixedNoteDay)
{
    FixedNoteDay = day;
}

YNoteEndpoint::FixedDay::~FixedDay()
{
    FixedNoteDay = Previous;
}

YNoteWindow::YNoteWindow(YControl* parent, const YString& name, const YString& title, const YContent& information)
    : YControl(nullptr, name)
{
    CreateWindow(parent, title.IsEmpty() ? YTranslateMessage("Enter your note") : title, 1, {0, 0}, {1, 1}, false);
    if (!information.IsEmpty())
    {
        auto* info = new YStaticMultiLine(this, "info", YString(), 8);
        info->SetContent(information);
        info->SetLayoutRatio({100, 100});
        info->SetFlag(YFlagNoUpperCase);
        info->SetLayoutBorder({5, 5});
        (new YLayoutTop(this))->AddControl(info);
    }
    // The labelled e-mail row: a two-column grid in a strip of its own.
    auto* fields = new YContainer(this, "fields");
    fields->SetLayoutRatio({100, 0});
    new YLayoutGrid(fields, 2, 1);
    (new YLayoutTop(this))->AddControl(fields);
    Email = new YEdit(fields, "email");
    fields->AddLabeledControl(YMessageContent(YTranslateMessage("E-mail")), Email);
    Note = new YMultiLineEdit(this, "text");
    Note->SetFlag(YFlagEnableSaveState, false);
    Note->SetMinimalClientSize({300, 300});
    // How far a post on a worker thread is.
    Status = new YStatic(this, "status", StatusText(YString()));
    Status->SetFlag(YFlagNoUpperCase);
    Status->SetMinimalClientSize({0, 20});
    Status->SetLayoutRatio({100, 0});
    Status->SetLayoutBorder({5, 2});
    (new YLayoutBottom(this))->AddControl(Status);
    SetClientControl(Note);
    YOkCancelButtonBar bar;
    CreateOkCancelButtonBar(bar, this, true);
    MakeOkCancelButtonBarOutermost(bar, this);
    OkButton = bar.Ok;
    CancelButton = bar.Cancel;
    CancelButton->ClickEvent.AddHandler(this, &YNoteWindow::OnCancelClick);
    Post = std::make_unique<YNotePost>();
    Post->OnProgress.AddHandler(this, &YNoteWindow::OnPostProgress);
    Email->SetFocus();
}

YNoteWindow::~YNoteWindow()
{
    // A running post ends with the window; its worker never reaches the window.
    Post.reset();
}

void YNoteWindow::Send(const YString& address, const YString& subject, const YString& checkText)
{
    YString note = Note->GetText();
    if (note.IsEmpty())
        YThrowTranslated("You did not specify any note.");
    PostNote(address, subject, checkText, note, Email->GetText());
}

void YNoteWindow::SetDestination(const YString& address, const YString& subject, const YString& checkText)
{
    Address = address;
    Subject = subject;
    CheckText = checkText;
    if (HasDestination)
        return;
    HasDestination = true;
    if (OkButton != nullptr)
    {
        OkButton->SetModalValue(0);
        OkButton->ClickEvent.AddHandler(this, &YNoteWindow::OnOkClick);
    }
}

void YNoteWindow::StartSending()
{
    if (Post->IsRunning())
        return;
    YString note = Note->GetText();
    if (note.IsEmpty())
        YThrowTranslated("You did not specify any note.");
    Refusal = YString();
    Post->Start(Address, Subject, CheckText, note, Email->GetText());
    ShowPosting(true, YTranslateMessage("Connecting to the server..."));
}

void YNoteWindow::OnHidden()
{
    // Closed by any way while posting: the post ends too.
    Post->Cancel();
}

void YNoteWindow::OnOkClick(YOnClickParams*)
{
    if (!HasDestination || Post->IsRunning())
        return;
    try
    {
        StartSending();
    }
    catch (const YException& error)
    {
        Refusal = error.GetMessage();
        EndModal(static_cast<int>(YModalValue::Ok));
    }
}

void YNoteWindow::OnCancelClick(YOnClickParams*)
{
    // While posting, "Cancel" ends the post and keeps the window with the note.
    Post->Cancel();
}

void YNoteWindow::OnPostProgress(YOnNotePostParams* params)
{
    switch (params->stage)
    {
        case YNotePostStage::Waiting:
            Status->SetContent(StatusText(YTranslateMessage("Waiting for the server's answer...")));
            break;
        case YNotePostStage::Succeeded:
        case YNotePostStage::Failed:
            ShowPosting(false, YString());
            EndModal(static_cast<int>(YModalValue::Ok));
            break;
        case YNotePostStage::Cancelled: ShowPosting(false, YTranslateMessage("Sending has been cancelled.")); break;
        default: break;
    }
}

void YNoteWindow::ShowPosting(bool posting, const YString& status)
{
    Email->SetEnabled(!posting);
    Note->SetEnabled(!posting);
    if (OkButton != nullptr)
        OkButton->SetEnabled(!posting);
    // "Cancel" ends the post rather than the window while one runs.
    if (CancelButton != nullptr)
        CancelButton->SetModalValue(static_cast<int32_t>(posting ? YModalValue::None : YModalValue::Cancel));
    Status->SetContent(StatusText(status));
}

namespace
{

void PostNoteWith(const YString& address, const YString& subject, const YString& checkText, const YString& text,
                  const YString& email, const YString& attachmentName, const YString& attachment, bool attachmentIsHex,
                  const std::shared_ptr<YNetworkCancel>& cancel, const std::function<void()>& connected)
{
    // Step 1: the check hash over the 8-bit forms of check text, subject and e-mail.
    YMD5Stream hash;
    for (const YString* part : {&checkText, &subject, &email})
    {
        YCHARBuffer bytes = part->ToCHARBuffer(false);
        if (bytes.GetSize() > 0)
            hash.Write(bytes.GetData(), bytes.GetSize());
    }
    hash.Finish();

    // Step 2: the fields in the server's order.
    std::vector<YAttribute> fields{
        {"email", email}, {"text", text}, {"subject", subject}, {"hash", hash.GetHexDigest()}};
    if (!attachmentName.IsEmpty())
    {
        fields.push_back({"attachementname", attachmentName});
        fields.push_back({attachmentIsHex ? "attachementhex" : "attachement", attachment});
    }

    // Step 3: the post.
    YString host, path;
    std::uint16_t port = 80;
    YHTTPStream::ParseURL(address, host, path, port);
    YHTTPStream stream;
    stream.SetCancel(cancel);
    stream.Open(host, path, &fields, port);
    if (connected)
        connected();
    bool accepted = stream.Perform(1);

    // Step 4: only a 2xx reply with an empty body is a success.
    YString reply = ReadNoteReply(stream);
    if (!reply.IsEmpty())
        throw YException(reply);
    if (!accepted)
        throw YException(YStringFormatter(YTranslateMessage("The server answered with the status {0}."))
                         << stream.GetStatus());
}

} // namespace

void PostNote(const YString& address, const YString& subject, const YString& checkText, const YString& text,
              const YString& email, const YString& attachmentName, const YString& attachment, bool attachmentIsHex)
{
    PostNoteWith(address, subject, checkText, text, email, attachmentName, attachment, attachmentIsHex, nullptr,
                 nullptr);
}

void PostNoteCancellable(const YString& address, const YString& subject, const YString& checkText, const YString& text,
                         const YString& email, const std::shared_ptr<YNetworkCancel>& cancel,
                         const std::function<void()>& connected)
{
    PostNoteWith(address, subject, checkText, text, email, YString(), YString(), false, cancel, connected);
}

// ---- The post on a worker thread ----

// What a post shares between the main thread and its worker. The worker holds it until it ends;
// the post holds it until the next post or its own end.
struct YNotePost::Job
{
    YString Address, Subject, CheckText, Text, Email;
    std::shared_ptr<YNetworkCancel> Cancel = std::make_shared<YNetworkCancel>();
    // Posted by the worker; handled by the post while it holds the job.
    YEvent<YOnNotePostParams> Progress;
    std::atomic<YNotePostStage> Reached{YNotePostStage::Connecting};
    std::mutex Lock;
    YString Error; // guarded by Lock

    void Report(YNotePostStage stage)
    {
        Reached.store(stage);
        YOnNotePostParams params;
        params.stage = stage;
        Progress.Post(&YEventProcessor::GetGlobal(), params);
    }

    // The worker's body.
    void Run()
    {
        try
        {
            PostNoteCancellable(Address, Subject, CheckText, Text, Email, Cancel,
                                [this] { Report(YNotePostStage::Waiting); });
            Report(YNotePostStage::Succeeded);
        }
        catch (const YException& error)
        {
            if (Cancel->IsCancelled())
            {
                Report(YNotePostStage::Cancelled);
                return;
            }
            {
                std::lock_guard<std::mutex> hold(Lock);
                Error = error.GetMessage();
            }
            Report(YNotePostStage::Failed);
        }
    }
};

YNotePost::YNotePost() = default;

YNotePost::~YNotePost()
{
    RemoveAllHandlers();
    Release();
}

bool YNotePost::Start(const YString& address, const YString& subject, const YString& checkText, const YString& text,
                      const YString& email)
{
    if (IsRunning())
        return false;
    Release();
    auto job = std::make_shared<Job>();
    job->Address = address;
    job->Subject = subject;
    job->CheckText = checkText;
    job->Text = text;
    job->Email = email;
    job->Progress.AddHandler(this, &YNotePost::OnJobProgress);
    // The thread owns itself and its share of the job: nothing joins it.
    auto* thread = new ClosureThread([job] { job->Run(); });
    thread->SetAutoDelete(true);
    // Library release asks every worker to end: the post's waits end at once.
    thread->SetTerminateAction([cancel = job->Cancel] { cancel->Cancel(); });
    try
    {
        thread->Start();
    }
    catch (...)
    {
        delete thread;
        job->Progress.RemoveHandlersOf(this);
        throw;
    }
    Current = std::move(job);
    Stage = YNotePostStage::Connecting;
    Error = YString();
    return true;
}

void YNotePost::Cancel()
{
    if (!IsRunning())
        return;
    Release();
    Stage = YNotePostStage::Cancelled;
    YOnNotePostParams params;
    params.stage = Stage;
    OnProgress.Execute(params);
}

YNotePostStage YNotePost::GetReachedStage() const
{
    return Current ? Current->Reached.load() : Stage;
}

void YNotePost::Release()
{
    if (!Current)
        return;
    Current->Progress.RemoveHandlersOf(this);
    Current->Cancel->Cancel();
    Current.reset();
}

void YNotePost::OnJobProgress(YOnNotePostParams* params)
{
    // Records of a job let go of are not delivered here: its handler went with it.
    if (!Current || !IsRunning())
        return;
    Stage = params->stage;
    if (Stage == YNotePostStage::Failed)
    {
        std::lock_guard<std::mutex> hold(Current->Lock);
        Error = Current->Error;
    }
    YOnNotePostParams forwarded;
    forwarded.stage = Stage;
    OnProgress.Execute(forwarded);
}

void RunContactNote(YControl* parent, const YString& displayName, const YNoteEndpoint& endpoint,
                    const YContent& information)
{
    auto window = std::make_unique<YNoteWindow>(parent, "note", YString(), information);
    YString subject = (displayName + " (contact form)").ToUpper();
    window->SetDestination(endpoint.Address, subject, endpoint.MakeCheckText(YNoteEndpoint::GetDay()));
    // Shown without a modal loop (a host's loop goes on): "Ok" posts on a worker thread while the
    // window shows, and it closes once the post has ended. The outcome shows over the parent when
    // it closed, while the parent is there; a window that goes ends its post.
    YNoteWindow* shown = window.get();
    YShownDialogs::Show(std::move(window), parent, parent,
                        [shown, parent](int result)
                        {
                            if (result != static_cast<int>(YModalValue::Ok))
                                return;
                            const YNotePost& post = shown->GetPost();
                            if (post.GetStage() == YNotePostStage::Succeeded)
                                ShowInformationDialog(
                                    YMessageContent(YTranslateMessage("Your note has successfully been posted.")),
                                    parent, YString());
                            else if (post.GetStage() == YNotePostStage::Failed)
                                ShowErrorDialog(post.GetError(), parent, YString());
                            else if (!shown->GetRefusal().IsEmpty())
                                ShowErrorDialog(shown->GetRefusal(), parent, YString());
                        });
}
