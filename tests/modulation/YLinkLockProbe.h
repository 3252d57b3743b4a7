// What another thread finds of the modulators' link lock.
#pragma once

#include "modulation/lfo/YLFO.h"

#include <future>

// Whether a thread other than the caller finds the link lock free (it gives it back at once).
inline bool LinksFreeForAnotherThread()
{
    return std::async(std::launch::async,
                      []
                      {
                          if (LFOLock().Lock(0) != 0)
                              return false;
                          LFOLock().Unlock();
                          return true;
                      })
        .get();
}
