/*
 * Defines the FreeType function table that YFreeType loads on first call.
 */
#include "graphics/fonts/YFreeTypeFunctions.h"

YK_DEFINE_LIBRARY_TABLE(YFreeTypeFunctions, YFreeType, YSharedLibrary(YK_SONAME_FREETYPE), YK_FREETYPE_FUNCTIONS)
