// GLEW's header, with GLEW's variables (the extension flags and the function pointers glewInit
// fills) reached by name through YFindGLEWVariable rather than linked: they are found in the GLEW
// library loaded with its table (YOpenGLFunctions.h). Include this instead of <GL/glew.h>.
#pragma once

// The variable named name (a function pointer or flag of GLEW's), looked up once per use site;
// throws YException while GLEW cannot be loaded.
void* YFindGLEWVariable(const char* name);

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
