// The functions of FreeType that the fonts call, in a table loaded by the library's soname on its
// first use (YSharedLibrary): a plug-in that draws no text never maps the library. While the
// library or one of the functions is missing, each use throws YException.
#pragma once

#include "foundation/core/YSharedLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

// clang-format off
#define YK_FREETYPE_FUNCTIONS(F) \
    F(FT_Done_Face)              \
    F(FT_Done_FreeType)          \
    F(FT_Init_FreeType)          \
    F(FT_Load_Char)              \
    F(FT_New_Face)               \
    F(FT_New_Memory_Face)        \
    F(FT_Set_Char_Size)          \
    F(FT_Set_Pixel_Sizes)        \
    F(FT_Set_Transform)
// clang-format on

struct YFreeTypeFunctions
{
    YK_FREETYPE_FUNCTIONS(YK_LIBRARY_FUNCTION)
};

// The table, loaded on the first call; throws YException while it cannot be.
const YFreeTypeFunctions& YFreeType();
