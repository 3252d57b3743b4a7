/*
 * Builds the short message windows: a fixed-width window with an image on the left, a centred
 * message and a bottom row of buttons whose contents and results the caller sets through
 * SetButton. The information, question, error and yes/no helpers each build one such window. The
 * blocking forms run ShowModal and own the box on the stack. The information, error and Ask forms
 * hand the box to YShownDialogs and return at once. Question results pass through QuestionAnswer,
 * which folds every result other than Yes and No into Cancel.
 */
#include "gui/dialogs/YMessageDialogWindow.h"

#include "foundation/core/YException.h"
#include "gui/controls/YCursorOverrideSuspend.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YStatic.h"

#include <algorithm>
#include <memory>
#include <utility>

YMessageDialogWindow::YMessageDialogWindow(YControl* parent, const YString& title, const YContent& message,
                                           const YContent& image, int count, int defaultIndex)
    : YControl(nullptr, YString())
{
    YRect work = GetWorkArea();
    // The width is a quarter of the work area: for example, x1 0 and x2 1919 give 480 pixels. The
    // height starts at 1, and the window is resizable in neither direction.
    int width = (work.x2 - work.x1 + 1) / 4;
    CreateWindow(parent, title, 1, {0, 0}, {width, 1}, false);
    SetFlag(YFlagResizableX, false);
    SetFlag(YFlagResizableY, false);
    SetFlag(YFlagKeepMinimalWindowSize);
    SetFlag(YFlagAutoSaveState, false);
    SetFlag(YFlagSaveWindowPosition, false);
    SetFlag(YFlagSaveWindowSize, false);
    SetFlag(YFlagPopup, false);

    Image = new YStatic(this, "Image", image);

    // The message is the window's own copy; single-line text wraps here.
    YContent shown = message;
    YContentData& data = shown.Edit();
    data.Alignment = YAlignment::CenterCenter;
    // Only the exact flag pair that YMessageContent sets is turned into wrapping text; any other
    // flags are kept as given.
    if (data.TextFlags == (YTextSingleLine | YTextVCenter))
        data.TextFlags = YTextVCenter;
    Message = new YStatic(this, "Info", shown);
    Message->SetFlag(YFlagNoUpperCase);
    Message->SetFlag(YFlagPlasticAdaptSize);
    Message->SetLayoutRatio({100, 100});
    Message->SetLayoutBorder({10, 10});
    SetClientControl(Message);

    // Clamped to 0..8, so a count of 10 makes eight buttons and a negative count makes none.
    Count = std::clamp(count, 0, MaximalButtonCount);
    auto* row = new YLayoutBottom(this);
    for (int i = 0; i < Count; i++)
    {
        auto* button = new YButton(this, "Button" + YString::FromInteger(i));
        // Every button starts with the result Ok until SetButton gives it another.
        button->SetModalValue(static_cast<int32_t>(YModalValue::Ok));
        button->SetMinimalClientSize({0, 24});
        Buttons[i] = button;
        row->AddControl(button);
    }
    // An index outside the buttons made, -1 included, leaves no default button and sets no focus
    // here.
    if (defaultIndex >= 0 && defaultIndex < Count)
    {
        Buttons[defaultIndex]->SetDefault();
        Buttons[defaultIndex]->SetFocus();
    }
    ExtraBottom = new YLayoutBottom(this);
    auto* left = new YLayoutLeft(this);
    left->AddControl(Image);
    SetCaptionFlags(0);
}

YButton* YMessageDialogWindow::GetButton(int index) const
{
    // Slots beyond Count stay null in Buttons, and this check also keeps SetButton from touching
    // them.
    return index >= 0 && index < Count ? Buttons[index] : nullptr;
}

void YMessageDialogWindow::SetButton(int index, const YContent& content, YModalValue result)
{
    if (YButton* button = GetButton(index))
    {
        button->SetContent(content);
        button->SetModalValue(static_cast<int32_t>(result));
    }
}

YContent YMakeButtonContent(const YString& text, YStdIcon icon)
{
    YContent content("", 25);
    YContentData& data = content.Edit();
    // The text is translated here, so callers pass untranslated text; an empty text gives an
    // icon-only button.
    if (!text.IsEmpty())
        data.SetText(YTranslateMessage(text));
    data.SetStdIcon(icon);
    return content;
}

YContent YMessageContent(const YString& text)
{
    // Unlike YMakeButtonContent, this does not translate, so callers pass text that is already
    // translated.
    YContent content("", YTextSingleLine | YTextVCenter);
    content.Edit().SetText(text);
    return content;
}

namespace
{

YContent MessageBoxImage(YStdBitmap bitmap)
{
    YContent image;
    image.Edit().SetStdBitmap(bitmap);
    return image;
}

YString MessageBoxTitle(const YString& title, const char* fallback)
{
    // Only the fallback is translated; a given title is used as it is.
    return title.IsEmpty() ? YTranslateMessage(fallback) : title;
}

} // namespace

