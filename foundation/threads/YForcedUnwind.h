// Thread cancellation and pthread_exit unwind the stack with a special exception that every
// catch-all must let through (catch abi::__forced_unwind and rethrow). The run time binds that
// catch's reference to null, which the sanitizer's null-reference check would refuse, so the
// functions holding such a catch carry YK_CATCHES_FORCED_UNWIND.
#pragma once

#include <cxxabi.h>

#define YK_CATCHES_FORCED_UNWIND __attribute__((no_sanitize("null")))
