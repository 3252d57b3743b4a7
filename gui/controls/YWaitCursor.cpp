/*
 * Forces the installed GUI object's cursor to the wait cursor while an instance lives, and sets it
 * back to -1, meaning no forced cursor, on destruction.
 */
#include "gui/controls/YWaitCursor.h"

#include "gui/controls/YWindows.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"

namespace
{

void Force(int cursor)
{
    if (YWindows* windows = YWindows::Get())
    {
        windows->ForcedCursor = cursor;
        windows->RefreshCursor();
    }
}

} // namespace

YWaitCursor::YWaitCursor()
{
    Force(static_cast<int>(YStdCursor::Wait));
}

YWaitCursor::~YWaitCursor()
{
    Force(-1);
}
