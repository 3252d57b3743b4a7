// GLEW's header, with GLEW's variables (the extension flags and the function pointers glewInit
// fills) reached by name through YFindGLEWVariable rather than linked: a plug-in that loads
// GLEW only when its first editor opens finds them in the library it loaded. Include this
// instead of <GL/glew.h>.
#pragma once

// The variable named name (a function pointer or flag of GLEW's), looked up once per use site.
void* YFindGLEWVariable(const char* name);
// Where YFindGLEWVariable looks; by default in the libraries the program links.
using YGLEWVariableFinder = void* (*)(const char* name);
void YSetGLEWVariableFinder(YGLEWVariableFinder finder);

#define GLEW_GET_FUN(x)                                                                                                \
    (*[]                                                                                                               \
     {                                                                                                                 \
         static decltype(x)* const variable = static_cast<decltype(x)*>(YFindGLEWVariable(#x));                        \
         return variable;                                                                                              \
     }())
#define GLEW_GET_VAR(x)                                                                                                \
    (*[]                                                                                                               \
     {                                                                                                                 \
         static const GLboolean* const variable = static_cast<const GLboolean*>(YFindGLEWVariable(#x));                \
         return variable;                                                                                              \
     }())

#include <GL/glew.h>
