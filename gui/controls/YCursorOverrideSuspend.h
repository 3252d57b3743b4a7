// Lifts the process-wide cursor override for the length of a scope and puts back the one it
// found, so that a modal dialog shows normal cursors even during a wait. GUI thread.
#pragma once

class YCursorOverrideSuspend
{
public:
    YCursorOverrideSuspend();
    ~YCursorOverrideSuspend();
    YCursorOverrideSuspend(const YCursorOverrideSuspend&) = delete;
    YCursorOverrideSuspend& operator=(const YCursorOverrideSuspend&) = delete;

private:
    int Saved = -1;
};
