/*
 * Escapes, splits and reads back preset paths one unit at a time; Split undoes exactly what
 * EscapeName adds.
 */
#include "foundation/text/YPresetPath.h"

namespace
{

constexpr unsigned short Separator = '~';
constexpr unsigned short Escape = '\\';

bool IsEscaped(unsigned short unit)
{
    return unit == Separator || unit == Escape;
}

} // namespace

namespace YPresetPath
{

YString EscapeName(const YString& name)
{
    YString result;
    const int length = name.GetLength();
    for (int i = 0; i < length; i++)
    {
        const unsigned short unit = name[i];
        // A "\" is doubled only where Split would read it as an escape: "a\b" stays as it is, "a\"
        // becomes "a\\" and "a~b" becomes "a\~b".
        if (unit == Separator || (unit == Escape && (i + 1 == length || IsEscaped(name[i + 1]))))
            result += Escape;
        result += unit;
    }
    return result;
}

void Split(const YString& path, YStringList& names)
{
    YString name;
    const int length = path.GetLength();
    for (int i = 0; i < length; i++)
    {
        const unsigned short unit = path[i];
        // A "\" before any other unit is kept as a plain unit.
        if (unit == Escape && i + 1 < length && IsEscaped(path[i + 1]))
        {
            name += path[++i];
        }
        else if (unit == Separator)
        {
            names.Add(name);
            name.Clear();
        }
        else
        {
            name += unit;
        }
    }
    names.Add(name);
}

YString GetLastName(const YString& path)
{
    YStringList names;
    Split(path, names);
    // Split always adds at least one name, so the last index is never negative.
    return names[names.GetCount() - 1];
}

} // namespace YPresetPath
