// The question whether the platform report may be sent, asked when an editor shows and no answer
// is kept: a window of the editor, transient for the host's window, that the loop running the
// editor serves, so that nothing waits for the user. Yes or No is kept in the settings and
// passed to the owner; a question closed without an answer (Escape, the window manager, the
// editor closing) keeps nothing and is not asked again in this process. Main thread.
#pragma once

#include "foundation/events/YEventTarget.h"
#include "foundation/text/YString.h"

#include <functional>
#include <memory>

class YControl;
class YMessageDialogWindow;
struct YOnClickParams;
struct YOnNotifyParams;

class YPlatformReportQuestion : public YEventTarget
{
public:
    using AnswerHandler = std::function<void(bool allowed)>;

    // Shows the question over the editor's window; answered is called once with the answer.
    YPlatformReportQuestion(YControl* editor, AnswerHandler answered);
    // Closes the question if it still shows; nothing is kept then.
    ~YPlatformReportQuestion() override;
    YPlatformReportQuestion(const YPlatformReportQuestion&) = delete;
    YPlatformReportQuestion& operator=(const YPlatformReportQuestion&) = delete;

    // Whether a question shows in this process.
    static bool IsOpen();
    // The question's text (markup).
    static YString GetText();

    // Whether this question still waits for its answer.
    bool IsShowing() const { return Showing; }
    YMessageDialogWindow* GetWindow() const { return Box.get(); }
    // What the buttons do: keep the answer, close and tell the owner.
    void Answer(bool allowed);

private:
    void OnYes(YOnClickParams* params);
    void OnNo(YOnClickParams* params);
    void OnBoxClosed(YOnNotifyParams* params);
    // The question no longer shows: another may be asked.
    void Finish();

    std::unique_ptr<YMessageDialogWindow> Box;
    AnswerHandler Answered;
    bool Showing = false;
};
