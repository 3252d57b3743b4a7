// The painting record of a control; every field is guarded by the global painting lock.
#pragma once

#include "foundation/containers/YRectT.h"
#include "foundation/threads/YLock.h"

struct YPaintingInfo
{
    YRectT<int> InvalidRect{0, 0, -1, -1};
    YRectT<int> PaintRect{0, 0, -1, -1};
    bool HasInvalid = false;
    bool NeedsPaint = false;
    // On a window only: the union of the invalidated areas in window coordinates, right and
    // bottom one pixel beyond, not yet handed to the window system.
    YRectT<int> PendingRect{0, 0, -1, -1};
    bool Pending = false;

    // Extends the invalid rectangle; false when the area was already inside it.
    bool AddInvalidRect(const YRectT<int>& rect);
};

// The one lock over every control's painting record; also held while a window's renderer is
// replaced.
YLock& YPaintingLock();

// The union of two rectangles where one may be empty.
YRectT<int> YUniteRects(const YRectT<int>& a, const YRectT<int>& b);
