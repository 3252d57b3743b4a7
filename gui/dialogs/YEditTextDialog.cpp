/*
 * Builds the text-entry window in three layouts: one line, multi-line, and a name line above a
 * multi-line information edit. It also holds the functions that run it. The Enter* functions run a
 * dialog on the stack modally and copy the text back only when the result is Ok. The Ask*
 * functions hand the dialog to YShownDialogs and call their handler on Ok, through a pointer taken
 * before the move. The *Modeless functions call SetTextHandler instead, which makes Ok call the
 * handler and close the window. They return the shown dialog to the caller, who owns it from then
 * on.
 */
#include "gui/dialogs/YEditTextDialog.h"

#include "foundation/core/YException.h"
#include "gui/controls/YCursorOverrideSuspend.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKeyboardControl.h"
#include "gui/standard/YStatic.h"

namespace
{

// The black circle that stands for each character of a password.
constexpr unsigned short EditTextPasswordCharacter = 0x25CF;

// Each editor gets a 5, 5 border; minimal is its smallest client size, {0, 0} for the one-line
// editor.
YEdit* MakeEditTextEditor(YControl* window, const YString& text, bool multiLine, YSize minimal)
{
    auto* editor = new YEdit(window, "Editor", text);
    if (multiLine)
        editor->SetMultiLine(true);
    editor->SetLayoutBorder({5, 5});
    editor->SetMinimalClientSize(minimal);
    return editor;
}

} // namespace

// The window name, and with it the stored window state, is "EditDialog" for OneLine and
// "EditDialogMultiLine" for both other modes.
YEditTextDialog::YEditTextDialog(YControl* parent, const YContent& prompt, const YString& text, bool withCancel,
                                 const YString& title, const YCharFilter::Interface* filter, bool password, int mode)
    : YControl(nullptr, mode == OneLine ? "EditDialog" : "EditDialogMultiLine")
{
    YRect work = GetWorkArea();
    // The starting width is a quarter of the work area: x1 0 and x2 1919 give 1920 / 4 = 480.
    CreateWindow(parent, title, 1, {0, 0}, {(work.x2 - work.x1 + 1) / 4, 1}, false);
    SetFlag(YFlagSaveSubControlState, false);
    // Without a title the window has no caption.
    if (title.IsEmpty())
    {
        SetCaptionType(static_cast<int>(YCaptionType::None));
        SetFlag(YFlagCaptionOnlyMoving, false);
    }
    auto* buttons = new YLayoutBottom(this);

    // Only a non-empty prompt that is not plain text gets the "Info" static. A plain-text prompt
    // is shown instead as the editor's small caption.
    bool plainPrompt = prompt.IsPlainText();
    if (!plainPrompt && !prompt.IsEmpty())
    {
        Prompt = new YStatic(this, "Info", prompt);
        Prompt->SetFlag(YFlagNoUpperCase);
        Prompt->SetLayoutBorder({5, 10});
    }

    Container = new YContainer(this, "Container");
    if (mode == OneLine)
    {
        // In one-line mode a rich prompt fills the client area. The keyboard, the caller's
        // container and the editor each go in their own bottom layout.
        if (Prompt)
            SetClientControl(Prompt);
        Editor = MakeEditTextEditor(this, text, false, {0, 0});
        if (filter)
            Editor->SetFilter(filter);
        (new YLayoutBottom(this))->AddControl(YKeyboardControl::CreateForEdit(Editor, this));
        (new YLayoutBottom(this))->AddControl(Container);
        (new YLayoutBottom(this))->AddControl(Editor);
    }
    else
    {
        auto* column = new YLayoutVertical(this);
        if (Prompt)
        {
            Prompt->SetLayoutRatio({100, 0});
            column->AddControl(Prompt);
        }
        // The name editor is one line and takes no extra height. The information editor starts
        // with the same text, and both callers of this mode replace that text right after
        // construction.
        if (mode == NameWithInformation)
        {
            Editor = MakeEditTextEditor(this, text, false, {20, 20});
            Editor->SetLayoutRatio({100, 0});
            column->AddControl(Editor);
            Information = MakeEditTextEditor(this, text, true, {200, 200});
            // The filter applies to the information editor here, and to the main editor in both
            // multi-line branches.
            if (filter)
                Information->SetFilter(filter);
            column->AddControl(Information);
        }
        else
        {
            Editor = MakeEditTextEditor(this, text, true, {200, 200});
            column->AddControl(Editor);
        }
        if (filter)
            Editor->SetFilter(filter);
        YKeyboardControl* keyboard = YKeyboardControl::CreateForEdit(Editor, this);
        keyboard->SetLayoutRatio({100, 0});
        column->AddControl(keyboard);
        Container->SetLayoutRatio({100, 0});
        column->AddControl(Container);
    }

    // All the text is selected, so typing replaces it.
    Editor->SetSelection(0, Editor->GetText().GetLength());
    if (password)
        Editor->SetShownCharacter(EditTextPasswordCharacter);
    if (plainPrompt)
        Editor->YControl::SetText(prompt.GetText(), static_cast<int>(YCaptionType::Small));

    // Ok is the default button and ends a modal run with YModalValue::Ok. Cancel exists only with
    // withCancel, and it ends the run with Cancel.
    Ok = new YButton(this, "Ok", YMakeButtonContent(YString(), YStdIcon::Ok));
    Ok->SetModalValue(static_cast<int32_t>(YModalValue::Ok));
    Ok->SetMinimalClientSize({0, 24});
    Ok->SetDefault();
    buttons->AddControl(Ok);
    if (withCancel)
    {
        Cancel = new YButton(this, "Cancel", YMakeButtonContent(YString(), YStdIcon::Cancel));
        Cancel->SetModalValue(static_cast<int32_t>(YModalValue::Cancel));
        Cancel->SetMinimalClientSize({0, 24});
        buttons->AddControl(Cancel);
    }
    Editor->SetFocus();
}

