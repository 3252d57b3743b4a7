// The editor's libraries (X, GLX, OpenGL, GLEW, FreeType, libpng, libjpeg) are loaded only when
// the first editor opens, not with the plug-in library: a host that never opens an editor (the
// render host, a scanner) neither maps nor relocates them. Every function of theirs that the
// plug-in calls goes through a stub (YDeferredLibraries.S) that loads its library and finds the
// function on its first call. Shared by the stubs (assembler) and the loader (C++).
#pragma once

#define YK_DEFERRED_X11 0
#define YK_DEFERRED_XEXT 1
#define YK_DEFERRED_XRANDR 2
#define YK_DEFERRED_XCURSOR 3
#define YK_DEFERRED_GLX 4
#define YK_DEFERRED_OPENGL 5
#define YK_DEFERRED_GLEW 6
#define YK_DEFERRED_FREETYPE 7
#define YK_DEFERRED_PNG 8
#define YK_DEFERRED_JPEG 9
#define YK_DEFERRED_LIBRARY_COUNT 10

#ifndef __ASSEMBLER__
// Loads every deferred library but the OpenGL ones (GLX, OpenGL, GLEW) and finds every function
// of them; false (with a message on stderr) when a library cannot be loaded or lacks a function,
// so that the editor is refused rather than a call failing in it. Any thread.
bool YLoadDeferredLibraries();
// The same for the OpenGL libraries, loaded only when OpenGL is to draw; false when they cannot
// be, and the editor then paints without them.
bool YLoadDeferredOpenGL();
// The address of name in the deferred library (a YK_DEFERRED_ value), which is loaded if it is
// not yet; null when either cannot be found.
void* YFindDeferredSymbol(int library, const char* name);
#endif
