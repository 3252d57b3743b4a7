/*
 * Shows the consent question as a window that nothing waits on, and tracks it through
 * ShownQuestion and Showing. The constructor marks the question as asked, then shows the box and
 * fits it to its text. Yes and No go through Answer, which stores the consent, closes the box and
 * calls the handler. A close without an answer only runs Finish, whose work is guarded by Showing
 * so that repeated calls do nothing more.
 */
#include "editor/report/YPlatformReportQuestion.h"

#include "editor/report/YPlatformReport.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YRenderer.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YStatic.h"
#include "module/YLibrary.h"

namespace
{
// The question that shows now, null while none does; main thread.
YPlatformReportQuestion* ShownQuestion = nullptr;

// Grows the box until its whole text fits the width the text has in it.
void FitText(YMessageDialogWindow& box)
{
    YStatic* message = box.GetMessageControl();
    const YRect client = message->GetClientRect();
    int needed = 0;
    YRenderer::Measure(message, [&](YDrawer& drawer)
                       { needed = message->GetContent().GetHeightForWidth(drawer, client.GetWidth(), nullptr); });
    // The box only grows: for example, a client 100 high whose text needs 140 makes the box 40
    // taller, and a text that fits leaves the size as it is.
    if (needed > client.GetHeight())
    {
        const YSize size = box.GetSize();
        box.SetSize({size.x, size.y + needed - client.GetHeight()});
    }
}
} // namespace

YPlatformReportQuestion::YPlatformReportQuestion(YControl* editor, AnswerHandler answered)
    : Answered(std::move(answered))
{
    YContent message;
    message.Edit().SetSTMLText(GetText());
    YContent image;
    image.Edit().SetStdBitmap(YStdBitmap::Question);
    YControl* owner = editor != nullptr ? editor->GetWindow() : nullptr;
    // No is the default, as the user has not allowed anything yet.
    Box = std::make_unique<YMessageDialogWindow>(owner, YTranslateMessage("Platform report"), message, image, 2, 1);
    // The buttons carry YModalValue::None; their clicks reach OnYes and OnNo through the handlers
    // added below.
    Box->SetButton(0, YMakeButtonContent("Yes", YStdIcon::Ok), YModalValue::None);
    Box->SetButton(1, YMakeButtonContent("No", YStdIcon::Cancel), YModalValue::None);
    Box->GetButton(0)->ClickEvent.AddHandler(this, &YPlatformReportQuestion::OnYes);
    Box->GetButton(1)->ClickEvent.AddHandler(this, &YPlatformReportQuestion::OnNo);
    Box->OnClose.AddHandler(this, &YPlatformReportQuestion::OnBoxClosed);
    Box->SetFlag(YFlagMoveToScreenCenter);
    Box->SetOwner(owner);
    Showing = true;
    ShownQuestion = this;
    // Marked as asked before the box shows, so NeedsConsent stays false even if the box is closed
    // without an answer.
    YPlatformReport::MarkAsked();
    Box->ShowWindow();
    FitText(*Box);
    Box->BringToFront();
}

YPlatformReportQuestion::~YPlatformReportQuestion()
{
    // The handlers are removed first; then a box that still shows is closed without any consent
    // being stored.
    RemoveAllHandlers();
    Finish();
    Box.reset();
}

bool YPlatformReportQuestion::IsOpen()
{
    return ShownQuestion != nullptr;
}

YString YPlatformReportQuestion::GetText()
{
    return YTranslateMessage(
        "<b>Are you willing to allow anonymous platform reporting? It will help us maximize compatibility with your "
        "operating system and host.</b><p><p>If you click yes, our plugins will send information about which system "
        "and host you are using. We can use these information to find out, which platforms are used the most and "
        "maximize testing and support there. It is completely anonymous and requires only minimal internet "
        "connection.");
}

void YPlatformReportQuestion::Answer(bool allowed)
{
    // A second answer, or one after a close, is ignored.
    if (!Showing)
        return;
    YPlatformReport::StoreConsent(allowed);
    Finish();
    // The handler runs after Finish, so it sees both IsShowing and IsOpen as false.
    if (Answered)
        Answered(allowed);
}

void YPlatformReportQuestion::OnYes(YOnClickParams*)
{
    Answer(true);
}

void YPlatformReportQuestion::OnNo(YOnClickParams*)
{
    Answer(false);
}

void YPlatformReportQuestion::OnBoxClosed(YOnNotifyParams*)
{
    // Closed without an answer: nothing is kept.
    Finish();
}

void YPlatformReportQuestion::Finish()
{
    // Cleared only when this is the question being shown, so the entry of another question stays.
    if (ShownQuestion == this)
        ShownQuestion = nullptr;
    if (!Showing)
        return;
    Showing = false;
    if (Box)
        Box->CloseWindow();
}
