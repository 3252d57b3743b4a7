/*
 * Explicitly instantiates the styled drawer for both drawer kinds, matching the header's extern
 * template declarations.
 */
#include "graphics/drawing/YDrawerUsingStyle.h"

template class YDrawerUsingStyle<YDrawer>;
template class YDrawerUsingStyle<YDrawerToYBitmap>;
