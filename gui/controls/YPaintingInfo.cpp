/*
 * Holds the painting-record helpers. There is one process-wide lock, rectangles use inclusive
 * corners, and an empty rectangle is the neutral case of a union.
 */
#include "gui/controls/YPaintingInfo.h"

#include <algorithm>

YLock& YPaintingLock()
{
    // The function-local static is built on first use, and that initialization is thread-safe.
    static YLock lock;
    return lock;
}

YRectT<int> YUniteRects(const YRectT<int>& a, const YRectT<int>& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    // The union is the bounding box, so a gap is included. Example: {0,0,4,4} and {10,2,12,3} give
    // {0,0,12,4}.
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

bool YPaintingInfo::AddInvalidRect(const YRectT<int>& rect)
{
    // A rectangle already inside the current one changes nothing, and no new invalid state is
    // reported.
    if (!InvalidRect.IsEmpty() && rect.x1 >= InvalidRect.x1 && rect.y1 >= InvalidRect.y1 && rect.x2 <= InvalidRect.x2 &&
        rect.y2 <= InvalidRect.y2)
        return false;
    if (InvalidRect.IsEmpty())
        InvalidRect = rect;
    else if (!rect.IsEmpty())
        InvalidRect = YUniteRects(InvalidRect, rect);
    else
        return false;
    HasInvalid = true;
    return true;
}
