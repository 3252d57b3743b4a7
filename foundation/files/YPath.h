// Composing and taking apart file paths as text: folder part, joining with ".." steps resolved,
// file name, extension, relative paths. Nothing here touches the file system. Paths use "/";
// a "\" is recognised too when a path is taken apart.
#pragma once

#include "foundation/text/YString.h"

// The folder part: the text before the last "\" (or, without one, the last "/"); "/" when the
// path has no separator or its only one is the first character.
YString GetFilePath(const YString& path);
// The folder and the relative path with one "/" between them; leading ".." steps of the
// relative path remove the folder's last names ("/x/y" and "../z" give "/x/z").
YString JoinPath(const YString& folder, const YString& relative);
// The text after the last "\" (or, without one, the last "/"); the whole path without either.
YString GetFileName(const YString& path);
// The file name without the text from its last "." on.
YString GetFileNameWithoutExtension(const YString& path);
// The text after the last "." of the file name; empty when it has none.
YString GetFileExtension(const YString& path);
// The path with its file name's extension replaced, or ".extension" appended when it has none.
YString ChangeFileExtension(YString path, const YString& extension);
// The path written relative to the base folder (names compared with CompareNoCase): "" for the
// folder itself, "../.." steps up from the base; the path unchanged when nothing is shared.
YString GetRelativePath(const YString& path, const YString& base);
