// The failures of the file operations (and of the streams over them): a message pattern, translated
// first when a dictionary is installed, with "{0}", "{1}", "{2}" filled afterwards by the paths as
// the caller gave them.
#pragma once

#include "foundation/core/YException.h"

// Throws YException (empty context) with the translated pattern and its places filled.
[[noreturn]] void YThrowFileError(const char* pattern, const YString& first, int code = YErrorGeneral);
[[noreturn]] void YThrowFileError(const char* pattern, const YString& first, const YString& second,
                                  const YString& third, int code = YErrorGeneral);
