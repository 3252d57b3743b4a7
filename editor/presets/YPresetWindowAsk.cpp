/*
 * Builds the presets window's default answers from the framework's dialogs and keeps one installed
 * set of answers, which callers read, swap or replace. Both the installed answers and the
 * installed file and folder openers are function-local statics, made on first use. File and folder
 * choices go first to an installed opener and, when none is set, to the framework's file or
 * directory dialog. A file choice that asks for information opens a second, multi-line text dialog
 * once the file dialog has answered, and hands on the choice only after that.
 */
#include "editor/presets/YPresetWindowAsk.h"

#include "foundation/core/YException.h"
#include "foundation/files/YPath.h"
#include "gui/controls/YControl.h"
#include "gui/dialogs/YDirectoryDialog.h"
#include "gui/dialogs/YEditTextDialog.h"
#include "gui/dialogs/YFileDialog.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/lists/YPlainText.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YEnterText.h"

#include <memory>
#include <utility>

namespace
{

// Either opener may be empty; ChooseFile and ChooseFolder then fall back to the framework's
// dialogs.
struct PresetFileOpeners
{
    YPresetFileOpener File;
    YPresetFolderOpener Folder;
};

// GUI thread only.
PresetFileOpeners& InstalledPresetFileOpeners()
{
    // Starts with both openers empty until YSetPresetFileOpeners replaces them.
    static PresetFileOpeners openers;
    return openers;
}

// The information text of a chosen file: Ok hands the text with the choice on, Cancel or closing
// an empty text; nothing after the parent went.
void AskFileInformation(YControl* parent, const YPresetFileChoice& choice,
                        const std::function<void(const YPresetFileChoice&)>& chosen)
{
    auto dialog =
        std::make_unique<YEditTextDialog>(parent, YPlainText(YTranslateMessage("Information"), 24), choice.Information,
                                          true, YString(), nullptr, false, YEditTextDialog::MultiLine);
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards; the
    // handler reads the typed text through it.
    YEditTextDialog* shown = dialog.get();
    YShownDialogs::Show(std::move(dialog), parent,
                        [shown, choice, chosen](int result)
                        {
                            // The captured choice is const inside the lambda, so a copy carries
                            // the text; on any result but Ok it keeps the Information it came
                            // with, which is empty on the ChooseFile path.
                            YPresetFileChoice withText = choice;
                            if (result == static_cast<int>(YModalValue::Ok))
                                withText.Information = shown->GetEditor()->GetText();
                            // An empty handler is allowed: the dialog still closes, and nothing is
                            // called.
                            if (chosen)
                                chosen(withText);
                        });
}

YPresetWindowAsk& InstalledPresetWindowAsk()
{
    // Made from the defaults on the first call; YSetPresetWindowAsk replaces it in place, so
    // references from YGetPresetWindowAsk see the new answers.
    static YPresetWindowAsk ask = YMakeDefaultPresetWindowAsk();
    return ask;
}

} // namespace

YPresetWindowAsk YMakeDefaultPresetWindowAsk()
{
    YPresetWindowAsk ask;
    ask.EnterText =
        [](const YString& prompt, const YString& text, YControl* parent, std::function<void(const YString&)> entered)
    { AskTextInDialog(YPlainText(prompt, 24), text, true, parent, YString(), nullptr, false, std::move(entered)); };
    ask.EnterNameAndInformation = [](const YString& prompt, const YString& name, const YString& information,
                                     YControl* parent, std::function<void(const YString&, const YString&)> entered)
    {
        AskTextWithInformation(YPlainText(prompt, 24), name, "Information", information, true, parent, YString(),
                               nullptr, false, std::move(entered));
    };
    ask.EnterMultiLineText =
        [](const YString& prompt, const YString& text, YControl* parent, std::function<void(const YString&)> entered)
    { AskMultiLineText(YPlainText(prompt, 24), text, true, parent, YString(), nullptr, false, std::move(entered)); };
    // The dialog's bool answer is narrowed to one call: only true with a non-empty handler runs
    // it, so No and closing do nothing.
    ask.AskYesNo = [](const YString& question, YControl* parent, std::function<void()> yes)
    {
        AskYesNoDialog(question, parent, true, YString(),
                       [yes = std::move(yes)](bool answer)
                       {
                           if (answer && yes)
                               yes();
                       });
    };
    ask.AskYesNoCancel = [](const YString& question, YControl* parent, std::function<void(unsigned)> answer)
    { AskQuestionDialog(YPlainText(question, 0), parent, 1, YString(), std::move(answer)); };
    ask.ShowInformation = [](const YString& message, YControl* parent)
    { ShowInformationDialog(YPlainText(message, 0), parent, YString()); };
    ask.ShowError = [](const YString& message, YControl* parent) { ShowErrorDialog(message, parent, YString()); };
    ask.ChooseFile =
        [](const YPresetFileRequest& request, YControl* parent, std::function<void(const YPresetFileChoice&)> chosen)
    {
        // Read at each call rather than when the defaults were built, so openers installed after
        // YMakeDefaultPresetWindowAsk still take over.
        const YPresetFileOpener& opener = InstalledPresetFileOpeners().File;
        if (opener)
            return opener(request, parent, std::move(chosen));
        YAskFile(parent, request.Name, request.Save, request.Title, request.Filters, "/",
                 [withInformation = request.WithInformation, parent, chosen = std::move(chosen)](const YString& path)
                 {
                     YPresetFileChoice choice;
                     // The full path is split so that the choice has the same shape as one from an
                     // installed opener.
                     choice.Folder = GetFilePath(path);
                     choice.FileName = GetFileName(path);
                     choice.FinalName = true;
                     if (!withInformation)
                     {
                         if (chosen)
                             chosen(choice);
                         return;
                     }
                     // The information comes next, over the same parent (still there: this
                     // answer came).
                     AskFileInformation(parent, choice, chosen);
                 });
    };
    ask.ChooseFolder =
        [](const YString& name, const YString& title, YControl* parent, std::function<void(const YString&)> chosen)
    {
        // The same lookup as for files: an installed folder opener replaces the directory dialog
        // entirely.
        const YPresetFolderOpener& opener = InstalledPresetFileOpeners().Folder;
        if (opener)
            return opener(name, title, parent, std::move(chosen));
        YAskDirectory(parent, name, title, "/", YString(), std::move(chosen));
    };
    return ask;
}

YPresetWindowAsk& YGetPresetWindowAsk()
{
    return InstalledPresetWindowAsk();
}

YPresetWindowAsk YSetPresetWindowAsk(YPresetWindowAsk ask)
{
    // Moving leaves the installed set empty only for the next line, which refills it; the caller
    // gets the old set back and can restore it by passing it to this function again.
    YPresetWindowAsk previous = std::move(InstalledPresetWindowAsk());
    InstalledPresetWindowAsk() = std::move(ask);
    return previous;
}

void YSetPresetFileOpeners(YPresetFileOpener file, YPresetFolderOpener folder)
{
    // Both openers are replaced together; passing two empty functions brings back the framework's
    // dialogs for both.
    InstalledPresetFileOpeners() = {std::move(file), std::move(folder)};
}
