// A drag with the left button as xdotool's actions, for a pointer already over where it starts.
#pragma once

#include <string>

// The pointer's moves: steps moves of (dx, dy) pixels each.
inline std::string YPointerMoves(int steps, int dx, int dy)
{
    std::string actions;
    for (int i = 0; i < steps; ++i)
        actions += " mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy);
    return actions;
}

// The button goes down and the pointer moves; the caller lets it go (" mouseup 1") or not.
inline std::string YDragSteps(int steps, int dx, int dy)
{
    return "mousedown 1" + YPointerMoves(steps, dx, dy);
}