void ShowInformationDialog(const YContent& message, YControl* parent, const YString& title)
{
    auto box = std::make_unique<YMessageDialogWindow>(parent, MessageBoxTitle(title, "Information"), message,
                                                      MessageBoxImage(YStdBitmap::Notice), 1, 0);
    // The single button shows only the ok icon; no handler is passed to YShownDialogs::Show, so
    // nothing follows the close.
    box->SetButton(0, YMakeButtonContent(YString(), YStdIcon::Ok), YModalValue::Ok);
    YShownDialogs::Show(std::move(box), parent);
}

namespace
{

std::unique_ptr<YMessageDialogWindow> MakeQuestionBox(const YContent& message, YControl* parent, unsigned defaultAnswer,
                                                      const YString& title)
{
    // The answers name Yes, No and Cancel; the buttons stand as Yes, No, Cancel.
    unsigned index = defaultAnswer == 0 ? 1 : defaultAnswer == 1 ? 0 : defaultAnswer;
    // index maps defaultAnswer to a button: 0 gives 1 (No), 1 gives 0 (Yes) and 2 stays Cancel.
    // Values 3..7 pass through but exceed the three buttons, and anything above 7 becomes -1, so
    // in both cases no button is the default.
    auto box = std::make_unique<YMessageDialogWindow>(parent, MessageBoxTitle(title, "Question"), message,
                                                      MessageBoxImage(YStdBitmap::Question), 3,
                                                      index > 7 ? -1 : static_cast<int>(index));
    box->SetButton(0, YMakeButtonContent("Yes", YStdIcon::Ok), YModalValue::Yes);
    box->SetButton(1, YMakeButtonContent("No", YStdIcon::Cancel), YModalValue::No);
    box->SetButton(2, YMakeButtonContent("Cancel", YStdIcon::Cancel), YModalValue::Cancel);
    return box;
}

unsigned QuestionAnswer(int result)
{
    // Yes and No come back as their own values; any other result, such as closing the window
    // without a button, becomes Cancel.
    if (result == static_cast<int>(YModalValue::Yes) || result == static_cast<int>(YModalValue::No))
        return static_cast<unsigned>(result);
    return static_cast<unsigned>(YModalValue::Cancel);
}

std::unique_ptr<YMessageDialogWindow> MakeYesNoBox(const YContent& message, YControl* parent, bool yesIsDefault,
                                                   const YString& title)
{
    auto box = std::make_unique<YMessageDialogWindow>(parent, MessageBoxTitle(title, "Question"), message,
                                                      MessageBoxImage(YStdBitmap::Question), 2, yesIsDefault ? 0 : 1);
    // Escape does not close this box; any result other than Yes still reads as no, in both the
    // blocking and the Ask form.
    box->SetFlag(YFlagCloseOnEscape, false);
    box->SetButton(0, YMakeButtonContent("Yes", YStdIcon::Ok), YModalValue::Yes);
    box->SetButton(1, YMakeButtonContent("No", YStdIcon::Cancel), YModalValue::No);
    return box;
}

} // namespace

unsigned ShowQuestionDialog(const YContent& message, YControl* parent, unsigned defaultAnswer, const YString& title)
{
    // Held for the whole modal loop and released when the function returns.
    YCursorOverrideSuspend suspend;
    std::unique_ptr<YMessageDialogWindow> box = MakeQuestionBox(message, parent, defaultAnswer, title);
    // ShowModal blocks until the box closes; the box is then deleted as the function returns.
    return QuestionAnswer(box->ShowModal(YControl::OwnerCurrent));
}

void AskQuestionDialog(const YContent& message, YControl* parent, unsigned defaultAnswer, const YString& title,
                       std::function<void(unsigned answer)> answer)
{
    YShownDialogs::Show(MakeQuestionBox(message, parent, defaultAnswer, title), parent,
                        [answer = std::move(answer)](int result)
                        {
                            // An empty handler is allowed; the result is then dropped.
                            if (answer)
                                answer(QuestionAnswer(result));
                        });
}

void ShowMessageBoxError(const YContent& message, YControl* parent, const YString& title)
{
    auto box = std::make_unique<YMessageDialogWindow>(parent, MessageBoxTitle(title, "Error"), message,
                                                      MessageBoxImage(YStdBitmap::Exclamation), 1, 0);
    box->SetButton(0, YMakeButtonContent("Close", YStdIcon::Close), YModalValue::Ok);
    YShownDialogs::Show(std::move(box), parent);
}

bool ShowMessageBoxYesNo(const YContent& message, YControl* parent, bool yesIsDefault, const YString& title)
{
    YCursorOverrideSuspend suspend;
    std::unique_ptr<YMessageDialogWindow> box = MakeYesNoBox(message, parent, yesIsDefault, title);
    return box->ShowModal(YControl::OwnerCurrent) == static_cast<int>(YModalValue::Yes);
}

void AskMessageBoxYesNo(const YContent& message, YControl* parent, bool yesIsDefault, const YString& title,
                        std::function<void(bool yes)> answer)
{
    YShownDialogs::Show(MakeYesNoBox(message, parent, yesIsDefault, title), parent,
                        [answer = std::move(answer)](int result)
                        {
                            if (answer)
                                answer(result == static_cast<int>(YModalValue::Yes));
                        });
}
