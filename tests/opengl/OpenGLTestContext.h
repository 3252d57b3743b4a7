// The OpenGL context of the drawer tests: GLX on the X display named by DISPLAY (the test
// launcher starts an Xvfb server when none is set), drawn by Mesa's software rasteriser. One
// context for the test program, current on a mapped double-buffered window; pictures are read
// back from its back buffer.
#pragma once

#include <string>

// Makes the program's context current, creating it on first use; false (with the reason in
// error) when no context can be made.
bool MakeTestContextCurrent(std::string& error);
// The size of the window behind the context.
constexpr int TestWindowWidth = 640;
constexpr int TestWindowHeight = 480;
