// Shows the wait cursor on every window for the length of a scope (long operations of the
// plug-in). GUI thread.
#pragma once

class YWaitCursor
{
public:
    YWaitCursor();
    ~YWaitCursor();
    YWaitCursor(const YWaitCursor&) = delete;
    YWaitCursor& operator=(const YWaitCursor&) = delete;
};
