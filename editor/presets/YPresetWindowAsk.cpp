#include "editor/presets/YPresetWindowAsk.h"

#include "foundation/core/YException.h"
#include "foundation/files/YPath.h"
#include "gui/controls/YControl.h"
#include "gui/dialogs/YDirectoryDialog.h"
#include "gui/dialogs/YEditTextDialog.h"
#include "gui/dialogs/YFileDialog.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/lists/YPlainText.h"
#include "gui/standard/YEnterText.h"

#include <utility>

namespace
{

struct PresetFileOpeners
{
    YPresetFileOpener File;
    YPresetFolderOpener Folder;
};

// GUI thread only.
PresetFileOpeners& InstalledPresetFileOpeners()
{
    static PresetFileOpeners openers;
    return openers;
}

YPresetWindowAsk& InstalledPresetWindowAsk()
{
    static YPresetWindowAsk ask = YMakeDefaultPresetWindowAsk();
    return ask;
}

} // namespace

YPresetWindowAsk YMakeDefaultPresetWindowAsk()
{
    YPresetWindowAsk ask;
    ask.EnterText = [](const YString& prompt, YString& text, YControl* parent)
    { return ::EnterText(YPlainText(prompt, 24), text, true, parent, YString()); };
    ask.EnterNameAndInformation = [](const YString& prompt, YString& name, YString& information, YControl* parent) {
        return EnterTextWithInformation(YPlainText(prompt, 24), name, "Information", information, true, parent,
                                        YString());
    };
    ask.EnterMultiLineText = [](const YString& prompt, YString& text, YControl* parent)
    { return ::EnterMultiLineText(YPlainText(prompt, 24), text, true, parent, YString()); };
    ask.AskYesNo = [](const YString& question, YControl* parent, std::function<void()> yes)
    {
        AskYesNoDialog(question, parent, true, YString(),
                       [yes = std::move(yes)](bool answer)
                       {
                           if (answer && yes)
                               yes();
                       });
    };
    ask.AskYesNoCancel = [](const YString& question, YControl* parent)
    { return ShowQuestionDialog(YPlainText(question, 0), parent, 1, YString()); };
    ask.ShowInformation = [](const YString& message, YControl* parent)
    { ShowInformationDialog(YPlainText(message, 0), parent, YString()); };
    ask.ShowError = [](const YString& message, YControl* parent) { ShowErrorDialog(message, parent, YString()); };
    ask.ChooseFile = [](const YPresetFileRequest& request, YPresetFileChoice& choice, YControl* parent)
    {
        const YPresetFileOpener& opener = InstalledPresetFileOpeners().File;
        if (opener)
            return opener(request, choice, parent);
        YString path = choice.Folder;
        if (!YChooseFile(parent, request.Name, request.Save, request.Title, request.Filters, "/", path))
            return false;
        choice.Folder = GetFilePath(path);
        choice.FileName = GetFileName(path);
        choice.FinalName = true;
        if (request.WithInformation)
            YGetPresetWindowAsk().EnterMultiLineText(YTranslateMessage("Information"), choice.Information, parent);
        return true;
    };
    ask.ChooseFolder = [](const YString& name, const YString& title, YString& folder, YControl* parent)
    {
        const YPresetFolderOpener& opener = InstalledPresetFileOpeners().Folder;
        if (opener)
            return opener(name, title, folder, parent);
        return YChooseDirectory(parent, name, title, "/", folder);
    };
    return ask;
}

YPresetWindowAsk& YGetPresetWindowAsk()
{
    return InstalledPresetWindowAsk();
}

YPresetWindowAsk YSetPresetWindowAsk(YPresetWindowAsk ask)
{
    YPresetWindowAsk previous = std::move(InstalledPresetWindowAsk());
    InstalledPresetWindowAsk() = std::move(ask);
    return previous;
}

void YSetPresetFileOpeners(YPresetFileOpener file, YPresetFolderOpener folder)
{
    InstalledPresetFileOpeners() = {std::move(file), std::move(folder)};
}
