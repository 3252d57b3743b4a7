// YNoteWindow: lets the user write a note to the maker, with an optional e-mail address for a
// reply, and sends it as an HTTP form post. PostNote is the posting itself, which can also carry an
// attachment. The endpoint and the number its check text is derived from are settings of the
// caller (YNoteEndpoint), never part of the program, and no message carries them. YNotePost runs
// the post on a worker thread, so that the window's thread goes on while a server is slow.
#pragma once

#include "foundation/events/YEvent.h"
#include "graphics/content/YContent.h"
#include "gui/controls/YControl.h"

#include <cstdint>
#include <functional>
#include <memory>

class YButton;
class YEdit;
class YNetworkCancel;
class YStatic;
class YXmlItem;

// Where notes go and how their check text is made: the address (host and path, no scheme) and the
// multiplier of the day number, read from the "NoteAddress" and "NoteCheckMultiplier" attributes
// of a configuration element.
struct YNoteEndpoint
{
    YString Address;
    int64_t CheckMultiplier = 0;

    // Throws "The contact form is not configured." when either attribute is missing or empty.
    static YNoteEndpoint FromConfiguration(const YXmlItem& configuration);
    // The check text of a day: the days since 1970-01-01 times the multiplier, in decimal.
    YString MakeCheckText(int64_t daysSinceEpoch) const;

    // The day a note is sent on: the days since 1970-01-01 (UTC), read once per note, or the day
    // a FixedDay holds.
    static int64_t GetDay();
    // Holds the day GetDay answers while it lives, so that a test and the window it drives make
    // their check texts for one day, also across midnight. Main thread only.
    class FixedDay
    {
    public:
        explicit FixedDay(int64_t day);
        ~FixedDay();
        FixedDay(const FixedDay&) = delete;
        FixedDay& operator=(const FixedDay&) = delete;

    private:
        int64_t Previous;
    };
};

// What a note post has reached: it connects, waits for the server's answer, then ends in one of
// the last three.
enum class YNotePostStage : int32_t
{
    Idle,
    Connecting,
    Waiting,
    Succeeded,
    Failed,
    Cancelled,
};

struct YOnNotePostParams : YEventParams
{
    YNotePostStage stage = YNotePostStage::Idle;
};

// A note post (PostNote) on a worker thread of the library. Start returns at once; every stage the
// post reaches comes to OnProgress on the main thread through the global event processor, in
// order. Cancel ends the post's network waits at once and the post with "Cancelled"; destroying
// the object cancels as well. Either way the object lets go of the worker, which ends by itself
// and never reaches the object again: nothing waits for it. Main thread.
class YNotePost : public YEventTarget
{
public:
    YNotePost();
    ~YNotePost() override;
    YNotePost(const YNotePost&) = delete;
    YNotePost& operator=(const YNotePost&) = delete;

    // Starts a post with PostNote's arguments; false, and nothing started, while one runs.
    // Throws when no thread can be made.
    bool Start(const YString& address, const YString& subject, const YString& checkText, const YString& text,
               const YString& email);
    // Ends a running post: its stage becomes Cancelled, which OnProgress reports too.
    void Cancel();

    // The last stage delivered on the main thread.
    YNotePostStage GetStage() const { return Stage; }
    bool IsRunning() const { return Stage == YNotePostStage::Connecting || Stage == YNotePostStage::Waiting; }
    // The message of a failed post.
    const YString& GetError() const { return Error; }
    // The stage the worker has reached, which the main thread learns at the next delivery. Any
    // thread.
    YNotePostStage GetReachedStage() const;

    YEvent<YOnNotePostParams> OnProgress;

private:
    struct Job;
    void OnJobProgress(YOnNotePostParams* params);
    // Lets go of the running job, which is cancelled.
    void Release();

    std::shared_ptr<Job> Current;
    YNotePostStage Stage = YNotePostStage::Idle;
    YString Error;
};

class YNoteWindow : public YControl
{
public:
    // An empty title is "Enter your note"; information (may be empty) stands above the fields.
    YNoteWindow(YControl* parent, const YString& name, const YString& title, const YContent& information);
    ~YNoteWindow() override;

    // Posts the note and waits for the answer; throws "You did not specify any note." when it is
    // empty, and what PostNote throws.
    void Send(const YString& address, const YString& subject, const YString& checkText);

    // From now on "Ok" posts the note there on a worker thread instead of ending the modal run:
    // the fields are locked and a status line tells how far the post is; "Cancel" then ends the
    // post and unlocks the fields. The run ends with ok once the post ended with success or a
    // failure (GetPost tells which), or at once after "Ok" on an empty note, whose failure is
    // "You did not specify any note.". Closing the window ends a post with it.
    void SetDestination(const YString& address, const YString& subject, const YString& checkText);
    // Starts the post to the destination; throws "You did not specify any note." when the note is
    // empty. Nothing happens while a post runs.
    void StartSending();

    YEdit* GetEmailEdit() const { return Email; }
    YEdit* GetNoteEdit() const { return Note; }
    YStatic* GetStatus() const { return Status; }
    const YNotePost& GetPost() const { return *Post; }
    // The failure of the last "Ok" that did not post (an empty note); empty after a post.
    const YString& GetRefusal() const { return Refusal; }

    void OnHidden() override;

private:
    void OnOkClick(YOnClickParams* params);
    void OnCancelClick(YOnClickParams* params);
    void OnPostProgress(YOnNotePostParams* params);
    void ShowPosting(bool posting, const YString& status);

    YEdit* Email = nullptr;
    YEdit* Note = nullptr;
    YStatic* Status = nullptr;
    YButton* OkButton = nullptr;
    YButton* CancelButton = nullptr;
    std::unique_ptr<YNotePost> Post;
    YString Address, Subject, CheckText;
    bool HasDestination = false;
    YString Refusal;
};

// Posts the form fields "email", "text", "subject", "hash" (MD5 of check text + subject + e-mail as
// upper-case hexadecimal) and, with an attachment name, "attachementname" and "attachementhex" (or
// "attachement" when the data is not hexadecimal text) to the address (host, then the path).
// Success is a 2xx reply whose body, without control characters, is empty; a body is thrown as
// the message, another status as "The server answered with the status {0}.". Network errors
// propagate.
void PostNote(const YString& address, const YString& subject, const YString& checkText, const YString& text,
              const YString& email, const YString& attachmentName = YString(), const YString& attachment = YString(),
              bool attachmentIsHex = false);
// As PostNote without attachment, for a worker: the cancel signal (may be null) ends its network
// waits, and connected (may be empty) is called once the connection stands, before the request.
void PostNoteCancellable(const YString& address, const YString& subject, const YString& checkText, const YString& text,
                         const YString& email, const std::shared_ptr<YNetworkCancel>& cancel,
                         const std::function<void()>& connected);

// The whole contact command: shows the note window over the parent without a modal loop (the
// call returns at once) and on "Ok" sends it with the subject "<DISPLAY NAME> (CONTACT FORM)" and
// today's check text on a worker thread, the window showing the progress with "Cancel"; once it
// closed, tells the outcome in the information or the error box (nothing once the parent went).
void RunContactNote(YControl* parent, const YString& displayName, const YNoteEndpoint& endpoint,
                    const YContent& information);
