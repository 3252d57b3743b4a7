// The identity of the calling thread: its OS thread id, read once per thread and cached.
#pragma once

#include <cstdint>
#include <unistd.h>

inline uint32_t YGetCurrentThreadId()
{
    thread_local const uint32_t id = static_cast<uint32_t>(gettid());
    return id;
}
