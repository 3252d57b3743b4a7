// The functions of the OpenGL library and of GLEW that the OpenGL drawer calls, one table per
// library, each loaded by its soname on its first use (YSharedLibrary): only a process that draws
// through OpenGL maps them. GLEW's own variables (the extension functions glewInit finds) are
// reached through YFindGLEWVariable. While a library or one of its functions is missing, each use
// of its table throws YException.
#pragma once

#include "foundation/core/YSharedLibrary.h"
#include "graphics/opengl/YGLEW.h"

// clang-format off
#define YK_OPENGL_FUNCTIONS(F) \
    F(glBegin)                 \
    F(glBindTexture)           \
    F(glBlendFunc)             \
    F(glColor4ub)              \
    F(glColorPointer)          \
    F(glDeleteTextures)        \
    F(glDisable)               \
    F(glDisableClientState)    \
    F(glDrawArrays)            \
    F(glEnable)                \
    F(glEnableClientState)     \
    F(glEnd)                   \
    F(glFlush)                 \
    F(glGenTextures)           \
    F(glGetError)              \
    F(glGetIntegerv)           \
    F(glGetString)             \
    F(glHint)                  \
    F(glLineWidth)             \
    F(glLoadIdentity)          \
    F(glMatrixMode)            \
    F(glOrtho)                 \
    F(glPixelStorei)           \
    F(glReadPixels)            \
    F(glScissor)               \
    F(glTexCoord2f)            \
    F(glTexEnvf)               \
    F(glTexImage2D)            \
    F(glTexParameteri)         \
    F(glTranslatef)            \
    F(glVertex2d)              \
    F(glVertex2f)              \
    F(glVertex2i)              \
    F(glVertexPointer)         \
    F(glViewport)

#define YK_GLEW_FUNCTIONS(F) \
    F(glewInit)
// clang-format on

struct YOpenGLFunctions
{
    YK_OPENGL_FUNCTIONS(YK_LIBRARY_FUNCTION)
};
struct YGLEWFunctions
{
    YK_GLEW_FUNCTIONS(YK_LIBRARY_FUNCTION)
};

// Each library's table, loaded on the first call; throws YException while it cannot be.
const YOpenGLFunctions& YOpenGL();
const YGLEWFunctions& YGLEW();
