// YFileDialogNaming holds what the file dialog decides about names: the file name it gives in save
// mode, the name a selected file shows in the file-name line, and whether "ok" may finish.
#pragma once

#include "gui/lists/YFileFilter.h"

#include <vector>

class YFileDialogNaming
{
public:
    // What the ok check decided.
    enum class Outcome
    {
        Finish,
        // "You have to select a file." in the information box.
        SelectAFile,
        // The file exists in save mode: ask before rewriting it.
        AskToRewrite,
    };

    YFileDialogNaming(bool save, const std::vector<YFileFilter>* filters);

    // The current filter (clamped into the list); null without filters.
    const YFileFilter* GetCurrentFilter() const;
    int GetCurrentFilterIndex() const { return Current; }
    // Ignored outside the list.
    void SetCurrentFilter(int index);

    // Save mode: the typed name (trimmed) followed by "." and the current filter's single
    // extension unless it ends with it already (no case); "" for a name that is empty once
    // trimmed, so no bare ".ext" file is ever chosen. Open mode: the selected file's name.
    YString GetFileName(const YString& typedOrSelected) const;
    // The name a selected file shows in the file-name line: without the current filter's single
    // extension when it ends with it (no case).
    YString GetShownName(const YString& selected) const;
    // The ok check over the directory and the typed (save) or selected (open) name; a selected
    // directory or an empty name cannot finish.
    Outcome CheckOk(const YString& directory, const YString& typedOrSelected) const;

private:
    bool Save;
    const std::vector<YFileFilter>* Filters;
    int Current = 0;
};
