// Preset paths: the names of a preset's folders and its own name joined with "~". A name's own
// "~" is written "\~", and a "\" that a "~", a "\" or the name's end follows is written "\\", so
// that every name comes back as it was; paths of names without "~" read as they always did.
#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YStringList.h"

namespace YPresetPath
{

// The name as one part of a path.
YString EscapeName(const YString& name);
// The names the path is made of, in order (one "" for the empty path).
void Split(const YString& path, YStringList& names);
// The name behind the path's last separator, or the whole path read as one name.
YString GetLastName(const YString& path);

} // namespace YPresetPath
