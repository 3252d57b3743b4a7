// Throwing helpers of the stream family: the message pattern is translated first and its "{0}"
// filled afterwards, so a dictionary never sees the inserted text. The context stays empty.
#pragma once

#include "foundation/core/YException.h"

// The pattern translated, with every "{0}" replaced by the argument.
YString YFormatStreamMessage(const char* pattern, const YString& argument);

[[noreturn]] void YThrowStreamError(const char* pattern, int code);
[[noreturn]] void YThrowStreamError(const char* pattern, const YString& argument, int code);
