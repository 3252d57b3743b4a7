/*
 * Turns the typed or selected name into the dialog's file name by the current filter's single
 * extension, and classifies an ok press. GetFileName adds the extension in save mode and
 * GetShownName strips it for display. CheckOk joins the name with the folder and uses the file
 * system to pick SelectAFile, AskToRewrite or Finish. The filter list is only pointed to, never
 * owned.
 */
#include "gui/dialogs/YFileFilter.h"

#include "foundation/files/YFile.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"

#include <algorithm>

YFileDialogNaming::YFileDialogNaming(bool save, const std::vector<YFileFilter>* filters) : Save(save), Filters(filters)
{
}

const YFileFilter* YFileDialogNaming::GetCurrentFilter() const
{
    if (!Filters || Filters->empty())
        return nullptr;
    // Current is kept inside the list, so a shorter list still yields a filter.
    return &(*Filters)[std::clamp(Current, 0, static_cast<int>(Filters->size()) - 1)];
}

void YFileDialogNaming::SetCurrentFilter(int index)
{
    if (Filters && index >= 0 && index < static_cast<int>(Filters->size()))
        Current = index;
}

YString YFileDialogNaming::GetFileName(const YString& typedOrSelected) const
{
    YString name = typedOrSelected;
    if (!Save)
        return name;
    name.Trim();
    if (name.IsEmpty())
        return name;
    if (const YFileFilter* filter = GetCurrentFilter())
    {
        // A name typed with the extension keeps it as it is.
        YString extension = filter->GetSingleExtension();
        // Under a "txt" filter, "notes" gains ".txt" while "notes.TXT" stays as it is.
        if (!extension.IsEmpty() && !GetFileExtension(name).EqualsNoCase(extension))
            name += "." + extension;
    }
    return name;
}

YString YFileDialogNaming::GetShownName(const YString& selected) const
{
    if (const YFileFilter* filter = GetCurrentFilter())
    {
        YString extension = filter->GetSingleExtension();
        if (!extension.IsEmpty() && GetFileExtension(selected).EqualsNoCase(extension))
            return GetFileNameWithoutExtension(selected);
    }
    return selected;
}

YFileDialogNaming::Outcome YFileDialogNaming::CheckOk(const YString& directory, const YString& typedOrSelected) const
{
    YString name = GetFileName(typedOrSelected);
    if (name.IsEmpty())
        return Outcome::SelectAFile;
    YString path = JoinPath(directory, name);
    bool exists = PathExists(path);
    // Open mode needs an existing path, and neither mode accepts a folder.
    if ((!Save && !exists) || YFile::DirectoryExists(path))
        return Outcome::SelectAFile;
    return Save && exists ? Outcome::AskToRewrite : Outcome::Finish;
}
