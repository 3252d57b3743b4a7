/*
 * Text-only path helpers: most cut at FindFolderEnd or at the last "."; JoinPath folds leading
 * ".." steps into the folder, and GetRelativePath builds its result from JoinPath calls.
 */
#include "foundation/files/YPath.h"

#include "foundation/text/YStringList.h"

namespace
{

// Index of the separator that ends the folder part: the last "\", else the last "/", else -1.
int FindFolderEnd(const YString& path)
{
    const int backslash = path.FindLastCharacter('\\');
    return backslash >= 0 ? backslash : path.FindLastCharacter('/');
}

bool StartsWithParentStep(const YString& relative)
{
    const int length = relative.GetLength();
    if (length < 2 || relative[0] != '.' || relative[1] != '.')
        return false;
    // ".." alone or followed by "/" is a step; "..x" is a name.
    return length == 2 || relative[2] == '/';
}

// True when the folder (ending with "/") ends with a ".." step of its own.
bool EndsWithParentStep(const YString& folder)
{
    const int length = folder.GetLength();
    if (length < 3 || folder[length - 3] != '.' || folder[length - 2] != '.' || folder[length - 1] != '/')
        return false;
    // Also true for "../" alone; "a../" is a name, not a step.
    return length == 3 || folder[length - 4] == '/';
}

} // namespace

YString GetFilePath(const YString& path)
{
    const int end = FindFolderEnd(path);
    // -1 (no separator) and 0 (only a leading one) both give "/".
    if (end <= 0)
        return "/";
    return path.Left(end);
}

YString JoinPath(const YString& folder, const YString& relative)
{
    if (folder.IsEmpty())
        return relative;
    if (relative.IsEmpty())
        return folder;

    YString base(folder);
    if (base[base.GetLength() - 1] != '/')
        base += "/";
    YString rest(relative);
    if (rest[0] == '/')
        rest.Delete(0, 1);

    // Each leading ".." removes the folder's last name; a folder of "/" or one that is itself
    // made of ".." steps keeps the rest.
    while (base.GetLength() > 1 && StartsWithParentStep(rest))
    {
        // Folding here would turn "../" and "../z" into "z"; stopping keeps "../../z".
        if (EndsWithParentStep(base))
            break;
        rest.Delete(0, 3);
        // The search starts before the trailing "/": "/x/y/" finds index 2 and keeps "/x/"; "x/"
        // finds none and becomes empty, so "x" and "../z" give "z".
        const int slash = base.FindLastCharacter('/', base.GetLength() - 2);
        base = slash < 0 ? YString() : base.Left(slash + 1);
    }
    return base + rest;
}

YString GetFileName(const YString& path)
{
    const int end = FindFolderEnd(path);
    return end < 0 ? path : path.Mid(end + 1);
}

YString GetFileNameWithoutExtension(const YString& path)
{
    const YString name = GetFileName(path);
    const int dot = name.FindLastCharacter('.');
    return dot < 0 ? name : name.Left(dot);
}

YString GetFileExtension(const YString& path)
{
    const YString name = GetFileName(path);
    const int dot = name.FindLastCharacter('.');
    return dot < 0 ? YString() : name.Mid(dot + 1);
}

YString ChangeFileExtension(YString path, const YString& extension)
{
    const int folderEnd = FindFolderEnd(path);
    const int dot = path.FindLastCharacter('.');
    // A dot before the last separator belongs to a folder name, so "/a.b/c" with "ext" becomes
    // "/a.b/c.ext" rather than losing "b/c".
    if (dot < 0 || dot < (folderEnd > 0 ? folderEnd : 0))
        path += ".";
    else
        path.Delete(dot + 1, path.GetLength());
    path += extension;
    return path;
}

YString GetRelativePath(const YString& path, const YString& base)
{
    if (YString::CompareNoCase(path, base) == 0)
        return YString();

    YStringList pathParts;
    YStringList baseParts;
    SplitString(path, '/', pathParts);
    SplitString(base, '/', baseParts);
    if (pathParts.IsEmpty() || baseParts.IsEmpty())
        return path;

    int shared = 0;
    while (shared < pathParts.GetCount() && shared < baseParts.GetCount() &&
           YString::CompareNoCase(pathParts[shared], baseParts[shared]) == 0)
        ++shared;
    if (shared == 0)
        return path;

    YString relative;
    for (int i = shared; i < baseParts.GetCount(); ++i)
        relative = JoinPath(relative, "..");
    for (int i = shared; i < pathParts.GetCount(); ++i)
        relative = JoinPath(relative, pathParts[i]);
    return relative;
}
