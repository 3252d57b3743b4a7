// A test helper: runs the library's message thread for the length of a scope. Declare it after
// the objects the loop touches, so that it stops before they go.
#pragma once

#include "foundation/threads/YMainLoop.h"

class YRunningLoop
{
public:
    YRunningLoop() { YMainLoop::Start(); }
    ~YRunningLoop() { YMainLoop::Stop(); }
    YRunningLoop(const YRunningLoop&) = delete;
    YRunningLoop& operator=(const YRunningLoop&) = delete;
};
