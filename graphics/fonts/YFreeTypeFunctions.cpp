#include "graphics/fonts/YFreeTypeFunctions.h"

const YFreeTypeFunctions& YFreeType()
{
    static const YFreeTypeFunctions functions = []
    {
        const YSharedLibrary library(YK_SONAME_FREETYPE);
        YFreeTypeFunctions functions;
        YK_FREETYPE_FUNCTIONS(YK_FIND_LIBRARY_FUNCTION)
        return functions;
    }();
    return functions;
}
