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

struct YPresetWindowAsk
{
    // A one-line text; the text holds the initial text and receives the entry. True on Ok.
    std::function<bool(const YString& prompt, YString& text, YControl* parent)> EnterText;
    // A name with its information text. True on Ok.
    std::function<bool(const YString& prompt, YString& name, YString& information, YControl* parent)>
        EnterNameAndInformation;
    // A multi-line text. True on Ok.
    std::function<bool(const YString& prompt, YString& text, YControl* parent)> EnterMultiLineText;
    // Asks without a modal loop and returns at once: the handler runs once the user answered "Yes",
    // never after the parent went.
    std::function<void(const YString& question, YControl* parent, std::function<void()> yes)> AskYesNo;
    // 3 "Yes", 4 "No", 2 "Cancel" (and closing the box).
    std::function<unsigned(const YString& question, YControl* parent)> AskYesNoCancel;
    std::function<void(const YString& message, YControl* parent)> ShowInformation;
    std::function<void(const YString& message, YControl* parent)> ShowError;
    // True when the user confirmed a choice.
    std::function<bool(const YPresetFileRequest& request, YPresetFileChoice& choice, YControl* parent)> ChooseFile;
    // The folder dialog: its name, its title; the folder chosen. True when confirmed.
    std::function<bool(const YString& name, const YString& title, YString& folder, YControl* parent)> ChooseFolder;
};

// The framework's dialogs, with the installed file and folder openers.
YPresetWindowAsk YMakeDefaultPresetWindowAsk();
// The answers the presets windows use now.
YPresetWindowAsk& YGetPresetWindowAsk();
// Installs answers and returns those they replace.
YPresetWindowAsk YSetPresetWindowAsk(YPresetWindowAsk ask);

// The openers of the file and folder dialogs (empty: the framework's file and directory dialogs).
using YPresetFileOpener = std::function<bool(const YPresetFileRequest&, YPresetFileChoice&, YControl*)>;
using YPresetFolderOpener = std::function<bool(const YString&, const YString&, YString&, YControl*)>;
void YSetPresetFileOpeners(YPresetFileOpener file, YPresetFolderOpener folder);
