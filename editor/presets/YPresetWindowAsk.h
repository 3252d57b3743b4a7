// What the presets window asks of the user: texts, questions, messages and the choice of a
// preset file or a folder. The defaults show the framework's dialogs; the file and folder choosers
// are opened through openers the dialogs install (without one the user is told that the dialog
// is not available). Tests install answers of their own. GUI thread only.
#pragma once

#include "foundation/text/YString.h"
#include "gui/lists/YFileFilter.h"

#include <functional>

class YControl;

// A preset file to choose: the dialog's name (its saved state), its title, save or open mode,
// the filters, and whether an information text is asked for beside the file.
struct YPresetFileRequest
{
    YString Name;
    YString Title;
    bool Save = false;
    bool WithInformation = false;
    const YFileFilterList* Filters = nullptr;
};

// The choice: the folder, the name typed (save mode) or selected (open mode), the information.
struct YPresetFileChoice
{
    YString Folder;
    YString FileName;
    YString Information;
    // The file name is final (the file dialog already gave it its extension).
    bool FinalName = false;
};

// Every question shows without a modal loop and returns at once (a host's loop goes on): its
// handler runs once the user answered, never after Cancel or after the parent went.
struct YPresetWindowAsk
{
    // A one-line text starting as text; the handler gets the entry on Ok.
    std::function<void(const YString& prompt, const YString& text, YControl* parent,
                       std::function<void(const YString& text)> entered)>
        EnterText;
    // A name with its information text.
    std::function<void(const YString& prompt, const YString& name, const YString& information, YControl* parent,
                       std::function<void(const YString& name, const YString& information)> entered)>
        EnterNameAndInformation;
    // A multi-line text.
    std::function<void(const YString& prompt, const YString& text, YControl* parent,
                       std::function<void(const YString& text)> entered)>
        EnterMultiLineText;
    // The handler runs once the user answered "Yes".
    std::function<void(const YString& question, YControl* parent, std::function<void()> yes)> AskYesNo;
    // The handler gets 3 "Yes", 4 "No" or 2 "Cancel" (and closing the box).
    std::function<void(const YString& question, YControl* parent, std::function<void(unsigned answer)> answer)>
        AskYesNoCancel;
    std::function<void(const YString& message, YControl* parent)> ShowInformation;
    std::function<void(const YString& message, YControl* parent)> ShowError;
    // The handler gets the choice the user confirmed.
    std::function<void(const YPresetFileRequest& request, YControl* parent,
                       std::function<void(const YPresetFileChoice& choice)> chosen)>
        ChooseFile;
    // The folder dialog: its name, its title; the handler gets the folder chosen.
    std::function<void(const YString& name, const YString& title, YControl* parent,
                       std::function<void(const YString& folder)> chosen)>
        ChooseFolder;
};

// The framework's dialogs, with the installed file and folder openers.
YPresetWindowAsk YMakeDefaultPresetWindowAsk();
// The answers the presets windows use now.
YPresetWindowAsk& YGetPresetWindowAsk();
// Installs answers and returns those they replace.
YPresetWindowAsk YSetPresetWindowAsk(YPresetWindowAsk ask);

// The openers of the file and folder dialogs (empty: the framework's file and directory dialogs),
// shown as the answers above are.
using YPresetFileOpener = decltype(YPresetWindowAsk::ChooseFile);
using YPresetFolderOpener = decltype(YPresetWindowAsk::ChooseFolder);
void YSetPresetFileOpeners(YPresetFileOpener file, YPresetFolderOpener folder);
