/*
 * Wakes a waiting thread through a Linux eventfd counter: Raise adds one from any thread, and Wait
 * blocks until the counter is nonzero or the timeout passes, then reads it back to zero so several
 * raises give one wake-up.
 */
#include "platform/linux/YWakeSignal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

YWakeSignal::YWakeSignal()
  : Fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

YWakeSignal::~YWakeSignal()
{
  if (Fd >= 0)
    close(Fd);
}

void YWakeSignal::Raise()
{
  const uint64_t one = 1;
  // A full counter (EAGAIN) is already a pending wake-up.
  [[maybe_unused]] const ssize_t written = write(Fd, &one, sizeof one);
}

void YWakeSignal::Wait(int32_t timeoutMs)
{
  pollfd wake{Fd, POLLIN, 0};
  if (poll(&wake, 1, timeoutMs) > 0)
  {
    uint64_t count;
    [[maybe_unused]] const ssize_t got = read(Fd, &count, sizeof count);
  }
}
