// YFileFilter: one kind of file a selector or a file dialog offers: a name shown to the user and
// the extensions it lists (without the leading ".").
#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YStringList.h"

#include <vector>

struct YFileFilter
{
    YString Name;
    YStringList Extensions;

    // The extensions from a ";"-separated text, sorted.
    static YFileFilter Make(const YString& name, const YString& extensions);
    // "Name (ext1;ext2)", or the name alone without extensions.
    YString GetDisplayText() const;
    // The only extension when there is exactly one and it is not empty, else "".
    YString GetSingleExtension() const;
};
using YFileFilterList = std::vector<YFileFilter>;
