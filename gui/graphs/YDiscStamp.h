// The round marker of the point-type icons: the coverage of an anti-aliased filled disc added to
// an alpha mask inside its clip box, saturating so that overlapping marks and curve dots merge.
#pragma once

#include <cstdint>

class YAlphaMask;

// A disc of integer radius at (x, y) whose full coverage adds the intensity to the mask.
void DrawDisc(YAlphaMask& mask, int x, int y, int radius, uint8_t intensity);
