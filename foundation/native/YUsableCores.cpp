/*
 * Counts the processors in the calling thread's affinity mask, falling back to
 * hardware_concurrency and then to 1.
 */
#include "foundation/native/YUsableCores.h"

#include <sched.h>
#include <thread>

int YGetUsableCoreCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
    {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? int(cores) : 1;
}
