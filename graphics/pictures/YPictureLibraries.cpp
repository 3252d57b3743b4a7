/*
 * Defines the PNG and JPEG function tables that YPNG() and YJPEG() return.
 */
#include "graphics/pictures/YPictureLibraries.h"

YK_DEFINE_LIBRARY_TABLE(YPNGFunctions, YPNG, YSharedLibrary(YK_SONAME_PNG), YK_PNG_FUNCTIONS)
YK_DEFINE_LIBRARY_TABLE(YJPEGFunctions, YJPEG, YSharedLibrary(YK_SONAME_JPEG), YK_JPEG_FUNCTIONS)
