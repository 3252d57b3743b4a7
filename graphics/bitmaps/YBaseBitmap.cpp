/*
 * Keeps size and clip consistent: every size change goes through SetDimensions, which resets the
 * clip to the whole image, and SetClip only narrows a rectangle to the image.
 */
#include "graphics/bitmaps/YBaseBitmap.h"

#include <algorithm>

YBaseBitmap::~YBaseBitmap()
{
    Attached.ReleaseAll();
}

void YBaseBitmap::SetClip(const YRectT<int>& clip)
{
    Clip.x1 = std::max(clip.x1, 0);
    Clip.y1 = std::max(clip.y1, 0);
    Clip.x2 = std::min(clip.x2, Width - 1);
    Clip.y2 = std::min(clip.y2, Height - 1);
}

void YBaseBitmap::ResetClip()
{
    Clip = YRectT<int>(0, 0, Width - 1, Height - 1);
}

void YBaseBitmap::SetDimensions(int width, int height)
{
    if (width > 0 && height > 0)
    {
        Width = width;
        Height = height;
    }
    else
    {
        // Both sides become 0 if either one is not positive.
        Width = 0;
        Height = 0;
    }
    ResetClip();
}
