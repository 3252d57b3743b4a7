// Throwing helpers of the stream family: the message pattern is translated first and its "{0}"
// filled afterwards (YThrowFileError), so a dictionary never sees the inserted text. The context
// stays empty.
#pragma once

#include "foundation/core/YException.h"

[[noreturn]] void YThrowStreamError(const char* pattern, int code);
[[noreturn]] void YThrowStreamError(const char* pattern, const YString& argument, int code);
