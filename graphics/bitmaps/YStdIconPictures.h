// The pictures of the standard icons: anti-aliased shapes drawn as coverage masks of any size.
// The style generator draws the style files' icons with them, and the plain style draws its own.
#pragma once

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"

#include <string>

namespace YStdIconPictures
{

// Draws the icon of the name (as YStdIconNames spells it) as a size x size mask. A name without a
// picture of its own gets a neutral mark, a ring around a dot; the answer tells which it was.
bool Draw(YAlphaMask& mask, const std::string& name, int size);
bool Draw(YAlphaMask& mask, YStdIcon icon, int size);

} // namespace YStdIconPictures
