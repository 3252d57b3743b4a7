/*
 * Sets the SSE control register's flush-to-zero and denormals-are-zero bits in the constructor and
 * writes the saved word back in the destructor; without SSE nothing changes and IsFlushingToZero
 * reports false.
 */
#include "dsp/kernels/YDenormalGuard.h"

#if defined(__SSE__)
#include <xmmintrin.h>

namespace
{
constexpr unsigned FlushToZero = 0x8000;      // MXCSR bit 15
constexpr unsigned DenormalsAreZero = 0x0040; // MXCSR bit 6
}

YDenormalGuard::YDenormalGuard() : SavedControl(_mm_getcsr())
{
    _mm_setcsr(SavedControl | FlushToZero | DenormalsAreZero);
}

YDenormalGuard::~YDenormalGuard()
{
    _mm_setcsr(SavedControl);
}

bool YDenormalGuard::IsFlushingToZero()
{
    return (_mm_getcsr() & FlushToZero) != 0;
}

#else

YDenormalGuard::YDenormalGuard() : SavedControl(0) {}
YDenormalGuard::~YDenormalGuard() = default;
bool YDenormalGuard::IsFlushingToZero()
{
    return false;
}

#endif
