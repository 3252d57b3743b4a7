#include "graphics/opengl/YOpenGLFunctions.h"

namespace
{
// GLEW stays loaded for its variables as well as for its functions.
const YSharedLibrary& GLEWLibrary()
{
    static const YSharedLibrary library(YK_SONAME_GLEW);
    return library;
}

// Where a variable cannot be found: a flag reads false, a function pointer null.
alignas(8) unsigned char Missing[8] = {};
} // namespace

const YOpenGLFunctions& YOpenGL()
{
    static const YOpenGLFunctions functions = []
    {
        const YSharedLibrary library(YK_SONAME_OPENGL);
        YOpenGLFunctions functions;
        YK_OPENGL_FUNCTIONS(YK_FIND_LIBRARY_FUNCTION)
        return functions;
    }();
    return functions;
}

const YGLEWFunctions& YGLEW()
{
    static const YGLEWFunctions functions = []
    {
        const YSharedLibrary& library = GLEWLibrary();
        YGLEWFunctions functions;
        YK_GLEW_FUNCTIONS(YK_FIND_LIBRARY_FUNCTION)
        return functions;
    }();
    return functions;
}

void* YFindGLEWVariable(const char* name)
{
    void* variable = GLEWLibrary().FindOptional(name);
    return variable != nullptr ? variable : Missing;
}
