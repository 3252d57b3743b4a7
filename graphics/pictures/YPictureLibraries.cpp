#include "graphics/pictures/YPictureLibraries.h"

const YPNGFunctions& YPNG()
{
    static const YPNGFunctions functions = []
    {
        const YSharedLibrary library(YK_SONAME_PNG);
        YPNGFunctions functions;
        YK_PNG_FUNCTIONS(YK_FIND_LIBRARY_FUNCTION)
        return functions;
    }();
    return functions;
}

const YJPEGFunctions& YJPEG()
{
    static const YJPEGFunctions functions = []
    {
        const YSharedLibrary library(YK_SONAME_JPEG);
        YJPEGFunctions functions;
        YK_JPEG_FUNCTIONS(YK_FIND_LIBRARY_FUNCTION)
        return functions;
    }();
    return functions;
}
