// Blowfish's initial P-array and S-boxes (the hexadecimal digits of pi).
#pragma once

#include <cstdint>

extern const std::uint32_t YBlowfishInitialP[18];
extern const std::uint32_t YBlowfishInitialS[4][256];