bool EnterTextInDialog(const YContent& prompt, YString& text, bool withCancel, YControl* parent, const YString& title,
                       const YCharFilter::Interface* filter, bool password)
{
    YCursorOverrideSuspend suspend;
    YEditTextDialog dialog(parent, prompt, text, withCancel, title, filter, password, YEditTextDialog::OneLine);
    // Any result other than Ok returns false and leaves text unchanged.
    if (dialog.ShowModal(parent) != static_cast<int>(YModalValue::Ok))
        return false;
    text = dialog.GetEditor()->GetText();
    return true;
}

bool EnterMultiLineText(const YContent& prompt, YString& text, bool withCancel, YControl* parent, const YString& title,
                        const YCharFilter::Interface* filter, bool password)
{
    YCursorOverrideSuspend suspend;
    YEditTextDialog dialog(parent, prompt, text, withCancel, title, filter, password, YEditTextDialog::MultiLine);
    // This modal run is shown over YControl::OwnerCurrent, not over parent, though parent was
    // given to the constructor.
    if (dialog.ShowModal(YControl::OwnerCurrent) != static_cast<int>(YModalValue::Ok))
        return false;
    text = dialog.GetEditor()->GetText();
    return true;
}

bool EnterTextWithInformation(const YContent& prompt, YString& name, const YString& informationCaption,
                              YString& information, bool withCancel, YControl* parent, const YString& title,
                              const YCharFilter::Interface* filter, bool password)
{
    YCursorOverrideSuspend suspend;
    YEditTextDialog dialog(parent, prompt, name, withCancel, title, filter, password,
                           YEditTextDialog::NameWithInformation);
    // The constructor filled this editor with the name, so its caption and text are set here
    // before it is shown.
    YEdit* second = dialog.GetInformationEditor();
    second->YControl::SetText(informationCaption, static_cast<int>(YCaptionType::Small));
    second->SetText(information);
    if (dialog.ShowModal(parent) != static_cast<int>(YModalValue::Ok))
        return false;
    // Both strings are copied back only on Ok.
    name = dialog.GetEditor()->GetText();
    information = second->GetText();
    return true;
}

namespace
{

// Shows the dialog kept by the shown dialogs; "Ok" hands it to the handler while it is still there.
void ShowKeptTextDialog(std::unique_ptr<YEditTextDialog> dialog, YControl* parent,
                        std::function<void(YEditTextDialog& dialog)> ok)
{
    // The dialog moves into YShownDialogs on the next line, so the raw pointer is what the Ok
    // handler reads through.
    YEditTextDialog* shown = dialog.get();
    YShownDialogs::Show(std::move(dialog), parent,
                        [shown, ok = std::move(ok)](int result)
                        {
                            if (result == static_cast<int>(YModalValue::Ok) && ok)
                                ok(*shown);
                        });
}

} // namespace

