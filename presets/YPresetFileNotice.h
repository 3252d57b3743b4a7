// What the presets window tells the user about a preset file that shows no presets for a reason
// of the file itself, not of its content: it is no regular file, or it is empty.
#pragma once

#include "foundation/text/YString.h"

// Whether something that is no regular file (a FIFO, a device, a socket, a folder) is at path;
// links followed. Such a file is never opened as a preset file.
bool IsPresetFileOfOtherKind(const YString& path);

// The notice for an empty preset file at path: that it holds no presets; empty text for a file
// that holds bytes, is missing or is no regular file.
YString GetEmptyPresetFileMessage(const YString& path);
