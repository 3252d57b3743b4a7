/*
 * Wraps a recursive POSIX mutex: the constructor builds it through a temporary attribute object
 * and throws when either step fails, and Lock maps the time-out convention onto a blocking lock, a
 * single try or a timed lock, returning 0 when held and 1 otherwise.
 */
#include "foundation/threads/YMutex.h"

#include "foundation/threads/YDeadline.h"
#include "foundation/core/YException.h"

#include <cerrno>
#include <chrono>

YMutex::YMutex()
{
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
        YThrowTranslated("Could not create mutex attributes.");
    // When setting the type fails, the mutex is never initialised, but the attributes are still
    // destroyed before either throw.
    const bool madeRecursive = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0;
    const bool madeMutex = madeRecursive && pthread_mutex_init(&mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    if (!madeRecursive)
        YThrowTranslated("Could not create mutex attributes.");
    if (!madeMutex)
        YThrowTranslated("Could not create mutex.");
    created = true;
}

YMutex::~YMutex()
{
    if (created)
        pthread_mutex_destroy(&mutex);
    created = false;
}

int32_t YMutex::Lock(int32_t timeoutMs)
{
    if (!created)
        return 0;
    const YDeadline deadline(timeoutMs);
    if (deadline.IsForever())
        return pthread_mutex_lock(&mutex) == 0 ? 0 : 1;
    // Any result other than EBUSY, whether success or an error, ends the call here, as does a zero
    // time-out.
    const int tried = pthread_mutex_trylock(&mutex);
    if (tried != EBUSY || deadline.IsNoWait())
        return tried == 0 ? 0 : 1;

    // pthread_mutex_timedlock measures against the wall clock.
    const auto wallEnd = std::chrono::system_clock::now() + (deadline.GetEnd() - YDeadline::Clock::now());
    const auto sinceEpoch = wallEnd.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    timespec end;
    end.tv_sec = static_cast<time_t>(seconds.count());
    // Keeps only the sub-second remainder in nanoseconds, as timespec requires.
    end.tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds).count());
    return pthread_mutex_timedlock(&mutex, &end) == 0 ? 0 : 1;
}

void YMutex::Unlock()
{
    if (created)
        pthread_mutex_unlock(&mutex);
}
