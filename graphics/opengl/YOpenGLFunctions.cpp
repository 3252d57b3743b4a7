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

YK_DEFINE_LIBRARY_TABLE(YOpenGLFunctions, YOpenGL, YSharedLibrary(YK_SONAME_OPENGL), YK_OPENGL_FUNCTIONS)
YK_DEFINE_LIBRARY_TABLE(YGLEWFunctions, YGLEW, GLEWLibrary(), YK_GLEW_FUNCTIONS)

void* YFindGLEWVariable(const char* name)
{
    void* variable = GLEWLibrary().FindOptional(name);
    return variable != nullptr ? variable : Missing;
}
