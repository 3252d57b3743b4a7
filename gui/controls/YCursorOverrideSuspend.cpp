/*
 * The constructor saves the forced cursor and clears it to -1; the destructor restores it, each
 * refreshing the cursor when YWindows exists.
 */
#include "gui/controls/YCursorOverrideSuspend.h"

#include "gui/controls/YWindows.h"

YCursorOverrideSuspend::YCursorOverrideSuspend()
{
    if (YWindows* windows = YWindows::Get())
    {
        Saved = windows->ForcedCursor;
        windows->ForcedCursor = -1;
        windows->RefreshCursor();
    }
}

YCursorOverrideSuspend::~YCursorOverrideSuspend()
{
    if (YWindows* windows = YWindows::Get())
    {
        windows->ForcedCursor = Saved;
        windows->RefreshCursor();
    }
}
