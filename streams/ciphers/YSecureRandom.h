// Key material from the kernel's random generator (getrandom): keys, primes and the bases of the
// prime test never come from a clock or a seeded sequence.
#pragma once

#include <cstddef>
#include <cstdint>

// Fills the buffer; a generator that fails throws "Could not obtain random data for a key.".
void YFillSecureRandom(void* buffer, std::size_t count);
std::uint32_t YSecureRandom32();
