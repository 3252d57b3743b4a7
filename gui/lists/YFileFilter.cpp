/*
 * Builds a file filter from a display name and a ";"-separated extension text, and formats it
 * back. For example, Make("Images", "png;jpg") gives the extensions jpg and png, and
 * GetDisplayText then shows "Images (jpg;png)".
 */
#include "gui/lists/YFileFilter.h"

#include <algorithm>

YFileFilter YFileFilter::Make(const YString& name, const YString& extensions)
{
    YFileFilter filter;
    filter.Name = name;
    YStringList parts;
    SplitString(extensions, ';', parts);
    for (int i = 0; i < parts.GetCount(); i++)
        filter.Extensions.InsertSortedNoCase(parts[i]);
    return filter;
}

YString YFileFilter::GetDisplayText() const
{
    if (Extensions.GetCount() == 0)
        return Name;
    return Name + " (" + Extensions.Join(";") + ")";
}

YString YFileFilter::GetSingleExtension() const
{
    // Only a single extension is returned; two or more give "".
    return Extensions.GetCount() == 1 ? Extensions[0] : YString();
}