void AskTextInDialog(const YContent& prompt, const YString& text, bool withCancel, YControl* parent,
                     const YString& title, const YCharFilter::Interface* filter, bool password,
                     std::function<void(const YString& text)> entered)
{
    // An empty handler makes Ok simply close the window.
    ShowKeptTextDialog(std::make_unique<YEditTextDialog>(parent, prompt, text, withCancel, title, filter, password,
                                                         YEditTextDialog::OneLine),
                       parent,
                       [entered = std::move(entered)](YEditTextDialog& dialog)
                       {
                           if (entered)
                               entered(dialog.GetEditor()->GetText());
                       });
}

void AskMultiLineText(const YContent& prompt, const YString& text, bool withCancel, YControl* parent,
                      const YString& title, const YCharFilter::Interface* filter, bool password,
                      std::function<void(const YString& text)> entered)
{
    ShowKeptTextDialog(std::make_unique<YEditTextDialog>(parent, prompt, text, withCancel, title, filter, password,
                                                         YEditTextDialog::MultiLine),
                       parent,
                       [entered = std::move(entered)](YEditTextDialog& dialog)
                       {
                           if (entered)
                               entered(dialog.GetEditor()->GetText());
                       });
}

void AskTextWithInformation(const YContent& prompt, const YString& name, const YString& informationCaption,
                            const YString& information, bool withCancel, YControl* parent, const YString& title,
                            const YCharFilter::Interface* filter, bool password,
                            std::function<void(const YString& name, const YString& information)> entered)
{
    auto dialog = std::make_unique<YEditTextDialog>(parent, prompt, name, withCancel, title, filter, password,
                                                    YEditTextDialog::NameWithInformation);
    // The information editor's caption and text replace what the constructor gave it before the
    // dialog is handed on.
    YEdit* second = dialog->GetInformationEditor();
    second->YControl::SetText(informationCaption, static_cast<int>(YCaptionType::Small));
    second->SetText(information);
    ShowKeptTextDialog(std::move(dialog), parent,
                       [entered = std::move(entered)](YEditTextDialog& dialog)
                       {
                           if (entered)
                               entered(dialog.GetEditor()->GetText(), dialog.GetInformationEditor()->GetText());
                       });
}

void YEditTextDialog::SetTextHandler(std::function<void(const YString&)> handler)
{
    TextHandler = std::move(handler);
    // The run has no modal loop: "Ok" hands the text over itself and closes the window.
    Ok->SetModalValue(0);
    // After this call a click on Ok runs OnModelessOk instead of ending a modal run with Ok.
    Ok->ClickEvent.AddHandler(this, &YEditTextDialog::OnModelessOk);
}

void YEditTextDialog::OnModelessOk(YOnClickParams*)
{
    // Only the main editor's text is handed over, also in NameWithInformation mode; the window
    // closes even without a handler.
    if (TextHandler)
        TextHandler(Editor->GetText());
    CloseWindow();
}

namespace
{

// The dialog is shown before it is returned, and the caller keeps it alive from then on.
std::unique_ptr<YEditTextDialog> ShowModelessTextDialog(const YContent& prompt, const YString& text, bool withCancel,
                                                        YControl* parent, const YString& title,
                                                        const YCharFilter::Interface* filter,
                                                        std::function<void(const YString&)> handler, bool password,
                                                        int mode)
{
    YCursorOverrideSuspend suspend;
    auto dialog = std::make_unique<YEditTextDialog>(parent, prompt, text, withCancel, title, filter, password, mode);
    dialog->SetTextHandler(std::move(handler));
    dialog->Show(parent);
    return dialog;
}

} // namespace

std::unique_ptr<YEditTextDialog> EnterTextModeless(const YContent& prompt, const YString& text, bool withCancel,
                                                   YControl* parent, const YString& title,
                                                   const YCharFilter::Interface* filter,
                                                   std::function<void(const YString&)> handler, bool password)
{
    // The one-line layout is used, with the handler installed before the window shows.
    return ShowModelessTextDialog(prompt, text, withCancel, parent, title, filter, std::move(handler), password,
                                  YEditTextDialog::OneLine);
}

std::unique_ptr<YEditTextDialog> EnterMultiLineTextModeless(const YContent& prompt, const YString& text,
                                                            bool withCancel, YControl* parent, const YString& title,
                                                            const YCharFilter::Interface* filter,
                                                            std::function<void(const YString&)> handler, bool password)
{
    // The multi-line layout is used; apart from that it works the same as the one-line form.
    return ShowModelessTextDialog(prompt, text, withCancel, parent, title, filter, std::move(handler), password,
                                  YEditTextDialog::MultiLine);
}
